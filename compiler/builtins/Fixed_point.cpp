#include "compiler/builtins/Fixed_point.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Round_to_int.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <charconv>
#include <cstdio>

namespace {

const std::string w0 = "WREG0";

std::string high_byte(const std::string& destination) {
    return destination + "H";
}

// Undeclared names have address 0, which tells nothing.
bool same_address(const std::string& a, const std::string& b) {
    const std::int32_t x = get_operand_address(a);
    return a == b || (x != 0 && x == get_operand_address(b));
}

bool is_word_variable(const std::string& name) {
    const int index = symbol_index(name);
    return index >= 0 && (symbol_table[static_cast<std::size_t>(index)].type & 0xFF) == type_word;
}

void refuse(const std::string& text) {
    report_error_text_pass3(error_code::unsupported_type, text);
}

// A number as text with "." as separator, as fix8_8_from_constant reads it.
std::string number_text(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
    return buffer;
}

// An argument of more than one operand: folded when it holds only constants, otherwise
// compiled into a word whose low byte is the integer part.
void convert_expression(const std::string& dest) {
    if (constant_int_expression == 1 || constant_float_expression == 1) {
        const long double value = eval_float_constant_expression();
        // The evaluator stops with scan_char on the character after the expression.
        if (scan_pos > 0) --scan_pos;
        fix8_8_from_constant(number_text(value), dest);
        return;
    }
    const std::string t = next_expression_temp(type_word);
    compile_expression(type_word, t, 0, false);
    fix8_8_from_byte_variable(t, dest);
    release_expression_temp();
}

// A single operand, resolved, by its kind; sign is the "-" or "~" in front of it, if any,
// and item the operand as written, for messages.
void convert_operand(const Value_record& operand, char sign, const std::string& item,
                     const std::string& dest) {
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_int_constant: {
        const std::uint32_t v = static_cast<std::uint32_t>(constant_text_value(text, true));
        // The complement of the 32-bit value, read as signed: ~3 is -4.
        const std::int64_t value = sign == '-'   ? -static_cast<std::int64_t>(v)
                                   : sign == '~' ? static_cast<std::int32_t>(~v)
                                                 : static_cast<std::int64_t>(v);
        fix8_8_from_constant(std::to_string(value), dest);
        return;
    }
    case type_float_constant:
        fix8_8_from_constant(text, dest);
        return;
    case type_byte:
    case type_word:
    case type_dword:
        if (sign == '-')
            fix8_8_from_negated_byte(text, dest);
        else if (sign == '~')
            fix8_8_from_complemented_byte(text, dest, operand.is_signed);
        else
            fix8_8_from_byte_variable(text, dest);
        return;
    case type_bit:
        if (sign != '\0')
            refuse(item);
        else
            fix8_8_from_bit(text, static_cast<std::uint8_t>(operand.aux), dest);
        return;
    case type_byte_array:
        if (sign != '\0') {
            refuse(item);
            return;
        }
        load_array_element(type_byte_array, type_byte, w0, operand.is_signed ? 1 : 0);
        fix8_8_from_wreg(dest);
        return;
    case type_word_array: {
        if (sign != '\0') {
            refuse(item);
            return;
        }
        const std::string t = next_expression_temp(type_word);
        load_array_element(type_word_array, type_word, t, operand.is_signed ? 1 : 0);
        fix8_8_from_byte_variable(t, dest);
        release_expression_temp();
        return;
    }
    case type_float:
        if (sign == '~') {
            report_error_pass3(error_code::float_complement);
        } else if (sign == '-') {
            negate_float_to_float(text, w0, operand.is_signed, operand.is_signed);
            fix8_8_from_float(w0, dest);
        } else {
            fix8_8_from_float(text, dest);
        }
        return;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return;
    default:
        // Labels, Strings, doubles, 64-bit values and what else no conversion takes.
        refuse(item);
        return;
    }
}

// The 8.8 word of a value: scaled in single precision, rounded to the nearest with ties to even
// (outside the signed 32-bit range 0), its low 16 bits.
std::uint16_t fix8_8_value(double value) {
    const float scaled = static_cast<float>(value * 256.0);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(round_to_int(scaled)) & 0xFFFF);
}

} // namespace

