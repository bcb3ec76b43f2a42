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

} // namespace i2c_transfers
