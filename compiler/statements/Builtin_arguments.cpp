/*
 * Stores an integer built-in's result, left in registers, into a destination of another type.
 * store_builtin_result first reduces an array destination to its element type, then picks a move
 * or conversion from that type and from how the result stands in the registers. Types without a
 * store are reported by the destination's name.
 */
#include "compiler/statements/Builtin_arguments.h"

#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"

std::uint8_t element_store_type(std::uint8_t destination_type) {
    switch (destination_type) {
    case type_byte_array:
        return type_byte;
    case type_word_array:
        return type_word;
    case type_dword_array:
        return type_dword;
    case type_float_array:
        return type_float;
    // Scalars, and types that cannot be stored, pass through; the caller's own switch has to
    // refuse the latter.
    default:
        return destination_type;
    }
}

void store_builtin_result(Builtin_result result, std::uint8_t destination_type,
                          const std::string& destination_name, std::int32_t destination_bit,
                          const std::string& source) {
    const std::string& src = source;
    const std::string& dst = destination_name;
    const bool word = result == Builtin_result::word;
    const bool sbyte = result == Builtin_result::signed_byte;
    switch (element_store_type(destination_type)) {
    case type_byte:
        // The result's kind does not matter here, since one byte is moved: a word result of 300 is
        // stored as 44.
        move_byte_to_byte(src, dst);
        return;
    case type_word:
        // A signed byte must be sign-extended: -1 stands as 255 in the byte and has to become
        // 65535 in the word. A dword result gives its low word.
        if (sbyte)
            move_byte_to_word_signed(src, dst);
        else
            move_word_to_word(src, dst);
        return;
    case type_dword:
        if (word)
            move_word_to_dword(src, dst);
        else if (sbyte)
            move_byte_to_dword_signed(src, dst);
        else
            move_dword_to_dword(src, dst);
        return;
    case type_bit:
        move_byte_to_bit(src, dst, static_cast<std::uint8_t>(destination_bit));
        return;
    case type_float:
        if (word)
            convert_word_to_float(src, dst);
        else if (sbyte)
            convert_byte_to_float_signed(src, dst);
        else
            convert_dword_to_float(src, dst);
        return;
    case type_double:
        if (word)
            convert_word_to_double(src, dst);
        else if (sbyte)
            convert_byte_to_double_signed(src, dst);
        else
            convert_dword_to_double(src, dst);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, dst);
        return;
    }
}
