#pragma once
// The stop for a call through a table of the upper floors that the shell has not filled yet.

// Prints that the named table is empty and aborts: a call before create_compile_state() is a
// fault of the caller, never a silent null call.
[[noreturn]] void report_unfilled_table(const char* table_name);
