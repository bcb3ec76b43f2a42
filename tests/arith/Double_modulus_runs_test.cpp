// Double // compiled and run: the remainder over the operand kinds into a double and into the
// other destinations, against the host's IEEE remainder. The remainder routine takes 130
// bytes of stack below its caller, more than the default 120: the programs declare 200.

#include "support/Double_conversion_model.h"
#include "support/Double_remainder_model.h"
#include "support/Double_runs_reference.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

// The remainder into the destination kind: a double's bits, a float the nearest single, an
// integer by the saturating conversion of the destination's signedness, a bit by bit 0 of the
// unsigned one. (Two constants are the constant evaluator's: the texts' tests hold the fold.)
Reference reference(Kind left, Kind right, Kind dest) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t result =
            reference_dremainder(loaded_double(left, v[0]), loaded_double(right, v[1]));
        return stored_double(dest, result);
    };
}

const std::vector<std::string> settings = {"Declare Stack_Size = 100"};

const std::vector<std::string> doubles = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0x3FB999999999999A",
    "0xC007333333333333", "0x4004000000000000", "0x4340000000000001", "0x7FEFFFFFFFFFFFFF",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF8000000000000", "0x41F0000000000000"};
const std::vector<std::string>& few_doubles = few_edge_doubles;
const std::vector<std::string>& floats = edge_floats;
// No constant zero divisor: that one is refused at compile time.
const std::vector<std::string> divisors = {"0.5", "2.5", "-2.9", "0.1", "4294967296.0"};
const std::vector<std::string> dividends = {"0.0", "7.0", "-7.0", "5.5", "0.1", "123456789012.75"};

// A few values of an integer kind, as raw presets (255 of a signed byte is -1): the member
// grids cross every edge with the doubles.
std::vector<std::string> few_of(Kind kind) {
    switch (kind) {
    case Kind::bit:
        return {"0", "1"};
    case Kind::byte:
    case Kind::sbyte:
        return {"0", "7", "255"};
    case Kind::word:
    case Kind::sword:
        return {"0", "3", "65535"};
    default:
        return {"0", "7", "2147483648", "4294967295"};
    }
}

TEST(DoubleModulusRuns, RemaindersOverTheKinds) {
    std::vector<Grid> grids;
    const auto mod = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back(operator_grid(dest, "{L} // {R}", left, right, reference(left, right, dest),
                                      std::move(values)));
    };
    // Doubles with doubles, constants and floats, both ways round, into a double.
    mod(Kind::float64, Kind::float64, Kind::float64, {doubles, doubles});
    mod(Kind::float64, Kind::float64, Kind::float_constant, {doubles, divisors});
    mod(Kind::float64, Kind::float_constant, Kind::float64, {dividends, doubles});
    mod(Kind::float64, Kind::float64, Kind::float32, {doubles, floats});
    mod(Kind::float64, Kind::float32, Kind::float64, {floats, doubles});
    mod(Kind::float64, Kind::float32, Kind::float_constant, {floats, divisors});
    // (The expressions have no bit by a double, only a double by a bit.)
    for (const Kind integer :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit}) {
        if (integer != Kind::bit)
            mod(Kind::float64, integer, Kind::float64, {few_of(integer), few_doubles});
        mod(Kind::float64, Kind::float64, integer, {few_doubles, few_of(integer)});
    }
    // Integers and floats alone into a double: converted and divided in double, no integer
    // remainder (a divisor 0 gives the default NaN); a byte by a word in a signed expression
    // has its own member.
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::byte, Kind::byte},
                                            {Kind::byte, Kind::word},
                                            {Kind::sbyte, Kind::sword},
                                            {Kind::word, Kind::bit},
                                            {Kind::bit, Kind::word},
                                            {Kind::bit, Kind::bit},
                                            {Kind::word, Kind::word},
                                            {Kind::sword, Kind::sword},
                                            {Kind::dword, Kind::dword},
                                            {Kind::sdword, Kind::sdword},
                                            {Kind::dword, Kind::byte}})
        mod(Kind::float64, left, right, {few_of(left), few_of(right)});
    mod(Kind::float64, Kind::byte, Kind::float_constant, {few_of(Kind::byte), divisors});
    mod(Kind::float64, Kind::float32, Kind::float32, {floats, floats});
    mod(Kind::float64, Kind::word, Kind::float32, {few_of(Kind::word), floats});
    // A double result into each other kind; a dword dividend into each.
    for (const Kind dest : {Kind::float32, Kind::byte, Kind::word, Kind::sword, Kind::dword,
                            Kind::sdword, Kind::bit}) {
        mod(dest, Kind::float64, Kind::float64,
            {doubles, {"0x7FF0000000000000", "0xC004000000000000", "0x41E0000000000000"}});
        mod(dest, Kind::dword, Kind::float64,
            {{"0", "255", "65535", "2147483648", "4294967295"},
             {"0x7FF0000000000000", "0x4008000000000000"}});
    }
    mod(Kind::word, Kind::float_constant, Kind::float64, {{"0.0", "2.5"}, doubles});
    mod(Kind::sword, Kind::float64, Kind::float_constant, {doubles, {"0.5", "70000.5"}});
    run_grids(grids, "24FJ64GA002", settings);
}

} // namespace
