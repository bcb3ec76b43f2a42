#pragma once
// The compiler's temporaries that hold a value of the caller's while a procedure runs. A
// procedure's body numbers its temporaries as every statement does, from the first one up, so
// the body reuses the names that the statement around the call may still be holding: the
// pending operands of an expression ("PP<n>" and "ZRV_VAR<n>"), the condition and SELECT
// values ("ZRV_VAR<n>") and the end and step values of the enclosing FOR loops ("ZRW_VAR<n>").
// Only those in use at the call are kept on the stack around it, so that a call with none
// costs nothing.

#include <string>
#include <vector>

// The words of the temporaries in use at this point of the statement, in push order.
std::vector<std::string> temporaries_in_use();

// Push the words before the call; pop them, in reverse order, after it. Both write nothing
// for an empty list. A temporary is a word of the compiler's own near RAM, so neither
// touches a W register.
void push_temporaries(const std::vector<std::string>& words);
void pop_temporaries(const std::vector<std::string>& words);

// A call of a procedure or a subroutine whose statements number their temporaries from the
// first one, as the caller's do: the temporaries in use are kept on the stack across it.
void call_keeping_temporaries(const std::string& routine);
