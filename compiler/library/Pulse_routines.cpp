#include "compiler/library/Pulse_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// The integer part of the crystal's MHz.
int xtal_whole() {
    return static_cast<int>(clock_mhz());
}

// POT's step lengthens with the crystal, so that one step discharges the capacitor about as
// long at every clock.
void write_pot_step_delay() {
    const int x = xtal_whole();
    if (x > 4) lib_emit_instruction("Bra $ + 2");
    if (x == 10) lib_emit_clrwdt_or_nop();
    for (int from : {12, 16, 19, 25}) {
        if (x >= from) lib_emit_instruction("Bra $ + 2");
    }
    for (int from : {32, 40}) {
        if (x >= from) lib_emit_instructions({"Bra $ + 2", "Bra $ + 2"});
    }
    if (x >= 48) lib_emit_instructions({"Repeat #8", "Nop"});
}

// The pin of slot 1: W4 := its latch (PORTx + 2), W5 := its mask, W1 := its direction
// register, which the mask's pin is made an output in (W0 changed).
void write_pin_as_output_on_latch() {
    lib_emit_instructions({"Mov.w PRTA1,W4", "Mov.w PINM1,W5", "Dec2.w W4,W1", "Com.w W5,W0",
                           "And.w W0,[W1],[W1]", "Inc2.w W4,W4"});
}

// One HPWM channel's block: the duty and PWM mode on timer 2, the pin an output, and the
// channel's output function in the pin's RPnR field (RPn is RBn).
void write_hpwm_channel(int k, const Pin_setting& pin) {
    const std::string n = std::to_string(k);
    const std::string next =
        k < 5 ? "_hpwm_test__ch" + std::to_string(k + 1) + "_" : "_hpwm_ret__ok_";
    lib_emit_instruction("Sub.w W6,#" + n + ",[W15]");
    lib_emit_instruction("Bra NZ," + next);
    lib_emit_instruction("Mov.w W1,OC" + n + "RS");
    lib_emit_instruction("Mov.w #6,W0");
    const std::string con = symbol_exists("OC" + n + "CON") ? "OC" + n + "CON" : "OC" + n + "CON1";
    lib_emit_instruction("Mov.w W0," + con);
    const Lib_byte_pin tris = lib_byte_pin(lib_to_tris_register_name(pin.port), pin.pin);
    lib_emit_instruction("Bclr.b " + tris.reg + ",#" + std::to_string(tris.bit));
    // The output compare reaches a pin only through the peripheral pin select: OC1 to OC5 are
    // output functions 18 to 22 on the three devices.
    // A high-byte port name counts its bits from bit 8.
    const bool high_byte = !pin.port.empty() && (pin.port.back() == 'H' || pin.port.back() == 'h');
    const int rp = (pin.pin + (high_byte ? 8 : 0)) & 15;
    const int shift = (rp & 1) * 8;
    const std::string rpor = "RPOR" + std::to_string(rp / 2);
    const int function = 17 + k;
    lib_emit_instruction("Mov.w " + rpor + ",W0");
    lib_emit_instruction("Mov.w #" + std::to_string(0xFFFF ^ (0x1F << shift)) + ",W2");
    lib_emit_instruction("And.w W0,W2,W0");
    lib_emit_instruction("Mov.w #" + std::to_string(function << shift) + ",W2");
    lib_emit_instruction("Ior.w W0,W2,W0");
    lib_emit_instruction("Mov.w W0," + rpor);
    if (k < 5) lib_emit_bra("_hpwm_ret__ok_");
}

} // namespace

std::int32_t counter_rounds_per_ms() {
    return static_cast<std::int32_t>(50 * clock_mhz() * 0.5);
}

