/*
 * Reads words, operands and label names out of assembler text lines and keeps an index from label
 * to line number. One group of readers works on the shared current line: opt_load_line has to come
 * first, and each read then moves scan_pos and overwrites item_text. The functions returning a
 * string_view work on the line they are given and leave that state alone. build_label_line_index
 * uses both kinds, dropping lines through is_skipped_line and reading labels through the shared
 * cursor, and must run before find_label_line can find anything.
 */
#include "compiler/scan/Line_scanner.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

TextList label_line_index;

namespace {

// The last line of each label in label_line_index, so that a lookup does not walk the list.
std::unordered_map<std::string, int, TextHash, std::equal_to<>> label_lines;

const char* const code_start_line = "korvex_code_start_:";

// The loaded text's length, never more than line_upper holds.
int loaded_length() {
    // line_length is held apart from the string, so a negative value becomes 0 and one too large
    // becomes the string's size. The readers rely on this bound when they index line_upper.
    return std::clamp(line_length, 0, static_cast<int>(line_upper.size()));
}

// From the cursor up to the first of the stop characters or the line end, into item_text.
// The stops are a few characters: compared one by one, with no library search per character.
bool is_stop(char c, std::string_view stops) {
    for (const char stop : stops)
        if (c == stop) return true;
    return false;
}

// The stop character is not consumed: the cursor rests on it, so a second call with the same stops
// returns an empty string until the caller steps over it.
std::string read_until(std::string_view stops) {
    const int length = loaded_length();
    if (scan_pos < 0) scan_pos = 0;
    const int start = scan_pos;
    while (scan_pos < length && !is_stop(line_upper[static_cast<std::size_t>(scan_pos)], stops))
        ++scan_pos;
    if (start < scan_pos)
        item_text.assign(line_upper, static_cast<std::size_t>(start),
                         static_cast<std::size_t>(scan_pos - start));
    else
        item_text.clear();
    return item_text;
}

} // namespace

int find_word_in_line(std::string_view word, std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        // Only a whole word matches: "w0" in "mov w0" is found at offset 4 and gives 5, while
        // "w0," would not match "w0".
        if (line.substr(pos, end - pos) == word) return static_cast<int>(pos) + 1;
        pos = end;
    }
    return 0;
}

void opt_load_line(const std::string& line) {
    line_upper = line;
    line_length = static_cast<int>(line.size());
    scan_pos = 0;
}

char opt_skip_blanks() {
    const int length = loaded_length();
    if (scan_pos < 0) scan_pos = 0;
    if (scan_pos >= length) return 0;
    while (scan_pos < length && is_blank(line_upper[static_cast<std::size_t>(scan_pos)]))
        ++scan_pos;
    if (scan_pos >= length) scan_pos = length - 1; // a blank rest: stay on its last blank
    return line_upper[static_cast<std::size_t>(scan_pos)];
}

std::string opt_read_operand() {
    opt_skip_blanks();
    // A tab is skipped before the operand but does not end it; only a comma, a space or the line
    // end does.
    return read_until(", ");
}

std::string opt_read_symbol() {
    return read_until(", :=");
}

std::string opt_read_rest() {
    const char c = opt_skip_blanks();
    // opt_skip_blanks stops on the last blank of a blank rest, so without this branch that blank
    // would be returned as text. The cursor goes to the line end instead, and max keeps it from
    // moving back if it was already beyond.
    if (c == 0 || is_blank(c)) {
        scan_pos = std::max(scan_pos, loaded_length());
        item_text.clear();
        return item_text;
    }
    return read_until("");
}

bool is_w_register_name(std::string_view text) {
    if (text.size() < 2 || text.size() > 3 || text[0] != 'w') return false;
    const std::string_view digits = text.substr(1);
    // Two digits must start with 1, which rejects "w05" and "w20"; the last line then limits the
    // second digit to 5, so "w15" passes and "w16" does not.
    if (digits.size() == 2 && digits[0] != '1') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return digits.size() == 1 || digits[1] <= '5';
}

