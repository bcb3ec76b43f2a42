#pragma once
// Symbols the compiler adds on its own behalf: reserved built-in names, the aliases and
// constants of settings, and the working-register pseudo variables.

#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The built-in function names reserved before the first statement, in their order.
extern const std::array<std::string_view, 69> builtin_function_names;

// A category 1 byte symbol at address 0, so that no variable can take the name.
void reserve_builtin_name(const std::string& name);
// Reserves every name of builtin_function_names.
void reserve_builtin_names();
void add_alias_symbol(Type_code type, const std::string& name, const std::string& target);
void add_constant_symbol(const std::string& name, std::int32_t value);
// An alias of a working register, of the type given.
void add_wreg_alias_symbol(const std::string& name, const std::string& target, Type_code type);
// dWREG0..8 and fWREG0..8 over two registers, dbWREG0..10 (even) over four, with their parts.
bool add_wreg_pseudo_variables();
