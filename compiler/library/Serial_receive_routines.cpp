#include "compiler/library/Serial_receive_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/Serial_routines.h"
#include "compiler/procedures/Declare_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string pin_bit(const Pin_setting& pin) {
    return ",#" + std::to_string(pin.pin);
}

// ---- RSIN ----

// The test that skips the next instruction while the RSIN pin is at the start bit's level:
// high for the inverted mode, low for the true one.
void emit_rsin_start_test() {
    const std::string port = lib_to_port_register_name(rsin_pin.port);
    lib_emit_instruction((rsin_mode == 1 ? "Btss.b " : "Btsc.b ") + port + pin_bit(rsin_pin));
}

void emit_rsin_pin_as_input() {
    lib_emit_instruction("Bset.b " + lib_to_tris_register_name(rsin_pin.port) + pin_bit(rsin_pin));
}

// A wait of so many cycles in line: repeats of the pad, nothing for none.
void emit_inline_cycles(std::int64_t cycles) {
    while (cycles > 0) {
        if (cycles == 1) {
            lib_emit_clrwdt_or_nop();
            return;
        }
        const std::int64_t n = std::min(cycles - 2, static_cast<std::int64_t>(max_repeat_count));
        lib_emit_instruction("Repeat #" + std::to_string(n));
        lib_emit_clrwdt_or_nop();
        cycles -= n + 2;
    }
}

// A bit delay too long for a repeat runs the cycle delay, which changes W2.
bool bit_delay_changes_w2() {
    const std::int64_t body = serial_bit_cycles(serial_baud) - serial_bit_loop_cycles;
    return body - 2 > static_cast<std::int64_t>(max_repeat_count);
}

// ---- The UARTs ----

struct Uart_receive_names {
    std::string_view plain;
    std::string_view timeout;
    std::string_view getbyte;
    std::string_view parity;
    std::string_view status;
    std::string_view receive_register;
    std::string_view pin_key;
    std::string_view clear_w0; // W0's low byte, which the count's borrow subtracts
    const Pin_setting* pin;
    const std::int32_t* parity_sense;
    const std::uint8_t* clear_overrun;
};

const Uart_receive_names& uart_receive_names(int uart) {
    static const std::array<Uart_receive_names, 4> names{{
        {"__hrsin1", "__hrsin1__to", "__hrsin1__getbyte", "__hserial1_calc_parity", "U1STA",
         "U1RXREG", "HRSIN_PIN", "Clr.b WREG0", &hrsin_pin, &hserial_parity, &hserial_clear},
        {"__hrsin2", "__hrsin2__to", "__hrsin2__getbyte", "__hserial2_calc_parity", "U2STA",
         "U2RXREG", "HRSIN2_PIN", "Clr.b WREG", &hrsin2_pin, &hserial2_parity, &hserial2_clear},
        {"__hrsin3", "__hrsin3__to", "__hrsin3__getbyte", "__hserial3_calc_parity", "U3STA",
         "U3RXREG", "HRSIN3_PIN", "Clr.b WREG", &hrsin3_pin, &hserial3_parity, &hserial3_clear},
        {"__hrsin4", "__hrsin4__to", "__hrsin4__getbyte", "__hserial4_calc_parity", "U4STA",
         "U4RXREG", "HRSIN4_PIN", "Clr.b WREG", &hrsin4_pin, &hserial4_parity, &hserial4_clear},
    }};
    return names.at(static_cast<std::size_t>(uart - 1));
}

// The receive pin an input on every call, when the program declared it; a receive overrun
// cleared, unless the program keeps it.
void emit_uart_receive_entry(const Uart_receive_names& u, const std::string& label) {
    lib_emit_global_label(label);
    if (key_declared_in_pass(u.pin_key))
        lib_emit_instruction("Bset.b " + lib_to_tris_register_name(u.pin->port) + pin_bit(*u.pin));
    if (*u.clear_overrun == 1) {
        const std::string status(u.status);
        lib_emit_instruction("Btsc.w " + status + ",#PP_OERR");
        lib_emit_instruction("Bclr.w " + status + ",#PP_OERR");
    }
}

