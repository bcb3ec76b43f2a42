/*
 * Writes the assembly for integer division of byte, constant, bit and word operands into W0, a
 * byte, a bit or a word. The registry calls the shape named in a table row, and the shape first
 * tries the cases a constant operand decides early: a loaded result, a move or a shift. What
 * remains goes to a shared 16-bit divide, or to a 32-bit library routine for some constants above
 * 16 bits. The divide path chooses a loading plan in which neither operand destroys the other, and
 * the quotient is then moved out of W0. Instructions the shapes write as text are held back until
 * pass 4, while the library call is made outside that test.
 */
#include "compiler/arith/Integer_divide.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

// Repeat #17 runs the next instruction 18 times, the steps a 16-bit divide needs, so nothing may
// come between the two lines. Div.U leaves the quotient in W0 and the remainder in W1 whichever
// registers it reads, so both are overwritten. The pass is not tested here; callers do that.
void emit_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Repeat #17");
    emit_instruction("Div.U " + dividend + "," + divisor);
}

// Tests the divisor at run time and jumps over the divide when it is 0. Each instruction takes 2
// addresses, so $ + 6 passes the branch, the Repeat and the Div.U; adding an instruction to the
// divide means changing that 6. After the jump W0 is unchanged, so with the dividend there, x
// divided by 0 yields x.
void emit_guarded_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Cp0.w " + divisor);
    emit_instruction("Bra Z,$ + 6");
    emit_divide16(dividend, divisor);
}

// The callers here put the dividend into W0:W1 and the divisor into W2:W3 before this call, and
// take the quotient from W0 after it.
void emit_unsigned_divide32_call() {
    request_library_routine("__unsigned__divide32_");
    emit_call("__unsigned__divide32_");
}

namespace {

// The address that stands for an operand reached through a pointer. Such an operand has no fixed
// place, so shortcuts that name its file register or one of its bytes must test for this value
// first.
constexpr std::int32_t indirect = -1;

// The kinds are spelled BT, NM, BI and WD in the member names. Dword operands have no kind here;
// their members are registered by a separate function.
enum class Div_operand : std::uint8_t { byte, constant, bit, word };
enum class Div_dest : std::uint8_t { wreg, byte, bit, word };

// Declared ahead because the row holds a pointer to a function whose own parameter is a row.
struct Divide_row;
using Divide_shape = void (*)(const Divide_row& row, const Member_arguments& arguments);

// One member: its given name, its kinds and the shape that writes it.
struct Divide_row {
    Member_name name;
    // The shapes read these three kinds and never the name, so a row whose kinds disagree with its
    // name would load or deliver at the wrong width.
    Div_operand left;
    Div_operand right;
    Div_dest dest;
    Divide_shape shape;
};

// The W registers lie at data addresses 0 to 30, two bytes each, so W0 is at 0 and W15 at 30. The
// cast turns the indirect address -1 into a huge number, which fails the test.
bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}

// An even address is a register's low byte, where a word operand or a widened byte can be named as
// W<address / 2>. An odd address is a register's high byte, which that form cannot name.
bool is_even_w_register(std::int32_t address) {
    return is_w_register(address) && address % 2 == 0;
}

using member_operands::w;
using member_operands::wreg;

// A power of two from 2 upward: its exponent, else 0.
int exponent_of(std::uint32_t v) {
    // v & (v - 1) clears the lowest set bit, so it is 0 only for a single bit: 8 & 7 is 0 and
    // gives 3, while 6 & 5 is 4 and gives 0. A divisor of 1 gives 0 as well, so callers must
    // handle it before they test the exponent.
    if (v < 2 || (v & (v - 1)) != 0) return 0;
    int k = 0;
    while ((v >> k) != 1) ++k;
    return k;
}

// ---- Delivery ----

// The quotient in W0 into the destination; WR keeps it in W0.
void deliver(const Divide_row& row, const Member_arguments& a) {
    // The narrower destinations keep only the low part of the quotient: 300 delivered into a byte
    // arrives as 44.
    switch (row.dest) {
    case Div_dest::wreg:
        break;
    case Div_dest::byte:
        move_byte_to_byte("WREG0", a.dest);
        break;
    case Div_dest::bit:
        move_byte_to_bit("WREG0", a.dest, a.dest_bit);
        break;
    case Div_dest::word:
        move_word_to_word("WREG0", a.dest);
        break;
    }
}

