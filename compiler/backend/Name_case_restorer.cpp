#include "compiler/backend/Name_case_restorer.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"

#include <string_view>

namespace {

bool is_asm_word_start(char c) {
    return is_ascii_alnum(c) || c == '_';
}

bool is_asm_word_char(char c) {
    return is_asm_word_start(c) || c == '#' || c == '@';
}

// The position after the double-quoted span that opens at pos, by the rule the program text
// was lower-cased with: a backslash takes the next character (a quote among them) into the
// span, and a span left open runs to the end of the line.
std::size_t end_of_quoted_span(std::string_view line, std::size_t pos) {
    std::size_t i = pos + 1;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size())
            i += 2;
        else if (c == '"')
            return i + 1;
        else
            ++i;
    }
    return line.size();
}

// From pos: the position of the next ASCII letter, digit or '_' outside a double-quoted span,
// or the line's length when there is none.
std::size_t next_word_start(std::string_view line, std::size_t pos) {
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '"') {
            // Quoted text keeps its letters as written: it holds no words for this pass.
            pos = end_of_quoted_span(line, pos);
            continue;
        }
        if (c == '\'') {
            // A character constant ('z or 'z') is a value, not a word: respelling changes it.
            pos += pos + 2 < line.size() && line[pos + 2] == '\'' ? 3 : 2;
            continue;
        }
        if (is_asm_word_start(c)) return pos;
        ++pos;
    }
    return line.size();
}

// The end of the run of letters, digits, '_', '#' and '@' from pos.
std::size_t word_end(std::string_view line, std::size_t pos) {
    while (pos < line.size() && is_asm_word_char(line[pos])) ++pos;
    return pos;
}

// The words are read and respelled in the line itself: a spelling equal to the word but for
// case has its length, so later positions hold, and case changes no word's or span's bounds.
void respell_names(std::string& line) {
    for (std::size_t start = next_word_start(line, 0); start < line.size();) {
        const std::size_t end = word_end(line, start);
        const std::string* spelling =
            declared_names.find(std::string_view(line).substr(start, end - start));
        if (spelling != nullptr && spelling->size() == end - start)
            line.replace(start, end - start, *spelling);
        start = next_word_start(line, end);
    }
}

} // namespace

std::string lookup_name_spelling(const std::string& word) {
    const std::string* spelling = declared_names.find(word);
    return spelling != nullptr ? *spelling : std::string();
}

int restore_name_case() {
    TextList keywords;
    if (!keywords.load_from_file(sources_folder + "keywords24.txt")) return 0;
    // Declared names are in the list already, so their spelling beats the file's.
    for (const std::string& keyword : keywords) add_to_name_list(keyword);

    TextList kept;
    kept.reserve(asm_lines.size());
    // Each line is trimmed and respelled where it stands, then moved over.
    for (std::string& line : asm_lines) {
        line.resize(trailing_controls_trimmed(line).size());
        if (line.empty()) continue;
        if (line[0] != ';') respell_names(line); // comments and source markers keep their letters
        kept.push_back(std::move(line));
    }
    asm_lines = std::move(kept);
    return 1;
}
