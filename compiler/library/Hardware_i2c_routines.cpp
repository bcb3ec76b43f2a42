#include "compiler/library/Hardware_i2c_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <initializer_list>
#include <string>

namespace {

// I2C1STAT's acknowledge status: set when the last byte sent was not acknowledged. The device
// files name no bit for it.
constexpr int ackstat_bit = 15;

void emit_state_bits(const char* op, std::initializer_list<int> bits) {
    for (int bit : bits) lib_emit_instruction(std::string(op) + ".b BPF,#" + std::to_string(bit));
}

// A failed transfer drops the byte: the test every entry makes after saving its registers.
void emit_failure_test(const std::string& dropped) {
    lib_emit_instruction("Btsc.b BPF,#3");
    lib_emit_bra(dropped);
}

// The exit of a group: PP4 bit 0 takes the carry.
void emit_status_copy() {
    lib_emit_instructions({"bset.b PP4,#0", "Btss.w SR,#0", "bclr.b PP4,#0"});
}

// A pin's direction bit set, the high byte's register for pins 8 to 15.
void emit_make_input(const Pin_setting& pin) {
    const Lib_byte_pin at = lib_byte_pin(lib_to_tris_register_name(pin.port), pin.pin);
    lib_emit_instruction("bset.b " + at.reg + ",#" + std::to_string(at.bit));
}

// One sequence of the module: the module idle, the sequence bit set, and the wait until it is
// done, which returns the carry.
void emit_sequence(std::initializer_list<std::string_view> set_lines) {
    lib_emit_rcall("__hbusx__wait_for_idle_");
    lib_emit_instructions(set_lines);
    lib_emit_bra("__hbusx__wait_for_idle_");
}

} // namespace

void write_hbusin_routines() {
    // The reads keep the control byte through the output entries and call the primitives.
    request_library_routine("hbusout__with_no_start");
    request_library_routine("__hbusx__wait_for_idle_");
    lib_emit_global_label("hbusin__no_stop_ack");
    lib_emit_instructions({"push.d W4", "push.w W6"});
    emit_failure_test("_hbusin__dropped");
    emit_state_bits("bclr", {4});
    emit_state_bits("bset", {5, 6, 7});
    emit_state_bits("bclr", {2});
    lib_emit_bra("_hbusin__with_optional_ack");
    lib_emit_global_label("hbusin__with_stop");
    emit_state_bits("bset", {4});
    lib_emit_bra("_hbusin__stop_after_byte_");
    lib_emit_global_label("hbusin__no_stop");
    emit_state_bits("bclr", {4});
    lib_emit_global_label("_hbusin__stop_after_byte_");
    lib_emit_instructions({"push.d W4", "push.w W6"});
    emit_failure_test("_hbusin__dropped");
    lib_emit_instruction("btsc.b BPF,#5");
    lib_emit_bra("1f");
    // The address phase of the read: a repeated start after the address bytes, a start when
    // only the control byte was held (no start has gone out yet), then the control byte with
    // its R/W bit set.
    emit_state_bits("bset", {5});
    lib_emit_instruction("btsc.b BPF,#7");
    lib_emit_rcall("_hbusx__send_restart");
    lib_emit_instruction("btss.b BPF,#7");
    lib_emit_rcall("_hbusx__send_start");
    emit_state_bits("bset", {7});
    lib_emit_instructions({"Mov.b GPR,WREG", "bset.b WREG0,#0"});
    lib_emit_rcall("_hbusx__WriteByte");
    lib_emit_bra_c("_hbusin__failed");
    lib_emit_label("1");
    emit_state_bits("bset", {2});
    lib_emit_label("_hbusin__with_optional_ack");
    lib_emit_rcall("__hbusx__wait_for_idle_");
    lib_emit_instruction("bset.b I2C1CON,#PP_RCEN");
    lib_emit_rcall("__hbusx__wait_for_idle_");
    lib_emit_bra_c("_hbusin__failed");
    lib_emit_instruction("Mov.w I2C1RCV,W6");
    // Bit 2 clear: nothing after the byte; with bit 4 a not-acknowledge and the stop, else an
    // acknowledge.
    lib_emit_instruction("Btss.b BPF,#2");
    lib_emit_bra("1f");
    lib_emit_instruction("Btsc.b BPF,#4");
    lib_emit_bra("2f");
    lib_emit_rcall("_hbusx__send_ack");
    lib_emit_bra("1f");
    lib_emit_label("2");
    lib_emit_rcall("_hbusx__send_nack");
    lib_emit_rcall("_hbusx__send_stop");
    lib_emit_label("1");
    // Ze sets the carry: the read's status is cleared after it.
    lib_emit_instructions({"Ze W6,W0", "bclr.b SR,#0"});
    lib_emit_label("_hbusin__exit_");
    emit_status_copy();
    lib_emit_instructions({"pop.w W6", "pop.d W4"});
    lib_emit_return();
    // The control byte without acknowledge, or a module that stays busy: the transfer ends
    // with a stop and the command's later bytes are dropped.
    lib_emit_label("_hbusin__failed");
    emit_state_bits("bset", {3});
    lib_emit_rcall("_hbusx__send_stop");
    lib_emit_label("_hbusin__dropped");
    lib_emit_instructions({"Clr.w W0", "bset.b SR,#0"});
    lib_emit_bra("_hbusin__exit_");
    // The acknowledge between the bytes of a continuing read.
    lib_emit_global_label("hbusout__send_Ack");
    lib_emit_bra("_hbusx__send_ack");
}

