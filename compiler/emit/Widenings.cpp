/*
 * Emits the dsPIC-style assembly that widens a bit, byte or word to a larger integer, or turns it
 * into a float or double. Each public move looks up the operands' addresses, picks a sequence for
 * a W register, an indirect operand or a RAM variable, and mostly works through W0, or W0:W1 for
 * 32 bits, so callers must not keep a live value there. Instruction text is produced in pass 4
 * alone. The real conversions also request their library routine in the other passes, so they must
 * be called in every pass.
 */
#include "compiler/emit/Widenings.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

// The address that get_operand_address gives for an operand reached through a pointer. It is
// tested before the RAM case, because such an operand has no "HH" part to name.
constexpr std::int32_t indirect = -1;

// W registers sit at byte addresses 0 to 30, two bytes apiece. The unsigned cast turns the
// indirect marker -1 into a huge number, so one comparison rejects it as well.
bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}
// An even address is the low byte of a W register, the only byte that the register forms of the
// extend instructions can name. An odd address such as 5, the upper byte of W2, has to go through
// W0.
bool is_byte_w_register(std::int32_t address) {
    return is_w_register(address) && address % 2 == 0;
}

// The name of the register k words after the one at a byte address: address 4 with k = 1 gives
// "W3".
std::string w(std::int32_t address, int k) {
    return "W" + std::to_string(address / 2 + k);
}

// The byte into W0, extended there, and the word stored.
void byte_via_w0(const std::string& src, bool sign, const std::string& dst) {
    move_byte_to_byte(src, "WREG0");
    if (sign)
        emit_se_reg("WREG0", "WREG0");
    else
        emit_ze_reg("WREG0", "WREG0");
    move_word_to_word("WREG0", dst);
}

// The word in W0 widened with its sign into W0:W1 and stored as a dword.
void w0_sign_to_dword(const std::string& dst) {
    // Shifting right arithmetically by 15 leaves 16 copies of the sign bit: W0 = 0x8001 gives W1 =
    // 0xFFFF, and 0x7FFF gives 0.
    emit_instruction("Asr.w W0,#15,W1");
    move_dword_to_dword("WREG0", dst);
}

// Writes zeros to words first to last, both included. An indirect operand has the same text for
// every word, so the low word must already be stored and the words must go out in ascending order.
void zero_upper_words(const std::string& dst, int first, int last) {
    for (int k = first; k <= last; ++k) load_word_constant("0", word_part(dst, k));
}

// A signed value whose low word is in place in W register dst: the sign fills the rest.
void sign_fill_registers(std::int32_t d, int from_word, int words) {
    // With d = 4, from_word = 1 and words = 4 this emits Asr.w W2,#15,W3, then copies W3 to W4 and
    // W5. The sign is worked out once and then copied.
    emit_instruction("Asr.w " + w(d, from_word - 1) + ",#15," + w(d, from_word));
    for (int k = from_word + 1; k < words; ++k)
        emit_instruction("Mov.w " + w(d, from_word) + "," + w(d, k));
}

// A signed byte or word (loaded into W0 by load_low_word) widened to 64 bits.
template <typename Load_low_word>
void signed_to_qword(const std::string& dst, Load_low_word load_low_word) {
    // A register destination is filled in place. Otherwise the value is built from W0 upwards and
    // stored whole, since the 64-bit store expects its low half in W0:W1.
    const std::int32_t d = get_operand_address(dst);
    if (is_w_register(d)) {
        load_low_word(dst);
        sign_fill_registers(d, 1, 4);
        return;
    }
    load_low_word("WREG0");
    emit_instruction("Asr.w W0,#15,W1");
    store_sign_extended_w0_to_qword(dst);
}

// W0's low byte := 0 or 1 from var.bit. The bit is tested before W0 is changed when the test
// itself goes through W0 (a far variable) or reads W0.
void bit_to_w0(const std::string& var, std::uint8_t bit) {
    const std::int32_t address = get_operand_address(var);
    // The short form clears W0 before the test, so it is used only when the test neither needs W0
    // for a pointer nor reads W0 itself, whose two bytes are addresses 0 and 1.
    if (!is_far_address(address) && address != 0 && address != 1) {
        load_byte_constant("0", "WREG0");
        // A clear bit skips the single instruction that follows, leaving the 0. A set bit lets the
        // load of 1 run.
        emit_skip_if_bit_clear(var, bit);
        load_byte_constant("1", "WREG0");
        return;
    }
    // Here a set bit skips the branch to label 1 and loads 1. A clear bit takes the branch and
    // loads 0. W0 is written only after the test in both paths.
    emit_btss_bit(var, bit);
    emit_bra("1f");
    load_byte_constant("1", "WREG0");
    emit_bra("2f");
    emit_label("1");
    load_byte_constant("0", "WREG0");
    emit_label("2");
}

