// STR$ with every modifier, no count and counts up to the limit, over each operand kind, run on
// the simulator on every device: each string must equal a C++ model of the number routines'
// rules (no count: the significant digits; a count n: the last n positions with leading
// zeros; signed forms a "-" and the magnitude).

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Base { dec, hex, bin };

struct Format {
    const char* word;
    Base base;
    bool is_signed;
    int limit;
    char prefix; // of the "I" form
};

const Format formats[] = {
    {"DEC", Base::dec, false, 10, '#'}, {"SDEC", Base::dec, true, 10, '#'},
    {"HEX", Base::hex, false, 8, '$'},  {"SHEX", Base::hex, true, 8, '$'},
    {"BIN", Base::bin, false, 32, '%'}, {"SBIN", Base::bin, true, 32, '%'},
};

// An operand as the program writes it, the width the item sends it at and its value there.
struct Operand {
    const char* text;
    int width;
    std::uint32_t value;
};

const Operand operands[] = {
    {"BV", 8, 200},         {"WV", 16, 0xABCD},      {"DV", 32, 0x89ABCDEF},
    {"BT", 8, 1},           {"255", 8, 255},         {"256", 16, 256},
    {"65535", 16, 65535},   {"65536", 32, 65536},    {"ARW[1]", 16, 1234},
    {"WV + 1", 16, 0xABCE}, {"Twice(300)", 16, 600}, {"-WV", 16, 0x10000u - 0xABCD},
    {"~BV", 8, 0x37},       {"-5", 8, 0xFB},         {"-DV", 32, 0u - 0x89ABCDEFu},
};

int positions(Base base, int width) {
    switch (base) {
    case Base::dec:
        return width == 32 ? 10 : 5;
    case Base::hex:
        return width == 32 ? 8 : 4;
    case Base::bin:
        return width == 32 ? 32 : 16;
    }
    return 0;
}

// The text the routines write for the value at its width with the count n (0: none).
std::string model(const Format& f, int width, std::uint32_t value, int n) {
    std::string sign;
    if (f.is_signed) {
        const std::uint32_t top = width == 32 ? 0x80000000u : width == 16 ? 0x8000u : 0x80u;
        if ((value & top) != 0) {
            sign = "-";
            // The 8-bit forms widen with their sign and print the 16-bit magnitude.
            const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : 0xFFFFu;
            const std::uint32_t widened = width == 8 ? (value | 0xFF00u) : value;
            value = (0u - widened) & mask;
        }
    }
    const std::uint32_t radix = f.base == Base::dec ? 10 : f.base == Base::hex ? 16 : 2;
    const int count = positions(f.base, width);
    std::string digits(static_cast<std::size_t>(count), '0');
    for (int k = count - 1; k >= 0; --k) {
        digits[static_cast<std::size_t>(k)] = "0123456789ABCDEF"[value % radix];
        value /= radix;
    }
    if (n == 0) {
        const std::size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
    } else if (n < count) {
        digits = digits.substr(static_cast<std::size_t>(count - n));
    }
    return sign + digits;
}

struct Line {
    std::string name;
    std::string expected;
};

TEST(StrConversionGrid, EveryModifierCountAndOperandOnEveryDevice) {
    std::vector<std::string> program = {
        "    Dim BV As Byte",     "    Dim WV As Word",
        "    Dim DV As Dword",    "    Dim BT As Bit",
        "    Dim ARW[3] As Word", "Proc Twice(A As Word), Word",
        "    Result = A + A",     "EndProc",
    };
    // Declared first and written last: a conversion that ran past its end would show in the
    // strings behind it.
    program.push_back("    Dim TINY As String * 3");
    std::vector<Line> lines;
    std::vector<std::string> statements = {"    BV = 200", "    WV = $ABCD", "    DV = $89ABCDEF",
                                           "    BT = 1", "    ARW[1] = 1234"};
    for (const Format& f : formats) {
        // Room for the sign, the prefix and every position.
        const std::string size = f.base == Base::dec ? "12" : f.base == Base::hex ? "10" : "34";
        for (const int n : {0, 2, f.limit}) {
            for (const Operand& o : operands) {
                const std::string name = "S" + std::to_string(lines.size());
                const std::string count = n == 0 ? "" : std::to_string(n);
                program.push_back("    Dim " + name + " As String * " + size);
                statements.push_back("    " + name + " = STR$(" + f.word + count + " " + o.text +
                                     ")");
                lines.push_back({name, model(f, o.width, o.value, n)});
            }
        }
        // The "I" form: its prefix, then the number.
        const std::string name = "S" + std::to_string(lines.size());
        program.push_back("    Dim " + name + " As String * " + size);
        statements.push_back("    " + name + " = STR$(I" + f.word + "2 WV)");
        lines.push_back({name, f.prefix + model(f, 16, 0xABCD, 2)});
    }
    // The edge cases: 1234 with DEC2 is "34"; SBIN of the byte 0x80 is "-10000000".
    program.push_back("    Dim EDGE_A As String * 34");
    statements.push_back("    EDGE_A = STR$(DEC2 1234)");
    lines.push_back({"EDGE_A", "34"});
    program.push_back("    Dim EDGE_B As String * 34");
    statements.push_back("    EDGE_B = STR$(SBIN $80)");
    lines.push_back({"EDGE_B", "-10000000"});

    statements.push_back("    TINY = STR$(DEC 65535)");
    lines.push_back({"TINY", "655"});

    program.insert(program.end(), statements.begin(), statements.end());
    program.push_back("    Stop");
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::optional<std::uint32_t> at = m.symbol(lines[k].name);
            ASSERT_TRUE(at) << lines[k].name;
            std::string got;
            for (std::uint16_t a = static_cast<std::uint16_t>(*at); m.peek_byte(a) != 0; ++a)
                got.push_back(static_cast<char>(m.peek_byte(a)));
            EXPECT_EQ(got, lines[k].expected) << statements[5 + k];
        }
        EXPECT_EQ(m.w(15), 0x800);
    }
}

} // namespace
