#pragma once
// Moves a value of one type into a variable of another, converting between byte, word, dword,
// bit, float and double, with the sign or complement written at the scan position applied: a
// nested procedure's result into the parameter of the procedure being called. Also the typed
// moves that the operand loader shares with it.

#include "compiler/expr/Prefix_generators.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <optional>
#include <string>

// The signed flags are 1 for signed; the bit numbers count for bit kinds only. True when a
// cell of the matrix handled the pair (also when a generator it called reported an error),
// false after its own error.
bool convert_move(Type_code src_type, std::uint8_t src_signed, const std::string& src_name,
                  std::int32_t src_bit, Type_code dst_type, std::uint8_t dst_signed,
                  const std::string& dst_name, std::int32_t dst_bit);

// The kind of a variable's Type_code among byte, word, dword, bit, float and double.
std::optional<Prefix_kind> value_kind(Type_code type);

// The plain mover or converter between two of those kinds: move_<src>_to_<dst> when both are
// integer kinds or the same floating kind, else convert_<src>_to_<dst>. The bit numbers of the
// operands count for bit kinds only.
void move_value(Prefix_kind source, Prefix_kind dest, const Prefix_operands& operands);

// The member of the prefix's family ('-' or '~') for the two kinds; false when there is none
// (or no prefix), and then nothing is written.
bool apply_prefix(char prefix, Prefix_kind source, Prefix_kind dest,
                  const Prefix_operands& operands);

// The prefix applied to a destination in place: the member from its kind to itself, with the
// destination (and its bit) as both operands; negate_acc or complement_acc for acc.
void apply_prefix_in_place(char prefix, Prefix_kind kind, const std::string& dest,
                           std::uint8_t dest_bit, bool dest_signed);
