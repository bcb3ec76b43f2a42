#pragma once
// The letter-case restoration of asm_lines, run after the optimiser at every level: every word
// of the text takes the spelling of its declared name or of the installation's keyword file,
// trailing blanks go and empty lines are dropped.

#include <string>

// Adds the lines of sources_folder + "keywords24.txt" to declared_names, then rewrites
// asm_lines: lines beginning with ';' stay as they are, double-quoted spans keep their letters.
// 1 when done; 0, with asm_lines unchanged, when the keyword file cannot be read. The driver
// ignores the result.
int restore_name_case();

// The spelling declared_names holds for the word, any letter case; empty when it has none.
std::string lookup_name_spelling(const std::string& word);
