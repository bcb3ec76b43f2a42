#include "compiler/library/Integer_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The value is divided by ten position + 1 times; the last remainder is the digit.
void write_dig16_routine() {
    lib_emit_label("_dig__16_");
    lib_emit_instructions({"Ze W0,W0", "Add.w W0,#1,W3", "Mov.w W1,W0", "Mov.w #10,W2"});
    lib_emit_label("1");
    lib_emit_instructions({"Repeat #17", "Div.U W0,W2", "Dec.w WREG3", "Bra NZ,1b", "Mov.w W1,W0"});
    lib_emit_return();
}

void write_dig32_routine() {
    request_library_routine("__unsigned__divide32_");
    lib_emit_label("_dig__32_");
    lib_emit_instructions({"Ze W0,W0", "Push.w W6", "Add.w W0,#1,W6", "Mov.w W1,W0", "Mov.w W2,W1",
                           "Mov.w #10,W2", "Mov.w #0,W3"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Call __unsigned__divide32_", "Dec.w WREG6", "Bra NZ,1b", "Mov.w W4,W0", "Pop.w W6"});
    lib_emit_return();
}

// The magnitudes divided; the quotient's sign waits on the stack meanwhile.
void write_signed_divide32_routine() {
    request_library_routine("__unsigned__divide32_");
    lib_emit_global_label("__signed__divide32_");
    lib_emit_instructions(
        {"Xor.w W1,W3,[W15++]", "Cp0.w W1", "Bra GE,1f", "Subr.w W0,#0,W0", "Subbr.w W1,#0,W1"});
    lib_emit_label("1");
    lib_emit_instructions({"Cp0.w W3", "Bra GE,2f", "Subr.w W2,#0,W2", "Subbr.w W3,#0,W3"});
    lib_emit_label("2");
    lib_emit_instructions({"Rcall __unsigned__divide32_", "Cp0.w [--W15]", "Bra NN,3f",
                           "Subr.w W0,#0,W0", "Subbr.w W1,#0,W1"});
    lib_emit_label("3");
    lib_emit_return();
}

namespace {

// The signed operand's magnitude divided by the unsigned one, or the unsigned one by it: the
// quotient takes the signed operand's sign, which waits on the stack; the remainder is the
// magnitudes'.
void write_mixed_divide32_routine(const char* label, const char* low, const char* high) {
    request_library_routine("__unsigned__divide32_");
    lib_emit_global_label(label);
    const std::string l = low, h = high;
    lib_emit_instructions({"Mov.w " + h + ",[W15++]", "Cp0.w " + h, "Bra GE,1f",
                           "Subr.w " + l + ",#0," + l, "Subbr.w " + h + ",#0," + h});
    lib_emit_label("1");
    lib_emit_instructions({"Rcall __unsigned__divide32_", "Cp0.w [--W15]", "Bra NN,2f",
                           "Subr.w W0,#0,W0", "Subbr.w W1,#0,W1"});
    lib_emit_label("2");
    lib_emit_return();
}

} // namespace

void write_unsigned_signed_divide32_routine() {
    write_mixed_divide32_routine("__unsigned_signed__divide32_", "W2", "W3");
}

void write_signed_unsigned_divide32_routine() {
    write_mixed_divide32_routine("__signed_unsigned__divide32_", "W0", "W1");
}

// A restoring shift-and-subtract division of 32 steps; W6 counts them and is kept.
void write_unsigned_divide32_routine() {
    lib_emit_global_label("__unsigned__divide32_");
    lib_emit_instructions({"Push.w W6", "Mul.UU W4,#0,W4", "Mov.w #32,W6"});
    lib_emit_label("1");
    // The dividend's top bit into the remainder; quotient bit 1 unless the divisor does not go.
    lib_emit_instructions({"Sl.w W0,W0", "Rlc.w W1,W1", "Rlc.w W4,W4", "Rlc.w W5,W5",
                           "Bset.w W0,#0", "Sub.w W4,W2,W4", "Subb.w W5,W3,W5", "Bra C,2f",
                           "Add.w W4,W2,W4", "Addc.w W5,W3,W5", "Bclr.w W0,#0"});
    lib_emit_label("2");
    lib_emit_instructions({"Dec.w W6,W6", "Bra NZ,1b", "Pop.w W6"});
    lib_emit_return();
}

// The callers load only W0's low byte with the count. The count is decremented before the
// first round, so a count of 0 must leave before it, or it would run 65,535 rounds; Clr keeps
// the zero flag of Ze.
void write_revbits32_routine() {
    lib_emit_global_label("_revbits__32");
    lib_emit_instructions({"Ze W0,W0", "Clr.w W3", "Clr.w W4", "Bra Z,3f", "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instructions({"Rrc.w W2,W2", "Rrc.w W1,W1", "Rlc.w W3,W3", "Rlc.w W4,W4"});
    lib_emit_label("2");
    lib_emit_instructions({"Dec.w WREG0", "Bra NZ,1b"});
    lib_emit_label("3");
    lib_emit_instructions({"Mov.w W3,W0", "Mov.w W4,W1"});
    lib_emit_return();
}

void write_revbits16_routine() {
    lib_emit_global_label("_revbits__16");
    lib_emit_instructions({"Ze W0,W0", "Clr.w W2", "Bra Z,3f", "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instructions({"Rrc.w W1,W1", "Rlc.w W2,W2"});
    lib_emit_label("2");
    lib_emit_instructions({"Dec.w WREG0", "Bra NZ,1b"});
    lib_emit_label("3");
    lib_emit_instruction("Mov.w W2,W0");
    lib_emit_return();
}

void write_abs32_routine() {
    lib_emit_label("__abs__32");
    lib_emit_btss_w("WREG1", 15);
    lib_emit_return();
    lib_emit_instructions({"Subr.w W0,#0,W0", "Subbr.w W1,#0,W1"});
    lib_emit_return();
}

void write_abs8_routine() {
    request_library_routine("__abs__16");
    lib_emit_label("__abs__8");
    lib_emit_instruction("Se W0,W0");
}

void write_abs16_routine() {
    lib_emit_label("__abs__16");
    lib_emit_btsc_w("WREG0", 15);
    lib_emit_instruction("Neg.w W0,W0");
    lib_emit_return();
}

void write_dcd16_routine() {
    lib_emit_global_label("__dcd16__");
    lib_emit_instructions({"Mov.w #1,W1", "Sl.w W1,W0,W0"});
    lib_emit_return();
}

// The count ends the doubling when its decrement borrows: tested as a sign, bit numbers from
// 0x8001 up would give 1 at once instead of 0.
void write_dcd32_routine() {
    lib_emit_global_label("__dcd32__");
    lib_emit_instructions({"Mov.w W0,W2", "Mov.w #1,W0", "Mov.w #0,W1"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Dec.w W2,W2", "Bra NC,2f", "Add.w W0,W0,W0", "Addc.w W1,W1,W1", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_return();
}

// The value is shifted left until a set bit falls out, counting down from 17; the carry of
// each count step fills the value from below, so a value of 0 ends at 0.
void write_ncd16_routine() {
    lib_emit_global_label("__ncd16__");
    lib_emit_instructions({"Mov.w W0,W2", "Mov.b #17,W0"});
    lib_emit_label("1");
    lib_emit_instructions({"add.b #255,W0", "Rlc.w WREG2", "Bra NC,1b"});
    lib_emit_return();
}

// With the minimum also written, its entry stands between this one and the shared tail.
void write_max_routine() {
    request_library_routine("t__lt");
    request_library_routine("max__min");
    lib_emit_label("ma__x");
    lib_emit_call("t__lt");
    if (is_library_routine_required("mi__n")) lib_emit_bra("max__min");
}

void write_min_routine() {
    request_library_routine("t__gt");
    request_library_routine("max__min");
    lib_emit_label("mi__n");
    lib_emit_call("t__gt");
}

// The test's zero flag set keeps W1, else W2 is the result.
void write_max_min_routine() {
    lib_emit_label("max__min");
    lib_emit_bra_z("mx__x");
    lib_emit_instruction("Mov.w W2,W1");
    lib_emit_label("mx__x");
    lib_emit_instruction("Mov.w W1,W0");
    lib_emit_return();
}

void write_isqr8_routine() {
    request_library_routine("__isqr16__");
    lib_emit_global_label("__isqr8__");
    lib_emit_instruction("Ze W0,W0");
}

// Trial bits from 0x80 down; a square of at most 255 squared fits the low product word.
void write_isqr16_routine() {
    lib_emit_global_label("__isqr16__");
    lib_emit_instructions(
        {"Push.d W4", "Cp.w W0,#2", "Bra GEU,_isqr16__domore", "Bra _isqr16__exit"});
    lib_emit_label("_isqr16__domore");
    lib_emit_instructions({"Clr.w w1", "Mov.w #0x0080,W2"});
    lib_emit_label("_isqr16__loop");
    lib_emit_instructions({"Ior.w W2,W1,W1", "Mul.UU W1,W1,W4", "Cp.w W0,W4",
                           "Bra GEU,_isqr16__donext", "Xor.w W2,W1,W1"});
    lib_emit_label("_isqr16__donext");
    lib_emit_instructions(
        {"Cp.w W0,W4", "Bra Z,_isqr16__quit", "Lsr.w W2,W2", "Bra NZ,_isqr16__loop"});
    lib_emit_label("_isqr16__quit");
    lib_emit_instruction("Mov.w W1,W0");
    lib_emit_label("_isqr16__exit");
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

// Trial bits from 0x8000 down. The values 0 and 1 leave at once with themselves as result, so
// W3 takes the low word before the tests.
void write_isqr32_routine() {
    lib_emit_global_label("__isqr32__");
    lib_emit_instructions({"Push.d W6", "Push.d W4", "Mov.w W0,W4", "Mov.w W1,W5", "Mov.w W0,W3",
                           "Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra Z,_isqr32__exit",
                           "Sub.w W4,#1,[W15]", "Subb.w W5,#0,[W15]", "Bra Z,_isqr32__exit",
                           "Clr.w W3", "Mov.w #0x8000,W2", "Bra _isqr32__test"});
    lib_emit_label("_isqr32__Loop");
    lib_emit_instructions({"Ior.w W3,W2,W3", "Mul.UU W3,W3,W6", "Sub.w W6,W4,[W15]",
                           "Subb.w W7,W5,[W15]", "Bra Z,_isqr32__exit", "Sub.w W6,W4,[W15]",
                           "Subb.w W7,W5,[W15]", "Bra LEU,_isqr32__donext", "Xor.w W3,W2,W3"});
    lib_emit_label("_isqr32__donext");
    lib_emit_instruction("Lsr.w W2,W2");
    lib_emit_label("_isqr32__test");
    lib_emit_instructions({"Cp0.w W2", "Bra NZ,_isqr32__Loop"});
    lib_emit_label("_isqr32__exit");
    lib_emit_instructions({"Mov.w W3,W0", "Pop.d W4", "Pop.d W6"});
    lib_emit_return();
}

void write_fix8_multiply_routine() {
    lib_emit_label("fix8__mult");
    lib_emit_return();
}

void write_fix8_divide_routine() {
    lib_emit_label("fix8__div");
    lib_emit_return();
}

// With the less-than entry written too, it stands between this one and the test.
void write_greater_test_entry() {
    request_library_routine("t__st");
    lib_emit_label("t__gt");
    lib_emit_instruction("Mov.w #1,W3");
    if (is_library_routine_required("t__lt")) lib_emit_bra("t__st");
}

void write_less_test_entry() {
    request_library_routine("t__st");
    lib_emit_label("t__lt");
    lib_emit_instruction("Mov.w #4,W3");
}

// The high bytes decide unless they are equal; then the low bytes. The outcome code (4 less, 1
// greater, 2 equal, the last set winning) ANDed with the mask gives the zero flag; a hit
// becomes 1. The literal moves keep the flags.
void write_comparison_test_routine() {
    lib_emit_global_label("t__st");
    lib_emit_mov_b("WREG2H", 0);
    lib_emit_sub_b("WREG1H", 0);
    lib_emit_bra_nz("1f");
    lib_emit_mov_b("WREG2", 0);
    lib_emit_sub_b("WREG1", 0);
    lib_emit_label("1");
    lib_emit_mov_b_literal("4");
    lib_emit_btsc("SR", 0);
    lib_emit_mov_b_literal("1");
    lib_emit_btsc("SR", 1);
    lib_emit_mov_b_literal("2");
    lib_emit_and_b("WREG3", 0);
    lib_emit_btss("SR", 1);
    lib_emit_mov_b_literal("1");
    lib_emit_return();
}
