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

// The stack: its size in bytes (120 by default), whether it goes after the variables (0: it
// lies first in RAM), its start address (ram_start by default) and whether a DECLARE setting
// gave that start in this pass (cleared at every pass start).
extern std::uint32_t stack_size;
extern std::uint8_t stack_at_top;
extern std::uint32_t stack_start;
extern std::uint8_t stack_start_declared;

void reset_declare_settings_state();
