/*
 * Keeps the compiler's labels in a growing vector, with a hash index from each name to its first
 * position and a shape filter in front of that index. Additions here go through append_label,
 * which updates all three and moves the change count. Lookups by name end in first_index_of,
 * usually by way of find_label_index, which also tries the name behind the current procedure's
 * prefix. declare_label records in pass 1 alone, and the check functions answer false until that
 * pass is over. reset_label_state empties the three together.
 */
#include "compiler/symbols/Label_management.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Name_shapes.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Text_trim.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

// An entry pushed here directly, not through append_label, would be missed by every lookup by
// name.
std::vector<LabelTable> label_table;
int deferred_message_count = 0;

// Never reset: it moves on at every change, so that no two states of the table share a count.
std::uint64_t label_table_counts::changes = 0;

namespace {

std::unordered_map<std::string, int, TextHash, std::equal_to<>> label_name_index;

// Most operands are no label, and are told so without hashing them.
Name_shapes label_shapes;

int first_index_of(std::string_view name) {
    // A clear bit proves the name absent; a set one only says that some label shares its first
    // letter and length, as LOOP and LAST do, so the map still decides.
    if (!label_shapes.may_hold(name)) return -1;
    const auto found = label_name_index.find(name);
    return found == label_name_index.end() ? -1 : found->second;
}

bool append_label(LabelTable entry) {
    ++label_table_counts::changes;
    label_table.push_back(std::move(entry));
    const std::string& name = label_table.back().name;
    // try_emplace leaves an existing key alone, so a repeated name keeps its lowest position. The
    // name is read back from the table because the entry has been moved from.
    label_name_index.try_emplace(name, static_cast<int>(label_table.size() - 1));
    label_shapes.add(name);
    return true;
}

// The pointer is good only until the next append, which may move the vector's storage.
const LabelTable* label_at(int index) {
    if (index < 0 || index >= static_cast<int>(label_table.size())) return nullptr;
    return &label_table[static_cast<std::size_t>(index)];
}

} // namespace

// Makes no test for duplicates: a second entry of the same name is stored, but lookups by name
// keep giving the first. The name must come in capitals, since label_exists capitalises what it is
// asked for and not what is stored.
bool add_label_record(const std::string& name, const std::string& written_name, std::int32_t kind,
                      std::uint8_t local, std::int32_t count, std::uint8_t referenced) {
    return append_label(LabelTable{name, written_name, kind, local, count, referenced, {}});
}

bool add_code_table_record(const std::string& name, const std::string& written_name,
                           std::int32_t kind, std::uint8_t local, std::int32_t count,
                           TextList lines, std::uint8_t referenced) {
    return append_label(
        LabelTable{name, written_name, kind, local, count, referenced, std::move(lines)});
}

void add_label_if_new(const std::string& name, const std::string& written_name, std::int32_t kind,
                      std::uint8_t local, std::int32_t count, std::uint8_t referenced) {
    if (!label_exists(name)) add_label_record(name, written_name, kind, local, count, referenced);
}

// A name already known is passed over silently, where declare_label would list it as a duplicate.
void define_label(const std::string& name, const std::string& written_name) {
    add_label_if_new(name, written_name, 0, inside_procedure, 0, 0);
}

void declare_label(const std::string& name, const std::string& written_name, std::int32_t kind,
                   std::uint8_t local, std::int32_t count, std::uint8_t referenced) {
    if (current_pass == 1) {
        if (!label_exists(name)) {
            add_label_if_new(name, written_name, kind, local, count, referenced);
            return;
        }
        // The message is held back in the deferred list and not reported at once; the first
        // definition stays in force.
        deferred_message_lines.push_back(
            "Error at Line [" + std::to_string(current_line_number + 1) + "]    In file [" +
            current_file_name + "]    *** Duplicate Label Name Found ' " + written_name + "'! ***");
        ++deferred_message_count;
        return;
    }
    // The length tested is that of the name as passed, any procedure prefix included: 100
    // characters pass and 101 do not. A name that is too long is not also tested against the
    // variables.
    if (static_cast<int>(name.size()) > max_label_name_chars) {
        report_error_text_pass3(error_code::text,
                                "Label '" + written_name +
                                    "' name is longer than the maximum 100 characters allowed");
    } else if (symbol_index(name) >= 0) {
        report_error_text_pass3(error_code::text,
                                "Duplicate label and variable name found '" + written_name + "' ");
    }
}

int find_label_index(std::string_view name) {
    const int plain = first_index_of(name);
    if (inside_procedure != 1) return plain;
    std::string local_name;
    local_name.reserve(current_procedure_name.size() + 1 + name.size());
    local_name.append(current_procedure_name).append(1, '_').append(name);
    const int local = first_index_of(local_name);
    if (local < 0) return plain;
    // With both forms present the earlier entry wins, not the local one: in procedure P, LOOP at 3
    // and P_LOOP at 7 give 3. get_label_name prefers the local form instead.
    return plain < 0 ? local : std::min(local, plain);
}

