// X = A * B through the whole compiler onto the simulator: every pair of operand kinds
// (bytes, words, dwords, bits, constants and the W registers) into every integer
// destination, unsigned and with a signed variable that makes the product signed; the
// destination as its own left operand.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

// An operand as the signed product reads it: a byte or word by its own sign (a W register is
// unsigned).
std::int64_t signed_value(Kind kind, const Value& x) {
    switch (kind) {
    case Kind::byte:
        return static_cast<std::int64_t>(x.u & 0xFF);
    case Kind::sbyte:
        return static_cast<std::int8_t>(x.u & 0xFF);
    case Kind::word:
    case Kind::wreg:
        return static_cast<std::int64_t>(x.u & 0xFFFF);
    case Kind::sword:
        return static_cast<std::int16_t>(x.u & 0xFFFF);
    case Kind::dword:
    case Kind::sdword:
    case Kind::dwreg:
        return static_cast<std::int64_t>(x.u & 0xFFFFFFFF);
    default:
        return x.v; // bits, constants
    }
}

// The product modulo 2^64, which the harness takes at the destination's width.
std::int64_t times(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

Reference product_of(std::vector<Kind> kinds, bool signed_product) {
    return [kinds, signed_product](const Operands& v) {
        if (!signed_product) return times(v[0].v, v[1].v);
        return times(signed_value(kinds[0], v[0]), signed_value(kinds[1], v[1]));
    };
}

// The constants at the shapes' boundaries: the literal up to 31, the shifts, 256, the
// 16-bit paths up to 65535 and the 32-bit ones above; negative texts.
const Kind_values grid_values = {
    .constant = {"0", "1", "2", "3", "4", "31", "32", "255", "256", "1024", "2048", "65535",
                 "65536", "70000", "4294967295"},
    .negative = {"1", "3", "256", "65536"},
    .complemented = {},
    .byte = {"0", "1", "127", "128", "255"},
    .word = {"0", "1", "300", "32768", "65535"},
    .dword = {"0", "1", "65535", "65536", "4294967295"},
};

std::vector<std::string> values_of(Kind kind) {
    return values_for(grid_values, kind);
}

const Kind unsigned_kinds[] = {Kind::byte,     Kind::word,     Kind::dword, Kind::bit,
                               Kind::constant, Kind::negative, Kind::wreg,  Kind::dwreg};
const Kind signed_kinds[] = {Kind::sbyte, Kind::sword, Kind::sdword};

// Every pair but two constants (the parser folds those itself) and two register operands
// (the harness keeps both in one place); signed, one side a signed variable at least.
std::vector<Grid> products_into(Kind dest, bool signed_product, bool in_place) {
    std::vector<Kind> kinds(std::begin(unsigned_kinds), std::end(unsigned_kinds));
    if (signed_product)
        kinds.insert(kinds.begin(), std::begin(signed_kinds), std::end(signed_kinds));
    std::vector<Grid> grids;
    for (Kind l : kinds) {
        if (in_place && l != dest) continue;
        for (Kind r : kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            if (signed_product && !is_signed_kind(l) && !is_signed_kind(r)) continue;
            grids.push_back({dest,
                             "{L} * {R}",
                             {l, r},
                             product_of({l, r}, signed_product),
                             in_place,
                             false,
                             {values_of(l), values_of(r)}});
        }
    }
    return grids;
}

class MultiplyStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(MultiplyStatements, EveryPairOfOperandKinds) {
    run_grids(products_into(GetParam(), false, false));
}

TEST_P(MultiplyStatements, EveryPairWithASignedOperand) {
    run_grids(products_into(GetParam(), true, false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, MultiplyStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg, Kind::dwreg),
                         kind_param_name<::testing::TestParamInfo<Kind>>);

TEST(MultiplyStatementsInPlace, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::byte, Kind::word, Kind::dword})
        for (Grid& grid : products_into(dest, false, true)) grids.push_back(std::move(grid));
    for (Kind dest : {Kind::sbyte, Kind::sword, Kind::sdword})
        for (Grid& grid : products_into(dest, true, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

} // namespace
