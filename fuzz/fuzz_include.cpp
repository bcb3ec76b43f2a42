// The front end's include expansion on a main source and its include files, all cut from the
// input: the pieces between NUL bytes are the main source and then the files "f1.inc",
// "f2.inc", ... beside it.

#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"

#include "Work_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int max_include_files = 8;

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input's files go when it is done: the next input does not find them.
    const fs::path& root = fuzz_support::run_work_folder("include");
    const fuzz_support::Input_files input_files(root / "src");
    fs::create_directories(root / "src");
    fs::create_directories(root / "install/includes/sources");
    fs::create_directories(root / "home/TVK/Includes");

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int piece = 0; piece <= max_include_files && start <= input.size(); ++piece) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos || piece == max_include_files) end = input.size();
        const std::string name = piece == 0 ? "PROG.BAS" : "f" + std::to_string(piece) + ".inc";
        write(root / "src" / name, input.substr(start, end - start));
        start = end + 1;
    }

    lodrel::reset_loader_state();
    lodrel::source_path = (root / "src/PROG.BAS").string();
    lodrel::install_folder = (root / "install").string();
    lodrel::includes_folder = lodrel::install_folder + "/includes/";
    lodrel::user_includes_folder = (root / "home/TVK/Includes").string() + "/";
    lodrel::build_marked_program_text();
    lodrel::reset_loader_state();
    return 0;
}
