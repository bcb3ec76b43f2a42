#pragma once
// The serial input commands: RSIN, HRSIN, HSERIN and INRESERVE.

// RSIN (and DEBUGIN) items through the software serial routine.
void compile_rsin();
// HRSIN items for UART 1 to 4.
void compile_hrsin1();
void compile_hrsin2();
void compile_hrsin3();
void compile_hrsin4();
// HSERIN [items] for UART 1 to 4.
void compile_hserin1();
void compile_hserin2();
void compile_hserin3();
void compile_hserin4();
// INRESERVE1 to INRESERVE4 items through the user's own input routines.
void compile_inreserve1();
void compile_inreserve2();
void compile_inreserve3();
void compile_inreserve4();
