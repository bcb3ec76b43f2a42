#include "compiler/procedures/Procedure_call_markers.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

std::vector<std::int32_t> word_positions(1, 0);

namespace {

// The gauge moves and the window's messages run every this many lines.
constexpr int progress_step_lines = 40;

// The 1-based positions of text in line outside double quotes whose left neighbour is a
// separator and, when the right side is tested, whose right neighbour is one too.
int search_line(const std::string& line, const std::string& text, bool test_right) {
    word_positions.assign(1, 0);
    if (text.empty()) return 0; // nothing to find, and no step to advance by
    // Most lines hold no match at all: one search says so without the walk.
    if (line.find(text) == std::string::npos) return 0;
    const int length = static_cast<int>(line.size());
    const int text_length = static_cast<int>(text.size());
    bool quoted = false;
    int found = 0;
    for (int p = 1; p <= length;) {
        if (line[static_cast<std::size_t>(p - 1)] == '"') quoted = !quoted;
        if (quoted || line.compare(static_cast<std::size_t>(p - 1), text.size(), text) != 0) {
            ++p;
            continue;
        }
        const char before = p == 1 ? ' ' : line[static_cast<std::size_t>(p - 2)];
        bool accepted = is_call_marker_left_separator(before);
        if (accepted && test_right) {
            const int after = p - 1 + text_length;
            accepted = after >= length ||
                       is_call_marker_right_separator(line[static_cast<std::size_t>(after)]);
        }
        if (accepted) {
            word_positions.push_back(p);
            ++found;
        }
        p += text_length;
    }
    word_positions[0] = found;
    return found;
}

// Where the comment of a line's statement text (from start) begins, or npos: the first ';'
// or '\'' outside double quotes, or a REM statement. A REM makes the rest of the line a
// comment wherever it stands, unless a ':' follows it directly: then the next statement is
// code again, as the line loop compiles it.
std::size_t comment_start(const std::string& text, std::size_t start) {
    const std::string upper = to_upper_cp1252(text);
    std::size_t i = start;
    while (i < upper.size()) {
        while (i < upper.size() && is_blank(upper[i])) ++i;
        const std::size_t word_start = i;
        while (i < upper.size() && is_item_char(upper[i])) ++i;
        if (i - word_start == 3 && upper.compare(word_start, 3, "REM") == 0) {
            std::size_t next = i;
            while (next < upper.size() && is_blank(upper[next])) ++next;
            if (next >= upper.size() || upper[next] != ':') return word_start;
            i = next + 1;
            continue;
        }
        // The rest of the statement, up to the ':' that ends it (a label's colon included).
        bool quoted = false;
        for (; i < upper.size(); ++i) {
            const char c = upper[i];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == ';' || c == '\'') return i;
            if (c == ':') break;
        }
        if (i < upper.size()) ++i;
    }
    return std::string::npos;
}

// Where the statement text of a stored line starts: after its file-and-line prefix.
std::size_t statement_start(const std::string& stored) {
    if (stored.empty() || stored[0] != '[') return 0;
    const std::size_t prefix_end = stored.find(']');
    return prefix_end == std::string::npos ? 0 : prefix_end + 1;
}

bool starts_asm_block(const std::string& word) {
    return word == "ASM" || word == "ASM-";
}
bool ends_asm_block(const std::string& word) {
    return word == "ENDASM" || word == "ENDASM-";
}

// What the reading of the PROC lines found: the names, and what the marking needs to know of
// the other lines to spare itself a second reading of them.
struct Procedure_name_sweep {
    SortedNameList names;
    // By line: read, and empty after its prefix (the marking drops it).
    std::vector<bool> empty_lines;
    // Every line was read, and none starts with PROC: there is no name to mark.
    bool plain = true;
};

