#include "compiler/procedures/Procedure_calls.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Call_temporaries.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Char_class.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One parameter as an argument is loaded into it.
struct Parameter {
    Type_code type = type_word;
    std::string text; // the variable the argument goes into
    std::int32_t aux = 0;
    std::uint8_t is_signed = 0;
    std::uint8_t by_ref = 0;
};

Parameter parameter_at(const Procedure_params& params, int i) {
    const auto k = static_cast<std::size_t>(i);
    return {static_cast<Type_code>(params.param_types[k]), params.param_texts[k],
            params.param_aux[k], params.param_signed[k], params.param_by_ref[k]};
}

bool is_array_code(Type_code type) {
    return type == type_byte_array || type == type_word_array || type == type_dword_array ||
           type == type_float_array;
}

const char* array_kind_word(Type_code type) {
    switch (type) {
    case type_byte_array:
        return "Byte";
    case type_word_array:
        return "Word";
    case type_dword_array:
        return "Dword";
    default:
        return "Float";
    }
}

void refuse_type(const std::string& item) {
    report_error_text_pass3(error_code::unsupported_type, item);
}

// Past an argument that has no parameter to receive it, up to the "," or ")" that ends it at
// bracket depth 0; quoted texts are passed over whole.
void skip_surplus_argument() {
    int depth = 0;
    while (scan_pos < line_length) {
        const char c = upper_char_at(scan_pos);
        if (c == '"') {
            ++scan_pos;
            while (scan_pos < line_length && upper_char_at(scan_pos) != '"') {
                if (upper_char_at(scan_pos) == '\\') ++scan_pos;
                ++scan_pos;
            }
            ++scan_pos;
            continue;
        }
        if (depth == 0 && (c == ',' || c == ')' || is_statement_end_char(c))) return;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        ++scan_pos;
    }
}

// Over the rest of an argument list that was not compiled, so that an operand's caller goes
// on behind the call.
void skip_to_closing_bracket() {
    for (;;) {
        skip_surplus_argument();
        if (scan_pos >= line_length) return;
        const char c = upper_char_at(scan_pos);
        if (is_statement_end_char(c)) return;
        ++scan_pos;
        if (c == ')') return;
    }
}

// Copies n elements of the source array into the parameter array: bytes for a byte array,
// words for the others (n counts words there). A REPEAT holds at most 16384 repeats; a longer
// copy counts down W2.
void copy_array_words_or_bytes(bool bytes, std::int32_t n, const std::string& dest,
                               const std::string& source) {
    // Nothing to copy: a REPEAT of n - 1 would be a count of -1.
    if (n < 1) return;
    load_immediate_to_word(dest, "WREG1");
    load_immediate_to_word(source, "WREG0");
    const auto move = [bytes] {
        if (bytes)
            move_byte_to_byte("[W0++]", "[W1++]");
        else
            move_word_to_word("[W0++]", "[W1++]");
    };
    if (n <= 16384) {
        emit_instruction("Repeat #" + std::to_string(n - 1));
        move();
        return;
    }
    load_word_constant(std::to_string(n), "WREG2");
    emit_label("1");
    move();
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
}

// The whole array into the parameter array of the same kind, its length the parameter's.
void copy_whole_array(const Parameter& p, const std::string& source) {
    switch (p.type) {
    case type_byte_array:
        copy_array_words_or_bytes(true, p.aux, p.text, source);
        break;
    case type_word_array:
        copy_array_words_or_bytes(false, p.aux, p.text, source);
        break;
    default: // dword and float arrays: two words an element
        copy_array_words_or_bytes(false, 2 * p.aux, p.text, source);
        break;
    }
}

// The string routine copies a string (or a byte array's bytes) of the parameter's size from
// the address in W0 to the parameter's.
void copy_into_string(const Parameter& p, const std::function<void()>& source_into_w0) {
    request_library_routine("__load_String_to_String");
    load_immediate_to_word(p.text, "WREG1");
    source_into_w0();
    load_word_constant(std::to_string(p.aux), "WREG2");
    emit_call("__load_String_to_String");
}

void copy_string_variable(const Parameter& p, const std::string& source) {
    copy_into_string(p, [&source] { load_immediate_to_word(source, "WREG0"); });
}

