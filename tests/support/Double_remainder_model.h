#pragma once
// The references of the double remainders and the fraction split: the host's remainder, fmod
// and modf on the patterns, with the routines' NaN rules.

#include <cstdint>
#include <string_view>

// A NaN operand gives model_dnan_of_pair; a zero divisor or an infinite dividend the default
// NaN.
std::uint64_t reference_dremainder(std::uint64_t x, std::uint64_t y);
std::uint64_t reference_dfmod(std::uint64_t x, std::uint64_t y);
// The zero divisor or infinite dividend (of non-NaN operands) the truncating remainder flags.
bool dmodrem_domain_error(std::uint64_t x, std::uint64_t y);

struct Double_split {
    std::uint64_t fraction;
    std::uint64_t integral;
};
// A NaN is both parts as it is.
Double_split reference_dmodf(std::uint64_t x);

// The truncating remainder's entry as __fmodl is written, for the runner's test text: the mode
// word 0 pushed around the call.
inline constexpr std::string_view truncating_remainder_entry = R"(
.global __test_fmodl
__test_fmodl:
    Clr.w [W15++]
    Rcall __dmodrem
    Dec2.w W15,W15
    Return
)";
