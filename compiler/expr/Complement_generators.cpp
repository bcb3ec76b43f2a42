/*
 * Writes the assembler instructions that complement an operand, flipping its bits, and leave the
 * result in a destination of the same or another kind. Each public function passes its operands
 * and one fixed row of complement_table to run_prefix_generator; the row holds the two kinds,
 * their widths and the shape that writes the code. Most shapes form the value in W0, or from W0
 * upward when it is wider, and then store or convert it, so W0 is usually overwritten. Pairings
 * that cannot be compiled have rows as well, whose shape reports an error.
 */
#include "compiler/expr/Complement_generators.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Code_memory_reads.h"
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

// Reported without an operand name, for a float or double source.
constexpr int error_complement_real = 74;
// Reported with the destination's name, for a byte or word going into a 64-bit integer.
constexpr int error_unsupported_type = 21;

// The address of such an operand is a marker, not a location, so this is asked before a register
// form or a part name is chosen.
bool is_indirect(const std::string& operand) {
    return get_operand_address(operand) == indirect;
}

// The sixteen W registers lie at addresses 0 to 30, two bytes each, so address / 2 is the register
// number: W3 is at 6. Operands for which this holds go through the general moves instead of a
// register-to-register instruction.
bool above_30(const std::string& operand) {
    return !is_w_register(get_operand_address(operand));
}

// The complement of the source's low byte or word into W0. An indirect source takes the
// register form, which a file register name in the destination place would not.
void complement_into_w0(std::uint8_t size, const std::string& source) {
    if (is_indirect(source))
        emit_instruction(std::string(size == size_byte ? "Com.b " : "Com.w ") + source + ",W0");
    else
        emit_com_f_to_wreg(size, source, "WREG");
}

// Both operands are ignored: the value is already in W0. Only the low byte changes, so 0x120F
// becomes 0x12F0.
void complement_in_place(const Prefix_row&, const Prefix_operands&) {
    // The register form: the assembler reads "WREG" as W0, which has no one-operand form.
    emit_instruction("Com.b W0,W0");
}

// Byte, word or dword into the accumulator, a byte or a bit: the low byte's complement.
void complement_low_byte(const Prefix_row& row, const Prefix_operands& op) {
    // A byte complemented onto itself needs no trip through W0. The kinds are tested first, so the
    // empty destination name of an accumulator row is not compared.
    if (row.source == Prefix_kind::byte && row.dest == Prefix_kind::byte &&
        same_operand(op.source, op.dest)) {
        emit_byte_com(op.dest, 1);
        return;
    }
    // The low byte of a wider source is enough, since complementing has no carry between bits: the
    // word 0x12F0 gives 0x0F. For the accumulator the work ends here, as W0 is the destination.
    complement_into_w0(size_byte, op.source);
    if (row.dest == Prefix_kind::byte)
        move_byte_to_byte("WREG0", op.dest);
    else if (row.dest == Prefix_kind::bit)
        move_byte_to_bit("WREG0", op.dest, op.dest_bit);
}

// The complement of a byte or word widened with its sign, or with zeros (the upper bytes
// then all ones), formed whole in W0 (and W1) and stored.
void complement_widened_in_w0(const Prefix_row& row, const Prefix_operands& op) {
    // Decides how the missing upper bits are made, and must agree with the branch in
    // complement_widen that sends signed operands here.
    const bool sign = is_signed_operand(op);
    if (row.source == Prefix_kind::byte) {
        move_byte_to_w0(op.source);
        if (sign)
            emit_se_reg("WREG0", "WREG0");
        else
            emit_ze_reg("WREG0", "WREG0");
        // Widening comes before the complement, so the upper byte is flipped too. Byte 0x0F with
        // zeros is 0x000F and gives 0xFFF0; byte 0x80 with its sign is 0xFF80 and gives 0x007F.
        emit_instruction("Com.w W0,W0");
    } else {
        // A word already fills W0, so only its upper word is left to be made below.
        complement_into_w0(size_word, op.source);
    }
    // A word destination needs W0 alone; W1 is left untouched on this path.
    if (row.dest == Prefix_kind::word) {
        move_word_to_word("WREG0", op.dest);
        return;
    }
    // The shift copies the complement's own sign bit through W1: word 0x8000 becomes 0x7FFF, its
    // top bit is 0, and the dword is 0x00007FFF. Without a sign the upper word is the complement
    // of zero, all ones. W0 must already hold the complement here.
    emit_instruction(sign ? "Asr.w W0,#15,W1" : "Setm.w W1");
    move_dword_to_dword("WREG0", op.dest);
}

