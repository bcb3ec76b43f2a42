#pragma once
// A BASIC program through the whole tool chain and onto the simulator: compiled in a private
// folder, assembled, linked with the device's script, loaded and run from reset.
//
// When the compiler leaves a linked image beside the program (once it runs the tools itself),
// that image is what runs; until then the compiler's saved assembler file is assembled and
// linked here with the tool chain's library units.

#include "tests/sim/Machine.h"

#include <memory>
#include <string>
#include <vector>

struct Compiled_run {
    bool built = false;              // an image was made and loaded
    std::vector<std::string> errors; // why not: the report, the assembler's or linker's lines
    std::unique_ptr<sim::Machine> machine;
    sim::Stop stop;

    // The state after the run; only valid when built.
    const sim::Machine& state() const { return *machine; }
};

// source: the program's lines (statements as the front end passes them on); device as -p
// takes it ("24FJ64GA002").
Compiled_run compile_and_run(const std::vector<std::string>& source, const std::string& device,
                             const sim::Run_limits& limits = {});