// A quotient known at compile time. A bit takes bit 0 of it, as at run time.
void deliver_constant(const Divide_row& row, const Member_arguments& a, std::uint32_t q) {
    // The masks cut the quotient to the destination's width before it becomes text. 0x1234 is
    // loaded as 52 (0x34) into W0 or a byte, and as 4660 into a word.
    switch (row.dest) {
    case Div_dest::wreg:
        load_byte_constant(std::to_string(q & 0xFFu), "WREG0");
        break;
    case Div_dest::byte:
        load_byte_constant(std::to_string(q & 0xFFu), a.dest);
        break;
    case Div_dest::bit:
        load_bit_constant((q & 1u) != 0 ? "1" : "0", a.dest, a.dest_bit);
        break;
    case Div_dest::word:
        load_word_constant(std::to_string(q & 0xFFFFu), a.dest);
        break;
    }
}

// ---- The 16-bit frame ----

// One operand of the division as the frame loads it.
struct Operand {
    Div_operand kind;
    // A reference into the call's arguments, so an Operand must not outlive them.
    const std::string& text;
    std::uint8_t bit;
    bool is_signed; // the sign the operand's value holds
};

Operand dividend_of(const Divide_row& row, const Member_arguments& a) {
    return {row.left, a.left, a.left_bit, left_operand_signed(a)};
}

Operand divisor_of(const Divide_row& row, const Member_arguments& a) {
    return {row.right, a.right, a.right_bit, right_operand_signed(a)};
}

// The registers an operand stands in, as a mask with bit n for Wn. A constant stands in none, so
// no earlier load can spoil it.
unsigned home_of(const Operand& op) {
    return op.kind == Div_operand::constant ? 0u : operand_registers(op.text);
}

// The registers that loading the operand zero-extended into W<reg> writes: the register, and
// W0 where the move passes through it (a byte from RAM, a bit, a far word's pointer).
unsigned writes_of(const Operand& op, int reg) {
    unsigned registers = 1u << reg;
    const std::int32_t address = get_operand_address(op.text);
    switch (op.kind) {
    case Div_operand::constant:
        break;
    case Div_operand::word:
        if (is_far_address(address)) registers |= 1u;
        break;
    case Div_operand::byte:
        // A byte at an even W address goes straight to its target. One in RAM, or in a register's
        // high byte, passes through W0, so loading it into W2 gives 0b101, which is W0 and W2.
        if (!is_even_w_register(address)) registers |= 1u;
        break;
    case Div_operand::bit:
        registers |= 1u;
        break;
    }
    return registers;
}

void load(const Operand& op, int reg) {
    const std::string target = wreg(reg);
    switch (op.kind) {
    case Div_operand::byte:
        // The second flag marks the target as unsigned, since the divide that follows is Div.U and
        // reads the whole word.
        move_byte_to_word(op.text, target, Move_signs{op.is_signed, false});
        break;
    case Div_operand::constant:
        // The mask loses nothing for the shapes in the table: each one sends a constant above
        // 65535 elsewhere before it comes to a load.
        load_word_constant(std::to_string(constant_operand_value(op.text) & 0xFFFFu), target);
        break;
    case Div_operand::bit:
        move_bit_to_word(op.text, op.bit, target);
        break;
    case Div_operand::word:
        move_word_to_word(op.text, target);
        break;
    }
}

// How the two operands reach the divide: which is loaded first and into which register. The
// dividend always ends in W0, where the guard leaves it when the divisor is 0.
enum class Plan : std::uint8_t {
    divisor_in_place,   // a word divisor in W2 to W15 stays there
    divisor_first,      // divisor into W2, dividend into W0
    dividend_first,     // dividend into W0, divisor into W2
    divisor_in_w3,      // divisor into W3, dividend into W0
    dividend_parked_w3, // dividend into W3, divisor into W2, W3 into W0
    dividend_parked_w2, // dividend into W2, divisor into W3, W2 into W0
};

