#pragma once
// The command-line runner pic24sim as a library function, so that tests run it in-process.
//
//   pic24sim [options] <image.cof or .hex>      (pic24sim --help lists the options)
//
// It runs from reset, with the board's inputs the options give (levels on pins, voltages on
// analog inputs, I2C devices), and prints the final state: the stop, the cycles, the W
// registers, SR with its flags, what UART 1 sent, one "uartN frame" line per frame either UART
// sent (byte, start cycle, cycles per bit) unless --quiet-frames, with --pins one "pin" line
// per change of a pin's level (cycle, pin, level), one "i2c" line per clock and per EEPROM
// dump, then one "mem" line per --dump or --sym in the order given. Warnings (the device, a
// UART sending to no pin, the cycle limit) go to the error stream. Exit status 0 at a
// self-loop or the --until label (and for --help and --version), 1 at a trap or the cycle
// limit, 2 for bad arguments or a file it cannot read.

#include "tools/sim/Machine.h"

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// The lines of the final state, as pic24sim prints them (without the pin and mem lines).
std::vector<std::string> state_lines(const Machine& machine, const Stop& stop);
// "pin 1234 RB7 0", one a level change ("... 0 floating" when nothing holds the line).
std::vector<std::string> pin_lines(const Machine& machine);
// "mem 0x0800: 01 02"
std::string memory_line(const Machine& machine, std::uint16_t address, std::uint32_t length);

// The usage line and what --help prints after it.
const char* pic24sim_usage();
const char* pic24sim_help();

// args without the program name.
int run_pic24sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace sim
