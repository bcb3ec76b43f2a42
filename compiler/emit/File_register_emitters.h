#pragma once
// Instructions on a file register (a RAM variable or special function register) in byte or
// word form. An operand in far data memory is reached through a pointer register (W0 or W1,
// and W2 in the far subtract): callers keep no value there across such a call.

#include <cstdint>
#include <string>

// The operand size argument: 32 the byte form (".b"), 0 the word form (".w").
inline constexpr std::uint8_t size_byte = 32;
inline constexpr std::uint8_t size_word = 0;

// <M>.<s> f: the result stays in f.
void emit_add_f(std::uint8_t size, const std::string& f);
void emit_addc_f(std::uint8_t size, const std::string& f);
void emit_sub_f(std::uint8_t size, const std::string& f);
void emit_and_f(std::uint8_t size, const std::string& f);
void emit_ior_f(std::uint8_t size, const std::string& f);
void emit_xor_f(std::uint8_t size, const std::string& f);
void emit_inc_f(std::uint8_t size, const std::string& f);
void emit_inc2_f(std::uint8_t size, const std::string& f);
void emit_dec_f(std::uint8_t size, const std::string& f);
void emit_dec2_f(std::uint8_t size, const std::string& f);
void emit_sl_f(std::uint8_t size, const std::string& f);
void emit_neg_f(std::uint8_t size, const std::string& f);
void emit_com_f(std::uint8_t size, const std::string& f);
void emit_rlc_f(std::uint8_t size, const std::string& f);
void emit_rrc_f(std::uint8_t size, const std::string& f);
void emit_asr_f(std::uint8_t size, const std::string& f);
void emit_lsr_f(std::uint8_t size, const std::string& f);
void emit_clr_f(std::uint8_t size, const std::string& f);
void emit_setm_f(std::uint8_t size, const std::string& f);
void emit_cp0_f(std::uint8_t size, const std::string& f);
void emit_cp_f(std::uint8_t size, const std::string& f);
// Any other size moves the double word at f in place, its two words in turn.
void emit_mov_f(std::uint8_t size, const std::string& f);
void emit_mul_f(std::uint8_t size, const std::string& f);

// <M>.<s> f,dest: the result goes to dest (W0 for a far f).
void emit_add_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_addc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_sub_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_and_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_ior_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_xor_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_inc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_inc2_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_dec_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_dec2_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_sl_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_neg_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_com_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_rlc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);
void emit_rrc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest);

// <M>.<s> a,b,c: the three-operand register form, written as given.
void emit_add_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c);
void emit_addc_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c);
void emit_sub_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c);
void emit_subb_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c);
void emit_subr_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c);
void emit_and_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c);
void emit_ior_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c);
void emit_xor_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c);

// Mov.<s> src,dst with the far forms of either side; two file registers (near or far) go
// through W0. Any other size is Mov.d of two register operands.
void emit_mov(std::uint8_t size, const std::string& src, const std::string& dst);
