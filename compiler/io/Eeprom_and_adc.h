#pragma once
// EEPROM writes, the ADC read and the refused code-memory writes.

#include <cstdint>
#include <string>

// ADIN channel, variable; the statement form reads its own destination.
void compile_adin(std::uint8_t as_function, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit);
// EWRITE address, [item, ...].
void compile_ewrite();
// CWRITE: refused unless #DISABLE CWRITE was given.
void compile_cwrite();
// CERASE: refused unless #DISABLE CWRITE was given.
void compile_cerase();

// EREAD address as a value into the destination.
void compile_eread(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
// GETPIN as a value: always refused; the destination is not used.
void compile_getpin(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
// DIV32 as a value: always refused; the destination is not used.
void compile_div32(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
