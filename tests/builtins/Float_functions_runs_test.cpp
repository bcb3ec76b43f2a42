// The float and double maths functions in whole programs on the simulator: folded constants
// against the host's functions as the loaders read the folded texts, and run-time calls over
// every kind of argument and destination against the bit-exact models of the routines, the
// converters and the store rules.

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"
#include "support/Value_grid.h"

#include "platform/Number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Float_model = std::function<std::uint32_t(std::uint32_t)>;
using Double_model = std::function<std::uint64_t(std::uint64_t)>;

// The routine of each float function as its model computes it.
const std::map<std::string, Float_model>& float_models() {
    static const std::map<std::string, Float_model> models = [] {
        std::map<std::string, Float_model> m;
        const auto flagged = [](std::uint32_t (*f)(std::uint32_t, std::uint16_t&)) {
            return [f](std::uint32_t x) {
                std::uint16_t flags = 0;
                return f(x, flags);
            };
        };
        m["SIN"] = [](std::uint32_t x) {
            std::uint16_t flags = 0;
            return model_sincosf(x, false, flags);
        };
        m["COS"] = [](std::uint32_t x) {
            std::uint16_t flags = 0;
            return model_sincosf(x, true, flags);
        };
        m["ASIN"] = [](std::uint32_t x) {
            std::uint16_t flags = 0;
            return model_asinacosf(x, false, flags);
        };
        m["ACOS"] = [](std::uint32_t x) {
            std::uint16_t flags = 0;
            return model_asinacosf(x, true, flags);
        };
        m["TAN"] = flagged(model_tanf);
        m["ATAN"] = flagged(model_atanf);
        m["LOG"] = flagged(model_logf);
        m["LOG10"] = flagged(model_log10f);
        m["EXP"] = flagged(model_expf);
        m["SQR"] = flagged(model_sqrtf);
        m["FLOOR"] = model_floorf;
        m["CEIL"] = model_ceilf;
        m["FNEAREST"] = model_nearestf;
        m["FROUND"] = model_roundf;
        return m;
    }();
    return models;
}

const std::map<std::string, Double_model>& double_models() {
    static const std::map<std::string, Double_model> models = [] {
        std::map<std::string, Double_model> m;
        const auto flagged = [](std::uint64_t (*f)(std::uint64_t, std::uint16_t&)) {
            return [f](std::uint64_t x) {
                std::uint16_t flags = 0;
                return f(x, flags);
            };
        };
        m["DSIN"] = [](std::uint64_t x) {
            std::uint16_t flags = 0;
            return model_sincosfl(x, false, flags);
        };
        m["DCOS"] = [](std::uint64_t x) {
            std::uint16_t flags = 0;
            return model_sincosfl(x, true, flags);
        };
        m["DASIN"] = [](std::uint64_t x) {
            std::uint16_t flags = 0;
            return model_asinacosfl(x, false, flags);
        };
        m["DACOS"] = [](std::uint64_t x) {
            std::uint16_t flags = 0;
            return model_asinacosfl(x, true, flags);
        };
        m["DTAN"] = flagged(model_tanl);
        m["DATAN"] = flagged(model_atanl);
        m["DLOG"] = flagged(model_logl);
        m["DLOG10"] = flagged(model_log10l);
        m["DEXP"] = flagged(model_expl);
        m["DSQR"] = flagged(model_sqrtl);
        m["DFLOOR"] = model_floorl;
        m["DCEIL"] = model_ceill;
        m["DNEAREST"] = model_nearestl;
        m["DROUND"] = model_roundl;
        return m;
    }();
    return models;
}

std::uint32_t fbits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t dbits(double d) { return std::bit_cast<std::uint64_t>(d); }

bool is_nan32(std::uint32_t x) {
    return (x & 0x7F800000u) == 0x7F800000u && (x & 0x007FFFFFu) != 0;
}

