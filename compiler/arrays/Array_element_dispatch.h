#pragma once
// Array element loads and stores: the element of the array named by the current item, at the
// index in square brackets at the scan position.

#include "compiler/arrays/Array_element_steps.h"
#include "compiler/arrays/Array_functions.h"
#include "compiler/expr/Array_index.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>
#include <string_view>

// Read "[index]" from scan_pos (for the array named in item_text), leave scan_pos after the
// "]" and load the element into the destination.
void load_byte_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit);
void load_word_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit);
void load_dword_array_element(Type_code dest_type, const std::string& dest_name,
                              std::int32_t dest_bit);
void load_float_array_element(std::uint8_t array_signed, Type_code dest_type,
                              const std::string& dest_name, std::int32_t dest_bit);

// The same by the array's type (byte, word, dword or float array); array_signed goes to the
// float load.
void load_array_element(Type_code array, Type_code dest_type, const std::string& dest_name,
                        std::uint8_t array_signed);

// Store a value into the element of the array whose operand text is array_text, at the index
// read from the scan position (after the array's name). The value is one of the statement's own
// registers, temporaries or constants, which hold no sign of their own.
void store_byte_array_element(const std::string& array_text, Type_code source_type,
                              const std::string& source_text, std::int32_t source_bit);
void store_word_array_element(const std::string& array_text, Type_code source_type,
                              const std::string& source_text, std::int32_t source_bit);
void store_dword_array_element(const std::string& array_text, Type_code source_type,
                               const std::string& source_text, std::int32_t source_bit);
void store_float_array_element(const std::string& array_text, std::uint8_t array_signed,
                               Type_code source_type, const std::string& source_text,
                               std::int32_t source_bit);

// What the element loads, stores and the element assignment share: the member tables.
namespace array_dispatch {

// The index forms of the members' names, in the order of the tables' columns.
enum class Index_form : std::uint8_t { num, byte, word, bit };

// An index as a member takes it: its form, its text and, for a bit index, its bit.
struct Member_index {
    Index_form form = Index_form::word;
    std::string text;
    std::uint8_t bit = 0;
    bool is_signed = false; // a variable index's own sign
};

// The member's index for a parsed record: an expression (or an index the parse could not
// classify) is the register it was compiled into.
Member_index member_index(const Array_index_record& record, const std::string& index_register);

// Reads "[index]" at the scan position for good: an expression (or a float variable) is
// compiled into index_register; the other kinds emit nothing.
Member_index read_member_index(const std::string& index_register);

// The value kinds of the load members' names ("_<Kind>out").
enum class Load_kind : std::uint8_t { byte, word, dword, bit, float_value };
// The source kinds of the store members' names ("put_array_<Kind>in_").
enum class Store_kind : std::uint8_t { wreg0, byte, word, dword, bit, num, float_value };

// A member's name and key; empty where the family has none (a dword or float source into a
// word array).
const Member_name& load_member_name(array_steps::Array_kind array, Index_form form, Load_kind kind);
const Member_name& store_member_name(array_steps::Array_kind array, Index_form form,
                                     Store_kind kind);

// Calls the member: a load into dest (with dest_bit), a store from source (with source_bit;
// a wreg0 store takes "WREG0"). flag is the float-array members' signed flag; signs are the
// array's, a load's destination's and a store's source's as the caller's values hold them (a
// register and a wreg0 store's source hold none).
void call_load_member(array_steps::Array_kind array, Load_kind kind, const std::string& array_text,
                      const Member_index& index, const std::string& dest, std::uint8_t dest_bit,
                      std::uint8_t flag, bool array_signed, bool dest_signed);
void call_store_member(array_steps::Array_kind array, Store_kind kind, const std::string& source,
                       std::uint8_t source_bit, const std::string& array_text,
                       const Member_index& index, std::uint8_t flag,
                       array_steps::Element_signs signs);

} // namespace array_dispatch
