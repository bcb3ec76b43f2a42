#include "compiler/compare/Compare_float.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace {

// The mode of a branch member that jumps when its relation fails.
constexpr int jump_when_false_mode = 2;

// W registers as a set: bit n stands for Wn.
using Register_set = std::uint32_t;

constexpr int first_pair = 0;  // W0:W1, "WREG0"
constexpr int second_pair = 2; // W2:W3, "WREG2"
// W4 to W7, which the conversion routines change.
constexpr Register_set conversion_scratch = 0xF0;

Register_set pair_registers(int pair) {
    return Register_set{3} << pair;
}

std::string pair_name(int pair) {
    return "WREG" + std::to_string(pair);
}

// How one operand is brought into a register pair as a float.
enum class Load_form : std::uint8_t {
    float_move, // a float, copied
    conversion, // a byte, word, dword or bit, through its conversion routine
    constant,   // a constant text, loaded as a float
    zero,       // W2:W3 cleared by one multiply
};

struct Float_load {
    Load_form form;
    int pair;
    std::string text; // the operand or the constant text
    Compare_kind kind = Compare_kind::fl;
    std::uint8_t bit = 0;
    Integer_conversion integers = Integer_conversion::by_declaration;
    bool is_signed = false; // the integer's own sign, which a conversion by it reads
};

Register_set registers_read(const Float_load& load) {
    switch (load.form) {
    case Load_form::float_move:
        return compare_operand_registers(load.text, 2);
    case Load_form::conversion:
        return compare_operand_registers(load.text, load.kind == Compare_kind::dw ? 2 : 1);
    case Load_form::constant:
    case Load_form::zero:
        return 0;
    }
    return 0;
}

// A conversion works in W0:W1 and is then moved to its pair; its routine keeps W2:W3 but not
// W4 to W7 (the sign, the addition of the unsigned dword's halves). The other forms write their
// pair only.
Register_set registers_written(const Float_load& load) {
    if (load.form == Load_form::conversion)
        return pair_registers(first_pair) | conversion_scratch | pair_registers(load.pair);
    return pair_registers(load.pair);
}

// The second load reads nothing the first has overwritten, and leaves the first's pair alone.
bool safe_order(const Float_load& first, const Float_load& second) {
    return (registers_written(first) & registers_read(second)) == 0 &&
           (registers_written(second) & pair_registers(first.pair)) == 0;
}

void write_load(const Float_load& load) {
    const std::string dst = pair_name(load.pair);
    switch (load.form) {
    case Load_form::float_move:
        move_float_to_float(load.text, dst);
        return;
    case Load_form::constant:
        load_float_constant(load.text, dst);
        return;
    case Load_form::zero:
        emit_instruction("Mul.uu W2,#0,W2");
        return;
    case Load_form::conversion: {
        const bool as_signed = load.integers == Integer_conversion::signed_value;
        switch (load.kind) {
        case Compare_kind::bt:
            if (as_signed)
                convert_byte_to_float_twos_complement(load.text, dst);
            else
                convert_byte_to_float(load.text, dst, load.is_signed);
            return;
        case Compare_kind::wd:
            if (as_signed)
                convert_word_to_float_twos_complement(load.text, dst);
            else
                convert_word_to_float(load.text, dst, load.is_signed);
            return;
        case Compare_kind::dw:
            if (as_signed)
                convert_dword_to_float_twos_complement(load.text, dst);
            else
                convert_dword_to_float(load.text, dst, load.is_signed);
            return;
        case Compare_kind::bi:
            convert_bit_to_float(load.text, load.bit, dst);
            return;
        default:
            throw std::logic_error("a float compare converts a byte, word, dword or bit");
        }
    }
    }
}

// The two loads in the given order unless that would overwrite an operand not yet read, or
// the first's result; then in the other order. When neither order is safe (a float operand
// held in the registers that the other load needs) that float waits on the stack meanwhile.
void place_operands(const Float_load& first, const Float_load& second) {
    if (current_pass != 4) {
        // No text is kept yet: only a conversion leaves more, the request of its routine.
        if (first.form == Load_form::conversion) write_load(first);
        if (second.form == Load_form::conversion) write_load(second);
        return;
    }
    if (safe_order(first, second)) {
        write_load(first);
        write_load(second);
        return;
    }
    if (safe_order(second, first)) {
        write_load(second);
        write_load(first);
        return;
    }
    const bool second_waits = second.form == Load_form::float_move && registers_read(second) != 0;
    const Float_load& waiting = second_waits ? second : first;
    const Float_load& other = second_waits ? first : second;
    // Only a float held in registers blocks both orders: the other forms read no register that
    // a float load writes, or are written first.
    if (waiting.form != Load_form::float_move)
        throw std::logic_error("no order of the float compare's loads keeps both operands");
    move_float_to_float(waiting.text, "[W15++]");
    write_load(other);
    move_float_to_float("[--W15]", pair_name(waiting.pair));
}

Float_load load_of(const Float_operand& o, Integer_conversion integers) {
    switch (o.kind) {
    case Compare_kind::fl:
        return {Load_form::float_move, o.pair, o.text};
    case Compare_kind::nm:
        return {Load_form::constant, o.pair, o.text};
    default:
        return {Load_form::conversion, o.pair, o.text, o.kind, o.bit, integers, o.is_signed};
    }
}

// The direct form: the entry's flag, the operands, the call and the branch.
void compare_through_routine(const Branch_compare_row& row, const Member_arguments& a,
                             const Float_load& first, const Float_load& second) {
    const std::string entry(float_compare_entry(row.op, a.mode));
    request_library_routine(entry);
    place_operands(first, second);
    emit_call(entry);
    emit_bra_cond(row.condition, a.label);
}

