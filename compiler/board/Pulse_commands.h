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

// SERVO's width and HPWM's operands: the resolved single operand (the current symbol) into a
// byte or word register by its kind, a wider variable giving its low part, a float its integer
// part. Any other kind is error 21 with the item; false then.
bool load_resolved_into_register(bool to_byte, const std::string& dst);
