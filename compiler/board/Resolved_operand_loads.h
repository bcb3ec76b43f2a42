#pragma once
// A command's resolved single operand into a byte or word register.

#include "compiler/symbols/Value_record.h"

#include <string>

// By its kind: a constant loaded, an element through its array's loader, a wider variable giving
// its low part, a float or double its integer part, a bit 0 or 1. Any other kind is error 21
// with the item; false then.
bool load_resolved_into_register(const Value_record& operand, bool to_byte, const std::string& dst);
