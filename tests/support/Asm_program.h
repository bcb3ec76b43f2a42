#pragma once
// Small assembler programs run on the simulator: the lines go after a reset label and end in
// a branch to itself, assembled and linked with the device's script as the tool chain does.

#include "tools/sim/Machine.h"
#include "tools/common/Linker.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

// The device's linker script from runtime/gld/, read once.
const coff::Linker_script& device_script(const std::string& device);

// Assembled and linked image; fails the test on an error.
coff::Object link_program(const Lines& text, const std::string& device);

class Asm_program {
  public:
    // body runs from __reset and ends at the label "done" (a branch to itself); tail follows it
    // (subroutines, handlers, data sections).
    explicit Asm_program(const Lines& body, const Lines& tail = {},
                         const std::string& device = "24FJ64GA002");

    // From reset, with these W registers and SR set first, to the end.
    sim::Stop run(std::initializer_list<std::pair<int, std::uint16_t>> w = {}, std::uint16_t sr = 0,
                  const sim::Run_limits& limits = {});

    sim::Machine& machine() { return machine_; }
    // The cycles the body took: the run's less the 2 of the GOTO at the reset address.
    std::uint64_t body_cycles() const { return machine_.cycles() - 2; }
    std::uint32_t address_of(const std::string& label) const;

  private:
    sim::Machine machine_;
};

// The program of one body, assembled once per test binary (table-driven tests run it often).
Asm_program& program_for(const Lines& body, const std::string& device = "24FJ64GA002");
