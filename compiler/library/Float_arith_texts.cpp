#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string_view>

namespace {

using L = std::string_view;

constexpr L operation_reaches[] = {"__funpack2", "__fpack", "__fPropagateNaN", "__fbopExit",
                                   "__fbopReturnNaN"};
constexpr L operation_requests[] = {"__fPropagateNaN", "__funpack2", "__fpack"};

constexpr L subsf3_defines[] = {"___subsf3"};
constexpr L subsf3_reaches[] = {"___addsf3"};
constexpr std::string_view subsf3 = R"(
.global ___subsf3
___subsf3:
    Btg.w W3,#15
)";

// The significands carry three more bits while they are aligned and added: guard, round, and
// a sticky bit into which every bit shifted out further is ORed. The larger operand by
// exponent is kept in W6:W7 with its exponent in W11; W12 holds the result sign, W13 bit 15
// tells that the signs differ. A negative difference is negated, a zero one gives a zero
// with the sign chosen before.
constexpr L addsf3_defines[] = {"___addsf3"};
constexpr std::string_view addsf3 = R"(
.global ___addsf3
___addsf3:
    Push.d W6
    Push.d W8
    Push.d W10
    Push.d W12
    Rcall __funpack2
    Bra N,__fPropagateNaN
    Cp.w W10,#4
    Bra NZ,___addsf3_a_finite
    Cp.w W4,#4
    Bra NZ,___addsf3_return_a
    Xor.w W9,W3,W12
    Bra N,__fbopReturnNaN
___addsf3_return_a:
    Mov.d W8,W0
    Bra __fbopExit
___addsf3_a_finite:
    Cp.w W4,#4
    Bra NZ,___addsf3_sign
    Mov.d W2,W0
    Bra __fbopExit
___addsf3_sign:
    Xor.w W9,W3,W13
    Bra NN,___addsf3_sign_a
    Mov.w W9,W4
    Bclr.w W4,#15
    Mov.w W3,W10
    Bclr.w W10,#15
    Sub.w W8,W2,W12
    Subb.w W4,W10,W12
    Bra NC,___addsf3_sign_b
    Bra NZ,___addsf3_sign_a
    Clr.w W12
    Bra ___addsf3_order
___addsf3_sign_b:
    Mov.w W3,W12
    Bra ___addsf3_order
___addsf3_sign_a:
    Mov.w W9,W12
___addsf3_order:
    Cp.w W11,W5
    Bra GE,___addsf3_ordered
    Exch W6,W0
    Exch W7,W1
    Exch W11,W5
___addsf3_ordered:
    Sub.w W11,W5,W5
    Cp.w W5,#26
    Bra LT,___addsf3_extend
    Mov.d W6,W8
    Clr.w W2
    Clr.w W3
    Bra ___addsf3_pack
___addsf3_extend:
    Sl.w W7,#3,W7
    Lsr.w W6,#13,W4
    Ior.w W7,W4,W7
    Sl.w W6,#3,W6
    Sl.w W1,#3,W1
    Lsr.w W0,#13,W4
    Ior.w W1,W4,W1
    Sl.w W0,#3,W0
    Cp0.w W5
    Bra Z,___addsf3_aligned
___addsf3_align:
    Lsr.w W1,W1
    Rrc.w W0,W0
    Bra NC,___addsf3_shifted
    Bset.w W0,#0
___addsf3_shifted:
    Dec.w W5,W5
    Bra NZ,___addsf3_align
___addsf3_aligned:
    Btsc.w W13,#15
    Bra ___addsf3_subtract
    Add.w W6,W0,W8
    Addc.w W7,W1,W9
    Bra ___addsf3_normalise
___addsf3_subtract:
    Sub.w W6,W0,W8
    Subb.w W7,W1,W9
    Bra C,___addsf3_difference
    Subr.w W8,#0,W8
    Subbr.w W9,#0,W9
___addsf3_difference:
    Ior.w W8,W9,W4
    Bra Z,___addsf3_zero
___addsf3_normalise:
    Btss.w W9,#11
    Bra ___addsf3_left
    Lsr.w W9,W9
    Rrc.w W8,W8
    Bra NC,___addsf3_right
    Bset.w W8,#0
___addsf3_right:
    Inc.w W11,W11
    Bra ___addsf3_round
___addsf3_left:
    Btsc.w W9,#10
    Bra ___addsf3_round
    Cp.w W11,#1
    Bra LT,___addsf3_round
    Sl.w W8,W8
    Rlc.w W9,W9
    Dec.w W11,W11
    Bra ___addsf3_left
___addsf3_round:
    And.w W8,#3,W3
    Bra Z,___addsf3_guard
    Mov.w #1,W3
___addsf3_guard:
    Lsr.w W8,#2,W2
    And.w W2,#1,W2
    Lsr.w W8,#3,W8
    Sl.w W9,#13,W4
    Ior.w W8,W4,W8
    Lsr.w W9,#3,W9
___addsf3_pack:
    Rcall __fpack
    Btsc.w W12,#15
    Bset.w W1,#15
    Bra __fbopExit
___addsf3_zero:
    Clr.w W0
    Clr.w W1
    Btsc.w W12,#15
    Bset.w W1,#15
    Bra __fbopExit
)";