using Load = void (*)(const std::string&, const std::string&);

// load_source brings the operand into W0, where the routine expects it, and store takes the result
// from there. The routine's name has to match the width and sign of what load_source leaves.
void convert_to_real(Load load_source, const std::string& src, const std::string& routine,
                     Load store, const std::string& dst) {
    // This stands before the pass check so that the routine is requested in every pass, not just
    // in the one that writes the call.
    call_library_routine(routine);
    if (current_pass != 4) return;
    load_source(src, "WREG0");
    emit_call(routine);
    store("WREG0", dst);
}

void convert_bit_to_real(const std::string& var, std::uint8_t bit, const std::string& routine,
                         Load store, const std::string& dst) {
    call_library_routine(routine);
    if (current_pass != 4) return;
    move_bit_to_byte(var, bit, "WREG0");
    emit_call(routine);
    store("WREG0", dst);
}

} // namespace

// For a register destination either operand's sign is enough to sign-extend, while indirect and
// RAM destinations follow the source alone. An unsigned 0x80 moved to a signed register becomes
// 0xFF80, but moved to a signed RAM word it becomes 0x0080.
void move_byte_to_word(const std::string& src, const std::string& dst, Move_signs signs) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    const bool sign = signs.source || signs.dest;
    if (d == indirect) {
        byte_via_w0(src, signs.source, dst);
    } else if (is_byte_w_register(s) && is_byte_w_register(d)) {
        if (sign)
            emit_se_reg(src, dst);
        else
            emit_ze_reg(src, dst);
    } else if (is_byte_w_register(d)) {
        if (sign)
            move_byte_to_wreg_se_via_w0(src, dst);
        else
            move_byte_to_wreg_ze_via_w0(src, dst);
    } else {
        // A RAM word takes the byte by the source's own sign, as the dword widenings do.
        byte_via_w0(src, signs.source, dst);
    }
}

void move_byte_to_dword(const std::string& src, const std::string& dst, Move_signs signs) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    if (d == indirect) {
        if (signs.source) {
            move_byte_to_dword_signed(src, dst, signs.source);
        } else {
            // The low word goes out first and the zero second through the same operand text, which
            // makes the zero the high word.
            move_byte_to_word(src, dst, signs);
            load_word_constant("0", dst);
        }
    } else if (signs.source || signs.dest) {
        // The helper gets the source's sign only. For a RAM destination that alone decides, so an
        // unsigned byte still gets a zero high word when just the destination is signed.
        move_byte_to_dword_signed(src, dst, signs.source);
    } else {
        move_byte_to_word(src, dst, signs);
        // A register destination continues in the next register: d = 8 is W4, so the zero goes to
        // "WREG5". A variable has its high word under the "HH" name.
        load_word_constant("0", is_w_register(d) ? "WREG" + std::to_string(d / 2 + 1) : dst + "HH");
    }
}

void move_byte_to_qword(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    if (source_signed) {
        // The constant true asks for the sign extension, because this branch is reached only for a
        // signed source.
        signed_to_qword(dst,
                        [&src](const std::string& to) { move_byte_to_word_signed(src, to, true); });
        return;
    }
    // An unsigned byte is zero-extended whatever the destination's sign.
    move_byte_to_word(src, dst, {false, false});
    zero_upper_words(dst, 1, 3);
}

void move_byte_to_24bit(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    // The upper two bytes are cleared before the source is read, so src must not lie in them. The
    // extension is by zeros whatever the operands' signs.
    emit_byte_clr(dst + "HH");
    emit_byte_clr(dst + "H");
    move_byte_to_byte(get_operand_address(src) == 0 ? std::string("WREG0") : src, dst);
}

void move_word_to_dword(const std::string& src, const std::string& dst, Move_signs signs) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    const bool either = signs.source || signs.dest;
    if (is_w_register(d)) {
        if (either) {
            move_word_to_dword_signed(src, dst, signs.source);
        } else if (d % 4 == 0 && is_w_register(s)) {
            // An unsigned multiply by 1 writes a 32-bit product into a register pair, which copies
            // the word and clears its high word in one instruction: 0xFFFF becomes 0x0000FFFF. The
            // pair must start at an even-numbered register, hence d % 4 == 0: d = 8 (W4)
            // qualifies, d = 6 (W3) does not.
            emit_instruction("mul.uu " + w(s, 0) + ",#1," + w(d, 0));
        } else {
            move_word_to_word(src, dst);
            emit_instruction("Mov.w #0," + w(d, 1));
        }
    } else if (d == indirect) {
        // As with bytes, an indirect destination follows the source's sign only, and an unsigned
        // word is written as low word, then zero.
        if (signs.source) {
            move_word_to_dword_signed(src, dst, signs.source);
        } else {
            move_word_to_word(src, dst);
            load_word_constant("0", dst);
        }
    } else if (either) {
        move_word_to_dword_signed(src, dst, signs.source);
    } else {
        move_word_to_word(src, dst);
        load_word_constant("0", make_dword_part_names_b(dst).word1);
    }
}

