// Double - compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double arithmetic; DEC of doubles, and loops
// over dwords and floats stepping down by a double, against a C++ model of the same steps.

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

bool is_integer_kind(Kind kind) {
    return kind == Kind::byte || kind == Kind::word || kind == Kind::dword || is_signed_kind(kind);
}

// An operand as the member loads it: a double by its bits, a float widened, a constant the
// nearest double, a bit 0 or 1, an integer by its declared type; in a signed expression every
// byte, word and dword with its sign.
std::uint64_t double_of(Kind kind, const Value& x, bool signed_expression) {
    if (kind == Kind::float64) return x.u;
    if (kind == Kind::float32) return model_extendsfdf2(static_cast<std::uint32_t>(x.u));
    if (kind == Kind::float_constant) return bits_of(x.f);
    if (signed_expression && is_integer_kind(kind)) {
        const int width = kind == Kind::byte || kind == Kind::sbyte   ? 8
                          : kind == Kind::word || kind == Kind::sword ? 16
                                                                      : 32;
        const std::uint64_t u = x.u & ((1ull << width) - 1);
        std::int64_t value = static_cast<std::int64_t>(u);
        if ((u >> (width - 1)) != 0) value -= 1ll << width;
        return bits_of(static_cast<double>(value));
    }
    return bits_of(static_cast<double>(x.v));
}

// The difference into the destination kind: a double's bits, a float the nearest single, an
// integer by the saturating conversion of the destination's signedness (of the signed unit in
// a signed expression), a bit by bit 0 of the unsigned one. A float or double minus a
// constant zero into a double is the left operand unchanged (-0 - 0 stays -0); 0 - x and
// x - 0 into any other destination are computed.
Reference reference(Kind left, Kind right, Kind dest) {
    const bool signed_expression = is_signed_kind(left) || is_signed_kind(right);
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t l = double_of(left, v[0], signed_expression);
        const std::uint64_t r = double_of(right, v[1], signed_expression);
        const bool passes = dest == Kind::float64 &&
                            (left == Kind::float64 || left == Kind::float32) &&
                            right == Kind::float_constant && v[1].f == 0;
        const std::uint64_t result = passes ? l : reference_dsub(l, r);
        if (dest == Kind::float64) return static_cast<std::int64_t>(result);
        if (dest == Kind::float32) return model_truncdfsf2(result);
        if (dest == Kind::bit) return model_fixunsdfsi(result) & 1;
        return signed_expression || is_signed_kind(dest) ? model_fixdfsi(result)
                                                         : model_fixunsdfsi(result);
    };
}

const std::vector<std::string> doubles = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0x3FB999999999999A",
    "0xC007333333333333", "0x3FF0000000000001", "0x4340000000000001", "0xFFEFFFFFFFFFFFFF",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF8000000000000", "0x41F0000000000000"};
// Beside an integer, whose edges the member grids cross with every double.
const std::vector<std::string> few_doubles = {"0x8000000000000000", "0x3FB999999999999A",
                                              "0xC007333333333333", "0x7FEFFFFFFFFFFFFF",
                                              "0xFFF0000000000000", "0x41F0000000000000"};
const std::vector<std::string> floats = {"0x00000000", "0x80000000", "0x3DCCCCCD", "0xC039999A",
                                         "0x7F7FFFFF", "0x00000001", "0xFF800000", "0x7FC00000"};
const std::vector<std::string> constants = {"0.0", "0.5", "2.5", "-2.9", "0.1", "4294967296.0"};

// A few values of an integer or constant kind at its edges, where the member grids cross the
// full lists; empty (the kind's edge list) for a byte or a bit.
std::vector<std::string> few_of(Kind kind) {
    switch (kind) {
    case Kind::word:
    case Kind::sword:
        return {"0", "1", "255", "32768", "65535"};
    case Kind::dword:
    case Kind::sdword:
        return {"0", "1", "2147483648", "4294967295"};
    case Kind::float_constant:
        return {"0.0", "2.5", "-2.9"};
    default:
        return {};
    }
}

