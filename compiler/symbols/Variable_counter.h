#pragma once
// The expression pre-scan: walks the expression at the scan position with the compiler's
// grammar, writes nothing, and tells how many operands it has, their kinds, their sizes and
// whether it is a constant. The scan position is put back.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <vector>

extern std::vector<std::int32_t> prescan_item_kinds; // Type_code of each operand met
extern std::int32_t prescan_item_count;
extern std::uint8_t has_dword;
extern std::uint8_t has_float;
extern std::uint8_t has_double;
extern std::uint8_t expression_has_call;
extern std::uint8_t constant_int_expression;
extern std::uint8_t constant_float_expression;
extern std::int32_t prescan_end_pos;   // the character that ended the expression
extern std::int32_t prescan_after_pos; // just after it
// 1-based number of the next operation of the expression; the expression compiler steps it
// as it hands on each operation, the pre-scan as it counts the operands.
extern std::int32_t operation_counter;

// The number of operands (1 + the binary operators) of the expression at scan_pos.
std::int32_t prescan_expression();
// The working type of the expression the latest pre-scan read, going into a destination of the
// type: a double when the destination or any operand is a Double; else a float when either is
// a Float; else a dword when either is a Dword or SDword; else a word. A value with no
// destination of its own (an item sent at the widest kind it holds) gives type_none. Every
// compiler that picks an expression's width asks this one ladder.
Type_code working_type(Type_code destination = type_none);
// Passes over the sub-expression that starts at scan_char without counting it in the
// enclosing expression; returns its own operand count.
std::int32_t count_subexpression_operands();

void prescan_shift();
void prescan_additive();
void prescan_multiplicative();
void prescan_factor();
// An array operand read element by element (a string is read as a byte array: the type
// given becomes that).
void prescan_array_item(Type_code& type);
void store_item_kind(std::int32_t kind);
bool prescan_expect_char(char c);

void reset_variable_counter_state();
