// PUSH and POP run in the simulator. One program pushes every item kind with no cast and with
// each of the five casts, and the words it leaves on the stack are compared with a C++ model
// of what each kind and cast push. Another pushes every kind of variable, element, whole array
// and string, clears them, pops them back in reverse and leaves them as they were, with the
// rest of RAM untouched; a third saves and restores the W registers, and a fourth pushes
// byte views of words.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Words = std::vector<std::uint16_t>;

// The index into this list is also the index into the six word lists that a Push_case model
// returns, so both must keep the same order. Each cast ends in a space because it is joined
// directly to the item; the empty one gives the push without a cast.
const char* const casts[] = {"", "Byte ", "Word ", "Dword ", "Float ", "Double "};

// The words a single takes on the stack, low word first, since the stack grows upwards and the
// tests read it from the lower address. 2.5 has the bits 0x40200000 and gives 0x0000, 0x4020.
Words single(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return {static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(bits >> 16)};
}
// The same for an eight-byte value, lowest word first: 1.1 gives 0x999A, 0x9999, 0x9999, 0x3FF1.
Words twin(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    return {static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(bits >> 16),
            static_cast<std::uint16_t>(bits >> 32), static_cast<std::uint16_t>(bits >> 48)};
}
// A 32-bit integer as two words, low word first: 0x12345678 gives 0x5678, 0x1234.
Words pair(std::uint32_t v) {
    return {static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v >> 16)};
}

// The variables of the push program and their values.
const Lines declarations = {"    Declare Stack_Size = 3000",
                            "    Dim B As Byte",
                            "    Dim SBy As SByte",
                            "    Dim W As Word",
                            "    Dim SWd As SWord",
                            "    Dim D As Dword",
                            "    Dim F As Float",
                            "    Dim X As Double",
                            "    Dim T As Bit",
                            "    Dim BA[4] As Byte",
                            "    Dim WA[3] As Word",
                            "    Dim DA[3] As Dword",
                            "    Dim FA[2] As Float",
                            "    Dim S As String * 5",
                            "    Dim I As Byte",
                            "    Dim StartSP As Word"};
// The models below repeat these values as literals, so a change here needs the same change there.
// B and BA[2] have bit 7 set, so a wrong sign extension would show in the high byte. Main is a
// pushed item as well as the program's first label, and I = 1 makes WA[I] and DA[I + 1] name the
// elements set here.
const Lines values = {"Main:",
                      "    B = 200",
                      "    SBy = -56",
                      "    W = $BEEF",
                      "    SWd = -32528",
                      "    D = $12345678",
                      "    F = 2.5",
                      "    X = 1.1",
                      "    T = 1",
                      "    BA[2] = $81",
                      "    WA[1] = $CAFE",
                      "    DA[2] = $89ABCDEF",
                      "    FA[0] = 300.75",
                      "    S = \"Hi\"",
                      "    I = 1"};

// An item pushed with each cast, and the words the model gives for it: none, BYTE, WORD,
// DWORD, FLOAT and DOUBLE.
struct Push_case {
    using Model = std::function<std::vector<Words>(const sim::Machine&)>;
    Push_case(std::string i, Model w, std::string b = {})
        : item(std::move(i)), words(std::move(w)), before(std::move(b)) {}
    std::string item;
    // Must return six lists, one for each entry of casts. It takes the machine because the
    // addresses of labels, strings and arrays are known only once the program is built.
    Model words;
    std::string before; // an ASM line put before each of its pushes
};

// An unknown symbol gives address 0, so the lookup does not stop the test; the comparison that
// uses it has to show the mistake.
std::uint16_t address_of(const sim::Machine& m, const char* name) {
    return static_cast<std::uint16_t>(m.symbol(name).value_or(0));
}

// For items whose pushed words do not depend on the cast.
std::vector<Words> same(const Words& w) {
    return {w, w, w, w, w, w};
}

