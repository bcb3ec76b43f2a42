#include "compiler/library/Float_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// Class 4 for an infinity, 0x80 for a NaN, 2 for a finite nonzero, 1 for a zero. A subnormal
// is shifted left until its top bit reaches bit 23, the exponent going down one a shift after
// the first.
constexpr L funpack_defines[] = {"__funpack"};
constexpr std::string_view funpack = R"(
.global __funpack
__funpack:
    Lsr.w W1,#7,W5
    Ze W5,W5
    And.w #127,W1
    Mov.w #255,W4
    Cp.w W5,W4
    Bra NZ,__funpack_finite
    Mov.w #4,W4
    Cp0.w W0
    Bra NZ,__funpack_nan
    Cp0.w W1
    Bra Z,__funpack_return
__funpack_nan:
    Mov.w #128,W4
    Return
__funpack_finite:
    Cp0.w W5
    Bra Z,__funpack_small
    Bset.w W1,#7
    Mov.w #2,W4
    Return
__funpack_small:
    Mov.w #1,W4
    Cp0.w W0
    Bra NZ,__funpack_subnormal
    Cp0.w W1
    Bra Z,__funpack_return
__funpack_subnormal:
    Mov.w #2,W4
    Sl.w W0,W0
    Rlc.w W1,W1
__funpack_normalise:
    Btsc.w W1,#7
    Bra __funpack_return
    Dec.w W5,W5
    Sl.w W0,W0
    Rlc.w W1,W1
    Bra __funpack_normalise
__funpack_return:
    Return
)";

// The OR of the two class bytes, written to the free word above the stack, sets N for a NaN.
constexpr L funpack2_defines[] = {"__funpack2"};
constexpr L funpack2_reaches[] = {"__funpack"};
constexpr std::string_view funpack2 = R"(
.global __funpack2
__funpack2:
    Mov.d W0,W8
    Rcall __funpack
    Mov.d W0,W6
    Mov.w W4,W10
    Mov.w W5,W11
    Mov.d W2,W0
    Rcall __funpack
    Ior.b W4,W10,[W15]
    Return
)";

// Works on a copy of the significand in W0:W1; W11 becomes the exponent's working value.
constexpr L fpack_defines[] = {"__fpack"};
constexpr std::string_view fpack = R"(
.global __fpack
__fpack:
    Mov.d W8,W0
    Cp0.w W11
    Bra GT,__fpack_round
    Neg.w W11,W11
    Cp.w W11,#25
    Bra GE,__fpack_zero
    Inc.w W11,W11
__fpack_denormalise:
    Ior.w W3,W2,W3
    Clr.w W2
    Lsr.w W1,W1
    Rrc.w W0,W0
    Rlc.w W2,W2
    Dec.w W11,W11
    Bra NZ,__fpack_denormalise
__fpack_round:
    Btss.w W2,#0
    Bra __fpack_rounded
    Ior.w W3,W0,W2
    Btss.w W2,#0
    Bra __fpack_rounded
    Add.w W0,#1,W0
    Addc.w W1,#0,W1
__fpack_rounded:
    Cp0.w W11
    Bra Z,__fpack_subnormal
    Btss.w W1,#8
    Bra __fpack_range
    Inc.w W11,W11
    Lsr.w W1,W1
    Rrc.w W0,W0
__fpack_range:
    Mov.w #255,W2
    Cp.w W11,W2
    Bra GE,__fpack_infinity
    Sl.w W11,#7,W2
    And.w #127,W1
    Ior.w W1,W2,W1
    Return
__fpack_subnormal:
    Btsc.w W1,#7
    Inc.w W11,W11
    And.w #127,W1
    Sl.w W11,#7,W2
    Ior.w W1,W2,W1
    Return
__fpack_infinity:
    Clr.w W0
    Mov.w #32640,W1
    Return
__fpack_zero:
    Clr.w W0
    Clr.w W1
    Return
)";

// Entered with the frame of a binary operation on the stack and __funpack2's registers.
constexpr L fpropagate_nan_defines[] = {"__fPropagateNaN", "__fbopExit", "__fbopReturnNaN"};
constexpr std::string_view fpropagate_nan = R"(
.global __fPropagateNaN
__fPropagateNaN:
    Mov.d W2,W0
    Cp.w W10,#4
    Bra LEU,__fPropagateNaN_quiet
    Mov.d W8,W0
    Cp.w W4,#4
    Bra LEU,__fPropagateNaN_quiet
    Btsc.w W9,#6
    Mov.d W2,W0
__fPropagateNaN_quiet:
    Bset.w W1,#6
.global __fbopExit
__fbopExit:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Pop.d W6
    Return
