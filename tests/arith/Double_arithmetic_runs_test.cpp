// Double + compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double arithmetic; INC of doubles, and loops
// over dwords and floats with a double step, against a C++ model of the same steps.

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Soft_double_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

std::uint64_t bits_of(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

// An operand as the member loads it: a double by its bits, a float widened, a constant the
// nearest double, an integer by its declared type, a bit 0 or 1.
std::uint64_t double_of(Kind kind, const Value& x) {
    if (kind == Kind::float64) return x.u;
    if (kind == Kind::float32) return model_extendsfdf2(static_cast<std::uint32_t>(x.u));
    if (kind == Kind::float_constant) return bits_of(x.f);
    return bits_of(static_cast<double>(x.v));
}

// A constant zero is skipped: x + 0 and 0 + x are x unchanged (-0 + 0 stays -0).
std::uint64_t sum(Kind left, Kind right, const Operands& v) {
    const std::uint64_t l = double_of(left, v[0]);
    const std::uint64_t r = double_of(right, v[1]);
    if (left == Kind::float_constant && v[0].f == 0) return r;
    if (right == Kind::float_constant && v[1].f == 0) return l;
    // Two floats or doubles put the left one into W4..W7 (a double plus a float the float),
    // which only a pair of NaNs shows.
    const auto fp = [](Kind k) { return k == Kind::float32 || k == Kind::float64; };
    const bool left_in_w4 =
        fp(left) && fp(right) && !(left == Kind::float64 && right == Kind::float32);
    return left_in_w4 ? reference_dadd(r, l) : reference_dadd(l, r);
}

// The sum into the destination kind: a double's bits, a float the nearest single, an integer
// by the saturating conversion of the destination's signedness, a bit by bit 0 of the
// unsigned one.
Reference reference(Kind left, Kind right, Kind dest) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t result = sum(left, right, v);
        if (dest == Kind::float64) return static_cast<std::int64_t>(result);
        if (dest == Kind::float32) return model_truncdfsf2(result);
        if (dest == Kind::bit) return model_fixunsdfsi(result) & 1;
        return is_signed_kind(dest) ? model_fixdfsi(result) : model_fixunsdfsi(result);
    };
}

const std::vector<std::string> doubles = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0x3FB999999999999A",
    "0xC007333333333333", "0x3FF0000000000001", "0x4340000000000001", "0x7FEFFFFFFFFFFFFF",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF8000000000000", "0x41F0000000000000"};
// Beside an integer, whose edges the member grids cross with every double.
const std::vector<std::string> few_doubles = {"0x8000000000000000", "0x3FB999999999999A",
                                              "0xC007333333333333", "0x7FEFFFFFFFFFFFFF",
                                              "0xFFF0000000000000", "0x41F0000000000000"};
const std::vector<std::string> floats = {"0x00000000", "0x3DCCCCCD", "0xC039999A", "0x7F7FFFFF",
                                         "0x00000001", "0xFF800000", "0x7FC00000"};
const std::vector<std::string> constants = {"0.0", "0.5", "2.5", "-2.9", "0.1", "4294967296.0"};

