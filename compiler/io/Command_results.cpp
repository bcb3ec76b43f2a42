/*
 * Emits the moves that carry a finished command's value out of W0 to where the source line wants
 * it. Scalar destinations go through a column lookup that tells how much of W0 is meaningful,
 * followed by one converting move. Array elements take a separate path, because working out an
 * index can overwrite W0 before the store happens.
 */
#include "compiler/io/Command_results.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/emit/Moves.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <optional>

namespace {

Prefix_kind prefix_kind_of(Result_kind kind) {
    switch (kind) {
    case Result_kind::byte:
        return Prefix_kind::byte;
    case Result_kind::dword:
        return Prefix_kind::dword;
    default:
        return Prefix_kind::word;
    }
}

// The column's kind for a destination type; none for a type the results do not go into.
std::optional<Result_kind> kind_for(const Result_column& column, std::uint8_t type) {
    switch (type) {
    case type_byte:
        return column.byte;
    case type_word:
        return column.word;
    case type_dword:
        return column.dword;
    case type_bit:
        return column.bit;
    case type_float:
        return column.single;
    case type_double:
        return column.twin;
    default:
        return std::nullopt;
    }
}

} // namespace

void store_command_result(const Result_column& column, std::uint8_t dest_type,
                          const std::string& dest_name, std::int32_t dest_bit) {
    if (dest_name.empty()) return;
    // Both lookups must succeed before the move is emitted: the first tells how much of W0 to
    // read, the second what the destination holds. With a byte result and a word destination,
    // WREG0's low byte is widened to a word.
    const std::optional<Result_kind> source = kind_for(column, dest_type);
    const std::optional<Prefix_kind> dest = value_kind(static_cast<Type_code>(dest_type));
    if (!source || !dest) {
        report_error_text_pass3(error_code::unsupported_type, dest_name);
        return;
    }
    move_value(prefix_kind_of(*source), *dest,
               {"WREG0", 0, dest_name, static_cast<std::uint8_t>(dest_bit & 0xFF)});
}

void store_w0_in_element(const std::string& array, std::uint8_t array_type) {
    const bool constant_index = scan_array_index(0, "WREG13").kind == index_constant;
    // A constant index leaves W0 alone, so the store can read it directly. Otherwise W0 is copied
    // to a temporary before the index code runs.
    const std::string source = constant_index ? "WREG0" : next_expression_temp(type_word);
    if (!constant_index) move_word_to_word("WREG0", source);
    switch (array_type) {
    case type_byte_array:
    case type_string:
        store_byte_array_element(array, type_word, source, 0);
        break;
    case type_word_array:
        store_word_array_element(array, type_word, source, 0);
        break;
    case type_dword_array:
        store_dword_array_element(array, type_word, source, 0);
        break;
    default:
        // Every type not listed above lands here, so callers must pass only the array types and
        // String.
        store_float_array_element(array, 0, type_word, source, 0);
        break;
    }
    // The temporary is released only after the store has read it, and only if one was taken.
    if (!constant_index) release_expression_temp();
}
