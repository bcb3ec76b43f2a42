#pragma once
// What the I2C command tests compare: the bytes an operand must put on the bus, most
// significant first, and the decoder's view of one transfer written as a line ("S 90+ 1+ P",
// "Sr" for a repeated start, "-" for a byte not acknowledged).

#include "support/Compile_and_run.h"
#include "support/Waveforms.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace i2c_transfers {

using Bytes = std::vector<unsigned>;

// The value's bytes, the most significant first.
Bytes be(std::uint64_t value, int bytes);
Bytes cat(std::initializer_list<Bytes> parts);
Bytes text(const std::string& s);

std::string show(const waves::I2c_transaction& t);
// One write of the bytes, each acknowledged, and a stop.
std::string expected_write(const Bytes& bytes);
// The write of head, then a repeated start (a start when head is empty), the control byte and
// the data, each acknowledged but the last, and a stop.
std::string expected_read(const Bytes& head, const Bytes& data, unsigned control);

struct Bus_run {
    Compiled_run run;
    waves::I2c_bus bus;
};

// The program run to its label Done, and the transfers on the two lines.
Bus_run run_on_bus(const std::vector<std::string>& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach, sim::Pin scl, sim::Pin sda,
                   std::uint64_t max_cycles = 40'000'000);

// The variables the batches of items, reads and addresses name (no crystal line), and the
// values the program gives them first.
const std::vector<std::string>& item_declarations();
const std::vector<std::string>& item_values();

std::uint64_t bits(double d);
std::uint32_t bits(float f);

// An item of a write list and the bytes it puts on the bus.
struct Item_case {
    std::string item;
    Bytes bytes;
};
// Every item kind alone: constants, each variable kind, elements, expressions, a procedure's
// result, quoted text, Strings, STR, the number modifiers with their I forms, REP, @ and #, and
// the string functions.
const std::vector<Item_case>& item_cases();

// The register device's byte at each register, and values of several bytes read from it (the
// first byte the most significant) or from RAM (the first byte the least significant).
std::uint8_t pattern(unsigned reg);
std::uint64_t device_value(unsigned reg, int bytes);
std::uint64_t ram_value(const sim::Machine& m, std::uint32_t address, int bytes);

struct Read_case {
    std::string dim;       // the destination's declaration
    std::string statement; // with @ for the register address, written with BUSIN
    std::string place;     // the destination's RAM: its name, or name:offset for an element
    int bytes;
};
// Each read from its own register address, into its own destination.
const std::vector<Read_case>& read_cases();

// An address before a data byte and the bytes it puts on the bus (arrays DWA of dwords and FA
// of floats, DWA[2] = $CAFEF00D and FA[1] = -0.5, beside the item variables).
struct Address_case {
    std::string address;
    Bytes bytes;
};
const std::vector<Address_case>& address_cases();

} // namespace i2c_transfers
