#pragma once
// The library and start-up part of the assembler file, written after pass 4.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Worked out when the library part is generated, before anything is written; the routine
// texts read them.
extern double fcy_hz;               // the instruction clock in Hz, xtal_mhz x 500,000
extern std::uint32_t serial_bit_us; // 1,000,000 / serial_baud (a baud of 0 first becomes 1)
extern std::uint32_t rsout_bit_us;  // the same for rsout_baud
// The inner count of the hardware serial input's millisecond loop: 125 x xtal_mhz x 0.5 - 1.
extern std::int32_t ms_loop_count;

// Set by the number-input and hexadecimal output routines when one of them is written, so that
// the helper each group shares is written once after it; cleared at entry.
enum Helper_marker : std::size_t {
    helper_input16 = 0,
    helper_input32 = 1,
    helper_hex_output = 2,
};
extern std::array<std::uint8_t, 3> helper_written_markers;

// Writes the head of the assembler file, the device equates and data sections, the constant
// data, every required library routine and the start-up code into library_lines. False only
// when an internal fault interrupted it ("Unable to Create Library" is then listed); the
// failures it reports itself (the device file's equates, a missing reg_ld24.inc) leave it true.
bool generate_library_code();
// Whether the block whose first label this is has a text to write (the others are reported as
// not built yet when required).
bool routine_block_has_text(std::string_view label);

// The routine blocks alone: each block whose required flag is exactly 1 and that is not
// suppressed, in table order; a written block requests the later blocks it calls, which the
// loop then meets.
void write_required_routine_blocks();

void reset_library_generator_state();