std::string_view operand_from(std::string_view line, std::size_t pos) {
    if (pos >= line.size()) return {};
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    // A blank rest: the reader stays on its last blank, which ends the operand only if a space.
    if (pos == line.size()) return line.back() == ' ' ? std::string_view() : line.substr(pos - 1);
    std::size_t end = pos;
    while (end < line.size() && line[end] != ',' && line[end] != ' ') ++end;
    return line.substr(pos, end - pos);
}

std::string_view first_operand_of(std::string_view line) {
    return operand_from(line, 0);
}

std::string_view instruction_word_of(std::string_view line) {
    std::size_t pos = 0;
    // Text in the first column counts as a label and must end in ':' before any other stop. "loop:
    // mov w0, w1" stops at offset 4 and reads "mov" from offset 5, while "mov w0" in the first
    // column gives an empty result.
    if (!line.empty() && !is_blank(line[0])) {
        // A label's end, in a plain loop: a search for any of four characters costs a call
        // per character.
        while (pos < line.size() && line[pos] != ',' && line[pos] != ' ' && line[pos] != ':' &&
               line[pos] != '=')
            ++pos;
        if (pos == line.size() || line[pos] != ':') return {};
        ++pos;
    }
    const std::string_view word = operand_from(line, pos);
    if (!word.empty() && (word[0] == ';' || word[0] == '.')) return {};
    return word;
}

std::string opt_instruction_word(const std::string& line) {
    return std::string(instruction_word_of(line));
}

bool is_skip_instruction(std::string_view word) {
    // Without a '.', find returns npos and substr keeps the whole word, so "cpseq" and "cpseq.b"
    // both compare as "cpseq".
    const std::string_view base = word.substr(0, word.find('.'));
    static const char* const skips[] = {"btss", "btsc", "cpseq", "cpsgt", "cpslt", "cpsne"};
    for (const char* skip : skips)
        if (base == skip) return true;
    return false;
}

bool is_skipped_line(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && (line[first] == ';' || line[first] == '.')) return true;
    static const char* const marker_words[] = {
        "mkr$", "__config1:", "__config2:", "__config3:", "__config4:", "__eof:"};
    for (const char* word : marker_words)
        if (find_word_in_line(word, line) != 0) return true;
    return false;
}

bool build_label_line_index(const TextList& list) {
    label_line_index.clear();
    label_lines.clear();
    const auto start = std::find(list.begin(), list.end(), code_start_line);
    // The end test comes first because start + 1 may not be formed from the end iterator. Both
    // containers are already empty here, so a failed build leaves no labels from an earlier list.
    if (start == list.end() || start + 1 == list.end()) return false;
    for (std::size_t i = static_cast<std::size_t>(start - list.begin()) + 1; i < list.size(); ++i) {
        const std::string& line = list[i];
        if (line.empty() || line[0] == ' ' || is_skipped_line(line)) continue;
        if (line[0] >= '1' && line[0] <= '5') continue; // the library's local labels "1:" to "5:"
        // This replaces the current line and cursor, so a caller in the middle of scanning a line
        // loses its place.
        opt_load_line(line);
        const std::string label = opt_read_symbol();
        if (label.empty()) continue;
        // A repeated label keeps every entry in the list but only the last in the map: "loop" at
        // 12 and 40 gives "loop,12" and "loop,40", and a lookup returns 40.
        label_line_index.push_back(label + "," + std::to_string(i));
        label_lines[label] = static_cast<int>(i);
    }
    return true;
}

int find_label_line(std::string_view label) {
    const auto found = label_lines.find(label);
    if (found == label_lines.end() || found->second == 0) return label_not_found;
    return found->second;
}

void reset_line_scanner_state() {
    label_line_index.clear();
    label_lines.clear();
}
