#pragma once
// The Intel HEX file that coff-bin2hex writes from a linked image, and its reader.
//
// Program memory in the 16-bit parts' convention: program address p is byte address 2p, and
// each instruction word is four bytes (low, high, upper, then 0). Only program memory goes
// into the file (code, configuration words, psv and eedata images); data and bss sections
// are loaded by the start-up code and have no place in it. Records: "04" extended linear
// address (the upper 16 bits of the byte address), "00" data of up to 16 bytes, "01" end.

#include "tools/common/Object_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

// Bytes of the file at consecutive byte addresses.
struct Hex_block {
    std::uint32_t address = 0; // byte address (2 x program address)
    std::vector<std::uint8_t> bytes;
};

// The file's contents: byte address to byte.
using Hex_bytes = std::map<std::uint32_t, std::uint8_t>;

// ":LLAAAATT<data>CC", upper-case digits; the checksum makes the record's bytes sum to 0.
std::string hex_record(std::uint8_t type, std::uint16_t address,
                       std::span<const std::uint8_t> data = {});

// The lines of the file for the blocks: in address order, blocks that touch joined into one
// run, gaps left unfilled, an address record before the first data record and wherever the
// upper 16 address bits change, the end record last.
std::vector<std::string> hex_lines(std::vector<Hex_block> blocks);

// The program-memory blocks of a linked image (every section placed, no relocation left).
// False with error set when the image is not one, or its sections are damaged or overlap.
bool image_hex_blocks(const Object& image, std::vector<Hex_block>& blocks, std::string& error);

// Writes the file for a linked image; on failure no file is left at path.
bool write_hex_file(const std::string& path, const Object& image, std::string& error);

// Reads the records back (either letter case, any line end). False with error set on a
// malformed record, a bad checksum, an unknown record type, a byte given twice or a
// missing end record.
bool read_hex_text(std::string_view text, Hex_bytes& bytes, std::string& error);
bool read_hex_file(const std::string& path, Hex_bytes& bytes, std::string& error);

// The 24-bit instruction word at program address p (even), when all four bytes are there.
std::optional<std::uint32_t> program_word(const Hex_bytes& bytes, std::uint32_t address);

} // namespace coff
