#pragma once
// The line emitters of the library part of the assembler file: they write into library_lines,
// in every pass, lower-cased as the program emitters lower-case (double-quoted spans and
// character constants keep their letters).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The text, lower-cased, as one line.
void lib_emit_line(const std::string& text);
void lib_emit_line(std::string&& text);
// Four blanks and the lower-cased instruction.
void lib_emit_instruction(const std::string& text);
// "<name>:", lower-cased; an empty name gives ":".
void lib_emit_label(const std::string& name);
// A routine's entry: ".global <label>" and the label.
void lib_emit_global_label(const std::string& label);
// One instruction line each, in order.
void lib_emit_instructions(std::initializer_list<std::string_view> lines);

// Upper-case hexadecimal digits of the value, at least four ("0800", "1A2B3").
std::string hex_digits(std::uint32_t value);

// One instruction each. A to_file flag of 0 leaves the result in WREG (the ",WREG" form).
void lib_emit_return();
void lib_emit_and_b(const std::string& reg, std::uint8_t to_file);
void lib_emit_and_b_literal(const std::string& value);
// "Clrwdt" with the watchdog on, else "Nop": always one word and one cycle.
void lib_emit_clrwdt_or_nop();
// Exactly cycles instruction cycles in line, as the inline delays write them: Nop and
// "Bra $ + 2" below 5, a repeated Nop from 5 on (Clrwdt for the watchdog).
void lib_emit_cycle_delay(std::uint64_t cycles);
void lib_emit_rcall(const std::string& label);
// "Clrwdt" with the watchdog on, else nothing.
void lib_emit_clrwdt();
void lib_emit_sub_b(const std::string& reg, std::uint8_t to_file);
void lib_emit_inc_b(const std::string& reg, std::uint8_t to_file);
void lib_emit_ior_b(const std::string& reg, std::uint8_t to_file);
void lib_emit_clr_b(const std::string& reg);
// Adds the byte negation of the decimal value to W0, which subtracts it with the carry set
// when no borrow occurs: 3 gives "Add.b #253,W0".
void lib_emit_add_b_literal_number(const std::string& value);
void lib_emit_add_b_literal(const std::string& value);
void lib_emit_mov_b_literal(const std::string& value);
void lib_emit_mov_b_wreg_to(const std::string& reg);
void lib_emit_mov_b(const std::string& reg, std::uint8_t to_file);
// The bit operations take the word form on SR for the status register (any name at its
// address), the byte form on the name otherwise.
void lib_emit_btss(const std::string& reg, int bit);
void lib_emit_btsc(const std::string& reg, int bit);
void lib_emit_btss_w(const std::string& reg, int bit);
void lib_emit_btsc_w(const std::string& reg, int bit);
void lib_emit_set_carry();
void lib_emit_bset(const std::string& reg, int bit);
void lib_emit_bclr(const std::string& reg, int bit);
void lib_emit_ior_b_literal(const std::string& value);
void lib_emit_bra(const std::string& label);
void lib_emit_bra_z(const std::string& label);
void lib_emit_bra_nz(const std::string& label);
void lib_emit_bra_c(const std::string& label);
void lib_emit_bra_nc(const std::string& label);
void lib_emit_sleep();
void lib_emit_call(const std::string& label);
void lib_emit_goto(const std::string& label);

// A pin's sister registers from its port, latch or direction register name (upper case, ports
// A to J without I, the "H" high-byte forms included); "" for any other name. The latch and
// direction maps do not take a direction register.
std::string lib_to_latch_register_name(const std::string& name);

// A pin's byte register and its bit there, for the byte forms of the bit instructions: a pin
// from 8 up is in the port's high byte ("LATB" bit 10 is "LATBH" bit 2).
struct Lib_byte_pin {
    std::string reg;
    int bit;
};
Lib_byte_pin lib_byte_pin(const std::string& reg, int pin);
std::string lib_to_tris_register_name(const std::string& name);
std::string lib_to_port_register_name(const std::string& name);

// An LCD's control line, by the DECLARE that places it.
struct Lib_lcd_line {
    const char* declare; // "LCD_RSPIN"
    std::string port;    // as the setting holds it
    int pin;
};
// Lists an error, without a position, for each control line that is one of the data bus's
// lines (bus_bits of the byte register holding the bus from lcd_dtpin): the bus writes would
// drive it, and the display could never be driven.
void lib_report_lcd_bus_clashes(unsigned bus_bits, std::initializer_list<Lib_lcd_line> lines);
