// The float and double maths functions in whole programs on the simulator: folded constants
// against the host's functions as the loaders read the folded texts, and run-time calls over
// every kind of argument and destination against the bit-exact models of the routines, the
// converters and the store rules.

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Float_maths_model.h"
#include "support/Soft_double_model.h"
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

// A model that reports flags too, its flags dropped.
template <class Bits> std::function<Bits(Bits)> flagged(Bits (*f)(Bits, std::uint16_t&)) {
    // The function pointer is copied into the closure, so the returned model stays usable after
    // this call. Each evaluation starts with its own cleared flags word, so nothing carries over
    // from one operand to the next.
    return [f](Bits x) {
        std::uint16_t flags = 0;
        return f(x, flags);
    };
}

// One of a pair of functions that share a model (sine and cosine, arcsine and arccosine).
template <class Bits>
std::function<Bits(Bits)> one_of_pair(Bits (*f)(Bits, bool, std::uint16_t&), bool second) {
    // The captured flag picks the member of the pair: in the tables below false gives the sine or
    // arcsine and true the cosine or arccosine. Swapping the two would still compile, so the
    // tables are the place where the order is fixed.
    return [f, second](Bits x) {
        std::uint16_t flags = 0;
        return f(x, second, flags);
    };
}

// The routine of each float function as its model computes it.
const std::map<std::string, Float_model>& float_models() {
    // The keys double as source text: the grids build calls from them, as in SIN({L}), so a key
    // has to be spelled as the compiled language spells the function. The last four models take no
    // flags word and go in unwrapped. The map is built once, on the first call, and handed out by
    // reference.
    static const std::map<std::string, Float_model> models = {
        {"SIN", one_of_pair(model_sincosf, false)},
        {"COS", one_of_pair(model_sincosf, true)},
        {"ASIN", one_of_pair(model_asinacosf, false)},
        {"ACOS", one_of_pair(model_asinacosf, true)},
        {"TAN", flagged(model_tanf)},
        {"ATAN", flagged(model_atanf)},
        {"LOG", flagged(model_logf)},
        {"LOG10", flagged(model_log10f)},
        {"EXP", flagged(model_expf)},
        {"SQR", flagged(model_sqrtf)},
        {"FLOOR", model_floorf},
        {"CEIL", model_ceilf},
        {"FNEAREST", model_nearestf},
        {"FROUND", model_roundf},
    };
    return models;
}

// The counterpart for 64-bit patterns. Its keys carry the leading D that the double functions have
// in source, so a grid can use them unchanged; looking one up without it makes at() throw.
const std::map<std::string, Double_model>& double_models() {
    static const std::map<std::string, Double_model> models = {
        {"DSIN", one_of_pair(model_sincosfl, false)},
        {"DCOS", one_of_pair(model_sincosfl, true)},
        {"DASIN", one_of_pair(model_asinacosfl, false)},
        {"DACOS", one_of_pair(model_asinacosfl, true)},
        {"DTAN", flagged(model_tanl)},
        {"DATAN", flagged(model_atanl)},
        {"DLOG", flagged(model_logl)},
        {"DLOG10", flagged(model_log10l)},
        {"DEXP", flagged(model_expl)},
        {"DSQR", flagged(model_sqrtl)},
        {"DFLOOR", model_floorl},
        {"DCEIL", model_ceill},
        {"DNEAREST", model_nearestl},
        {"DROUND", model_roundl},
    };
    return models;
}

// Gives the pattern of a float without converting its value: 1.0f becomes 0x3F800000. The models
// take and return patterns, because comparing floats would treat 0 and -0 as equal and no NaN as
// equal to itself.
std::uint32_t fbits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The double sine with its flags dropped, as a plain function of one pattern. The false selects
// the sine from the shared sine and cosine model.
std::uint64_t model_sincosfl_value(std::uint64_t x) {
    std::uint16_t flags = 0;
    return model_sincosfl(x, false, flags);
}
std::uint64_t model_sqrtl_value(std::uint64_t x) {
    std::uint16_t flags = 0;
    return model_sqrtl(x, flags);
}
std::uint64_t dbits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// The exponent must be all ones and the fraction not zero. The second half keeps the infinities
// out: 0x7F800000 is not a NaN, while 0xFF800001 is one whose sign bit happens to be set.
bool is_nan32(std::uint32_t x) {
    return (x & 0x7F800000u) == 0x7F800000u && (x & 0x007FFFFFu) != 0;
}

// ___fixunssfsi: a negative value as ___fixsfsi gives it, a NaN or a value from 2^32 on
// 0x80000000.
std::uint32_t fixunssfsi(std::uint32_t x) {
    // The NaN test has to come before the sign test. A NaN such as 0xFF800001 has its sign bit set
    // and would otherwise be passed on to the signed conversion.
    if (is_nan32(x)) return 0x80000000u;
    if ((x & 0x80000000u) != 0) return model_fixsfsi(x);
    // Widening a float to double is exact, so the comparison with 2^32 and the truncation below
    // work on the same value as the pattern.
    const double v = std::bit_cast<float>(x);
    // The bound is checked first because casting a value outside the target's range is undefined
    // in C++. Positive infinity takes this branch too; in range, the fraction is dropped, so
    // 40000.7 gives 40000.
    return v >= 4294967296.0 ? 0x80000000u : static_cast<std::uint32_t>(v);
}

// A float result into a destination of the kind: its bits, widened exactly to a double, or
// converted to an integer by the destination's signedness and cut to its width; a bit takes
// bit 0 of the unsigned conversion.
std::int64_t float_into(Kind dest, std::uint32_t r) {
    // Nothing is narrowed here: a byte or word destination still gets the whole converted 32-bit
    // value. The signed kinds are sign-extended on return and the unsigned ones zero-extended.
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
        // The bit is the lowest bit of the integer, not a test for non-zero: 2.0 gives 0 and 3.0
        // gives 1.
        return fixunssfsi(r) & 1;
    default:
        return fixunssfsi(r);
    }
}

// The same rules starting from a double. Here the float destination is the one that can lose
// precision, so it goes through the narrowing model, while a double destination takes the pattern
// untouched.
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
    // Float and double operands are taken from the pattern field, which keeps NaNs and the sign of
    // zero. The integer kinds use the numeric field, and the cast to float may round: 4294967295
    // becomes 4294967296.0.
    if (kind == Kind::float32) return static_cast<std::uint32_t>(v.u);
    if (kind == Kind::float64) return model_truncdfsf2(v.u);
    return fbits(static_cast<float>(v.v));
}

// Unlike the float version, this loses nothing for the integer kinds: a double has 53 significant
// bits, enough for every 32-bit integer, signed or unsigned.
std::uint64_t double_argument(Kind kind, const Value& v) {
    if (kind == Kind::float32) return model_extendsfdf2(static_cast<std::uint32_t>(v.u));
    if (kind == Kind::float64) return v.u;
    return dbits(static_cast<double>(v.v));
}

// Operands are written into the programs as hexadecimal patterns, so that NaNs, infinities and
// subnormals can be given exactly. Ten characters and the terminator fit the buffer.
std::string hex32(std::uint32_t x) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", x);
    return buffer;
}
std::string hex64(std::uint64_t x) {
    char buffer[24];
    // The cast matches the argument to the llX format, since uint64_t is unsigned long on some
    // hosts and unsigned long long on others. Eighteen characters and the terminator fit the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "0x%016llX", static_cast<unsigned long long>(x));
    return buffer;
}

