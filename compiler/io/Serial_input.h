#pragma once
// The serial input commands: RSIN, HRSIN, HSERIN and INRESERVE.

#include <cstdint>
#include <string>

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

// RSIN as a value: one character through the software serial routine.
void compile_rsin_function(std::uint8_t destination_type, const std::string& destination_name,
                           std::int32_t destination_bit);
// HRSIN (and HRSIN1) as a value: one character from UART 1.
void compile_hrsin1_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit);
// HRSIN2 as a value: one character from UART 2.
void compile_hrsin2_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit);
// HRSIN3 as a value: one character from UART 3.
void compile_hrsin3_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit);
// HRSIN4 as a value: one character from UART 4.
void compile_hrsin4_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit);
// INRESERVE1 as a value: one character from the user's own input routine.
void compile_inreserve1_function(std::uint8_t destination_type, const std::string& destination_name,
                                 std::int32_t destination_bit);
// INRESERVE2 as a value: one character from the user's own input routine.
void compile_inreserve2_function(std::uint8_t destination_type, const std::string& destination_name,
                                 std::int32_t destination_bit);
// INRESERVE3 as a value: one character from the user's own input routine.
void compile_inreserve3_function(std::uint8_t destination_type, const std::string& destination_name,
                                 std::int32_t destination_bit);
// INRESERVE4 as a value: one character from the user's own input routine.
void compile_inreserve4_function(std::uint8_t destination_type, const std::string& destination_name,
                                 std::int32_t destination_bit);
