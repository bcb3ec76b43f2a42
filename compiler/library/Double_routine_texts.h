#pragma once
// The double-precision soft-float routine texts and their writers. A double travels in four
// registers, low word first: a in W0 to W3, b in W4 to W7, the result in W0 to W3; a 32-bit
// integer or a float in W0:W1.

#include "compiler/library/Fp_routine_text.h"

// The helpers: unpack, pack, NaN choice and chop (Double_helper_texts.cpp).

// The comparisons and the classifier (Double_compare_texts.cpp).

// The conversions and the widening entries (Double_conversion_texts.cpp).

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
