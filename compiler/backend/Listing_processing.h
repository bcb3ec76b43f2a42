#pragma once
// The listing after linking: rewritten for the IDE, and the source of the code size.

// Rewrites "<source>.lst" for the IDE.
bool write_listing_info();
// Reads the program's code size in bytes from "<source>.lst" into code_bytes_used.
void read_code_size();