// The 48-bit product lies in W2 (bits 0-15), W3 (16-31) and W8 (32-47).
constexpr L mulsf3_defines[] = {"___mulsf3"};
constexpr std::string_view mulsf3 = R"(
.global ___mulsf3
___mulsf3:
    Push.d W6
    Push.d W8
    Push.d W10
    Push.d W12
    Rcall __funpack2
    Bra N,__fPropagateNaN
    Xor.w W9,W3,W12
    Ior.w W10,W4,W13
    Btss.w W13,#2
    Bra ___mulsf3_no_infinity
    Btsc.w W13,#0
    Bra __fbopReturnNaN
    Clr.w W0
    Mov.w #32640,W1
    Bra ___mulsf3_sign
___mulsf3_no_infinity:
    Btss.w W13,#0
    Bra ___mulsf3_product
    Clr.w W0
    Clr.w W1
    Bra ___mulsf3_sign
___mulsf3_product:
    Add.w W11,W5,W11
    Sub.w #126,W11
    Mul.uu W6,W0,W2
    Mul.uu W6,W1,W4
    Mul.uu W7,W0,W8
    Add.w W4,W8,W4
    Addc.w W5,W9,W5
    Mul.uu W7,W1,W8
    Add.w W3,W4,W3
    Addc.w W8,W5,W8
    Btsc.w W8,#15
    Bra ___mulsf3_normal
    Sl.w W2,W2
    Rlc.w W3,W3
    Rlc.w W8,W8
    Dec.w W11,W11
___mulsf3_normal:
    Mov.w W3,W5
    And.w #127,W5
    Ior.w W5,W2,W5
    Bra Z,___mulsf3_guard
    Mov.w #1,W5
___mulsf3_guard:
    Lsr.w W3,#7,W2
    And.w W2,#1,W2
    Lsr.w W8,#8,W9
    Sl.w W8,#8,W8
    Lsr.w W3,#8,W4
    Ior.w W8,W4,W8
    Mov.w W5,W3
    Rcall __fpack
___mulsf3_sign:
    Btsc.w W12,#15
    Bset.w W1,#15
    Bra __fbopExit
)";

// Restoring division of a's significand (W6:W7, the partial remainder) by b's (W0:W1). The
// quotient register W8:W9 starts with a marker at bit 6; each step shifts the quotient bit in
// from the carry, and the step whose shift carries the marker out is the 26th.
constexpr L divsf3_defines[] = {"___divsf3"};
constexpr std::string_view divsf3 = R"(
.global ___divsf3
___divsf3:
    Push.d W6
    Push.d W8
    Push.d W10
    Push.d W12
    Rcall __funpack2
    Bra N,__fPropagateNaN
    Xor.w W9,W3,W12
    Cp.w W10,#4
    Bra NZ,___divsf3_a_not_infinite
    Cp.w W4,#4
    Bra Z,__fbopReturnNaN
    Bra ___divsf3_infinity
___divsf3_a_not_infinite:
    Cp.w W4,#4
    Bra Z,___divsf3_zero
    Cp.w W10,#1
    Bra NZ,___divsf3_a_finite
    Cp.w W4,#1
    Bra Z,__fbopReturnNaN
    Bra ___divsf3_zero
___divsf3_a_finite:
    Cp.w W4,#1
    Bra Z,___divsf3_infinity
    Sub.w W11,W5,W11
    Add.w #126,W11
    Mov.w #64,W8
    Clr.w W9
___divsf3_step:
    Sub.w W6,W0,W2
    Subb.w W7,W1,W3
    Bra NC,___divsf3_bit
    Mov.d W2,W6
___divsf3_bit:
    Rlc.w W8,W8
    Rlc.w W9,W9
    Bra C,___divsf3_sticky
    Sl.w W6,W6
    Rlc.w W7,W7
    Bra ___divsf3_step
___divsf3_sticky:
    Ior.w W6,W7,W3
    Bra Z,___divsf3_width
    Mov.w #1,W3
___divsf3_width:
    Btss.w W9,#9
    Bra ___divsf3_guard
    Btsc.w W8,#0
    Mov.w #1,W3
    Lsr.w W9,W9
    Rrc.w W8,W8
    Inc.w W11,W11
___divsf3_guard:
    And.w W8,#1,W2
    Lsr.w W9,W9
    Rrc.w W8,W8
    Rcall __fpack
___divsf3_sign:
    Btsc.w W12,#15
    Bset.w W1,#15
    Bra __fbopExit
___divsf3_infinity:
    Clr.w W0
    Mov.w #32640,W1
    Bra ___divsf3_sign
___divsf3_zero:
    Clr.w W0
    Clr.w W1
    Bra ___divsf3_sign
)";

} // namespace

const Fp_routine_text subsf3_text{"___subsf3", subsf3_defines, subsf3_reaches, subsf3_reaches,
                                  subsf3};
const Fp_routine_text addsf3_text{"___addsf3", addsf3_defines, operation_reaches,
                                  operation_requests, addsf3};
const Fp_routine_text mulsf3_text{"___mulsf3", mulsf3_defines, operation_reaches,
                                  operation_requests, mulsf3};
const Fp_routine_text divsf3_text{"___divsf3", divsf3_defines, operation_reaches,
                                  operation_requests, divsf3};

void emit_fplib_subsf3() {
    write_routine_text(subsf3_text);
    // Suppressed, ___addsf3's text is not the next one: the user's replacement is reached by
    // a jump.
    if (routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("___addsf3"))) != 0)
        lib_emit_instruction("Bra ___addsf3");
}
void emit_fplib_addsf3() { write_routine_text(addsf3_text); }
void emit_fplib_mulsf3() { write_routine_text(mulsf3_text); }
void emit_fplib_divsf3() { write_routine_text(divsf3_text); }
