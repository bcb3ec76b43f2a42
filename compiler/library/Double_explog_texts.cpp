#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// x waits in W8 to W11 while the special cases are sorted out and the reduction runs; W12
// keeps N, the nearest integer to x / ln 2 (halves away from zero), and the 8-byte frame -N
// as a double, later z. ln 2 is split into C1 (nine significant bits, N x C1 exact) and the
// small C2: g = (-N C1 + x) - N C2 goes to W8 to W11, then gP. e^g / 2 is
// R = gP / (Q - gP) + 1/2, and the result R x 2^(N+1), whose subnormals __ldexpl truncates.
constexpr L expl_defines[] = {"__expl"};
constexpr L expl_reaches[] = {"__dtype",
                              "___gtdf2",
                              "___ltdf2",
                              "___muldf3",
                              "___adddf3",
                              "___fixdfsi",
                              "___floatsidf",
                              "___subdf3",
                              "___divdf3",
                              "__ldexpl",
                              "__dunpack2_RestoreExit"};
constexpr L expl_requests[] = {"__dtype",   "__dunpack2", "___muldf3",   "___adddf3",
                               "___subdf3", "___divdf3",  "__ldexpl",    "___eqdf2",
                               "___gtdf2",  "___fixdfsi", "___floatsidf"};
constexpr std::string_view expl = R"(
.global __expl
__expl:
    Lnk #4 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.d W0,W8
    Mov.d W2,W10
    Rcall __dtype
    Btsc.w W4,#7
    Bra __dunpack2_RestoreExit
    Cp.w W4,#4
    Bra NZ,__expl_finite
    Btss.w W3,#15
    Bra __dunpack2_RestoreExit
    Bra __expl_zero
__expl_finite:
    Mov.w #0x39EF,W4
    Mov.w #0xFEFA,W5
    Mov.w #0x2E42,W6
    Mov.w #0x4086,W7
    Rcall ___gtdf2
    Bra GT,__expl_overflow
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x71C3,W4
    Mov.w #0x446D,W5
    Mov.w #0x4385,W6
    Mov.w #0xC087,W7
    Rcall ___ltdf2
    Bra LT,__expl_underflow
    Mov.d W8,W0
    Mov.d W10,W2
    Bclr.w W3,#15
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3C90,W7
    Rcall ___ltdf2
    Bra LT,__expl_one
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x82FE,W4
    Mov.w #0x652B,W5
    Mov.w #0x1547,W6
    Mov.w #0x3FF7,W7
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Btsc.w W3,#15
    Bset.w W7,#15
    Rcall ___adddf3
    Rcall ___fixdfsi
    Mov.w W0,W12
    Rcall ___floatsidf
    Btg.w W3,#15
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mul.uu W4,#0,W4
    Mov.w #0x3000,W6
    Mov.w #0x3FE6,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x0CA8,W4
    Mov.w #0x5C61,W5
    Mov.w #0xD010,W6
    Mov.w #0xBF2B,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d W0,W4
    Mov.d W2,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0xDC1C,W4
    Mov.w #0x6F58,W5
    Mov.w #0x52A4,W6
    Mov.w #0x3EF1,W7
    Rcall ___muldf3
    Mov.w #0xF6E0,W4
    Mov.w #0x6FB3,W5
    Mov.w #0x70E4,W6
    Mov.w #0x3F7C,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FD0,W7
    Rcall ___adddf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x3809,W4
    Mov.w #0x6FDE,W5
    Mov.w #0x3F99,W6
    Mov.w #0x3F40,W7
    Rcall ___muldf3
    Mov.w #0x51B3,W4
    Mov.w #0x7142,W5
    Mov.w #0x718E,W6
    Mov.w #0x3FAC,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Rcall ___adddf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___subdf3
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___divdf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Rcall ___adddf3
    Add.w W12,#1,W4
    Rcall __ldexpl
    Bra __dunpack2_RestoreExit
__expl_one:
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x3FF0,W3
    Bra __dunpack2_RestoreExit
__expl_overflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x7FF0,W3
    Bra __dunpack2_RestoreExit
__expl_underflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
__expl_zero:
    Mul.uu W0,#0,W0
    Mul.uu W2,#0,W2
    Bra __dunpack2_RestoreExit
)";

// ln x times log10(e); the product's return ends the routine.
constexpr L log10l_defines[] = {"__log10l"};
constexpr L log10l_reaches[] = {"__logl", "___muldf3"};
constexpr std::string_view log10l = R"(
.global __log10l
__log10l:
    Rcall __logl
    Mov.w #0x3FDB,W7
    Mov.w #0xCB7B,W6
    Mov.w #0x1526,W5
    Mov.w #0xE50E,W4
    Bra ___muldf3
)";