.global __fbopReturnNaN
__fbopReturnNaN:
    Setm.w W0
    Mov.w #32767,W1
    Bra __fbopExit
)";

// x stays in W6:W7. k = exponent - 127 - n; a difference beyond 16 bits means n is far out of
// range: a huge n makes every x smaller than 2^n, a hugely negative one makes x a multiple.
constexpr L fchop_defines[] = {"__fchop"};
constexpr L fchop_reaches[] = {"__funpack", "__fpack"};
constexpr std::string_view fchop = R"(
.global __fchop
__fchop:
    Push.d W8
    Push.d W10
    Mov.d W0,W6
    Rcall __funpack
    Mov.w W5,W11
    Cp.w W4,#2
    Bra NZ,__fchop_unchanged
    Mov.w #127,W3
    Sub.w W5,W3,W5
    Sub.w W5,W2,W5
    Bra OV,__fchop_far
    Cp0.w W5
    Bra LT,__fchop_zero
    Cp.w W5,#23
    Bra GE,__fchop_unchanged
    Inc.w W5,W5
    Setm.w W8
    Mov.w #255,W9
__fchop_mask:
    Lsr.w W9,W9
    Rrc.w W8,W8
    Dec.w W5,W5
    Bra NZ,__fchop_mask
    And.w W0,W8,W3
    Bra NZ,__fchop_clear
    And.w W1,W9,W3
    Bra Z,__fchop_unchanged
__fchop_clear:
    Com.w W8,W8
    Com.w W9,W9
    And.w W0,W8,W8
    And.w W1,W9,W9
    Clr.w W2
    Clr.w W3
    Rcall __fpack
    Btsc.w W7,#15
    Bset.w W1,#15
    Setm.w W2
    Bra __fchop_return
__fchop_far:
    Btsc.w W2,#15
    Bra __fchop_unchanged
__fchop_zero:
    Clr.w W0
    Clr.w W1
    Btsc.w W7,#15
    Bset.w W1,#15
    Setm.w W2
    Bra __fchop_return
__fchop_unchanged:
    Mov.d W6,W0
    Clr.w W2
__fchop_return:
    Pop.d W10
    Pop.d W8
    Cp0.w W2
    Return
)";

// Same signs: the packed patterns ordered as unsigned numbers, the order turned for negatives.
constexpr L fcompare_defines[] = {"__fcompare"};
constexpr L fcompare_reaches[] = {"__funpack2"};
constexpr std::string_view fcompare = R"(
.global __fcompare
__fcompare:
    Push.d W8
    Push.d W10
    Push.w W4
    Rcall __funpack2
    Pop.w W0
    Bra N,__fcompare_return
    Setm.w W0
    Xor.w W9,W3,W5
    Bra NN,__fcompare_same_sign
    And.w W10,W4,W5
    Btsc.w W5,#0
    Clr.w W0
    Btsc.w W5,#0
    Bra __fcompare_return
    Btss.w W9,#15
    Neg.w W0,W0
    Bra __fcompare_return
__fcompare_same_sign:
    Sub.w W8,W2,W5
    Subb.w W9,W3,W5
    Bra NC,__fcompare_order
    Clr.w W0
    Bra Z,__fcompare_order
    Mov.w #1,W0
__fcompare_order:
    Btsc.w W9,#15
    Neg.w W0,W0
__fcompare_return:
    Pop.d W10
    Pop.d W8
    Cp0.w W0
    Return
)";

} // namespace

const Fp_routine_text funpack_text{"__funpack", funpack_defines, {}, {}, funpack};
const Fp_routine_text funpack2_text{"__funpack2", funpack2_defines, funpack2_reaches,
                                    funpack2_reaches, funpack2};
const Fp_routine_text fpack_text{"__fpack", fpack_defines, {}, {}, fpack};
const Fp_routine_text fpropagate_nan_text{"__fPropagateNaN", fpropagate_nan_defines, {}, {},
                                          fpropagate_nan};
const Fp_routine_text fchop_text{"__fchop", fchop_defines, fchop_reaches, fchop_reaches, fchop};
const Fp_routine_text fcompare_text{"__fcompare", fcompare_defines, fcompare_reaches,
                                    fcompare_reaches, fcompare};

void emit_fplib_funpack() { write_routine_text(funpack_text); }
void emit_fplib_funpack2() { write_routine_text(funpack2_text); }
void emit_fplib_fpack() { write_routine_text(fpack_text); }
void emit_fplib_fpropagate_nan() { write_routine_text(fpropagate_nan_text); }
void emit_fplib_fchop() { write_routine_text(fchop_text); }
void emit_fplib_fcompare() { write_routine_text(fcompare_text); }
