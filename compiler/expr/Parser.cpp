#include "compiler/expr/Parser.h"

#include "compiler/core/Array_access_table.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Char_class.h"
#include "platform/Number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

Expression_value current_value;
std::vector<Expression_value> Expression_stack(100);
std::int32_t expression_operand_count = 0;
std::int32_t expression_start_top = 7;
std::uint8_t expression_value_signed = 0;

Expression_value& expression_stack_entry(std::int32_t index) {
    if (index < 0) throw std::logic_error("expression stack entry below 0");
    const auto position = static_cast<std::size_t>(index);
    if (position >= Expression_stack.size()) Expression_stack.resize(position + 1);
    return Expression_stack[position];
}

Type_code Working_type() {
    return working_type(static_cast<Type_code>(operation_record.target_type));
}

void declare_stack_temporary(const std::string& name, Type_code type) {
    declare_system_variable(name);
    if (type == type_dword || type == type_float || type == type_double)
        declare_system_variable(name + "HH");
    if (type == type_double) {
        declare_system_variable(name + "HHHH");
        declare_system_variable(name + "HHHHHH");
    }
}

std::string new_stack_temporary(Type_code type) {
    const std::string name = "PP" + std::to_string(expression_stack_top);
    operation_record.left.name = name;
    declare_stack_temporary(name, type);
    return name;
}