// The divisor's register when it may stay where it is, else 0.
int divisor_register_in_place(const Operand& divisor) {
    // Only a word can stay, because Div.U reads the whole register and a byte would bring its
    // neighbour along. W0 is refused because the dividend goes there, and W1 because the divide
    // writes the remainder into it. Address 4 gives 2 and address 30 gives 15; 0 is free to mean
    // no.
    if (divisor.kind != Div_operand::word) return 0;
    const std::int32_t address = get_operand_address(divisor.text);
    return address > 2 && is_w_register(address) ? address / 2 : 0;
}

struct Load_step {
    const Operand* op;
    int reg;
};

// A later load must neither overwrite what an earlier one loaded nor have its operand
// overwritten before it is read.
bool loads_keep_operands(Load_step first, Load_step second) {
    // Take a dividend in W2 and a byte divisor in RAM. Divisor first writes 0b101 and hits the
    // dividend's 0b100, so it fails. Dividend first fails too, as the divisor then passes through
    // W0, where the dividend already is. With the divisor in W3 the load writes 0b1001, which
    // misses W2, and the dividend then writes only W0, so that plan fits.
    return (writes_of(*first.op, first.reg) & home_of(*second.op)) == 0 &&
           (writes_of(*second.op, second.reg) & (1u << first.reg)) == 0;
}

bool plan_fits(Plan plan, const Operand& dividend, const Operand& divisor) {
    switch (plan) {
    // Only the divisor needs a test: loading the dividend into W0 writes no other register, so a
    // divisor in W2 to W15 survives it.
    case Plan::divisor_in_place:
        return divisor_register_in_place(divisor) != 0;
    case Plan::divisor_first:
        return loads_keep_operands({&divisor, 2}, {&dividend, 0});
    case Plan::dividend_first:
        return loads_keep_operands({&dividend, 0}, {&divisor, 2});
    case Plan::divisor_in_w3:
        return loads_keep_operands({&divisor, 3}, {&dividend, 0});
    // The two parked plans leave W0 free for either load to pass through. The final move into W0
    // needs no check, since by then both operands have been read.
    case Plan::dividend_parked_w3:
        return loads_keep_operands({&dividend, 3}, {&divisor, 2});
    case Plan::dividend_parked_w2:
        return loads_keep_operands({&dividend, 2}, {&divisor, 3});
    }
    return false;
}

// Loads both operands by the plan; returns the divisor's register.
int load_by_plan(Plan plan, const Operand& dividend, const Operand& divisor) {
    // Each case must use the registers and the order that plan_fits tested for the same plan; a
    // change to one without the other makes the test worthless.
    switch (plan) {
    case Plan::divisor_in_place:
        load(dividend, 0);
        return divisor_register_in_place(divisor);
    case Plan::divisor_first:
        load(divisor, 2);
        load(dividend, 0);
        return 2;
    case Plan::dividend_first:
        load(dividend, 0);
        load(divisor, 2);
        return 2;
    case Plan::divisor_in_w3:
        load(divisor, 3);
        load(dividend, 0);
        return 3;
    case Plan::dividend_parked_w3:
        load(dividend, 3);
        load(divisor, 2);
        // This comes last because loading the divisor may pass through W0 and would destroy a
        // dividend put there earlier.
        emit_instruction("Mov.w W3,W0");
        return 2;
    case Plan::dividend_parked_w2:
        load(dividend, 2);
        load(divisor, 3);
        emit_instruction("Mov.w W2,W0");
        return 3;
    }
    return 2;
}

// The operands loaded by the first of the member's plans that loses neither (W3 and a parked
// dividend when none does), the divide written, guarded or not, and the quotient delivered.
void divide_and_deliver(const Divide_row& row, const Member_arguments& a, bool guarded,
                        std::initializer_list<Plan> order) {
    // Nothing is planned or written before pass 4, so the error for a division without a plan can
    // arise only in that pass.
    if (current_pass != 4) return;
    const Operand dividend = dividend_of(row, a);
    const Operand divisor = divisor_of(row, a);
    std::vector<Plan> plans(order);
    // The fallback plans follow the member's own, so they are used only when none of the preferred
    // ones fits. The first fit wins, which makes the order in each list decide the code that is
    // written.
    plans.insert(plans.end(),
                 {Plan::divisor_in_w3, Plan::dividend_parked_w3, Plan::dividend_parked_w2});
    const auto plan = std::find_if(plans.begin(), plans.end(),
                                   [&](Plan p) { return plan_fits(p, dividend, divisor); });
    if (plan == plans.end())
        throw std::logic_error("no register plan for the division of " + dividend.text + " by " +
                               divisor.text);
    const int reg = load_by_plan(*plan, dividend, divisor);
    // A caller may drop the guard only when it knows the divisor is not 0. The one shape that does
    // so, a word by a constant into a bit, has already dealt with 0.
    if (guarded)
        emit_guarded_divide16("W0", w(reg));
    else
        emit_divide16("W0", w(reg));
    deliver(row, a);
}

