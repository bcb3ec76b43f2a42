#include "compiler/library/Register_include_copier.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"

#include <fstream>

namespace {

// Stands in for the library's line emitter: the line, lower-cased, into the library part.
void lib_emit_line(const std::string& text) {
    library_lines.push_back(lower_case_program_text(text));
}


// A ";" in the first or second column marks a comment line; a comment after text stays.
bool is_comment_line(const std::string& line) {
    return (!line.empty() && line[0] == ';') || (line.size() > 1 && line[1] == ';');
}

} // namespace

bool copy_include_file(const std::string& path) {
    const std::string found = find_file_nocase("", path);
    if (found.empty()) return false;
    std::ifstream file(found, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string kept = trim_trailing_controls(line);
        if (kept.empty() || is_comment_line(line)) continue;
        lib_emit_line(kept);
    }
    lib_emit_line(".list");
    return true;
}
