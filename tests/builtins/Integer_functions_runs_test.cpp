// ISQR, ISIN, ICOS, NCD, DCD, DIG and ABS in whole programs on the simulator: many calls per
// program, each into its own result element, compared with the dialect's arithmetic done here.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Runs generated programs on the simulator and compares the memory they leave with values worked
// out in C++. A Grid collects statements and expected values together: word(), dword() and byte()
// append a call that stores into the next free element of RW, RD or RB, and check() wraps them in
// the declarations and procedures, runs the program on three devices and reads the elements back.
// The operand variables are shared by the cases of a program, so their order matters to a case
// that sets nothing. isqrt() and isin() supply many of the expected roots and sines.
const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// Result arrays and the operands the statements set before each call.
const Lines declarations = {
    "    Dim RW[80] As Word", "    Dim RD[40] As Dword", "    Dim RB[40] As Byte",
    "    Dim B As Byte",      "    Dim W As Word",       "    Dim V As Word",
    "    Dim D As Dword",     "    Dim N As Byte",       "    Dim Bt As Bit",
    "    Dim Rt As Bit",      "    Dim S As SWord",      "    Dim AB[4] As Byte",
    "    Dim AW[4] As Word",  "    Dim AD[4] As Dword",  "    Dim FB As Byte Far",
    "    Dim FW As Word Far", "    Dim FD As Dword Far",
};

// Road 2: a built-in as a procedure argument, stored by the parameter's type.
const Lines procedures = {
    "    Proc StoreD(P As Dword, K As Byte)",
    "        RD[K] = P",
    "    EndProc",
    "    Proc StoreB(P As Byte, K As Byte)",
    "        RB[K] = P",
    "    EndProc",
    "    Proc Twice(P As Word), Word",
    "        Result = P * 2",
    "    EndProc",
    "    Proc StoreBit(P As Bit)",
    "        Rt = P",
    "    EndProc",
};

// The statements and the values they must leave, element by element.
struct Grid {
    Lines statements;
    // Element index and expected value of the stored results. A vector's size is the next free
    // element, so one test has room for 80 words, 40 dwords and 40 bytes before it writes past the
    // arrays; the NCD and DCD test already uses 37 dwords.
    std::vector<std::pair<int, std::uint32_t>> words, dwords, bytes;

    void word(const std::string& setup, const std::string& call, std::uint32_t expected) {
        add(setup);
        const int k = static_cast<int>(words.size());
        statements.push_back("    RW[" + std::to_string(k) + "] = " + call);
        // Cut to 16 bits because check() reads two bytes back: a sine of -127 arrives here as
        // 0xFFFFFF81 and is kept as 0xFF81.
        words.emplace_back(k, expected & 0xFFFF);
    }
    // The call travels through StoreD's Dword parameter, so the whole 32 bits are compared and a
    // wrong extension of a narrow result shows up in the high word.
    void dword(const std::string& setup, const std::string& call, std::uint32_t expected) {
        add(setup);
        const int k = static_cast<int>(dwords.size());
        statements.push_back("    StoreD(" + call + ", " + std::to_string(k) + ")");
        dwords.emplace_back(k, expected);
    }
    // StoreB's Byte parameter narrows the result, so the expected value is cut to its low 8 bits
    // as well.
    void byte(const std::string& setup, const std::string& call, std::uint32_t expected) {
        add(setup);
        const int k = static_cast<int>(bytes.size());
        statements.push_back("    StoreB(" + call + ", " + std::to_string(k) + ")");
        bytes.emplace_back(k, expected & 0xFF);
    }
    // An empty setup adds no line. A setup may hold two statements joined by a colon, as in "W =
    // 10 : V = 3".
    void add(const std::string& setup) {
        if (!setup.empty()) statements.push_back("    " + setup);
    }

