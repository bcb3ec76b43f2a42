#include "compiler/library/Number_output_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// The device routine behind __send__byte_ keeps W0 and advances W12 only; every other register
// a routine needs after a send it keeps on the stack around the call. W4 counts the digit
// positions left and W5 bit 0 drops leading zeros while it is set (n = 0).

namespace {

// The flow-controlled SEROUT with a time-out reports a refused character by a clear carry.
bool timeout_aware() {
    return is_library_routine_required("__serout_flow_timeout_");
}

void emit_when_timeout_aware(std::initializer_list<std::string_view> lines) {
    if (timeout_aware()) lib_emit_instructions(lines);
}

// W5 bit 0 set exactly when no digit count was given.
void emit_suppression_setup() {
    lib_emit_instructions({"Bclr.b WREG5,#0", "Cp0.b WREG8", "Bra NZ,$ + 4", "Bset.b WREG5,#0"});
}

// A signed entry: the sign first, then on into the unsigned routine, stepping over the 8-bit
// entry written between them when there is one.
void write_signed16_entry(const std::string& label, const std::string& unsigned8,
                          const std::string& unsigned16) {
    lib_emit_global_label(label);
    lib_emit_rcall("__out__sign16");
    emit_when_timeout_aware({"Btss.w SR,#0", "Return"});
    if (is_library_routine_required(unsigned8)) lib_emit_bra(unsigned16);
}

void write_signed32_entry(const std::string& label, const std::string& sign_call) {
    lib_emit_global_label(label);
    lib_emit_instruction(sign_call);
    emit_when_timeout_aware({"Btss.w SR,#0", "Return"});
}

void write_byte_entry(const std::string& label, const std::string& extend) {
    lib_emit_global_label(label);
    lib_emit_instructions({"Mov.b W0,W2", extend});
}

// Positions bits of W2 (and W3), most significant first.
void write_binary_routine(const std::string& label, int positions, const std::string& prefix) {
    lib_emit_global_label(label);
    lib_emit_instruction("Push.d W4");
    emit_suppression_setup();
    lib_emit_instruction("Mov.w #" + std::to_string(positions) + ",W4");
    lib_emit_label(prefix + "__lp");
    lib_emit_instructions({"Mov.w #0,W0", "Rlc.w WREG2"});
    if (positions == 32) lib_emit_instruction("Rlc.w WREG3");
    lib_emit_instructions({"Btsc.w SR,#0", "Mov.w #1,W0"});
    lib_emit_rcall("_send__it");
    if (timeout_aware()) lib_emit_bra_nc(prefix + "__exit");
    lib_emit_instructions({"Cp0.w W4", "Btss.w SR,#1"});
    lib_emit_bra(prefix + "__lp");
    lib_emit_label(prefix + "__exit");
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

// Two digits of each byte, high nibble first; a refusal ends it before the next digit.
void write_hex_routine(const std::string& label, std::initializer_list<std::string_view> bytes,
                       const std::string& exit_label) {
    helper_written_markers[helper_hex_output] = 1;
    lib_emit_global_label(label);
    lib_emit_instruction("Push.d W4");
    emit_suppression_setup();
    lib_emit_instruction("Mov.w #" + std::to_string(2 * bytes.size()) + ",W4");
    std::size_t digits_left = 2 * bytes.size();
    for (const std::string_view byte : bytes) {
        const std::string load = "Mov.b " + std::string(byte) + ",WREG";
        for (int nibble = 0; nibble < 2; ++nibble) {
            lib_emit_instruction(load);
            if (nibble == 0) lib_emit_instruction("Swap.b,W0");
            lib_emit_rcall("h__dig");
            if (--digits_left != 0 && timeout_aware()) lib_emit_bra_nc(exit_label);
        }
    }
    lib_emit_label(exit_label);
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

// The sender of __out__dec32, W3:W2 and the position count in W8 kept around it.
void emit_dec32_send(const std::string& on_refusal) {
    lib_emit_instructions({"Push.d W2", "Push.w W8"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.w W8", "Pop.d W2"});
    if (timeout_aware()) lib_emit_bra_nc(on_refusal);
}

} // namespace

void write_sbin32_routine() {
    write_signed32_entry("__out__sbin32", "Call __out__sign32");
}

void write_bin32_routine() {
    write_binary_routine("__out__bin32", 32, "bin32");
}

void write_sbin8_routine() {
    write_byte_entry("__out__sbin8", "Se W2,W2");
}

void write_sbin16_routine() {
    write_signed16_entry("__out__sbin16", "__out__bin8", "__out__bin16");
}

void write_bin8_routine() {
    write_byte_entry("__out__bin8", "Ze W2,W2");
}

void write_bin16_routine() {
    write_binary_routine("__out__bin16", 16, "bin16");
}

void write_shex32_routine() {
    write_signed32_entry("__out__shex32", "Call __out__sign32");
}

void write_hex32_routine() {
    write_hex_routine("__out__hex32", {"WREG3H", "WREG3", "WREG2H", "WREG2"}, "__out__hex32exit");
}

void write_shex8_routine() {
    write_byte_entry("__out__shex8", "Se W2,W2");
}

void write_shex16_routine() {
    write_signed16_entry("__out__shex16", "__out__hex8", "__out__hex16");
}

void write_hex8_routine() {
    write_byte_entry("__out__hex8", "Ze W2,W2");
}

void write_hex16_routine() {
    write_hex_routine("__out__hex16", {"WREG2H", "WREG2"}, "__out__hexexit");
}

// A nibble of 10 or more carries out of the subtraction of 10 and becomes 17 to 22, which the
// digit sender turns into "A" to "F".
void write_hex_digit_helper() {
    lib_emit_label("h__dig");
    lib_emit_instructions(
        {"And.b #15,W0", "Add.b #246,W0", "Btsc.w SR,#0", "Add.b #7,W0", "Add.b #10,W0"});
    lib_emit_bra("_send__it");
}

void write_sdec8_routine() {
    write_byte_entry("__out__sdec8", "Se W0,W2");
}

void write_sdec16_routine() {
    write_signed16_entry("__out__sdec16", "__out__dec8", "__out__dec16");
}

void write_dec8_routine() {
    write_byte_entry("__out__dec8", "Ze W0,W2");
}

// Five positions by the hardware divider: each quotient is a digit, the remainder goes on.
void write_dec16_routine() {
    lib_emit_global_label("__out__dec16");
    lib_emit_instructions({"Push.d W4", "Bclr.b WREG5,#0", "Cp0.b WREG8", "Btsc.w SR,#1",
                           "Bset.b WREG5,#0", "Mov.w #5,W4", "Mov.w #10000,W3"});
    for (const std::string_view next : {"1000", "100", "10"}) {
        lib_emit_instructions({"Repeat #17", "Div.U W2,W3", "Push.w W1"});
        lib_emit_rcall("_send__it");
        lib_emit_instructions({"Mov.w #" + std::string(next) + ",W3", "Pop.w W2"});
        if (timeout_aware()) lib_emit_bra_nc("__out__dec16exit");
    }
    lib_emit_instructions({"Repeat #17", "Div.U W2,W3", "Push.w W1"});
    lib_emit_rcall("_send__it");
    lib_emit_instruction("Pop.w W0");
    // A refused tens digit ends the number too: the units digit is not sent after it.
    if (timeout_aware()) lib_emit_bra_nc("__out__dec16exit");
    lib_emit_rcall("_send__it");
    lib_emit_label("__out__dec16exit");
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

// A position left of the requested count, or a leading zero, is skipped with the carry set (by
// the comparison that found it, or by the zero test of the digit); the last position is always
// sent.
void write_send_digit_routine() {
    request_library_routine("__send__byte_");
    lib_emit_global_label("_send__it");
    lib_emit_instructions({"Ze W0,W1", "Dec.w W4,W4", "Btsc.w SR,#1", "Bclr.b WREG5,#0",
                           "Cp0.b WREG8", "Bra Z,1f", "Ze W8,W0", "Cp.w W4,W0", "Bra GEU,2f"});
    lib_emit_label("1");
    lib_emit_instructions({"Cp0.w W1", "Btss.w SR,#1", "Bclr.b WREG5,#0", "Btsc.w W5,#0", "Bra 2f",
                           "Mov.w W1,W0", "Add.w #48,W0", "Push.d W2", "Push.d W4", "Push.w W8"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.w W8", "Pop.d W4", "Pop.d W2"});
    lib_emit_return();
    lib_emit_label("2");
    lib_emit_return();
}

// The minus sign of a negative W2, which becomes its magnitude (0x8000 stays, read unsigned).
void write_sign16_routine() {
    request_library_routine("__send__byte_");
    lib_emit_label("__out__sign16");
    lib_emit_instructions(
        {"Btss.w W2,#15", "Bra 1f", "Neg.w W2,W2", "Mov.w #45,W0", "Push.w W2", "Push.w W8"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.w W8", "Pop.w W2"});
    emit_when_timeout_aware({"Btss.w SR,#0", "Return"});
    lib_emit_label("1");
    emit_when_timeout_aware({"Bset.w SR,#0"});
    lib_emit_return();
}

void write_sdec32_routine() {
    request_library_routine("__out__sign32");
    write_signed32_entry("__out__sdec32", "Rcall __out__sign32");
}

// Each position p, from the count down to the units, is the remainder of the value divided by
// ten p times. Bit 0 of W8's high byte drops leading zeros; with no count ten positions.
void write_dec32_routine() {
    const bool aware = timeout_aware();
    lib_emit_global_label("__out__dec32");
    lib_emit_instructions({"Push.d W4", "Bclr.b WREG8H,#0", "Cp0.b WREG8", "Bra NZ,1f",
                           "Bset.b WREG8H,#0", "Mov.b #10,W8"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Mov.d W2,W0", "Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra NZ,__outdec32__notzero_"});
    // The value 0: a single "0" without a count, else count zeros.
    lib_emit_instructions({"Btsc.b WREG8H,#0", "Mov.b #1,W8"});
    lib_emit_label("__outdec32__digloop1_");
    lib_emit_instruction("Mov.w #48,W0");
    emit_dec32_send("__outdec32__fail_");
    lib_emit_instructions({"Dec.b WREG8", "Bra NZ,__outdec32__digloop1_"});
    lib_emit_bra("__outdec32__exit_");
    lib_emit_label("__outdec32__notzero_");
    lib_emit_instruction("Push.d W6");
    lib_emit_label("__outdec32__digloop2_");
    lib_emit_instructions({"Mov.d W2,W6", "Push.w W9", "Push.d W2", "Clr.b WREG9"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w #10,W2", "Mov.w #0,W3", "Mov.d W6,W0"});
    lib_emit_call("__unsigned__divide32_");
    lib_emit_instructions({"Mov.d W0,W6", "Inc.b WREG9", "Sub.b W8,W9,W0", "Bra NZ,1b", "Pop.d W2",
                           "Pop.w W9", "Cp0.b WREG4", "Bra LEU,2f", "Bclr.b WREG8H,#0"});
    lib_emit_label("2");
    lib_emit_instructions({"Btss.b WREG8H,#0", "Bra 3f", "Cp0.b WREG8", "Bra GTU,4f"});
    lib_emit_label("3");
    lib_emit_instructions({"Add.b #48,W4", "Mov.b W4,W0"});
    emit_dec32_send("__outdec32__abort_");
    lib_emit_label("4");
    lib_emit_instructions({"Dec.b WREG8", "Bra NZ,__outdec32__digloop2_", "Pop.d W6"});
    lib_emit_label("__outdec32__exit_");
    lib_emit_instruction("Pop.d W4");
    if (aware) lib_emit_set_carry();
    lib_emit_return();
    if (!aware) return;
    // A refused character: the saved registers back, the carry left clear.
    lib_emit_label("__outdec32__abort_");
    lib_emit_instruction("Pop.d W6");
    lib_emit_label("__outdec32__fail_");
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

void write_sign32_routine() {
    lib_emit_label("__out__sign32");
    lib_emit_instructions({"Btss.w W3,#15", "Bra 1f", "Subr.w W2,#0,W2", "Subbr.w W3,#0,W3",
                           "Mov.w #45,W0", "Push.d W2", "Push.w W8"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.w W8", "Pop.d W2"});
    emit_when_timeout_aware({"Btss.w SR,#0", "Return"});
    lib_emit_label("1");
    emit_when_timeout_aware({"Bset.w SR,#0"});
    lib_emit_return();
}

// A count of 0 sends nothing; a refusal ends the repeat with the carry clear.
void write_rep_routine() {
    request_library_routine("__send__byte_");
    lib_emit_global_label("__rep");
    lib_emit_label("1");
    lib_emit_instruction("Cp0.b WREG3");
    emit_when_timeout_aware({"Bset.w SR,#0"});
    lib_emit_instructions({"Bra Z,2f", "Push.w W3"});
    lib_emit_call("__send__byte_");
    lib_emit_instruction("Pop.w W3");
    if (timeout_aware()) lib_emit_bra_nc("2f");
    lib_emit_instructions({"Dec.b WREG3", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_return();
}
