#include "compiler/expr/Operation_record.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Parser.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

Operation_record operation_record;
std::int32_t expression_stack_top = 7;

namespace {

// The temporary the expression wrote last: the step that wrote it stored it from a register
// just before, where a member that loads it first finds it again.
std::string value_written;
// Whether that is an operation's result (not a widened or loaded operand).
bool result_written_last = false;

} // namespace

void note_value_written(const std::string& name) {
    value_written = name;
    result_written_last = false;
}

bool is_operator_code(int code) {
    return (code >= 0 && code <= 11) || code == 17 || code == 18 || (code >= 21 && code <= 25) ||
           code == 28 || code == 29;
}

std::string combination_text(const Operand_combination& combination) {
    std::string text(kind_letter(combination.left));
    text += kind_letter(combination.right);
    text += kind_letter(combination.dest);
    return text;
}

Operand_kind kind_letter_of_type(std::int32_t type) {
    switch (type) {
    case type_byte:
    case type_byte_array:
        return Operand_kind::B;
    case type_word:
    case type_word_array:
        return Operand_kind::W;
    case type_dword:
    case type_dword_array:
        return Operand_kind::D;
    case type_bit:
        return Operand_kind::T;
    case type_float:
    case type_float_array:
        return Operand_kind::F;
    case type_double:
        return Operand_kind::X;
    case type_int_constant:
        return Operand_kind::C;
    case type_negative_constant:
        return Operand_kind::S;
    case type_complemented_constant:
        return Operand_kind::N;
    case type_wreg:
        return Operand_kind::A;
    case type_string:
        return Operand_kind::Z;
    default:
        return Operand_kind::none;
    }
}

bool constant_is_signed(const std::string& text, std::int32_t type) {
    if (type == type_negative_constant) return true;
    return (type == type_int_constant || type == type_float_constant) && !text.empty() &&
           text[0] == '-';
}

bool is_constant_kind(std::int32_t type) {
    return type == type_int_constant || type == type_negative_constant ||
           type == type_complemented_constant;
}

bool is_compiler_temporary(const std::string& name) {
    return get_symbol_category(mangle_short_name_text(name)) == category_system;
}

namespace {

// "PP" and the number, laid out in one text.
std::string stack_temporary_name(std::int32_t n) {
    char name[16] = {'P', 'P'};
    const char* const end = std::to_chars(name + 2, name + sizeof name, n).ptr;
    return std::string(name, static_cast<std::size_t>(end - name));
}

bool same_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        return upper(x) == upper(y);
    });
}

// True when an operand still to be read holds the stack temporary: a stack entry below the
// top (an enclosing or earlier operand, a built-in's result pushed there) or the right operand.
bool stack_temporary_held(const std::string& name) {
    if (same_name(current_value.name, name)) return true;
    const std::int32_t top = std::min<std::int32_t>(
        expression_stack_top, static_cast<std::int32_t>(Expression_stack.size()));
    for (std::int32_t i = 0; i < top; ++i)
        if (same_name(Expression_stack[static_cast<std::size_t>(i)].name, name)) return true;
    return false;
}

// The intermediate of a three-operand expression: "PP" + (top - 1), but never below the top at
// which this expression began (nor below 7) and never one that an operand still holds.
std::string three_operand_intermediate() {
    std::int32_t n = std::max({expression_stack_top - 1, expression_start_top, 7});
    std::string name = stack_temporary_name(n);
    while (stack_temporary_held(name)) name = stack_temporary_name(++n);
    return name;
}

void take_right_operand(const Expression_value& value) {
    operation_record.right = value;
    operation_record.right_kind = kind_letter_of_type(value.type);
}

void take_left_kind() {
    operation_record.left_kind = kind_letter_of_type(operation_record.left.type);
}

void write_target() {
    operation_record.dest.name = operation_record.target_name;
    operation_record.dest.type = operation_record.target_type;
    operation_record.dest.bit = operation_record.target_bit;
    operation_record.dest_kind = kind_letter_of_type(operation_record.target_type);
    // A float or double result converts into an integer target by the sign the target holds
    // (a view's own), whatever the operands.
    const Type_code working = Working_type();
    const std::int32_t target = operation_record.target_type;
    if ((working == type_float || working == type_double) &&
        (target == type_byte || target == type_word || target == type_dword))
        operation_record.dest.is_signed = operation_record.target_signed;
}

void write_stack_temporary(const std::string& name) {
    operation_record.dest.name = name;
    operation_record.dest.type = Working_type();
    operation_record.dest.bit = 0;
    operation_record.dest_kind = kind_letter_of_type(Working_type());
}

bool is_integer_working_type() {
    const Type_code working = Working_type();
    return working == type_word || working == type_dword;
}

bool is_bitwise(int code) {
    return code == operator_code::bitwise_and || code == operator_code::bitwise_or ||
           code == operator_code::bitwise_xor;
}

