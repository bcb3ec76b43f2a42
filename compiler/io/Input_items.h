#pragma once
// The input selector and the items of an input list: plain destinations, STR, SKIP, WAIT and
// the numeric HEX, DEC and BIN items. The serial input commands use them all; SERIN, OREAD
// and the bus commands use the STR item, the counted loop and the numeric items.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// The code of an input command's channel; within a group (plain, time-out) any member selects
// the same byte routines.
using Input_source_code = std::uint16_t;

// How an item's receive steps leave the program early: the time-out label (taken when the
// routine clears the carry) and the parity label (taken when it sets bit 0 of W4; for
// SERIN's __serin_ routines bit 0 of PP4H). An empty label or a 0 flag asks for no jump.
struct Input_exits {
    std::uint8_t timeout = 0;
    std::string timeout_label;
    std::uint8_t parity = 0;
    std::string parity_label;
};

// The __ISM value of a code: its group's plain or time-out value (the flow-controlled SERIN
// pair 15 and 7); -1 for a code outside every group.
int input_mode_value(Input_source_code code, std::uint8_t flow, std::uint8_t timeout);

// Loads __ISM once per item with the value of the code's group.
void emit_input_mode_load(Input_source_code code, std::uint8_t flow, std::uint8_t timeout,
                          std::uint8_t parity);

// One receive: the call and its exits. keep_w4 holds W4 across the call when a parity label is
// asked for (W4 then holds a count, pointer or collected bytes of the caller's).
void emit_receive_step(const std::string& routine, const Input_exits& exits, bool keep_w4 = false);

// Receives the count already in W4 of bytes through the routine and drops them.
void emit_counted_input_loop(const std::string& routine, std::uint8_t timeout,
                             const std::string& timeout_label, std::uint8_t parity,
                             const std::string& parity_label);

// Receives a string up to a carriage return or a zero byte: at most capacity characters are
// stored (the rest are read and dropped) and a zero ends them. The pointer register walks
// the string, room_register counts the room left; the routine must keep both.
void emit_string_input_loop(const std::string& string_text, std::int32_t capacity,
                            const std::string& routine, const std::string& pointer_register,
                            const std::string& room_register, const Input_exits& exits);

// STR array[\count] at the scan position (on the word STR): the byte array's or String's
// operand text and type, and the count of bytes (its elements, or its declared length, without
// a count). A count is a constant no larger than the array's elements or the String's
// characters. False after an error.
struct Str_operand {
    std::string array;
    Type_code type = type_byte_array;
    std::uint32_t count = 0;
};
bool read_str_operand(Str_operand& operand);

// One item of an input list at the scan position; false after an error.
bool compile_serial_input_item(std::uint8_t timeout, const std::string& timeout_label,
                               std::uint8_t parity, const std::string& parity_label,
                               Input_source_code code, const std::string& routine,
                               const std::string& byte_register);

// count bytes into the byte array or string named by array through the routine, whose label
// chooses the loop's form; the byte register is where the indexed form stores from.
void compile_str_input_item(const std::string& array, const std::string& routine,
                            const std::string& byte_register, std::uint8_t timeout,
                            const std::string& timeout_label, std::uint8_t parity,
                            const std::string& parity_label, std::uint32_t count);

// HEX, DEC or BIN with an optional digit count, then its destination; the scan position stands
// on the modifier's first letter and the selector is loaded.
bool compile_hex_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label);
bool compile_dec_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label);
bool compile_bin_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label);

// The number routine of the base (__in__hex_, __in__decimal_ or __in__binary_) for the digit
// count and the destination at the scan position, and the store of its result.
bool compile_number_input_item(const std::string& routine_base, std::uint8_t timeout,
                               const std::string& timeout_label, std::uint8_t parity,
                               const std::string& parity_label, std::uint8_t digits);
