/*
 * Works out UART baud register values from the crystal clock, formats figures as short decimal
 * text and tells whether the device has a given UART. uart_baud_setting_for runs
 * compute_baud_divisor for divisor 16, then for 4, and keeps the setting with the smaller error.
 * The register value and the error come back through the shared baud_calc_result, which each call
 * overwrites, so a caller must copy it before the next call.
 */
#include "compiler/procedures/Uart_baud_settings.h"

#include "compiler/core/Declare_setting_values.h"
#include "compiler/scan/Diagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

std::array<std::uint8_t, 4> uart_in_use{};
std::array<Uart_baud_setting, 4> uart_baud_settings{};

Baud_calc_result baud_calc_result;

// A declared baud is worked out here whether or not a UART is used: the code that loads the
// divisor marks the clock.
double compute_baud_divisor(std::uint32_t baud, std::uint32_t divisor) {
    const double fcy = xtal_mhz * 1000000.0 * 0.5;
    // Adding 0.5 before the truncation below rounds to the nearest register value. With xtal_mhz
    // 64, baud 9600 and divisor 16, fcy is 32000000 and nearest 207.83: BRG 207, actual 9615.38,
    // error 0.15625.
    const double nearest = fcy / baud / divisor - 1.0 + 0.5;
    if (!std::isfinite(nearest)) {
        baud_calc_result = {34, 0.0};
        return 0.0;
    }
    // A baud too low for the clock gets the largest divisor the register holds, so that the
    // error figure is the one the register really gives.
    const double limited = std::clamp(std::trunc(nearest), 0.0, 65535.0);
    const auto brg = static_cast<std::int32_t>(limited);
    const double actual = fcy / static_cast<double>((brg + 1) * static_cast<std::int32_t>(divisor));
    if (!std::isfinite(actual)) {
        baud_calc_result = {34, 0.0};
        return 0.0;
    }
    const double error = std::fabs(std::trunc(actual) - baud) / baud * 100.0;
    baud_calc_result = {brg, error};
    return actual;
}

Uart_baud_setting uart_baud_setting_for(std::uint32_t baud) {
    if (baud == 0) baud = 1;
    const double actual16 = compute_baud_divisor(baud, 16);
    const Baud_calc_result by16 = baud_calc_result;
    const double actual4 = compute_baud_divisor(baud, 4);
    const Baud_calc_result by4 = baud_calc_result;
    if (by16.error_percent > by4.error_percent)
        return {by4.brg, 0x8808, actual4, by4.error_percent};
    return {by16.brg, 0x8800, actual16, by16.error_percent};
}

std::string two_decimal_text(double value) {
    // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 becomes 200
    // and gives "2". The sign is dropped.
    const auto hundredths = static_cast<std::uint64_t>(std::llround(std::fabs(value) * 100.0));
    const std::uint64_t whole = hundredths / 100;
    const std::uint64_t fraction = hundredths % 100;
    std::string text = whole == 0 ? "" : std::to_string(whole);
    if (fraction != 0) {
        std::string digits = {static_cast<char>('0' + fraction / 10),
                              static_cast<char>('0' + fraction % 10)};
        if (digits[1] == '0') digits.pop_back();
        text += "." + digits;
    }
    return text.empty() ? "0" : text;
}

// The result is the same in every pass, but the message is listed in pass 3 alone.
bool device_has_uart(int uart) {
    if (uart == 1 && uart_count == 0) {
        report_error_pass3(error_code::no_usart);
        return false;
    }
    static constexpr std::array<std::string_view, 4> ordinals = {"", "2nd", "3rd", "4th"};
    if (uart_count < uart) {
        report_error(3, error_code::no_peripheral,
                     std::string(ordinals.at(static_cast<std::size_t>(uart - 1))) + " USART");
        return false;
    }
    return true;
}
