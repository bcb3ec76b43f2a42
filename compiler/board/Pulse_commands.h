#pragma once
// The pulse, PWM and timing-measurement commands on one pin.

#include <cstdint>
#include <string>

void compile_pwm();
void compile_pulsout();
void compile_servo();
// The measurements: the statement form reads its own destination.
void compile_pulsin(std::uint8_t as_function, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit);
void compile_pot(std::uint8_t as_function, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
void compile_rcin(std::uint8_t as_function, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit);
void compile_counter(std::uint8_t as_function, std::uint8_t destination_type,
                     const std::string& destination_name, std::int32_t destination_bit);