void write_counter_routine() {
    lib_emit_global_label("__counter_");
    lib_emit_instructions({"Push.w W3", "Push.d W4", "Push.d W6", "Mov.w PRTA1,W4",
                           "Mov.w PINM1,W5", "Dec2.w W4,W4", "Ior.w W5,[W4],[W4]", "Inc2.w W4,W4"});
    lib_emit_instruction("Mov.w #" + std::to_string(counter_rounds_per_ms()) + ",W0");
    lib_emit_instructions({"mul.uu W0,W2,W6", "Mov.w #0,W2", "And.w W5,[W4],W3"});
    // 20 cycles a round whether or not it counts an edge.
    lib_emit_label("1");
    lib_emit_instruction("Repeat #6");
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"And.w W5,[W4],W0", "Xor.w W0,W5,W0", "Ior.w W0,W3,W3", "Btsc.w SR,#1",
                           "Inc.b WREG2", "Btsc.w SR,#1", "Inc.b WREG2H", "Xor.w W0,W5,W3",
                           "Sub.w W6,#1,W6", "Subb.w W7,#0,W7", "Bra C,1b"});
    lib_emit_instructions({"Mov.w W2,W0", "Pop.d W6", "Pop.d W4", "Pop.w W3"});
    lib_emit_return();
}

// The period's cycles, osc / frequency / 2, stay 32 bits wide in W9:W8 and are shifted down
// by each prescaler in turn; PR2 takes the first quotient from 2 to 512 less 1. A frequency of
// 0, or one no prescaler fits, returns with the carry clear and timer 2 as it was. The timer
// starts again from 0, so that a shorter period than the count reached takes effect at once
// instead of after the count's wrap at 65536. The duty is duty x (PR2 + 1) / 256 ticks. W8 to
// W11 are kept.
void write_hpwm_routine() {
    request_library_routine("__unsigned__divide32_");
    const auto osc = static_cast<std::uint32_t>(clock_mhz() * 1000000.0);
    lib_emit_global_label("__hpwm_");
    lib_emit_instructions({"Push.d W8", "Push.d W10", "Ze W6,W6", "Ze W7,W7", "Cp0.w W0",
                           "Bra Z,_hpwm_no__period_", "mul.uu W0,#1,W2"});
    lib_emit_instruction("Mov.w #" + std::to_string(osc & 0xFFFF) + ",W0");
    lib_emit_instruction("Mov.w #" + std::to_string(osc >> 16) + ",W1");
    lib_emit_rcall("__unsigned__divide32_");
    lib_emit_instructions({"Lsr.w W1,W9", "Rrc.w W0,W8", "Mov.w #1,W11", "Clr.w W3",
                           "Mov.w #255,W0", "Sub.w W7,W0,[W15]", "Bra NZ,$ + 4", "Mov.w #254,W7"});
    lib_emit_label("_hpwm_psc__loop_");
    lib_emit_instructions({"Cp0.w W9", "Bra NZ,_hpwm_test__prc8_", "Sub.w W8,#1,W2",
                           "Mov.w #512,W1", "Sub.w W2,W1,[W15]", "Bra gtu,_hpwm_test__prc8_",
                           "Sub.w W2,#1,[W15]", "Bra LEU,_hpwm_test__prc8_"});
    lib_emit_instructions({"Clr.w T2CON", "Clr.w TMR2", "Mov.w W2,PR2", "Add.w W2,#1,W0",
                           "mul.uu W7,W0,W0", "Sl.w W1,#8,W2", "Lsr.w W0,#8,W0", "Ior.w W2,W0,W0",
                           "Mov.w W0,W1", "Mov.w W3,T2CON", "Bset.w T2CON,#15",
                           "Bra _hpwm_chse__chan_"});
    // W10: the bits the next prescaler shifts the cycles by (8 = 1 << 3, 64, 256); W3: its
    // T2CON value, written only once a period fits.
    lib_emit_label("_hpwm_test__prc8_");
    lib_emit_instructions({"Btss.w W11,#0", "Bra _hpwm_test__prc64_", "Mov.w #3,W10",
                           "Mov.w #16,W3", "Bra _hpwm_load__t2con_"});
    lib_emit_label("_hpwm_test__prc64_");
    lib_emit_instructions({"Btss.w W11,#1", "Bra _hpwm_sel__prc256_", "Mov.w #3,W10",
                           "Mov.w #32,W3", "Bra _hpwm_load__t2con_"});
    lib_emit_label("_hpwm_sel__prc256_");
    lib_emit_instructions({"Mov.w #2,W10", "Mov.w #48,W3"});
    lib_emit_label("_hpwm_load__t2con_");
    lib_emit_label("1");
    lib_emit_instructions({"Lsr.w W9,W9", "Rrc.w W8,W8", "Dec.w W10,W10", "Bra NZ,1b",
                           "Sl.w W11,#1,W11", "Btss.w W11,#4", "Bra _hpwm_psc__loop_"});
    lib_emit_label("_hpwm_no__period_");
    lib_emit_instructions({"Bclr.w SR,#0", "Bra _hpwm__exit_"});
    lib_emit_label("_hpwm_chse__chan_");
    const std::array<const Pin_setting*, 5> pins = {&ccp1_pin, &ccp2_pin, &ccp3_pin, &ccp4_pin,
                                                    &ccp5_pin};
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        if (k > 1) lib_emit_label("_hpwm_test__ch" + n + "_");
        const bool declared = key_declared_in_pass("CCP" + n + "_PIN");
        const bool module =
            k == 1 || symbol_exists("OC" + n + "CON") || symbol_exists("OC" + n + "CON1");
        if (declared && module) write_hpwm_channel(k, *pins[static_cast<std::size_t>(k - 1)]);
    }
    lib_emit_label("_hpwm_ret__ok_");
    lib_emit_instruction("Bset.w SR,#0");
    lib_emit_label("_hpwm__exit_");
    lib_emit_instructions({"Pop.d W10", "Pop.d W8"});
    lib_emit_return();
}