// ___fixunssfsi: negative values 0, a NaN or a value from 2^32 on 0x80000000.
std::uint32_t fixunssfsi(std::uint32_t x) {
    if (is_nan32(x)) return 0x80000000u;
    if ((x & 0x80000000u) != 0) return 0;
    const double v = std::bit_cast<float>(x);
    return v >= 4294967296.0 ? 0x80000000u : static_cast<std::uint32_t>(v);
}

// A float result into a destination of the kind: its bits, widened exactly to a double, or
// converted to an integer by the destination's signedness and cut to its width; a bit takes
// bit 0 of the unsigned conversion.
std::int64_t float_into(Kind dest, std::uint32_t r) {
    switch (dest) {
    case Kind::float32:
        return r;
    case Kind::float64:
        return static_cast<std::int64_t>(model_extendsfdf2(r));
    case Kind::sbyte:
    case Kind::sword:
    case Kind::sdword:
        return static_cast<std::int32_t>(model_fixsfsi(r));
    case Kind::bit:
        return fixunssfsi(r) & 1;
    default:
        return fixunssfsi(r);
    }
}

std::int64_t double_into(Kind dest, std::uint64_t r) {
    switch (dest) {
    case Kind::float32:
        return model_truncdfsf2(r);
    case Kind::float64:
        return static_cast<std::int64_t>(r);
    case Kind::sbyte:
    case Kind::sword:
    case Kind::sdword:
        return static_cast<std::int32_t>(model_fixdfsi(r));
    case Kind::bit:
        return model_fixunsdfsi(r) & 1;
    default:
        return model_fixunsdfsi(r);
    }
}

// An operand of the kind as the argument converters make it a float (a double).
std::uint32_t float_argument(Kind kind, const Value& v) {
    if (kind == Kind::float32) return static_cast<std::uint32_t>(v.u);
    if (kind == Kind::float64) return model_truncdfsf2(v.u);
    return fbits(static_cast<float>(v.v));
}

std::uint64_t double_argument(Kind kind, const Value& v) {
    if (kind == Kind::float32) return model_extendsfdf2(static_cast<std::uint32_t>(v.u));
    if (kind == Kind::float64) return v.u;
    return dbits(static_cast<double>(v.v));
}

std::string hex32(std::uint32_t x) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", x);
    return buffer;
}
std::string hex64(std::uint64_t x) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016llX", static_cast<unsigned long long>(x));
    return buffer;
}

// ±0, subnormals, ±infinity, NaNs, the domain edges and their neighbours an ulp apart, and
// values the routines reduce or round differently.
std::vector<std::string> float_grid_values() {
    std::vector<std::string> v;
    for (const std::uint32_t x :
         {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x7F800000u, 0xFF800000u,
          0x7FC00000u, 0xFF800001u, 0x3F800000u, 0xBF800000u, 0x3F800001u, 0xBF7FFFFFu,
          0x3F000000u, 0xBFC00000u, 0x40200000u, 0x40490FDBu, 0x42C80000u, 0xC2B40000u,
          0x4B000001u, 0x7F7FFFFFu, 0x3DCCCCCDu})
        v.push_back(hex32(x));
    return v;
}

std::vector<std::string> double_grid_values() {
    std::vector<std::string> v;
    for (const std::uint64_t x : std::vector<std::uint64_t>
         {0x0000000000000000u, 0x8000000000000000u, 0x0000000000000001u, 0x7FF0000000000000u,
          0xFFF0000000000000u, 0x7FF8000000000000u, 0x3FF0000000000000u, 0xBFF0000000000001u,
          0x3FE0000000000000u, 0xC004000000000000u, 0x400921FB54442D18u, 0x4059000000000000u,
          0x4330000000000001u, 0x3FB999999999999Au})
        v.push_back(hex64(x));
    return v;
}

const std::vector<std::string> stack_declaration = {"Declare Stack_Size = 400"};

