#pragma once
// What the serial routine tests share: the equates the UART and pin routines' texts name, at
// the three devices' addresses, and the check that a routine kept the registers it must.

#include "support/Run_generated.h"

#include <string>
#include <vector>

// UART 1 and 2's registers and status bits, port B, and the W register byte names.
void declare_serial_test_registers();

// Each preset register still holds its value after the program ran.
void expect_registers_kept(Generated_program& program, const std::vector<Preset>& kept,
                           const std::string& what);
