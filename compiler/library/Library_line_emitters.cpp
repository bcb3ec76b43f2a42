/*
 * Puts assembler instructions together as text and appends them to library_lines, so the order of
 * calls is the order of the generated code. The instruction emitters join a mnemonic and its
 * operands and hand the result to lib_emit_instruction, which indents and lower-cases it. Bit
 * numbers are written as the caller gives them. The register name functions only work on strings,
 * and the LCD check builds on them; it writes no code but adds to message_list and error_count.
 */
#include "compiler/library/Library_line_emitters.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

std::string with_wreg(const std::string& op, const std::string& reg, std::uint8_t to_file) {
    return op + " " + reg + (to_file ? "" : ",WREG");
}

// Compared by address, so that any name of the status register takes the SR form. An unknown
// name has address 0, as has W0: without an SR symbol only the name itself counts.
bool is_status_register(const std::string& reg) {
    if (reg == "SR") return true;
    const std::int32_t sr_address = get_operand_address("SR");
    return sr_address != 0 && get_operand_address(reg) == sr_address;
}

// The mnemonic comes without a size suffix, which is chosen here: "Btss" on SR, bit 1, gives
// "Btss.w SR,#1". The bit is not reduced to the byte, so a pin from 8 up has to go through
// lib_byte_pin first.
void emit_bit_operation(const char* op, const std::string& reg, int bit) {
    const std::string number = std::to_string(bit);
    if (is_status_register(reg))
        lib_emit_instruction(std::string(op) + ".w SR,#" + number);
    else
        lib_emit_instruction(std::string(op) + ".b " + reg + ",#" + number);
}

// The port letter of "<prefix>x" or "<prefix>xH", or 0 when the name has another form.
char port_letter(std::string_view name, std::string_view prefix, bool& high) {
    // A name shorter than the prefix is safe here, as substr cuts at the end of the text and the
    // comparison then fails.
    if (name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view rest = name.substr(prefix.size());
    // The length is tested before rest[0] is read, since a bare "PORT" leaves an empty rest. The
    // high flag is written only on success, so a failed try leaves the caller's value alone.
    if (rest.size() != 1 && !(rest.size() == 2 && rest[1] == 'H')) return 0;
    const char letter = rest[0];
    if (letter < 'A' || letter > 'J' || letter == 'I') return 0;
    high = rest.size() == 2;
    return letter;
}

// Tries one prefix after the other and keeps the letter and the high-byte suffix: "LATBH" mapped
// to "PORT" gives "PORTBH". The comparison is case-sensitive, and an empty result means no match.
std::string map_register(const std::string& name, std::string_view to, bool tris_accepted) {
    bool high = false;
    char letter = port_letter(name, "PORT", high);
    if (!letter) letter = port_letter(name, "LAT", high);
    if (!letter && tris_accepted) letter = port_letter(name, "TRIS", high);
    if (!letter) return std::string();
    return std::string(to) + letter + (high ? "H" : "");
}

} // namespace

void lib_emit_line(const std::string& text) {
    library_lines.push_back(lower_case_program_text(text));
}

void lib_emit_line(std::string&& text) {
    lower_case_program_text_in_place(text);
    library_lines.push_back(std::move(text));
}

// Four blanks and the text in one string, lower-cased: the blanks change no quoting.
void lib_emit_instruction(const std::string& text) {
    std::string line;
    line.reserve(text.size() + 4);
    line.append("    ").append(text);
    lower_case_program_text_in_place(line);
    library_lines.push_back(std::move(line));
}

void lib_emit_label(const std::string& name) {
    library_lines.push_back(lower_case_program_text(name) + ":");
}

void lib_emit_global_label(const std::string& label) {
    lib_emit_line(".global " + label);
    lib_emit_label(label);
}

void lib_emit_instructions(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) lib_emit_instruction(std::string(line));
}

