#pragma once
// The port bits that the DECLARE settings give to the program's peripherals, so that a pin
// given to two of them is warned about (in pass 3, at the line where the second use comes
// into effect). A declared pin counts from its declaration on; an LCD counts from its first
// declaration or command, with every line it takes, declared or by default.

#include "compiler/procedures/Declare_settings.h"

#include <string>

// A DECLARE whose value was taken: its entry, the key as written and the value read. Runs in
// every pass; it claims pins in pass 3 only.
void claim_declared_pins(int entry, const std::string& key, const Declare_value& value);
// An LCD command: the LCD's lines count from here unless a declaration brought them in.
void claim_lcd_lines();

// Once per compile, and at every pass start.
void reset_pin_claims_compile();
void reset_pin_claims_pass();
