/*
 * Generates dsPIC assembly that stores the negated value of one operand in another, for the pairs
 * of kinds in one table. The public functions pack their arguments into operands and run a fixed
 * row of that table; other code reaches the same rows through negate_rows. Each row names a shape
 * function, and one shape often serves several rows, telling them apart by the kinds and widths in
 * the row. Values that cannot be negated where they are pass through W0 upward, so those registers
 * are working space, and a result for the accumulator is simply left there. Integer widening comes
 * before negation.
 */
#include "compiler/expr/Negate_generators.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"

using namespace prefix_detail;

namespace {

constexpr int error_unsupported_type = 21;

// An indirect operand goes through a pointer, so the file-register and plain register forms do not
// fit it and most shapes ask this first.
bool is_indirect(const std::string& operand) {
    return get_operand_address(operand) == indirect;
}

// True for an operand that is not a W register. The shapes use the register-to-register forms only
// when this is false for the operands concerned.
bool above_30(const std::string& operand) {
    return !is_w_register(get_operand_address(operand));
}

std::string w(int n) {
    return "W" + std::to_string(n);
}

// The negation of the source's low byte or word into W0.
void negate_into_w0(std::uint8_t size, const std::string& source) {
    // The indirect text can stand as the source of the register form; any other operand takes the
    // file-register form with WREG as its target. Either way the result is in W0 and the source is
    // unchanged.
    if (is_indirect(source))
        emit_instruction(std::string(size == size_byte ? "Neg.b " : "Neg.w ") + source + ",W0");
    else
        emit_neg_f_to_wreg(size, source, "WREG");
}

// Touches only the low byte of W0, since a byte instruction on a W register leaves the upper byte
// alone.
void negate_in_place(const Prefix_row&, const Prefix_operands&) {
    // The register form: the assembler reads "WREG" as W0, which has no one-operand form.
    emit_instruction("Neg.b W0,W0");
}

// Loads the byte first and negates it in W0, so the source keeps its value. The result stays in W0
// and the destination text is never read.
void negate_byte_to_acc_shape(const Prefix_row&, const Prefix_operands& op) {
    if (is_indirect(op.source))
        move_byte_to_w0(op.source);
    else
        emit_byte_mov(op.source, 0);
    emit_neg_f(size_byte, "WREG0");
}

// A word's (or dword's) low byte negated into the accumulator or a byte: complement and one.
void negate_low_byte(const Prefix_row& row, const Prefix_operands& op) {
    // The low byte of a little-endian word or dword lies at the operand's own address, so both
    // widths share this code. Complement plus one is the two's complement negation: 5 gives 0xFA,
    // then 0xFB.
    if (is_indirect(op.source))
        emit_instruction("Com.b " + op.source + ",W0");
    else
        emit_byte_com(op.source, 0);
    emit_w0_add_literal("1");
    // For the accumulator the value in W0 is already the result.
    if (row.dest == Prefix_kind::byte) move_byte_to_byte("WREG0", op.dest);
}

// Picks the shortest form the operands allow: in place, register to register, or by way of W0.
// Neither sign flag is read, because the low byte of a negation is the same for both: 0x80 stays
// 0x80.
void negate_byte_to_byte_shape(const Prefix_row&, const Prefix_operands& op) {
    const std::string& s = op.source;
    const std::string& d = op.dest;
    const std::int32_t sa = get_operand_address(s);
    const std::int32_t da = get_operand_address(d);
    // Tested before the addresses, because negating in place works without W0. The next test also
    // looks for odd register addresses: address 5 is the upper byte of W2, which Neg.b cannot
    // name, while address 4 is its lower byte.
    if (same_operand(s, d)) {
        emit_neg_f(size_byte, d);
    } else if (above_30(s) || above_30(d) || (sa & 1) != 0 || (da & 1) != 0) {
        // This route overwrites W0, even if neither operand lives there.
        negate_into_w0(size_byte, s);
        move_byte_to_byte("WREG0", d);
    } else {
        // Both operands are the low bytes of W registers here, so one instruction does it and W0
        // is left alone unless it is an operand.
        emit_instruction("Neg.b " + w_reg(s) + "," + w_reg(d));
    }
}

// The destination bit takes bit 0 of the negation, which is the source's bit 0.
void negate_to_bit(const Prefix_row& row, const Prefix_operands& op) {
    // No negation is emitted on any of these paths, since bit 0 does not change: 7 ends in a 1 and
    // so does -7, 6 ends in a 0 and so does -6.
    if (row.source == Prefix_kind::byte && is_indirect(op.source)) {
        // The bit tests have no byte form through a pointer.
        move_byte_to_w0(op.source);
        move_byte_to_bit("WREG0", op.dest, op.dest_bit);
    } else if (row.source == Prefix_kind::byte) {
        move_byte_to_bit(op.source, op.dest, op.dest_bit);
    } else {
        // Word and dword sources both come here; the low word of a dword holds the bit that is
        // needed.
        move_word_to_bit(op.source, op.dest, op.dest_bit);
    }
}

// A byte widened in W0 (with its sign when declared signed), negated as a word and spread
// into the destination's width.
void negate_byte_widen(const Prefix_row& row, const Prefix_operands& op) {
    const std::string& d = op.dest;
    // Either load puts the byte in the low half of W0. The upper half is settled by the extension
    // that follows.
    if (row.dest == Prefix_kind::quad)
        move_byte_to_byte(op.source, "WREG0");
    else
        move_byte_to_w0(op.source);
    // Extending before negating is what makes the edge values come out right. A signed 0x80
    // becomes 0xFF80 and then 0x0080, which is 128, where a byte negation would give 0x80 again.
    // An unsigned 200 becomes 0x00C8 and then 0xFF38.
    if (is_signed_operand(op))
        emit_se_reg("WREG0", "WREG0");
    else
        emit_ze_reg("WREG0", "WREG0");
    if (row.dest == Prefix_kind::word) {
        // A register destination takes the negation directly, which saves a move.
        if (!above_30(d)) {
            emit_instruction("Neg.w W0," + w_reg(d));
        } else {
            emit_instruction("Neg.w W0,W0");
            move_word_to_word("WREG0", d);
        }
        return;
    }
    // A negated byte lies between -255 and 128 and so always fits a signed word; one word negation
    // is enough for the wider destinations too.
    emit_instruction("Neg.w W0,W0");
    // The arithmetic shift by 15 copies the sign of W0 through all of W1. With W0 at 0xFF38, W1
    // becomes 0xFFFF and the pair reads 0xFFFFFF38; with 0x0080 it becomes 0.
    emit_instruction("Asr.w W0,#15,W1");
    if (row.dest == Prefix_kind::dword) {
        move_dword_to_dword("WREG0", d);
        return;
    }
    // The two upper words of a 64-bit result repeat the sign word, so W1 is copied on into W2 and
    // W3.
    move_word_to_word("WREG1", "WREG2");
    move_word_to_word("WREG2", "WREG3");
    move_qword_to_qword("WREG0", d);
}

void negate_word_to_word_shape(const Prefix_row&, const Prefix_operands& op) {
    const std::string& s = op.source;
    const std::string& d = op.dest;
    // Also serves a dword source going into a word, because the low word alone decides the low
    // word of the negation. The sign flags play no part.
    if (same_operand(s, d)) {
        emit_neg_f(size_word, d);
    } else if (get_operand_address(d) == 0) {
        // The destination is W0 itself, so the result is already in place and no move follows.
        negate_into_w0(size_word, s);
    } else if (above_30(s) || above_30(d)) {
        // One operand at least is not a W register, so the value is negated into W0 and stored
        // from there.
        negate_into_w0(size_word, s);
        move_word_to_word("WREG0", d);
    } else {
        emit_instruction("Neg.w " + w_reg(s) + "," + w_reg(d));
    }
}

// W0 upward holds a value of `words` words: subtracted from zero in place, lowest first.
void negate_registers(int first, int words) {
    // Subr takes the register away from the literal and sets the borrow; Subbr also takes off the
    // borrow of the word below. So the order is fixed and nothing that alters the carry may come
    // between. For 0x00000001, W0 becomes 0xFFFF with a borrow and W1 becomes 0 - 0 - 1 = 0xFFFF.
    // For 0x00010000 there is no borrow, and the result is 0xFFFF0000.
    for (int k = 0; k < words; ++k)
        emit_instruction((k == 0 ? "Subr.w " : "Subbr.w ") + w(first + k) + ",#0," + w(first + k));
}

// A word widened (with its sign when declared signed) and negated in the destination's
// width: 40000 into a dword is 0xFFFF63C0.
void negate_word_widen(const Prefix_row& row, const Prefix_operands& op) {
    const std::string& d = op.dest;
    // The sign decides the upper words before the negation: 0x9C40 is 40000 when unsigned, but
    // -25536 when signed, and then negates to 0x000063C0.
    const bool sign = is_signed_operand(op);
    move_word_to_word(op.source, "WREG0");
    if (row.dest == Prefix_kind::dword) {
        // W1 becomes the upper half of the widened value, either copies of the sign bit or zero.
        // It has to be filled before the subtraction, which takes it in as the second word.
        emit_instruction(sign ? "Asr.w W0,#15,W1" : "Clr.w W1");
        negate_registers(0, 2);
        move_dword_to_dword("WREG0", d);
        return;
    }
    // The 64-bit value needs three upper words: copies of the sign word for a signed source, zeros
    // otherwise.
    if (sign) {
        emit_instruction("Asr.w W0,#15,W1");
        emit_instruction("Mov.w W1,W2");
        emit_instruction("Mov.w W1,W3");
    } else {
        for (int k = 1; k <= 3; ++k) load_word_constant("0", "WREG" + std::to_string(k));
    }
    // All four words are subtracted even when the upper ones are zero, because the borrow from W0
    // has to run through them.
    negate_registers(0, 4);
    const std::int32_t address = get_operand_address(d);
    // Indirect and register destinations are left to the general 64-bit move; the pointer sequence
    // below is for a destination in memory that has an address of its own.
    if (address == indirect || is_w_register(address)) {
        move_qword_to_qword("WREG0", d);
        return;
    }
    // W4 is used as a pointer to the destination and loses its former contents.
    load_immediate_to_word(d, "WREG4");
    // Mov.d stores a register pair and steps the pointer by four bytes, so W0:W1 fill the lower
    // half and W4 then points to the upper half.
    emit_instruction("Mov.d W0,[W4++]");
    // Stores the upper half and steps W4 back to the start of the destination.
    emit_instruction("Mov.d W2,[W4--]");
}

// A dword or 64-bit value subtracted from zero word by word, lowest first.
void negate_words(const Prefix_row& row, const Prefix_operands& op) {
    // The row's width gives the number of words, 2 for 32 bits and 4 for 64, which also chooses
    // the matching move below.
    const int words = row.dest_width / 16;
    const std::string& s = op.source;
    const std::string& d = op.dest;
    // The same two-operand move is used for loading and for storing, so the branches below need
    // not know the width.
    const auto move = words == 2 ? move_dword_to_dword : move_qword_to_qword;
    const std::int32_t sa = get_operand_address(s);
    const std::int32_t da = get_operand_address(d);
    if (sa == indirect || da == indirect) {
        // The subtract's first operand is a register: an indirect value is negated in W0
        // upward on its way.
        move(s, "WREG0");
        // Works on the copy in W0 upward, so the value behind the pointer is not altered.
        negate_registers(0, words);
        move("WREG0", d);
    } else if (!above_30(s) && !above_30(d)) {
        // Both operands are registers: each word is subtracted from zero straight into its
        // destination register, with the borrow carried from one step to the next.
        for (int k = 0; k < words; ++k)
            emit_instruction((k == 0 ? "Subr.w " : "Subbr.w ") + w_reg(s, k) + ",#0," +
                             w_reg(d, k));
    } else if (!above_30(s)) {
        // The source registers can feed the subtraction directly, so only the result goes through
        // W0 upward.
        for (int k = 0; k < words; ++k)
            emit_instruction((k == 0 ? "Subr.w " : "Subbr.w ") + w_reg(s, k) + ",#0," + w(k));
        move("WREG0", d);
    } else if (!above_30(d)) {
        // With only the destination in registers, the value is loaded there and negated where it
        // lies, and no working register is needed.
        move(s, d);
        // Register Wn has the address 2n, so an address of 8 means that the negation starts at W4.
        negate_registers(da / 2, words);
    } else {
        // Neither operand is a register, so the value makes the whole trip through W0 upward.
        move(s, "WREG0");
        negate_registers(0, words);
        move("WREG0", d);
    }
}

// Converted into the float or double destination, then its sign toggled there. An indirect
// destination cannot be read back: the value is negated in W0 upward on its way.
void negate_to_real(const Prefix_row& row, const Prefix_operands& op) {
    const bool to_double = row.dest == Prefix_kind::float64;
    // Normally the conversion writes the destination itself. For an indirect one the work is done
    // in W0 upward, and the final move stores it.
    const std::string target = is_indirect(op.dest) ? std::string("WREG0") : op.dest;
    const std::string& s = op.source;
    // Matters to the integer conversions only, where it decides whether the top bit of the source
    // is a sign; a bit source has none.
    const bool sign = is_signed_operand(op);
    // The integer is converted with its original sign and negated only as a real, so the most
    // negative value is no special case: a signed byte of -128 becomes -128.0 and then 128.0.
    switch (row.source) {
    case Prefix_kind::byte:
        to_double ? convert_byte_to_double(s, target, sign)
                  : convert_byte_to_float(s, target, sign);
        break;
    case Prefix_kind::word:
        to_double ? convert_word_to_double(s, target, sign)
                  : convert_word_to_float(s, target, sign);
        break;
    case Prefix_kind::dword:
        to_double ? convert_dword_to_double(s, target, sign)
                  : convert_dword_to_float(s, target, sign);
        break;
    // Bit is the one source kind left among the rows that use this shape.
    default:
        (to_double ? convert_bit_to_double : convert_bit_to_float)(s, op.source_bit, target);
        break;
    }
    // Source and destination are the same operand, so these calls toggle the sign bit only. A zero
    // therefore becomes negative zero.
    if (to_double)
        negate_double_to_double(target, target, op.dest_signed, op.dest_signed);
    else
        negate_float_to_float(target, target, op.dest_signed, op.dest_signed);
    // Differs only for an indirect destination, whose result still waits in W0 upward.
    if (target != op.dest)
        (to_double ? move_double_to_double : move_float_to_float)(target, op.dest);
}

// A constant negated as 32 bits (64 for a double), loaded by the destination's loader.
// A float constant's text ("2.25", "1e3"): its integer reading would drop the fraction.
bool is_real_text(const std::string& text) {
    // rfind with position 0 is a test for a prefix. Hexadecimal text has to be ruled out first,
    // since "0x1E" contains an E and would otherwise pass for an exponent.
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 || text.rfind("$", 0) == 0 ||
        text.rfind("%", 0) == 0)
        return false;
    // A dot or an exponent letter marks a real: "2.25" and "1e3" qualify, "225" does not.
    return text.find_first_of(".eE") != std::string::npos;
}

