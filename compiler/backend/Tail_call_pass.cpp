#include "compiler/backend/Tail_call_pass.h"

#include "compiler/backend/Optimised_text.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Line_scanner.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <string_view>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const asm_block_start = ";[s_asm]";
const char* const asm_block_end = ";[e_asm]";

// The jump that replaces a call of this form, before its target; nullptr for no call.
const char* jump_form_of(std::string_view word) {
    if (word == "call") return "    goto ";
    if (word == "nop;__use___call") return "nop;__use___goto ";
    if (word == "nop;[call__]") return "nop;[goto__] ";
    return nullptr;
}

// A source marker comment or a line-number directive, which may stand between the call (or
// return) and the return it is merged with.
bool is_passed_over_line(const std::string& line) {
    return line.find("mkr$") != std::string::npos || line.find(".ln") != std::string::npos;
}

// The line's first word as first_operand_of reads it. Most lines are indented by four spaces
// and read here: the word then runs from the fifth character to a comma, a space or the end.
std::string_view first_word(std::string_view line) {
    if (line.size() > 4 && line[0] == ' ' && line[1] == ' ' && line[2] == ' ' && line[3] == ' ' &&
        !is_blank(line[4])) {
        std::size_t end = 4;
        while (end < line.size() && line[end] != ',' && line[end] != ' ') ++end;
        return std::string_view(line.data() + 4, end - 4);
    }
    return first_operand_of(line);
}

// Whether an instruction may skip the next (is_skip_instruction): every such word begins with
// "bt" or "cp", which most instructions are told apart by without the full test.
bool may_skip(std::string_view instruction) {
    if (instruction.size() < 4) return false;
    const char a = instruction[0];
    const char b = instruction[1];
    if (!((a == 'b' && b == 't') || (a == 'c' && b == 'p'))) return false;
    return is_skip_instruction(instruction);
}

// The rest of the line after its first word (a view into it), as the scanner's reader gives
// it after reading that word (opt_read_rest after opt_read_operand): from the first character
// after the word that is no blank, or nothing when only blanks follow.
std::string_view rest_after(std::string_view line, std::string_view word) {
    std::size_t pos = static_cast<std::size_t>(word.data() - line.data()) + word.size();
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size()) return {};
    return line.substr(pos);
}

// Walking past the end of the text means it is not a complete program text: leave it alone.
struct Text_ends_early {};

// Whether any of eight bytes is an ASCII capital: a byte's low seven bits plus 0x3F reach its
// top bit from 'A' up, plus 0x25 from '[' up, with no carry into the next byte; a byte that
// has its top bit set is no capital.
bool holds_capital(std::uint64_t eight) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    const std::uint64_t low = eight & ~tops;
    return ((low + 0x3F * ones) & ~(low + 0x25 * ones) & ~eight & tops) != 0;
}

// Whether the line holds an ASCII capital, read eight bytes at a time: every line is tested,
// and few hold one.
bool has_capital(const std::string& line) {
    const char* const text = line.data();
    const std::size_t size = line.size();
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (text[i] >= 'A' && text[i] <= 'Z') return true;
        return false;
    }
    std::uint64_t eight;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::memcpy(&eight, text + at, 8);
        if (holds_capital(eight)) return true;
    }
    // The last eight bytes, which overlap the ones before when the size is no multiple of 8.
    std::memcpy(&eight, text + size - 8, 8);
    return holds_capital(eight);
}

// The instruction of a walked line (the word instruction_word_of reads), its first word given:
// a line that starts with a blank, or is empty, has that word, unless it is a comment or a
// directive.
std::string_view instruction_of(std::string_view walked, std::string_view first) {
    if (!walked.empty() && !is_blank(walked[0])) return instruction_word_of(walked);
    if (!first.empty() && (first[0] == ';' || first[0] == '.')) return {};
    return first;
}

