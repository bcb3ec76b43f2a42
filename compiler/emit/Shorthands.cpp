/*
 * Turns short requests for byte, literal, flag and bit operations into calls of the general
 * instruction emitters. Most of the byte operations pass a pair of emitters to byte_operation,
 * which picks one by to_file, and the literal operations on W0 go mainly through w0_literal. The
 * rest handle cases those two do not cover: far addresses, literals that must be cut to a byte,
 * and moves that would copy W0 to itself. The results depend on call order, since flags and skips
 * link one emitted instruction to the next.
 */
#include "compiler/emit/Shorthands.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/symbols/Operand_resolution.h"
#include "platform/Letter_case.h"

#include <cstdlib>

namespace {

using To_file_emitter = void (*)(std::uint8_t, const std::string&);
using To_wreg_emitter = void (*)(std::uint8_t, const std::string&, const std::string&);

// A byte operation whose result goes back into var, or into W0 written as "WREG".
void byte_operation(To_file_emitter to_file_form, To_wreg_emitter to_wreg_form,
                    const std::string& var, std::uint8_t to_file) {
    if (current_pass != 4) return;
    if (to_file == 0)
        to_wreg_form(size_byte, var, "WREG");
    else
        to_file_form(size_byte, var);
}

// The literal takes the place of the source operand, so W0 is both input and result. k is written
// as given, without being cut to 8 bits here.
void w0_literal(To_wreg_emitter form, const std::string& k) {
    if (current_pass != 4) return;
    form(size_byte, "#" + k, "W0");
}

constexpr const char* status_register = "SR";
constexpr std::uint8_t carry_bit = 0;
constexpr std::uint8_t zero_bit = 1;

} // namespace

void emit_pwrsav_sleep() {
    if (current_pass == 4) emit_instruction("PwrSav #0");
}

void emit_retfie() {
    if (current_pass == 4) emit_instruction("Retfie");
}

void emit_byte_neg(const std::string& var) {
    if (current_pass == 4) emit_neg_f(size_byte, var);
}

void emit_byte_com(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_com_f, emit_com_f_to_wreg, var, to_file);
}

// Either choice is one instruction word, so the code keeps its length whatever the watchdog
// setting.
void emit_clrwdt_or_nop() {
    if (current_pass == 4) emit_instruction(watchdog == 1 ? "Clrwdt" : "Nop");
}

void emit_goto_instruction(const std::string& label) {
    if (current_pass == 4) emit_instruction("Goto " + label);
}

void emit_byte_and(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_and_f, emit_and_f_to_wreg, var, to_file);
}

void emit_w0_and_literal(const std::string& k) {
    w0_literal(emit_and_f_to_wreg, k);
}

// Clears the whole word, unlike the byte operations, which leave the upper half of W0 alone.
void emit_w0_clr() {
    if (current_pass == 4) emit_clr_f(size_word, "W0");
}

void emit_clrwdt() {
    if (current_pass == 4) emit_instruction("Clrwdt");
}

// Swap.b exchanges the two nibbles, so 0x3A becomes 0xA3. The work is done in W0 even when the
// result goes back to var, so the old W0 is lost.
void emit_byte_swap(const std::string& var, std::uint8_t to_file) {
    if (current_pass != 4) return;
    move_byte_to_byte(var, "WREG0");
    emit_instruction("Swap.b W0");
    if (to_file != 0) move_byte_to_byte("WREG0", var);
}

void emit_byte_sub(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_sub_f, emit_sub_f_to_wreg, var, to_file);
}

void emit_byte_inc(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_inc_f, emit_inc_f_to_wreg, var, to_file);
}

void emit_byte_dec(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_dec_f, emit_dec_f_to_wreg, var, to_file);
}

void emit_byte_xor(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_xor_f, emit_xor_f_to_wreg, var, to_file);
}

void emit_w0_xor_literal(const std::string& k) {
    w0_literal(emit_xor_f_to_wreg, k);
}

void emit_byte_ior(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_ior_f, emit_ior_f_to_wreg, var, to_file);
}

// A far variable is out of reach of the file-register form and gets a constant store instead. That
// store goes through W0, so a value waiting there has to be moved away first, as
// exchange_bit_with_low_byte does.
void emit_byte_clr(const std::string& var) {
    if (current_pass != 4) return;
    if (is_far_address(get_operand_address(var)))
        load_byte_constant("0", var);
    else
        emit_clr_f(size_byte, var);
}

void emit_byte_setm(const std::string& var) {
    if (current_pass != 4) return;
    if (is_far_address(get_operand_address(var)))
        load_byte_constant("255", var);
    else
        emit_setm_f(size_byte, var);
}

// k must be a decimal number, since text that does not start with one reads as 0. The literal is
// reduced modulo 256: "300" becomes 44 and "-1" becomes 255.
void emit_w0_sub_literal(const std::string& k) {
    if (current_pass != 4) return;
    const long long value = std::strtoll(k.c_str(), nullptr, 10);
    const unsigned low_byte = static_cast<unsigned>(static_cast<unsigned long long>(value) & 0xFF);
    emit_sub_f_to_wreg(size_byte, "#" + std::to_string(low_byte), "W0");
}

