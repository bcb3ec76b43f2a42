// The compile driver on the input as a marked program text, through the four passes, the
// library and the optimisers to the assembler file; the tool chain steps stand in as done, so
// that no process is started.

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// One folder for the whole run: every input overwrites prog.bin and the files left beside it.
std::string folder_made;

void remove_work_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_made, ignored);
}

const std::string& work_folder() {
    if (folder_made.empty()) {
        char name[] = "/tmp/zent_fuzz_compile_XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make the work folder");
        folder_made = name;
        std::atexit(remove_work_folder);
    }
    return folder_made;
}

void skip_tool_chain() {
    closing_steps.run_assembler = [] { return true; };
    closing_steps.run_linker = [] { return true; };
    closing_steps.run_hex_converter = [] { return true; };
    closing_steps.write_listing_info = [] { return true; };
    closing_steps.read_code_size = [] { return true; };
    closing_steps.make_cof_file = [] { return true; };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bin = work_folder() + "/prog.bin";
    {
        std::ofstream file(bin, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    create_compile_state();
    const std::string refusal = read_command_line(
        {bin, "-I" + std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/", "-P24FJ64GA002"},
        work_folder());
    if (refusal.empty()) {
        skip_tool_chain();
        compile_program();
    }
    release_compile_state();
    return 0;
}
