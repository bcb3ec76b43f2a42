#pragma once
// The integer compare members' common step: the difference of two values computed for its
// flags alone ("Sub.w W0,W1,[W15]"). A value is a word, a byte widened with zeros, a bit as 0
// or 1, or a constant, and stands anywhere: in RAM near or far, in a working register, behind
// a pointer register, or in the instruction as a short literal. A member names the loads it
// prefers (its usual sequence); when one of them would overwrite a register that a value
// still to be read lives in or points through (W0 or W1 among the operands, a far operand's
// pointer, a bit loaded through W0), another order or scratch register is taken instead.

#include "compiler/compare/Compare_conventions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Value_kind : std::uint8_t { word, byte, bit, constant };

struct Compare_value {
    Value_kind kind = Value_kind::word;
    std::string text;         // the operand as the member got it
    std::uint8_t bit = 0;     // a bit's number in its variable
    std::uint32_t number = 0; // a constant's value, 0 to 65535
    Operand_class where{};    // a variable's place
};

Compare_value word_value(const std::string& text);
Compare_value byte_value(const std::string& text);
Compare_value bit_value(const std::string& text, std::uint8_t bit);
Compare_value constant_value(std::uint32_t number);

// The two sides of the difference a - b.
enum class Difference_side : std::uint8_t { a, b };

// One load of a member's sequence: a side into W0 or W1. keep_w0 loads into W1 without
// passing through W0 (the movers take a far word, a byte or a bit through W0).
struct Difference_load {
    Difference_side side;
    int target; // 0 or 1
    bool keep_w0 = false;
};

// Writes the loads, then "Sub.w <a>,<b>,[W15]" with each side where it stands or was loaded
// ("Subr.w <b>,<a>,[W15]" when only b is a register): the flags of a - b, both read as
// unsigned 16-bit numbers. The preferred loads are kept unless they clash.
void emit_difference(const Compare_value& a, const Compare_value& b,
                     const std::vector<Difference_load>& preferred = {});

// The registers W0 to W15 (as a mask) that reading the operand needs: its own register, or
// the pointer registers of an indirect operand.
unsigned registers_read(const Compare_value& v);
bool reads_register(const std::string& text, int n);

// A RAM variable or a working register: what the file-register forms ("Cp.b <f>",
// "Sub.b <f>,WREG") take. An indirect operand has no such form.
bool has_file_register_form(const Operand_class& k);
bool is_far_operand(const Operand_class& k);
// The word is a working register by an even address (0 to 30): "W<n>" in the instruction.
bool is_word_register(const Operand_class& k);

// A constant compared for equality with a value of that many bits (8, 16): its low bits,
// or nothing when its whole value lies outside both the unsigned and the signed range of
// the width, so that it can never be equal.
std::optional<std::uint32_t> equality_constant(const std::string& text, int bits);

std::string decimal_text(std::uint32_t n);