void emit_byte_add(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_add_f, emit_add_f_to_wreg, var, to_file);
}

void emit_w0_add_literal(const std::string& k) {
    w0_literal(emit_add_f_to_wreg, k);
}

void emit_w0_mov_byte_literal(const std::string& k) {
    if (current_pass != 4) return;
    // A number beyond the 8-bit literal is its low byte; any other text goes as written.
    char* end = nullptr;
    const long long value = std::strtoll(k.c_str(), &end, 10);
    // An empty k also leaves end at a terminator, so it is tested separately. "258" is a number
    // and becomes 2, while "12ab" stops at the 'a' and is kept as text.
    const bool number = !k.empty() && *end == '\0';
    emit_instruction("Mov.b #" + (number ? std::to_string(value & 0xFF) : k) + ",W0");
}

// A variable at address 0 is W0 itself and already holds the value.
void emit_byte_mov_from_wreg(const std::string& var) {
    if (current_pass != 4) return;
    if (get_operand_address(var) != 0) emit_mov(size_byte, "WREG", var);
}

void emit_byte_mov(const std::string& var, std::uint8_t to_file) {
    if (current_pass != 4) return;
    // W0 is already in place, so no instruction is emitted and the flags stay as they were.
    if (equal_ascii_nocase(var, "WREG") || equal_ascii_nocase(var, "W0")) return;
    if (to_file != 0)
        emit_mov_f(size_byte, var);
    else
        emit_mov(size_byte, var, "WREG");
}

// The branch tests the zero flag of the decrement, so nothing may come between the two. An
// instruction word takes 2 program addresses, so "$+4" passes the branch and one more word: the
// instruction to be skipped must be a single word long.
void emit_byte_dec_skip_if_zero(const std::string& var, std::uint8_t to_file) {
    if (current_pass != 4) return;
    emit_byte_dec(var, to_file);
    emit_bra_cond(cond_z, "$+4");
}

// The rotation runs through the carry: the old carry enters at bit 7 and bit 0 leaves into the
// carry. 0x01 with the carry clear gives 0x00 with the carry set, so a plain shift needs
// emit_clear_carry first.
void emit_byte_rrc(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_rrc_f, emit_rrc_f_to_wreg, var, to_file);
}

void emit_byte_rlc(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_rlc_f, emit_rlc_f_to_wreg, var, to_file);
}

// Like emit_byte_rrc, this is a nine-bit rotation that includes the carry, so bit 0 does not go
// straight to bit 7.
void emit_byte_rotate_right(const std::string& var, std::uint8_t to_file) {
    emit_byte_rrc(var, to_file);
}
void emit_byte_rotate_left(const std::string& var, std::uint8_t to_file) {
    emit_byte_rlc(var, to_file);
}

// The instruction emitted right after this one is the one skipped. Unlike the "$+4" branch, the
// hardware skip passes over a two-word instruction whole.
void emit_skip_if_bit_set(const std::string& var, std::uint8_t bit) {
    emit_btss_bit(var, bit);
}
void emit_skip_if_bit_clear(const std::string& var, std::uint8_t bit) {
    emit_btsc_bit(var, bit);
}

void emit_clear_carry() {
    if (current_pass == 4) emit_bclr_bit(status_register, carry_bit);
}
void emit_set_carry() {
    if (current_pass == 4) emit_bset_bit(status_register, carry_bit);
}
void emit_clear_zero() {
    if (current_pass == 4) emit_bclr_bit(status_register, zero_bit);
}
void emit_set_zero() {
    if (current_pass == 4) emit_bset_bit(status_register, zero_bit);
}
void emit_skip_if_carry() {
    emit_btss_bit(status_register, carry_bit);
}
void emit_skip_if_no_carry() {
    emit_btsc_bit(status_register, carry_bit);
}
void emit_skip_if_zero() {
    emit_btss_bit(status_register, zero_bit);
}
void emit_skip_if_not_zero() {
    emit_btsc_bit(status_register, zero_bit);
}

void emit_set_bit(const std::string& var, std::uint8_t bit) {
    emit_bset_bit(var, bit);
}
void emit_clear_bit(const std::string& var, std::uint8_t bit) {
    emit_bclr_bit(var, bit);
}

void emit_w0_ior_literal(const std::string& k) {
    w0_literal(emit_ior_f_to_wreg, k);
}

// Adds the carry left by the addition of the byte below, so bytes are added lowest first with
// nothing between that changes the carry. 0x00FF + 0x0001 gives a low byte of 0x00, and the carry
// makes the high byte 0x01.
void emit_byte_addc(const std::string& var, std::uint8_t to_file) {
    byte_operation(emit_addc_f, emit_addc_f_to_wreg, var, to_file);
}