// A byte into a word or dword, a word into a dword.
void complement_widen(const Prefix_row& row, const Prefix_operands& op) {
    // The short way below writes the destination part by part under names built from its own, and
    // its upper parts are constant ones. That suits neither a signed value, whose upper bits
    // depend on the source, nor an indirect destination, so both are formed whole in W0 and W1.
    if (is_signed_operand(op) || is_indirect(op.dest)) {
        complement_widened_in_w0(row, op);
        return;
    }
    const std::string& d = op.dest;
    if (row.source == Prefix_kind::byte && row.dest == Prefix_kind::word) {
        // Fills the shared high_byte_name, which is read after the low byte is stored; nothing in
        // between may build another name there.
        make_high_byte_name(d);
        complement_into_w0(size_byte, op.source);
        move_byte_to_byte("WREG0", d);
        // The upper byte was zero before the complement, so it is set to ones without reading the
        // source: byte 0x0F ends as 0xFFF0.
        emit_byte_setm(high_byte_name);
        return;
    }
    // Fills the shared dword_part_names_b with the names of the destination's parts, used below
    // for byte 1 and the upper word.
    make_dword_part_names_b(d);
    if (row.source == Prefix_kind::byte) {
        complement_into_w0(size_byte, op.source);
        move_byte_to_byte("WREG0", d);
        // Byte 1 is set here and the upper word by the shared last step, so byte 0x0F ends as
        // 0xFFFFFFF0.
        emit_byte_setm(dword_part_names_b.byte1);
    } else {
        complement_into_w0(size_word, op.source);
        // Between two W registers a plain move does; a destination in memory takes the general
        // word move.
        if (above_30(d))
            move_word_to_word("WREG0", d);
        else
            emit_instruction("Mov.w W0," + w_reg(d));
    }
    // Both sources end here: 65535 is the upper word with all its bits set, the complement of the
    // zeros that an unsigned value is widened with.
    load_word_constant("65535", dword_part_names_b.word1);
}

// A word, or a dword's low word, into a word.
void complement_word_to_word_shape(const Prefix_row&, const Prefix_operands& op) {
    const std::string& s = op.source;
    const std::string& d = op.dest;
    // Tested before the W0 case, so a value complemented onto itself is done in place even when it
    // lies in W0.
    if (same_operand(s, d)) {
        emit_com_f(size_word, d);
    } else if (get_operand_address(d) == 0) {
        // Address 0 is W0 itself, so the result is already where it belongs and no store follows.
        complement_into_w0(size_word, s);
    } else if (above_30(s) || above_30(d)) {
        // With either side outside the W registers the value passes through W0, which loses what
        // it held.
        complement_into_w0(size_word, s);
        move_word_to_word("WREG0", d);
    } else {
        // Both are W registers and the destination is not W0: one instruction does it and W0 keeps
        // its value.
        emit_instruction("Com.w " + w_reg(s) + "," + w_reg(d));
    }
}

