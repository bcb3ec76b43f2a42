#pragma once
// Relative branches, unconditional or on one condition of the status register.

#include <cstdint>
#include <string>

// The branch-condition numbers of the generators.
enum Condition_code : std::uint8_t {
    cond_c = 0,
    cond_z = 1,
    cond_ov = 2,
    cond_n = 3,
    cond_nz = 16,
    cond_nc = 17,
    cond_ge = 18,
    cond_geu = 19,
    cond_gt = 20,
    cond_gtu = 21,
    cond_le = 22,
    cond_leu = 23,
    cond_lt = 24,
    cond_ltu = 25,
    cond_nn = 26,
    cond_nov = 27,
    cond_oa = 28,
    cond_ob = 29,
    cond_sa = 30,
    cond_sb = 31,
};

// The condition's text ("C", "NZ", "GEU" ...); empty for a number that is no code.
std::string condition_text(std::uint8_t code);

void emit_bra(const std::string& label);
void emit_bra_cond(std::uint8_t code, const std::string& label);
void emit_bra_z(const std::string& label);
void emit_bra_nz(const std::string& label);
void emit_bra_ov(const std::string& label);
void emit_bra_nov(const std::string& label);
void emit_bra_n(const std::string& label);
void emit_bra_nn(const std::string& label);
void emit_bra_c(const std::string& label);
void emit_bra_nc(const std::string& label);
