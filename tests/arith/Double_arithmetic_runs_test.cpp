// Double + compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double arithmetic; INC of doubles, and loops
// over dwords and floats with a double step, against a C++ model of the same steps.

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Double_runs_reference.h"
#include "support/Double_step_runs.h"
#include "support/Soft_double_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

// A constant zero is skipped: x + 0 and 0 + x are x unchanged (-0 + 0 stays -0).
std::uint64_t sum(Kind left, Kind right, const Operands& v) {
    const std::uint64_t l = loaded_double(left, v[0]);
    const std::uint64_t r = loaded_double(right, v[1]);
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
        return stored_double(dest, result);
    };
}

const std::vector<std::string>& doubles = edge_doubles;
const std::vector<std::string>& few_doubles = few_edge_doubles;
const std::vector<std::string>& floats = edge_floats;
const std::vector<std::string>& constants = double_constants;

TEST(DoubleArithmeticRuns, SumsOverTheKinds) {
    std::vector<Grid> grids;
    const auto add = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back(operator_grid(dest, "{L} + {R}", left, right, reference(left, right, dest),
                                      std::move(values)));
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

TEST(DoubleArithmeticRuns, IncStepsADoubleByOne) {
    const Double_step_case cases[] = {
        {"2.5", 3.5},  {"0.1", 0.1 + 1.0}, {"1048575.75", 1048576.75},
        {"-0.5", 0.5}, {"-1", 0.0},        {"-2.9", -2.9 + 1.0},
    };
    expect_doubles_stepped_by_one("Inc", cases);
}

// A loop over a dword or a float whose step is a double: the variable converted to double,
// the step added in double, the sum stored back (a dword truncated, a float rounded).
TEST(DoubleArithmeticRuns, LoopsWithADoubleStepStepLikeTheModel) {
    const Double_step_loop cases[] = {
        {"Dword", "0", "10", "2.5"}, {"Dword", "4294967290", "4294967295", "1.75"},
        {"Float", "0", "1", "0.1"},  {"Float", "16777216", "16777220", "1"},
        {"Float", "-3", "5", "0.3"},
    };
    expect_double_step_loops_like_the_model(cases, false);
}

} // namespace