TEST(DoubleSubtractionRuns, DifferencesOverTheKinds) {
    std::vector<Grid> grids;
    const auto sub = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back({dest,
                         "{L} - {R}",
                         {left, right},
                         reference(left, right, dest),
                         false,
                         false,
                         std::move(values)});
    };
    // Doubles and every other kind, both ways round, into a double; x - 0 is x itself, 0 - x
    // the call.
    sub(Kind::float64, Kind::float64, Kind::float64, {doubles, doubles});
    sub(Kind::float64, Kind::float64, Kind::float_constant, {doubles, constants});
    sub(Kind::float64, Kind::float_constant, Kind::float64, {constants, doubles});
    sub(Kind::float64, Kind::float64, Kind::float32, {few_doubles, floats});
    sub(Kind::float64, Kind::float32, Kind::float64, {floats, few_doubles});
    sub(Kind::float64, Kind::float32, Kind::float_constant, {floats, constants});
    // (The expressions have no bit minus a double, only a double minus a bit.)
    for (const Kind integer :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit}) {
        if (integer != Kind::bit)
            sub(Kind::float64, integer, Kind::float64, {few_of(integer), few_doubles});
        sub(Kind::float64, Kind::float64, integer, {few_doubles, few_of(integer)});
    }
    // Integers, constants and floats alone into a double: both operands converted, the
    // difference exact (3 - 5 is -2.0, two dwords never wrap), each with its sign; in a signed
    // expression a byte minus a word takes the word with its sign too.
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::byte, Kind::byte},
                                            {Kind::byte, Kind::word},
                                            {Kind::sbyte, Kind::word},
                                            {Kind::word, Kind::bit},
                                            {Kind::bit, Kind::word},
                                            {Kind::bit, Kind::bit},
                                            {Kind::word, Kind::word},
                                            {Kind::sword, Kind::sword},
                                            {Kind::dword, Kind::dword},
                                            {Kind::sdword, Kind::dword},
                                            {Kind::bit, Kind::dword},
                                            {Kind::byte, Kind::float_constant},
                                            {Kind::float_constant, Kind::word},
                                            {Kind::bit, Kind::float_constant}})
        sub(Kind::float64, left, right, {few_of(left), few_of(right)});
    sub(Kind::float64, Kind::float32, Kind::float32, {floats, floats});
    sub(Kind::float64, Kind::word, Kind::float32, {few_of(Kind::word), floats});
    sub(Kind::float64, Kind::float32, Kind::dword, {floats, few_of(Kind::dword)});
    // A double result into each other kind.
    for (const Kind dest :
         {Kind::float32, Kind::byte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        sub(dest, Kind::float64, Kind::float64,
            {doubles, {"0x3FE0000000000000", "0xC004000000000000", "0x41E0000000000000"}});
    // A dword minus a double, whose dword goes into W0..W3 first; a signed word minus a double
    // into an unsigned byte, stored by the signed unit; x - 0 and 0 - x into a word computed.
    sub(Kind::word, Kind::dword, Kind::float64, {few_of(Kind::dword), few_doubles});
    sub(Kind::float32, Kind::sdword, Kind::float64, {few_of(Kind::sdword), few_doubles});
    sub(Kind::byte, Kind::sword, Kind::float64, {few_of(Kind::sword), few_doubles});
    sub(Kind::word, Kind::float64, Kind::float_constant, {doubles, {"0.0", "2.5"}});
    sub(Kind::word, Kind::float_constant, Kind::float64, {{"0.0", "2.5"}, doubles});
    sub(Kind::float32, Kind::float64, Kind::float32, {few_doubles, floats});
    run_grids(grids);
}

// ---- DEC and loop steps ----

std::uint64_t double_at(const Program_run& run, const std::string& name) {
    const std::uint32_t at = run.address(name);
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) bits = bits << 8 | run.ram(at + static_cast<std::uint32_t>(b));
    return bits;
}

TEST(DoubleSubtractionRuns, DecStepsADoubleDownByOne) {
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"2.5", 1.5},   {"0.1", 0.1 - 1.0},   {"1048576.75", 1048575.75},       {"1", 0.0},
        {"-0.5", -1.5}, {"-2.9", -2.9 - 1.0}, {"123456789.125", 123456788.125},
    };
    Lines program;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        program.push_back("    Dim D" + std::to_string(i) + " As Double");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string d = "D" + std::to_string(i);
        program.push_back("    " + d + " = " + cases[i].value);
        program.push_back("    Dec " + d);
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(double_at(run, "D" + std::to_string(i)), bits_of(cases[i].expected))
            << "Dec " << cases[i].value;
}

// A loop over a dword or a float that steps down by a double: the variable converted to
// double, the step subtracted in double, the difference stored back (a dword truncated, and
// held at 0 below it, a float rounded).
TEST(DoubleSubtractionRuns, LoopsSteppingDownByADoubleStepLikeTheModel) {
    const struct {
        const char* variable_type;
        const char* start;
        const char* end;
        const char* step;
    } cases[] = {
        {"Dword", "10", "1", "2.5"},
        {"Dword", "4294967295", "4294967290", "1.75"},
        {"Dword", "3", "0", "1.5"},
        {"Float", "1", "0", "0.1"},
        {"Float", "16777220", "16777216", "1"},
        {"Float", "5", "-3", "0.3"},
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
                          " Step -T" + n);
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
            while (v >= end && ++count < 1000)
                v = model_fixunsdfsi(bits_of(static_cast<double>(v) - step));
            last = v;
        } else {
            float v = std::stof(cases[i].start);
            const float end = std::stof(cases[i].end);
            while (v >= end && ++count < 1000)
                v = static_cast<float>(static_cast<double>(v) - step);
            last = std::bit_cast<std::uint32_t>(v);
        }
        EXPECT_EQ(run.word("C" + n), count) << "loop " << i;
        EXPECT_EQ(run.dword("V" + n), last) << "loop " << i;
    }
}

} // namespace
