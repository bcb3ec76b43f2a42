#include "compiler/library/Software_i2c_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cmath>
#include <string>

namespace {

// A line's registers as the byte forms of the bit instructions take them: a pin from 8 up in
// the port's "H" byte with its bit less 8.
struct Line {
    Lib_byte_pin tris, latch, port;
};

Line line_of(const Pin_setting& pin) {
    return {lib_byte_pin(lib_to_tris_register_name(pin.port), pin.pin),
            lib_byte_pin(lib_to_latch_register_name(pin.port), pin.pin),
            lib_byte_pin(lib_to_port_register_name(pin.port), pin.pin)};
}

std::string bit_of(const Lib_byte_pin& at) {
    return at.reg + ",#" + std::to_string(at.bit);
}

void bset(const Lib_byte_pin& at) {
    lib_emit_instruction("Bset.b " + bit_of(at));
}
void bclr(const Lib_byte_pin& at) {
    lib_emit_instruction("Bclr.b " + bit_of(at));
}

// The bit delay: one repeated Nop, its count chosen by the crystal, twice on a slow bus. From
// Xtal 48 up a read's clock low (one delay and the loop) would fall short of 1.3 us.
void emit_bit_delay() {
    const double whole = std::trunc(clock_mhz());
    const std::string count = whole < 32 ? "12" : whole < 48 ? "24" : "48";
    const int pairs = slow_bus == 1 ? 2 : 1;
    for (int k = 0; k < pairs; ++k) {
        lib_emit_instruction("Repeat #" + count);
        lib_emit_instruction("Nop");
    }
}

// The four equates that name the bus pins for the program's own code.
void emit_pin_equates() {
    lib_emit_line("SDA_PORT = " + sda_pin.port);
    lib_emit_line("SDA_PIN = " + std::to_string(sda_pin.pin));
    lib_emit_line("SCL_PORT = " + scl_pin.port);
    lib_emit_line("SCL_PIN = " + std::to_string(scl_pin.pin));
}

bool read_block_written() {
    return is_library_routine_required("busin__with_stop") &&
           !is_library_routine_suppressed("busin__with_stop");
}

void emit_state_bits(const char* op, std::initializer_list<int> bits) {
    for (int bit : bits) lib_emit_instruction(std::string(op) + ".b BPF,#" + std::to_string(bit));
}

// A failed transfer drops the byte: the test every entry starts with.
void emit_failure_test() {
    lib_emit_instruction("Btsc.b BPF,#3");
    lib_emit_bra("_busx__dropped");
}

void emit_line_primitives() {
    const Line sda = line_of(sda_pin);
    const Line scl = line_of(scl_pin);
    lib_emit_label("_busx__clock_low");
    bclr(scl.tris);
    bclr(scl.latch);
    lib_emit_bra("_busx__return");
    lib_emit_label("_busx__clock_high");
    if (bus_scl == 0) {
        bset(scl.tris);
    } else {
        // The latch first: a released clock made an output with its latch low would pulse low.
        bset(scl.latch);
        bclr(scl.tris);
    }
    lib_emit_bra("_busx__return");
    lib_emit_label("_busx__data_high");
    bset(sda.tris);
    lib_emit_bra("_busx__return");
    lib_emit_label("_busx__data_low");
    bclr(sda.tris);
    bclr(sda.latch);
    lib_emit_label("_busx__return");
    emit_bit_delay();
    lib_emit_return();
}

} // namespace

void write_busin_no_stop_ack_routine() {
    lib_emit_label("busin__no_stop_ack");
    emit_failure_test();
    emit_state_bits("Bclr", {4});
    emit_state_bits("Bset", {5, 6, 7, 2});
    lib_emit_bra("_busin__get_byte");
}

