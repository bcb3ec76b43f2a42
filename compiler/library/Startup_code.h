#pragma once
// The end of the library part: the math-error trap handler, the code-memory tables of LOOKUP
// and LOOKDOWN, and the reset and start-up code that runs straight into the program.

// Writes the math-error handler, the lookup-table lines and the start-up code.
void write_library_end();
// The start-address hook of the generator frame; it writes nothing.
void run_start_address_hook();
