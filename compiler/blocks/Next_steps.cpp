/*
 * Writes the code that ends a pass of a FOR loop: the step is added to or subtracted from the loop
 * variable and control jumps back to the loop's test. A constant table holds one row for each
 * pairing of direction, variable type and step type, and a caller looks a row up first, then hands
 * it to the writer. The writer converts the step if the row asks for it, calls the row's
 * arithmetic member and chooses the jump. Signed forms jump back unconditionally, while unsigned
 * ones follow the row's jump kind, which may read the carry the arithmetic left. That makes the
 * order of the written instructions part of the contract.
 */
#include "compiler/blocks/Next_steps.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/symbols/Part_names.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {

using C = Next_conversion;
using J = Next_jump;
using G = Next_guard_load;

// clang-format off
constexpr std::array<Next_step_row, 60> rows{{
    // Upward steps.
    {"Next_byte_byte_DS", "byte", "byte", true, "ADD__BT__BT__BT", "SADD__BT__BT__BT"},
    // A wider step into a byte adds its low byte; a step whose upper bytes are not zero ends
    // the loop.
    {"Next_byte_word_DS", "byte", "word", true, "ADD__BT__WD__BT", "SADD__BT__WD__BT",
     C::none, false, J::guard, 0, G::byte_to_byte},
    {"Next_byte_num_dword_DS", "byte", "dword", true, "ADD__BT__DW__BT", "SADD__BT__DW__BT",
     C::none, false, J::guard, 0, G::byte_to_w0},
    {"Next_byte_float_DS", "byte", "float", true, "ADD__BT__BT__BT", "SADD__BT__BT__BT",
     C::float_to_byte},
    {"Next_byte_double_DS", "byte", "double", true, "ADD__BT__BT__BT", "SADD__BT__BT__BT",
     C::double_to_byte, true},
    {"Next_byte_num_DS", "byte", "num", true, "ADD__BT__NM__BT", "SADD__BT__NM__BT",
     C::none, false, J::range, 255},
    {"Next_word_byte_DS", "word", "byte", true, "ADD__WD__BT__WD", "SADD__WD__BT__WD"},
    {"Next_word_word_DS", "word", "word", true, "ADD__WD__WD__WD", "SADD__WD__WD__WD"},
    {"Next_word_dword_DS", "word", "dword", true, "ADD__WD__WD__WD", "SADD__WD__WD__WD",
     C::none, false, J::guard, 0, G::byte_to_byte},
    {"Next_word_float_DS", "word", "float", true, "ADD__WD__WD__WD", "SADD__WD__WD__WD",
     C::float_to_word},
    {"Next_word_double_DS", "word", "double", true, "ADD__WD__WD__WD", "SADD__WD__WD__WD",
     C::double_to_word},
    {"Next_word_num_DS", "word", "num", true, "ADD__WD__NM__WD", "SADD__WD__NM__WD",
     C::none, false, J::range, 65535},
    {"Next_dword_byte_DS", "dword", "byte", true, "ADD__DW__BT__DW", "SADD__DW__BT__DW",
     C::none, false, J::go_to},
    {"Next_dword_word_DS", "dword", "word", true, "ADD__DW__WD__DW", "SADD__DW__WD__DW",
     C::none, false, J::go_to},
    {"Next_dword_dword_DS", "dword", "dword", true, "ADD__DW__DW__DW", "SADD__DW__DW__DW",
     C::none, false, J::go_to},
    {"Next_dword_float_DS", "dword", "float", true, "ADD__DW__FL__DW", "SADD__DW__FL__DW",
     C::none, false, J::go_to},
    {"Next_dword_double_DS", "dword", "double", true, "ADD__DW__DB__DW", "SADD__DW__DB__DW",
     C::none, false, J::go_to},
    {"Next_dword_num_DS", "dword", "num", true, "ADD__DW__NM__DW", "SADD__DW__NM__DW",
     C::none, false, J::go_to},
    {"Next_float_byte_DS", "float", "byte", true, "ADD__FL__BT__FL", "SADD__FL__BT__FL",
     C::none, false, J::go_to},
    {"Next_float_word_DS", "float", "word", true, "ADD__FL__WD__FL", "SADD__FL__WD__FL",
     C::none, false, J::go_to},
    {"Next_float_dword_DS", "float", "dword", true, "ADD__FL__DW__FL", "SADD__FL__DW__FL",
     C::none, false, J::go_to},
    {"Next_float_float_DS", "float", "float", true, "ADD__FL__FL__FL", {},
     C::none, false, J::go_to},
    {"Next_float_double_DS", "float", "double", true, "ADD__FL__DB__FL", {},
     C::none, false, J::go_to},
    {"Next_float_num_DS", "float", "num", true, "ADD__FL__NM__FL", {},
     C::none, false, J::go_to},
    {"Next_double_byte_DS", "double", "byte", true, "ADD__DB__BT__DB", "SADD__DB__BT__DB",
     C::none, false, J::go_to},
    {"Next_double_word_DS", "double", "word", true, "ADD__DB__WD__DB", "SADD__DB__WD__DB",
     C::none, false, J::go_to},
    {"Next_double_dword_DS", "double", "dword", true, "ADD__DB__DW__DB", "SADD__DB__DW__DB",
     C::none, false, J::go_to},
    {"Next_double_float_DS", "double", "float", true, "ADD__DB__FL__DB", {},
     C::none, false, J::go_to},
    {"Next_double_double_DS", "double", "double", true, "ADD__DB__DB__DB", {},
     C::none, false, J::go_to},
    {"Next_double_num_DS", "double", "num", true, "ADD__DB__NM__DB", {},
     C::none, false, J::go_to},

    // Downward steps.
    {"Next_Neg_byte_byte_DS", "byte", "byte", false, "SUB__BT__BT__BT", "SSUB__BT__BT__BT"},
    {"Next_Neg_byte_word_DS", "byte", "word", false, "SUB__BT__BT__BT", "SSUB__BT__BT__BT",
     C::none, false, J::guard, 0, G::byte_to_byte},
    {"Next_Neg_byte_dword_DS", "byte", "dword", false, "SUB__BT__BT__BT", "SSUB__BT__BT__BT",
     C::none, false, J::guard, 0, G::byte_to_w0},
    {"Next_Neg_byte_float_DS", "byte", "float", false, "SUB__BT__BT__BT", "SSUB__BT__BT__BT",
     C::float_to_byte},
    {"Next_Neg_byte_double_DS", "byte", "double", false, "SUB__BT__BT__BT", "SSUB__BT__BT__BT",
     C::double_to_byte},
    {"Next_Neg_byte_num_DS", "byte", "num", false, "SUB__BT__NM__BT", "SSUB__BT__NM__BT",
     C::none, false, J::range, 255},
    {"Next_Neg_word_byte_DS", "word", "byte", false, "SUB__WD__BT__WD", "SSUB__WD__BT__WD"},
    {"Next_Neg_word_word_DS", "word", "word", false, "SUB__WD__WD__WD", "SSUB__WD__WD__WD"},
    {"Next_Neg_word_dword_DS", "word", "dword", false, "SUB__WD__WD__WD", "SSUB__WD__WD__WD",
     C::none, false, J::guard, 0, G::byte_to_w0},
    {"Next_Neg_word_float_DS", "word", "float", false, "SUB__WD__WD__WD", "SSUB__WD__WD__WD",
     C::float_to_word},
    {"Next_Neg_word_double_DS", "word", "double", false, "SUB__WD__WD__WD", "SSUB__WD__WD__WD",
     C::double_to_word},
    {"Next_Neg_word_num_DS", "word", "num", false, "SUB__WD__NM__WD", "SSUB__WD__NM__WD",
     C::none, false, J::range, 65535},
    {"Next_Neg_dword_num_byte_DS", "dword", "byte", false, "SUB__DW__BT__DW", "SSUB__DW__BT__DW"},
    {"Next_Neg_dword_word_DS", "dword", "word", false, "SUB__DW__WD__DW", "SSUB__DW__WD__DW"},
    {"Next_Neg_dword_dword_DS", "dword", "dword", false, "SUB__DW__DW__DW", "SSUB__DW__DW__DW"},
    {"Next_Neg_dword_float_DS", "dword", "float", false, "SUB__DW__FL__DW", "SSUB__DW__FL__DW",
     C::none, false, J::go_to},
    {"Next_Neg_dword_double_DS", "dword", "double", false, "SUB__DW__DB__DW", "SSUB__DW__DB__DW",
     C::none, false, J::go_to},
    {"Next_Neg_dword_num_DS", "dword", "num", false, "SUB__DW__NM__DW", "SSUB__DW__NM__DW"},
    {"Next_Neg_float_byte_DS", "float", "byte", false, "SUB__FL__BT__FL", "SSUB__FL__BT__FL",
     C::none, false, J::go_to},
    {"Next_Neg_float_word_DS", "float", "word", false, "SUB__FL__WD__FL", "SSUB__FL__WD__FL",
     C::none, false, J::go_to},
    {"Next_Neg_float_dword_DS", "float", "dword", false, "SUB__FL__DW__FL", "SSUB__FL__DW__FL",
     C::none, false, J::go_to},
    {"Next_Neg_float_float_DS", "float", "float", false, "SUB__FL__FL__FL", {},
     C::none, false, J::go_to},
    {"Next_Neg_float_double_DS", "float", "double", false, "SUB__FL__DB__FL", {},
     C::none, false, J::go_to},
    {"Next_Neg_float_num_DS", "float", "num", false, "SUB__FL__NM__FL", {},
     C::none, false, J::go_to},
    {"Next_Neg_double_byte_DS", "double", "byte", false, "SUB__DB__BT__DB", "SSUB__DB__BT__DB",
     C::none, false, J::go_to},
    {"Next_Neg_double_word_DS", "double", "word", false, "SUB__DB__WD__DB", "SSUB__DB__WD__DB",
     C::none, false, J::go_to},
    {"Next_Neg_double_dword_DS", "double", "dword", false, "SUB__DB__DW__DB", "SSUB__DB__DW__DB",
     C::none, false, J::go_to},
    {"Next_Neg_double_float_DS", "double", "float", false, "SUB__DB__FL__DB", {},
     C::none, false, J::go_to},
    {"Next_Neg_double_double_DS", "double", "double", false, "SUB__DB__DB__DB", {},
     C::none, false, J::go_to},
    {"Next_Neg_double_num_DS", "double", "num", false, "SUB__DB__NM__DB", {},
     C::none, false, J::go_to},
}};
// clang-format on

