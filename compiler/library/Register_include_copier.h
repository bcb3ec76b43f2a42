#pragma once
// The copy of the register include file (reg_ld24.inc, the conversion macros of user macro
// libraries) into the library part: its lines without comment lines and blank lines.

#include <string>

// Copies the file at path into library_lines and closes the copy with ".list"; false, with
// nothing written, when there is no such file.
bool copy_include_file(const std::string& path);
