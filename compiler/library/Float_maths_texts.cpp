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

// ln x times log10(e); the product's return ends the routine. A NaN from __logf comes out
// quiet, an infinity stays one.
constexpr L log10f_defines[] = {"__log10f"};
constexpr L log10f_reaches[] = {"__logf", "___mulsf3"};
constexpr std::string_view log10f = R"(
.global __log10f
__log10f:
    Rcall __logf
    Mov.w #0x5BD9,W2
    Mov.w #0x3EDE,W3
    Bra ___mulsf3
)";

// x = g x 2^e with 0.5 <= g < 1 (__frexpf). e waits in W9, g in W10:W11; znum, then z, then
// r in W12:W13, w and then XN in W10:W11. With g at most sqrt(1/2), g becomes 2g and e goes
// down by one, so that z = (g - 1) / (g/2 + 1/2) stays small. ln 2 is split into C1 (nine
// significant bits, XN x C1 exact) and the small C2, the small term added first.
constexpr L logf_defines[] = {"__logf"};
constexpr L logf_reaches[] = {"__frexpf",  "___subsf3", "___gtsf2",    "___mulsf3",
                              "___addsf3", "___divsf3", "___floatsisf"};
constexpr L logf_requests[] = {"__frexpf",  "__funpack", "___addsf3",    "___subsf3",
                               "___mulsf3", "___divsf3", "___floatsisf", "___gtsf2"};
constexpr std::string_view logf = R"(
.global __logf
__logf:
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Rcall __frexpf
    Btsc.w W4,#7
    Bra __logf_return
    Cp.w W4,#1
    Bra Z,__logf_zero
    Btsc.w W1,#15
    Bra __logf_domain
    Cp.w W4,#4
    Bra Z,__logf_return
    Mov.w W5,W9
    Mov.d W0,W10
    Rcall __logf_loadhalf
    Rcall ___subsf3
    Mov.d W0,W12
    Mov.d W10,W0
    Mov.w #0x04F3,W2
    Mov.w #0x3F35,W3
    Rcall ___gtsf2
    Bra GT,__logf_above
    Dec.w W9,W9
    Mov.d W12,W0
    Bra __logf_calczden
__logf_above:
    Mov.d W12,W0
    Rcall __logf_loadhalf
    Rcall ___subsf3
    Mov.d W0,W12
    Mov.d W10,W0
__logf_calczden:
    Rcall __logf_loadhalf
    Rcall ___mulsf3
    Rcall __logf_loadhalf
    Rcall ___addsf3
    Mov.d W0,W2
    Mov.d W12,W0
    Rcall ___divsf3
    Mov.d W0,W12
    Mov.d W0,W2
    Rcall ___mulsf3
    Mov.d W0,W10
    Mov.w #0x3F3A,W2
    Mov.w #0xC0D4,W3
    Rcall ___addsf3
    Mov.d W0,[W15++]
    Mov.d W10,W0
    Mov.w #0x7E3D,W2
    Mov.w #0xBF0D,W3
    Rcall ___mulsf3
    Mov.d [--W15],W2
    Rcall ___divsf3
    Mov.d W12,W2
    Rcall ___mulsf3
    Mov.d W12,W2
    Rcall ___addsf3
    Mov.d W0,W12
    Mov.w W9,W0
    Asr.w W0,#15,W1
    Rcall ___floatsisf
    Mov.d W0,W10
    Mov.w #0x8083,W2
    Mov.w #0xB95E,W3
    Rcall ___mulsf3
    Mov.d W12,W2
    Rcall ___addsf3
    Mov.d W0,W12
    Mov.d W10,W0
    Mov.w #0x8000,W2
    Mov.w #0x3F31,W3
    Rcall ___mulsf3
    Mov.d W12,W2
    Rcall ___addsf3
    Bra __logf_return
__logf_zero:
    Clr.w W0
    Mov.w #0xFF80,W1
    Bra __logf_return
__logf_domain:
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Setm.w W0
    Mov.w #32767,W1
__logf_return:
    Mov.d [--W15],W12
    Mov.d [--W15],W10
    Mov.d [--W15],W8
    Return
__logf_loadhalf:
    Clr.w W2
    Mov.w #0x3F00,W3
    Return
)";

// x waits in W8:W9 and W12 keeps N, the nearest integer to x / ln 2; -XN waits in W10:W11.
// The reduced g = x - N ln 2 goes to W8:W9, then gP; z = g^2 to W10:W11. e^g / 2 is
// R = gP / (Q - gP) + 1/2, and the result R x 2^(N+1).
constexpr L expf_defines[] = {"__expf"};
constexpr L expf_reaches[] = {"__funpack",  "___gtsf2",     "___ltsf2",  "___mulsf3", "___addsf3",
                              "___fixsfsi", "___floatsisf", "___subsf3", "___divsf3", "__ldexpf"};