TEST(DoubleArithmeticRuns, SumsOverTheKinds) {
    std::vector<Grid> grids;
    const auto add = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back({dest,
                         "{L} + {R}",
                         {left, right},
                         reference(left, right, dest),
                         false,
                         false,
                         std::move(values)});
    };
    // Doubles and every other kind, both ways round, into a double.
    add(Kind::float64, Kind::float64, Kind::float64, {doubles, doubles});
    add(Kind::float64, Kind::float64, Kind::float_constant, {doubles, constants});
    add(Kind::float64, Kind::float_constant, Kind::float64, {constants, doubles});
    add(Kind::float64, Kind::float64, Kind::float32, {doubles, floats});
    add(Kind::float64, Kind::float32, Kind::float64, {floats, doubles});
    // (The expressions have no bit plus a double, only a double plus a bit.)
    for (const Kind integer :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit}) {
        if (integer != Kind::bit) add(Kind::float64, integer, Kind::float64, {{}, few_doubles});
        add(Kind::float64, Kind::float64, integer, {few_doubles, {}});
    }
    // Integers and floats alone into a double: no sum wraps (255 + 65535 is 65790.0, two
    // dwords add in double), each keeps its sign.
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::byte, Kind::byte},
                                            {Kind::byte, Kind::word},
                                            {Kind::word, Kind::bit},
                                            {Kind::bit, Kind::word},
                                            {Kind::bit, Kind::bit},
                                            {Kind::word, Kind::word},
                                            {Kind::sword, Kind::sword},
                                            {Kind::dword, Kind::dword},
                                            {Kind::sdword, Kind::sdword},
                                            {Kind::bit, Kind::dword},
                                            {Kind::byte, Kind::float_constant}})
        add(Kind::float64, left, right, {});
    add(Kind::float64, Kind::float32, Kind::float32, {floats, floats});
    add(Kind::float64, Kind::word, Kind::float32, {{}, floats});
    // A double result into each other kind.
    for (const Kind dest :
         {Kind::float32, Kind::byte, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        add(dest, Kind::float64, Kind::float64,
            {doubles, {"0x3FE0000000000000", "0xC004000000000000", "0x41E0000000000000"}});
    add(Kind::word, Kind::float_constant, Kind::float64, {{"0.0", "2.5"}, doubles});
    run_grids(grids);
}

// ---- INC and loop steps ----

std::uint64_t double_at(const Program_run& run, const std::string& name) {
    const std::uint32_t at = run.address(name);
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) bits = bits << 8 | run.ram(at + static_cast<std::uint32_t>(b));
    return bits;
}

TEST(DoubleArithmeticRuns, IncStepsADoubleByOne) {
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"2.5", 3.5},  {"0.1", 0.1 + 1.0}, {"1048575.75", 1048576.75},
        {"-0.5", 0.5}, {"-1", 0.0},        {"-2.9", -2.9 + 1.0},
    };
    Lines program;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        program.push_back("    Dim D" + std::to_string(i) + " As Double");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string d = "D" + std::to_string(i);
        program.push_back("    " + d + " = " + cases[i].value);
        program.push_back("    Inc " + d);
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(double_at(run, "D" + std::to_string(i)), bits_of(cases[i].expected))
            << "Inc " << cases[i].value;
}

// A loop over a dword or a float whose step is a double: the variable converted to double,
// the step added in double, the sum stored back (a dword truncated, a float rounded).
TEST(DoubleArithmeticRuns, LoopsWithADoubleStepStepLikeTheModel) {
    const struct {
        const char* variable_type;
        const char* start;
        const char* end;
        const char* step;
    } cases[] = {
        {"Dword", "0", "10", "2.5"}, {"Dword", "4294967290", "4294967295", "1.75"},
        {"Float", "0", "1", "0.1"},  {"Float", "16777216", "16777220", "1"},
        {"Float", "-3", "5", "0.3"},
    };
    Lines program;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        program.push_back("    Dim V" + n + " As " + cases[i].variable_type);
        program.push_back("    Dim C" + n + " As Word");
        program.push_back("    Dim T" + n + " As Double");
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        program.push_back("    T" + n + " = " + cases[i].step);
        program.push_back("    For V" + n + " = " + cases[i].start + " To " + cases[i].end +
                          " Step T" + n);
        program.push_back("        C" + n + " = C" + n + " + 1");
        program.push_back("        If C" + n + " = 1000 Then Break");
        program.push_back("    Next");
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        const double step = std::stod(cases[i].step);
        std::uint32_t count = 0;
        std::uint32_t last = 0;
        if (std::string(cases[i].variable_type) == "Dword") {
            auto v = static_cast<std::uint32_t>(std::stoul(cases[i].start));
            const auto end = static_cast<std::uint32_t>(std::stoul(cases[i].end));
            // The body breaks out at its thousandth round, before the step.
            while (v <= end && ++count < 1000)
                v = model_fixunsdfsi(bits_of(static_cast<double>(v) + step));
            last = v;
        } else {
            float v = std::stof(cases[i].start);
            const float end = std::stof(cases[i].end);
            while (v <= end && ++count < 1000)
                v = static_cast<float>(static_cast<double>(v) + step);
            last = std::bit_cast<std::uint32_t>(v);
        }
        EXPECT_EQ(run.word("C" + n), count) << "loop " << i;
        EXPECT_EQ(run.dword("V" + n), last) << "loop " << i;
    }
}

} // namespace