// The float constant with its sign turned over, as text.
std::string negated_real_text(const std::string& text) {
    // Leading spaces are skipped so that the sign can be found behind them, and they are dropped
    // from the result.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Taking away an existing minus avoids a double sign: "-2.25" becomes "2.25".
    if (i < text.size() && text[i] == '-') return text.substr(i + 1);
    // The plus is replaced, not kept, so "+1e3" becomes "-1e3".
    if (i < text.size() && text[i] == '+') return "-" + text.substr(i + 1);
    return "-" + text.substr(i);
}

// Works out the negation while compiling, so the emitted code only loads a finished constant. Each
// destination kind gets the value as text in the form its loader is given here.
void negate_constant(const Prefix_row& row, const Prefix_operands& op) {
    const std::uint64_t value = constant_text_value(op.source, true);
    // Unsigned arithmetic wraps by definition, so no value overflows: 5 becomes 2^64 - 5, whose
    // low 8, 32 or 64 bits are the two's complement of 5 in that width.
    const std::uint64_t negation = 0 - value;
    // The low 32 bits read as a signed number, so 5 gives the text "-5". Larger values wrap at
    // this step: 3000000000 gives "1294967296".
    const std::string signed_text =
        std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(negation)));
    const std::string& d = op.dest;
    switch (row.dest) {
    case Prefix_kind::acc:
        // Masked to one byte, so the literal for 5 is "251" and not a negative number.
        emit_w0_mov_byte_literal(std::to_string(negation & 0xFF));
        break;
    case Prefix_kind::byte:
        load_byte_constant(std::to_string(negation & 0xFF), d);
        break;
    case Prefix_kind::bit:
        // Bit 0 of a number and of its negation are equal, so the original value can be tested.
        if ((value & 1) != 0)
            emit_set_bit(d, op.dest_bit);
        else
            emit_clear_bit(d, op.dest_bit);
        break;
    case Prefix_kind::word:
        // Word and dword loads share the 32-bit text; it is not cut to 16 bits at this point.
        load_word_constant(signed_text, d);
        break;
    case Prefix_kind::dword:
        load_dword_constant(signed_text, d);
        break;
    case Prefix_kind::float32:
        // Real text is negated as text to keep its fraction; an integer constant is passed on as
        // the wrapped 32-bit number.
        load_float_constant(is_real_text(op.source) ? negated_real_text(op.source) : signed_text,
                            d);
        break;
    // Only the double is left. Its integer text is built from all 64 bits, so 3000000000 gives
    // "-3000000000" here and does not wrap as the 32-bit text would.
    default:
        load_double_constant(is_real_text(op.source)
                                 ? negated_real_text(op.source)
                                 : std::to_string(static_cast<std::int64_t>(negation)),
                             d);
        break;
    }
}

