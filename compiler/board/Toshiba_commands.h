#pragma once
// The Toshiba T6963 LCD commands.

// TOSHIBA_COMMAND command[, parameter, ...].
void compile_toshiba_command();
// TOSHIBA_UDG character, [data, ...].
void compile_toshiba_udg();