const std::vector<Push_case> push_cases = {
    {"B",
     [](auto&) {
         // On a byte variable the Float cast does not convert: it pushes 200 and a zero word just
         // as Dword does, not the bits of 200.0. Double pushes the single word of the push without
         // a cast.
         return std::vector<Words>{{200}, {200}, {200}, {200, 0}, {200, 0}, {200}};
     }},
    {"SBy",
     [](auto&) {
         // -56 is sign-extended to 0xFFC8 even under Byte, yet the second word under Dword and
         // Float is 0, not 0xFFFF.
         return std::vector<Words>{{0xFFC8},    {0xFFC8},    {0xFFC8},
                                   {0xFFC8, 0}, {0xFFC8, 0}, {0xFFC8}};
     }},
    {"W",
     [](auto&) {
         // Byte takes the low byte of 0xBEEF with a clear high byte.
         return std::vector<Words>{{0xBEEF}, {0xEF}, {0xBEEF}, {0xBEEF, 0}, {0xBEEF, 0}, {0xBEEF}};
     }},
    {"SWd",
     [](auto&) {
         // -32528 is 0x80F0. Byte takes the low byte 0xF0 and widens it by its sign to 0xFFF0,
         // while the upper word under Dword stays 0.
         return std::vector<Words>{{0x80F0},    {0xFFF0},    {0x80F0},
                                   {0x80F0, 0}, {0x80F0, 0}, {0x80F0}};
     }},
    {"D",
     [](auto&) {
         const Words d = pair(0x12345678);
         return std::vector<Words>{d, {0x78}, {0x5678}, d, d, d};
     }},
    {"F",
     [](auto&) {
         // Byte and Word take the low bits of the float's pattern, not its integer value: 2.5 is
         // 0x40200000, whose low word is 0, so the result is 0 and not 2. Double does convert, to
         // the four words of an eight-byte value.
         const Words f = single(2.5f);
         return std::vector<Words>{f, {0}, {0}, f, f, twin(2.5)};
     }},
    {"X",
     [](auto&) {
         // Byte and Word again cut the raw pattern, to 0x9A and 0x999A. Dword leaves all four
         // words, and Float pushes the lowest two as they are, without converting to a single.
         const Words x = twin(1.1);
         return std::vector<Words>{
             x, {static_cast<std::uint16_t>(x[0] & 0xFF)}, {x[0]}, x, {x[0], x[1]}, x};
     }},
    {"T",
     [](auto&) {
         // Unlike a byte variable, a bit gets a second, zero word under Double too.
         return std::vector<Words>{{1}, {1}, {1}, {1, 0}, {1, 0}, {1, 0}};
     }},
    {"BA[2]",
     [](auto&) {
         return std::vector<Words>{{0x81}, {0x81}, {0x81}, {0x81, 0}, {0x81, 0}, {0x81}};
     }},
    {"WA[I]",
     [](auto&) {
         return std::vector<Words>{{0xCAFE},    {0xCAFE},    {0xCAFE},
                                   {0xCAFE, 0}, {0xCAFE, 0}, {0xCAFE}};
     }},
    {"DA[I + 1]",
     [](auto&) {
         // An element with a computed index differs from the plain variable D: Byte and Word both
         // push two words, the low word of the value and a zero, and Byte does not narrow 0xCDEF
         // to 0xEF.
         const Words d = pair(0x89ABCDEF);
         return std::vector<Words>{d, {0xCDEF, 0}, {0xCDEF, 0}, d, d, d};
     }},
    {"FA[0]",
     [](auto&) {
         // Here Byte and Word convert the value, where F gave its raw bits: 300.75 is truncated to
         // 300 and pushed as two words, not cut to a byte. Double keeps the single's two words.
         const Words f = single(300.75f);
         return std::vector<Words>{f, {300, 0}, {300, 0}, f, f, f};
     }},
    {"Main",
     [](const sim::Machine& m) {
         const std::uint16_t at = address_of(m, "Main");
         return std::vector<Words>{{at}, {at}, {at}, {at, 0}, {at, 0}, {at}};
     }},
    {"S", [](const sim::Machine& m) { return same({address_of(m, "_S")}); }},
    {"\"A\"",
     [](auto&) {
         // A one-character string is pushed as its character code, and Float converts that code to
         // the single 65.0.
         return std::vector<Words>{{65}, {65}, {65}, {65, 0}, single(65.0f), {65}};
     }},
    {"BA",
     [](const sim::Machine& m) {
         // The array's name stands for its address, which Byte cuts to eight bits and Float
         // converts as a number.
         const std::uint16_t a = address_of(m, "BA");
         return std::vector<Words>{
             {a}, {static_cast<std::uint16_t>(a & 0xFF)}, {a}, {a, 0}, single(float(a)), {a}};
     }},
    {"[W1]", [](auto&) { return same({0xBEEF}); }, "        mov #_W, w1"},
    {"ABS SWd",
     [](auto&) {
         // The absolute value is 32528, or 0x7F10, so Byte leaves 0x10. Float converts the result,
         // unlike the push of the plain variable SWd.
         return std::vector<Words>{{32528},    {32528 & 0xFF},   {32528},
                                   {32528, 0}, single(32528.0f), {32528}};
     }},
    {"W + 1",
     [](auto&) {
         // Byte does not narrow the result of this expression: 0xBEF0 is pushed whole. Float
         // converts it, to 48880.0.
         return std::vector<Words>{{0xBEF0},    {0xBEF0},         {0xBEF0},
                                   {0xBEF0, 0}, single(48880.0f), {0xBEF0}};
     }},
    {"D + 1",
     [](auto&) {
         // Byte and Word both give the low word, 0x5679. The single under Float is rounded,
         // because 0x12345679 needs more than the 24 significant bits it has.
         const Words d = pair(0x12345679);
         return std::vector<Words>{d, {0x5679}, {0x5679}, d, single(float(0x12345679u)), d};
     }},
    {"F * 2",
     [](auto&) {
         // The integer casts convert the float result, so 5.0 becomes 5, where the plain variable
         // F gave raw bits. Double leaves it a single.
         const Words f = single(5.0f);
         return std::vector<Words>{f, {5}, {5}, {5, 0}, f, f};
     }},
    {"X * 2",
     [](auto&) {
         // 2.2 is truncated to 2 under the integer casts, and Float keeps all four words of the
         // double.
         const Words x = twin(1.1 * 2);
         return std::vector<Words>{x, {2}, {2}, {2, 0}, x, x};
     }},
};

