#pragma once
// The word-array element members' table: one row per member, run by the shared recipe of its
// kind (a store of a value kind by an index kind, or a load by an index kind into a
// destination kind).

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>

namespace word_array {

// What a store takes: the value already in W0, a byte variable, a constant, a bit, a word.
enum class Source : std::uint8_t { wreg0, byte, num, bit, word };
// How the element is chosen: a byte variable, a constant, a bit, a word variable or W register,
// or the element number already in W0.
enum class Index : std::uint8_t { byte, num, bit, word, wreg0 };
// Where a load puts the element.
enum class Destination : std::uint8_t { byte, bit, word, dword, float_value };

struct Row {
    Member_name name;
    bool load;
    Source source; // stores only
    Index index;
    Destination dest;       // loads only
    bool index_bit_comment; // a bit-index store's comment names the index bit too
};

std::span<const Row> rows();

} // namespace word_array
