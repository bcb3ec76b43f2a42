#pragma once
// The three devices the simulator knows: their family and memory sizes, and the addresses of
// the registers it gives behaviour to. The numbers come from the devices' hardware facts.

#include "tools/common/Instruction_set.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

struct Device {
    std::string_view name; // without its "PIC"/"dsPIC" prefix, as -p takes it
    isa::Family family;
    std::uint16_t data_ram_end;  // last byte of data RAM (SFRs from 0, RAM from 0x800)
    std::uint32_t flash_end;     // last PC address of program memory, inclusive
    std::uint32_t config_start;  // the configuration words: in flash (F) or their own space
    std::uint32_t config_length; // PC units
    // The modules the simulator gives behaviour to, as the device's register set has them.
    int i2c_modules;     // I2C1 (and I2C2)
    int output_compares; // OC1..OCn
    // The ADC: 10-bit with ADC1BUF0..F and AD1CHS (false), or the 10/12-bit one with AD12B,
    // ADC1BUF0 and AD1CHS0/AD1CHS123 (true).
    bool adc_12bit;
};

// A pin with an analog input: its port bit and its ANx channel (the same on the three devices).
struct Analog_pin {
    char port;
    std::uint8_t bit;
    std::uint8_t channel;
};
std::span<const Analog_pin> analog_pins();

// Register addresses, the same on the three devices.
namespace reg {
constexpr std::uint16_t splim = 0x0020;
constexpr std::uint16_t tblpag = 0x0032;
constexpr std::uint16_t psvpag = 0x0034;
constexpr std::uint16_t rcount = 0x0036;
constexpr std::uint16_t sr = 0x0042;
constexpr std::uint16_t corcon = 0x0044;
constexpr std::uint16_t disicnt = 0x0052;
constexpr std::uint16_t intcon1 = 0x0080;
constexpr std::uint16_t intcon2 = 0x0082;
constexpr std::uint16_t u1sta = 0x0222;
constexpr std::uint16_t u1txreg = 0x0224;
constexpr std::uint16_t u1rxreg = 0x0226;
constexpr std::uint16_t u2sta = 0x0232;
constexpr std::uint16_t u2txreg = 0x0234;
constexpr std::uint16_t u2rxreg = 0x0236;
// Ports A and B: direction, pins, latch, each port 8 bytes above the one before.
constexpr std::uint16_t trisa = 0x02C0;
constexpr std::uint16_t porta = 0x02C2;
constexpr std::uint16_t lata = 0x02C4;
constexpr std::uint16_t trisb = 0x02C8;
constexpr std::uint16_t portb = 0x02CA;
constexpr std::uint16_t latb = 0x02CC;
constexpr std::uint16_t odca = 0x02C6;
constexpr std::uint16_t odcb = 0x02CE;
// AD1PCFG (AD1PCFGL on the 24H and 33F parts): a 1 bit makes its ANx pin digital.
constexpr std::uint16_t ad1pcfg = 0x032C;
} // namespace reg

std::span<const Device> devices();
// By name in any letter case, with or without its "PIC"/"dsPIC" prefix; nullptr if unknown.
const Device* device_named(std::string_view name);
// The one with the most memory (dsPIC33FJ128GP802).
const Device& largest_device();

} // namespace sim