// Constants, each with the cast written in the case.
struct Constant_case {
    // Holds its cast, if it has one, so the statement is just this text after Push.
    std::string item;
    Words words;
};

// Without a cast the size follows the value: 65535 takes one word and 65536 takes two, 0 and 1.
// Byte cuts to eight bits with a clear high byte, so -5 gives 0x00FB and 300 gives 300 - 256 = 44;
// 300.7 is truncated first and then cut to the same 44. Under Double an integer is pushed as
// without a cast, and 1.5 as a single.
const std::vector<Constant_case> constant_cases = {
    {"5", {5}},
    {"-5", {0xFFFB}},
    {"~5", {0xFFFA}},
    {"70000", {0x1170, 0x0001}},
    {"-70000", pair(static_cast<std::uint32_t>(-70000))},
    {"255", {255}},
    {"256", {256}},
    {"65535", {0xFFFF}},
    {"65536", {0, 1}},
    {"$FFFFFFFF", {0xFFFF, 0xFFFF}},
    {"Byte -5", {0x00FB}},
    {"Byte 300", {44}},
    {"Word -5", {0xFFFB}},
    {"Word 70000", {0x1170}},
    {"Dword -5", {0xFFFB, 0xFFFF}},
    {"Dword 5", {5, 0}},
    {"Float 2", {0x0000, 0x4000}},
    {"Float -3", single(-3.0f)},
    {"Double 70000", {0x1170, 0x0001}},
    {"Double 7", {7}},
    {"1.5", {0x0000, 0x3FC0}},
    {"-1.5", single(-1.5f)},
    {"Word 1.5", {1}},
    {"Byte 300.7", {44}},
    {"Dword 1.5", {1, 0}},
    {"Dword 70000.5", {0x1170, 1}},
    {"Double 1.5", single(1.5f)},
};

