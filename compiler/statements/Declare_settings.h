#pragma once
// The settings that DECLARE statements change.

#include <cstdint>

// Warnings and reminders are shown (1) or suppressed (0); both return to 1 at every pass start.
extern std::uint8_t warnings_enabled;
extern std::uint8_t reminders_enabled;

// The WATCHDOG setting: 1 makes the watchdog-clearing shorthand write "Clrwdt"; 0 at every
// pass start, so it holds from its DECLARE line on.
extern std::uint8_t watchdog;

// The OPTIMISER_LEVEL setting (2 by default): 0 turns the optimiser passes off, and with them
// the bit-test markers that the optimiser would expand.
extern std::uint32_t optimiser_level;

void reset_declare_settings_state();
