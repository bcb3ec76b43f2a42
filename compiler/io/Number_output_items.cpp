#include "compiler/io/Number_output_items.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// One number format: the modifier word, its name in the count's message, the routine family,
// the largest count, how many characters after the word the count is read from, whether the
// family is signed, whether it prints decimal (floating-point values then go to the float and
// double routines, else their bit pattern to the 32-bit one), and the largest counts an integer
// built-in's result is sent in 8 and in 16 bits (larger counts take 32).
//
// The signed families differ in three places only: a double macro result is an unsupported
// type rather than refused as hexadecimal or binary, a word variable with a sign is negated
// straight from the variable, and the count of a 32-bit expression is loaded after it.
struct Number_format {
    std::string_view word;
    std::string_view message_name;
    std::string_view base;
    std::uint8_t limit;
    int count_chars;
    bool is_signed;
    bool decimal;
    std::uint8_t byte_upto;
    std::uint8_t word_upto;
};

constexpr std::array<Number_format, 6> formats = {{
    {"DEC", "Dec", "__out__dec", 10, 2, false, true, 2, 5},
    {"SDEC", "Sdec", "__out__sdec", 10, 2, true, true, 2, 5},
    {"HEX", "Hex", "__out__hex", 8, 1, false, false, 2, 4},
    {"SHEX", "SHex", "__out__shex", 8, 1, true, false, 2, 4},
    {"BIN", "Bin", "__out__bin", 32, 2, false, false, 8, 16},
    {"SBIN", "Sbin", "__out__sbin", 32, 2, true, false, 8, 16},
}};

const Number_format& format_of(std::string_view word) {
    for (const Number_format& f : formats)
        if (f.word == word || f.base == word) return f;
    return formats[0];
}

// The value kinds the routines take.
enum class Width : std::uint8_t { w8, w16, w32, real, dreal };

