/*
 * Holds the descriptors of three I2C buses and the byte movers that emit code from them. A mover
 * splits an operand into bytes, most significant first, and passes each through W0 around a
 * caller's send or read callback. The callback's flag marks the final byte, so the caller picks
 * the library routine while the mover knows only the layout of the value. The prepare functions
 * register a descriptor's symbols, variables and blocks, and the list helpers look ahead in
 * line_upper without moving the scan position.
 */
#include "compiler/board/I2c_bus_family.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <vector>

// Fields not named here keep the header's defaults: values wait in WREG1, which these routines
// preserve, and module stays false, so bus_available accepts the family on any device and
// require_module does nothing.
const Bus_family software_bus = {
    .send = "busout__with_start_and_stop",
    .send_last = "busout__with_stop",
    .stop = "busx__send_stop",
    .no_start = "busout__with_no_start",
    .read = "busin__no_stop",
    .read_last = "busin__with_stop",
    .str_last = "businl",
    .read_on = "busin__no_stop_ack",
    .acknowledge = "busout__send_Ack",
    .write_requests = {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_", ""},
    .read_requests = {"__SYSCOM_BUSIN_REQ_", "__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
    .no_start_request = "__SYSCOM_BUSOUT_NOSTART_REQ_",
    .write_block = "busout__with_stop",
    .read_block = "busin__with_stop",
    .no_start_block = "busout__with_no_start",
    .read_on_block = "busin__no_stop_ack",
    .output_target = 7,
    .constant_loads = Constant_loads::each_byte,
    .keeps_w1 = true,
    .write_variables = {"__OSM", "BPF", "GPR"},
    .read_variables = {"BPF", "GPR", ""},
    .failure_mark = true,
};

// The I2C module's routines change W0 and W1 (the output entries keep W4, the input entries
// W4 to W6), so values wait from W2 up and a String's pointer is saved around each call.
const Bus_family hardware_bus = {
    .send = "hbusout__with_start_or_stop",
    .send_last = "hbusout__with_stop",
    .stop = "_hbusx__send_stop",
    .no_start = "hbusout__with_no_start",
    .read = "hbusin__no_stop",
    .read_last = "hbusin__with_stop",
    .str_last = "hbusin__with_stop",
    .read_on = "hbusin__no_stop_ack",
    .acknowledge = "hbusout__send_Ack",
    .write_requests = {"__SYSCOM_HBUSOUT_REQ_", "__SYSCOM_HBUSIN_REQ_", "__SYSCOM_HBUSHELPERS_REQ_",
                       ""},
    .read_requests = {"__SYSCOM_HBUSIN_REQ_", "__SYSCOM_HBUSOUT_REQ_", "__SYSCOM_HBUSHELPERS_REQ_",
                      ""},
    .no_start_request = "",
    .write_block = "hbusout__with_no_start",
    .read_block = "hbusin__no_stop_ack",
    .no_start_block = "hbusout__with_no_start",
    .read_on_block = "hbusin__no_stop_ack",
    .output_target = 6,
    .constant_loads = Constant_loads::each_byte,
    .keeps_w1 = false,
    // GPR holds the control byte between the calls of a transfer.
    .write_variables = {"__OSM", "BPF", "PP4", "GPR"},
    .read_variables = {"__ISM", "BPF", "PP4", "GPR"},
    .failure_mark = true,
    .value_register = "WREG2",
    .module = true,
    .absent_text = "Device does not contain an I2C peripheral",
    .absent_value_text = "Device does not contain an I2C peripharal",
    .helper_block = "__hbusx__wait_for_idle_",
    .wide_write_address = true,
    .refuses_other_addresses = true,
    .value_form_refuses_quoted_as_type = true,
};

namespace {

const std::string w0 = "WREG0";

void define_all(const Bus_names& names) {
    for (std::string_view name : names)
        if (!name.empty()) define_request_symbol(std::string(name));
}

void declare_all(const Bus_names& names) {
    for (std::string_view name : names)
        if (!name.empty()) declare_system_variable(std::string(name));
}

// The constant bytes, most significant first.
void send_constant(const Bus_family& family, std::uint32_t value, int count,
                   const std::function<void(bool)>& send) {
    std::vector<std::uint8_t> bytes;
    // For 0x1234 and a count of 2 the shifts are 8 and 0, which gives 0x12 and then 0x34. The cast
    // drops the bits above each byte.
    for (int k = count - 1; k >= 0; --k)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Both forms leave the byte in W0, where the bus routine expects it; the family decides
        // which load is emitted.
        if (family.constant_loads == Constant_loads::each_byte)
            load_byte_constant_to_w0(std::to_string(bytes[k]));
        else
            load_byte_constant(std::to_string(bytes[k]), w0);
        send(k + 1 == bytes.size());
    }
}

// Appends k letters H, so k counts bytes up from the least significant: 0 gives the plain name, 1
// the name with H and 3 the name with HHH.
std::string part_name(const std::string& name, int k) {
    return name + std::string(static_cast<std::size_t>(k), 'H');
}

// Byte parts of registers from reg upward, the highest first: "WREG1" and 4 give WREG2H,
// WREG2, WREG1H, WREG1.
void send_register_bytes(const std::string& reg, int bytes, const std::function<void(bool)>& send) {
    // The number is read after the four letters of WREG, so reg has to be such a name. It must not
    // be WREG0: the first move below would overwrite the low byte of the value before it was sent.
    const int base = std::stoi(reg.substr(4));
    for (int k = bytes - 1; k >= 0; --k) {
        const std::string word = "WREG" + std::to_string(base + k / 2);
        emit_instruction("Mov.b " + (k % 2 == 0 ? word : word + "H") + ",WREG");
        send(k == 0);
    }
}

// W0 or the register holding an element's value into the element of the array (its operand
// text) whose index stands at the scan position; an index other than a constant is worked out
// through W0 and W1, so the value waits in a temporary meanwhile.
void store_element(const std::string& array, Type_code array_type, const std::string& value) {
    // The kind of index decides whether the value may stay where it is. A constant index needs no
    // registers to work out, so no temporary is taken for it.
    const bool constant_index = scan_array_index(0, "WREG13").kind == index_constant;
    // Only a word array stores words; a byte array and a String both take the byte path.
    const Type_code value_type = array_type == type_word_array ? type_word : type_byte;
    const std::string source = constant_index ? value : next_expression_temp(value_type);
    if (!constant_index) {
        if (value_type == type_word)
            move_word_to_word(value, source);
        else
            move_byte_to_byte(value, source);
    }
    if (array_type == type_word_array)
        store_word_array_element(array, type_word, source, 0);
    else
        store_byte_array_element(array, type_byte, source, 0);
    // Released only where one was taken, and after the store that reads it has been emitted.
    if (!constant_index) release_expression_temp();
}

// The zero character counts as an end, so a scan stops there as it does at a comma, a closing
// bracket or the end of a statement.
bool is_list_end(char c) {
    return c == 0 || c == ',' || c == ']' || is_statement_end_char(c);
}

} // namespace

namespace {

// The primitives and the output entries come with every command of the module; the start-up
// code sets the module up.
void require_module(const Bus_family& family) {
    if (!family.module) return;
    request_library_routine(family.helper_block);
    request_library_routine(family.write_block);
    hbus_in_use = 1;
}

} // namespace

bool bus_available(const Bus_family& family, bool value_form) {
    // The count of I2C modules matters only to a family that uses one; the bit-banged families
    // pass at once.
    if (!family.module || i2c_count != 0) return true;
    report_error_text_pass3(
        error_code::text, std::string(value_form ? family.absent_value_text : family.absent_text));
    return false;
}

void prepare_bus_write(const Bus_family& family) {
    define_all(family.write_requests);
    declare_all(family.write_variables);
    request_library_routine(family.write_block);
    require_module(family);
}

void prepare_bus_read(const Bus_family& family) {
    define_all(family.read_requests);
    declare_all(family.read_variables);
    require_module(family);
    request_library_routine(family.read_block);
}

// The instruction goes into the compiled program, so the mark is cleared at run time, each time
// the command is reached.
void clear_bus_failure(const Bus_family& family) {
    if (family.failure_mark) emit_instruction("Bclr.b BPF,#3");
}

void call_bus(std::string_view routine) {
    emit_call(std::string(routine));
}

Bus_operand send_bus_operand(const Bus_family& family, const Value_record& operand, bool address,
                             const std::function<void(bool)>& send) {
    const Type_code type = operand.type;
    const std::string& text = operand.text;
    const std::string value(family.value_register);
    // Looked up before the switch because an array kind without a following '[' names the whole
    // array and has to be refused before any code is emitted.
    const bool indexed = skip_blanks_on_line() == '[';
    switch (type) {
    case type_int_constant: {
        // Inside this case value is the number and hides the register name declared above. A
        // negative result would wrap to a large unsigned value and so take four bytes.
        const auto value = static_cast<std::uint32_t>(parse_integer_literal(text));
        // The size follows the value and not the way it was written: 255 goes as one byte, 256 as
        // the two bytes 1 and 0, and 65536 as the four bytes 0, 1, 0 and 0.
        send_constant(family, value, value <= 0xFFu ? 1 : value <= 0xFFFFu ? 2 : 4, send);
        return Bus_operand::sent;
    }
    case type_float_constant:
        // Leaves its result in the shared float_constant_parts, which is read at once below. The
        // constant 1.0 has the bits 0x3F800000 and goes as 0x3F, 0x80, 0 and 0.
        split_float_constant(text);
        send_constant(family, float_constant_parts.bits, 4, send);
        return Bus_operand::sent;
    case type_bit:
        move_bit_to_w0(text, static_cast<std::uint8_t>(operand.aux & 0xFF));
        send(true);
        return Bus_operand::sent;
    case type_byte:
        move_byte_to_byte(text, w0);
        send(true);
        return Bus_operand::sent;
    case type_byte_array:
    case type_string:
        if (!indexed) return Bus_operand::refused;
        load_byte_array_element(type_byte, w0, 0);
        send(true);
        return Bus_operand::sent;
    case type_word_array:
        if (!indexed) return Bus_operand::refused;
        // The word is loaded into the value register rather than W0, since its low byte has to
        // outlast the call that sends the high byte.
        load_word_array_element(type_word, value, 0);
        send_register_bytes(value, 2, send);
        return Bus_operand::sent;
    case type_dword_array:
    case type_float_array:
        if (!indexed || !address) return Bus_operand::refused;
        if (type == type_dword_array)
            load_dword_array_element(type_dword, value, 0);
        else
            load_float_array_element(operand.is_signed ? 1 : 0, type_float, value, 0);
        // Four bytes span two registers: from WREG2 they go as WREG3H, WREG3, WREG2H and WREG2.
        send_register_bytes(value, 4, send);
        return Bus_operand::sent;
    case type_word:
    case type_dword:
    case type_float:
    case type_qword:
    case type_double: {
        const int bytes = type_byte_count(type);
        // Each part is fetched from the variable just before its own send, so nothing has to
        // survive the call between two bytes. A dword V goes as VHHH, VHH, VH and V.
        for (int k = bytes - 1; k >= 0; --k) {
            move_byte_to_byte(part_name(text, k), w0);
            send(k == 0);
        }
        return Bus_operand::sent;
    }
    case type_quoted_string:
    case type_label:
        return Bus_operand::refused;
    // A kind not listed above gives none instead of refused, which lets the caller tell the two
    // apart. No code has been emitted in either case.
    default:
        return Bus_operand::none;
    }
}

void send_bus_expression(const Bus_family& family, const std::function<void(bool)>& send,
                         bool wide) {
    // Called for what it leaves behind for working_type and has_dword; the operand count it
    // returns is not needed here.
    prescan_expression();
    const std::string value(family.value_register);
    // An item goes as an integer: a float or a double part of it is worked out and cut to the
    // dword or word the integer operands give.
    Type_code type = working_type();
    // A float expression with a dword among its operands thus goes as four bytes, and one without
    // as two. With wide set the type stays, and a double fills four registers.
    if (!wide && (type == type_float || type == type_double))
        type = has_dword != 0 ? type_dword : type_word;
    compile_expression(type, value, 0, false);
    send_register_bytes(value, type_byte_count(type), send);
}

Bus_operand read_bus_destination(const Bus_family& family, const Value_record& destination,
                                 const std::function<void(bool)>& read) {
    const Type_code type = destination.type;
    const std::string& text = destination.text;
    const std::string value(family.value_register);
    // The index is only detected here; store_element reads it after the bytes have come in, so the
    // read callback must leave the scan position where it is.
    const bool indexed = skip_blanks_on_line() == '[';
    switch (type) {
    case type_byte:
        read(true);
        move_byte_to_byte(w0, text);
        return Bus_operand::sent;
    case type_bit:
        read(true);
        move_byte_to_bit(w0, text, static_cast<std::uint8_t>(destination.aux & 0xFF));
        return Bus_operand::sent;
    case type_word:
    case type_dword:
    case type_float:
    case type_qword:
    case type_double: {
        const int bytes = type_byte_count(type);
        // The first byte to arrive belongs to the highest part. Each one is stored before the next
        // read puts another byte in W0.
        for (int k = bytes - 1; k >= 0; --k) {
            read(k == 0);
            move_byte_to_byte(w0, part_name(text, k));
        }
        return Bus_operand::sent;
    }
    case type_byte_array:
    case type_string:
        if (!indexed) return Bus_operand::refused;
        read(true);
        store_element(text, type, w0);
        return Bus_operand::sent;
    case type_word_array:
        if (!indexed) return Bus_operand::refused;
        read(false);
        // The high byte waits in the upper half of the value register while the second read runs,
        // which is why that register must be one the family's routines keep.
        move_byte_to_byte(w0, value + "H");
        read(true);
        move_byte_to_byte(w0, value);
        store_element(text, type, value);
        return Bus_operand::sent;
    // Constants end up here, and so do dword and float arrays even with an index. Unlike
    // send_bus_operand, this function does not return none.
    default:
        return Bus_operand::refused;
    }
}

// Blanks before the bracket are skipped, so without a '[' the result is the first position that is
// not blank. Nested brackets are counted: from the start of [A[1]] the depth reaches 2 and the
// result is 6. An index that is never closed gives the end of the line.
int past_index(int pos) {
    const auto size = static_cast<int>(line_upper.size());
    while (pos < size && line_upper[static_cast<std::size_t>(pos)] == ' ') ++pos;
    if (pos >= size || line_upper[static_cast<std::size_t>(pos)] != '[') return pos;
    int depth = 0;
    bool quoted = false;
    for (; pos < size; ++pos) {
        const char c = line_upper[static_cast<std::size_t>(pos)];
        if (c == '"') quoted = !quoted;
        // Brackets inside quotes are text and must not change the depth.
        if (quoted) continue;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) return pos + 1;
    }
    return pos;
}

