// Whole-array assignments in one program on the simulator: byte, word, dword and float arrays,
// signed and not, filled from constants, quoted strings, a String, a code table, elements,
// whole arrays shorter, equal and longer, address variables and a procedure's result array,
// in lists that fall short, fit exactly and overflow. Before the statements an assembler block
// fills every destination and the two bytes on each side of it with a sentinel; afterwards
// each destination holds the C++ model's elements followed by untouched sentinels, and no
// byte beside it that no other variable owns has changed.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<std::uint32_t>;

// Builds one program holding every assignment of the destinations table, runs it on a simulated
// device and compares memory with values worked out in C++. The source values feed both sides:
// program() writes them into the program text, and the model functions turn them into the elements
// each statement should leave. check_run() then reads each destination byte by byte and looks at
// the two bytes before and behind it. Elements that a short list does not reach must still hold
// this sentinel, so the program writes it before any source value or assignment.
constexpr std::uint8_t sentinel = 0x5A;

// The sources, set by element assignments after the sentinels are written.
const Values bsrc = {200, 7, 129};
// Kept as signed values, since they are printed with their sign into the program; raw() turns them
// into element patterns for the model.
const std::vector<std::int32_t> xsrc = {-100, 5, -1};
const Values wsrc = {0xABCD, 300, 65535};
const std::vector<std::int32_t> ysrc = {-2, 1000, -30000};
const Values dsrc = {0x89ABCDEF, 70000, 1};
const std::vector<float> fsrc = {1.5f, -3.75f};
// The largest index used is 7, giving 78, so each value fits a byte and no two elements are alike.
std::uint32_t blong(int i) {
    return static_cast<std::uint32_t>(11 * i + 1);
}
std::uint32_t wlong(int i) {
    return static_cast<std::uint32_t>(1000 * i + 7);
}
// Both halves change with the index: element 0 is 0x12340000 and element 1 is 0x12350001, so a
// swapped or skipped word shows up.
std::uint32_t dlong(int i) {
    return static_cast<std::uint32_t>(0x10001 * i + 0x12340000);
}
// Sixteen bytes cover the largest read, the three dwords of DA7, which take twelve.
const Values table = {3, 250, 17, 128, 9, 0, 255, 64, 33, 44, 55, 66, 77, 88, 99, 111};

// Floats are compared as bit patterns, so the match must be exact and no tolerance applies.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The model's conversions: a value at the element's width, a narrower element extended
// by the sign of either array.
std::uint32_t at_width(std::int64_t v, int width) {
    const auto u = static_cast<std::uint64_t>(v);
    // Width 4 has its own branch because shifting a 32-bit 1 by 32 places is undefined. For width
    // 1 the mask is 255, so 300 becomes 44 and -1 becomes 255.
    return width == 4 ? static_cast<std::uint32_t>(u)
                      : static_cast<std::uint32_t>(u & ((1u << (8 * width)) - 1));
}
std::int64_t extended(std::uint32_t v, int from_width, bool sign) {
    // A four-byte value needs no extension, as no element is wider.
    if (!sign || from_width == 4) return v;
    // The top bit of the source width decides the sign: the byte 129 has 0x80 set, so it becomes
    // 129 - 256 = -127, while 7 stays 7.
    const std::uint32_t top = 1u << (8 * from_width - 1);
    return (v & top) != 0 ? static_cast<std::int64_t>(v) - (static_cast<std::int64_t>(top) << 1)
                          : static_cast<std::int64_t>(v);
}
// Also serves narrowing: at width 1 the words 0xABCD, 300 and 65535 become 0xCD, 44 and 255. The
// count must not exceed the length of the source; a smaller one models a list that is cut.
Values widened(const Values& from, int from_width, bool sign, int width, int count) {
    Values out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            at_width(extended(from[static_cast<std::size_t>(i)], from_width, sign), width));
    return out;
}
Values raw(const std::vector<std::int32_t>& v, int width) {
    Values out;
    for (std::int32_t x : v) out.push_back(at_width(x, width));
    return out;
}
// Joins the elements of successive list items, in the order in which the statement names them.
Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Table bytes from offset as elements of width bytes, low byte first.
Values table_elements(int width, int count) {
    Values out;
    for (int i = 0; i < count; ++i) {
        // The bytes are gathered low byte first, so the table's 3 and 250 make the word 250 * 256
        // + 3 = 64003.
        std::uint32_t v = 0;
        for (int k = 0; k < width; ++k)
            v |= table[static_cast<std::size_t>(i * width + k)] << (8 * k);
        out.push_back(v);
    }
    return out;
}
Values series(std::uint32_t (*f)(int), int count) {
    Values out;
    for (int i = 0; i < count; ++i) out.push_back(f(i));
    return out;
}
// One element per character and no terminator; where a zero is stored as well, as in BA9, the
// expected list adds it.
Values text(const std::string& s) {
    return Values(s.begin(), s.end());
}

