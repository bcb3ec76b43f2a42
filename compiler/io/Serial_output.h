#pragma once
// The serial output commands: RSOUT, HRSOUT, HSEROUT and OUTRESERVE.

#include <cstdint>

// RSOUT (and DEBUG) items through the software serial routine; ln_flag 1 adds the line
// terminator.
void compile_rsout(std::uint8_t ln_flag);
// HRSOUT items for UART 1 to 4.
void compile_hrsout1(std::uint8_t ln_flag);
void compile_hrsout2(std::uint8_t ln_flag);
void compile_hrsout3(std::uint8_t ln_flag);
void compile_hrsout4(std::uint8_t ln_flag);
// HSEROUT [items] for UART 1 to 4.
void compile_hserout1(std::uint8_t ln_flag);
void compile_hserout2(std::uint8_t ln_flag);
void compile_hserout3(std::uint8_t ln_flag);
void compile_hserout4(std::uint8_t ln_flag);
// OUTRESERVE1 to OUTRESERVE4 items through the user's own output routines.
void compile_outreserve1();
void compile_outreserve2();
void compile_outreserve3();
void compile_outreserve4();