// Road 1: each float function of a float variable over the grid, and of -F, into a float.
TEST(Float_functions_runs, FloatFunctionsOverTheFloatGrid) {
    std::vector<Grid> grids;
    for (const auto& [name, model] : float_models()) {
        const Float_model f = model;
        grids.push_back({Kind::float32, name + "({L})", {Kind::float32},
                         [f](const Operands& v) { return f(static_cast<std::uint32_t>(v[0].u)); },
                         false, false, {float_grid_values()}});
    }
    // A negated argument: the sign flipped in W0:W1, a NaN's too.
    grids.push_back({Kind::float32, "SQR(-{L})", {Kind::float32},
                     [](const Operands& v) {
                         return float_models().at("SQR")(
                             static_cast<std::uint32_t>(v[0].u) ^ 0x80000000u);
                     },
                     false, false, {float_grid_values()}});
    run_grids(grids);
}

TEST(Float_functions_runs, DoubleFunctionsOverTheDoubleGrid) {
    std::vector<Grid> grids;
    for (const auto& [name, model] : double_models()) {
        const Double_model f = model;
        grids.push_back({Kind::float64, name + "({L})", {Kind::float64},
                         [f](const Operands& v) { return static_cast<std::int64_t>(f(v[0].u)); },
                         false, false, {double_grid_values()}});
    }
    run_grids(grids, "24FJ64GA002", stack_declaration);
}

// Every argument kind converted to the working type, and every destination kind taking the
// float (double) result by its signedness.
TEST(Float_functions_runs, ArgumentAndDestinationKinds) {
    const std::vector<std::string> integer_values = {"0", "1", "5", "127", "128", "255"};
    const std::vector<std::string> word_values = {"0", "3", "32767", "32768", "65535"};
    const std::vector<std::string> dword_values = {"0", "7", "2147483647", "2147483648",
                                                   "4294967295"};
    std::vector<Grid> grids;
    const auto with = [&](Kind kind) -> std::vector<std::vector<std::string>> {
        switch (kind) {
        case Kind::byte:
        case Kind::sbyte:
            return {integer_values};
        case Kind::word:
        case Kind::sword:
            return {word_values};
        case Kind::dword:
        case Kind::sdword:
            return {dword_values};
        case Kind::bit:
            return {{"0", "1"}};
        case Kind::float64:
            return {{hex64(dbits(2.25)), hex64(dbits(-0.5)), hex64(dbits(1e300)),
                     hex64(0x7FF8000000000000u)}};
        default:
            return {{hex32(fbits(2.25f)), hex32(fbits(-7.75f)), hex32(fbits(40000.5f)),
                     hex32(fbits(-3e9f)), hex32(0x7F800000u)}};
        }
    };
    for (const Kind kind : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword,
                            Kind::sdword, Kind::bit, Kind::float64}) {
        grids.push_back({Kind::float32, "SQR {L}", {kind},
                         [kind](const Operands& v) {
                             return float_models().at("SQR")(float_argument(kind, v[0]));
                         },
                         false, false, with(kind)});
        grids.push_back({Kind::float64, "DFLOOR({L})", {kind},
                         [kind](const Operands& v) {
                             return static_cast<std::int64_t>(
                                 double_models().at("DFLOOR")(double_argument(kind, v[0])));
                         },
                         false, false, with(kind)});
    }
    for (const Kind dest : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword,
                            Kind::sdword, Kind::bit, Kind::float64}) {
        grids.push_back({dest, "FLOOR({L})", {Kind::float32},
                         [dest](const Operands& v) {
                             return float_into(
                                 dest, model_floorf(static_cast<std::uint32_t>(v[0].u)));
                         },
                         false, false, with(Kind::float32)});
        grids.push_back({dest, "DCEIL({L})", {Kind::float64},
                         [dest](const Operands& v) {
                             return double_into(dest, model_ceill(v[0].u));
                         },
                         false, false, with(Kind::float64)});
    }
    run_grids(grids, "24FJ64GA002", stack_declaration);
}

} // namespace
