/*
 * Splits a constant pin number into port letter and bit, and accepts it only if the port's
 * registers exist as symbols.
 */
#include "compiler/statements/Pin_operands.h"

#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <string>

std::optional<Constant_pin> constant_pin_port_bit(std::uint32_t pin) {
    constexpr std::uint32_t pins_per_port = 16;
    constexpr std::uint32_t mapped_pins = 96; // ports A to F
    if (pin < mapped_pins) {
        const char port = static_cast<char>('A' + pin / pins_per_port);
        // Pin 37 gives 37 / 16 = 2, port C, and bit 37 % 16 = 5. If LATC or TRISC is missing,
        // control falls through to the same error as for pin 96.
        if (symbol_exists(std::string("LAT") + port) && symbol_exists(std::string("TRIS") + port))
            return Constant_pin{port, static_cast<std::uint8_t>(pin % pins_per_port)};
    }
    report_error_text_pass3(error_code::text, "Unknown Port");
    return std::nullopt;
}
