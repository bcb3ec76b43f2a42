#pragma once
// The assembler of coff-as as a library: assembler text in, object, listing and error lines
// out, without a process or files of its own (include files are read through the options).
//
// Two passes over the lines: the first settles every label's address, the second encodes
// and lays out the data. Macro expansion, includes and conditionals run again in the second
// pass, so that ".set" symbols take at each line the value in force there.

#include "tools/common/Instruction_set.h"
#include "tools/common/Object_file.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

struct Assembler_options {
    isa::Family family = isa::Family::pic24f;
    std::string device;                   // as given to -p, kept in the object
    std::string source_name = "a.s";      // in error lines and the listing's symbol lines
    std::string include_folder;           // the includes folder; its sources/ is searched too
    bool listing = false;                 // make the listing lines
    bool list_symbols = true;             // the symbol table part ("s")
    bool list_false_conditionals = false; // without "c", skipped lines are listed too
    bool list_macro_expansions = true;    // "m"
    int listing_lhs_width = 4;            // bytes of data per listing line
    bool listing_as_text = false;         // the listing in Assembly::listing_text, not listing
    // Finds an include file: the name as written and the folders to search, in order; returns
    // the file's text, or nothing. Empty: found on disk, ignoring letter case.
    std::function<std::optional<std::string>(const std::string& name,
                                             const std::vector<std::string>& folders)>
        read_include;
};

struct Assembler_error {
    int line = 0; // of the main source
    std::string text;
};

struct Assembly {
    Object object;
    std::vector<std::string> listing; // the lines
    // Or, with listing_as_text, the listing's text in pieces (each line ended by CR LF and
    // whole in one piece): written one after the other, they are the listing file.
    std::vector<std::string> listing_text;
    std::vector<Assembler_error> errors;
    bool ok() const { return errors.empty(); }
};

Assembly assemble(std::string_view source, const Assembler_options& options);

// "a.s:12: Error: <text>"
std::string error_line(const std::string& source_name, const Assembler_error& error);

// The include file search on disk: each folder in turn, the name's letter case ignored.
std::optional<std::string> read_include_from_disk(const std::string& name,
                                                  const std::vector<std::string>& folders);

} // namespace coff
