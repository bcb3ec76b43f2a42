/*
 * Emits the stack pushes and pops for values from a bit to a double. The operand's address picks
 * the route: W registers are named directly, far variables pass through working registers with the
 * move routines, and other variables are pushed word by word under their part names. Multiword
 * values go on the stack low word first and come off high word first, whichever route is used, so
 * a value pushed from a register can be popped into a variable of the same width.
 */
#include "compiler/emit/Push_pop.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"

namespace {

constexpr std::int32_t indirect = -1;

// The cast makes a negative address large, so the indirect marker is not taken for a register.
bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}
// The double-word stack instructions need an even-numbered register: address 4 is W2 and
// qualifies, address 6 is W3 and does not.
bool is_aligned_pair(std::int32_t address) {
    return address % 4 == 0;
}

// Counts in registers from the one at the address: address 6 with k = 1 gives "W4".
std::string w(std::int32_t address, int k) {
    return "W" + std::to_string(address / 2 + k);
}

void push(const std::string& operand) {
    emit_instruction("Push " + operand);
}
void pop(const std::string& operand) {
    emit_instruction("Pop " + operand);
}

using Wide_move = void (*)(const std::string&, const std::string&);
using Part_names_maker = const Dword_part_names& (*)(std::string);

// A 32-bit value: a register pair, a far variable through W0:W1, or its two words by name.
void push_32bit(const std::string& var, Wide_move move, Part_names_maker parts) {
    // Dwords and floats share this routine and differ in the move and the part-name maker passed
    // in.
    const std::int32_t a = get_operand_address(var);
    if (is_w_register(a)) {
        if (is_aligned_pair(a)) {
            emit_instruction("Push.d " + w(a, 0));
        } else {
            // Low word first gives the same stack layout as Push.d, so the pop need not know which
            // form was used.
            emit_instruction("Push.w " + w(a, 0));
            emit_instruction("Push.w " + w(a, 1));
        }
    } else if (is_far_address(a)) {
        // The far route overwrites W0 and W1.
        move(var, "WREG0");
        emit_instruction("Push.d W0");
    } else {
        const std::string high = parts(var).word1;
        push(var);
        push(high);
    }
}

void pop_32bit(const std::string& var, Wide_move move, Part_names_maker parts) {
    const std::int32_t a = get_operand_address(var);
    if (is_w_register(a)) {
        if (is_aligned_pair(a)) {
            emit_instruction("Pop.d " + w(a, 0));
        } else {
            // The high word was pushed last and so comes off first.
            emit_instruction("Pop.w " + w(a, 1));
            emit_instruction("Pop.w " + w(a, 0));
        }
    } else if (is_far_address(a)) {
        // The value passes through W2:W3 on its way to the far variable, so their old contents are
        // lost.
        emit_instruction("Pop.d W2");
        move("WREG2", var);
    } else {
        const std::string high = parts(var).word1;
        pop(high);
        pop(var);
    }
}

// One leading sign is allowed, but at least one digit must follow: "-12" passes, while "", "-" and
// "0x10" do not.
bool is_plain_integer(const std::string& text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (!is_digit(text[i])) return false;
    return true;
}

} // namespace

void emit_push_w0() {
    emit_instruction("Push.w W0");
}

void emit_push_word(const std::string& var) {
    const std::int32_t a = get_operand_address(var);
    if (a == indirect) {
        // W15 is the stack pointer, so storing through [W15++] is itself a push, done memory to
        // memory without a working register.
        emit_instruction("Mov.w " + var + ",[W15++]");
    } else if (is_far_address(a)) {
        move_word_to_word(var, "WREG0");
        push("W0");
    } else {
        push(var);
    }
}

void emit_push_dword(const std::string& var) {
    push_32bit(var, move_dword_to_dword, make_dword_part_names_a);
}
void emit_push_float(const std::string& var) {
    push_32bit(var, move_float_to_float, make_dword_part_names_c);
}

