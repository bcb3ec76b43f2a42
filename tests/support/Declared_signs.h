#pragma once
// The signs a test hands a member with its operands: each operand's declared sign, as the
// expression compiler's lookup of the name makes its value (a register, a constant or a text
// of no symbol holds none). For tests that call members with names of declared symbols.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <string>

bool declared_sign(const std::string& operand);
Member_signs declared_signs(const std::string& left, const std::string& right,
                            const std::string& dest);
// The arguments with the three operands' declared signs given.
Member_arguments with_declared_signs(Member_arguments arguments);

// The element members' arguments (array_steps::load_arguments and store_arguments) with the
// operands' declared signs: the array's, the index's and a store's source's.
namespace declared {
Member_arguments load_arguments(const std::string& array, const std::string& index,
                                std::uint8_t index_bit, const std::string& dest,
                                std::uint8_t dest_bit, int flag = 0);
Member_arguments store_arguments(const std::string& source, std::uint8_t source_bit,
                                 const std::string& array, const std::string& index,
                                 std::uint8_t index_bit, int flag = 0);
} // namespace declared
