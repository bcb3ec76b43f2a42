#include "compiler/emit/Pin_masks.h"

#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Port_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <limits>
#include <optional>

namespace {

void load_pin_mask(const std::string& port_variable, const std::string& mask_variable,
                   const std::string& var, int bit) {
    bit &= 15;
    const std::int32_t address = get_operand_address(var);
    std::string base = to_port_base_name(var);
    // A bit of anything but a port's registers has no port for the routines to drive.
    if (!is_port_register_name(var)) {
        report_error_text_pass3(error_code::text, "Unknown Port");
        base = "PORTB";
    }
    load_word_constant(std::to_string(get_operand_address(base)), port_variable);
    // A high-byte name counts its bits from bit 8 of the port.
    if (address & 1) bit += 8;
    // Bits beyond the 16-bit register have no mask: 0, so that no earlier pin's mask is left
    // to be driven.
    const std::uint32_t mask = bit < 16 ? (std::uint32_t{1} << bit) : 0;
    load_word_constant(std::to_string(mask), mask_variable);
}

} // namespace

std::optional<Constant_pin> constant_pin_port_bit(std::uint32_t pin) {
    constexpr std::uint32_t pins_per_port = 16;
    constexpr std::uint32_t mapped_pins = 96; // ports A to F
    if (pin < mapped_pins) {
        const char port = static_cast<char>('A' + pin / pins_per_port);
        if (symbol_exists(std::string("LAT") + port) && symbol_exists(std::string("TRIS") + port))
            return Constant_pin{port, static_cast<std::uint8_t>(pin % pins_per_port)};
    }
    report_error_text_pass3(error_code::text, "Unknown Port");
    return std::nullopt;
}

void load_pin_mask_1(const std::string& var, int bit) {
    load_pin_mask("PRTA1", "PINM1", var, bit);
}
void load_pin_mask_2(const std::string& var, int bit) {
    load_pin_mask("PRTA2", "PINM2", var, bit);
}

void emit_toggle_bit(const std::string& var, std::uint8_t bit) {
    if (bit & 8)
        emit_btg_bit(var + "H", static_cast<std::uint8_t>(bit - 8));
    else
        emit_btg_bit(var, bit);
}

void emit_toggle_pin_number(const std::string& pin) {
    const std::uint64_t value = constant_text_value(pin, true);
    const std::uint64_t widest = std::numeric_limits<std::uint32_t>::max();
    const std::optional<Constant_pin> mapped =
        constant_pin_port_bit(static_cast<std::uint32_t>(value > widest ? widest : value));
    if (mapped) emit_toggle_port_bit(std::string("LAT") + mapped->port, mapped->bit);
}

void emit_toggle_port_bit(const std::string& var, std::uint8_t bit) {
    // A port's bit is inverted in its latch: the port's read gives the pins' levels, so a
    // read-modify-write there would set the other pins' latches to their levels.
    emit_toggle_bit(latch_or_self(var), bit);
    // A direction bit is only inverted; a port's or latch's pin becomes an output.
    if (is_port_or_latch_name(var)) emit_bclr_bit(to_tris_register_name(var), bit);
}

namespace {

// A port, a latch or a variable inverted in place: the complement of all its bits reads no
// sign, and the statements that invert refuse a signed operand.
constexpr Member_signs unsigned_register{false, false, false};

} // namespace

void emit_byte_xor_255(const std::string& var) {
    call_operator_member(member_key("XOR__BT__NM__BT"), var, "255", var, unsigned_register);
}
void emit_word_xor_65535(const std::string& var) {
    call_operator_member(member_key("XOR__WD__NM__WD"), var, "65535", var, unsigned_register);
}
void emit_dword_xor_4294967295(const std::string& var) {
    call_operator_member(member_key("XOR__DW__NM__DW"), var, "4294967295", var, unsigned_register);
}

void emit_step_by_element_size(const std::string& var, std::uint8_t width, std::uint8_t kind) {
    const Value_record value = resolve_value(1, var);
    const Type_code type = value.type;
    // The variable steps by a constant, keeping its own sign.
    const Member_signs signs{value.is_signed, false, value.is_signed};
    const char* step = width == 8    ? "1"
                       : width == 16 ? "2"
                       : width == 32 ? "4"
                       : width == 64 ? "8"
                                     : nullptr;
    if (!step || (kind != 1 && kind != 2)) return;
    const bool up = kind == 1;
    switch (type) {
    case type_byte:
        call_operator_member(up ? member_key("ADD__BT__NM__BT") : member_key("SUB__BT__NM__BT"),
                             var, step, var, signs);
        break;
    case type_word:
        call_operator_member(up ? member_key("ADD__WD__NM__WD") : member_key("SUB__WD__NM__WD"),
                             var, step, var, signs);
        break;
    case type_dword:
        call_operator_member(up ? member_key("ADD__DW__NM__DW") : member_key("SUB__DW__NM__DW"),
                             var, step, var, signs);
        break;
    default:
        break;
    }
}
