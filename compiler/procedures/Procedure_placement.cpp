#include "compiler/procedures/Procedure_placement.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Procedure_call_markers.h"
#include "compiler/procedures/Procedure_templates.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Procedure_records.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <optional>

SortedNameList called_procedure_set;

namespace {

// The position of a marker's name after the marker's 1-based position.
constexpr int marker_name_offset = 7;

// Adds the procedures the current line calls to called_procedure_set.
void collect_line_calls() {
    const int found = find_call_marker_positions(line_upper, call_marker_text);
    const std::vector<std::int32_t> positions(word_positions.begin() + 1,
                                              word_positions.begin() + 1 + found);
    for (const std::int32_t position : positions) {
        scan_pos = position + marker_name_offset;
        const std::string& name = read_word_on_line();
        if (!name.empty()) called_procedure_set.add(name);
    }
}

// Raises the placement state of every procedure reached so far.
void mark_reached_procedures() {
    for (const std::string& name : called_procedure_set) {
        const int index = find_procedure(name);
        if (index >= 0) mark_procedure_called(index);
    }
}

} // namespace

bool collect_procedure_calls() {
    called_procedure_set.clear();
    source_line_count = static_cast<int>(source_lines.size());
    for (current_line_index = 0; current_line_index < source_line_count; ++current_line_index) {
        // Each line is a source line of its own for the template reader's messages.
        line_has_error = 0;
        if (!read_source_line() || line_length == 0) continue;
        const std::string& word = read_first_word_of_line();
        if (word == "PROC") {
            // The reader leaves the current line on the definition's end line.
            if (!read_procedure_templates(current_line_index)) return false;
        } else if (word == "_PP_FRF") {
            // The include files' names, for the template reader's messages.
            read_file_marker();
        } else {
            collect_line_calls();
        }
        pump_pending_messages();
    }
    if (!check_procedure_recursion()) return false;

    // The definitions were blanked by the reader; the passes must not meet the gaps.
    source_lines.erase(
        std::remove_if(source_lines.begin(), source_lines.end(), is_blank_or_control_text),
        source_lines.end());
    source_line_count = static_cast<int>(source_lines.size());
    current_line_index = 0;
    return true;
}

bool place_called_procedures() {
    bool placed = false;
    for (int index = 0; index < static_cast<int>(procedure_table.size()); ++index) {
        if (get_procedure_placement(index) != 1) continue;
        mark_procedure_called(index); // never placed again
        copy_procedure_body(index);
        copy_procedure_calls(index);
        source_lines.insert(source_lines.end(), procedure_body_scratch.begin(),
                            procedure_body_scratch.end());
        for (const std::string& name : procedure_call_scratch) called_procedure_set.add(name);
        placed = true;
    }
    return placed;
}

bool place_procedures() {
    if (!mark_procedure_calls()) return false;

    // The main file's end marker: the placed bodies go before it, so they stay in the main
    // file.
    std::optional<std::string> end_line;
    if (!source_lines.empty()) {
        end_line = std::move(source_lines.back());
        source_lines.pop_back();
    }

    if (!collect_procedure_calls()) return false;
    source_lines.push_back(placement_stop_line);
    show_caption("Placing Procedures");

    if (procedure_count != 0) {
        for (int cycle = 0; cycle < max_placement_cycles; ++cycle) {
            mark_reached_procedures();
            if (!place_called_procedures()) break;
        }
    }

    if (end_line) source_lines.push_back(std::move(*end_line));
    source_line_count = static_cast<int>(source_lines.size());
    return true;
}

void reset_procedure_placement_state() {
    called_procedure_set.clear();
    procedure_body_scratch.clear();
    procedure_call_scratch.clear();
}