// "&", "|" and "^" of two signed operands work as signed: a signed value that stands as its
// own bits counts as the signed value it is.
bool signed_bitwise(const Operation_record& record) {
    return is_bitwise(record.operator_code) &&
           (record.left.own_bits != 0 || record.left.is_signed) &&
           (record.right.own_bits != 0 || record.right.is_signed);
}

// The sign of the operation's value, read before the operation is written: an operation on a
// signed operand is signed. The bitwise operators give a bit pattern, which holds none, unless
// both their operands are signed; the digit, the reversal and the high and middle products
// give digits and bit patterns; a shift has its left operand's, except two constants shifted
// right, which fold with zeros into a constant that holds no sign from a count of 1 up.
bool result_is_signed(const Operation_record& record) {
    if (!is_integer_working_type()) return false;
    switch (record.operator_code) {
    case operator_code::bitwise_and:
    case operator_code::bitwise_or:
    case operator_code::bitwise_xor:
        return signed_bitwise(record);
    case operator_code::digit:
    case operator_code::reverse:
    case operator_code::multiply_high:
    case operator_code::multiply_middle:
        return false;
    case operator_code::shift_right:
    case operator_code::signed_shift_right:
        if (is_constant_kind(record.left.type) && is_constant_kind(record.right.type) &&
            constant_operand_value(record.right.name) != 0)
            return false;
        return record.left.is_signed;
    case operator_code::shift_left:
    case operator_code::signed_shift_left:
        return record.left.is_signed;
    default:
        return record.left.is_signed || record.right.is_signed;
    }
}

// The operation's value, in the temporary it wrote, becomes the current one with the sign the
// operation gave it.
void move_on_to(const std::string& name) {
    note_value_written(name);
    result_written_last = true;
    current_value.name = name;
    current_value.type = Working_type();
    current_value.is_signed = operation_record.dest.is_signed;
    current_value.unsigned_dword = false;
    current_value.own_bits = 0;
    ++operation_counter;
}

// Four or more operands: every pushed operand sits in its own temporary "PP" + top, and each
// operation writes its result back there, so an operator's value is where its left operand
// was pushed; the last operation writes the target.
void compile_stacked_operation() {
    take_left_kind();
    take_right_operand(current_value);
    const std::string own = stack_temporary_name(expression_stack_top);
    const bool last = operation_counter + 1 == expression_operand_count;
    const Type_code working = Working_type();
    const bool wide = working == type_dword || working == type_float || working == type_double;
    const bool result_signed = result_is_signed(operation_record);
    operation_record.dest.is_signed = result_signed;
    if (wide && !last) {
        // Declared for the result; the left operand stays the one popped (a constant that a
        // shift folds is not the temporary).
        const std::string left = operation_record.left.name;
        new_stack_temporary(working);
        operation_record.left.name = left;
    }
    if (last)
        write_target();
    else
        write_stack_temporary(own);
    emit_binary_operation();
    if (wide && last) new_stack_temporary(working);
    move_on_to(own);
}

// ---- Operands widened by their own sign ----

// The width in bytes of an integer byte, word or dword operand or destination; 0 for every
// other kind, which is never widened here.
int integer_width(Operand_kind kind) {
    switch (kind) {
    case Operand_kind::B:
        return 1;
    case Operand_kind::W:
        return 2;
    case Operand_kind::D:
        return 4;
    default:
        return 0;
    }
}

bool is_signed_arithmetic(int code) {
    return code == operator_code::signed_add || code == operator_code::signed_subtract ||
           code == operator_code::signed_multiply || code == operator_code::signed_divide ||
           code == operator_code::signed_remainder;
}

// The width an unsigned byte or word operand of a signed operation must arrive in, or 0 when
// it may go as it is. The signed members extend every narrower operand by sign, so an
// unsigned one goes one width up, zero-extended, where its top bit is clear: for a quotient
// or a remainder always, since they depend on the whole value; for a sum, a difference or a
// product only below the destination's width, whose low bits are all that is kept. A
// temporary goes by the sign it recorded.
int arriving_width(int code, Operand_kind kind, const Expression_value& value, int dest_width) {
    const int width = integer_width(kind);
    if (width != 1 && width != 2) return 0;
    if (!is_signed_arithmetic(code) || value.is_signed) return 0;
    const bool whole_value =
        code == operator_code::signed_divide || code == operator_code::signed_remainder;
    return whole_value || width < dest_width ? width * 2 : 0;
}

