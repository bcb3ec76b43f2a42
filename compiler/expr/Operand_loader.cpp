#include "compiler/expr/Operand_loader.h"

#include "compiler/core/Array_access_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Variable_counter.h"

#include <optional>

namespace {

using K = Prefix_kind;

// The destination of one argument. acc is W0, whose name is not used. The commands load
// into registers and the compiler's own variables, which hold no sign.
struct Destination {
    Type_code type;
    const std::string& name;
    std::uint8_t bit;
    bool is_signed = false;
};

// The resolved operand the rows read, copied before any generator resolves another.
struct Source {
    std::string text;
    std::uint8_t bit;
    std::uint8_t is_signed;
};

bool refuse(const std::string& text) {
    report_error_text_pass3(error_code::unsupported_type, text);
    return false;
}

bool is_accumulator(const Destination& d) {
    return d.type == type_wreg;
}

// An integer constant: the value as signed decimal text, or its low byte where the member
// works in a byte or a bit.
bool load_integer_constant(char prefix, const std::string& s, const Destination& d) {
    const std::uint32_t v = parse_integer_literal(s);
    const std::string value = std::to_string(static_cast<std::int32_t>(v));
    const std::string low = std::to_string(v & 0xFF);
    switch (d.type) {
    case type_byte:
        if (prefix == '\0') load_byte_constant(value, d.name);
        apply_prefix(prefix, K::constant, K::byte, {low, 0, d.name, 0, false, d.is_signed});
        return true;
    case type_word:
        if (prefix == '\0') load_word_constant(value, d.name);
        apply_prefix(prefix, K::constant, K::word, {value, 0, d.name, 0, false, d.is_signed});
        return true;
    case type_dword:
        if (prefix == '\0') load_dword_constant(value, d.name);
        apply_prefix(prefix, K::constant, K::dword, {value, 0, d.name, 0, false, d.is_signed});
        return true;
    case type_bit:
        // A bit takes bit 0 of the value, as every other way into a bit does.
        if (prefix == '\0') load_bit_constant((v & 1u) != 0 ? "1" : "0", d.name, d.bit);
        apply_prefix(prefix, K::constant, K::bit, {low, 0, d.name, d.bit, false, d.is_signed});
        return true;
    case type_wreg:
        if (prefix == '\0') load_byte_constant_to_w0(low);
        apply_prefix(prefix, K::constant, K::acc, {low, 0, "", 0});
        return true;
    case type_float:
        if (prefix == '~') {
            report_error_text_pass3(error_code::text, "Cannot complement a float");
            return true;
        }
        if (prefix == '\0') load_float_constant(s, d.name);
        apply_prefix(prefix, K::constant, K::float32, {s, 0, d.name, 0, false, d.is_signed});
        return true;
    case type_double:
        if (prefix == '~') {
            report_error_text_pass3(error_code::text, "Cannot complement a double");
            return true;
        }
        if (prefix == '\0') load_double_constant(s, d.name);
        apply_prefix(prefix, K::constant, K::float64, {s, 0, d.name, 0, false, d.is_signed});
        return true;
    default:
        return true;
    }
}

// A float constant: a "-" is written into its text; it loads highest word first.
bool load_float_constant_operand(char prefix, const std::string& s, const Destination& d) {
    std::string t = s;
    if (prefix == '-') t = "-" + s;
    if (prefix == '~') report_error_text_pass3(error_code::text, "Cannot complement a double");
    switch (d.type) {
    case type_byte:
        load_real_constant_to_byte(t, d.name);
        break;
    case type_word:
        load_real_constant_to_word(t, d.name);
        break;
    case type_dword:
        load_real_constant_to_dword(t, d.name);
        break;
    case type_bit:
        load_real_constant_to_bit(t, d.name, d.bit);
        break;
    case type_wreg:
        load_real_constant_to_w0(t);
        break;
    case type_float:
        load_float_constant_high_first(t, d.name);
        break;
    case type_double:
        load_double_constant_high_first(t, d.name);
        break;
    default:
        break;
    }
    return true;
}

// A variable into the accumulator: its low byte (a float as a signed integer) into W0.
bool load_variable_to_accumulator(char prefix, K source, const Source& s) {
    if (prefix == '\0') {
        switch (source) {
        case K::byte:
            move_byte_to_byte(s.text, "WREG0");
            break;
        case K::word:
            move_word_to_byte_in_w0(s.text);
            break;
        case K::dword:
            move_dword_to_byte_in_w0(s.text);
            break;
        case K::bit:
            move_bit_to_w0(s.text, s.bit);
            break;
        case K::float32:
            convert_float_to_wreg_signed(s.text);
            break;
        default:
            convert_double_to_word_by_sign(s.text, "WREG0", false);
            break;
        }
        return true;
    }
    // The negate family has no double member into the accumulator: a word in W0 serves.
    if (source == K::float64)
        apply_prefix(prefix, K::float64, K::word, {s.text, 0, "WREG0", 0, s.is_signed != 0, false});
    else
        apply_prefix(prefix, source, K::acc, {s.text, s.bit, "", 0, s.is_signed != 0, false});
    return true;
}

bool is_real(K kind) {
    return kind == K::float32 || kind == K::float64;
}

bool load_variable(char prefix, K source, const Source& s, const Destination& d) {
    if (prefix == '~' && is_real(source)) return refuse(s.text);
    if (is_accumulator(d)) return load_variable_to_accumulator(prefix, source, s);
    const std::optional<K> dest = value_kind(d.type);
    if (!dest) return true;
    if (prefix == '~' && is_real(*dest)) {
        const bool narrow = source == K::byte || source == K::word;
        if (narrow || (source == K::dword && *dest == K::float64)) {
            report_error_pass3(error_code::syntax);
            return false;
        }
        if (source == K::bit && *dest == K::float64) return refuse(s.text);
    }
    const Prefix_operands operands{s.text, s.bit, d.name, d.bit, s.is_signed != 0, d.is_signed};
    if (prefix == '\0')
        move_value(source, *dest, operands);
    else
        apply_prefix(prefix, source, *dest, operands);
    return true;
}

// A label's code address; the prefix then works on the destination.
bool load_label(char prefix, const Source& s, const Destination& d) {
    switch (d.type) {
    case type_byte:
        move_label_to_byte(s.text, d.name);
        apply_prefix_in_place(prefix, K::byte, d.name, 0, d.is_signed);
        return true;
    case type_word:
        move_label_to_word(s.text, d.name);
        apply_prefix_in_place(prefix, K::word, d.name, 0, d.is_signed);
        return true;
    case type_dword:
        move_label_to_dword(s.text, d.name);
        apply_prefix_in_place(prefix, K::dword, d.name, 0, d.is_signed);
        return true;
    case type_float:
        reject_label_to_float(s.text, d.name);
        apply_prefix_in_place(prefix, K::float32, d.name, 0, d.is_signed);
        return true;
    case type_double:
        reject_label_to_double(s.text, d.name);
        apply_prefix_in_place(prefix, K::float64, d.name, 0, d.is_signed);
        return true;
    case type_wreg:
        emit_w0_mov_byte_literal(s.text);
        apply_prefix_in_place(prefix, K::acc, "", 0, false);
        return true;
    case type_bit:
        return refuse(s.text);
    default:
        return true;
    }
}

// The prefix on a destination that something else has loaded.
void apply_prefix_to_destination(char prefix, const Destination& d) {
    if (is_accumulator(d)) {
        apply_prefix_in_place(prefix, K::acc, "", 0, false);
        return;
    }
    if (const std::optional<K> kind = value_kind(d.type))
        apply_prefix_in_place(prefix, *kind, d.name, d.bit, d.is_signed);
}

// The element of the array named by the current item, at the index that follows it.
bool load_array_element(char prefix, Type_code array_type, std::uint8_t array_signed,
                        const Destination& d) {
    static const std::string no_name;
    const std::string& name = is_accumulator(d) ? no_name : d.name;
    const std::int32_t bit = d.type == type_bit ? d.bit : 0;
    switch (array_type) {
    case type_byte_array:
        element_load_byte(d.type, name, bit);
        break;
    case type_word_array:
        element_load_word(d.type, name, bit);
        break;
    case type_dword_array:
        element_load_dword(d.type, name, bit);
        break;
    default:
        element_load_float(array_signed, d.type, name, bit);
        break;
    }
    apply_prefix_to_destination(prefix, d);
    return true;
}

// The resolved operand into the destination, by its kind.
bool load_resolved_operand(char prefix, const Value_record& v, const Destination& d) {
    const Type_code type = v.type;
    const Source s{v.text, static_cast<std::uint8_t>(v.aux & 0xFF),
                   static_cast<std::uint8_t>(v.is_signed ? 1 : 0)};
    switch (type) {
    case type_quoted_string:
        report_error_text_pass3(error_code::text,
                                "Quoted character strings not supported at this Position");
        return false;
    case type_int_constant:
        return load_integer_constant(prefix, s.text, d);
    case type_float_constant:
        return load_float_constant_operand(prefix, s.text, d);
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return load_array_element(prefix, type, s.is_signed, d);
    case type_label:
        return load_label(prefix, s, d);
    default:
        break;
    }
    if (const std::optional<K> source = value_kind(type))
        return load_variable(prefix, *source, s, d);
    return refuse(item_text_as_written);
}

// A command used as a function: it compiles its value into the destination itself.
bool load_command_value(char prefix, bool opened, const Destination& d) {
    const std::string command = item_text;
    if (!compile_function_source(command, d.type, d.name, d.bit)) {
        report_error_text_pass3(error_code::text, "Incorrect use of command " + command);
        return false;
    }
    report_warning_pass4(warning_code::text,
                         "Command " + command +
                             " used at this Position may overwrite the original command's "
                             "System variables. Use with caution");
    if (value_kind(d.type))
        apply_prefix_to_destination(prefix, d);
    else
        report_error_text_pass3(error_code::unsupported_type, "This");
    if (opened) match_close_paren(1);
    return true;
}

// A procedure call: compiled with its arguments, its result variable becomes the operand. A
// bit result is held as 0 or 1 in the result word, so it is that word.
bool load_procedure_result(Value_record& value) {
    if (!call_procedure_for_value(0, value)) return false;
    if (value.type == type_bit) {
        value.type = type_word;
        value.aux = 0;
        value.bit = 0;
    }
    return true;
}

// The operand count of the argument. After a consumed "(" the operands inside it are counted
// first; when it closes, they are counted again from the "(", so that "(A + B) * C" is one
// expression and not "A + B" with "* C" left over. An unclosed one is the loader's to report.
std::int32_t count_operands(int round_paren_pos) {
    const std::int32_t inside = prescan_expression();
    if (round_paren_pos < 0 || upper_char_at(prescan_end_pos) != ')') return inside;
    const int here = scan_pos;
    scan_pos = round_paren_pos;
    const std::int32_t count = prescan_expression();
    scan_pos = here;
    return count;
}

// Nothing stands before the end of the argument (skip_blanks gives a blank only when the line
// ends in blanks).
bool argument_is_empty() {
    if (!item_text.empty() || item_is_quoted != 0) return false;
    const char c = skip_blanks();
    return c == '\0' || c == ' ' || c == ')' || is_statement_end_char(c) || is_separator_char(c);
}

} // namespace

