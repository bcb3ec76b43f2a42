/*
 * Defines the global values that describe the target device and one function that returns them all
 * to their starting state.
 */
#include "compiler/core/Device_file.h"

std::string device_name;
std::uint32_t ram_top = 0;
std::uint32_t ram_start = 0;
std::uint32_t available_ram = 0;
std::int32_t yram_start = 0;
std::int32_t yram_end = 0;
std::uint32_t yram_size = 0;
std::int32_t dma_ram_start = -1;
std::uint32_t dma_ram_amount = 0;
std::int32_t device_has_dma = 0;
std::uint8_t device_type = 0;
std::int32_t i2c_count = 0;
std::int32_t eeprom_start = 0;
std::int32_t device_has_hpwm = 0;
std::uint32_t ram_amount = 0;
std::uint8_t icd_capable = 0;

// Repeats the initial values above by hand, so a variable added there needs its line here too, or
// it keeps its old value across a reset.
void reset_device_state() {
    device_name.clear();
    ram_top = 0;
    ram_start = 0;
    available_ram = 0;
    yram_start = 0;
    yram_end = 0;
    yram_size = 0;
    // The one number not reset to 0, since 0 would read as a start address.
    dma_ram_start = -1;
    dma_ram_amount = 0;
    device_has_dma = 0;
    device_type = 0;
    i2c_count = 0;
    eeprom_start = 0;
    device_has_hpwm = 0;
    ram_amount = 0;
    icd_capable = 0;
}
