#include "compiler/backend/Bit_test_expansion.h"

#include "compiler/backend/Optimised_text.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char* const marker_word = "nop;__use__tgoto";
const char* const line_break = "\r\n";

// Beyond these counted distances a relative branch after the skip no longer reaches, and
// beyond the second only an absolute jump does.
constexpr int short_form_limit = 32000;
constexpr int bra_limit = 32700;

// What the distance count needs of one sweep's text, found in one walk over it: the number of
// instruction lines before each line, and the lines of each label, in order.
struct Sweep_text {
    std::vector<int> instructions_before; // one more entry than the text has lines
    std::unordered_map<std::string, std::vector<int>> label_lines;
};

Sweep_text classify_lines(const std::vector<std::string>& lines) {
    Sweep_text text;
    text.instructions_before.reserve(lines.size() + 1);
    int count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text.instructions_before.push_back(count);
        if (is_skipped_line(lines[i])) continue;
        opt_load_line(lines[i]);
        const std::string symbol = opt_read_symbol();
        if (symbol.empty())
            ++count;
        else
            text.label_lines[symbol].push_back(static_cast<int>(i));
    }
    text.instructions_before.push_back(count);
    return text;
}

int count_in_sweep(const Sweep_text& text, int marker, const std::string& label) {
    const int lines = static_cast<int>(text.instructions_before.size()) - 1;
    if (marker < 0 || marker >= lines) return 0;
    const auto& before = text.instructions_before;
    const auto found = text.label_lines.find(label);
    const int label_line = find_label_line(label);
    if (label_line != label_not_found && label_line < marker) {
        // Walking down from the marker: the nearest definition at or below it, line 0 aside.
        if (found != text.label_lines.end()) {
            const auto& at = found->second;
            auto it = std::upper_bound(at.begin(), at.end(), marker);
            if (it != at.begin() && *(it - 1) >= 1) {
                const int p = *(it - 1);
                return 1 - (before[marker + 1] - before[p + 1]);
            }
        }
        return -(before[marker + 1] - before[1]);
    }
    // Walking up from the marker to the first definition at or after it, or to the end.
    if (found != text.label_lines.end()) {
        const auto& at = found->second;
        auto it = std::lower_bound(at.begin(), at.end(), marker);
        if (it != at.end()) return before[*it] - before[marker];
    }
    return before[lines] - before[marker];
}

std::string bit_literal(int bit) {
    return "#" + std::to_string(bit);
}

// A test through w0 of the word that holds the bit, as the bit emitters write it: a word
// pointer must be even, so the byte at an odd address is reached as the upper half of the
// word below it.
std::string far_test(const char* kind, const std::string& var, int bit, bool odd,
                     const char* w0 = "w0") {
    std::string pointer = var;
    int word_bit = bit;
    if (odd && bit <= 7) {
        pointer = var + "-1";
        word_bit = bit + 8;
    } else if (odd) {
        pointer = var + "H";
        word_bit = bit - 8;
    }
    return "    mov.w #" + pointer + "," + w0 + line_break + "    " + kind + ".w [w0]," +
           bit_literal(word_bit);
}

std::string near_test(const char* kind, const std::string& var, int bit) {
    return std::string("    ") + kind + (bit <= 7 ? ".b " : ".w ") + var + "," + bit_literal(bit);
}

// The conditional branch on a status flag, or nullptr when the bit has none.
const char* status_branch(int bit, bool when_set) {
    switch (bit) {
    case 0:
        return when_set ? "    bra c," : "    bra nc,";
    case 1:
        return when_set ? "    bra Z," : "    bra nz,";
    case 2:
        return when_set ? "    bra ov," : "    bra nov,";
    case 3:
        return when_set ? "    bra n," : "    bra nn,";
    case 8:
        return when_set ? "    bra dc," : "    bra ndc,";
    default:
        return nullptr;
    }
}