// A set bit negated is all ones in the destination's width, a clear bit 0: formed whole in
// W0 (and W1) and stored.
void negate_bit(const Prefix_row& row, const Prefix_operands& op) {
    // Tells w0_by_bit whether a whole word or just a byte has to be formed; the accumulator counts
    // as a byte.
    const bool word = row.dest == Prefix_kind::word || row.dest == Prefix_kind::dword;
    // Minus one has all bits set in any width, so the two candidates are all ones and 0, and no
    // negate instruction is needed.
    w0_by_bit(op.source, op.source_bit, word ? 0xFFFF : 0xFF, 0, word);
    switch (row.dest) {
    case Prefix_kind::byte:
        move_byte_to_byte("WREG0", op.dest);
        break;
    case Prefix_kind::word:
        move_word_to_word("WREG0", op.dest);
        break;
    case Prefix_kind::dword:
        // Both halves of the dword are alike, giving 0xFFFFFFFF or 0, so a copy of W0 serves as
        // the upper word.
        emit_instruction("Mov.w W0,W1");
        move_dword_to_dword("WREG0", op.dest);
        break;
    // The accumulator row ends here: its result is already in W0.
    default:
        break;
    }
}

// In a single bit, minus one is again 1 and minus zero is 0, so the negation is a plain copy.
void negate_bit_to_bit_shape(const Prefix_row&, const Prefix_operands& op) {
    move_bit_to_bit(op.source, op.source_bit, op.dest, op.dest_bit);
}

