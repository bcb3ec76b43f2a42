#include "compiler/blocks/Condition_operands.h"

#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/expr/Builtin_calls.h"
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
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

#include <string_view>
#include <unordered_map>
#include <utility>

std::uint8_t relation_operand_count = 0;
std::int32_t left_operand_type = type_word;

namespace {

// A built-in usable as an operand: the type of its temporary and letter, the type it is
// compiled for, and whether its value is signed.
struct Function_operand {
    Type_code type;
    Type_code compiled_as;
    bool is_signed = false;
};

const std::unordered_map<std::string_view, Function_operand>& function_operands() {
    static const std::unordered_map<std::string_view, Function_operand> table = [] {
        std::unordered_map<std::string_view, Function_operand> t;
        const auto add = [&t](Type_code type, std::initializer_list<std::string_view> words) {
            for (const std::string_view w : words) t.emplace(w, Function_operand{type, type});
        };
        add(type_byte,
            {"INKEY",      "MOUSE_IN",   "KEYBOARD_IN", "IRIN",       "RC5IN",  "SONYIN",  "PTR8",
             "CPTR8",      "RSIN",       "HRSIN",       "HRSIN1",     "HRSIN2", "HRSIN3",  "HRSIN4",
             "INRESERVE1", "INRESERVE2", "INRESERVE3",  "INRESERVE4", "SHIN",   "SHIFTIN", "OREAD",
             "STRCMP",     "ICOS",       "ISIN",        "EREAD",      "CREAD8", "LREAD8",  "LOOKUP",
             "LOOKDOWN",   "BUSIN",      "HBUSIN",      "POT",        "GETBIT"});
        add(type_word, {"PTR16",        "CPTR16",        "RANDOM",
                        "ABS",          "LEN",           "DCD",
                        "NCD",          "ISQR",          "DIV32",
                        "DIG",          "CREAD",         "CREAD16",
                        "LREAD16",      "LOOKUPL",       "LCDREAD",
                        "LOOKDOWNL",    "ADIN",          "TOUCH_ACTIVE",
                        "TOUCH_READ",   "TOUCH_HOTSPOT", "TOUCH_HOTSPOTTABLE",
                        "PIXEL",        "PULSIN",        "COUNTER",
                        "RCIN",         "VARPTR",        "ADDRESSOF",
                        "PSV_ADDRESSOF"});
        add(type_dword, {"PTR32", "PTR64", "CPTR32", "CPTR64", "VAL", "CREAD32", "LREAD32"});
        add(type_float, {"SIN",      "COS",  "TAN", "LOG",  "LOG10",  "ATAN",  "ATAN2",
                         "ASIN",     "ACOS", "EXP", "POW",  "FLOOR",  "CEIL",  "FROUND",
                         "FNEAREST", "FABS", "SQR", "MODF", "CREADF", "LREADF"});
        add(type_double, {"DSIN",     "DCOS",  "DTAN", "DLOG", "DLOG10",  "DATAN",  "DATAN2",
                          "DASIN",    "DACOS", "DEXP", "DPOW", "DFLOOR",  "DCEIL",  "DROUND",
                          "DNEAREST", "DABS",  "DSQR", "MODD", "CREAD64", "LREAD64"});
        // Compared as a byte, though compiled for a word result.
        t.emplace("LREAD", Function_operand{type_byte, type_word});
        // The integer sine and cosine lie between -127 and 127.
        for (const std::string_view w : {"ISIN", "ICOS"}) t[w].is_signed = true;
        return t;
    }();
    return table;
}

// The letter of a macro's result: a byte for any type without a letter of its own.
std::string macro_result_letter(std::uint8_t type) {
    switch (type) {
    case type_dword:
    case type_word:
    case type_float:
    case type_double:
    case type_string:
    case type_quoted_string:
        return compare_letter_of(static_cast<Type_code>(type));
    default:
        return "B";
    }
}

void report_condition_error_here(const std::string& message) {
    report_condition_error(message, statement_file_name, statement_line_number);
}

// The shared reporter lists in pass 3 only; the line ends in every pass all the same, so that
// every pass reads the rest of the condition alike.
void report_operand_error(int code, const std::string& text) {
    report_error_text_pass3(code, text);
    scan_pos = line_length;
}

// The operand's written text and its side into the current slot, the slot raised and the
// look-ahead read. A refused operand has no letter, so that its relation has no key and calls
// nothing. A magnitude text is a numeric literal's, read after its "-" (Relation_side).
void fill_slot(const std::string& text, Value_record&& value, const std::string& letter,
               bool magnitude_text = false) {
    const std::uint8_t slot = condition_operand_slot;
    if (slot == 1 || slot == 2) {
        condition_operand_names[slot] = text;
        type_letters[slot] = letter;
        negative_constant_marks[slot] = magnitude_text ? 1 : 0;
        Relation_side& side = relation_sides[slot];
        // A value read in place (slot_value) is there already.
        if (&side.value != &value) side.value = std::move(value);
        side.letter = letter;
        side.magnitude_text = magnitude_text;
    }
    ++condition_operand_slot;
    if (condition_operand_slot == 3) left_operand_type = type_word;
    next_condition_char();
}

// The value the current slot's side is read into, in place; element 0 takes a side past the
// second.
Value_record& slot_value() {
    const std::uint8_t slot = condition_operand_slot;
    return relation_sides[slot == 1 || slot == 2 ? slot : 0].value;
}

// A refused operand: no value, no letter.
void fill_refused(const std::string& text) {
    fill_slot(text, Value_record{}, "");
}

// A value computed into a condition temporary (or one of the expression's), with the sign the
// value it holds has.
Value_record temporary_value(const std::string& temp, Type_code type, bool is_signed) {
    Value_record value;
    value.place = Value_place::temporary;
    value.type = type;
    value.is_signed = is_signed;
    value.text = temp;
    value.name = temp;
    return value;
}

// A constant as its member is given it: the text, and whether it was written with a minus.
Value_record constant_value(std::string text, Type_code type, bool minus) {
    Value_record value;
    value.place = type == type_float_constant ? Value_place::float_constant : Value_place::constant;
    value.type = type;
    value.text = std::move(text);
    value.minus = minus;
    return value;
}

// A found value as a side reads it: its own text for the member, the bit number with it.
Value_record&& read_as(Value_record& found, Type_code type, bool is_signed) {
    found.type = type;
    found.is_signed = is_signed;
    found.bit = found.aux;
    return std::move(found);
}

// The temporary type and letter of an expression that is not constant. An integer expression
// beside a float or a double is worked out at its own width, with its integer operations, and
// the relation converts its value.
Type_code expression_temp_type() {
    if (const Type_code working = working_type(); working != type_word) return working;
    if (condition_operand_slot == 1) return type_word;
    switch (left_operand_type) {
    case type_bit:
        return type_byte;
    case type_byte:
        return type_word;
    case type_word:
    case type_dword:
        return type_dword;
    default:
        return type_word;
    }
}

// A negative float written without a point would be read back as an integer's magnitude;
// "-3" is kept as "-3.0".
std::string resolvable_float_text(std::string text) {
    if (text.empty() || text[0] != '-' || text.find('.') != std::string::npos) return text;
    const std::size_t exponent = text.find_first_of("Ee");
    text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    return text;
}

// A folded constant is the operand text of the relation: an integer as its signed 32-bit
// value, which the relation hands to its member as it stands. One worked out from a constant
// written with a minus is a signed value, as that constant is.
void compile_expression_operand() {
    if (constant_int_expression == 1) {
        const std::uint32_t v = eval_int_constant_expression();
        --scan_pos;
        const std::string text = std::to_string(static_cast<std::int32_t>(v));
        fill_slot(text, constant_value(text, type_int_constant, int_constant_expression_signed()),
                  "C");
        return;
    }
    if (constant_float_expression == 1) {
        const std::string value_text = format_general_15(eval_float_constant_expression());
        --scan_pos;
        const std::string text = resolvable_float_text(value_text);
        fill_slot(text, constant_value(text, type_float_constant, false), "C");
        return;
    }
    const Type_code type = expression_temp_type();
    const std::string temp = next_expression_temp(type);
    compile_expression(type, temp, 0, false);
    // The side holds the value as the expression worked it out, with that value's sign.
    const bool is_signed = expression_value_signed == 1;
    signed_compare_flag = expression_value_signed;
    fill_slot(temp, temporary_value(temp, type, is_signed), compare_letter_of(type));
}

void compile_macro_operand() {
    read_item();
    const std::string name = item_text;
    const std::uint8_t type = last_macro_return_type;
    const bool is_signed = last_macro_return_signed == 1;
    const std::string temp = make_condition_temp_variable(static_cast<Type_code>(type));
    call_macro(1, name, type, false, temp, 0);
    ++expression_temp_counter;
    fill_slot(temp, temporary_value(temp, static_cast<Type_code>(type), is_signed),
              macro_result_letter(type));
}

// An array element loaded into a condition temporary.
void compile_array_element_operand(Type_code array, bool is_signed) {
    read_word();
    const Type_code element = array_element_type(array);
    const std::string temp = make_condition_temp_variable(element);
    element_load_of_array(array, element, temp, 1);
    ++expression_temp_counter;
    fill_slot(temp, temporary_value(temp, element, is_signed), compare_letter_of(element));
}

// The value -source or ~source in a new condition temporary, which holds the source's sign.
std::string signed_into_temp(char sign, Type_code type, const std::string& source, std::uint8_t bit,
                             bool is_signed) {
    const Type_code temp_type = type == type_float ? type_dword
                                : type == type_bit ? type_byte
                                                   : type;
    const std::string temp = make_condition_temp_variable(temp_type);
    const bool negate = sign == '-';
    switch (type) {
    case type_byte:
        negate ? negate_byte_to_byte(source, temp, is_signed, is_signed)
               : complement_byte_to_byte(source, temp, is_signed, is_signed);
        break;
    case type_word:
        negate ? negate_word_to_word(source, temp, is_signed, is_signed)
               : complement_word_to_word(source, temp, is_signed, is_signed);
        break;
    case type_dword:
        negate ? negate_dword_to_dword(source, temp, is_signed, is_signed)
               : complement_dword_to_dword(source, temp, is_signed, is_signed);
        break;
    case type_float:
        negate ? negate_float_to_float(source, temp, is_signed, is_signed)
               : complement_float_to_float(source, temp, is_signed, is_signed);
        break;
    case type_double:
        negate ? negate_double_to_double(source, temp, is_signed, is_signed)
               : complement_double_to_double(source, temp, is_signed, is_signed);
        break;
    default:
        // Into bit 0 of the temporary, the bit the relation reads of it.
        negate ? negate_bit_to_bit(source, bit, temp, 0, false, false)
               : complement_bit_to_bit(source, bit, temp, 0, false, false);
        break;
    }
    ++expression_temp_counter;
    return temp;
}

bool is_numeric_literal(const std::string& item) {
    return !item.empty() && (is_number_start_char(item[0]) || item[0] == '.');
}

// The named constant's value negated: an integer as its signed 32-bit value, which the
// relation hands to its member as it stands, a float with its sign turned.
std::string negated_named_constant(const Value_record& constant) {
    if (constant.type == type_float_constant) {
        const std::string& t = constant.text;
        return !t.empty() && t[0] == '-' ? t.substr(1) : "-" + t;
    }
    return std::to_string(static_cast<std::int32_t>(0u - parse_integer_literal(constant.text)));
}

void compile_constant_operand(char sign, const std::string& item, Value_record found) {
    if (sign == '~') {
        report_operand_error(error_code::text, "Cannot complement a floating point constant");
        fill_refused(item);
        return;
    }
    // An integer constant written with a minus is a signed value: against an integer operand
    // the relation compares the two as numbers.
    const bool minus = sign == '-';
    if (minus && !is_numeric_literal(item)) {
        const std::string text = negated_named_constant(found);
        fill_slot(text, constant_value(text, found.type, true), "C");
        return;
    }
    const Type_code type = found.type;
    fill_slot(item, constant_value(std::move(found.text), type, minus), "C", minus);
}

// A single operand after its sign, by the type of the value found for it.
void compile_single_operand(char sign, const std::string& item, Value_record& found) {
    const Type_code type = found.type;
    const bool has_sign = sign == '-' || sign == '~';
    switch (type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_double:
    case type_bit: {
        const std::string letter = compare_letter_of(type);
        if (!has_sign) {
            fill_slot(item, read_as(found, type, found.is_signed), letter);
            return;
        }
        const std::string temp = signed_into_temp(
            sign, type, found.text, static_cast<std::uint8_t>(found.aux), found.is_signed);
        fill_slot(temp, temporary_value(temp, type, found.is_signed), letter);
        return;
    }
    case type_int_constant:
    case type_float_constant:
        compile_constant_operand(sign, item, std::move(found));
        return;
    case type_quoted_string:
    case type_string:
    case type_label:
        if (!has_sign) {
            // A quoted text goes to its member as it was written.
            if (type == type_quoted_string) found.text = item;
            fill_slot(item, read_as(found, type, false), compare_letter_of(type));
            return;
        }
        break;
    default:
        break;
    }
    report_operand_error(error_code::unsupported_type, item);
    fill_refused(item);
}

bool compile_procedure_result_operand() {
    read_word(); // the call mark
    peek_dotted_word();
    const std::string name = item_text;
    Procedure_result result;
    if (!find_procedure_with_result(name, result)) {
        scan_pos = line_length;
        fill_refused(name);
        return false;
    }
    read_word();
    call_procedure(0, 1, name);
    Value_record& value = slot_value();
    value = procedure_result_value(result);
    signed_compare_flag = result.result_signed;
    left_operand_type = value.type;
    compile_single_operand(
        '\0', result.result_name.empty() ? result.result_text : result.result_name, value);
    return true;
}

// SIZEOF(item): the item's size as a constant, worked out now.
void compile_sizeof_operand() {
    const std::string keyword = condition_token;
    if (relation_operand_count > 1) {
        report_operand_error(error_code::text, "Expressions not supported with SizeOf");
        fill_refused(keyword);
        return;
    }
    read_word();
    const bool opened = accept_open_paren();
    peek_dotted_item();
    if (item_is_quoted == 0 && find_macro(0, item_text)) {
        report_condition_error_here("Cannot use macro call " + item_text + " at this position");
        fill_refused(keyword);
        return;
    }
    read_dotted_item();
    if (item_text.empty()) {
        report_condition_error_here("Item is Missing");
        fill_refused(keyword);
        return;
    }
    const std::uint16_t length = quoted_length;
    const Value_record value = resolve_value(1, item_text);
    if (value.is_signed) signed_compare_flag = 1;
    const auto size = static_cast<std::uint32_t>(resolved_operand_size(value, length, value.text));
    if (opened && !accept_close_paren()) {
        report_condition_error_here("Closing parenthasis missing");
        fill_refused(keyword);
        return;
    }
    const std::string text = std::to_string(size);
    fill_slot(text, constant_value(text, type_int_constant, false), "C");
}

} // namespace

