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
    double mhz = 4.0;
    for (const std::string& line : source) {
        const std::string lower = to_lower_ascii(line);
        const std::size_t declare = lower.find_first_not_of(" \t");
        if (declare == std::string::npos || lower.compare(declare, 7, "declare") != 0) continue;
        std::size_t at = lower.find_first_not_of(" \t", declare + 7);
        if (at == std::string::npos || lower.compare(at, 4, "xtal") != 0) continue;
        at = lower.find_first_not_of(" \t=", at + 4);
        if (at != std::string::npos) mhz = std::strtod(lower.c_str() + at, nullptr);
    }
    return mhz * 1e6 / 2;
}

} // namespace

Compiled_run compile_and_run(const std::vector<std::string>& source, const std::string& device,
                             const sim::Run_limits& limits,
                             const std::function<void(sim::Machine&)>& before_run) {
    Compiled_run run;
    const sim::Device* d = sim::device_named(device);
    if (d == nullptr) {
        run.errors.push_back("unknown device " + device);
        return run;
    }
    Temp_folder folder("compile_and_run");
    const std::string bas = (folder.path() / "prog.bas").string();
    TextList text;
    text.push_back("    Device = " + device);
    text.insert(text.end(), source.begin(), source.end());
    if (!text.save_to_file(bas)) {
        run.errors.push_back("cannot write " + bas);
        return run;
    }
    Process_options options;
    options.time_limit_ms = 120000;
    const Process_result r = run_process(installed_lodrel(), {bas}, options);
    // lodrel exits 1 after a compile that failed; its report then says why.
    const bool ran = r.started && !r.timed_out && !r.stopped && !r.signalled &&
                     (r.exit_status == 0 || r.exit_status == 1);
    if (!ran) run.errors.push_back("lodrel did not run: " + r.output);
    coff::Object image;
    std::string error;
    const std::string cof = replace_extension(bas, ".cof");
    if (!path_exists(cof) || !coff::read_object_file(cof, image, error)) {
        TextList report;
        report.load_from_file(replace_extension(bas, ".qer"));
        if (ran && report.empty()) run.errors.push_back("lodrel wrote no report: " + r.output);
        run.errors.insert(run.errors.end(), report.begin(), report.end());
        if (!error.empty()) run.errors.push_back(cof + ": " + error);
        return run;
    }
    if (!run.errors.empty()) return run;
    run.machine = std::make_unique<sim::Machine>(*d);
    if (!run.machine->load_image(image, error)) {
        run.errors.push_back(error);
        return run;
    }
    run.built = true;
    run.machine->board().set_clock(instruction_clock_hz(source));
    if (before_run) before_run(*run.machine);
    run.stop = run.machine->run(limits);
    return run;
}