// The walk reads the lower-case form of each line; the few lines that are not in lower case
// already have theirs made once, the others are read where they stand.
class Tail_call_walk {
  public:
    explicit Tail_call_walk(TextList& lines) : lines_(lines) {
        heads_.reserve(lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!has_capital(lines[k])) continue;
            std::string low = lower_case_program_text(lines[k]);
            if (low == lines[k]) continue;
            if (lowered_at_.empty()) lowered_at_.assign(lines.size(), no_copy);
            lowered_at_[k] = static_cast<std::int32_t>(lowered_lines_.size());
            lowered_lines_.push_back(std::move(low));
        }
    }

    // The optimised text; the input lines it keeps are moved into it. Throws Text_ends_early,
    // with the input untouched, when the walk runs past its end.
    TextList run() {
        while (i_ < lines_.size()) {
            const std::string& line = lowered(i_);
            const std::string_view word = first_word(line);
            if (word == asm_block_start) {
                copy_asm_block();
            } else if (!merge_with_return(line, word)) {
                keep(i_, line, word);
                ++i_;
            }
        }
        return out_.take(lines_);
    }

    // The heads of the lines of the text run gave, in its order.
    std::vector<Line_head> take_heads() { return std::move(heads_); }

  private:
    static constexpr std::int32_t no_copy = -1;
    TextList& lines_;
    // The lowered copies of the lines that are not in lower case, and by line the index of its
    // copy (no_copy for none); empty while no line has one.
    std::vector<std::string> lowered_lines_;
    std::vector<std::int32_t> lowered_at_;
    Optimised_text out_;
    // By line of out_, what the walk read of its start.
    std::vector<Line_head> heads_;
    std::size_t i_ = 0;
    // The last instruction walked may skip: a skip before a call or return keeps it.
    bool after_skip_ = false;

    bool has_copy(std::size_t k) const {
        return !lowered_at_.empty() && lowered_at_[k] != no_copy;
    }
    const std::string& lowered(std::size_t k) const {
        if (k >= lines_.size()) throw Text_ends_early{};
        if (!has_copy(k)) return lines_[k];
        return lowered_lines_[static_cast<std::size_t>(lowered_at_[k])];
    }

    // Keeps the input line k; walked is its lower-case form and first its first word, whose
    // instruction is noted. Called for nearly every line: made in the walk's loop itself.
    [[gnu::always_inline]] void keep(std::size_t k, const std::string& walked, std::string_view first) {
        const std::string_view instruction = instruction_of(walked, first);
        Line_head head;
        head.line_size = static_cast<std::uint32_t>(walked.size());
        if (!first.empty()) {
            head.first_at = static_cast<std::uint32_t>(first.data() - walked.data());
            head.first_size = static_cast<std::uint32_t>(first.size());
        }
        head.known = true;
        head.has_instruction = !instruction.empty();
        head.skip = head.has_instruction && may_skip(instruction);
        if (head.has_instruction) after_skip_ = head.skip;
        heads_.push_back(head);
        // A line without a lowered copy was found in lower case as it stands.
        if (has_copy(k))
            out_.keep(k);
        else
            out_.keep_lower_case(k);
    }
    void keep_text(std::string text) {
        note(instruction_word_of(text));
        heads_.emplace_back();
        out_.add(std::move(text));
    }
    void note(std::string_view instruction) {
        if (!instruction.empty()) after_skip_ = may_skip(instruction);
    }

    void copy_asm_block() {
        heads_.emplace_back();
        out_.add(asm_block_start);
        for (std::size_t k = i_ + 1;; ++k) {
            const std::string& line = lowered(k);
            const std::string_view word = first_word(line);
            keep(k, line, word);
            if (word == asm_block_end) {
                i_ = k + 1;
                return;
            }
        }
    }

    // The index of the line after the one at i_, or after it and a passed-over line.
    std::size_t look_ahead() const {
        std::size_t next = i_ + 1;
        if (is_passed_over_line(lowered(next))) ++next;
        lowered(next); // the line must exist
        return next;
    }

    // A call or return at i_ (line, whose first word is word) followed by a return: one line
    // for both. False when the line is neither, or no return follows, or the instruction
    // before may skip it.
    bool merge_with_return(const std::string& line, std::string_view word) {
        const char* jump = jump_form_of(word);
        if (!jump && word != "return") return false;
        const std::size_t next = look_ahead();
        if (first_word(lowered(next)) != "return") return false;
        // A skip would then jump over the merged line into whatever follows the return.
        if (after_skip_) return false;
        keep_text(jump ? jump + std::string(rest_after(line, word)) : std::string("    return"));
        i_ = next + 1;
        return true;
    }
};

} // namespace

int optimise_tail_calls() {
    drop_marker_free_text();
    try {
        Tail_call_walk walk(asm_lines);
        TextList optimised = walk.run();
        asm_lines = std::move(optimised);
        hand_over_line_heads(asm_lines, walk.take_heads());
        return 1;
    } catch (...) {
        drop_line_heads();
        return 0;
    }
}
