// Double - compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double arithmetic; DEC of doubles, and loops
// over dwords and floats stepping down by a double, against a C++ model of the same steps.

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Double_runs_reference.h"
#include "support/Double_step_runs.h"
#include "support/Soft_double_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

// The difference into the destination kind: a double's bits, a float the nearest single, an
// integer by the saturating conversion of the destination's signedness, a bit by bit 0 of the
// unsigned one. A float or double minus a
// constant zero into a double is the left operand unchanged (-0 - 0 stays -0); 0 - x and
// x - 0 into any other destination are computed.
Reference reference(Kind left, Kind right, Kind dest) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t l = loaded_double(left, v[0]);
        const std::uint64_t r = loaded_double(right, v[1]);
        const bool passes = dest == Kind::float64 &&
                            (left == Kind::float64 || left == Kind::float32) &&
                            right == Kind::float_constant && v[1].f == 0;
        const std::uint64_t result = passes ? l : reference_dsub(l, r);
        return stored_double(dest, result);
    };
}

const std::vector<std::string> doubles = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0x3FB999999999999A",
    "0xC007333333333333", "0x3FF0000000000001", "0x4340000000000001", "0xFFEFFFFFFFFFFFFF",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF8000000000000", "0x41F0000000000000"};
const std::vector<std::string>& few_doubles = few_edge_doubles;
const std::vector<std::string> floats = {"0x00000000", "0x80000000", "0x3DCCCCCD", "0xC039999A",
                                         "0x7F7FFFFF", "0x00000001", "0xFF800000", "0x7FC00000"};
const std::vector<std::string>& constants = double_constants;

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
        grids.push_back(operator_grid(dest, "{L} - {R}", left, right, reference(left, right, dest),
                                      std::move(values)));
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
    // difference exact (3 - 5 is -2.0, two dwords never wrap), each by its own declared sign,
    // in a signed expression too (a signed byte minus a word of 65535 is the byte - 65535.0).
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

TEST(DoubleSubtractionRuns, DecStepsADoubleDownByOne) {
    const Double_step_case cases[] = {
        {"2.5", 1.5},   {"0.1", 0.1 - 1.0},   {"1048576.75", 1048575.75},       {"1", 0.0},
        {"-0.5", -1.5}, {"-2.9", -2.9 - 1.0}, {"123456789.125", 123456788.125},
    };
    expect_doubles_stepped_by_one("Dec", cases);
}

// A loop over a dword or a float that steps down by a double: the variable converted to
// double, the step subtracted in double, the difference stored back (a dword truncated, and
// held at 0 below it, a float rounded).
TEST(DoubleSubtractionRuns, LoopsSteppingDownByADoubleStepLikeTheModel) {
    const Double_step_loop cases[] = {
        {"Dword", "10", "1", "2.5"},
        {"Dword", "4294967295", "4294967290", "1.75"},
        {"Dword", "3", "0", "1.5"},
        {"Float", "1", "0", "0.1"},
        {"Float", "16777220", "16777216", "1"},
        {"Float", "5", "-3", "0.3"},
    };
    expect_double_step_loops_like_the_model(cases, true);
}

} // namespace
