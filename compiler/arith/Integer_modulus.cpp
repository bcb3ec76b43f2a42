// The remainder members' shared forms: the 16-bit divide (remainder in W1), the 32-bit
// routine (remainder in W5:W4), a constant divisor beyond every 16-bit dividend, the fold of
// two constants, the refused bit divisors, and the unsigned family's table with its masks
// for the constant powers of two.

#include "compiler/arith/Integer_modulus.h"
#include "compiler/arith/Integer_divide.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Register_plans.h"
#include "compiler/arith/Signed_integer_divide.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"

#include <array>
#include <stdexcept>

namespace modulus_detail {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;
using register_plans::Operand;
using register_plans::residence;

// Runs one table row. The mask 0x3F has bits 0 to 5 set, one for each working register, and the
// row's body runs inside the wrapper that receives this mask.
void run_modulus_row(const Modulus_row& row, const Member_arguments& arguments, bool is_signed) {
    const Member_key& key = row.name.key;
    // The divides and the routines work in W0 to W5.
    member_operands::keeping_destination_register(
        row.name.key, arguments, 0x3Fu, [&](const Member_arguments& a) {
            // Built from the wrapper's own argument a, not from the outer arguments, so a shape
            // works on the operands the wrapper passes in.
            const Modulus_call c{a, kind_abbreviation(key.left), kind_abbreviation(key.right),
                                 kind_abbreviation(key.dest), is_signed};
            // A row without a shape has no code of its own here and hands the same operands to the
            // member named in forward_to.
            if (row.shape != nullptr)
                row.shape(c);
            else
                member_operands::forward_member(row.forward_to, false, a);
        });
}

// True when neither operand sits in a register, behind a pointer or in far memory, so loading one
// into W0 to W3 cannot destroy the other. A constant passes without a look at its text, and the
// destination only has to be free of indirection.
bool plain_operands(const Modulus_call& c) {
    const auto plain = [](std::string_view kind, const std::string& text) {
        return kind == "NM" || (register_of(text) < 0 && !is_indirect(text) && !is_far(text));
    };
    return plain(c.left, c.a.left) && plain(c.right, c.a.right) && !is_indirect(c.a.dest);
}

// Stores the remainder from W<reg>: callers pass 1 after a 16-bit divide and 4 after the 32-bit
// routine. Byte, bit and word destinations take only the low part, so the high word in W5 matters
// just for a dword.
void store_remainder(const Modulus_call& c, int reg, const std::string& dest) {
    const std::string r = wreg(reg);
    if (c.dest == "WR") {
        move_byte_to_byte(r, "WREG0");
    } else if (c.dest == "BT") {
        move_byte_to_byte(r, dest);
    } else if (c.dest == "BI") {
        // A bit of that register itself takes a copy first: the store changes the register
        // before it is read.
        if (register_of(dest) == reg) {
            // The copy must not be the register being read: 0 serves for reg 1 and 4, and 2 steps
            // in when reg is 0 itself.
            const int copy = reg == 0 ? 2 : 0;
            emit_instruction("Mov.w " + w(reg) + "," + w(copy));
            move_byte_to_bit(wreg(copy), dest, c.a.dest_bit);
        } else {
            move_byte_to_bit(r, dest, c.a.dest_bit);
        }
    } else if (c.dest == "WD") {
        move_word_to_word(r, dest);
    } else if (reg == 4) {
        move_dword_to_dword("WREG4", dest);
    } else if (!c.is_signed && !is_indirect(dest)) {
        move_word_to_dword(r, dest, Move_signs{false, dest_operand_signed(c.a)});
    } else {
        // The pair in W1:W0: a signed remainder fills the high word with its sign, and a
        // pointer is stepped over both words by the pair's move.
        emit_instruction("Mov.w " + w(reg) + ",W0");
        // This line overwrites W1, which is where a 16-bit remainder arrives, so the copy to W0
        // has to come first. Shifting right by 15 spreads the sign: -3 is 0xFFFD in W0, W1 becomes
        // 0xFFFF, and the pair reads 0xFFFFFFFD.
        emit_instruction(c.is_signed ? "Asr.w W0,#15,W1" : "Clr.w W1");
        move_dword_to_dword("WREG0", dest);
    }
}

namespace {

std::int32_t signed_value(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

// Writes a 32-bit pattern as decimal text. The magnitude is taken in 64 bits, so 0xFFFFFFFD gives
// "-3" and 0x80000000 gives "-2147483648" without an overflowing negation.
std::string decimal(std::uint32_t v, bool as_signed) {
    if (!as_signed || v < 0x80000000u) return std::to_string(v);
    return "-" + std::to_string(0x100000000ull - v);
}

// A dividend the 16-bit divide takes: a byte, word or bit, or a constant within 16 bits.
bool fits_16_bits(std::string_view kind, const std::string& text, bool is_signed) {
    // A dword never qualifies, whatever its value may be at run time; a constant is judged by its
    // value. Unsigned, 65535 fits and 65536 does not; signed, 0xFFFF8000 fits as -32768 while
    // 40000 does not.
    if (kind == "DW") return false;
    if (kind != "NM") return true;
    const std::uint32_t v = constant_operand_value(text);
    if (!is_signed) return v <= 0xFFFF;
    const std::int32_t s = signed_value(v);
    return s >= -32768 && s <= 32767;
}

// The loads of the written-out forms for operands in near RAM, by kind.
void load_plain_word(const Modulus_call& c, std::string_view kind, const std::string& text,
                     std::uint8_t bit, bool text_signed, const std::string& reg) {
    // The family picks the byte move, signed or plain, and text_signed describes the operand
    // itself. A constant is cut to its low 16 bits, so -3, held as 0xFFFFFFFD, loads as 65533, the
    // same word pattern.
    if (kind == "BT")
        c.is_signed ? move_byte_to_word_signed(text, reg, text_signed)
                    : move_byte_to_word(text, reg, Move_signs{text_signed, false});
    else if (kind == "WD")
        move_word_to_word(text, reg);
    else if (kind == "BI")
        move_bit_to_word(text, bit, reg);
    else if (kind == "DW")
        move_dword_to_word(text, reg);
    else
        load_word_constant(std::to_string(constant_operand_value(text) & 0xFFFF), reg);
}

// The counterpart for the 32-bit routine: each operand fills a whole register pair. Here a
// constant is not cut, and in the signed family it is written with its sign through decimal().
void load_plain_dword(const Modulus_call& c, std::string_view kind, const std::string& text,
                      std::uint8_t bit, bool text_signed, const std::string& pair) {
    if (kind == "BT")
        c.is_signed ? move_byte_to_dword_signed(text, pair, text_signed)
                    : move_byte_to_dword(text, pair, Move_signs{text_signed, false});
    else if (kind == "WD")
        c.is_signed ? move_word_to_dword_signed(text, pair, text_signed)
                    : move_word_to_dword(text, pair, Move_signs{text_signed, false});
    else if (kind == "BI")
        move_bit_to_dword(text, bit, pair);
    else if (kind == "DW")
        move_dword_to_dword(text, pair);
    else
        load_dword_constant(decimal(constant_operand_value(text), c.is_signed), pair);
}

const char* divide_mnemonic(bool is_signed) {
    return is_signed ? "Div.SW " : "Div.U ";
}

// W1 := the remainder of W<dividend> by W<divisor>; with the guard, a divisor 0 skips the
// divide and leaves the dividend there.
void divide16(bool is_signed, int dividend, int divisor, bool guarded) {
    // The dividend is copied to W1 before the test, so a skipped divide leaves it as the result: 7
    // by 0 gives 7. The copy would destroy a divisor held in W1, so callers keep it elsewhere. An
    // instruction takes two address units, and $ + 6 therefore passes over the branch, the Repeat
    // and the divide.
    if (guarded) {
        emit_instruction("Mov.w " + w(dividend) + ",W1");
        emit_instruction("Cp0.w " + w(divisor));
        emit_instruction("Bra Z,$ + 6");
    }
    // Repeat #17 runs the next instruction 18 times, which the hardware's iterative divide needs
    // for a full result. Nothing may be emitted between these two lines.
    emit_instruction("Repeat #17");
    emit_instruction(std::string(divide_mnemonic(is_signed)) + w(dividend) + "," + w(divisor));
}

} // namespace

// The signed routines return the magnitudes' remainder: it takes the dividend's sign
// afterwards, unless the dividend is unsigned.
void signed_divide32_remainder() {
    // Works on a dividend in W1:W0 and a divisor in W3:W2, and leaves the signed remainder in
    // W5:W4.
    const char* routine = signed_divide32_routine();
    request_library_routine(routine);
    // A dividend taken as unsigned has its top bit set as part of its value. Treating that bit as
    // a sign would negate the remainder, so the sign steps are left out.
    if (unsigned_dword_operand == Unsigned_dword_operand::dividend) {
        emit_call(routine);
        return;
    }
    // W1 is the dividend's high word and carries its sign. It goes on the stack because the call
    // works in the low registers.
    emit_instruction("Push.w W1");
    emit_call(routine);
    // Pops the saved word and tests it in one instruction, so the stack is level again whether or
    // not the branch below is taken.
    emit_instruction("Cp0.w [--W15]");
    emit_instruction("Bra NN,$ + 6");
    // Negates the pair, low word first, because the second subtraction uses the borrow of the
    // first. For -7 by 3 the routine leaves 1; W4 becomes 0xFFFF with a borrow, W5 becomes 0xFFFF,
    // and the remainder is -1.
    emit_instruction("Subr.w W4,#0,W4");
    emit_instruction("Subbr.w W5,#0,W5");
}

namespace {

// W5:W4 := the remainder of W1:W0 by W3:W2.
void divide32_call(bool is_signed) {
    if (is_signed)
        signed_divide32_remainder();
    else
        emit_unsigned_divide32_call();
}

// The remainder through the 32-bit routine.
void long_remainder(const Modulus_call& c, const Operand& dividend, const Operand& divisor) {
    // The routine is wanted in every pass, before any text.
    if (c.is_signed)
        request_library_routine(signed_divide32_routine());
    else
        request_library_routine("__unsigned__divide32_");
    // The destination is settled before any load is emitted, from the combined register masks of
    // both operands, since the loads below overwrite working registers.
    const std::string dest =
        register_plans::relocated_destination(c.a.dest, residence(dividend) | residence(divisor));
    if (plain_operands(c)) {
        load_plain_dword(c, c.right, c.a.right, c.a.right_bit, right_operand_signed(c.a), "WREG2");
        load_plain_dword(c, c.left, c.a.left, c.a.left_bit, left_operand_signed(c.a), "WREG0");
    } else if (!register_plans::load_two_dwords(divisor, 2, dividend, 0)) {
        // A far divisor is read through W0: the dividend waits in W5:W4 meanwhile.
        if (!register_plans::load_two_dwords(divisor, 2, dividend, 4))
            throw std::logic_error("no order of loads keeps " + dividend.text + " and " +
                                   divisor.text);
        // By now the divisor is complete in W3:W2, so W0 is free and the dividend can take the
        // place the routine expects.
        move_dword_to_dword("WREG4", "WREG0");
    }
    divide32_call(c.is_signed);
    store_remainder(c, 4, dest);
}

// The remainder through the 16-bit divide; a constant divisor is not 0.
void short_remainder(const Modulus_call& c, const Operand& dividend, const Operand& divisor) {
    // Only a divisor known at generation time can do without the run-time test; general_remainder
    // sends a constant here only after ruling out 0.
    const bool guarded = !divisor.constant();
    const std::string dest =
        register_plans::relocated_destination(c.a.dest, residence(dividend) | residence(divisor));
    // These defaults match the plain loads below, which always use W0 and W2. The other branch
    // replaces them with the registers the loader chose.
    int m = 0, n = 2;
    if (plain_operands(c)) {
        load_plain_word(c, c.right, c.a.right, c.a.right_bit, right_operand_signed(c.a), "WREG2");
        load_plain_word(c, c.left, c.a.left, c.a.left_bit, left_operand_signed(c.a), "WREG0");
    } else {
        // The divide reads W0 and W1 as it works: the divisor is in neither.
        const auto [dr, vr] = register_plans::load_two_words(
            dividend, {0, 4, 5}, register_plans::register_bit(1), divisor, {2, 3, 4, 5},
            register_plans::register_bit(0) | register_plans::register_bit(1));
        m = dr;
        n = vr;
    }
    divide16(c.is_signed, m, n, guarded);
    store_remainder(c, 1, dest);
}

// A dividend that no 16-bit divide changes: the remainder is the dividend.
void dividend_as_remainder(const Modulus_call& c, const Operand& dividend) {
    // Loading into W1 puts the dividend where a 16-bit divide leaves its remainder, so the same
    // store serves both. An unsigned word 50000 by 70000 comes out as 50000.
    const std::string dest = register_plans::relocated_destination(c.a.dest, residence(dividend));
    register_plans::load_word(dividend, 1);
    store_remainder(c, 1, dest);
}

} // namespace

// Works out the remainder at generation time and emits just a constant load. A divisor of 0 is
// replaced by 1, which keeps the % below defined: 7 by 0 folds to 0.
void fold_remainder(const Modulus_call& c) {
    const std::uint32_t a = constant_operand_value(c.a.left);
    std::uint32_t b = constant_operand_value(c.a.right);
    if (b == 0) b = 1;
    std::uint32_t r = 0;
    if (!c.is_signed) {
        r = a % b;
    } else {
        // In 64 bits: -2^31 by -1 has no 32-bit quotient. A constant from 2^31 up that the
        // routine is told to take unsigned keeps its value.
        const std::int64_t x = unsigned_dword_operand == Unsigned_dword_operand::dividend
                                   ? std::int64_t{a}
                                   : signed_value(a);
        const std::int64_t y = unsigned_dword_operand == Unsigned_dword_operand::divisor
                                   ? std::int64_t{b}
                                   : signed_value(b);
        // The remainder of % takes the dividend's sign, as signed_divide32_remainder arranges at
        // run time: -7 by 3 gives -1, stored as 0xFFFFFFFF and written back as "-1" by decimal().
        // y cannot be 0, because b was replaced above.
        r = static_cast<std::uint32_t>(static_cast<std::int64_t>(x % y));
    }
    // A bit destination keeps the lowest bit of the remainder, not whether it is nonzero: 6 stores
    // 0 and 7 stores 1.
    if (c.dest == "BI") r &= 1;
    member_operands::load_constant_into(c.dest, c.a.dest, c.a.dest_bit, decimal(r, c.is_signed));
}

// Emits no instructions, only the error. The unused parameter gives it the signature a table row's
// shape must have.
void refuse_bit_divisor(const Modulus_call&) {
    report_error_pass3(error_code::modulus_unsupported);
}

// Chooses between fold, 16-bit divide, 32-bit routine and plain copy. The order of the tests
// matters: each later branch relies on what the earlier ones have ruled out.
void general_remainder(const Modulus_call& c) {
    if (c.left == "NM" && c.right == "NM") {
        fold_remainder(c);
        return;
    }
    // Bytes and words of the signed family are flagged for sign extension when loaded; bits,
    // constants and dwords are not.
    const auto widened = [&](std::string_view kind) {
        return c.is_signed && (kind == "BT" || kind == "WD");
    };
    const Operand dividend{c.left, c.a.left, c.a.left_bit, widened(c.left)};
    const Operand divisor{c.right, c.a.right, c.a.right_bit, widened(c.right)};
    const bool short_dividend = fits_16_bits(c.left, c.a.left, c.is_signed);
    // An operand the routine takes unsigned (a constant from 2^31 up) has no 16-bit form.
    const bool unsigned_operand =
        c.is_signed && unsigned_dword_operand != Unsigned_dword_operand::none;
    // One operand that may need more than 16 bits sends both to the routine, so a dword by the
    // constant 10 goes there although 10 is small.
    if (!short_dividend || c.right == "DW" || unsigned_operand) {
        long_remainder(c, dividend, divisor);
        return;
    }
    // The divisor is a byte, word or bit whose value is unknown here, so the short form adds its
    // guard against 0.
    if (c.right != "NM") {
        short_remainder(c, dividend, divisor);
        return;
    }
    const std::uint32_t k = constant_operand_value(c.a.right);
    const std::int32_t ks = signed_value(k);
    // Signed 32768 does not fit a signed word, yet it is not beyond every dividend: -32768 by
    // 32768 is 0, not -32768. This one value therefore needs the routine.
    if (c.is_signed ? ks == 32768 : false) {
        long_remainder(c, dividend, divisor);
    } else if (k != 0 && fits_16_bits("NM", c.a.right, c.is_signed)) {
        // The test for 0 is what allows short_remainder to leave out its guard for a constant.
        short_remainder(c, dividend, divisor);
    } else {
        // 0, or beyond every 16-bit dividend.
        dividend_as_remainder(c, dividend);
    }
}

} // namespace modulus_detail

namespace {

using namespace modulus_detail;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::w;

using Call = Modulus_call;

std::string number(std::uint32_t v) {
    return std::to_string(v);
}

// The mask for a constant divisor 2 ... 128, or 0.
std::uint32_t mask_of(std::uint32_t k) {
    // For a power of two the remainder is the low bits: 16 gives the mask 15, and 77 & 15 = 13.
    // The result 0 also covers 1 and 256, which callers must treat on their own.
    for (std::uint32_t p = 2; p <= 128; p *= 2)
        if (k == p) return p - 1;
    return 0;
}

// A near variable or a W register other than W0: what the masks' file-register forms name.
bool maskable(const std::string& operand) {
    // W0 is excluded because the file-register forms load the mask there, which would overwrite an
    // operand before it is read.
    return !is_indirect(operand) && !is_far(operand) && register_of(operand) != 0;
}

bool at_most_30(const std::string& operand) {
    // The W registers are mapped at addresses 0 to 30, two bytes each. The cast turns a negative
    // address into a huge number, so it fails the test too.
    return !is_indirect(operand) && static_cast<std::uint32_t>(get_operand_address(operand)) <= 30;
}

bool even_register(const std::string& operand) {
    // An odd address names a register's high byte, which a byte instruction on a W register cannot
    // reach.
    return at_most_30(operand) && get_operand_address(operand) % 2 == 0;
}

// The mask operand of the register forms: the literal up to 31, else W1 loaded with it.
std::string mask_operand(std::uint32_t m) {
    if (m <= 31) return "#" + number(m);
    // This emits an instruction as a side effect, so the function has to be called before the And
    // that uses its result, and after any use of what W1 held.
    load_word_constant(number(m), "WREG1");
    return "W1";
}

} // namespace

namespace modulus_detail {

using Call = Modulus_call;

// The members whose constant divisor 0 (and 1) gives 0 without a divide.
void zero_result(const Call& c) {
    const std::string& d = c.a.dest;
    if (c.dest == "WR")
        load_byte_constant("0", "WREG0");
    else if (c.dest == "BT")
        load_byte_constant("0", d);
    else if (c.dest == "BI")
        load_bit_constant("0", d, c.a.dest_bit);
    else if (c.dest == "WD")
        load_word_constant("0", d);
    else if (!is_indirect(d))
        load_dword_constant("0", d);
    else
        general_remainder(c);
}

// A constant divisor whose 0 and 1 give 0.
void constant_divisor_zero_is_zero(const Call& c) {
    const std::uint32_t k = constant_operand_value(c.a.right);
    // Everything is divisible by 1, so its remainder is known to be 0 without reading the
    // dividend.
    if (k == 0 || k == 1) return zero_result(c);
    general_remainder(c);
}

// A constant divisor whose 0 only gives 0 (1 divides).
void constant_divisor_zero_only(const Call& c) {
    // For 1 the general path still ends in 0, through a real divide; the result equals that of the
    // function above, only the emitted code is longer.
    if (constant_operand_value(c.a.right) == 0) return zero_result(c);
    general_remainder(c);
}

} // namespace modulus_detail

namespace {

void byte_by_constant_to_w0(const Call& c) {
    const std::uint32_t k = constant_operand_value(c.a.right);
    if (k == 0) return zero_result(c);
    const std::uint32_t m = mask_of(k);
    // Anything that is not a power of two up to 128 is divided, and so is an operand the mask form
    // cannot name. A divisor of 1 also lands here, as its mask is 0.
    if (m == 0 || !maskable(c.a.left)) return general_remainder(c);
    move_byte_to_w0(c.a.left);
    emit_w0_and_literal(number(m));
}

void byte_by_constant_to_byte(const Call& c) {
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    const std::uint32_t k = constant_operand_value(c.a.right);
    if (k == 0 || k == 1) return zero_result(c);
    const std::uint32_t m = mask_of(k);
    if ((m == 0 && k != 256) || !maskable(l) || !maskable(d)) return general_remainder(c);
    // A byte is below 256 and so is its own remainder. When source and destination are the same
    // variable, nothing needs to be emitted.
    if (k == 256) {
        if (!same_operand(l, d)) move_byte_to_byte(l, d);
        return;
    }
    load_byte_constant(number(m), "WREG0");
    // The mask is already in W0, so the variable can be masked in place: 200 by 16 leaves 200 & 15
    // = 8.
    if (same_operand(l, d)) {
        emit_and_f(size_byte, d);
        return;
    }
    // The And leaves its result in W0, so the left operand keeps its value and only the
    // destination is written.
    emit_and_f_to_wreg(size_byte, l, "WREG");
    move_byte_to_byte("WREG0", d);
}

void byte_by_constant_to_word(const Call& c) {
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    const std::uint32_t k = constant_operand_value(c.a.right);
    if (k == 0 || k == 1) return zero_result(c);
    const std::uint32_t m = mask_of(k);
    if ((m == 0 && k != 256) || !maskable(l) || !maskable(d)) return general_remainder(c);
    const bool same = same_operand(l, d);
    if (k == 256) {
        // The low byte already holds the remainder, so clearing the high byte is enough.
        if (same)
            load_byte_constant("0", make_high_byte_name(d));
        else
            move_byte_to_word(l, d, Move_signs{left_operand_signed(c.a), dest_operand_signed(c.a)});
        return;
    }
    const bool d_reg = at_most_30(d);
    const bool l_reg = even_register(l);
    // A mask in W1 would overwrite a left operand there.
    if (m > 31 && (d_reg || l_reg) && register_of(l) == 1) return general_remainder(c);
    if (d_reg && l_reg) {
        const std::string mask = mask_operand(m);
        emit_instruction("And.b " + w(register_of(l)) + "," + mask + "," + w(register_of(d)));
        // A byte And leaves the register's upper byte as it was, so it has to be cleared before
        // the register holds a valid word.
        emit_ze_reg(d, d);
    } else if (d_reg) {
        // The operand goes to W0 before the mask is prepared, since a mask above 31 is loaded into
        // W1 and the And needs both registers.
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        const std::string mask = mask_operand(m);
        emit_instruction("And.w W0," + mask + "," + w(register_of(d)));
    } else if (l_reg) {
        const std::string mask = mask_operand(m);
        emit_instruction("And.b " + w(register_of(l)) + "," + mask + ",W0");
        move_word_to_word("WREG0", d);
    } else if (same) {
        load_byte_constant(number(m), "WREG0");
        emit_and_f(size_byte, d);
        load_byte_constant("0", make_high_byte_name(d));
    } else {
        load_byte_constant(number(m), "WREG0");
        emit_and_f_to_wreg(size_byte, l, "WREG");
        move_byte_to_word("WREG0", d, Move_signs{false, dest_operand_signed(c.a)});
    }
}

void word_by_constant_to_byte(const Call& c) {
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    const std::uint32_t k = constant_operand_value(c.a.right);
    if (k == 0 || k == 1) return zero_result(c);
    const std::uint32_t m = mask_of(k);
    // Masks up to 127 touch only the low byte, so the byte at the word's address is enough: 0x1234
    // by 32 gives 0x34 & 31 = 20. A divisor of 256 or more has no such mask and is divided.
    if (m == 0 || !maskable(l) || !maskable(d)) return general_remainder(c);
    const bool d_reg = even_register(d);
    const bool l_reg = at_most_30(l);
    if (m > 31 && (d_reg || l_reg) && register_of(l) == 1) return general_remainder(c);
    if (d_reg && l_reg) {
        const std::string mask = mask_operand(m);
        emit_instruction("And.b " + w(register_of(l)) + "," + mask + "," + w(register_of(d)));
    } else if (d_reg) {
        // Reads just the low byte of the word, the only part that the mask can keep.
        move_byte_to_byte(l, "WREG0");
        const std::string mask = mask_operand(m);
        emit_instruction("And.b W0," + mask + "," + w(register_of(d)));
    } else if (l_reg) {
        const std::string mask = mask_operand(m);
        emit_instruction("And.b " + w(register_of(l)) + "," + mask + ",W0");
        move_byte_to_byte("WREG0", d);
    } else {
        load_byte_constant(number(m), "WREG0");
        emit_and_f_to_wreg(size_byte, l, "WREG");
        move_byte_to_byte("WREG0", d);
    }
}

// The high byte's mask for a divisor 512 ... 32768, or 0.
std::uint32_t high_mask_of(std::uint32_t k) {
    // The divisor's low byte is 0, so only the high byte needs a mask: 512 gives 1, 4096 gives 15,
    // 32768 gives 127. 256 is left out because its mask would be 0, the value that means no match.
    for (std::uint32_t p = 512; p <= 32768; p *= 2)
        if (k == p) return p / 256 - 1;
    return 0;
}

void word_by_constant_to_word(const Call& c) {
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    const std::uint32_t k = constant_operand_value(c.a.right);
    const bool same = same_operand(l, d);
    if (k == 0 || k == 1) return zero_result(c);
    const std::uint32_t m = mask_of(k);
    const std::uint32_t h = high_mask_of(k);
    if (!maskable(l) || !maskable(d) || (m == 0 && h == 0 && k != 256 && k != 65536))
        return general_remainder(c);
    // A word is always below 65536, so it is its own remainder and is at most copied.
    if (k == 65536) {
        if (!same) move_word_to_word(l, d);
        return;
    }
    // The byte forms name the variables' high bytes, which registers do not have.
    if ((k == 256 || h != 0) && (register_of(l) >= 0 || register_of(d) >= 0))
        return general_remainder(c);
    if (k == 256) {
        if (same)
            load_byte_constant("0", make_high_byte_name(d));
        else
            move_byte_to_word(l, d, Move_signs{left_operand_signed(c.a), dest_operand_signed(c.a)});
        return;
    }
    if (h != 0) {
        // In place the low byte is already right, so a single And on the high byte finishes the
        // work.
        if (same) {
            load_byte_constant(number(h), "WREG0");
            emit_and_f(size_byte, make_high_byte_name(d));
            return;
        }
        const std::string dh = make_high_byte_name(d);
        const std::string lh = make_high_byte_name_b(l);
        // The low byte passes through unchanged and the masked high byte follows separately. For
        // 0xABCD by 4096 the high byte is 0xAB & 0x0F = 0x0B, and the result is 0x0BCD.
        move_byte_to_byte(l, d);
        load_byte_constant(number(h), "WREG0");
        emit_and_f_to_wreg(size_byte, lh, "WREG");
        move_byte_to_byte("WREG0", dh);
        return;
    }
    const bool d_reg = at_most_30(d);
    const bool l_reg = at_most_30(l);
    if (m > 31 && (d_reg || l_reg) && register_of(l) == 1) return general_remainder(c);
    if (d_reg && l_reg) {
        const std::string mask = mask_operand(m);
        // A word And writes the whole register, so no zero extension is needed here, unlike after
        // a byte And.
        emit_instruction("And.w " + w(register_of(l)) + "," + mask + "," + w(register_of(d)));
    } else if (d_reg) {
        move_word_to_word(l, "WREG0");
        const std::string mask = mask_operand(m);
        emit_instruction("And.w W0," + mask + "," + w(register_of(d)));
    } else if (l_reg) {
        const std::string mask = mask_operand(m);
        emit_instruction("And.w " + w(register_of(l)) + "," + mask + ",W0");
        move_word_to_word("WREG0", d);
    } else if (same) {
        load_byte_constant(number(m), "WREG0");
        emit_and_f(size_byte, d);
        // The remainder is at most 127, so the high byte of the word must become 0; the byte And
        // before this line did not touch it.
        load_byte_constant("0", make_high_byte_name(d));
    } else if (k == 2) {
        load_byte_constant("1", "WREG0");
        emit_and_f_to_wreg(size_byte, l, "WREG");
        move_byte_to_word("WREG0", d, Move_signs{false, dest_operand_signed(c.a)});
    } else {
        // Loaded as a word so that the mask's own high byte is 0 and clears the upper half of the
        // result in the same And.
        load_word_constant(number(m), "WREG0");
        emit_and_f_to_wreg(size_word, l, "WREG");
        move_word_to_word("WREG0", d);
    }
}

} // namespace

namespace modulus_detail {

// A byte by a byte into a dword, the divisor read through its address.
void byte_by_byte_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_remainder(c);
    move_byte_to_byte(c.a.left, "WREG0");
    // The operand's address is loaded as a constant and the divisor is then read through it. This
    // needs an operand with a fixed address, which the plain_operands test above has ensured.
    load_word_constant(number(static_cast<std::uint32_t>(get_operand_address(c.a.right))), "WREG1");
    emit_instruction("Mov.b [W1],W1");
    const char* extend = c.is_signed ? "Se " : "Ze ";
    emit_instruction(std::string(extend) + "W0,W0");
    // The divisor moves on to W2 before W1 receives the dividend; in the other order it would be
    // lost.
    emit_instruction(std::string(extend) + "W1,W2");
    emit_instruction("Mov.w W0,W1");
    emit_instruction("Cp0.w W2");
    // The same guard as in divide16: the dividend already sits in W1, so a divisor of 0 passes
    // over the Repeat and the divide and leaves it as the remainder.
    emit_instruction("Bra Z,$ + 6");
    emit_instruction("Repeat #17");
    emit_instruction(c.is_signed ? "Div.SW W0,W2" : "Div.U W0,W2");
    store_remainder(c, 1, c.a.dest);
}

// A dword by a word into W0: the dividend waits in W5:W4 while the divisor widens.
void dword_by_word_to_w0(const Call& c) {
    if (!plain_operands(c)) return general_remainder(c);
    // Requested before any instruction is emitted, as in long_remainder.
    request_library_routine(c.is_signed ? signed_divide32_routine() : "__unsigned__divide32_");
    // The divisor is about to be loaded into W0, so the dividend cannot go to its final place yet.
    move_dword_to_dword(c.a.left, "WREG4");
    move_word_to_word(c.a.right, "WREG0");
    // Multiplying by 1 widens the word to the pair W3:W2 in one instruction. Signed, 0xFFFD
    // becomes 0xFFFFFFFD; unsigned, it becomes 0x0000FFFD.
    emit_instruction(c.is_signed ? "Mul.su W0,#1,W2" : "Mul.UU W0,#1,W2");
    move_dword_to_dword("WREG4", "WREG0");
    if (c.is_signed)
        signed_divide32_remainder();
    else
        emit_unsigned_divide32_call();
    store_remainder(c, 4, c.a.dest);
}

} // namespace modulus_detail

