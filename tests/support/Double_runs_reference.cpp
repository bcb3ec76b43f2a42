/*
 * Turns operands into the double patterns an operator run works on and double results into what
 * the destination holds, through the conversion models. The grid builder and the value lists
 * supply the operands, and double_at reads a result back from the run's RAM.
 */
#include "support/Double_runs_reference.h"

#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"

#include <utility>

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

std::uint64_t loaded_double(Kind kind, const Value& x) {
    // The float kinds carry a bit pattern in u, a constant carries a host double in f, and the
    // remaining kinds carry an integer in v.
    if (kind == Kind::float64) return x.u;
    if (kind == Kind::float32) return model_extendsfdf2(static_cast<std::uint32_t>(x.u));
    if (kind == Kind::float_constant) return bits_of_double(x.f);
    return bits_of_double(static_cast<double>(x.v));
}

std::int64_t stored_double(Kind dest, std::uint64_t result) {
    if (dest == Kind::float64) return static_cast<std::int64_t>(result);
    if (dest == Kind::float32) return model_truncdfsf2(result);
    // Only the lowest bit of the whole number counts: 2.0 stores 0 and 3.0 stores 1.
    if (dest == Kind::bit) return model_fixunsdfsi(result) & 1;
    // Nothing is narrowed to the destination's width here: 300.0 for an sbyte comes back as 300.
    return is_signed_kind(dest) ? model_fixdfsi(result) : model_fixunsdfsi(result);
}

Grid operator_grid(Kind dest, const std::string& source, Kind left, Kind right, Reference reference,
                   std::vector<std::vector<std::string>> values) {
    return {dest, source, {left, right}, std::move(reference), false, false, std::move(values)};
}

std::uint64_t double_at(const Program_run& run, const std::string& name) {
    const std::uint32_t at = run.address(name);
    std::uint64_t bits = 0;
    // The lowest address holds the lowest byte, so reading starts at offset 7, whose byte ends up
    // in bits 63 to 56.
    for (int b = 7; b >= 0; --b) bits = bits << 8 | run.ram(at + static_cast<std::uint32_t>(b));
    return bits;
}

// The last entry is 4294967296.0, the first whole number too large for an unsigned dword.
const std::vector<std::string> edge_doubles = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0x3FB999999999999A",
    "0xC007333333333333", "0x3FF0000000000001", "0x4340000000000001", "0x7FEFFFFFFFFFFFFF",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF8000000000000", "0x41F0000000000000"};
const std::vector<std::string> few_edge_doubles = {"0x8000000000000000", "0x3FB999999999999A",
                                                   "0xC007333333333333", "0x7FEFFFFFFFFFFFFF",
                                                   "0xFFF0000000000000", "0x41F0000000000000"};
const std::vector<std::string> edge_floats = {"0x00000000", "0x3DCCCCCD", "0xC039999A",
                                              "0x7F7FFFFF", "0x00000001", "0xFF800000",
                                              "0x7FC00000"};
const std::vector<std::string> double_constants = {"0.0",  "0.5", "2.5",
                                                   "-2.9", "0.1", "4294967296.0"};
