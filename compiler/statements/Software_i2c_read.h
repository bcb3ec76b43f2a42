#pragma once
// Software I2C reads: BUSIN on the declared pins, I2CIN on given pins.

// BUSIN control, [address,] [item, ...].
void compile_busin();
// I2CIN (and I2CREAD) data pin, clock pin, control, [address,] [item, ...].
void compile_i2cin();
