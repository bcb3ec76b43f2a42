#pragma once
// HSERIAL_CHANGEBAUD: a new baud rate for a UART at run time; and the baud settings of the
// four UARTs that the start-up code loads.

#include <array>
#include <cstdint>

// HSERIALn_CHANGEBAUD baud[, hint] for UART 1 to 4.
void compile_hserial1_changebaud();
void compile_hserial2_changebaud();
void compile_hserial3_changebaud();
void compile_hserial4_changebaud();

// One UART's declared baud as the start-up code writes it: the baud register value, the mode
// word (0x8800 for the divisor 16, 0x8808 for the divisor 4), and the actual baud and its error
// for the comment lines.
struct Uart_baud_setting {
    std::int32_t brg = 0;
    std::int32_t mode_word = 0;
    double actual_baud = 0;
    double error_percent = 0;
};

// Per UART 1 to 4: 1 once a routine of that UART was written, so that the start-up code sets it
// up. Cleared at every pass start.
extern std::array<std::uint8_t, 4> uart_in_use;
// Per UART 1 to 4 (index 0 to 3). UARTs 1 and 2 get BRG 1665 and mode word 0x8808 at every pass
// start; UARTs 3 and 4 keep what they hold.
extern std::array<Uart_baud_setting, 4> uart_baud_settings;

// The pass-start values.
void reset_uart_baud_pass_state();
// Everything zero, then the pass-start values.
void reset_uart_baud_change_state();
