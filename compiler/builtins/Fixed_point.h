#pragma once
// The 8.8 fixed-point conversions: a word whose high byte holds the integer part as a signed
// byte and whose low byte holds the fraction in 256ths.

#include <cstdint>
#include <string>

// FLOATTOFIX8_8 and INTTOFIX8_8: the argument as 8.8 fixed point into the word destination.
// A constant is converted when the program is compiled; a variable gives the low byte of its
// value as the integer part, with no fraction. Only inside expressions, as their last item.
void compile_to_fix8_8(const std::string& destination_name);

// The conversions into the destination word (its low byte named by the destination, its high
// byte by the destination + "H").
// A number text ("." as separator; no number gives 0), scaled by 256 in single precision and
// rounded to the nearest, ties to even; its low 16 bits.
void fix8_8_from_constant(const std::string& value, const std::string& destination);
// The source's low byte as the integer part.
void fix8_8_from_byte_variable(const std::string& source, const std::string& destination);
void fix8_8_from_negated_byte(const std::string& source, const std::string& destination);
void fix8_8_from_complemented_byte(const std::string& source, const std::string& destination,
                                   bool source_signed);
// W0's low byte as the integer part.
void fix8_8_from_wreg(const std::string& destination);
// A bit (0 or 1) as the integer part.
void fix8_8_from_bit(const std::string& variable, std::uint8_t bit, const std::string& destination);
// A float variable: not converted yet.
void fix8_8_from_float(const std::string& source, const std::string& destination);
