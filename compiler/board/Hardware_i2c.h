#pragma once
// I2C transfers through the I2C peripheral: HBUSIN and HBUSOUT.

#include <cstdint>
#include <string>

// HBUSIN control, [address,] [item, ...].
void compile_hbusin();
// HBUSOUT control, [address,] [item, ...].
void compile_hbusout();

// HBUSIN control [, address] as a value.
void compile_hbusin_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit);