// The operand into a fresh expression temporary of that width, zero-extended: the movers
// extend an unsigned source into an unsigned destination with zeros.
void widen_operand(Expression_value& value, Operand_kind& kind, int width) {
    const Type_code wide = width == 2 ? type_word : type_dword;
    const std::string temporary = next_expression_temp(wide);
    if (kind == Operand_kind::B && width == 2)
        move_byte_to_word(value.name, temporary, {false, false});
    else if (kind == Operand_kind::B)
        move_byte_to_dword(value.name, temporary, {false, false});
    else
        move_word_to_dword(value.name, temporary, {false, false});
    note_value_written(temporary);
    value.name = temporary;
    value.type = wide;
    value.is_signed = false;
    kind = width == 2 ? Operand_kind::W : Operand_kind::D;
}

// The operands of "&", "|" and "^" at the working width. A signed value worked out in the
// expression (a procedure's or a built-in's result, held in a narrower temporary) goes into a
// fresh temporary of the working width by its sign, as it stands at that width. A variable's or
// an element's own bits go as they are, widened with zeros by the member, unless both operands
// are signed: then each is widened by its sign, the own bits a temporary holds of a signed
// value included.
void widen_signed_results_of_bitwise(Operation_record& record) {
    if (!is_bitwise(record.operator_code)) return;
    const Type_code working = Working_type();
    if (working != type_word && working != type_dword) return;
    const int width = working == type_dword ? 4 : 2;
    const bool both_signed = signed_bitwise(record);
    const auto widen = [width, both_signed](Expression_value& value, Operand_kind& kind) {
        const std::string& text = value.name;
        const std::int32_t own_bits = value.own_bits;
        const int held = integer_width(kind);
        const int own = held != 0 && own_bits != 0 ? std::min(held, own_bits) : held;
        if (own == 0 || own >= width) return;
        if (!both_signed && (own_bits != 0 || !value.is_signed || !is_compiler_temporary(text)))
            return;
        // A temporary holding a signed value's own bits holds that signed value.
        const bool source_signed =
            value.is_signed || (own_bits != 0 && is_compiler_temporary(text));
        const Type_code wide = width == 2 ? type_word : type_dword;
        const std::string temporary = next_expression_temp(wide);
        if (own == 1 && width == 2)
            move_byte_to_word_signed(text, temporary, source_signed);
        else if (own == 1)
            move_byte_to_dword_signed(text, temporary, source_signed);
        else
            move_word_to_dword_signed(text, temporary, source_signed);
        note_value_written(temporary);
        value.name = temporary;
        value.type = wide;
        value.is_signed = true;
        kind = width == 2 ? Operand_kind::W : Operand_kind::D;
    };
    widen(record.left, record.left_kind);
    widen(record.right, record.right_kind);
}

bool is_real_kind(Operand_kind kind) {
    return kind == Operand_kind::F || kind == Operand_kind::X;
}

void widen_operands_by_own_sign(Operation_record& record) {
    int dest_width = integer_width(record.dest_kind);
    if (is_real_kind(record.dest_kind)) {
        // Two integers into a float or a double meet in an integer of up to 32 bits before
        // it is converted; a real operand converts the other one by its own sign itself.
        if (is_real_kind(record.left_kind) || is_real_kind(record.right_kind)) return;
        dest_width = 4;
    } else if (dest_width == 0 && record.dest_kind != Operand_kind::T &&
               record.dest_kind != Operand_kind::A) {
        return;
    }
    const int code = record.operator_code;
    const int left_width = arriving_width(code, record.left_kind, record.left, dest_width);
    if (left_width != 0) widen_operand(record.left, record.left_kind, left_width);
    const int right_width = arriving_width(code, record.right_kind, record.right, dest_width);
    if (right_width != 0) widen_operand(record.right, record.right_kind, right_width);
    // A sum or a product takes its right operand first: the left one widened alone goes
    // right, where the member finds it still in W0, as it does when it is written right.
    const bool commutative =
        code == operator_code::signed_add || code == operator_code::signed_multiply;
    if (commutative && left_width != 0 && right_width == 0 &&
        integer_width(record.right_kind) != 0) {
        std::swap(record.left, record.right);
        std::swap(record.left_kind, record.right_kind);
    }
}

// A signed quotient or remainder of a dword with no sign, which the signed routine would read
// as negative from 2^31 up: the routine is told to take it unsigned, and two such dwords
// divide unsigned. A constant written without a minus from 2^31 up, in a 32-bit unit, is one
// of them.
Unsigned_dword_operand unsigned_dword_division(Operation_record& record) {
    const int code = record.operator_code;
    if (code != operator_code::signed_divide && code != operator_code::signed_remainder)
        return Unsigned_dword_operand::none;
    // A temporary holds the sign of the value worked out into it.
    const auto unsigned_temporary = [](const Expression_value& value) {
        return !value.is_signed && is_compiler_temporary(value.name);
    };
    const auto large_constant = [](const Expression_value& value) {
        return value.type == type_int_constant && Working_type() == type_dword &&
               !value.is_signed && (constant_operand_value(value.name) & 0x80000000u) != 0;
    };
    const bool left = (record.left_kind == Operand_kind::D &&
                       (record.left.unsigned_dword || unsigned_temporary(record.left))) ||
                      (record.left_kind == Operand_kind::C && large_constant(record.left));
    const bool right = (record.right_kind == Operand_kind::D &&
                        (record.right.unsigned_dword || unsigned_temporary(record.right))) ||
                       (record.right_kind == Operand_kind::C && large_constant(record.right));
    if (left && right) {
        record.operator_code =
            code == operator_code::signed_divide ? operator_code::divide : operator_code::remainder;
        return Unsigned_dword_operand::none;
    }
    if (left) return Unsigned_dword_operand::dividend;
    if (right) return Unsigned_dword_operand::divisor;
    return Unsigned_dword_operand::none;
}