// ±0, subnormals, ±infinity, NaNs, the domain edges and their neighbours an ulp apart, and
// values the routines reduce or round differently.
std::vector<std::string> float_grid_values() {
    // These are patterns, not values. 0x3F800001 lies one step above 1 and 0xBF7FFFFF one step
    // inside -1, so the arcsine and arccosine meet both sides of their domain. 0x40200000 is 2.5,
    // a tie for the rounding functions.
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
    // The element type is named because the literals do not share one: a small hexadecimal
    // constant with a u suffix is an unsigned int and a large one is wider, so a bare braced list
    // would not deduce.
    for (const std::uint64_t x : std::vector<std::uint64_t>{
             0x0000000000000000u, 0x8000000000000000u, 0x0000000000000001u, 0x7FF0000000000000u,
             0xFFF0000000000000u, 0x7FF8000000000000u, 0x3FF0000000000000u, 0xBFF0000000000001u,
             0x3FE0000000000000u, 0xC004000000000000u, 0x400921FB54442D18u, 0x4059000000000000u,
             0x4330000000000001u, 0x3FB999999999999Au})
        v.push_back(hex64(x));
    return v;
}

// Handed to run_grids as extra program lines. Batch programs do not use this list; they set the
// same stack size in the first line of batch_declarations.
const std::vector<std::string> stack_declaration = {"Declare Stack_Size = 400"};

// The same conversion as fbits, under a short name for the long lists of expected values. The
// parameter is a float, so a double argument would be rounded to single before its pattern is
// taken.
std::uint32_t fn(float v) {
    return fbits(v);
}
// Both parameters and the result are single-precision patterns, so plain numbers must go through
// fn first. The base comes first and the exponent second, as in POW.
std::uint32_t fpow(std::uint32_t x, std::uint32_t y) {
    std::uint16_t flags = 0;
    return model_powf(x, y, flags);
}

// Road 1: each float function of a float variable over the grid, and of -F, into a float.
TEST(Float_functions_runs, FloatFunctionsOverTheFloatGrid) {
    std::vector<Grid> grids;
    for (const auto& [name, model] : float_models()) {
        // The model is copied into a local and then captured by value. The grids run after the
        // loop has ended, so a lambda holding a reference to this local would be left dangling.
        const Float_model f = model;
        // Kind::float32 comes twice: first as the kind of the destination, then in the list of
        // operand kinds. The one operand takes the place of {L} in the source text, and the model
        // sees its pattern as v[0].u.
        grids.push_back({Kind::float32,
                         name + "({L})",
                         {Kind::float32},
                         [f](const Operands& v) { return f(static_cast<std::uint32_t>(v[0].u)); },
                         false,
                         false,
                         {float_grid_values()}});
    }
    // A negated argument: the sign flipped in W0:W1, a NaN's too.
    grids.push_back({Kind::float32,
                     "SQR(-{L})",
                     {Kind::float32},
                     [](const Operands& v) {
                         // The expected value flips the sign bit with an exclusive or instead of
                         // negating a host float, so that a NaN's pattern is changed in that one
                         // bit only. The operand -1.0 thus reaches the square root as 1.0.
                         return float_models().at("SQR")(static_cast<std::uint32_t>(v[0].u) ^
                                                         0x80000000u);
                     },
                     false,
                     false,
                     {float_grid_values()}});
    run_grids(grids);
}

// Every entry of double_models over the double grid, with a double destination, so neither the
// argument nor the result is converted and the routine's 64 bits are compared as they come.
TEST(Float_functions_runs, DoubleFunctionsOverTheDoubleGrid) {
    std::vector<Grid> grids;
    for (const auto& [name, model] : double_models()) {
        const Double_model f = model;
        // A grid's expected value is a signed 64-bit integer. The cast only carries the pattern in
        // it; it does not turn the double into a number.
        grids.push_back({Kind::float64,
                         name + "({L})",
                         {Kind::float64},
                         [f](const Operands& v) { return static_cast<std::int64_t>(f(v[0].u)); },
                         false,
                         false,
                         {double_grid_values()}});
    }
    // The double grids are run with the larger stack declared, on the device named here.
    run_grids(grids, "24FJ64GA002", stack_declaration);
}

// Inside an expression (the first road) a function leaves its value in a stack temporary of
// its precision, which the enclosing operation takes.
TEST(Float_functions_runs, InsideAnExpression) {
    std::vector<Grid> grids;
    for (const char* name : {"SIN", "SQR", "FROUND", "FNEAREST", "ATAN"}) {
        // The names in these loops must be keys of the model tables, because at() throws on one
        // that is missing.
        const Float_model f = float_models().at(name);
        grids.push_back({Kind::float32,
                         std::string("1.5 * ") + name + "({L})",
                         {Kind::float32},
                         [f](const Operands& v) {
                             // Two roundings are modelled: the function's result is first rounded
                             // to single, and the product is rounded again. Multiplying host
                             // values could skip the first rounding or give a NaN another pattern.
                             return reference_mul(fn(1.5f), f(static_cast<std::uint32_t>(v[0].u)));
                         },
                         false,
                         false,
                         {float_grid_values()}});
    }
    for (const char* name : {"DSQR", "DNEAREST", "DLOG"}) {
        const Double_model f = double_models().at(name);
        grids.push_back({Kind::float64,
                         std::string("0.5 + ") + name + "({L})",
                         {Kind::float64},
                         [f](const Operands& v) {
                             // The addition goes through the soft-double reference for the same
                             // reason, with the constant as the left operand, as in the source
                             // text.
                             return static_cast<std::int64_t>(
                                 reference_dadd(dbits(0.5), f(v[0].u)));
                         },
                         false,
                         false,
                         {double_grid_values()}});
    }
    grids.push_back(
        {Kind::float32,
         "2 * POW({L}, {R})",
         {Kind::float32, Kind::word},
         [](const Operands& v) {
             // The word exponent is converted to a float before the call; even 65535 converts
             // exactly, as a float holds 24 significant bits. For -2.0 and 3 the power is -8 and
             // the grid expects -16.
             return reference_mul(fn(2.0f), fpow(static_cast<std::uint32_t>(v[0].u),
                                                 fn(static_cast<float>(v[1].v))));
         },
         false,
         false,
         {{hex32(fn(1.5f)), hex32(fn(-2.0f)), hex32(0x7FC00000u)}, {"0", "3", "65535"}}});
    run_grids(grids, "24FJ64GA002", stack_declaration);
}

