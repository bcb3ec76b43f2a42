// Double / compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double division. A signed operand makes the
// expression signed; every byte, word and dword variable still converts by its own declared
// sign, and a signed expression truncates its result with the sign.

#include "support/Double_conversion_model.h"
#include "support/Double_runs_reference.h"
#include "support/Soft_double_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

// The quotient into the destination: a double's bits, a float the nearest single, a bit bit 0
// of the unsigned conversion, an integer by ___fixdfsi into a destination declared signed, else
// by ___fixunsdfsi.
Reference reference(Kind dest, Kind left, Kind right) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t q =
            reference_ddiv(loaded_double(left, v[0]), loaded_double(right, v[1]));
        return stored_double(dest, q);
    };
}

const std::vector<std::string>& doubles = edge_doubles;
// Beside an integer, whose edges the member grids cross with every double.
const std::vector<std::string> few_doubles = {"0x8000000000000000", "0x3FB999999999999A",
                                              "0xC007333333333333", "0x7FEFFFFFFFFFFFFF",
                                              "0x0010000000000000", "0x41F0000000000000"};
const std::vector<std::string>& floats = edge_floats;
// A constant zero divisor is refused at compile time: none here.
const std::vector<std::string> divisors = {"0.5", "-2.9", "0.1", "3", "4294967296.0"};
const std::vector<std::string> integer_divisors = {"1", "3", "255", "65536", "2147483648"};
const std::vector<std::string> dividends = {"0.0", "-2.9", "0.1", "7", "4294967296.0"};

Grid quotient(Kind dest, Kind left, Kind right, std::vector<std::vector<std::string>> values) {
    return operator_grid(dest, "{L} / {R}", left, right, reference(dest, left, right),
                         std::move(values));
}

TEST(DoubleDivideRuns, QuotientsOverTheKinds) {
    std::vector<Grid> grids;
    // Doubles and every other kind, both ways round, into a double.
    grids.push_back(quotient(Kind::float64, Kind::float64, Kind::float64, {doubles, doubles}));
    grids.push_back(
        quotient(Kind::float64, Kind::float64, Kind::float_constant, {doubles, divisors}));
    grids.push_back(
        quotient(Kind::float64, Kind::float_constant, Kind::float64, {dividends, doubles}));
    grids.push_back(quotient(Kind::float64, Kind::float64, Kind::float32, {doubles, floats}));
    grids.push_back(quotient(Kind::float64, Kind::float32, Kind::float64, {floats, doubles}));
    grids.push_back(
        quotient(Kind::float64, Kind::float32, Kind::float_constant, {floats, divisors}));
    // (The expressions have no bit divided by a double, only a double by a bit.)
    for (const Kind integer : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword,
                               Kind::sdword, Kind::bit, Kind::constant}) {
        if (integer != Kind::bit)
            grids.push_back(quotient(Kind::float64, integer, Kind::float64, {{}, few_doubles}));
        grids.push_back(
            quotient(Kind::float64, Kind::float64, integer,
                     {few_doubles,
                      integer == Kind::constant ? integer_divisors : std::vector<std::string>{}}));
    }
    // Integers alone into a double: the fractional quotient (7 / 2 is 3.5), a variable zero
    // divisor the routine's infinity or NaN; a byte by a signed word keeps the byte unsigned
    // (255 / -1 is -255.0).
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::word, Kind::word},
                                            {Kind::byte, Kind::word},
                                            {Kind::byte, Kind::sword},
                                            {Kind::sbyte, Kind::byte},
                                            {Kind::dword, Kind::dword},
                                            {Kind::sdword, Kind::dword},
                                            {Kind::bit, Kind::word},
                                            {Kind::dword, Kind::bit},
                                            {Kind::bit, Kind::bit},
                                            {Kind::constant, Kind::word},
                                            {Kind::word, Kind::float32}})
        grids.push_back(quotient(Kind::float64, left, right, {}));
    grids.push_back(quotient(Kind::float64, Kind::byte, Kind::constant, {{}, integer_divisors}));
    grids.push_back(
        quotient(Kind::float64, Kind::byte, Kind::float_constant, {{}, {"0.5", "-2.9"}}));
    grids.push_back(quotient(Kind::float64, Kind::float32, Kind::float32, {floats, floats}));
    // A quotient into each other kind.
    const std::vector<std::string> divisors_of_edges = {"0x3FE0000000000000", "0xC004000000000000",
                                                        "0x3E10000000000000"};
    for (const Kind dest : {Kind::float32, Kind::byte, Kind::sbyte, Kind::word, Kind::sword,
                            Kind::dword, Kind::sdword, Kind::bit})
        grids.push_back(quotient(dest, Kind::float64, Kind::float64, {doubles, divisors_of_edges}));
    // The dword dividend converted first; a signed dividend truncates with its sign into an
    // unsigned destination; a float divisor's member truncates by the declaration.
    grids.push_back(quotient(Kind::word, Kind::dword, Kind::float64, {{}, few_doubles}));
    grids.push_back(quotient(Kind::byte, Kind::sword, Kind::float64, {{}, few_doubles}));
    grids.push_back(quotient(Kind::sword, Kind::float64, Kind::float32, {few_doubles, floats}));
    grids.push_back(quotient(Kind::dword, Kind::float32, Kind::float64, {floats, few_doubles}));
    grids.push_back(
        quotient(Kind::float32, Kind::float64, Kind::float_constant, {few_doubles, divisors}));
    run_grids(grids);
}

} // namespace