bool load_operand(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    const Destination d{dest_type, dest_name, static_cast<std::uint8_t>(dest_bit & 0xFF)};

    skip_blanks();
    const int argument_start = scan_pos;
    bool opened = accept_open_paren();
    int round_paren_pos = opened && upper_char_at(scan_pos - 1) == '(' ? scan_pos - 1 : -1;
    const char sign = skip_sign_char();
    const char prefix = sign == '-' || sign == '~' ? sign : '\0';
    const int sign_pos = scan_pos - 1;
    // A sign before the parenthesis, as in -(A), wraps the operand the same way.
    if (!opened && prefix != '\0' && skip_blanks() == '(') {
        round_paren_pos = scan_pos;
        opened = accept_open_paren();
    }

    peek_dotted_item();
    if (item_is_quoted == 0 && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    // Reported before the pre-scan, which would only find no value.
    if (argument_is_empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }

    if (count_operands(round_paren_pos) > 1) {
        // The whole argument is an expression, its sign and its parenthesis included.
        if (round_paren_pos >= 0)
            scan_pos = argument_start;
        else if (prefix != '\0')
            scan_pos = sign_pos;
        compile_expression(d.type, d.name, d.bit, d.is_signed);
        if (round_paren_pos >= 0) return true;
    } else {
        peek_dotted_item();
        const bool quoted = item_is_quoted != 0;
        Value_record operand;
        if (!quoted && item_text == "_CPROC_") {
            if (!load_procedure_result(operand)) return false;
        } else if (!quoted && lookup_keyword(item_text) >= 0) {
            return load_command_value(prefix, opened, d);
        } else {
            read_dotted_item();
            if (item_text.empty()) {
                report_error_pass3(error_code::item_missing);
                return false;
            }
            operand = resolve_value(1, item_text);
            if (operand.type == type_int_constant && is_wide_decimal(item_text))
                operand.text = item_text; // its whole value for a float or a double
        }
        if (!load_resolved_operand(prefix, operand, d)) return false;
    }

    if (opened && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    return true;
}
