#pragma once
// The marked program text: the main source with every INCLUDE expanded, each line prefixed
// "[<file>,<line>]", each file framed by its "_PP_FRF S"/"_PP_FRF E" markers; and the file
// table's ";FILE F<N> = <path>" lines.

#include <string>

namespace lodrel {

// Builds marked_program_lines and appends to file_table_lines. False after a stop, with
// builder_error_text set (left empty when the main source cannot be read).
bool build_marked_program_text();

// Appends the include file at path to marked_program_lines as file file_count + 1, framed
// with the marker word, its own INCLUDE lines expanded in turn, and its ";FILE" line to the
// file table. True also for an empty file, which adds nothing; false when it cannot be read,
// when it encloses itself, or when a file in it fails (builder_error_text says why, except
// for a file that cannot be read, which the caller names).
bool insert_include_file(const std::string& path, const std::string& marker);

// An include file's line as the compiler gets it: upper case outside double-quoted strings,
// trailing blanks removed.
std::string include_line_text(const std::string& line);

} // namespace lodrel
