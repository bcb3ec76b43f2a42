// Assignments between Double variables and every integer kind and Float, compiled and run: an
// integer or a Float into a Double is exact (a Float NaN becomes the default double NaN), a
// Double into a Float rounds to nearest even (a NaN gives 0x7FFFFFFF), a Double into an
// integer truncates toward zero with the library's saturation (a NaN of either sign as a large
// positive number; unsigned destinations take 0 for negatives and 0x80000000 from 2^32 up)
// and keeps the destination's width of that 32-bit result.

#include "support/Double_conversion_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>

namespace {

const Kind integer_kinds[] = {Kind::byte,  Kind::sbyte,  Kind::word, Kind::sword,
                              Kind::dword, Kind::sdword, Kind::bit};

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

std::string pattern(std::uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(bits));
    return text;
}

// Doubles at the integer kinds' edges and one ulp either side (both signs), halves, the
// float range's ends and ties, and the special values.
std::vector<std::string> double_values() {
    std::vector<std::string> values;
    const auto add_around = [&](double d) {
        for (const double g : {d, std::nextafter(d, 0.0), std::nextafter(d, 2.0 * d + 1.0)})
            for (const double s : {g, -g})
                values.push_back(pattern(std::bit_cast<std::uint64_t>(s)));
    };
    for (const double d : {0.5, 1.0, 127.0, 255.5, 32768.0, 65535.0, 2147483648.0, 2147483649.0,
                           4294967296.0, 1e300})
        add_around(d);
    for (const std::uint64_t bits :
         {0x0000000000000000ull, 0x8000000000000000ull, 0x0000000000000001ull,
          0x47EFFFFFE0000000ull, 0x47EFFFFFF0000000ull, 0x3FF0000010000000ull,
          0x3FF0000030000000ull, 0x36A8000000000000ull, 0x7FF0000000000000ull,
          0xFFF0000000000000ull, 0x7FF8000000000000ull, 0xFFF0000000000001ull})
        values.push_back(pattern(bits));
    return values;
}

// Floats beyond the harness's edges: subnormals and values whose doubles end in zeros.
const std::vector<std::string> float_values = {
    "0x00000000", "0x80000000", "0x00000001", "0x807FFFFF", "0x00800000", "0x3F800000",
    "0xBF800001", "0x4B7FFFFF", "0x4F000000", "0xCF000000", "0x7F7FFFFF", "0xFF7FFFFF",
    "0x7F800000", "0xFF800000", "0x7FC00000", "0xFF800001", "0x3EAAAAAB", "0x40490FDB"};

// Dword values whose doubles need all 32 bits.
const std::vector<std::string> dword_values = {
    "0",          "1",          "255",        "16777217",   "2147483647", "2147483648",
    "2147483649", "4294967295", "4294967294", "2863311530", "65535",      "65536"};

std::int64_t double_of_integer(const Operands& v) {
    return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(static_cast<double>(v[0].v)));
}

TEST(DoubleConversionRuns, EveryIntegerKindAndAFloatIntoADouble) {
    std::vector<Grid> grids;
    for (const Kind kind : integer_kinds) {
        Grid grid{Kind::float64, "{L}", {kind}, double_of_integer};
        if (kind == Kind::dword || kind == Kind::sdword) grid.values = {dword_values};
        grids.push_back(grid);
    }
    grids.push_back({Kind::float64,
                     "{L}",
                     {Kind::float32},
                     [](const Operands& v) {
                         return static_cast<std::int64_t>(
                             model_extendsfdf2(static_cast<std::uint32_t>(v[0].u)));
                     },
                     false,
                     false,
                     {float_values}});
    run_grids(grids);
}

TEST(DoubleConversionRuns, ADoubleIntoEveryIntegerKindAndAFloat) {
    std::vector<Grid> grids;
    for (const Kind kind : integer_kinds)
        grids.push_back({kind,
                         "{L}",
                         {Kind::float64},
                         [kind](const Operands& v) {
                             return static_cast<std::int64_t>(is_signed_kind(kind)
                                                                  ? model_fixdfsi(v[0].u)
                                                                  : model_fixunsdfsi(v[0].u));
                         },
                         false,
                         false,
                         {double_values()}});
    grids.push_back(
        {Kind::float32,
         "{L}",
         {Kind::float64},
         [](const Operands& v) { return static_cast<std::int64_t>(model_truncdfsf2(v[0].u)); },
         false,
         false,
         {double_values()}});
    run_grids(grids);
}

// The conversions are library calls whatever the family; one batch on the other two devices.
TEST(DoubleConversionRuns, BothWaysOnTheOtherFamilies) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        run_grids(
            {{Kind::float64, "{L}", {Kind::sword}, double_of_integer},
             {Kind::float64, "{L}", {Kind::dword}, double_of_integer, false, false, {dword_values}},
             {Kind::sdword,
              "{L}",
              {Kind::float64},
              [](const Operands& v) { return static_cast<std::int64_t>(model_fixdfsi(v[0].u)); }},
             {Kind::float32,
              "{L}",
              {Kind::float64},
              [](const Operands& v) {
                  return static_cast<std::int64_t>(model_truncdfsf2(v[0].u));
              }}},
            device);
}

// A literal with an exponent and no point is a float: its exponent is kept.
TEST(DoubleConversionRuns, ExponentLiteralsWithoutAPointKeepTheirExponent) {
    const auto bits64 = [](double x) {
        return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(x));
    };
    const auto bits32 = [](float x) {
        return static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(x));
    };
    run_grids({{Kind::float64, "1E300", {}, [=](const Operands&) { return bits64(1e300); }},
               {Kind::float64, "-25E-3", {}, [=](const Operands&) { return bits64(-25e-3); }},
               {Kind::float32, "1E30", {}, [=](const Operands&) { return bits32(1e30f); }},
               {Kind::word, "7E2", {}, [](const Operands&) { return std::int64_t{700}; }}});
}

} // namespace
