#pragma once
// The statements the condition grids write a relation into, as Value_grid templates over the
// operands {L} and {R} and the result variable {result}.

#include "support/Fp_relations.h"

#include <string>

// The relation between the two operands: "{L} <= {R}".
std::string relation_between_operands(Relation relation);
// A block IF that sets {result} to 1 when the condition holds (the relation jumps when false).
std::string block_if_template(const std::string& condition);
// IF ... THEN BREAK in a loop, {result} left 1 only when it breaks (the relation jumps when true).
std::string break_in_loop_template(const std::string& condition);
// The condition twice under Or, its value deciding a one-line IF that sets {result} to 1.
std::string or_composite_template(const std::string& condition);