std::string compare_letter_of(Type_code type) {
    switch (type) {
    case type_byte:
        return "B";
    case type_word:
        return "W";
    case type_dword:
        return "D";
    case type_float:
        return "F";
    case type_double:
        return "X";
    case type_bit:
        return "T";
    case type_int_constant:
    case type_float_constant:
        return "C";
    case type_string:
        return "Z";
    case type_quoted_string:
        return "Q";
    case type_label:
        return "L";
    default:
        return "";
    }
}

void parse_function_operand(const std::string&) {
    const std::string keyword = condition_token;
    if (keyword == "SIZEOF") {
        compile_sizeof_operand();
        return;
    }
    const auto row = function_operands().find(keyword);
    if (row == function_operands().end()) {
        // The string functions, and any other word the table does not list.
        report_condition_error_here(keyword + " not supported in comparisons");
        fill_refused(keyword);
        return;
    }
    const Function_operand f = row->second;
    const std::string temp = make_condition_temp_variable(f.type);
    const bool compiled = compile_function_source(keyword, f.compiled_as, temp, 0);
    if (compiled) ++expression_temp_counter;
    const std::string& text = compiled ? temp : keyword;
    fill_slot(text, temporary_value(text, f.type, f.is_signed), compare_letter_of(f.type));
}

