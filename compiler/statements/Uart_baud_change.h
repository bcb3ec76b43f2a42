#pragma once
// HSERIAL_CHANGEBAUD: a new baud rate for a UART at run time.

// HSERIALn_CHANGEBAUD baud[, hint] for UART 1 to 4.
void compile_hserial1_changebaud();
void compile_hserial2_changebaud();
void compile_hserial3_changebaud();
void compile_hserial4_changebaud();
