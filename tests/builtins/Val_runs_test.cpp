// VAL in whole programs on the simulator: texts of every shape converted in each base into
// destinations of every kind, inside expressions and through procedure arguments, checked
// against the conversion routines' rules.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Gives the digit's value, or -1 for a character that is no digit in the base. Base 2 returns
// before the decimal test, so "2" ends a binary number: "1012" reads as 101, which is 5.
// Lower-case letters are no hex digits, so "ff" in base 16 converts to 0.
int digit_of(unsigned char c, int base) {
    if (base == 2) return c == '0' || c == '1' ? c - '0' : -1;
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What the routines make of a zero-terminated text: characters before the first digit are
// skipped (a minus among them negates), the zero ends a text without digits with 0, and in
// decimal a character above "9" before the first digit ends it with 0 as well. The first
// character that is no digit ends the number; the value wraps at 32 bits.
std::uint32_t val_reference(std::string_view text, int base) {
    std::size_t i = 0;
    // Hands out zero for any position past the end, which lets the view behave as zero-terminated
    // text. Each call moves on by one character, so a character must be kept in a variable if it
    // is tested more than once.
    auto next = [&]() -> unsigned char {
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        ++i;
        return c;
    };
    bool minus = false;
    std::uint32_t value = 0;
    // The minus is noted before the digit test and is a flag, not a toggle: "--7" gives -7. In
    // "0x1F" the leading 0 is already the first digit, so the x ends the number and the result is
    // 0.
    for (;;) {
        const unsigned char c = next();
        if (c == 0) return 0;
        if (c == '-') minus = true;
        const int d = digit_of(c, base);
        if (d >= 0) {
            value = static_cast<std::uint32_t>(d);
            break;
        }
        // This test has to follow the digit test, and it holds for decimal alone: "x12" gives 0 in
        // base 10, while "zz" in base 2 is skipped character by character up to the zero.
        if (base == 10 && c > '9') return 0;
    }
    // A minus met here is just a character that is no digit, so "5-3" gives 5. The arithmetic is
    // unsigned, so the wrap is well defined: "4294967296" comes out as 0.
    for (int d = digit_of(next(), base); d >= 0; d = digit_of(next(), base))
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    // Negation in unsigned arithmetic leaves the two's-complement pattern: "-123" becomes
    // 0xFFFFFF85.
    return minus ? 0u - value : value;
}

struct Text_case {
    const char* text;
    int base;
};

// The position of a text is the number of its S variable, and the expressions further down name
// S0, S1, S5, S7, S8, S10, S14 and S21 directly. New texts therefore belong at the end, no longer
// than the 12 characters those strings are declared with.
const Text_case texts[] = {
    {"123", 10}, {"-123", 10},  {" -45x", 10},    {"x12", 10},   {"4294967296", 10}, {"99999", 10},
    {"", 10},    {"1F", 16},    {"0x1F", 16},     {"ff", 16},    {"1012", 2},        {"--7", 10},
    {"5-3", 10}, {"12 34", 10}, {"FFFFFFFF", 16}, {"-101", 2},   {"4294967295", 10}, {" .+-9", 10},
    {"zz", 2},   {"  ", 16},    {"  -A", 16},     {"70000", 10},
};

const char* base_word(int base) {
    return base == 10 ? "DEC" : base == 16 ? "HEX" : "BIN";
}

TEST(Val_runs, TextsInEveryBaseIntoEveryDestination) {
    // The procedures assign PW, PD, PB and PBt, whose declarations are put in front of these lines
    // once they have been gathered. Gb counts the runs of TakeW, to show that a VAL argument leads
    // to a single call.
    Lines program = {
        "    Dim Ab[6] As Byte",
        "    Dim Gb As Byte",
        "    Proc TakeW(V As Word)",
        "        Gb = Gb + 1",
        "        PW = V",
        "    EndProc",
        "    Proc TakeD(V As Dword)",
        "        PD = V",
        "    EndProc",
        "    Proc TakeB(V As Byte)",
        "        PB = V",
        "    EndProc",
        "    Proc TakeBit(V As Bit)",
        "        PBt = V",
        "    EndProc",
        "    Proc Txt(V As Byte), String * 6",
        "        Result = \"4\" + \"2\"",
        "    EndProc",
        "    Proc Twice(V As Word), Word",
        "        Result = V * 2",
        "    EndProc",
    };
    struct Expect {
        std::string name;
        int bytes; // 1, 2 or 4
        std::uint32_t value;
    };
    std::vector<Expect> expects;
    // Declarations and statements are collected apart because they end up on opposite sides of the
    // procedures.
    Lines decls, body;
    int n = 0;
    for (const Text_case& t : texts) {
        const std::string s = "S" + std::to_string(n);
        const std::string call = std::string("VAL(") + s + ", " + base_word(t.base) + ")";
        const std::uint32_t v = val_reference(t.text, t.base);
        const std::string k = std::to_string(n);
        decls.push_back("    Dim " + s + " As String * 12");
        // The text goes between the quotes unescaped, so a case must not contain a quote
        // character.
        body.push_back("    " + s + " = \"" + t.text + "\"");
        // Whole sources of an assignment, by the target's width.
        decls.push_back("    Dim Rw" + k + " As Word");
        decls.push_back("    Dim Rd" + k + " As Dword");
        decls.push_back("    Dim Rb" + k + " As Byte");
        decls.push_back("    Dim Rs" + k + " As SDword");
        decls.push_back("    Dim Bt" + k + " As Bit");
        decls.push_back("    Dim Rt" + k + " As Byte");
        body.push_back("    Rw" + k + " = " + call);
        body.push_back("    Rd" + k + " = " + call);
        body.push_back("    Rb" + k + " = " + call);
        body.push_back("    Rs" + k + " = " + call);
        body.push_back("    Bt" + k + " = " + call);
        // The bit is copied into a byte because the check at the end reads whole bytes or words at
        // a symbol's address.
        body.push_back("    Rt" + k + " = Bt" + k);
        // Narrower targets keep the low bits of the 32-bit value. For "-123", 0xFFFFFF85 leaves
        // 0xFF85 in the word, 0x85 in the byte and 1 in the bit; the signed target is compared by
        // its bit pattern.
        expects.push_back({"Rw" + k, 2, v & 0xFFFF});
        expects.push_back({"Rd" + k, 4, v});
        expects.push_back({"Rb" + k, 1, v & 0xFF});
        expects.push_back({"Rs" + k, 4, v});
        expects.push_back({"Rt" + k, 1, v & 1});
        ++n;
    }
    // Inside expressions, the brackets left out, and VAL within VAL's own expression.
    decls.insert(decls.end(),
                 {"    Dim Ew As Word",    "    Dim Edw As Dword", "    Dim En As Word",
                  "    Dim Ee As Dword",   "    Dim PW As Word",   "    Dim PD As Dword",
                  "    Dim PB As Byte",    "    Dim PBt As Bit",   "    Dim Pw1 As Word",
                  "    Dim Pd1 As Dword",  "    Dim Pb1 As Byte",  "    Dim Pt0 As Byte",
                  "    Dim Pt1 As Byte",   "    Dim Ar As Word",   "    Dim Pr As Word",
                  "    Dim Aw[4] As Word", "    Dim Ix As Byte",   "    Dim Ae0 As Word",
                  "    Dim Ae1 As Word",   "    Dim Pv As Word"});
    // The procedures share their result variables, so each result is copied out before the next
    // call overwrites it. PBt is first set by "1012" and then cleared by "0x1F", which shows that
    // the bit is written both ways.
    body.insert(body.end(), {
                                "    Gb = 0",
                                "    Ew = 1 + VAL(S0, DEC) * 2",
                                "    Edw = VAL(S21, DEC) + VAL(S7, HEX)",
                                "    En = VAL S1, DEC",
                                "    Ee = VAL(S14, HEX) - 1",
                                // A byte array holds the text as well.
                                "    Ab[0] = 55",
                                "    Ab[1] = 56",
                                "    Ab[2] = 0",
                                "    Ar = VAL(Ab, DEC)",
                                // Through procedure arguments: the parameter is the
                                // destination.
                                "    TakeW(VAL(S5, DEC))",
                                "    Pw1 = PW",
                                "    TakeD(VAL(S21, DEC))",
                                "    Pd1 = PD",
                                "    TakeB(VAL(S1, DEC))",
                                "    Pb1 = PB",
                                "    TakeBit(VAL(S10, BIN))",
                                "    Pt1 = PBt",
                                "    TakeBit(VAL(S8, HEX))",
                                "    Pt0 = PBt",
                                "    Pr = Twice(VAL(S0, DEC))",
                                // A procedure's String result is the text.
                                "    Pv = VAL(Txt(1), DEC)",
                                // Into array elements at a variable index.
                                "    Ix = 2",
                                "    Aw[Ix] = VAL(S0, DEC)",
                                "    Aw[Ix - 1] = VAL(S5, DEC) + 1",
                                "    Ae0 = Aw[2]",
                                "    Ae1 = Aw[1]",
                            });
    // Worked by hand from the texts: Ew is 1 + 123 * 2 = 247, Ar reads the characters 55 and 56 as
    // "78", and Ae1 is 100000 cut to 16 bits, 34464. The sum for Ae1 is masked after the addition,
    // as the word store does it.
    expects.insert(expects.end(), {
                                      {"Ew", 2, 247},
                                      {"Edw", 4, 70000 + 31},
                                      {"En", 2, 0xFF85},
                                      {"Ee", 4, 0xFFFFFFFE},
                                      {"Ar", 2, 78},
                                      {"Pw1", 2, 99999 & 0xFFFF},
                                      {"Pd1", 4, 70000},
                                      {"Pb1", 1, 0x85},
                                      {"Pt1", 1, 1},
                                      {"Pt0", 1, 0},
                                      {"Pr", 2, 246},
                                      {"Gb", 1, 1},
                                      {"Ae0", 2, 123},
                                      {"Pv", 2, 42},
                                      {"Ae1", 2, (99999 + 1) & 0xFFFF},
                                  });
    // Inserting at the front puts the declarations ahead of the procedures that use them.
    program.insert(program.begin(), decls.begin(), decls.end());
    program.insert(program.end(), body.begin(), body.end());
    program.push_back("    Stop");

    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        EXPECT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        // Every call pops the input selector it pushed.
        EXPECT_EQ(run.state().w(15), 0x800);
        const sim::Machine& m = run.state();
        for (const Expect& e : expects) {
            const std::optional<std::uint32_t> at = m.symbol(e.name);
            // A missing symbol ends the test here, before the empty optional would be
            // dereferenced.
            ASSERT_TRUE(at) << e.name;
            const auto a = static_cast<std::uint16_t>(*at);
            // The read is as wide as the variable, so a neighbour's bytes cannot enter the
            // comparison. A four-byte value is joined from two words, the low one first in memory.
            std::uint32_t got = m.peek_byte(a);
            if (e.bytes >= 2) got = m.peek_word(a);
            if (e.bytes == 4)
                got |= static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(a + 2)))
                       << 16;
            EXPECT_EQ(got, e.value) << e.name;
        }
    }
}

} // namespace
