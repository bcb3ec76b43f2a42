/*
 * Turns the text of a device description file into the compiler's device globals, register
 * symbols, fuse names, configuration settings and interrupt vector names. A section reader gets
 * its lines from reader_lines, which prefers the copy kept under a Device_file_hold and otherwise
 * loads the file into device_file_lines. It finds a section by its start marker, then takes each
 * line apart with device_skip_blanks and device_read_word, which share device_scan_pos. That
 * position has to be set to 0 for a new line. Failures, standard exceptions included, come back as
 * false, and globals or symbols set before the failure stay set.
 */
#include "compiler/library/Device_file_reader.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Text_trim.h"

#include <exception>

TextList device_file_lines;
std::int32_t device_scan_pos = 0;

std::string device_file_path() {
    return device_files_folder + "P" + device_name + ".qdv";
}

// The comparison is case-sensitive and sees the raw line, so markers and keys must stand in
// capitals in the file, although most readers upper-case the line afterwards.
int find_line_containing(const TextList& list, const std::string& text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string get_device_line(const TextList& list, int index) {
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::string();
    const std::string& line = list[static_cast<std::size_t>(index)];
    // Without a comment character find_first_of gives npos, and substr then returns the whole
    // line.
    return line.substr(0, line.find_first_of(";'"));
}

std::string get_device_line_upper(const TextList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::string();
    const std::string& line = list[static_cast<std::size_t>(index)];
    // One copy of the part before the comment, upper-cased where it stands.
    std::string upper = line.substr(0, line.find_first_of(";'"));
    for (char& c : upper) c = upper_ascii(c);
    return upper;
}

std::string remove_blanks(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (!is_blank(c)) kept += c;
    return trim_controls(kept);
}

// Whatever is not visible ASCII counts as a blank in a device file.
char device_skip_blanks(const std::string& text) {
    // A negative position would turn into a huge index in the casts below, so it is raised to the
    // start of the line.
    if (device_scan_pos < 0) device_scan_pos = 0;
    if (static_cast<std::size_t>(device_scan_pos) >= text.size()) return '\0';
    char taken = ' ';
    while (static_cast<std::size_t>(device_scan_pos) < text.size()) {
        taken = text[static_cast<std::size_t>(device_scan_pos++)];
        if (is_visible_ascii(taken)) break;
    }
    // The loop has already moved past the character it took, so one step back rests on it. For "
    // =5" from 0 the loop takes indexes 0 to 2 and leaves 3; the step back gives 2, the '='. When
    // only blanks remain, the position rests on the last blank, not on the end.
    --device_scan_pos;
    return is_visible_ascii(taken) ? taken : ' ';
}

// A character that belongs to no word is not consumed: at '=' the result is empty and the position
// stays there. Callers must step over such a character themselves, or the next call returns empty
// again.
std::string device_read_word(const std::string& text) {
    device_skip_blanks(text);
    const std::size_t start = static_cast<std::size_t>(device_scan_pos);
    if (start >= text.size()) return std::string();
    std::size_t end = start;
    while (end < text.size() && is_word_char(text[end])) ++end;
    device_scan_pos = static_cast<std::int32_t>(end);
    return text.substr(start, end - start);
}

std::int32_t read_device_key_value(const TextList& list, const std::string& key) {
    try {
        // The '=' is joined to the key, so a line with a blank between the two is not found.
        const int index = find_line_containing(list, key + "=");
        if (index < 0) return -1;
        const std::string line = get_device_line_upper(list, index);
        device_scan_pos = 0;
        // Reads over the key itself. In "UART=2" this leaves position 4, the '=' moves it to 5,
        // and the last read returns "2".
        device_read_word(line);
        if (device_skip_blanks(line) == '=')
            ++device_scan_pos;
        else
            device_read_word(line);
        return static_cast<std::int32_t>(parse_integer_literal(device_read_word(line)));
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {

// The lines of the file while one is held, read at the first use.
struct Held_device_file {
    // Number of living Device_file_hold objects; the lines are kept until it falls back to 0.
    int holds = 0;
    // Set after a failed load as well, so an unreadable file is not tried again for the same path.
    bool read = false;
    bool readable = false;
    std::string path;
    TextList lines;
    // The register section as the register reader took it from these lines.
    bool registers_read = false;
    std::vector<Device_register> registers;
};

Held_device_file& held_file() {
    static Held_device_file held;
    return held;
}

// The device file's lines for a reader: those held, or else the file read into
// device_file_lines; nullptr when it cannot be read.
const TextList* reader_lines() {
    if (const TextList* held = held_device_file_lines(device_file_path())) return held;
    if (!device_file_lines.load_from_file(device_file_path())) return nullptr;
    return &device_file_lines;
}

// The two markers only have to be present; the keys are looked up in the whole file, and the first
// line that matches counts. Globals are assigned as the keys are read, so a false result can leave
// some of them already changed.
bool read_info_keys(const TextList& lines) {
    if (find_line_containing(lines, "[INFOSTART]") < 0 ||
        find_line_containing(lines, "[INFOEND]") < 0)
        return false;
    auto key = [&](const char* name) { return read_device_key_value(lines, name); };
    // For optional keys: the -1 of a missing key becomes 0. Required keys are compared with -1
    // directly and end the read.
    auto zero_when_absent = [&](const char* name) {
        const std::int32_t value = key(name);
        return value == -1 ? 0 : value;
    };
    std::int32_t value = 0;

    device_core = static_cast<std::uint8_t>(key("CORE"));
    device_type = static_cast<std::uint8_t>(key("TYPE"));
    // A missing TYPE gives -1, whose low byte is 255, so this test catches the absent key after
    // the cast.
    if (device_type == 255) return false;
    status_bits_with_dsp = family_has_dsp_bits(device_core, device_type) ? 1 : 0;
    // 32767 for core 33 with type 69, else 16383. The converter routine compares its wait with
    // this limit to choose between cycles in line and a call of the microsecond delay.
    max_repeat_count = (device_core == 33 && device_type == 69) ? 0x7FFF : 0x3FFF;
    // These keys must exist, but their values are not stored.
    if (key("OSCDIV") == -1 || key("PORTS") == -1) return false;
    if ((value = key("SPI")) == -1) return false;
    spi_count = value;
    if ((value = key("I2C")) == -1) return false;
    i2c_count = value;
    if ((value = key("XRAMSTART")) == -1) return false;
    ram_start = static_cast<std::uint32_t>(value);
    stack_start = ram_start;
    yram_end = zero_when_absent("YRAMEND");
    yram_start = zero_when_absent("YRAMSTART");
    // Both ends belong to the range, hence the + 1: 0x1000 to 0x17FF gives 0x800. A start of 0
    // means no such memory, and the size is then 0 whatever the end says.
    yram_size = yram_start == 0 ? 0 : static_cast<std::uint32_t>(yram_end - yram_start + 1);
    dma_ram_start = zero_when_absent("DMARAMSTART");
    // No DMA memory is marked by -1 from here on, not by address 0.
    if (dma_ram_start == 0) dma_ram_start = -1;
    dma_ram_amount = static_cast<std::uint32_t>(zero_when_absent("DMAAMOUNT"));
    if ((value = key("RAMAMOUNT")) == -1) return false;
    ram_amount = static_cast<std::uint32_t>(value);
    // Capped at 32767 before available_ram and ram_top are derived: an amount of 0x9000 gives
    // available_ram 0x7FFF and ram_top 0x7FFE.
    if (ram_amount > 0x7FFF) ram_amount = 0x7FFF;
    available_ram = ram_amount;
    if ((value = key("CODEAMOUNT")) == -1) return false;
    code_amount = static_cast<std::uint32_t>(value);
    if ((value = key("ADC")) == -1) return false;
    device_has_adc = static_cast<std::uint8_t>(value);
    eeprom_start = zero_when_absent("EEPROMSTART");
    if ((value = key("EEPROM")) == -1) return false;
    eeprom_size = static_cast<std::uint32_t>(value);
    if ((value = key("UART")) == -1) return false;
    uart_count = value;
    if ((value = key("USB")) == -1) return false;
    device_has_usb = static_cast<std::uint8_t>(value);
    if (key("RTCC") == -1) return false;
    if ((value = key("HPWM")) == -1) return false;
    device_has_hpwm = value;
    if (key("DAC") == -1 || key("PMP") == -1) return false;
    if ((value = key("DMA")) == -1) return false;
    device_has_dma = value;

    icd_capable = 1;
    flash_capable = 1;
    ram_top = available_ram - 1;
    return true;
}

} // namespace

bool read_device_info_section() {
    try {
        const TextList* const lines = reader_lines();
        if (lines == nullptr || !read_info_keys(*lines)) return false;
        // Cleared only after the keys are read, because lines may point at this very list. Lines
        // kept under a hold are a separate object and stay for the next reader.
        device_file_lines.clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

void read_register_lines(const TextList& lines, int start) {
    Held_device_file& held = held_file();
    // Compared by address: the registers are recorded only when the lines are the held ones, since
    // held_device_registers later answers for that same list.
    const bool keep = &lines == &held.lines;
    // Stays false until the loop has finished, so an exception halfway leaves no partial register
    // list on offer.
    held.registers_read = false;
    held.registers.clear();
    // At most a register and its "H" byte a line.
    reserve_symbol_records(2 * (lines.size() - static_cast<std::size_t>(start)));
    for (int i = start + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string line = get_device_line_upper(lines, i);
        if (find_word_in_line("[REGEND]", line) > 0) break;
        device_scan_pos = 0;
        const std::string name = device_read_word(line);
        if (name.empty()) continue;
        // The second word of a register line is read over; the address is the third.
        device_read_word(line);
        const std::uint32_t address = parse_integer_literal(device_read_word(line));
        if (keep) held.registers.push_back({name, address});
        add_device_register_symbol(name, type_word, static_cast<std::int32_t>(address));
        add_to_name_list(name);
        add_to_name_list(name + "H");
    }
    held.registers_read = keep;
}

// The four lines right after the start marker, each "<key> = <value>".
bool read_i2c_pin_lines(const TextList& lines, int start) {
    static const char* const keys[] = {"_I2C_SDA_PORT", "_I2C_SDA_PIN", "_I2C_SCL_PORT",
                                       "_I2C_SCL_PIN"};
    std::string values[4];
    for (int k = 0; k < 4; ++k) {
        const std::string line = get_device_line_upper(lines, start + 1 + k);
        device_scan_pos = 0;
        // The keys must come in exactly this order. Past the end of the file the line is empty, so
        // its word matches no key and the read fails here too.
        if (device_read_word(line) != keys[k]) return false;
        device_skip_blanks(line);
        // Steps over the '=' that device_skip_blanks rests on; without it the value would be read
        // as empty.
        ++device_scan_pos;
        values[k] = device_read_word(line);
    }
    auto leading_decimal = [](const std::string& text) {
        std::int32_t value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') break;
            value = value * 10 + (c - '0');
            // Stopping above 65535 also keeps the arithmetic in range: the largest value reached
            // is 65535 * 10 + 9 = 655359. Text without a leading digit gives 0, and "12X" gives
            // 12.
            if (value > 0xFFFF) break; // no pin number is this long
        }
        return value;
    };
    // The pins are assigned only after all four lines have matched, so a faulty section leaves
    // both as they were.
    hsda_pin.port = values[0];
    hsda_pin.pin = leading_decimal(values[1]);
    hscl_pin.port = values[2];
    hscl_pin.pin = leading_decimal(values[3]);
    return true;
}

void read_fuse_lines(const TextList& lines, int start) {
    for (int i = start + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string line = get_device_line_upper(lines, i);
        if (find_word_in_line("[FUSEEND]", line) > 0) break;
        // The whole trimmed line is the fuse name, inner blanks included, not just its first word.
        const std::string fuse = trim_controls(line);
        if (fuse.empty()) continue;
        fuse_names.push_back(fuse);
        add_to_name_list("__" + fuse);
    }
}

// Each line "<word> <setting> = <value>": a configuration word, a setting name and the
// word's value with that setting.
void read_setting_lines(const TextList& lines, int start) {
    for (int i = start + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string line = get_device_line_upper(lines, i);
        if (find_word_in_line("[SETTINGEND]", line) > 0) break;
        device_scan_pos = 0;
        Config_setting setting;
        setting.word = device_read_word(line);
        setting.name = device_read_word(line);
        // A line lacking either word, such as an empty or comment line, is passed over.
        if (setting.word.empty() || setting.name.empty()) continue;
        device_skip_blanks(line);
        ++device_scan_pos;
        setting.value = parse_integer_literal(device_read_word(line));
        config_settings.push_back(setting);
    }
}

// Gives the two ports and their direction registers a second spelling at the same address, but as
// bytes. The addresses come from the symbol table, so the register section must have been read
// first.
void add_port_aliases() {
    static const char* const pairs[][2] = {
        {"PORT_A", "PORTA"}, {"PORT_B", "PORTB"}, {"TRIS_A", "TRISA"}, {"TRIS_B", "TRISB"}};
    for (const auto& pair : pairs) {
        const std::int32_t address = get_operand_address(pair[1]);
        add_symbol(0, 2, ram_normal, pair[0], category_register, 0, 0, 0, 0,
                   Symbol_place{std::to_string(address), address, type_byte, 0});
    }
}

bool read_register_sections(const TextList& lines) {
    const int start = find_line_containing(lines, "[REGSTART]");
    if (start < 0 || find_line_containing(lines, "[REGEND]") < 0) return false;
    read_register_lines(lines, start);

    // The I2C, fuse and settings sections are optional: a missing start marker skips the section,
    // while a start without its end marker fails the read.
    const int i2c = find_line_containing(lines, "[HI2CSTART]");
    if (i2c >= 0) {
        if (find_line_containing(lines, "[HI2CEND]") < 0) return false;
        if (!read_i2c_pin_lines(lines, i2c)) return false;
    }
    const int fuses = find_line_containing(lines, "[FUSESTART]");
    if (fuses >= 0) {
        fuse_names.clear();
        if (find_line_containing(lines, "[FUSEEND]") < 0) return false;
        read_fuse_lines(lines, fuses);
    }
    // Emptied even when the file has no settings section, so that settings from an earlier read do
    // not remain.
    config_settings.clear();
    const int settings = find_line_containing(lines, "[SETTINGSTART]");
    if (settings >= 0) {
        if (find_line_containing(lines, "[SETTINGEND]") < 0) return false;
        read_setting_lines(lines, settings);
    }
    // From here on lines may be empty, as it can refer to this list; the two calls below work from
    // the symbol table instead.
    device_file_lines.clear();
    add_port_aliases();
    reserve_builtin_names();
    return true;
}

} // namespace

bool read_device_register_sections() {
    try {
        const TextList* const lines = reader_lines();
        return lines != nullptr && read_register_sections(*lines);
    } catch (const std::exception&) {
        return false;
    }
}

bool read_device_isr_section() {
    try {
        // Emptied before the file is opened, so names of an earlier device do not survive a failed
        // read.
        interrupt_vector_names.clear();
        const TextList* const lines = reader_lines();
        if (lines == nullptr) return false;
        const int start = find_line_containing(*lines, "[ISRSTART]");
        if (start < 0 || find_line_containing(*lines, "[ISREND]") < 0) return false;
        for (int i = start + 1; i < static_cast<int>(lines->size()); ++i) {
            // Read in its original case, because the declared name keeps the spelling of the file;
            // only the marker test and the vector list use capitals.
            const std::string line = get_device_line(*lines, i);
            if (find_word_in_line("[ISREND]", to_upper_ascii(line)) > 0) break;
            device_scan_pos = 0;
            const std::string vector = device_read_word(line);
            if (vector.empty()) continue;
            interrupt_vector_names.push_back(to_upper_ascii(vector));
            add_to_name_list("__" + vector);
        }
        device_file_lines.clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Device_file_hold::Device_file_hold() {
    // Only counts; the file is read when lines are first asked for. Holds may nest.
    ++held_file().holds;
}

Device_file_hold::~Device_file_hold() {
    Held_device_file& held = held_file();
    // An inner hold ending leaves the lines in place for the outer one. The last one drops them,
    // which invalidates the pointers handed out for lines and registers.
    if (--held.holds > 0) return;
    held.read = false;
    held.readable = false;
    held.path.clear();
    held.lines = TextList();
    held.registers_read = false;
    // Assigning a new vector releases the storage, which clear() would keep.
    held.registers = std::vector<Device_register>();
}

const TextList* held_device_file_lines(const std::string& path) {
    Held_device_file& held = held_file();
    if (held.holds == 0) return nullptr;
    if (!held.read || held.path != path) {
        // The recorded registers belong to the lines about to be replaced. The list object itself
        // stays the same, so a pointer obtained for the earlier path now shows the new file.
        held.registers_read = false;
        held.readable = held.lines.load_from_file(path);
        held.path = path;
        held.read = true;
    }
    return held.readable ? &held.lines : nullptr;
}

const std::vector<Device_register>* held_device_registers(const TextList& lines) {
    const Held_device_file& held = held_file();
    // Other lines than the held ones get nullptr, even if their text is equal, and so do held
    // lines whose register section has not been read through.
    return held.registers_read && &lines == &held.lines ? &held.registers : nullptr;
}

// The held copy is left alone, since its lifetime belongs to the Device_file_hold objects.
void reset_device_file_reader_state() {
    device_file_lines = TextList();
    device_scan_pos = 0;
}