void write_busin_routines() {
    // The read entries end in the write block's exit and call its subroutines.
    request_library_routine("busout__with_stop");
    emit_pin_equates();
    lib_emit_global_label("busin__with_stop");
    emit_state_bits("Bset", {4});
    lib_emit_bra("_busin__stop_after_byte");
    lib_emit_global_label("busin__no_stop");
    emit_state_bits("Bclr", {4});
    lib_emit_global_label("_busin__stop_after_byte");
    emit_failure_test();
    // The first read of a transfer sends the start and the control byte for reading.
    lib_emit_instruction("Btsc.b BPF,#5");
    lib_emit_bra("_busx__ll2");
    emit_state_bits("Bset", {5});
    lib_emit_call("_busout_send_start_and_command");
    lib_emit_bra_c("_busx__failed");
    lib_emit_label("_busx__ll2");
    emit_state_bits("Bclr", {2});
    lib_emit_label("_busin__get_byte");
    lib_emit_instruction("Mov #8,W5");
    lib_emit_label("_busin__read_loop");
    lib_emit_call("_busx__getbit");
    lib_emit_instruction("Rlc.b WREG3");
    lib_emit_instruction("Dec.b WREG5");
    lib_emit_bra_nz("_busin__read_loop");
    lib_emit_instruction("Btsc.b BPF,#2");
    lib_emit_bra("_busx__ll8");
    // An acknowledge holds the data line low through the ninth clock; the last byte leaves it
    // released (a not-acknowledge) and a stop follows.
    lib_emit_instruction("Btsc.b BPF,#4");
    lib_emit_bra("_busx__ll6");
    lib_emit_label("busx__send_ack");
    lib_emit_label("busout__send_Ack");
    lib_emit_call("_busx__data_low");
    lib_emit_label("_busx__ll6");
    lib_emit_call("_busx__clock_high");
    lib_emit_call("_busx__clock_low");
    lib_emit_instruction("Btsc.b BPF,#4");
    lib_emit_call("busx__send_stop");
    lib_emit_label("_busx__ll8");
    lib_emit_call("_busx__data_high");
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_instruction("Mov.b WREG3,WREG");
    lib_emit_bra("_busout__exit");
}

void write_busout_no_start_routine() {
    lib_emit_global_label("busout__with_no_start");
    emit_failure_test();
    // A stop after an earlier transfer's last byte does not carry over to this one.
    emit_state_bits("Bclr", {4});
    emit_state_bits("Bset", {5, 6, 7});
    lib_emit_bra("busout__stop_after_byte");
}

void write_busout_routines() {
    if (!read_block_written()) emit_pin_equates();
    lib_emit_global_label("busout__with_stop");
    emit_state_bits("Bset", {4});
    lib_emit_bra("busout__stop_after_byte");
    lib_emit_global_label("busout__with_start_and_stop");
    emit_state_bits("Bclr", {4});
    lib_emit_global_label("busout__stop_after_byte");
    emit_failure_test();
    // The first byte after a stop is the control byte: held, nothing sent.
    lib_emit_instruction("Btsc.b BPF,#6");
    lib_emit_bra("_busx__ll10");
    lib_emit_instruction("And.b #254,W0");
    lib_emit_instruction("Mov.b WREG,GPR");
    emit_state_bits("Bset", {6});
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_bra("_busout__exit");
    lib_emit_label("_busx__ll10");
    lib_emit_instruction("Btsc.b BPF,#7");
    lib_emit_bra("_busx__ll12");
    lib_emit_instruction("Mov.b WREG,WREG3H");
    emit_state_bits("Bset", {7});
    lib_emit_call("_busout_send_start_and_command");
    lib_emit_bra_c("_busx__failed");
    lib_emit_instruction("Mov.b WREG3H,WREG");
    lib_emit_label("_busx__ll12");
    lib_emit_call("_busout__write_byte");
    lib_emit_bra_c("_busx__failed");
    lib_emit_instruction("Btss.b BPF,#4");
    lib_emit_bra("_busout__exit");
    lib_emit_bra("busx__send_stop");
    // A byte without acknowledge ends the transfer, and the command's later bytes are dropped.
    lib_emit_label("_busx__failed");
    emit_state_bits("Bset", {3});
    lib_emit_label("busx__send_stop");
    lib_emit_call("_busx__data_low");
    lib_emit_call("_busx__clock_high");
    emit_state_bits("Bclr", {6, 7, 5, 2});
    lib_emit_call("_busx__data_high");
    lib_emit_label("_busout__exit");
    lib_emit_instruction("Bset.b WREG4,#0");
    lib_emit_instruction("Btss.w SR,#0");
    lib_emit_instruction("Bclr.b WREG4,#0");
    lib_emit_return();
    lib_emit_label("_busx__dropped");
    lib_emit_instruction("Clr.w W0");
    lib_emit_instruction("Bset.w SR,#0");
    lib_emit_bra("_busout__exit");
    // The byte dispatcher's entry: the number and text routines hold values in the registers
    // the bus routines change.
    lib_emit_label("_busout__send_kept");
    lib_emit_instructions({"Push.w W0", "Push.w W3", "Push.d W4"});
    lib_emit_call("busout__with_start_and_stop");
    lib_emit_instructions({"Pop.d W4", "Pop.w W3", "Pop.w W0"});
    lib_emit_return();
    lib_emit_label("_busout_send_start_and_command");
    lib_emit_call("busx__send_start");
    lib_emit_instruction("Mov.b GPR,WREG");
    lib_emit_instruction("Bset.b WREG0,#0");
    lib_emit_instruction("Btss.b BPF,#5");
    lib_emit_instruction("Bclr.b WREG0,#0");
    lib_emit_label("_busout__write_byte");
    lib_emit_instruction("Mov.b WREG,WREG3");
    lib_emit_instruction("Mov #8,W5");
    lib_emit_label("_busout__write_loop");
    lib_emit_instruction("Rlc.b WREG3");
    lib_emit_call("_busx__data_high");
    lib_emit_instruction("Btss.w SR,#0");
    lib_emit_call("_busx__data_low");
    lib_emit_call("_busx__clock_high");
    lib_emit_call("_busx__clock_low");
    lib_emit_instruction("Dec.b WREG5");
    lib_emit_bra_nz("_busout__write_loop");
    lib_emit_call("_busx__data_high");
    // The ninth clock: the carry takes the data line, set when the slave did not acknowledge.
    lib_emit_label("_busx__getbit");
    lib_emit_call("_busx__clock_high");
    lib_emit_instruction("Repeat #4");
    lib_emit_instruction("Nop");
    lib_emit_instruction("Bclr.b SR,#0");
    lib_emit_instruction("Btsc.b " + bit_of(line_of(sda_pin).port));
    lib_emit_instruction("Bset.b SR,#0");
    lib_emit_call("_busx__clock_low");
    lib_emit_return();
    // A start: the data line falls while the clock is high. It begins a transfer afresh.
    lib_emit_label("busx__send_start");
    emit_state_bits("Bclr", {3});
    lib_emit_call("_busx__data_high");
    lib_emit_call("_busx__clock_high");
    lib_emit_call("_busx__data_low");
    emit_line_primitives();
}

