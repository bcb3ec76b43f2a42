#include "compiler/blocks/For_next.h"

#include "compiler/assign/Scalar_stores.h"
#include "compiler/blocks/Block_statement_support.h"
#include "compiler/blocks/Comparison_keys.h"
#include "compiler/blocks/Comparison_selector.h"
#include "compiler/blocks/Condition_operands.h"
#include "compiler/blocks/Next_steps.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdio>
#include <string>

namespace {

const char* const variable_required =
    "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop instead";

bool is_loop_type(Type_code type) {
    return type == type_byte || type == type_word || type == type_dword || type == type_float ||
           type == type_double;
}

bool is_floating(Type_code type) {
    return type == type_float || type == type_double || type == type_float_constant;
}

bool is_integer(Type_code type) {
    return type == type_byte || type == type_word || type == type_dword;
}

// The next loop temporary, named in temp_name, with every word of the type: a double end or
// start is stored and read in four words, which the shared loop temporaries do not declare.
void next_loop_temporary(Type_code type) {
    next_loop_temp(type);
    if (type != type_double) return;
    const std::string name = temp_name;
    for (const char* part : {"HH", "HHHH", "HHHHHH"}) declare_system_variable(name + part);
    temp_name = name;
}

// The type word of a variable type (byte, word, dword, float, double), or of a step kind
// (num for a constant); empty for any other.
std::string kind_word(Type_code type) {
    switch (type) {
    case type_byte:
        return "byte";
    case type_word:
        return "word";
    case type_dword:
        return "dword";
    case type_float:
        return "float";
    case type_double:
        return "double";
    case type_int_constant:
    case type_float_constant:
        return "num";
    default:
        return "";
    }
}

// The operand kind of the loop test for a variable or end type; none for a type the test does
// not take.
Operand_kind test_kind(Type_code type) {
    switch (type) {
    case type_byte:
        return Operand_kind::B;
    case type_word:
        return Operand_kind::W;
    case type_dword:
        return Operand_kind::D;
    case type_float:
        return Operand_kind::F;
    case type_double:
        return Operand_kind::X;
    case type_int_constant:
    case type_float_constant:
        return Operand_kind::C;
    default:
        return Operand_kind::none;
    }
}

// The store of a value of the source type into a variable of the destination type, with the
// sign '-' or '~' (or '\0') applied.
void assign_value(char sign, Type_code dest_type, const std::string& dest, std::uint8_t dest_signed,
                  const std::string& source, Type_code source_type, bool source_signed) {
    switch (dest_type) {
    case type_byte:
        assign_to_byte(sign, dest, 0, dest_signed, source, source_type, source_signed, 0);
        return;
    case type_word:
        assign_to_word(sign, dest, 0, dest_signed, source, source_type, source_signed, 0);
        return;
    case type_dword:
        assign_to_dword(sign, dest, 0, dest_signed, source, source_type, source_signed, 0);
        return;
    case type_float:
        assign_to_float(sign, dest, 0, dest_signed, source, source_type, source_signed, 0);
        return;
    case type_double:
        assign_to_double(sign, dest, 0, dest_signed, source, source_type, source_signed, 0);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, source);
        return;
    }
}

// A '-' or '~' before a value, consumed; '\0' when there is none.
char sign_char() {
    const char c = skip_sign_char();
    return c == '-' || c == '~' ? c : '\0';
}

// An element load that has not read its index (a loader not built yet) leaves the scan at
// "["; the index is passed over so that the rest of the statement is read alike.
void pass_unread_index() {
    if (skip_blanks() != '[') return;
    int depth = 0;
    for (; scan_pos < line_length; ++scan_pos) {
        const char c = upper_char_at(scan_pos);
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) {
            ++scan_pos;
            return;
        }
    }
}

std::string fixed_15(long double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%.15Lf", value);
    return text;
}

