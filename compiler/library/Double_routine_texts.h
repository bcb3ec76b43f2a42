#pragma once
// The double-precision soft-float routine texts and their writers. A double travels in four
// registers, low word first: a in W0 to W3, b in W4 to W7, the result in W0 to W3; a 32-bit
// integer or a float in W0:W1.

#include "compiler/library/Fp_routine_text.h"

// The helpers: unpack, pack, NaN choice and chop (Double_helper_texts.cpp).

// The comparisons and the classifier (Double_compare_texts.cpp).

// The conversions and the widening entries (Double_conversion_texts.cpp).

// The four operations (Double_arith_texts.cpp).

// The remainders and the fraction split (Double_remainder_texts.cpp).
