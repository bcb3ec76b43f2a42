#include "compiler/board/Pin_state_commands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// A port.bit, a whole port register or a constant pin number is settled at compile time as
// writes to the port's latch and direction registers; any other value is a pin number at run
// time, loaded into W0 as a word for the command's library routine.

namespace {

const std::string w0 = "WREG0";
constexpr const char* pin_to_register_routine = "__conv_pin_to_reg_bitmask_";

// A pin command's words: its run-time routine, and the latch or direction value it writes
// (true: bits set).
struct Pin_command {
    const char* routine;
    bool sets;
};

constexpr Pin_command input_command{"__input_from_value__", true};
constexpr Pin_command output_command{"__output_from_value__", false};
constexpr Pin_command high_command{"__high_from_value__", true};
constexpr Pin_command low_command{"__low_from_value__", false};

const char* bit_value(bool sets) {
    return sets ? "1" : "0";
}
const char* byte_value(bool sets) {
    return sets ? "255" : "0";
}
const char* word_value(bool sets) {
    return sets ? "65535" : "0";
}

// The statement's head: its marker, a missing operand and a macro named as the operand
// refused. True when the command goes on.
bool begin_pin_statement() {
    emit_source_marker();
    const int start = scan_pos;
    const char next = skip_blanks();
    scan_pos = start;
    if (next == '\0' || is_statement_end_char(next)) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    peek_dotted_item();
    scan_pos = start;
    if (refuse_macro_name()) return false;
    return true;
}

// The operand of a single-operand statement read and resolved; its text stays in item_text
// and the scan position after it (before an element's index). False when it is missing.
bool read_pin_operand(std::string& operand, Value_record& pin) {
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    operand = item_text;
    pin = resolve_value(1, operand);
    item_text = operand;
    return true;
}

// The operand's type; a register's high-byte name (declared as a word at the odd address) is
// its byte.
Type_code pin_operand_type(const Value_record& pin) {
    if (pin.type == type_word && pin.category == category_register &&
        (get_operand_address(pin.text) & 1) != 0)
        return type_byte;
    return pin.type;
}

void request_pin_routine(const Pin_command& command) {
    request_library_routine(pin_to_register_routine);
    request_library_routine(command.routine);
}

void call_pin_routine(const Pin_command& command) {
    emit_call(command.routine);
}

// An expression of two or more operands: its value as the pin number.
void compile_run_time_expression(const Pin_command& command) {
    request_pin_routine(command);
    compile_expression(type_word, w0, 0, false);
    call_pin_routine(command);
    check_statement_end();
}

// A variable's value (a dword's low word, a float converted) as the pin number.
void load_variable_pin(const Pin_command& command, Type_code type, const Value_record& pin) {
    request_pin_routine(command);
    const std::string& text = pin.text;
    switch (type) {
    case type_byte:
        move_byte_to_word(text, w0, Move_signs{pin.is_signed, false});
        break;
    case type_float:
        convert_float_to_word_by_sign(text, w0, false);
        break;
    default:
        move_word_to_word(text, w0);
        break;
    }
    call_pin_routine(command);
}

// An array element's value as the pin number; the index is read from the scan position.
void load_element_pin(const Pin_command& command, Type_code array, std::uint8_t array_signed) {
    request_pin_routine(command);
    load_array_element(array, type_word, w0, array_signed);
    call_pin_routine(command);
}

// A constant pin number's port and bit ("Unknown Port" for a port the device lacks).
std::optional<Constant_pin> constant_pin(const std::string& text) {
    const std::uint64_t value = constant_text_value(text, true);
    const std::uint64_t widest = std::numeric_limits<std::uint32_t>::max();
    return constant_pin_port_bit(static_cast<std::uint32_t>(value > widest ? widest : value));
}

// A direction write and a latch write in the order DECLARE HIGHLOW_TRIS_REVERSE gives.
template <typename Direction, typename Latch>
void write_direction_and_latch(Direction direction, Latch latch) {
    if (highlow_tris_reverse != 0) {
        latch();
        direction();
    } else {
        direction();
        latch();
    }
}

// The head of the commands that take a pin value: an expression compiled as the run-time pin,
// or the single operand read and resolved. True when an operand is left to act on.
bool read_value_pin_operand(const Pin_command& command, std::string& operand, Value_record& pin) {
    if (!begin_pin_statement()) return false;
    const int start = scan_pos;
    if (prescan_expression() > 1) {
        scan_pos = start;
        compile_run_time_expression(command);
        return false;
    }
    scan_pos = start;
    if (refuse_signed_operand()) return false;
    return read_pin_operand(operand, pin);
}

void compile_direction_command(const Pin_command& command) {
    std::string operand;
    Value_record pin;
    if (!read_value_pin_operand(command, operand, pin)) return;
    const std::string& text = pin.text;
    const Type_code type = pin_operand_type(pin);
    const auto bit = static_cast<std::uint8_t>(pin.aux & 0xFF);
    switch (type) {
    case type_string:
    case type_quoted_string:
    case type_label:
        report_error_pass3(error_code::array_as_pin);
        return;
    case type_bit:
        load_bit_constant(bit_value(command.sets), to_tris_register_name(text), bit);
        break;
    case type_byte:
        if (is_port_register_name(text))
            load_byte_constant(byte_value(command.sets), to_tris_register_name(text));
        else
            load_variable_pin(command, type, pin);
        break;
    case type_word:
        if (is_port_register_name(text))
            load_word_constant(word_value(command.sets), to_tris_register_name(text));
        else
            load_variable_pin(command, type, pin);
        break;
    case type_dword:
    case type_float:
        load_variable_pin(command, type, pin);
        break;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        load_element_pin(command, type, pin.is_signed ? 1 : 0);
        break;
    case type_int_constant:
        if (const std::optional<Constant_pin> pin = constant_pin(text))
            load_bit_constant(bit_value(command.sets), std::string("TRIS") + pin->port, pin->bit);
        break;
    case type_none:
    case type_unresolved:
        return;
    default:
        // A float constant, a double, a 64-bit integer: no pin number.
        report_error_text_pass3(error_code::unsupported_type, operand);
        return;
    }
    check_statement_end();
}

void compile_level_command(const Pin_command& command) {
    std::string operand;
    Value_record pin;
    if (!read_value_pin_operand(command, operand, pin)) return;
    const std::string& text = pin.text;
    const Type_code type = pin_operand_type(pin);
    const auto bit = static_cast<std::uint8_t>(pin.aux & 0xFF);
    switch (type) {
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        report_error_pass3(error_code::array_as_pin);
        return;
    case type_bit: {
        const std::string latch = to_latch_register_name(text);
        const std::string direction = to_tris_register_name(text);
        write_direction_and_latch([&] { load_bit_constant("0", direction, bit); },
                                  [&] { load_bit_constant(bit_value(command.sets), latch, bit); });
        break;
    }
    case type_byte:
    case type_word:
        if (is_port_or_latch_name(text)) {
            // The whole port, as a byte register or a word one.
            const bool byte = type == type_byte;
            const auto load = byte ? load_byte_constant : load_word_constant;
            const char* const level = byte ? byte_value(command.sets) : word_value(command.sets);
            const std::string latch = to_latch_register_name(text);
            const std::string direction = to_tris_register_name(text);
            write_direction_and_latch([&] { load("0", direction); }, [&] { load(level, latch); });
        } else {
            load_variable_pin(command, type, pin);
        }
        break;
    case type_dword:
    case type_float:
        load_variable_pin(command, type, pin);
        break;
    case type_int_constant:
        if (const std::optional<Constant_pin> pin = constant_pin(text)) {
            const std::string latch = std::string("LAT") + pin->port;
            const std::string direction = std::string("TRIS") + pin->port;
            write_direction_and_latch(
                [&] { load_bit_constant("0", direction, pin->bit); },
                [&] { load_bit_constant(bit_value(command.sets), latch, pin->bit); });
        }
        break;
    case type_none:
    case type_unresolved:
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, operand);
        return;
    }
    check_statement_end();
}

