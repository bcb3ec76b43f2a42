#pragma once
// Software I2C writes: BUSOUT on the declared pins, I2COUT on given pins.

struct Bus_family;

// control, [address,] [item, ...] and the continuing forms on the family's bus routines.
void compile_bus_write(const Bus_family& family);

// BUSOUT control, [address,] [item, ...].
void compile_busout();
// I2COUT (and I2CWRITE) data pin, clock pin, control, [address,] [item, ...].
void compile_i2cout();