// The names of every PROC line, in sorted order.
Procedure_name_sweep collect_procedure_names() {
    Procedure_name_sweep sweep;
    sweep.empty_lines.assign(static_cast<std::size_t>(std::max(source_line_count, 0)), false);
    for (current_line_index = 0; current_line_index < source_line_count; ++current_line_index) {
        if (!read_source_line()) {
            sweep.plain = false;
            continue;
        }
        if (line_length == 0) {
            sweep.empty_lines[static_cast<std::size_t>(current_line_index)] = true;
            continue;
        }
        if (read_first_word_of_line() != "PROC") continue;
        sweep.plain = false;
        const std::string& name = read_word_on_line();
        if (!name.empty()) sweep.names.add(name);
    }
    return sweep;
}

// The names of the list that a whole-word search can accept on the line: a use starts at the
// line start or after a left separator and ends before a right separator or at the line end,
// and as a name is made of item characters and no right separator is one, a use is the whole
// run of item characters from its start. So each start is looked up once in the names' index
// rather than the line searched for every name. In the list's order, each name once.
std::vector<const std::string*> names_standing_on_line(const std::string& line,
                                                       const SortedNameList& names) {
    std::vector<const std::string*> found;
    if (names.empty()) return found; // a program without procedures: no word to look up
    const std::size_t length = line.size();
    std::size_t run_end = 0; // the end of the run of item characters that holds i
    for (std::size_t i = 0; i < length; ++i) {
        if (!is_item_char(line[i])) continue;
        if (i > 0 && !is_call_marker_left_separator(line[i - 1])) continue;
        if (run_end <= i) {
            run_end = i;
            while (run_end < length && is_item_char(line[run_end])) ++run_end;
        }
        if (run_end < length && !is_call_marker_right_separator(line[run_end])) continue;
        const std::string* name = names.find(std::string_view(line).substr(i, run_end - i));
        if (name != nullptr && std::find(found.begin(), found.end(), name) == found.end())
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(),
              [](const std::string* a, const std::string* b) { return AsciiNoCaseLess()(*a, *b); });
    return found;
}

// The current line (stored) with its calls marked. Only the statement part is marked: a
// name in a comment is no call, and marking it would place or refuse procedures for it.
std::string mark_line(const std::string& stored, const SortedNameList& names) {
    const std::vector<const std::string*> standing = names_standing_on_line(line_upper, names);
    if (standing.empty()) return stored;
    const std::size_t comment_in_text = comment_start(line_upper, 0);
    const std::size_t comment_in_stored = comment_start(stored, statement_start(stored));
    std::string code = stored.substr(0, comment_in_stored);
    for (const std::string* name : standing) {
        bool in_code = false;
        const int found = find_whole_word_in_line(line_upper, *name);
        for (int i = 1; i <= found && !in_code; ++i)
            in_code = static_cast<std::size_t>(word_positions[static_cast<std::size_t>(i)]) <=
                      comment_in_text;
        if (in_code) code = insert_procedure_call_marker(code, *name, call_marker_text + *name);
    }
    if (comment_in_stored != std::string::npos) code += stored.substr(comment_in_stored);
    return code;
}

// The program text with its empty lines dropped and its calls marked. The user's assembler
// (ASM blocks and '@' lines), comments (REM statements among them) and PROC headers are kept
// as they stand.
TextList marked_program(const SortedNameList& names) {
    TextList marked;
    marked.reserve(source_lines.size());
    bool in_asm_block = false;
    const int line_count = source_line_count;
    for (int index = 0; index < line_count; ++index) {
        current_line_index = index;
        const std::string& stored = source_lines[static_cast<std::size_t>(index)];
        if (!read_source_line()) {
            marked.push_back(stored);
        } else if (line_length > 0) {
            const std::string& word = read_first_word_of_line();
            if (in_asm_block) {
                if (ends_asm_block(word)) in_asm_block = false;
                marked.push_back(stored);
            } else if (starts_asm_block(word)) {
                in_asm_block = true;
                marked.push_back(stored);
            } else if (word == "PROC" || line_upper[0] == '@') {
                marked.push_back(stored);
            } else {
                marked.push_back(mark_line(stored, names));
            }
        }
        if (index % progress_step_lines == 0) {
            set_gauge_position(index);
            pump_pending_messages();
        }
    }
    current_line_index = line_count;
    return marked;
}