// The 64 bits of a 64-bit integer inverted, as its two 32-bit halves.
void emit_qword_complement(const std::string& text) {
    emit_dword_xor_4294967295(text);
    emit_dword_xor_4294967295(text + "HHHH");
}

} // namespace

void compile_high() {
    compile_level_command(high_command);
}

void compile_low() {
    compile_level_command(low_command);
}

void compile_input_statement() {
    compile_direction_command(input_command);
}

void compile_output_statement() {
    compile_direction_command(output_command);
}

void compile_toggle() {
    if (!begin_pin_statement()) return;
    const int start = scan_pos;
    if (prescan_expression() > 1) {
        report_error_text_pass3(error_code::text, "Cannot Toggle an expression");
        return;
    }
    scan_pos = start;
    if (refuse_signed_operand()) return;
    std::string operand;
    Value_record pin;
    if (!read_pin_operand(operand, pin)) return;
    const std::string& text = pin.text;
    const Type_code type = pin_operand_type(pin);
    const auto bit = static_cast<std::uint8_t>(pin.aux & 0xFF);
    switch (type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return;
    case type_byte:
        // A port's whole register is inverted in its latch: its read gives the pins' levels.
        emit_byte_xor_255(latch_or_self(text));
        break;
    case type_word:
        emit_word_xor_65535(latch_or_self(text));
        break;
    case type_dword:
    case type_float:
        emit_dword_xor_4294967295(text);
        break;
    case type_qword:
        emit_qword_complement(text);
        break;
    case type_bit:
        emit_toggle_port_bit(text, bit);
        break;
    case type_int_constant:
        emit_toggle_pin_number(text);
        break;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        report_error_text_pass3(error_code::array_unsupported_in, "Toggle");
        return;
    case type_none:
    case type_unresolved:
        return;
    default:
        // A string, a label, a float constant, a double.
        report_error_text_pass3(error_code::unsupported_type, operand);
        return;
    }
    check_statement_end();
}