std::string words_text(const Words& w) {
    std::string s;
    for (std::uint16_t v : w) {
        // Four digits, the space and the terminator take six of the eight bytes.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", v);
        s += buffer;
    }
    return s;
}

} // namespace

// Nothing is popped, so the words of all the pushes lie one after another upwards from StartSP,
// which is stored once the variables have their values and before the first push.
TEST(Stack_runs, EachKindAndCastPushesTheWordsOfTheModel) {
    Lines p = declarations;
    p.insert(p.end(), values.begin(), values.end());
    p.insert(p.end(), {"    Asm", "        mov w15, StartSP", "    EndAsm"});
    struct Expected {
        std::string statement;
        // Called after the run, when the symbols' addresses can be read.
        std::function<Words(const sim::Machine&)> words;
    };
    std::vector<Expected> expected;
    for (const Push_case& c : push_cases) {
        for (std::size_t k = 0; k < 6; ++k) {
            // W1 is loaded again before each of the six pushes, so the address [W1] uses does not
            // depend on what the push before left in the register.
            if (!c.before.empty()) p.insert(p.end(), {"    Asm", c.before, "    EndAsm"});
            const std::string statement = std::string("    Push ") + casts[k] + c.item;
            p.push_back(statement);
            // The reference to c stays valid because the table outlives the test, but k must be
            // copied, as it changes with the loop.
            expected.push_back(
                {statement, [&c, k](const sim::Machine& m) { return c.words(m)[k]; }});
        }
    }
    for (const Constant_case& c : constant_cases) {
        p.push_back("    Push " + c.item);
        expected.push_back({"    Push " + c.item, [&c](const sim::Machine&) { return c.words; }});
    }
    p.insert(p.end(), {"Pushed:", "    Stop"});

    const Compiled_run run =
        compile_and_run(p, "24FJ64GA002", {.max_cycles = 10'000'000, .until = "Pushed"});
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    // A run that ended in another way, such as a trap or the cycle limit, would not have left all
    // the words compared below.
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    const sim::Machine& m = run.state();
    std::uint16_t at = m.ram_word("StartSP");
    for (const Expected& e : expected) {
        const Words want = e.words(m);
        Words got;
        // The address moves on by the number of words expected, not by the number pushed. One push
        // of the wrong size therefore shifts the reads of those after it, and the first failure
        // reported is the one to look at.
        for (std::size_t k = 0; k < want.size(); ++k, at += 2) got.push_back(m.peek_word(at));
        EXPECT_EQ(words_text(got), words_text(want)) << e.statement;
    }
    // W15 points at the next free word, so it must equal the address after the last expected word;
    // this also catches extra words from the last push.
    EXPECT_EQ(at, m.w(15)) << "the pushes leave no other words";
}