void parse_condition_operand(const std::string&) {
    const std::string token = condition_token;
    Type_code token_type = type_none;
    // The side's value is read in place: the token's, and the item's when it is another text.
    Value_record& value = slot_value();
    bool token_found = false;
    if (token.empty()) {
        token_type = type_word;
    } else if (condition_operand_is_quoted == 1) {
        token_type = type_quoted_string;
    } else {
        // The token is text of its own: a string the pre-scan met must not stand in for it.
        item_is_quoted = 0;
        const int saved_pos = scan_pos;
        // A name that is not found has no type, whatever was looked up before it.
        value = resolve_value_or(type_none, 0, token);
        token_found = value.found();
        scan_pos = saved_pos;
        if (value.is_signed) signed_compare_flag = 1;
        token_type = value.type;
        if (token_type == type_string && condition_char == '[') token_type = type_byte_array;
    }
    const bool quoted = condition_operand_is_quoted == 1 || token_type == type_quoted_string;

    if (!quoted && !token.empty() && find_macro(0, token)) {
        compile_macro_operand();
    } else if (token == "_CPROC_") {
        compile_procedure_result_operand();
    } else if (!quoted && lookup_keyword(token) >= 0) {
        if (keyword_class == keyword_class_statement || keyword_class == keyword_class_function) {
            parse_function_operand(token);
        } else {
            report_condition_error_here(token + " Keyword cannot be used at this position");
            fill_refused(token);
        }
    } else if (relation_operand_count >= 2) {
        compile_expression_operand();
    } else {
        const Type_code found = token_type;
        const char sign = skip_sign_char();
        left_operand_type = found;
        if (is_array_type(found)) {
            compile_array_element_operand(found, value.is_signed);
        } else {
            read_dotted_item();
            std::string item = item_text;
            if (item.empty()) item = "WREG0";
            // The item is the token when it was written alone: its value is the one found.
            if (item != token || !token_found) {
                value = resolve_value_or(type_none, 1, item);
            }
            // A constant takes the other side's reading.
            if (value.type != type_int_constant && value.type != type_float_constant)
                signed_compare_flag = value.is_signed ? 1 : 0;
            compile_single_operand(sign == '-' || sign == '~' ? sign : '\0', item, value);
        }
    }
    next_condition_token();
}

void reset_condition_operands_state() {
    relation_operand_count = 0;
    left_operand_type = type_word;
}
