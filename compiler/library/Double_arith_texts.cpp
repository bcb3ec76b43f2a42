#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string_view>

// The three operations share one frame: a 40-byte link whose first 20 bytes hold a's unpacked
// record and the next 20 b's, then W8:W9, W10:W11 and W12:W13 pushed, and nothing more before
// "Rcall __dunpack2", which returns a NaN operand's result from the operation itself. Every
// exit goes through __dunpack2_RestoreExit (or __dunpack2_dreturnNaN), which pops the three
// pairs and unlinks. The result sign waits in bit 15 of W12 meanwhile; __dpack leaves W12 and
// W13 alone. After the unpack the records are read through W14: a's exponent at [W14+2], its
// significand at [W14+12] to [W14+18]; b's at [W14+22] and [W14+32] to [W14+38].

namespace {

using L = std::string_view;

constexpr L operation_reaches[] = {"__dunpack2", "__dpack", "__dunpack2_RestoreExit",
                                   "__dunpack2_dreturnNaN"};
constexpr L operation_requests[] = {"__dunpack2", "__dpack"};

constexpr L subdf3_defines[] = {"___subdf3"};
constexpr L subdf3_reaches[] = {"___adddf3"};
constexpr std::string_view subdf3 = R"(
.global ___subdf3
___subdf3:
    Btg.w W7,#15
)";

// The result sign is b's, or, when the signs differ (W13 bit 15), the sign of the operand of
// greater magnitude, positive for equal magnitudes. The operand with the greater exponent (a,
// W4 to W7, exponent W10) and the other (b, W0 to W3) carry three more bits below their
// significands while they are aligned and added: guard, round, and a sticky bit into which
// every bit shifted out further is ORed. For an effective subtraction b is negated first and
// shifted with its sign, a word at a time while 16 places or more remain, then a bit at a
// time. A negative sum is negated: it needs a zero a, against which b loses only zero bits in
// the alignment.
constexpr L adddf3_defines[] = {"___adddf3"};
constexpr std::string_view adddf3 = R"(
.global ___adddf3
___adddf3:
    Lnk #20 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.w W7,W12
    Xor.w W3,W7,W13
    Bra NN,___adddf3_unpack
    Mov.w W3,W10
    Bclr.w W10,#15
    Mov.w W7,W11
    Bclr.w W11,#15
    Sub.w W0,W4,W8
    Subb.w W1,W5,W8
    Subb.w W2,W6,W8
    Subb.w W10,W11,W8
    Bra NC,___adddf3_unpack
    Bra Z,___adddf3_equal
    Mov.w W3,W12
    Bra ___adddf3_unpack
___adddf3_equal:
    Clr.w W12
___adddf3_unpack:
    Rcall __dunpack2
    Cp.w W0,#4
    Bra NZ,___adddf3_a_finite
    Cp.w W1,#4
    Bra NZ,___adddf3_return_a
    Btsc.w W13,#15
    Bra __dunpack2_dreturnNaN
___adddf3_return_a:
    Add.w W8,#4,W4
    Bra ___adddf3_return
___adddf3_a_finite:
    Cp.w W1,#4
    Bra NZ,___adddf3_operands
    Add.w W9,#4,W4
___adddf3_return:
    Mov.d [W4++],W0
    Mov.d [W4],W2
    Bra __dunpack2_RestoreExit
___adddf3_operands:
    Mov.w [W14+2],W10
    Mov.w [W14+22],W11
    Add.w W8,#12,W8
    Mov.d [W8++],W4
    Mov.d [W8],W6
    Add.w W9,#12,W9
    Mov.d [W9++],W0
    Mov.d [W9],W2
    Cp.w W10,W11
    Bra GE,___adddf3_ordered
    Exch W0,W4
    Exch W1,W5
    Exch W2,W6
    Exch W3,W7
    Exch W10,W11
___adddf3_ordered:
    Sub.w W10,W11,W11
    Mov.w #55,W8
    Cp.w W11,W8
    Bra LT,___adddf3_extend
    Mov.d W4,W0
    Mov.w W6,W2
    And.w W7,#15,W3
    Sl.w W10,#4,W4
    Ior.w W3,W4,W3
    Bra ___adddf3_sign
