// Float + and - compiled and run: each operator over the operand kinds into a float and into
// integer destinations, against the host's IEEE single arithmetic; float FOR/NEXT loops and
// INC/DEC of floats against a C++ model of the same single-precision steps.

#include "support/Block_statement_fixture.h"
#include "support/Soft_float_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

std::uint32_t bits_of(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

float float_of(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

// An operand as the member loads it: a float by its bits, a constant rounded to single, an
// integer by its declared type, a bit 0 or 1.
std::uint32_t single_of(Kind kind, const Value& x) {
    if (kind == Kind::float32) return static_cast<std::uint32_t>(x.u);
    if (kind == Kind::float_constant) return bits_of(static_cast<float>(x.f));
    return bits_of(static_cast<float>(x.v));
}

std::uint32_t fixunssfsi(std::uint32_t bits) {
    const float f = float_of(bits);
    if (std::isnan(f)) return 0x80000000u;
    if (std::signbit(f)) return model_fixsfsi(bits);
    if (f >= 4294967296.0f) return 0x80000000u;
    return static_cast<std::uint32_t>(f);
}

// A constant zero is skipped: x + 0, 0 + x and x - 0 are x unchanged (-0 + 0 stays -0).
std::uint32_t sum(Kind left, Kind right, const Operands& v) {
    const std::uint32_t l = single_of(left, v[0]);
    const std::uint32_t r = single_of(right, v[1]);
    if (left == Kind::float_constant && v[0].f == 0) return r;
    if (right == Kind::float_constant && v[1].f == 0) return l;
    return reference_add(l, r);
}

std::uint32_t difference(Kind left, Kind right, const Operands& v) {
    const std::uint32_t l = single_of(left, v[0]);
    const std::uint32_t r = single_of(right, v[1]);
    if (right == Kind::float_constant && v[1].f == 0) return l;
    return reference_sub(l, r);
}

using Combination = std::uint32_t (*)(Kind, Kind, const Operands&);

// The operation into the destination kind: a float's bits, an integer by the saturating
// conversion of the destination's signedness, a bit by bit 0 of the unsigned one.
Reference reference(Combination operation, Kind left, Kind right, Kind dest) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint32_t result = operation(left, right, v);
        if (dest == Kind::float32) return result;
        if (dest == Kind::bit) return fixunssfsi(result) & 1;
        return is_signed_kind(dest) ? model_fixsfsi(result) : fixunssfsi(result);
    };
}

const std::vector<std::string> floats = {"0x00000000", "0x80000000", "0x3F800000", "0x3DCCCCCD",
                                         "0xC039999A", "0x3F800001", "0x4B800001", "0x7F7FFFFF",
                                         "0x00000001", "0x7F800000", "0xFFC00000", "0x4F800000"};
const std::vector<std::string> constants = {"0.0", "0.5", "2.5", "-2.9", "0.1", "16777217.0"};

