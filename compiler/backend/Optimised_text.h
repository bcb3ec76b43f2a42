#pragma once
// The text an optimiser pass writes as it walks the program text: the input lines it keeps,
// by their index, and the lines it writes new. Each input line yields at most one line and
// the lines come in input order, so the result is built in the input list itself once the
// walk is over, and a walk that gives up leaves the input as it was.

#include "platform/Text_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Optimised_text {
  public:
    // Keeps input line k (lines are kept in increasing order, each at most once).
    void keep(std::size_t k) { order_.push_back(static_cast<std::uint32_t>(k)); }
    // Keeps input line k, which the walk has found in lower case already: take leaves it be.
    void keep_lower_case(std::size_t k) {
        order_.push_back(lower_case_flag | static_cast<std::uint32_t>(k));
    }
    // A new line in place of the input line being walked.
    void add(std::string text) {
        order_.push_back(new_line_flag | static_cast<std::uint32_t>(texts_.size()));
        texts_.push_back(std::move(text));
    }
    // Turns lines into the optimised text, every line lower-cased, and returns it.
    TextList take(TextList& lines);

  private:
    static constexpr std::uint32_t new_line_flag = 0x80000000u;
    static constexpr std::uint32_t lower_case_flag = 0x40000000u;
    std::vector<std::uint32_t> order_;
    std::vector<std::string> texts_;
};

// What a walk read of the start of a line it kept: where the line's first word stands (as
// first_operand_of reads it) and whether the line holds an instruction that may skip the next.
// A line the walk wrote new has none (known false).
struct Line_head {
    std::uint32_t line_size = 0;
    std::uint32_t first_at = 0;
    std::uint32_t first_size = 0;
    bool known = false;
    bool has_instruction = false;
    bool skip = false;
};

// The heads of the lines of a text as the tail-call pass left it, for the move-pattern pass
// that follows it to read instead of reading every line's start again. They stand for the text
// as it was handed over, and are held with its identity (its first line's place and its size)
// and each line's size: they are given back only for that text, and the passes after the
// move-pattern pass drop them.
void hand_over_line_heads(const TextList& lines, std::vector<Line_head> heads);
// The heads handed over for lines, or an empty list when none were or the lines are not the
// text they were made for; none are held after.
std::vector<Line_head> take_line_heads(const TextList& lines);
void drop_line_heads();

// The move-pattern pass reads every line's first word: it tells the bit-test expansion after
// it that no line of the lower-case text it left has the expansion's marker for its first
// word, so that the expansion need not read every line again to find that out. Held with the
// text's identity and each line's size like the line heads, given back once, and dropped when
// a pass starts anew.
void hand_over_marker_free_text(const TextList& lines);
bool take_marker_free_text(const TextList& lines);
void drop_marker_free_text();
