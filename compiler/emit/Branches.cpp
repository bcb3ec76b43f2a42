/*
 * Turns condition numbers into relative branch instructions. emit_bra_cond looks up the text with
 * condition_text and joins it with the label; the helpers named after a condition each fix one
 * number and go through it, so its check covers them as well. emit_bra stands apart and takes no
 * condition. Output appears only in pass 4.
 */
#include "compiler/emit/Branches.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Instruction_text.h"

#include <stdexcept>

std::string condition_text(std::uint8_t code) {
    switch (code) {
    case cond_c:
        return "C";
    case cond_z:
        return "Z";
    case cond_ov:
        return "OV";
    case cond_n:
        return "N";
    case cond_nz:
        return "NZ";
    case cond_nc:
        return "NC";
    case cond_ge:
        return "GE";
    case cond_geu:
        return "GEU";
    case cond_gt:
        return "GT";
    case cond_gtu:
        return "GTU";
    case cond_le:
        return "LE";
    case cond_leu:
        return "LEU";
    case cond_lt:
        return "LT";
    case cond_ltu:
        return "LTU";
    case cond_nn:
        return "NN";
    case cond_nov:
        return "NOV";
    case cond_oa:
        return "OA";
    case cond_ob:
        return "OB";
    case cond_sa:
        return "SA";
    case cond_sb:
        return "SB";
    // Numbers 4 to 15 and those above 31 have no condition; the empty text is how emit_bra_cond
    // recognises them.
    default:
        return std::string();
    }
}

// Needs no pass test of its own, because emit_instruction drops the text outside pass 4.
void emit_bra(const std::string& label) {
    emit_instruction("Bra " + label);
}

// Code 16 gives "NZ" and so a branch of the form "Bra NZ,label". The pass test comes first, so a
// number without a condition throws in pass 4 only.
void emit_bra_cond(std::uint8_t code, const std::string& label) {
    if (current_pass != 4) return;
    const std::string text = condition_text(code);
    // A number that is no condition must not become an unconditional branch.
    if (text.empty())
        throw std::logic_error("branch condition " + std::to_string(code) + " is no code");
    emit_instruction_of({"Bra ", text, ",", label});
}

void emit_bra_z(const std::string& label) {
    emit_bra_cond(cond_z, label);
}
void emit_bra_nz(const std::string& label) {
    emit_bra_cond(cond_nz, label);
}
void emit_bra_ov(const std::string& label) {
    emit_bra_cond(cond_ov, label);
}
void emit_bra_nov(const std::string& label) {
    emit_bra_cond(cond_nov, label);
}
void emit_bra_n(const std::string& label) {
    emit_bra_cond(cond_n, label);
}
void emit_bra_nn(const std::string& label) {
    emit_bra_cond(cond_nn, label);
}
void emit_bra_c(const std::string& label) {
    emit_bra_cond(cond_c, label);
}
void emit_bra_nc(const std::string& label) {
    emit_bra_cond(cond_nc, label);
}