void copy_code_memory_string(const Parameter& p, const std::string& label) {
    copy_into_string(p, [&label] { move_psv_label_to_word(label, "WREG0"); });
}

// A code-memory table's bytes into a parameter array.
void copy_code_memory_table(const Parameter& p, const std::string& label) {
    request_library_routine("__load_RAM_from_code_memory");
    emit_instruction("Push.w W12");
    load_immediate_to_word(p.text, "WREG12");
    if (access_upper_64k != 0)
        move_label_to_dword(label, "WREG0");
    else
        move_label_to_word(label, "WREG0");
    const std::int32_t bytes = p.type == type_byte_array   ? p.aux
                               : p.type == type_word_array ? 2 * p.aux
                                                           : 4 * p.aux;
    load_word_constant(std::to_string(bytes), "WREG2");
    emit_call("__load_RAM_from_code_memory");
    emit_instruction("Pop.w W12");
}

// A whole array (its name alone) as the argument.
bool pass_whole_array(const Parameter& p, const std::string& item, const Value_record& value) {
    const Type_code array = value.type;
    const std::string& source = value.text;
    if (is_array_code(p.type)) {
        if (p.type == array) {
            copy_whole_array(p, source);
            return true;
        }
        switch (p.type) {
        case type_byte_array:
            report_error_text_pass3(error_code::text,
                                    "Can only load a byte array with a byte array's contents");
            break;
        case type_word_array:
            report_error_text_pass3(error_code::text,
                                    "Can only load a word array with a word array's contents");
            break;
        case type_dword_array:
            report_error_text_pass3(
                error_code::text,
                "Can only load a dword array with another dword array's contents");
            break;
        default:
            report_error_text_pass3(
                error_code::text,
                "Can only load a float array with another float array's contents");
            break;
        }
        return false;
    }
    switch (p.type) {
    case type_byte:
        load_address_to_byte(source, p.text);
        return true;
    case type_word:
        load_immediate_to_word(source, p.text);
        return true;
    case type_dword:
        load_immediate_to_dword(source, p.text);
        return true;
    case type_float:
        load_immediate_to_float(source, p.text);
        return true;
    case type_double:
        load_immediate_to_double(source, p.text);
        return true;
    case type_bit:
        load_immediate_to_bit(source, p.text, static_cast<std::uint8_t>(p.aux & 0xFF));
        return true;
    case type_string:
        // A byte array's bytes make a string; the wider elements do not.
        if (array == type_byte_array) {
            copy_string_variable(p, source);
            return true;
        }
        report_error_text_pass3(error_code::text, std::string("Cannot load a String with a ") +
                                                      array_kind_word(array) +
                                                      " array's contents at this position");
        return false;
    default:
        refuse_type(item);
        return false;
    }
}

// A label (a code table or code label) as the argument.
bool pass_label(const Parameter& p, const std::string& label) {
    const auto bit = static_cast<std::uint8_t>(p.aux & 0xFF);
    switch (p.type) {
    case type_string:
        copy_code_memory_string(p, label);
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        copy_code_memory_table(p, label);
        return true;
    case type_byte:
        move_label_to_byte(label, p.text);
        return true;
    case type_word:
        move_label_to_word(label, p.text);
        return true;
    case type_dword:
        move_label_to_dword(label, p.text);
        return true;
    case type_float:
        reject_label_to_float(label, p.text);
        return true;
    case type_double:
        reject_label_to_double(label, p.text);
        return true;
    case type_bit:
        move_label_to_bit(label, p.text, bit);
        return true;
    default:
        refuse_type("This");
        return false;
    }
}

// A quoted literal: made a string constant in code memory, then passed by its label.
bool pass_quoted_string(const Parameter& p, const std::string& text, std::int32_t length) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, static_cast<int>(length));
    const auto bit = static_cast<std::uint8_t>(p.aux & 0xFF);
    switch (p.type) {
    case type_string:
    case type_byte_array:
        copy_code_memory_string(p, label);
        return true;
    case type_byte:
        move_psv_label_to_byte(label, p.text);
        return true;
    case type_word:
        move_psv_label_to_word(label, p.text);
        return true;
    case type_dword:
        move_psv_label_to_dword(label, p.text);
        return true;
    case type_float:
        reject_psv_label_to_float(label, p.text);
        return true;
    case type_double:
        reject_psv_label_to_double(label, p.text);
        return true;
    case type_bit:
        move_psv_label_to_bit(label, p.text, bit);
        return true;
    default:
        refuse_type("This");
        return false;
    }
}