std::vector<Grid> grids_of(const char* source, Combination operation) {
    std::vector<Grid> grids;
    const auto add = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back({dest,
                         source,
                         {left, right},
                         reference(operation, left, right, dest),
                         false,
                         false,
                         std::move(values)});
    };
    // Floats and every other kind, both ways round, into a float.
    add(Kind::float32, Kind::float32, Kind::float32, {floats, floats});
    add(Kind::float32, Kind::float32, Kind::float_constant, {floats, constants});
    add(Kind::float32, Kind::float_constant, Kind::float32, {constants, floats});
    for (const Kind integer :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit}) {
        add(Kind::float32, integer, Kind::float32, {{}, floats});
        add(Kind::float32, Kind::float32, integer, {floats, {}});
    }
    // Integers alone into a float: no sum or difference wraps, each keeps its sign.
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::byte, Kind::byte},
                                            {Kind::word, Kind::bit},
                                            {Kind::bit, Kind::word},
                                            {Kind::word, Kind::word},
                                            {Kind::sword, Kind::sword},
                                            {Kind::dword, Kind::dword},
                                            {Kind::bit, Kind::dword},
                                            {Kind::byte, Kind::float_constant}})
        add(Kind::float32, left, right, {});
    // A float result into each integer kind.
    for (const Kind dest : {Kind::byte, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        add(dest, Kind::float32, Kind::float32,
            {floats, {"0x3F000000", "0xC0200000", "0x4F000000"}});
    return grids;
}

TEST(FloatArithmeticRuns, SumsOverTheKinds) {
    run_grids(grids_of("{L} + {R}", sum));
}

TEST(FloatArithmeticRuns, DifferencesOverTheKinds) {
    run_grids(grids_of("{L} - {R}", difference));
}

// ---- Loops and steps ----

struct Loop_case {
    const char* variable_type; // the loop variable's
    const char* start;
    const char* end;
    const char* step; // a constant text, or the name of a step variable
    const char* step_type = nullptr;
    const char* step_value = nullptr;
};

// The loop as the generated code runs it, in single precision: the body while the variable
// has not passed the end, then the step added (or, written with a minus, subtracted).
struct Loop_model {
    std::uint32_t count = 0;
    std::uint32_t last = 0; // the variable's bits after the loop (a dword: its value)
};

Loop_model model(const Loop_case& c) {
    const bool down = c.step[0] == '-';
    const float step = std::stof(c.step_value != nullptr ? c.step_value : c.step + (down ? 1 : 0));
    const float end = std::stof(c.end);
    Loop_model m;
    if (std::string(c.variable_type) == "Dword") {
        std::uint32_t v = static_cast<std::uint32_t>(std::stoul(c.start));
        while (static_cast<float>(v) <= end && m.count < 1000) {
            ++m.count;
            v = fixunssfsi(bits_of(static_cast<float>(v) + step));
        }
        m.last = v;
        return m;
    }
    float v = std::stof(c.start);
    while ((down ? v >= end : v <= end) && m.count < 1000) {
        ++m.count;
        v = down ? v - step : v + step;
    }
    m.last = bits_of(v);
    return m;
}

TEST(FloatArithmeticRuns, FloatLoopsStepLikeTheModel) {
    const Loop_case cases[] = {
        {"Float", "0", "1", "0.1"},
        {"Float", "10", "0", "-2.5"},
        {"Float", "1", "0", "-0.1"},
        {"Float", "0", "100", "T", "Float", "7.5"},
        {"Float", "0.5", "20", "T", "Byte", "3"},
        {"Float", "1", "1000", "T", "Word", "250"},
        {"Float", "-3", "70000", "T", "Dword", "65536"},
        {"Float", "16777216", "16777220", "T", "Float", "1"},
        {"Dword", "0", "10", "T", "Float", "2.5"},
    };
    Lines program;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Loop_case& c = cases[i];
        const std::string n = std::to_string(i);
        program.push_back("    Dim V" + n + " As " + c.variable_type);
        program.push_back("    Dim C" + n + " As Word");
        if (c.step_type != nullptr) program.push_back("    Dim T" + n + " As " + c.step_type);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Loop_case& c = cases[i];
        const std::string n = std::to_string(i);
        std::string step = c.step;
        if (c.step_type != nullptr) {
            program.push_back("    T" + n + " = " + c.step_value);
            step = "T" + n;
        }
        program.push_back("    For V" + n + " = " + c.start + " To " + c.end + " Step " + step);
        program.push_back("        C" + n + " = C" + n + " + 1");
        program.push_back("        If C" + n + " = 1000 Then Break");
        program.push_back("    Next");
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Loop_model m = model(cases[i]);
        const std::string n = std::to_string(i);
        EXPECT_EQ(run.word("C" + n), m.count) << "loop " << i;
        EXPECT_EQ(run.dword("V" + n), m.last) << "loop " << i;
    }
}

TEST(FloatArithmeticRuns, IncAndDecStepAFloatByOne) {
    const struct {
        const char* value;
        const char* statement;
        float expected;
    } cases[] = {
        {"2.5", "Inc", 3.5f},  {"0.1", "Dec", 0.1f - 1.0f}, {"16777216", "Inc", 16777216.0f},
        {"-0.5", "Inc", 0.5f}, {"1", "Dec", 0.0f},          {"-16777216", "Dec", -16777216.0f},
    };
    Lines program = {"    Dim AF[3] As Float", "    Dim I As Byte"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        program.push_back("    Dim F" + std::to_string(i) + " As Float");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string f = "F" + std::to_string(i);
        program.push_back("    " + f + " = " + cases[i].value);
        program.push_back("    " + std::string(cases[i].statement) + " " + f);
    }
    // An element is stepped in the working registers ("WREG0" on both sides).
    program.insert(program.end(), {"    I = 1", "    AF[1] = 2.5", "    AF[2] = 0.25",
                                   "    Inc AF[I]", "    Dec AF[2]"});
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(run.dword("F" + std::to_string(i)), bits_of(cases[i].expected))
            << cases[i].statement << " " << cases[i].value;
    const std::uint32_t at = run.address("AF");
    const auto element = [&](std::uint32_t k) {
        std::uint32_t bits = 0;
        for (int b = 3; b >= 0; --b)
            bits = bits << 8 | run.ram(at + 4 * k + static_cast<std::uint32_t>(b));
        return bits;
    };
    EXPECT_EQ(element(1), bits_of(3.5f));
    EXPECT_EQ(element(2), bits_of(0.25f - 1.0f));
}

} // namespace
