/*
 * Compiles commands that time, pulse or measure a single pin. In general the pin goes into slot 1,
 * the operands go into the W registers the library routine expects, and the routine is called; the
 * measuring commands then store what it leaves in W0 through a result column. Those four also
 * serve as functions inside expressions, told apart by as_function. PWM loads its pin after its
 * operands, and SERVO drives the pin with direct bit instructions and uses no slot at all.
 */
#include "compiler/board/Pulse_commands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/board/Resolved_operand_loads.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/expr/Register_arguments.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Command_results.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <string>

namespace {

using K = Result_kind;

const std::string w0 = "WREG0";
const std::string w2 = "WREG2";
const std::string w3 = "WREG3";

// The kind of W0 each measurement hands each destination: byte, word, dword, bit, float,
// double.
constexpr Result_column pulse_count_result{K::byte, K::word, K::word, K::word, K::word, K::word};
// A bit destination takes RCIN's result as a byte, but the result of PULSIN and COUNTER as a word.
constexpr Result_column rcin_result{K::byte, K::word, K::word, K::byte, K::word, K::word};
// Built from the one kind, byte, in contrast to the two columns above.
constexpr Result_column pot_result = result_column_of(K::byte);

struct Port_bit {
    std::string reg; // PORTx or LATx, or a high-byte name
    std::uint8_t bit;
};

// The head the pin commands share: the request symbol, the slot's variables and the pin, a
// port.bit combination loaded into slot 1; then the routine is required and a comma expected.
// False after an error.
bool compile_pin_head(const std::string& request, const std::string& routine, Port_bit& pin) {
    // The pin's mask code is emitted here, ahead of any operand that the caller loads afterwards.
    // A caller must stop on false, since pin may not have been filled.
    define_request_symbol(request);
    emit_source_marker();
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    Value_record port_bit;
    if (!read_port_bit_operand(false, port_bit)) return false;
    // read_port_bit_operand leaves the register's name in text and the bit number in aux.
    pin = {port_bit.text, static_cast<std::uint8_t>(port_bit.aux)};
    load_pin_mask_1(pin.reg, pin.bit);
    request_library_routine(routine);
    return expect_comma();
}

// PULSIN's and RCIN's state, HIGH, LOW or an integer constant (non-zero is high), as a word
// constant into the register. False after an error.
bool load_state_operand(const std::string& dst, const char* expression_text,
                        const char* constant_text) {
    // Peeking first lets HIGH and LOW be recognised before the item is handed to the expression
    // count or the operand reader.
    peek_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    int state = 0;
    if (item_is_quoted == 0 && (item_text == "HIGH" || item_text == "LOW")) {
        read_dotted_item();
        state = item_text == "HIGH" ? 1 : 0;
    } else {
        // The state has to be known while compiling, so anything with more than one operand is
        // refused, even if it is made of constants.
        if (prescan_expression() > 1) {
            report_error_text_pass3(error_code::text, expression_text);
            return false;
        }
        Value_record value;
        if (!read_resolved_operand(value)) return false;
        if (value.type != type_int_constant) {
            report_error_text_pass3(error_code::text, constant_text);
            return false;
        }
        // Reduced to 0 or 1, so a state of 5 loads the same constant as HIGH.
        state = parse_integer_literal(value.text) != 0 ? 1 : 0;
    }
    load_word_constant(std::to_string(state), dst);
    return true;
}

// The call, the store and, in the statement form, the end of the statement.
void finish_measurement(const std::string& routine, const Result_column& column,
                        std::uint8_t as_function, std::uint8_t destination_type,
                        const std::string& destination_name, std::int32_t destination_bit) {
    emit_call(routine);
    store_command_result(column, destination_type, destination_name, destination_bit);
    // As a function the command is followed by the rest of its expression, so the end of the
    // statement is not checked.
    if (as_function == 0) check_statement_end();
}

// A later operand's load, keeping the registers loaded before it.
bool load_word_keeping(const std::string& dst, std::span<const int> kept) {
    // The line count marks where the new operand's code begins, so that keep_registers_across
    // covers exactly the lines emitted by this load. The destination must not be among the kept
    // registers.
    const std::size_t from = asm_lines.size();
    if (!load_operand(type_word, dst, 0)) return false;
    keep_registers_across(from, kept);
    return true;
}

} // namespace

// The duty and the cycles are loaded before the pin, which slot 1 takes at compile time.
void compile_pwm() {
    define_request_symbol("__SYSCOM_PWM_REQ_");
    emit_source_marker();
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    Value_record pin;
    if (!read_port_bit_operand(true, pin)) return;
    // Converted to the PORT name for the mask, whatever register the pin was written with.
    const std::string port = to_port_register_name(pin.text);
    const int bit = pin.aux;
    request_library_routine("__pwm_");
    if (!expect_comma()) return;
    if (!load_operand(type_word, w3, 0)) return;
    if (!expect_comma()) return;
    // Names W3, where the duty already is. The cycles may be an expression that uses W3 while it
    // is worked out, which would lose the duty.
    constexpr std::array<int, 1> duty{3};
    if (!load_word_keeping(w2, duty)) return;
    load_pin_mask_1(port, bit);
    emit_call("__pwm_");
    check_statement_end();
}