struct Destination {
    const char* name;
    const char* type;
    int width;
    // Counted in elements, not bytes; the size in memory is length times width.
    int length;
    const char* statement;
    Values expected; // the elements written, from the first on
};

// These two must stand above the destinations table, because objects in one source file are
// initialised in order and the table reads them. The bytes are 156, 5 and 255.
const Values xsrc_bytes = raw(xsrc, 1);
const Values ysrc_words = raw(ysrc, 2);

// Float constants lose their fraction and are then cut to width: -2.5 becomes -2, stored in a byte
// as 254. A signed array on either side causes sign extension: BSRC's 200 becomes 0xFFC8 in the
// SWord array WA2 but stays 200 in the Word array WA3. Whole FSRC into DA5 and DSRC into FA2 keep
// their bits unconverted. An address variable carries no length, so it fills the destination.
// Lists may be longer than the room: BA10 takes only 7 and 8 from the three results of MK(7).
const std::vector<Destination> destinations = {
    // Byte arrays.
    {"BA1", "Byte", 1, 6, "BA1 = 255, -1, 300, 2.5, -2.5", {255, 255, 44, 2, 254}},
    {"BA2", "SByte", 1, 5, "BA2 = \"Hello\"", text("Hello")},
    {"BA3", "Byte", 1, 6, "BA3 = \"ab\", BSRC", text("ab") + bsrc},
    {"BA4", "Byte", 1, 4, "BA4 = 1, BLONG", Values{1} + series(blong, 3)},
    {"BA5", "Byte", 1, 4, "BA5 = WSRC", widened(wsrc, 2, false, 1, 3)},
    {"BA6", "Byte", 1, 4, "BA6 = DSRC", widened(dsrc, 4, false, 1, 3)},
    {"BA7", "Byte", 1, 5, "BA7 = TBL", table_elements(1, 5)},
    {"BA8", "Byte", 1, 4, "BA8 = ADRB", series(blong, 4)},
    {"BA9", "Byte", 1, 6, "BA9 = ST", text("Hi") + Values{0}},
    {"BA10",
     "Byte",
     1,
     5,
     "BA10 = BSRC[1], WSRC[IX], DSRC[0], MK(7)",
     {bsrc[1], wsrc[2] & 0xFF, dsrc[0] & 0xFF, 7, 8}},
    {"BA11", "Byte", 1, 3, "BA11 = BLONG", series(blong, 3)},
    {"BA12", "Byte", 1, 3, "BA12 = MK(20)", {20, 21, 22}},
    // Word arrays.
    {"WA1", "Word", 2, 6, "WA1 = 65535, -1, 70000, 2.5, \"ab\"",
     Values{65535, 65535, 70000 & 0xFFFF, 2} + text("ab")},
    {"WA2", "SWord", 2, 6, "WA2 = XSRC, BSRC",
     widened(xsrc_bytes, 1, true, 2, 3) + widened(bsrc, 1, true, 2, 3)},
    {"WA3", "Word", 2, 4, "WA3 = BSRC, 9", widened(bsrc, 1, false, 2, 3) + Values{9}},
    {"WA4", "Word", 2, 5, "WA4 = WSRC, DSRC", wsrc + widened(dsrc, 4, false, 2, 2)},
    {"WA5", "Word", 2, 3, "WA5 = WLONG", series(wlong, 3)},
    {"WA6", "Word", 2, 4, "WA6 = TBL", table_elements(2, 4)},
    {"WA7", "Word", 2, 5, "WA7 = ST", text("Hi")},
    {"WA8", "Word", 2, 3, "WA8 = ADRW", series(wlong, 3)},
    {"WA9",
     "SWord",
     2,
     4,
     "WA9 = XSRC[0], YSRC[1], DSRC[2], YSRC",
     {at_width(xsrc[0], 2), at_width(ysrc[1], 2), dsrc[2], ysrc_words[0]}},
    {"WA10", "Word", 2, 3, "WA10 = XSRC", widened(xsrc_bytes, 1, true, 2, 3)},
    // Dword arrays.
    {"DA1", "Dword", 4, 5, "DA1 = 4294967295, -1, 2.5, \"ab\"",
     Values{0xFFFFFFFF, 0xFFFFFFFF, 2} + text("ab")},
    {"DA2", "SDword", 4, 6, "DA2 = XSRC, YSRC",
     widened(xsrc_bytes, 1, true, 4, 3) + widened(ysrc_words, 2, true, 4, 3)},
    {"DA3", "Dword", 4, 6, "DA3 = BSRC, WSRC",
     widened(bsrc, 1, false, 4, 3) + widened(wsrc, 2, false, 4, 3)},
    {"DA4", "Dword", 4, 4, "DA4 = DSRC, DLONG", dsrc + series(dlong, 1)},
    {"DA5", "Dword", 4, 3, "DA5 = FSRC", {bits(fsrc[0]), bits(fsrc[1])}},
    {"DA6",
     "Dword",
     4,
     4,
     "DA6 = XSRC[2], DSRC[0], BSRC[0], YSRC[2]",
     {0xFFFFFFFF, dsrc[0], bsrc[0], at_width(ysrc[2], 4)}},
    {"DA7", "Dword", 4, 3, "DA7 = TBL", table_elements(4, 3)},
    {"DA8", "Dword", 4, 2, "DA8 = ADRD", series(dlong, 2)},
    {"DA9", "Dword", 4, 4, "DA9 = ST", text("Hi")},
    {"DA10", "Dword", 4, 3, "DA10 = DLONG", series(dlong, 3)},
    // Float arrays.
    {"FA1", "Float", 4, 5, "FA1 = 1, 2.5, -3, ~5", {bits(1), bits(2.5f), bits(-3), bits(-6)}},
    {"FA2", "Float", 4, 4, "FA2 = FSRC, DSRC", {bits(fsrc[0]), bits(fsrc[1]), dsrc[0], dsrc[1]}},
    {"FA3", "Float", 4, 3, "FA3 = FSRC[1], TBL", Values{bits(fsrc[1])} + table_elements(4, 2)},
    {"FA4", "Float", 4, 2, "FA4 = ADRD", series(dlong, 2)},
};

