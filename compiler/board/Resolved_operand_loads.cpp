/*
 * Emits the code that puts an already resolved operand into a register, choosing the emitter by
 * the operand's type and then by the register's width. Nothing is computed at compile time except
 * an integer constant's value.
 */
#include "compiler/board/Resolved_operand_loads.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>

bool load_resolved_into_register(const Value_record& operand, bool to_byte,
                                 const std::string& dst) {
    const std::string& text = operand.text;
    const auto bit = static_cast<std::uint8_t>(operand.aux & 0xFF);
    switch (operand.type) {
    case type_int_constant: {
        const std::string value = std::to_string(parse_integer_literal(text));
        to_byte ? load_byte_constant(value, dst) : load_word_constant(value, dst);
        return true;
    }
    case type_float_constant:
        to_byte ? load_real_constant_to_byte(text, dst) : load_real_constant_to_word(text, dst);
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        // The array's name is not passed on, only its element type, so the loader depends on state
        // kept outside this call.
        load_array_element(operand.type, to_byte ? type_byte : type_word, dst,
                           operand.is_signed ? 1 : 0);
        return true;
    case type_byte:
        // The sign matters only when the byte is widened to a word; a byte to byte move has
        // nothing to extend.
        to_byte ? move_byte_to_byte(text, dst)
                : move_byte_to_word(text, dst, Move_signs{operand.is_signed, false});
        return true;
    // A dword shares the word's moves because its plain name addresses its low part: $12345678
    // gives $5678 in a word and $78 in a byte.
    case type_word:
    case type_dword:
        to_byte ? move_byte_to_byte(text, dst) : move_word_to_word(text, dst);
        return true;
    case type_float:
        to_byte ? convert_float_to_byte_by_sign(text, dst, false)
                : convert_float_to_word_by_sign(text, dst, false);
        return true;
    case type_double:
        to_byte ? convert_double_to_byte_by_sign(text, dst, false)
                : convert_double_to_word_by_sign(text, dst, false);
        return true;
    case type_bit:
        to_byte ? move_bit_to_byte(text, bit, dst) : move_bit_to_word(text, bit, dst);
        return true;
    default:
        // The message shows the scanner's current item, not the operand's text, so a caller must
        // not scan past the item before calling.
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
}