// A dword or 64-bit value. From W registers the words are complemented register to register
// (into W0 upward on the way to memory, where a far store's pointer register would take a
// source word still to be read); from memory word by word through W0, lowest word first, or
// highest first into W registers from W0 on, so that W0 takes its word last.
void complement_words(const Prefix_row& row, const Prefix_operands& op) {
    // A width of 32 bits gives two words and one of 64 gives four; the rest of the shape works for
    // either count.
    const int words = row.dest_width / 16;
    const std::string& s = op.source;
    const std::string& d = op.dest;
    if (same_operand(s, d)) {
        // In place the words do not depend on each other, so their order does not matter.
        for (int k = 0; k < words; ++k) emit_com_f(size_word, word_part(d, k));
        return;
    }
    // Picked once by width, for the two paths that move the value as a whole.
    const auto move = words == 2 ? move_dword_to_dword : move_qword_to_qword;
    const std::int32_t source_address = get_operand_address(s);
    const std::int32_t dest_address = get_operand_address(d);
    if (is_w_register(source_address)) {
        const bool to_registers = is_w_register(dest_address);
        // The first register written: the destination's own, or W0 when the value is on its way to
        // memory.
        const int first = to_registers ? dest_address / 2 : 0;
        // The two register ranges may overlap. For a dword from W2 to W3, writing W3 first would
        // destroy the source's upper word, so W3 goes to W4 before W2 goes to W3. Moving downward,
        // or staying at the same registers, the low word can go first.
        const bool high_first = first > source_address / 2;
        for (int n = 0; n < words; ++n) {
            const int k = high_first ? words - 1 - n : n;
            emit_instruction("Com.w " + w_reg(s, k) + ",W" + std::to_string(first + k));
        }
        // The complement now stands in W0 upward, and one move of the full width stores it.
        if (!to_registers) move("WREG0", d);
        return;
    }
    if (dest_address == 0 && (is_indirect(s) || is_far_address(source_address))) {
        // A far word is read through W1 and an indirect one in order: the value is brought
        // into W0 upward first and complemented there.
        move(s, "WREG0");
        // Each register is complemented onto itself after the whole value has arrived, so no read
        // of the source can meet a changed register.
        for (int k = 0; k < words; ++k)
            emit_instruction("Com.w W" + std::to_string(k) + ",W" + std::to_string(k));
        return;
    }
    // W0 is both the scratch register and the lowest word of such a destination. Taking word 1
    // first puts it into W1 by way of W0; word 0 then goes into W0 and stays there.
    const bool high_first = dest_address == 0;
    for (int n = 0; n < words; ++n) {
        const int k = high_first ? words - 1 - n : n;
        // One word at a time: flip it on the way into W0, then store it before W0 is needed for
        // the next.
        complement_into_w0(size_word, word_part(s, k));
        move_word_to_word("WREG0", word_part(d, k));
    }
}

// The complement in the source's own width in W0, converted into the float or double.
void complement_to_real(const Prefix_row& row, const Prefix_operands& op) {
    // The sign changes the number, not the bits: byte 5 complements to 0xFA, which converts to 250
    // without a sign and to -6 with one.
    const bool sign = is_signed_operand(op);
    const bool to_double = row.dest == Prefix_kind::float64;
    const std::string& d = op.dest;
    switch (row.source) {
    case Prefix_kind::byte:
        // The complement stays eight bits wide; the conversion reads it as a byte, so nothing has
        // to be widened first.
        complement_into_w0(size_byte, op.source);
        if (to_double)
            sign ? convert_byte_to_double_signed("WREG0", d, true)
                 : convert_byte_to_double("WREG0", d, false);
        else
            sign ? convert_byte_to_float_signed("WREG0", d, true)
                 : convert_byte_to_float("WREG0", d, false);
        break;
    case Prefix_kind::word:
        // Goes through the public word function, and so through its table row, to leave the
        // complement in W0. The source's sign is passed for both sides because W0 holds the same
        // kind of value.
        complement_word_to_word(op.source, "WREG0", op.source_signed, op.source_signed);
        if (to_double)
            sign ? convert_word_to_double_signed("WREG0", d, true)
                 : convert_word_to_double("WREG0", d, false);
        else
            sign ? convert_word_to_float_signed("WREG0", d, true)
                 : convert_word_to_float("WREG0", d, false);
        break;
    default:
        // Only the dword rows reach this case. The complement takes W0 and W1, and the conversion
        // reads both.
        complement_dword_to_dword(op.source, "WREG0", op.source_signed, op.source_signed);
        if (to_double)
            sign ? convert_dword_to_double_signed("WREG0", d, true)
                 : convert_dword_to_double("WREG0", d, false);
        else
            sign ? convert_dword_to_float_signed("WREG0", d, true)
                 : convert_dword_to_float("WREG0", d, false);
        break;
    }
}