int read_decimal(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The replacement of the marker loaded in the scanner, whose first word has been read.
std::string expand_loaded_marker(const Sweep_text& text, int marker) {
    const int when_set = opt_skip_blanks() - '0';
    scan_pos += 2;
    const std::string var = opt_read_operand();
    scan_pos += 1;
    const int bit = read_decimal(opt_read_operand());
    scan_pos += 1;
    const std::string label = opt_read_operand();
    return build_bit_test_branch(count_in_sweep(text, marker, label), when_set, var, bit, label);
}

// Whether the line's first word, lower-cased, is the marker. Lower-casing leaves the blanks
// before it and the quotes and apostrophes that keep letters as written, so this is the test
// the sweep makes on the lower-cased line.
bool starts_with_marker(const std::string& line) {
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    std::size_t end = first;
    while (end < line.size() && line[end] != ',' && line[end] != ' ') ++end;
    return equal_ascii_nocase(std::string_view(line).substr(first, end - first), marker_word);
}

// The same test on a lower-cased line: a first word that equals the marker but for case holds
// no quote or apostrophe, and only blanks stand before it, so lowering has lowered it.
bool starts_with_lowered_marker(const std::string& line) {
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    const std::string_view marker = marker_word;
    if (first == line.size() || line[first] != marker[0]) return false; // most lines
    if (line.compare(first, marker.size(), marker) != 0) return false;
    const std::size_t end = first + marker.size();
    return end == line.size() || line[end] == ',' || line[end] == ' ';
}

// One sweep over asm_lines, lower-cased first unless it was handed over so. An expansion holds
// no marker, and it is lower-cased like the lines around it, so the text needs no second
// sweep. The expansions are made before any line is replaced, so that a failure leaves
// asm_lines as it was.
void expand_sweep(Text_case text_case) {
    TextList lowered;
    if (text_case != Text_case::lowered) {
        lowered.reserve(asm_lines.size());
        for (const std::string& line : asm_lines) lowered.push_back(lower_case_program_text(line));
    }
    TextList& lines = text_case == Text_case::lowered ? asm_lines : lowered;
    build_label_line_index(lines);
    const Sweep_text text = classify_lines(lines);

    std::vector<std::pair<std::size_t, std::string>> expansions;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        opt_load_line(lines[i]);
        if (opt_read_operand() == marker_word) {
            std::string expansion = expand_loaded_marker(text, static_cast<int>(i));
            lower_case_program_text_in_place(expansion);
            expansions.emplace_back(i, std::move(expansion));
        }
    }
    for (auto& [i, expansion] : expansions) lines[i] = std::move(expansion);
    if (&lines != &asm_lines) asm_lines = std::move(lowered);
}

} // namespace

bool is_bit_test_marker(std::string_view first_word) {
    return first_word == marker_word;
}

int expand_bit_test_gotos(Text_case text) {
    drop_line_heads();
    // The move-pattern pass may have found already that no line starts with the marker.
    const bool marker_free = take_marker_free_text(asm_lines);
    try {
        // A text without a marker comes out of a sweep lower-cased and else as it was.
        if (text == Text_case::lowered) {
            if (marker_free ||
                std::none_of(asm_lines.begin(), asm_lines.end(), starts_with_lowered_marker))
                return 1;
        } else if (std::none_of(asm_lines.begin(), asm_lines.end(), starts_with_marker)) {
            for (std::string& line : asm_lines) lower_case_program_text_in_place(line);
            return 1;
        }
        expand_sweep(text);
        return 1;
    } catch (...) {
        return 0;
    }
}

int count_instructions_to_label(int marker_line, const std::string& label) {
    std::vector<std::string> lowered;
    lowered.reserve(asm_lines.size());
    for (const std::string& line : asm_lines) lowered.push_back(lower_case_program_text(line));
    return count_in_sweep(classify_lines(lowered), marker_line, label);
}

std::string build_bit_test_branch(int distance, int when_set, const std::string& var, int bit,
                                  const std::string& label) {
    const bool set = when_set == 1;
    const std::int32_t address = get_operand_address(to_upper_ascii(var));
    const bool far = is_far_address(address);
    const bool odd = (address & 1) != 0;
    auto test = [&](const char* kind, const char* w0 = "w0") {
        return far ? far_test(kind, var, bit, odd, w0) : near_test(kind, var, bit);
    };

    if (distance == 2) return test(set ? "btss" : "btsc", set && !odd ? "W0" : "w0");

    const int n = std::abs(distance);
    const char* kind = set ? "btsc" : "btss";
    if (n > short_form_limit) {
        const std::string skip =
            far ? far_test(kind, var, bit, odd)
                : "    " + std::string(kind) + " " + var + "," + bit_literal(bit);
        return skip + line_break + (n > bra_limit ? "    goto " : "    bra ") + label;
    }
    // Only the register's own name: a variable of the program may be called "status".
    if (var == "sr") {
        if (const char* branch = status_branch(bit, set)) return branch + label;
    }
    return test(kind) + line_break + "    bra " + label;
}
