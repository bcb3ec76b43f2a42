#include "compiler/backend/Listing_processing.h"

#include "compiler/backend/Name_case_restorer.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/shell/Command_line.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/shell/Device_file.h"
#include "compiler/shell/Progress_window.h"
#include "compiler/statements/Declare_settings.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"

#include <charconv>
#include <cstdio>

namespace {


std::string hex_upper(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// ";FILE F1 = C:\Work\Main.bas" -> "F001 = C:\Work\Main.bas": the padding follows N + 1, as
// the source markers pad their file numbers.
std::string file_line(const std::string& trimmed_line) {
    const std::string rest = trimmed_line.size() > 7 ? trimmed_line.substr(7) : std::string();
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != ',') ++end;
    long n = 0;
    std::from_chars(rest.data(), rest.data() + end, n);
    const long next = n + 1;
    const char* zeros = next < 10 ? "00" : next < 100 ? "0" : "";
    return "F" + std::string(zeros) + rest;
}

std::string clock_text(double mhz) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::general, 7);
    return std::string(buffer, r.ptr);
}

// A one- or two-character name that begins with "_" is shown without it.
std::string shown(const std::string& text) {
    if (text.size() <= 2 && !text.empty() && text[0] == '_') return text.substr(1);
    return text;
}

std::string spelled(const std::string& name) {
    const std::string declared = lookup_name_spelling(name);
    return shown(declared.empty() ? name : declared);
}

// The type text of a listed variable, empty when the record is not listed.
std::string variable_line(const Symbol_record& s) {
    if (s.user_declared == 0) return "";
    const std::int32_t address = get_operand_address(s.text);
    if (static_cast<std::uint32_t>(address) < ram_start || address < 0) return "";
    const int type = s.type & 0xFF;
    if (s.used == 0 && type != type_qword) return "";
    const bool is_signed = s.signed_flag != 0;
    const std::string aux = std::to_string(s.aux);
    const std::string name = spelled(s.name);
    const std::string at = ",0x" + hex_upper(static_cast<std::uint32_t>(address), 4);
    switch (type) {
    case type_byte_array:
        return (is_signed ? "SBYTEARRAY, " : "BYTEARRAY,  ") + aux + "," + name + at;
    case type_word_array:
        return (is_signed ? "SWORDARRAY, " : "WORDARRAY,  ") + aux + "," + name + at;
    case type_dword_array: return "SDWORDARRAY," + aux + "," + name + at;
    case type_float_array: return "FLOATARRAY," + aux + "," + name + at;
    case type_string: return "STRING,     " + aux + "," + name + at;
    case type_byte: return (is_signed ? "SBYTE,      1," : "BYTE,       1,") + name + at;
    case type_word: return (is_signed ? "SWORD,      2," : "WORD,       2,") + name + at;
    case type_dword: return "SDWORD,     4," + name + at;
    case type_float: return "FLOAT,      4," + name + at;
    case type_qword: return (is_signed ? "SQWORD,      8," : "QWORD,       8,") + name + at;
    case type_double: return "DOUBLE,     8," + name + at;
    case type_bit:
        return "BIT,        0," + name + "," + spelled(s.text) + "," + aux + at;
    default: return "";
    }
}

} // namespace

std::vector<std::string> listing_info_blocks(const std::vector<std::string>& file_table) {
    std::vector<std::string> out;
    for (const std::string& raw : file_table) {
        const std::string line = trim_blanks_and_tabs(raw);
        if (line == "LIST") continue;
        if (line == ";{")
            out.push_back("[FBLOCKSTART]");
        else if (line == ";}")
            out.push_back("[FBLOCKEND]");
        else if (line.rfind(";FILE", 0) == 0)
            out.push_back(file_line(line));
        else
            out.push_back(line);
    }
    out.push_back("");
    out.push_back("[VBLOCKSTART]");
    for (const Symbol_record& s : symbol_table) {
        const std::string line = variable_line(s);
        if (!line.empty()) out.push_back(line);
    }
    out.push_back("[VBLOCKEND]");
    out.push_back("TOTAL_VARS = " + std::to_string(ram_bytes_used));
    out.push_back("");
    out.push_back("[HBLOCKSTART]");
    out.push_back("DEVICE = " + device_name);
    out.push_back("CLOCK = " + clock_text(xtal_mhz));
    out.push_back("MAXROM = 0x" + hex_upper(code_amount, 6));
    out.push_back("MAXRAM = 0x" + hex_upper(available_ram, 4));
    out.push_back("XRAMSTART = 0x" + hex_upper(ram_start, 4));
    out.push_back("XRAM = 0x" + hex_upper(available_ram, 4));
    out.push_back("YRAMSTART = 0x" + hex_upper(static_cast<std::uint32_t>(yram_start), 4));
    out.push_back("YRAM = 0x00");
    out.push_back("[HBLOCKEND]");
    return out;
}

bool write_listing_info() {
    const std::string listing_path = replace_extension(asm_path, ".lst");
    if (!path_exists(listing_path)) return false;
    TextList listing;
    TextList file_table;
    if (!listing.load_from_file(listing_path)) return false;
    const std::string table_path = replace_extension(source_path, ".fil");
    if (!path_exists(table_path) || !file_table.load_from_file(table_path) || file_table.empty())
        return false;
    TextList text;
    for (std::string& line : listing_info_blocks(file_table)) text.push_back(std::move(line));
    for (const std::string& line : listing) text.push_back(trim_trailing_controls(line));
    pump_pending_messages();
    // Written beside it and renamed over it, so that a failed write never loses the listing.
    const std::string temporary = listing_path + ".new";
    if (!text.save_to_file(temporary) || std::rename(temporary.c_str(), listing_path.c_str()) != 0) {
        make_writable_and_delete(temporary);
        return false;
    }
    pump_pending_messages();
    return true;
}

bool read_code_size() {
    code_bytes_used = 0;
    const std::string listing_path = replace_extension(asm_path, ".lst");
    TextList listing;
    if (!path_exists(listing_path) || !listing.load_from_file(listing_path)) return false;
    std::size_t i = 0;
    // The symbol table's heading is a line of its own: a listed source line (a source-marker
    // comment repeating a user's text, say) that holds "defined " or " __EOF" is not it.
    auto is_heading = [](const std::string& line) {
        const std::size_t first = line.find_first_not_of(' ');
        return first != std::string::npos && to_lower_ascii(line).compare(first, 8, "defined ") == 0;
    };
    while (i < listing.size() && !is_heading(listing[i])) ++i;
    // The first symbol line of __EOF in .text after it.
    for (; i < listing.size(); ++i) {
        const std::string line = to_upper_ascii(listing[i]);
        const std::size_t eof = line.find(" __EOF");
        if (eof == std::string::npos || eof + 1 <= 30) continue;
        const std::size_t text = line.find(".TEXT:");
        if (text == std::string::npos) continue;
        std::size_t end = text + 6;
        while (end < line.size() && is_ascii_alnum(line[end])) ++end;
        code_bytes_used = static_cast<std::int32_t>(
            parse_integer_literal("0X" + line.substr(text + 6, end - text - 6)));
        return true;
    }
    return false;
}
