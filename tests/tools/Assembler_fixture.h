#pragma once
// Assembles small texts for the assembler tests and reads back what came out.

#include "tools/common/Assembler.h"

#include <cstdint>
#include <string>
#include <vector>

// Lines joined with newlines.
std::string asm_text(const std::vector<std::string>& lines);

coff::Assembly assemble_lines(const std::vector<std::string>& lines,
                              isa::Family family = isa::Family::pic24f);

// The section of that name; fails the test when it is not there.
const coff::Section& section_named(const coff::Assembly& assembly, const std::string& name);

// A code section's program words (24 bits each).
std::vector<std::uint32_t> program_words(const coff::Section& section);

// "a.s:<line>: Error: <text>" for each error.
std::vector<std::string> error_lines(const coff::Assembly& assembly);

// The symbol of that name in the object; nullptr when absent.
const coff::Symbol* object_symbol(const coff::Assembly& assembly, const std::string& name);