___adddf3_extend:
    Sl.w W7,#3,W7
    Lsr.w W6,#13,W8
    Ior.w W7,W8,W7
    Sl.w W6,#3,W6
    Lsr.w W5,#13,W8
    Ior.w W6,W8,W6
    Sl.w W5,#3,W5
    Lsr.w W4,#13,W8
    Ior.w W5,W8,W5
    Sl.w W4,#3,W4
    Sl.w W3,#3,W3
    Lsr.w W2,#13,W8
    Ior.w W3,W8,W3
    Sl.w W2,#3,W2
    Lsr.w W1,#13,W8
    Ior.w W2,W8,W2
    Sl.w W1,#3,W1
    Lsr.w W0,#13,W8
    Ior.w W1,W8,W1
    Sl.w W0,#3,W0
    Btss.w W13,#15
    Bra ___adddf3_align_test
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
    Subbr.w W2,#0,W2
    Subbr.w W3,#0,W3
___adddf3_align_test:
    Cp.w W11,#16
    Bra LT,___adddf3_align_bits
    Cp0.w W0
    Bra Z,___adddf3_word_exact
    Bset.w W1,#0
___adddf3_word_exact:
    Mov.w W1,W0
    Mov.w W2,W1
    Mov.w W3,W2
    Asr.w W3,#15,W3
    Sub.w #16,W11
    Bra ___adddf3_align_test
___adddf3_align_bits:
    Cp0.w W11
    Bra Z,___adddf3_aligned
___adddf3_align:
    Asr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Bra NC,___adddf3_shifted
    Bset.w W0,#0
___adddf3_shifted:
    Dec.w W11,W11
    Bra NZ,___adddf3_align
___adddf3_aligned:
    Add.w W4,W0,W4
    Addc.w W5,W1,W5
    Addc.w W6,W2,W6
    Addc.w W7,W3,W7
    Bra NN,___adddf3_positive
    Subr.w W4,#0,W4
    Subbr.w W5,#0,W5
    Subbr.w W6,#0,W6
    Subbr.w W7,#0,W7
___adddf3_positive:
    Btss.w W13,#15
    Bra ___adddf3_normalise
    Ior.w W4,W5,W8
    Ior.w W8,W6,W8
    Ior.w W8,W7,W8
    Bra Z,___adddf3_zero
___adddf3_normalise:
    Btss.w W7,#8
    Bra ___adddf3_left
    Lsr.w W7,W7
    Rrc.w W6,W6
    Rrc.w W5,W5
    Rrc.w W4,W4
    Bra NC,___adddf3_right
    Bset.w W4,#0
___adddf3_right:
    Inc.w W10,W10
    Bra ___adddf3_round
___adddf3_left:
    Btsc.w W7,#7
    Bra ___adddf3_round
    Cp.w W10,#1
    Bra LT,___adddf3_round
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
    Dec.w W10,W10
    Bra ___adddf3_left
___adddf3_round:
    And.w W4,#3,W8
    Add.w W8,#3,W8
    Lsr.w W8,#2,W8
    Lsr.w W4,#2,W9
    And.w W9,#1,W9
    Lsr.w W4,#3,W0
    Sl.w W5,#13,W3
    Ior.w W0,W3,W0
    Lsr.w W5,#3,W1
    Sl.w W6,#13,W3
    Ior.w W1,W3,W1
    Lsr.w W6,#3,W2
    Sl.w W7,#13,W3
    Ior.w W2,W3,W2
    Lsr.w W7,#3,W3
    Mov.w W9,W4
    Mov.w W8,W5
    Mov.w W10,W6
    Rcall __dpack
___adddf3_sign:
    Bclr.w W3,#15
    Btsc.w W12,#15
    Bset.w W3,#15
    Bra __dunpack2_RestoreExit
___adddf3_zero:
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
    Bra ___adddf3_sign
)";

// The 106-bit product of the two significands lies in W4 (bits 0-15) to W10 (bits 96-111).
// The four products of equal word positions fill it without overlap; the twelve others are
// added at their word positions, those of positions 1 to 4 by the four subroutines named after
// the register that takes their low word (muladd5: W5 and W6, carry on to W10). Nothing
// carries out of W10: every partial sum is below the full product. Each product is formed in
// W0:W1 from a word of a in W2 or W11 and one of b in W3 or W11.
constexpr L muldf3_defines[] = {"___muldf3"};
constexpr std::string_view muldf3 = R"(
.global ___muldf3
___muldf3:
    Lnk #20 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Xor.w W3,W7,W12
    Rcall __dunpack2
    Ior.w W0,W1,W13
    Btss.w W13,#2
    Bra ___muldf3_no_infinity
    Btsc.w W13,#0
    Bra __dunpack2_dreturnNaN
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x7FF0,W3
    Bra ___muldf3_sign
