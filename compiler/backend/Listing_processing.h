#pragma once
// The listing after linking: rewritten for the IDE, and the source of the code size.

#include <string>
#include <vector>

// Puts the file, variable and device blocks in front of "<source>.lst". False when the
// listing does not exist or the file table "<source>.fil" cannot be read (nothing changes
// then); the new text replaces the old one only once it is written whole.
bool write_listing_info();
// The blocks themselves, from the file table's lines and the compile state.
std::vector<std::string> listing_info_blocks(const std::vector<std::string>& file_table);
// Reads the end-of-code address (program-address units) from "<source>.lst" into
// code_bytes_used; false, with 0 there, when the listing or the end symbol is missing.
// After a write_listing_info that succeeded, the address comes from the text it wrote, which
// is not read again.
bool read_code_size();

void reset_listing_processing_state();
