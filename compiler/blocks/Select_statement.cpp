#include "compiler/blocks/Select_statement.h"

#include "compiler/blocks/Block_statement_support.h"
#include "compiler/blocks/Comparison_selector.h"
#include "compiler/blocks/Condition_operands.h"
#include "compiler/blocks/Condition_parser.h"
#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

namespace {

void report_here(const std::string& message) {
    report_condition_error(message, statement_file_name, statement_line_number);
}

const char* const float_complement_message = "Floating point not supported with complement";

// The operand as the statement wrote it, for the refusal of a type without a letter.
std::string case_operand_item;

bool is_constant_type(Type_code type) {
    return type == type_int_constant || type == type_float_constant;
}

// The temporary an operand is computed into, given back at the end for a CASE value.
struct Operand_temp {
    bool taken = false;
    std::string make(Type_code type) {
        taken = true;
        return next_expression_temp(type);
    }
};

// A value the statement made of an operand: a constant (its minus set when it was written with
// one, or folded from a constant that was) or a value in a temporary, with its sign.
Value_record operand_value(const std::string& text, Type_code type, bool is_signed) {
    Value_record value;
    value.type = type;
    value.text = text;
    value.name = text;
    if (is_constant_type(type)) {
        value.place =
            type == type_float_constant ? Value_place::float_constant : Value_place::constant;
        value.minus = is_signed;
    } else {
        value.place = Value_place::temporary;
        value.is_signed = is_signed;
    }
    return value;
}

// -t or ~t in place, by t's type and sign; false after refusing "~" on a float or double.
bool apply_sign_in_place(char sign, Type_code type, const std::string& source,
                         const std::string& dest, bool is_signed) {
    const bool negate = sign == '-';
    switch (type) {
    case type_byte:
        negate ? negate_byte_to_byte(source, dest, is_signed, is_signed)
               : complement_byte_to_byte(source, dest, is_signed, is_signed);
        return true;
    case type_word:
        negate ? negate_word_to_word(source, dest, is_signed, is_signed)
               : complement_word_to_word(source, dest, is_signed, is_signed);
        return true;
    case type_dword:
        negate ? negate_dword_to_dword(source, dest, is_signed, is_signed)
               : complement_dword_to_dword(source, dest, is_signed, is_signed);
        return true;
    case type_float:
    case type_double:
        if (!negate) {
            report_here(float_complement_message);
            return false;
        }
        type == type_float ? negate_float_to_float(source, dest, is_signed, is_signed)
                           : negate_double_to_double(source, dest, is_signed, is_signed);
        return true;
    default:
        return true;
    }
}

// The constant's text with its sign applied: an integer as the signed decimal of its 32-bit
// value, a float with its sign turned.
bool apply_sign_to_constant(char sign, const std::string& text, Type_code type,
                            std::string& result) {
    if (type == type_float_constant) {
        if (sign == '~') {
            report_here(float_complement_message);
            return false;
        }
        result = !text.empty() && text[0] == '-' ? text.substr(1) : "-" + text;
        return true;
    }
    const std::uint32_t v = parse_integer_literal(text);
    const std::uint32_t signed_value = sign == '-' ? 0u - v : ~v;
    result = std::to_string(static_cast<std::int32_t>(signed_value));
    return true;
}

// The signed decimal of a folded integer expression: its 32-bit value as the members read
// a constant's text.
std::string signed_decimal(std::uint32_t v) {
    return std::to_string(static_cast<std::int32_t>(v));
}

// The temporary type of an expression that is not constant. An integer CASE value beside a
// float or a double selector is worked out at its own width, with its integer operations, and
// the comparison converts its value.
Type_code expression_type(std::uint8_t flag) {
    if (const Type_code working = working_type(); working != type_word) return working;
    if (flag == 0) return type_word;
    switch (left_operand_type) {
    case type_byte:
    case type_bit:
        return type_word;
    case type_word:
    case type_dword:
        return type_dword;
    default:
        return type_word;
    }
}

// The expression from its first character, its sign included: constant or compiled.
bool read_expression_operand(std::uint8_t flag, Operand_temp& temp, Value_record& value) {
    if (constant_int_expression == 1) {
        const std::uint32_t v = eval_int_constant_expression();
        --scan_pos;
        // Folded from a constant written with a minus, the value is a signed one, as that
        // constant alone would be.
        value =
            operand_value(signed_decimal(v), type_int_constant, int_constant_expression_signed());
        return true;
    }
    if (constant_float_expression == 1) {
        const std::string text = format_general_15(eval_float_constant_expression());
        --scan_pos;
        value = operand_value(text, type_float_constant, false);
        return true;
    }
    const Type_code type = expression_type(flag);
    const std::string t = temp.make(type);
    compile_expression(type, t, 0, false);
    value = operand_value(t, type, expression_value_signed == 1);
    return true;
}

// A single operand after its look-up (the value found for it, replaced by the value the
// statement compares), with its sign.
bool read_single_operand(char sign, const std::string& item, Operand_temp& temp,
                         Value_record& value) {
    const bool has_sign = sign == '-' || sign == '~';
    const Type_code type = value.type;
    const bool is_signed = value.is_signed;
    switch (type) {
    case type_string:
        if (skip_blanks_on_line() == '[') {
            const std::string t = temp.make(type_byte);
            item_text = item;
            element_load_byte(type_byte, t, 0);
            if (has_sign) apply_sign_in_place(sign, type_byte, t, t, false);
            value = operand_value(t, type_byte, false);
        }
        return true;
    case type_int_constant:
    case type_float_constant: {
        std::string text = value.text;
        if (has_sign && !apply_sign_to_constant(sign, text, type, text)) return false;
        // An integer constant written with a minus is marked: a signed value. A float
        // constant is compared as its text.
        value = operand_value(text, type_int_constant, type == type_int_constant && sign == '-');
        return true;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array: {
        const Type_code element = array_element_type(type);
        const std::string t = temp.make(element);
        item_text = item;
        element_load_of_array(type, element, t, 1);
        if (has_sign && !apply_sign_in_place(sign, element, t, t, is_signed)) return false;
        value = operand_value(t, element, is_signed);
        return true;
    }
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_double: {
        if (!has_sign) return true;
        if (sign == '~' && (type == type_float || type == type_double)) {
            report_here(float_complement_message);
            return false;
        }
        const std::string source = value.text;
        const std::string t = temp.make(type);
        apply_sign_in_place(sign, type, source, t, is_signed);
        value = operand_value(t, type, is_signed);
        return true;
    }
    case type_bit: {
        if (!has_sign) return true;
        const std::string source = value.text;
        const auto bit = static_cast<std::uint8_t>(value.aux);
        const std::string t = temp.make(type_byte);
        sign == '-' ? negate_bit_to_byte(source, bit, t, false, false)
                    : complement_bit_to_byte(source, bit, t, false, false);
        value = operand_value(t, type_byte, false);
        return true;
    }
    case type_label: {
        if (has_sign) {
            report_here("Cannot precede a label name with a sign or complement");
            return false;
        }
        const std::string label = value.text;
        const std::string t = temp.make(type_word);
        move_label_to_word(label, t);
        value = operand_value(t, type_word, false);
        return true;
    }
    default:
        return true;
    }
}

bool read_case_operand(std::uint8_t flag, Operand_temp& temp, Value_record& value) {
    skip_blanks();
    const int sign_pos = scan_pos;
    char sign = '\0';
    if (upper_char_at(scan_pos) == '-' || upper_char_at(scan_pos) == '~') {
        sign = upper_char_at(scan_pos);
        ++scan_pos;
    }
    peek_dotted_item();
    const std::string word = item_text;
    const bool quoted = item_is_quoted == 1;
    case_operand_item = word;

    if (word == "_CPROC_") {
        read_word();
        peek_dotted_word();
        const std::string name = item_text;
        Procedure_result result;
        if (!find_procedure_with_result(name, result)) {
            scan_pos = line_length;
            return false;
        }
        read_word();
        call_procedure(0, 1, name);
        value = procedure_result_value(result);
        return read_single_operand(sign, value.text, temp, value);
    }
    if (!quoted && !word.empty() && find_macro(0, word)) {
        read_item();
        if (flag == 1) {
            report_here("Cannot use macro call " + word + " at this position");
            return false;
        }
        const std::uint8_t type = last_macro_return_type;
        // The result's sign is the macro's own, as its look-up left it.
        const bool is_signed = last_macro_return_signed == 1;
        const std::string t = temp.make(static_cast<Type_code>(type));
        call_macro(1, word, type, false, t, 0);
        value = operand_value(t, static_cast<Type_code>(type), is_signed);
        return read_single_operand(sign, t, temp, value);
    }
    if (!quoted && !word.empty() && lookup_keyword(word) >= 0) {
        if (flag == 1) {
            report_here("Cannot use an Inline Command at this position");
            return false;
        }
        const std::string t = temp.make(type_word);
        if (!compile_function_source(word, type_word, t, 0)) return false;
        report_reminder(reminder_code::comparison_type, "Word");
        value = operand_value(t, type_word, false);
        return read_single_operand(sign, t, temp, value);
    }

    const char next = skip_blanks();
    if (word.empty() && (is_statement_end_char(next) || next == ',')) {
        report_here("Item is Missing");
        return false;
    }
    // An expression starts at its sign, which belongs to its first operand; a sign before a
    // single operand is applied to it here.
    const int after_sign = scan_pos;
    if (prescan_expression() > 1) {
        scan_pos = sign_pos;
        prescan_expression();
        return read_expression_operand(flag, temp, value);
    }
    scan_pos = after_sign;

    read_dotted_item();
    const std::string item = item_text;
    if (item.empty()) {
        report_here("Item is Missing");
        return false;
    }
    const int after_item = scan_pos;
    value = resolve_value_or(type_none, 1, item);
    // A name not found has no sign, whatever the look-up before it left.
    if (!value.found()) value.is_signed = false;
    scan_pos = after_item;
    return read_single_operand(sign, item, temp, value);
}

} // namespace

bool parse_case_operand(std::uint8_t flag, Value_record& value) {
    Operand_temp temp;
    value = Value_record{};
    return read_case_operand(flag, temp, value);
}

namespace {

struct Select_statement {
    std::int32_t line = 0;
    std::string file;
    std::string body_break_label;
    std::string continue_label;
    std::string end_label;
    std::string next_part_label;
    std::string target;
    Value_record selector;
    std::string selector_letter;
    int case_lines = 0;
    bool values_seen = false;
    bool else_seen = false;
    std::int32_t saved_temps = 0;
};

// Why a CASE line stopped: the values came to their end, or the statement ends here.
enum class Case_outcome { carry_on, statement_ends };

void record_position(const Select_statement& s) {
    statement_file_name = s.file;
    statement_line_number = s.line;
}

// A value of a signed type; a constant is neither signed nor unsigned of its own.
bool is_signed_value(const Value_record& operand) {
    return !is_constant_type(operand.type) && operand.is_signed;
}

// The reading an operand gives a test: its sign, or for a constant whether it was written
// with a minus.
bool reads_signed(const Value_record& operand) {
    return is_constant_type(operand.type) ? operand.minus : operand.is_signed;
}

// A byte, word or dword value of an unsigned type.
bool is_unsigned_integer(const Value_record& operand) {
    return !reads_signed(operand) &&
           (operand.type == type_byte || operand.type == type_word || operand.type == type_dword);
}

// An unsigned selector ordered against an integer constant written with a minus: the
// constant lies below every value the selector holds.
bool orders_unsigned_against_minus(const Select_statement& s, const Value_record& value,
                                   const std::string& code) {
    const bool ordering = code == "G" || code == "L" || code == "GE" || code == "LE";
    return ordering && value.type == type_int_constant && value.minus &&
           (is_unsigned_integer(s.selector) ||
            (s.selector.type == type_bit && !s.selector.is_signed));
}

// The operator code of a test against the value: signed as a relation with the selector on
// its left is, when either of them holds a signed value; a constant value takes the
// selector's reading, but for an ordering of an unsigned selector with a constant written
// with a minus.
std::string operator_code(const Select_statement& s, const Value_record& value,
                          const std::string& code) {
    const bool is_signed =
        is_constant_type(value.type)
            ? reads_signed(s.selector) || orders_unsigned_against_minus(s, value, code)
            : is_signed_value(value) || is_signed_value(s.selector);
    return is_signed ? "S" + code : code;
}

// One test of the selector against the value: mode 3 jumps to the label when it matches,
// mode 2 when it does not.
void compile_case_test(const Select_statement& s, const Value_record& value,
                       const std::string& letter, const std::string& code, Compare_mode mode,
                       const std::string& label) {
    type_letters[1] = s.selector_letter;
    type_letters[2] = letter;
    type_letters[3] = operator_code(s, value, code);
    build_compare_key();
    Relation_sides sides;
    sides.left_letter = type_letters[1];
    sides.right_letter = type_letters[2];
    sides.operator_code = type_letters[3];
    sides.left_unsigned = is_unsigned_integer(s.selector);
    sides.right_unsigned = is_unsigned_integer(value);
    sides.left_signed = is_signed_value(s.selector);
    sides.right_signed = is_signed_value(value);
    select_comparison_generator(
        mode, compare_key, s.selector.text, s.selector.aux, value.text, value.aux, label, sides,
        {condition_operand_slot, condition_operand_names[1], condition_operand_names[2]});
}

// The letter of an operand, or the refusal of a type without one.
bool operand_letter(const Value_record& operand, std::string& letter) {
    letter = compare_letter_of(operand.type);
    if (!letter.empty()) return true;
    report_error_ending_line(error_code::unsupported_type, case_operand_item);
    return false;
}

// The lines of the next part, up to the closing word that ends it.
void compile_part_lines(const Select_statement& s) {
    ++current_line_index;
    statement_word.clear();
    compile_body_lines(s.body_break_label, s.continue_label);
    clear_misplaced_mark();
    record_position(s);
}

// CASE ELSE and its body, up to the closing word after it.
Case_outcome compile_case_else(Select_statement& s, int commas) {
    read_item();
    if (commas > 0) {
        report_here("Cannot use Else as part of muliple Conditions");
        return Case_outcome::carry_on;
    }
    emit_source_marker();
    if (skip_blanks() == ':') {
        report_error_ending_line(error_code::text, "Colon not allowed after Case Else");
        return Case_outcome::statement_ends;
    }
    s.else_seen = true;
    s.target = new_block_label();
    emit_block_goto(s.target);
    place_block_label(s.next_part_label);
    emit_source_marker();
    statement_word.clear();
    if (!only_comment_follows()) {
        compile_body_line(s.body_break_label, s.continue_label);
        record_position(s);
    }
    // A closing word on the CASE ELSE line ends the body there.
    if (!is_closing_block_word(statement_word)) compile_part_lines(s);
    // No CASE may follow CASE ELSE: its values are not compiled, and the lines after it go
    // on with the ELSE body.
    if (statement_word == "CASE") report_code_ending_line(error_code::comma_missing);
    return Case_outcome::carry_on;
}

// The range test after "<low> TO": the selector at least the low value and at most the high
// one, else the next part.
Case_outcome compile_case_range(Select_statement& s, const Value_record& low,
                                const std::string& low_letter) {
    read_item();
    compile_case_test(s, low, low_letter, "GE", compare_mode::jump_when_false, s.target);
    Value_record high;
    if (!parse_case_operand(1, high)) return Case_outcome::statement_ends;
    if (check_statement_end()) return Case_outcome::statement_ends;
    std::string high_letter;
    if (!operand_letter(high, high_letter)) return Case_outcome::statement_ends;
    compile_case_test(s, high, high_letter, "LE", compare_mode::jump_when_false, s.target);
    if (skip_blanks() == ':') {
        report_error_ending_line(error_code::text, "Colon not allowed after Case");
        return Case_outcome::statement_ends;
    }
    return Case_outcome::carry_on;
}

// "=", "<>", ">=" ... before a value, and the scan position past it; "" for a lone "!".
std::string read_case_operator() {
    const char c = skip_blanks();
    if (c != '=' && c != '<' && c != '>' && c != '!') return "E";
    const char next = upper_char_at(scan_pos + 1);
    const std::string pair{c, next};
    if (pair == "!=" || pair == "<>") return scan_pos += 2, "NE";
    if (pair == ">=" || pair == "=>") return scan_pos += 2, "GE";
    if (pair == "<=" || pair == "=<") return scan_pos += 2, "LE";
    ++scan_pos;
    if (c == '<') return "L";
    if (c == '>') return "G";
    if (c == '=') return "E";
    return "";
}

// The values of one CASE line and their tests.
Case_outcome compile_case_line(Select_statement& s) {
    condition_char = 0;
    signed_compare_flag = 0;
    negative_constant_flag = ' ';
    ++s.case_lines;
    int commas = 0;
    const std::string body_label = new_block_label();
    if (s.else_seen) {
        report_code_ending_line(error_code::comma_missing);
        return Case_outcome::carry_on;
    }
    bool first_value = true;
    for (;;) {
        const std::string code = read_case_operator();
        if (code.empty()) {
            report_here("Unknown operator for Case");
            break;
        }
        peek_dotted_item();
        if (item_text == "ELSE" && item_is_quoted == 0) return compile_case_else(s, commas);
        s.values_seen = true;
        if (first_value && s.case_lines > 1) {
            const std::string next_part = new_block_label();
            emit_block_goto(s.end_label);
            place_block_label(s.next_part_label);
            s.next_part_label = next_part;
            s.target = next_part;
        }
        first_value = false;

        // The marker goes before the code that computes the value. The value's temporary is
        // given back only after its tests, which may take temporaries of their own (a widened
        // copy of an unsigned side).
        emit_source_marker();
        const std::int32_t temps = expression_temp_counter;
        Value_record value;
        if (!parse_case_operand(1, value)) return Case_outcome::statement_ends;
        if (skip_blanks() == ':') {
            report_error_ending_line(error_code::text, "Colon not allowed after Case");
            return Case_outcome::statement_ends;
        }
        std::string letter;
        if (!operand_letter(value, letter)) return Case_outcome::statement_ends;
        peek_dotted_item();
        if (item_text == "TO" && item_is_quoted == 0) {
            // A range ends the values of the line; the values before it jump past its tests.
            if (compile_case_range(s, value, letter) == Case_outcome::statement_ends)
                return Case_outcome::statement_ends;
            expression_temp_counter = temps;
            break;
        }
        const bool listed = skip_blanks() == ',';
        if (listed) {
            ++commas;
            compile_case_test(s, value, letter, code, compare_mode::jump_when_true, body_label);
        } else {
            compile_case_test(s, value, letter, code, compare_mode::jump_when_false, s.target);
        }
        expression_temp_counter = temps;
        // After a comma another value must follow.
        if (!expect_comma_or_end() || !listed) break;
    }
    if (commas > 0) place_block_label(body_label);
    return Case_outcome::carry_on;
}

} // namespace

void compile_select_statement(std::int32_t line_number, const std::string& file_name,
                              const std::string& break_label, const std::string& continue_label) {
    Select_statement s;
    s.line = line_number;
    s.file = file_name;
    s.continue_label = continue_label;
    begin_condition(file_name, line_number);
    s.saved_temps = expression_temp_counter;
    emit_source_marker();

    s.end_label = new_block_label();
    s.next_part_label = new_block_label();
    s.target = s.next_part_label;
    s.body_break_label = break_label.empty() ? s.end_label : break_label;

    const auto end_statement = [&s] {
        expression_temp_counter = s.saved_temps;
        statement_word.clear();
    };

    peek_dotted_item();
    if (item_text == "CASE") read_item();
    if (!parse_case_operand(0, s.selector) || check_statement_end()) {
        end_statement();
        return;
    }
    left_operand_type = s.selector.type;
    if (!operand_letter(s.selector, s.selector_letter)) {
        end_statement();
        return;
    }

    do {
        compile_part_lines(s);
        if (statement_word == "CASE") {
            if (compile_case_line(s) == Case_outcome::statement_ends) {
                end_statement();
                return;
            }
        } else if (statement_word != "ENDSELECT") {
            report_misplaced_closing_word(statement_word);
        }
    } while (statement_word != "ENDSELECT" && current_line_index < source_line_count);

    if (current_line_index >= source_line_count) {
        end_statement();
        report_condition_error("Select without corresponding EndSelect", s.file, s.line);
        return;
    }
    // Nothing but a comment, or a comma, may follow ENDSELECT.
    expect_comma_or_end();
    emit_source_marker();
    place_block_label(s.target);
    place_block_label(s.end_label);
    end_statement();
}
