#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string_view>

namespace {

using L = std::string_view;

// The arc sine and arc cosine of x (W4 = 0 or 3). W12 holds the selector (bit 0 the arc
// cosine, bit 1 "add pi/2 at the end", which the reduction for y > 0.5 inverts) with bit 15
// set for a negative x. y = |x| waits in W8 to W11, later Y; the frame holds g, the stack Q
// while the numerator is formed. Above 0.5 the argument is taken through
// asin y = pi/2 - 2 asin(sqrt((1 - y)/2)), Y being -2 sqrt g.
constexpr L asinacosfl_defines[] = {"__asinacosfl"};
constexpr L asinacosfl_reaches[] = {"__dtype",   "___gtdf2", "___ltdf2",  "___muldf3",
                                    "___subdf3", "__sqrtl",  "___adddf3", "___divdf3"};
constexpr L asinacosfl_requests[] = {"__dtype",   "__sqrtl",   "___muldf3", "___adddf3",
                                     "___subdf3", "___divdf3", "___eqdf2",  "___gtdf2"};
constexpr std::string_view asinacosfl = R"(
.global __asinacosfl
__asinacosfl:
    Lnk #8
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W4,W12
    Btsc.w W3,#15
    Bset.w W12,#15
    Mov.d W0,W8
    Mov.d W2,W10
    Rcall __dtype
    Btsc.w W4,#7
    Bra __asinacos_quiet
    Cp.w W4,#4
    Bra Z,__asinacos_returnNaN
    Bclr.w W11,#15
    Mov.d W8,W0
    Mov.d W10,W2
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FF0,W7
    Rcall ___gtdf2
    Bra GT,__asinacos_returnNaN
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x3BCD,W4
    Mov.w #0x667F,W5
    Mov.w #0xA09E,W6
    Mov.w #0x3E46,W7
    Rcall ___ltdf2
    Mov.d W8,W0
    Mov.d W10,W2
    Bra LT,__asinacos_result
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Rcall ___gtdf2
    Bra GT,__asinacos_reduce
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Bra __asinacos_rational
__asinacos_reduce:
    Btg.w W12,#1
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x3FF0,W3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___subdf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Rcall __sqrtl
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0xC000,W7
    Rcall ___muldf3
    Mov.d W0,W8
    Mov.d W2,W10
__asinacos_rational:
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x861F,W4
    Mov.w #0x6EF9,W5
    Mov.w #0xD2E8,W6
    Mov.w #0xC037,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x1C70,W4
    Mov.w #0x9659,W5
    Mov.w #0xDE7C,W6
    Mov.w #0x4062,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xA848,W4
    Mov.w #0xFC56,W5
    Mov.w #0xDDCE,W6
    Mov.w #0xC077,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xB843,W4
    Mov.w #0x101E,W5
    Mov.w #0x124F,W6
    Mov.w #0x407A,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x87CC,W4
    Mov.w #0x3E2B,W5
    Mov.w #0x86C0,W6
    Mov.w #0xC064,W7
    Rcall ___adddf3
    Push.d W0
    Push.d W2
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x1E65,W4
    Mov.w #0xB5E6,W5
    Mov.w #0x4BBD,W6
    Mov.w #0xBFE6,W7
    Rcall ___muldf3
    Mov.w #0x3927,W4
    Mov.w #0x64EC,W5
    Mov.w #0x4E17,W6
    Mov.w #0x4024,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xDA9F,W4
    Mov.w #0xA9A6,W5
    Mov.w #0xD82C,W6
    Mov.w #0xC043,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xD48A,W4
    Mov.w #0x360A,W5
    Mov.w #0x9AA7,W6
    Mov.w #0x404C,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x0A62,W4
    Mov.w #0xA83A,W5
    Mov.w #0x5E55,W6
    Mov.w #0xC03B,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Pop.d W6
    Pop.d W4
    Rcall ___divdf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
__asinacos_result:
    Btsc.w W12,#0
    Bra __asinacos_arccos
    Btss.w W12,#1
    Bra __asinacos_asinsign
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x3FF9,W7
    Rcall ___adddf3
__asinacos_asinsign:
    Btsc.w W12,#15
    Btg.w W3,#15
    Bra __asinacos_return0
__asinacos_arccos:
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x3FF9,W7
    Btsc.w W12,#15
    Bra __asinacos_negative
    Btg.w W3,#15
    Btsc.w W12,#1
    Rcall ___adddf3
    Bra __asinacos_return0
__asinacos_negative:
    Btss.w W12,#1
    Mov.w #0x4009,W7
    Rcall ___adddf3
__asinacos_return0:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Ulnk
    Return
__asinacos_returnNaN:
    Mov.w #0x7FFF,W3
    Mov.w #0xFFFF,W2
    Mul.su W2,#1,W0
__asinacos_quiet:
    Bset.w W3,#51 % 16
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __asinacos_return0
)";