void write_busout_send_nack_routine() {
    const Line sda = line_of(sda_pin);
    const Line scl = line_of(scl_pin);
    lib_emit_global_label("busout__send_nack");
    bset(sda.tris);
    if (bus_scl != 0) {
        bset(scl.latch);
        bclr(scl.tris);
    } else {
        bset(scl.tris);
    }
    emit_bit_delay();
    bclr(scl.latch);
    if (bus_scl == 0) bclr(scl.tris);
    lib_emit_instruction("Bra $ + 2");
    bset(scl.tris);
    lib_emit_return();
}

// The bus on the pins a command names: PRTA1/PINM1 the data pin, PRTA2/PINM2 the clock pin,
// each a port register's address and a one-bit mask; the direction register lies two bytes
// below the port register, the latch two above.
namespace {

// The delay after a line change. The crystal chooses the count, and a slow bus a second pair;
// from Xtal 64 a read's clock low (one delay and the loop) would fall short of 1.3 us.
void emit_pin_bus_delay() {
    const double xtal = clock_mhz();
    const auto count = [xtal](bool longer) { return xtal >= 64.0 ? "48" : longer ? "24" : "12"; };
    lib_emit_instruction(std::string("Repeat #") + count(xtal > 40.0));
    lib_emit_instruction("Nop");
    if (i2c_slow_bus == 1) {
        lib_emit_instruction(std::string("Repeat #") + count(xtal >= 40.0));
        lib_emit_instruction("Nop");
    }
}

// A wrapper entry: the caller's W1, W2 and W8 to W11 kept around the body, the pins loaded.
void emit_kept_body(const std::string& body) {
    lib_emit_instructions({"Push.w W1", "Push.w W2", "Push.d W8", "Push.d W10"});
    lib_emit_instructions(
        {"Mov.w PRTA1,W8", "Mov.w PINM1,W9", "Mov.w PRTA2,W10", "Mov.w PINM2,W11"});
    lib_emit_rcall(body);
    lib_emit_bra("_i2cx__restore");
}

void emit_pin_failure_test() {
    lib_emit_instruction("Btsc.b BPF,#3");
    lib_emit_bra("_i2cx__dropped");
}

// Each primitive changes only its own line's bits: the latch's bit is cleared (or set) in the
// latch itself, before the pin becomes an output, so no other pin's latch takes its level and
// the data line is never driven high.
void emit_pin_line_primitives() {
    lib_emit_label("_i2cx__clock_low");
    lib_emit_instructions({"Com.w W11,W2", "Inc2.w W10,W1", "And.w W2,[W1],[W1]", "Dec2.w W10,W1",
                           "And.w W2,[W1],[W1]"});
    lib_emit_bra("_i2cx__return");
    lib_emit_label("_i2cx__clock_high");
    if (i2c_bus_scl == 1)
        lib_emit_instructions({"Inc2.w W10,W1", "Ior.w W11,[W1],[W1]", "Com.w W11,W2",
                               "Dec2.w W10,W1", "And.w W2,[W1],[W1]"});
    else
        lib_emit_instructions({"Dec2.w W10,W2", "Ior.w W11,[W2],[W2]"});
    lib_emit_bra("_i2cx__return");
    lib_emit_label("_i2cx__data_high");
    lib_emit_instructions({"Dec2.w W8,W2", "Ior.w W9,[W2],[W2]"});
    lib_emit_bra("_i2cx__return");
    lib_emit_label("_i2cx__data_low");
    lib_emit_instructions({"Com.w W9,W2", "Inc2.w W8,W1", "And.w W2,[W1],[W1]", "Dec2.w W8,W1",
                           "And.w W2,[W1],[W1]"});
    lib_emit_label("_i2cx__return");
    emit_pin_bus_delay();
    lib_emit_return();
}

} // namespace

