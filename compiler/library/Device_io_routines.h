#pragma once
// The library routines that read the board's devices: the push button with debounce and
// auto-repeat, the data EEPROM's word read, word write and string copy, and the converter's
// read of one analogue channel. Each writes its block's text when the library generator's block
// rule selects it.
//
//   __button_   PRTA1/PINM1 the pin, W0 the workspace byte, PP0 Delay, PP0H Rate, PP1 bit 0 the
//               pressed level, PP1H bit 0 the action; W0 the new workspace, carry set to jump;
//               PP1H changed, W1 changed by the debounce, W2 to W6 kept
//   __eread16_  W6 the word index; W0 the word; W6 changed; TBLPAG kept
//   __ewrite16_ W6 the word index, W0 the value; W6 the next index; W0 and W1 changed; W2, W3
//               and TBLPAG kept. Its local __eeprom__erasewrite_ follows it
//   __eeprom_string__to_RAM_string  W0 the first character's word index, W12 the destination;
//               W12 past the last character; W0 and W1 changed; W2, W3 and TBLPAG kept
//   __read_adc_ W0 the channel (its low five bits); W0 the result in ADC1BUF0; W1 and W2
//               changed, and what __delay__us_ changes when the acquisition wait calls it

void write_button_routine();
void write_eread16_routine();
void write_ewrite16_routine();
void write_eeprom_string_to_ram_string_routine();
void write_read_adc_routine();