// A constant complemented as 32 bits, loaded by the destination's constant loader.
void complement_constant(const Prefix_row& row, const Prefix_operands& op) {
    // The constant arrives as text and is worked out while compiling; no complement instruction is
    // written for it.
    const std::uint64_t value = constant_text_value(op.source, true);
    // The mask cuts the 64-bit complement to 32 bits: constant 5 gives 0xFFFFFFFA, which as text
    // is 4294967290. The text is therefore not negative, for the real destinations either.
    const std::uint64_t complement = ~value & 0xFFFFFFFF;
    const std::string text = std::to_string(complement);
    const std::string& d = op.dest;
    switch (row.dest) {
    case Prefix_kind::acc:
        // Only here is the value cut to a byte before loading: for constant 5 the low byte is
        // 0xFA, so 250 is loaded.
        emit_w0_mov_byte_literal(std::to_string(complement & 0xFF));
        break;
    case Prefix_kind::byte:
        // The full 32-bit text is passed on, so it is the loader that takes the low byte from it;
        // the word case below relies on its loader in the same way.
        load_byte_constant(text, d);
        break;
    // Only bit 0 of the constant counts, and the result is its opposite: constant 2 has bit 0
    // clear, so the destination bit is set.
    case Prefix_kind::bit:
        if ((value & 1) != 0)
            emit_clear_bit(d, op.dest_bit);
        else
            emit_set_bit(d, op.dest_bit);
        break;
    case Prefix_kind::word:
        load_word_constant(text, d);
        break;
    case Prefix_kind::dword:
        load_dword_constant(text, d);
        break;
    case Prefix_kind::float32:
        load_float_constant(text, d);
        break;
    default:
        load_double_constant(text, d);
        break;
    }
}

// A bit's complement widened with ones: 254 or 255 as a byte, formed whole in W0 for a word
// (0xFFFE, 0xFFFF) and a dword (W1 all ones), then stored or converted.
void complement_bit(const Prefix_row& row, const Prefix_operands& op) {
    // Word and dword need sixteen bits in W0; the byte, accumulator and real destinations take the
    // eight-bit pair.
    const bool word = row.dest == Prefix_kind::word || row.dest == Prefix_kind::dword;
    // Widened with zeros, a set bit is 1 and its complement ends in FE; a clear bit is 0 and its
    // complement is all ones.
    w0_by_bit(op.source, op.source_bit, word ? 0xFFFE : 0xFE, word ? 0xFFFF : 0xFF, word);
    const std::string& d = op.dest;
    switch (row.dest) {
    case Prefix_kind::byte:
        move_byte_to_byte("WREG0", d);
        break;
    case Prefix_kind::word:
        move_word_to_word("WREG0", d);
        break;
    case Prefix_kind::dword:
        // W0 already holds the low word, so all ones in W1 complete 0xFFFFFFFE or 0xFFFFFFFF.
        emit_instruction("Setm.w W1");
        move_dword_to_dword("WREG0", d);
        break;
    case Prefix_kind::float32:
        // The byte in W0 is converted without a sign, so the real value is 254 or 255, not -2 or
        // -1; the double case does the same.
        convert_byte_to_float("WREG0", d, false);
        break;
    case Prefix_kind::float64:
        convert_byte_to_double("WREG0", d, false);
        break;
    // The accumulator row ends here, its result being in W0 already.
    default:
        break;
    }
}

// Addresses 0 and 1 are the two bytes of W0, so a bit in either would be changed when W0 is used
// for counting.
bool in_w0_or_far(const std::string& var) {
    const std::int32_t address = get_operand_address(var);
    return address == 0 || address == 1 || is_far_address(address);
}