// Polls for a byte, W2 counting the units the caller put in PRTA1 and W3 the passes of a unit.
// W0's low byte is cleared once before the loop (the borrow subtracts it, and a time-out
// returns it), so that a pass takes the eight cycles the unit's count is worked out for.
void write_hrsin_timeout_routine(int uart) {
    const Uart_receive_names& u = uart_receive_names(uart);
    request_library_routine(u.getbyte);
    emit_uart_receive_entry(u, std::string(u.timeout));
    lib_emit_instructions({"Push.d W2", "Mov.w PRTA1,W2", "Clr.w W3"});
    lib_emit_instruction(std::string(u.clear_w0));
    lib_emit_label("1");
    lib_emit_clrwdt_or_nop();
    lib_emit_instruction("Btss.w " + std::string(u.status) + ",#PP_URXDA");
    lib_emit_instruction("Bra 2f");
    lib_emit_instruction("Pop.d W2");
    lib_emit_bra(std::string(u.getbyte));
    lib_emit_label("2");
    lib_emit_instructions({"Dec.b WREG3", "Subb.b WREG3H", "Bra C,1b"});
    lib_emit_instructions({"Dec.b WREG2", "Subb.b WREG2H", "Bra C $ + 6"});
    lib_emit_instruction("Pop.d W2");
    lib_emit_return();
    mark_clock_dependent();
    lib_emit_instruction("Mov.w #" + std::to_string(ms_loop_count) + ",W3");
    lib_emit_instruction("Bra 1b");
}

// Waits on the status until a byte is there, then falls into the tail written after it.
void write_hrsin_routine(int uart) {
    const Uart_receive_names& u = uart_receive_names(uart);
    request_library_routine(u.getbyte);
    emit_uart_receive_entry(u, std::string(u.plain));
    lib_emit_clrwdt();
    lib_emit_instruction("Btss.w " + std::string(u.status) + ",#PP_URXDA");
    lib_emit_instruction("Bra $ - 2");
}

// The byte from the receive register. With parity, bit 0 of W4 is set for a byte of wrong
// parity and bit 7, the parity bit, is removed.
void write_hrsin_getbyte_routine(int uart) {
    const Uart_receive_names& u = uart_receive_names(uart);
    lib_emit_label(std::string(u.getbyte));
    lib_emit_instruction("Mov.b " + std::string(u.receive_register) + ",WREG");
    if (is_library_routine_required(u.parity)) {
        lib_emit_rcall(std::string(u.parity));
        if (*u.parity_sense == 0) lib_emit_instruction("Inc.b WREG4");
        lib_emit_instruction("And.b #127,W0");
    }
    lib_emit_set_carry();
    lib_emit_return();
}

} // namespace

// Polls the pin for a start bit, W2 counting the milliseconds of the time-out and W3 the passes
// of one: seven cycles a pass.
void write_rsin_timeout_routine() {
    request_library_routine("__rsin__getbyte");
    lib_emit_global_label("__rsin__to");
    lib_emit_instruction("Push.d W2");
    lib_emit_instruction("Mov.w #" + std::to_string(rsin_timeout) + ",W2");
    lib_emit_instruction("Clr.w W3");
    emit_rsin_pin_as_input();
    lib_emit_label("__rsinto_loop_");
    lib_emit_clrwdt_or_nop();
    emit_rsin_start_test();
    lib_emit_instruction("Bra 1f");
    lib_emit_instruction("Pop.d W2");
    lib_emit_bra("__rsin__getbyte");
    lib_emit_label("1");
    lib_emit_instructions({"Dec.w W3,W3", "Bra C,__rsinto_loop_", "Dec.w W2,W2", "Bra C,2f"});
    lib_emit_instruction("Pop.d W2");
    lib_emit_return();
    lib_emit_label("2");
    const double passes = std::trunc(144.0 * clock_mhz() * 0.5 - 1.0);
    lib_emit_instruction("Mov.w #" + std::to_string(static_cast<std::uint32_t>(passes)) + ",W3");
    lib_emit_instruction("Bra __rsinto_loop_");
}

