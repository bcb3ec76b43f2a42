#pragma once
// Aliases (another name for a variable, a part or bit of one, a string, a byte array or a
// label) and constant symbols (a number split into byte constants).

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

void dim_bit_alias(std::uint8_t local, const std::string& name, const std::string& written,
                   const std::string& target, const std::string& bit_text);
void declare_bit_alias(std::uint8_t local, const std::string& name, const std::string& written,
                       const std::string& target, const std::string& bit_text, std::uint8_t no_init,
                       std::uint8_t by_ref);
void dim_alias(std::uint8_t local, const std::string& name, const std::string& written,
               const std::string& target, const std::string& part);
void declare_alias(std::uint8_t local, const std::string& name, const std::string& written,
                   const std::string& target, const std::string& part, std::uint8_t no_init,
                   std::uint8_t by_ref);
void dim_array_alias(std::uint8_t local, const std::string& name, const std::string& written,
                     const std::string& target);
void declare_array_alias(std::uint8_t local, const std::string& name, const std::string& written,
                         const std::string& target, std::uint8_t no_init);
// Another name for a label. Made in the pass in which the label is first known (a label
// written further down is known from pass 2 on).
void declare_label_alias(std::uint8_t local, const std::string& name, const std::string& written,
                         const std::string& target);
// value_text is the evaluated value: decimal for an integer constant, the float's text for a
// type_float_constant one.
void dim_symbol_constant(std::uint8_t local, char sign, const std::string& name,
                         const std::string& written, const std::string& value_text, Type_code type);
void declare_symbol_constant(std::uint8_t local, char sign, const std::string& name,
                             const std::string& written, const std::string& value_text,
                             Type_code type);