// Chooses between a toggle, a branch over two stores, and a count in W0. The skips act on one
// instruction only, so each skipped step must be a single instruction; that is why far operands
// take the branches.
void complement_bit_to_bit_shape(const Prefix_row&, const Prefix_operands& op) {
    const std::string& s = op.source;
    const std::string& d = op.dest;
    // The same bit on both sides is just toggled, with no test and no use of W0.
    if (same_bit(s, op.source_bit, d, op.dest_bit)) {
        emit_btg_bit(d, op.dest_bit);
        return;
    }
    if (in_w0_or_far(s) || in_w0_or_far(d)) {
        // A far test or store goes through W0 and takes two instructions, and a bit in W0
        // would be lost to the count: the two stores are branched over instead.
        emit_skip_if_bit_clear(s, op.source_bit);
        // Reached when the source bit is set, and leads to the clear at label 1. With the bit
        // clear this branch is skipped, the destination is set and the second branch passes over
        // the clear.
        emit_bra("1f");
        emit_set_bit(d, op.dest_bit);
        emit_bra("2f");
        emit_label("1");
        emit_clear_bit(d, op.dest_bit);
        emit_label("2");
        return;
    }
    // W0 counts the source bit's complement and its bit 0 decides the destination: a
    // clear does not set the zero flag, so the flag could not carry it.
    emit_w0_clr();
    // With the source bit clear the addition runs and W0 becomes 1; with it set W0 stays 0.
    emit_skip_if_bit_set(s, op.source_bit);
    emit_w0_add_literal("1");
    // From here on only W0 is tested, so the source is read once and the two tests below agree. A
    // source of 0 left 1 in W0: the clear is skipped and the set runs.
    emit_skip_if_bit_set("WREG0", 0);
    emit_clear_bit(d, op.dest_bit);
    // The opposite test, so exactly one of the two stores is carried out: with 0 in W0 the clear
    // above has run and this set is skipped.
    emit_skip_if_bit_clear("WREG0", 0);
    emit_set_bit(d, op.dest_bit);
}

// Serves the rows with a float or double source. It writes no instruction, and the operands play
// no part in the message.
void reject_real(const Prefix_row&, const Prefix_operands&) {
    report_error_pass3(error_complement_real);
}

// Only a 64-bit source has a row that compiles into a 64-bit integer; byte and word sources end
// here.
void reject_quad(const Prefix_row&, const Prefix_operands& op) {
    report_error_text_pass3(error_unsupported_type, op.dest);
}

// Short names that keep the table rows readable; the two rejecting shapes stand in the table under
// their own names.
constexpr Prefix_shape com_in_place = complement_in_place;
constexpr Prefix_shape com_low_byte = complement_low_byte;
constexpr Prefix_shape com_widen = complement_widen;
constexpr Prefix_shape com_word_to_word = complement_word_to_word_shape;
constexpr Prefix_shape com_words = complement_words;
constexpr Prefix_shape com_to_real = complement_to_real;
constexpr Prefix_shape com_constant = complement_constant;
constexpr Prefix_shape com_bit = complement_bit;
constexpr Prefix_shape com_bit_to_bit = complement_bit_to_bit_shape;

