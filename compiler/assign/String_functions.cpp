/*
 * Collects the program's string constants under numbered labels and turns them into assembler byte
 * lines, and emits the calls that load strings through library routines. Creating a constant takes
 * the next number from the shared counter and, in pass 4, stores its label and byte text. Writing
 * then groups equal byte texts and appends their labels and data to the output lines. The reset
 * empties these lists and restarts the numbering, so it must not run between collecting and
 * writing.
 */
#include "compiler/assign/String_functions.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

TextList string_constant_lines;
// Runs parallel to string_constant_labels: entry i here holds the bytes that label i names.
TextList string_constant_bytes;
TextList string_constant_labels;
std::uint8_t string_constants_used = 0;

namespace {

// The byte text of a constant: each character's unsigned code and a comma, then the
// terminating 0.
std::string byte_text(const std::string& text, int length) {
    // At this length the text is already a decimal character code, so "65" becomes "65,0"; a
    // longer "AB" becomes "65,66,0".
    if (length <= 1) return text + ",0";
    std::string bytes;
    for (char c : text) {
        if (c == '\0') break;
        bytes += std::to_string(static_cast<unsigned char>(c));
        bytes += ',';
    }
    return bytes + "0";
}

// "0x" and at least two upper-case hexadecimal digits.
std::string byte_value_text(const std::string& decimal) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02lX", std::strtoul(decimal.c_str(), nullptr, 10));
    return text;
}

constexpr int values_per_line = 9;

void write_byte_lines(const std::string& bytes) {
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = bytes.find(',', start);
        // At the last value comma is npos, and the oversized count makes substr take the rest of
        // the text.
        values.push_back(bytes.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Code memory holds the bytes in pairs.
    if (values.size() % 2 != 0) values.push_back("0");
    // Nine values to a line is odd, so a pair may straddle two lines; the padding above evens the
    // total, not each line. "65,66,0" gives 0x41,0x42,0x00,0x00.
    for (std::size_t first = 0; first < values.size(); first += values_per_line) {
        std::string line = "    .byte ";
        for (std::size_t i = first; i < values.size() && i < first + values_per_line; ++i) {
            if (i != first) line += ',';
            line += byte_value_text(values[i]);
        }
        string_constant_lines.push_back(line);
    }
}

} // namespace

bool new_string_constant(const std::string& text, int length) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    // The number advances in every pass, though text is stored in pass 4 alone. A caller that
    // needs the label must form it before this call.
    ++string_constant_counter;
    string_constants_used = 1;
    if (current_pass == 4) {
        string_constant_labels.push_back(label);
        string_constant_bytes.push_back(byte_text(text, length));
    }
    return true;
}

std::string new_character_string_constant(const std::string& code) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    const long value = std::strtol(code.c_str(), nullptr, 10);
    // The mask keeps the low eight bits: code 321 is stored as 65, and -1 as 255.
    new_string_constant(std::to_string(static_cast<unsigned long>(value) & 0xFFu), 1);
    return label;
}

void emit_call_load_sblock() {
    request_library_routine("__load_SBlock_to_SBlock");
    emit_call("__load_SBlock_to_SBlock");
}

void emit_string_block_copy(const std::string& source) {
    load_immediate_to_word(source, "WREG0");
    emit_call_load_sblock();
}

void emit_load_string_from_code(const std::string& label) {
    request_library_routine("__load_String_from_code_memory");
    // With access_upper_64k set, the label's address is loaded as a double word instead of a word.
    if (access_upper_64k != 0)
        move_label_to_dword(label, "WREG0");
    else
        move_label_to_word(label, "WREG0");
    emit_call("__load_String_from_code_memory");
}

void write_string_constants() {
    if (string_constants_used == 0) return;
    // Identical texts share one copy: the labels of a text stand together, in the order they
    // were made, in front of its bytes; the texts keep the order of their first constant.
    struct Group {
        std::vector<std::size_t> constants;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> group_of_bytes;
    const std::size_t count = std::min(string_constant_labels.size(), string_constant_bytes.size());
    for (std::size_t i = 0; i < count; ++i) {
        // groups.size() is the index the new group will get, so a text seen for the first time
        // must be appended right after.
        const auto [found, added] =
            group_of_bytes.try_emplace(string_constant_bytes[i], groups.size());
        if (added) groups.emplace_back();
        groups[found->second].constants.push_back(i);
    }
    for (const Group& group : groups) {
        for (std::size_t i : group.constants) {
            string_constant_lines.push_back(".global " + string_constant_labels[i]);
            string_constant_lines.push_back(string_constant_labels[i] + ":");
        }
        write_byte_lines(string_constant_bytes[group.constants.front()]);
    }
    string_constant_lines.push_back("");
}

void reset_string_functions_pass_state() {
    // Numbering restarts with str__lb1.
    string_constant_counter = 1;
    string_constant_lines.clear();
    string_constant_bytes.clear();
    string_constant_labels.clear();
    string_constants_used = 0;
}
