#include "compiler/backend/Tail_call_pass.h"

#include "compiler/backend/Optimised_text.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Line_scanner.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <string_view>
#include <cstdint>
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

std::string_view first_word(std::string_view line) {
    return first_operand_of(line);
}

// Walking past the end of the text means it is not a complete program text: leave it alone.
struct Text_ends_early {};

bool has_capital(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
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

  private:
    static constexpr std::int32_t no_copy = -1;
    TextList& lines_;
    // The lowered copies of the lines that are not in lower case, and by line the index of its
    // copy (no_copy for none); empty while no line has one.
    std::vector<std::string> lowered_lines_;
    std::vector<std::int32_t> lowered_at_;
    Optimised_text out_;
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
    // instruction is noted.
    void keep(std::size_t k, const std::string& walked, std::string_view first) {
        note(instruction_of(walked, first));
        // A line without a lowered copy was found in lower case as it stands.
        if (has_copy(k))
            out_.keep(k);
        else
            out_.keep_lower_case(k);
    }
    void keep_text(std::string text) {
        note(instruction_word_of(text));
        out_.add(std::move(text));
    }
    void note(std::string_view instruction) {
        if (!instruction.empty()) after_skip_ = is_skip_instruction(instruction);
    }

    void copy_asm_block() {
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
        std::string target;
        if (jump) {
            opt_load_line(line);
            opt_read_operand();
            target = opt_read_rest();
        }
        const std::size_t next = look_ahead();
        if (first_word(lowered(next)) != "return") return false;
        // A skip would then jump over the merged line into whatever follows the return.
        if (after_skip_) return false;
        keep_text(jump ? jump + target : std::string("    return"));
        i_ = next + 1;
        return true;
    }
};

} // namespace

int optimise_tail_calls() {
    try {
        TextList optimised = Tail_call_walk(asm_lines).run();
        asm_lines = std::move(optimised);
        return 1;
    } catch (...) {
        return 0;
    }
}