// A float or double into an integer destination: its sign toggled in W0 upward, then
// converted. Into the accumulator the float becomes a signed 32-bit integer in W0:W1.
void negate_real_to_integer(const Prefix_row& row, const Prefix_operands& op) {
    const std::string& d = op.dest;
    if (row.source == Prefix_kind::float32) {
        // The sign is changed on a copy in W0 and W1, so the source variable keeps its value.
        move_float_to_float(op.source, "WREG0");
        // The sign of a 32-bit float is its bit 31, which is bit 15 of the upper word W1. It is
        // toggled before the conversion so that the converter sees the final value: -3.0 going
        // into an unsigned byte is converted as 3.0.
        emit_instruction("Btg W1,#15");
        switch (row.dest) {
        case Prefix_kind::acc:
            convert_float_to_wreg_signed("WREG0");
            break;
        case Prefix_kind::byte:
            convert_float_to_byte_by_sign("WREG0", d, op.dest_signed);
            break;
        case Prefix_kind::bit:
            convert_float_to_bit("WREG0", d, op.dest_bit);
            break;
        case Prefix_kind::word:
            convert_float_to_word_by_sign("WREG0", d, op.dest_signed);
            break;
        // Only the dword rows are left. As with byte and word, the destination's sign is passed to
        // the converter.
        default:
            convert_float_to_dword_by_sign("WREG0", d, op.dest_signed);
            break;
        }
        return;
    }
    // Moved as a plain 64-bit pattern, since only its bits are wanted here; the sign, bit 63, is
    // then bit 15 of W3.
    move_qword_to_qword(op.source, "WREG0");
    emit_instruction("Btg W3,#15");
    switch (row.dest) {
    case Prefix_kind::byte:
        convert_double_to_byte_by_sign("WREG0", d, op.dest_signed);
        break;
    case Prefix_kind::bit:
        convert_double_to_bit("WREG0", d, op.dest_bit);
        break;
    case Prefix_kind::word:
        convert_double_to_word_by_sign("WREG0", d, op.dest_signed);
        break;
    // Only dword is left here: the table has no row from double to the accumulator, so this switch
    // has no case for it.
    default:
        convert_double_to_dword_by_sign("WREG0", d, op.dest_signed);
        break;
    }
}