// A one-character or empty text into a string or byte array: the string it holds, not the
// character code it stands for in a number's place.
bool pass_character_text(const Parameter& p) {
    read_dotted_item();
    copy_code_memory_string(p, new_character_string_constant(item_text));
    return true;
}

// A string variable: copied into a string or byte array; into a byte, word or dword by
// reference its address; into the other scalars the character at the index after its name.
bool pass_string_variable(const Parameter& p, const std::string& source) {
    switch (p.type) {
    case type_string:
    case type_byte_array:
        copy_string_variable(p, source);
        return true;
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_bit:
        if (p.by_ref != 0 && p.type == type_byte) {
            load_address_to_byte(source, p.text);
        } else if (p.by_ref != 0 && p.type == type_word) {
            load_immediate_to_word(source, p.text);
        } else if (p.by_ref != 0 && p.type == type_dword) {
            load_immediate_to_dword(source, p.text);
        } else {
            load_byte_array_element(p.type, p.text, p.aux);
        }
        return true;
    default:
        refuse_type("This");
        return false;
    }
}

// An element of an array (the name is in item_text, its index at the scan position).
bool pass_array_element(const Parameter& p, Type_code array, const std::string& item) {
    switch (p.type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_double:
    case type_bit:
        break;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        // One element cannot fill a whole array.
        refuse_type(item);
        return false;
    default:
        refuse_type("This");
        return false;
    }
    switch (array) {
    case type_byte_array:
        load_byte_array_element(p.type, p.text, p.aux);
        break;
    case type_word_array:
        load_word_array_element(p.type, p.text, p.aux);
        break;
    case type_dword_array:
        load_dword_array_element(p.type, p.text, p.aux);
        break;
    default:
        load_float_array_element(p.is_signed, p.type, p.text, p.aux);
        break;
    }
    return true;
}

// The operand of a kind that needs its own load (label, quoted text, string, array element or
// a byte array into a string), read here.
bool pass_special_operand(const Parameter& p) {
    read_dotted_item();
    const std::string item = item_text;
    const Value_record value = resolve_value(1, item);
    switch (value.type) {
    case type_label:
        return pass_label(p, value.text);
    case type_quoted_string:
        return pass_quoted_string(p, value.text, value.aux);
    case type_string:
        item_text = item;
        return pass_string_variable(p, value.text);
    default:
        item_text = item;
        return pass_array_element(p, value.type, item);
    }
}

// By reference: the parameter receives the operand's address; an operand that is itself a
// by-reference parameter hands on the address it holds. False when the parameter is of a kind
// that takes no address (the value is then loaded).
bool pass_address(const Parameter& p) {
    if (p.type != type_byte && p.type != type_word && p.type != type_dword) return false;
    read_dotted_item();
    const Value_record operand = resolve_value(1, item_text);
    const std::string& source = operand.text;
    const Type_code kind = operand.type;
    if (operand.by_ref == 0) {
        if (p.type == type_byte)
            load_address_to_byte(source, p.text);
        else if (p.type == type_word)
            load_immediate_to_word(source, p.text);
        else
            load_immediate_to_dword(source, p.text);
        return true;
    }
    // The argument widens by its own sign and the parameter's declared one.
    const Move_signs signs{operand.is_signed, p.is_signed != 0};
    if (p.type == type_byte) {
        move_byte_to_byte(source, p.text);
    } else if (p.type == type_word) {
        if (kind == type_byte) move_byte_to_word(source, p.text, signs);
        if (kind == type_word) move_word_to_word(source, p.text);
        if (kind == type_dword) move_dword_to_word(source, p.text);
    } else {
        if (kind == type_byte) move_byte_to_dword(source, p.text, signs);
        if (kind == type_word) move_word_to_dword(source, p.text, signs);
        if (kind == type_dword) move_dword_to_dword(source, p.text);
    }
    return true;
}

bool is_constant_code(Type_code type) {
    return type == type_int_constant || type == type_float_constant ||
           type == type_negative_constant || type == type_complemented_constant;
}

