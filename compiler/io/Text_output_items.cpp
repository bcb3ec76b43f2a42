#include "compiler/io/Text_output_items.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <string>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w3 = "WREG3";

// The jump after a routine's call that a refusing device takes: the routine clears the carry.
void emit_timeout_jump(std::uint8_t timeout_jump, const std::string& timeout_label) {
    if (timeout_jump == 1) emit_goto_on_bit(0, "SR", 0, timeout_label);
}

// The bytes one element of the array type takes.
std::int32_t element_width(Type_code type) {
    return type_byte_count(array_element_type(type));
}

// The item after a "_CPROC_" marker, a macro name (refused) or a plain item, read and
// resolved into value. False after an error.
bool read_operand(Value_record& value) {
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") return call_procedure_for_value(0, value);
    if (item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    return read_resolved_operand(value);
}

// The character after REP: its code when it is a constant or a quoted character (code >= 0),
// or the start of an expression to compile later (expression_start >= 0), or a byte operand
// by name. False after an error.
struct Rep_character {
    int code = -1;
    int expression_start = -1;
    std::string operand;
};

bool read_rep_character(Rep_character& c) {
    const char first = skip_blanks();
    if (first == '"') {
        if (scan_pos + 1 >= line_length) {
            report_error_text_pass3(error_code::text, "Missing Quote");
            return false;
        }
        c.code =
            static_cast<unsigned char>(line_as_written[static_cast<std::size_t>(scan_pos + 1)]);
        scan_pos += 2;
        if (skip_blanks() != '"') {
            report_error_text_pass3(error_code::text, "Missing Quote");
            return false;
        }
        ++scan_pos;
        return true;
    }
    if (prescan_expression() > 1) {
        c.expression_start = scan_pos;
        scan_pos = prescan_end_pos;
        return true;
    }
    read_dotted_item();
    const Value_record character = resolve_value(1, item_text);
    if (character.type == type_int_constant)
        c.code = static_cast<int>(parse_integer_literal(character.text) & 0xFF);
    else
        c.operand = character.text;
    return true;
}

// The resolved count operand of REP moved to a byte in W3. False after a refusal that stops
// the item; an operand of an unsupported type is reported and the item goes on.
bool load_rep_count(const Value_record& count) {
    const std::string& text = count.text;
    switch (count.type) {
    case type_byte:
        move_byte_to_byte(text, w3);
        return true;
    case type_word:
        move_word_to_byte(text, w3);
        return true;
    case type_dword:
        move_dword_to_byte(text, w3);
        return true;
    case type_bit:
        move_bit_to_byte(text, static_cast<std::uint8_t>(count.aux & 0xFF), w3);
        return true;
    case type_label:
        move_label_to_byte(text, w3);
        return true;
    case type_float:
        convert_float_to_byte_by_sign(text, w3, false);
        return true;
    case type_double:
        convert_double_to_byte_by_sign(text, w3, false);
        return true;
    case type_int_constant:
        load_byte_constant(std::to_string(parse_integer_literal(text) & 0xFF), w3);
        return true;
    case type_float_constant:
        load_real_constant_to_byte(text, w3);
        return true;
    case type_string:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        report_error_text_pass3(error_code::text, "Array or String variables not supported by Rep");
        return false;
    default:
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return true;
    }
}

// W1 := the RAM address the STR operand's bytes start at. False after a refusal.
bool load_str_base(const Value_record& operand) {
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_string:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        load_immediate_to_word(text, w1);
        return true;
    case type_byte:
        move_byte_to_word(text, w1, Move_signs{operand.is_signed, false});
        return true;
    case type_word:
        move_word_to_word(text, w1);
        return true;
    case type_dword:
        move_dword_to_word(text, w1);
        return true;
    case type_float:
        convert_float_to_word_by_sign(text, w1, false);
        return true;
    case type_double:
        convert_double_to_word_by_sign(text, w1, false);
        return true;
    case type_label:
        move_label_to_word(text, w1);
        return true;
    default:
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
}

// A string's length value counts its terminator: its declared length and one.

// The bytes a STR count may reach: a string's declared length, an array's size in bytes;
// -1 where nothing bounds it (a variable holding an address).
std::int32_t str_count_limit(Type_code type, std::int32_t length) {
    if (type == type_string) return length - 1;
    if (is_array_type(type)) return length * element_width(type);
    return -1;
}

// The number of bytes STR sends without a count: up to a string's zero, at most its
// declared length and the terminator's place, all of an array's bytes, one byte at the
// address a variable holds.
std::int32_t str_default_count(Type_code type, std::int32_t length) {
    if (type == type_string) return length;
    if (is_array_type(type)) return length * element_width(type);
    return 1;
}

// The count after a "\" of STR: a constant within the operand's size. False after an error.
bool read_str_count(Type_code type, std::int32_t length, std::int32_t& count) {
    ++scan_pos; // the backslash
    Value_record operand;
    if (!read_resolved_operand(operand)) return false;
    if (operand.type != type_int_constant) {
        report_error_pass3(error_code::str_length_not_constant);
        return false;
    }
    const std::uint64_t value = parse_integer_literal(operand.text);
    const std::int32_t limit = str_count_limit(type, length);
    if ((limit >= 0 && value > static_cast<std::uint64_t>(limit)) || value > 0xFFFF) {
        report_error_text_pass3(error_code::text, "Str length is larger than the Array or String");
        return false;
    }
    count = static_cast<std::int32_t>(value);
    return true;
}

// The address of a CSTR string into W0 (W0:W1 with 32-bit code-memory addresses) from the
// resolved operand.
void load_cstr_address(const Value_record& address) {
    const bool wide = access_upper_64k == 1;
    const std::string& text = address.text;
    const auto bit = static_cast<std::uint8_t>(address.aux & 0xFF);
    switch (address.type) {
    case type_int_constant:
    case type_float_constant: {
        const std::int32_t value = address.type == type_float_constant
                                       ? split_float_constant(text)
                                       : static_cast<std::int32_t>(parse_integer_literal(text));
        load_word_constant(std::to_string(value & 0xFFFF), w0);
        // A constant is an address in the first page.
        if (wide) load_word_constant("0", w1);
        return;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        load_array_element(address.type, wide ? type_dword : type_word, w0,
                           address.is_signed ? 1 : 0);
        return;
    case type_byte:
        wide ? move_byte_to_dword(text, w0, Move_signs{address.is_signed, false})
             : move_byte_to_word(text, w0, Move_signs{address.is_signed, false});
        return;
    case type_word:
        wide ? move_word_to_dword(text, w0, Move_signs{address.is_signed, false})
             : move_word_to_word(text, w0);
        return;
    case type_dword:
        wide ? move_dword_to_dword(text, w0) : move_dword_to_word(text, w0);
        return;
    case type_bit:
        wide ? move_bit_to_dword(text, bit, w0) : move_bit_to_word(text, bit, w0);
        return;
    case type_float:
        wide ? convert_float_to_dword_by_sign(text, w0, false)
             : convert_float_to_word_by_sign(text, w0, false);
        return;
    case type_double:
        wide ? convert_double_to_dword_by_sign(text, w0, false)
             : convert_double_to_word_by_sign(text, w0, false);
        return;
    case type_label:
        wide ? move_label_to_dword(text, w0) : move_label_to_word(text, w0);
        return;
    default:
        return;
    }
}

// A macro call between braces, its value as the CSTR address. False after an error.
bool compile_braced_macro(Type_code width) {
    ++scan_pos; // the "{"
    skip_blanks();
    peek_dotted_item();
    const std::string name = item_text;
    if (name.empty() || !find_macro(0, name)) {
        report_error_text_pass3(error_code::unsupported_type, name);
        return false;
    }
    read_dotted_item();
    if (!compile_macro_call(1, name, width, false, w0, 0)) return false;
    if (skip_blanks() != '}') {
        report_error_pass3(error_code::macro_brace_missing);
        return false;
    }
    ++scan_pos;
    return true;
}

} // namespace

bool compile_rep_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t) {
    declare_system_variable("BPF");
    request_library_routine("__rep");
    read_word();
    skip_blanks();

    Rep_character character;
    if (!read_rep_character(character)) return false;

    if (skip_blanks() != '\\') {
        report_error_text_pass3(error_code::invalid_modifier, "Rep");
        return false;
    }
    ++scan_pos;
    skip_blanks();

    // The count goes to W3 before the character to W0, which must still hold it at the call.
    peek_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (item_is_quoted == 0 && item_text != "_CPROC_" && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        Value_record count;
        if (!call_procedure_for_value(0, count)) return false;
        if (!load_rep_count(count)) return false;
    } else if (prescan_expression() > 1) {
        compile_expression(type_byte, w3, 0, false);
    } else {
        Value_record count;
        if (!read_operand(count)) return false;
        if (!load_rep_count(count)) return false;
    }

    if (character.expression_start >= 0) {
        const int end = scan_pos;
        scan_pos = character.expression_start;
        compile_expression(type_byte, w0, 0, false);
        scan_pos = end;
    } else if (character.code >= 0) {
        load_byte_constant_to_w0(std::to_string(character.code));
    } else {
        move_byte_to_w0(character.operand);
    }
    emit_call("__rep");
    emit_timeout_jump(timeout_jump, timeout_label);
    return true;
}

