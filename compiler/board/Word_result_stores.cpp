#include "compiler/board/Word_result_stores.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>

namespace {

const std::string w0 = "WREG0";

using Store = void (*)(const std::string& name, std::uint8_t bit);

// One destination type: the store for an unsigned destination and for a signed one.
struct Word_result_store {
    Type_code type;
    Store store_unsigned;
    Store store_signed;
};

void to_byte(const std::string& name, std::uint8_t) {
    move_word_to_byte(w0, name);
}
void to_word(const std::string& name, std::uint8_t) {
    move_word_to_word(w0, name);
}
// The routine's word is unsigned in the unsigned forms: zero-extended, converted as unsigned.
void to_dword(const std::string& name, std::uint8_t) {
    move_word_to_dword(w0, name, Move_signs{false, false});
}
// The sign goes into W1 here and the pair into the destination.
void to_dword_signed(const std::string& name, std::uint8_t) {
    emit_instruction("Asr.w W0,#15,W1");
    move_dword_to_dword(w0, name);
}
void to_bit(const std::string& name, std::uint8_t bit) {
    move_word_to_bit(w0, name, bit);
}
void to_float(const std::string& name, std::uint8_t) {
    convert_word_to_float(w0, name, false);
}
// W0 holds the signed result of a signed unit: none of its own to read.
void to_float_signed(const std::string& name, std::uint8_t) {
    convert_word_to_float_signed(w0, name, true);
}
void to_double(const std::string& name, std::uint8_t) {
    convert_word_to_double(w0, name, false);
}
void to_double_signed(const std::string& name, std::uint8_t) {
    convert_word_to_double_signed(w0, name, true);
}
// The caller stores the element from W0.
void left_in_w0(const std::string&, std::uint8_t) {}

constexpr std::array<Word_result_store, 10> word_result_stores = {{
    {type_byte, to_byte, to_byte},
    {type_word, to_word, to_word},
    {type_word_array, to_word, to_word},
    {type_dword, to_dword, to_dword_signed},
    {type_dword_array, to_dword, to_dword_signed},
    {type_bit, to_bit, to_bit},
    {type_float, to_float, to_float_signed},
    {type_float_array, to_float, to_float_signed},
    {type_double, to_double, to_double_signed},
    {type_byte_array, left_in_w0, left_in_w0},
}};

} // namespace

void store_word_result(std::uint8_t type, std::uint8_t is_signed, const std::string& name,
                       std::int32_t bit) {
    for (const Word_result_store& row : word_result_stores) {
        if (row.type != type) continue;
        (is_signed != 0 ? row.store_signed
                        : row.store_unsigned)(name, static_cast<std::uint8_t>(bit & 0xFF));
        return;
    }
    report_error_text_pass3(error_code::unsupported_type, name);
}