// Every argument kind converted to the working type, and every destination kind taking the
// float (double) result by its signedness.
TEST(Float_functions_runs, ArgumentAndDestinationKinds) {
    // The edges of the signed ranges are in these lists: 128 and 255 have the top bit of a byte
    // set, so the same text is a negative operand for the signed kind and a positive one for the
    // unsigned kind.
    const std::vector<std::string> integer_values = {"0", "1", "5", "127", "128", "255"};
    const std::vector<std::string> word_values = {"0", "3", "32767", "32768", "65535"};
    const std::vector<std::string> dword_values = {"0", "7", "2147483647", "2147483648",
                                                   "4294967295"};
    std::vector<Grid> grids;
    // Returns the value lists for a grid of one operand, hence the nested vector with a single
    // inner list. Kinds of the same width share their texts, and float32 falls to the default.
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
            // 1e300 lies beyond the range of a float, so it becomes infinity when a float function
            // narrows its argument, while a double function still sees the full value.
            return {{hex64(dbits(2.25)), hex64(dbits(-0.5)), hex64(dbits(1e300)),
                     hex64(0x7FF8000000000000u)}};
        default:
            // 40000.5 does not fit a signed word and -3e9 does not fit a signed dword, so these
            // values tell the signed destinations from the unsigned ones and reach the limits of
            // the conversions.
            return {{hex32(fbits(2.25f)), hex32(fbits(-7.75f)), hex32(fbits(40000.5f)),
                     hex32(fbits(-3e9f)), hex32(0x7F800000u)}};
        }
    };
    for (const Kind kind : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword,
                            Kind::sdword, Kind::bit, Kind::float64}) {
        // SQR is written without brackets here and DFLOOR with them, so both spellings of a call
        // are compiled for each argument kind.
        grids.push_back({Kind::float32,
                         "SQR {L}",
                         {kind},
                         [kind](const Operands& v) {
                             // The converter depends on the operand's kind, so the kind is
                             // captured by value along with the lambda; the loop variable is gone
                             // by the time the grid runs.
                             return float_models().at("SQR")(float_argument(kind, v[0]));
                         },
                         false,
                         false,
                         with(kind)});
        grids.push_back({Kind::float64,
                         "DFLOOR({L})",
                         {kind},
                         [kind](const Operands& v) {
                             return static_cast<std::int64_t>(
                                 double_models().at("DFLOOR")(double_argument(kind, v[0])));
                         },
                         false,
                         false,
                         with(kind)});
    }
    for (const Kind dest : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword,
                            Kind::sdword, Kind::bit, Kind::float64}) {
        // The argument stays a float here and only the destination varies. For -7.75 the floor is
        // -8, which an SWord keeps as -8 and an unsigned word holds as 0xFFF8.
        grids.push_back({dest,
                         "FLOOR({L})",
                         {Kind::float32},
                         [dest](const Operands& v) {
                             return float_into(dest,
                                               model_floorf(static_cast<std::uint32_t>(v[0].u)));
                         },
                         false,
                         false,
                         with(Kind::float32)});
        grids.push_back(
            {dest,
             "DCEIL({L})",
             {Kind::float64},
             [dest](const Operands& v) { return double_into(dest, model_ceill(v[0].u)); },
             false,
             false,
             with(Kind::float64)});
    }
    run_grids(grids, "24FJ64GA002", stack_declaration);
}

// Programs of many statements, each value copied into its own result variable and compared
// with its reference: on the second road through a procedure's parameter of the kind, whose
// signedness the store follows.
const Lines batch_declarations = {
    "    Declare Stack_Size = 400",
    "    Dim F As Float At $1F00",
    "    Dim FBits As Dword At $1F00",
    "    Dim G As Float At $1F08",
    "    Dim GBits As Dword At $1F08",
    "    Dim X As Double At $1F10",
    "    Dim XLo As Dword At $1F10",
    "    Dim XHi As Dword At $1F14",
    "    Dim Y As Double At $1F18",
    "    Dim YLo As Dword At $1F18",
    "    Dim YHi As Dword At $1F1C",
    "    Dim B As Byte",
    "    Dim W As Word",
    "    Dim SW As SWord",
    "    Dim D As Dword",
    "    Dim SD As SDword",
    "    Dim Bt As Bit",
    "    Dim AB[4] As Byte",
    "    Dim AW[4] As Word",
    "    Dim AD[4] As Dword",
    "    Dim AF[4] As Float",
};

// Each parameter kept in a variable of its kind, K<type>.
const Lines batch_procedures = [] {
    Lines lines;
    // The first name is the short key used throughout the batches, the second the type as the
    // compiled language writes it. Key SW yields Dim KSW As SWord and Proc TakeSW(V As SWord).
    for (const auto& [type, basic] :
         std::vector<std::pair<std::string, std::string>>{{"F", "Float"},
                                                          {"X", "Double"},
                                                          {"W", "Word"},
                                                          {"SW", "SWord"},
                                                          {"D", "Dword"},
                                                          {"SD", "SDword"},
                                                          {"B", "Byte"},
                                                          {"Bt", "Bit"}}) {
        lines.push_back("    Dim K" + type + " As " + basic);
        lines.push_back("    Proc Take" + type + "(V As " + basic + ")");
        // The parameter is copied to a variable outside the procedure, because the statement after
        // the call has to read the value once the procedure has returned.
        lines.push_back("        K" + type + " = V");
        lines.push_back("    EndProc");
    }
    // A procedure with a float result, used as the argument of a built-in. Its value is exact in
    // both precisions, so the expected values can be written as 0.5.
    lines.insert(lines.end(), {"    Proc Half(), Float", "        Result = 0.5", "    EndProc"});
    return lines;
}();

// Collects statements with their expected results, then compiles and runs them all as one program
// in check. The statements run in the order they were added and share their variables, so an empty
// setup relies on values left by earlier calls. Inserting a case that changes F, X or an element
// changes what the later cases read.
struct Batch {
    struct Result {
        std::string name;
        int bytes;
        // Already cut to the width of the result variable by add, so check can compare it directly
        // with the bytes read.
        std::uint64_t expected;
        std::string what;
    };
    Lines statements;
    Lines result_declarations;
    std::vector<Result> results;

