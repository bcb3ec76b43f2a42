#pragma once
// The baud settings of the four UARTs that DECLARE writes and the start-up code loads, the
// baud register arithmetic, and whether the device has a UART.

#include <array>
#include <cstdint>
#include <string>

// Whether the device has UART n (1 to 4); reports "Microcontroller does not contain a USART"
// for UART 1, "No <n>th USART on this microcontroller" for the others, when it has not.
bool device_has_uart(int uart);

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

// What compute_baud_divisor leaves besides the actual baud: the baud register value and the
// error of the actual baud's integer part against the requested one, in percent.
struct Baud_calc_result {
    std::int32_t brg = 0;
    double error_percent = 0;
};
extern Baud_calc_result baud_calc_result;

// The actual baud from the instruction clock (xtal_mhz / 2) divided by divisor (16 or 4) and
// by BRG + 1, BRG the nearest value for the baud, at most 65535. A result that is not a
// number gives BRG 34, error 0 and actual 0.
double compute_baud_divisor(std::uint32_t baud, std::uint32_t divisor);
// The setting of the divisor with the smaller error for the baud (0 taken as 1); on equal
// errors the divisor 16.
Uart_baud_setting uart_baud_setting_for(std::uint32_t baud);
// "#.##": at most two decimals, no trailing zeros, no zero integer part (0.15625 is ".16").
std::string two_decimal_text(double value);
