#include "compiler/library/Serial_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A wait of T microseconds in line: a repeat of about T's cycles less its own two, nothing for
// none, or a call of the microsecond delay beyond the repeat's reach.
void emit_inline_us_delay(std::uint32_t us, bool save_registers) {
    const double cycles = std::trunc(static_cast<double>(us) * clock_mhz() * 0.5);
    const std::int64_t c = std::llabs(static_cast<std::int64_t>(cycles) - 2);
    if (c == 0) return;
    if (c <= static_cast<std::int64_t>(max_repeat_count)) {
        lib_emit_instruction("Repeat #" + std::to_string(c));
        lib_emit_clrwdt_or_nop();
        return;
    }
    request_library_routine("__delay__us_");
    if (save_registers) lib_emit_instructions({"Push.d W0", "Push.d W2"});
    lib_emit_instruction("Mov.w #" + std::to_string(us) + ",W0");
    lib_emit_call("__delay__us_");
    if (save_registers) lib_emit_instructions({"Pop.d W2", "Pop.d W0"});
}

// The body of a bit delay after its label: the bit's cycles less the bit loop's, so that the
// loop and the delay together last the bit. A repeat while it reaches, else the cycle delay,
// which takes its count in W3:W2 with W3 pushed (W2 and W3 are the caller's to change).
void emit_bit_delay_body(std::int64_t bit_cycles) {
    // From the call to the return: the call's 2 cycles and the return's 3 around the body.
    const std::int64_t body = bit_cycles - serial_bit_loop_cycles;
    if (body <= 0) {
        lib_emit_return();
        return;
    }
    if (body == 1) {
        lib_emit_clrwdt_or_nop();
        lib_emit_return();
        return;
    }
    if (body - 2 <= static_cast<std::int64_t>(max_repeat_count)) {
        lib_emit_instruction("Repeat #" + std::to_string(body - 2));
        lib_emit_clrwdt_or_nop();
        lib_emit_return();
        return;
    }
    // The push, the two loads and the branch take 5 cycles; the cycle delay burns its count
    // less one, its pop and return included.
    request_library_routine("__delay__cycles_");
    const std::int64_t count = body - 5 + 1 + 3;
    lib_emit_instruction("Push.w W3");
    lib_emit_instruction("Mov.w #" + std::to_string(count & 0xFFFF) + ",W2");
    lib_emit_instruction("Mov.w #" + std::to_string((count >> 16) & 0xFFFF) + ",W3");
    lib_emit_bra("__delay__cycles_");
}

std::string pin_bit(const Pin_setting& pin) {
    return ",#" + std::to_string(pin.pin);
}

// The RSOUT pin to the level of a 0 bit (the start bit's) or of a 1 bit (the stop bit's).
void emit_rsout_level(bool one) {
    const std::string latch = lib_to_latch_register_name(rsout_pin.port);
    const bool high = (rsout_mode == 1) != one;
    lib_emit_instruction((high ? "Bset.b " : "Bclr.b ") + latch + pin_bit(rsout_pin));
}

struct Uart_names {
    std::string_view transmit;
    std::string_view parity;
    std::string_view status;
    std::string_view transmit_register;
    std::string_view pin_key;
    std::string_view parity_key;
    const Pin_setting* pin;
    const std::int32_t* parity_sense;
    const std::uint32_t* pace;
};

const Uart_names& uart_names(int uart) {
    static const std::array<Uart_names, 4> names{{
        {"__hrsout1", "__hserial1_calc_parity", "U1STA", "U1TXREG", "HRSOUT_PIN", "HSERIAL_PARITY",
         &hrsout_pin, &hserial_parity, &hrsout_pace},
        {"__hrsout2", "__hserial2_calc_parity", "U2STA", "U2TXREG", "HRSOUT2_PIN",
         "HSERIAL2_PARITY", &hrsout2_pin, &hserial2_parity, &hrsout2_pace},
        {"__hrsout3", "__hserial3_calc_parity", "U3STA", "U3TXREG", "HRSOUT3_PIN",
         "HSERIAL3_PARITY", &hrsout3_pin, &hserial3_parity, &hrsout3_pace},
        {"__hrsout4", "__hserial4_calc_parity", "U4STA", "U4TXREG", "HRSOUT4_PIN",
         "HSERIAL4_PARITY", &hrsout4_pin, &hserial4_parity, &hrsout4_pace},
    }};
    return names.at(static_cast<std::size_t>(uart - 1));
}

