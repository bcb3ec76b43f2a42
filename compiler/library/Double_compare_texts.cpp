// The double comparisons: three entries in front of one kernel, and the classifier the kernel
// and the double maths routines use.

#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// Each entry pushes the word the kernel gives back for an unordered pair (a NaN operand), calls
// the kernel, drops the word and sets the flags from W0, so that one signed branch decides the
// relation. A NaN is unequal to everything and unordered: ___nedf2 and ___eqdf2 (with ___ltdf2
// and ___ledf2) push a positive word, the stack pointer halved (even, at least 2, below
// 0x10000); ___gtdf2 and ___gedf2 push 0xFFFF.
constexpr L compare_reaches[] = {"__dcompare"};

constexpr L nedf2_defines[] = {"___nedf2"};
constexpr L nedf2 = R"(
.global ___nedf2
___nedf2:
    Lsr.w W15,[W15++]
    Rcall __dcompare
    Dec2.w W15,W15
    Cp0.w W0
    Return
)";

constexpr L gtdf2_defines[] = {"___gtdf2", "___gedf2"};
constexpr L gtdf2 = R"(
.global ___gtdf2
.global ___gedf2
___gtdf2:
___gedf2:
    Setm.w [W15++]
    Rcall __dcompare
    Dec2.w W15,W15
    Cp0.w W0
    Return
)";

constexpr L eqdf2_defines[] = {"___eqdf2", "___ltdf2", "___ledf2"};
constexpr L eqdf2 = R"(
.global ___eqdf2
.global ___ltdf2
.global ___ledf2
___eqdf2:
___ltdf2:
___ledf2:
    Lsr.w W15,[W15++]
    Rcall __dcompare
    Dec2.w W15,W15
    Cp0.w W0
    Return
)";

// A in W0 to W3, B in W4 to W7, the unordered word pushed just before the call. Two non-NaN
// doubles of one sign are ordered by magnitude as their patterns are as unsigned numbers,
// subnormals and infinities included; for negatives the order turns. On return W0 holds -1, 0
// or 1 (or the unordered word), W1 to W3 words 1 to 3 of B and W4 to W7 A.
constexpr L dcompare_defines[] = {"__dcompare"};
constexpr L dcompare_reaches[] = {"__dtype"};
constexpr L dcompare = R"(
.global __dcompare
__dcompare:
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.d W4,W8
    Mov.d W6,W10
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Rcall __dtype
    Mov.w W4,W12
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall __dtype
    Mov.w W4,W13
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Ior.w W12,W13,W0
    Btsc.w W0,#7
    Bra __dcompare_unordered
    Xor.w W7,W3,W0
    Bra N,__dcompare_signs
    Sub.w W4,W8,W0
    Subb.w W5,W1,W0
    Subb.w W6,W2,W0
    Subb.w W7,W3,W0
    Bra Z,__dcompare_equal
    Mov.w #1,W0
    Bra C,__dcompare_sign
    Setm.w W0
    Bra __dcompare_sign
__dcompare_signs:
    And.w W12,W13,W0
    Btsc.w W0,#0
    Bra __dcompare_equal
    Mov.w #1,W0
__dcompare_sign:
    Btsc.w W7,#15
    Neg.w W0,W0
    Bra __dcompare_return
__dcompare_equal:
    Clr.w W0
    Bra __dcompare_return
__dcompare_unordered:
    Mov.w [W15-18],W0
__dcompare_return:
    Mov.d [--W15],W12
    Mov.d [--W15],W10
    Mov.d [--W15],W8
    Return
)";

// The class code of the double in W0 to W3 into W4: 1 zero, 2 finite, 4 infinite, 0x80 NaN.
// W5 is the scratch word; W0 to W3 stay.
constexpr L dtype_defines[] = {"__dtype"};
constexpr L dtype = R"(
.global __dtype
__dtype:
    Mov.w #0x7FF0,W4
    And.w W4,W3,W5
    Bra Z,__dtype_zeroexponent
    Cp.w W5,W4
    Bra Z,__dtype_topexponent
    Retlw.w #2,W4
__dtype_zeroexponent:
    Rcall __dtype_checkfrac
    Bra NZ,__dtype_finite
    Retlw.w #1,W4
__dtype_finite:
    Retlw.w #2,W4
__dtype_topexponent:
    Rcall __dtype_checkfrac
    Bra NZ,__dtype_nan
    Retlw.w #4,W4
__dtype_nan:
    Retlw.w #0x80,W4
__dtype_checkfrac:
    And.w W3,#0xF,W5
    Ior.w W5,W2,W5
    Ior.w W5,W1,W5
    Ior.w W5,W0,W5
    Return
)";

} // namespace

const Fp_routine_text nedf2_text{"___nedf2", nedf2_defines, compare_reaches, compare_reaches,
                                 nedf2};
const Fp_routine_text gtdf2_text{"___gtdf2", gtdf2_defines, compare_reaches, compare_reaches,
                                 gtdf2};
const Fp_routine_text eqdf2_text{"___eqdf2", eqdf2_defines, compare_reaches, compare_reaches,
                                 eqdf2};
const Fp_routine_text dcompare_text{"__dcompare", dcompare_defines, dcompare_reaches,
                                    dcompare_reaches, dcompare};
const Fp_routine_text dtype_text{"__dtype", dtype_defines, {}, {}, dtype};

void emit_fplib_nedf2() { write_routine_text(nedf2_text); }
void emit_fplib_gtdf2() { write_routine_text(gtdf2_text); }
void emit_fplib_eqdf2() { write_routine_text(eqdf2_text); }
void emit_fplib_dcompare() { write_routine_text(dcompare_text); }
void emit_fplib_dtype() { write_routine_text(dtype_text); }
