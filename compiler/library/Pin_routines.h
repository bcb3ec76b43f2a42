#pragma once
// The library's run-time pin routines: a pin number (0 to 15 PORTA, 16 to 31 PORTB) into its
// port register's address and a one-bit mask, and the routines that make such a pin an input or
// an output or drive it high or low. Each writes its block's text when the library generator's
// block rule selects it.

// W0 = pin number in; W0 = mask, W1 = PORTx address out, stored in PINM1 and PRTA1 (PINM2 and
// PRTA2); W2 kept.
void write_port_pin_mask_creator1_routine();
void write_port_pin_mask_creator2_routine();
// W0 = pin number in; W0 = mask, W1 = PORTx address out; W2 kept. A PORTB pin's bit is the pin
// less 16; a pin of 32 or more gets mask 0 (and PORTB's address), so it changes nothing. Runs
// into __convert__pin_to_mask, written directly after it.
void write_conv_pin_to_reg_bitmask_routine();
// W0 = bit number 0 to 15 in; W0 = 1 << bit out; W1 kept.
void write_convert_pin_to_mask_routine();
// W0 = pin number in; the pin's latch (LATx, the port address + 2) and its direction bit
// (TRISx, the port address - 2) changed; W2 kept. Each of the four runs into the one after it.
void write_high_from_value_routine();
void write_pin_output_high_routine();
void write_low_from_value_routine();
void write_pin_output_low_routine();
void write_input_from_value_routine();
void write_pin_input_routine();
void write_output_from_value_routine();
void write_bit_as_output_routine();
void write_pin_output_routine();
