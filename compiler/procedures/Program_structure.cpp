#include "compiler/procedures/Program_structure.h"

#include "compiler/core/Command_line.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

std::uint8_t inside_asm_block = 0;
std::string internal_label_text;
Pll_oscillator_config pll_oscillator_config;

namespace {

// The markers between which the optimiser leaves the user's assembler alone.
constexpr const char* asm_start_marker = ";[S_ASM]";
constexpr const char* asm_end_marker = ";[E_ASM]";

// The first item of the current line, hyphens included, leaving scan_pos after it. Read
// without the scanner's line continuation: a lone '_' in the user's assembler would
// otherwise pull the next line in and lose the block's place.
std::string first_item_of_line() {
    scan_pos = 0;
    while (scan_pos < line_length && is_blank_or_control(upper_char_at(scan_pos))) ++scan_pos;
    std::string item;
    while (scan_pos < line_length && is_item_char(upper_char_at(scan_pos)))
        item += upper_char_at(scan_pos++);
    return item;
}

// The quoted name of an INCLUDE statement. The short-string reader turns a one-character
// string into its character code and the empty string into "0"; a file name needs the
// characters themselves.
std::string read_quoted_include_name() {
    const int start = scan_pos;
    const int count = read_short_quoted_string();
    if (count != 1) return item_text;
    if (written_char_at(start + 1) == '"') return std::string();
    const char c = written_char_at(start + 1);
    return std::string(1, c == '\\' && written_char_at(start + 2) == '"' ? '"' : c);
}

// The file name of an INCLUDE statement, read from the statement itself: quoted, or else the
// text as written up to the statement's end.
std::string read_include_name() {
    if (skip_blanks() == '"') return read_quoted_include_name();
    read_to_statement_end();
    return trim_controls(item_text);
}

} // namespace

void compile_org() {
    const std::uint32_t address = eval_int_constant_expression();
    --scan_pos; // the evaluator stops one past the character that ended the expression
    emit_instruction(".org " + std::to_string(address));
    check_statement_end();
}

namespace {

// The value of a number written "$1F", "0X1F", "%101", "0B101" or "31" (upper case), held at
// 0x1000000 when larger; false when the text is not such a number.
bool config_number(const std::string& text, std::uint64_t& value) {
    std::string digits = text;
    int base = 10;
    if (digits.rfind("$", 0) == 0) {
        base = 16;
        digits.erase(0, 1);
    } else if (digits.rfind("%", 0) == 0) {
        base = 2;
        digits.erase(0, 1);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'X' || digits[1] == 'B')) {
        base = digits[1] == 'X' ? 16 : 2;
        digits.erase(0, 2);
    }
    if (digits.empty()) return false;
    std::uint64_t number = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        if (digit >= base) return false;
        number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        number = std::min<std::uint64_t>(number, 0x1000000u); // too large for any word
    }
    value = number;
    return true;
}

std::string config_hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// The assembler form of one CONFIG value of the word: a number, or a setting the device file
// gives for the word, as its value. Empty after an error at the CONFIG line.
std::string config_value_text(const std::string& word, const std::string& written) {
    const std::string text = to_upper_ascii(written);
    if (text.empty()) {
        report_error_text_pass3(error_code::text, "Config value missing for " + word);
        return "";
    }
    if ((text[0] >= '0' && text[0] <= '9') || text[0] == '$' || text[0] == '%') {
        std::uint64_t value = 0;
        if (!config_number(text, value)) {
            report_error_text_pass3(error_code::text, written + " is not a valid Config value");
            return "";
        }
        if (value > 0xFFFFFFu) {
            report_error_text_pass3(error_code::text,
                                    written + " does not fit a 24-bit configuration word");
            return "";
        }
        return config_hex(static_cast<std::uint32_t>(value));
    }
    for (const Config_setting& setting : config_settings)
        if (setting.word == word && setting.name == text) return config_hex(setting.value);
    report_error_text_pass3(error_code::text,
                            written + " is not a setting of " + word + " on this device");
    return "";
}

} // namespace