std::string hex_digits(std::uint32_t value) {
    // Eight characters hold the largest 32-bit value, FFFFFFFF, so the conversion cannot run out
    // of room and its error code is not looked at.
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    std::string text(digits.data(), end);
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    // to_chars writes no leading zeros, so 0 arrives as "0" and leaves as "0000".
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return text;
}

void lib_emit_return() {
    lib_emit_instruction("Return");
}

void lib_emit_and_b(const std::string& reg, std::uint8_t to_file) {
    lib_emit_instruction(with_wreg("And.b", reg, to_file));
}

void lib_emit_and_b_literal(const std::string& value) {
    lib_emit_instruction("And.b #" + value + ",W0");
}

void lib_emit_clrwdt_or_nop() {
    lib_emit_instruction(watchdog == 1 ? "Clrwdt" : "Nop");
}

void lib_emit_cycle_delay(std::uint64_t cycles) {
    switch (cycles) {
    case 0:
        return;
    case 1:
        lib_emit_clrwdt_or_nop();
        return;
    case 2:
        // The target is the next instruction, as program addresses advance by 2 for each word; the
        // taken branch spends two cycles in a single word.
        lib_emit_bra("$ + 2");
        return;
    case 3:
        lib_emit_bra("$ + 2");
        lib_emit_clrwdt_or_nop();
        return;
    case 4:
        lib_emit_bra("$ + 2");
        lib_emit_bra("$ + 2");
        return;
    default:
        // Repeat takes one cycle and runs the next instruction once more than its literal says.
        // For 5 cycles the literal is 3: one cycle for Repeat and four for the repeated
        // instruction. The caller keeps the count within the range of that literal.
        lib_emit_instruction("Repeat #" + std::to_string(cycles - 2));
        lib_emit_clrwdt_or_nop();
        return;
    }
}

// Rcall is one word long but has a limited relative reach, while Call takes two words and reaches
// all program memory.
void lib_emit_rcall(const std::string& label) {
    lib_emit_instruction("Rcall " + label);
}

void lib_emit_clrwdt() {
    if (watchdog == 1) lib_emit_instruction("Clrwdt");
}

// The register is the minuend: with 5 in it and 3 in WREG the result is 2.
void lib_emit_sub_b(const std::string& reg, std::uint8_t to_file) {
    lib_emit_instruction(with_wreg("Sub.b", reg, to_file));
}

void lib_emit_inc_b(const std::string& reg, std::uint8_t to_file) {
    lib_emit_instruction(with_wreg("Inc.b", reg, to_file));
}

void lib_emit_ior_b(const std::string& reg, std::uint8_t to_file) {
    lib_emit_instruction(with_wreg("Ior.b", reg, to_file));
}

void lib_emit_clr_b(const std::string& reg) {
    lib_emit_instruction("Clr.b " + reg);
}

// The value must be a decimal number, not a symbol, because it is parsed here. Only its low byte
// counts: 259 has the low byte 3 and gives 253, and -3 has the low byte 253 and gives 3.
void lib_emit_add_b_literal_number(const std::string& value) {
    long long number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    const unsigned low_byte = static_cast<unsigned>(static_cast<unsigned long long>(number) & 255u);
    lib_emit_instruction("Add.b #" + std::to_string(256u - low_byte) + ",W0");
}

void lib_emit_add_b_literal(const std::string& value) {
    lib_emit_instruction("Add.b #" + value + ",W0");
}

void lib_emit_mov_b_literal(const std::string& value) {
    lib_emit_instruction("Mov.b #" + value + ",W0");
}

void lib_emit_mov_b_wreg_to(const std::string& reg) {
    lib_emit_instruction("Mov.b WREG," + reg);
}

// With to_file set the register is moved onto itself, which changes only the flags and so serves
// as a test for zero or a negative value.
void lib_emit_mov_b(const std::string& reg, std::uint8_t to_file) {
    lib_emit_instruction(with_wreg("Mov.b", reg, to_file));
}

void lib_emit_btss(const std::string& reg, int bit) {
    emit_bit_operation("Btss", reg, bit);
}

void lib_emit_btsc(const std::string& reg, int bit) {
    emit_bit_operation("Btsc", reg, bit);
}

