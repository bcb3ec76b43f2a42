#pragma once
// A value as the compiler passes it along: where it lives, its type and sign, the text the
// generators emit and its address, made once where the value is made (a resolved name, a
// literal, a procedure's result).

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

struct Procedure_result;

// Where a value lives.
enum class Value_place : std::uint8_t {
    none,            // nothing: an empty operand, or a name that was not found
    variable,        // a scalar in RAM that the program declares
    temporary,       // one of the compiler's own variables (system variables, temporaries)
    element,         // an array element or a string's character at a constant index
    array,           // a whole array
    string,          // a string variable (read element by element when an index follows)
    device_register, // a special function register, or a name reserved for a built-in
    w_register,      // a working register W0 to W15, or a pseudo variable held in them
    bit,             // a bit of a byte: the byte's text and address, and the bit number
    constant,        // an integer constant, a literal or a named one
    float_constant,  // a floating-point constant, its text as written
    quoted_string,   // a quoted text
    indirect,        // "[W..]": a word reached through a register
    result,          // the result of a procedure called as an operand
    label,
};

struct Value_record {
    Value_place place = Value_place::none;
    Type_code type = type_none;
    // The declared sign, or the sign a part modifier views the value with; a literal is
    // unsigned (its minus is a flag of its own).
    bool is_signed = false;
    std::string text; // the operand text the generators emit
    std::string name; // the record's name, for a value that is one
    // The address of the value's own byte in RAM or the register file (a named constant: its
    // value; an indirect operand: -1).
    std::int32_t address = 0;
    std::int32_t bit = 0;       // a bit's number in its byte
    std::uint32_t constant = 0; // an integer constant's value, as 32 bits
    bool minus = false;         // written with a leading "-"
    bool complemented = false;  // written with a leading "~"

    // What the readers of the current symbol read beside the above.
    Symbol_category category = category_none;
    std::int32_t aux = 0; // bit number, element count or string length
    Ram_kind ram_kind = ram_normal;
    std::uint8_t user_declared = 0;
    std::uint8_t local = 0;
    std::uint8_t by_ref = 0;
    std::uint8_t used = 0;

    bool found() const { return place != Value_place::none; }
};

// Where a record's value lives, by its category, its type and, for an alias, what it names.
Value_place place_of_record(const Symbol_record& record);
// The value a record holds, as a lookup of its name finds it.
Value_record value_of_record(const Symbol_record& record);
// value_of_record in two steps, into a value that keeps the room of its texts: the record's
// fields (the place left none, the address the record's), then where it lives (and, for an
// alias, its target's address), which only a reader of the value needs.
void load_record_fields(Value_record& value, const Symbol_record& record);
// load_record_fields but for the name and the text.
void load_record_description(Value_record& value, const Symbol_record& record);
void place_record_value(Value_record& value, const Symbol_record& record);
// The record at the index as load_symbol loads it (its own address, an alias's too), nothing
// found when there is none.
Value_record load_symbol_value(int index);
// The value a procedure called as an operand leaves.
Value_record procedure_result_value(const Procedure_result& result);