// x = f x 2^n with 0.5 <= f < 1 (__frexpl writes n into the frame's first word); n waits in
// W12, f in W8 to W11, later z, later R. The 8-byte frame holds znum, then w = z^2, then n as
// a double. With f at most sqrt(1/2), f becomes 2f and n goes down by one, so that
// z = 2(g - 1) / (g + 1) stays small: znum = f - 1/2 - 1/2 over f/2 + 1/2 above the bound,
// f - 1/2 over (f - 1/2)/2 + 1/2 below it. B(w) waits on the stack while A is evaluated.
// ln 2 is split as in the exponential, the small part added first.
constexpr L logl_defines[] = {"__logl"};
constexpr L logl_reaches[] = {"__dtype",
                              "__frexpl",
                              "___subdf3",
                              "___gtdf2",
                              "___muldf3",
                              "___adddf3",
                              "___divdf3",
                              "___floatsidf",
                              "__dunpack2_RestoreExit",
                              "__dunpack2_dreturnNaN"};
constexpr L logl_requests[] = {"__dtype",   "__dunpack2", "___muldf3", "___adddf3",   "___subdf3",
                               "___divdf3", "__frexpl",   "___gtdf2",  "___floatsidf"};
constexpr std::string_view logl = R"(
.global __logl
__logl:
    Lnk #4 * 2
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Rcall __dtype
    Btsc.w W4,#7
    Bra __dunpack2_RestoreExit
    Cp.w W4,#1
    Bra Z,__logl_zero
    Btsc.w W3,#15
    Bra __logl_domain
    Cp.w W4,#4
    Bra Z,__dunpack2_RestoreExit
    Mov.w W14,W4
    Rcall __frexpl
    Mov.w [W14],W12
    Mov.d W0,W8
    Mov.d W2,W10
    Rcall __logl_loadhalf
    Rcall ___subdf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x3BCD,W4
    Mov.w #0x667F,W5
    Mov.w #0xA09E,W6
    Mov.w #0x3FE6,W7
    Rcall ___gtdf2
    Bra GT,__logl_above
    Dec.w W12,W12
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Bra __logl_zden
__logl_above:
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Rcall __logl_loadhalf
    Rcall ___subdf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.d W8,W0
    Mov.d W10,W2
__logl_zden:
    Rcall __logl_loadhalf
    Rcall ___muldf3
    Rcall __logl_loadhalf
    Rcall ___adddf3
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Rcall ___divdf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d W0,W4
    Mov.d W2,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0xCE0F,W4
    Mov.w #0x4B67,W5
    Mov.w #0xD580,W6
    Mov.w #0xC041,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x267E,W4
    Mov.w #0xFA15,W5
    Mov.w #0x8083,W6
    Mov.w #0x4073,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x9077,W4
    Mov.w #0x9C0D,W5
    Mov.w #0x0BFE,W6
    Mov.w #0xC088,W7
    Rcall ___adddf3
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0xBD29,W4
    Mov.w #0xB356,W5
    Mov.w #0x4415,W6
    Mov.w #0xBFE9,W7
    Rcall ___muldf3
    Mov.w #0xAFED,W4
    Mov.w #0x2016,W5
    Mov.w #0x624A,W6
    Mov.w #0x4030,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xB59A,W4
    Mov.w #0x12B3,W5
    Mov.w #0x07FF,W6
    Mov.w #0xC050,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Rcall ___divdf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.w W12,W0
    Asr.w W0,#15,W1
    Rcall ___floatsidf
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0x0CA8,W4
    Mov.w #0x5C61,W5
    Mov.w #0xD010,W6
    Mov.w #0xBF2B,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mul.uu W4,#0,W4
    Mov.w #0x3000,W6
    Mov.w #0x3FE6,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Bra __dunpack2_RestoreExit
__logl_zero:
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0xFFF0,W3
    Bra __dunpack2_RestoreExit
__logl_domain:
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Bra __dunpack2_dreturnNaN
__logl_loadhalf:
    Mul.uu W4,#0,W4
    Mov.w #0x3FE0,W7
    Retlw.w #0,W6
)";

} // namespace

const Fp_routine_text expl_text{"__expl", expl_defines, expl_reaches, expl_requests, expl};
const Fp_routine_text log10l_text{"__log10l", log10l_defines, log10l_reaches, log10l_reaches,
                                  log10l};
const Fp_routine_text logl_text{"__logl", logl_defines, logl_reaches, logl_requests, logl};

void emit_fplib_expl() {
    write_routine_text(expl_text);
}
void write_log10l_routine() {
    write_routine_text(log10l_text);
}
void emit_fplib_logl() {
    write_routine_text(logl_text);
}
