#pragma once
// Assignments to a String variable: the "+" list of pieces after the "=" appended in turn at
// the write pointer W12, then the terminating zero.

#include <cstdint>
#include <string>

// The scanner stands behind the destination's name; dest is its operand text and length its
// declared length. False only after the errors that end the statement at once.
bool compile_string_assignment(const std::string& dest, std::int32_t length);
