#pragma once
// The preprocessor's check of a marked program text: every line carries its "[<file>,<line>]"
// prefix, the file markers pair up in nesting order, each line belongs to the file whose
// block holds it, and the main source's end marker is the last line.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

struct Preprocessor_message {
    std::string kind; // "error" or "warning"
    long file = 0;    // the file number of the line it is about
    long line = 0;    // its 0-based line number
    std::string text;
};

std::vector<Preprocessor_message> check_marked_text(std::span<const std::string_view> lines);
std::vector<Preprocessor_message> check_marked_text(const std::vector<std::string>& lines);

// "error,<file>,<line>,<text>": the form the front end reads.
std::string message_line(const Preprocessor_message& message);

} // namespace coff