// The order is fixed: the public functions below pick their rows by position, 0 to 50, so a row
// put in the middle would shift the later ones onto wrong shapes. The columns are name, source
// kind, destination kind, shape, source width and destination width in bits. A constant counts as
// 32 bits wide and a bit as 1.
const Prefix_row complement_table[] = {
    {"complement_acc", Prefix_kind::acc, Prefix_kind::acc, com_in_place, 8, 8},
    {"complement_byte_to_acc", Prefix_kind::byte, Prefix_kind::acc, com_low_byte, 8, 8},
    {"complement_byte_to_byte", Prefix_kind::byte, Prefix_kind::byte, com_low_byte, 8, 8},
    {"complement_byte_to_bit", Prefix_kind::byte, Prefix_kind::bit, com_low_byte, 8, 1},
    {"complement_byte_to_word", Prefix_kind::byte, Prefix_kind::word, com_widen, 8, 16},
    {"complement_byte_to_dword", Prefix_kind::byte, Prefix_kind::dword, com_widen, 8, 32},
    {"complement_byte_to_quad", Prefix_kind::byte, Prefix_kind::quad, reject_quad, 8, 64},
    {"complement_byte_to_float", Prefix_kind::byte, Prefix_kind::float32, com_to_real, 8, 32},
    {"complement_byte_to_double", Prefix_kind::byte, Prefix_kind::float64, com_to_real, 8, 64},
    {"complement_const_to_acc", Prefix_kind::constant, Prefix_kind::acc, com_constant, 32, 8},
    {"complement_const_to_byte", Prefix_kind::constant, Prefix_kind::byte, com_constant, 32, 8},
    {"complement_const_to_bit", Prefix_kind::constant, Prefix_kind::bit, com_constant, 32, 1},
    {"complement_const_to_word", Prefix_kind::constant, Prefix_kind::word, com_constant, 32, 16},
    {"complement_const_to_dword", Prefix_kind::constant, Prefix_kind::dword, com_constant, 32, 32},
    {"complement_const_to_float", Prefix_kind::constant, Prefix_kind::float32, com_constant, 32,
     32},
    {"complement_const_to_double", Prefix_kind::constant, Prefix_kind::float64, com_constant, 32,
     64},
    {"complement_bit_to_acc", Prefix_kind::bit, Prefix_kind::acc, com_bit, 1, 8},
    {"complement_bit_to_byte", Prefix_kind::bit, Prefix_kind::byte, com_bit, 1, 8},
    {"complement_bit_to_bit", Prefix_kind::bit, Prefix_kind::bit, com_bit_to_bit, 1, 1},
    {"complement_bit_to_word", Prefix_kind::bit, Prefix_kind::word, com_bit, 1, 16},
    {"complement_bit_to_dword", Prefix_kind::bit, Prefix_kind::dword, com_bit, 1, 32},
    {"complement_bit_to_float", Prefix_kind::bit, Prefix_kind::float32, com_bit, 1, 32},
    {"complement_bit_to_double", Prefix_kind::bit, Prefix_kind::float64, com_bit, 1, 64},
    {"complement_word_to_acc", Prefix_kind::word, Prefix_kind::acc, com_low_byte, 16, 8},
    {"complement_word_to_byte", Prefix_kind::word, Prefix_kind::byte, com_low_byte, 16, 8},
    {"complement_word_to_bit", Prefix_kind::word, Prefix_kind::bit, com_low_byte, 16, 1},
    {"complement_word_to_word", Prefix_kind::word, Prefix_kind::word, com_word_to_word, 16, 16},
    {"complement_word_to_dword", Prefix_kind::word, Prefix_kind::dword, com_widen, 16, 32},
    {"complement_word_to_quad", Prefix_kind::word, Prefix_kind::quad, reject_quad, 16, 64},
    {"complement_word_to_float", Prefix_kind::word, Prefix_kind::float32, com_to_real, 16, 32},
    {"complement_word_to_double", Prefix_kind::word, Prefix_kind::float64, com_to_real, 16, 64},
    {"complement_dword_to_acc", Prefix_kind::dword, Prefix_kind::acc, com_low_byte, 32, 8},
    {"complement_dword_to_byte", Prefix_kind::dword, Prefix_kind::byte, com_low_byte, 32, 8},
    {"complement_dword_to_bit", Prefix_kind::dword, Prefix_kind::bit, com_low_byte, 32, 1},
    {"complement_dword_to_word", Prefix_kind::dword, Prefix_kind::word, com_word_to_word, 32, 16},
    {"complement_dword_to_dword", Prefix_kind::dword, Prefix_kind::dword, com_words, 32, 32},
    {"complement_dword_to_float", Prefix_kind::dword, Prefix_kind::float32, com_to_real, 32, 32},
    {"complement_dword_to_double", Prefix_kind::dword, Prefix_kind::float64, com_to_real, 32, 64},
    {"complement_quad_to_quad", Prefix_kind::quad, Prefix_kind::quad, com_words, 64, 64},
    {"complement_float_to_byte", Prefix_kind::float32, Prefix_kind::byte, reject_real, 32, 8},
    {"complement_float_to_bit", Prefix_kind::float32, Prefix_kind::bit, reject_real, 32, 1},
    {"complement_float_to_word", Prefix_kind::float32, Prefix_kind::word, reject_real, 32, 16},
    {"complement_float_to_dword", Prefix_kind::float32, Prefix_kind::dword, reject_real, 32, 32},
    {"complement_float_to_float", Prefix_kind::float32, Prefix_kind::float32, reject_real, 32, 32},
    {"complement_float_to_double", Prefix_kind::float32, Prefix_kind::float64, reject_real, 32, 64},
    {"complement_double_to_byte", Prefix_kind::float64, Prefix_kind::byte, reject_real, 64, 8},
    {"complement_double_to_bit", Prefix_kind::float64, Prefix_kind::bit, reject_real, 64, 1},
    {"complement_double_to_word", Prefix_kind::float64, Prefix_kind::word, reject_real, 64, 16},
    {"complement_double_to_dword", Prefix_kind::float64, Prefix_kind::dword, reject_real, 64, 32},
    {"complement_double_to_float", Prefix_kind::float64, Prefix_kind::float32, reject_real, 64, 32},
    {"complement_double_to_double", Prefix_kind::float64, Prefix_kind::float64, reject_real, 64,
     64},
};

} // namespace