// Any other single operand: by reference its address, else its value with conversion.
bool pass_value_operand(const Parameter& p, Type_code code, const std::string& item) {
    if (p.by_ref != 0 && !is_constant_code(code)) {
        const int start = scan_pos;
        if (pass_address(p)) return true;
        scan_pos = start;
    }
    // A number has no string to copy.
    if (is_array_code(p.type) || p.type == type_string) {
        refuse_type(item);
        return false;
    }
    return load_operand(p.type, p.text, p.aux);
}

// The result of a nested call as the argument. By reference too it is passed by value: the
// result variable is the callee's, not the caller's.
bool pass_call_result(const Parameter& p, const Procedure_result& r, const std::string& callee) {
    const auto result_type = static_cast<Type_code>(r.result_type);
    if (is_array_code(result_type)) {
        if (!is_array_code(p.type)) {
            refuse_type("This");
            return false;
        }
        if (p.type != result_type) {
            report_error_text_pass3(error_code::text,
                                    std::string("Cannot load a ") + array_kind_word(p.type) +
                                        " array with a " + array_kind_word(result_type) +
                                        " array's contents at this position");
            return false;
        }
        copy_whole_array(p, r.result_text);
        return true;
    }
    if (result_type == type_string) {
        if (p.type == type_string || p.type == type_byte_array) {
            copy_string_variable(p, r.result_text);
            return true;
        }
        refuse_type("This");
        return false;
    }
    if (is_array_code(p.type)) {
        refuse_type(callee);
        return false;
    }
    convert_move(result_type, r.result_signed, r.result_text, r.result_aux, p.type, p.is_signed,
                 p.text, p.aux);
    return true;
}

bool compile_call(std::uint8_t in_expression, std::uint8_t as_operand, const std::string& name);

// The nested call whose name is the next word (its marker already read): compiled first, its
// result then loaded into the parameter.
bool pass_nested_call(std::uint8_t in_expression, const Parameter& p) {
    peek_dotted_word();
    const std::string callee = item_text;
    Procedure_result result;
    if (!find_procedure_with_result(callee, result)) return false;
    read_word();
    if (!compile_call(in_expression, 1, callee)) return false;
    return pass_call_result(p, result, callee);
}

// An argument of more than one operand, compiled straight into the parameter.
bool pass_expression(std::uint8_t in_expression, const Parameter& p, std::int32_t operands) {
    if (in_expression != 0 && operands > 2) {
        report_error_text_pass3(
            error_code::text,
            "A maximum of 2 operands supported within a procedure when inside an expression");
        return false;
    }
    compile_expression_into(0, p.type, p.text, static_cast<std::uint8_t>(p.aux & 0xFF),
                            p.is_signed != 0);
    return true;
}

// The operand count of the argument at the scan position, which stays put.
std::int32_t argument_operands() {
    const int start = scan_pos;
    const std::int32_t count = prescan_expression();
    scan_pos = start;
    return count;
}

// The marked call at the scan position is the whole argument: after its name and bracketed
// list the argument ends. The scan position stays put.
bool call_stands_alone() {
    const int start = scan_pos;
    read_word(); // the marker
    read_word(); // the name
    if (skip_blanks() == '(') {
        ++scan_pos;
        skip_to_closing_bracket();
    }
    const char c = skip_blanks();
    scan_pos = start;
    return c == ',' || c == ')' || is_statement_end_char(c);
}

// One argument into parameter p; false when it stops the call.
bool pass_argument(std::uint8_t in_expression, const Parameter& p) {
    skip_blanks();
    const int start = scan_pos;
    peek_dotted_item();
    const bool quoted = item_is_quoted != 0;
    const bool character_text = quoted && quoted_length == 1;
    const std::string item = item_text;
    if (!quoted && find_macro(0, item)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item);
        return false;
    }
    if (!quoted && item == "_CPROC_") {
        // A call that only begins a longer expression is part of that expression.
        if (!call_stands_alone()) return pass_expression(in_expression, p, argument_operands());
        read_word();
        return pass_nested_call(in_expression, p);
    }
    if (!quoted && lookup_keyword(item) >= 0) {
        if (p.by_ref != 0) {
            report_error_text_pass3(error_code::text, "Cannot pass a command by reference");
            return false;
        }
        if (!compile_function_assignment(item, p.is_signed, p.type, p.text, p.aux)) {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + item);
            return false;
        }
        return true;
    }

    // A procedure written without its marker is a call as well.
    const bool is_call = !quoted && !item.empty() && find_procedure(item) >= 0;
    Type_code code = type_none;
    if (!is_call) {
        read_dotted_item();
        const Value_record value = resolve_value(1, item_text);
        code = value.type;
        if (is_array_code(code) && skip_blanks() != '[') return pass_whole_array(p, item, value);
        scan_pos = start;
    }

    const std::int32_t operands = argument_operands();
    if (operands > 1) return pass_expression(in_expression, p, operands);

    if (is_call) return pass_nested_call(in_expression, p);
    if (character_text && (p.type == type_string || p.type == type_byte_array))
        return pass_character_text(p);
    switch (code) {
    case type_label:
    case type_quoted_string:
    case type_string:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return pass_special_operand(p);
    default:
        return pass_value_operand(p, code, item);
    }
}