// In a list such as [A, B] the position after A gives false because the comma comes first, and the
// position after B gives true.
bool closes_list_after(int pos) {
    pos = past_index(pos);
    const auto size = static_cast<int>(line_upper.size());
    int depth = 0;
    bool quoted = false;
    for (; pos < size; ++pos) {
        const char c = line_upper[static_cast<std::size_t>(pos)];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        // A bracket that closes a nested part only lowers the depth. At depth 0 a ']' goes on to
        // the test below, where it is the end of the list itself.
        if ((c == ')' || c == ']') && depth > 0) {
            --depth;
            continue;
        }
        // Commas inside parentheses or an index separate no list items, so an end counts only at
        // depth 0.
        if (depth == 0 && is_list_end(c)) return c == ']';
    }
    // The line ran out, or a quote or bracket stayed open, before an end was found; that does not
    // count as closing the list.
    return false;
}

bool read_bus_pins(const Bus_family& family, bool word_pins) {
    if (!family.pins_in_command) return true;
    for (const char* name : {"PRTA1", "PINM1", "PRTA2", "PINM2"}) declare_system_variable(name);
    // The chain stops at the first failure, so the clock pin is not compiled after an error in the
    // data pin or a missing comma. The comma after the clock pin is consumed too, which leaves the
    // scan at the control operand.
    return compile_pin_operand(1, word_pins) && expect_comma() &&
           compile_pin_operand(2, word_pins) && expect_comma();
}