namespace {

// The expression temporary that a sign on the latest plain operand wrote; empty when none.
// An expression of that one operand leaves its value there, and it still has to reach the
// target.
std::string signed_operand_temporary;

// The operator whose right operand the next factor is ('*', '/', '&', '+', '-', '^', '|',
// '?', '@', '<' or '>'), 0 for the first operand of an expression or a group; and the one
// the factor being read took, which its array element's load reads.
char operator_before_factor = 0;
char factor_right_of = 0;

// ---- Signs before operands ----

Prefix_kind prefix_kind_of(std::int32_t type) {
    switch (type) {
    case type_byte:
    case type_byte_array:
        return Prefix_kind::byte;
    case type_word:
    case type_word_array:
        return Prefix_kind::word;
    case type_dword:
    case type_dword_array:
        return Prefix_kind::dword;
    case type_float:
    case type_float_array:
        return Prefix_kind::float32;
    case type_double:
        return Prefix_kind::float64;
    default:
        return Prefix_kind::quad; // no caller passes another type
    }
}

bool is_integer_type(std::int32_t type) {
    return type == type_byte || type == type_word || type == type_dword;
}

// The types a sign can be applied to: the integer and floating sizes.
bool takes_sign(std::int32_t type) {
    switch (type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_double:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return true;
    default:
        return false;
    }
}

// dest_signed: the sign the destination holds (a temporary's is its value's).
void run_sign_member(char sign, std::int32_t source_type, const std::string& source,
                     bool source_signed, Type_code dest_type, const std::string& dest,
                     bool dest_signed) {
    const Prefix_row* row =
        find_prefix_generator(sign, prefix_kind_of(source_type), prefix_kind_of(dest_type));
    if (row == nullptr) return;
    Prefix_operands operands;
    operands.source = source;
    operands.dest = dest;
    operands.source_signed = source_signed;
    operands.dest_signed = dest_signed;
    run_prefix_generator(*row, operands);
}

// The sign of the value the latest operation of the expression at this nesting level wrote.
bool last_operation_signed = false;
// Whether an operation of the expression at this nesting level took a signed operand.
bool level_took_signed_operand = false;
// Whether the latest expression compiled met a signed operand: one of its operations took
// one, or its lone operand is one.
bool expression_met_signed = false;

// The sign applied to a value in place: a temporary or the target that the value's own
// operation wrote. The working registers take the member of W0's low byte; a bit keeps its
// value under a negation (bit 0 of -x is bit 0 of x) and is flipped by a complement. Other
// types get nothing.
// value_signed is the sign of the value the name holds: where the expression made it, the
// operation's; a target's, the one it holds (a view's own).
void apply_sign_in_place(char sign, std::int32_t type, const std::string& name, bool value_signed,
                         std::int32_t bit = 0) {
    const Prefix_row* row = nullptr;
    Prefix_operands operands;
    if (type == type_wreg) {
        row = find_prefix_generator(sign, Prefix_kind::acc, Prefix_kind::acc);
    } else if (type == type_bit) {
        if (sign != '~') return;
        row = find_prefix_generator(sign, Prefix_kind::bit, Prefix_kind::bit);
        operands.source = operands.dest = name;
        operands.source_bit = operands.dest_bit = static_cast<std::uint8_t>(bit);
    } else if (takes_sign(type)) {
        run_sign_member(sign, type, name, value_signed, static_cast<Type_code>(type), name,
                        value_signed);
        note_value_written(name);
        // A negated integer is a signed value (the target keeps its own sign).
        if (sign == '-' && is_integer_type(type)) {
            if (name == current_value.name && is_compiler_temporary(name))
                current_value.is_signed = true;
            // The value the group's operation wrote is now the negated one.
            last_operation_signed = true;
        }
        return;
    }
    if (row != nullptr) run_prefix_generator(*row, operands);
}

// The sign applied to an operand that must stay as it is: the member from the operand's kind
// writes a fresh expression temporary of the working type, which becomes the current value.
// A bit, a string or a 64-bit operand has no such member and is refused.
void apply_sign_to_operand(char sign, const Expression_value& operand) {
    if (operand.type == type_bit) {
        report_error_text_pass3(
            error_code::text,
            "Cannot add a preceding sign or complement to a Bit type variable at this position");
        current_value = operand;
        return;
    }
    if (!takes_sign(operand.type)) {
        report_error_text_pass3(error_code::unsupported_type, operand.name);
        current_value = operand;
        return;
    }
    const Type_code working = Working_type();
    const std::string temporary = next_expression_temp(working);
    // A negated integer is a signed value, whatever its operand's type; a complemented one
    // keeps its operand's sign.
    const bool is_signed = is_integer_type(working) && (sign == '-' || operand.is_signed);
    run_sign_member(sign, operand.type, operand.name, operand.is_signed, working, temporary, false);
    note_value_written(temporary);
    current_value = Expression_value{temporary, working, 0, is_signed};
    signed_operand_temporary = temporary;
}

bool is_sign(char c) {
    return c == '-' || c == '~';
}

// ---- Moves into a stack temporary ----

// A byte or word keeps its own sign in a wider temporary, which records that sign: the plain
// movers extend a signed operand by sign and every other operand by zero.
void move_into_word_temporary(const Expression_value& v, const std::string& dest, bool sign) {
    switch (v.type) {
    case type_byte:
    case type_byte_array:
        move_byte_to_word(v.name, dest, {sign, sign});
        break;
    case type_word:
    case type_word_array:
        move_word_to_word(v.name, dest);
        break;
    case type_dword:
    case type_dword_array:
        move_dword_to_word(v.name, dest);
        break;
    case type_bit:
        move_bit_to_word(v.name, static_cast<std::uint8_t>(v.bit), dest);
        break;
    case type_int_constant:
        load_word_constant(v.name, dest);
        break;
    case type_float_constant:
        load_real_constant_to_word(v.name, dest);
        break;
    case type_float:
    case type_float_array:
        convert_float_to_word_by_sign(v.name, dest, false);
        break;
    case type_double:
        convert_double_to_word_by_sign(v.name, dest, false);
        break;
    default:
        break;
    }
}

void move_into_dword_temporary(const Expression_value& v, const std::string& dest, bool sign) {
    switch (v.type) {
    case type_byte:
    case type_byte_array:
        move_byte_to_dword(v.name, dest, {sign, sign});
        break;
    case type_word:
    case type_word_array:
        move_word_to_dword(v.name, dest, {sign, sign});
        break;
    case type_dword:
    case type_dword_array:
        move_dword_to_dword(v.name, dest);
        break;
    case type_bit:
        move_bit_to_dword(v.name, static_cast<std::uint8_t>(v.bit), dest);
        break;
    case type_int_constant:
        load_dword_constant(v.name, dest);
        break;
    case type_float_constant:
        load_real_constant_to_dword(v.name, dest);
        break;
    case type_float:
    case type_float_array:
        sign ? convert_float_to_dword_signed(v.name, dest, false)
             : convert_float_to_dword_by_sign(v.name, dest, false);
        break;
    case type_double:
        sign ? convert_double_to_dword_signed(v.name, dest, false)
             : convert_double_to_dword_by_sign(v.name, dest, false);
        break;
    default:
        break;
    }
}

void move_into_float_temporary(const Expression_value& v, const std::string& dest, bool sign) {
    switch (v.type) {
    case type_byte:
    case type_byte_array:
        convert_byte_to_float_signed(v.name, dest, sign);
        break;
    case type_word:
    case type_word_array:
        convert_word_to_float_signed(v.name, dest, sign);
        break;
    case type_dword:
    case type_dword_array:
        convert_dword_to_float_signed(v.name, dest, sign);
        break;
    case type_bit:
        convert_bit_to_float(v.name, static_cast<std::uint8_t>(v.bit), dest);
        break;
    case type_int_constant:
        load_float_constant(v.name, dest);
        break;
    case type_float_constant:
        load_float_constant_high_first(v.name, dest);
        break;
    case type_float:
    case type_float_array:
        move_float_to_float(v.name, dest);
        break;
    case type_double:
        convert_double_to_float(v.name, dest);
        break;
    default:
        break;
    }
}

void move_into_double_temporary(const Expression_value& v, const std::string& dest, bool sign) {
    switch (v.type) {
    case type_byte:
    case type_byte_array:
        convert_byte_to_double_signed(v.name, dest, sign);
        break;
    case type_word:
    case type_word_array:
        convert_word_to_double_signed(v.name, dest, sign);
        break;
    case type_dword:
    case type_dword_array:
        convert_dword_to_double_signed(v.name, dest, sign);
        break;
    case type_bit:
        convert_bit_to_double(v.name, static_cast<std::uint8_t>(v.bit), dest);
        break;
    case type_int_constant:
        load_double_constant(v.name, dest);
        break;
    case type_float_constant:
        load_double_constant_high_first(v.name, dest);
        break;
    case type_float:
    case type_float_array:
        convert_float_to_double(v.name, dest);
        break;
    case type_double:
        move_double_to_double(v.name, dest);
        break;
    default:
        break;
    }
}

// A signed byte or word variable, element or result under "&", "|" or "^" into a wider
// integer temporary: its own bits, widened with zeros. False for any other value.
bool zero_extended_into_temporary(const Expression_value& v, const std::string& dest,
                                  Type_code working) {
    const bool byte = v.type == type_byte || v.type == type_byte_array;
    const bool word = v.type == type_word || v.type == type_word_array;
    if (working == type_word && byte) {
        move_byte_to_byte(v.name, "WREG0");
        emit_ze_reg("WREG0", "WREG0");
        move_word_to_word("WREG0", dest);
        return true;
    }
    if (working != type_dword || (!byte && !word)) return false;
    if (byte) {
        move_byte_to_byte(v.name, "WREG0");
        emit_ze_reg("WREG0", "WREG0");
        move_word_to_word("WREG0", dest);
    } else {
        move_word_to_word(v.name, dest);
    }
    load_word_constant("0", dest + "HH");
    return true;
}

// The move of a pushed value into its stack temporary. The width of the own bits the temporary
// holds of a signed value (Expression_value::own_bits), 0 when it holds the value by its sign.
std::int32_t move_into_stack_temporary(Expression_value value, const std::string& dest,
                                       Type_code working) {
    // A constant written with a sign is folded here and loaded as a plain constant.
    if (value.type == type_negative_constant || value.type == type_complemented_constant) {
        value.name = fold_constant_text(
            value.name, value.type == type_negative_constant ? Operand_kind::S : Operand_kind::N);
        value.type = type_int_constant;
        value.is_signed = constant_is_signed(value.name, value.type);
    }
    // A value enters by its own sign. "&", "|" and "^" take a variable's, an element's or a
    // result's own bits, widened with zeros whatever its sign; a value worked out in the
    // expression stands as its temporary holds it.
    const bool bitwise = operator_before_factor == '&' || operator_before_factor == '|' ||
                         operator_before_factor == '^';
    const bool worked_out = is_compiler_temporary(value.name);
    const bool sign = value.is_signed;
    if (bitwise && !worked_out && sign && zero_extended_into_temporary(value, dest, working))
        return value.type == type_byte || value.type == type_byte_array ? 1 : 2;
    switch (working) {
    case type_word:
        move_into_word_temporary(value, dest, sign);
        break;
    case type_dword:
        move_into_dword_temporary(value, dest, sign);
        break;
    case type_float:
        move_into_float_temporary(value, dest, sign);
        break;
    case type_double:
        move_into_double_temporary(value, dest, sign);
        break;
    default:
        break;
    }
    return value.own_bits;
}

// ---- Constant folding ----

std::string signed_decimal(std::uint32_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

// A float value as the integer targets take it: truncated toward zero, modulo 2^32.
std::uint32_t wrapped_integer(long double value) {
    if (!std::isfinite(value)) return 0;
    const long double whole = std::fmod(std::trunc(value), 4294967296.0L);
    const long double positive = whole < 0 ? whole + 4294967296.0L : whole;
    return static_cast<std::uint32_t>(positive);
}

// The general format with 7 significant digits: the value rounded to 7 digits, then written
// as the 15-digit format writes it.
std::string general_7(long double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(),
                                      static_cast<double>(value), std::chars_format::general, 7);
    return format_general_15(read_extended_prefix(std::string_view(text.data(), result.ptr)));
}

struct Folded_constant {
    std::uint32_t integer = 0; // for integer destinations
    long double real = 0;      // for float destinations
    std::string real_text;     // the float evaluator's text (15 digits)
    bool from_float = false;
};

// The constant expression at scan_pos loaded or stored into the target. An integer-constant
// expression is evaluated with 32-bit integers; a float-constant one in extended precision,
// truncated for the integer targets.
void fold_constant_expression(Type_code type, const std::string& name, std::uint8_t bit) {
    // Float destinations of an integer-constant expression take the integer value, except a
    // float array element, which always takes the float evaluator's value.
    const bool float_evaluator = constant_float_expression == 1 || type == type_float_array;
    Folded_constant folded;
    if (float_evaluator) {
        folded.real = eval_float_constant_expression();
        folded.real_text = format_general_15(folded.real);
        folded.integer = wrapped_integer(folded.real);
        folded.from_float = true;
    } else {
        folded.integer = eval_int_constant_expression();
    }
    const std::string integer_text = signed_decimal(folded.integer);
    switch (type) {
    case type_wreg:
        load_byte_constant(integer_text, "WREG0");
        break;
    case type_byte:
        load_byte_constant(std::to_string(folded.integer & 0xFFu), name);
        break;
    case type_word:
        load_word_constant(std::to_string(folded.integer & 0xFFFFu), name);
        break;
    case type_dword:
        load_dword_constant(integer_text, name);
        break;
    case type_bit:
        // A bit receives bit 0 of the value, as at run time.
        load_bit_constant((folded.integer & 1u) != 0 ? "1" : "0", name, bit);
        break;
    case type_float:
        if (folded.from_float)
            load_float_constant_high_first(folded.real_text, name);
        else
            load_float_constant(integer_text, name);
        break;
    case type_double:
        if (folded.from_float)
            load_double_constant_high_first(folded.real_text, name);
        else
            load_double_constant(integer_text, name);
        break;
    case type_byte_array:
        element_store_byte(name, type_int_constant, integer_text, 0);
        break;
    case type_word_array:
        element_store_word(name, type_int_constant, integer_text, 0);
        break;
    case type_dword_array:
        element_store_dword(name, type_int_constant, integer_text, 0);
        break;
    case type_float_array:
        element_store_float(name, 1, type_int_constant, general_7(folded.real), 0);
        break;
    case type_qword:
        // No constant load reaches a 64-bit integer from here: refused as the dispatcher
        // refuses the operation.
        report_error_text_pass3(
            error_code::text,
            "Unrecognised, or Unsupported Expression for this combination of variable types");
        break;
    default:
        break;
    }
}

// ---- After the expression ----

// The last operation wrote a temporary rather than the target (a built-in's result left
// there): its value is moved into the target.
void move_last_result_into(Type_code type, const std::string& name, std::uint8_t bit) {
    const std::string& source = operation_record.dest.name;
    switch (type) {
    case type_byte:
        move_byte_to_byte(source, name);
        break;
    case type_word:
        move_word_to_word(source, name);
        break;
    case type_dword:
        move_dword_to_dword(source, name);
        break;
    case type_qword:
        move_qword_to_qword(source, name);
        break;
    case type_float:
        move_float_to_float(source, name);
        break;
    case type_double:
        move_double_to_double(source, name);
        break;
    case type_bit:
        move_bit_to_bit(source, static_cast<std::uint8_t>(operation_record.target_bit), name, bit);
        break;
    default:
        break;
    }
}

// An expression of one operand written with a sign: no operation wrote the target, so the
// operand's temporary (of the working type) is moved into it.
void move_signed_operand_into(Type_code type, const std::string& name, std::uint8_t bit,
                              bool dest_signed) {
    const Expression_value& v = current_value;
    const std::optional<Prefix_kind> source = value_kind(static_cast<Type_code>(v.type));
    if (!source) return;
    if (type == type_wreg) {
        switch (v.type) {
        case type_word:
            move_word_to_byte_in_w0(v.name);
            break;
        case type_dword:
            move_dword_to_byte_in_w0(v.name);
            break;
        case type_float:
            convert_float_to_wreg_signed(v.name);
            break;
        case type_double:
            convert_double_to_word_by_sign(v.name, "WREG0", false);
            break;
        default:
            break;
        }
        return;
    }
    const std::optional<Prefix_kind> dest = value_kind(type);
    if (!dest) return;
    move_value(*source, *dest, Prefix_operands{v.name, 0, name, bit, v.is_signed, dest_signed});
}

// ---- Operators ----

// An operand that makes its unit signed: a signed variable, element or result, a value worked
// out from one, a signed value standing as its own bits, or an integer constant written with a
// minus. A float literal does not: a float unit converts its integer operands by their own
// signs.
bool signs_its_unit(const Expression_value& value) {
    if (value.own_bits != 0) return true;
    if (value.type == type_int_constant)
        return value.is_signed && value.name.find_first_of(".Ee") == std::string::npos;
    return value.is_signed;
}

// A unit is signed when either of its own two operands is: what the rest of the expression
// holds does not change how it works, so its code does not depend on the order of the operands.
bool operation_is_signed(const Operation_record& record, const Expression_value& right) {
    return signs_its_unit(record.left) || signs_its_unit(right);
}

void hand_over_operation(const char* name, int code, int signed_code) {
    pop_operand();
    operation_record.operator_name = name;
    const bool takes_signed = operation_is_signed(operation_record, current_value);
    if (takes_signed) level_took_signed_operand = true;
    operation_record.operator_code = signed_code >= 0 && takes_signed ? signed_code : code;
    compile_binary_operation();
    last_operation_signed = operation_record.dest.is_signed;
    ++expression_operations_compiled;
}

bool is_integer_value_type(Type_code type) {
    return type == type_byte || type == type_word || type == type_dword;
}

constexpr int no_signed_code = -1;

// A single operation of two integer operands into an integer destination whose unit is a float
// or a double only because one operand is a literal with a decimal point ("B * 2.5"): no member
// takes that shape (the integer ones would cut the literal), so the operation works into a
// temporary of the unit's type, which then converts into the destination. The working type.
// The working type of a float or double unit into a byte, word or dword destination.
std::optional<Type_code> real_unit_into_integer(Type_code target) {
    if (target != type_byte && target != type_word && target != type_dword) return std::nullopt;
    if (has_float == 0 && has_double == 0) return std::nullopt;
    return has_double != 0 ? type_double : type_float;
}

std::optional<Type_code> unit_made_real_by_a_literal(Type_code target) {
    if (expression_operand_count != 2) return std::nullopt;
    for (std::int32_t i = 0; i < prescan_item_count; ++i) {
        const std::int32_t kind = prescan_item_kinds[static_cast<std::size_t>(i)];
        if (kind != type_int_constant && kind != type_float_constant && kind != type_byte &&
            kind != type_word && kind != type_dword && kind != type_bit &&
            kind != type_byte_array && kind != type_word_array && kind != type_dword_array)
            return std::nullopt;
    }
    return real_unit_into_integer(target);
}

// The whole expression a group with a sign before it, in a float or double unit, into an
// integer destination: the group's last operation writes the destination, so the sign would
// apply to the converted integer. The group works into a temporary of the unit's type instead,
// the sign applies there, and the value then converts. The working type.
std::optional<Type_code> signed_group_into_integer(Type_code target) {
    if (!real_unit_into_integer(target)) return std::nullopt;
    const std::int32_t at = scan_pos - 1; // scan_char, the expression's first character
    const char sign = upper_char_at(at);
    if ((sign != '-' && sign != '~') || upper_char_at(at + 1) != '(') return std::nullopt;
    int depth = 0;
    std::int32_t close = -1;
    for (std::int32_t i = at + 1; i < prescan_end_pos; ++i) {
        const char c = upper_char_at(i);
        if (c == '"') {
            i += upper_char_at(i + 1) == '"' ? 1 : 2; // a quoted character
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0) return std::nullopt;
    for (std::int32_t i = close + 1; i < prescan_end_pos; ++i)
        if (!is_blank(upper_char_at(i))) return std::nullopt;
    return real_unit_into_integer(target);
}

// A "<<" or ">>" outside every parenthesis and index between from and to (not included).
bool shifts_at_top_level(std::int32_t from, std::int32_t to) {
    int depth = 0;
    for (std::int32_t i = from; i < to; ++i) {
        const char c = upper_char_at(i);
        if (c == '"') {
            // A quoted character and its closing quote.
            i += upper_char_at(i + 1) == '"' ? 1 : 2;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && (c == '<' || c == '>') && upper_char_at(i + 1) == c) {
            return true;
        }
    }
    return false;
}

// Integers alone, shifted as the expression's last step, into a float or a double: the
// shift works on the integer in the working integer width, and its result converts. A float
// takes two operands by its own shift members.
bool shifts_integers_into_real(Type_code type) {
    if (type != type_float && type != type_double) return false;
    if (has_float == 1 || has_double == 1 || expression_has_call == 1) return false;
    if (type == type_float && expression_operand_count < 3) return false;
    return shifts_at_top_level(scan_pos, prescan_end_pos + 1);
}

void compile_integer_shift_into_real(Type_code type, const std::string& name) {
    const Type_code integer = has_dword == 1 ? type_dword : type_word;
    const std::string temporary = next_expression_temp(integer);
    compile_expression(integer, temporary, 0, false);
    // The temporary holds the integer expression's value, with its sign.
    const bool sign = expression_value_signed == 1;
    if (type == type_float && integer == type_word)
        convert_word_to_float_signed(temporary, name, sign);
    else if (type == type_float)
        convert_dword_to_float_signed(temporary, name, sign);
    else if (integer == type_word)
        convert_word_to_double_signed(temporary, name, sign);
    else
        convert_dword_to_double_signed(temporary, name, sign);
}

} // namespace

std::int32_t expression_operations_compiled = 0;

namespace {

// Whether the statement's line goes on over continuation lines (",_" at its end): the balance
// check then reads them and the statement's line again.
bool line_is_continued() {
    const std::string_view line = line_as_written;
    return line.size() >= 2 && line.substr(line.size() - 2) == ",_";
}

// prescanned_operands: the operand count of the caller's pre-scan of this expression, made
// from the scan position with nothing read since; 0 when there is none.
// dest_signed: the sign the destination holds, by which a value of another type converts
// into it.
int compile_scanned_expression(Type_code type, const std::string& name, std::uint8_t bit,
                               std::int32_t prescanned_operands, bool dest_signed) {
    if (current_pass == 3 && !check_parenthesis_balance())
        report_error_text_pass3(error_code::text, "Unbalanced Parenthasis");
    // The caller's pre-scan stands for this one unless the balance check has reported the line
    // (which moves scan_pos to its end) or read it again: a second pre-scan from the same place
    // of the same line, with the same symbols, would find what the first found.
    const bool prescan_stands = prescanned_operands > 0 && line_has_error == 0 &&
                                !(current_pass == 3 && line_is_continued());
    const std::int32_t saved_temp_counter = expression_temp_counter;
    // A nested expression (an index, a built-in's argument) begins above the stack entries
    // that the enclosing one holds, and counts its own operations.
    const std::int32_t saved_start_top = expression_start_top;
    const std::int32_t saved_operations = expression_operations_compiled;
    const bool saved_operation_signed = last_operation_signed;
    const bool saved_took_signed = level_took_signed_operand;
    expression_start_top = expression_stack_top;
    expression_operations_compiled = 0;
    last_operation_signed = false;
    level_took_signed_operand = false;
    const std::string saved_signed_temporary = std::move(signed_operand_temporary);
    signed_operand_temporary.clear();

    note_value_written("");
    expression_operand_count = prescan_stands ? prescanned_operands : prescan_expression();
    const bool has_call = expression_has_call == 1;
    operation_counter = 1;
    operation_record.target_type = type;
    operation_record.target_bit = bit;
    operation_record.target_name = name;
    operation_record.target_signed = dest_signed;

    bool scan_pos_set = false;
    // A folded constant expression holds no sign here; the callers take a constant's from it.
    bool met_signed = false;
    if (constant_int_expression == 1 || constant_float_expression == 1) {
        fold_constant_expression(type, name, bit);
    } else if (shifts_integers_into_real(type)) {
        compile_integer_shift_into_real(type, name);
        met_signed = expression_met_signed; // the integer expression's
        scan_pos_set = true;                // the integer expression has left it on its end
    } else {
        next_expr_char();
        skip_expr_blanks();
        pending_sign = ' ';
        std::optional<Type_code> literal_unit = unit_made_real_by_a_literal(type);
        if (!literal_unit) literal_unit = signed_group_into_integer(type);
        std::string real_temporary;
        if (literal_unit) {
            real_temporary = next_expression_temp(*literal_unit);
            operation_record.target_type = *literal_unit;
            operation_record.target_name = real_temporary;
        }
        parse_shift();
        if (literal_unit) {
            operation_record.target_type = type;
            operation_record.target_name = name;
            // The unit's one operation took a signed operand or not.
            convert_move(*literal_unit, level_took_signed_operand ? 1 : 0, real_temporary, 0, type,
                         dest_signed ? 1 : 0, name, bit);
        } else if (expression_operations_compiled == 0 && !signed_operand_temporary.empty() &&
                   current_value.name == signed_operand_temporary) {
            move_signed_operand_into(type, name, bit, dest_signed);
        } else if (current_pass == 4 && has_call &&
                   get_operand_address(operation_record.dest.name) != get_operand_address(name)) {
            report_warning_pass4(
                warning_code::text,
                "Paranthasis may be missing surrounding a function call within the expression");
            move_last_result_into(type, name, bit);
        }
        met_signed = expression_operations_compiled > 0 ? level_took_signed_operand
                                                        : signs_its_unit(current_value);
    }

    // An integer value that an operation worked out holds that operation's sign; any other
    // value holds the sign the expression met.
    const bool worked_out =
        expression_operations_compiled > 0 && is_integer_value_type(Working_type());
    const bool value_signed = worked_out ? last_operation_signed : met_signed;
    expression_temp_counter = saved_temp_counter;
    expression_start_top = saved_start_top;
    expression_operations_compiled = saved_operations;
    last_operation_signed = saved_operation_signed;
    level_took_signed_operand = saved_took_signed;
    expression_met_signed = met_signed;
    expression_value_signed = value_signed ? 1 : 0;
    signed_operand_temporary = saved_signed_temporary;
    if (!scan_pos_set) --scan_pos;
    return 0;
}

} // namespace

int compile_expression(Type_code type, const std::string& name, std::uint8_t bit,
                       bool destination_signed) {
    return compile_scanned_expression(type, name, bit, 0, destination_signed);
}

int compile_prescanned_expression(Type_code type, const std::string& name, std::uint8_t bit,
                                  std::int32_t operands, bool destination_signed) {
    return compile_scanned_expression(type, name, bit, operands, destination_signed);
}

// ---- Grammar ----

void parse_shift() {
    parse_additive();
    while (scan_char == '<' || scan_char == '>') {
        if (peek_expr_char() != scan_char) {
            // A single "<" or ">" is the caller's relation: the expression ends before it.
            scan_char = ',';
            break;
        }
        push_operand();
        if (scan_char == '<')
            compile_shl_operator();
        else
            compile_shr_operator();
    }
}

void parse_additive() {
    parse_multiplicative();
    for (;;) {
        switch (scan_char) {
        case '+':
            push_operand();
            compile_add_operator();
            break;
        case '-':
            push_operand();
            compile_sub_operator();
            break;
        case '^':
            push_operand();
            compile_xor_operator();
            break;
        case '|':
            push_operand();
            compile_or_operator();
            break;
        case '?':
            push_operand();
            compile_dig_operator();
            break;
        case '@':
            push_operand();
            compile_rev_operator();
            break;
        default:
            return;
        }
    }
}

void parse_multiplicative() {
    parse_factor();
    for (;;) {
        switch (scan_char) {
        case '*':
            push_operand();
            compile_mul_operator();
            break;
        case '/':
            push_operand();
            compile_div_operator();
            break;
        case '&':
            push_operand();
            compile_and_operator();
            break;
        default:
            return;
        }
    }
}

namespace {

// "-" or "~" before a parenthesised group. The value the group's operations left is a stack
// temporary or the target its last operation wrote, and takes the sign in place; a group
// without an operation holds a plain operand (or a value nothing has written yet), which
// takes the sign the way a plain operand does.
void apply_sign_to_group(char sign, std::int32_t operations_before) {
    if (expression_operations_compiled == operations_before) {
        apply_sign_to_operand(sign, current_value);
        return;
    }
    const std::int32_t count = expression_operand_count;
    const bool target = count == 1 || (count == 2 && operation_counter + 1 == count) ||
                        (count >= 3 && operation_counter == count);
    if (target)
        apply_sign_in_place(sign, operation_record.target_type, operation_record.target_name,
                            operation_record.target_signed, operation_record.target_bit);
    else
        apply_sign_in_place(sign, current_value.type, current_value.name, current_value.is_signed);
}

void parse_group() {
    const char sign = pending_sign;
    pending_sign = ' ';
    const std::int32_t operations_before = expression_operations_compiled;
    expect_expr_char('(');
    parse_shift();
    expect_expr_char(')');
    if (is_sign(sign)) apply_sign_to_group(sign, operations_before);
    pending_sign = ' ';
}

// A built-in's result: a temporary of its own, so a sign goes on in place when the result
// already has the working type, otherwise into a working-type temporary.
void apply_sign_to_builtin_result() {
    const char sign = pending_sign;
    pending_sign = ' ';
    if (!is_sign(sign)) return;
    if (takes_sign(current_value.type) && current_value.type == Working_type())
        apply_sign_in_place(sign, current_value.type, current_value.name, current_value.is_signed);
    else
        apply_sign_to_operand(sign, current_value);
}

void parse_label_operand(const std::string& label) {
    const std::string temporary = next_expression_temp(type_word);
    // A table the code names must be written into the program, also when only an expression
    // takes its address (CREAD Table + 2).
    if (current_pass == 4) mark_label_referenced(label, 1);
    emit_instruction("Mov #tbloffset(" + get_label_name(label) + "),W0");
    move_word_to_word("WREG0", temporary);
    note_value_written(temporary);
    current_value.name = temporary;
    current_value.type = type_word;
    current_value.is_signed = false;
    pending_sign = ' ';
}

// The resolution of a name that is no built-in, made where its look as a built-in would have
// resolved it (compile_builtin_call's own first steps). True when that resolution stands as
// the name's own: the short-name rule kept the name, nothing was missing and the scanner did
// not move (a string, which looks past the character after its name for a "[", and a reported
// error move it), so the resolution by parse_name after it would find the same (stands). The
// value holds until the next lookup.
const Value_record& resolve_name_once(const std::string& name, bool& stands) {
    mangle_short_name(item_text);
    const bool quoted = item_is_quoted == 1;
    const std::int32_t position = scan_pos;
    bool found = false;
    const Value_record& value = resolve_value_found_in_place(0, item_text, found);
    stands = found && !quoted && scan_pos == position && item_text == name;
    return value;
}

void parse_name() {
    const std::string name = read_expr_identifier();
    const bool builtin = find_builtin_function(name) != nullptr;
    if (builtin && compile_builtin_call(name)) {
        apply_sign_to_builtin_result();
        note_value_written(current_value.name);
        return;
    }
    // The operand's value is made once here from the lookup's, which holds until the next
    // lookup: what follows reads that value.
    bool stands = false;
    const Value_record* resolved = builtin ? nullptr : &resolve_name_once(name, stands);
    if (!stands) {
        // Resolving a string looks ahead for its "["; the parser's position stays.
        const std::int32_t position = scan_pos;
        resolved = &resolve_value_in_place(1, name);
        scan_pos = position;
    }
    const Value_record& v = *resolved;

    if (v.type == type_int_constant || v.type == type_float_constant) {
        if (is_sign(pending_sign)) {
            report_error_text_pass3(
                error_code::text,
                "Cannot precede an alias with a sign or complement at this position");
            pending_sign = '*';
        }
        current_value.name = v.text;
        current_value.type = type_int_constant;
        // A named integer constant with a minus is a signed value, as a literal with one is.
        current_value.is_signed = constant_is_signed(current_value.name, current_value.type);
        last_item_text = current_value.name;
        return;
    }
    if (v.type == type_label) {
        parse_label_operand(std::string(v.text));
        return;
    }

    const Expression_value symbol{v.text, v.type, v.aux, v.is_signed};
    const Type_code element_type = load_array_element_operand(symbol);
    const bool element = element_type != type_none;
    if (is_sign(pending_sign)) {
        const char sign = pending_sign;
        pending_sign = ' ';
        apply_sign_to_operand(sign, element ? current_value : symbol);
        return;
    }
    if (element) {
        current_value.type = element_type;
        current_value.bit = 0;
        last_item_text = current_value.name;
        return;
    }
    current_value = symbol;
    current_value.unsigned_dword = symbol.type == type_dword && !symbol.is_signed;
    last_item_text = symbol.name;
}

void parse_literal() {
    Type_code literal_type = type_none;
    const std::string text = read_expr_number(&literal_type);
    Type_code type = type_int_constant;
    if (literal_type == type_int_constant) {
        if (pending_sign == '-') {
            type = type_negative_constant;
            pending_sign = '*';
        } else if (pending_sign == '~') {
            type = type_complemented_constant;
            pending_sign = '*';
        }
    }
    // An integer constant written with a minus is a signed value: it makes its operation
    // signed. A float literal does not (signs_its_unit): a float operation is signed already,
    // and its integer operands convert by their own signs.
    current_value.name = text;
    current_value.type = type;
    current_value.is_signed = constant_is_signed(text, type);
}

} // namespace

void parse_factor() {
    factor_right_of = operator_before_factor;
    operator_before_factor = 0;
    current_value.unsigned_dword = false;
    current_value.own_bits = 0;
    if (is_sign(scan_char)) {
        // The operand follows its sign directly: no blanks are skipped.
        pending_sign = scan_char;
        next_expr_char();
    }
    if (scan_char == '(')
        parse_group();
    else if (is_ascii_letter_or_underscore(scan_char))
        parse_name();
    else
        parse_literal();
}

// ---- Operator routines ----

void compile_shl_operator() {
    next_expr_char();
    expect_expr_char('<');
    parse_additive();
    hand_over_operation("sl", operator_code::shift_left, operator_code::signed_shift_left);
}

namespace {

// A constant pushed into a stack temporary and shifted by a constant count: the shift takes
// the constant itself, so that the two fold as constants do. The popped entry names the
// constant, which the hand-over pops again.
void shift_held_constant() {
    Expression_value& entry = expression_stack_entry(expression_stack_top);
    if (expression_operand_count < 4 || !is_constant_kind(current_value.type) ||
        entry.held_constant.empty())
        return;
    entry.name = entry.held_constant;
    entry.type = entry.held_constant_type;
    entry.bit = 0;
    entry.is_signed = constant_is_signed(entry.name, entry.type);
    entry.unsigned_dword = false;
    entry.own_bits = 0;
    entry.held_constant.clear();
    operation_record.left = entry;
}

} // namespace

// A right shift keeps the sign of a signed value only: an unsigned variable, element or
// constant shifts in zeros whatever else the expression holds (a signed count included), and
// a constant shifted by a constant count shifts in zeros, a minus on it or not.
bool shifts_in_zeros(const Expression_value& value, std::int32_t count_type) {
    if (value.type == type_int_constant) return true;
    if (is_constant_kind(value.type)) return is_constant_kind(count_type);
    return !value.is_signed; // a temporary holds the sign of its value
}

void compile_shr_operator() {
    next_expr_char();
    expect_expr_char('>');
    parse_additive();
    pop_operand();
    shift_held_constant();
    const bool zeros = shifts_in_zeros(operation_record.left, current_value.type);
    ++expression_stack_top; // hand_over_operation pops it again
    hand_over_operation("sr", operator_code::shift_right,
                        zeros ? no_signed_code : operator_code::signed_shift_right);
}

void compile_add_operator() {
    expect_expr_char('+');
    parse_multiplicative();
    hand_over_operation("a", operator_code::add, operator_code::signed_add);
}

void compile_sub_operator() {
    expect_expr_char('-');
    parse_multiplicative();
    hand_over_operation("s", operator_code::subtract, operator_code::signed_subtract);
}

void compile_xor_operator() {
    expect_expr_char('^');
    parse_multiplicative();
    hand_over_operation("x", operator_code::bitwise_xor, no_signed_code);
}

void compile_or_operator() {
    expect_expr_char('|');
    parse_multiplicative();
    hand_over_operation("o", operator_code::bitwise_or, no_signed_code);
}

void compile_dig_operator() {
    expect_expr_char('?');
    skip_expr_blanks();
    parse_multiplicative();
    hand_over_operation("dig", operator_code::digit, no_signed_code);
}

void compile_rev_operator() {
    expect_expr_char('@');
    skip_expr_blanks();
    parse_multiplicative();
    hand_over_operation("rev", operator_code::reverse, no_signed_code);
}

void compile_mul_operator() {
    next_expr_char();
    if (scan_char == '/') {
        compile_mulmiddle_operator();
        return;
    }
    if (scan_char == '*') {
        compile_mulhigh_operator();
        return;
    }
    skip_expr_blanks();
    parse_factor();
    hand_over_operation("m", operator_code::multiply, operator_code::signed_multiply);
}

void compile_mulmiddle_operator() {
    expect_expr_char('/');
    skip_expr_blanks();
    parse_factor();
    hand_over_operation("mm", operator_code::multiply_middle, no_signed_code);
}

void compile_mulhigh_operator() {
    expect_expr_char('*');
    skip_expr_blanks();
    parse_factor();
    hand_over_operation("mh", operator_code::multiply_high, no_signed_code);
}

void compile_div_operator() {
    next_expr_char();
    if (scan_char == '/') {
        compile_mod_operator();
        return;
    }
    skip_expr_blanks();
    parse_factor();
    hand_over_operation("d", operator_code::divide, operator_code::signed_divide);
}

void compile_mod_operator() {
    expect_expr_char('/');
    skip_expr_blanks();
    parse_factor();
    hand_over_operation("r", operator_code::remainder, operator_code::signed_remainder);
}

void compile_and_operator() {
    expect_expr_char('&');
    parse_factor();
    hand_over_operation("an", operator_code::bitwise_and, no_signed_code);
}

// ---- The operand stack ----

namespace {

// The type of the stack temporaries of an expression of four or more operands: the working
// type, where an expression of only bytes and words must have a byte or word target.
bool stacked_temporary_type(Type_code& type) {
    const std::int32_t target = operation_record.target_type;
    if (has_dword == 0 && has_float == 0 && has_double == 0 && target != type_double &&
        target != type_float && target != type_dword) {
        if (target != type_byte && target != type_word) {
            report_error_text_pass3(error_code::text,
                                    "Unknown or Illegal Assignment variable type");
            return false;
        }
        type = type_word;
        return true;
    }
    type = Working_type();
    return true;
}

} // namespace

void push_operand() {
    // Every push comes with an operator, on which the scan stands.
    operator_before_factor = scan_char;
    const std::int32_t count = expression_operand_count;
    if (count <= 2) {
        operation_record.left = current_value;
        // Kept in its entry as well, which no pop reads here: a procedure called before the
        // operation keeps a left operand held in a temporary (Call_temporaries.h).
        expression_stack_entry(expression_stack_top) = current_value;
    } else if (count == 3) {
        expression_stack_entry(expression_stack_top) = current_value;
    } else {
        const std::string name = "PP" + std::to_string(expression_stack_top);
        operation_record.left.name = name;
        expression_stack_entry(expression_stack_top).name = name;
        expression_stack_entry(expression_stack_top).unsigned_dword = false;
        expression_stack_entry(expression_stack_top).own_bits = 0;
        Type_code type = type_word;
        if (stacked_temporary_type(type)) {
            Expression_value& entry = expression_stack_entry(expression_stack_top);
            entry.type = type;
            entry.bit = 0;
            entry.unsigned_dword = current_value.unsigned_dword && type == type_dword;
            new_stack_temporary(type);
            // The temporary holds the value with the value's own sign.
            const bool holds_signed = is_integer_type(type) && current_value.is_signed;
            entry.own_bits = move_into_stack_temporary(current_value, name, type);
            note_value_written(name);
            entry.is_signed = holds_signed;
            const bool constant = is_constant_kind(current_value.type);
            entry.held_constant = constant ? current_value.name : std::string();
            entry.held_constant_type = constant ? current_value.type : 0;
        }
    }
    ++expression_stack_top;
}

void pop_operand() {
    --expression_stack_top;
    if (expression_operand_count < 3) return;
    operation_record.left = expression_stack_entry(expression_stack_top);
}

// ---- Array elements ----

namespace {

// What an element's load may disturb of the expression around it: its index is an expression
// of its own.
struct Enclosing_expression {
    std::int32_t operand_count = expression_operand_count;
    std::int32_t counter = operation_counter;
    std::int32_t target_type = operation_record.target_type;
    std::int32_t target_bit = operation_record.target_bit;
    std::string target_name = operation_record.target_name;
    bool target_signed = operation_record.target_signed;
    Expression_value left = operation_record.left;
    std::uint8_t float_flag = has_float;
    std::uint8_t double_flag = has_double;
    std::uint8_t dword_flag = has_dword;
    std::uint8_t has_call = expression_has_call;
    std::int32_t stack_top = expression_stack_top;
    std::vector<Expression_value> stack = Expression_stack;
    Array_index_record index = array_index_operand;

