// String assignments in one program on the simulator: constants, byte variables, quoted texts,
// the destination's own text and copies out of byte arrays and Strings, joined into Strings of
// 1, 2, 5, 31 and 255 characters, in chains that fall short, fit exactly and overflow. Before
// the statements an assembler block fills every destination and the two bytes on each side of
// it with a sentinel; afterwards each destination holds the expected text and its terminator
// followed by untouched sentinels, and no byte beside it that no other variable owns has
// changed.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint8_t sentinel = 0x5A; // also the character 'Z'

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string long_text = repeated(alphabet, 10).substr(0, 255);

struct Destination {
    std::string name;
    int length; // declared characters
    Lines statements;
    std::string expected; // the text before the terminator
};

// BV holds 'x', BA the bytes "pqrs" (no zero), BL "abcdefgh", T2 "ok".
const std::vector<Destination> destinations = {
    {"S1A", 1, {"S1A = \"A\""}, "A"},
    {"S1B", 1, {"S1B = 65 + 66"}, "A"},
    {"S1C", 1, {"S1C = BV + BV + 0"}, "x"},
    {"S1D", 1, {"S1D = 0"}, ""},
    {"S1E", 1, {"S1E = \"\""}, ""},
    {"S1F", 1, {"S1F = STR BL"}, "a"},
    {"S2A", 2, {"S2A = \"Hi\""}, "Hi"},
    {"S2B", 2, {"S2B = 72 + \"i\""}, "Hi"},
    {"S2C", 2, {"S2C = BV + 0 + 66"}, std::string("x\0", 2)},
    {"S2D",
     2,
     {"S2D = 2.5 + 66.9 + 67"},
     "\x02"
     "B"},
    {"S2E", 2, {"S2E = STR BA \\ 3"}, "pq"},
    {"S5A", 5, {"S5A = \"Hello\""}, "Hello"},
    {"S5B", 5, {"S5B = \"Hi\" + BV + \"Yo\""}, "HixYo"},
    {"S5C", 5, {"S5C = \"Hi\" + 32 + 0"}, "Hi "},
    {"S5D", 5, {"S5D = \"ab\"", "S5D = S5D + \"cd\" + 101"}, "abcde"},
    {"S5E", 5, {"S5E = \"abcd\"", "S5E = S5E + \"xyz\""}, "abcdx"},
    // Filled by the sentinel, without a terminator: the append stops at the limit.
    {"S5F", 5, {"S5F = S5F + \"!\""}, "ZZZZZ"},
    {"S5G", 5, {"S5G = STR BA \\ 3"}, "pqr"},
    {"S5H", 5, {"S5H = STR T2 + \"!\""}, "ok!"},
    {"S5I", 5, {"S5I = STR BA + 33"}, "pqrs!"},
    {"S5J", 5, {"S5J = STR BL \\ 7"}, "abcde"},
    {"S5K", 5, {"S5K = BV + STR BL"}, "xabcd"},
    {"S5L", 5, {"S5L = STR BA \\ 0 + 65"}, "A"},
    {"S5M", 5, {"S5M = \"\" + 66"}, std::string("\0B", 2)},
    // Quoted texts that start with '[' are texts, not indirect operands.
    {"S2F", 2, {"S2F = \"[a\""}, "[a"},
    {"S5Q", 5, {"S5Q = \"[x]\" + \"[]\""}, "[x][]"},
    {"S31A",
     31,
     {"S31A = \"" + alphabet.substr(0, 31 - 26) + alphabet + "\""},
     alphabet.substr(0, 5) + alphabet},
    {"S31B",
     31,
     {"S31B = \"0123456789\" + \"0123456789\" + \"0123456789\" + 48 + 49 + 50"},
     repeated("0123456789", 3) + "0"},
    {"S31C",
     31,
     {"S31C = STR BL + STR BL + STR BL + STR BL + BV"},
     repeated("abcdefgh", 3) + "abcdefg"},
    // Code-memory strings (CDATA after the program's end), cut at the declared length.
    {"S5N", 5, {"S5N = CSTR Greet"}, "Hello"},
    {"S31D", 31, {"S31D = CSTR Greet"}, "Hello, world"},
    {"S5O", 5, {"S5O = CSTR Blank"}, ""},
    {"S5P", 5, {"S5P = \"ab\"", "S5P = S5P + CSTR Greet"}, "abHel"},
    {"S255", 255, {"S255 = \"" + long_text + "\""}, long_text},
    {"S255B",
     255,
     {"S255B = \"" + long_text.substr(0, 250) + "\" + STR BL"},
     long_text.substr(0, 250) + "abcde"},
};

