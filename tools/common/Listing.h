#pragma once
// The lines of the assembler listing: source lines with their address and encoded bytes,
// and the symbol table part.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace coff {

// Column (1-based) where a symbol line's name starts; the back end's code-size reader
// relies on it lying past column 30.
constexpr std::size_t listing_symbol_name_column = 41;
constexpr std::string_view listing_symbols_heading = "DEFINED SYMBOLS";
constexpr std::string_view listing_undefined_heading = "UNDEFINED SYMBOLS";

// "   4 000000  42 23 21     mov #0x1234, w2": line number, address (6 hex digits in code,
// 4 in data), the bytes (at most bytes_per_line of them, in memory order), the source text.
// line 0 leaves the number out (a continuation line). No address: a line without code.
std::string listing_line(int line, bool has_address, std::uint32_t address, bool code,
                         std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source);
// The same line appended to out (without a line break), for a listing kept as one text.
void append_listing_line(std::string& out, int line, bool has_address, std::uint32_t address,
                         bool code, std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source);

// The same for a writer that keeps blanks ahead of its text: lays the line out over room,
// which holds blanks for at least listing_line_room() characters, and returns its length
// (the blanks after it are left as they are).
std::size_t listing_line_room(int line, int bytes_per_line, std::size_t source_size);
std::size_t lay_out_listing_line(char* room, int line, bool has_address, std::uint32_t address,
                                 bool code, std::span<const std::uint8_t> bytes,
                                 int bytes_per_line, std::string_view source);

// A source line of the listing read back: what listing_line() wrote, with the same
// bytes_per_line. A line that is not of that shape (the symbol table part, a heading, an
// information block in front) reads as not a source line.
struct Listing_source_line {
    bool source_line = false;
    int line = 0; // 0 on a continuation line that carries no number
    bool has_address = false;
    bool code = false; // a six-digit (program memory) address
    std::uint32_t address = 0;
    std::string_view source;
};
Listing_source_line read_listing_line(std::string_view text, int bytes_per_line);
// The same for a reader that waits for a line without an address: a line whose address
// column starts with a hex digit (an address, or no source line at all) reads as no source
// line, told without reading the rest.
Listing_source_line read_unaddressed_listing_line(std::string_view text, int bytes_per_line);

// "            a.s:12  .text:00000040 __EOF", the name at listing_symbol_name_column. An
// absolute symbol has no file position: "*ABS*:<value>".
std::string listing_symbol_line(std::string_view file, int line, std::string_view section,
                                std::uint32_t value, std::string_view name);
void append_listing_symbol_line(std::string& out, std::string_view file, int line,
                                std::string_view section, std::uint32_t value,
                                std::string_view name);

} // namespace coff
