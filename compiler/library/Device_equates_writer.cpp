#include "compiler/library/Device_equates_writer.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/library/Device_file_reader.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Scanner_state_guard.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"

#include <string_view>
#include <unordered_set>

std::uint8_t psv_bit_defined = 0;

namespace {

bool has_line_with(const TextList& lines, const char* marker) {
    return find_line_containing(lines, marker) >= 0;
}

// Calls each with every line of a section, upper-cased and without its comment: the lines
// after the first one holding start, up to the first later one with end as a word, or the end
// of the file. Empty lines are passed over.
template <typename Each>
void for_each_section_line(const TextList& lines, const char* start, const char* end, Each each) {
    const int first = find_line_containing(lines, start);
    if (first < 0) return;
    for (int i = first + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string line = get_device_line_upper(lines, i);
        if (find_word_in_line(end, line) > 0) break;
        if (!is_blank_or_control_text(line)) each(line);
    }
}

// ".equ <name><suffix>, 0x<address>", laid out in one string.
void write_register_equate(std::string_view name, std::string_view suffix, std::uint32_t address) {
    const std::string digits = hex_digits(address);
    std::string line;
    line.reserve(name.size() + suffix.size() + digits.size() + 9);
    line.append(".equ ").append(name).append(suffix).append(", 0x").append(digits);
    lib_emit_line(std::move(line));
}

void write_registers(const TextList& lines) {
    // The register reader took these lines' registers already when it read these lines.
    if (const std::vector<Device_register>* registers = held_device_registers(lines)) {
        for (const Device_register& reg : *registers) {
            write_register_equate(reg.name, "", reg.address);
            write_register_equate(reg.name, "H", reg.address + 1);
        }
        return;
    }
    for_each_section_line(lines, "[REGSTART]", "[REGEND]", [](const std::string& line) {
        device_scan_pos = 0;
        const std::string name = device_read_word(line);
        // A line without a name would give an equate the assembler refuses.
        if (name.empty()) return;
        device_read_word(line);
        const std::uint32_t address = parse_integer_literal(device_read_word(line));
        write_register_equate(name, "", address);
        write_register_equate(name, "H", address + 1);
    });
}

void write_status_bits() {
    for (const Status_bit& bit :
         status_register_bits(family_has_dsp_bits(device_core, device_type)))
        lib_emit_line(std::string(bit.name) + "=" + std::to_string(bit.bit));
}

// The scanner's state, which the bit lines borrow, put back afterwards.
class Borrowed_scanner_line {
  public:
    Borrowed_scanner_line() {
        // A lone "_" would let the reader continue on the next program line: there is none.
        current_line_index = source_line_count;
    }

    // The first item of the text, as the statement readers take it.
    static std::string first_item(const std::string& text) {
        line_upper = text;
        line_as_written = text;
        line_length = static_cast<int>(text.size());
        scan_pos = 0;
        read_item();
        return item_text;
    }

  private:
    Scanner_state_guard saved_;
};

std::string_view fixed_name_starting(const std::string& line) {
    for (std::string_view name : library_peripheral_bits())
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == '=')
            return name;
    return {};
}

// Each bit line's name goes into bit_names; a name seen before drops its line, and only the
// fixed peripheral bits are written.
void write_peripheral_bits(const TextList& lines, TextList& bit_names) {
    std::unordered_set<std::string> seen(bit_names.begin(), bit_names.end());
    auto add_name = [&](const std::string& name) {
        bit_names.push_back(name);
        return seen.insert(name).second;
    };
    Borrowed_scanner_line borrowed;
    for_each_section_line(lines, "[BITSTART]", "[BITEND]", [&](const std::string& raw) {
        const std::string line = remove_blanks(raw);
        if (line.empty()) return;
        if (!add_name(Borrowed_scanner_line::first_item(line))) return;
        const std::string_view fixed = fixed_name_starting(line);
        if (fixed.empty()) return;
        lib_emit_line("PP_" + line);
        add_name("PP_" + std::string(fixed));
        if (fixed == "PSV") psv_bit_defined = 1;
    });
}

void write_configuration_words(const TextList& lines) {
    for_each_section_line(lines, "[CONFIGSTART]", "[CONFIGEND]", [](const std::string& line) {
        device_scan_pos = 0;
        const std::string name = device_read_word(line);
        if (name.empty()) return;
        add_to_name_list(to_upper_ascii(name));
        // The character after the name, normally "=", is stepped over whatever it is.
        device_skip_blanks(line);
        ++device_scan_pos;
        const std::uint32_t value = parse_integer_literal(device_read_word(line));
        lib_emit_line(".equ " + name + ", 0x" + hex_digits(value));
    });
}

} // namespace

std::string write_device_equates(const std::string& path, TextList& bit_names) {
    psv_bit_defined = 0;
    const std::string found = find_file_nocase("", path);
    if (found.empty()) return "File Not Found ";
    // The file the readers took before the passes, when it is this one.
    TextList read_here;
    const TextList* held = held_device_file_lines(found);
    if (held == nullptr) {
        if (!read_here.load_from_file(found)) return "File Not Found ";
        held = &read_here;
    }
    const TextList& lines = *held;

    write_registers(lines);
    if (!has_line_with(lines, "[BITEND]") || !has_line_with(lines, "[BITSTART]"))
        return "BITS Section ";
    bit_names.push_back("");
    write_status_bits();
    write_peripheral_bits(lines, bit_names);

    if (has_line_with(lines, "[CONFIGSTART]")) {
        if (!has_line_with(lines, "[CONFIGEND]")) return "CONFIG Section ";
        write_configuration_words(lines);
    }
    // The default configuration lines themselves are the compile driver's; only their
    // section must be there when the program has no CONFIG statement.
    if (user_config_used == 0 &&
        (!has_line_with(lines, "[DEFCONFIGEND]") || !has_line_with(lines, "[DEFCONFIGSTART]")))
        return "Default CONFIG Section ";
    return "";
}

void reset_device_equates_writer_state() {
    psv_bit_defined = 0;
}
