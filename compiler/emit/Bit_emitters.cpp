/*
 * Writes single-bit instructions, picking the byte or word form and the operand's spelling from
 * the bit number and the operand's address. The five public functions differ only in mnemonic and
 * group and share emit_bit_instruction. Near operands are named directly, while far ones are
 * addressed through W0, which loses its former content. Nothing is written before pass 4.
 */
#include "compiler/emit/Bit_emitters.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/symbols/Operand_resolution.h"

namespace {

enum class Bit_group { test_and_skip, modify };

std::string bit_text(int n) {
    return "#" + std::to_string(n);
}

// Bits 0 to 7 lie in the byte at the operand's address and bits 8 to 15 in the byte above it,
// named with the suffix H. The bit number is not checked here, so callers must keep it within 0 to
// 15.
void emit_bit_instruction(const char* mnemonic, Bit_group group, const std::string& operand,
                          std::uint8_t bit) {
    if (current_pass != 4) return;
    const std::int32_t address = get_operand_address(operand);
    const bool odd = (address & 1) != 0;
    const std::string m = mnemonic;
    const bool test = group == Bit_group::test_and_skip;

    if (is_far_address(address)) {
        if (bit <= 7) {
            if (!test) {
                emit_instruction("Mov.w #" + operand + ",W0");
                emit_instruction(m + ".b [W0]," + bit_text(bit));
            } else if (!odd) {
                emit_instruction("Mov.w #" + operand + ",W0");
                emit_instruction(m + ".w [W0]," + bit_text(bit));
            } else {
                // Only the word form tests through a pointer, and a word needs an even address:
                // the byte at an odd address is the upper half of the word below it.
                emit_instruction("Mov.w #" + operand + "-1,W0");
                // Bit 3 of the odd byte is tested as bit 11 of that word.
                emit_instruction(m + ".w [W0]," + bit_text(bit + 8));
            }
        } else if (!odd) {
            emit_instruction("Mov.w #" + operand + ",W0");
            emit_instruction(m + ".w [W0]," + bit_text(bit));
        } else {
            // The upper byte of a value at an odd address lies at an even one, so the word form
            // can test it through the pointer: bit 10 becomes bit 2 at the H name.
            emit_instruction("Mov.w #" + operand + "H,W0");
            emit_instruction(m + (test ? ".w" : ".b") + " [W0]," + bit_text(bit - 8));
        }
        return;
    }
    if (bit <= 7) {
        // Address 0 is W0, which is tested under its register name in the word form.
        if (test && address == 0)
            emit_instruction(m + ".w W0," + bit_text(bit));
        else
            emit_instruction(m + ".b " + operand + "," + bit_text(bit));
    } else if (!odd) {
        emit_instruction(m + ".w " + operand + "," + bit_text(bit));
    } else {
        emit_instruction(m + ".b " + operand + "H," + bit_text(bit - 8));
    }
}

} // namespace

void emit_btss_bit(const std::string& operand, std::uint8_t bit) {
    emit_bit_instruction("Btss", Bit_group::test_and_skip, operand, bit);
}
void emit_btsc_bit(const std::string& operand, std::uint8_t bit) {
    emit_bit_instruction("Btsc", Bit_group::test_and_skip, operand, bit);
}
void emit_bclr_bit(const std::string& operand, std::uint8_t bit) {
    emit_bit_instruction("Bclr", Bit_group::modify, operand, bit);
}
void emit_bset_bit(const std::string& operand, std::uint8_t bit) {
    emit_bit_instruction("Bset", Bit_group::modify, operand, bit);
}
void emit_btg_bit(const std::string& operand, std::uint8_t bit) {
    emit_bit_instruction("Btg", Bit_group::modify, operand, bit);
}
