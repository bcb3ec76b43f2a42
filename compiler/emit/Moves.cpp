/*
 * Emits the assembly for copies of bits, bytes and words. The public moves resolve their operands
 * to addresses and choose an instruction form by class: an indirect operand (-1), a W register (0
 * to 30) or named memory. Memory-to-memory copies travel through W0, so a caller must not keep a
 * live value there. The narrowing moves end in move_byte_to_byte or in the bit-copy sequences,
 * with an indirect word first loaded into W0. The moves emit in pass 4 alone.
 */
#include "compiler/emit/Moves.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Instruction_text.h"
#include "compiler/scan/Port_names.h"
#include "compiler/symbols/Operand_resolution.h"

// Registers are two bytes wide from address 0, so 6 gives "W3" and so does 7. The indirect marker
// -1 would divide to 0 and name W0, so callers rule it out first.
std::string w_register_at(std::int32_t address) {
    return "W" + std::to_string(address / 2);
}

std::string latch_or_self(const std::string& name) {
    return is_port_or_latch_name(name) ? to_latch_register_name(name) : name;
}

namespace {

constexpr std::int32_t indirect = -1;

// The unsigned cast turns -1 into a huge number, so one comparison rejects it too. Odd addresses
// are refused because a byte instruction on Wn reaches its low byte: address 7, the high byte of
// W3, must go as memory.
bool is_byte_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0;
}

bool is_word_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}

// "W3" names the register itself, which a file-register form cannot take ("WREG3" can).
bool is_register_spelling(const std::string& text) {
    // Accepts one or two digits after the W, so "W3" and "W15" pass while "W" and "WREG3" fail.
    if (text.size() < 2 || text.size() > 3 || text[0] != 'W') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The signed comparison comes first and removes the indirect marker before the cast.
bool is_special_function_register(std::int32_t address) {
    return address > 30 && static_cast<std::uint32_t>(address) < ram_start;
}

// A byte in W0 into its destination.
void store_byte_from_w0(const std::string& dst, std::int32_t d) {
    if (is_port_or_latch_name(dst))
        emit_instruction("Mov.b WREG," + to_latch_register_name(dst));
    else if (d == indirect)
        emit_instruction("Mov.b W0," + dst);
    else
        emit_mov(size_byte, "WREG", dst);
}

// A bit copy into a far destination. The source is tested before the pointer register is
// loaded, and the two-instruction set and clear are branched over, never skipped: a skip
// would pass over the address load only.
void copy_bit_into_far(const std::string& src, std::uint8_t sbit, const std::string& dst,
                       std::uint8_t dbit) {
    // With a source bit of 1 the first branch is skipped, the bit is set and the second branch
    // jumps over the clear. With 0 the first branch is taken and the bit is cleared.
    emit_btss_bit(src, sbit);
    emit_bra("1f");
    emit_bset_bit(dst, dbit);
    emit_bra("2f");
    emit_label("1");
    emit_bclr_bit(dst, dbit);
    emit_label("2");
}

void copy_bit(const std::string& src, std::uint8_t sbit, const std::string& dst,
              std::uint8_t dbit) {
    const std::int32_t d = get_operand_address(dst);
    const bool port = is_port_or_latch_name(dst);
    const std::string target = port ? to_latch_register_name(dst) : dst;
    const bool far_dst = is_far_address(d);
    if (far_dst) {
        copy_bit_into_far(src, sbit, target, dbit);
        return;
    }
    // A special function register is only ever set when the source bit is 1 and cleared
    // when it is 0; ordinary RAM is set and then cleared again.
    if (is_special_function_register(d)) emit_btsc_bit(src, sbit);
    // In RAM a source bit of 1 sets the target and skips the clear; a 0 sets it briefly, then
    // clears it.
    emit_bset_bit(target, dbit);
    emit_btss_bit(src, sbit);
    emit_bclr_bit(target, dbit);
}

} // namespace

// The order of the cases matters: indirect operands are settled first, then W0, then other
// registers, so the later branches can assume what the earlier ones excluded.
void move_byte_to_byte(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    if (s == indirect && d == indirect) {
        emit_instruction("Mov.b " + src + "," + dst);
    } else if (is_byte_w_register(s) && d == indirect) {
        // A register can be stored through a pointer directly, which leaves W0 untouched.
        emit_instruction("Mov.b " + w_register_at(s) + "," + dst);
    } else if (s == indirect && is_byte_w_register(d)) {
        emit_instruction("Mov.b " + src + "," + w_register_at(d));
    } else if (s == d) {
        // The same byte: nothing to copy.
    } else if (s == 0 && is_byte_w_register(d) && is_register_spelling(dst)) {
        // The spelling decides the form: "W3" needs the register-direct instruction, while "WREG3"
        // goes on to the file-register store below.
        emit_instruction("Mov.b W0," + w_register_at(d));
    } else if (s == 0) {
        store_byte_from_w0(dst, d);
    } else if (d == 0 && is_byte_w_register(s) && is_register_spelling(src)) {
        emit_instruction("Mov.b " + w_register_at(s) + ",W0");
    } else if (d == 0) {
        emit_mov(size_byte, src, "WREG");
    } else if (is_byte_w_register(s) && is_byte_w_register(d)) {
        emit_instruction("Mov.b " + w_register_at(s) + "," + w_register_at(d));
    } else if (is_byte_w_register(s)) {
        // The byte file-register form has WREG as its one working register, so a byte from W3 to
        // memory must pass through W0.
        emit_instruction("Mov.b " + w_register_at(s) + ",W0");
        store_byte_from_w0(dst, d);
    } else if (is_byte_w_register(d)) {
        emit_mov(size_byte, src, "WREG");
        emit_instruction("Mov.b W0," + w_register_at(d));
    } else {
        // An indirect source still arrives here when the destination is named memory or the high
        // byte of a register.
        if (s == indirect)
            emit_instruction("Mov.b " + src + ",W0");
        else
            emit_mov(size_byte, src, "WREG");
        store_byte_from_w0(dst, d);
    }
}

