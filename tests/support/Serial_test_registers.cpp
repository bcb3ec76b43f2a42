/*
 * Adds the register equates to the symbol table under a temporary pass 1, and compares registers
 * with their presets after a run. The declarations go in after the fixture's fresh state is made,
 * as part of what the caller generates or sets up.
 */
#include "support/Serial_test_registers.h"

#include "compiler/core/Compile_state.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

void declare_serial_test_registers() {
    const int pass = current_pass;
    current_pass = 1;
    for (int uart = 1; uart <= 2; ++uart) {
        // The UARTs' register blocks are 0x10 apart: UART 2 starts at 0x230, which puts U2STA at
        // 0x232.
        const int base = 0x220 + 0x10 * (uart - 1);
        const std::string u = "U" + std::to_string(uart);
        add_test_register(u + "MODE", base);
        add_test_register(u + "STA", base + 2);
        add_test_register(u + "TXREG", base + 4);
        add_test_register(u + "RXREG", base + 6);
        add_test_register(u + "BRG", base + 8);
    }
    add_test_register("PP_URXDA", 0);
    add_test_register("PP_OERR", 1);
    add_test_register("PP_UTXBF", 9);
    add_test_register("PP_UTXEN", 10);
    add_test_register("WREG", 0);
    add_test_register("WREG2H", 5);
    add_test_register("WREG3H", 7);
    add_test_register("TRISB", 0x2C8);
    add_test_register("PORTB", 0x2CA);
    add_test_register("LATB", 0x2CC);
    // The caller's pass comes back, so a generator running in pass 4 can declare these and carry
    // on.
    current_pass = pass;
}

void expect_registers_kept(Generated_program& program, const std::vector<Preset>& kept,
                           const std::string& what) {
    for (const Preset& p : kept)
        EXPECT_EQ(program.read(p.name), p.value) << what << ": " << p.name << " kept";
}