// A word divisor in a register is normally copied to W2 here. It is left in place only when that
// copy would spoil something, for instance when the dividend stands in W2.
void frame(const Divide_row& row, const Member_arguments& a) {
    divide_and_deliver(row, a, true,
                       {Plan::divisor_first, Plan::divisor_in_place, Plan::dividend_first});
}

// A word divisor in W2 to W15 is divided by where it stands.
void frame_register_divisor(const Divide_row& row, const Member_arguments& a) {
    divide_and_deliver(row, a, true,
                       {Plan::divisor_in_place, Plan::divisor_first, Plan::dividend_first});
}

// Word by word into a word: the dividend is loaded before the divisor.
void frame_dividend_first(const Divide_row& row, const Member_arguments& a) {
    // Loading the dividend first fails when the divisor stands in W0 or is a far word, whose
    // pointer passes through W0. The divisor is then loaded first instead.
    divide_and_deliver(row, a, true,
                       {Plan::divisor_in_place, Plan::dividend_first, Plan::divisor_first});
}

// ---- The 32-bit routine ----

// A constant dividend above 16 bits by a byte or word divisor widened into W2:W3.
void divide32_constant_dividend(const Divide_row& row, const Member_arguments& a, std::uint32_t v) {
    if (current_pass == 4) {
        // The divisor is widened first because it may stand in W0 or W1, which the constant
        // dividend then fills.
        if (row.right == Div_operand::byte)
            move_byte_to_dword(a.right, "WREG2", Move_signs{right_operand_signed(a), false});
        else
            move_word_to_dword(a.right, "WREG2", Move_signs{right_operand_signed(a), false});
        load_dword_constant(std::to_string(v), "WREG0");
    }
    // The routine is requested and called for in whatever pass this runs, while the loads before
    // it and the delivery after it belong to pass 4 alone.
    emit_unsigned_divide32_call();
    if (current_pass == 4) deliver(row, a);
}

// A word dividend by a constant above 16 bits. A dividend in W2 or W3 is widened before the
// divisor takes its place.
void divide32_word_by_constant(const Divide_row& row, const Member_arguments& a, std::uint32_t v) {
    if (current_pass == 4) {
        // The mask 0b1100 stands for W2 and W3, the pair the constant divisor is about to fill.
        const bool dividend_in_w2_w3 = (operand_registers(a.left) & 0b1100u) != 0;
        if (dividend_in_w2_w3)
            move_word_to_dword(a.left, "WREG0", Move_signs{left_operand_signed(a), false});
        load_dword_constant(std::to_string(v), "WREG2");
        if (!dividend_in_w2_w3)
            move_word_to_dword(a.left, "WREG0", Move_signs{left_operand_signed(a), false});
    }
    emit_unsigned_divide32_call();
    if (current_pass == 4) deliver(row, a);
}

// ---- Shapes ----

void refuse_bit_divisor(const Divide_row&, const Member_arguments&) {
    // Reports the error and writes no code, whatever the dividend and the destination. Each row
    // with a bit as its divisor leads here.
    report_error_pass3(error_code::divide_unsupported);
}

void two_constants(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t dividend = constant_operand_value(a.left);
    std::uint32_t divisor = constant_operand_value(a.right);
    // With the divisor taken as 1, 100 / 0 folds to 100. That matches the guarded divide, which
    // leaves the dividend in W0, and it keeps the compiler itself from dividing by 0.
    if (divisor == 0) divisor = 1;
    const std::uint32_t q = dividend / divisor;
    if (row.dest == Div_dest::wreg)
        load_byte_constant_to_w0(std::to_string(q & 0xFFu));
    else
        deliver_constant(row, a, q);
}

