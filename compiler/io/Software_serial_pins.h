#pragma once
// The pins of SERIN, SEROUT and BUTTON: the data or button pin into slot 1 (PRTA1, PINM1), the
// flow-control pin into slot 2 (PRTA2, PINM2).

// Reads the pin operand at the scan position into the slot: a port.bit combination at compile
// time, a pin number through the slot's mask creator. Declares the slot's variables. A label,
// or an operand that holds no pin number, is reported with the item; false after any error.
bool compile_software_serial_pin(int slot);
