#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string_view>

// Both kernels link an 8-byte frame and push W8:W9, W10:W11 and W12:W13 above it. The frame
// holds one double, -XN while the argument is reduced and g = f·f while the polynomial runs;
// it is written and read as two pairs through W14, which steps up by four and back. The
// reduction takes N multiples of π (of π/2 for the tangent) off in two parts, C1 with eight
// significant bits, so that N·C1 is exact, and C2, the rest: f = (y + -XN·C1) + -XN·C2, the
// first sum pushed while the second product is formed. Below 2^-26.5 the approximation is f
// itself. Constants are immediates, the top word into W7 (W3).

namespace {

using L = std::string_view;

// x, then y = |x| and f, in W8 to W11; the selector (1 sine, 0 cosine) in W12; bit 0 of W13
// turns the result's sign. From 298156826 on x is first brought below 2π by the truncating
// remainder, which keeps its sign. The sine takes N = trunc(y/π + 1/2) and the sign of x;
// the cosine, as the sine of y + π/2, N = trunc(y/π + 1) and XN = N - 1/2. An odd N turns the
// sign. The result is f + f·g·P(g), P of degree 7 in g, by Horner's rule from the top.
constexpr L sincosfl_defines[] = {"__sincosfl", "__sincos_return0"};
constexpr L sincosfl_reaches[] = {"__dtype",   "___ltdf2",   "__fmodl",      "___muldf3",
                                  "___adddf3", "___fixdfsi", "___floatsidf", "___subdf3"};
constexpr L sincosfl_requests[] = {"__dtype",  "___muldf3",  "___adddf3",    "___subdf3",
                                   "___eqdf2", "___fixdfsi", "___floatsidf", "__fmodl"};
constexpr std::string_view sincosfl = R"(
.global __sincosfl
__sincosfl:
    Lnk #8
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.w W4,W12
    Mov.d W0,W8
    Mov.d W2,W10
    Rcall __dtype
    Btsc.w W4,#7
    Bra __sincos_nan
    Cp.w W4,#4
    Bra Z,__sincos_infinite
    Cp.w W4,#1
    Bra Z,__sincos_zero
    Bclr.w W3,#15
    Mov.w #0x0000,W4
    Mov.w #0x1A00,W5
    Mov.w #0xC583,W6
    Mov.w #0x41B1,W7
    Rcall ___ltdf2
    Bra LT,__sincos_inrange
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x4019,W7
    Rcall __fmodl
    Mov.d W0,W8
    Mov.d W2,W10
__sincos_inrange:
    Clr.w W13
    Btsc.w W12,#0
    Lsr.w W11,#15,W13
    Bclr.w W11,#15
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0xC883,W4
    Mov.w #0x6DC9,W5
    Mov.w #0x5F30,W6
    Mov.w #0x3FD4,W7
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FF0,W7
    Btsc.w W12,#0
    Mov.w #0x3FE0,W7
    Rcall ___adddf3
    Rcall ___fixdfsi
    Btsc.w W0,#0
    Btg.w W13,#0
    Rcall ___floatsidf
    Cp0.w W12
    Bra NZ,__sincos_reduce
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Rcall ___subdf3
__sincos_reduce:
    Btg.w W3,#15
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mul.uu W4,#0,W4
    Mov.w #0x2000,W6
    Mov.w #0x4009,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x846A,W4
    Mov.w #0x42D1,W5
    Mov.w #0xB544,W6
    Mov.w #0x3F4F,W7
    Rcall ___muldf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Bclr.w W3,#15
    Mov.w #0x3BCD,W4
    Mov.w #0x667F,W5
    Mov.w #0xA09E,W6
    Mov.w #0x3E46,W7
    Rcall ___ltdf2
    Mov.d W8,W0
    Mov.d W10,W2
    Bra LT,__sincos_sign
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0xDF95,W4
    Mov.w #0x6993,W5
    Mov.w #0x80FF,W6
    Mov.w #0x3CE8,W7
    Rcall ___muldf3
    Mov.w #0x499C,W4
    Mov.w #0xDC08,W5
    Mov.w #0xE420,W6
    Mov.w #0xBD6A,W7
    Rcall __sincos_addstep
    Mov.w #0xD430,W4
    Mov.w #0x686A,W5
    Mov.w #0x123C,W6
    Mov.w #0x3DE6,W7
    Rcall __sincos_addstep
    Mov.w #0xC0AB,W4
    Mov.w #0x4B5D,W5
    Mov.w #0xE645,W6
    Mov.w #0xBE5A,W7
    Rcall __sincos_addstep
    Mov.w #0xF063,W4
    Mov.w #0xA524,W5
    Mov.w #0x1DE3,W6
    Mov.w #0x3EC7,W7
    Rcall __sincos_addstep
    Mov.w #0x3E1A,W4
    Mov.w #0x1A01,W5
    Mov.w #0x01A0,W6
    Mov.w #0xBF2A,W7
    Rcall __sincos_addstep
    Mov.w #0x10B0,W4
    Mov.w #0x1111,W5
    Mov.w #0x1111,W6
    Mov.w #0x3F81,W7
    Rcall __sincos_addstep
    Mov.w #0x5555,W4
    Mov.w #0x5555,W5
    Mov.w #0x5555,W6
    Mov.w #0xBFC5,W7
    Rcall __sincos_addstep
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
__sincos_sign:
    Btsc.w W13,#0
    Btg.w W3,#15
__sincos_return0:
    Mov.d [--W15],W12
    Mov.d [--W15],W10
    Mov.d [--W15],W8
    Ulnk
    Return
__sincos_zero:
    Btsc.w W12,#0
    Bra __sincos_return0
    Mov.w #0x3FF0,W3
    Bra __sincos_return0
__sincos_infinite:
    Setm.w W0
    Setm.w W1
    Setm.w W2
    Mov.w #0x7FFF,W3
__sincos_nan:
    Bset.w W3,#51 % 16
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __sincos_return0
__sincos_addstep:
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Bra ___muldf3
)";

