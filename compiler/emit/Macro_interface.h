#pragma once
// The statements that name a conversion macro of the register include file (num_wreg,
// byte_word, float_dword ...): each writes the macro's invocation with the rest of the
// statement as operand, or, for the RETURN words, the block by which a user macro hands its
// result to the caller's return variable. Any of them makes the library copy the include file.

#include <cstdint>
#include <span>
#include <string_view>

// 1 once any of these emitters ran in the current pass (the ignored words aside).
extern std::uint8_t macro_keywords_used;

enum class Macro_word_kind : std::uint8_t {
    invocation,   // text + operand
    return_block, // the RETURN block of the operand; text is the macro prefix ("Byte_" ...)
    return_wreg0, // the RETURN block of W0, no operand read
    ignored,      // accepted, nothing written or read
};

struct Macro_interface_row {
    std::string_view statement_word; // upper case, compared exactly
    std::string_view emitter;
    Macro_word_kind kind;
    std::string_view text;
    std::string_view routine; // the library routine the macro calls; empty for none
};

extern const std::span<const Macro_interface_row> macro_interface_table;

// Runs the emitter of an upper-case statement word; false when the word is none of them.
bool emit_macro_interface_word(std::string_view statement_word);

void emit_macro_num_wreg();
void emit_macro_num_byte();
void emit_macro_num_word();
void emit_macro_num_bit();
void emit_macro_byte_wreg();
void emit_macro_byte_byte();
void emit_macro_byte_word();
void emit_macro_byte_bit();
void emit_macro_word_wreg();
void emit_macro_word_byte();
void emit_macro_word_word();
void emit_macro_word_bit();
void emit_macro_bit_wreg();
void emit_macro_bit_byte();
void emit_macro_bit_word();
void emit_macro_bit_bit();
void emit_macro_wreg_byte();
void emit_macro_wreg_word();
void emit_macro_wreg_bit();
void emit_macro_num_dword();
void emit_macro_byte_dword();
void emit_macro_word_dword();
void emit_macro_bit_dword();
void emit_macro_wreg_dword();
void emit_macro_dword_wreg();
void emit_macro_dword_byte();
void emit_macro_dword_word();
void emit_macro_dword_bit();
void emit_macro_dword_dword();
void emit_macro_num_float();
void emit_macro_byte_float();
void emit_macro_word_float();
void emit_macro_dword_float();
void emit_macro_bit_float();
void emit_macro_wreg_float();
void emit_macro_float_wreg();
void emit_macro_float_byte();
void emit_macro_float_word();
void emit_macro_float_bit();
void emit_macro_float_dword();
void emit_macro_float_float();
void emit_macro_label_word();
void emit_macro_return();
void emit_macro_return_bit();
void emit_macro_return_byte();
void emit_macro_return_word();
void emit_macro_return_dword();
void emit_macro_return_float();
void ignore_num_fsr0();
void ignore_num_fsr1();
void ignore_num_fsr2();

// Clears macro_keywords_used: at the start of a compile and of every pass.
void reset_macro_interface_state();
