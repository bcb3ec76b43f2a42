#pragma once
// The runs of the assembler, the linker and the HEX converter on the program's files. Each
// returns false when its tool failed, its error lines then being in tool_error_lines.

bool run_assembler();
bool run_linker();
bool run_hex_converter();
