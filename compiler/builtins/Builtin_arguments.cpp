/*
 * Shared front and back end of the integer built-in functions: it reads and classifies an
 * argument, applies a pending sign to the value in W0, and stores the result by the destination's
 * type. A caller reads the argument first, evaluates whichever form came back, applies the
 * returned sign, closes the bracket and finally stores. Reading works on the scanner's shared
 * scan_pos and item_text, so several steps look ahead and then put the position back. Operands
 * that do not fit are reported here, and the return value tells the caller to stop.
 */
#include "compiler/builtins/Builtin_arguments.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

namespace {

// Widens through W0 and W1, overwriting both: the byte becomes a signed word in W0, then the shift
// by 15 fills W1 with copies of its sign bit. For example 0xFE gives W0 = 0xFFFE and W1 = 0xFFFF,
// which is -2 as a dword.
void sign_extend_byte_to_dword(const std::string& src, const std::string& dst) {
    move_byte_to_word_signed(src, "WREG0", false);
    emit_instruction("Asr.w W0,#15,W1");
    move_dword_to_dword("WREG0", dst);
}

} // namespace

// Types other than the four array kinds pass through unchanged, so a caller's switch still needs a
// default for those it cannot store.
std::uint8_t element_store_type(std::uint8_t destination_type) {
    switch (destination_type) {
    case type_byte_array:
        return type_byte;
    case type_word_array:
        return type_word;
    case type_dword_array:
        return type_dword;
    case type_float_array:
        return type_float;
    default:
        return destination_type;
    }
}

// W0 to W15 are mapped at data addresses 0 to 30, so only an address above 30 can be a variable. A
// signed destination in W5, at address 10, therefore gives false.
bool widens_by_destination_sign(std::uint8_t destination_signed, const std::string& destination) {
    return destination_signed != 0 && get_operand_address(destination) > 30;
}

void store_builtin_result(Builtin_result result, std::uint8_t destination_signed,
                          std::uint8_t destination_type, const std::string& destination_name,
                          std::int32_t destination_bit, const std::string& source) {
    const std::string& src = source;
    const std::string& dst = destination_name;
    const bool word = result == Builtin_result::word;
    const bool sbyte = result == Builtin_result::signed_byte;
    const bool ubyte = result == Builtin_result::byte;
    // The result in its register counts as unsigned; a signed destination widens it by its own
    // sign.
    const Move_signs signs{false, widens_by_destination_sign(destination_signed, dst)};
    switch (element_store_type(destination_type)) {
    case type_byte:
        move_byte_to_byte(src, dst);
        return;
    case type_word:
        // A dword result takes the last branch as well, so a word destination keeps its low word:
        // 0x00012345 is stored as 0x2345.
        if (sbyte)
            move_byte_to_word_signed(src, dst, false);
        else if (ubyte)
            move_byte_to_word(src, dst, signs);
        else
            move_word_to_word(src, dst);
        return;
    case type_dword:
        if (word)
            move_word_to_dword(src, dst, signs);
        else if (sbyte)
            // The widening mover signs only a signed variable's byte: the sign is spread here.
            sign_extend_byte_to_dword(src, dst);
        else if (ubyte)
            move_byte_to_dword(src, dst, signs);
        else
            move_dword_to_dword(src, dst);
        return;
    case type_bit:
        move_byte_to_bit(src, dst, static_cast<std::uint8_t>(destination_bit));
        return;
    // The result's own kind decides the conversion here, not the destination's sign: the byte 0xFF
    // becomes 255 as an unsigned byte and -1 as a signed one.
    case type_float:
        if (word)
            convert_word_to_float(src, dst, false);
        else if (sbyte)
            convert_byte_to_float_signed(src, dst, true);
        else if (ubyte)
            convert_byte_to_float(src, dst, false);
        else
            convert_dword_to_float(src, dst, false);
        return;
    case type_double:
        if (word)
            convert_word_to_double(src, dst, false);
        else if (sbyte)
            convert_byte_to_double_signed(src, dst, true);
        else if (ubyte)
            convert_byte_to_double(src, dst, false);
        else
            convert_dword_to_double(src, dst, false);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, dst);
        return;
    }
}

// Source and destination are both W0, so the value must already be loaded there. With a word 5,
// '-' leaves 0xFFFB and '~' leaves 0xFFFA; a width other than byte, word or dword emits nothing.
void apply_sign_in_place(char sign, Type_code width, bool value_signed) {
    const std::string w0 = "WREG0";
    if (sign == '-') {
        if (width == type_byte) negate_byte_to_byte(w0, w0, value_signed, value_signed);
        if (width == type_word) negate_word_to_word(w0, w0, value_signed, value_signed);
        if (width == type_dword) negate_dword_to_dword(w0, w0, value_signed, value_signed);
    } else if (sign == '~') {
        if (width == type_byte) complement_byte_to_byte(w0, w0, value_signed, value_signed);
        if (width == type_word) complement_word_to_word(w0, w0, value_signed, value_signed);
        if (width == type_dword) complement_dword_to_dword(w0, w0, value_signed, value_signed);
    }
}