// The span covers a table that lasts as long as the program, so callers may keep it.
std::span<const Prefix_row> complement_rows() {
    return complement_table;
}

// Passes no operands, since the value is both read from and left in W0.
void complement_acc() {
    run_prefix_generator(complement_table[0], {});
}

// The empty destination stands for the accumulator; the shape stops once the value is in W0. The
// other functions ending in acc do the same.
void complement_byte_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(complement_table[1], {source, 0, {}, 0, source_signed, false});
}

// Byte 0x0F becomes 0xF0, in place when source and destination are the same operand.
void complement_byte_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[2], {source, 0, dest, 0, source_signed, dest_signed});
}

// The whole complemented byte is formed in W0 and handed to the byte-to-bit move, which settles
// the bit.
void complement_byte_to_bit(const std::string& source, const std::string& dest,
                            std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[3],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// Unsigned 0x0F gives 0xFFF0, while signed 0x80 gives 0x007F.
void complement_byte_to_word(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[4], {source, 0, dest, 0, source_signed, dest_signed});
}

// Unsigned 0x0F gives 0xFFFFFFF0, while signed 0x80 gives 0x0000007F.
void complement_byte_to_dword(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[5], {source, 0, dest, 0, source_signed, dest_signed});
}

// Ends in an error naming the destination; nothing is complemented.
void complement_byte_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[6], {source, 0, dest, 0, source_signed, dest_signed});
}

// The complement is taken in eight bits before conversion, so an unsigned 0 gives 255 and not a
// larger number.
void complement_byte_to_float(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[7], {source, 0, dest, 0, source_signed, dest_signed});
}

// Differs from the float case only in the conversion called: unsigned 1 gives 254, signed 1 gives
// -2.
void complement_byte_to_double(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[8], {source, 0, dest, 0, source_signed, dest_signed});
}

// Constant 1 puts 254 into the low byte of W0.
void complement_const_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(complement_table[9], {source, 0, {}, 0, source_signed, false});
}

void complement_const_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[10], {source, 0, dest, 0, source_signed, dest_signed});
}

// Constant 3 has bit 0 set, so the destination bit is cleared.
void complement_const_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[11],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// Constant 1 is handed on as 4294967294, whose low word is 0xFFFE.
void complement_const_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[12], {source, 0, dest, 0, source_signed, dest_signed});
}

// Constant 0 gives 4294967295, all 32 bits set.
void complement_const_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[13], {source, 0, dest, 0, source_signed, dest_signed});
}

// The 32-bit complement is loaded as a positive number: constant 5 is handed on as 4294967290, not
// as -6.
void complement_const_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[14], {source, 0, dest, 0, source_signed, dest_signed});
}

// Worked out in 32 bits although the destination has 64, so constant 1 is handed on as 4294967294.
void complement_const_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[15], {source, 0, dest, 0, source_signed, dest_signed});
}

// Leaves 254 or 255 in W0, so bit 0 is the complemented bit and the other bits of the byte are
// ones.
void complement_bit_to_acc(const std::string& source, std::uint8_t source_bit, bool source_signed) {
    run_prefix_generator(complement_table[16], {source, source_bit, {}, 0, source_signed, false});
}

