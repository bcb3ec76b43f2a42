// The string loads, lengths and comparisons, run on the simulator against a reference: the
// copies with the destination's limit and guard bytes, the code-memory forms with 16-bit
// offsets, with pages, and across 0x10000 on a device with 128 KB of code memory.

#include "String_routine_runner.h"
#include "compiler/library/String_copy_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The areas stay apart even for the longest string: framed, it takes 2 + 255 + 1 + 4 = 262 bytes,
// so the first source ends at 0xA03, the second at 0xB83, and the destination's guards begin at
// 0xC78.
constexpr std::uint16_t source_at = 0x900;
constexpr std::uint16_t second_at = 0xA80;
constexpr std::uint16_t destination_at = 0xC80;
constexpr std::uint8_t guard = 0xC3;
constexpr int guarded = 8;

// The setting a code-memory routine is written under, the device it runs on and where its strings
// lie. The two addresses of an entry differ in parity, so a comparison reads low bytes of one
// string against high bytes of the other.
struct Placement {
    std::uint8_t upper;
    const char* device;
    std::uint32_t code_at;        // the first (or only) code-memory string
    std::uint32_t second_code_at; // the second one of the code-code comparisons
};
const Placement placements[] = {
    {0, "24FJ64GA002", 0x4000, 0x4201},
    {1, "24FJ64GA002", 0x4001, 0x4200},
    // The first string runs from page 0 into page 1; the second lies in page 1.
    {1, "24HJ128GP502", 0xFFFD, 0x14000},
};

// 255 characters, every byte value but 0.
std::string all_bytes() {
    std::string s;
    for (int i = 1; i <= 255; ++i) s.push_back(static_cast<char>(i));
    return s;
}

const std::string sources[] = {"", "a", "abcdef", all_bytes()};

// The string and its terminator between bytes that are no part of it.
Bytes framed(const std::string& s) {
    // The two bytes in front put the string itself at index 2, so callers place the result at the
    // string's address less 2. A copy that runs past the zero takes X, and one that starts a byte
    // early takes R.
    Bytes b = bytes_of("QR" + s);
    b.push_back(0);
    for (const std::uint8_t filler : bytes_of("XYZW")) b.push_back(filler);
    return b;
}

std::string shown(const std::string& s) {
    return s.size() > 12 ? "<" + std::to_string(s.size()) + " bytes>" : "\"" + s + "\"";
}

// The destination after a run: the guard bytes before it, the bytes written, guard bytes.
Bytes guarded_bytes(const Bytes& written) {
    Bytes b(written.size() + 2 * guarded, guard);
    std::copy(written.begin(), written.end(), b.begin() + guarded);
    return b;
}

void start_with_guards(String_routine_runner& run) {
    run.begin();
    run.fill_ram(destination_at - guarded, 300 + 2 * guarded, guard);
}

Bytes destination(String_routine_runner& run, std::size_t written) {
    // Reads from 8 bytes before the destination, the same span as guarded_bytes gives for that
    // many bytes, so the two compare element by element. A byte stored too early or too many
    // replaces a guard.
    return run.ram(destination_at - guarded, static_cast<int>(written) + 2 * guarded);
}

class StringLoadCompareRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override {
        // The TBLPAG test below sets this global and leaves it at 1; it goes back to 0 here so
        // that the setting does not pass to the next test.
        access_upper_64k = 0;
        release_compile_state();
    }
};

} // namespace

TEST_F(StringLoadCompareRoutines, SBlockCopiesTheCharactersUpToTheLimit) {
    String_routine_runner& run = String_routine_runner::of(write_load_sblock_to_sblock_routine,
                                                           "__load_SBlock_to_SBlock", 0);
    // Room is W11 less the destination. With abcdef and room 3, abc is stored and W12 ends at
    // 0xC83; with room 0 or -1 W12 starts on or above the limit and nothing may be stored.
    for (const std::string& s : sources)
        for (const int room : {300, 255, 3, 1, 0, -1}) {
            start_with_guards(run);
            run.put_ram(source_at - 2, framed(s));
            run.call({{0, source_at},
                      {11, static_cast<std::uint16_t>(destination_at + room)},
                      {12, destination_at}});
            // The max is needed for room -1: turned straight into size_t it would be a huge value,
            // and the whole string would be expected.
            const std::size_t stored = std::min<std::size_t>(s.size(), std::max(room, 0));
            EXPECT_EQ(destination(run, stored), guarded_bytes(bytes_of(s.substr(0, stored))))
                << shown(s) << " room " << room << ": no terminator, nothing past the limit";
            EXPECT_EQ(run.machine().w(12), destination_at + stored) << shown(s) << " " << room;
        }
}

