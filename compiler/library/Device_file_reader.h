#pragma once
// Reading the device description file "<includes>/qdv/P<DEVICE>.qdv": the line primitives
// every reader of the file shares, and the readers run before pass 1.

#include "platform/Text_list.h"

#include <cstdint>
#include <string>
#include <vector>

// The file's lines while a reader works; cleared when the reader succeeds.
extern TextList device_file_lines;
// The shared position of device_skip_blanks and device_read_word in the line being read.
extern std::int32_t device_scan_pos;

// The path of the device file of the device being compiled.
std::string device_file_path();

// The index of the first line that holds text anywhere (comments included); -1 when none.
int find_line_containing(const TextList& list, const std::string& text);
// The line cut before its first ';' or '\''; empty for an index outside the list.
std::string get_device_line(const TextList& list, int index);
std::string get_device_line_upper(const TextList& list, int index);
// The text without spaces and tabs, and without characters of code 32 or below at its ends.
std::string remove_blanks(const std::string& text);
// Skips blanks (tabs and characters outside 32..126 count as blanks) from device_scan_pos and
// rests on the last character taken, which it returns: a space when only blanks remained,
// NUL when the position is already at the end.
char device_skip_blanks(const std::string& text);
// The word (letters, digits, '_', '$', '%', '"') at the position after blanks; empty when the
// first character is no word character. The position is left on the first character after it.
std::string device_read_word(const std::string& text);
// The number of the first line holding "<key>=": -1 when there is none (or the value is -1).
std::int32_t read_device_key_value(const TextList& list, const std::string& key);

// The information section: memory sizes and peripheral counts. False when the file cannot be
// read, a marker or a required key is missing, or TYPE's low byte is 255.
bool read_device_info_section();
// The register section (each register and its "H" byte as symbols), the hardware I2C pins,
// the fuse names, the port and direction aliases and the reserved built-in names. False when
// the file cannot be read, the register markers are missing, an I2C or fuse section lacks its
// end marker, or an I2C line does not begin with its key.
bool read_device_register_sections();
// The interrupt vector section: vector names upper-cased into interrupt_vector_names, and
// "__" + the name as written into the declared names. False without its markers.
bool read_device_isr_section();

// While one is alive the device file is read once: the readers above, the equates writer and
// the default configuration share its lines instead of each reading the file again. The
// compile driver holds one for a run; without one every reader reads the file itself.
class Device_file_hold {
  public:
    Device_file_hold();
    ~Device_file_hold();
    Device_file_hold(const Device_file_hold&) = delete;
    Device_file_hold& operator=(const Device_file_hold&) = delete;
};
// The lines of the file at path, read at the first call under the hold (again for another
// path); nullptr without a hold or when the file cannot be read.
const TextList* held_device_file_lines(const std::string& path);

// A register line of the device file: its name, upper-cased, and its address.
struct Device_register {
    std::string name;
    std::uint32_t address;
};
// The register section in file order (the lines with a name), as the register reader took it
// from these lines under the hold; nullptr when it did not read them.
const std::vector<Device_register>* held_device_registers(const TextList& lines);

void reset_device_file_reader_state();