// A byte or bit dividend is below 65536: a constant divisor above 16 bits gives 0.
void small_by_constant(const Divide_row& row, const Member_arguments& a) {
    if (constant_operand_value(a.right) > 0xFFFFu) {
        deliver_constant(row, a, 0);
        return;
    }
    // A divisor of 0 also comes this way, and the guard then leaves the dividend as the result.
    frame(row, a);
}

void byte_by_constant_to_acc(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    // A divisor of 0 gives 0 here, unlike in the frame. Divisors from 257 to 65535 are not caught
    // and take the run-time divide, which gives 0 as well because a byte is at most 255.
    if (v > 0xFFFFu || v == 0 || v == 256) {
        load_byte_constant("0", "WREG0");
    } else if (v == 1) {
        move_byte_to_w0(a.left);
    } else if (v == 2 && get_operand_address(a.left) != indirect) {
        // The rotate takes the carry into bit 7, so it is cleared first; 129 then becomes 64. A
        // dividend behind a pointer takes the frame instead.
        emit_clear_carry();
        emit_byte_rotate_right(a.left, 0);
    } else if (v == 16) {
        // Swapping the halves puts the upper four bits at the bottom, and the mask removes the
        // others: 167 is 0xA7, becomes 0x7A and then 10.
        emit_byte_swap(a.left, 0);
        emit_w0_and_literal("15");
    } else {
        frame(row, a);
    }
}

// The byte in W0 shifted right k places, into W<target>.
void shift_byte_in_w0(const std::string& left, bool left_signed, int k, int target) {
    // The byte is widened before the shift so that zeros come down from the upper half. The move
    // is called in every pass, and only the shift written as text waits for pass 4.
    move_byte_to_word(left, "WREG0", Move_signs{left_signed, false});
    if (current_pass != 4) return;
    if (k == 1)
        emit_instruction("Lsr.w W0," + w(target));
    else
        emit_instruction("Lsr.w W0,#" + std::to_string(k) + "," + w(target));
}

void byte_by_constant_to_byte(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    const int k = exponent_of(v);
    // A byte is at most 255, so a divisor from 256 up gives 0. This also keeps the exponent of the
    // shift below between 1 and 7.
    if (v == 0 || v >= 256) {
        load_byte_constant("0", a.dest);
    } else if (v == 1) {
        move_byte_to_byte(a.left, a.dest);
    } else if (k != 0) {
        shift_byte_in_w0(a.left, left_operand_signed(a), k, 0);
        move_byte_to_byte("WREG0", a.dest);
    } else {
        frame(row, a);
    }
}

void byte_by_constant_to_word(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    const int k = exponent_of(v);
    const std::int32_t d = get_operand_address(a.dest);
    if (v == 0 || v >= 256) {
        load_word_constant("0", a.dest);
    } else if (v == 1) {
        move_byte_to_word(a.left, a.dest,
                          Move_signs{left_operand_signed(a), dest_operand_signed(a)});
    } else if (k != 0 && is_even_w_register(d)) {
        shift_byte_in_w0(a.left, left_operand_signed(a), k, d / 2);
    } else if (k != 0) {
        shift_byte_in_w0(a.left, left_operand_signed(a), k, 0);
        move_word_to_word("WREG0", a.dest);
    } else {
        frame(row, a);
    }
}

// The dividend's high byte into W0 or the destination. The byte of a pointer's word is not
// named: the word is shifted instead.
void word_high_byte(const std::string& left, const std::string& dest) {
    // Division by 256 is the word's high byte: 0x1234 gives 0x12. Behind a pointer that byte is
    // reached by shifting the whole word down 8 places in W0.
    if (get_operand_address(left) == indirect) {
        move_word_to_word(left, "WREG0");
        if (current_pass == 4) emit_instruction("Lsr.w W0,#8,W0");
        move_byte_to_byte("WREG0", dest);
        return;
    }
    move_byte_to_byte(make_high_byte_name_b(left), dest);
}

void word_by_constant_to_acc(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    // A word is at most 65535, so a larger divisor gives 0 without the 32-bit routine. A divisor
    // of 0 gives 0 as well.
    if (v > 0xFFFFu || v == 0) {
        load_byte_constant("0", "WREG0");
    } else if (v == 1) {
        move_word_to_byte(a.left, "WREG0");
    } else if (v == 2) {
        move_word_to_word(a.left, "WREG0");
        if (current_pass == 4) emit_instruction("Lsr.w W0, #1, W0");
    } else if (v == 256) {
        word_high_byte(a.left, "WREG0");
    } else {
        // Powers of two other than 2 and 256 are divided here too; the single shift for them
        // exists only in the byte and word destinations.
        frame(row, a);
    }
}

