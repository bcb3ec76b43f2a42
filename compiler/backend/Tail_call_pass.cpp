#include "compiler/backend/Tail_call_pass.h"

#include "compiler/backend/Optimised_text.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Line_scanner.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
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

// The walk reads the lower-case form of each line; the few lines that are not in lower case
// already have theirs made once, the others are read where they stand.
class Tail_call_walk {
  public:
    explicit Tail_call_walk(TextList& lines) : lines_(lines) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!has_capital(lines[k])) continue;
            std::string low = lower_case_program_text(lines[k]);
            if (low != lines[k]) lowered_lines_.emplace(k, std::move(low));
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
                keep(i_, line);
                ++i_;
            }
        }
        return out_.take(lines_);
    }

  private:
    TextList& lines_;
    std::unordered_map<std::size_t, std::string> lowered_lines_;
    Optimised_text out_;
    std::size_t i_ = 0;
    // The mnemonic of the last instruction walked: a skip before a call or return keeps it.
    std::string last_instruction_;

    const std::string& lowered(std::size_t k) const {
        if (k >= lines_.size()) throw Text_ends_early{};
        if (lowered_lines_.empty()) return lines_[k];
        const auto low = lowered_lines_.find(k);
        return low == lowered_lines_.end() ? lines_[k] : low->second;
    }

    // Keeps the input line k; walked is its lower-case form, whose mnemonic is noted.
    void keep(std::size_t k, const std::string& walked) {
        note(walked);
        // A line without a lowered copy was found in lower case as it stands.
        if (lowered_lines_.empty() || lowered_lines_.count(k) == 0)
            out_.keep_lower_case(k);
        else
            out_.keep(k);
    }
    void keep_text(std::string text) {
        note(text);
        out_.add(std::move(text));
    }
    void note(std::string_view walked) {
        const std::string_view word = instruction_word_of(walked);
        if (!word.empty()) last_instruction_.assign(word);
    }

    void copy_asm_block() {
        out_.add(asm_block_start);
        for (std::size_t k = i_ + 1;; ++k) {
            const std::string& line = lowered(k);
            keep(k, line);
            if (first_word(line) == asm_block_end) {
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
        if (is_skip_instruction(last_instruction_)) return false;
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