bool compile_str_output_item(std::uint8_t, std::uint8_t, const std::string& routine) {
    read_word();
    skip_blanks();
    Value_record operand;
    if (!read_operand(operand)) return false;
    const Type_code type = operand.type;
    const std::int32_t length = operand.aux;
    if (!load_str_base(operand)) return false;

    std::int32_t count = str_default_count(type, length);
    if (skip_blanks() == '\\' && !read_str_count(type, length, count)) return false;
    // Nothing to send; the loops below send their first byte before their test.
    if (count == 0) return true;

    load_word_constant("0", w3);
    emit_label("1");
    if (type == type_string) {
        emit_instruction("Mov.b [W1 + W3],W0");
        emit_instruction("Cp0.b W0");
        emit_instruction("Bra Z,2f");
        emit_instruction("Push W3");
        emit_instruction("Push W1");
    } else {
        emit_instruction("Push W3");
        emit_instruction("Push W1");
        emit_instruction("Mov.b [W1 + W3],W0");
    }
    emit_call(routine);
    emit_instruction("Pop W1");
    emit_instruction("Pop W3");
    emit_instruction("Inc.w W3,W3");
    load_word_constant(std::to_string(count - 1), w0);
    emit_instruction("Sub.w W3,W0,[W15]");
    emit_instruction("Bra LEU,1b");
    if (type == type_string) emit_label("2");
    return true;
}

