#pragma once
// Locale-free reading and writing of floating-point numbers: '.' is always the decimal
// separator, whatever the machine's regional settings.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The length of the leading decimal number of a text, leading white space included: an
// optional sign, digits with an optional '.', an optional exponent. 0 when there is none.
std::size_t decimal_prefix_length(std::string_view text);

// The leading decimal number of a text, the rest ignored, rounded directly to the type; 0
// when the text does not begin with a number. Overflow gives an infinity, underflow zero.
float read_float_prefix(std::string_view text);
double read_double_prefix(std::string_view text);
long double read_extended_prefix(std::string_view text);

// The whole text as a number: blanks around it allowed, anything else refused.
std::optional<double> read_whole_double(std::string_view text);

// The general format with 15 significant digits: fixed notation when
// 0.00001 <= |value| < 10^15 (trailing zeros and a trailing '.' dropped), otherwise
// scientific notation such as "1E20" or "-2.5E-6".
std::string format_general_15(long double value);