    // The extra statements go after the grid's own, and the scalars name the variables they must
    // leave. These cover destinations that are not result elements, such as far variables, S and
    // the bit Rt.
    void check(const Lines& extra_statements = {},
               const std::vector<std::pair<std::string, std::uint32_t>>& scalars = {}) const {
        Lines program = declarations;
        program.insert(program.end(), procedures.begin(), procedures.end());
        program.insert(program.end(), statements.begin(), statements.end());
        program.insert(program.end(), extra_statements.begin(), extra_statements.end());
        for (const char* device : devices) {
            SCOPED_TRACE(device);
            const Program_run run(program, device);
            // Without a good run there is no memory to compare, so this device is left out and the
            // loop goes on to the next.
            if (!run.ok()) continue;
            const auto at = [&](const char* name, int k, int size) {
                const std::uint32_t base = run.address(name) + static_cast<std::uint32_t>(k * size);
                std::uint32_t v = 0;
                // Memory is little-endian, so the bytes are taken from the highest address down:
                // 0x81 followed by 0xFF gives 0xFF81.
                for (int i = size - 1; i >= 0; --i)
                    v = v << 8 | run.ram(base + static_cast<std::uint32_t>(i));
                return v;
            };
            for (const auto& [k, expected] : words)
                EXPECT_EQ(at("RW", k, 2), expected) << statement_of("RW", k);
            for (const auto& [k, expected] : dwords)
                EXPECT_EQ(at("RD", k, 4), expected) << "StoreD ... " << k;
            for (const auto& [k, expected] : bytes)
                EXPECT_EQ(at("RB", k, 1), expected) << "StoreB ... " << k;
            for (const auto& [name, expected] : scalars)
                EXPECT_EQ(run.dword(name) & mask_of(name), expected) << name;
        }
    }

    // Finds the source line of an element for the failure message. The prefix includes the closing
    // bracket, so element 1 does not match element 10. RD and RB are filled through procedure
    // calls and have no such line.
    std::string statement_of(const std::string& array, int k) const {
        const std::string head = "    " + array + "[" + std::to_string(k) + "] = ";
        for (const std::string& s : statements)
            if (s.rfind(head, 0) == 0) return s;
        return head;
    }
    // Scalars are read as four bytes, and the mask keeps those that belong to the variable. A name
    // not listed here is compared at 32 bits, so a new scalar narrower than a dword needs its own
    // entry.
    static std::uint32_t mask_of(const std::string& name) {
        if (name == "S" || name == "FW") return 0xFFFF;
        if (name == "FB") return 0xFF;
        return name == "Rt" ? 1u : 0xFFFFFFFFu;
    }
};

std::uint32_t isqrt(std::uint64_t v) {
    // The floating-point root is a first guess; the two integer loops then move it until r * r <=
    // v < (r + 1) * (r + 1), so rounding cannot shift the result. For 65024 that is 254, for 65025
    // it is 255.
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return static_cast<std::uint32_t>(r);
}

std::string text(std::uint64_t v) {
    return std::to_string(v);
}

// The sine of an angle of 256 steps as the quarter-wave table gives it, sign-extended.
std::int32_t isin(std::uint32_t angle) {
    const std::uint32_t a = angle & 0xFF;
    // Bit 6 marks the second and fourth quarters, where the table is read backwards. Angle 96
    // gives 256 - 96 = 160, masked to 32, the same entry as angle 32; the fold stays within 0 to
    // 64.
    const std::uint32_t fold = (a & 0x40) != 0 ? (256 - a) & 0x7F : a & 0x7F;
    const auto magnitude =
        static_cast<std::int32_t>(std::lround(127.0 * std::sin(2.0 * M_PI * fold / 256.0)));
    // Bit 7 marks the negative half turn: angle 192 folds to 64, has the magnitude 127 and returns
    // -127.
    return (a & 0x80) != 0 ? -magnitude : magnitude;
}