    // Takes the short keys, not the language's type names. B and Bt fall through to one byte, and
    // so would a misspelt key; basic_type is the one that throws on those.
    static int bytes_of(const std::string& type) {
        if (type == "F" || type == "D" || type == "SD") return 4;
        if (type == "X") return 8;
        if (type == "W" || type == "SW") return 2;
        return 1;
    }
    // A Bt result is declared as a Byte, so it has a whole byte of its own that check can read at
    // its address; the bit itself goes through KBt first.
    static std::string basic_type(const std::string& type) {
        static const std::map<std::string, std::string> names = {
            {"F", "Float"}, {"X", "Double"},  {"W", "Word"}, {"SW", "SWord"},
            {"D", "Dword"}, {"SD", "SDword"}, {"B", "Byte"}, {"Bt", "Byte"}};
        return names.at(type);
    }
    // The setup lines, then the call as the argument of Take<type>, its parameter copied.
    void second_road(const std::string& type, const Lines& setup, const std::string& call,
                     std::uint64_t expected) {
        for (const std::string& line : setup) statements.push_back("    " + line);
        // The number is the count of results so far, so add must follow before the next name is
        // made. Extra entries added by hand also advance the count, which leaves gaps in the
        // numbering but no duplicates.
        const std::string name = "R" + std::to_string(results.size());
        statements.push_back("    Take" + type + "(" + call + ")");
        // The copy comes straight after the call because the next call with the same type
        // overwrites the K variable.
        statements.push_back("    " + name + " = K" + type);
        add(name, type, expected, "Take" + type + "(" + call + ")");
    }
    // The setup lines, then an assignment of the expression to a result of the type (a call
    // alone is the whole source; inside an operation it is an operand).
    void assigned(const std::string& type, const Lines& setup, const std::string& expression,
                  std::uint64_t expected) {
        // Here the expression is assigned directly, with no procedure parameter in between, so the
        // compiler handles the built-in as part of an assignment's source.
        for (const std::string& line : setup) statements.push_back("    " + line);
        const std::string name = "R" + std::to_string(results.size());
        statements.push_back("    " + name + " = " + expression);
        add(name, type, expected, name + " = " + expression);
    }
    void add(const std::string& name, const std::string& type, std::uint64_t expected,
             const std::string& what) {
        const int bytes = bytes_of(type);
        // Eight bytes are a case apart because shifting a 64-bit one by 64 is undefined. For the
        // others the mask cuts the expected value as the store does: -3 comes from the model as
        // 0xFFFFFFFD and becomes 0xFFFD for a two-byte result.
        const std::uint64_t mask = bytes == 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
        result_declarations.push_back("    Dim " + name + " As " + basic_type(type));
        results.push_back({name, bytes, expected & mask, what});
    }
    void check(const Lines& extra = {}) const {
        // The fixed declarations come first, then the result variables, then the procedures, so
        // that each name is declared before the statements that use it.
        Lines program = batch_declarations;
        program.insert(program.end(), result_declarations.begin(), result_declarations.end());
        program.insert(program.end(), batch_procedures.begin(), batch_procedures.end());
        program.insert(program.end(), statements.begin(), statements.end());
        program.insert(program.end(), extra.begin(), extra.end());
        const Program_run run(program);
        // A program that did not build or run has no addresses or memory worth reading, so the
        // test ends here instead of reporting every result as wrong.
        ASSERT_TRUE(run.ok());
        for (const Result& r : results) {
            const std::uint32_t at = run.address(r.name);
            std::uint64_t got = 0;
            // Memory is little-endian, so the loop starts at the highest address and shifts each
            // lower byte in below: the bytes 0x34 and 0x12 give 0x1234.
            for (int k = r.bytes - 1; k >= 0; --k) got = got << 8 | run.ram(at + k);
            EXPECT_EQ(got, r.expected)
                << r.what << ": expected 0x" << std::hex << r.expected << ", got 0x" << got;
        }
    }
};

