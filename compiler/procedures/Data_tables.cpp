#include "compiler/procedures/Data_tables.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"
#include "platform/Letter_case.h"
#include "platform/Text_trim.h"

#include <string_view>

std::vector<std::string> edata_entries;
std::uint8_t edata_used = 0;

namespace {

// The directive and the entries per line of a table of the element width.
const char* table_directive(int width) {
    return width == 8 ? ".byte " : width == 32 ? ".long " : ".word ";
}

void write_table_lines(const TextList& items, int count) {
    const int width = static_cast<int>(parse_integer_literal(items[0]));
    const int per_line = width == 8 || width == 16 ? 6 : 3;
    for (int first = 1; first <= count; first += per_line) {
        std::string line = table_directive(width);
        for (int i = first; i < first + per_line && i <= count; ++i) {
            if (i != first) line += ",";
            line += items[static_cast<std::size_t>(i)];
        }
        emit_instruction(line);
    }
}

constexpr std::string_view table_start_line = ";[cdata_start]";
constexpr std::string_view table_end_line = ";[cdata_end]";
constexpr std::string_view skip_label_stem = "_lblcd__";

// The number of the last label a branch over a table jumps to; each pass counts from 0.
std::int32_t table_skip_counter = 0;

std::string_view trimmed(std::string_view line) {
    return trim_view(line, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

bool is_label_line(std::string_view line) {
    return line.size() > 1 && line.back() == ':' && line.find(' ') == std::string_view::npos;
}

bool is_skip_label_line(std::string_view line) {
    return is_label_line(line) && line.starts_with(skip_label_stem);
}

// An instruction after which the flow never reaches the next line: a jump or a return. A
// branch with a condition names it before a comma.
bool ends_the_flow(std::string_view line) {
    const std::string word = to_lower_ascii(line.substr(0, line.find_first_of(" \t")));
    if (word == "bra") return line.find(',') == std::string_view::npos;
    return word == "goto" || word == "return" || word == "retfie" || word == "retlw" ||
           word == "reset";
}

// Where the program text stands before a table about to be written.
struct Table_approach {
    bool reached = false;      // the flow runs into the table
    std::size_t insert_at = 0; // where a branch over it goes: before the table's own labels
    // The line of the label that an earlier table's branch jumps to, when only labels and
    // comments stand between that table and this one; else npos.
    std::size_t skip_label = std::string_view::npos;
};

// A label of the program's own, which names the table after it: written after its ".global"
// line. The compiler's labels (the ends of blocks and loops) have none; they are jump targets.
bool is_table_name_label(std::size_t index) {
    if (index == 0) return false;
    std::string_view name = trimmed(asm_lines[index]);
    name.remove_suffix(1);
    const std::string_view before = trimmed(asm_lines[index - 1]);
    return before.starts_with(".global ") && equal_ascii_nocase(trimmed(before.substr(8)), name);
}

bool is_table_head_line(std::string_view line) {
    return line.empty() || line.front() == ';' || line.starts_with(".global ") ||
           is_label_line(line);
}

// Walks back over the table's own labels and comments, the debug directives and the tables
// just before it (which the flow skips or cannot reach) to the last instruction.
Table_approach approach_to_table() {
    Table_approach a;
    std::size_t i = asm_lines.size();
    bool in_head = true;
    a.insert_at = i;
    while (i > 0) {
        const std::string_view line = trimmed(asm_lines[i - 1]);
        if (line == table_end_line) {
            in_head = false;
            while (i > 0 && trimmed(asm_lines[i - 1]) != table_start_line) --i;
            if (i > 0) --i;
            continue;
        }
        if (in_head && is_skip_label_line(line)) {
            a.reached = true;
            a.skip_label = i - 1;
            return a;
        }
        if (is_label_line(line) && !is_table_name_label(i - 1)) {
            // A label the program jumps to: the flow goes on from it into the table.
            a.reached = true;
            if (in_head) a.insert_at = i;
            return a;
        }
        if (is_table_head_line(line) || line.front() == '.') {
            if (!is_table_head_line(line)) in_head = false;
            if (in_head) a.insert_at = i - 1;
            --i;
            continue;
        }
        a.reached = !ends_the_flow(line);
        return a;
    }
    // The start-up code runs into the program's first line.
    a.reached = true;
    return a;
}

// A branch before the table's labels, so that the flow goes on after the table; the label it
// jumps to, or "" when the flow does not reach the table.
std::string branch_over_table() {
    const Table_approach a = approach_to_table();
    if (!a.reached) return {};
    if (a.skip_label != std::string_view::npos) {
        // The earlier table's branch goes on over this one too.
        std::string label(trimmed(asm_lines[a.skip_label]));
        label.pop_back();
        asm_lines.erase(asm_lines.begin() + static_cast<std::ptrdiff_t>(a.skip_label));
        return label;
    }
    const std::string label = std::string(skip_label_stem) + std::to_string(++table_skip_counter);
    const auto from = asm_lines.begin() + static_cast<std::ptrdiff_t>(a.insert_at);
    const TextList moved(from, asm_lines.end());
    asm_lines.erase(from, asm_lines.end());
    emit_bra(label);
    asm_lines.insert(asm_lines.end(), moved.begin(), moved.end());
    return label;
}

} // namespace

// Every pass reads the list, so that its messages are listed and the lines it continues onto
// are taken by it in every pass; pass 4 writes it. A table the flow of the program runs into
// is jumped over; after a jump, a return or the program's end it stands as it is.
void compile_cdata() {
    emit_source_marker();
    TextList items;
    const int count = parse_data_table_items(items, 1, type_none);
    if (count <= 0 || current_pass != 4) return;
    const std::string skip_label = branch_over_table();
    emit_directive_line(";[CDATA_START]");
    write_table_lines(items, count);
    emit_directive_line(";[CDATA_END]");
    if (!skip_label.empty()) emit_label(skip_label);
}

void compile_edata() {
    if (eeprom_size == 0) {
        report_error(3, error_code::no_peripheral, "Eeprom");
        return;
    }
    edata_used = 1;
    TextList items;
    const int count = parse_data_table_items(items, 1, type_none);
    if (count <= 0) return;
    // One EEPROM word per entry, whatever the list's element width.
    edata_entries.insert(edata_entries.end(), items.begin() + 1, items.end());
    edata_count = static_cast<std::uint32_t>(edata_entries.size());
    check_statement_end();
}

void reset_data_tables_pass_state() {
    table_skip_counter = 0;
    edata_count = 0;
    edata_entries.clear();
    edata_used = 0;
}

void reset_data_tables_state() {
    reset_data_tables_pass_state();
}
