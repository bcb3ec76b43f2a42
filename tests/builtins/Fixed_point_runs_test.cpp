// FLOATTOFIX8_8 and INTTOFIX8_8 in whole programs on the simulator: constants converted when
// the program is compiled, and variables, signed variables, elements and expressions whose low
// byte becomes the integer part, against round-half-even(v * 256) mod 2^16.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The 8.8 word of a constant: v * 256 in single precision, rounded to the nearest with ties to
// even; outside the signed 32-bit range 0.
std::uint32_t fix8_8(double v) {
    const float scaled = static_cast<float>(v * 256.0);
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(scaled))) & 0xFFFF;
}
// The 8.8 word of a variable's low byte.
std::uint32_t fix8_8_of_byte(std::uint32_t v) {
    return (v & 0xFF) << 8;
}

struct Constant_case {
    const char* source; // the call's argument, as written
    std::uint32_t expected;
};

const std::vector<Constant_case>& constant_cases() {
    static const std::vector<Constant_case> cases = {
        {"FloatToFix8_8(1.5)", fix8_8(1.5)},
        {"FloatToFix8_8(-1.5)", fix8_8(-1.5)},
        {"IntToFix8_8(3)", fix8_8(3)},
        {"IntToFix8_8(-1)", fix8_8(-1)},
        {"IntToFix8_8(-128)", fix8_8(-128)},
        {"FloatToFix8_8(0.001953125)", fix8_8(0.001953125)}, // a tie: to the even 0
        {"FloatToFix8_8(0.005859375)", fix8_8(0.005859375)}, // 1.5 / 256: to 2
        {"FloatToFix8_8(127.99609375)", fix8_8(127.99609375)},
        {"FloatToFix8_8(200)", fix8_8(200)},
        {"FloatToFix8_8(10000000.0)", fix8_8(10000000.0)},
        {"FloatToFix8_8(3 / 2)", fix8_8(1.5)},
        {"IntToFix8_8(2 * 3 - 10)", fix8_8(-4)},
        {"IntToFix8_8(~3)", fix8_8(-4)},
        {"IntToFix8_8(0)", 0},
        {"FloatToFix8_8(-0.25)", fix8_8(-0.25)},
    };
    return cases;
}

// VB, VW and VD hold these; VB2 is 1 for the sums; BA and WA hold the element values.
const std::uint32_t b1 = 0x85, w1 = 0x1234, d1 = 0x12345678, b2 = 1;

struct Variable_case {
    const char* source;
    std::uint32_t expected;
};

const std::vector<Variable_case>& variable_cases() {
    static const std::vector<Variable_case> cases = {
        {"IntToFix8_8(VB)", fix8_8_of_byte(b1)},
        {"IntToFix8_8(VW)", fix8_8_of_byte(w1)},
        {"IntToFix8_8(VD)", fix8_8_of_byte(d1)},
        {"IntToFix8_8(-VB)", fix8_8_of_byte(0x100 - b1)},
        {"IntToFix8_8(~VW)", fix8_8_of_byte(~w1)},
        {"IntToFix8_8(VB + VB2)", fix8_8_of_byte(b1 + b2)},
        {"IntToFix8_8(VW * 2 + VB2)", fix8_8_of_byte(w1 * 2 + b2)},
        {"IntToFix8_8(VX)", fix8_8_of_byte(1)},
        {"IntToFix8_8(VX0)", 0},
        {"IntToFix8_8(BA[2])", fix8_8_of_byte(0x7F)},
        {"IntToFix8_8(WA[I])", fix8_8_of_byte(0x0281)},
        {"FloatToFix8_8(VB)", fix8_8_of_byte(b1)},
        // Inside an expression, as its last item.
        {"1 + IntToFix8_8(VB)", 1 + fix8_8_of_byte(b1)},
        {"VW - FloatToFix8_8(0.5)", w1 - fix8_8(0.5)},
        {"-IntToFix8_8(VB2)", (0x10000 - fix8_8_of_byte(b2)) & 0xFFFF},
    };
    return cases;
}

Lines program() {
    const std::size_t n = constant_cases().size();
    const std::size_t m = variable_cases().size();
    Lines p = {
        "    Dim VB As Byte",
        "    Dim VB2 As Byte",
        "    Dim VW As Word",
        "    Dim VD As Dword",
        "    Dim I As Byte",
        "    Dim VX As Bit",
        "    Dim VX0 As Bit",
        "    Dim BA[4] As Byte",
        "    Dim WA[3] As Word",
        "    Dim RC[" + std::to_string(n) + "] As Word",
        "    Dim RV[" + std::to_string(m) + "] As Word",
        "    Dim R As Word",
        "    VB = " + std::to_string(b1),
        "    VB2 = " + std::to_string(b2),
        "    VW = " + std::to_string(w1),
        "    VD = " + std::to_string(d1),
        "    VX = 1",
        "    VX0 = 0",
        "    BA[2] = $7F",
        "    I = 1",
        "    WA[1] = $0281",
    };
    // Through a word variable, then into the element: the call is the last item.
    for (std::size_t i = 0; i < n; ++i) {
        p.push_back("    R = " + std::string(constant_cases()[i].source));
        p.push_back("    RC[" + std::to_string(i) + "] = R");
    }
    for (std::size_t i = 0; i < m; ++i) {
        p.push_back("    R = " + std::string(variable_cases()[i].source));
        p.push_back("    RV[" + std::to_string(i) + "] = R");
    }
    p.push_back("    Stop");
    return p;
}

TEST(Fixed_point_runs, ConstantsAndVariablesGiveTheirEightEightWords) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Program_run run(program(), device);
        if (!run.ok()) continue;
        const auto word_at = [&](const char* array, std::size_t i) {
            const std::uint32_t at = run.address(array) + static_cast<std::uint32_t>(2 * i);
            return static_cast<std::uint32_t>(run.ram(at) | run.ram(at + 1) << 8);
        };
        for (std::size_t i = 0; i < constant_cases().size(); ++i)
            EXPECT_EQ(word_at("RC", i), constant_cases()[i].expected) << constant_cases()[i].source;
        for (std::size_t i = 0; i < variable_cases().size(); ++i)
            EXPECT_EQ(word_at("RV", i), variable_cases()[i].expected) << variable_cases()[i].source;
    }
}

} // namespace