namespace {

// The oscillator choice of FOSCSEL: its FNOSC field (bits 2-0) on the parts whose PLL takes its
// divisors from PLLFBD and CLKDIV. The 24FJ's PLL multiplies by a fixed 4 and needs neither.
void note_oscillator_choice(const std::string& word, std::uint32_t value) {
    if (word != "FOSCSEL" || !symbol_exists("PLLFBD")) return;
    const std::uint32_t fnosc = value & 7u;
    pll_oscillator_config = {};
    if (fnosc != 1 && fnosc != 3) return;
    pll_oscillator_config.chosen = true;
    pll_oscillator_config.from_frc = fnosc == 1;
    pll_oscillator_config.line_number = current_line_number;
    pll_oscillator_config.file_name = current_file_name;
}

} // namespace

void compile_config() {
    user_config_used = 1;
    read_word();
    const std::string name = item_text;
    if (std::find(fuse_names.begin(), fuse_names.end(), name) == fuse_names.end()) {
        report_error_text_pass3(error_code::text, name + " is an unknown Config Word name");
        return;
    }
    if (skip_blanks() == '=') ++scan_pos;

    std::string text =
        ".section __" + name + ".sec, code\r\n.global __" + name + "\r\n__" + name + ": .pword ";
    // The values are joined with '&': the assembler ANDs the setting masks and numbers.
    item_count = 0;
    std::uint32_t word_value = 0xFFFFFFu;
    for (;;) {
        // '%' starts a binary number but is no item character.
        const bool binary = skip_blanks() == '%';
        if (binary) ++scan_pos;
        read_item();
        const std::string value = config_value_text(name, (binary ? "%" : "") + item_text);
        if (value.empty()) return;
        word_value &= static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
        text += value + "&";
        const bool comma = skip_blanks() == ',';
        if (!expect_comma_or_end()) break;
        if (!comma || scan_pos >= line_length) break;
    }
    text.back() = ' ';

    if (current_pass == 4) user_config_lines.push_back(trim_controls(text));
    note_oscillator_choice(name, word_value);
    check_statement_end();
}

void reject_on_interrupt() {
    report_error_text_pass1(error_code::text, statement_word + " is not supported with " +
                                                  program_title +
                                                  ". Use the standard interrupt mechanism");
}

void reject_low_interrupt() {
    report_error_text_pass1(error_code::text,
                            "Low Priority Interrupts only supported on 18F devices");
}

namespace {

bool is_asm_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first directive or mnemonic of an assembler line, after a label, in upper case.
std::string first_asm_word(std::string_view text) {
    std::size_t pos = 0;
    const auto next_word = [&] {
        while (pos < text.size() && is_asm_blank(text[pos])) ++pos;
        std::string word;
        for (; pos < text.size() && !is_asm_blank(text[pos]) && text[pos] != ';'; ++pos)
            word += text[pos] >= 'a' && text[pos] <= 'z' ? static_cast<char>(text[pos] - 32)
                                                         : text[pos];
        return word;
    };
    std::string word = next_word();
    const std::size_t colon = word.find(':');
    if (colon != std::string::npos && colon > 0) {
        word.erase(0, colon + 1);
        if (word.empty()) word = next_word();
    }
    return word;
}

// The assembler stops reading at .end, so in the program's own assembler it would cut off
// everything after it, the library included.
bool refuse_end_directive(std::string_view text) {
    if (first_asm_word(text) != ".END") return false;
    report_error_text_pass3(error_code::text,
                            ".end is not allowed in assembler code: it would end the program");
    return true;
}

// Whether the text names the symbol (upper case) as a whole name, in any letter case.
bool names_word_ignoring_case(std::string_view text, std::string_view word) {
    const std::string upper = to_upper_ascii(text);
    for (std::size_t at = upper.find(word); at != std::string::npos;
         at = upper.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !is_word_char(upper[at - 1])) &&
            (end == upper.size() || !is_word_char(upper[end])))
            return true;
    }
    return false;
}

// The program's own assembler, the include texts' too, times its waits from __XTAL (the
// include texts take 4 MHz without it): code that names it depends on the clock.
void emit_program_asm_line(const std::string& text) {
    if (names_word_ignoring_case(text, "__XTAL")) mark_clock_dependent();
    emit_line(text);
}

} // namespace

void compile_inline_asm_line() {
    std::string text = line_raw;
    const std::size_t at = text.find('@');
    if (at != std::string::npos) text[at] = ' ';
    if (refuse_end_directive(text)) return;
    emit_line(asm_start_marker);
    emit_program_asm_line(text);
    emit_line(asm_end_marker);
}

