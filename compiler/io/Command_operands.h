#pragma once
// Reading one operand of a device command: the checks every command makes before it loads an
// operand (a macro name in its place, an expression of several operands, nothing at all) and
// the read itself.

#include "compiler/symbols/Value_record.h"

#include <functional>
#include <string>

// The item just peeked is a user macro's name: error 34 reported. True when reported.
bool refuses_macro_operand();

// Whether the operand at the scan position is an expression of more than one operand. The
// scan position stays, and the item is peeked again, as the count reads over it.
bool operand_is_expression();

// Nothing where an operand belongs (the line or statement ends, or a comma or ']' follows): error
// 15 reported. True when reported; the scan position stays.
bool reports_missing_operand();

// The item at the scan position read and resolved into value, its text into item; false (error
// 15) when there is none.
bool read_resolved_operand(std::string& item, Value_record& value);
// The same, the item's text left in item_text only.
bool read_resolved_operand(Value_record& value);

// The resolved operand (an array element, a constant or a variable) into the register as a
// byte or a word; false, with nothing written, for a kind that has no such load.
bool load_resolved_operand(const Value_record& value, Type_code dest_type, const std::string& reg);

// The items of a bracketed list, its '[' already taken, up to ']', each through item, which
// returns false after an error; then the statement's end. False when an item failed, the list
// did not close, or something stands after it.
bool compile_bracketed_items(const std::function<bool()>& item);