// x, then f and the numerator, in W8 to W11; W12 and W13 are kept but not used. From
// 149078413 on x is first brought below π by the truncating remainder, which keeps its sign.
// N = trunc(x·2/π ± 1/2), the half taking the product's sign: the nearest multiple of π/2,
// halves away from zero. Only N's parity is needed afterwards, so its low word waits on the
// stack. tan f is the quotient of f + f·g·P(g) (P of degree 2) by Q(g) (degree 4, Q(0) = 1);
// an odd N gives Q(g) / -(f + f·g·P(g)) instead.
constexpr L tanl_defines[] = {"__tanl"};
constexpr L tanl_reaches[] = {
    "__dtype",    "___ltdf2",     "__fmodl",  "___muldf3", "___adddf3",
    "___fixdfsi", "___floatsidf", "___gedf2", "___divdf3", "__dunpack2_RestoreExit"};
constexpr L tanl_requests[] = {"__dtype",   "__dunpack2", "___muldf3",   "___adddf3",
                               "___subdf3", "___divdf3",  "__fmodl",     "___gtdf2",
                               "___eqdf2",  "___fixdfsi", "___floatsidf"};
constexpr std::string_view tanl = R"(
.global __tanl
__tanl:
    Lnk #8
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.d W0,W8
    Mov.d W2,W10
    Rcall __dtype
    Btsc.w W4,#7
    Bra __tanl_nan
    Cp.w W4,#4
    Bra Z,__tanl_infinite
    Bclr.w W3,#15
    Mov.w #0x0000,W4
    Mov.w #0x1A00,W5
    Mov.w #0xC583,W6
    Mov.w #0x41A1,W7
    Rcall ___ltdf2
    Bra LT,__tanl_inrange
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0x2D18,W4
    Mov.w #0x5444,W5
    Mov.w #0x21FB,W6
    Mov.w #0x4009,W7
    Rcall __fmodl
    Mov.d W0,W8
    Mov.d W2,W10