struct Source {
    const char* name;
    const char* declaration;
    int bytes;
};
const Source sources[] = {
    {"BV", "BV As Byte", 1},
    {"BA", "BA[4] As Byte", 4},
    {"BL", "BL[8] As Byte", 8},
    {"T2", "T2 As String * 2", 3},
};

Lines program() {
    Lines p;
    for (const Source& s : sources) p.push_back(std::string("    Dim ") + s.declaration);
    for (const Destination& d : destinations)
        p.push_back("    Dim " + d.name + " As String * " + std::to_string(d.length));
    p.push_back("    Asm");
    p.push_back("        mov #0x5A5A, w0");
    for (const Destination& d : destinations) {
        p.push_back("        mov #" + d.name + "-2, w1");
        p.push_back("        repeat #" + std::to_string(d.length + 1 + 3));
        p.push_back("        mov.b w0, [w1++]");
    }
    p.push_back("    EndAsm");
    p.push_back("    BV = \"x\"");
    for (int i = 0; i < 4; ++i)
        p.push_back("    BA[" + std::to_string(i) + "] = " + std::to_string('p' + i));
    for (int i = 0; i < 8; ++i)
        p.push_back("    BL[" + std::to_string(i) + "] = " + std::to_string('a' + i));
    p.push_back("    T2 = \"ok\"");
    for (const Destination& d : destinations)
        for (const std::string& s : d.statements) p.push_back("    " + s);
    p.push_back("    Stop");
    p.push_back("Greet: CData \"Hello, world\", 0");
    p.push_back("Blank: CData 0");
    return p;
}

void check_run(const std::string& device) {
    const Compiled_run r = compile_and_run(program(), device);
    ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device;
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.w(15), 0x800) << device << ": the stack is balanced";

    std::map<std::uint32_t, std::string> owner;
    const auto own = [&](const std::string& name, int bytes) {
        const std::optional<std::uint32_t> at = m.symbol(name);
        ASSERT_TRUE(at) << name;
        for (int k = 0; k < bytes; ++k) owner[*at + static_cast<std::uint32_t>(k)] = name;
    };
    for (const Source& s : sources) own(s.name, s.bytes);
    for (const Destination& d : destinations) own(d.name, d.length + 1);

    for (const Destination& d : destinations) {
        const std::uint32_t base = *m.symbol(d.name);
        const std::string shown = d.statements.back();
        const int size = d.length + 1;
        for (int i = 0; i < size; ++i) {
            const int have = static_cast<int>(d.expected.size());
            const std::uint8_t want =
                i < have    ? static_cast<std::uint8_t>(d.expected[static_cast<std::size_t>(i)])
                : i == have ? 0
                            : sentinel;
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(base + static_cast<std::uint32_t>(i))),
                      want)
                << device << " " << shown << ": byte " << i;
        }
        const std::uint32_t end = base + static_cast<std::uint32_t>(size);
        for (const std::uint32_t at : {base - 2, base - 1, end, end + 1}) {
            if (owner.count(at) != 0) continue;
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at)), sentinel)
                << device << " " << shown << ": beside it at " << at;
        }
    }
}

} // namespace

TEST(StringAssignmentRuns, PiecesJoinedAndCutAtTheDeclaredLength) {
    check_run("24FJ64GA002");
}

TEST(StringAssignmentRuns, TheSameProgramRunsOnThe128KDevices) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) check_run(device);
}
