#include "compiler/backend/Listing_processing.h"

#include "compiler/backend/Name_case_restorer.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Char_class.h"
#include "platform/File_bytes.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"
#include "platform/Whole_file.h"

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
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::general, 7);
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
    case type_dword_array:
        return "SDWORDARRAY," + aux + "," + name + at;
    case type_float_array:
        return "FLOATARRAY," + aux + "," + name + at;
    case type_string:
        return "STRING,     " + aux + "," + name + at;
    case type_byte:
        return (is_signed ? "SBYTE,      1," : "BYTE,       1,") + name + at;
    case type_word:
        return (is_signed ? "SWORD,      2," : "WORD,       2,") + name + at;
    case type_dword:
        return "SDWORD,     4," + name + at;
    case type_float:
        return "FLOAT,      4," + name + at;
    case type_qword:
        return (is_signed ? "SQWORD,      8," : "QWORD,       8,") + name + at;
    case type_double:
        return "DOUBLE,     8," + name + at;
    case type_bit:
        return "BIT,        0," + name + "," + spelled(s.text) + "," + aux + at;
    default:
        return "";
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

namespace {

// The search for the end-of-code address, fed the listing's lines in order: after the symbol
// table's heading, the first symbol line of __EOF in .text.
class Code_size_search {
  public:
    // False once the address is found: no later line matters.
    bool feed(std::string_view line) {
        if (found_) return false;
        if (!past_heading_) {
            past_heading_ = is_heading(line);
            if (!past_heading_) return true;
        }
        return feed_symbol_line(line);
    }
    bool found() const { return found_; }
    std::int32_t address() const { return address_; }

  private:
    bool past_heading_ = false;
    bool found_ = false;
    std::int32_t address_ = 0;

    // A line after the heading. Most lines of the listing come before it, and are told apart
    // by the test above alone, without this one's work.
    [[gnu::noinline]] bool feed_symbol_line(std::string_view line) {
        const std::size_t eof = find_eof_symbol(line);
        if (eof == std::string_view::npos || eof + 1 <= 30) return true;
        const std::size_t text = find_nocase(line, ".", "TEXT:");
        if (text == std::string_view::npos) return true;
        std::size_t end = text + 6;
        while (end < line.size() && is_ascii_alnum(line[end])) ++end;
        address_ = static_cast<std::int32_t>(
            parse_integer_literal("0X" + to_upper_ascii(line.substr(text + 6, end - text - 6))));
        found_ = true;
        return false;
    }

    // The symbol table's heading is a line of its own: a listed source line (a source-marker
    // comment repeating a user's text, say) that holds "defined " or " __EOF" is not it.
    // Every line of the listing up to the heading is tested: the blanks are passed here, and
    // only a line whose first other character is a D is compared further.
    static bool is_heading(std::string_view line) {
        std::size_t first = 0;
        while (first < line.size() && line[first] == ' ') ++first;
        if (first == line.size() || (line[first] | 0x20) != 'd') return false;
        return holds_at(line, first, "DEFINED ");
    }

    // Whether word (upper case) stands at in the line, ignoring ASCII case: compared a
    // character at a time in line, for every line of the listing and most of its places.
    static bool holds_at(std::string_view line, std::size_t at, std::string_view word) {
        if (line.size() - at < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char c = line[at + k];
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != word[k]) return false;
        }
        return true;
    }

    // The first place in the line of " __EOF", ignoring ASCII case. The symbol lines are
    // padded with blanks and hold few '_': the places of the first '_' are the ones tried.
    static std::size_t find_eof_symbol(std::string_view line) {
        for (std::size_t at = line.find('_', 1); at != std::string_view::npos;
             at = line.find('_', at + 1))
            if (line[at - 1] == ' ' && at + 1 < line.size() && line[at + 1] == '_' &&
                holds_at(line, at + 2, "EOF"))
                return at - 1;
        return std::string_view::npos;
    }

