/*
 * Defines the DECLARE settings as globals with their starting values. The reset repeats those
 * values, so a changed default must be changed in both places.
 */
#include "compiler/statements/Declare_settings.h"

std::uint8_t warnings_enabled = 1;
std::uint8_t reminders_enabled = 1;
std::uint8_t watchdog = 0;
std::uint32_t optimiser_level = 2;
std::uint32_t stack_size = 120;
std::uint8_t stack_at_top = 0;
std::uint32_t stack_start = 0;
std::uint8_t stack_start_declared = 0;

void reset_declare_settings_state() {
    warnings_enabled = 1;
    reminders_enabled = 1;
    watchdog = 0;
    optimiser_level = 2;
    stack_size = 120;
    stack_at_top = 0;
    stack_start = 0;
    stack_start_declared = 0;
}