void word_by_constant_to_byte(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    const int k = exponent_of(v);
    const std::int32_t left = get_operand_address(a.left);
    if (v == 0) {
        load_byte_constant("0", a.dest);
    } else if (v == 1) {
        move_word_to_byte(a.left, a.dest);
    } else if (v == 256) {
        word_high_byte(a.left, a.dest);
    } else if (v == 512 && left != indirect && get_operand_address(a.dest) != indirect) {
        word_high_byte(a.left, a.dest);
        emit_lsr_f(size_byte, a.dest);
    } else if (k != 0 && k <= 15) {
        if (current_pass == 4) {
            if (is_even_w_register(left)) {
                emit_instruction("Lsr.w " + w(left / 2) + ",#" + std::to_string(k) + ",W0");
            } else {
                move_word_to_word(a.left, "WREG0");
                emit_instruction("Lsr.w W0,#" + std::to_string(k) + ",W0");
            }
        }
        move_byte_to_byte("WREG0", a.dest);
    } else if (v > 0xFFFFu) {
        divide32_word_by_constant(row, a, v);
    } else {
        frame(row, a);
    }
}

void word_by_constant_to_bit(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    if (v == 0) {
        load_bit_constant("1", a.dest, a.dest_bit);
    } else if (v > 0xFFFFu) {
        deliver_constant(row, a, 0);
    } else {
        // The divisor is between 1 and 65535 here, so the guard is left out. The plan that keeps a
        // divisor in place is not listed, as a constant stands in no register. Powers of two are
        // divided like other values.
        divide_and_deliver(row, a, false, {Plan::divisor_first, Plan::dividend_first});
    }
}

// A power of two as one shift, written from and into W registers where they stand.
void shift_word(const Member_arguments& a, int k) {
    const std::int32_t left = get_operand_address(a.left);
    const std::int32_t dest = get_operand_address(a.dest);
    const std::string count = ",#" + std::to_string(k) + ",";
    // Two operands behind pointers both have the address -1 and would look equal even when they
    // point to different words, so equality counts only for a direct operand.
    if (k == 1 && left == dest && left != indirect) {
        emit_lsr_f(size_word, a.dest);
    } else if (is_even_w_register(left) && is_even_w_register(dest)) {
        if (current_pass == 4) emit_instruction("Lsr.w " + w(left / 2) + count + w(dest / 2));
    } else if (is_even_w_register(left)) {
        if (current_pass == 4) emit_instruction("Lsr.w " + w(left / 2) + count + "W0");
        move_word_to_word("WREG0", a.dest);
    } else if (is_even_w_register(dest)) {
        move_word_to_word(a.left, "WREG0");
        if (current_pass == 4) emit_instruction("Lsr.w W0" + count + w(dest / 2));
    } else {
        move_word_to_word(a.left, "WREG0");
        if (current_pass == 4) emit_instruction("Lsr.w W0" + count + "W0");
        move_word_to_word("WREG0", a.dest);
    }
}

void word_by_constant_to_word(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.right);
    const int k = exponent_of(v);
    const std::int32_t left = get_operand_address(a.left);
    if (v == 0) {
        load_word_constant("0", a.dest);
    } else if (v == 1) {
        move_word_to_word(a.left, a.dest);
    } else if (k != 0 && k <= 15) {
        shift_word(a, k);
    } else if (v > 0xFFFFu) {
        divide32_word_by_constant(row, a, v);
    } else {
        // Not 0: no guard.
        const std::string constant = std::to_string(v);
        // Address 4 is W2, the usual place of the divisor. The dividend stays there and the
        // constant goes into W3.
        if (left == 4) {
            load_word_constant(constant, "WREG3");
            if (current_pass == 4) emit_divide16("W2", "W3");
        } else if (left > 2 && is_even_w_register(left)) {
            load_word_constant(constant, "WREG2");
            if (current_pass == 4) emit_divide16(w(left / 2), "W2");
        } else {
            // Dividends in W0, W1 or memory come here. The dividend goes first, since the
            // constant's load writes W2 alone and cannot disturb W0.
            move_word_to_word(a.left, "WREG0");
            load_word_constant(constant, "WREG2");
            if (current_pass == 4) emit_divide16("W0", "W2");
        }
        move_word_to_word("WREG0", a.dest);
    }
}

