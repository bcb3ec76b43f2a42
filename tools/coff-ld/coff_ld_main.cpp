// coff-ld: links the object of coff-as by the device's script into the linked image and map.
//
//   coff-ld -p<DEVICE> --force-link --no-isr --no-keep-memory --no-smart-io
//           --no-check-sections --no-warn-mismatch --no-handles --strip-debug -oa.cof
//           --cref -Map a.map a.o --script p<DEVICE>.gld
//
// Errors go to standard output as "a.s:<line>: <text>" or "coff-ld: <text>"; exit status 1,
// and neither the image nor the map is left then, not even one of an earlier run.

#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "tools/common/Linker.h"
#include "tools/common/Text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

int fail(const std::string& text) {
    std::printf("coff-ld: %s\n", text.c_str());
    return 1;
}

// The script as named, else from the installation's gld/ (three levels above the program).
std::string script_path(const std::string& name) {
    if (path_exists(name)) return name;
    std::string found = find_file_nocase({}, name);
    if (!found.empty()) return found;
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    return find_file_nocase(folder + "../../../gld", file_name_of(name));
}

// A folder or device named by mistake is left alone.
void remove_regular_file(const std::string& path) {
    std::error_code ignored;
    if (!path.empty() && std::filesystem::is_regular_file(path, ignored))
        make_writable_and_delete(path);
}

bool write_map(const std::string& path, const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return coff::write_file_bytes(path, text);
}

// Both outputs are written beside their names and renamed over them only when both are
// complete, so a failed run never leaves a half file under either name.
bool write_outputs(const coff::Ld_command_line& command, const coff::Link_result& result,
                   std::string& problem) {
    const std::string image_aside = command.output_path + ".new";
    const std::string map_aside = command.map_path.empty() ? "" : command.map_path + ".new";
    bool ok = coff::write_object_file(image_aside, result.image, problem);
    if (ok && !map_aside.empty() && !write_map(map_aside, result.map)) {
        problem = "cannot write " + command.map_path;
        ok = false;
    }
    if (ok && std::rename(image_aside.c_str(), command.output_path.c_str()) != 0) {
        problem = "cannot write " + command.output_path;
        ok = false;
    }
    if (ok && !map_aside.empty() && std::rename(map_aside.c_str(), command.map_path.c_str()) != 0) {
        problem = "cannot write " + command.map_path;
        ok = false;
    }
    if (!ok) {
        remove_regular_file(image_aside);
        remove_regular_file(map_aside);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    use_large_memory_pages();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const coff::Ld_command_line command = coff::read_ld_command_line(arguments);
    if (!command.error.empty()) return fail(command.error);

    coff::Object object;
    std::string problem;
    const bool object_read = coff::read_object_file(command.object_path, object, problem);
    // An earlier run's outputs go next (after the object is read, should -o name it), so
    // that no failure below can leave them standing.
    remove_regular_file(command.output_path);
    remove_regular_file(command.map_path);
    if (!object_read) return fail(command.object_path + ": " + problem);

    const std::string script_file = script_path(command.script_path);
    if (script_file.empty()) return fail("cannot open linker script " + command.script_path);
    coff::Linker_script script;
    if (!coff::read_linker_script_file(script_file, script, problem)) return fail(problem);

    coff::Linker_options options;
    options.source_name = replace_extension(file_name_of(command.object_path), ".s");
    const coff::Link_result result = coff::link_object(std::move(object), script, options);
    for (const std::string& line : result.errors) std::printf("%s\n", line.c_str());
    if (!result.ok()) return 1;
    if (!write_outputs(command, result, problem)) {
        remove_regular_file(command.output_path);
        return fail(problem);
    }
    // The object, the script and the link's tables are the system's to free at the exit.
    std::fflush(nullptr);
    std::_Exit(0);
}