constexpr L expf_requests[] = {"__funpack", "__ldexpf",     "___addsf3",  "___subsf3", "___mulsf3",
                               "___divsf3", "___floatsisf", "___fixsfsi", "___ltsf2",  "___gtsf2"};
constexpr std::string_view expf = R"(
.global __expf
__expf:
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.d W0,W8
    Rcall __funpack
    Btsc.w W4,#7
    Bra __expf_x
    Cp.w W4,#4
    Bra NZ,__expf_finite
    Btss.w W9,#15
    Bra __expf_x
    Bra __expf_zero
__expf_finite:
    Mov.d W8,W0
    Mov.w #0x7217,W2
    Mov.w #0x42B1,W3
    Rcall ___gtsf2
    Bra GT,__expf_overflow
    Mov.d W8,W0
    Mov.w #0x8ECC,W2
    Mov.w #0xC2CE,W3
    Rcall ___ltsf2
    Bra LT,__expf_underflow
    Mov.d W8,W0
    Bclr.w W1,#15
    Clr.w W2
    Mov.w #0x3380,W3
    Rcall ___ltsf2
    Bra LT,__expf_tinyarg
    Mov.d W8,W0
    Mov.w #0xAA3B,W2
    Mov.w #0x3FB8,W3
    Rcall ___mulsf3
    Clr.w W2
    Mov.w #0x3F00,W3
    Btsc.w W1,#15
    Bset.w W3,#15
    Rcall ___addsf3
    Rcall ___fixsfsi
    Mov.w W0,W12
    Rcall ___floatsisf
    Btg.w W1,#15
    Mov.d W0,W10
    Mov.w #0x8000,W2
    Mov.w #0x3F31,W3
    Rcall ___mulsf3
    Mov.d W8,W2
    Rcall ___addsf3
    Mov.d W0,W8
    Mov.d W10,W0
    Mov.w #0x8083,W2
    Mov.w #0xB95E,W3
    Rcall ___mulsf3
    Mov.d W8,W2
    Rcall ___addsf3
    Mov.d W0,W8
    Mov.d W0,W2
    Rcall ___mulsf3
    Mov.d W0,W10
    Mov.w #0x5414,W2
    Mov.w #0x3B88,W3
    Rcall ___mulsf3
    Clr.w W2
    Mov.w #0x3E80,W3
    Rcall ___addsf3
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W0,W8
    Mov.d W10,W0
    Mov.w #0xBF9F,W2
    Mov.w #0x3D4C,W3
    Rcall ___mulsf3
    Clr.w W2
    Mov.w #0x3F00,W3
    Rcall ___addsf3
    Mov.d W8,W2
    Rcall ___subsf3
    Mov.d W0,W2
    Mov.d W8,W0
    Rcall ___divsf3
    Clr.w W2
    Mov.w #0x3F00,W3
    Rcall ___addsf3
    Add.w W12,#1,W2
    Rcall __ldexpf
    Bra __expf_return
__expf_tinyarg:
    Clr.w W0
    Mov.w #0x3F80,W1
    Bra __expf_return
__expf_overflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
    Clr.w W0
    Mov.w #0x7F80,W1
    Bra __expf_return
__expf_underflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
__expf_zero:
    Clr.w W0
    Clr.w W1
    Bra __expf_return
__expf_x:
    Mov.d W8,W0
__expf_return:
    Mov.d [--W15],W12
    Mov.d [--W15],W10
    Mov.d [--W15],W8
    Return
)";

} // namespace

const Fp_routine_text sqrtf_text{"__sqrtf", sqrtf_defines, sqrtf_reaches, sqrtf_reaches, sqrtf};
const Fp_routine_text log10f_text{"__log10f", log10f_defines, log10f_reaches, log10f_reaches,
                                  log10f};
const Fp_routine_text logf_text{"__logf", logf_defines, logf_reaches, logf_requests, logf};
const Fp_routine_text expf_text{"__expf", expf_defines, expf_reaches, expf_requests, expf};

void emit_fplib_sqrtf() {
    write_routine_text(sqrtf_text);
}
void emit_fplib_log10f() {
    write_routine_text(log10f_text);
}
void emit_fplib_logf() {
    write_routine_text(logf_text);
}
void emit_fplib_expf() {
    write_routine_text(expf_text);
}