// Every kind pushed, the targets cleared, and the pops in reverse order: the targets hold
// their values again, W15 is back, and no other byte of RAM changed.
TEST(Stack_runs, PopsInReverseRestoreEveryKindAndTouchNothingElse) {
    // A string's push leaves its address, as the row for S above shows, so the characters are
    // copied at the pop. That is why S2 and S3 keep their contents up to Cleared, and why Pop S,
    // which takes S2's text, must come before Pop S2 overwrites it with S3's. The pops name other
    // targets than the pushes for the strings and the array: S from S2, S2 from S3 and DW from
    // DA2.
    const Lines p = {
        "    Declare Stack_Size = 400",
        "    Dim B As Byte",
        "    Dim SBy As SByte",
        "    Dim W As Word",
        "    Dim D As Dword",
        "    Dim F As Float",
        "    Dim X As Double",
        "    Dim T As Bit",
        "    Dim U As Bit",
        "    Dim BA[4] As Byte",
        "    Dim WA[3] As Word",
        "    Dim DA[3] As Dword",
        "    Dim FA[2] As Float",
        "    Dim DA2[3] As Dword",
        "    Dim DW[3] As Dword",
        "    Dim S As String * 4",
        "    Dim S2 As String * 10",
        "    Dim S3 As String * 10",
        "    Dim Z As Word At $1800",
        "    Dim I As Byte",
        "    Dim SP0 As Word",
        "    Dim SP1 As Word",
        "    B = 200",
        "    SBy = -56",
        "    W = $BEEF",
        "    D = $12345678",
        "    F = -2.5",
        "    X = 1.1",
        "    T = 1",
        "    U = 0",
        "    BA[2] = $81",
        "    WA[1] = $CAFE",
        "    DA[2] = $89ABCDEF",
        "    FA[1] = 300.75",
        "    DA2[0] = $01020304",
        "    DA2[1] = $05060708",
        "    DA2[2] = $090A0B0C",
        "    S2 = \"ABCDEFGHIJ\"",
        "    S3 = \"XY\"",
        "    Z = $1357",
        "    I = 1",
        "    Asm",
        "        mov w15, SP0",
        "    EndAsm",
        "    Push B, SBy, W, D, F, X, T, U, BA[2], WA[I], DA[I + 1], FA[I], Z",
        "    Push DA2, S3, S2",
        "    B = 0",
        "    SBy = 0",
        "    W = 0",
        "    D = 0",
        "    F = 0",
        "    X = 0",
        "    T = 0",
        "    U = 1",
        "    BA[2] = 0",
        "    WA[1] = 0",
        "    DA[2] = 0",
        "    FA[1] = 0",
        "    Z = 0",
        "Cleared:",
        "    Pop S",
        "    Pop S2",
        "    Pop DW",
        "    Pop $1800, FA[I], DA[I + 1], WA[I], BA[2], U, T, X, F, D, W, SBy, B",
        "    Asm",
        "        mov w15, SP1",
        "    EndAsm",
        "    Stop",
    };
    // The run halts at Cleared, after the pushes and the clearing, so that RAM can be copied
    // before the first pop; the same machine is then run on to the program's Stop.
    Compiled_run run =
        compile_and_run(p, "24FJ64GA002", {.max_cycles = 1'000'000, .until = "Cleared"});
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    sim::Machine& m = *run.machine;
    std::vector<std::uint8_t> before;
    // Below 0x800 lie the special function registers, which change by themselves and are left out.
    // The byte at address a is kept at index a - 0x800.
    for (std::uint32_t a = 0x800; a < 0x2000; ++a)
        before.push_back(m.peek_byte(static_cast<std::uint16_t>(a)));
    // The stack pointer with everything still pushed, the upper end of the stack area left out of
    // the RAM comparison.
    const std::uint16_t high_water = m.w(15);
    m.step();
    run.stop = m.run({.max_cycles = 2'000'000});
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);

    auto word = [&](std::uint32_t a) { return m.peek_word(static_cast<std::uint16_t>(a)); };
    // One-letter variables are looked up with a leading underscore, such as _B, and longer names
    // as they are declared. A name not found gives 0.
    auto at = [&](const char* name) { return m.symbol(name).value_or(0); };
    auto dword = [&](std::uint32_t a) { return word(a) | std::uint32_t{word(a + 2)} << 16; };
    EXPECT_EQ(m.ram_word("SP1"), m.ram_word("SP0")) << "W15 is back where it was";
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at("_B"))), 200);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at("SBy"))), 0xC8);
    EXPECT_EQ(word(at("_W")), 0xBEEF);
    EXPECT_EQ(dword(at("_D")), 0x12345678u);
    // Compared as bit patterns, so the value must come back exactly.
    EXPECT_EQ(dword(at("_F")), std::bit_cast<std::uint32_t>(-2.5f));
    EXPECT_EQ(dword(at("_X")) | std::uint64_t{dword(at("_X") + 4)} << 32,
              std::bit_cast<std::uint64_t>(1.1));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at("BA") + 2)), 0x81);
    EXPECT_EQ(word(at("WA") + 2), 0xCAFE);
    EXPECT_EQ(dword(at("DA") + 8), 0x89ABCDEFu);
    EXPECT_EQ(dword(at("FA") + 4), std::bit_cast<std::uint32_t>(300.75f));
    EXPECT_EQ(word(0x1800), 0x1357) << "POP $1800 writes the word at that address";
    // The whole dword array copied from DA2, all twelve bytes of it.
    for (std::uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(dword(at("DW") + 4 * k), dword(at("DA2") + 4 * k)) << "DW[" << k << "]";
    // S holds four characters: the longer text is cut, with its terminator after them; S2 takes
    // the shorter text with its own terminator.
    std::string s, s2;
    for (std::uint32_t k = 0; k < 5; ++k)
        s.push_back(static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(at("_S") + k))));
    for (std::uint32_t k = 0; k < 3; ++k)
        s2.push_back(static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(at("S2") + k))));
    EXPECT_EQ(s, std::string("ABCD") + '\0');
    EXPECT_EQ(s2, std::string("XY") + '\0');

    // Every other byte of RAM is as it was before the pops, the stack's words aside.
    struct Span {
        // Covers from up to but not including from + size, so a size of 0 excludes nothing.
        std::uint32_t from, size;
    };
    // The bytes the pops may change, kept as tight as the values allow. S2 has three, X, Y and the
    // terminator, so its old characters from the fourth on must survive; S has its four characters
    // and terminator. PP0 and PP0HH are not declared by the program but are let change too. SP0
    // was stored before the snapshot, hence its size 0, and the last entry is the stack from SP0
    // to the high-water mark.
    std::vector<Span> targets = {
        {at("_B"), 1},
        {at("SBy"), 1},
        {at("_W"), 2},
        {at("_D"), 4},
        {at("_F"), 4},
        {at("_X"), 8},
        {at("BA") + 2, 1},
        {at("WA") + 2, 2},
        {at("DA") + 8, 4},
        {at("DW"), 12},
        {at("FA") + 4, 4},
        {at("_S"), 5},
        {at("S2"), 3},
        {0x1800, 2},
        {at("SP1"), 2},
        {at("PP0"), 2},
        {at("PP0HH"), 2},
        {at("SP0"), 0},
        {m.ram_word("SP0"), static_cast<std::uint32_t>(high_water - m.ram_word("SP0"))}};
    // The bits T and U share a byte of bit variables.
    const std::uint32_t bits = at("_b__vr1");
    // The whole byte is left out of the comparison, so the two bits get their own check after the
    // loop.
    targets.push_back({bits, 1});
    for (std::uint32_t a = 0x800; a < 0x2000; ++a) {
        bool target = false;
        for (const Span& t : targets) target = target || (a >= t.from && a < t.from + t.size);
        if (!target)
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(a)), before[a - 0x800])
                << "RAM byte " << std::hex << a;
    }
    const std::uint8_t bit_byte = m.peek_byte(static_cast<std::uint16_t>(bits));
    // T is bit 0 and U is bit 1, so 1 under the mask 3 means T is set and U clear.
    EXPECT_EQ(bit_byte & 3, 1) << "T set again, U clear again";
}