// HIGH gives a high pulse from a low latch, LOW a low pulse from a high one; without either
// the latch stays as it is.
void compile_pulsout() {
    Port_bit pin;
    if (!compile_pin_head("__SYSCOM_PULSEOUT_REQ_", "__pulseout_", pin)) return;
    // The starting level is written to the latch, which avoids a read of the pins themselves when
    // one bit is changed.
    const std::string latch = to_latch_register_name(pin.reg);
    const std::uint8_t bit = pin.bit;
    if (!load_operand(type_word, w2, 0)) return;
    // The state is optional. It is written after the width has been loaded, immediately before the
    // call.
    if (skip_blanks() == ',') {
        ++scan_pos;
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_text_pass3(error_code::text, "Initial state condition missing");
            return;
        }
        if (item_is_quoted == 0 && item_text == "HIGH") {
            // The latch gets the level opposite to the pulse: HIGH starts from 0 and LOW from 1.
            load_bit_constant("0", latch, bit);
        } else if (item_is_quoted == 0 && item_text == "LOW") {
            load_bit_constant("1", latch, bit);
        } else {
            report_error_text_pass3(error_code::text,
                                    "Invalid initial state condition. High or Low only");
            emit_call("__pulseout_");
            return;
        }
    }
    emit_call("__pulseout_");
    check_statement_end();
}

// The width is in W0 before the pin goes high, so that the pulse lasts the delay and the
// fixed instructions whatever the width's kind.
void compile_servo() {
    define_request_symbol("__SYSCOM_SERVO_REQ_");
    emit_source_marker();
    request_library_routine("__delay__us_");
    peek_dotted_item();
    if (refuse_macro_name()) return;
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    const Value_record servo = resolve_value(1, item_text);
    // The pin must be fixed while compiling, because the bit instructions below hold its register
    // and bit number.
    if (servo.type != type_bit) {
        report_error_text_pass3(error_code::text,
                                "Must be a Port.Bit declaration for the Servo pin");
        return;
    }
    const std::string pin = servo.text;
    // This record comes straight from resolve_value, so the bit number is read from bit, not from
    // aux as in the commands that use read_port_bit_operand.
    const auto bit = static_cast<std::uint8_t>(servo.bit);
    if (!expect_comma()) return;
    peek_dotted_item();
    if (refuse_macro_name()) return;
    // An expression is compiled straight into W0. A single operand is resolved first, so that a
    // quoted string can be refused.
    if (prescan_expression() > 1) {
        compile_expression(type_word, w0, 0, false);
    } else {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return;
        }
        if (item_is_quoted != 0) {
            report_error_pass3(error_code::quoted_string_misplaced);
            return;
        }
        const Value_record width = resolve_value(1, item_text);
        // An unquoted name may itself stand for a quoted string, which shows only after it has
        // been resolved.
        if (width.type == type_quoted_string) {
            report_error_pass3(error_code::quoted_string_misplaced);
            return;
        }
        if (!load_resolved_into_register(width, false, w0)) return;
    }
    // Clearing the TRIS bit makes the pin an output. Then the latch goes high, the delay runs for
    // the width in W0, and the latch goes low again; nothing may be emitted in between that
    // changes W0 or lengthens the pulse.
    emit_bclr_bit(to_tris_register_name(pin), bit);
    emit_bset_bit(to_latch_register_name(pin), bit);
    emit_call("__delay__us_");
    emit_bclr_bit(to_latch_register_name(pin), bit);
    check_statement_end();
}

// The state goes to W2 as a constant, and the result is taken from W0.
void compile_pulsin(std::uint8_t as_function, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit) {
    Port_bit pin;
    if (!compile_pin_head("__SYSCOM_PULSEIN_REQ_", "__pulsein_", pin)) return;
    if (!load_state_operand(w2, "Expressions cannot be used for State value",
                            "Must be an integer constant for the State"))
        return;
    finish_measurement("__pulsein_", pulse_count_result, as_function, destination_type,
                       destination_name, destination_bit);
}

// The operand may be any word value, loaded into W0, the same register from which the result is
// later stored.
void compile_pot(std::uint8_t as_function, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit) {
    Port_bit pin;
    if (!compile_pin_head("__SYSCOM_POT_REQ_", "__pot_", pin)) return;
    if (!load_operand(type_word, w0, 0)) return;
    finish_measurement("__pot_", pot_result, as_function, destination_type, destination_name,
                       destination_bit);
}

// Unlike PULSIN, the state goes into W0, which the result then replaces.
void compile_rcin(std::uint8_t as_function, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit) {
    Port_bit pin;
    if (!compile_pin_head("__SYSCOM_RCIN_REQ_", "__rcin_", pin)) return;
    if (!load_state_operand(w0, "Expressions cannot be used for the State value",
                            "Must be a Constant value for the State"))
        return;
    finish_measurement("__rcin_", rcin_result, as_function, destination_type, destination_name,
                       destination_bit);
}

// The operand is loaded at run time into W2, so it may be a variable or an expression, and the
// count is stored through the same column as PULSIN's.
void compile_counter(std::uint8_t as_function, std::uint8_t destination_type,
                     const std::string& destination_name, std::int32_t destination_bit) {
    Port_bit pin;
    if (!compile_pin_head("__SYSCOM_COUNTER_REQ_", "__counter_", pin)) return;
    if (!load_operand(type_word, w2, 0)) return;
    finish_measurement("__counter_", pulse_count_result, as_function, destination_type,
                       destination_name, destination_bit);
}
