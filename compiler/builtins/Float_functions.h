/*
 * Declares the compile step for the float and double maths calls, one function per keyword, with
 * the same five parameters throughout. None receives the call's arguments as parameters: they come
 * from the source line, so the scan position has to stand at the argument list on entry. The
 * return type is void, so a caller cannot tell from the return value whether the call compiled.
 * Since the signatures are identical, one function pointer type fits them all, and naming the
 * wrong function still compiles.
 */
#pragma once
// The float and double maths functions: SIN ... FNEAREST, DSIN ... DNEAREST, POW and DPOW.

#include <cstdint>
#include <string>

// The float maths functions: the call's argument list at the scan position, the value into
// the destination by its type; signed_destination 1 converts to a signed integer destination.
void compile_sin(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// in_expression, signed_destination and destination_type share the type std::uint8_t, so two of
// them swapped at a call compile without an error. The order has to be checked by eye: expression
// flag, sign flag, type code. The type code is a plain byte here, which lets this header do
// without the symbol table's header.
void compile_cos(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// destination_name is a reference, so a string that changes during the call changes for the callee
// too. An implementation that scans source text before it stores the result needs its own copy if
// the scan can rewrite that string; compile_isqr and compile_dig, which have this same signature,
// copy the name before they read their argument.
void compile_tan(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// destination_bit is 32 bits wide, but a bit number counts only in its low byte where the integer
// functions store a bit operand: they cast it to std::uint8_t, so 7 stays 7 and 263 would also
// become 7.
void compile_atan(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_asin(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_acos(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_log(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
void compile_log10(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_exp(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
void compile_sqr(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
void compile_floor(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_ceil(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_atan2(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_modf(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_fround(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
void compile_fnearest(std::uint8_t in_expression, std::uint8_t signed_destination,
                      std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit);
// Their double twins.
void compile_dsin(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
// The choice between float and double maths is made by which function is called. No parameter
// carries the precision, and destination_type tells only where the value goes, so a double
// destination does not by itself turn a float function into its twin.
void compile_dcos(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_dtan(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_datan(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_dasin(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_dacos(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_dlog(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_dlog10(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
void compile_dexp(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_dsqr(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_dfloor(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
void compile_dceil(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_datan2(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
// The twin of compile_modf, as its place in the list shows: both groups hold their functions in
// the same order. The names do not pair by adding a d here, nor for compile_dround and
// compile_dnearest, where the d replaces the f of compile_fround and compile_fnearest. A search or
// a generated name that relies on the prefix misses these three.
void compile_modd(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_dround(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
void compile_dnearest(std::uint8_t in_expression, std::uint8_t signed_destination,
                      std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit);
// POW(base, exponent) and DPOW(base, exponent).
void compile_pow(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// Both operands come from the source text, so the signature is no different from that of a
// function with one operand. Their order matters: base 2 with exponent 3 gives 8, while base 3
// with exponent 2 gives 9.
void compile_dpow(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
