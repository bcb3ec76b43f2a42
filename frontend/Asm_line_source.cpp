#include "frontend/Asm_line_source.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"

#include <string_view>

namespace lodrel {

namespace {

const char* const block_start = ";[s_asm]";
const char* const block_end = ";[e_asm]";

// A line as the comparison sees it: lower case, each run of blanks and tabs one blank, no
// blanks at either end. The generated text restores names' letter case and a program's include
// files are read in upper case, so only the words themselves are compared.
std::string compared(std::string_view line) {
    std::string out;
    bool blank = false;
    for (char c : line) {
        if (is_blank_or_line_break(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += lower_ascii(c);
    }
    return out;
}

bool is_marker_word(std::string_view line, const char* word) {
    return compared(line) == word;
}

// A digit run at text[at...], advancing at; -1 when there is none or it is too long to be one.
long digits_at(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    if (at == start || at - start > 9) return -1;
    return std::stol(text.substr(start, at - start));
}

// A statement's marker: "; rd_i<n>_f<file>_<line>_p<...> mkr$ in [<name>] <text>".
std::optional<Source_line> marker_position(const std::string& asm_line) {
    const std::string line = compared(asm_line);
    if (line.rfind("; rd_i", 0) != 0 || line.find(" mkr$ ") == std::string::npos) return {};
    std::size_t at = 6;
    if (digits_at(line, at) < 0 || line.compare(at, 2, "_f") != 0) return {};
    at += 2;
    const long file = digits_at(line, at);
    if (file <= 0 || at >= line.size() || line[at] != '_') return {};
    ++at;
    const long number = digits_at(line, at);
    if (number <= 0 || line.compare(at, 2, "_p") != 0) return {};
    return Source_line{file, number};
}

std::string first_word(const std::string& compared_line) {
    const std::size_t end = compared_line.find_first_of(" ;");
    return compared_line.substr(0, end);
}

// A block of the source's own assembler: the lines it copies (from, to) and how they read.
struct Source_block {
    std::size_t from = 0; // the first line that may be copied
    std::size_t to = 0;   // past the last
    bool inline_line = false;
};

// The next block at or after line `at` of the source, or nothing before its end.
std::optional<Source_block> next_block(const std::vector<std::string>& lines, std::size_t at) {
    for (; at < lines.size(); ++at) {
        const std::string line = compared(lines[at]);
        if (!line.empty() && line[0] == '@') return Source_block{at, at + 1, true};
        const std::string word = first_word(line);
        if (word != "asm" && word != "asm-") continue;
        std::size_t end = at + 1;
        while (end < lines.size()) {
            const std::string closing = first_word(compared(lines[end]));
            if (closing == "endasm" || closing == "endasm-") break;
            ++end;
        }
        return Source_block{at + 1, end, false};
    }
    return {};
}

std::string copied_text(const std::string& source_line, bool inline_line) {
    if (!inline_line) return compared(source_line);
    std::string text = source_line;
    const std::size_t at = text.find('@');
    if (at != std::string::npos) text[at] = ' ';
    return compared(text);
}

} // namespace

std::optional<Source_line> asm_line_source(const std::vector<std::string>& asm_text,
                                           long asm_line, const File_lines& file_lines) {
    if (asm_line < 1 || static_cast<std::size_t>(asm_line) > asm_text.size()) return {};
    const std::size_t target = static_cast<std::size_t>(asm_line) - 1;
    if (is_marker_word(asm_text[target], block_start) ||
        is_marker_word(asm_text[target], block_end))
        return {};
    // The block the line lies in, and the statement marker before it, counting the blocks
    // between the two (blocks that follow each other without a statement share the marker).
    std::size_t start = target;
    for (;;) {
        if (start == 0) return {};
        --start;
        if (is_marker_word(asm_text[start], block_end)) return {};
        if (is_marker_word(asm_text[start], block_start)) break;
    }
    std::size_t blocks_before = 0;
    std::optional<Source_line> marker;
    for (std::size_t at = start; at-- > 0 && !marker;) {
        if (is_marker_word(asm_text[at], block_start)) ++blocks_before;
        marker = marker_position(asm_text[at]);
    }
    if (!marker) return {};
    const std::vector<std::string>* lines = file_lines(marker->file);
    if (lines == nullptr) return {};

    std::optional<Source_block> block =
        next_block(*lines, static_cast<std::size_t>(marker->line - 1));
    for (; block && blocks_before > 0; --blocks_before) block = next_block(*lines, block->to);
    if (!block) return {};
    // Each copied line in order to the next source line that reads the same.
    std::size_t at = block->from;
    for (std::size_t copied = start + 1; copied <= target; ++copied, ++at) {
        const std::string wanted = compared(asm_text[copied]);
        while (at < block->to && copied_text((*lines)[at], block->inline_line) != wanted) ++at;
        if (at >= block->to) return {};
        if (copied == target) return Source_line{marker->file, static_cast<long>(at) + 1};
    }
    return {};
}

} // namespace lodrel
