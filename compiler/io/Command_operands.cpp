/*
 * Takes a device command's operand through separate steps: the item is peeked, checked for a macro
 * name or an expression, then read, resolved and loaded into a register. The steps share the
 * scanner's state (scan_pos, item_text, item_is_quoted), so their order matters. The look-ahead
 * checks put scan_pos back, which lets a command run them before it reads the operand for good.
 */
#include "compiler/io/Command_operands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <optional>

// Judges the item left by the latest peek, so a peek must come first. A quoted item passes even if
// its text matches a macro.
bool refuses_macro_operand() {
    return item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text) &&
           refuse_macro_name();
}

bool operand_is_expression() {
    // A+1 counts 2 operands and is an expression; a lone A counts 1 and is left to the
    // single-operand read.
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    peek_dotted_item();
    return operands > 1;
}

bool reports_missing_operand() {
    const int start = scan_pos;
    const char next = skip_blanks_on_line();
    scan_pos = start;
    if (next != 0 && next != ',' && next != ']' && !is_statement_end_char(next)) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

bool read_resolved_operand(std::string& item, Value_record& value) {
    read_dotted_item();
    // An empty quoted string has no text but is still an item, so the quote flag keeps it from
    // counting as missing.
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    item = item_text;
    value = resolve_value(1, item);
    return true;
}

bool read_resolved_operand(Value_record& value) {
    std::string item;
    return read_resolved_operand(item, value);
}

// The resolved operand (an array element, a constant or a variable) into the register as a
// byte or a word; false, with nothing written, for a kind that has no such load.
bool load_resolved_operand(const Value_record& value, Type_code dest_type, const std::string& reg) {
    const std::string& text = value.text;
    const bool into_byte = dest_type == type_byte;
    switch (value.type) {
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        load_array_element(value.type, dest_type, reg, 0);
        return true;
    case type_int_constant:
        // The word path keeps the low 16 bits, so 70000 loads as 4464 and -1 as 65535.
        if (into_byte)
            load_byte_constant(text, reg);
        else
            load_word_constant(std::to_string(parse_integer_literal(text) & 0xFFFF), reg);
        return true;
    case type_float_constant:
        if (into_byte)
            load_real_constant_to_byte(text, reg);
        else
            load_word_constant(std::to_string(split_float_constant(text) & 0xFFFF), reg);
        return true;
    default:
        break;
    }
    const std::optional<Prefix_kind> kind = value_kind(value.type);
    // Looked up before any code is emitted, so the caller can still choose its own error for the
    // refused kind.
    if (!kind) return false;
    move_value(*kind, into_byte ? Prefix_kind::byte : Prefix_kind::word,
               {text, static_cast<std::uint8_t>(value.aux & 0xFF), reg, 0});
    return true;
}

bool compile_bracketed_items(const std::function<bool()>& item) {
    item_count = 0;
    char c = 0;
    for (;;) {
        if (!item()) return false;
        c = skip_blanks();
        if (!expect_comma_or_close_bracket()) return false;
        // For A,B] c is ',' and then ']'. A line that ends after a comma also stops the loop, with
        // c still ',', which the bracket check below has to judge.
        if (c == ']' || scan_pos >= line_length) break;
    }
    if (!check_close_bracket(c)) return false;
    // Steps over the ']' so the end check starts behind it. That check returns true when it finds
    // something wrong, hence the negation.
    ++scan_pos;
    return !check_statement_end();
}
