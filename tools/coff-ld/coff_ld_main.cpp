// coff-ld: links the object of coff-as by the device's script into the linked image and map.
//
//   coff-ld -p<DEVICE> --force-link --no-isr --no-keep-memory --no-smart-io
//           --no-check-sections --no-warn-mismatch --no-handles --strip-debug -oa.cof
//           --cref -Map a.map a.o --script p<DEVICE>.gld
//
// Errors go to standard output as "a.s:<line>: <text>" or "coff-ld: <text>"; exit status 1.

#include "platform/Paths.h"
#include "tools/common/Linker.h"

#include <cstdio>
#include <fstream>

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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const coff::Ld_command_line command = coff::read_ld_command_line(arguments);
    if (!command.error.empty()) return fail(command.error);

    coff::Object object;
    std::string problem;
    if (!coff::read_object_file(command.object_path, object, problem)) return fail(problem);

    const std::string script_file = script_path(command.script_path);
    if (script_file.empty()) return fail("cannot open linker script " + command.script_path);
    coff::Linker_script script;
    if (!coff::read_linker_script_file(script_file, script, problem)) return fail(problem);

    coff::Linker_options options;
    options.source_name = replace_extension(file_name_of(command.object_path), ".s");
    const coff::Link_result result = coff::link_object(object, script, options);
    for (const std::string& line : result.errors) std::printf("%s\n", line.c_str());
    if (!result.ok()) {
        make_writable_and_delete(command.output_path);
        return 1;
    }
    if (!coff::write_object_file(command.output_path, result.image, problem)) return fail(problem);
    if (!command.map_path.empty()) {
        std::ofstream map(command.map_path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : result.map) map << line << "\r\n";
        if (!map) return fail("cannot write " + command.map_path);
    }
    return 0;
}
