#pragma once
// The double-precision soft-float routine texts and their writers. A double travels in four
// registers, low word first: a in W0 to W3, b in W4 to W7, the result in W0 to W3; a 32-bit
// integer or a float in W0:W1.

#include "compiler/library/Fp_routine_text.h"

// The helpers: unpack, pack, NaN choice and chop (Double_helper_texts.cpp).
// The records are 20 bytes: class code, exponent, the double as given, the significand with its
// leading one at bit 52. A two-operand routine links 40 bytes (A's record at W14, B's at
// W14 + 20), pushes W8:W9, W10:W11 and W12:W13 and calls __dunpack2, which on a NaN operand
// returns the chosen NaN from that routine through __dunpack2_RestoreExit.
extern const Fp_routine_text dunpack_text;
extern const Fp_routine_text dunpack2_text;
extern const Fp_routine_text dpack_text;
extern const Fp_routine_text dpropagate_nan_text;
extern const Fp_routine_text dchop_text;

void emit_fplib_dunpack();
void emit_fplib_dunpack2();
void emit_fplib_dpack();
void emit_fplib_dpropagate_nan();
// x truncated toward zero to a multiple of 2^m; W4 = 0 and Z set when x came back as it was.
void emit_fplib_dchop();

// The comparisons and the classifier (Double_compare_texts.cpp).
extern const Fp_routine_text nedf2_text;
extern const Fp_routine_text gtdf2_text;
extern const Fp_routine_text eqdf2_text;
extern const Fp_routine_text dcompare_text;
extern const Fp_routine_text dtype_text;
// The entries: A in W0 to W3, B in W4 to W7; W0 = -1, 0 or 1 as A is below, equal to or above
// B (+0 equal to -0), the flags those of W0 compared with 0. With a NaN operand ___gtdf2 and
// ___gedf2 give -1, ___nedf2, ___eqdf2, ___ltdf2 and ___ledf2 a positive value, so that every
// ordered relation and equality are false and inequality true. W8 to W14 kept; W1 to W3 come
// back as B's words 1 to 3 and W4 to W7 as A.
void emit_fplib_nedf2();
void emit_fplib_gtdf2();
void emit_fplib_eqdf2();
void emit_fplib_dcompare();
// The class code of W0 to W3 into W4; W5 destroyed, W0 to W3 kept.
void emit_fplib_dtype();

// The conversions and the widening entries (Double_conversion_texts.cpp).
extern const Fp_routine_text floatsidf_text;
extern const Fp_routine_text floatdidf_text;
extern const Fp_routine_text floatundidf_text;
extern const Fp_routine_text fixdfsi_text;
extern const Fp_routine_text fixunsdfsi_text;
extern const Fp_routine_text truncdfsf2_text;
extern const Fp_routine_text extendsfdf2_text;
// Integers to doubles, exact for 32 bits, rounded to nearest even for 64. Keep W4 to W13.
// Without ___floatdidf's text right behind it (suppressed), ___floatsidf jumps there.
void emit_fplib_floatsidf();
void emit_fplib_floatdidf();
void emit_fplib_floatundidf();
// Doubles to 32-bit integers, truncated toward zero and saturated (a NaN of either sign as a
// large positive value); W2 and W3 destroyed, W4 to W13 kept.
void emit_fplib_fixdfsi();
void emit_fplib_fixunsdfsi();
// Between doubles and floats: rounded to nearest even one way, exact the other; a NaN gives
// the float 0x7FFFFFFF or the default double NaN. Keep W4 to W13.
void emit_fplib_truncdfsf2();
void emit_fplib_extendsfdf2();
// The byte, word and unsigned dword entries: each widens W0 (W1:W0) and runs into the next
// wider conversion, or jumps to it when the program suppresses it.
void write_s08_double_routine();
void write_s16_double_routine();
void write_u08_double_routine();
void write_u16_double_routine();
void write_u32_double_routine();

// The four operations (Double_arith_texts.cpp).
extern const Fp_routine_text subdf3_text;
extern const Fp_routine_text adddf3_text;
extern const Fp_routine_text muldf3_text;
extern const Fp_routine_text divdf3_text;
// Without ___adddf3's text right behind it (suppressed), it jumps there.
void emit_fplib_subdf3();
void emit_fplib_adddf3();
void emit_fplib_muldf3();
void emit_fplib_divdf3();

