#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// The nearest remainder pushes the mode word 0xFFFF; __fmodl pushes 0 for the truncating one.
constexpr L moddf3_defines[] = {"___moddf3"};
constexpr L moddf3_reaches[] = {"__dmodrem"};
constexpr std::string_view moddf3 = R"(
.global ___moddf3
___moddf3:
    Setm.w [W15++]
    Rcall __dmodrem
    Dec2.w W15,W15
    Return
)";

// The operation frame of the two-operand routines: x's record at W14, y's at W14 + 20, W8 to
// W13 pushed above them. The caller's mode word lies under the return address and the saved
// frame pointer, at W14 - 8; bit 7 of it, kept in W12, selects the nearest remainder.
//
// d = x's exponent - y's. Below -1, |x| is under |y| / 2 and x is the answer; at -1 the
// nearest remainder is x - sign(x)|y| once |x| is above |y| / 2, which ___adddf3 computes
// exactly. From 0 on, a restoring division over d + 1 quotient bits leaves the remainder R in
// W0 to W3 (below y's significand) and the last quotient bit in W11; R's value is R x 2^(ey -
// 1075). W13 tells whether the nearest remainder takes R - |y| instead: 2R above y's
// significand, or equal to it with an odd quotient. R is normalised and packed exactly; its
// sign, and that of the difference, is then turned into x's.
constexpr L dmodrem_defines[] = {"__dmodrem"};
constexpr L dmodrem_reaches[] = {"__dunpack2", "__dpack", "___adddf3", "__dunpack2_RestoreExit",
                                 "__dunpack2_dreturnNaN"};
constexpr L dmodrem_requests[] = {"__dunpack2", "__dpack", "___adddf3"};
constexpr std::string_view dmodrem = R"(
.global __dmodrem
__dmodrem:
    Lnk #20 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.w [W14-8],W12
    Rcall __dunpack2
    Cp.w W1,#1
    Bra Z,__dmodrem_domain
    Cp.w W0,#4
    Bra Z,__dmodrem_domain
    Cp.w W0,#1
    Bra Z,__dmodrem_x
    Cp.w W1,#4
    Bra Z,__dmodrem_x
    Mov.w [W14+2],W2
    Mov.w [W14+22],W3
    Sub.w W2,W3,W10
    Add.w W14,#12,W11
    Mov.d [W11++],W0
    Mov.d [W11],W2
    Mov.w W14,W11
    Add.w #32,W11
    Mov.d [W11++],W4
    Mov.d [W11],W6
    Cp0.w W10
    Bra GE,__dmodrem_divide
    Inc.w W10,W10
    Bra NZ,__dmodrem_x
    Sub.w W4,W0,W11
    Subb.w W5,W1,W11
    Subb.w W6,W2,W11
    Subb.w W7,W3,W11
    Bra C,__dmodrem_x
    Btss.w W12,#7
    Bra __dmodrem_x
    Add.w W14,#4,W11
    Mov.d [W11++],W0
    Mov.d [W11],W2
    Add.w W14,#24,W11
    Mov.d [W11++],W4
    Mov.d [W11],W6
    Bclr.w W7,#15
    Btss.w W3,#15
    Bset.w W7,#15
    Rcall ___adddf3
    Bra __dunpack2_RestoreExit
__dmodrem_divide:
    Inc.w W10,W10
__dmodrem_step:
    Clr.w W11
    Sub.w W0,W4,W0
    Subb.w W1,W5,W1
    Subb.w W2,W6,W2
    Subb.w W3,W7,W3
    Bra C,__dmodrem_fits
    Add.w W0,W4,W0
    Addc.w W1,W5,W1
    Addc.w W2,W6,W2
    Addc.w W3,W7,W3
    Bra __dmodrem_next
__dmodrem_fits:
    Inc.w W11,W11
__dmodrem_next:
    Dec.w W10,W10
    Bra Z,__dmodrem_divided
    Sl.w W0,W0
    Rlc.w W1,W1
    Rlc.w W2,W2
    Rlc.w W3,W3
    Bra __dmodrem_step