// What one item is being compiled with.
struct Item {
    const Number_format& format;
    std::uint8_t count; // 255: not written
    std::uint8_t timeout_jump;
    std::string timeout_label;
    std::uint8_t target; // the command's output target
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The routine's label and the name its request symbol is made from.
std::string routine_label(const Item& item, Width width) {
    switch (width) {
    case Width::w8:
        return std::string(item.format.base) + "8";
    case Width::w16:
        return std::string(item.format.base) + "16";
    case Width::w32:
        return std::string(item.format.base) + "32";
    case Width::real:
        return "__out__float";
    case Width::dreal:
        return "__out__double";
    }
    return {};
}

std::string request_text(const std::string& label) {
    return upper(label.substr(std::string_view("__out__").size())) + "_ASCII";
}

// W8 := the count: the integer routines take 0 for all digits, the float and double routines
// their decimal places, 3 without a count.
void load_count(const Item& item, Width width) {
    if (width == Width::real || width == Width::dreal) {
        load_word_constant(std::to_string(item.count == 255 ? 3 : item.count), "WREG8");
        return;
    }
    load_byte_constant(std::to_string(item.count == 255 ? 0 : item.count), "WREG8");
}

// The targets of SEROUT: plain, with a flow pin, and with a flow pin and a time-out.
bool is_serout_target(std::uint8_t target) {
    return target == 8 || target == 13 || target == 14;
}

// The request, the required flag and the call, and the time-out jump when one is asked for.
// The float and double routines keep W12 in PP0, where SEROUT holds its mode word, which its
// routines read for every character: under SEROUT the mode word goes in as W12 and so stays.
void call_routine(const Item& item, Width width) {
    const std::string label = routine_label(item, width);
    if (width == Width::real || width == Width::dreal) {
        declare_system_variable("PP0");
        if (is_serout_target(item.target)) emit_instruction("Mov.w PP0,W12");
    }
    define_request_symbol(request_symbol_name(request_text(label)));
    request_library_routine(label);
    emit_call(label);
    if (item.timeout_jump != 0) emit_goto_on_bit(0, "SR", 0, item.timeout_label);
}

// A float value under a decimal modifier goes to the float routine; under HEX and BIN its
// bit pattern goes to the 32-bit routine.
Width float_width(const Item& item) {
    return item.format.decimal ? Width::real : Width::w32;
}

void refuse_double(const Item& item) {
    report_error_text_pass3(error_code::text, item.format.word.find("HEX") != std::string_view::npos
                                                  ? "Cannot output a Double variable as Hex"
                                                  : "Cannot output a Double variable as Bin");
}

void refuse_float_complement() {
    report_error_pass3(error_code::float_complement);
}

// The sign applied to the value already in the registers of its width. False (reported) for
// a complement of a floating-point value.
bool apply_sign_in_registers(char sign, Width width) {
    if (sign == '\0') return true;
    const bool negate = sign == '-';
    switch (width) {
    case Width::w8:
        negate ? negate_acc() : complement_acc();
        return true;
    case Width::w16:
        emit_instruction(negate ? "Neg.w W2,W2" : "Com.w W2,W2");
        return true;
    case Width::w32:
        if (negate) {
            emit_instruction("Subr.w W2,#0,W2");
            emit_instruction("Subbr.w W3,#0,W3");
        } else {
            emit_instruction("Com.w W2,W2");
            emit_instruction("Com.w W3,W3");
        }
        return true;
    case Width::real:
        if (!negate) break;
        emit_instruction("Btg.w W3,#15");
        return true;
    case Width::dreal:
        if (!negate) break;
        emit_instruction("Btg.w W5,#15");
        return true;
    }
    refuse_float_complement();
    return false;
}

Width width_of_type(Type_code type) {
    switch (type) {
    case type_byte:
        return Width::w8;
    case type_word:
        return Width::w16;
    case type_float:
        return Width::real;
    case type_double:
        return Width::dreal;
    default:
        return Width::w32;
    }
}

// { macro } : the call, its result sent at the width of its return type.
bool send_macro_result(const Item& item, char sign) {
    read_item();
    const std::string name = item_text;
    const std::uint8_t type = last_macro_return_type;
    if (type == type_string) {
        report_error_text_pass3(error_code::text, "Macro call " + name +
                                                      " cannot return a String type variable at "
                                                      "this Position");
        return false;
    }
    if (type != type_byte && type != type_word && type != type_dword && type != type_float &&
        type != type_double) {
        report_error_text_pass3(error_code::unsupported_type, name);
        return false;
    }
    compile_macro_call(1, name, type, false, type == type_byte ? "WREG0" : "WREG2", 0);
    if (skip_blanks() != '}') {
        report_error_pass3(error_code::macro_brace_missing);
        return false;
    }
    ++scan_pos;
    if (type == type_double && !item.format.decimal) {
        if (item.format.is_signed)
            report_error_text_pass3(error_code::unsupported_type, "Double");
        else
            refuse_double(item);
        return true;
    }
    const Width width =
        type == type_float ? float_width(item) : width_of_type(static_cast<Type_code>(type));
    // A float result under HEX and BIN is negated by its sign bit all the same.
    if (!apply_sign_in_registers(sign, type == type_float ? Width::real : width)) return false;
    load_count(item, width);
    call_routine(item, width);
    return true;
}

// An expression of more than one operand, compiled at the widest kind it holds.
bool send_expression(const Item& item) {
    const Type_code working = working_type();
    if (working == type_double) {
        if (!item.format.decimal) {
            refuse_double(item);
            return true;
        }
        compile_expression(type_double, "WREG2", 0, false);
        load_count(item, Width::dreal);
        call_routine(item, Width::dreal);
        return true;
    }
    if (working == type_float) {
        compile_expression(type_float, "WREG2", 0, false);
        const Width width = float_width(item);
        load_count(item, width);
        call_routine(item, width);
        return true;
    }
    if (working == type_dword) {
        // The signed routines' count follows the value.
        if (!item.format.is_signed) load_count(item, Width::w32);
        compile_expression(type_dword, "WREG2", 0, false);
        if (item.format.is_signed) load_count(item, Width::w32);
        call_routine(item, Width::w32);
        return true;
    }
    load_count(item, Width::w16);
    compile_expression(type_word, "WREG2", 0, false);
    call_routine(item, Width::w16);
    return true;
}

bool is_float_function(const std::string& name) {
    static constexpr std::array<std::string_view, 15> names = {
        "FABS",  "SQR",  "COS",  "SIN", "TAN", "ATAN", "ATAN2", "CEIL",
        "FLOOR", "ACOS", "ASIN", "POW", "EXP", "LOG",  "LOG10"};
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

bool is_double_function(const std::string& name) {
    static constexpr std::array<std::string_view, 15> names = {
        "DSQR",   "DABS",  "DCOS",  "DSIN", "DTAN", "DATAN", "DATAN2", "DCEIL",
        "DFLOOR", "DACOS", "DASIN", "DPOW", "DEXP", "DLOG",  "DLOG10"};
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// The built-in's result into the destination; a built-in the source switch does not serve
// is compiled as the one-operand expression it is.
void compile_builtin(const std::string& name, Type_code type, const std::string& dest) {
    const int start = scan_pos;
    if (compile_function_source(name, type, dest, 0)) return;
    scan_pos = start;
    compile_expression(type, dest, 0, false);
}

// The width an integer built-in's result is sent in, by the digit count.
Width integer_function_width(const Item& item) {
    if (item.count == 255) return Width::w16;
    if (item.count <= item.format.byte_upto) return Width::w8;
    if (item.count <= item.format.word_upto) return Width::w16;
    return Width::w32;
}

bool send_builtin(const Item& item, const std::string& name, char sign) {
    if (is_float_function(name) || is_double_function(name)) {
        const bool as_double = is_double_function(name) && item.format.decimal;
        const Width width = as_double ? Width::dreal : float_width(item);
        compile_builtin(name, as_double ? type_double : type_float, "WREG2");
        if (!apply_sign_in_registers(sign, as_double ? Width::dreal : Width::real)) return false;
        load_count(item, width);
        call_routine(item, width);
        return true;
    }
    const Width width = integer_function_width(item);
    load_count(item, width);
    compile_builtin(name,
                    width == Width::w8    ? type_byte
                    : width == Width::w16 ? type_word
                                          : type_dword,
                    width == Width::w8 ? "WREG0" : "WREG2");
    if (!apply_sign_in_registers(sign, width)) return false;
    call_routine(item, width);
    return true;
}

// An integer constant in the smallest of the three widths that holds it, a sign folded in.
bool send_int_constant(const Item& item, const std::string& text, char sign) {
    const std::uint64_t k = constant_text_value(text, true);
    Width width = k <= 0xFF ? Width::w8 : k <= 0xFFFF ? Width::w16 : Width::w32;
    const std::uint32_t mask = width == Width::w8    ? 0xFFu
                               : width == Width::w16 ? 0xFFFFu
                                                     : 0xFFFFFFFFu;
    std::uint32_t v = static_cast<std::uint32_t>(k);
    if (sign == '-') v = 0u - v;
    if (sign == '~') v = ~v;
    v &= mask;
    load_count(item, width);
    if (width == Width::w8)
        load_byte_constant_to_w0(std::to_string(v));
    else if (width == Width::w16)
        load_word_constant(std::to_string(v), "WREG2");
    else
        load_dword_constant(std::to_string(v), "WREG2");
    call_routine(item, width);
    return true;
}

bool send_float_constant(const Item& item, const std::string& text, char sign) {
    if (item.format.decimal) {
        if (sign == '~') {
            refuse_float_complement();
            return false;
        }
        load_float_constant(sign == '-' ? "-" + text : text, "WREG2");
        load_count(item, Width::real);
        call_routine(item, Width::real);
        return true;
    }
    split_float_constant(text);
    std::uint32_t bits = float_constant_parts.bits;
    if (sign == '-') bits ^= 0x80000000u;
    if (sign == '~') bits = ~bits;
    load_count(item, Width::w32);
    load_dword_constant(std::to_string(bits), "WREG2");
    call_routine(item, Width::w32);
    return true;
}

// An array element: the array's name has been read, the index follows.
bool send_element(const Item& item, Type_code array, char sign) {
    switch (array) {
    case type_byte_array:
        load_count(item, Width::w8);
        load_byte_array_element(type_byte, "WREG0", 0);
        if (!apply_sign_in_registers(sign, Width::w8)) return false;
        call_routine(item, Width::w8);
        return true;
    case type_word_array:
        load_count(item, Width::w16);
        load_word_array_element(type_word, "WREG2", 0);
        if (!apply_sign_in_registers(sign, Width::w16)) return false;
        call_routine(item, Width::w16);
        return true;
    case type_dword_array:
        load_count(item, Width::w32);
        load_dword_array_element(type_dword, "WREG2", 0);
        if (!apply_sign_in_registers(sign, Width::w32)) return false;
        call_routine(item, Width::w32);
        return true;
    default: {
        load_float_array_element(0, type_float, "WREG2", 0);
        if (!apply_sign_in_registers(sign, Width::real)) return false;
        const Width width = float_width(item);
        load_count(item, width);
        call_routine(item, width);
        return true;
    }
    }
}

// The resolved operand sent by its kind.
bool send_operand(const Item& item, const Value_record& operand, const std::string& written,
                  char sign) {
    const std::string& text = operand.text;
    const Type_code type = operand.type;
    const bool negate = sign == '-';
    switch (type) {
    case type_int_constant:
        return send_int_constant(item, text, sign);
    case type_float_constant:
        return send_float_constant(item, text, sign);
    case type_byte:
        load_count(item, Width::w8);
        if (sign == '\0')
            move_byte_to_byte(text, "WREG0");
        else
            negate ? negate_byte_to_byte(text, "WREG0", operand.is_signed, operand.is_signed)
                   : complement_byte_to_byte(text, "WREG0", operand.is_signed, operand.is_signed);
        call_routine(item, Width::w8);
        return true;
    case type_bit: {
        const auto bit = static_cast<std::uint8_t>(operand.aux);
        load_count(item, Width::w8);
        if (sign == '\0')
            move_bit_to_w0(text, bit);
        else
            negate ? negate_bit_to_acc(text, bit, false) : complement_bit_to_acc(text, bit, false);
        call_routine(item, Width::w8);
        return true;
    }
    case type_word:
        load_count(item, Width::w16);
        if (sign != '\0' && item.format.is_signed) {
            negate ? negate_word_to_word(text, "WREG2", operand.is_signed, operand.is_signed)
                   : complement_word_to_word(text, "WREG2", operand.is_signed, operand.is_signed);
        } else {
            move_word_to_word(text, "WREG2");
            apply_sign_in_registers(sign, Width::w16);
        }
        call_routine(item, Width::w16);
        return true;
    case type_dword:
        load_count(item, Width::w32);
        if (sign == '\0')
            move_dword_to_dword(text, "WREG2");
        else
            negate ? negate_dword_to_dword(text, "WREG2", operand.is_signed, operand.is_signed)
                   : complement_dword_to_dword(text, "WREG2", operand.is_signed, operand.is_signed);
        call_routine(item, Width::w32);
        return true;
    case type_label:
        load_count(item, Width::w32);
        move_label_to_dword(text, "WREG2");
        apply_sign_in_registers(sign, Width::w32);
        call_routine(item, Width::w32);
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return send_element(item, type, sign);
    case type_float: {
        if (sign == '~') {
            refuse_float_complement();
            return false;
        }
        move_float_to_float(text, "WREG2");
        apply_sign_in_registers(sign, Width::real);
        const Width width = float_width(item);
        load_count(item, width);
        call_routine(item, width);
        return true;
    }
    case type_double:
        if (!item.format.decimal) {
            refuse_double(item);
            return true;
        }
        if (sign == '~') {
            refuse_float_complement();
            return false;
        }
        move_double_to_double(text, "WREG2");
        apply_sign_in_registers(sign, Width::dreal);
        load_count(item, Width::dreal);
        call_routine(item, Width::dreal);
        return true;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    default:
        // Strings, and kinds no routine takes (the 64-bit integer).
        report_error_text_pass3(error_code::unsupported_type, written);
        return false;
    }
}

bool compile_number_item(const Item& item) {
    if (skip_blanks() == ',') ++scan_pos;
    skip_blanks();
    const int sign_pos = scan_pos;
    const char found = skip_sign_char();
    const char sign = found == '-' || found == '~' ? found : '\0';

    peek_dotted_item();
    const std::string next = item_text;
    if (item_is_quoted == 0 && !next.empty()) {
        if (find_macro(0, next)) {
            report_error_text_pass3(error_code::macro_needs_braces, next);
            return false;
        }
        if (is_protected_keyword(next)) {
            report_error_text_pass3(error_code::protected_keyword, next);
            return false;
        }
    }

    if (skip_blanks() == '{') {
        ++scan_pos;
        peek_dotted_item();
        if (find_macro(1, item_text)) return send_macro_result(item, sign);
    }

    if (prescan_expression() > 1) {
        // The sign belongs to the expression, which compiles it.
        if (sign != '\0') scan_pos = sign_pos;
        return send_expression(item);
    }

    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        Value_record result;
        if (!call_procedure_for_value(0, result)) return false;
        return send_operand(item, result, result.text, sign);
    }
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0)
        return send_builtin(item, item_text, sign);

    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::string written = item_is_quoted != 0 ? item_text : item_text_as_written;
    const std::uint8_t had_error = line_has_error;
    const Value_record operand = resolve_value_or(type_unresolved, 1, item_text);
    if (line_has_error != had_error) return false;
    return send_operand(item, operand, upper(written), sign);
}

// The count written after the modifier word (255 for none); false after reporting a count of
// 0 or above the format's limit.
bool read_digit_count(const Number_format& format, std::uint8_t& count) {
    const int at = scan_pos + static_cast<int>(format.word.size());
    count = 255;
    if (!is_number_start_char(upper_char_at(at))) return true;
    int value = 0;
    for (int k = 0; k < format.count_chars; ++k) {
        const char c = upper_char_at(at + k);
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    if (value == 0 || value > format.limit) {
        report_error_text_pass3(error_code::invalid_modifier, std::string(format.message_name));
        return false;
    }
    count = static_cast<std::uint8_t>(value);
    return true;
}

bool compile_modifier(std::string_view word, std::uint8_t timeout_jump,
                      const std::string& timeout_label, std::uint8_t target) {
    const Number_format& format = format_of(word);
    declare_system_variable("BPF");
    if (format.decimal && lcd_type == 2) declare_system_variable("PP3");
    std::uint8_t count = 255;
    if (!read_digit_count(format, count)) return false;
    read_item(); // the modifier word and the count behind it
    const std::string base(format.base);
    return format.is_signed
               ? compile_signed_number_output(base, timeout_jump, timeout_label, target, count)
               : compile_unsigned_number_output(base, timeout_jump, timeout_label, target, count);
}

} // namespace

bool compile_dec_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target) {
    return compile_modifier("DEC", timeout_jump, timeout_label, target);
}