// The remainders and the fraction split (Double_remainder_texts.cpp).
extern const Fp_routine_text moddf3_text;
extern const Fp_routine_text dmodrem_text;
extern const Fp_routine_text moddf_text;
// ___moddf3 pushes the mode word of the nearest remainder and calls __dmodrem, written next.
void write_moddf3_routine();
// The remainder of x by y; the caller pushes the mode word (bit 7 set: the quotient rounded
// to nearest, ties to even; clear: truncated) and drops it after the call. The truncating
// remainder stores 33 into _FP_FLAGS for a zero divisor or an infinite dividend.
void emit_fplib_dmodrem();
// x's integral part stored at W4's address, its fraction returned.
void emit_fplib_moddf();

// The maths routines: the square root, the scaling and splitting (Double_maths_texts.cpp).
// Each links a frame, keeps W8 to W14 and leaves through __dunpack2's restoring exits.
extern const Fp_routine_text ldexpl_text;
extern const Fp_routine_text frexpl_text;
extern const Fp_routine_text sqrtl_text;
// x times 2^n (n signed in W4); an infinity or a zero with 34 in _FP_FLAGS beyond the range,
// a subnormal result truncated.
void emit_fplib_ldexpl();
// x's fraction in [0.5, 1) returned, its exponent stored at W4's address (0 for a zero, an
// infinity or a NaN, which come back as given).
void emit_fplib_frexpl();
// The square root rounded to nearest; a negative x gives the default NaN and 33.
void emit_fplib_sqrtl();

// The exponential and the logarithms (Double_explog_texts.cpp).
extern const Fp_routine_text expl_text;
extern const Fp_routine_text log10l_text;
extern const Fp_routine_text logl_text;
// e^x, ln x and log10 x: x in W0 to W3, the result there; W8 to W13 kept. A NaN comes back
// as it was (the common logarithm's product makes it quiet), without a code. __expl stores 34
// beyond its bounds, __logl 33 for a negative x; ln(+-0) is -inf without a code.
void emit_fplib_expl();
void write_log10l_routine();
void emit_fplib_logl();

// The power (Double_pow_text.cpp).
extern const Fp_routine_text powl_text;
// x^y: x in W0 to W3, y in W4 to W7, the result in W0 to W3; W8 to W13 kept. A NaN gives the
// default NaN without a code, unless y = 1 (x comes back) or y = +-0 or x = +1 (1.0). Stores 33
// for a zero x with a negative y and for a negative x with a fractional y, 34 for a result
// beyond the range.
void emit_fplib_powl();

// The sine, cosine and tangent with their entries (Double_circular_texts.cpp).
extern const Fp_routine_text sincosfl_text;
extern const Fp_routine_text tanl_text;
// The sine (W4 = 1) or the cosine (W4 = 0) of W0 to W3; ends at its own __sincos_return0.
void emit_fplib_sincosfl();
// The tangent of W0 to W3; ends at __dunpack2_RestoreExit.
void emit_fplib_tanl();
// The entries load the selector and run into __sincosfl behind them; the sine jumps over a
// cosine entry required after it.
void write_sinl_routine();
void write_cosl_routine();

// The arc sine, arc cosine and arc tangents with their entries (Double_arc_texts.cpp).
extern const Fp_routine_text asinacosfl_text;
extern const Fp_routine_text atanl_text;
extern const Fp_routine_text atan2l_text;
// x in W0 to W3 and the selector in W4 (0 the arc sine, 3 the arc cosine); the entries load it
// and run or jump into the kernel.
void emit_fplib_asinacosfl();
void write_acosl_routine();
void write_asinl_routine();
// The arc tangent of x, and the angle of the point (x, y) with y in W0 to W3 and x in W4 to W7.
void emit_fplib_atanl();
void emit_fplib_atan2l();

// The rounding entries (Double_rounding_texts.cpp): toward minus and plus infinity, half away
// from zero, the odd-significand adjustment of DNEAREST, and the truncating remainder entry.
extern const Fp_routine_text floorl_text;
extern const Fp_routine_text ceill_text;
extern const Fp_routine_text double_rounding_text;
extern const Fp_routine_text nearestl_text;
extern const Fp_routine_text fmodl_text;
void emit_fplib_floorl();
void emit_fplib_ceill();
void emit_fplib_double_rounding();
void emit_fplib_nearestl();
void emit_fplib_fmodl();