// True when a call of the procedure `from` runs the body of `target`: it is target itself, or
// its body calls a procedure that does, directly or further down.
bool call_reaches(const std::string& from, const std::string& target, std::set<std::string>& seen) {
    if (from == target) return true;
    if (!seen.insert(from).second) return false;
    const int index = find_procedure(from);
    if (index < 0) return false;
    for (const std::string& called : procedure_table[static_cast<std::size_t>(index)].called_names)
        if (call_reaches(called, target, seen)) return true;
    return false;
}

// True when the argument at the scan position (up to the "," or ")" that ends it at bracket
// depth 0) calls a procedure that runs the body of `target`, which would overwrite target's
// parameters. Quoted texts and numbers are passed over. The scan position stays put.
bool argument_calls_into(const std::string& target) {
    std::set<std::string> seen;
    int depth = 0;
    int pos = scan_pos;
    while (pos < line_length) {
        const char c = upper_char_at(pos);
        if (c == '"') {
            ++pos;
            while (pos < line_length && upper_char_at(pos) != '"') {
                if (upper_char_at(pos) == '\\') ++pos;
                ++pos;
            }
            ++pos;
            continue;
        }
        if (depth == 0 && (c == ',' || c == ')' || is_statement_end_char(c))) return false;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (is_ascii_letter_or_underscore(c)) {
            const int start = pos;
            while (is_ascii_alnum(upper_char_at(pos)) || upper_char_at(pos) == '_') ++pos;
            const std::string word = line_upper.substr(static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(pos - start));
            if (find_procedure(word) >= 0 && call_reaches(word, target, seen)) return true;
            continue;
        }
        if (is_digit(c) || c == '$' || c == '%') {
            // A number's digits (hex letters among them) name nothing.
            ++pos;
            while (is_ascii_alnum(upper_char_at(pos)) || upper_char_at(pos) == '_') ++pos;
            continue;
        }
        ++pos;
    }
    return false;
}

// The loaded parameters are kept on the stack while an argument calls into the procedure
// itself: each exactly its own storage, so that a bit leaves the other bits of its container
// as the nested call left them, and a byte its neighbour.
void push_parameter(const Parameter& p) {
    switch (p.type) {
    case type_byte:
        move_byte_to_w0(p.text);
        emit_push_w0();
        break;
    case type_bit:
        move_bit_to_w0(p.text, static_cast<std::uint8_t>(p.aux & 0xFF));
        emit_push_w0();
        break;
    case type_dword:
        emit_push_dword(p.text);
        break;
    case type_float:
        emit_push_float(p.text);
        break;
    case type_double:
        emit_push_double(p.text);
        break;
    default:
        emit_push_word(p.text);
        break;
    }
}

void pop_parameter(const Parameter& p) {
    switch (p.type) {
    case type_byte:
        emit_instruction("Pop.w W0");
        move_byte_to_byte("WREG0", p.text);
        break;
    case type_bit:
        emit_pop_bit(p.text, static_cast<std::uint8_t>(p.aux & 0xFF));
        break;
    case type_dword:
        emit_pop_dword(p.text);
        break;
    case type_float:
        emit_pop_float(p.text);
        break;
    case type_double:
        emit_pop_double(p.text);
        break;
    default:
        emit_pop_word(p.text);
        break;
    }
}