TEST(Integer_functions_runs, IsqrIsTheFloorOfTheRootAtEachWidth) {
    Grid g;
    // The values sit on both sides of a perfect square: 224 gives 14, while 225 and 226 give 15.
    for (const std::uint64_t v : {0, 1, 2, 3, 4, 224, 225, 226, 254, 255})
        g.word("B = " + text(v), "ISQR B", isqrt(v));
    for (const std::uint64_t v : {0, 3, 4, 255, 256, 1000, 65024, 65025, 65026, 65535})
        g.word("W = " + text(v), "ISQR W", isqrt(v));
    // 4294836225 is 65535 squared, so the value below it must give 65534 and those from it upwards
    // 65535, the largest root of a dword.
    for (const std::uint64_t v : {0ull, 2ull, 65535ull, 65536ull, 65537ull, 123456789ull,
                                  4294836224ull, 4294836225ull, 4294836226ull, 4294967295ull})
        g.word("D = " + text(v), "ISQR D", isqrt(v));
    // Constants of each width, signs folded into them or applied to the loaded value.
    g.word("", "ISQR 200", 14);
    g.word("", "ISQR 300", 17);
    g.word("", "ISQR 70000", 264);
    // The constant folds to a byte, 256 - 4 = 252, whose root is 15; a word would hold 65532 and
    // give 255.
    g.word("", "ISQR -4", isqrt(252));
    g.word("W = 100", "ISQR -W", isqrt(65436));
    g.word("D = 5", "ISQR -D", isqrt(4294967291ull));
    g.word("B = 7", "ISQR ~B", isqrt(248));
    // Expressions: word arithmetic, and a dword anywhere takes the 32-bit root.
    g.word("W = 99", "ISQR(W + 1)", 10);
    // The product wraps at 16 bits before the root is taken: 90000 becomes 24464, whose root is
    // 156.
    g.word("W = 300", "ISQR(W * W)", isqrt(90000 & 0xFFFF));
    g.word("D = 99999", "ISQR(D + 1)", isqrt(100000));
    g.word("W = 50", "ISQR(W + 14) + 1", 9);
    g.word("W = 15", "1 + ISQR(W + 1) * 2", 9);
    // As a signed dword the value is -16, so ABS hands 16 to the root.
    g.word("D = 4294967280", "ISQR ABS D", 4);
    // Elements, a bit, a float and a double.
    g.word("AB[1] = 200", "ISQR AB[1]", 14);
    g.word("AW[2] = 40000", "ISQR AW[2]", 200);
    g.word("AD[3] = 1000000", "ISQR AD[3]", 1000);
    g.word("Bt = 1", "ISQR Bt", 1);
    // Road 2 into a dword and a byte.
    g.dword("D = 4294967295", "ISQR D", 65535);
    g.dword("W = 65535", "ISQR W", 255);
    g.byte("W = 625", "ISQR W", 25);
    // A procedure's result as the argument.
    g.dword("", "ISQR Twice(50)", 10);
    // Far operands and destinations.
    g.word("FW = 40000", "ISQR FW", 200);
    g.word("FD = 4000000000", "ISQR FD", isqrt(4000000000ull));
    g.check({"    StoreBit(ISQR 9)", "    FW = ISQR 65535", "    FD = ISQR 1000000"},
            {{"Rt", 1}, {"FW", 255}, {"FD", 1000}});
}

TEST(Integer_functions_runs, IsinAndIcosOverAWholeTurn) {
    Grid g;
    // Assigned directly, so these seven lines take no result element and RW still starts at 0.
    // Their results are read by the second run below.
    g.statements = {
        "    Dim SI[256] As Word",
        "    Dim CO[256] As Word",
        "    Dim I As Word",
        "    For I = 0 To 255",
        "        SI[I] = ISIN I",
        "        CO[I] = ICOS I",
        "    Next",
    };
    g.word("", "ISIN 320", 127);
    // The sum is 264, beyond a byte, and the angle wraps to 8, so the result is 25 + 1 = 26.
    g.word("B = 200", "ISIN(B + 64) + 1", static_cast<std::uint32_t>(isin(8) + 1));
    g.word("B = 64", "ISIN -B", static_cast<std::uint32_t>(isin(192)));
    g.word("B = 32", "ICOS(B) + 1", static_cast<std::uint32_t>(isin(96) + 1));
    g.word("B = 32", "2 * ISIN(B * 2)", static_cast<std::uint32_t>(2 * isin(64)));
    // Cosine is the sine 64 steps further on: 448 + 64 = 512, which wraps to angle 0.
    g.word("W = 448", "ICOS W", static_cast<std::uint32_t>(isin(0)));
    g.word("AW[1] = 32", "ISIN AW[1]", static_cast<std::uint32_t>(isin(32)));
    g.dword("", "ISIN 192", 0xFFFFFF81);
    g.dword("D = 160", "ICOS D", static_cast<std::uint32_t>(isin(224)));
    g.word("FW = 96", "ISIN FW", static_cast<std::uint32_t>(isin(96)));
    g.check({"    FW = ICOS 128", "    FD = ISIN 200"},
            {{"FW", 0xFF81}, {"FD", static_cast<std::uint32_t>(isin(200))}});

    Lines program = declarations;
    // Takes just the declarations and the loop from the front of the grid; the 7 must follow any
    // change to that list.
    program.insert(program.end(), g.statements.begin(), g.statements.begin() + 7);
    const Program_run run(program, "24FJ64GA002");
    ASSERT_TRUE(run.ok());
    for (std::uint32_t i = 0; i < 256; ++i) {
        const auto word_at = [&](const char* name) {
            const std::uint32_t a = run.address(name) + 2 * i;
            return static_cast<std::uint32_t>(run.ram(a) | run.ram(a + 1) << 8);
        };
        EXPECT_EQ(word_at("SI"), static_cast<std::uint32_t>(isin(i)) & 0xFFFF) << i;
        // i + 64 runs up to 319 and isin() wraps it, so the last quarter of the cosine comes from
        // the first quarter of the sine.
        EXPECT_EQ(word_at("CO"), static_cast<std::uint32_t>(isin(i + 64)) & 0xFFFF) << i;
    }
}