___muldf3_no_infinity:
    Btss.w W13,#0
    Bra ___muldf3_product
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
    Bra ___muldf3_sign
___muldf3_product:
    Mov.w [W14+2],W13
    Mov.w [W14+22],W0
    Add.w W13,W0,W13
    Sub.w #1022,W13
    Mov.w [W14+12],W2
    Mov.w [W14+32],W3
    Mul.uu W2,W3,W4
    Mov.w [W14+14],W2
    Mov.w [W14+34],W3
    Mul.uu W2,W3,W6
    Mov.w [W14+16],W2
    Mov.w [W14+36],W3
    Mul.uu W2,W3,W8
    Mov.w [W14+18],W2
    Mov.w [W14+38],W3
    Mul.uu W2,W3,W10
    Mov.w [W14+32],W11
    Mul.uu W2,W11,W0
    Rcall ___muldf3_muladd7
    Mov.w [W14+34],W11
    Mul.uu W2,W11,W0
    Rcall ___muldf3_muladd8
    Mov.w [W14+36],W11
    Mul.uu W2,W11,W0
    Add.w W0,W9,W9
    Addc.w W1,W10,W10
    Mov.w [W14+12],W11
    Mul.uu W11,W3,W0
    Rcall ___muldf3_muladd7
    Mov.w [W14+14],W11
    Mul.uu W11,W3,W0
    Rcall ___muldf3_muladd8
    Mov.w [W14+16],W11
    Mul.uu W11,W3,W0
    Add.w W0,W9,W9
    Addc.w W1,W10,W10
    Mov.w [W14+12],W2
    Mov.w [W14+34],W3
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd5
    Mov.w [W14+36],W3
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd6
    Mov.w [W14+14],W2
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd7
    Mov.w [W14+32],W3
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd5
    Mov.w [W14+16],W2
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd6
    Mov.w [W14+34],W3
    Mul.uu W2,W3,W0
    Rcall ___muldf3_muladd7
    Btsc.w W10,#9
    Bra ___muldf3_normal
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
    Rlc.w W8,W8
    Rlc.w W9,W9
    Rlc.w W10,W10
    Dec.w W13,W13
___muldf3_normal:
    And.w W7,#15,W0
    Ior.w W0,W4,W0
    Ior.w W0,W5,W0
    Ior.w W0,W6,W0
    Neg.w W0,W5
    Ior.w W0,W5,W5
    Lsr.w W5,#15,W5
    Lsr.w W7,#4,W4
    And.w W4,#1,W4
    Lsr.w W7,#5,W0
    Sl.w W8,#11,W1
    Ior.w W0,W1,W0
    Lsr.w W8,#5,W1
    Sl.w W9,#11,W2
    Ior.w W1,W2,W1
    Lsr.w W9,#5,W2
    Sl.w W10,#11,W3
    Ior.w W2,W3,W2
    Lsr.w W10,#5,W3
    Mov.w W13,W6
    Rcall __dpack
___muldf3_sign:
    Bclr.w W3,#15
    Btsc.w W12,#15
    Bset.w W3,#15
    Bra __dunpack2_RestoreExit
___muldf3_muladd5:
    Add.w W0,W5,W5
    Addc.w W1,W6,W6
    Bra ___muldf3_carry7
___muldf3_muladd6:
    Add.w W0,W6,W6
    Addc.w W1,W7,W7
    Bra ___muldf3_carry8
___muldf3_muladd7:
    Add.w W0,W7,W7
    Addc.w W1,W8,W8
    Bra ___muldf3_carry9
___muldf3_muladd8:
    Add.w W0,W8,W8
    Addc.w W1,W9,W9
    Bra ___muldf3_carry10
___muldf3_carry7:
    Addc.w #0,W7
___muldf3_carry8:
    Addc.w #0,W8
___muldf3_carry9:
    Addc.w #0,W9
___muldf3_carry10:
    Addc.w #0,W10
    Return
)";

