// The compile driver on the input as a marked program text, through the four passes, the
// library and the optimisers to the assembler file; the tool chain steps stand in as done, so
// that no process is started.

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"

#include "Work_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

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
    // prog.bin and the files the compile leaves beside it go when the input is done.
    const std::filesystem::path& folder = fuzz_support::run_work_folder("compile");
    const fuzz_support::Input_files input_files(folder);
    const std::string bin = (folder / "prog.bin").string();
    {
        std::ofstream file(bin, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    create_compile_state();
    const std::string refusal = read_command_line(
        {bin, "-I" + std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/", "-P24FJ64GA002"},
        folder.string());
    if (refusal.empty()) {
        skip_tool_chain();
        compile_program();
    }
    release_compile_state();
    return 0;
}