// W2 is the destination's size: at most W2 - 1 characters and the terminator.
TEST_F(StringLoadCompareRoutines, StringToStringKeepsRoomForTheTerminator) {
    String_routine_runner& run = String_routine_runner::of(write_load_string_to_string_routine,
                                                           "__load_String_to_String", 0);
    for (const std::string& s : {std::string(), std::string("ab"), std::string("abc"),
                                 std::string("abcdefghij"), all_bytes()})
        for (const unsigned size : {0u, 1u, 2u, 3u, 4u, 11u, 256u, 300u}) {
            start_with_guards(run);
            run.put_ram(source_at - 2, framed(s));
            run.call({{0, source_at},
                      {1, destination_at},
                      {2, static_cast<std::uint16_t>(size)},
                      {12, 0x1234}});
            Bytes want;
            // With size 0 the subtraction size - 1 would wrap to the largest unsigned value, so
            // that case stays apart: no byte is stored and W1 must not move. Size 4 with
            // abcdefghij gives abc and the zero.
            if (size != 0) {
                want = bytes_of(s.substr(0, std::min<std::size_t>(s.size(), size - 1)));
                want.push_back(0);
            }
            EXPECT_EQ(destination(run, want.size()), guarded_bytes(want))
                << shown(s) << " size " << size;
            // W1 ends one past the terminator, unlike W12 in the code-memory load, which stays on
            // it: size 4 and abcdefghij give 0xC84.
            EXPECT_EQ(run.machine().w(1), destination_at + want.size())
                << shown(s) << " size " << size;
        }
}

// The characters go in while W12 is below W11, the terminator at [W12] unless W12 has passed
// W11; W12 stays on the terminator.
TEST_F(StringLoadCompareRoutines, StringFromCodeMemoryEndsWithinTheLimit) {
    for (const Placement& p : placements) {
        String_routine_runner& run =
            String_routine_runner::of(write_load_string_from_code_memory_routine,
                                      "__load_String_from_code_memory", p.upper, p.device);
        for (const std::string& s : sources)
            for (const int room : {300, 255, 3, 1, 0, -1}) {
                const std::string where =
                    shown(s) + " room " + std::to_string(room) + " at " + std::to_string(p.code_at);
                start_with_guards(run);
                run.put_code(p.code_at - 2, framed(s));
                // The code address goes in as W1:W0, page above offset. 0xFFFD is W1 = 0 and W0 =
                // 0xFFFD, so the routine itself has to step to page 1 for the fourth character, at
                // 0x10000.
                run.call({{0, static_cast<std::uint16_t>(p.code_at & 0xFFFF)},
                          {1, static_cast<std::uint16_t>(p.code_at >> 16)},
                          {11, static_cast<std::uint16_t>(destination_at + room)},
                          {12, destination_at}});
                const std::size_t stored = std::min<std::size_t>(s.size(), std::max(room, 0));
                // The limit counts characters only: with room 3, abcdef gives abc and a zero at
                // 0xC83, which is W11 itself, four bytes in all. With room 0 the zero stands
                // alone; with -1 not even that is written.
                Bytes want = bytes_of(s.substr(0, stored));
                if (room >= 0) want.push_back(0);
                EXPECT_EQ(destination(run, want.size()), guarded_bytes(want)) << where;
                EXPECT_EQ(run.machine().w(12), destination_at + stored) << where;
                EXPECT_EQ(run.machine().peek_word(sim::reg::tblpag), 0) << where;
            }
    }
}

TEST_F(StringLoadCompareRoutines, LengthsCountTheBytesBeforeTheTerminator) {
    String_routine_runner& ram =
        String_routine_runner::of(write_length_ram_string_routine, "__length_RAM_String_", 0);
    for (const std::string& s : sources) {
        ram.begin();
        ram.put_ram(source_at - 2, framed(s));
        ram.call({{12, source_at}});
        EXPECT_EQ(ram.machine().w(0), s.size()) << "RAM " << shown(s);
    }
    for (const Placement& p : placements) {
        String_routine_runner& code = String_routine_runner::of(
            write_length_code_memory_routine, "__length__code_memory", p.upper, p.device);
        for (const std::string& s : sources) {
            code.begin();
            code.put_code(p.code_at - 2, framed(s));
            // The address comes in W13:W12 here. In the last placement the string of 255 bytes
            // starts at 0xFFFD and its terminator is at 0x100FC, so the count has to go on over
            // the page change.
            code.call({{12, static_cast<std::uint16_t>(p.code_at & 0xFFFF)},
                       {13, static_cast<std::uint16_t>(p.code_at >> 16)}});
            EXPECT_EQ(code.machine().w(0), s.size()) << shown(s) << " at " << p.code_at;
            EXPECT_EQ(code.machine().peek_word(sim::reg::tblpag), 0) << p.code_at;
        }
    }
}