bool refuse_signed_operand() {
    const int start = scan_pos;
    const char sign = skip_blanks_on_line();
    if (sign != '-' && sign != '~') {
        scan_pos = start;
        return false;
    }
    // Steps over the sign so that the peek yields the operand's name, which the message then shows
    // with the sign put back in front.
    ++scan_pos;
    skip_blanks_on_line();
    peek_dotted_item();
    scan_pos = start;
    report_error_text_pass3(error_code::unsupported_type, std::string(1, sign) + item_text);
    return true;
}

bool refuse_procedure_in_expression(std::uint8_t in_expression) {
    if (in_expression == 0) return false;
    report_error_text_pass3(
        error_code::text,
        "Procedures not supported within an inline command when inside an expression");
    return true;
}

bool read_single_builtin_operand(std::uint8_t in_expression, Value_record& value, bool dotted) {
    // Only a peek, so the marker is still unread when the procedure call takes over. The quote
    // check keeps a quoted text with the same spelling from being taken for the marker.
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (refuse_procedure_in_expression(in_expression)) return false;
        return call_procedure_for_value(in_expression, value);
    }
    if (dotted)
        read_dotted_item();
    else
        read_item();
    // An empty quoted string is a valid operand and passes; only empty text without quotes counts
    // as missing.
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    value = resolve_value(1, item_text);
    return true;
}

Builtin_argument read_builtin_argument(std::uint8_t in_expression, bool takes_bracket,
                                       bool takes_sign, bool takes_function) {
    // The form starts as refused, so each early return that does not set it tells the caller to
    // stop.
    Builtin_argument argument;
    if (takes_bracket) argument.bracket = accept_open_paren();
    // Taken after the bracket, so going back to it gives an expression its sign but not the
    // bracket.
    const std::int32_t before_sign = scan_pos;
    if (takes_sign) {
        const char c = skip_sign_char();
        if (c == '-' || c == '~') argument.sign = c;
    }
    const std::int32_t after_sign = scan_pos;
    peek_dotted_item();
    if (refuse_macro_name()) return argument;
    // Tested before the expression scan, and only peeked at: the keyword stays unread for the
    // caller, and a sign taken above stays in the argument.
    if (takes_function && item_is_quoted == 0 && is_function_keyword(item_text)) {
        argument.form = Argument_form::function;
        return argument;
    }
    // A sign that the function does not apply itself is the expression's: NCD -x encodes -x.
    bool signed_operand = false;
    if (!takes_sign) {
        const char c = skip_blanks();
        signed_operand = c == '-' || c == '~';
        scan_pos = after_sign;
    }
    if (prescan_expression() > 1 || signed_operand) {
        // The sign belongs to the first operand of the expression, not to its value.
        scan_pos = before_sign;
        // Cleared so that the caller does not apply the sign a second time. With a = 2 and b = 5,
        // -a + b evaluates to 3 with the minus inside the expression; a sign kept here would turn
        // that into -3. A lone -a skips this branch and keeps its '-' for the caller.
        argument.sign = ' ';
        argument.form = Argument_form::expression;
        return argument;
    }
    if (read_single_builtin_operand(in_expression, argument.value))
        argument.form = Argument_form::operand;
    return argument;
}

bool is_floating_kind(Type_code type) {
    return type == type_float_constant || type == type_float || type == type_float_array ||
           type == type_double;
}

// Names the item the scanner holds at this moment, so it must be called before another item is
// read or peeked.
void refuse_builtin_operand(Type_code type, const std::string& floating_name) {
    refuse_builtin_operand(type, floating_name, item_text);
}

void refuse_builtin_operand(Type_code type, const std::string& floating_name,
                            const std::string& written) {
    // Quoted strings are tested first, so they get their own error even when a function name is
    // given. With an empty name, a float falls through to the general type error.
    if (type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
    } else if (!floating_name.empty() && is_floating_kind(type)) {
        report_error_text_pass3(error_code::float_unsupported, floating_name);
    } else {
        report_error_text_pass3(error_code::unsupported_type, written);
    }
}

bool refuse_string_or_float_operand(Type_code type, const std::string& floating_name,
                                    const std::string& written) {
    // A float array is absent although is_floating_kind accepts it: its element is left to the
    // caller.
    switch (type) {
    case type_string:
    case type_quoted_string:
    case type_float_constant:
    case type_float:
    case type_double:
        refuse_builtin_operand(type, floating_name, written);
        return true;
    default:
        return false;
    }
}

void close_builtin_bracket(const Builtin_argument& argument) {
    // Without an opening bracket nothing is consumed, so a ")" that belongs to an enclosing
    // expression stays unread.
    if (argument.bracket) match_close_paren(1);
}

void request_builtin_routine(const std::string& routine, const std::string& request_symbol) {
    if (!request_symbol.empty()) define_request_symbol(request_symbol);
    request_library_routine(routine);
}
