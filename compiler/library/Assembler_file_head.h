#pragma once
// What opens the assembler file, before the first library routine: the head comment and the
// .file line, the switches the include files test, the device equates, the stack size, the
// markers of the user macros used, the type constants, the register include file, the data
// sections, the start of the code section and the constant data that lives in code memory.

#include "platform/Text_list.h"

#include <string>

// Writes the head up to and including the data sections. bit_names is the device equates
// writer's working list. Returns "" when all was written, else the message line of the failure
// (the device file's equates, or a missing reg_ld24.inc), after which nothing more is written.
std::string write_assembler_file_head(TextList& bit_names);

// ".text" and the label "korvex_code_start_".
void write_code_section_start();

// The string constants, the referenced PSV tables, the initialised array data and the
// referenced CODE tables, each between ";[CDATA_START]" and ";[CDATA_END]".
void write_constant_data_blocks();