namespace {

// This one shape decides by operand kind and value when it runs, so the same entry serves rows
// from bytes to dwords.
constexpr Modulus_shape g = general_remainder;
// Stands in the 16 rows whose divisor is a bit and that have no dword; a bit divisor combined with
// a dword goes through g.
constexpr Modulus_shape e = refuse_bit_divisor;
constexpr Modulus_shape z01 = constant_divisor_zero_is_zero;
constexpr Modulus_shape z0 = constant_divisor_zero_only;

// clang-format off
constexpr std::array<Modulus_row, 125> rows = {{
    {"MOD__BT__BT__WR", g}, {"MOD__BT__BT__BT", g}, {"MOD__BT__BT__BI", g}, {"MOD__BT__BT__WD", g},
    {"MOD__BT__NM__WR", byte_by_constant_to_w0},
    {"MOD__BT__NM__BT", byte_by_constant_to_byte},
    {"MOD__BT__NM__BI", z0},
    {"MOD__BT__NM__WD", byte_by_constant_to_word},
    {"MOD__BT__BI__WR", e}, {"MOD__BT__BI__BT", e}, {"MOD__BT__BI__BI", e}, {"MOD__BT__BI__WD", e},
    {"MOD__BT__WD__WR", g}, {"MOD__BT__WD__BT", g}, {"MOD__BT__WD__BI", g}, {"MOD__BT__WD__WD", g},
    {"MOD__NM__BT__WR", g}, {"MOD__NM__BT__BT", g}, {"MOD__NM__BT__BI", g}, {"MOD__NM__BT__WD", g},
    {"MOD__NM__NM__WR", fold_remainder}, {"MOD__NM__NM__BT", fold_remainder},
    {"MOD__NM__NM__BI", fold_remainder}, {"MOD__NM__NM__WD", fold_remainder},
    {"MOD__NM__BI__WR", e}, {"MOD__NM__BI__BT", e}, {"MOD__NM__BI__BI", e}, {"MOD__NM__BI__WD", e},
    {"MOD__NM__WD__WR", g}, {"MOD__NM__WD__BT", g}, {"MOD__NM__WD__BI", g}, {"MOD__NM__WD__WD", g},
    {"MOD__BI__BT__WR", g}, {"MOD__BI__BT__BT", g}, {"MOD__BI__BT__BI", g}, {"MOD__BI__BT__WD", g},
    {"MOD__BI__NM__WR", g}, {"MOD__BI__NM__BT", g}, {"MOD__BI__NM__BI", g}, {"MOD__BI__NM__WD", g},
    {"MOD__BI__BI__WR", e}, {"MOD__BI__BI__BT", e}, {"MOD__BI__BI__BI", e}, {"MOD__BI__BI__WD", e},
    {"MOD__BI__WD__WR", g}, {"MOD__BI__WD__BT", g}, {"MOD__BI__WD__BI", g}, {"MOD__BI__WD__WD", g},
    {"MOD__WD__BT__WR", g}, {"MOD__WD__BT__BT", g}, {"MOD__WD__BT__BI", g}, {"MOD__WD__BT__WD", g},
    {"MOD__WD__NM__WR", z01},
    {"MOD__WD__NM__BT", word_by_constant_to_byte},
    {"MOD__WD__NM__BI", g},
    {"MOD__WD__NM__WD", word_by_constant_to_word},
    {"MOD__WD__BI__WR", e}, {"MOD__WD__BI__BT", e}, {"MOD__WD__BI__BI", e}, {"MOD__WD__BI__WD", e},
    {"MOD__WD__WD__WR", g}, {"MOD__WD__WD__BT", g}, {"MOD__WD__WD__BI", g}, {"MOD__WD__WD__WD", g},
    {"MOD__BT__DW__WR", g},
    {"MOD__NM__DW__WR", g},
    {"MOD__WD__DW__WR", g},
    {"MOD__DW__BT__WR", g},
    {"MOD__DW__NM__WR", g},
    {"MOD__DW__WD__WR", dword_by_word_to_w0},
    {"MOD__DW__DW__WR", g},
    {"MOD__BT__BT__DW", byte_by_byte_to_dword},
    {"MOD__BT__NM__DW", g},
    {"MOD__BT__BI__DW", g},
    {"MOD__BT__WD__DW", g},
    {"MOD__BT__DW__BT", g}, {"MOD__BT__DW__BI", g}, {"MOD__BT__DW__WD", g},
    {"MOD__BT__DW__DW", g},
    {"MOD__NM__BT__DW", g},
    {"MOD__NM__NM__DW", fold_remainder},
    {"MOD__NM__BI__DW", g},
    {"MOD__NM__WD__DW", g},
    {"MOD__NM__DW__BT", g}, {"MOD__NM__DW__BI", g}, {"MOD__NM__DW__WD", g}, {"MOD__NM__DW__DW", g},
    {"MOD__BI__BT__DW", g},
    {"MOD__BI__NM__DW", z0},
    {"MOD__BI__BI__DW", g},
    {"MOD__BI__WD__DW", g},
    {"MOD__WD__BT__DW", g},
    {"MOD__WD__NM__DW", z0},
    {"MOD__WD__BI__DW", g},
    {"MOD__WD__WD__DW", g},
    {"MOD__WD__DW__BT", g}, {"MOD__WD__DW__BI", g}, {"MOD__WD__DW__WD", g},
    {"MOD__WD__DW__DW", g},
    {"MOD__DW__BT__BT", g}, {"MOD__DW__BT__BI", g}, {"MOD__DW__BT__WD", g}, {"MOD__DW__BT__DW", g},
    {"MOD__BI__DW__WR", g}, {"MOD__BI__DW__BT", g}, {"MOD__BI__DW__BI", g}, {"MOD__BI__DW__WD", g},
    {"MOD__BI__DW__DW", g},
    {"MOD__DW__BI__WR", g}, {"MOD__DW__BI__BT", g}, {"MOD__DW__BI__BI", g}, {"MOD__DW__BI__WD", g},
    {"MOD__DW__BI__DW", g},
    {"MOD__DW__NM__BT", g}, {"MOD__DW__NM__BI", g}, {"MOD__DW__NM__WD", g}, {"MOD__DW__NM__DW", g},
    {"MOD__DW__WD__BT", g}, {"MOD__DW__WD__BI", g}, {"MOD__DW__WD__WD", g}, {"MOD__DW__WD__DW", g},
    {"MOD__DW__DW__BT", g}, {"MOD__DW__DW__BI", g}, {"MOD__DW__DW__WD", g}, {"MOD__DW__DW__DW", g},
}};
// clang-format on

void run_unsigned(const Modulus_row& row, const Member_arguments& a) {
    // Fixes the family as unsigned. The shapes read this flag from the call, so the choice of
    // divide, routine and extension follows from it.
    run_modulus_row(row, a, false);
}

} // namespace

// The rows stand in the same order as the signatures of integer_member_set(), and a new row must
// keep that order. The span refers to static storage and stays valid for the whole run.
std::span<const Modulus_row> integer_modulus_rows() {
    return rows;
}

// Registers the table with run_unsigned as the common runner, so these rows are carried out
// through run_modulus_row.
void register_integer_modulus_members() {
    register_member_rows(integer_modulus_rows(), run_unsigned);
}