// A constant step read as a decimal number: leading blanks and a sign pass, the digits up to
// the first other character count (none give 0), taken modulo 2^32.
std::uint32_t constant_step_value(const std::string& text) {
    // The result is compared with a row's range_limit while compiling, so no test of a constant
    // step reaches the written code. Text such as "2.75" counts as 2, because reading stops at the
    // point.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus sets the flag. Blanks are skipped only before
    // the sign, so "- 5" stops at the blank and gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    // The cast to unsigned char is needed because isdigit is undefined for a negative char value
    // other than EOF.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    // Subtracting from an unsigned zero wraps in a defined way: "-3" becomes 4294967293, which is
    // above both 255 and 65535, so a range row then writes no jump back.
    return negative ? 0u - value : value;
}

// The step reaches W1 as an unsigned integer: the register holds no declared sign, and the
// conversion has always taken the unsigned routine.
void convert_step(Next_conversion conversion, const std::string& step) {
    // The target register must stay the one run_next_step names as the right operand of a
    // converted step. With no conversion nothing is written and the operand remains the step
    // itself.
    switch (conversion) {
    case Next_conversion::none:
        return;
    case Next_conversion::float_to_byte:
        convert_float_to_byte_by_sign(step, "WREG1", false);
        return;
    case Next_conversion::double_to_byte:
        convert_double_to_byte_by_sign(step, "WREG1", false);
        return;
    case Next_conversion::float_to_word:
        convert_float_to_word_by_sign(step, "WREG1", false);
        return;
    case Next_conversion::double_to_word:
        convert_double_to_word_by_sign(step, "WREG1", false);
        return;
    }
}

