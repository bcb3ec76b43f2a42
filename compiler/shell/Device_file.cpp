/*
 * Keeps two device values as globals, both zero initially and after reset.
 */
#include "compiler/shell/Device_file.h"

std::uint32_t ram_start = 0;
std::uint8_t device_type = 0;

void reset_device_state() {
    ram_start = 0;
    device_type = 0;
}
