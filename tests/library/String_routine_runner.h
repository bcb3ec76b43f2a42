#pragma once
// Runs one string routine of the library on the simulator: the routine's own text behind a
// body that calls it, assembled once per routine, setting and device. Each case starts from
// reset: the test places the strings in RAM and code memory, sets the W registers and calls.
// A stand-in __send__byte_ stores each byte it is sent in a buffer and then changes W0 to W5,
// as a device routine behind the sender may.

#include "support/Asm_program.h"
#include "tools/sim/Machine.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The bytes of a text; a zero is not added.
Bytes bytes_of(const std::string& text);

class String_routine_runner {
  public:
    // The writer's text under the setting; the device must have code memory above the places
    // the test fills.
    static String_routine_runner& of(void (*writer)(), const std::string& label,
                                     std::uint8_t access_upper_64k,
                                     const std::string& device = "24FJ64GA002");

    sim::Machine& machine();
    // Reset, and the sender's buffer emptied.
    void begin();
    void put_ram(std::uint16_t address, const Bytes& bytes);
    void fill_ram(std::uint16_t address, int count, std::uint8_t value);
    // Table bytes from the code address on: two per program word, in its low 16 bits.
    void put_code(std::uint32_t address, const Bytes& bytes);
    Bytes ram(std::uint16_t address, int count);
    // Sets the W registers and runs the call to its end; a trap or no end fails the test.
    void call(std::initializer_list<std::pair<int, std::uint16_t>> w);
    // What the stand-in sender was sent since begin().
    Bytes sent();

  private:
    String_routine_runner(void (*writer)(), const std::string& label, std::uint8_t upper,
                          const std::string& device);
    std::unique_ptr<Asm_program> program_;
};