// The operator codes of the signed members, which the comment line marks with "s".
bool is_signed_code(int code) {
    return is_signed_arithmetic(code) || code == operator_code::signed_shift_left ||
           code == operator_code::signed_shift_right;
}

bool is_commutative(int code) {
    return code == operator_code::add || code == operator_code::signed_add ||
           code == operator_code::multiply || code == operator_code::signed_multiply ||
           is_bitwise(code);
}

// The operand whose load the members can spare when it was just stored: a product's left one,
// which they load into W0 (W0:W1) beside the right one they read from memory (or W2:W3); a
// sum's and a bitwise operation's right one, which they load first.
bool loads_left_first(int code) {
    return code == operator_code::multiply || code == operator_code::signed_multiply;
}

bool written_last(const Expression_value& value) {
    return !value_written.empty() && same_name(value.name, value_written);
}

// The operands of a sum, a product or a bitwise operation in the order its members load best,
// whichever side of the operator each was written on: the value written last goes where the
// members load it first, so that its load from the store just before falls away; an operation's
// result beside a constant goes left, where the members load it before they take the constant.
void order_commutative_operands(Operation_record& record) {
    if (!is_commutative(record.operator_code) || !is_integer_working_type()) return;
    const bool left_constant = is_constant_kind(record.left.type);
    const bool right_constant = is_constant_kind(record.right.type);
    if (left_constant && right_constant) return;
    bool swap = false;
    if (left_constant)
        swap = written_last(record.right) && result_written_last;
    else if (!right_constant && written_last(record.left) != written_last(record.right))
        swap = written_last(record.left) != loads_left_first(record.operator_code);
    if (!swap) return;
    std::swap(record.left, record.right);
    std::swap(record.left_kind, record.right_kind);
}

} // namespace

void compile_one_operand_operation() {
    take_left_kind();
    take_right_operand(Expression_value{"0", type_int_constant, 0, false});
    operation_record.dest.is_signed = result_is_signed(operation_record);
    write_target();
    emit_binary_operation();
}

void compile_two_operand_operation() {
    take_left_kind();
    take_right_operand(current_value);
    operation_record.dest.is_signed = result_is_signed(operation_record);
    write_target();
    emit_binary_operation();
}

void compile_three_operand_operation() {
    take_left_kind();
    take_right_operand(current_value);
    const std::string intermediate = three_operand_intermediate();
    const bool last = operation_counter + 1 == 3;
    const bool result_signed = result_is_signed(operation_record);
    operation_record.dest.is_signed = result_signed;
    if (last) {
        write_target();
    } else {
        declare_stack_temporary(intermediate, Working_type());
        write_stack_temporary(intermediate);
    }
    emit_binary_operation();
    move_on_to(intermediate);
}

void compile_binary_operation() {
    operation_record.combination = Operand_combination();
    switch (expression_operand_count) {
    case 1:
        compile_one_operand_operation();
        break;
    case 2:
        compile_two_operand_operation();
        break;
    case 3:
        compile_three_operand_operation();
        break;
    default:
        compile_stacked_operation();
        break;
    }
}

void emit_binary_operation() {
    Operation_record& record = operation_record;
    const Unsigned_dword_operand unsigned_operand = unsigned_dword_division(record);
    widen_operands_by_own_sign(record);
    widen_signed_results_of_bitwise(record);
    order_commutative_operands(record);
    record.combination = {record.left_kind, record.right_kind, record.dest_kind};
    if (show_expression_parts == 1)
        emit_line(std::string(is_signed_code(record.operator_code) ? "; s" : "; ") +
                  record.operator_name + "_" + combination_text(record.combination) + " " +
                  record.left.name + "," + record.right.name + "," + record.dest.name);
    unsigned_dword_operand = unsigned_operand;
    dispatch_binary_operation();
    unsigned_dword_operand = Unsigned_dword_operand::none;
}

void reset_operation_record_state() {
    operation_record = Operation_record();
    operation_counter = 1;
    expression_stack_top = 7;
    value_written.clear();
}