void write_hbusout_routines() {
    request_library_routine("__hbusx__wait_for_idle_");
    lib_emit_global_label("hbusout__with_no_start");
    emit_state_bits("bset", {5, 6, 7});
    lib_emit_bra("hbusout__with_start_or_stop");
    lib_emit_global_label("hbusout__with_stop");
    emit_state_bits("bset", {4});
    lib_emit_bra("_hbusout__stop_after_byte_");
    lib_emit_global_label("hbusout__with_start_or_stop");
    emit_state_bits("bclr", {4});
    lib_emit_global_label("_hbusout__stop_after_byte_");
    lib_emit_instruction("push.w W4");
    emit_failure_test("_hbusout__dropped");
    lib_emit_instruction("btsc.b BPF,#6");
    lib_emit_bra("1f");
    // The first byte after a stop is the control byte: held, nothing sent.
    lib_emit_instructions({"And.b #254,W0", "Mov.b WREG,GPR"});
    emit_state_bits("Bset", {6});
    lib_emit_instruction("bclr.b SR,#0");
    lib_emit_bra("_hbusout__exit_");
    lib_emit_label("1");
    lib_emit_instruction("btsc.b BPF,#7");
    lib_emit_bra("2f");
    // The second: the start, the control byte with its R/W bit, then the byte.
    lib_emit_instruction("Mov.w W0,W4");
    emit_state_bits("bset", {7});
    lib_emit_rcall("_hbusx__send_start");
    lib_emit_instructions(
        {"Mov.b GPR,WREG", "bset.b WREG0,#0", "Btss.b BPF,#5", "bclr.b WREG0,#0"});
    lib_emit_rcall("_hbusx__WriteByte");
    lib_emit_bra_c("_hbusout__failed");
    lib_emit_instruction("Mov.w W4,W0");
    lib_emit_label("2");
    lib_emit_rcall("_hbusx__WriteByte");
    lib_emit_bra_c("_hbusout__failed");
    lib_emit_instruction("Btss.b BPF,#4");
    lib_emit_bra("_hbusout__exit_");
    lib_emit_rcall("_hbusx__send_stop");
    lib_emit_bra("_hbusout__exit_");
    // A byte without acknowledge ends the transfer with a stop, and the command's later bytes
    // are dropped.
    lib_emit_label("_hbusout__failed");
    emit_state_bits("bset", {3});
    lib_emit_rcall("_hbusx__send_stop");
    lib_emit_instruction("bset.b SR,#0");
    lib_emit_label("_hbusout__exit_");
    emit_status_copy();
    lib_emit_instruction("pop.w W4");
    lib_emit_return();
    lib_emit_label("_hbusout__dropped");
    lib_emit_instruction("bset.b SR,#0");
    lib_emit_bra("_hbusout__exit_");
    // The byte dispatcher's entry: the number and text routines keep values in W0 and W1.
    lib_emit_label("_hbusout__send_kept");
    lib_emit_instruction("Push.d W0");
    lib_emit_rcall("hbusout__with_start_or_stop");
    lib_emit_instruction("Pop.d W0");
    lib_emit_return();
}

void write_hbus_primitive_routines() {
    // The module is idle when no sequence bit is set and no byte is shifting out (TRSTAT); a
    // module still busy after 65,536 polls returns the carry set.
    lib_emit_global_label("__hbusx__wait_for_idle_");
    lib_emit_instructions({"Push.w W4", "Mov.w #65535,W4"});
    lib_emit_label("1");
    lib_emit_instruction("Bra $ + 2");
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Mov.w I2C1CON,W1", "And.w W1,#31,W0"});
    lib_emit_bra_nz("2f");
    lib_emit_instruction("Btss.w I2C1STAT,#PP_TRSTAT");
    lib_emit_bra("3f");
    lib_emit_label("2");
    lib_emit_instruction("Dec.w W4,W4");
    lib_emit_bra_c("1b");
    lib_emit_instructions({"pop.w W4", "bset.b SR,#0"});
    lib_emit_return();
    lib_emit_label("3");
    lib_emit_instructions({"bclr.b SR,#0", "pop.w W4"});
    lib_emit_return();

    lib_emit_global_label("_hbusx__send_nack");
    emit_sequence({"bset.w I2C1CON,#PP_ACKDT", "bset.w I2C1CON,#PP_ACKEN"});
    lib_emit_global_label("_hbusx__send_ack");
    emit_sequence({"bclr.w I2C1CON,#PP_ACKDT", "bset.w I2C1CON,#PP_ACKEN"});

    // A start begins a transfer afresh; the module's pins are made inputs for the module.
    lib_emit_global_label("_hbusx__send_start");
    emit_state_bits("bclr", {3});
    emit_make_input(hscl_pin);
    emit_make_input(hsda_pin);
    emit_sequence({"bset.w I2C1CON,#PP_SEN"});
    lib_emit_global_label("_hbusx__send_restart");
    emit_sequence({"bset.w I2C1CON,#PP_RSEN"});

    // The stop also ends the transfer's state for the next one.
    lib_emit_global_label("_hbusx__send_stop");
    lib_emit_rcall("__hbusx__wait_for_idle_");
    lib_emit_instruction("bset.w I2C1CON,#PP_PEN");
    lib_emit_rcall("__hbusx__wait_for_idle_");
    emit_state_bits("bclr", {6, 7, 5});
    emit_state_bits("bset", {2});
    lib_emit_return();

    // The byte sent, and the carry set when the module timed out or nobody acknowledged it.
    lib_emit_global_label("_hbusx__WriteByte");
    lib_emit_instruction("Mov.w W0,I2C1TRN");
    lib_emit_rcall("__hbusx__wait_for_idle_");
    lib_emit_instruction("Btsc.w I2C1STAT,#" + std::to_string(ackstat_bit));
    lib_emit_instruction("bset.b SR,#0");
    lib_emit_return();
}
