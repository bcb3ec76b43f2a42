#pragma once
// The soft-float routine texts are data: one raw string per routine, a line each. A line
// beginning with "." is a directive, one ending in ":" a label, anything else an instruction;
// blank lines are skipped. Each text names the labels it defines and the labels of other
// texts it calls, jumps to or falls into, so that the requests it makes can be checked
// against what it reaches.

#include <initializer_list>
#include <span>
#include <string_view>

struct Fp_routine_text {
    std::string_view entry;                      // the block's first label
    std::span<const std::string_view> defines;   // every label the text writes
    std::span<const std::string_view> reaches;   // labels outside the text it calls or enters
    std::span<const std::string_view> requests;  // the blocks holding them, requested first
    std::string_view text;
};

// Sends the text's lines to the library emitters by kind, in order.
void write_routine_text(std::string_view text);
// Requests the blocks that hold what the text reaches, then writes it.
void write_routine_text(const Fp_routine_text& routine);

// Every soft-float text of the helper and arithmetic units (for the tests that check them).
std::span<const Fp_routine_text* const> fp_routine_texts();
const Fp_routine_text* fp_routine_text_for(std::string_view entry);
