#pragma once
// I2C transfers through the I2C peripheral: HBUSIN and HBUSOUT.

// HBUSIN control, [address,] [item, ...].
void compile_hbusin();
// HBUSOUT control, [address,] [item, ...].
void compile_hbusout();
