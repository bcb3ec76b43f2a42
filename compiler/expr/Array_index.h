#pragma once
// The bracketed index after an array's name: its kind and the text generators use for it, and
// the code that leaves an element's data address in W12.

#include <cstdint>
#include <string>

// 0 byte, 1 word or dword (and float when parsed), 8 bit, 9 expression, 11 constant,
// 22 float (scan only).
enum Array_index_kind : std::uint8_t {
    index_byte = 0,
    index_word = 1,
    index_bit = 8,
    index_expression = 9,
    index_constant = 11,
    index_float = 22,
};

struct Array_index_record {
    std::string text; // constant value, operand text, or the index register
    Array_index_kind kind = index_word;
    std::uint8_t bit = 0;
    bool is_signed = false; // a variable index's value's own sign (a part view's)
};

extern Array_index_record array_index_operand;
// The operand count of an expression index found by the last scan, else 0.
extern std::int32_t index_part_count;

// Classifies the index at scan_pos and puts the scan position back.
Array_index_record scan_array_index(std::uint8_t in_expression, const std::string& index_register);
Array_index_record scan_array_index_w12(std::uint8_t in_expression);
// Reads the index for good; mode 2 compiles an expression index into index_register.
Array_index_record parse_array_index(int mode, const std::string& index_register);

// With the array's name in item_text and scan_pos after it: the element's address into W12.
void emit_byte_array_element_address(std::uint8_t in_expression);
void emit_word_array_element_address(std::uint8_t in_expression);
void emit_dword_array_element_address(std::uint8_t in_expression);

void reset_array_index_state();