void move_word_to_qword(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    if (source_signed) {
        signed_to_qword(dst, [&src](const std::string& to) { move_word_to_word(src, to); });
        return;
    }
    move_word_to_word(src, dst);
    zero_upper_words(dst, 1, 3);
}

void move_bit_to_w0(const std::string& var, std::uint8_t bit) {
    if (current_pass == 4) bit_to_w0(var, bit);
}

void move_bit_to_byte(const std::string& var, std::uint8_t bit, const std::string& dst) {
    if (current_pass != 4) return;
    // W0 as destination takes the test-and-load form. Other destinations use a shift and a mask
    // and overwrite W0 on the way.
    if (get_operand_address(dst) == 0) {
        bit_to_w0(var, bit);
        return;
    }
    // Bits 8 to 15 lie in the variable's "H" byte: the byte copy reads the low byte only.
    const bool high = bit >= 8 && bit <= 15;
    // Bit 11 is bit 3 of the "H" byte, so that byte is loaded and shifted right by 3.
    const int shift = high ? bit - 8 : bit;
    move_byte_to_byte(high ? var + "H" : var, "WREG0");
    if (shift == 1)
        emit_instruction("Lsr W0,W0");
    else if (shift >= 2)
        emit_instruction("Lsr W0,#" + std::to_string(shift) + ",W0");
    // The shift leaves the neighbouring bits, and can bring down old contents of W0's upper byte.
    // The mask keeps only the wanted bit.
    emit_instruction("And W0,#1,W0");
    move_byte_to_byte("WREG0", dst);
}

void move_bit_to_word(const std::string& var, std::uint8_t bit, const std::string& dst) {
    if (current_pass != 4) return;
    // Bits 8 to 15 lie in the "H" byte, or in the whole word read through a pointer: the byte
    // at the name holds bits 0 to 7 only.
    int shift = bit;
    // Through a pointer bit 9 is shifted down by 9 from the whole word. In a variable it is bit 1
    // of the "H" byte and is shifted by 1.
    if (bit >= 8 && get_operand_address(var) == indirect) {
        move_word_to_word(var, "WREG0");
    } else if (bit >= 8) {
        // One bit is kept of the byte, so either extension serves: by zeros.
        move_byte_to_word(var + "H", "WREG0", Move_signs{false, false});
        shift = bit - 8;
    } else {
        move_byte_to_word(var, "WREG0", Move_signs{false, false});
    }
    if (shift == 1)
        emit_instruction("Lsr.w W0,W0");
    else if (shift >= 2)
        emit_instruction("Lsr.w W0,#" + std::to_string(shift) + ",W0");
    const std::int32_t d = get_operand_address(dst);
    // The mask can write straight to an indirect operand or a register. A RAM variable needs the
    // result in W0 first and then a store.
    if (d == indirect) {
        emit_instruction("And.w W0,#1," + dst);
    } else if (is_w_register(d)) {
        emit_instruction("And.w W0,#1," + w(d, 0));
    } else {
        emit_instruction("And.w W0,#1,W0");
        move_word_to_word("WREG0", dst);
    }
}

void move_bit_to_dword(const std::string& var, std::uint8_t bit, const std::string& dst) {
    if (current_pass != 4) return;
    move_bit_to_word(var, bit, dst);
    // The bit is 0 or 1, so the high word is zero and no sign is involved.
    zero_upper_words(dst, 1, 1);
}

void move_bit_to_qword(const std::string& var, std::uint8_t bit, const std::string& dst) {
    if (current_pass != 4) return;
    move_bit_to_word(var, bit, dst);
    zero_upper_words(dst, 1, 3);
}

// source_signed matters only for a RAM destination. A register or indirect destination, or a
// source in W0, is sign-extended regardless, so callers choose this move only when that is wanted.
void move_byte_to_word_signed(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    if (d == indirect || s == 0) {
        byte_via_w0(src, true, dst);
    } else if (s > 0 && s <= 30 && s % 2 == 0 && is_w_register(d)) {
        // The byte move fills just the low half of the destination register, and the extension in
        // place then replaces its upper half.
        emit_instruction("Mov.b " + w(s, 0) + "," + w(d, 0));
        emit_se_reg(dst, dst);
    } else if (is_w_register(d)) {
        load_byte_to_wreg_se(src, dst);
    } else {
        // A RAM destination is sign-extended only when the source itself is signed.
        byte_via_w0(src, source_signed, dst);
    }
}

