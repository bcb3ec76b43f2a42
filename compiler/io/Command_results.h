#pragma once
// The value a pin, pulse or bus command leaves in W0 (a byte or a word) or in W0:W1 (a dword),
// stored into the command's destination by the destination's type. Each command says which
// kind its result is for each destination type (a command may hand a bit its byte and a dword
// its word); the moves and conversions are the assignment's, the value taken as unsigned.

#include <cstdint>
#include <string>

enum class Result_kind : std::uint8_t { byte, word, dword };

// The result's kind for a byte, word, dword, bit, float and double destination.
struct Result_column {
    Result_kind byte;
    Result_kind word;
    Result_kind dword;
    Result_kind bit;
    Result_kind single;
    Result_kind twin;
};

// The same kind for every destination.
constexpr Result_column result_column_of(Result_kind kind) {
    return {kind, kind, kind, kind, kind, kind};
}

// W0 as a word into the element of the array (its operand text; the index in square brackets at
// the scan position) of a byte, word, dword or float array, or of a String (a byte). An index
// other than a constant is worked out through W0, so the value waits in a temporary meanwhile.
void store_w0_in_element(const std::string& array, std::uint8_t array_type);

// Stores W0 (W0:W1) into the destination. An empty name (the statement form) stores nothing
// and leaves the value in W0. A destination type with no row (a qword, an array, a string)
// reports error 21 with the destination's name and writes nothing.
void store_command_result(const Result_column& column, std::uint8_t dest_type,
                          const std::string& dest_name, std::int32_t dest_bit);