// A constant expression at scan_pos, folded: true when it was one (text and kind set).
bool fold_constant_expression(std::string& text, Type_code& kind) {
    if (constant_int_expression == 1) {
        text = std::to_string(eval_int_constant_expression());
        --scan_pos;
        kind = type_int_constant;
        return true;
    }
    if (constant_float_expression == 1) {
        text = fixed_15(eval_float_constant_expression());
        --scan_pos;
        kind = type_float_constant;
        return true;
    }
    return false;
}

struct Loop {
    std::string top_label, exit_label, next_label;
    std::int32_t for_line = 0;
    std::string variable;
    Type_code variable_type = type_none;
    std::uint8_t variable_signed = 0;
    std::string start, end, step = "1";
    bool end_signed = false;     // the sign of the value the loop test reads as its end
    bool end_minus = false;      // an integer constant end written with a minus: a signed value
    bool end_float_text = false; // a float literal end, which the test takes as its text
    Type_code start_kind = type_none, end_kind = type_none, step_kind = type_int_constant;
    bool step_signed = false; // the step's value's own sign
    // The sign of the value the start assignment moves: a view of a variable gives its own, a
    // temporary the sign of the value put into it, a constant none (its minus is start_sign).
    bool start_signed = false;
    char start_sign = 0, end_sign = 0;
    bool start_signed_applied = false; // the sign was part of what was compiled already
    bool up = true;
    std::string start_procedure;
    std::int32_t saved_loop_temps = 0;
};

