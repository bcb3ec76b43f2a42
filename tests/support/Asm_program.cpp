/*
 * Turns lines of assembler into a linked image, loads it into a simulated device and runs it from
 * reset with chosen registers. The constructor puts the body between a reset label and a closing
 * loop, and link_program assembles that text and links it with the device's script. Linker scripts
 * and the programs of program_for live in function-local statics, so later calls in the same
 * process share them.
 */
#include "support/Asm_program.h"

#include "tools/sim/Sim_device.h"
#include "tools/common/Assembler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

const coff::Linker_script& device_script(const std::string& device) {
    static std::map<std::string, coff::Linker_script> scripts;
    auto it = scripts.find(device);
    if (it != scripts.end()) return it->second;
    // A script that can't be read fails the test at this first call only: it is stored all the
    // same, and later calls return it without another report.
    coff::Linker_script script;
    std::string error;
    EXPECT_TRUE(coff::read_linker_script_file(
        std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p" + device + ".gld", script, error))
        << device << ": " << error;
    return scripts.emplace(device, std::move(script)).first->second;
}

coff::Object link_program(const Lines& text, const std::string& device) {
    std::string joined;
    for (const std::string& line : text) joined += line + "\n";
    coff::Assembler_options options;
    options.family = isa::family_of_device(device).value_or(isa::Family::pic24f);
    options.device = device;
    const coff::Assembly a = coff::assemble(joined, options);
    for (const coff::Assembler_error& e : a.errors)
        ADD_FAILURE() << coff::error_line("a.s", e) << "\n  " << joined;
    const coff::Link_result r = coff::link_object(a.object, device_script(device), {});
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
    return r.image;
}

Asm_program::Asm_program(const Lines& body, const Lines& tail, const std::string& device)
    : machine_(*sim::device_named(device)) {
    Lines text = {" .text", " .global __reset", "__reset:"};
    text.insert(text.end(), body.begin(), body.end());
    text.push_back("done: bra done");
    text.insert(text.end(), tail.begin(), tail.end());
    std::string error;
    EXPECT_TRUE(machine_.load_image(link_program(text, device), error)) << error;
}

sim::Stop Asm_program::run(std::initializer_list<std::pair<int, std::uint16_t>> w, std::uint16_t sr,
                           const sim::Run_limits& limits) {
    // The reset goes before the register writes, so that it can't undo them.
    machine_.reset();
    for (const auto& [n, value] : w) machine_.set_w(n, value);
    machine_.set_sr(sr);
    return machine_.run(limits);
}

std::uint32_t Asm_program::address_of(const std::string& label) const {
    const auto a = machine_.symbol(label);
    EXPECT_TRUE(a.has_value()) << label;
    return a.value_or(0);
}

Asm_program& program_for(const Lines& body, const std::string& device) {
    static std::map<std::pair<Lines, std::string>, std::unique_ptr<Asm_program>> programs;
    // The same body on another device is another key. A new key starts with a null pointer, which
    // the next line fills.
    auto& p = programs[{body, device}];
    if (!p) p = std::make_unique<Asm_program>(body, Lines{}, device);
    return *p;
}
