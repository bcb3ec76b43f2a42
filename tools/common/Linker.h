#pragma once
// The linker of coff-ld as a library: one object and the device's script in, the linked image
// (the object layout with every section absolute), the map lines and the error lines out.
//
// The script is a subset of the GNU linker script language (tools/README.md lists it):
// MEMORY regions, symbol assignments, and SECTIONS whose output sections gather input
// sections by name pattern into a region or at a fixed address, plus the reset GOTO and the
// vector lists of the interrupt tables.

#include "tools/common/Object_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

struct Memory_region {
    std::string name;
    std::string attributes; // as written between the parentheses; "w" marks data memory
    std::uint32_t origin = 0;
    std::uint32_t length = 0;
    bool data_memory() const { return attributes.find_first_of("wW") != std::string::npos; }
};

enum class Script_item_kind : std::uint8_t { inputs, reset_goto, vector };

struct Script_item {
    Script_item_kind kind = Script_item_kind::inputs;
    std::vector<std::string> patterns; // inputs: section name patterns (* and ?)
    std::vector<std::string> names;    // reset_goto: the target; vector: the handlers to try
};

struct Output_section {
    std::string name;
    bool has_address = false;
    std::uint32_t address = 0;
    std::string region; // empty: none given
    std::vector<Script_item> items;
};

struct Script_symbol {
    std::string name;
    std::uint32_t value = 0;
};

struct Linker_script {
    std::string arch; // OUTPUT_ARCH
    std::vector<Memory_region> regions;
    std::vector<Script_symbol> symbols;
    std::vector<Output_section> sections;
};

// False with error set ("<line>: <text>") when the text is outside the subset.
bool parse_linker_script(std::string_view text, Linker_script& script, std::string& error);
// Reads and parses the script file: "cannot open linker script <path>" when it cannot be read,
// "<file name>:<problem>" when it does not parse.
bool read_linker_script_file(const std::string& path, Linker_script& script, std::string& error);

struct Linker_options {
    std::string source_name = "a.s"; // in the error lines that know their source line
};

struct Placed_section {
    std::string name;
    std::string output; // the output section it went to, or empty (address() or orphan)
    std::string region; // empty when in none
    bool data_memory = false;
    std::uint32_t address = 0;
    std::uint32_t size = 0; // in the memory's units
};

struct Link_result {
    Object image;
    std::vector<Placed_section> placed; // in address order per memory
    std::vector<std::string> map;
    std::vector<std::string> errors; // "a.s:<line>: <text>" or "coff-ld: <text>"
    bool ok() const { return errors.empty(); }
};

Link_result link_object(const Object& object, const Linker_script& script,
                        const Linker_options& options);
// The same on an object the caller gives up: its sections, symbols and debug records move
// into the link instead of being copied. The object is left of no use.
Link_result link_object(Object&& object, const Linker_script& script,
                        const Linker_options& options);

// The command line the compiler gives, as an argument vector.
struct Ld_command_line {
    std::string device;
    std::string object_path;
    std::string output_path = "a.out";
    std::string map_path;
    std::string script_path;
    std::string error;
};
Ld_command_line read_ld_command_line(const std::vector<std::string>& arguments);

// ASCII case-insensitive match of * and ? patterns.
bool pattern_matches(std::string_view pattern, std::string_view name);

} // namespace coff
