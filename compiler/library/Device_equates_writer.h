#pragma once
// The device's names as assembler symbols, from its description file: the registers and their
// high bytes, the status-register bits of the family, the "PP_" peripheral bits and the
// configuration words.

#include "platform/Text_list.h"

#include <cstdint>
#include <string>

// 1 once the line of the PSV bit has been written; the start-up code enables the
// program-space window only then. 0 at the start of every write_device_equates.
extern std::uint8_t psv_bit_defined;

// Writes the equates of the device file at path into library_lines. bit_names, created empty
// by the caller, collects the bit names read and written, to find repeated ones. The result is
// "" on success, otherwise what is missing: "File Not Found ", "BITS Section ",
// "CONFIG Section " or "Default CONFIG Section ". Lines written before a failure stay.
std::string write_device_equates(const std::string& path, TextList& bit_names);

void reset_device_equates_writer_state();
