// X = A ** B and X = A */ B through the whole compiler onto the simulator: every pair of
// byte, word, bit, constant and W-register operands into every integer destination, a dword
// among them (its upper word cleared, its low word from the word member), the destination as
// its own left operand.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Constants on both sides of a byte and a word, with bits on both sides of bit 8; negative
// texts and complements.
const Kind_values grid_values = {
    .constant = {"0", "1", "255", "256", "300", "4660", "65535", "65536", "70000"},
    .negative = {"1", "300", "65535"},
    .complemented = {"0", "300"},
    .byte = {"0", "1", "127", "128", "255"},
    .word = {"0", "1", "255", "256", "300", "32768", "65535"},
    .dword = {},
};

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative || kind == Kind::complemented;
}

// A factor as the multiply takes it: 16 bits, a byte widened by its declared type, a
// constant's low 16 bits, a bit 0 or 1.
std::uint64_t factor(Kind kind, const Value& x) {
    switch (kind) {
    case Kind::byte:
        return x.u & 0xFF;
    case Kind::sbyte:
        return static_cast<std::uint64_t>(static_cast<std::int8_t>(x.u & 0xFF)) & 0xFFFF;
    case Kind::bit:
        return x.u & 1;
    default:
        return static_cast<std::uint64_t>(x.v) & 0xFFFF;
    }
}

struct Operator {
    const char* text;
    unsigned shift;
    bool takes_bits;
};

const Operator high_word{"**", 16, false};
const Operator middle_word{"*/", 8, true};

std::vector<Grid> products_into(const Operator& op, Kind dest, bool in_place) {
    std::vector<Kind> kinds = {Kind::byte,     Kind::sbyte,        Kind::word, Kind::constant,
                               Kind::negative, Kind::complemented, Kind::wreg};
    if (op.takes_bits) kinds.push_back(Kind::bit);
    std::vector<Grid> grids;
    for (Kind l : kinds) {
        if (in_place && (is_constant_kind(l) || l != dest)) continue;
        for (Kind r : kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            const unsigned shift = op.shift;
            grids.push_back({dest,
                             std::string("{L} ") + op.text + " {R}",
                             {l, r},
                             [=](const Operands& v) {
                                 const std::uint64_t p = factor(l, v[0]) * factor(r, v[1]);
                                 return static_cast<std::int64_t>((p >> shift) & 0xFFFF);
                             },
                             in_place,
                             false,
                             {values_for(grid_values, l), values_for(grid_values, r)}});
        }
    }
    return grids;
}

class ProductPartStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(ProductPartStatements, TheHighWordOfEveryPairOfOperandKinds) {
    run_grids(products_into(high_word, GetParam(), false));
}

TEST_P(ProductPartStatements, TheMiddleWordOfEveryPairOfOperandKinds) {
    run_grids(products_into(middle_word, GetParam(), false));
}

TEST_P(ProductPartStatements, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids = products_into(high_word, GetParam(), true);
    for (Grid& grid : products_into(middle_word, GetParam(), true)) grids.push_back(grid);
    if (!grids.empty()) run_grids(grids);
}

INSTANTIATE_TEST_SUITE_P(Destinations, ProductPartStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

} // namespace
