#pragma once
// Built-in functions inside expressions: SIN(x) + 1, ISQR W * 2, a procedure's result.

#include "compiler/expr/Parser.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Offered every name the factor parser reads where an operand stands (item_text, with
// scan_char on the first non-blank character after it). True when the name is a built-in
// function whose call it compiled (also when a handler reported an error): current_value then
// holds the result, the scanner stands after the call and the state of
// the enclosing expression is as it was. False when the name is no built-in, or a procedure
// call or SIZEOF was refused: the caller goes on with the name as an ordinary symbol.
bool compile_builtin_call(const std::string& name);

// The size SIZEOF gives the operand, by SIZEOF's own rule (operand_size of
// compiler/builtins/Address_and_size.h, reached through compiler/core/Builtin_call_table); an
// operand that rule does not size gives 2.
std::int32_t resolved_operand_size(const Value_record& operand, std::uint32_t quoted,
                                   const std::string& label);

// The handler shapes of the built-ins: (function-form flag, signed destination, type, name,
// bit), (flag, type, name, bit), (type, name, bit), (leading byte, width, type, name, bit) and
// (name). SIZEOF and procedure calls have no handler.
using Maths_builtin_handler = void (*)(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&,
                                       std::int32_t);
using Flagged_builtin_handler = void (*)(std::uint8_t, std::uint8_t, const std::string&,
                                         std::int32_t);
using Typed_builtin_handler = void (*)(std::uint8_t, const std::string&, std::int32_t);
using Width_builtin_handler = void (*)(std::uint8_t, int, Type_code, const std::string&,
                                       std::int32_t);
using Temporary_builtin_handler = void (*)(const std::string&);
// (flag, width, signed destination, type, name, bit)
using Signed_width_builtin_handler = void (*)(std::uint8_t, int, std::uint8_t, Type_code,
                                              const std::string&, std::int32_t);
using Builtin_handler = std::variant<std::monostate, Maths_builtin_handler, Flagged_builtin_handler,
                                     Typed_builtin_handler, Width_builtin_handler,
                                     Temporary_builtin_handler, Signed_width_builtin_handler>;

// Where the value of a call goes: a stack temporary PP<n> named after expression_stack_top
// (the entry is not reserved), or an expression temporary ZRV_VAR<n>.
enum class Builtin_temporary : std::uint8_t { none, stack, expression };

// How a type of the row follows from the expression's target type.
enum class Builtin_type_rule : std::uint8_t {
    fixed,                   // the row's own type
    abs_by_target,           // byte or word -> word; float, double as they are; else dword
    word_or_dword_by_target, // byte or word -> word; else dword
    byte_or_dword_by_target, // byte or word -> byte; else dword
};

// The arguments a handler is called with; t is the temporary, the last 0 the destination bit.
enum class Builtin_arguments : std::uint8_t {
    maths,          // (1, 1, type, t, 0)
    flagged,        // (1, type, t, 0)
    typed,          // (type, t, 0)
    pointer_width,  // (0, width, type, t, 0): the pointer readers' leading byte is unused
    flagged_width,  // (1, width, type, t, 0)
    temporary_only, // (t)
    // The handlers that also take their destination's sign, here the temporary's: unsigned.
    signed_flagged,       // (1, 0, type, t, 0)
    signed_typed,         // (type, 0, t, 0)
    signed_flagged_width, // (1, width, 0, type, t, 0)
    sizeof_operand,       // SIZEOF: the size of its operand as a constant
    procedure_call,       // _CPROC_ <name>(...): the procedure's result
};

struct Builtin_function_row {
    std::string_view name;
    Builtin_handler handler;
    Builtin_temporary temporary = Builtin_temporary::none;
    Builtin_type_rule temporary_rule = Builtin_type_rule::fixed;
    Type_code temporary_type = type_none;
    Builtin_arguments arguments = Builtin_arguments::flagged;
    int width = 0;
    Type_code argument_type = type_none; // type_none: the temporary's type
    Builtin_type_rule result_rule = Builtin_type_rule::fixed;
    Type_code result_type = type_none;
    bool signed_result = false; // the result is a signed integer (ISIN, ICOS)
};

// The rows are handed in at start (compiler/shell/State_creation names the handlers); the
// lookups below read them, and abort when they were never handed in.
void set_builtin_function_rows(std::span<const Builtin_function_row> rows);
// The names an expression may call, in the order the tables give them.
std::span<const Builtin_function_row> builtin_function_rows();
// The row of exactly that (upper-case) name, or nullptr.
const Builtin_function_row* find_builtin_function(std::string_view name);
// The row's temporary type, argument type and result type for the target type.
Type_code builtin_temporary_type(const Builtin_function_row& row, std::int32_t target_type);
Type_code builtin_argument_type(const Builtin_function_row& row, std::int32_t target_type);
Type_code builtin_result_type(const Builtin_function_row& row, std::int32_t target_type);

// What a call saves of the enclosing expression and puts back afterwards: the operation
// record's target and left operand and the operation counter, the operand count, the stack top
// and its first entries, and the expression's flags.
inline constexpr int saved_stack_entries = 21;
struct Enclosing_expression_state {
    std::int32_t target_type = 0;
    std::int32_t target_bit = 0;
    std::string target_name;
    Expression_value left;
    std::int32_t operation_counter = 0;
    std::int32_t operand_count = 0;
    std::int32_t stack_top = 0;
    std::array<Expression_value, saved_stack_entries> stack;
    char pending_sign = ' ';
    std::uint8_t has_dword = 0;
    std::uint8_t has_float = 0;
    std::uint8_t has_double = 0;
    std::uint8_t has_call = 0;
};
Enclosing_expression_state save_enclosing_expression();
void restore_enclosing_expression(const Enclosing_expression_state& state);
