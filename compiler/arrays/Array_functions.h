#pragma once
// The element members of byte, word and dword arrays. Each member is a row of its array kind's
// table, called by its given name through the member registry (argument convention in
// Array_element_steps.h); the assignment compiler and the input items store an element through
// put_array_member.

#include "compiler/emit/Member_key.h"

#include <cstdint>
#include <string>
#include <string_view>

void register_byte_array_members();
void register_word_array_members();
void register_dword_array_members();

// Any element store member by its name and key: value, a register (W0 for the WREG0 members),
// into the element of array at index (index_bit for a bit index); flag is the float stores'
// flag. The array's and the index's signs are their values'; a register holds none of its own.
void put_array_member(const Member_name& member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag,
                      bool array_signed, bool index_signed);
// The same by the member's text, as the assignment compiler hands it up through the array
// access table.
void put_array_member(std::string_view member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag,
                      bool array_signed, bool index_signed);
