#include "compiler/io/Pin_operands.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <string>

namespace {

const std::string w0 = "WREG0";

// The steps both forms share: no macro, no expression, an item, resolved into pin. False when
// an error was reported.
bool read_single_pin_operand(Value_record& pin) {
    peek_dotted_item();
    if (refuse_macro_name()) return false;
    const int start = scan_pos;
    const char first = skip_blanks_on_line();
    scan_pos = start;
    // Nothing where the pin belongs: the item is missing (the expression pre-scan would
    // report a value expected).
    if (first == 0 || first == ',') {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    // A sign makes an expression of the pin; the item reader would drop it, taking -5 for 5.
    if (first == '-' || first == '~' || prescan_expression() > 1) {
        report_error_pass3(error_code::expression_misplaced);
        return false;
    }
    return read_resolved_operand(pin);
}

bool is_refused_pin_kind(Type_code type, bool labels_too) {
    switch (type) {
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
    case type_string:
    case type_quoted_string:
        return true;
    case type_label:
        return labels_too;
    default:
        return false;
    }
}

void load_slot(int slot, const std::string& var, int bit) {
    if (slot == 2)
        load_pin_mask_2(var, bit);
    else
        load_pin_mask_1(var, bit);
}

// The pin number as a word into W0; false for a kind that has no pin number.
bool load_word_pin_number(const Value_record& pin) {
    const std::string& operand = pin.text;
    switch (pin.type) {
    case type_byte:
        move_byte_to_word(operand, w0, Move_signs{pin.is_signed, false});
        return true;
    case type_word:
        move_word_to_word(operand, w0);
        return true;
    case type_dword:
        move_dword_to_word(operand, w0);
        return true;
    case type_int_constant:
        load_word_constant(operand, w0);
        return true;
    case type_float_constant:
        load_real_constant_to_word(operand, w0);
        return true;
    case type_float:
        convert_float_to_word_by_sign(operand, w0, false);
        return true;
    case type_double:
        convert_double_to_word_by_sign(operand, w0, false);
        return true;
    default:
        return false;
    }
}

// The pin number's low byte into W0; false for a kind that has no pin number.
bool load_pin_number(Type_code type, const std::string& operand) {
    switch (type) {
    case type_byte:
        move_byte_to_byte(operand, w0);
        return true;
    case type_word:
        move_word_to_byte(operand, w0);
        return true;
    case type_dword:
        move_dword_to_byte(operand, w0);
        return true;
    case type_int_constant:
        load_byte_constant(operand, w0);
        return true;
    case type_float_constant:
        load_real_constant_to_byte(operand, w0);
        return true;
    case type_float:
        convert_float_to_byte_by_sign(operand, w0, false);
        return true;
    case type_double:
        convert_double_to_byte_by_sign(operand, w0, false);
        return true;
    default:
        return false;
    }
}

} // namespace

bool compile_pin_operand(int slot, bool word_pin) {
    Value_record pin;
    if (!read_single_pin_operand(pin)) return false;
    if (is_refused_pin_kind(pin.type, true)) {
        report_error_pass3(error_code::array_as_pin);
        return false;
    }
    if (pin.type == type_bit) {
        load_slot(slot, pin.text, pin.aux);
        return true;
    }
    const std::string item = item_text;
    // A 64-bit integer, or any kind without a pin number, would call the routine with W0 as
    // it happened to be.
    if (!(word_pin ? load_word_pin_number(pin) : load_pin_number(pin.type, pin.text))) {
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
    const std::string routine =
        slot == 2 ? "__port_pin__mask_creator2" : "__port_pin__mask_creator1";
    emit_call(routine);
    request_library_routine(routine);
    return true;
}

bool compile_port_bit_operand() {
    Value_record pin;
    if (!read_port_bit_operand(false, pin)) return false;
    load_pin_mask_1(pin.text, pin.aux);
    return true;
}

bool read_port_bit_operand(bool pwm_form, Value_record& pin) {
    if (!read_single_pin_operand(pin)) return false;
    if (is_refused_pin_kind(pin.type, pwm_form)) {
        report_error_pass3(error_code::array_as_pin);
        return false;
    }
    if (pwm_form && pin.type != type_bit) {
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
    if (pin.type == type_bit && is_port_or_latch_name(pin.text)) return true;
    report_error_text_pass3(error_code::text, "Must be a port.bit combination");
    return false;
}