void move_word_to_word(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    if (s == indirect && d == indirect) {
        emit_instruction_of({"Mov.w ", src, ",", dst});
    } else if (s == indirect) {
        // Unlike the byte case, any register address will do, as a word move always uses the whole
        // register.
        if (is_word_w_register(d)) {
            emit_instruction_of({"Mov.w ", src, ",", w_register_at(d)});
        } else {
            emit_instruction("Mov.w " + src + ",W0");
            emit_instruction("Mov.w W0," + latch_or_self(dst));
        }
    } else if (d == indirect) {
        if (is_word_w_register(s)) {
            emit_instruction_of({"Mov.w ", w_register_at(s), ",", dst});
        } else {
            emit_instruction("Mov.w " + src + ",W0");
            emit_instruction("Mov.w W0," + dst);
        }
    } else if (s == d) {
        // The same word: nothing to copy.
    } else if (is_word_w_register(s) && is_word_w_register(d)) {
        emit_instruction_of({"Mov.w ", w_register_at(s), ",", w_register_at(d)});
    } else if (is_word_w_register(s)) {
        // Word moves between memory and a register can name any W register, so W0 is not needed as
        // a stopover.
        emit_mov(size_word, w_register_at(s), dst);
    } else if (is_word_w_register(d)) {
        emit_mov(size_word, src, w_register_at(d));
    } else {
        emit_mov(size_word, src, "W0");
        if (is_port_or_latch_name(dst))
            emit_instruction("Mov.w W0," + to_latch_register_name(dst));
        else
            emit_mov(size_word, "W0", dst);
    }
}

void move_byte_to_w0(const std::string& src) {
    if (current_pass != 4) return;
    // Address 0 is W0 itself, so a value already there needs no instruction.
    if (get_operand_address(src) != 0) move_byte_to_byte(src, "WREG0");
}

void move_word_to_byte_in_w0(const std::string& src) {
    if (current_pass != 4) return;
    // An indirect word is read at full width: if the operand steps its pointer, as [W1++] does, a
    // byte read would advance it by one instead of two. The wanted byte is then the low half of
    // W0.
    const std::int32_t s = get_operand_address(src);
    if (s == indirect)
        emit_instruction("Mov.w " + src + ",W0");
    else if (s != 0)
        move_byte_to_byte(src, "WREG0");
}

void move_word_to_byte(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    if (get_operand_address(src) == indirect) {
        emit_instruction("Mov.w " + src + ",W0");
        move_byte_to_byte("WREG0", dst);
    } else {
        // Words are stored low byte first, so the word's own address already names the byte to
        // keep.
        move_byte_to_byte(src, dst);
    }
}

void move_bit_to_bit(const std::string& src, std::uint8_t sbit, const std::string& dst,
                     std::uint8_t dbit) {
    if (current_pass != 4) return;
    // Copying a RAM bit onto itself must stop here: the set-first sequence would overwrite the
    // source before testing it and leave 1.
    if (get_operand_address(src) == get_operand_address(dst) && sbit == dbit) return;
    copy_bit(src, sbit, dst, dbit);
}

void move_byte_to_bit(const std::string& src, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    // Bit 0 alone decides, so a byte of 2 clears the target and 3 sets it.
    copy_bit(src, 0, var, bit);
}

void move_word_to_bit(const std::string& src, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    if (get_operand_address(src) != indirect) {
        move_byte_to_bit(src, var, bit);
        return;
    }
    // The indirect word is read once into W0, because the tests below look at the bit twice and a
    // stepping pointer would have moved on.
    move_word_to_byte(src, "WREG0");
    const std::string target = latch_or_self(var);
    if (is_far_address(get_operand_address(var))) {
        copy_bit_into_far("WREG0", 0, target, bit);
        return;
    }
    // The set is guarded for every near destination here. A word of 6 has bit 0 clear, so the set
    // is skipped and the clear runs; 5 sets the bit and skips the clear.
    emit_instruction("Btsc.w W0,0");
    emit_bset_bit(target, bit);
    emit_instruction("Btss.w W0,0");
    emit_bclr_bit(target, bit);
}
