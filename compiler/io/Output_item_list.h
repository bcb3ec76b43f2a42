#pragma once
// One item of the list of a serial output command (RSOUT, HRSOUT, HSEROUT, OUTRESERVE).
//
// Raw values (constants, variables, elements, expressions, short quoted texts, string
// variables, procedure results) go byte by byte, least significant first, through the
// command's own routine: the byte in W0, then "Call <routine>". Formatted numbers, REP, STR,
// CSTR, CLS, AT, the I prefixes, longer quoted texts and labels go through the library's
// senders, which pick the device from the output selector __OSM; the first of them in a
// command loads it.
//
// Every byte routine takes the byte in W0 and keeps W1 and W4 to W7: the string loop holds
// its pointer in W1 and the wide values are sent from W4 to W7 across the calls.

#include <cstdint>
#include <string>
#include <string_view>

// The scan position is before the item (blanks allowed); it is left on the separator after
// it. target is the command's output target, routine the label of its byte routine. False
// after an error that ends the list.
bool compile_output_item_list(std::uint8_t target, const std::string& routine);

// Leaf pieces the SEROUT list shares. The constant float expression at the scan position as
// its single pattern (the scan position left after it).
std::uint32_t eval_float_constant_pattern();
// An expression of more than one operand that is no constant, at the widest kind it holds,
// into W4 upward: the bytes it takes there (8 a double, 4 a float or dword, 2 a word).
int compile_widest_expression_to_w4();

// The number modifiers with their digit forms: the word alone or with a count of 1 to its
// limit.
struct Modifier_word {
    std::string_view word;
    int limit;
    bool (*compile)(std::uint8_t, const std::string&, std::uint8_t);
    char prefix; // the character an I form sends first
};

// The modifier a whole word names ("DEC", "DEC1" ... "DEC10"), or none: a larger count makes
// the word an operand name.
const Modifier_word* find_modifier(std::string_view word);
