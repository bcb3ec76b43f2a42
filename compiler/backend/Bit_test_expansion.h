#pragma once
// An optimiser pass over asm_lines: the bit-test marker lines become the bit test and branch
// that fit the distance to their label.

#include "compiler/core/Output_primitives.h"

#include <string>
#include <string_view>

// Whether a line's first word (as first_operand_of reads it) is the bit-test marker.
bool is_bit_test_marker(std::string_view first_word);

// Replaces every bit-test marker line by its test and branch, and lower-cases the text; the
// expansion of a marker is one entry whose lines are joined by CR LF. A text handed over as
// lowered is not lowered again; straight after the move-pattern pass, the text it left is taken
// to hold a marker only where the pass found one (a line changed in between must change the
// line's length, or the text be handed over as given). 1, or 0 after an internal failure
// (asm_lines then stands as at the start of the failed sweep). The result is not used.
int expand_bit_test_gotos(Text_case text = Text_case::as_given);

// The signed distance from the marker line of asm_lines to the label: forward, the
// instruction lines from the marker (itself included) up to the label; backward, minus those
// strictly between. Uses the label index as last built.
int count_instructions_to_label(int marker_line, const std::string& label);

// The replacement of a marker: when_set 1 branches when the bit is set, 0 when it is clear.
std::string build_bit_test_branch(int distance, int when_set, const std::string& var, int bit,
                                  const std::string& label);