Float_load float_move(const std::string& text, int pair) {
    return {Load_form::float_move, pair, text};
}
Float_load constant_load(const std::string& text, int pair) {
    return {Load_form::constant, pair, text};
}
Float_load conversion(Compare_kind kind, const std::string& text, std::uint8_t bit, int pair,
                      Integer_conversion integers, bool is_signed) {
    return {Load_form::conversion, pair, text, kind, bit, integers, is_signed};
}

bool is_far_operand(const std::string& text) {
    return is_far_address(get_operand_address(text));
}

// One float variable on both sides, by address; operands through a pointer never are.
bool same_float_variable(const Member_arguments& a) {
    const std::int32_t left = get_operand_address(a.left);
    const std::int32_t right = get_operand_address(a.right);
    return left == right && left != -1;
}

// The relation of a variable with itself: GE and LE hold, GT and LT do not.
void settle_same_variable(const Branch_compare_row& row, const Member_arguments& a) {
    if (row.op == Compare_operator::ge || row.op == Compare_operator::le) emit_goto(a.label);
}

// Two floats, the left into W0:W1 and the right into W2:W3; a far left one is moved second.
void compare_two_floats(const Branch_compare_row& row, const Member_arguments& a) {
    const Float_load left = float_move(a.left, first_pair);
    const Float_load right = float_move(a.right, second_pair);
    if (is_far_operand(a.left))
        compare_through_routine(row, a, right, left);
    else
        compare_through_routine(row, a, left, right);
}

bool is_equality(Compare_operator op) {
    return op == Compare_operator::eq || op == Compare_operator::ne;
}

} // namespace

std::string_view float_compare_entry(Compare_operator op, int mode) {
    // A branch that jumps when its relation fails (mode 2) is the member of the complementary
    // relation: it calls the entry of the relation it complements, whose unordered result
    // (1) takes its own branch, so that a NaN jumps. Every other call takes the relation's own
    // entry, whose unordered result (-1) falls through.
    const bool complemented = mode == jump_when_false_mode;
    switch (op) {
    // "___nesf2" returns 0 for equal operands; its result for an unordered pair (a NaN on
    // either side) must be nonzero, so that EQ falls through and NE jumps on a NaN.
    case Compare_operator::eq:
    case Compare_operator::ne:
        return "___nesf2";
    case Compare_operator::ge:
        return complemented ? "___ltsf2" : "___gesf2";
    case Compare_operator::gt:
        return complemented ? "___lesf2" : "___gtsf2";
    default:
        throw std::logic_error("LE and LT of floats are mirrors of GE and GT");
    }
}

std::string float_constant_text(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

void compare_value_with_float(const Branch_compare_row& row, const Member_arguments& a) {
    compare_value_with_float(row, a, Integer_conversion::by_declaration);
}

void compare_value_with_float(const Branch_compare_row& row, const Member_arguments& a,
                              Integer_conversion integers) {
    if (row.left != Compare_kind::nm) {
        compare_through_routine(
            row, a, float_move(a.right, second_pair),
            conversion(row.left, a.left, a.left_bit, first_pair, integers, left_operand_signed(a)));
        return;
    }
    if (!is_equality(row.op)) {
        compare_through_routine(row, a, float_move(a.right, second_pair),
                                constant_load(a.left, first_pair));
        return;
    }
    const double value = read_compare_number(a.left);
    if (value == 0) {
        // Equality does not mind that the operands stand the other way round here.
        compare_through_routine(row, a, Float_load{Load_form::zero, second_pair, ""},
                                float_move(a.right, first_pair));
        return;
    }
    compare_through_routine(row, a, float_move(a.right, second_pair),
                            constant_load(float_constant_text(value), first_pair));
}

void compare_float_with_value(const Branch_compare_row& row, const Member_arguments& a) {
    compare_float_with_value(row, a, Integer_conversion::by_declaration);
}

void compare_float_with_value(const Branch_compare_row& row, const Member_arguments& a,
                              Integer_conversion integers) {
    const Float_load left = float_move(a.left, first_pair);
    if (row.right != Compare_kind::nm) {
        compare_through_routine(row, a,
                                conversion(row.right, a.right, a.right_bit, second_pair, integers,
                                           right_operand_signed(a)),
                                left);
        return;
    }
    const double value = read_compare_number(a.right);
    if (row.op == Compare_operator::gt) {
        compare_through_routine(row, a, constant_load(float_constant_text(value), second_pair),
                                left);
        return;
    }
    // Zero too goes through the entry: a test of the sign bit alone would find -0.0 below 0.
    const bool far = is_far_operand(a.left);
    const Float_load constant = constant_load(a.right, second_pair);
    if (far)
        compare_through_routine(row, a, constant, left);
    else
        compare_through_routine(row, a, left, constant);
}

void compare_float_with_float(const Branch_compare_row& row, const Member_arguments& a) {
    if (!is_equality(row.op) && same_float_variable(a)) {
        settle_same_variable(row, a);
        return;
    }
    compare_two_floats(row, a);
}

void compare_float_pair_mirrored(const Branch_compare_row& row, const Member_arguments& a) {
    if (same_float_variable(a)) {
        settle_same_variable(row, a);
        return;
    }
    call_member(row.forward_to, exchanged_arguments(a));
}

void load_float_operands(const Float_operand& first, const Float_operand& second,
                         Integer_conversion integers) {
    place_operands(load_of(first, integers), load_of(second, integers));
}