// Four pairs share this shape. When the kinds are equal, only the sign bit has to change; when
// they differ, the conversion comes first and the sign is toggled in the destination's format.
void negate_real_to_real(const Prefix_row& row, const Prefix_operands& op) {
    const std::string& s = op.source;
    const std::string& d = op.dest;
    if (row.source == Prefix_kind::float32 && row.dest == Prefix_kind::float32) {
        // Fills the shared record of part names for this destination; it must come before byte3 is
        // read from that record just below.
        make_dword_part_names_d(d);
        if (same_operand(s, d)) {
            // In place, one bit toggle is enough: bit 7 of the top byte is bit 31 of the float. No
            // working register is used.
            emit_btg_bit(dword_part_names_d.byte3, 7);
            return;
        }
        move_float_to_float(s, "WREG0");
        emit_instruction("Btg W1,#15");
        move_float_to_float("WREG0", d);
    } else if (row.source == Prefix_kind::float64 && row.dest == Prefix_kind::float64) {
        // The same preparation for the 64-bit case, needed before word3 is read.
        make_quad_part_names_c(d);
        if (same_operand(s, d)) {
            // Bit 15 of the top word is bit 63, the sign of the double.
            emit_btg_bit(quad_part_names_c.word3, 15);
            return;
        }
        move_double_to_double(s, "WREG0");
        emit_instruction("Btg W3,#15");
        move_double_to_double("WREG0", d);
    } else if (row.source == Prefix_kind::float32) {
        // An indirect destination cannot have a bit toggled by name, so the double is finished in
        // W0 to W3 and stored last.
        if (is_indirect(d)) {
            convert_float_to_double(s, "WREG0");
            emit_instruction("Btg W3,#15");
            move_double_to_double("WREG0", d);
            return;
        }
        convert_float_to_double(s, d);
        // With the same operand on both sides this comes back to the in-place branch for doubles
        // and toggles one bit.
        negate_double_to_double(d, d, op.dest_signed, op.dest_signed);
    } else {
        // Narrowed first, so the sign to toggle is that of a float, bit 15 of W1. The destination
        // is written only once, which suits an indirect one as well.
        convert_double_to_float(s, "WREG0");
        emit_instruction("Btg W1,#15");
        move_float_to_float("WREG0", d);
    }
}