    // The first place in the line of lead (no letters in it) followed by word (upper case),
    // ignoring ASCII case: only the places of lead are tried.
    static std::size_t find_nocase(std::string_view line, std::string_view lead,
                                   std::string_view word) {
        for (std::size_t at = line.find(lead); at != std::string_view::npos;
             at = line.find(lead, at + 1))
            if (holds_at(line, at + lead.size(), word)) return at;
        return std::string_view::npos;
    }
};

// What write_listing_info found of the code size in the text it wrote, for read_code_size
// to take instead of reading the listing again.
struct Written_listing {
    bool valid = false;
    std::string path;
    bool found = false;
    std::int32_t address = 0;
};
Written_listing written_listing;

// Feeds a line as reading the written text back would give it: an entry that holds line
// breaks comes back as the lines they separate.
void feed_written_line(Code_size_search& search, std::string_view line) {
    if (line.find_first_of("\r\n") == std::string_view::npos) {
        search.feed(line);
        return;
    }
    for_each_text_line(line, [&search](std::string_view piece) { search.feed(piece); });
}

} // namespace

bool write_listing_info() {
    written_listing = Written_listing();
    const std::string listing_path = replace_extension(asm_path, ".lst");
    if (!path_exists(listing_path)) return false;
    File_bytes listing;
    TextList file_table;
    if (!read_file_bytes(listing_path, listing)) return false;
    const std::string table_path = replace_extension(source_path, ".fil");
    if (!path_exists(table_path) || !file_table.load_from_file(table_path) || file_table.empty())
        return false;
    const std::vector<std::string> blocks = listing_info_blocks(file_table);
    pump_pending_messages();
    // Replaced whole, so that a failed write never loses the listing.
    Code_size_search search;
    bool written = false;
    {
        Whole_file_writer file(listing_path);
        if (file.is_open()) {
            Buffered_file_writer& out = file.out();
            for (const std::string& line : blocks) {
                out.write_line(line);
                feed_written_line(search, line);
            }
            // A line that is written as it stands (nothing trimmed, a CR LF after it) joins
            // the run of such lines before it, and each run goes out as the bytes it is.
            const std::string_view text = listing.text();
            std::size_t run_start = 0;
            std::size_t run_end = 0;
            const auto write_run = [&] {
                if (run_end > run_start) out.write(text.substr(run_start, run_end - run_start));
                run_start = run_end = 0;
            };
            for_each_text_line(text, [&](std::string_view line) {
                // Most lines end in a visible character and are kept whole.
                const std::string_view kept = !line.empty() && !is_blank_or_control(line.back())
                                                  ? line
                                                  : trailing_controls_trimmed(line);
                search.feed(kept);
                const std::size_t at = static_cast<std::size_t>(line.data() - text.data());
                const std::size_t end = at + line.size();
                if (kept.size() == line.size() && end + 1 < text.size() && text[end] == '\r' &&
                    text[end + 1] == '\n') {
                    if (run_end != at) {
                        write_run();
                        run_start = at;
                    }
                    run_end = end + 2;
                    return;
                }
                write_run();
                out.write_line(kept);
            });
            write_run();
            written = file.commit();
        }
    }
    if (!written) return false;
    written_listing.valid = true;
    written_listing.path = listing_path;
    written_listing.found = search.found();
    written_listing.address = search.address();
    pump_pending_messages();
    return true;
}

bool read_code_size() {
    code_bytes_used = 0;
    const std::string listing_path = replace_extension(asm_path, ".lst");
    Written_listing written = std::move(written_listing);
    written_listing = Written_listing();
    Code_size_search search;
    if (written.valid && written.path == listing_path && path_exists(listing_path)) {
        if (!written.found) return false;
        code_bytes_used = written.address;
        return true;
    }
    File_bytes listing;
    if (!path_exists(listing_path) || !read_file_bytes(listing_path, listing)) return false;
    for_each_text_line(listing.text(), [&search](std::string_view line) { search.feed(line); });
    if (!search.found()) return false;
    code_bytes_used = search.address();
    return true;
}

void reset_listing_processing_state() {
    written_listing = Written_listing();
}
