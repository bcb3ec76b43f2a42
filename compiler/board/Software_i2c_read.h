#pragma once
// Software I2C reads: BUSIN on the declared pins, I2CIN on given pins.

#include <cstdint>
#include <string>

struct Bus_family;

// control, [address,] [item, ...] and the continuing forms on the family's bus routines.
void compile_bus_read(const Bus_family& family);
// control [, address] as a value, or a continuing read, into the destination.
void compile_bus_read_function(const Bus_family& family, std::uint8_t destination_type,
                               const std::string& destination_name, std::int32_t destination_bit);

// BUSIN control, [address,] [item, ...].
void compile_busin();
// I2CIN (and I2CREAD) data pin, clock pin, control, [address,] [item, ...].
void compile_i2cin();

// BUSIN control [, address] as a value.
void compile_busin_function(std::uint8_t destination_type, const std::string& destination_name,
                            std::int32_t destination_bit);
