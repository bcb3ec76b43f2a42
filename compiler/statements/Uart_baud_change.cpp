/*
 * One entry point per UART, 1 to 4, with no shared helper; each passes only its own name to
 * not_built_yet.
 */
#include "compiler/statements/Uart_baud_change.h"

#include "compiler/scan/Diagnostics.h"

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