// The loop variable; false when the statement ends.
bool read_loop_variable(Loop& loop) {
    peek_dotted_item();
    const std::string word = item_text;
    if (is_protected_keyword(word) || lookup_keyword(word) >= 0) {
        report_error_text_pass3(error_code::protected_keyword, word);
        return false;
    }
    if (find_macro(0, word)) {
        report_error_text_pass3(error_code::macro_call_misplaced, word);
        return false;
    }
    if (prescan_expression() > 1) {
        report_error_text_pass3(error_code::text,
                                "Single Byte, Word, Dword, Float or Double type variable "
                                "Required. Use a Repeat-Until loop instead");
        return false;
    }
    read_dotted_item();
    const Value_record variable = resolve_value(1, item_text);
    loop.variable_signed = variable.is_signed ? 1 : 0;
    const Type_code type = variable.type;
    if (type == type_string) {
        report_error_text_pass3(error_code::unsupported_type, word);
        return false;
    }
    if (type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    if (is_array_type(type)) {
        report_error_text_pass3(error_code::text,
                                "Cannot use an array as first variable in a For-Next statement. "
                                "Use a Repeat-Until loop instead");
        return false;
    }
    // Constants, bits and every type no list names (labels, 64-bit integers, registers).
    if (!is_loop_type(type)) {
        report_error_text_pass3(error_code::text, variable_required);
        return false;
    }
    loop.variable_type = type;
    loop.variable = variable.text;
    if (skip_blanks() != '=') {
        report_error_text_pass3(error_code::text, "Equals character '=' missing");
        return false;
    }
    ++scan_pos;
    return true;
}

// A procedure call at its marker, and the value of its result; false when the statement ends.
bool read_procedure_value(std::string& name, Value_record& value) {
    read_word();
    peek_dotted_word();
    name = item_text;
    const int index = find_procedure(name);
    if (index < 0) {
        report_error_text_pass3(error_code::text, "Unrecognised Procedure name");
        return false;
    }
    const Procedure_result result = get_procedure_result(index);
    if (result.has_result == 0) {
        report_error_text_pass3(error_code::text, "Procedure " + name + " has no return value");
        return false;
    }
    read_word();
    call_procedure(0, 1, name);
    value = procedure_result_value(result);
    return true;
}

// The start value; false when the statement ends.
bool read_start_value(Loop& loop) {
    loop.saved_loop_temps = loop_temp_counter;
    loop.start = loop.variable;
    loop.start_kind = loop.variable_type;
    const int before_sign = scan_pos;
    loop.start_sign = sign_char();
    peek_dotted_item();
    const std::string word = item_text;
    if (find_macro(0, word)) {
        const auto result_type = static_cast<Type_code>(last_macro_return_type);
        if (result_type == type_string) {
            report_error_text_pass3(error_code::text,
                                    "Macro call " + word +
                                        " cannot return a String type variable in a For-Next "
                                        "statement");
            return false;
        }
        read_item();
        next_loop_temporary(result_type);
        loop.start_kind = result_type;
        loop.start = temp_name;
        call_macro(1, word, result_type, false, temp_name, 0);
        return true;
    }
    if (prescan_expression() > 1) {
        // The sign belongs to the expression.
        if (loop.start_sign != 0) scan_pos = before_sign;
        loop.start_signed_applied = true;
        if (fold_constant_expression(loop.start, loop.start_kind)) return true;
        compile_expression(loop.variable_type, loop.variable, 0, loop.variable_signed == 1);
        loop.start = loop.variable;
        loop.start_kind = loop.variable_type;
        return true;
    }
    Value_record start;
    if (word == "_CPROC_") {
        if (!read_procedure_value(loop.start_procedure, start)) return false;
    } else if (lookup_keyword(word) >= 0) {
        if (!compile_function_assignment(word, loop.variable_signed, loop.variable_type,
                                         loop.variable, 0))
            return false;
        skip_blanks();
        start.type = loop.variable_type;
        start.text = loop.variable;
        loop.start_signed_applied = loop.start_sign == 0;
        start.is_signed = loop.variable_signed != 0;
    } else {
        read_dotted_item();
        start = resolve_value(1, item_text);
    }
    loop.start_signed = start.is_signed;
    const Type_code type = start.type;
    if (type == type_bit) {
        report_error_text_pass3(error_code::text,
                                "Bit type variables are not valid in For-Next. Use a "
                                "Repeat-Until loop instead");
        return false;
    }
    if (type == type_string) {
        report_error_text_pass3(error_code::unsupported_type, word);
        return false;
    }
    if (type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    if (type == type_int_constant || type == type_float_constant || is_loop_type(type)) {
        loop.start_kind = type;
        loop.start = start.text;
        return true;
    }
    if (is_array_type(type)) {
        // The element goes into a loop temporary of its own type first, so that a wider
        // element is not stored past the loop variable; the start assignment moves it on.
        const Type_code element = array_element_type(type);
        const std::uint8_t element_signed = start.is_signed ? 1 : 0;
        next_loop_temporary(element);
        const std::string temporary = temp_name;
        element_load_of_array(type, element, temporary, element_signed);
        pass_unread_index();
        loop.start_kind = element;
        loop.start = temporary;
        loop.start_signed = element_signed != 0;
        return true;
    }
    report_error_text_pass3(error_code::unsupported_type, word);
    return true;
}

// The end value; false when the statement ends.
bool read_end_value(Loop& loop) {
    read_item();
    if (item_text != "TO") {
        report_error_text_pass3(error_code::text, "To directive missing");
        return false;
    }
    const int before_sign = scan_pos;
    loop.end_sign = sign_char();
    peek_dotted_item();
    const std::string word = item_text;
    if (find_macro(0, word)) {
        read_item();
        const Type_code type = loop.variable_type == type_byte
                                   ? type_byte
                                   : static_cast<Type_code>(last_macro_return_type);
        next_loop_temporary(type);
        loop.end_kind = type;
        loop.end = temp_name;
        loop.end_signed = last_macro_return_signed == 1;
        call_macro(1, word, type, false, temp_name, 0);
        return true;
    }
    if (prescan_expression() > 1) {
        if (loop.end_sign != 0) scan_pos = before_sign;
        loop.end_sign = 0;
        if (fold_constant_expression(loop.end, loop.end_kind)) {
            loop.end_minus = loop.end_kind == type_int_constant && int_constant_expression_signed();
            return true;
        }
        next_loop_temporary(loop.variable_type);
        loop.end = temp_name;
        loop.end_kind = loop.variable_type;
        compile_expression(loop.variable_type, loop.end, 0, false);
        loop.end_signed = expression_value_signed == 1;
        return true;
    }
    bool end_is_result = false;
    Value_record end;
    if (word == "_CPROC_") {
        std::string name;
        if (!read_procedure_value(name, end)) return false;
        end_is_result = true;
        if (name == loop.start_procedure)
            report_error_text_pass3(error_code::text,
                                    "Cannot have the same procedure for both parameters in a "
                                    "For loop");
    } else if (word == "SIZEOF") {
        read_word();
        const bool parenthesis = accept_open_paren();
        peek_dotted_item();
        if (find_macro(0, item_text)) {
            report_error_text_pass3(error_code::macro_call_misplaced, item_text);
            return false;
        }
        read_dotted_item();
        if (item_text.empty()) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        const std::string item = item_text;
        const Value_record operand = resolve_value(1, item);
        const auto size =
            static_cast<std::uint32_t>(resolved_operand_size(operand, quoted_length, item));
        end.type = type_int_constant;
        end.text = std::to_string(size);
        if (parenthesis && !accept_close_paren())
            report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    } else if (lookup_keyword(word) >= 0) {
        next_loop_temporary(loop.variable_type);
        const std::string temporary = temp_name;
        if (!compile_function_source(word, loop.variable_type, temporary, 0)) {
            release_loop_temp();
            return false;
        }
        skip_blanks();
        end.type = loop.variable_type;
        end.text = temporary;
        // A built-in's result has the sign of its own type, whatever the loop variable's.
        const Builtin_function_row* row = find_builtin_function(word);
        end.is_signed = row != nullptr && row->signed_result;
    } else {
        read_dotted_item();
        end = resolve_value(1, item_text);
    }
    const Type_code type = end.type;
    switch (type) {
    case type_string:
        report_error_text_pass3(error_code::unsupported_type, word);
        return false;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    case type_int_constant: {
        loop.end_kind = type_int_constant;
        loop.end = end.text;
        if (loop.end_sign != 0) {
            const std::uint32_t v = parse_integer_literal(end.text);
            const std::int32_t value =
                static_cast<std::int32_t>(loop.end_sign == '-' ? 0u - v : ~v);
            loop.end = std::to_string(value);
        }
        loop.end_minus = loop.end_sign == '-';
        loop.end_sign = 0;
        return true;
    }
    case type_float_constant:
        loop.end_kind = type_int_constant;
        loop.end = end.text;
        loop.end_float_text = true;
        if (loop.end_sign == '-') loop.end = "-" + loop.end;
        if (loop.end_sign == '~')
            report_error_text_pass3(error_code::text, "Cannot complement a float");
        loop.end_sign = 0;
        return true;
    default:
        break;
    }
    loop.end_signed = end.is_signed;
    if (is_array_type(type)) {
        const Type_code element = array_element_type(type);
        const std::uint8_t element_signed = end.is_signed ? 1 : 0;
        next_loop_temporary(element);
        loop.end = temp_name;
        loop.end_kind = element;
        element_load_of_array(type, element, loop.end, element_signed);
        pass_unread_index();
    } else if (is_loop_type(type)) {
        loop.end_kind = type;
        loop.end = end.text;
    } else {
        report_error_text_pass3(error_code::unsupported_type, word);
        loop.end_sign = 0;
        return true;
    }
    // A sign before a variable end value: the end negated or complemented once, into a loop
    // temporary of its own type. A procedure's result goes there too: the body may call the
    // procedure again, and a result in a W register would not outlast the body.
    if (loop.end_sign == '~' && is_floating(loop.end_kind)) {
        report_error_text_pass3(error_code::text, "Cannot complement a float");
    } else if (loop.end_sign != 0 || end_is_result) {
        const std::uint8_t end_signed = end.is_signed ? 1 : 0;
        next_loop_temporary(loop.end_kind);
        const std::string temporary = temp_name;
        assign_value(loop.end_sign, loop.end_kind, temporary, end_signed, loop.end, loop.end_kind,
                     end.is_signed);
        loop.end = temporary;
        // -x is a signed value, whatever x's type.
        if (loop.end_sign == '-') loop.end_signed = true;
    }
    loop.end_sign = 0;
    return true;
}

// STEP and its value; false when the statement ends.
bool read_step(Loop& loop) {
    const int before = scan_pos;
    read_word();
    if (item_text != "STEP") {
        scan_pos = before;
        return true;
    }
    if (skip_blanks() == '-') {
        loop.up = false;
        ++scan_pos;
        skip_blanks();
    }
    if (prescan_expression() > 1) {
        report_error_text_pass3(error_code::text, "Expressions not supported as Step value");
        return false;
    }
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::string word = item_text;
    const Value_record step = resolve_value(1, word);
    const Type_code type = step.type;
    if (type == type_bit) {
        report_error_text_pass3(error_code::text, "Bit type variables are not valid for Step");
        return false;
    }
    if (type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    // Strings and every type no list names.
    if (!is_loop_type(type) && type != type_int_constant && type != type_float_constant) {
        report_error_text_pass3(error_code::unsupported_type, word);
        return false;
    }
    loop.step_kind = type;
    loop.step = step.text;
    loop.step_signed = step.is_signed;
    return true;
}

void start_assignment(const Loop& loop) {
    const char sign = loop.start_signed_applied ? '\0' : loop.start_sign;
    // A value compiled straight into the variable needs no move.
    if (sign == 0 && loop.start == loop.variable) return;
    assign_value(sign, loop.variable_type, loop.variable, loop.variable_signed, loop.start,
                 loop.start_kind, loop.start_signed);
}

// The loop test of an integer variable against an integer end when one of them holds a signed
// value and the other an unsigned one: the two compare as numbers, as in a relation, so the
// comparison selector writes it ("variable <= end", or ">=" counting down, failing to the exit
// label). A negative constant end lies below every unsigned variable, a literal of 2^31 or more
// above every signed one. False for any other pair, which the loop's own member compares.
bool compile_mixed_sign_test(const Loop& loop) {
    if (!is_integer(loop.variable_type)) return false;
    const bool variable_signed = loop.variable_signed == 1;
    std::string end_text = loop.end;
    bool end_signed = false;
    if (loop.end_kind == type_int_constant) {
        if (loop.end_float_text || end_text.empty()) return false;
        if (loop.end_minus) {
            if (variable_signed) return false;
            // A folded constant's text is its 32-bit pattern; the selector reads its sign.
            if (end_text[0] != '-')
                end_text =
                    std::to_string(static_cast<std::int32_t>(parse_integer_literal(end_text)));
        } else if (!variable_signed || parse_integer_literal(end_text) < 0x80000000u) {
            return false;
        }
    } else if (is_integer(loop.end_kind)) {
        if (loop.end_signed == variable_signed) return false;
        end_signed = loop.end_signed;
    } else {
        return false;
    }
    Relation_sides sides;
    sides.left_letter = compare_letter_of(loop.variable_type);
    sides.right_letter = compare_letter_of(loop.end_kind);
    sides.operator_code = std::string("S") + (loop.up ? "LE" : "GE");
    sides.left_unsigned = !variable_signed;
    sides.right_unsigned = is_integer(loop.end_kind) && !end_signed;
    sides.left_signed = variable_signed;
    sides.right_signed = end_signed;
    const std::string key = sides.operator_code + sides.left_letter + sides.right_letter;
    // The selector sets a condition's operand slots back; the loop test has none.
    std::uint8_t slot = 1;
    std::string left_name = " ";
    std::string right_name = " ";
    select_comparison_generator(compare_mode::jump_when_false, key, loop.variable, 0, end_text, 0,
                                loop.exit_label, sides, {slot, left_name, right_name});
    return true;
}

void loop_test(const Loop& loop) {
    if (compile_mixed_sign_test(loop)) return;
    Member_key test;
    test.left = test_kind(loop.variable_type);
    test.right = test_kind(loop.end_kind);
    if (test.right == Operand_kind::none) return;
    const bool double_pair = test.left == Operand_kind::X || test.right == Operand_kind::X;
    const bool float_pair = is_floating(loop.variable_type) && is_floating(loop.end_kind) &&
                            loop.end_kind != type_float_constant;
    test.operation = loop.up ? Generator_operation::cmpgt : Generator_operation::cmplt;
    test.is_signed = loop.variable_signed == 1 && !float_pair;
    test.dest = Operand_kind::J;
    test.spelling = double_pair ? Member_spelling::words
                    : test.left == Operand_kind::F || test.right == Operand_kind::F
                        ? Member_spelling::lower
                        : Member_spelling::upper;
    // The loop is left when its condition fails: with a NaN on either side too.
    Member_arguments arguments;
    arguments.left = loop.variable;
    arguments.right = loop.end;
    arguments.label = loop.exit_label;
    arguments.mode = compare_mode::jump_when_false;
    arguments.left_signed = loop.variable_signed == 1;
    arguments.right_signed = loop.end_signed;
    call_member(test, arguments);
}

} // namespace

void select_next_step_generator(std::uint8_t signed_flag, const std::string& step,
                                Type_code step_kind, bool step_signed, bool up,
                                const std::string& variable, Type_code variable_type,
                                const std::string& exit_label, const std::string& top_label) {
    const int remembered = scan_pos;
    emit_source_marker();
    peek_dotted_item();
    if (find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return;
    }
    read_item();
    if (!item_text.empty())
        find_value(1, item_text);
    else
        scan_pos = remembered;
    const std::string v = kind_word(variable_type);
    const std::string s = kind_word(step_kind);
    if (v.empty() || v == "num") {
        report_error_text_pass3(error_code::unsupported_type, variable);
    } else if (const Next_step_row* row = find_next_step_row(up, v, s)) {
        run_next_step(*row, signed_flag, variable, step, step_signed, top_label);
    }
    emit_internal_label(exit_label);
}

void compile_for_statement() {
    Loop loop;
    loop.top_label = "_lbl__" + std::to_string(++label_counter);
    loop.exit_label = "_lbl__" + std::to_string(++label_counter);
    loop.next_label = "_lbl__" + std::to_string(++label_counter);
    loop.for_line = current_line_number + 1;
    emit_source_marker();
    if (!read_loop_variable(loop) || !read_start_value(loop) || !read_end_value(loop) ||
        !read_step(loop)) {
        statement_word.clear();
        return;
    }
    start_assignment(loop);
    emit_internal_label(loop.top_label);
    loop_test(loop);

    auto compile_next = [&] {
        emit_internal_label(loop.next_label);
        select_next_step_generator(loop.variable_signed, loop.step, loop.step_kind,
                                   loop.step_signed, loop.up, loop.variable, loop.variable_type,
                                   loop.exit_label, loop.top_label);
        loop_temp_counter = loop.saved_loop_temps;
    };

    const char c = skip_blanks();
    if (scan_pos < line_length && c != '\'' && c != ';') {
        skip_blanks();
        statement_word.clear();
        compile_body_line(loop.exit_label, loop.next_label);
        if (statement_word == "NEXT") {
            compile_next();
            if (scan_pos < line_length) {
                skip_blanks();
                statement_word.clear();
                compile_body_line("", "");
            } else {
                statement_word.clear();
            }
            return;
        }
    }
    ++current_line_index;
    statement_word.clear();
    compile_body_lines(loop.exit_label, loop.next_label);
    if (statement_word == "NEXT") {
        clear_misplaced_mark();
        compile_next();
        if (scan_pos > line_length) scan_pos = line_length;
        statement_word.clear();
        return;
    }
    // No NEXT: the loop's body ran to the end of the program or to another block's closing
    // word, which goes back to that block, alike in every pass.
    const std::int32_t stop_line = current_line_number;
    current_line_number = loop.for_line - 1;
    report_error_text_pass3(error_code::text, "] For without Next");
    current_line_number = stop_line;
    if (scan_pos > line_length) scan_pos = line_length;
    if (!is_closing_block_word(statement_word) || statement_word == "NEXT") statement_word.clear();
}