namespace {

// Where the first and the second string lie, which decides the registers that carry the addresses.
// In code_string the first is in code memory and the second in RAM.
enum class Sides { string_string, code_string, code_code };
enum class Result { equal, unequal, flags };

// One routine under test. The label must be the one in the writer's text, since the runner calls
// it by this name and keeps the program under it.
struct Comparison {
    const char* label;
    void (*writer)();
    Sides sides;
    Result result;
};

const Comparison comparisons[] = {
    {"__string_string_comparison_eq", write_string_string_comparison_eq_routine,
     Sides::string_string, Result::equal},
    {"__string_string_comparison_ne", write_string_string_comparison_ne_routine,
     Sides::string_string, Result::unequal},
    {"__code_code_comparison_eq", write_code_code_comparison_eq_routine, Sides::code_code,
     Result::equal},
    {"__code_code_comparison_ne", write_code_code_comparison_ne_routine, Sides::code_code,
     Result::unequal},
    {"__code_string_comparison_eq", write_code_string_comparison_eq_routine, Sides::code_string,
     Result::equal},
    {"__code_string_comparison_ne", write_code_string_comparison_ne_routine, Sides::code_string,
     Result::unequal},
    {"__string_string_comparison", write_string_string_comparison_routine, Sides::string_string,
     Result::flags},
    {"__code_string_comparison", write_code_string_comparison_routine, Sides::code_string,
     Result::flags},
    {"__code_code_comparison", write_code_code_comparison_routine, Sides::code_code, Result::flags},
};

struct Pair {
    std::string first, second;
};
// The pairs have an empty side, a string that begins the other, in both orders, and bytes around
// 0x80. Compared as signed, 0x80 against 0x7f and 0xff against 0x01 would come out the wrong way
// round.
const Pair pairs[] = {
    {"", ""},         {"", "a"},        {"a", ""},          {"abc", "abc"},
    {"abc", "abcd"},  {"abcd", "abc"},  {"abc", "abd"},     {"B", "C"},
    {"\x80", "\x7f"}, {"\xff", "\x01"}, {"a\xfe", "a\xff"}, {all_bytes(), all_bytes()},
};

} // namespace

