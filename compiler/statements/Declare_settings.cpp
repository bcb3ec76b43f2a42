#include "compiler/statements/Declare_settings.h"

std::uint8_t warnings_enabled = 1;
std::uint8_t reminders_enabled = 1;
std::uint8_t watchdog = 0;
std::uint32_t optimiser_level = 2;

void reset_declare_settings_state() {
    warnings_enabled = 1;
    reminders_enabled = 1;
    watchdog = 0;
    optimiser_level = 2;
}