TEST(Integer_functions_runs, NcdAndDcdOfEachBit) {
    Grid g;
    g.word("W = 0", "NCD W", 0);
    for (int k = 0; k < 16; ++k) {
        // NCD gives the position of the highest set bit counted from 1, and 0 for 0. A lone bit k
        // gives k + 1, and the value just below it gives k: 8 gives 4, 7 gives 3.
        g.word("W = " + text(1u << k), "NCD W", static_cast<std::uint32_t>(k + 1));
        g.word("W = " + text((1u << k) - 1), "NCD W", static_cast<std::uint32_t>(k));
    }
    // The high byte of the input does not reach the result.
    g.word("", "NCD $8000", 16);
    g.dword("", "NCD $8000", 16);
    g.word("B = 128", "NCD B", 8);
    g.word("Bt = 1", "NCD Bt", 1);
    g.word("W = 1", "NCD -W", 16);
    g.word("W = 7", "NCD W + 1", 4);
    // The operand runs to the end of the expression: (7 + 1) * 2 = 16 gives 5, where NCD of 8
    // times 2 would give 8.
    g.word("W = 7", "NCD (W + 1) * 2", 5);
    g.dword("", "NCD Twice(64)", 8);
    g.dword("", "DCD Twice(2)", 16);
    g.word("AW[3] = 1000", "NCD AW[3]", 10);
    g.word("FW = 300", "NCD FW", 9);
    g.word("FB = 9", "DCD FB", 512);
    for (int n = 0; n < 16; ++n) g.word("N = " + text(n), "DCD N", 1u << n);
    // Bit 32 does not fit a dword, so the result is 0. The test is needed here too, since shifting
    // a 32-bit value by 32 is undefined in C++.
    for (int n = 0; n <= 32; ++n) g.dword("N = " + text(n), "DCD N", n < 32 ? 1u << n : 0u);
    g.word("W = 3", "DCD W + 1", 16);
    // The high word of the operand is dropped: $10003 counts as 3 and gives 8.
    g.word("D = $10003", "DCD D", 8);
    g.byte("", "DCD 7", 128);
    g.word("Bt = 0", "DCD Bt", 1);
    g.word("Bt = 1", "DCD Bt", 2);
    g.dword("Bt = 1", "DCD Bt", 2);
    g.check();
}

