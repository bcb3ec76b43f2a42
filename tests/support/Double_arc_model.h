#pragma once
// The constants of the double arc sine, arc cosine and arc tangent models, by name, as the
// patterns the models (and the routines' texts) use.

#include <cstdint>
#include <span>
#include <string_view>

struct Double_arc_constant {
    std::string_view name;
    std::uint64_t pattern;
};
std::span<const Double_arc_constant> double_arc_model_constants();
