#pragma once
// Pin operands: how a command reads a pin (a port.bit combination or a pin number) and hands it
// on. The compile-time mapping of a constant pin number to its port is in Pin_masks.h.

#include "compiler/symbols/Value_record.h"

// Reads one pin operand at the scan position and writes the code that fills pin slot 1
// (PRTA1, PINM1) or 2 (PRTA2, PINM2): a port.bit combination as two word constants, any
// other numeric operand as a pin number in W0's low byte and a call of the slot's mask
// creator, which it requires. False when it reported an error; the command stops then. The
// command declares the slot's variables before. With word_pin the pin number fills the whole
// of W0 (a byte widened, a dword's low word).
bool compile_pin_operand(int slot, bool word_pin = false);
// The form for commands that take only a port.bit combination of a port or latch register:
// slot 1 at compile time, never a routine.
bool compile_port_bit_operand();
// The reading of compile_port_bit_operand without the slot's load: the register and bit are
// left in pin. PWM's form (pwm_form) refuses a label with error 13 and any other kind than a
// bit with error 21 and the item.
bool read_port_bit_operand(bool pwm_form, Value_record& pin);