// What marked_program makes of a plain program (every line read, no PROC line): it has no name
// to mark, so only its empty lines go. Reading the lines again would leave the line state as
// the name sweep left it, every reading being the same, so they are not read; the progress is
// shown as there.
void drop_empty_lines(const std::vector<bool>& empty_lines) {
    const int line_count = source_line_count;
    std::size_t kept = 0;
    for (int index = 0; index < line_count; ++index) {
        current_line_index = index;
        const std::size_t at = static_cast<std::size_t>(index);
        if (!empty_lines[at]) {
            if (kept != at) source_lines[kept] = std::move(source_lines[at]);
            ++kept;
        }
        if (index % progress_step_lines == 0) {
            set_gauge_position(index);
            pump_pending_messages();
        }
    }
    source_lines.resize(kept);
    current_line_index = line_count;
}

} // namespace

bool is_call_marker_left_separator(char c) {
    return c != '\0' && std::strchr(" &(*+,-/:<=>[^|~", c) != nullptr;
}

bool is_call_marker_right_separator(char c) {
    return c == ' ' || c == '(' || c == '[';
}

bool is_name_character(char c) {
    return is_ascii_alnum(c) || c == '.' || c == ']' || c == '_';
}

int find_whole_word_in_line(const std::string& line, const std::string& name) {
    return search_line(line, name, true);
}

int find_call_marker_positions(const std::string& line, const std::string& marker) {
    return search_line(line, marker, false);
}

std::string insert_procedure_call_marker(const std::string& line, const std::string& name,
                                         const std::string& replacement) {
    if (is_blank_or_control_text(line) || name.empty()) return line;

    // A name at the start of the statement needs a blank before it to stand as a word.
    std::string text = line;
    const std::size_t prefix_end = text.find(']');
    if (prefix_end == std::string::npos) {
        if (text[0] != ' ') text.insert(0, 1, ' ');
    } else if (prefix_end + 1 < text.size() && text[prefix_end + 1] != ' ') {
        text.insert(prefix_end + 1, 1, ' ');
    }

    const std::string upper = to_upper_cp1252(text);
    const std::string upper_name = to_upper_cp1252(name);
    std::string out;
    out.reserve(text.size() + replacement.size());
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && upper.compare(i, upper_name.size(), upper_name) == 0) {
            const std::size_t after = i + upper_name.size();
            const bool word_before = i > 0 && is_name_character(text[i - 1]);
            const bool word_after = after < text.size() && is_name_character(text[after]);
            if (!word_before && !word_after) {
                out += replacement;
                i = after;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

bool mark_procedure_calls() {
    // Every stored line is read, whatever count the passes last walked.
    source_line_count = static_cast<int>(source_lines.size());
    try {
        const Procedure_name_sweep sweep = collect_procedure_names();
        show_caption("Scanning Procedure Calls");
        set_gauge_maximum(source_line_count);
        if (sweep.plain) {
            drop_empty_lines(sweep.empty_lines);
        } else {
            TextList marked = marked_program(sweep.names);
            source_lines = std::move(marked);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    source_line_count = static_cast<int>(source_lines.size());
    word_positions.assign(1, 0);
    return true;
}

const std::string& read_word_on_line() {
    skip_blanks_on_line();
    const int start = scan_pos;
    while (scan_pos < line_length && is_item_char(upper_char_at(scan_pos))) ++scan_pos;
    // The word is taken in one piece; an item character lies within line_upper.
    const std::size_t from = static_cast<std::size_t>(start);
    const std::size_t length = static_cast<std::size_t>(scan_pos - start);
    item_text.assign(line_upper, from, length);
    item_text_as_written.clear();
    append_written_chars(item_text_as_written, start, scan_pos);
    return item_text;
}

const std::string& read_first_word_of_line() {
    scan_pos = 0;
    return read_word_on_line();
}

void reset_procedure_call_markers_state() {
    word_positions.assign(1, 0);
}
