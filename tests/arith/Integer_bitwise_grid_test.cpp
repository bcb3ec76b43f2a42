// X = A & B, X = A | B and X = A ^ B through the whole compiler onto the simulator: every pair
// of operand kinds (bytes, words and dwords, signed ones holding negatives, bits, constants
// and the W registers) into every integer destination, and the destination as its own left
// operand. Beside an unsigned operand the operands are bit patterns: a byte or word widens with
// zeros whatever its declared type, a constant keeps its 32 bits; two signed operands each
// widen by their sign. The result is cut to the destination.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

std::uint64_t pattern(Kind kind, const Value& x) {
    switch (kind) {
    case Kind::byte:
    case Kind::sbyte:
        return x.u & 0xFF;
    case Kind::word:
    case Kind::sword:
    case Kind::wreg:
        return x.u & 0xFFFF;
    case Kind::dword:
    case Kind::sdword:
    case Kind::dwreg:
        return x.u & 0xFFFFFFFF;
    default:
        return static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF; // bits, constants
    }
}

bool holds_signed_value(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword ||
           kind == Kind::negative;
}

// An operand as the operation takes it beside the other one.
std::uint64_t operand(Kind kind, Kind other, const Value& x) {
    if (holds_signed_value(kind) && holds_signed_value(other))
        return static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF;
    return pattern(kind, x);
}

struct Operator {
    const char* symbol;
    std::uint64_t (*apply)(std::uint64_t, std::uint64_t);
};

const Operator operators[] = {
    {"&", [](std::uint64_t a, std::uint64_t b) { return a & b; }},
    {"|", [](std::uint64_t a, std::uint64_t b) { return a | b; }},
    {"^", [](std::uint64_t a, std::uint64_t b) { return a ^ b; }},
};

// Values with the sign bit of each width set, single bits and all ones.
const Kind_values values = {
    .constant = {"6", "300", "70000", "4294967295"},
    .negative = {"300"},
    .complemented = {},
    .byte = {"1", "129", "254"},
    .word = {"300", "65535"},
    .dword = {"65536", "2147483649", "4294967295"},
};

const Kind operand_kinds[] = {Kind::byte,     Kind::sbyte,  Kind::word, Kind::sword,
                              Kind::dword,    Kind::sdword, Kind::bit,  Kind::constant,
                              Kind::negative, Kind::wreg,   Kind::dwreg};

// Every pair but two constants (the parser folds those itself) and two register operands
// (the harness keeps both in one place).
std::vector<Grid> statements_into(const Operator& op, Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : operand_kinds) {
        if (in_place && l != dest) continue;
        for (Kind r : operand_kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            const auto apply = op.apply;
            grids.push_back({dest,
                             std::string("{L} ") + op.symbol + " {R}",
                             {l, r},
                             [=](const Operands& v) {
                                 return static_cast<std::int64_t>(
                                     apply(operand(l, r, v[0]), operand(r, l, v[1])));
                             },
                             in_place,
                             false,
                             {values_for(values, l), values_for(values, r)}});
        }
    }
    return grids;
}

std::vector<Grid> all_operators_into(Kind dest, bool in_place = false) {
    std::vector<Grid> grids;
    for (const Operator& op : operators)
        for (Grid& grid : statements_into(op, dest, in_place)) grids.push_back(std::move(grid));
    return grids;
}

class BitwiseStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(BitwiseStatements, EveryPairOfOperandKinds) {
    run_grids(all_operators_into(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Destinations, BitwiseStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::sword, Kind::sdword, Kind::wreg, Kind::dwreg),
                         kind_param_name<::testing::TestParamInfo<Kind>>);

TEST(BitwiseStatementsInPlace, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        for (Grid& grid : all_operators_into(dest, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

} // namespace
