#pragma once
// The device values that the device description file gives.

#include <cstdint>
#include <string>

// The device compiled for, as given with -P in upper case ("24FJ64GA002").
extern std::string device_name;
// The last RAM address: ram_top + 1 is the device's RAM size in bytes.
extern std::uint32_t ram_top;
// The device's first general RAM address; below it (and above the W registers) lie the
// special function registers.
extern std::uint32_t ram_start;
// RAM bytes available for variables and the stack (a DECLARE setting may change it).
extern std::uint32_t available_ram;
// The Y RAM area; both 0 on a device without Y RAM.
extern std::int32_t yram_start;
extern std::int32_t yram_end;
// yram_end - yram_start + 1 when both are set, else 0.
extern std::uint32_t yram_size;
// The DMA RAM area: start -1 and amount 0 when the device has none.
extern std::int32_t dma_ram_start;
extern std::uint32_t dma_ram_amount;
extern std::int32_t device_has_dma;
// The letter code of the device's TYPE information key ('F', 'H', 'E' ...).
extern std::uint8_t device_type;

// The I2C modules, the first EEPROM address, hardware PWM, the RAM size as the file gives it
// (capped at 0x7FFF), and the in-circuit debugging mark.
extern std::int32_t i2c_count;
extern std::int32_t eeprom_start;
extern std::int32_t device_has_hpwm;
extern std::uint32_t ram_amount;
extern std::uint8_t icd_capable;

void reset_device_state();