// PUSH ALL_WREG leaves W14 and then W0 to W13 on the stack; POP ALL_WREG gives every one back
// and W15 its value.
TEST(Stack_runs, AllWregSavesAndRestoresTheWorkingRegisters) {
    Lines p = {"    Dim Regs[15] As Word", "    Dim Saved[15] As Word", "    Dim SP0 As Word",
               "    Dim SP1 As Word", "    Asm"};
    // Each register gets 0x1000 plus its own number, so a value found in the wrong place tells
    // which register it came from.
    for (int r = 0; r <= 14; ++r)
        p.push_back("        mov #" + std::to_string(0x1000 + r) + ", w" + std::to_string(r));
    p.insert(p.end(), {"        mov w15, SP0", "    EndAsm", "    Push ALL_WREG", "    Asm"});
    // The stack's words copied out, then every register spoilt.
    p.push_back("        mov SP0, w0");
    // SP0 holds the stack pointer from before the push, which is the address of the first word
    // pushed; W0 reads from there and W1 writes to Saved.
    p.push_back("        mov #Saved, w1");
    // The instruction after repeat runs one time more than the count, so 14 copies the fifteen
    // words of W0 to W14.
    p.push_back("        repeat #14");
    p.push_back("        mov [w0++], [w1++]");
    // This also overwrites W0 and W1, which the copy used, so a register that the pop missed would
    // still hold 0xDEAD.
    for (int r = 0; r <= 14; ++r) p.push_back("        mov #0xDEAD, w" + std::to_string(r));
    p.insert(p.end(), {"    EndAsm", "    Pop ALL_WREG", "    Asm", "        mov w15, SP1"});
    // Storing a register directly to memory needs no working register as a pointer, so none is
    // changed before it is saved. The offset is in bytes, two for each word.
    for (int r = 0; r <= 14; ++r)
        p.push_back("        mov w" + std::to_string(r) + ", Regs+" + std::to_string(2 * r));
    p.insert(p.end(), {"    EndAsm", "    Stop"});
    const Compiled_run run = compile_and_run(p, "24FJ64GA002");
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    const std::uint32_t regs = m.symbol("Regs").value_or(0), saved = m.symbol("Saved").value_or(0);
    EXPECT_EQ(m.ram_word("SP1"), m.ram_word("SP0"));
    for (int r = 0; r <= 14; ++r) {
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(regs + 2 * r)), 0x1000 + r) << "W" << r;
        // W14 deepest, then W0 up to W13.
        const int on_stack = r == 0 ? 14 : r - 1;
        // The first word is 0x100E from W14, the second 0x1000 from W0, and the last 0x100D from
        // W13.
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(saved + 2 * r)), 0x1000 + on_stack)
            << "stack word " << r;
    }
}

