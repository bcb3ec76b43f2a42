// Compiled programs with *, / and // where an operand or the destination is a float, run on
// the simulator against the host's IEEE single arithmetic: each operator over the kinds with
// a float, into each destination kind, and integer operands into a float.

#include "support/Soft_float_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

enum class Operator { multiply, divide, remainder };

std::uint32_t bits_of(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

std::uint32_t remainder_of(std::uint32_t x, std::uint32_t y) {
    if (is_float_nan(x) || is_float_nan(y)) return model_nan_of_pair(x, y);
    if ((y & 0x7FFFFFFFu) == 0 || (x & 0x7FFFFFFFu) == 0x7F800000u) return 0x7FFFFFFF;
    return bits_of(std::remainder(std::bit_cast<float>(x), std::bit_cast<float>(y)));
}

std::uint32_t operated(Operator op, std::uint32_t a, std::uint32_t b) {
    switch (op) {
    case Operator::multiply:
        return reference_mul(a, b);
    case Operator::divide:
        return reference_div(a, b);
    case Operator::remainder:
        return remainder_of(a, b);
    }
    return 0;
}

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

// An operand as the routine receives it: a float by its bits, a float constant rounded to
// single, an integer or a bit by its value as declared.
std::uint32_t single_of(Kind kind, const Value& x) {
    if (kind == Kind::float32) return static_cast<std::uint32_t>(x.u);
    if (kind == Kind::float_constant) return bits_of(static_cast<float>(x.f));
    return bits_of(static_cast<float>(x.v));
}

// ___fixunssfsi: a negative value as ___fixsfsi gives it, a NaN or a value from 2^32 up
// 0x80000000.
std::uint32_t fix_unsigned(std::uint32_t x) {
    if (is_float_nan(x)) return 0x80000000u;
    if ((x & 0x80000000u) != 0) return model_fixsfsi(x);
    const double value = std::bit_cast<float>(x);
    if (value >= 4294967296.0) return 0x80000000u;
    return static_cast<std::uint32_t>(value);
}

// The result into the destination: a float by its bits; an integer by ___fixsfsi where the
// destination is declared signed, else by ___fixunssfsi, whatever the operands' signs; a bit
// takes bit 0 of the unsigned conversion.
Reference reference(Operator op, Kind dest, Kind left, Kind right) {
    const bool signed_store = is_signed_kind(dest);
    const auto is_constant = [](Kind kind) {
        return kind == Kind::constant || kind == Kind::float_constant;
    };
    const auto is_integer = [](Kind kind) {
        return kind != Kind::float32 && kind != Kind::float_constant && kind != Kind::constant;
    };
    return [=](const Operands& v) -> std::int64_t {
        std::uint32_t r = operated(op, single_of(left, v[0]), single_of(right, v[1]));
        if (op == Operator::multiply) {
            // The constant 0 times a float into a float is +0.0; two integers of 16 bits
            // multiply as integers (0 times a negative is +0.0), a product with a dword in
            // single, each operand converted first.
            if (dest == Kind::float32 && ((is_constant(left) && v[0].f == 0 && v[0].v == 0) ||
                                          (is_constant(right) && v[1].f == 0 && v[1].v == 0)))
                r = 0;
            const auto dword = [](Kind kind) {
                return kind == Kind::dword || kind == Kind::sdword;
            };
            if (is_integer(left) && is_integer(right) && !dword(left) && !dword(right))
                r = bits_of(static_cast<float>(v[0].v * v[1].v));
        }
        if (dest == Kind::float32) return r;
        if (dest == Kind::bit) return fix_unsigned(r) & 1;
        return signed_store ? model_fixsfsi(r) : fix_unsigned(r);
    };
}

const char* symbol(Operator op) {
    return op == Operator::multiply ? "*" : op == Operator::divide ? "/" : "//";
}

// Fewer values than the edge lists, still their kinds' ends: the harness compiles a program
// for every 256 cases.
const std::vector<std::string> floats = {"0x00000000", "0x80000000", "0x3F800000", "0xC0200000",
                                         "0x3DCCCCCD", "0x3F7FFFFF", "0x4F000000", "0xCF000001",
                                         "0x7F7FFFFF", "0x00000001", "0x7F800000", "0x7FC00000"};
std::vector<std::string> values_of(Kind kind, bool divisor) {
    switch (kind) {
    case Kind::float32:
        return floats;
    case Kind::byte:
    case Kind::sbyte:
        return {"0", "3", "127", "128", "255"};
    case Kind::word:
    case Kind::sword:
        return {"0", "7", "32767", "32768", "65535"};
    case Kind::dword:
    case Kind::sdword:
        return {"0", "5", "16777217", "2147483648", "4294967295"};
    case Kind::bit:
        return {"0", "1"};
    case Kind::float_constant:
        if (divisor) return {"0.5", "-1.5", "2.5", "-0.75", "70000.75"};
        return {"0.0", "0.5", "-1.5", "2.5", "70000.75"};
    default: // the integer constants: a divisor of 0 is no program
        if (divisor) return {"1", "3", "255", "65536", "2147483648"};
        return {"0", "3", "255", "65536", "2147483648"};
    }
}

Grid grid(Operator op, Kind dest, Kind left, Kind right) {
    const bool divides = op != Operator::multiply;
    return {dest,
            std::string("{L} ") + symbol(op) + " {R}",
            {left, right},
            reference(op, dest, left, right),
            false,
            false,
            {values_of(left, false), values_of(right, divides)}};
}

// Every operand kind with a float, on either side, into a float; two floats into every
// destination kind; a float with an integer into integers; integers into a float.
std::vector<Grid> grids_for(Operator op) {
    std::vector<Grid> grids;
    const Kind with_float[] = {Kind::byte,     Kind::sbyte,         Kind::word, Kind::sword,
                               Kind::dword,    Kind::sdword,        Kind::bit,  Kind::float32,
                               Kind::constant, Kind::float_constant};
    for (const Kind k : with_float) {
        grids.push_back(grid(op, Kind::float32, Kind::float32, k));
        if (k != Kind::float32) grids.push_back(grid(op, Kind::float32, k, Kind::float32));
    }
    for (const Kind d :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        grids.push_back(grid(op, d, Kind::float32, Kind::float32));
    grids.push_back(grid(op, Kind::word, Kind::float32, Kind::byte));
    grids.push_back(grid(op, Kind::sword, Kind::sword, Kind::float32));
    grids.push_back(grid(op, Kind::dword, Kind::dword, Kind::float32));
    grids.push_back(grid(op, Kind::bit, Kind::float32, Kind::float_constant));
    for (const auto& [l, r] : {std::pair{Kind::word, Kind::word},
                               {Kind::byte, Kind::dword},
                               {Kind::sword, Kind::sbyte},
                               {Kind::sdword, Kind::sdword},
                               {Kind::bit, Kind::word},
                               {Kind::constant, Kind::word}})
        grids.push_back(grid(op, Kind::float32, l, r));
    return grids;
}

TEST(FloatQuotientPrograms, Products) {
    run_grids(grids_for(Operator::multiply));
}

TEST(FloatQuotientPrograms, Quotients) {
    run_grids(grids_for(Operator::divide));
}

TEST(FloatQuotientPrograms, Remainders) {
    run_grids(grids_for(Operator::remainder));
}

// A float times the constant 0 into a float is +0.0 whatever the float, -0, infinities and
// NaNs too; 0.1 * 0.2 is the single nearest 0.02.
TEST(FloatQuotientPrograms, TheZeroProductAndAProductOfConstants) {
    const auto constant_bits = [](std::uint32_t bits) {
        return [bits](const Operands&) -> std::int64_t { return bits; };
    };
    run_grids({
        {Kind::float32, "0.1 * 0.2", {}, constant_bits(0x3CA3D70A)},
        {Kind::float32, "0 * {L}", {Kind::float32}, constant_bits(0)},
        {Kind::float32, "{L} * 0.0", {Kind::float32}, constant_bits(0)},
    });
}

} // namespace
