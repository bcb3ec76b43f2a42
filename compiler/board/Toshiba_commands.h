#pragma once
// The Toshiba T6963 LCD commands. Both call routines of the display's include text; the
// library writes only the code-memory pattern writer.

// TOSHIBA_COMMAND command[, [BYTE | WORD] parameter]: the command in W6 and the parameter in
// W0, to the routine for no, a byte or a word parameter.
void compile_toshiba_command();
// TOSHIBA_UDG character, [item {, item}]: the character's pattern address set from W0, then
// each item's bytes in W0, lowest first.
void compile_toshiba_udg();