void write_i2cin_routines() {
    // The read entries end in the write block's exit and call its subroutines.
    request_library_routine("i2cout__with_stop");
    lib_emit_global_label("i2cin__with_stop");
    emit_state_bits("Bset", {4});
    lib_emit_bra("_i2cin__stop_after_byte");
    lib_emit_global_label("i2cin__no_stop");
    emit_state_bits("Bclr", {4});
    lib_emit_label("_i2cin__stop_after_byte");
    emit_pin_failure_test();
    emit_kept_body("_i2cin__read_byte");
    lib_emit_label("_i2cin__read_byte");
    // The first read of a transfer sends the start and the control byte for reading.
    lib_emit_instruction("Btsc.b BPF,#5");
    lib_emit_bra("_i2cx__ll2");
    emit_state_bits("Bset", {5});
    lib_emit_rcall("_i2cout_send_start_and_command");
    lib_emit_bra_c("_i2cx__failed");
    lib_emit_label("_i2cx__ll2");
    emit_state_bits("Bclr", {2});
    lib_emit_label("_i2cin__get_byte");
    lib_emit_instruction("Mov #8,W5");
    lib_emit_label("_i2cin__read_loop");
    lib_emit_rcall("_i2cx__getbit");
    lib_emit_instruction("Rlc.b WREG3");
    lib_emit_instruction("Dec.b WREG5");
    lib_emit_bra_nz("_i2cin__read_loop");
    lib_emit_instruction("Btsc.b BPF,#2");
    lib_emit_bra("_i2cx__ll8");
    // An acknowledge holds the data line low through the ninth clock; the last byte leaves it
    // released (a not-acknowledge) and a stop follows.
    lib_emit_instruction("Btsc.b BPF,#4");
    lib_emit_bra("_i2cx__ll6");
    lib_emit_label("_i2cx__send_ack");
    lib_emit_rcall("_i2cx__data_low");
    lib_emit_label("_i2cx__ll6");
    lib_emit_rcall("_i2cx__clock_high");
    lib_emit_rcall("_i2cx__clock_low");
    lib_emit_instruction("Btsc.b BPF,#4");
    lib_emit_rcall("_i2cx__stop");
    lib_emit_label("_i2cx__ll8");
    lib_emit_rcall("_i2cx__data_high");
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_instruction("Mov.b WREG3,WREG");
    lib_emit_bra("_i2cout__exit");
}

void write_i2cout_no_start_routine() {
    request_library_routine("i2cout__with_stop");
    lib_emit_global_label("i2cout__with_no_start");
    emit_pin_failure_test();
    // A stop after an earlier transfer's last byte does not carry over to this one.
    emit_state_bits("Bclr", {4});
    emit_state_bits("Bset", {5, 6, 7});
    lib_emit_bra("i2cout__stop_after_byte");
}