void compile_to_fix8_8(const std::string& destination_name) {
    const std::string dest = destination_name;
    if (!is_word_variable(dest)) {
        report_error_text_pass3(error_code::text,
                                "Assignment variable must be a WORD sized variable");
        return;
    }
    emit_source_marker();
    const bool opened = accept_open_paren();
    peek_dotted_item();
    if (refuse_macro_name()) return;
    if (item_is_quoted == 0 && lookup_keyword(item_text) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return;
    }
    const char c = skip_blanks();
    const char sign = c == '-' || c == '~' ? c : '\0';
    // The argument ends at the bracket's ")": a bracket taken here is not given back, so an
    // expression after the call is no part of it.
    if (prescan_expression() > 1) {
        convert_expression(dest);
    } else {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return;
        }
        std::string item = item_text_as_written.empty() ? item_text : item_text_as_written;
        if (sign != '\0' && !item.empty() && item[0] == sign) item.erase(0, 1);
        const Value_record operand = resolve_value(1, item_text);
        if (line_has_error != 0) return;
        convert_operand(operand, sign, item, dest);
    }
    if (line_has_error != 0) return;
    if (opened && !accept_close_paren()) {
        report_error_pass3(error_code::close_paren_missing);
        return;
    }
    check_statement_end();
}

void fix8_8_from_constant(const std::string& value, const std::string& destination) {
    double v = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, v);
    if (error != std::errc() || end != last) v = 0;
    load_word_constant(std::to_string(fix8_8_value(v)), destination);
}

void fix8_8_from_byte_variable(const std::string& source, const std::string& destination) {
    if (same_address(source, destination)) return;
    load_byte_constant("0", destination);
    move_byte_to_byte(source, high_byte(destination));
}

void fix8_8_from_negated_byte(const std::string& source, const std::string& destination) {
    if (same_address(source, destination)) {
        report_error_pass3(error_code::syntax);
        return;
    }
    load_byte_constant("0", destination);
    move_byte_to_byte(source, w0);
    emit_instruction("Neg.b W0,W0");
    move_byte_to_byte(w0, high_byte(destination));
}

void fix8_8_from_complemented_byte(const std::string& source, const std::string& destination,
                                   bool source_signed) {
    if (same_address(source, destination)) {
        report_error_pass3(error_code::syntax);
        return;
    }
    load_byte_constant("0", destination);
    complement_byte_to_acc(source, source_signed);
    move_byte_to_byte(w0, high_byte(destination));
}

void fix8_8_from_wreg(const std::string& destination) {
    move_byte_to_byte(w0, high_byte(destination));
    load_byte_constant("0", destination);
}

void fix8_8_from_bit(const std::string& variable, std::uint8_t bit,
                     const std::string& destination) {
    load_byte_constant("0", destination);
    move_bit_to_byte(variable, bit, high_byte(destination));
}

void fix8_8_from_float(const std::string& source, const std::string& destination) {
    // The value times 256 (exact in single precision), rounded to the nearest with ties to
    // even by adding and taking away 2^23 to its magnitude (from 2^23 on it is whole); from
    // 2^31 in magnitude on, and for an infinity or a NaN, 0 is converted instead.
    declare_system_variable("_FP_FLAGS");
    const auto two_to_the_23 = [] {
        emit_instruction("Mov.w #0,W2");
        emit_instruction("Mov.w #19200,W3"); // 2^23
    };
    move_float_to_float(source, w0);
    emit_instruction("Mov.w #0,W2");
    emit_instruction("Mov.w #17280,W3"); // 256.0
    request_library_routine("___mulsf3");
    emit_call("___mulsf3");
    emit_instruction("Mov.w W1,W3");
    emit_instruction("Bclr.w W3,#15");
    emit_instruction("Mov.w #19200,W2");
    emit_instruction("Cp.w W3,W2");
    emit_instruction("Bra GEU,1f");
    emit_instruction("Push.w W1");
    emit_instruction("Bclr.w W1,#15");
    two_to_the_23();
    request_library_routine("___addsf3");
    emit_call("___addsf3");
    two_to_the_23();
    request_library_routine("___subsf3");
    emit_call("___subsf3");
    emit_instruction("Pop.w W2");
    emit_instruction("Btsc.w W2,#15");
    emit_instruction("Bset.w W1,#15");
    emit_label("1");
    emit_instruction("Mov.w W1,W3");
    emit_instruction("Bclr.w W3,#15");
    emit_instruction("Mov.w #20224,W2"); // the high word of 2^31
    emit_instruction("Cp.w W3,W2");
    emit_instruction("Bra LTU,2f");
    emit_instruction("Clr.w W0");
    emit_instruction("Clr.w W1");
    emit_label("2");
    request_library_routine("___fixsfsi");
    emit_call("___fixsfsi");
    move_word_to_word(w0, destination);
}
