#pragma once
// The text the float and double output routines write, their steps in IEEE arithmetic: the
// sign, the integral part of the magnitude's split by ___fixunssfsi (___fixunsdfsi) in
// decimal, and for each place the low word, modulo ten, of the integer part of the fraction
// times ten after the nearest-value adjustment, the adjusted product's fraction going on. A
// fraction below one never makes ten: where the adjustment reaches it, the product is the
// largest value below ten, so a value whose digits are 9s below the cut prints them. The
// split, the product, the adjustment and the conversion are the soft-float routines'
// references, so a mismatch names the output routine. Values are bit patterns.

#include <cstdint>
#include <string>

std::string model_out_float(std::uint32_t x, int places);
std::string model_out_double(std::uint64_t x, int places);
