#include "compiler/symbols/Code_tables.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Data_items.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"

namespace {

constexpr int items_per_line = 12;

const char* data_directive(int width) {
    return width == 8 ? "    .byte " : width == 32 ? "    .long " : "    .word ";
}

// The table's head (alignment, global name, label) and its data, twelve entries a line.
TextList table_lines(const std::string& name, const TextList& items, int count) {
    TextList lines{".align 2", ".global " + name, name + ":"};
    const int width = static_cast<int>(parse_integer_literal(items[0]));
    for (int first = 1; first <= count; first += items_per_line) {
        std::string line = data_directive(width);
        for (int i = first; i < first + items_per_line && i <= count; ++i) {
            if (i != first) line += ",";
            line += items[static_cast<std::size_t>(i)];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void defer_duplicate_label(const std::string& name) {
    deferred_message_lines.push_back("Error at Line [" + std::to_string(current_line_number + 1) +
                                     "]    In file [" + current_file_name +
                                     "]    *** Duplicate Label Name Found ' " + name + "'! ***");
    ++deferred_message_count;
}

} // namespace

// Every pass reads the items (so that a continued list takes its lines each time); pass 2
// makes the table's label entry with its lines, which the library writes when it is used.
void declare_code_table(const std::string& name, const std::string& written, std::uint8_t psv) {
    add_to_name_list(written);
    if (name.size() == 2 && name[0] == '_') {
        report_error_text_pass2(error_code::text,
                                "Code name must be more than 1 character in length");
        return;
    }
    check_duplicate_name(name);
    if (skip_blanks() != '=') {
        report_error_text_pass2(error_code::text, "Expected Equals character");
        return;
    }
    ++scan_pos;
    if (current_pass == 2 && label_exists(name)) defer_duplicate_label(name);
    TextList items;
    const int count = parse_data_table_items(items, 1, type_none);
    if (count <= 0) return;
    if (current_pass == 2) {
        add_code_table_record(name, written, psv, inside_procedure, count,
                              table_lines(name, items, count), 0);
        return;
    }
    // A table named in the items but declared further down is no label yet in pass 2: the
    // lines are made again in pass 4, when every table is known.
    if (current_pass != 4) return;
    const int index = find_label_index(name);
    if (index < 0) return;
    LabelTable& entry = label_table[static_cast<std::size_t>(index)];
    if (entry.count == 0 || entry.kind != psv) return;
    entry.count = count;
    entry.lines = table_lines(name, items, count);
}