// Writes the pattern through the Dword that shares the float's address, so the value does not pass
// through a decimal constant in the program. The variable must therefore be F or G, the two that
// have such an overlay.
Lines float_setup(const std::string& variable, float value) {
    return {variable + "Bits = " + std::to_string(fbits(value))};
}
// The same for a double, through two Dwords over its low and high halves, so only X and Y work.
// For 1.0 the low half is 0 and the high half 0x3FF00000.
Lines double_setup(const std::string& variable, double value) {
    const std::uint64_t b = dbits(value);
    return {variable + "Lo = " + std::to_string(b & 0xFFFFFFFFu),
            variable + "Hi = " + std::to_string(b >> 32)};
}
// The lines of a run before those of b, so where both set the same variable, b's value is the one
// that stays.
Lines joined_setup(const Lines& a, const Lines& b) {
    Lines out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::uint32_t fsin(std::uint32_t x) {
    return float_models().at("SIN")(x);
}
// A float result into a second-road destination of the type: the store rule with the
// parameter's signedness.
std::uint64_t float_into_type(const std::string& type, std::uint32_t r) {
    // The counterpart of float_into for the short type keys. The result is not cut to the type's
    // width; Batch::add does that.
    if (type == "F") return r;
    if (type == "X") return model_extendsfdf2(r);
    if (type == "SW" || type == "SD") return model_fixsfsi(r);
    if (type == "Bt") return fixunssfsi(r) & 1;
    return fixunssfsi(r);
}
// Follows the same order of cases for a double result: only SW and SD convert as signed, and W, D
// and B all share the unsigned conversion at the end.
std::uint64_t double_into_type(const std::string& type, std::uint64_t r) {
    if (type == "F") return model_truncdfsf2(r);
    if (type == "X") return r;
    if (type == "SW" || type == "SD") return model_fixdfsi(r);
    if (type == "Bt") return model_fixunsdfsi(r) & 1;
    return model_fixunsdfsi(r);
}

// Each key needs a Take procedure in batch_procedures and an entry in Batch::basic_type. F stands
// first, and the absolute-value test relies on that for its setup.
const char* const all_types[] = {"F", "X", "W", "SW", "D", "SD", "B", "Bt"};

// The second road into every kind, its signed flag the parameter's; elements signed and
// complemented; integer and mixed expressions; nested built-ins and procedure results.
TEST(Float_functions_runs, SecondRoadElementsExpressionsAndNesting) {
    Batch b;
    // -2.75 tells floor from truncation, 40000.7 exceeds a signed word and -1e10 exceeds a signed
    // dword. The setup is written again for each type, so these cases do not depend on their
    // order.
    for (const float v : {-2.75f, 1.5f, 40000.7f, -1e10f})
        for (const char* type : all_types) {
            b.second_road(type, float_setup("F", v), "FLOOR(F)",
                          float_into_type(type, model_floorf(fn(v))));
            // The value is a float widened to double both here and in the setup, so the two agree
            // even where the decimal text has no exact single form: 40000.7f is the same nearby
            // number on both sides.
            b.second_road(type, double_setup("X", v), "DCEIL X",
                          double_into_type(type, model_ceill(dbits(v))));
        }
    // Elements: negated after their conversion, complemented at their own width first.
    const Lines elements = {"AB[1] = 5", "AW[1] = 5", "AD[1] = 5", "AF[1] = 2.5", "W = 5"};
    // The unsigned byte 5 becomes 5.0 first and is then negated, giving -5.0; negating at byte
    // width would give 251. This call carries the setup for all the element cases that follow.
    b.second_road("F", elements, "SIN(-AB[1])", fsin(fn(-5.0f)));
    // The complement is taken before the conversion, in the element's own eight bits: 255 - 5 is
    // 250. The word and dword elements below follow the same rule with 65535 and 4294967295.
    b.second_road("F", {}, "SIN(~AB[1])", fsin(fn(250.0f)));
    b.second_road("F", {}, "SIN(-AW[1])", fsin(fn(-5.0f)));
    b.second_road("F", {}, "SIN(~AW[1])", fsin(fn(65530.0f)));
    b.second_road("F", {}, "SIN(-AD[1])", fsin(fn(-5.0f)));
    // A float cannot hold 4294967290 exactly. The literal rounds to 4294967296.0 on the host,
    // which is also what converting the dword to single gives.
    b.second_road("F", {}, "SIN(~AD[1])", fsin(fn(4294967290.0f)));
    b.second_road("F", {}, "SIN(-AF[1])", fsin(fn(-2.5f)));
    b.second_road("F", {}, "SIN(-W)", fsin(fn(-5.0f)));
    // An element as the argument without brackets: the index's own brackets must not be taken for
    // the end of the call.
    b.second_road("F", {}, "SIN AW[1]", fsin(fn(5.0f)));
    b.second_road("X", {}, "DSIN(-AW[1])", model_sincosfl_value(dbits(-5.0)));
    b.second_road("X", {}, "DSIN(~AW[1])", model_sincosfl_value(dbits(65530.0)));
    b.second_road("X", {}, "DSIN(-AF[1])", model_sincosfl_value(dbits(-2.5)));
    // Expressions: the argument ends at its bracket; a float operand beside a dword keeps the
    // float; a signed integer expression converts signed.
    const Lines expression_setup = {"SW = 0", "D = 2", "W = 65535",
                                    "FBits = " + std::to_string(fn(0.25f))};
    // SW is 0, so the difference is -1 and has to be converted as a signed number. This first case
    // sets SW, D, W and F for the expressions below.
    b.assigned("F", expression_setup, "SIN(SW - 1)", fsin(fn(-1.0f)));
    // D is 2, so the argument is 2.5; if the float operand were cut to an integer beside the
    // dword, the sine would be that of 2.
    b.assigned("F", {}, "SIN(D + 0.5)", fsin(fn(2.5f)));
    // W is 65535 and the sum is expected as 65536.0. Adding in sixteen bits would wrap to 0 and
    // give the cosine of 0.
    b.assigned("F", {}, "COS(W + 1)", float_models().at("COS")(fn(65536.0f)));
    // The call ends at its closing bracket, so the doubling applies to the sine of 1.25 and not to
    // its argument.
    b.assigned("F", {}, "SIN(F + 1) * 2",
               reference_mul(fsin(reference_add(fn(0.25f), fn(1.0f))), fn(2.0f)));
    // 2.5 is a tie, so the expected value shows how FROUND settles ties as well as how the mixed
    // expression is evaluated.
    b.assigned("F", {}, "FROUND(D + 0.5)", model_roundf(fn(2.5f)));
    // D still holds 2, so the root is taken of 2.25, which has an exact double form.
    b.second_road("X", {}, "DSQR(D + 0.25)", model_sqrtl_value(dbits(2.25)));
    b.second_road("X", {}, "DSIN(SW - 1)", model_sincosfl_value(dbits(-1.0)));
    // Nested built-ins and procedure results on the second road.
    b.second_road("F", {}, "SIN(COS(F))", fsin(float_models().at("COS")(fn(0.25f))));
    // The minus belongs to the inner result: the sign bit of the cosine's pattern is flipped
    // before the sine sees it.
    b.second_road("F", {}, "SIN(-COS(F))", fsin(float_models().at("COS")(fn(0.25f)) ^ 0x80000000u));
    b.second_road("F", {}, "SIN(Half())", fsin(fn(0.5f)));
    // Half returns a Float, which has to be widened before the double routine takes it.
    b.second_road("X", {}, "DSQR(Half())", model_sqrtl_value(dbits(0.5)));
    b.check();
}

// The parameters follow the order of ATAN2, with y first; passing them as x and y would give the
// angle of another point.
std::uint32_t fatan2(std::uint32_t y, std::uint32_t x) {
    std::uint16_t flags = 0;
    return model_atan2f(y, x, flags);
}
std::uint64_t dpow(std::uint64_t x, std::uint64_t y) {
    std::uint16_t flags = 0;
    return model_powl(x, y, flags);
}
std::uint64_t datan2(std::uint64_t y, std::uint64_t x) {
    std::uint16_t flags = 0;
    return model_atan2l(y, x, flags);
}

// POW, ATAN2 and their twins with second arguments whose loads need the first one saved
// (conversions, negations, elements, expressions, nested built-ins, procedure results) and
// ones that do not; MODF and MODD with the integer part read back.
TEST(Float_functions_runs, TwoArgumentFunctions) {
    Batch b;
    // These values, and the sums made of them below, are exact in binary. The host's g + 1.0f or y
    // + 1.5 therefore has the same pattern as the sum computed by the program, here 0.5 and 0.25.
    const float f = 1.75f, g = -0.5f;
    const double x = 2.5, y = -1.25;
    const Lines setup =
        joined_setup(joined_setup(joined_setup(float_setup("F", f), float_setup("G", g)),
                                  joined_setup(double_setup("X", x), double_setup("Y", y))),
                     {"B = 3", "W = 10", "AW[2] = 4", "AF[2] = 0.25", "SW = -2"});
    // Only this first case carries the setup. The later ones read the same variables, which stay
    // as they are until the MODF and MODD cases at the end.
    b.second_road("F", setup, "POW(F, G)", fpow(fn(f), fn(g)));
    b.second_road("F", {}, "POW(F, B)", fpow(fn(f), fn(3.0f)));
    b.second_road("F", {}, "POW(F, -G)", fpow(fn(f), fn(-g)));
    b.second_road("F", {}, "POW(F, G + 1)", fpow(fn(f), fn(g + 1.0f)));
    b.second_road("F", {}, "POW(F, AW[2])", fpow(fn(f), fn(4.0f)));
    b.second_road("F", {}, "POW(F, -AF[2])", fpow(fn(f), fn(-0.25f)));
    // The double second argument is narrowed to single for the float routine; 2.5 survives that
    // unchanged.
    b.second_road("F", {}, "POW(F, X)", fpow(fn(f), fn(2.5f)));
    b.second_road("F", {}, "POW(F, SW)", fpow(fn(f), fn(-2.0f)));
    b.second_road("F", {}, "POW(-2.5, 2)", fpow(fn(-2.5f), fn(2.0f)));
    // As an argument of POW the complement of 5 is read unsigned, 4294967290. The folds of the
    // one-argument functions further down read a complement as signed, so ~5 is -6 there.
    b.second_road("F", {}, "POW(~5, 1)", fpow(fn(4294967290.0f), fn(1.0f)));
    b.second_road("F", {}, "POW(F, COS(G))", fpow(fn(f), float_models().at("COS")(fn(g))));
    b.second_road("F", {}, "POW(F, Half())", fpow(fn(f), fn(0.5f)));
    b.second_road("F", {}, "POW(F + 1, 2)", fpow(fn(f + 1.0f), fn(2.0f)));
    // The power is -0.125, which the signed conversion truncates to 0.
    b.second_road("SW", {}, "POW(G, 3)", model_fixsfsi(fpow(fn(g), fn(3.0f))));
    b.second_road("F", {}, "ATAN2(F, G)", fatan2(fn(f), fn(g)));
    b.second_road("F", {}, "ATAN2(-F, -AF[2])", fatan2(fn(-f), fn(-0.25f)));
    b.second_road("F", {}, "ATAN2(G, W)", fatan2(fn(g), fn(10.0f)));
    // Both coordinates are negative, so the angle lies in the third quadrant, about -2.68, and
    // truncation towards zero makes it -2.
    b.second_road("SW", {}, "ATAN2(G, -1)", model_fixsfsi(fatan2(fn(g), fn(-1.0f))));
    b.second_road("X", {}, "DPOW(X, Y)", dpow(dbits(x), dbits(y)));
    b.second_road("X", {}, "DPOW(X, W)", dpow(dbits(x), dbits(10.0)));
    b.second_road("X", {}, "DPOW(X, F)", dpow(dbits(x), dbits(f)));
    b.second_road("X", {}, "DPOW(X, -Y)", dpow(dbits(x), dbits(-y)));
    b.second_road("X", {}, "DPOW(X, Y + 1.5)", dpow(dbits(x), dbits(y + 1.5)));
    b.second_road("X", {}, "DPOW(X, AW[2])", dpow(dbits(x), dbits(4.0)));
    b.second_road("X", {}, "DATAN2(X, 1.5)", datan2(dbits(x), dbits(1.5)));
    b.second_road("X", {}, "DATAN2(Y, -X)", datan2(dbits(y), dbits(-x)));
    // The inner sine is computed in single precision and then widened. Using the double sine here
    // would give a more precise, and so different, second argument.
    b.second_road("X", {}, "DATAN2(X, SIN(G))", datan2(dbits(x), model_extendsfdf2(fsin(fn(g)))));
    // The power is computed as a double and narrowed to single only when it is passed to the float
    // parameter.
    b.second_road("F", {}, "DPOW(X, 2)", model_truncdfsf2(dpow(dbits(x), dbits(2.0))));
    // The fraction returned, the integer part stored into the named variable.
    b.second_road("F", float_setup("F", -7.375f), "MODF(F, G)", fn(-0.375f));
    // The first G is the variable to read and the F after it is the type key. The variable is read
    // after the whole program has run, so no later statement may assign to G.
    b.add("G", "F", fn(-7.0f), "MODF's integer part");
    // G already has a declaration in batch_declarations, and add has just appended a second one;
    // it is taken out again to keep the name from being declared twice.
    b.result_declarations.pop_back();
    b.statements.push_back("    XLo = 0");
    b.second_road("X", double_setup("Y", 12.625), "MODD(Y, X)", dbits(0.625));
    // Here X is first the variable's name and then the key for a double. MODD splits 12.625 into
    // the returned 0.625 and the 12.0 left in X.
    b.add("X", "X", dbits(12.0), "MODD's integer part");
    b.result_declarations.pop_back();
    b.check();
}

// A fold: the host's function of the constant (its signed 32-bit reading for an integer,
// negated or complemented there), rounded to single for the float forms, written as the
// 15-digit text and read back as the loader reads it; an infinity, a NaN or -0 as its
// pattern; integers truncated, saturated beyond the range (a NaN to the largest).
struct Fold_case {
    // Named without the leading D, even for the double form; it is the key into the table of host
    // functions in folded.
    const char* function;
    // True for the double form of the function: the test writes the D in front, and the result is
    // not rounded to single.
    bool twin;
    // A decimal point makes it a floating constant; without one it is read as a 32-bit integer.
    std::string constant;
    // A space for no operator, or '-' or '~'. The complement has a meaning only for constants
    // without a decimal point.
    char sign;
    const char* type;
};

// Computes what a fold should leave in a destination, step by step: read the constant, apply the
// host's function, then produce either a floating pattern or a saturated integer. The result is
// not cut to the destination's width; Batch::add does that.
std::uint64_t folded(const Fold_case& c) {
    static const std::map<std::string, double (*)(double)> rules = {
        {"SIN", [](double v) { return std::sin(v); }},
        {"COS", [](double v) { return std::cos(v); }},
        {"TAN", [](double v) { return std::tan(v); }},
        {"LOG", [](double v) { return std::log(v); }},
        {"SQR", [](double v) { return std::sqrt(v); }},
        {"LOG10", [](double v) { return std::log10(v); }},
        {"ATAN", [](double v) { return std::atan(v); }},
        {"ASIN", [](double v) { return std::asin(v); }},
        {"ACOS", [](double v) { return std::acos(v); }},
        {"EXP", [](double v) { return std::exp(v); }},
        {"FLOOR", [](double v) { return std::floor(v); }},
        {"CEIL", [](double v) { return std::ceil(v); }}};
    double v = 0;
    if (c.constant.find('.') == std::string::npos) {
        // Read as a wide unsigned number and then reinterpreted as signed, so 4294967295 becomes
        // -1 and its square root is a NaN. The negation and complement are done unsigned, where
        // wrapping is well defined.
        const auto u = static_cast<std::uint32_t>(std::stoull(c.constant));
        v = c.sign == '-'   ? static_cast<std::int32_t>(0u - u)
            : c.sign == '~' ? static_cast<std::int32_t>(~u)
                            : static_cast<std::int32_t>(u);
    } else {
        v = std::stod(c.constant);
        if (c.sign == '-') v = -v;
    }
    const double value = rules.at(c.function)(v);
    const std::string type = c.type;
    if (type == "F" || type == "X") {
        // A float function's result is rounded to single even when the destination is a double, so
        // the root of 17 in a double variable has only single precision.
        const double result = c.twin ? value : static_cast<float>(value);
        // Fifteen digits do not hold every double: the root of 2 is 1.4142135623730951, but its
        // text ends at 1.4142135623731. The expected value is therefore what the text reads back
        // as, not the result itself.
        const double read = read_double_prefix(format_general_15(result));
        if (type == "F") {
            // The special cases are tested after narrowing, because a finite double can overflow a
            // float: e^100 is about 2.7e43, so DEXP(100) into a Float is infinity.
            const auto single = static_cast<float>(result);
            if (std::isnan(single)) return 0x7FFFFFFFu;
            // Zero is returned by its pattern to keep its sign: the ceiling of -0.5 is -0, pattern
            // 0x80000000.
            if (!std::isfinite(single) || single == 0) return fbits(single);
            return fbits(static_cast<float>(read));
        }
        if (std::isnan(result)) return 0x7FFFFFFFFFFFFFFFu;
        if (!std::isfinite(result) || result == 0) return dbits(result);
        return dbits(read);
    }
    // The range at which integers saturate follows the function, not the destination: 32 bits for
    // the float forms and 64 for the double ones. Narrower destinations then take the low bits of
    // that integer.
    const int bits = c.twin ? 64 : 32;
    // The limit is 2^31 or 2^63, both exact as doubles. 2^63 - 1 is not, so the upper check
    // compares with the power of two and includes it.
    const double limit = std::ldexp(1.0, bits - 1);
    std::int64_t integer = 0;
    // A NaN fails every comparison, so it is tested by name; otherwise it would reach the cast,
    // which is undefined for it. FLOOR(3000000000.0) stops at 2147483647, while
    // DFLOOR(30000000000.0) stays in range and a Dword keeps its low half, 4230196224.
    if (std::isnan(value) || value >= limit)
        integer = bits == 64 ? std::numeric_limits<std::int64_t>::max() : 0x7FFFFFFF;
    else if (value < -limit)
        integer = bits == 64 ? std::numeric_limits<std::int64_t>::min() : -0x80000000ll;
    else
        integer = static_cast<std::int64_t>(value);
    // The lowest bit of the truncated integer: the root of 4 is 2 and gives 0, the root of 9 is 3
    // and gives 1.
    if (type == "Bt") return static_cast<std::uint64_t>(integer) & 1;
    return static_cast<std::uint64_t>(integer);
}

TEST(Float_functions_runs, FoldsMatchTheHost) {
    // The cases pair results that need special handling with several destinations. DLOG(0) into an
    // SDword, for instance, saturates at the lowest 64-bit integer, whose low 32 bits are 0, while
    // LOG(0) gives the lowest 32-bit one.
    const std::vector<Fold_case> cases = {
        {"SIN", false, "0.5", ' ', "F"},
        {"SIN", false, "5", '~', "F"},
        {"SIN", false, "65", ' ', "X"},
        {"SQR", false, "17", ' ', "W"},
        {"SQR", false, "17", ' ', "F"},
        {"SQR", false, "17", ' ', "X"},
        {"SQR", false, "1", '-', "F"},
        {"SQR", false, "4294967295", ' ', "F"},
        {"SQR", false, "4294967295", ' ', "SD"},
        {"SQR", false, "4", ' ', "Bt"},
        {"SQR", false, "9", ' ', "Bt"},
        {"LOG", false, "0", ' ', "F"},
        {"LOG", false, "0", ' ', "SD"},
        {"LOG", false, "0", ' ', "X"},
        {"EXP", false, "100", ' ', "F"},
        {"EXP", false, "100", ' ', "X"},
        {"EXP", false, "100", ' ', "D"},
        {"FLOOR", false, "2.5", '-', "W"},
        {"FLOOR", false, "2.5", '-', "SW"},
        {"FLOOR", false, "2.5", '-', "B"},
        {"FLOOR", false, "3000000000.0", ' ', "D"},
        {"CEIL", false, "0.5", '-', "F"},
        {"TAN", false, "1.5", ' ', "F"},
        {"ATAN", false, "1000", ' ', "F"},
        {"ASIN", false, "0.5", '-', "F"},
        {"ACOS", false, "1", '-', "X"},
        {"LOG10", false, "1000", ' ', "SW"},
        {"COS", false, "0", ' ', "Bt"},
        {"SQR", true, "2", ' ', "X"},
        {"SQR", true, "2", ' ', "F"},
        {"FLOOR", true, "2.5", '-', "W"},
        {"FLOOR", true, "2.5", '-', "F"},
        {"FLOOR", true, "30000000000.0", ' ', "D"},
        {"EXP", true, "1000", ' ', "X"},
        {"LOG", true, "0", ' ', "X"},
        {"LOG", true, "0", ' ', "SD"},
        {"SQR", true, "1", '-', "X"},
        {"SQR", true, "1", '-', "D"},
        {"SIN", true, "5", '~', "X"},
        {"EXP", true, "100", ' ', "F"},
        {"CEIL", true, "0.5", '-', "X"},
        {"ATAN", true, "1", ' ', "X"},
    };
    Batch b;
    for (const Fold_case& c : cases) {
        const std::string name = std::string(c.twin ? "D" : "") + c.function;
        const std::string argument =
            c.sign == ' ' ? c.constant : std::string(1, c.sign) + c.constant;
        // No setup is needed, since the arguments are constants and no variable is read.
        b.second_road(c.type, {}, name + "(" + argument + ")", folded(c));
    }
    // A quoted character is its code; the first road folds into the float temporary.
    b.assigned("F", {}, "SIN(\"A\")", folded({"SIN", false, "65", ' ', "F"}));
    b.check();
}

// ABS, FABS and DABS of floats and doubles: the sign bit cleared, into a float or double
// destination as such, into an integer one through the unsigned conversion, whatever the
// destination's signedness.
std::vector<std::string> magnitude_values(bool twin) {
    // The doubles are narrowed for the float list, where -1e-40 becomes a subnormal; as a double
    // it is an ordinary number.
    std::vector<std::string> v;
    for (const double d : {0.0, -0.0, 2.75, -2.75, -40000.5, 3e9, -1e-40})
        v.push_back(twin ? hex64(dbits(d)) : hex32(fbits(static_cast<float>(d))));
    // The values here only select the case for the float list, which puts in patterns with the
    // sign bit set: negative infinity and a negative NaN. The double list takes them as they are,
    // so its infinity is positive.
    for (const std::uint64_t special :
         std::vector<std::uint64_t>{0x7FF0000000000000u, 0xFFF8000000000001u})
        v.push_back(twin ? hex64(special)
                         : hex32(special == 0x7FF0000000000000u ? 0xFF800000u : 0xFFC00001u));
    return v;
}

TEST(Float_functions_runs, AbsFabsAndDabsOfFloatsAndDoubles) {
    std::vector<Grid> grids;
    const std::vector<std::vector<std::string>> floats = {magnitude_values(false)};
    const std::vector<std::vector<std::string>> doubles = {magnitude_values(true)};
    for (const Kind dest : {Kind::float32, Kind::float64, Kind::word, Kind::sword, Kind::dword,
                            Kind::byte, Kind::bit, Kind::wreg}) {
        const Kind integer = dest == Kind::wreg ? Kind::word : dest;
        // Shared by the three grids with float operands. The argument is a pattern whose sign bit
        // has already been cleared.
        const auto magnitude_into = [dest, integer](std::uint32_t m) -> std::int64_t {
            if (dest == Kind::float32) return m;
            if (dest == Kind::float64) return static_cast<std::int64_t>(model_extendsfdf2(m));
            // With the sign gone, the conversion never takes its path for negative values. 3e9 is
            // therefore converted to 3000000000 even for a signed word, which then keeps the low
            // half, and infinity gives 0x80000000.
            const std::uint32_t u = fixunssfsi(m);
            return integer == Kind::bit ? (u & 1) : u;
        };
        grids.push_back({dest,
                         "ABS({L})",
                         {Kind::float32},
                         [magnitude_into](const Operands& v) {
                             return magnitude_into(static_cast<std::uint32_t>(v[0].u) &
                                                   0x7FFFFFFFu);
                         },
                         false,
                         false,
                         floats});
        grids.push_back({dest,
                         "FABS({L})",
                         {Kind::float32},
                         [magnitude_into](const Operands& v) {
                             return magnitude_into(static_cast<std::uint32_t>(v[0].u) &
                                                   0x7FFFFFFFu);
                         },
                         false,
                         false,
                         floats});
        grids.push_back({dest,
                         "DABS({L})",
                         {Kind::float64},
                         [dest, integer](const Operands& v) -> std::int64_t {
                             // The mask works on the pattern, so a NaN keeps its fraction and -0
                             // becomes 0.
                             const std::uint64_t m = v[0].u & 0x7FFFFFFFFFFFFFFFu;
                             if (dest == Kind::float32) return model_truncdfsf2(m);
                             if (dest == Kind::float64) return static_cast<std::int64_t>(m);
                             const std::uint32_t u = model_fixunsdfsi(m);
                             return integer == Kind::bit ? (u & 1) : u;
                         },
                         false,
                         false,
                         doubles});
        grids.push_back({dest,
                         "FABS({L} + {R})",
                         {Kind::float32, Kind::float32},
                         [magnitude_into](const Operands& v) {
                             // The sum is formed first and the sign cleared afterwards: 1.0 and
                             // -0.75 give 0.25, where adding the magnitudes would give 1.75.
                             return magnitude_into(
                                 reference_add(static_cast<std::uint32_t>(v[0].u),
                                               static_cast<std::uint32_t>(v[1].u)) &
                                 0x7FFFFFFFu);
                         },
                         false,
                         false,
                         {{hex32(fbits(-2.5f)), hex32(fbits(1.0f))},
                          {hex32(fbits(-0.75f)), hex32(0xFF800000u)}}});
    }
    run_grids(grids);
}

// Elements and the second road of the absolute value; a float element ignores its sign.
TEST(Float_functions_runs, AbsOfElementsOnTheSecondRoad) {
    Batch b;
    // The element is set by an ordinary assignment in the program text, the double through its
    // overlay. The lines run once, and both values last for the whole batch.
    const Lines setup = joined_setup({"AF[1] = -2.75"}, double_setup("X", -3e9));
    for (const char* type : all_types) {
        const std::string t = type;
        const std::uint32_t m = fn(2.75f);
        const std::uint64_t expected = t == "F"    ? m
                                       : t == "X"  ? model_extendsfdf2(m)
                                       : t == "Bt" ? (fixunssfsi(m) & 1)
                                                   : fixunssfsi(m);
        // The setup goes with F because it is the first entry of all_types. If another type came
        // first, its cases would read the element and X before they are set.
        b.second_road(type, t == "F" ? setup : Lines{}, "ABS AF[1]", expected);
        // The expected value is the same as without the minus, since the sign is cleared in either
        // case.
        b.second_road(type, {}, "ABS(-AF[1])", expected);
        const std::uint64_t d = dbits(-3e9) & 0x7FFFFFFFFFFFFFFFu;
        // The expected value is 3e9. For SW and SD this uses the unsigned conversion, unlike
        // double_into_type: 3000000000 is 0xB2D05E00, so a signed word receives 0x5E00.
        const std::uint64_t dexpected = t == "F"    ? model_truncdfsf2(d)
                                        : t == "X"  ? d
                                        : t == "Bt" ? (model_fixunsdfsi(d) & 1)
                                                    : model_fixunsdfsi(d);
        b.second_road(type, {}, "DABS X", dexpected);
    }
    b.check();
}

// The 8.8 word of a float variable, as a constant gives it: the value times 256 rounded to
// the nearest with ties to even, its low 16 bits; 0 from 2^31 on, for infinities and NaNs.
std::uint32_t fix8_8_of_float(std::uint32_t bits) {
    // Multiplying by 256 changes only the exponent, so it is exact short of overflow, and the only
    // rounding is the one to an integer below.
    const float scaled = std::bit_cast<float>(bits) * 256.0f;
    // The condition is written as a negated range so that a NaN, which fails both comparisons,
    // also gives 0. 1e7 times 256 is 2.56e9, above the limit.
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // nearbyint uses the host's default rounding, ties to even: 0.5 gives 0, and 1.5 and 2.5 both
    // give 2. The signed step in between is needed because casting a negative float to an unsigned
    // type is undefined; -1.5 becomes -384, or 0xFE80.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(scaled))) & 0xFFFF;
}

TEST(Float_functions_runs, FloatToFix8_8OfAFloatVariable) {
    std::vector<std::string> values;
    // The fractions over 256 become ties once scaled. The pair at 8388608 sits on the range limit:
    // -8388608 scales to exactly -2^31 and is in range, 8388608 to 2^31 and is not.
    for (const float f :
         {0.0f, -0.0f, 1.5f, -1.5f, 0.5f / 256, 1.5f / 256, 2.5f / 256, -1.5f / 256, 200.0f,
          127.99609375f, -128.0f, 1e7f, -8388608.0f, 8388608.0f, 1e-40f, 3.14159f})
        values.push_back(hex32(fbits(f)));
    for (const std::uint32_t special : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFFFFFFFu})
        values.push_back(hex32(special));
    run_grids(
        {{Kind::word,
          "FLOATTOFIX8_8({L})",
          {Kind::float32},
          [](const Operands& v) { return fix8_8_of_float(static_cast<std::uint32_t>(v[0].u)); },
          false,
          false,
          {values}},
         {Kind::word,
          "FLOATTOFIX8_8(-{L})",
          {Kind::float32},
          [](const Operands& v) {
              // The minus is modelled as a flipped sign bit, so a NaN stays a NaN and still gives
              // 0.
              return fix8_8_of_float(static_cast<std::uint32_t>(v[0].u) ^ 0x80000000u);
          },
          false,
          false,
          {values}}});
}

