#pragma once
// The expression compiler.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// Compiles the expression at the scan position into the destination of the given type.
int compile_expression(Type_code type, const std::string& destination, std::uint8_t bit);
