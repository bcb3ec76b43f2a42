// Double * compiled and run: the operator over the operand kinds into a double and into the
// other destinations, against the host's IEEE double multiplication.

#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Double_member_matrix.h"
#include "support/Double_runs_reference.h"
#include "support/Soft_double_model.h"
#include "support/Soft_float_model.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_byte_kind(Kind kind) {
    return kind == Kind::byte || kind == Kind::sbyte;
}

// The product as the members form it: a constant zero beside a double into a double or a
// float is +0.0; a byte times a float into a double is the single product widened; two
// constants fold to their product's 15 significant digits; bytes, bits and words multiply as
// integers.
std::uint64_t product(Kind left, Kind right, Kind dest, const Operands& v) {
    if (left == Kind::float_constant && right == Kind::float_constant)
        return folded_double(v[0].f * v[1].f);
    // Bytes, bits and words into a double multiply as integers: 0 * -1 is +0.0.
    const auto small_integer = [](Kind k) {
        return k == Kind::byte || k == Kind::sbyte || k == Kind::word || k == Kind::sword ||
               k == Kind::bit;
    };
    if (dest == Kind::float64 && small_integer(left) && small_integer(right))
        return bits_of_double(static_cast<double>(v[0].v * v[1].v));
    const std::uint64_t l = loaded_double(left, v[0]);
    const std::uint64_t r = loaded_double(right, v[1]);
    const bool fp_dest = dest == Kind::float64 || dest == Kind::float32;
    if (fp_dest && ((left == Kind::float_constant && v[0].f == 0 && right == Kind::float64) ||
                    (right == Kind::float_constant && v[1].f == 0 && left == Kind::float64)))
        return 0;
    if (dest == Kind::float64 && ((is_byte_kind(left) && right == Kind::float32) ||
                                  (left == Kind::float32 && is_byte_kind(right))))
        return model_extendsfdf2(reference_mul(model_truncdfsf2(l), model_truncdfsf2(r)));
    // A double times a float into a float or an integer puts the double into W4..W7, which
    // only a pair of NaNs shows.
    if (left == Kind::float64 && right == Kind::float32 && dest != Kind::float64)
        return reference_dmul(r, l);
    return reference_dmul(l, r);
}

// The product into the destination kind: a double's bits, a float the nearest single, an
// integer by the saturating conversion of the destination's signedness, a bit by bit 0 of
// the unsigned one.
Reference reference(Kind left, Kind right, Kind dest) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t result = product(left, right, dest, v);
        return stored_double(dest, result);
    };
}

const std::vector<std::string>& doubles = edge_doubles;
const std::vector<std::string>& few_doubles = few_edge_doubles;
const std::vector<std::string>& floats = edge_floats;
const std::vector<std::string>& constants = double_constants;

TEST(DoubleMultiplyRuns, ProductsOverTheKinds) {
    std::vector<Grid> grids;
    const auto mul = [&](Kind dest, Kind left, Kind right,
                         std::vector<std::vector<std::string>> values) {
        grids.push_back(operator_grid(dest, "{L} * {R}", left, right, reference(left, right, dest),
                                      std::move(values)));
    };
    // Doubles and every other kind, both ways round, into a double.
    mul(Kind::float64, Kind::float64, Kind::float64, {doubles, doubles});
    mul(Kind::float64, Kind::float64, Kind::float_constant, {doubles, constants});
    mul(Kind::float64, Kind::float_constant, Kind::float64, {constants, doubles});
    mul(Kind::float64, Kind::float64, Kind::float32, {doubles, floats});
    mul(Kind::float64, Kind::float32, Kind::float64, {floats, doubles});
    // The mirrors of the unsigned kinds (the expressions have no bit times a double, only a
    // double times a bit).
    for (const Kind integer :
         {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword, Kind::bit}) {
        if (integer == Kind::byte || integer == Kind::word || integer == Kind::dword)
            mul(Kind::float64, integer, Kind::float64, {{}, few_doubles});
        mul(Kind::float64, Kind::float64, integer, {few_doubles, {}});
    }
    // Integers, floats and constants alone into a double: no product wraps (65535 * 65535 is
    // 4294836225.0, two dwords multiply in double), each keeps its sign; a byte times a float
    // is the single product.
    for (const auto& [left, right] :
         std::vector<std::pair<Kind, Kind>>{{Kind::byte, Kind::byte},
                                            {Kind::sbyte, Kind::sbyte},
                                            {Kind::byte, Kind::word},
                                            {Kind::bit, Kind::word},
                                            {Kind::bit, Kind::bit},
                                            {Kind::word, Kind::word},
                                            {Kind::sword, Kind::sword},
                                            {Kind::dword, Kind::dword},
                                            {Kind::sdword, Kind::sdword},
                                            {Kind::word, Kind::dword},
                                            {Kind::bit, Kind::dword},
                                            {Kind::byte, Kind::float_constant}})
        mul(Kind::float64, left, right, {});
    mul(Kind::float64, Kind::byte, Kind::float32, {{}, floats});
    mul(Kind::float64, Kind::float32, Kind::sbyte, {floats, {}});
    mul(Kind::float64, Kind::float32, Kind::float32, {floats, floats});
    mul(Kind::float64, Kind::word, Kind::float32, {{}, floats});
    mul(Kind::float64, Kind::dword, Kind::float32, {{}, floats});
    mul(Kind::float64, Kind::float_constant, Kind::float_constant,
        {{"0.1", "2.5", "1000000.5"}, {"3", "0.0", "0.3"}});
    // A double product into each other kind: from a zero constant too, which there is
    // multiplied.
    for (const Kind dest :
         {Kind::float32, Kind::byte, Kind::sword, Kind::dword, Kind::sdword, Kind::bit})
        mul(dest, Kind::float64, Kind::float64,
            {doubles, {"0x3FE0000000000000", "0xC004000000000000", "0x41E0000000000000"}});
    mul(Kind::float32, Kind::float_constant, Kind::float64, {{"0.0", "2.5"}, doubles});
    mul(Kind::word, Kind::float_constant, Kind::float64, {{"0.0", "2.5"}, doubles});
    mul(Kind::byte, Kind::float64, Kind::float32, {doubles, floats});
    run_grids(grids);
}

} // namespace