// Gives an unsupported pair a row of its own, so that the lookup succeeds and the user gets an
// error naming the destination. No code is emitted.
void reject_quad(const Prefix_row&, const Prefix_operands& op) {
    report_error_text_pass3(error_unsupported_type, op.dest);
}

// These constants are the shapes as the table refers to them. A shape used by several rows gets
// the row as its first argument and reads the kinds and width from it.
constexpr Prefix_shape neg_in_place = negate_in_place;
constexpr Prefix_shape neg_byte_to_acc = negate_byte_to_acc_shape;
constexpr Prefix_shape neg_low_byte = negate_low_byte;
constexpr Prefix_shape neg_byte_to_byte = negate_byte_to_byte_shape;
constexpr Prefix_shape neg_to_bit = negate_to_bit;
constexpr Prefix_shape neg_byte_widen = negate_byte_widen;
constexpr Prefix_shape neg_word_to_word = negate_word_to_word_shape;
constexpr Prefix_shape neg_word_widen = negate_word_widen;
constexpr Prefix_shape neg_words = negate_words;
constexpr Prefix_shape neg_to_real = negate_to_real;
constexpr Prefix_shape neg_constant = negate_constant;
constexpr Prefix_shape neg_bit = negate_bit;
constexpr Prefix_shape neg_bit_to_bit = negate_bit_to_bit_shape;
constexpr Prefix_shape neg_real_to_integer = negate_real_to_integer;
constexpr Prefix_shape neg_real_to_real = negate_real_to_real;

// The columns are the name, the source and destination kinds, the shape, and the two widths in
// bits. The position of a row matters: the public functions below index the table by number, so a
// row put in the middle would shift all those after it to the wrong function. New rows belong at
// the end, or the indexes must change with them.
const Prefix_row negate_table[] = {
    {"negate_acc", Prefix_kind::acc, Prefix_kind::acc, neg_in_place, 8, 8},
    {"negate_byte_to_acc", Prefix_kind::byte, Prefix_kind::acc, neg_byte_to_acc, 8, 8},
    {"negate_byte_to_byte", Prefix_kind::byte, Prefix_kind::byte, neg_byte_to_byte, 8, 8},
    {"negate_byte_to_bit", Prefix_kind::byte, Prefix_kind::bit, neg_to_bit, 8, 1},
    {"negate_byte_to_word", Prefix_kind::byte, Prefix_kind::word, neg_byte_widen, 8, 16},
    {"negate_byte_to_dword", Prefix_kind::byte, Prefix_kind::dword, neg_byte_widen, 8, 32},
    {"negate_byte_to_quad", Prefix_kind::byte, Prefix_kind::quad, neg_byte_widen, 8, 64},
    {"negate_byte_to_float", Prefix_kind::byte, Prefix_kind::float32, neg_to_real, 8, 32},
    {"negate_byte_to_double", Prefix_kind::byte, Prefix_kind::float64, neg_to_real, 8, 64},
    {"negate_const_to_acc", Prefix_kind::constant, Prefix_kind::acc, neg_constant, 32, 8},
    {"negate_const_to_byte", Prefix_kind::constant, Prefix_kind::byte, neg_constant, 32, 8},
    {"negate_const_to_bit", Prefix_kind::constant, Prefix_kind::bit, neg_constant, 32, 1},
    {"negate_const_to_word", Prefix_kind::constant, Prefix_kind::word, neg_constant, 32, 16},
    {"negate_const_to_dword", Prefix_kind::constant, Prefix_kind::dword, neg_constant, 32, 32},
    {"negate_const_to_float", Prefix_kind::constant, Prefix_kind::float32, neg_constant, 32, 32},
    {"negate_const_to_double", Prefix_kind::constant, Prefix_kind::float64, neg_constant, 32, 64},
    {"negate_bit_to_acc", Prefix_kind::bit, Prefix_kind::acc, neg_bit, 1, 8},
    {"negate_bit_to_byte", Prefix_kind::bit, Prefix_kind::byte, neg_bit, 1, 8},
    {"negate_bit_to_bit", Prefix_kind::bit, Prefix_kind::bit, neg_bit_to_bit, 1, 1},
    {"negate_bit_to_word", Prefix_kind::bit, Prefix_kind::word, neg_bit, 1, 16},
    {"negate_bit_to_dword", Prefix_kind::bit, Prefix_kind::dword, neg_bit, 1, 32},
    {"negate_bit_to_float", Prefix_kind::bit, Prefix_kind::float32, neg_to_real, 1, 32},
    {"negate_bit_to_double", Prefix_kind::bit, Prefix_kind::float64, neg_to_real, 1, 64},
    {"negate_word_to_acc", Prefix_kind::word, Prefix_kind::acc, neg_low_byte, 16, 8},
    {"negate_word_to_byte", Prefix_kind::word, Prefix_kind::byte, neg_low_byte, 16, 8},
    {"negate_word_to_bit", Prefix_kind::word, Prefix_kind::bit, neg_to_bit, 16, 1},
    {"negate_word_to_word", Prefix_kind::word, Prefix_kind::word, neg_word_to_word, 16, 16},
    {"negate_word_to_dword", Prefix_kind::word, Prefix_kind::dword, neg_word_widen, 16, 32},
    {"negate_word_to_quad", Prefix_kind::word, Prefix_kind::quad, neg_word_widen, 16, 64},
    {"negate_word_to_float", Prefix_kind::word, Prefix_kind::float32, neg_to_real, 16, 32},
    {"negate_word_to_double", Prefix_kind::word, Prefix_kind::float64, neg_to_real, 16, 64},
    {"negate_dword_to_acc", Prefix_kind::dword, Prefix_kind::acc, neg_low_byte, 32, 8},
    {"negate_dword_to_byte", Prefix_kind::dword, Prefix_kind::byte, neg_low_byte, 32, 8},
    {"negate_dword_to_bit", Prefix_kind::dword, Prefix_kind::bit, neg_to_bit, 32, 1},
    {"negate_dword_to_word", Prefix_kind::dword, Prefix_kind::word, neg_word_to_word, 32, 16},
    {"negate_dword_to_dword", Prefix_kind::dword, Prefix_kind::dword, neg_words, 32, 32},
    {"negate_dword_to_quad", Prefix_kind::dword, Prefix_kind::quad, reject_quad, 32, 64},
    {"negate_dword_to_float", Prefix_kind::dword, Prefix_kind::float32, neg_to_real, 32, 32},
    {"negate_dword_to_double", Prefix_kind::dword, Prefix_kind::float64, neg_to_real, 32, 64},
    {"negate_float_to_acc", Prefix_kind::float32, Prefix_kind::acc, neg_real_to_integer, 32, 8},
    {"negate_float_to_byte", Prefix_kind::float32, Prefix_kind::byte, neg_real_to_integer, 32, 8},
    {"negate_float_to_bit", Prefix_kind::float32, Prefix_kind::bit, neg_real_to_integer, 32, 1},
    {"negate_float_to_word", Prefix_kind::float32, Prefix_kind::word, neg_real_to_integer, 32, 16},
    {"negate_float_to_dword", Prefix_kind::float32, Prefix_kind::dword, neg_real_to_integer, 32,
     32},
    {"negate_float_to_float", Prefix_kind::float32, Prefix_kind::float32, neg_real_to_real, 32, 32},
    {"negate_float_to_double", Prefix_kind::float32, Prefix_kind::float64, neg_real_to_real, 32,
     64},
    {"negate_double_to_byte", Prefix_kind::float64, Prefix_kind::byte, neg_real_to_integer, 64, 8},
    {"negate_double_to_bit", Prefix_kind::float64, Prefix_kind::bit, neg_real_to_integer, 64, 1},
    {"negate_double_to_word", Prefix_kind::float64, Prefix_kind::word, neg_real_to_integer, 64, 16},
    {"negate_double_to_dword", Prefix_kind::float64, Prefix_kind::dword, neg_real_to_integer, 64,
     32},
    {"negate_double_to_float", Prefix_kind::float64, Prefix_kind::float32, neg_real_to_real, 64,
     32},
    {"negate_double_to_double", Prefix_kind::float64, Prefix_kind::float64, neg_real_to_real, 64,
     64},
    {"negate_quad_to_quad", Prefix_kind::quad, Prefix_kind::quad, neg_words, 64, 64},
};

} // namespace

