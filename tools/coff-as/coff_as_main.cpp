// coff-as: assembles one PIC24/dsPIC33 assembler file into an object file and a listing.
//
//   coff-as -p<DEVICE> a.s -acmlns --listing-lhs-width 5 -a=a.lst --relax --no-warn -oa.o
//
// Errors go to standard error as "a.s:<line>: Error: <text>"; the exit status is 1 then.

#include "platform/Paths.h"
#include "tools/common/As_command_line.h"
#include "tools/common/Assembler.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The includes folder: COFF_AS_INCLUDE when the compiler set it, else the installation's
// includes/, three levels above the program (dist/bin/bin/bin/ -> dist/includes/).
std::string include_folder() {
    const char* given = std::getenv("COFF_AS_INCLUDE");
    if (given != nullptr && *given != '\0') return given;
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    return folder + "../../../includes/";
}

bool write_text(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    return static_cast<bool>(out);
}

int fail(const std::string& text) {
    std::fprintf(stderr, "coff-as: Error: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const coff::As_command_line command = coff::read_as_command_line(arguments);
    if (!command.error.empty()) return fail(command.error);

    std::ifstream in(command.source, std::ios::binary);
    if (!in) return fail("cannot open " + command.source);
    std::ostringstream text;
    text << in.rdbuf();

    coff::Assembler_options options = command.options;
    options.include_folder = include_folder();
    const coff::Assembly assembly = coff::assemble(text.str(), options);

    const std::string shown = file_name_of(command.source);
    for (const coff::Assembler_error& error : assembly.errors)
        std::fprintf(stderr, "%s\n", coff::error_line(shown, error).c_str());
    if (!command.listing_path.empty() && !write_text(command.listing_path, assembly.listing))
        return fail("cannot write " + command.listing_path);
    if (!assembly.ok()) {
        make_writable_and_delete(command.object_path);
        return 1;
    }
    std::string problem;
    if (!coff::write_object_file(command.object_path, assembly.object, problem))
        return fail(problem);
    return 0;
}