    // Once, at the end of the load: what it kept moves back.
    void restore() {
        expression_operand_count = operand_count;
        operation_counter = counter;
        operation_record.target_type = target_type;
        operation_record.target_bit = target_bit;
        operation_record.target_name = std::move(target_name);
        operation_record.target_signed = target_signed;
        operation_record.left = std::move(left);
        has_float = float_flag;
        has_double = double_flag;
        has_dword = dword_flag;
        expression_has_call = has_call;
        expression_stack_top = stack_top;
        Expression_stack = std::move(stack);
        array_index_operand = index;
    }
};

// The rank of an integer or floating type's width, for telling a narrower element from the
// expression's working type.
int width_rank(Type_code type) {
    switch (type) {
    case type_byte:
        return 1;
    case type_word:
        return 2;
    case type_dword:
        return 4;
    case type_float:
        return 5;
    default:
        return 6; // double
    }
}

bool is_multiplicative_operator(char c) {
    return c == '*' || c == '/' || c == '&';
}

bool is_additive_operator(char c) {
    return c == '+' || c == '-' || c == '^' || c == '|' || c == '?' || c == '@';
}

// The first character after the element whose "[" stands at open, its index and the blanks
// after it passed over.
char character_after_element(int open) {
    int depth = 0;
    int pos = open;
    for (char c = upper_char_at(pos); c != '\0'; c = upper_char_at(++pos)) {
        if (c == '"') {
            do c = upper_char_at(++pos);
            while (c != '"' && c != '\0');
            if (c == '\0') break;
        } else if (c == '[' || c == '(') {
            ++depth;
        } else if ((c == ']' || c == ')') && --depth == 0) {
            break;
        }
    }
    char c = upper_char_at(++pos);
    while (is_blank(c)) c = upper_char_at(++pos);
    return c;
}

// True when the element whose "[" stands at open is an operand of "&", "|" or "^": the
// operator it is the right operand of, unless an operator that binds tighter follows it.
bool element_under_bitwise_operator(int open) {
    const char before = factor_right_of;
    const char after = character_after_element(open);
    char own = 0;
    if (is_multiplicative_operator(before))
        own = before;
    else if (is_multiplicative_operator(after))
        own = after;
    else if (is_additive_operator(before))
        own = before;
    else if (is_additive_operator(after))
        own = after;
    return own == '&' || own == '|' || own == '^';
}

// The type an element takes part with. A signed byte or word element narrower than the
// working type is loaded at the working type, widened by the array's sign there; its
// temporary records that sign. Every other element keeps its own width, and so does one that
// "&", "|" or "^" takes without a sign before it: those widen a signed variable with zeros,
// and an element alike.
Type_code element_operand_type(Type_code array, Type_code element, std::uint8_t array_signed,
                               bool bitwise_operand) {
    if (array_signed == 0 || array == type_float_array || bitwise_operand) return element;
    const Type_code working = Working_type();
    return width_rank(element) < width_rank(working) ? working : element;
}

} // namespace

Type_code load_array_element_operand(const Expression_value& symbol) {
    mangle_short_name(item_text);
    Type_code array = static_cast<Type_code>(symbol.type);
    if (array == type_string && scan_char == '[') array = type_byte_array;
    if (array != type_byte_array && array != type_word_array && array != type_dword_array &&
        array != type_float_array)
        return type_none;
    const std::uint8_t array_signed = symbol.is_signed ? 1 : 0;
    Enclosing_expression saved;

    --scan_pos; // the loader reads "[index]" itself
    const char sign = pending_sign;
    pending_sign = ' ';
    const bool bitwise_operand = !is_sign(sign) && element_under_bitwise_operator(scan_pos);
    const Type_code element = array_element_type(array);
    const Type_code operand = element_operand_type(array, element, array_signed, bitwise_operand);
    const std::string temporary = next_expression_temp(operand);
    // The element keeps its array's sign in the temporary; under "&", "|" or "^" it is its
    // own bits, as an unsigned value is.
    const bool element_signed = array_signed == 1 && is_integer_type(operand) && !bitwise_operand;
    element_load_of_array(array, operand, temporary, array_signed);
    // A widened element is a plain value of the working type.
    const Type_code taking_part = operand == element ? array : operand;
    current_value.name = temporary;
    current_value.type = operand;
    current_value.is_signed = element_signed;
    current_value.unsigned_dword = operand == type_dword && array_signed == 0;
    current_value.own_bits =
        bitwise_operand && array_signed == 1 && is_integer_type(operand) ? width_rank(operand) : 0;
    pending_sign = sign;
    next_expr_char();
    skip_expr_blanks();

    saved.restore();
    note_value_written(temporary);
    return taking_part;
}

void compile_expression_into(std::uint8_t, Type_code type, const std::string& destination,
                             std::uint8_t bit, bool destination_signed) {
    compile_expression(type, destination, bit, destination_signed);
}

void reset_parser_state() {
    current_value = Expression_value();
    Expression_stack.assign(100, Expression_value());
    expression_operand_count = 0;
    expression_start_top = 7;
    expression_operations_compiled = 0;
    expression_value_signed = 0;
    last_operation_signed = false;
    level_took_signed_operand = false;
    expression_met_signed = false;
    operator_before_factor = 0;
    factor_right_of = 0;
}