// The software bus on the pins I2CIN and I2COUT name.
const Bus_family software_i2c = {
    .send = "i2cout__no_stop",
    .send_last = "i2cout__with_stop",
    .stop = "_i2cx__send_stop",
    .no_start = "i2cout__with_no_start",
    .read = "i2cin__no_stop",
    .read_last = "i2cin__with_stop",
    .str_last = "i2cinl",
    .read_on = "",
    .acknowledge = "",
    .write_requests = {"__SYSCOM_I2COUT_REQ_", "__SYSCOM_I2CHELPERS_REQ_", ""},
    .read_requests = {"__SYSCOM_I2CIN_REQ_", "__SYSCOM_I2COUT_REQ_", "__SYSCOM_I2CHELPERS_REQ_"},
    .no_start_request = "__SYSCOM_I2COUT_NOSTART_REQ_",
    .write_block = "i2cout__with_stop",
    .read_block = "i2cin__with_stop",
    .no_start_block = "i2cout__with_no_start",
    .read_on_block = "",
    .output_target = 12,
    .constant_loads = Constant_loads::shortest,
    // The routines keep W1, but a String's loop saves its pointer around each call all the same.
    .keeps_w1 = false,
    .write_variables = {"BPF", "GPR", ""},
    .read_variables = {"BPF", "GPR", ""},
    .failure_mark = true,
    .pins_in_command = true,
    .read_address_in_memory = true,
};