// The arc tangent. W13 keeps x's top word for the result's sign, W12 counts the reduction N
// (2 for the reciprocal beyond 1, 1 more for the rotation by pi/6 beyond 2 - sqrt 3) and f
// waits in W8 to W11. The rotation's f = ((A f - 1) + f) / (sqrt 3 + f), A = sqrt 3 - 1, is
// written so that little cancels; it may make f negative. The frame holds the rotation's
// denominator, then g = f f; the stack holds Q while the numerator is formed.
constexpr L atanl_defines[] = {"__atanl"};
constexpr L atanl_reaches[] = {"__dtype",   "___gedf2",  "___divdf3", "___adddf3",
                               "___muldf3", "___subdf3", "___ltdf2",  "__dunpack2_RestoreExit"};
constexpr L atanl_requests[] = {"__dtype",   "__dunpack2", "___muldf3", "___adddf3",
                                "___subdf3", "___divdf3",  "___gtdf2",  "___eqdf2"};
constexpr std::string_view atanl = R"(
.global __atanl
__atanl:
    Lnk #8
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.w W3,W13
    Rcall __dtype
    Btsc.w W4,#7
    Bra _atanl_quiet
    Cp.w W4,#4
    Bra Z,_atanl_infinite
    Clr.w W12
    Bclr.w W11,#15
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x3FF0,W3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___gedf2
    Bra GE,_atanl_rotate
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x3FF0,W3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___divdf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.w #2,W12
_atanl_rotate:
    Mov.w #0xCD56,W0
    Mov.w #0x5E9E,W1
    Mov.w #0x2614,W2
    Mov.w #0x3FD1,W3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___gedf2
    Bra GE,_atanl_small
    Mov.w #0x4CAA,W0
    Mov.w #0xE858,W1
    Mov.w #0xB67A,W2
    Mov.w #0x3FFB,W3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x9955,W4
    Mov.w #0xD0B0,W5
    Mov.w #0x6CF5,W6
    Mov.w #0x3FE7,W7
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FF0,W7
    Rcall ___subdf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___divdf3
    Mov.d W0,W8
    Mov.d W2,W10
    Inc.w W12,W12
_atanl_small:
    Mov.d W8,W0
    Mov.d W10,W2
    Bclr.w W3,#15
    Mov.w #0x3BCD,W4
    Mov.w #0x667F,W5
    Mov.w #0xA09E,W6
    Mov.w #0x3E46,W7
    Rcall ___ltdf2
    Mov.d W8,W0
    Mov.d W10,W2
    Bra LT,_atanl_offset
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0xC710,W4
    Mov.w #0xE14A,W5
    Mov.w #0x0C49,W6
    Mov.w #0x402E,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xA3D7,W4
    Mov.w #0x320D,W5
    Mov.w #0xCA0A,W6
    Mov.w #0x404D,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x6DA5,W4
    Mov.w #0x040B,W5
    Mov.w #0x8A12,W6
    Mov.w #0x4055,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x95A9,W4
    Mov.w #0xBCC4,W5
    Mov.w #0x887C,W6
    Mov.w #0x4044,W7
    Rcall ___adddf3
    Push.d W0
    Push.d W2
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x87BD,W4
    Mov.w #0xD9B1,W5
    Mov.w #0xCD7A,W6
    Mov.w #0xBFEA,W7
    Rcall ___muldf3
    Mov.w #0x6A63,W4
    Mov.w #0x5C8D,W5
    Mov.w #0xFD3F,W6
    Mov.w #0xC020,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0xBCCB,W4
    Mov.w #0xB9E2,W5
    Mov.w #0x817F,W6
    Mov.w #0xC034,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Mov.w #0x1CE2,W4
    Mov.w #0x5106,W5
    Mov.w #0x60A6,W6
    Mov.w #0xC02B,W7
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Rcall ___muldf3
    Pop.d W6
    Pop.d W4
    Rcall ___divdf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
