#pragma once
// HSERIAL_CHANGEBAUD: a new baud rate for a UART at run time. The baud settings of the four
// UARTs that the start-up code loads are in procedures/Uart_baud_settings.

#include <array>
#include <cstdint>
#include <string>

// HSERIALn_CHANGEBAUD baud[, hint] for UART 1 to 4.
void compile_hserial1_changebaud();
void compile_hserial2_changebaud();
void compile_hserial3_changebaud();
void compile_hserial4_changebaud();

// The pass-start values.
void reset_uart_baud_pass_state();
// Everything zero, then the pass-start values.
void reset_uart_baud_change_state();
