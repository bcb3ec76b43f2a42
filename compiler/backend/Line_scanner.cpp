/*
 * Steps through the line one space-delimited word at a time, comparing views without copying text.
 */
#include "compiler/backend/Line_scanner.h"

int find_word_in_line(std::string_view word, std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        // Whole words only: "ab" in "abc ab" gives 5, not 1; an empty word never matches.
        if (line.substr(pos, end - pos) == word) return static_cast<int>(pos) + 1;
        pos = end;
    }
    return 0;
}