// The variables beside the destinations, which the program sets itself.
struct Source {
    const char* name;
    const char* declaration;
    // Must agree with the declaration, as it marks which addresses belong to the variable; ST
    // takes 5 bytes, one more than its four characters.
    int bytes;
};
const Source sources[] = {
    {"BSRC", "BSRC[3] As Byte", 3},     {"XSRC", "XSRC[3] As SByte", 3},
    {"WSRC", "WSRC[3] As Word", 6},     {"YSRC", "YSRC[3] As SWord", 6},
    {"DSRC", "DSRC[3] As Dword", 12},   {"FSRC", "FSRC[2] As Float", 8},
    {"BLONG", "BLONG[8] As Byte", 8},   {"WLONG", "WLONG[8] As Word", 16},
    {"DLONG", "DLONG[8] As Dword", 32}, {"ST", "ST As String * 4", 5},
    {"ADRB", "ADRB As Word", 2},        {"ADRW", "ADRW As Word", 2},
    {"ADRD", "ADRD As Word", 2},        {"IX", "IX As Byte", 1},
};

Lines program() {
    Lines p;
    for (const Source& s : sources) p.push_back(std::string("    Dim ") + s.declaration);
    for (const Destination& d : destinations)
        p.push_back(std::string("    Dim ") + d.name + "[" + std::to_string(d.length) + "] As " +
                    d.type);
    // Returns three consecutive values, so MK(20) yields 20, 21, 22 and a wrong or missing element
    // is visible.
    p.insert(p.end(), {"Proc MK(A As Byte), [3] As Byte", "    Result[0] = A",
                       "    Result[1] = A + 1", "    Result[2] = A + 2", "EndProc"});
    // The sentinels: every destination and two bytes on each side.
    p.push_back("    Asm");
    p.push_back("        mov #0x5A5A, w0");
    for (const Destination& d : destinations) {
        p.push_back(std::string("        mov #") + d.name + "-2, w1");
        // A repeat runs once more than its operand, so this writes the destination's bytes plus
        // four. BA1 has 6 bytes and gets "repeat #9", ten bytes starting two before it.
        p.push_back("        repeat #" + std::to_string(d.length * d.width + 3));
        p.push_back("        mov.b w0, [w1++]");
    }
    // The address variables are set after the fill loop, since a margin may reach into a
    // neighbouring variable and would overwrite them. The same holds for the sources assigned
    // below.
    p.insert(p.end(), {"        mov #BLONG, w0", "        mov w0, ADRB", "        mov #WLONG, w0",
                       "        mov w0, ADRW", "        mov #DLONG, w0", "        mov w0, ADRD",
                       "    EndAsm"});
    const auto element = [&p](const std::string& array, int i, const std::string& value) {
        p.push_back("    " + array + "[" + std::to_string(i) + "] = " + value);
    };
    for (int i = 0; i < 3; ++i) {
        element("BSRC", i, std::to_string(bsrc[i]));
        element("XSRC", i, std::to_string(xsrc[i]));
        element("WSRC", i, std::to_string(wsrc[i]));
        element("YSRC", i, std::to_string(ysrc[i]));
        element("DSRC", i, std::to_string(dsrc[i]));
    }
    // The literals repeat the values of fsrc and must be changed together with them. Both are
    // exact in binary, which the comparison of bits needs.
    element("FSRC", 0, "1.5");
    element("FSRC", 1, "-3.75");
    for (int i = 0; i < 8; ++i) {
        element("BLONG", i, std::to_string(blong(i)));
        element("WLONG", i, std::to_string(wlong(i)));
        element("DLONG", i, std::to_string(dlong(i)));
    }
    // The codes for "Hi" and a terminator, which ends the copy before the String's full length is
    // used.
    element("ST", 0, "72");
    element("ST", 1, "105");
    element("ST", 2, "0");
    // Makes WSRC[IX] in BA10 the last element, 65535, whose low byte is 255.
    p.push_back("    IX = 2");
    // All sources hold their values by now, and no statement writes to a source, so the
    // assignments do not depend on one another.
    for (const Destination& d : destinations) p.push_back(std::string("    ") + d.statement);
    // The run ends here, before the table, whose bytes are data and must not be executed.
    p.push_back("    Stop");
    p.push_back("TBL:");
    p.push_back("    Asm");
    std::string bytes = "        .byte ";
    for (std::size_t i = 0; i < table.size(); ++i)
        bytes += (i == 0 ? "" : ", ") + std::to_string(table[i]);
    p.push_back(bytes);
    p.push_back("    EndAsm");
    return p;
}