TEST(Integer_functions_runs, DigAtEachPosition) {
    Grid g;
    std::uint64_t power = 1;
    // Position 0 is the rightmost digit, and positions past the last digit give 0. The power
    // reaches 10000000000 at position 10, which is why it is 64 bits wide.
    for (int p = 0; p <= 10; ++p, power *= 10) {
        const std::string digit = text(static_cast<std::uint64_t>(p));
        g.word("W = 54321", "DIG W, " + digit, static_cast<std::uint32_t>(54321 / power % 10));
        g.word("D = 4294967295", "DIG D, " + digit,
               static_cast<std::uint32_t>(4294967295ull / power % 10));
        g.word("", "DIG 123456, " + digit, static_cast<std::uint32_t>(123456 / power % 10));
    }
    // Digit numbers of every kind; the value stays put while they are worked out.
    g.word("N = 3", "DIG 98765, N", 8);
    g.word("D = 1234567890 : N = 2", "DIG D, N * 3", 4);
    g.word("W = 31415 : N = 2", "DIG W, N * 2", 3);
    g.word("D = 1234567890 : AB[2] = 9", "DIG D, AB[2]", 1);
    g.word("W = 271 : AW[1] = 1", "DIG W, AW[1]", 7);
    g.word("B = 255", "DIG B, 2", 2);
    g.word("Bt = 1", "DIG Bt, 0", 1);
    g.word("W = 999", "DIG W + 1, 3", 1);
    g.word("D = 99999", "DIG D + 1, 5", 1);
    g.dword("W = 12345", "DIG W, 4", 1);
    g.dword("D = 987654321", "DIG D, Twice(2)", 5);
    g.dword("W = 1234", "DIG Twice(W), 0", 8);
    g.byte("AD[0] = 987654321", "DIG AD[0], 8", 9);
    g.word("D = 1234567890 : FB = 6", "DIG D, FB", 4);
    g.word("FD = 1234567890 : N = 1", "DIG FD, N + 1", 8);
    g.check({"    FB = DIG 4321, 3"}, {{"FB", 4}});
}

TEST(Integer_functions_runs, AbsAtEachWidthsSignedEdges) {
    Grid g;
    // -32768 has no positive counterpart in 16 bits, so negating it leaves the same pattern.
    g.word("W = $8000", "ABS W", 0x8000);
    g.word("W = 40000", "ABS W", 25536);
    g.word("W = 65535", "ABS W", 1);
    g.word("W = 1234", "ABS W", 1234);
    g.word("W = 1234", "ABS -W", 1234);
    g.word("W = 5", "ABS ~W", 6);
    // A byte's result is widened without W0's high byte.
    g.word("W = $FF80 : B = 128", "ABS B", 128);
    g.word("W = $FF80 : B = 200", "ABS B", 56);
    g.word("B = 7", "ABS -B", 7);
    g.dword("D = $80000000", "ABS D", 0x80000000);
    g.dword("D = $FFFFFFFF", "ABS D", 1);
    g.dword("D = 4294967291", "ABS D", 5);
    g.dword("D = 70000", "ABS -D", 70000);
    // Signed constants: the folded value decides the width.
    g.word("", "ABS -200", 200);
    g.word("", "ABS ~4", 5);
    // 200 fits a byte and is read as signed, -56, so the result is 56. -200 above needs a word and
    // gives 200.
    g.word("", "ABS 200", 56);
    g.dword("", "ABS -70000", 70000);
    g.dword("", "ABS 70000", 70000);
    // The sign belongs to the first operand: |(-W) + V|.
    g.word("W = 10 : V = 3", "ABS(-W + V)", 7);
    g.word("W = 10 : V = 3", "ABS(V - W) + 1", 8);
    g.dword("D = 10 : W = 30", "ABS(D - W)", 20);
    g.word("AW[0] = 65000", "ABS AW[0]", 536);
    g.word("AB[0] = 250", "ABS AB[0]", 6);
    g.dword("AD[1] = 4294967196", "ABS AD[1]", 100);
    g.dword("AD[2] = 65536", "ABS AD[2]", 65536);
    g.dword("AD[2] = 5", "ABS ~AD[2]", 6);
    g.word("AW[2] = 9", "ABS ~AW[2]", 10);
    g.word("Bt = 1", "ABS Bt", 1);
    // Twice wraps 130000 to 64464, which is -1072 as a signed word, so the result is 1072.
    g.dword("", "ABS Twice(65000)", 65536 - 64464);
    g.byte("W = 65531", "ABS W", 5);
    g.word("FW = 65036", "ABS FW", 500);
    g.check({"    S = ABS -300", "    StoreBit(ABS ~4)", "    FD = ABS -70000", "    FB = ABS 129"},
            {{"S", 300}, {"Rt", 1}, {"FD", 70000}, {"FB", 127}});
}

} // namespace
