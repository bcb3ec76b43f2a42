#pragma once
// Software I2C writes: BUSOUT on the declared pins, I2COUT on given pins.

// BUSOUT control, [address,] [item, ...].
void compile_busout();
// I2COUT (and I2CWRITE) data pin, clock pin, control, [address,] [item, ...].
void compile_i2cout();
