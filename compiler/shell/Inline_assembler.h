#pragma once
// The single instructions of the processor written as statements of their own, and the
// compatibility and loop words that stand beside them.

#include <string_view>
#include <vector>

// Compiles the statement in statement_word when it is an instruction statement; false when it
// is not one, so that the statement goes on to the last tests and the assignment.
bool compile_inline_instruction();

// Compiles the words carried over from the 8-bit parts (CLRC, SKPZ, BDC, JUMP ...), PUSH and
// POP, the macro-interface words and the byte loop words (DJNZ ... IJC, by keyword code);
// false when the statement is none of them.
bool compile_compatibility_word(int code);

// The mnemonics, size and mode suffixes included, that an instruction statement writes as
// typed (upper case, in no particular order).
std::vector<std::string_view> inline_assembler_mnemonics();
