#pragma once
// A BASIC program through the whole tool chain and onto the simulator: written as a source in
// a private folder, compiled by the installed front end (preprocessor, compiler, assembler,
// linker, HEX converter, COFF maker), and its debug file loaded and run from reset.

#include "tools/sim/Machine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Compiled_run {
    bool built = false;              // an image was made and loaded
    std::vector<std::string> errors; // why not: the report's lines
    std::unique_ptr<sim::Machine> machine;
    sim::Stop stop;

    // The state after the run; only valid when built.
    const sim::Machine& state() const { return *machine; }
};

// source: the program's lines; a "Device = <device>" line is put in front of them, so the
// program's own lines are numbered from 2 in messages. device as the Device line names it
// ("24FJ64GA002"). The board's clock is the program's instruction clock (its Declare Xtal over
// 2). before_run, when given, is called with the machine once the image is loaded, before it
// runs (to attach pin devices, drive pins, queue UART input).
Compiled_run compile_and_run(const std::vector<std::string>& source, const std::string& device,
                             const sim::Run_limits& limits = {},
                             const std::function<void(sim::Machine&)>& before_run = {});

// The compile alone, for a program run several times (by pic24sim's run_pic24sim among
// others): the source and its outputs in folder, the debug file's path, or why not.
struct Compiled_image {
    std::string cof;                 // empty when the compile failed
    std::vector<std::string> errors; // the report's lines then
};
Compiled_image compile_image(const std::vector<std::string>& source, const std::string& device,
                             const std::string& folder);