// 39 cycles a step: the accumulator's carry is the pin's level for the step.
void write_pwm_routine() {
    lib_emit_global_label("__pwm_");
    lib_emit_instructions(
        {"Push.d W4", "Push.d W6", "Cp0.w W2", "Bra Z,2f", "Neg.w W2,W2", "Clr.b W7", "Clr.w W6"});
    write_pin_as_output_on_latch();
    lib_emit_label("1");
    lib_emit_instruction("Repeat #25");
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Mov.b W3,W0", "Add.b W0,W7,W7", "Mov.w [W4],W0", "Ior.w W5,W0,W0",
                           "Btss.w SR,#0", "Xor.w W5,W0,W0", "Mov.w W0,[W4]", "Inc.b W6,W6",
                           "Btsc.w SR,#1", "Inc.w W2,W2", "Bra NZ,1b"});
    lib_emit_instructions({"Sub.w W4,#4,W1", "Ior.w W5,[W1],[W1]"});
    lib_emit_label("2");
    lib_emit_instructions({"Pop.d W6", "Pop.d W4"});
    lib_emit_return();
}

// W3 holds the latch's address while the capacitor charges, the port's while it is read.
void write_pot_routine() {
    request_library_routine("__delay__ms_");
    lib_emit_global_label("__pot_");
    lib_emit_instructions({"push.d W2", "push.d W4", "push.w W6", "Mov.w W0,W6", "Mov.w PRTA1,W4",
                           "Mov.w PINM1,W5", "Inc2.w W4,W3", "Ior.w W5,[W3],[W3]", "Dec2.w WREG4",
                           "Com.w W5,W1", "And.w W1,[W4],[W4]", "Mov.w #10,W1", "call __delay__ms_",
                           "Ior.w W5,[W4],[W4]", "Xor.w W5,[W3],[W3]", "Dec2.w W3,W3",
                           "Mov.w #0,W2"});
    lib_emit_label("1");
    lib_emit_instruction("Xor.w W5,[W4],[W4]");
    lib_emit_clrwdt_or_nop();
    write_pot_step_delay();
    lib_emit_instructions({"Xor.w W5,[W4],[W4]", "And.w W5,[W3],W0", "Cp0.w WREG0", "Bra Z,2f",
                           "Add.w W2,W6,W2", "Btss.w SR,#0", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_instructions(
        {"Mov.b WREG2H,WREG", "Ze W0,W0", "Dec.w W0,W0", "Pop.w W6", "Pop.d W4", "Pop.d W2"});
    lib_emit_return();
}

void write_pulsein_routine() {
    request_library_routine("__state_count_");
    lib_emit_global_label("__pulsein_");
    lib_emit_instructions({"Push.d W4", "Push.w W3", "Mov.w PRTA1,W4", "Mov.w PINM1,W5",
                           "Dec2.w W4,W1", "Ior.w W5,[W1],[W1]", "Clr.w W3", "Btss.w W2,#0",
                           "Mov.w W5,W3", "Rcall __state_count_", "Bra Z,1f",
                           "Rcall __state_count_", "Btss.w SR,#1", "Rcall __state_count_"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w W2,W0", "Pop.w W3", "Pop.d W4"});
    lib_emit_return();
}

// The pulse is 4 x W2 cycles long, from the first inversion of the latch to the second.
void write_pulseout_routine() {
    lib_emit_global_label("__pulseout_");
    lib_emit_instruction("Push.d W4");
    write_pin_as_output_on_latch();
    lib_emit_instructions({"Cp0.w W2", "Bra Z,2f", "Neg.w W2,W2", "Xor.w W5,[W4],[W4]"});
    lib_emit_label("1");
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Inc.w W2,W2", "Bra NZ,1b", "Xor.w W5,[W4],[W4]"});
    lib_emit_label("2");
    lib_emit_instruction("Pop.d W4");
    lib_emit_return();
}

void write_rcin_routine() {
    request_library_routine("__state_count_");
    lib_emit_global_label("__rcin_");
    lib_emit_instructions({"Push.d W2", "Push.d W4", "Push.w W6", "Mov.w W0,W6", "Mov.w PRTA1,W4",
                           "Mov.w PINM1,W5", "Dec2.w WREG4", "Ior.w W5,[W4],[W4]", "Inc2.w WREG4",
                           "Mov.w #0,W3", "Cp0.w WREG6", "Bra NZ,1f", "Mov.w W5,W3"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Rcall __state_count_", "Mov.w W2,W0", "Pop.w W6", "Pop.d W4", "Pop.d W2"});
    lib_emit_return();
}

// W4 = PORTx, W5 = mask, W3 = the level pattern (inverted here: the level waited out). W2 = the
// count, the zero flag set on a time-out: without a maximum W2 is 0 then, with one the maximum.
void write_state_count_routine() {
    lib_emit_global_label("__state_count_");
    lib_emit_instruction("Xor.w W5,W3,W3");
    const std::int32_t maximum = pulsin_maximum;
    lib_emit_instruction("Mov.w #" + std::to_string(maximum > 0 ? 1 - maximum : 1) + ",W2");
    lib_emit_label("1");
    lib_emit_instructions(
        {"Mov.w [W4],W0", "And.w W5,W0,W0", "Xor.w W0,W3,W0", "Bra NZ,2f", "Bra $ + 2"});
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Inc.w WREG2", "Bra NZ,1b"});
    lib_emit_label("2");
    // The count reaches the maximum only on a time-out: the zero flag tells it, so that a
    // pulse that never starts gives the maximum, not the 1 of a third count that found the pin
    // already past the pulse's level.
    if (maximum > 0) {
        lib_emit_instruction("Mov.w #" + std::to_string(maximum) + ",W0");
        lib_emit_instructions({"Add.w WREG2", "Sub.w W2,W0,[W15]"});
    }
    lib_emit_return();
}
