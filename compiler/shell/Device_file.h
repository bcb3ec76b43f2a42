#pragma once
// The device values that the device description file gives.

#include <cstdint>

// The device's first general RAM address; below it (and above the W registers) lie the
// special function registers.
extern std::uint32_t ram_start;

// The letter code of the device's TYPE information key ('F', 'H', 'E' ...).
extern std::uint8_t device_type;

void reset_device_state();
