#pragma once
// The single-precision soft-float routine texts and their writers: the unpack, pack, NaN and
// exit, chop and three-way compare helpers (Float_helper_texts.cpp) and the four basic
// operations (Float_arith_texts.cpp), the conversions between floats and integers with their
// wrappers, the fraction split and the exponent routines (Float_conversion_texts.cpp); the
// maths functions (Float_maths_texts.cpp, the power in Float_pow_text.cpp, Float_trig_texts.cpp,
// the arc sine, arc cosine and arc tangents in Float_arc_texts.cpp) and the rounding entries
// (Float_rounding_texts.cpp).
//
// A float travels in a register pair, low word first: a in W0:W1, b in W2:W3, the result in
// W0:W1. The binary operations push W6:W7, W8:W9, W10:W11 and W12:W13 on entry and leave only
// through __fbopExit (directly, or through __fPropagateNaN or __fbopReturnNaN), which pops
// them; the result sign waits in W12 meanwhile, since __funpack2 and __fpack leave only W12
// and W13 alone.

#include "compiler/library/Fp_routine_text.h"

extern const Fp_routine_text funpack_text;
extern const Fp_routine_text funpack2_text;
extern const Fp_routine_text fpack_text;
extern const Fp_routine_text fpropagate_nan_text;
extern const Fp_routine_text fchop_text;
extern const Fp_routine_text fcompare_text;
extern const Fp_routine_text subsf3_text;
extern const Fp_routine_text addsf3_text;
extern const Fp_routine_text mulsf3_text;
extern const Fp_routine_text divsf3_text;
extern const Fp_routine_text fixsfsi_text;
extern const Fp_routine_text fixunssfsi_text;
extern const Fp_routine_text floatsisf_text;
extern const Fp_routine_text modff_text;
extern const Fp_routine_text fmodrem_text;
extern const Fp_routine_text floorf_text;
extern const Fp_routine_text ceilf_text;
extern const Fp_routine_text rounding_text;
extern const Fp_routine_text nearestf_text;
extern const Fp_routine_text frexpf_text;
extern const Fp_routine_text ldexpf_text;
extern const Fp_routine_text sincosf_text;
extern const Fp_routine_text sqrtf_text;
extern const Fp_routine_text log10f_text;
extern const Fp_routine_text logf_text;
extern const Fp_routine_text expf_text;
extern const Fp_routine_text powf_text;
extern const Fp_routine_text asinacosf_text;
extern const Fp_routine_text atanf_text;
extern const Fp_routine_text atan2f_text;

void emit_fplib_funpack();
void emit_fplib_funpack2();
void emit_fplib_fpack();
void emit_fplib_fpropagate_nan();
void emit_fplib_fchop();
void emit_fplib_fcompare();
// Without ___addsf3's text right behind it (suppressed), it jumps there.
void emit_fplib_subsf3();
void emit_fplib_addsf3();
void emit_fplib_mulsf3();
void emit_fplib_divsf3();
void emit_fplib_fixsfsi();
void emit_fplib_fixunssfsi();
void emit_fplib_floatsisf();
// The wrappers: the unsigned dword entry and the byte and word entries.
void write_floatuisf_routine();
void write_s08_float32_routine();
void write_s16_float32_routine();
void write_u08_float32_routine();
void write_u16_float32_routine();
void emit_fplib_modff();
void emit_fplib_frexpf();
// Stores into _FP_FLAGS on overflow and total underflow.
void emit_fplib_ldexpf();
// The ___modsf3 entry (mode 1) with the text it falls into; stores into _FP_FLAGS in mode 0.
void emit_fplib_fmodrem();
// The sine (W2 = 0) or cosine (W2 = 0xFFFF) of x; stores 33 into _FP_FLAGS for a NaN or an
// infinity. Keeps W6 to W14.
void emit_fplib_sincosf();
// The entries in front of it: __cosf jumps over a written __sinf, and both jump to a
// suppressed __sincosf. __tanf (no .global line) divides the sine by the cosine.
void write_tanf_routine();
void write_cosf_routine();
void write_sinf_routine();
// The rounding entries (Float_rounding_texts.cpp): toward minus and plus infinity, half away
// from zero, and the odd-significand adjustment of FNEAREST.
void emit_fplib_floorf();
void emit_fplib_ceilf();
void emit_fplib_rounding();
void emit_fplib_nearestf();
// The maths functions: x in W0:W1, the result in W0:W1, W8 to W14 kept. A domain error stores
// 33 into _FP_FLAGS, a range error 34.
// Keeps W6:W7 too.
void emit_fplib_sqrtf();
void emit_fplib_log10f();
void emit_fplib_logf();
void emit_fplib_expf();
// x^y, x in W0:W1 and y in W2:W3; stores into _FP_FLAGS on a domain or range error.
void emit_fplib_powf();
// The __asinf entry (selector 0) with the text it falls into, __asinacosf.
void emit_fplib_asinacosf();
void emit_fplib_atanf();
void emit_fplib_atan2f();
// The __acosf entry: selector 3, then a jump to __asinacosf.
void write_acosf_routine();
