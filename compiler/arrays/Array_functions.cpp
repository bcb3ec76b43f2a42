/*
 * Calls an array store member, given by its Member_name or by its name as text, after packing
 * value, array and index into the shared argument layout. Both overloads build the same arguments
 * and differ only in how the member is identified.
 */
#include "compiler/arrays/Array_functions.h"

#include "compiler/arrays/Array_element_steps.h"

using array_steps::store_arguments;
using array_steps::with_signs;

void put_array_member(const Member_name& member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag,
                      bool array_signed, bool index_signed) {
    // The value goes in with bit 0 and no sign.
    call_member(member, with_signs(store_arguments(value, 0, array, index, index_bit, flag),
                                   {array_signed, false, index_signed}));
}

void put_array_member(std::string_view member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag,
                      bool array_signed, bool index_signed) {
    call_member(member, with_signs(store_arguments(value, 0, array, index, index_bit, flag),
                                   {array_signed, false, index_signed}));
}