_atanl_offset:
    Cp0.w W12
    Bra Z,_atanl_sign
    Btsc.w W12,#1
    Btg.w W3,#15
    Mov.w #0x7366,W4
    Mov.w #0x382D,W5
    Mov.w #0xC152,W6
    Mov.w #0x3FE0,W7
    Cp.w W12,#1
    Bra Z,_atanl_translate
    Mov.w #0x3FF0,W7
    Cp.w W12,#3
    Bra Z,_atanl_translate
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x3FF9,W7
_atanl_translate:
    Rcall ___adddf3
_atanl_sign:
    Btsc.w W13,#15
    Btg.w W3,#15
    Bra __dunpack2_RestoreExit
_atanl_infinite:
    Mov.w #0x2D18,W0
    Mov.w #0x5444,W1
    Mov.w #0x21FB,W2
    Mov.w #0x3FF9,W3
    Bra _atanl_sign
_atanl_quiet:
    Bset.w W3,#51 % 16
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __dunpack2_RestoreExit
)";

// The angle of the point (x, y): y in W0 to W3, x in W4 to W7. W12 and W13 take the classes
// of y and x; x waits in W8 to W11, then y. A NaN comes back quiet, y's before x's. Otherwise
// the quotient's magnitude goes to __atanl (which keeps W8 to W13), W8 keeping x's top word
// for the half turn and W11 y's for the sign.
constexpr L atan2l_defines[] = {"__atan2l"};
constexpr L atan2l_reaches[] = {"__dtype",
                                "___divdf3",
                                "__atanl",
                                "___adddf3",
                                "__dunpack2_RestoreExit",
                                "__dunpack2_dreturnNaN"};
constexpr L atan2l_requests[] = {"__dtype", "__dunpack2", "___divdf3", "___adddf3", "__atanl"};
constexpr std::string_view atan2l = R"(
.global __atan2l
__atan2l:
    Lnk #0
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.d W4,W8
    Mov.d W6,W10
    Rcall __dtype
    Mov.w W4,W12
    Btsc.w W12,#7
    Bra __atan2l_quiet
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.d W4,W8
    Mov.d W6,W10
    Rcall __dtype
    Mov.w W4,W13
    Btsc.w W13,#7
    Bra __atan2l_quiet
    And.w W12,W13,W4
    Cp.w W4,#4
    Bra Z,__atan2l_domain
    Cp.w W4,#1
    Bra Z,__atan2l_domain
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w W7,W8
    Rcall ___divdf3
    Bclr.w W3,#15
    Rcall __atanl
    Btss.w W8,#15
    Bra __atan2l_checksignv
    Btg.w W3,#15
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x4009,W7
    Rcall ___adddf3
__atan2l_checksignv:
    Btsc.w W11,#15
    Btg.w W3,#15
    Bra __dunpack2_RestoreExit
__atan2l_quiet:
    Bset.w W3,#51 % 16
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __dunpack2_RestoreExit
__atan2l_domain:
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __dunpack2_dreturnNaN
)";

} // namespace

const Fp_routine_text asinacosfl_text{"__asinacosfl", asinacosfl_defines, asinacosfl_reaches,
                                      asinacosfl_requests, asinacosfl};
const Fp_routine_text atanl_text{"__atanl", atanl_defines, atanl_reaches, atanl_requests, atanl};
const Fp_routine_text atan2l_text{"__atan2l", atan2l_defines, atan2l_reaches, atan2l_requests,
                                  atan2l};

void emit_fplib_asinacosfl() {
    write_routine_text(asinacosfl_text);
}
void emit_fplib_atanl() {
    write_routine_text(atanl_text);
}
void emit_fplib_atan2l() {
    write_routine_text(atan2l_text);
}

// The entries load the selector. The arc cosine's runs into the arc sine's kernel unless the
// arc sine's entry stands between them; that one always jumps.
void write_acosl_routine() {
    request_library_routine("__asinacosfl");
    lib_emit_global_label("__acosl");
    lib_emit_instruction("mov.w #3,W4");
    if (is_library_routine_required("__asinl")) lib_emit_instruction("bra __asinacosfl");
}

void write_asinl_routine() {
    request_library_routine("__asinacosfl");
    lib_emit_global_label("__asinl");
    lib_emit_instructions({"mov.w #0,W4", "bra __asinacosfl"});
}