// Waits while the transmit buffer is full, then hands the byte over; with parity its bit 7 is
// the parity bit of the seven below. W4, which the count takes, is kept for the caller.
void write_hrsout_routine(int uart) {
    const Uart_names& u = uart_names(uart);
    const std::string status(u.status);
    lib_emit_global_label(std::string(u.transmit));
    if (key_declared_in_pass(u.pin_key))
        lib_emit_instruction("Bclr.b " + lib_to_tris_register_name(u.pin->port) + pin_bit(*u.pin));
    const bool parity = is_library_routine_required(u.parity);
    if (parity) {
        lib_emit_instructions({"Push.w W1", "Push.d W2", "Push.w W4", "And.b #127,W0"});
        lib_emit_rcall(std::string(u.parity));
        lib_emit_instruction(*u.parity_sense == 0 ? "Btss.b WREG4,#0" : "Btsc.b WREG4,#0");
        lib_emit_instruction("Ior.b #128,W0");
    }
    lib_emit_clrwdt();
    lib_emit_instruction("Btsc.w " + status + ",#PP_UTXBF");
    lib_emit_instruction("Bra $ - 2");
    lib_emit_instruction("Mov.b WREG," + std::string(u.transmit_register));
    if (parity) lib_emit_instructions({"Pop.w W4", "Pop.d W2", "Pop.w W1"});
    emit_inline_us_delay(*u.pace, true);
    lib_emit_return();
}

// The number of 1 bits of the byte in W0 into W4; W2 and W3 kept.
void write_calc_parity_routine(int uart) {
    lib_emit_label(std::string(uart_names(uart).parity));
    lib_emit_instructions(
        {"Push.d W2", "Mov.b W0,W2", "Mov.w #8,W3", "Mov.w #0,W4", "Bclr.w SR,#0"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Rrc.b WREG2", "Btsc.w SR,#0", "Inc.w W4,W4", "Dec.w W3,W3", "Bra NZ, 1b", "Pop.d W2"});
    lib_emit_return();
}

} // namespace

std::int64_t serial_bit_cycles(std::uint32_t baud) {
    if (baud == 0) baud = 1;
    return std::llround(clock_mhz() * 1000000.0 * 0.5 / static_cast<double>(baud));
}

// Ten bits through one loop, the start bit as a 0 and the stop bit as a 1, so that every bit
// lasts the loop and the delay: from each edge to the next the same cycles on either path.
void write_rsout_routine() {
    const bool own_delay = rsout_baud > 1;
    const std::string delay = own_delay ? "rsout_sr__dly" : "__sr__dly_";
    request_library_routine(delay);
    request_library_routine("__send__byte_");
    lib_emit_global_label("__rsout");
    lib_emit_instructions({"Push.w W0", "Push.d W4", "Push.d W2"});
    lib_emit_instruction("Bclr.b " + lib_to_tris_register_name(rsout_pin.port) +
                         pin_bit(rsout_pin));
    lib_emit_instructions({"Ze W0,W4", "Sl.w W4,W4", "Bset.w W4,#9", "Mov.w #10,W5"});
    lib_emit_label("rsout__loop");
    lib_emit_instruction("Lsr.w W4,W4");
    lib_emit_bra_c("rsout__bitover");
    // The pad puts the 0 edge at the loop's fourth cycle, where the taken branch puts the 1.
    lib_emit_clrwdt_or_nop();
    emit_rsout_level(false);
    lib_emit_rcall(delay);
    lib_emit_bra("rsout__skip");
    lib_emit_label("rsout__bitover");
    emit_rsout_level(true);
    lib_emit_rcall(delay);
    lib_emit_clrwdt_or_nop();
    lib_emit_clrwdt_or_nop();
    lib_emit_label("rsout__skip");
    lib_emit_instruction("Dec.w W5,W5");
    lib_emit_bra_nz("rsout__loop");
    if (rsout_pace != 0) emit_inline_us_delay(rsout_pace, false);
    lib_emit_instructions({"Pop.d W2", "Pop.d W4", "Pop.w W0"});
    lib_emit_return();
}

void write_rsout_delay_routine() {
    lib_emit_label("rsout_sr__dly");
    emit_bit_delay_body(serial_bit_cycles(rsout_baud));
}

void write_serial_bit_delay_routine() {
    lib_emit_label("__sr__dly_");
    emit_bit_delay_body(serial_bit_cycles(serial_baud));
}

void write_hrsout1_routine() {
    write_hrsout_routine(1);
}
void write_hrsout2_routine() {
    write_hrsout_routine(2);
}
void write_hrsout3_routine() {
    write_hrsout_routine(3);
}
void write_hrsout4_routine() {
    write_hrsout_routine(4);
}
void write_hserial1_calc_parity_routine() {
    write_calc_parity_routine(1);
}
void write_hserial2_calc_parity_routine() {
    write_calc_parity_routine(2);
}
void write_hserial3_calc_parity_routine() {
    write_calc_parity_routine(3);
}
void write_hserial4_calc_parity_routine() {
    write_calc_parity_routine(4);
}

void mark_uarts_in_use() {
    for (int uart = 1; uart <= 4; ++uart) {
        const std::string n = std::to_string(uart);
        if (is_library_routine_required("__hrsout" + n) ||
            is_library_routine_required("__hrsin" + n) ||
            is_library_routine_required("__hrsin" + n + "__to"))
            uart_in_use.at(static_cast<std::size_t>(uart - 1)) = 1;
    }
}