void constant_dividend(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.left);
    // A dividend of 0 needs no divide and no look at the divisor, so 0 / 0 gives 0. For W0 a byte
    // divisor loads a whole word of 0, a word divisor only a byte.
    if (v == 0) {
        if (row.dest == Div_dest::wreg && row.right == Div_operand::byte)
            load_word_constant("0", "WREG0");
        else if (row.dest == Div_dest::wreg)
            load_byte_constant_to_w0("0");
        else
            deliver_constant(row, a, 0);
    } else if (v > 0xFFFFu) {
        divide32_constant_dividend(row, a, v);
    } else if (row.right == Div_operand::word && row.dest == Div_dest::word) {
        frame_register_divisor(row, a);
    } else {
        frame(row, a);
    }
}

// Into a bit every constant takes the frame, except one above 16 bits, which its siblings
// divide by the routine.
void constant_dividend_to_bit(const Divide_row& row, const Member_arguments& a) {
    const std::uint32_t v = constant_operand_value(a.left);
    if (v > 0xFFFFu)
        divide32_constant_dividend(row, a, v);
    else
        frame(row, a);
}

using O = Div_operand;
using D = Div_dest;

// The 64 rows run through the four left kinds, within each the four right kinds, and within those
// the four destinations. The member functions below index the table directly, so moving a row
// changes the index its name is found under.
constexpr Divide_row divide_table[] = {
    {"DIV__BT__BT__WR", O::byte, O::byte, D::wreg, frame},
    {"DIV__BT__BT__BT", O::byte, O::byte, D::byte, frame},
    {"DIV__BT__BT__BI", O::byte, O::byte, D::bit, frame},
    {"DIV__BT__BT__WD", O::byte, O::byte, D::word, frame},
    {"DIV__BT__NM__WR", O::byte, O::constant, D::wreg, byte_by_constant_to_acc},
    {"DIV__BT__NM__BT", O::byte, O::constant, D::byte, byte_by_constant_to_byte},
    {"DIV__BT__NM__BI", O::byte, O::constant, D::bit, small_by_constant},
    {"DIV__BT__NM__WD", O::byte, O::constant, D::word, byte_by_constant_to_word},
    {"DIV__BT__BI__WR", O::byte, O::bit, D::wreg, refuse_bit_divisor},
    {"DIV__BT__BI__BT", O::byte, O::bit, D::byte, refuse_bit_divisor},
    {"DIV__BT__BI__BI", O::byte, O::bit, D::bit, refuse_bit_divisor},
    {"DIV__BT__BI__WD", O::byte, O::bit, D::word, refuse_bit_divisor},
    {"DIV__BT__WD__WR", O::byte, O::word, D::wreg, frame},
    {"DIV__BT__WD__BT", O::byte, O::word, D::byte, frame},
    {"DIV__BT__WD__BI", O::byte, O::word, D::bit, frame},
    {"DIV__BT__WD__WD", O::byte, O::word, D::word, frame_register_divisor},
    {"DIV__NM__BT__WR", O::constant, O::byte, D::wreg, constant_dividend},
    {"DIV__NM__BT__BT", O::constant, O::byte, D::byte, constant_dividend},
    {"DIV__NM__BT__BI", O::constant, O::byte, D::bit, constant_dividend},
    {"DIV__NM__BT__WD", O::constant, O::byte, D::word, constant_dividend},
    {"DIV__NM__NM__WR", O::constant, O::constant, D::wreg, two_constants},
    {"DIV__NM__NM__BT", O::constant, O::constant, D::byte, two_constants},
    {"DIV__NM__NM__BI", O::constant, O::constant, D::bit, two_constants},
    {"DIV__NM__NM__WD", O::constant, O::constant, D::word, two_constants},
    {"DIV__NM__BI__WR", O::constant, O::bit, D::wreg, refuse_bit_divisor},
    {"DIV__NM__BI__BT", O::constant, O::bit, D::byte, refuse_bit_divisor},
    {"DIV__NM__BI__BI", O::constant, O::bit, D::bit, refuse_bit_divisor},
    {"DIV__NM__BI__WD", O::constant, O::bit, D::word, refuse_bit_divisor},
    {"DIV__NM__WD__WR", O::constant, O::word, D::wreg, constant_dividend},
    {"DIV__NM__WD__BT", O::constant, O::word, D::byte, constant_dividend},
    {"DIV__NM__WD__BI", O::constant, O::word, D::bit, constant_dividend_to_bit},
    {"DIV__NM__WD__WD", O::constant, O::word, D::word, constant_dividend},
    {"DIV__BI__BT__WR", O::bit, O::byte, D::wreg, frame},
    {"DIV__BI__BT__BT", O::bit, O::byte, D::byte, frame},
    {"DIV__BI__BT__BI", O::bit, O::byte, D::bit, frame},
    {"DIV__BI__BT__WD", O::bit, O::byte, D::word, frame},
    {"DIV__BI__NM__WR", O::bit, O::constant, D::wreg, small_by_constant},
    {"DIV__BI__NM__BT", O::bit, O::constant, D::byte, small_by_constant},
    {"DIV__BI__NM__BI", O::bit, O::constant, D::bit, small_by_constant},
    {"DIV__BI__NM__WD", O::bit, O::constant, D::word, small_by_constant},
    {"DIV__BI__BI__WR", O::bit, O::bit, D::wreg, refuse_bit_divisor},
    {"DIV__BI__BI__BT", O::bit, O::bit, D::byte, refuse_bit_divisor},
    {"DIV__BI__BI__BI", O::bit, O::bit, D::bit, refuse_bit_divisor},
    {"DIV__BI__BI__WD", O::bit, O::bit, D::word, refuse_bit_divisor},
    {"DIV__BI__WD__WR", O::bit, O::word, D::wreg, frame},
    {"DIV__BI__WD__BT", O::bit, O::word, D::byte, frame},
    {"DIV__BI__WD__BI", O::bit, O::word, D::bit, frame},
    {"DIV__BI__WD__WD", O::bit, O::word, D::word, frame},
    {"DIV__WD__BT__WR", O::word, O::byte, D::wreg, frame},
    {"DIV__WD__BT__BT", O::word, O::byte, D::byte, frame},
    {"DIV__WD__BT__BI", O::word, O::byte, D::bit, frame},
    {"DIV__WD__BT__WD", O::word, O::byte, D::word, frame},
    {"DIV__WD__NM__WR", O::word, O::constant, D::wreg, word_by_constant_to_acc},
    {"DIV__WD__NM__BT", O::word, O::constant, D::byte, word_by_constant_to_byte},
    {"DIV__WD__NM__BI", O::word, O::constant, D::bit, word_by_constant_to_bit},
    {"DIV__WD__NM__WD", O::word, O::constant, D::word, word_by_constant_to_word},
    {"DIV__WD__BI__WR", O::word, O::bit, D::wreg, refuse_bit_divisor},
    {"DIV__WD__BI__BT", O::word, O::bit, D::byte, refuse_bit_divisor},
    {"DIV__WD__BI__BI", O::word, O::bit, D::bit, refuse_bit_divisor},
    {"DIV__WD__BI__WD", O::word, O::bit, D::word, refuse_bit_divisor},
    {"DIV__WD__WD__WR", O::word, O::word, D::wreg, frame},
    {"DIV__WD__WD__BT", O::word, O::word, D::byte, frame},
    {"DIV__WD__WD__BI", O::word, O::word, D::bit, frame},
    {"DIV__WD__WD__WD", O::word, O::word, D::word, frame_dividend_first},
};

constexpr std::size_t divide_row_count = std::size(divide_table);

} // namespace

// Counts only the rows of this table; the dword members are not included.
std::size_t integer_divide_member_count() {
    return divide_row_count;
}

std::string_view integer_divide_member_name(std::size_t index) {
    // An index past the end gives an empty view instead of reading beyond the table.
    return index < divide_row_count ? divide_table[index].name.text : std::string_view();
}

void register_integer_divide_members() {
    // One handler serves the whole table, because each row carries the function that writes it; a
    // new member needs only a row.
    register_member_rows(
        divide_table, [](const Divide_row& row, const Member_arguments& a) { row.shape(row, a); });
    register_integer_divide_dword_members();
}
