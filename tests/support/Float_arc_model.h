#pragma once
// The constants of the arc sine, arc cosine and arc tangent models, by name, as the patterns
// the models (and the routines' texts) use.

#include <cstdint>
#include <span>
#include <string_view>

struct Maths_constant {
    std::string_view name;
    std::uint32_t pattern;
};
std::span<const Maths_constant> arc_model_constants();
