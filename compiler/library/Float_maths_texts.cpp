#include "compiler/library/Float_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// x waits in W8:W9 while the special cases are sorted out; afterwards W8:W9 is free. W12 holds
// the unbiased exponent e. The root is taken bit by bit on the significand M (doubled when e
// is odd): R in W0:W1, Q in W2:W3, the bit b in W4:W5, 2Q + b in W10:W11, R - (2Q + b) in
// W8:W9. The 25 steps leave the integer root of M x 2^25, 2^24 <= Q < 2^25; its lowest bit is
// the guard bit and the sticky flag alike (a root is never exactly halfway).
constexpr L sqrtf_defines[] = {"__sqrtf"};
constexpr L sqrtf_reaches[] = {"__funpack", "__fpack"};
constexpr std::string_view sqrtf = R"(
.global __sqrtf
__sqrtf:
    Push.d W8
    Push.d W10
    Push.w W12
    Mov.d W0,W8
    Rcall __funpack
    Cp.w W4,#1
    Bra Z,__sqrtf_x
    Btsc.w W4,#7
    Bra __sqrtf_nan
    Btsc.w W9,#15
    Bra __sqrtf_domain
    Cp.w W4,#4
    Bra Z,__sqrtf_x
    Mov.w #127,W12
    Sub.w W5,W12,W12
    Btss.w W12,#0
    Bra __sqrtf_root
    Sl.w W0,W0
    Rlc.w W1,W1
__sqrtf_root:
    Clr.w W2
    Clr.w W3
    Clr.w W4
    Mov.w #256,W5
__sqrtf_qloop:
    Sl.w W0,W0
    Rlc.w W1,W1
    Add.w W2,W2,W10
    Addc.w W3,W3,W11
    Add.w W10,W4,W10
    Addc.w W11,W5,W11
    Sub.w W0,W10,W8
    Subb.w W1,W11,W9
    Bra NC,__sqrtf_next
    Mov.d W8,W0
    Ior.w W2,W4,W2
    Ior.w W3,W5,W3
__sqrtf_next:
    Lsr.w W5,W5
    Rrc.w W4,W4
    Ior.w W4,W5,W10
    Bra NZ,__sqrtf_qloop
    Lsr.w W3,W9
    Rrc.w W2,W8
    And.w W2,#1,W2
    Mov.w W2,W3
    Asr.w W12,W11
    Add.w #127,W11
    Rcall __fpack
    Bra __sqrtf_return
__sqrtf_nan:
    Mov.d W8,W0
    Bset.w W1,#6
    Bra __sqrtf_return
__sqrtf_domain:
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Setm.w W0
    Mov.w #32767,W1
    Bra __sqrtf_return
__sqrtf_x:
    Mov.d W8,W0
__sqrtf_return:
    Pop.w W12
    Pop.d W10
    Pop.d W8
    Return
)";

} // namespace

const Fp_routine_text sqrtf_text{"__sqrtf", sqrtf_defines, sqrtf_reaches, sqrtf_reaches, sqrtf};

void emit_fplib_sqrtf() { write_routine_text(sqrtf_text); }
