/*
 * Holds the program's identity and usage texts and turns the argument list into the paths and
 * device name the run works with. read_command_line first gathers the raw values, then derives the
 * folders and output paths, and checks the device name before the source, returning the first
 * reason for refusal or an empty text. The results go into globals, and the folders and paths are
 * set even when the run is refused.
 */
#include "compiler/core/Command_line.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "platform/Char_class.h"
#include "platform/Command_request.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"

#include <algorithm>

const char* const program_title = "Korvex24";
// The compiler joins the blank and the macro into one text, so ZENT_RELEASE_VERSION has to be a
// string literal.
const char* const version_text = " " ZENT_RELEASE_VERSION;
const char* const build_month = "February 2017";

std::string exe_folder;
std::string includes_folder;
std::string sources_folder;
std::string device_files_folder;
std::string asm_path;

std::string full_title() {
    return std::string(program_title) + version_text;
}

const char* const command_line_option_letters = "IPAHZF";
const char* const command_line_value_letters = "IPA";

const char* const command_line_usage =
    "usage: zent24 <source>.bin [-I<includes folder>] [-P<device>] [-A<folder>] [-H] [-Z] [-F]\n";

const char* const command_line_help =
    "Compiles a marked program text made by lodrel, and consumes it; the report <source>.qer,\n"
    "the HEX file, the listing and the debug file go beside it.\n"
    "  -I<folder>  the installation's includes folder (default: includes/ beside zent24)\n"
    "  -P<device>  the device: 24FJ64GA002, 24HJ128GP502 or 33FJ128GP802\n"
    "  -A<folder>, -H, -Z, -F\n"
    "              taken from the front end's command line; they change nothing\n"
    "  --help      print this list\n"
    "  --version   print the program's name and version\n"
    "The exit status is 0 whenever the report was written, after compile errors too: its first\n"
    "line says ERROR then. It is 1 when the input is refused or no report could be written, and\n"
    "2 for an unknown option or a second file name.\n";

namespace {

// Begins after the dash and the letter: "-I  inc" gives "inc". For a bare "-I" the start equals
// the length, for which substr returns an empty text, and the option then counts as not given.
std::string option_value(const std::string& argument) {
    std::size_t start = 2;
    while (start < argument.size() && is_blank_or_control(argument[start])) ++start;
    return argument.substr(start);
}

// True for an empty text, so a run without -P passes this check and gets an empty device_name.
bool letters_and_digits_only(const std::string& text) {
    return std::all_of(text.begin(), text.end(), is_ascii_alnum);
}

// An empty folder stays empty: a lone "/" would turn a relative path into one from the root.
std::string with_final_separator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

std::string read_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder) {
    std::string given_includes;
    std::string given_device;
    source_path.clear();
    for (const std::string& argument : arguments) {
        // An empty argument or a lone "-" selects nothing and is passed over.
        if (argument.empty() || argument == "-") continue;
        if (argument[0] == '-') {
            // argument[1] is a real character here, since a lone "-" was passed over above. A
            // repeated option overwrites the earlier value.
            switch (argument[1]) {
            case 'I': given_includes = option_value(argument); break;
            case 'P': given_device = option_value(argument); break;
            default: break; // -A, -H, -Z, -F have no effect; anything else is ignored
            }
            continue;
        }
        source_path = argument;
    }

    exe_folder = with_final_separator(program_folder);
    includes_folder =
        given_includes.empty() ? exe_folder + "includes/" : with_final_separator(given_includes);
    sources_folder = includes_folder + "sources/";
    device_files_folder = includes_folder + "qdv/";
    report_path = replace_extension(source_path, ".qer");
    asm_path = replace_extension(source_path, ".asm");

    // The device name becomes part of file names and tool arguments.
    if (given_device.size() > max_device_name_length)
        return "The device name \"" + given_device + "\" is longer than " +
               std::to_string(max_device_name_length) + " characters";
    if (!letters_and_digits_only(given_device))
        return "The device name \"" + given_device + "\" may hold only letters and digits";
    // Set only after both checks, so a refused name leaves the earlier device_name in place.
    device_name = to_upper_ascii(given_device);

    if (source_path.empty()) return "No source file given";
    if (to_lower_ascii(extension_of(source_path)) != ".bin")
        return "The source file \"" + source_path + "\" is not a \".bin\" file";
    return std::string();
}

// source_path and report_path are not cleared here but in reset_compile_state_globals.
void reset_command_line_state() {
    exe_folder.clear();
    includes_folder.clear();
    sources_folder.clear();
    device_files_folder.clear();
    asm_path.clear();
}
