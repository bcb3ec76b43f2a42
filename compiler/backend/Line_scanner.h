#pragma once
// Text tools the optimiser shares with the device-file readers and the condition compiler.

#include <string_view>

// The 1-based position of the first space-separated word of the line that equals word exactly
// (case-sensitive); 0 when there is none. Only the space separates words.
int find_word_in_line(std::string_view word, std::string_view line);
