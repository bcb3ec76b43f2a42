/*
 * Turns BASIC source lines into a linked image and runs it on a simulated device. compile_and_run
 * compiles in a Compile_fixture, takes the image found beside the program or else has build_image
 * make one from the saved assembler lines, then loads and runs it. Each stage adds its messages to
 * one error list, and a failure ends the chain before the run.
 */
#include "Compile_and_run.h"

#include "Sim_fixture.h"
#include "support/Compile_fixture.h"
#include "tools/common/Assembler.h"

#include <filesystem>

namespace {

// The image the compiler's own tool runs left, if any.
bool read_tool_chain_image(const Compile_fixture& compile, coff::Object& image,
                           std::vector<std::string>& errors) {
    const std::string path = compile.folder() + "/prog.cof";
    if (!std::filesystem::exists(path)) return false;
    std::string error;
    // A file that exists but can't be read still returns true: the caller then stops on the error
    // instead of hiding it behind a fresh build.
    if (!coff::read_object_file(path, image, error)) errors.push_back(path + ": " + error);
    return true;
}

// Assembles and links the saved assembler file in-library.
bool build_image(const Compile_fixture& compile, const std::string& device, coff::Object& image,
                 std::vector<std::string>& errors) {
    const std::vector<std::string> lines = compile.asm_file_lines();
    if (lines.empty()) {
        errors = compile.report_lines();
        errors.insert(errors.begin(), "no assembler file was written");
        return false;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    coff::Assembler_options options;
    options.family = isa::family_of_device(device).value_or(isa::Family::pic24f);
    options.device = device;
    options.include_folder = Compile_fixture::runtime_includes();
    const coff::Assembly a = coff::assemble(text, options);
    for (const coff::Assembler_error& e : a.errors) errors.push_back(coff::error_line("prog.s", e));
    if (!a.ok()) return false;
    coff::Linker_options link_options;
    link_options.source_name = "prog.s";
    coff::Link_result r = coff::link_object(a.object, device_script(device), link_options);
    errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    if (!r.ok()) return false;
    image = std::move(r.image);
    return true;
}

} // namespace

Compiled_run compile_and_run(const std::vector<std::string>& source, const std::string& device,
                             const sim::Run_limits& limits) {
    Compiled_run run;
    // Looked up before compiling, so an unknown device ends here with no compile done.
    const sim::Device* d = sim::device_named(device);
    if (d == nullptr) {
        run.errors.push_back("unknown device " + device);
        return run;
    }
    Compile_fixture compile;
    compile.prepare(device);
    compile.compile(source);
    coff::Object image;
    if (!read_tool_chain_image(compile, image, run.errors) &&
        !build_image(compile, device, image, run.errors))
        return run;
    // Needed even after a true result, since read_tool_chain_image reports an unreadable image
    // only through this list.
    if (!run.errors.empty()) return run;
    run.machine = std::make_unique<sim::Machine>(*d);
    std::string error;
    if (!run.machine->load_image(image, error)) {
        run.errors.push_back(error);
        return run;
    }
    // Set only after a successful load. A failed load leaves machine non-null, so callers must
    // test built, not the pointer.
    run.built = true;
    run.stop = run.machine->run(limits);
    return run;
}