// Keeps the word form for any register, so bits 8 to 15 can be reached without naming the high
// byte.
void lib_emit_btss_w(const std::string& reg, int bit) {
    lib_emit_instruction("Btss.w " + reg + ",#" + std::to_string(bit));
}

void lib_emit_btsc_w(const std::string& reg, int bit) {
    lib_emit_instruction("Btsc.w " + reg + ",#" + std::to_string(bit));
}

// Bit 0 of SR is the carry. The string source in the number input sets it because a clear carry
// after a receive is taken as a time-out.
void lib_emit_set_carry() {
    lib_emit_instruction("Bset.w SR,#0");
}

void lib_emit_bset(const std::string& reg, int bit) {
    emit_bit_operation("Bset", reg, bit);
}

void lib_emit_bclr(const std::string& reg, int bit) {
    emit_bit_operation("Bclr", reg, bit);
}

void lib_emit_ior_b_literal(const std::string& value) {
    lib_emit_instruction("Ior.b #" + value + ",W0");
}

void lib_emit_bra(const std::string& label) {
    lib_emit_instruction("Bra " + label);
}

void lib_emit_bra_z(const std::string& label) {
    lib_emit_instruction("Bra Z," + label);
}

void lib_emit_bra_nz(const std::string& label) {
    lib_emit_instruction("Bra NZ," + label);
}

void lib_emit_bra_c(const std::string& label) {
    lib_emit_instruction("Bra C," + label);
}

void lib_emit_bra_nc(const std::string& label) {
    lib_emit_instruction("Bra NC," + label);
}

void lib_emit_sleep() {
    lib_emit_instruction("Sleep ");
}

void lib_emit_call(const std::string& label) {
    lib_emit_instruction("Call " + label);
}

void lib_emit_goto(const std::string& label) {
    lib_emit_instruction("Goto " + label);
}

std::string lib_to_latch_register_name(const std::string& name) {
    return map_register(name, "LAT", false);
}

std::string lib_to_tris_register_name(const std::string& name) {
    return map_register(name, "TRIS", false);
}

std::string lib_to_port_register_name(const std::string& name) {
    return map_register(name, "PORT", true);
}

// A name already ending in H keeps its register and only the pin is reduced, so "LATBH" with pin 2
// or pin 10 gives bit 2. An empty name stays empty.
Lib_byte_pin lib_byte_pin(const std::string& reg, int pin) {
    if (pin < 8 || reg.empty() || reg.back() == 'H') return {reg, pin & 7};
    return {reg + "H", pin - 8};
}

void lib_report_lcd_bus_clashes(unsigned bus_bits, std::initializer_list<Lib_lcd_line> lines) {
    // Both sides are compared as latch names, so a bus declared on PORTB still matches a line
    // declared on LATB.
    const std::string bus =
        lib_byte_pin(lib_to_latch_register_name(lcd_dtpin.port), lcd_dtpin.pin).reg;
    for (const Lib_lcd_line& line : lines) {
        const Lib_byte_pin at = lib_byte_pin(lib_to_latch_register_name(line.port), line.pin);
        // With bus_bits of 0xF0 on LATB, a line on pin 5 clashes, while pin 2 or a pin in LATBH
        // does not.
        if (at.reg != bus || (bus_bits >> at.bit & 1) == 0) continue;
        const std::string port = lib_to_port_register_name(line.port);
        // The message names the whole port: "PORTBH" pin 2 is shown as PORTB.10. The empty test
        // comes first because back() needs at least one character.
        const std::string name =
            port.empty() || port.back() != 'H' ? port : port.substr(0, port.size() - 1);
        const int pin = port.empty() || port.back() != 'H' ? line.pin : line.pin + 8;
        message_list.push_back("*** " + std::string(line.declare) + " " + name + "." +
                               std::to_string(pin) + " is a line of the LCD data bus on " +
                               lib_to_port_register_name(lcd_dtpin.port) + " ***");
        ++error_count;
    }
}