__tanl_inrange:
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #0xC883,W4
    Mov.w #0x6DC9,W5
    Mov.w #0x5F30,W6
    Mov.w #0x3FE4,W7
    Rcall ___muldf3
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FE0,W7
    Btsc.w W3,#15
    Bset.w W7,#15
    Rcall ___adddf3
    Rcall ___fixdfsi
    Mov.w W0,[W15++]
    Rcall ___floatsidf
    Btg.w W3,#15
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mul.uu W4,#0,W4
    Mov.w #0x2000,W6
    Mov.w #0x3FF9,W7
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x846A,W4
    Mov.w #0x42D1,W5
    Mov.w #0xB544,W6
    Mov.w #0x3F3F,W7
    Rcall ___muldf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Bclr.w W3,#15
    Mov.w #0x3BCD,W4
    Mov.w #0x667F,W5
    Mov.w #0xA09E,W6
    Mov.w #0x3E46,W7
    Rcall ___gedf2
    Bra GE,__tanl_polynomial
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x3FF0,W3
    Bra __tanl_divide
__tanl_polynomial:
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W0,[W14++]
    Mov.d W2,[W14--]
    Mov.w #0xC724,W4
    Mov.w #0x2EA2,W5
    Mov.w #0xBAB7,W6
    Mov.w #0xBEF2,W7
    Rcall ___muldf3
    Mov.w #0xAADF,W4
    Mov.w #0xA63B,W5
    Mov.w #0x0E82,W6
    Mov.w #0x3F6C,W7
    Rcall __tanl_addstep
    Mov.w #0x0900,W4
    Mov.w #0xE54D,W5
    Mov.w #0x12B5,W6
    Mov.w #0xBFC1,W7
    Rcall __tanl_addstep
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d [W14++],W0
    Mov.d [W14--],W2
    Mov.w #0x78E9,W4
    Mov.w #0xF076,W5
    Mov.w #0xB774,W6
    Mov.w #0x3EA0,W7
    Rcall ___muldf3
    Mov.w #0x4841,W4
    Mov.w #0x9909,W5
    Mov.w #0x6F64,W6
    Mov.w #0xBF34,W7
    Rcall __tanl_addstep
    Mov.w #0x2159,W4
    Mov.w #0xA17E,W5
    Mov.w #0x479E,W6
    Mov.w #0x3F9A,W7
    Rcall __tanl_addstep
    Mov.w #0xD9D5,W4
    Mov.w #0x47FB,W5
    Mov.w #0xDEB0,W6
    Mov.w #0xBFDD,W7
    Rcall __tanl_addstep
    Mul.uu W4,#0,W4
    Clr.w W6
    Mov.w #0x3FF0,W7
    Rcall ___adddf3
__tanl_divide:
    Mov.w [--W15],W4
    Btss.w W4,#0
    Bra __tanl_even
    Btg.w W11,#15
    Mov.d W8,W4
    Mov.d W10,W6
    Bra __tanl_quotient
__tanl_even:
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d W8,W0
    Mov.d W10,W2
__tanl_quotient:
    Rcall ___divdf3
    Bra __dunpack2_RestoreExit
__tanl_infinite:
    Setm.w W0
    Setm.w W1
    Setm.w W2
    Mov.w #0x7FFF,W3
__tanl_nan:
    Bset.w W3,#51 % 16
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Bra __dunpack2_RestoreExit
__tanl_addstep:
    Rcall ___adddf3
    Mov.d [W14++],W4
    Mov.d [W14--],W6
    Bra ___muldf3
)";

} // namespace

const Fp_routine_text sincosfl_text{"__sincosfl", sincosfl_defines, sincosfl_reaches,
                                    sincosfl_requests, sincosfl};
const Fp_routine_text tanl_text{"__tanl", tanl_defines, tanl_reaches, tanl_requests, tanl};

void emit_fplib_sincosfl() {
    write_routine_text(sincosfl_text);
}

void emit_fplib_tanl() {
    write_routine_text(tanl_text);
}

// The entries stand right in front of the kernel, __sinl first: the sine jumps over a written
// or suppressed cosine entry, the cosine runs into the kernel.
void write_sinl_routine() {
    request_library_routine("__sincosfl");
    lib_emit_global_label("__sinl");
    lib_emit_instruction("mov.w #1,W4");
    if (is_library_routine_required("__cosl")) lib_emit_instruction("bra __sincosfl");
}

void write_cosl_routine() {
    request_library_routine("__sincosfl");
    lib_emit_global_label("__cosl");
    lib_emit_instruction("clr.w W4");
}