void check_run(const std::string& device) {
    const Compiled_run r = compile_and_run(program(), device);
    ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
    // Stopping in a loop onto itself is the expected end of the program; any other kind of stop
    // means memory may not be in its final state.
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device;
    const sim::Machine& m = r.state();
    // W15 is the stack pointer, and the stack grows upwards, so a push without its pop would leave
    // it above 0x800.
    EXPECT_EQ(m.w(15), 0x800) << device << ": the stack is balanced";

    // Maps each byte address to the variable that holds it, so the margin check can tell a
    // neighbour's data from bytes that must not change.
    std::map<std::uint32_t, std::string> owner;
    const auto own = [&](const std::string& name, int bytes) {
        const std::optional<std::uint32_t> at = m.symbol(name);
        ASSERT_TRUE(at) << name;
        for (int k = 0; k < bytes; ++k) owner[*at + static_cast<std::uint32_t>(k)] = name;
    };
    for (const Source& s : sources) own(s.name, s.bytes);
    for (const Destination& d : destinations) own(d.name, d.length * d.width);
    // The procedure's result array is written by each call of MK, so its bytes cannot be expected
    // to keep the sentinel.
    own("MK_RESULT", 3);

    for (const Destination& d : destinations) {
        const std::uint32_t base = *m.symbol(d.name);
        for (int i = 0; i < d.length; ++i) {
            std::uint32_t want = 0;
            // An untouched element is the sentinel in each of its bytes: 0x5A5A for a word,
            // 0x5A5A5A5A for a dword.
            for (int k = 0; k < d.width; ++k) want |= std::uint32_t{sentinel} << (8 * k);
            // Only elements with an expected value replace it. WA7 has five elements and two
            // expected, so the last three must still read 0x5A5A.
            if (i < static_cast<int>(d.expected.size()))
                want = d.expected[static_cast<std::size_t>(i)];
            std::uint32_t got = 0;
            for (int k = 0; k < d.width; ++k)
                got |= std::uint32_t{m.peek_byte(static_cast<std::uint16_t>(
                           base + static_cast<std::uint32_t>(i * d.width + k)))}
                       << (8 * k);
            EXPECT_EQ(got, want) << device << " " << d.statement << ": element " << i;
        }
        const std::uint32_t end = base + static_cast<std::uint32_t>(d.length * d.width);
        for (const std::uint32_t at : {base - 2, base - 1, end, end + 1}) {
            // A neighbour's byte may have changed rightly; where that neighbour is a destination,
            // its own elements are compared in its own turn.
            if (owner.count(at) != 0) continue;
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at)), sentinel)
                << device << " " << d.statement << ": beside it at " << at;
        }
    }
}

} // namespace

TEST(WholeArrayRuns, EveryItemKindFillsEachArrayKindWithinItsLength) {
    check_run("24FJ64GA002");
}

TEST(WholeArrayRuns, TheSameProgramRunsOnThe128KDevices) {
    // A fatal failure ends only the call it occurs in, so the second device is still tested when
    // the first one fails.
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) check_run(device);
}