// The span refers to a table with static lifetime, so it stays valid for the whole run.
std::span<const Prefix_row> negate_rows() {
    return negate_table;
}

// Empty operands are enough, because the shape works on W0 and reads none of them.
void negate_acc() {
    run_prefix_generator(negate_table[0], {});
}

// The accumulator has no operand text, so the destination is empty; the shape leaves the result in
// W0. The other functions ending in _to_acc follow the same convention.
void negate_byte_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(negate_table[1], {source, 0, {}, 0, source_signed, false});
}

// The sign flags are passed along but do not alter the code for this pair.
void negate_byte_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[2], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_byte_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                        bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[3], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// The declared sign matters here: a byte of 0xFF gives 0x0001 when signed and 0xFF01 when
// unsigned.
void negate_byte_to_word(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[4], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_byte_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[5], {source, 0, dest, 0, source_signed, dest_signed});
}

// Uses the same single word negation as the word and dword forms and then repeats the sign, so an
// unsigned 0xFF gives 0xFFFFFFFFFFFFFF01.
void negate_byte_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[6], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_byte_to_float(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[7], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_byte_to_double(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[8], {source, 0, dest, 0, source_signed, dest_signed});
}

// The source is the text of a constant, not an operand: "1" loads 255 into the accumulator.
void negate_const_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(negate_table[9], {source, 0, {}, 0, source_signed, false});
}