// A result of 3e9 into a destination of each sign, a view of the other sign too: a signed
// destination stops at 2^31 - 1, an unsigned one keeps the value, whatever the variable's
// declared sign. A FOR start takes its loop variable's sign (-1 cut to an SWord: two passes),
// and a view as a signed argument converts by the view's sign.
TEST(Float_functions_runs, ResultsConvertByTheDestinationsOwnSign) {
    const struct {
        // Either a plain variable or a view of one after a dot; the check reads the whole variable
        // in both cases.
        const char* destination;
        const char* statement;
        // The 32 bits expected in the variable: an integer for the Dword and SDword ones and a
        // float's pattern for G1 and G2.
        std::uint32_t bits;
    } cases[] = {
        {"V1.SDWORD", "Floor F", 0x7FFFFFFF},
        {"V2.SDWORD", "Pow(F, 1.0)", 0x7FFFFFFF},
        {"V3.SDWORD", "DFloor X", 0x7FFFFFFF},
        {"V4.SDWORD", "Ceil F2", 0x7FFFFFFF},
        {"S1.DWORD", "Floor F", 3000000000u},
        {"S2.DWORD", "DPow(X, 1.0)", 3000000000u},
        {"S3.DWORD", "Ceil F2", 4000000000u},
        {"R1", "Floor F", 0x7FFFFFFF},
        {"R2", "Pow(F, 1.0)", 3000000000u},
        // A signed operand's own sign is the view's: -(-1) is 1.0, ~1 is -2.0.
        {"G1", "Floor(-W.SBYTE1)", 0x3F800000},
        {"G2", "Floor(~U.HIGHSWORD)", 0xC0000000},
    };
    // W is 65535, so its signed byte view reads -1, and U is $10000, so its high signed word is 1.
    // The assignments stand before the cases, which only read F, F2, X, W and U.
    Lines program = {
        "Dim F As Float",   "Dim F2 As Float",   "Dim X As Double",  "Dim V1 As Dword",
        "Dim V2 As Dword",  "Dim V3 As Dword",   "Dim V4 As Dword",  "Dim S1 As SDword",
        "Dim S2 As SDword", "Dim S3 As SDword",  "Dim R1 As SDword", "Dim R2 As Dword",
        "Dim I As SWord",   "Dim W As Word",     "Dim U As Dword",   "Dim G1 As Float",
        "Dim G2 As Float",  "W = 65535",         "U = $10000",       "Dim PASSES As Word",
        "F = 3000000000.0", "F2 = 4000000000.0", "X = 3000000000.0"};
    for (const auto& c : cases) program.push_back(std::string(c.destination) + " = " + c.statement);
    // F is still 3e9 here. Converted as signed it stops at 0x7FFFFFFF, whose low word is -1, so
    // the loop runs for -1 and 0. An unsigned conversion would start it at 0x5E00, which is above
    // 0.
    program.insert(program.end(), {"For I = Floor F To 0", "    PASSES = PASSES + 1", "Next"});
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        for (const auto& c : cases) {
            std::string name = c.destination;
            // Cuts the view off, because the program's memory is looked up by the declared name.
            // Without a dot, find gives npos and the whole name is kept.
            name = name.substr(0, name.find('.'));
            EXPECT_EQ(run.dword(name), c.bits)
                << c.destination << " = " << c.statement << " on " << device;
        }
        // Two passes confirm the start value of -1.
        EXPECT_EQ(run.word("PASSES"), 2u) << device;
    }
}

} // namespace
