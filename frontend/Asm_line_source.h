#pragma once
// The program's own assembler (an ASM block or an "@" line) is copied into the generated text
// between ";[s_asm]" and ";[e_asm]", after the marker of the statement before it. The assembler
// and the linker name such a line by its place in the generated text; this finds it again in
// the program's sources, by the marker and the line's own text.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lodrel {

struct Source_line {
    long file = 0; // the file table's number
    long line = 0; // from 1
};

// The lines of a file of the file table by its number, or null when it cannot be read.
using File_lines = std::function<const std::vector<std::string>*(long file)>;

// Where line asm_line (from 1) of the generated text came from, when it is a line of the
// program's own assembler that the sources still hold as written; nothing otherwise.
std::optional<Source_line> asm_line_source(const std::vector<std::string>& asm_text,
                                           long asm_line, const File_lines& file_lines);

} // namespace lodrel
