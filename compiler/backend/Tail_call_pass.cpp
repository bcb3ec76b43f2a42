#include "compiler/backend/Tail_call_pass.h"

#include "compiler/backend/Line_scanner.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/shell/Compile_state.h"

namespace {

const char* const asm_block_start = ";[s_asm]";
const char* const asm_block_end = ";[e_asm]";

// The jump that replaces a call of this form, before its target; nullptr for no call.
const char* jump_form_of(const std::string& word) {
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

std::string first_word(const std::string& line) {
    opt_load_line(line);
    return opt_read_operand();
}

// Walking past the end of the text means it is not a complete program text: leave it alone.
struct Text_ends_early {};

class Tail_call_walk {
  public:
    explicit Tail_call_walk(const TextList& lines) : lines_(lines) {}

    TextList run() {
        while (i_ < lines_.size()) {
            const std::string line = lower_case_program_text(lines_[i_]);
            opt_load_line(line);
            const std::string word = opt_read_operand();
            if (word == asm_block_start) {
                copy_asm_block();
            } else if (!merge_with_return(word)) {
                keep(line);
                ++i_;
            }
        }
        return std::move(out_);
    }

  private:
    const TextList& lines_;
    TextList out_;
    std::size_t i_ = 0;
    // The mnemonic of the last instruction walked: a skip before a call or return keeps it.
    std::string last_instruction_;

    std::string lowered(std::size_t k) const {
        if (k >= lines_.size()) throw Text_ends_early{};
        return lower_case_program_text(lines_[k]);
    }

    // Appends the line; walked is its lower-case form, whose mnemonic is noted.
    void keep(const std::string& line, const std::string& walked) {
        const std::string word = opt_instruction_word(walked);
        if (!word.empty()) last_instruction_ = word;
        out_.push_back(line);
    }
    void keep(const std::string& line) { keep(line, line); }

    void copy_asm_block() {
        out_.push_back(asm_block_start);
        for (std::size_t k = i_ + 1;; ++k) {
            const std::string line = lowered(k);
            keep(lines_[k], line);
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

    // A call or return at i_ followed by a return: one line for both. False when the line at
    // i_ is neither, or no return follows, or the instruction before may skip it.
    bool merge_with_return(const std::string& word) {
        const char* jump = jump_form_of(word);
        if (!jump && word != "return") return false;
        const std::string target = jump ? opt_read_rest() : std::string();
        const std::size_t next = look_ahead();
        if (first_word(lowered(next)) != "return") return false;
        // A skip would then jump over the merged line into whatever follows the return.
        if (is_skip_instruction(last_instruction_)) return false;
        keep(jump ? jump + target : std::string("    return"));
        i_ = next + 1;
        return true;
    }
};

} // namespace

int optimise_tail_calls() {
    try {
        TextList optimised = Tail_call_walk(asm_lines).run();
        asm_lines.clear();
        for (const std::string& line : optimised)
            asm_lines.push_back(lower_case_program_text(line));
        return 1;
    } catch (...) {
        return 0;
    }
}