__dmodrem_divided:
    Ior.w W0,W1,W13
    Ior.w W13,W2,W13
    Ior.w W13,W3,W13
    Bra Z,__dmodrem_sign
    Btss.w W12,#7
    Bra __dmodrem_below
    Add.w W0,W0,W8
    Addc.w W1,W1,W9
    Addc.w W2,W2,W10
    Addc.w W3,W3,W13
    Sub.w W8,W4,W8
    Subb.w W9,W5,W9
    Subb.w W10,W6,W10
    Subb.w W13,W7,W13
    Bra NC,__dmodrem_below
    Bra NZ,__dmodrem_above
    Btss.w W11,#0
    Bra __dmodrem_below
__dmodrem_above:
    Setm.w W13
    Bra __dmodrem_normalise
__dmodrem_below:
    Clr.w W13
__dmodrem_normalise:
    Mov.w [W14+22],W6
__dmodrem_shift:
    Btsc.w W3,#4
    Bra __dmodrem_pack
    Sl.w W0,W0
    Rlc.w W1,W1
    Rlc.w W2,W2
    Rlc.w W3,W3
    Dec.w W6,W6
    Bra __dmodrem_shift
__dmodrem_pack:
    Clr.w W4
    Clr.w W5
    Rcall __dpack
    Cp0.w W13
    Bra Z,__dmodrem_sign
    Add.w W14,#24,W8
    Mov.d [W8++],W4
    Mov.d [W8],W6
    Bset.w W7,#15
    Rcall ___adddf3
__dmodrem_sign:
    Mov.w [W14+10],W4
    Btsc.w W4,#15
    Btg.w W3,#15
    Bra __dunpack2_RestoreExit
__dmodrem_domain:
    Btsc.w W12,#7
    Bra __dunpack2_dreturnNaN
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Bra __dunpack2_dreturnNaN
__dmodrem_x:
    Add.w W14,#4,W4
    Mov.d [W4++],W0
    Mov.d [W4],W2
    Bra __dunpack2_RestoreExit
)";

// x and the address wait on the stack while __dchop cuts the fraction. The integral part is
// stored before ___subdf3 builds its frame. When nothing was cut off (an integer, a zero, an
// infinity or a NaN), x is the stored value and stays in W0 to W3; the fraction is a zero with
// x's sign, or the NaN itself (W5 holds x's class). __modfl_notchopped is that path's label
// for other texts, so it is listed with the entry.
constexpr L moddf_defines[] = {"__moddf", "__modfl_notchopped"};
constexpr L moddf_reaches[] = {"__dchop", "___subdf3"};
constexpr std::string_view moddf = R"(
.global __moddf
__moddf:
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.w W4,[W15++]
    Clr.w W4
    Rcall __dchop
    Mov.w [--W15],W7
    Mov.d W0,[W7++]
    Mov.d W2,[W7]
    Bra Z,__modfl_notchopped
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d [--W15],W2
    Mov.d [--W15],W0
    Bra ___subdf3
__modfl_notchopped:
    Sub.w #8,W15
    Btsc.w W5,#7
    Return
    Mul.uu W0,#0,W0
    Clr.w W2
    Lsr.w W3,#15,W3
    Sl.w W3,#15,W3
    Return
)";

} // namespace

const Fp_routine_text moddf3_text{"___moddf3", moddf3_defines, moddf3_reaches, moddf3_reaches,
                                  moddf3};
const Fp_routine_text dmodrem_text{"__dmodrem", dmodrem_defines, dmodrem_reaches, dmodrem_requests,
                                   dmodrem};
const Fp_routine_text moddf_text{"__moddf", moddf_defines, moddf_reaches, moddf_reaches, moddf};

void write_moddf3_routine() {
    write_routine_text(moddf3_text);
}
void emit_fplib_dmodrem() {
    write_routine_text(dmodrem_text);
}
void emit_fplib_moddf() {
    write_routine_text(moddf_text);
}