bool compile_sdec_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target) {
    return compile_modifier("SDEC", timeout_jump, timeout_label, target);
}

bool compile_hex_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target) {
    return compile_modifier("HEX", timeout_jump, timeout_label, target);
}

bool compile_shex_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target) {
    return compile_modifier("SHEX", timeout_jump, timeout_label, target);
}

bool compile_bin_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target) {
    return compile_modifier("BIN", timeout_jump, timeout_label, target);
}

bool compile_sbin_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target) {
    return compile_modifier("SBIN", timeout_jump, timeout_label, target);
}

bool compile_plain_number_output(std::uint8_t timeout_jump, const std::string& timeout_label,
                                 std::uint8_t target) {
    declare_system_variable("BPF");
    return compile_unsigned_number_output("__out__dec", timeout_jump, timeout_label, target, 255);
}

bool compile_unsigned_number_output(const std::string& routine_base, std::uint8_t timeout_jump,
                                    const std::string& timeout_label, std::uint8_t target,
                                    std::uint8_t digit_count) {
    return compile_number_item(
        {format_of(routine_base), digit_count, timeout_jump, timeout_label, target});
}

bool compile_signed_number_output(const std::string& routine_base, std::uint8_t timeout_jump,
                                  const std::string& timeout_label, std::uint8_t target,
                                  std::uint8_t digit_count) {
    return compile_number_item(
        {format_of(routine_base), digit_count, timeout_jump, timeout_label, target});
}
