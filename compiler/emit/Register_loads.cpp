/*
 * Widens a byte to a word with the Ze or Se instruction, emitting text only when current_pass is
 * 4. The public functions choose the mnemonic and share three helpers: one extends a register or
 * indirect operand, one loads the byte inside the target register, and one carries it through W0.
 * The routes differ in which registers they overwrite, so a caller holding a value in W0 has to
 * choose between them with care.
 */
#include "compiler/emit/Register_loads.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Moves.h"
#include "compiler/symbols/Operand_resolution.h"

namespace {

constexpr std::int32_t indirect = -1;

// The cast turns the -1 of an indirect operand into a huge number, so one comparison rejects it
// too. Odd addresses are high bytes: 6 is the low byte of W3 and 7 its high byte.
bool is_w_register_source(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0;
}

void extension(const char* mnemonic, const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    const std::string from = s == indirect ? src : w_register_at(s);
    if (d == indirect) {
        // ZE and SE write a W register only: the word reaches memory through W0.
        emit_instruction(std::string(mnemonic) + " " + from + ",W0");
        emit_instruction("Mov.w W0," + dst);
        return;
    }
    emit_instruction(std::string(mnemonic) + " " + from + "," + w_register_at(d));
}

void load_byte_to_wreg(const char* mnemonic, const std::string& src, const std::string& wreg) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(wreg);
    const std::int32_t s = get_operand_address(src);
    const std::string m = mnemonic;
    if (d == 0) {
        if (s != 0) move_byte_to_byte(src, "WREG0");
        emit_instruction(m + " W0,W0");
        return;
    }
    const std::string target = w_register_at(d);
    if (s == indirect) {
        emit_line("    Mov.b " + src + "," + target);
    } else if (d >= 2 && d <= 28 && d % 2 == 0 && s == d) {
        // Already in the target register.
    } else if (d >= 2 && d <= 28 && d % 2 == 0 && is_w_register_source(s)) {
        emit_line("    Mov.b " + w_register_at(s) + "," + target);
    } else if (d >= 2 && d <= 28 && d % 2 == 0 && s == d + 1) {
        // The target's own high byte: reading it through its address would find the address.
        emit_line("    Lsr.w " + target + ",#8," + target);
    } else {
        // The source's address goes into the target register and the byte is read through it.
        emit_line("    Mov.w #" + src + "," + target);
        emit_line("    Mov.b [" + target + "]," + target);
    }
    // A byte move changes only the low half of the register, so the upper half is stale until this
    // extension.
    emit_instruction(m + " " + target + "," + target);
}

void move_byte_via_w0(const char* mnemonic, const std::string& src, const std::string& wreg) {
    if (current_pass != 4) return;
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(wreg);
    // A source already in W0 or in the target is not loaded again, and in the latter case W0 keeps
    // its value.
    if (s != 0 && s != d) move_byte_to_byte(src, "WREG0");
    const std::string target = w_register_at(d);
    emit_instruction(std::string(mnemonic) + " " + (s == d ? target : "W0") + "," + target);
}

} // namespace

void emit_ze_reg(const std::string& src, const std::string& dst) {
    extension("Ze", src, dst);
}
void emit_se_reg(const std::string& src, const std::string& dst) {
    extension("Se", src, dst);
}

void load_byte_to_wreg_ze(const std::string& src, const std::string& wreg) {
    load_byte_to_wreg("Ze", src, wreg);
}
void load_byte_to_wreg_se(const std::string& src, const std::string& wreg) {
    load_byte_to_wreg("Se", src, wreg);
}
void move_byte_to_wreg_ze_via_w0(const std::string& src, const std::string& wreg) {
    move_byte_via_w0("Ze", src, wreg);
}
void move_byte_to_wreg_se_via_w0(const std::string& src, const std::string& wreg) {
    move_byte_via_w0("Se", src, wreg);
}