// The first string is at W6 for two RAM strings, in code memory at W4 (W5:W4) otherwise; the
// flag forms give the flags of the first differing bytes, first less second, or Z when equal.
TEST_F(StringLoadCompareRoutines, ComparisonsMatchTheReference) {
    for (const Comparison& c : comparisons)
        for (const Placement& p : placements) {
            // Two RAM strings do not depend on a code address, so the other placements would only
            // repeat the first. Addresses are compared because Placement has no equality operator.
            if (c.sides == Sides::string_string && &p != &placements[0]) continue;
            String_routine_runner& run =
                String_routine_runner::of(c.writer, c.label, p.upper, p.device);
            for (const Pair& pair : pairs) {
                const std::string where = std::string(c.label) + " " + shown(pair.first) + " " +
                                          shown(pair.second) + " at " + std::to_string(p.code_at);
                run.begin();
                const auto low = [](std::uint32_t a) { return static_cast<std::uint16_t>(a); };
                const auto page = [](std::uint32_t a) {
                    return static_cast<std::uint16_t>(a >> 16);
                };
                switch (c.sides) {
                case Sides::string_string:
                    run.put_ram(source_at - 2, framed(pair.first));
                    run.put_ram(second_at - 2, framed(pair.second));
                    // The order matters to the flag forms only: swapping W6 and W4 leaves the
                    // equal and unequal results as they are but reverses the subtraction.
                    run.call({{6, source_at}, {4, second_at}});
                    break;
                case Sides::code_string:
                    run.put_code(p.code_at - 2, framed(pair.first));
                    run.put_ram(second_at - 2, framed(pair.second));
                    run.call({{4, low(p.code_at)}, {5, page(p.code_at)}, {6, second_at}});
                    break;
                case Sides::code_code:
                    run.put_code(p.code_at - 2, framed(pair.first));
                    run.put_code(p.second_code_at - 2, framed(pair.second));
                    // Each string has its own page: in the last placement W5 is 0 and W7 is 1, so
                    // one page loaded for both would read the wrong words.
                    run.call({{4, low(p.code_at)},
                              {5, page(p.code_at)},
                              {6, low(p.second_code_at)},
                              {7, page(p.second_code_at)}});
                    break;
                }
                const bool equal = pair.first == pair.second;
                const sim::Machine& m = run.machine();
                switch (c.result) {
                case Result::equal:
                    EXPECT_EQ(m.w(0), equal ? 1 : 0) << where;
                    break;
                case Result::unequal:
                    EXPECT_EQ(m.w(0), equal ? 0 : 1) << where;
                    break;
                case Result::flags: {
                    const std::uint16_t sr = m.sr();
                    EXPECT_EQ((sr & sim::sr_bit::z) != 0, equal) << where;
                    // Leaves the switch. Equal strings have no differing byte, and the search
                    // below would run off their ends.
                    if (equal) break;
                    std::size_t i = 0;
                    // The terminators take part: for abc and abcd the search stops at index 3 with
                    // 0 against 0x64, so the shorter string counts as less. Unequal strings
                    // without inner zeros differ at the shorter one's terminator at the latest,
                    // which ends the loop.
                    const std::string a = pair.first + '\0';
                    const std::string b = pair.second + '\0';
                    while (a[i] == b[i]) ++i;
                    const auto x = static_cast<std::uint8_t>(a[i]);
                    const auto y = static_cast<std::uint8_t>(b[i]);
                    const auto difference = static_cast<std::uint8_t>(x - y);
                    // N is bit 7 of the byte difference, not the order: 0xff less 0x01 is 0xfe,
                    // which sets N although the first byte is greater. For unsigned bytes C tells
                    // the order.
                    EXPECT_EQ((sr & sim::sr_bit::n) != 0, (difference & 0x80) != 0) << where;
                    EXPECT_EQ((sr & sim::sr_bit::c) != 0, x >= y) << where << ": no borrow";
                    break;
                }
                }
                if (p.upper != 0 && c.sides != Sides::string_string) {
                    EXPECT_EQ(m.peek_word(sim::reg::tblpag), 0) << where;
                }
            }
        }
}

// Without pages no code-memory routine writes TBLPAG; with them each table read has the page
// loaded just before it, and TBLPAG is cleared on the way out.
TEST_F(StringLoadCompareRoutines, OnlyUpperFormsWriteTblpag) {
    void (*const writers[])() = {
        write_load_string_from_code_memory_routine, write_length_code_memory_routine,
        write_code_code_comparison_eq_routine,      write_code_code_comparison_ne_routine,
        write_code_string_comparison_eq_routine,    write_code_string_comparison_ne_routine,
        write_code_string_comparison_routine,       write_code_code_comparison_routine};
    for (void (*const writer)() : writers)
        for (const std::uint8_t upper : {0, 1}) {
            access_upper_64k = upper;
            library_lines.clear();
            writer();
            const std::vector<std::string> text(library_lines.begin(), library_lines.end());
            const std::string name = text.empty() ? "" : text.front();
            int reads = 0;
            int page_loads = 0;
            int clears = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // A line is a clear only if it matches this text exactly; anything else that names
                // tblpag counts as a page load and must be matched by a read below.
                if (text[i].find("tblpag") != std::string::npos)
                    ++(text[i] == "    clr.w tblpag" ? clears : page_loads);
                if (text[i].find("tblrdl") == std::string::npos) continue;
                ++reads;
                if (upper != 0) {
                    ASSERT_GT(i, 0u);
                    // The register number is left open, because the code-code forms have a page
                    // for each string.
                    EXPECT_TRUE(text[i - 1].starts_with("    mov.w w") &&
                                text[i - 1].ends_with(",tblpag"))
                        << name << ": " << text[i];
                }
            }
            // Without a read found, the checks inside the loop would have tested nothing.
            EXPECT_GT(reads, 0) << name;
            if (upper == 0) {
                EXPECT_EQ(page_loads + clears, 0) << name;
            } else {
                // Each read has its own load just before it, so equal counts mean that no page
                // load stands elsewhere.
                EXPECT_EQ(page_loads, reads) << name;
                EXPECT_GT(clears, 0) << name;
            }
        }
}
