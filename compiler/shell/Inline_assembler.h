#pragma once
// The single instructions of the processor written as statements of their own, and the
// compatibility and loop words that stand beside them.

// Compiles the statement in statement_word when it is an instruction statement; false when it
// is not one, so that the statement goes on to the last tests and the assignment.
bool compile_inline_instruction();