// The upper bytes of the step that a guard tests: from byte 1 (a byte variable) or byte 2 (a
// word variable) up to the step's top byte.
void test_upper_step_bytes(const Next_step_row& row, const std::string& step) {
    // Three entries are enough for the longest case, a dword step on a byte variable: byte1, word1
    // and byte3. A word step fills one entry, and a dword step on a word variable fills two.
    std::string bytes[3];
    int count = 0;
    if (std::string_view(row.step) == "word") {
        bytes[count++] = make_high_byte_name_b(step);
    } else {
        const Dword_part_names parts = make_dword_part_names_a(step);
        // A word variable's arithmetic already uses byte 1 of the step, so testing it there would
        // end the loop on a usable step such as 256. For a byte variable that same byte is beyond
        // what is added, so it must be zero.
        if (std::string_view(row.variable) == "byte") bytes[count++] = parts.byte1;
        bytes[count++] = parts.word1;
        bytes[count++] = parts.byte3;
    }
    // The first byte is loaded rather than combined, so whatever W0 held before does not count.
    // The arithmetic has already stored its result in the loop variable by then.
    if (row.guard_load == Next_guard_load::byte_to_w0)
        move_byte_to_w0(bytes[0]);
    else
        move_byte_to_byte(bytes[0], "WREG0");
    // Combining the bytes leaves zero only if each of them is zero, so one branch can judge them
    // together. With a word step there is one byte and this loop writes nothing, so the branch
    // that follows depends on the load alone.
    for (int k = 1; k < count; ++k) emit_byte_ior(bytes[k], 0);
}