namespace {

// The labels are kept in capitals, and most names come already in capitals: those are looked
// up as they are, without a capitalised copy.
bool label_exists_in_capitals(std::string_view name) {
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return find_label_index(name) >= 0;
    return find_label_index(to_upper_ascii(name)) >= 0;
}

} // namespace

bool label_exists(const std::string& name) {
    return label_exists_in_capitals(name);
}

bool label_exists_text(const char* name) {
    return name && label_exists(std::string(name));
}

std::string get_label_name(const std::string& name) {
    const std::string upper = to_upper_ascii(name);
    int index = -1;
    // The prefixed name is asked for first, so that the procedure's own label wins even when a
    // program-wide one was added earlier.
    if (inside_procedure == 1) index = find_label_index(current_procedure_name + "_" + upper);
    if (index < 0) index = find_label_index(upper);
    const LabelTable* entry = label_at(index);
    return entry ? entry->name : std::string();
}

// Unlike label_exists, this looks the name up in the letter case given. -1 means no such label, as
// 0 is a valid kind.
std::int32_t get_label_kind(const std::string& name) {
    const LabelTable* entry = label_at(find_label_index(name));
    return entry ? entry->kind : -1;
}

std::int32_t get_label_count(const std::string& name) {
    const LabelTable* entry = label_at(find_label_index(name));
    return entry ? entry->count : 0;
}

// The change count stays as it is: answers kept against it say whether a name is a label, which
// this flag does not alter.
bool mark_label_referenced(const std::string& name, std::uint8_t flag) {
    const int index = find_label_index(name);
    if (index < 0) return false;
    label_table[static_cast<std::size_t>(index)].referenced = flag;
    return true;
}

std::int32_t get_label_kind_at(int index) {
    const LabelTable* entry = label_at(index);
    return entry ? entry->kind : -1;
}

std::uint8_t get_label_referenced_at(int index) {
    const LabelTable* entry = label_at(index);
    return entry ? entry->referenced : 0;
}

std::int32_t get_label_count_at(int index) {
    const LabelTable* entry = label_at(index);
    return entry ? entry->count : 0;
}

bool check_label_reporting(std::uint8_t report, const std::string& name,
                           const std::string& shown_name) {
    std::string_view trimmed = name;
    while (!trimmed.empty() && is_blank_or_control(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_blank_or_control(trimmed.back())) trimmed.remove_suffix(1);
    // These early exits give no message even when report is 1; only a name really looked up can be
    // listed as not found.
    if (trimmed.empty() || trimmed[0] == '$') return false;
    if (current_pass == 1) return false;
    if (label_exists_in_capitals(trimmed)) return true;
    if (report == 1)
        report_error_text_pass3(error_code::text, "Label '" + shown_name + "' not found");
    return false;
}

bool check_label(std::uint8_t report, const std::string& name) {
    return check_label_reporting(report, name, name);
}

bool is_label_text(std::string_view name) {
    // Inside a procedure the prefixed form has to be tried too, so the full check is made at the
    // cost of a copy.
    if (inside_procedure == 1) return check_label(0, std::string(name));
    // check_label_reporting's tests on a view of the name: the name as it stands outside a
    // procedure, and most names in capitals already.
    while (!name.empty() && is_blank_or_control(name.front())) name.remove_prefix(1);
    while (!name.empty() && is_blank_or_control(name.back())) name.remove_suffix(1);
    if (name.empty() || name[0] == '$' || current_pass == 1) return false;
    for (const char c : name)
        if (c >= 'a' && c <= 'z') return label_exists_in_capitals(name);
    // In capitals and outside a procedure: find_label_index is the plain lookup.
    return first_index_of(name) >= 0;
}

void reset_label_state() {
    // The count moves on here too; otherwise answers worked out from the old labels would still
    // seem current for the emptied table.
    ++label_table_counts::changes;
    label_table.clear();
    label_table.shrink_to_fit();
    label_name_index.clear();
    label_shapes.clear();
    deferred_message_count = 0;
}

// Reads the source lines and not the label table, so it can answer before any label is recorded.
// Only the start of a line is tested.
bool program_text_defines_label(std::string_view name) {
    const std::string wanted = to_upper_ascii(name);
    // Bounded by both the count and the vector's size, so that a count larger than the vector
    // cannot index past its end.
    const int count = std::min(source_line_count, static_cast<int>(source_lines.size()));
    for (int k = 0; k < count; ++k) {
        // Each line after its "[file,line]" marker.
        std::string_view text = source_lines[static_cast<std::size_t>(k)];
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.find(']');
            if (close != std::string_view::npos) text.remove_prefix(close + 1);
        }
        const std::string line = to_upper_ascii(trim_blanks_and_tabs(text));
        // The colon must follow the name with at most blanks or tabs between: for DELAY, "delay :"
        // matches, while "DELAY2:" leaves "2:" and does not.
        if (line.starts_with(wanted) &&
            trim_blanks_and_tabs(std::string_view(line).substr(wanted.size())).starts_with(':'))
            return true;
    }
    return false;
}
