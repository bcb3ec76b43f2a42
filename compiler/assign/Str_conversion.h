#pragma once
// STR$, the conversion of a number into its text in a string, and the STR and STRN commands,
// which fill a byte array or a String with values, texts, copies and STR$ conversions.
//
// The generated code writes at W12 and keeps the write limit in W11: no character is stored
// once W12 has reached it, so nothing lands past the destination's declared size.

#include <cstdint>
#include <string>

// STR$ after its word: the characters of the conversion appended at W12 through the
// output selector's string target. terminate writes the zero after them (and loads W11 with
// the destination's last byte as the limit; otherwise the caller's W11 stands), load_pointer
// points W12 at the destination first, check_size gives the reminders of a destination too
// small for the longest text. False after an error.
bool compile_str_conversion(const std::string& dest, std::uint8_t terminate,
                            std::uint8_t load_pointer, std::uint8_t check_size);

// STR array = item, item, ...: fills a byte array or String; no terminator of its own.
void compile_str();
// STRN array = item: one item and a terminating zero.
void compile_strn();
