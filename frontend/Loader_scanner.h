#pragma once
// The loader's small scanner over one line: the INCLUDE directives, the preprocessor's
// message lines, the file-table lines and the Device line are read with it.

#include <string>
#include <string_view>

namespace lodrel {

extern std::string loader_scan_buffer; // the line being scanned
extern std::size_t loader_scan_length; // its length
extern std::size_t loader_scan_pos;    // 0-based position in it
extern std::string loader_word;        // the last word or rest read

bool loader_is_number_char(char c); // a decimal digit, '$' or '%'
bool loader_is_word_char(char c);

// Puts a line in the buffer as it is, with the position at 0.
void loader_set_line(std::string_view text);

// Passes over blanks and tabs and returns the character there (a tab as a blank); at the end
// of the line it returns '\0', which is never the character a caller looks for. When the
// line ends in blanks, the position stays on the last one and a blank is returned.
char loader_skip_blanks();
// The run of word characters after the blanks (possibly empty); the position is left on the
// first character after it.
std::string loader_read_word();
// The same with letters and digits only.
std::string loader_read_alnum_word();
// Everything after the blanks to the end of the line.
std::string loader_read_rest();
// The text lower-cased into the buffer, the position set, and the first word read.
std::string loader_first_word(std::string_view text, std::size_t position);
std::string loader_first_alnum_word(std::string_view text, std::size_t position);

void reset_loader_scanner_state();

} // namespace lodrel