// Restoring division of a's significand (W0 to W3, the partial remainder) by b's (W4 to W7).
// The quotient register W8 to W11 starts with a marker at bit 9; each step shifts the
// quotient bit in from the carry of the comparison, and the step whose shift carries the
// marker out is the 55th. The quotient then holds a's significand times 2^54 over b's,
// truncated, its leading one at bit 54 or 53.
constexpr L divdf3_defines[] = {"___divdf3"};
constexpr std::string_view divdf3 = R"(
.global ___divdf3
___divdf3:
    Lnk #20 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Xor.w W3,W7,W12
    Rcall __dunpack2
    Cp.w W0,#4
    Bra NZ,___divdf3_a_not_infinite
    Cp.w W1,#4
    Bra Z,__dunpack2_dreturnNaN
    Bra ___divdf3_infinity
___divdf3_a_not_infinite:
    Cp.w W1,#4
    Bra Z,___divdf3_zero
    Cp.w W0,#1
    Bra NZ,___divdf3_a_finite
    Cp.w W1,#1
    Bra Z,__dunpack2_dreturnNaN
    Bra ___divdf3_zero
___divdf3_a_finite:
    Cp.w W1,#1
    Bra Z,___divdf3_infinity
    Add.w W8,#12,W8
    Mov.d [W8++],W0
    Mov.d [W8],W2
    Add.w W9,#12,W8
    Mov.d [W8++],W4
    Mov.d [W8],W6
    Mov.w #512,W8
    Clr.w W9
    Mul.uu W9,#0,W10
___divdf3_step:
    Cp.w W0,W4
    Cpb.w W1,W5
    Cpb.w W2,W6
    Cpb.w W3,W7
    Bra NC,___divdf3_bit
    Sub.w W0,W4,W0
    Subb.w W1,W5,W1
    Subb.w W2,W6,W2
    Subb.w W3,W7,W3
___divdf3_bit:
    Rlc.w W8,W8
    Rlc.w W9,W9
    Rlc.w W10,W10
    Rlc.w W11,W11
    Bra C,___divdf3_sticky
    Sl.w W0,W0
    Rlc.w W1,W1
    Rlc.w W2,W2
    Rlc.w W3,W3
    Bra ___divdf3_step
___divdf3_sticky:
    Ior.w W0,W1,W0
    Ior.w W0,W2,W0
    Ior.w W0,W3,W0
    Neg.w W0,W5
    Ior.w W0,W5,W5
    Lsr.w W5,#15,W5
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w [W14+2],W6
    Mov.w [W14+22],W7
    Sub.w W6,W7,W6
    Add.w #1022,W6
    Btss.w W3,#6
    Bra ___divdf3_guard
    Btsc.w W0,#0
    Mov.w #1,W5
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Inc.w W6,W6
___divdf3_guard:
    And.w W0,#1,W4
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Rcall __dpack
___divdf3_sign:
    Bclr.w W3,#15
    Btsc.w W12,#15
    Bset.w W3,#15
    Bra __dunpack2_RestoreExit
___divdf3_infinity:
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x7FF0,W3
    Bra ___divdf3_sign
___divdf3_zero:
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
    Bra ___divdf3_sign
)";

} // namespace

const Fp_routine_text subdf3_text{"___subdf3", subdf3_defines, subdf3_reaches, subdf3_reaches,
                                  subdf3};
const Fp_routine_text adddf3_text{"___adddf3", adddf3_defines, operation_reaches,
                                  operation_requests, adddf3};
const Fp_routine_text muldf3_text{"___muldf3", muldf3_defines, operation_reaches,
                                  operation_requests, muldf3};
const Fp_routine_text divdf3_text{"___divdf3", divdf3_defines, operation_reaches,
                                  operation_requests, divdf3};

void emit_fplib_subdf3() {
    write_routine_text(subdf3_text);
    // Suppressed, ___adddf3's text is not the next one: the user's replacement is reached by
    // a jump.
    if (routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("___adddf3"))) != 0)
        lib_emit_instruction("Bra ___adddf3");
}
void emit_fplib_adddf3() { write_routine_text(adddf3_text); }
void emit_fplib_muldf3() { write_routine_text(muldf3_text); }
void emit_fplib_divdf3() { write_routine_text(divdf3_text); }
