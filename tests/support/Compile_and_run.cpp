/*
 * Takes a BASIC source through the installed compiler and runs the resulting image on a simulated
 * device. The compile writes the source into a folder, starts the front end as a separate process
 * and hands back either the debug file's path or error lines. The run adds a temporary folder,
 * loads the image, sets the board's clock from the source text and then starts the machine. Each
 * stage returns early with its errors.
 */
#include "support/Compile_and_run.h"

#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "platform/Text_list.h"
#include "support/Temp_folder.h"
#include "tools/common/Object_file.h"

#include "platform/Letter_case.h"

#include <cstdlib>

namespace {

// The front end of the built installation beside the test binary's build tree.
std::string installed_lodrel() {
    return executable_folder() + "../dist/lodrel";
}

// The instruction clock of the program: its "Declare Xtal" in MHz (4 when not declared) over 2.
double instruction_clock_hz(const std::vector<std::string>& source) {
    // Only lines whose first word begins with declare are considered, and a later Xtal replaces an
    // earlier one. "Declare Xtal = 32" gives 32 MHz and so 16,000,000 Hz; without a declaration
    // the result is 2,000,000 Hz.
    double mhz = 4.0;
    for (const std::string& line : source) {
        const std::string lower = to_lower_ascii(line);
        const std::size_t declare = lower.find_first_not_of(" \t");
        if (declare == std::string::npos || lower.compare(declare, 7, "declare") != 0) continue;
        std::size_t at = lower.find_first_not_of(" \t", declare + 7);
        if (at == std::string::npos || lower.compare(at, 4, "xtal") != 0) continue;
        at = lower.find_first_not_of(" \t=", at + 4);
        // strtod stops at the first character that can't belong to the number, so text after the
        // value does no harm.
        if (at != std::string::npos) mhz = std::strtod(lower.c_str() + at, nullptr);
    }
    return mhz * 1e6 / 2;
}

} // namespace

Compiled_image compile_image(const std::vector<std::string>& source, const std::string& device,
                             const std::string& folder) {
    Compiled_image result;
    const std::string bas = folder + "/prog.bas";
    TextList text;
    text.push_back("    Device = " + device);
    text.insert(text.end(), source.begin(), source.end());
    if (!text.save_to_file(bas)) {
        result.errors.push_back("cannot write " + bas);
        return result;
    }
    Process_options options;
    options.time_limit_ms = 120000;
    const Process_result r = run_process(installed_lodrel(), {bas}, options);
    // lodrel exits 1 after a compile that failed; its report then says why.
    const bool ran = r.started && !r.timed_out && !r.stopped && !r.signalled &&
                     (r.exit_status == 0 || r.exit_status == 1);
    if (!ran) result.errors.push_back("lodrel did not run: " + r.output);
    const std::string cof = replace_extension(bas, ".cof");
    // The debug file's absence, not the exit status, marks a failed compile; the report's lines
    // are then added to the errors.
    if (!path_exists(cof)) {
        TextList report;
        report.load_from_file(replace_extension(bas, ".qer"));
        if (ran && report.empty()) result.errors.push_back("lodrel wrote no report: " + r.output);
        result.errors.insert(result.errors.end(), report.begin(), report.end());
        return result;
    }
    // A debug file left by a run that timed out or was stopped isn't handed on, because that run
    // has already added an error.
    if (result.errors.empty()) result.cof = cof;
    return result;
}

Compiled_run compile_and_run(const std::vector<std::string>& source, const std::string& device,
                             const sim::Run_limits& limits,
                             const std::function<void(sim::Machine&)>& before_run) {
    Compiled_run run;
    // Looked up before compiling, so an unknown name costs no compile.
    const sim::Device* d = sim::device_named(device);
    if (d == nullptr) {
        run.errors.push_back("unknown device " + device);
        return run;
    }
    Temp_folder folder("compile_and_run");
    const Compiled_image compiled = compile_image(source, device, folder.path().string());
    if (compiled.cof.empty()) {
        run.errors = compiled.errors;
        return run;
    }
    coff::Object image;
    std::string error;
    if (!coff::read_object_file(compiled.cof, image, error)) {
        run.errors.push_back(compiled.cof + ": " + error);
        return run;
    }
    run.machine = std::make_unique<sim::Machine>(*d);
    if (!run.machine->load_image(image, error)) {
        run.errors.push_back(error);
        return run;
    }
    // The machine already exists when loading fails, so callers must test built rather than the
    // pointer.
    run.built = true;
    // Set before before_run is called, since a pin device attached there may plan its script from
    // the board's clock, as button::Button does.
    run.machine->board().set_clock(instruction_clock_hz(source));
    if (before_run) before_run(*run.machine);
    run.stop = run.machine->run(limits);
    return run;
}
