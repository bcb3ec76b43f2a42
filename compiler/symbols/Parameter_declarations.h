#pragma once
// The symbols of a procedure's parameters: a variable of its own, or another name for an
// existing operand. Both act in pass 1 only.

#include <cstdint>
#include <string>

// False only for a duplicate name.
bool declare_parameter_variable(const std::string& name, const std::string& written,
                                std::uint8_t signed_flag, std::int32_t type, std::uint8_t by_ref);
bool declare_alias_parameter(const std::string& name, const std::string& written,
                             const std::string& target_text, std::int32_t aux,
                             std::uint8_t signed_flag, std::int32_t type, std::uint8_t by_ref);
