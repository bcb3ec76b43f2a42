#include "compiler/io/Uart_baud_change.h"

#include "compiler/scan/Diagnostics.h"

std::array<std::uint8_t, 4> uart_in_use{};
std::array<Uart_baud_setting, 4> uart_baud_settings{};

void compile_hserial1_changebaud() {
    not_built_yet("compile_hserial1_changebaud");
}

void compile_hserial2_changebaud() {
    not_built_yet("compile_hserial2_changebaud");
}

void compile_hserial3_changebaud() {
    not_built_yet("compile_hserial3_changebaud");
}

void compile_hserial4_changebaud() {
    not_built_yet("compile_hserial4_changebaud");
}

void reset_uart_baud_pass_state() {
    uart_in_use.fill(0);
    // A UART used without a declared baud still gets a working divisor and mode.
    for (std::size_t uart = 0; uart < 2; ++uart) {
        uart_baud_settings[uart].brg = 1665;
        uart_baud_settings[uart].mode_word = 0x8808;
    }
}

void reset_uart_baud_change_state() {
    uart_baud_settings.fill(Uart_baud_setting{});
    reset_uart_baud_pass_state();
}
