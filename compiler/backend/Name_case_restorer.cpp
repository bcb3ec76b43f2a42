#include "compiler/backend/Name_case_restorer.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"

namespace {

bool is_asm_word_start(char c) {
    return is_ascii_alnum(c) || c == '_';
}

bool is_asm_word_char(char c) {
    return is_asm_word_start(c) || c == '#' || c == '@';
}

char loaded_char_at(int pos) {
    return (pos >= 0 && pos < line_length && pos < static_cast<int>(line_upper.size()))
               ? line_upper[static_cast<std::size_t>(pos)]
               : '\0';
}

// The position after the double-quoted span that opens at pos, by the rule the program text
// was lower-cased with: a backslash takes the next character (a quote among them) into the
// span, and a span left open runs to the end of the line.
int end_of_quoted_span(int pos) {
    int i = pos + 1;
    while (i < line_length) {
        const char c = loaded_char_at(i);
        if (c == '\\' && i + 1 < line_length)
            i += 2;
        else if (c == '"')
            return i + 1;
        else
            ++i;
    }
    return line_length;
}

// The scanner works on the line as it stands: nothing is upper-cased here.
void load_scanner_line(const std::string& text) {
    line_upper = text;
    line_length = static_cast<int>(text.size());
    scan_pos = 0;
}


// The words are read from the scanner's copy of the line and respelled in the line itself.
void respell_names(std::string& line) {
    load_scanner_line(line);
    while (skip_to_word_start() != '\0') {
        const std::size_t start = static_cast<std::size_t>(scan_pos);
        const std::string& word = read_asm_word();
        const std::string* spelling = declared_names.find(word);
        // A spelling equal to the word but for case has its length, so later positions hold.
        if (spelling != nullptr && spelling->size() == word.size())
            line.replace(start, word.size(), *spelling);
    }
}

} // namespace

std::string lookup_name_spelling(const std::string& word) {
    const std::string* spelling = declared_names.find(word);
    return spelling != nullptr ? *spelling : std::string();
}

char skip_to_word_start() {
    while (scan_pos < line_length) {
        const char c = loaded_char_at(scan_pos);
        if (c == '"') {
            // Quoted text keeps its letters as written: it holds no words for this pass.
            scan_pos = end_of_quoted_span(scan_pos);
            continue;
        }
        if (c == '\'') {
            // A character constant ('z or 'z') is a value, not a word: respelling changes it.
            scan_pos += loaded_char_at(scan_pos + 2) == '\'' ? 3 : 2;
            continue;
        }
        if (is_asm_word_start(c)) return c;
        ++scan_pos;
    }
    scan_pos = line_length;
    return '\0';
}

const std::string& read_asm_word() {
    const int start = scan_pos;
    while (scan_pos < line_length && is_asm_word_char(loaded_char_at(scan_pos))) ++scan_pos;
    item_text.clear();
    if (scan_pos > start)
        item_text.assign(line_upper, static_cast<std::size_t>(start),
                         static_cast<std::size_t>(scan_pos - start));
    return item_text;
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
