#pragma once
// The names the assembler file defines for the device besides its registers: the status
// register's bits and the peripheral bits the library names. A user variable of one of these
// names, or one whose byte parts would be register names, would define its name a second time;
// the short-name rule of the symbol table renames such a variable.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct Status_bit {
    std::string_view name;
    int bit;
};

// 1 when the device's status register has the DSP bits (DA, SAB, OAB ...); the device file
// reader sets it from the core and the type.
extern std::uint8_t status_bits_with_dsp;

// Whether a part of the core (24 or 33) and the type letter code has the DSP bits: all but
// the PIC24F and PIC24H parts.
bool family_has_dsp_bits(std::int32_t core, std::int32_t type);

// The status register's bits of a family, as the assembler file names them; without an
// argument those of the device.
std::span<const Status_bit> status_register_bits(bool with_dsp);
std::span<const Status_bit> status_register_bits();

// The peripheral bits the library routines name, written as "PP_<name>=<bit>" when the device
// file has them.
std::span<const std::string_view> library_peripheral_bits();

// Whether the upper-case name is one of the device's status bits or a "PP_" peripheral bit.
bool is_device_equate_name(std::string_view name);

void reset_device_equate_names_state();