void complement_bit_to_byte(const std::string& source, std::uint8_t source_bit,
                            const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[17],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// The only function that passes a bit number for both sides; the two bits may be the same one,
// which is then toggled.
void complement_bit_to_bit(const std::string& source, std::uint8_t source_bit,
                           const std::string& dest, std::uint8_t dest_bit, bool source_signed,
                           bool dest_signed) {
    run_prefix_generator(complement_table[18],
                         {source, source_bit, dest, dest_bit, source_signed, dest_signed});
}

// A set bit gives 0xFFFE and a clear one 0xFFFF.
void complement_bit_to_word(const std::string& source, std::uint8_t source_bit,
                            const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[19],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

void complement_bit_to_dword(const std::string& source, std::uint8_t source_bit,
                             const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[20],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// The result is 254 or 255, never 0 or 1, as the bit is complemented as a byte.
void complement_bit_to_float(const std::string& source, std::uint8_t source_bit,
                             const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[21],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

void complement_bit_to_double(const std::string& source, std::uint8_t source_bit,
                              const std::string& dest, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[22],
                         {source, source_bit, dest, 0, source_signed, dest_signed});
}

// Only the low byte is complemented: 0x12F0 leaves 0x0F.
void complement_word_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(complement_table[23], {source, 0, {}, 0, source_signed, false});
}

void complement_word_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[24], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_word_to_bit(const std::string& source, const std::string& dest,
                            std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[25],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// Also used by complement_to_real with W0 as its destination, so a change here reaches the real
// conversions too.
void complement_word_to_word(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[26], {source, 0, dest, 0, source_signed, dest_signed});
}

// Unsigned 0x00FF gives 0xFFFFFF00; signed 0x8000 gives 0x00007FFF.
void complement_word_to_dword(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[27], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_word_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[28], {source, 0, dest, 0, source_signed, dest_signed});
}

// Converted from sixteen bits: 1 becomes 0xFFFE, which is 65534 without a sign and -2 with one.
void complement_word_to_float(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[29], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_word_to_double(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[30], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_dword_to_acc(const std::string& source, bool source_signed) {
    run_prefix_generator(complement_table[31], {source, 0, {}, 0, source_signed, false});
}

void complement_dword_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[32], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_dword_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[33],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

// Shares the word shape, which reads the low word under the dword's own name: 0x12345678 gives
// 0xA987.
void complement_dword_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[34], {source, 0, dest, 0, source_signed, dest_signed});
}

// Done as two words: 0x12345678 gives 0xEDCBA987. complement_to_real calls this with W0 as the
// destination and expects the result in W0 and W1.
void complement_dword_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[35], {source, 0, dest, 0, source_signed, dest_signed});
}

// The complement of 0 is 4294967295 without a sign and -1 with one.
void complement_dword_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[36], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_dword_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[37], {source, 0, dest, 0, source_signed, dest_signed});
}

// The same shape as for a dword, with four words instead of two.
void complement_quad_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed) {
    run_prefix_generator(complement_table[38], {source, 0, dest, 0, source_signed, dest_signed});
}

// This and the other functions with a float or double source exist so that the pairing is reported
// as an error.
void complement_float_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[39], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_float_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[40],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

void complement_float_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[41], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_float_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[42], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_float_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[43], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_float_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[44], {source, 0, dest, 0, source_signed, dest_signed});
}

// The double sources have rows of their own, 45 to 50, though their shape is the one the float
// sources use.
void complement_double_to_byte(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[45], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_double_to_bit(const std::string& source, const std::string& dest,
                              std::uint8_t dest_bit, bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[46],
                         {source, 0, dest, dest_bit, source_signed, dest_signed});
}

void complement_double_to_word(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[47], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_double_to_dword(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[48], {source, 0, dest, 0, source_signed, dest_signed});
}

void complement_double_to_float(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[49], {source, 0, dest, 0, source_signed, dest_signed});
}

// Uses the last row, position 50. Even with equal kinds on both sides a double is refused.
void complement_double_to_double(const std::string& source, const std::string& dest,
                                 bool source_signed, bool dest_signed) {
    run_prefix_generator(complement_table[50], {source, 0, dest, 0, source_signed, dest_signed});
}