void emit_push_double(const std::string& var) {
    const std::int32_t a = get_operand_address(var);
    if (is_w_register(a)) {
        if (is_aligned_pair(a)) {
            emit_instruction("Push.d " + w(a, 0));
            emit_instruction("Push.d " + w(a, 2));
        } else {
            // A double starting at W1 is pushed as W1, W2, W3, W4, the order two Push.d
            // instructions would give.
            for (int k = 0; k < 4; ++k) emit_instruction("Push.w " + w(a, k));
        }
    } else if (is_far_address(a)) {
        // The far double fills W0 to W3, and its lower half is pushed first.
        move_double_to_double(var, "WREG0");
        emit_instruction("Push.d W0");
        emit_instruction("Push.d W2");
    } else {
        const Quad_part_names& parts = make_quad_part_names_a(var);
        push(var);
        push(parts.word1);
        push(parts.word2);
        push(parts.word3);
    }
}

void emit_push_dword_constant(const std::string& k) {
    // The two words go into W0:W1 one at a time: there is no double-word literal move.
    if (is_plain_integer(k)) {
        // For 70000 the low word is 4464 and the high word 1, since 65536 + 4464 = 70000.
        const std::uint64_t v = constant_text_value(k, true);
        emit_instruction("Mov.w #" + std::to_string(v & 0xFFFF) + ",W0");
        emit_instruction("Mov.w #" + std::to_string((v >> 16) & 0xFFFF) + ",W1");
    } else if (label_exists(k)) {
        // The assembler masks and shifts absolute values only, and a label's address is
        // relocatable: its halves come from the table operators.
        mark_label_referenced(to_upper_ascii(k), 1);
        emit_instruction("Mov.w #tbloffset(" + k + "),W0");
        emit_instruction("Mov.w #tblpage(" + k + "),W1");
    } else {
        // Other text is left for the assembler to evaluate; the inner parentheses keep an
        // expression such as A+B whole before the mask and shift apply.
        emit_instruction("Mov.w #((" + k + ") & 0xFFFF),W0");
        emit_instruction("Mov.w #(((" + k + ") >> 16) & 0xFFFF),W1");
    }
    emit_instruction("Push.d W0");
}

void emit_pop_byte(const std::string& var) {
    const std::int32_t a = get_operand_address(var);
    if (is_w_register(a) && a % 2 == 0) {
        // The stack moves whole words, so the register's upper byte is replaced as well.
        emit_instruction("Pop.w " + w(a, 0));
    } else {
        emit_instruction("Pop.w W0");
        // An odd register address also comes this way, so that only its one byte is written.
        move_word_to_byte("WREG0", var);
    }
}

void emit_pop_word(const std::string& var) {
    if (is_far_address(get_operand_address(var))) {
        // A far variable cannot be popped directly, so the word stops in W0.
        pop("W0");
        move_word_to_word("WREG0", var);
    } else {
        pop(var);
    }
}

void emit_pop_dword(const std::string& var) {
    pop_32bit(var, move_dword_to_dword, make_dword_part_names_b);
}
void emit_pop_float(const std::string& var) {
    pop_32bit(var, move_float_to_float, make_dword_part_names_d);
}

void emit_pop_double(const std::string& var) {
    const std::int32_t a = get_operand_address(var);
    if (is_w_register(a)) {
        if (is_aligned_pair(a)) {
            emit_instruction("Pop.d " + w(a, 2));
            emit_instruction("Pop.d " + w(a, 0));
        } else {
            // Counts down from the highest register to mirror the push loop.
            for (int k = 3; k >= 0; --k) emit_instruction("Pop.w " + w(a, k));
        }
    } else if (is_far_address(a)) {
        // The upper half comes off first into W4:W5, then the lower into W2:W3, leaving the double
        // in order from W2 for the move.
        emit_instruction("Pop.d W4");
        emit_instruction("Pop.d W2");
        move_double_to_double("WREG2", var);
    } else {
        const Quad_part_names& parts = make_quad_part_names_c(var);
        pop(parts.word3);
        pop(parts.word2);
        pop(parts.word1);
        pop(var);
    }
}

void emit_pop_bit(const std::string& var, std::uint8_t bit) {
    // A bit occupies a full word on the stack; its bit 0 is what reaches the variable, and W0 is
    // overwritten.
    emit_instruction("Pop.w W0");
    move_word_to_bit("WREG0", var, bit);
}