void write_i2cout_routines() {
    lib_emit_global_label("i2cout__with_stop");
    emit_state_bits("Bset", {4});
    lib_emit_bra("i2cout__stop_after_byte");
    lib_emit_global_label("i2cout__no_stop");
    emit_state_bits("Bclr", {4});
    lib_emit_label("i2cout__stop_after_byte");
    emit_pin_failure_test();
    emit_kept_body("_i2cout__byte");
    lib_emit_label("_i2cout__byte");
    // The first byte after a stop is the control byte: held, nothing sent.
    lib_emit_instruction("Btsc.b BPF,#6");
    lib_emit_bra("_i2cx__ll10");
    lib_emit_instruction("And.b #254,W0");
    lib_emit_instruction("Mov.b WREG,GPR");
    emit_state_bits("Bset", {6});
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_bra("_i2cout__exit");
    lib_emit_label("_i2cx__ll10");
    lib_emit_instruction("Btsc.b BPF,#7");
    lib_emit_bra("_i2cx__ll12");
    lib_emit_instruction("Mov.b WREG,WREG3H");
    emit_state_bits("Bset", {7});
    lib_emit_rcall("_i2cout_send_start_and_command");
    lib_emit_bra_c("_i2cx__failed");
    lib_emit_instruction("Mov.b WREG3H,WREG");
    lib_emit_label("_i2cx__ll12");
    lib_emit_rcall("_i2cout__write_byte");
    lib_emit_bra_c("_i2cx__failed");
    lib_emit_instruction("Btss.b BPF,#4");
    lib_emit_bra("_i2cout__exit");
    lib_emit_bra("_i2cx__stop");
    // A byte without acknowledge ends the transfer, and the command's later bytes are dropped.
    lib_emit_label("_i2cx__failed");
    emit_state_bits("Bset", {3});
    lib_emit_label("_i2cx__stop");
    lib_emit_rcall("_i2cx__data_low");
    lib_emit_rcall("_i2cx__clock_high");
    emit_state_bits("Bclr", {6, 7, 5, 2});
    lib_emit_rcall("_i2cx__data_high");
    lib_emit_label("_i2cout__exit");
    lib_emit_instruction("Bset.b WREG4,#0");
    lib_emit_instruction("Btss.w SR,#0");
    lib_emit_instruction("Bclr.b WREG4,#0");
    lib_emit_return();
    lib_emit_label("_i2cx__dropped");
    lib_emit_instruction("Clr.w W0");
    lib_emit_instruction("Bset.w SR,#0");
    lib_emit_bra("_i2cout__exit");
    // The stop the commands call after bytes another routine sent.
    lib_emit_label("_i2cx__send_stop");
    emit_kept_body("_i2cx__stop");
    lib_emit_label("_i2cx__restore");
    lib_emit_instructions({"Pop.d W10", "Pop.d W8", "Pop.w W2", "Pop.w W1"});
    lib_emit_return();
    // The byte dispatcher's entry: the number and text routines hold values in W0, W3, W4 and
    // W5, which the bus routines change.
    lib_emit_label("_i2cout__send_kept");
    lib_emit_instructions({"Push.w W0", "Push.w W3", "Push.d W4"});
    lib_emit_call("i2cout__no_stop");
    lib_emit_instructions({"Pop.d W4", "Pop.w W3", "Pop.w W0"});
    lib_emit_return();
    lib_emit_label("_i2cout_send_start_and_command");
    lib_emit_rcall("_i2cx__send_start");
    lib_emit_instruction("Mov.b GPR,WREG");
    lib_emit_instruction("Bset.b WREG0,#0");
    lib_emit_instruction("Btss.b BPF,#5");
    lib_emit_instruction("Bclr.b WREG0,#0");
    lib_emit_label("_i2cout__write_byte");
    lib_emit_instruction("Mov.b WREG,WREG3");
    lib_emit_instruction("Mov #8,W5");
    // The primitives change the carry: the line is released before the bit is shifted out.
    lib_emit_label("_i2cout__write_loop");
    lib_emit_rcall("_i2cx__data_high");
    lib_emit_instruction("Rlc.b WREG3");
    lib_emit_instruction("Btss.w SR,#0");
    lib_emit_rcall("_i2cx__data_low");
    lib_emit_rcall("_i2cx__clock_high");
    lib_emit_rcall("_i2cx__clock_low");
    lib_emit_instruction("Dec.b WREG5");
    lib_emit_bra_nz("_i2cout__write_loop");
    lib_emit_rcall("_i2cx__data_high");
    // The ninth clock: the carry takes the data line, set when the slave did not acknowledge;
    // the clock's fall would change it, so it is kept on the stack meanwhile.
    lib_emit_label("_i2cx__getbit");
    lib_emit_rcall("_i2cx__clock_high");
    lib_emit_instruction("Repeat #4");
    lib_emit_instruction("Nop");
    lib_emit_instructions({"And.w W9,[W8],W1", "Mov.w #65535,W2", "Add.w W2,W1,W1", "Push SR"});
    lib_emit_rcall("_i2cx__clock_low");
    lib_emit_instruction("Pop SR");
    lib_emit_return();
    // A start: the data line falls while the clock is high. It begins a transfer afresh.
    lib_emit_label("_i2cx__send_start");
    emit_state_bits("Bclr", {3});
    lib_emit_rcall("_i2cx__data_high");
    lib_emit_rcall("_i2cx__clock_high");
    lib_emit_rcall("_i2cx__data_low");
    emit_pin_line_primitives();
}