void move_word_to_dword_signed(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    // The sign goes into the high word in all these cases, even with source_signed false. A zero
    // high word needs an unsigned source, a source that is not indirect and a RAM destination.
    if (s == indirect || d == indirect || is_w_register(d) || source_signed) {
        move_word_to_word(src, "WREG0");
        w0_sign_to_dword(dst);
    } else {
        move_word_to_word(src, dst);
        load_word_constant("0", dst + "HH");
    }
}

void move_byte_to_dword_signed(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    if (is_w_register(d) || source_signed) {
        // WREG0 is itself a W register, so the byte is sign-extended there whatever source_signed
        // says: 0x80 gives W0 = 0xFF80 and then W1 = 0xFFFF.
        move_byte_to_word_signed(src, "WREG0", source_signed);
        w0_sign_to_dword(dst);
    } else if (d == indirect) {
        // Only an unsigned source comes here: its high word is 0.
        move_byte_to_word(src, dst, {false, false});
        load_word_constant("0", dst);
    } else {
        byte_via_w0(src, false, dst);
        load_word_constant("0", dst + "HH");
    }
}

void sign_extend_word_to_high_word(const std::string& var) {
    if (current_pass != 4) return;
    const std::int32_t address = get_operand_address(var);
    const std::string high = make_dword_part_names_b(var).word1;
    // The shift reads the low register and writes the next one, so W0 is not needed as a scratch
    // register.
    if (is_w_register(address)) {
        // Loading W0 first would destroy a low word held in W0 before its sign is tested.
        emit_instruction("Asr.w " + w(address, 0) + ",#15," + w(address, 1));
        return;
    }
    if (is_far_address(address)) {
        // The far bit test would load its pointer into the W0 that holds the result.
        move_word_to_word(var, "WREG0");
        emit_instruction("Asr.w W0,#15,W0");
        move_word_to_word("WREG0", high);
        return;
    }
    // W0 starts as 0 and becomes 65535, all ones, only if bit 15 is set: a low word of 0x8000 gets
    // the high word 0xFFFF, and 0x7FFF gets 0.
    load_word_constant("0", "WREG0");
    emit_skip_if_bit_clear(var, 15);
    load_word_constant("65535", "WREG0");
    move_word_to_word("WREG0", high);
}

// Source and result both pass through W0. The sign affects only which routine is called, as the
// byte itself is loaded without extension.
void convert_byte_to_float(const std::string& src, const std::string& dst, bool source_signed) {
    convert_to_real(move_byte_to_byte, src, source_signed ? "__s08_Float32_" : "__u08_Float32_",
                    move_float_to_float, dst);
}

void convert_word_to_float(const std::string& src, const std::string& dst, bool source_signed) {
    convert_to_real(move_word_to_word, src, source_signed ? "__s16_Float32_" : "__u16_Float32_",
                    move_float_to_float, dst);
}

void convert_byte_to_double(const std::string& src, const std::string& dst, bool source_signed) {
    convert_to_real(move_byte_to_byte, src, source_signed ? "__s08_Double_" : "__u08_Double_",
                    move_double_to_double, dst);
}

void convert_word_to_double(const std::string& src, const std::string& dst, bool source_signed) {
    convert_to_real(move_word_to_word, src, source_signed ? "__s16_Double_" : "__u16_Double_",
                    move_double_to_double, dst);
}

// The bit arrives in W0's low byte as 0 or 1, so the routine for unsigned bytes converts it.
void convert_bit_to_float(const std::string& var, std::uint8_t bit, const std::string& dst) {
    convert_bit_to_real(var, bit, "__u08_Float32_", move_float_to_float, dst);
}

void convert_bit_to_double(const std::string& var, std::uint8_t bit, const std::string& dst) {
    convert_bit_to_real(var, bit, "__u08_Double_", move_double_to_double, dst);
}

void load_immediate_to_float(const std::string& text, const std::string& dst) {
    // Only the load depends on the pass. The conversion is called in every pass to request its
    // routine, and it reads W0 as an unsigned word, so the immediate can stand for 0 to 65535.
    if (current_pass == 4) load_immediate_to_word(text, "WREG0");
    convert_word_to_float("WREG0", dst, false);
}

void load_immediate_to_double(const std::string& text, const std::string& dst) {
    if (current_pass == 4) load_immediate_to_word(text, "WREG0");
    convert_word_to_double("WREG0", dst, false);
}
