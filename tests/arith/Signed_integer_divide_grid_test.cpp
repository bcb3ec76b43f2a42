// X = A / B through the whole compiler onto the simulator with a signed variable among the
// operands, which makes the division signed: every pair of operand kinds (bytes, words,
// dwords, bits, constants and the W registers) into every integer destination, and the
// destination as its own left operand. Divisors are not 0: the zero divisors are the members'
// own tests.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

bool is_dword_kind(Kind kind) {
    return kind == Kind::dword || kind == Kind::sdword || kind == Kind::dwreg;
}

// An operand as the signed division reads it: a byte, word or dword by its own sign (a W
// register is unsigned); a constant in a 32-bit unit by its value, else as a signed 32-bit
// value.
std::int64_t signed_value(Kind kind, const Value& x, bool wide_unit) {
    if (kind == Kind::constant && wide_unit)
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF);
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
    case Kind::bit:
        return x.v;
    case Kind::dword:
    case Kind::dwreg:
        return static_cast<std::int64_t>(x.u & 0xFFFFFFFF);
    default:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x.v));
    }
}

bool fits_16_bits(Kind kind, std::int64_t v) {
    if (is_dword_kind(kind)) return false;
    return !is_constant_kind(kind) || (v >= -32768 && v <= 32767);
}

// C's truncating quotient; the 16-bit divide's -32768 / -1 is -32768. The unit is 32 bits
// wide with a dword operand or destination.
Reference quotient_of(Kind l, Kind r, Kind dest) {
    const bool wide = is_dword_kind(l) || is_dword_kind(r) || is_dword_kind(dest);
    return [l, r, wide](const Operands& v) -> std::int64_t {
        const std::int64_t a = signed_value(l, v[0], wide);
        const std::int64_t b = signed_value(r, v[1], wide);
        const std::int64_t q = a / b;
        return a == -32768 && b == -1 && fits_16_bits(l, a) && fits_16_bits(r, b) ? -32768 : q;
    };
}

const Kind_values dividends = {
    .constant = {"0", "7", "255", "32767", "32768", "70000", "2147483648"},
    .negative = {"7", "32768"},
    .complemented = {},
    .byte = {"0", "1", "127", "128", "255"},
    .word = {"0", "7", "300", "32768", "65535"},
    .dword = {"0", "7", "65535", "65536", "2147483648", "4294967295"},
};

const Kind_values divisors = {
    .constant = {"1", "2", "3", "256", "32767", "32768", "65536", "4294967295"},
    .negative = {"1", "7", "32768"},
    .complemented = {},
    .byte = {"1", "2", "127", "128", "255"},
    .word = {"1", "7", "300", "32768", "65535"},
    .dword = {"1", "7", "65535", "65536", "2147483648", "4294967295"},
};

const Kind operand_kinds[] = {Kind::sbyte,    Kind::sword, Kind::sdword, Kind::byte,
                              Kind::word,     Kind::dword, Kind::bit,    Kind::constant,
                              Kind::negative, Kind::wreg,  Kind::dwreg};

// Every pair with a signed variable, but two constants (the parser folds those itself), two
// register operands (the harness keeps both in one place) and a bit divisor (refused into
// most destinations).
std::vector<Grid> quotients_into(Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : operand_kinds) {
        if (in_place && l != dest) continue;
        for (Kind r : operand_kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            if (!is_signed_kind(l) && !is_signed_kind(r)) continue;
            if (r == Kind::bit) continue;
            const std::vector<std::string> right = values_for(divisors, r);
            grids.push_back({dest,
                             "{L} / {R}",
                             {l, r},
                             quotient_of(l, r, dest),
                             in_place,
                             false,
                             {values_for(dividends, l), right}});
        }
    }
    return grids;
}

class SignedDivideStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(SignedDivideStatements, EveryPairWithASignedOperand) {
    run_grids(quotients_into(GetParam(), false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, SignedDivideStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::sbyte, Kind::sword, Kind::sdword, Kind::wreg,
                                           Kind::dwreg),
                         kind_param_name<::testing::TestParamInfo<Kind>>);

TEST(SignedDivideStatementsInPlace, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::sbyte, Kind::sword, Kind::sdword})
        for (Grid& grid : quotients_into(dest, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

} // namespace
