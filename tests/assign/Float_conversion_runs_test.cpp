// Assignments between Float variables and every integer kind, compiled and run: an integer
// into a Float rounds to nearest (ties to even), a Float into an integer truncates toward zero
// with the library's saturation (a NaN of either sign as a large positive number; unsigned
// destinations take 0 for negatives and 0x80000000 from 2^32 up) and keeps the destination's
// width of that 32-bit result.

#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

const Kind integer_kinds[] = {Kind::byte,  Kind::sbyte,  Kind::word, Kind::sword,
                              Kind::dword, Kind::sdword, Kind::bit};

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

std::int64_t float_of_integer(const Operands& v) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(v[0].v));
}

std::uint32_t truncated_signed(const Value& x) {
    if (std::isnan(x.f)) return 0x7FFFFFFF;
    if (x.f >= 2147483648.0) return 0x7FFFFFFF;
    if (x.f <= -2147483648.0) return 0x80000000;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(x.f));
}

// A negative value as C converts it through a signed integer.
std::uint32_t truncated_unsigned(const Value& x) {
    if (std::isnan(x.f)) return 0x80000000;
    if (std::signbit(x.f)) return truncated_signed(x);
    if (x.f >= 4294967296.0) return 0x80000000;
    return static_cast<std::uint32_t>(x.f);
}

// Dword and word values beyond the harness's edges: the rounding ties of 2^24 and up.
const std::vector<std::string> dword_values = {
    "0",        "1",        "255",        "16777215",   "16777217",   "16777219",
    "33554435", "2147483647", "2147483648", "2147483649", "4294967295", "4294967168",
    "4294967169", "4286578689", "2147483520", "65535"};

TEST(FloatConversionRuns, EveryIntegerKindIntoAFloat) {
    std::vector<Grid> grids;
    for (const Kind kind : integer_kinds) {
        Grid grid{Kind::float32, "{L}", {kind}, float_of_integer};
        if (kind == Kind::dword || kind == Kind::sdword) grid.values = {dword_values};
        grids.push_back(grid);
    }
    run_grids(grids);
}

// "-x" is signed: a negated integer into a real is the negative of its value, as it is
// inside a real expression, not its two's complement at its own width read back unsigned.
TEST(FloatConversionRuns, ANegatedIntegerIntoARealIsTheNegativeOfItsValue) {
    std::vector<Grid> grids;
    for (const Kind kind : integer_kinds) {
        Grid single{Kind::float32, "-{L}", {kind}, [](const Operands& v) {
                        return static_cast<std::int64_t>(
                            std::bit_cast<std::uint32_t>(-static_cast<float>(v[0].v)));
                    }};
        Grid twice{Kind::float64, "-{L}", {kind}, [](const Operands& v) {
                       return static_cast<std::int64_t>(
                           std::bit_cast<std::uint64_t>(-static_cast<double>(v[0].v)));
                   }};
        if (kind == Kind::dword || kind == Kind::sdword) single.values = twice.values = {dword_values};
        grids.push_back(single);
        grids.push_back(twice);
    }
    run_grids(grids);
}

TEST(FloatConversionRuns, AFloatIntoEveryIntegerKind) {
    std::vector<Grid> grids;
    for (const Kind kind : integer_kinds)
        grids.push_back({kind, "{L}", {Kind::float32}, [kind](const Operands& v) {
                             return static_cast<std::int64_t>(is_signed_kind(kind)
                                                                  ? truncated_signed(v[0])
                                                                  : truncated_unsigned(v[0]));
                         }});
    run_grids(grids);
}

// The conversions are library calls whatever the family; one batch on the other two devices.
TEST(FloatConversionRuns, BothWaysOnTheOtherFamilies) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        run_grids({{Kind::float32, "{L}", {Kind::sdword}, float_of_integer, false, false,
                    {dword_values}},
                   {Kind::word, "{L}", {Kind::float32},
                    [](const Operands& v) {
                        return static_cast<std::int64_t>(truncated_unsigned(v[0]));
                    }},
                   {Kind::sbyte, "{L}", {Kind::float32},
                    [](const Operands& v) {
                        return static_cast<std::int64_t>(truncated_signed(v[0]));
                    }}},
                  device);
}

} // namespace