// A byte view pushes its byte widened by the view's own sign, not by the variable's: an
// unsigned view of a signed word gives its byte with a clear high byte, a signed view of an
// unsigned one the byte's sign.
TEST(Stack_runs, AByteViewIsPushedByItsOwnSign) {
    // -32528 is 0x80F0, so Byte0 gives 0xF0 and Byte1 gives 0x80, both with bit 7 set though the
    // view is unsigned: they must arrive as 0x00F0 and 0x0080. SByte0 of 0xBEEF is 0xEF and must
    // arrive as 0xFFEF. The targets are words, so the high byte of what was pushed is seen as
    // well.
    const Lines p = {
        "    Dim SWd As SWord", "    Dim W As Word", "    Dim R1 As Word", "    Dim R2 As Word",
        "    Dim R3 As Word",   "    SWd = -32528",  "    W = $BEEF",      "    Push SWd.Byte0",
        "    Pop R1",           "    Push W.SByte0", "    Pop R2",         "    Push SWd.Byte1",
        "    Pop R3",           "    Stop"};
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Compiled_run run = compile_and_run(p, device);
        ASSERT_TRUE(run.built) << device << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop) << device;
        const sim::Machine& m = run.state();
        EXPECT_EQ(m.ram_word("R1"), 0x00F0) << device;
        EXPECT_EQ(m.ram_word("R2"), 0xFFEF) << device;
        EXPECT_EQ(m.ram_word("R3"), 0x0080) << device;
    }
}
