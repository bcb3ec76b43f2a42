// X = A + B with a signed variable in the expression, through the whole compiler onto the
// simulator: the signed operator reaches the signed addition members, every byte and word
// operand widened by its own sign, into every integer destination; the destination as its
// own left operand; three operands through a stack temporary.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

// An operand as the signed sum reads it: a byte or word by its own sign (a W register is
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

Reference signed_sum(std::vector<Kind> kinds) {
    return [kinds](const Operands& v) {
        std::int64_t total = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) total += signed_value(kinds[i], v[i]);
        return total;
    };
}

// The constants at the shapes' boundaries, and negative texts.
const Kind_values grid_values = {
    .constant = {"0", "1", "2", "3", "31", "32", "254", "255", "256", "1023", "1024", "32768",
                 "65535", "65536", "65537", "2147483648", "4294967295"},
    .negative = {"1", "2", "5", "255", "256", "32768", "65535", "65536", "2147483648"},
    .complemented = {},
    .byte = {"0", "1", "127", "128", "255"},
    .word = {"0", "1", "255", "32767", "32768", "65535"},
    .dword = {"0", "1", "65535", "2147483648", "4294967295"},
};

std::vector<std::string> values_of(Kind kind) {
    return values_for(grid_values, kind);
}

const Kind operand_kinds[] = {Kind::sbyte,    Kind::sword, Kind::sdword, Kind::byte,
                              Kind::word,     Kind::dword, Kind::bit,    Kind::constant,
                              Kind::negative, Kind::wreg,  Kind::dwreg};

// Every pair with a signed variable on one side (that makes the expression signed) but two
// register operands (the harness keeps both in W6).
std::vector<Grid> signed_sums_into(Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : operand_kinds) {
        if (in_place && (is_constant_kind(l) || l != dest)) continue;
        for (Kind r : operand_kinds) {
            if (!is_signed_kind(l) && !is_signed_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            grids.push_back({dest,
                             "{L} + {R}",
                             {l, r},
                             signed_sum({l, r}),
                             in_place,
                             false,
                             {values_of(l), values_of(r)}});
        }
    }
    return grids;
}

class SignedAdditionStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(SignedAdditionStatements, EveryPairWithASignedOperand) {
    run_grids(signed_sums_into(GetParam(), false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, SignedAdditionStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::sword, Kind::sdword, Kind::wreg, Kind::dwreg),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             std::string name = kind_name(info.param);
                             for (char& c : name)
                                 if (c == ' ' || c == '$' || c == '%') c = '_';
                             return name;
                         });

TEST(SignedAdditionStatements, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::sbyte, Kind::sword, Kind::sdword})
        for (Grid& grid : signed_sums_into(dest, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

TEST(SignedAdditionStatements, ThreeOperandsThroughAStackTemporary) {
    run_grids({{Kind::dword,
                "{L} + {R} + {X}",
                {Kind::sbyte, Kind::byte, Kind::word},
                signed_sum({Kind::sbyte, Kind::byte, Kind::word})},
               {Kind::word,
                "{L} + {R} + {X}",
                {Kind::sword, Kind::bit, Kind::byte},
                signed_sum({Kind::sword, Kind::bit, Kind::byte})}});
}

} // namespace
