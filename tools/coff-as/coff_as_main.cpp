// coff-as: assembles one PIC24/dsPIC33 assembler file into an object file and a listing.
//
//   coff-as -p<DEVICE> a.s -acmlns --listing-lhs-width 5 -a=a.lst --relax --no-warn -oa.o
//
// Errors go to standard error as "a.s:<line>: Error: <text>"; the exit status is 1 then and
// no object is left, not even one of an earlier run. The listing is written in either case.

#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "tools/common/As_command_line.h"
#include "tools/common/Assembler.h"
#include "tools/common/Text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

// A folder or device named by mistake is left alone.
void remove_regular_file(const std::string& path) {
    std::error_code ignored;
    if (!path.empty() && std::filesystem::is_regular_file(path, ignored))
        make_writable_and_delete(path);
}

// Written beside the name and renamed over it, so the name never holds half a file.
bool put_in_place(const std::string& aside, const std::string& path, bool written) {
    if (written && std::rename(aside.c_str(), path.c_str()) == 0) return true;
    remove_regular_file(aside);
    return false;
}

bool write_text(const std::string& path, const std::vector<std::string>& pieces) {
    const std::string aside = path + ".new";
    return put_in_place(aside, path, coff::write_file_pieces(aside, pieces));
}

int fail(const std::string& text) {
    std::fprintf(stderr, "coff-as: Error: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    use_large_memory_pages();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const coff::As_command_line command = coff::read_as_command_line(arguments);
    if (!command.error.empty()) return fail(command.error);

    // The whole file in one read; a folder is no source either.
    coff::File_bytes text;
    const bool read = coff::read_file_bytes(command.source, text);
    // Read first, should -o name the source; then no failure below leaves an earlier output.
    remove_regular_file(command.object_path);
    remove_regular_file(command.listing_path);
    if (!read) return fail("cannot open " + command.source);

    coff::Assembler_options options = command.options;
    options.include_folder = include_folder();
    options.listing_as_text = true;
    const coff::Assembly assembly = coff::assemble(text.text(), options);

    const std::string shown = file_name_of(command.source);
    for (const coff::Assembler_error& error : assembly.errors)
        std::fprintf(stderr, "%s\n", coff::error_line(shown, error).c_str());
    if (!command.listing_path.empty() && !write_text(command.listing_path, assembly.listing_text))
        return fail("cannot write " + command.listing_path);
    if (!assembly.ok()) return 1;
    std::string problem;
    const std::string aside = command.object_path + ".new";
    if (!put_in_place(aside, command.object_path,
                      coff::write_object_file(aside, assembly.object, problem)))
        return fail("cannot write " + command.object_path);
    return 0;
}