void compile_asm_block(int asm_line_index) {
    // The ASM line's own place, for the message about a block that is never closed.
    const std::uint8_t asm_line_had_error = line_has_error;
    int asm_line_number = current_line_number;
    std::string asm_file_name = current_file_name;

    bool closed = false;
    for (current_line_index = std::max(asm_line_index, 0);
         current_line_index < source_line_count;) {
        const bool read = read_source_line();
        if (current_line_index == asm_line_index) {
            asm_line_number = current_line_number;
            asm_file_name = current_file_name;
        }
        if (read && line_length > 0) {
            const std::string item = first_item_of_line();
            if (item == "ASM" || item == "ASM-") {
                emit_line(asm_start_marker);
                inside_asm_block = 1;
            } else if (item == "ENDASM" || item == "ENDASM-") {
                emit_line(asm_end_marker);
                inside_asm_block = 0;
                closed = true;
            } else if (!refuse_end_directive(line_raw)) {
                emit_program_asm_line(line_raw);
            }
        }
        ++current_line_index;
        if (closed) break;
    }

    if (!closed) {
        const int line_number = current_line_number;
        const std::string file_name = current_file_name;
        current_line_number = asm_line_number;
        current_file_name = asm_file_name;
        line_has_error = asm_line_had_error;
        report_error_text_pass3(error_code::text, "Asm without EndAsm");
        current_line_number = line_number;
        current_file_name = file_name;
    }

    // The line loop goes on after the line the walk ended on.
    --current_line_index;
    if (scan_pos > line_length) scan_pos = line_length;
}

void compile_rem() {
    // Nothing to write: the line loop skips the comment.
}

void compile_goto() {
    emit_source_marker();
    if (skip_blanks() == '(') {
        // A computed target (a W register holding the address, say): copied, not checked.
        ++scan_pos;
        std::string target;
        while (scan_pos < line_length) {
            const char c = upper_char_at(scan_pos);
            if (is_statement_end_char(c) || c == ')') break;
            target += c;
            ++scan_pos;
        }
        emit_goto_instruction(target);
        // Over the closing bracket, so that a statement after it on the line is compiled.
        if (upper_char_at(scan_pos) == ')') ++scan_pos;
        return;
    }

    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::text, "Label name missing from Goto");
        return;
    }
    const std::string name = item_text;
    check_label(1, name);
    const std::string stored = get_label_name(name);
    // A name that is no label ("$", the assembler's own location) is written as it stands.
    emit_goto(stored.empty() ? name : stored);
}

Include_folders current_include_folders() {
    Include_folders folders;
    folders.source_folder = folder_of(source_path);
    folders.exe_folder = exe_folder.empty() ? executable_folder() : exe_folder;
    folders.user_profile = user_profile_folder();
    folders.includes_folder =
        includes_folder.empty() ? join_path(folders.exe_folder, "includes/") : includes_folder;
    return folders;
}

std::string find_include_file(const std::string& name, const Include_folders& folders) {
    const std::string file = native_separators(name);
    if (file.empty()) return std::string();
    std::vector<std::string> places;
    places.push_back(folders.source_folder);
    if (!folders.exe_folder.empty()) places.push_back(folders.exe_folder);
    // An unset or empty $HOME names no folder: no other folder's TVK/Includes stands in.
    if (!folders.user_profile.empty())
        places.push_back(join_path(folders.user_profile, "TVK/Includes/"));
    places.push_back(folders.includes_folder);
    places.push_back(join_path(folders.includes_folder, "sources/"));
    places.push_back(join_path(folders.includes_folder, "defs/"));
    places.emplace_back(); // the name as written
    for (const std::string& folder : places) {
        std::string found = find_file_nocase(folder, file);
        if (!found.empty()) return found;
    }
    return std::string();
}

void compile_include() {
    // The front-end loader has already put the file's lines in; this only checks it is there.
    const std::string name = read_include_name();
    // Only the reporting pass needs the answer.
    if (current_pass != 3) return;
    if (find_include_file(name, current_include_folders()).empty())
        report_error_text_pass3(error_code::text, "Include file " + name + " Cannot be found");
}

void new_internal_label() {
    ++label_counter;
    internal_label_text = "_lbl__" + std::to_string(label_counter);
    emit_internal_label(internal_label_text);
}

void reset_program_structure_pass_state() {
    inside_asm_block = 0;
    pll_oscillator_config = {};
}

void reset_program_structure_state() {
    inside_asm_block = 0;
    pll_oscillator_config = {};
    internal_label_text.clear();
}