void negate_const_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[10], {source, 0, dest, 0, source_signed, dest_signed});
}

// Becomes a plain set or clear of the bit: "3" sets it and "4" clears it.
void negate_const_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[11], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

void negate_const_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[12], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_const_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[13], {source, 0, dest, 0, source_signed, dest_signed});
}

// Takes integer and real text alike: "7" is loaded as "-7" and "2.25" as "-2.25".
void negate_const_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[14], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_const_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed) {
    run_prefix_generator(negate_table[15], {source, 0, dest, 0, source_signed, dest_signed});
}

// Leaves 0xFF in the accumulator for a set bit and 0 for a clear one.
void negate_bit_to_acc(const std::string& source, std::uint8_t source_bit, bool source_signed) {
    run_prefix_generator(negate_table[16], {source, source_bit, {}, 0, source_signed, false});
}

void negate_bit_to_byte(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                        bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[17],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// The one bit form with two bit numbers that count, as both sides are single bits.
void negate_bit_to_bit(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                       std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[18],
                         {source, source_bit, dest, dest_bit, source_signed, dest_signed});
}

void negate_bit_to_word(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                        bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[19],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// A set bit gives 0xFFFFFFFF, whatever the sign flags say.
void negate_bit_to_dword(const std::string& source, std::uint8_t source_bit,
                         const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[20],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// Goes through the real conversion and not through the all-ones pattern of the integer forms.
void negate_bit_to_float(const std::string& source, std::uint8_t source_bit,
                         const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[21],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

void negate_bit_to_double(const std::string& source, std::uint8_t source_bit,
                          const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[22],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

void negate_word_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(negate_table[23], {source, 0, {}, 0, source_signed, false});
}

// Only the low byte counts: 0x1234 gives 0xCC, the negation of 0x34.
void negate_word_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[24], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_word_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                        bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[25], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// The most negative word has no positive counterpart, so 0x8000 stays 0x8000.
void negate_word_to_word(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[26], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_word_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[27], {source, 0, dest, 0, source_signed, dest_signed});
}

// An unsigned 40000 gives 0xFFFFFFFFFFFF63C0, with the borrow carried through all four words.
void negate_word_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[28], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_word_to_float(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[29], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_word_to_double(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[30], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_dword_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(negate_table[31], {source, 0, {}, 0, source_signed, false});
}

void negate_dword_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[32], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_dword_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[33], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// Runs the word shape on the low half of the dword: 0x00010002 gives 0xFFFE.
void negate_dword_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[34], {source, 0, dest, 0, source_signed, dest_signed});
}

// The borrow links the two words, so 0x00010000 gives 0xFFFF0000. The sign flags are not read.
void negate_dword_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[35], {source, 0, dest, 0, source_signed, dest_signed});
}

// Always ends in the unsupported-type error for the destination; its row exists only to report
// that.
void negate_dword_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[36], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_dword_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[37], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_dword_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed) {
    run_prefix_generator(negate_table[38], {source, 0, dest, 0, source_signed, dest_signed});
}

// Unlike the other accumulator forms this leaves a signed 32-bit integer in W0 and W1, although
// the row gives a destination width of 8.
void negate_float_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(negate_table[39], {source, 0, {}, 0, source_signed, false});
}

void negate_float_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[40], {source, 0, dest, 0, source_signed, dest_signed});
}

// The sign is toggled before the test, but the bit conversion gets no signed flag.
void negate_float_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[41], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

void negate_float_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed) {
    run_prefix_generator(negate_table[42], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_float_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[43], {source, 0, dest, 0, source_signed, dest_signed});
}

// With the same operand on both sides this is a single bit toggle; otherwise the value passes
// through W0 and W1.
void negate_float_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[44], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_float_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed) {
    run_prefix_generator(negate_table[45], {source, 0, dest, 0, source_signed, dest_signed});
}

// The destination's sign picks the conversion; the source's flag has no effect, since a double
// carries its own sign.
void negate_double_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[46], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_double_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                          bool source_signed, bool dest_signed) {
    run_prefix_generator(negate_table[47], {source, 0, dest, dest_bit, source_signed, dest_signed});
}

void negate_double_to_word(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(negate_table[48], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_double_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed) {
    run_prefix_generator(negate_table[49], {source, 0, dest, 0, source_signed, dest_signed});
}

void negate_double_to_float(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed) {
    run_prefix_generator(negate_table[50], {source, 0, dest, 0, source_signed, dest_signed});
}

// negate_to_real and the float to double case call this with one operand as both source and
// destination, and rely on it to change the sign bit only.
void negate_double_to_double(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(negate_table[51], {source, 0, dest, 0, source_signed, dest_signed});
}

// Shares the word-by-word subtraction with the dword form, over four words in place of two.
void negate_quad_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed) {
    run_prefix_generator(negate_table[52], {source, 0, dest, 0, source_signed, dest_signed});
}