bool compile_cstr_output_item(std::uint8_t timeout_jump, const std::string& timeout_label,
                              std::uint8_t to_ram_string, std::uint8_t read_keyword) {
    if (flash_capable == 0) {
        report_error_text_pass3(error_code::text, "Cstr not supported with this device");
        return false;
    }
    const std::string routine =
        to_ram_string == 1 ? "__code_string__to_RAM_string" : "__code_string__out";
    request_library_routine(routine);
    if (read_keyword == 1) read_word();
    skip_blanks();

    const Type_code width = access_upper_64k == 1 ? type_dword : type_word;
    peek_dotted_item();
    const std::string word = item_text;
    const bool quoted = item_is_quoted != 0;
    if (!quoted && !word.empty() && find_macro(0, word)) {
        report_error_text_pass3(error_code::macro_needs_braces, word);
        return false;
    }
    if (!quoted && is_protected_keyword(word)) {
        report_error_text_pass3(error_code::protected_keyword, word);
        return false;
    }
    if (!quoted && !word.empty() && lookup_keyword(word) >= 0) {
        if (!compile_function_source(word, width, w0, 0)) return false;
    } else if (skip_blanks() == '{') {
        if (!compile_braced_macro(width)) return false;
    } else if (prescan_expression() > 1) {
        compile_expression(width, w0, 0, false);
    } else {
        read_dotted_item();
        const Value_record address = resolve_value(1, item_text);
        const Type_code type = address.type;
        if (type == type_string) {
            report_error_text_pass3(error_code::unsupported_type, item_text);
            return false;
        }
        if (type == type_quoted_string) {
            report_error_pass3(error_code::quoted_string_misplaced);
            return false;
        }
        load_cstr_address(address);
    }
    emit_call(routine);
    emit_timeout_jump(timeout_jump, timeout_label);
    return true;
}

bool compile_estr_output_item(std::uint8_t, const std::string&, int) {
    report_error_text_pass3(error_code::text,
                            "The Estr modifier is not supported with Korvex24 yet");
    return false;
}

void emit_string_output_loop(std::uint8_t, const std::string& source, const std::string& routine,
                             const std::string& element_destination, Type_code destination_type,
                             std::int32_t count, const std::string& index_register) {
    // The loop sends its first element before its test.
    if (count <= 0) return;
    const std::string& index = index_register;
    const std::string index_name = get_w_register_name(index);
    load_word_constant("0", index);
    emit_label("1");
    emit_instruction("Push " + index_name);
    array_dispatch::call_load_member(array_steps::Array_kind::byte, array_dispatch::Load_kind::byte,
                                     source, {array_dispatch::Index_form::word, index, 0}, w0, 0, 0,
                                     false, false); // a string's characters have no sign
    // The destination is a register, which holds the character unsigned.
    switch (destination_type) {
    case type_byte:
        move_byte_to_byte(w0, element_destination);
        break;
    case type_word:
        move_byte_to_word(w0, element_destination, Move_signs{false, false});
        break;
    case type_dword:
        move_byte_to_dword(w0, element_destination, Move_signs{false, false});
        break;
    case type_float:
        convert_byte_to_float(w0, element_destination, false);
        break;
    case type_double:
        convert_byte_to_double(w0, element_destination, false);
        break;
    default:
        break;
    }
    emit_call(routine);
    emit_instruction("Pop " + index_name);
    emit_instruction("Inc.w " + index_name + "," + index_name);
    load_word_constant(std::to_string(count - 1), w1);
    emit_instruction("Sub.w " + index_name + ",W1,[W15]");
    emit_instruction("Bra LEU,1b");
}
