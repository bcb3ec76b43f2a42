#pragma once
// What the integer built-in functions share: the store of their result into the destination
// the caller names, by the destination's type.

#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <string>

// How the result stands in the registers: a word in W0, an unsigned byte in W0 (whatever its
// high byte holds), a signed byte in W0 (ISIN, ICOS), or a dword in W0:W1.
enum class Builtin_result { word, byte, signed_byte, dword };

// Stores the result from source (W0, or W2 for VAL) into the destination. The array kinds take
// the store of their element; any other type is refused naming the destination, so no
// destination is left unwritten without a message.
// destination_signed is the destination value's sign.
void store_builtin_result(Builtin_result result, std::uint8_t destination_signed,
                          std::uint8_t destination_type, const std::string& destination_name,
                          std::int32_t destination_bit, const std::string& source = "WREG0");

// Whether a store into the destination widens by the destination's sign: a variable's own, as
// the caller gives it; a W register or an indirect operand holds the value on its way to a
// destination of its own and takes it unsigned.
bool widens_by_destination_sign(std::uint8_t destination_signed, const std::string& destination);

// The element type an array destination is stored as; other types as they are.
std::uint8_t element_store_type(std::uint8_t destination_type);

// What the argument of an integer built-in turned out to be.
enum class Argument_form {
    refused,    // reported; nothing more is read
    expression, // the scan position stands on the expression, its sign given back to it
    function,   // a built-in function keyword stands next (item_text), its sign taken
    operand     // the single operand is resolved: the argument's value
};

// How the argument was read: the form, whether an opening bracket was taken, the sign
// ('-', '~' or ' ') that a single operand still has to apply and, for the operand form, the
// operand's value.
struct Builtin_argument {
    Argument_form form = Argument_form::refused;
    bool bracket = false;
    char sign = ' ';
    Value_record value;
};

// Reads the argument of a built-in up to its value: an optional opening bracket and sign
// (where the function takes them), the macro check, and then either an expression (more than
// one operand, or a signed operand of a function without a sign step) or a single operand,
// which is resolved; a procedure result is compiled and becomes the operand. A bracketed
// expression ends at its closing bracket, which close_builtin_bracket then takes.
// With takes_function, a function keyword after the sign is the function form.
// The sign ('-' or '~', anything else none) applied to the integer value in W0 (W0:W1 for a
// dword) of the width, in place; W0 holds a value of the given sign.
void apply_sign_in_place(char sign, Type_code width, bool value_signed);

// A procedure result refused inside an expression (in_expression non-zero), reported in
// pass 3; true when refused.
bool refuse_procedure_in_expression(std::uint8_t in_expression);

// A single operand at the scan position into value: a procedure result at its "_CPROC_"
// marker (refused inside an expression), else the item read (dotted or not) and resolved; an
// empty item is reported missing. False after a refusal.
bool read_single_builtin_operand(std::uint8_t in_expression, Value_record& value,
                                 bool dotted = true);

Builtin_argument read_builtin_argument(std::uint8_t in_expression, bool takes_bracket,
                                       bool takes_sign, bool takes_function = false);

// The refusal of an operand of a type a function cannot take: a quoted string error 47, a
// float kind (with floating_name non-empty) error 61 naming the function, anything else error
// 21 with written (the item, where not given).
void refuse_builtin_operand(Type_code type, const std::string& floating_name);
void refuse_builtin_operand(Type_code type, const std::string& floating_name,
                            const std::string& written);

// Refuses a string, a quoted string or a float value (not an element) as an integer operand,
// as refuse_builtin_operand does; true when refused, other types left to the caller.
bool refuse_string_or_float_operand(Type_code type, const std::string& floating_name,
                                    const std::string& written);

// A '-' or '~' before the single operand of a command that takes its operand as it is (the
// item reader would drop the sign, taking -P for P): error 21 with the signed item. True when
// refused; the scan position is left where it was.
bool refuse_signed_operand();

// True for the kinds that hold a float or double value.
bool is_floating_kind(Type_code type);

// Closes the bracket that the argument opened: a ")" or "]" must follow.
void close_builtin_bracket(const Builtin_argument& argument);

// Sets the routine's required flag and, when given, defines its request symbol.
void request_builtin_routine(const std::string& routine, const std::string& request_symbol);