// Argument i of a call of `name` into its parameter. When an earlier argument is loaded
// already and this one calls into the procedure (the static parameters are shared by every
// call), the loaded parameters are saved around it; an array or string parameter is too large
// for the stack and refuses the call.
bool pass_argument_keeping_loaded(std::uint8_t in_expression, const std::string& name,
                                  const Procedure_params& params, int i) {
    const Parameter p = parameter_at(params, i);
    skip_blanks();
    if (i == 0 || !argument_calls_into(name)) return pass_argument(in_expression, p);
    std::vector<Parameter> loaded;
    for (int k = 0; k < i; ++k) {
        loaded.push_back(parameter_at(params, k));
        if (is_array_code(loaded.back().type) || loaded.back().type == type_string) {
            report_error_text_pass3(error_code::text,
                                    "Cannot call " + name +
                                        " inside its own arguments after an array or string "
                                        "argument");
            return false;
        }
    }
    for (const Parameter& q : loaded) push_parameter(q);
    if (!pass_argument(in_expression, p)) return false;
    for (auto q = loaded.rbegin(); q != loaded.rend(); ++q) pop_parameter(*q);
    return true;
}

// The count check at the closing bracket; the call is still written after either message.
void check_argument_count(int arguments, int parameters) {
    if (arguments > parameters)
        report_error_text_pass3(error_code::text, "Too many parameters");
    else if (arguments < parameters)
        report_error_text_pass3(error_code::text, "Insufficient amount of parameters");
}

// The argument list after its "(": true when its ")" closed it, and false in *stopped after an
// error that stops the call.
bool compile_arguments(std::uint8_t in_expression, const std::string& name,
                       const Procedure_params& params, bool& stopped) {
    stopped = false;
    if (skip_blanks() == ')') {
        ++scan_pos;
        check_argument_count(0, params.param_count);
        return true;
    }
    int count = 0;
    for (;;) {
        if (count < params.param_count) {
            if (!pass_argument_keeping_loaded(in_expression, name, params, count)) {
                stopped = true;
                return false;
            }
        } else {
            // No parameter receives it: nothing is loaded.
            skip_surplus_argument();
        }
        ++count;
        const char c = skip_blanks();
        if (c == ')') {
            ++scan_pos;
            check_argument_count(count, params.param_count);
            return true;
        }
        if (c != ',') {
            if (!is_statement_end_char(c)) report_error_pass3(error_code::comma_missing);
            return false;
        }
        ++scan_pos;
        if (is_statement_end_char(skip_blanks())) return false;
    }
}

bool compile_call(std::uint8_t in_expression, std::uint8_t as_operand, const std::string& name) {
    emit_source_marker();
    if (skip_blanks() != '(') {
        report_error_text_pass3(error_code::text, "Missing opening bracket");
        return false;
    }
    ++scan_pos;
    // In pass 1 no procedure label is known yet, and the call compiles nothing.
    if (!check_label(0, name)) {
        report_error_text_pass3(error_code::text, "Procedure '" + name + "' not found");
        skip_to_closing_bracket();
        return false;
    }
    if (find_procedure(name) < 0) {
        report_error_text_pass3(error_code::text, "No template for the Procedure found");
        skip_to_closing_bracket();
        return false;
    }
    // Shown at the call inside the handler, once the passes before have met both kinds.
    if (note_procedure_call_place(name) && inside_isr == 1)
        report_warning_pass3(
            warning_code::text,
            "Procedure '" +
                procedure_table[static_cast<std::size_t>(find_procedure(name))].written_name +
                "' is called inside an interrupt handler and outside it: its "
                "parameters, result and local variables are not saved, so the "
                "handler's call can change them under the interrupted call");
    const Procedure_params params = get_procedure_params(name);
    bool stopped = false;
    const bool closed = compile_arguments(in_expression, name, params, stopped);
    if (stopped) return false;
    if (!closed) report_error_text_pass3(error_code::text, "Missing closing bracket");
    // The body reuses the temporaries the statement around the call may still hold.
    call_keeping_temporaries(name);
    if (as_operand == 0) check_statement_end();
    return true;
}

} // namespace

void compile_procedure_call(std::uint8_t in_expression, std::uint8_t as_operand,
                            const std::string& name) {
    // The name may be the scanner's own item text, which the arguments overwrite.
    const std::string callee = name;
    compile_call(in_expression, as_operand, callee);
}