// Waits without limit for a start bit, then falls into the tail written after it.
void write_rsin_routine() {
    request_library_routine("__rsin__getbyte");
    lib_emit_label("__rsin");
    emit_rsin_pin_as_input();
    lib_emit_clrwdt();
    emit_rsin_start_test();
    lib_emit_instruction("Bra $ - 2");
}

// Reached a few cycles after the start edge: waits a quarter bit, then samples each data bit
// a quarter into it, least significant first. The bit loop spends the software serial loop's
// cycles outside the shared bit delay, so that every pass lasts one bit.
void write_rsin_getbyte_routine() {
    request_library_routine("__sr__dly_");
    const std::string port = lib_to_port_register_name(rsin_pin.port);
    const std::int64_t bit = serial_bit_cycles(serial_baud);
    const bool save_w2 = bit_delay_changes_w2();
    lib_emit_label("__rsin__getbyte");
    if (save_w2) lib_emit_instruction("Push.d W2");
    lib_emit_instruction("Push.d W4");
    // From the start test that saw the edge to the first sample, outside this wait and the
    // bit delay: the skip 2, the pushes 2 each, the count's load 1, the call 2, the return 3
    // and the carry's clear 1, less the bit loop's 14; the test sees the edge about 3 cycles
    // after it on average over the two polling loops.
    const std::int64_t fixed = 2 + (save_w2 ? 2 : 0) + 2 + 1 + 2 + 3 + 1 - serial_bit_loop_cycles;
    emit_inline_cycles(std::llround(static_cast<double>(bit) / 4.0) - fixed - 3);
    lib_emit_instruction("Mov.w #8,W5");
    lib_emit_label("rx__l");
    lib_emit_rcall("__sr__dly_");
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_instruction((rsin_mode == 1 ? "Btss.b " : "Btsc.b ") + port + pin_bit(rsin_pin));
    lib_emit_set_carry();
    lib_emit_instruction("Rrc.b WREG4");
    // The pads make up the fourteen cycles.
    lib_emit_clrwdt_or_nop();
    lib_emit_clrwdt_or_nop();
    lib_emit_instruction("Dec.b WREG5");
    lib_emit_bra_nz("rx__l");
    // Into the stop bit.
    lib_emit_rcall("__sr__dly_");
    lib_emit_instruction("Mov.b WREG4,WREG");
    if (is_library_routine_required("__rsin__to")) lib_emit_set_carry();
    lib_emit_instruction("Pop.d W4");
    if (save_w2) lib_emit_instruction("Pop.d W2");
    lib_emit_return();
}

void write_hrsin1_timeout_routine() {
    write_hrsin_timeout_routine(1);
}
void write_hrsin1_routine() {
    write_hrsin_routine(1);
}
void write_hrsin1_getbyte_routine() {
    write_hrsin_getbyte_routine(1);
}
void write_hrsin2_timeout_routine() {
    write_hrsin_timeout_routine(2);
}
void write_hrsin2_routine() {
    write_hrsin_routine(2);
}
void write_hrsin2_getbyte_routine() {
    write_hrsin_getbyte_routine(2);
}
void write_hrsin3_timeout_routine() {
    write_hrsin_timeout_routine(3);
}
void write_hrsin3_routine() {
    write_hrsin_routine(3);
}
void write_hrsin3_getbyte_routine() {
    write_hrsin_getbyte_routine(3);
}
void write_hrsin4_timeout_routine() {
    write_hrsin_timeout_routine(4);
}
void write_hrsin4_routine() {
    write_hrsin_routine(4);
}
void write_hrsin4_getbyte_routine() {
    write_hrsin_getbyte_routine(4);
}