// The carry shows that an unsigned variable passed the end of its range, which the loop's own test
// could not see. A byte at 250 stepped up by 10 wraps to 4 with the carry set, so the branch is
// not taken and the loop ends. Stepping 3 down by 5 borrows, which clears the carry, and again the
// branch is not taken.
void emit_carry_test(bool up, const std::string& label) {
    // Up: jump back while the addition did not carry; down: while the subtraction did not
    // borrow (the carry is set).
    emit_branch_on_bit(up ? 0 : 1, "SR", 0, label);
}

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and its rows
// cannot be changed through it.
std::span<const Next_step_row> next_step_rows() {
    return rows;
}

const Next_step_row* find_next_step_row(bool up, const std::string& variable,
                                        const std::string& step) {
    // The type words are compared by content and case counts. No two rows share direction,
    // variable and step, so the order of the table does not affect the answer. A constant step is
    // found only under "num".
    for (const auto& row : rows)
        if (row.up == up && variable == row.variable && step == row.step) return &row;
    // A caller must check for this before run_next_step, which takes the row by reference.
    return nullptr;
}

void run_next_step(const Next_step_row& row, std::uint8_t signed_flag, const std::string& variable,
                   const std::string& step, bool step_signed, const std::string& label) {
    // Float and double pairings without a signed member fall back to the unsigned member even when
    // the flag is 1. Their rows all use go_to, so they still jump back without a carry test.
    const bool is_signed = signed_flag == 1 && !row.signed_member.empty();
    const bool converted = row.conversion != Next_conversion::none;
    const std::string right = converted ? std::string("WREG1") : step;
    // A converted step is in W1 as an unsigned integer.
    const bool variable_signed = signed_flag == 1;
    // The variable is both left operand and destination, so its sign is given twice, and it is
    // passed even when the row has no signed form.
    const Member_signs signs{variable_signed, converted ? false : step_signed, variable_signed};
    if (!row.conversion_after_comment) convert_step(row.conversion, step);

    // The guard's label is drawn before anything is written, in every pass alike.
    std::string guard_label;
    // The counter moves only for an unsigned guard row, and not according to whether comments are
    // shown, so switching the comments on leaves label numbers unchanged. With the counter at 7
    // the label is "_lbl__8".
    if (!is_signed && row.jump == Next_jump::guard)
        guard_label = "_lbl__" + std::to_string(++label_counter);

    if (show_expression_parts != 0)
        emit_line(std::string(is_signed ? "; S" : "; ") + row.name + " " + variable + "," + step +
                  "," + label);
    // Either place for the conversion comes before the arithmetic, which reads W1. The row's flag
    // only decides on which side of the comment line the conversion appears.
    if (row.conversion_after_comment) convert_step(row.conversion, step);

    // A signed step does not use the carry to end the loop: the jump is unconditional and the test
    // at the label decides. The row's jump kind is therefore read only for the unsigned form.
    if (is_signed) {
        call_operator_member(row.signed_member, variable, right, variable, signs);
        emit_goto(label);
        return;
    }
    call_operator_member(row.unsigned_member, variable, right, variable, signs);
    switch (row.jump) {
    case Next_jump::carry:
        // This must directly follow the arithmetic, since an instruction between them that changes
        // the carry would falsify the test.
        emit_carry_test(row.up, label);
        return;
    case Next_jump::go_to:
        emit_goto(label);
        return;
    case Next_jump::range:
        // For a byte variable the limit is 255: a step of 10 gets the carry test, while 300 gets
        // no branch at all and control runs out of the loop after the first pass.
        if (constant_step_value(step) <= row.range_limit) emit_carry_test(row.up, label);
        return;
    case Next_jump::guard:
        // Loads and inclusive-ors leave the carry of the step code untouched.
        test_upper_step_bytes(row, step);
        // With a byte variable and a word step of 256, the low byte adds 0 and never carries, so
        // the carry test alone would keep jumping back with the variable unchanged. The upper byte
        // is 1, so this branch skips that jump and leaves the loop.
        emit_bra_nz(guard_label);
        emit_carry_test(row.up, label);
        emit_label(guard_label);
        return;
    }
}
