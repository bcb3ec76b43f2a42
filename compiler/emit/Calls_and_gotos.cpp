/*
 * Writes calls, gotos and transfers that depend on one bit. For a bit, emit_branch_on_bit and
 * emit_goto_on_bit write the same marker line while optimiser_level is not 0; otherwise they write
 * a skip instruction followed by the transfer. The first then ends in a relative branch, the
 * second in a goto.
 */
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Instruction_text.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/symbols/Operand_resolution.h"

namespace {

constexpr std::int32_t status_register_address = 0x0042;

} // namespace

void do_nothing_before_line() {}
void do_nothing_after_line() {}

void emit_call_line(const std::string& routine) {
    emit_instruction_of({"Call ", routine});
}

void emit_goto_line(const std::string& label) {
    emit_instruction_of({"Goto ", label});
}

void emit_call(const std::string& routine) {
    emit_call_line(routine);
}
void emit_goto(const std::string& label) {
    emit_goto_line(label);
}

// To the assembler the line is a NOP with a comment. The four blanks belong to the text because
// emit_line adds none. emit_line also lowers the letters, so a marker for bit 3 of FLAG reaches
// the program text as "nop;__use__tgoto 1,flag,3,done".
std::string tgoto_marker(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                         const std::string& label) {
    return "    NOP;__USE__TGOTO " + std::to_string(when_set) + "," + var + "," +
           std::to_string(bit) + "," + label;
}

void emit_branch_on_bit(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                        const std::string& label) {
    if (current_pass != 4) return;
    if (optimiser_level != 0) {
        emit_line(tgoto_marker(when_set, var, bit, label));
        return;
    }
    if (get_operand_address(var) == status_register_address && bit <= 3) {
        // Carry, zero, overflow and negative have branch conditions of their own.
        static const char* const set_conditions[] = {"C", "Z", "OV", "N"};
        static const char* const clear_conditions[] = {"NC", "NZ", "NOV", "NN"};
        // The bit number is the index into both arrays: bit 1 with when_set 0 gives "bra
        // NZ,label".
        emit_instruction(std::string("bra ") +
                         (when_set ? set_conditions[bit] : clear_conditions[bit]) + "," + label);
        return;
    }
    // The skip tests the opposite state: to branch on a set bit, the branch is stepped over when
    // the bit is clear.
    if (when_set)
        emit_skip_if_bit_clear(var, bit);
    else
        emit_btss_bit(var, bit);
    emit_bra(label);
}

void emit_goto_on_bit(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                      const std::string& label) {
    if (current_pass != 4) return;
    if (optimiser_level != 0) {
        emit_line(tgoto_marker(when_set, var, bit, label));
        return;
    }
    // The test is inverted here too. The status register gets no short form, since a goto carries
    // no condition.
    if (when_set)
        emit_btsc_bit(var, bit);
    else
        emit_btss_bit(var, bit);
    emit_goto_instruction(label);
}
