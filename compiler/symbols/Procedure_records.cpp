/*
 * Keeps the table of procedures and answers questions about it by name or by position. Templates
 * are added before pass 2, and the name lookups go through find_procedure, which uses a hash index
 * kept in step with the table. Statement readers use the result functions to check a called
 * procedure and turn its result into a value, while placement works with the count, body and calls
 * of a record by its position. Positions stay usable as long as records are appended and not
 * removed.
 */
#include "compiler/symbols/Procedure_records.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

std::uint8_t inside_procedure = 0;
std::string current_procedure_name;
std::string current_procedure_written_name;
std::vector<Procedure_record> procedure_table;
std::int32_t procedure_count = 0;
TextList procedure_body_scratch;
TextList procedure_call_scratch;

namespace {

// Name to first position in procedure_table, so that every statement's lookup stays cheap.
// Records are only ever appended, so a size that differs from the table's means records were
// added behind the index's back (the tests do so) and the index is rebuilt.
std::unordered_map<std::string, int, TextHash> procedure_index;
std::size_t indexed_record_count = 0;

void rebuild_procedure_index() {
    procedure_index.clear();
    // Going upwards matters: emplace leaves an existing key alone, so a name that occurs twice
    // keeps its first position.
    for (std::size_t i = 0; i < procedure_table.size(); ++i)
        procedure_index.emplace(procedure_table[i].name, static_cast<int>(i));
    indexed_record_count = procedure_table.size();
}

bool valid_procedure_index(int index) {
    return index >= 0 && index < static_cast<int>(procedure_table.size());
}

} // namespace

bool new_procedure_record(Procedure_record record) {
    // A late, nameless or repeated template is dropped and still answered with true. The lookup
    // also brings the index up to date, which the append below relies on.
    if (current_pass > 1 || record.name.empty() || find_procedure(record.name) >= 0) return true;

    // Only the declared parameters are the template's: the slots after them stay empty.
    record.placement_count = 0;
    // A count of 12 becomes 10 here, so loops that run to param_count stay inside the fixed
    // arrays.
    record.param_count = std::min<std::uint8_t>(record.param_count, max_procedure_params);
    for (std::size_t i = record.param_count; i < record.param_names.size(); ++i) {
        record.param_names[i].clear();
        record.param_texts[i].clear();
        record.param_aux[i] = 0;
        record.param_types[i] = 0;
        record.param_signed[i] = 0;
        record.param_by_ref[i] = 0;
    }

    procedure_table.push_back(std::move(record));
    // With three records indexed, the new one makes the table four long and gets position 3, so
    // one entry is added instead of rebuilding the whole index.
    if (indexed_record_count + 1 == procedure_table.size()) {
        procedure_index.emplace(procedure_table.back().name,
                                static_cast<int>(procedure_table.size() - 1));
        indexed_record_count = procedure_table.size();
    }
    return true;
}

// Two checks guard against a stale index. A different size forces a rebuild, and a hit whose
// record carries another name shows that the table was changed at the same size, so the index is
// rebuilt and searched again. The found position is in range, because the sizes agree by the time
// it is used.
int find_procedure(const std::string& name) {
    if (indexed_record_count != procedure_table.size()) rebuild_procedure_index();
    auto found = procedure_index.find(name);
    if (found != procedure_index.end() &&
        procedure_table[static_cast<std::size_t>(found->second)].name != name) {
        rebuild_procedure_index();
        found = procedure_index.find(name);
    }
    return found == procedure_index.end() ? -1 : found->second;
}

bool procedure_exists(const std::string& name) {
    return find_procedure(name) >= 0;
}

std::uint8_t get_procedure_param_count(const std::string& name) {
    const int index = find_procedure(name);
    return index < 0 ? 0 : procedure_table[static_cast<std::size_t>(index)].param_count;
}

std::uint8_t get_procedure_result_type(const std::string& name) {
    const int index = find_procedure(name);
    if (index < 0) return type_none;
    return procedure_table[static_cast<std::size_t>(index)].result_type;
}

Procedure_params get_procedure_params(const std::string& name) {
    const int index = find_procedure(name);
    if (index < 0) return {};
    // The return type copies just the parameter part of the record, so later changes to the table,
    // such as a new auxiliary value, do not reach a caller's copy.
    return procedure_table[static_cast<std::size_t>(index)];
}

bool set_procedure_param_aux(const std::string& name, int param_index, std::int32_t value) {
    const int index = find_procedure(name);
    // The limit is the size of the arrays, not param_count: index 9 is accepted even for a
    // procedure with two parameters.
    if (index < 0 || param_index < 0 || param_index >= max_procedure_params) return false;
    procedure_table[static_cast<std::size_t>(index)]
        .param_aux[static_cast<std::size_t>(param_index)] = value;
    return true;
}

bool set_procedure_result_aux(const std::string& name, std::int32_t value) {
    const int index = find_procedure(name);
    if (index < 0) return false;
    procedure_table[static_cast<std::size_t>(index)].result_aux = value;
    return true;
}

Procedure_result get_procedure_result(int index) {
    if (index < 0 || index >= static_cast<int>(procedure_table.size())) return {};
    return procedure_table[static_cast<std::size_t>(index)];
}

bool find_procedure_with_result(const std::string& name, Procedure_result& result) {
    const int index = find_procedure(name);
    if (index < 0) {
        report_error_text_pass3(error_code::text, "Unrecognised Procedure name");
        return false;
    }
    // Filled before the check, so the caller's result is overwritten even when false is returned
    // for a procedure without a return value.
    result = get_procedure_result(index);
    if (result.has_result == 0) {
        report_error_text_pass3(error_code::text, "Procedure " + name + " has no return value");
        return false;
    }
    return true;
}

bool read_procedure_result_call(std::string& name, Procedure_result& result) {
    read_word(); // the marker
    peek_dotted_word();
    // Copied out of the shared item buffer before the next read. The name itself is read past
    // after the lookup has succeeded, not before.
    name = item_text;
    if (!find_procedure_with_result(name, result)) return false;
    read_word();
    return true;
}

bool call_procedure_for_value(std::uint8_t in_expression, Value_record& value) {
    std::string name;
    Procedure_result result;
    if (!read_procedure_result_call(name, result)) return false;
    // The call has to be compiled before the value is built, since the result variable holds the
    // answer after the call. The descriptor in result is a copy, so it does not depend on the
    // table meanwhile.
    call_procedure(in_expression, 1, name);
    value = procedure_result_value(result);
    return true;
}

std::uint8_t get_procedure_placement(int index) {
    return valid_procedure_index(index)
               ? procedure_table[static_cast<std::size_t>(index)].placement_count
               : 0;
}

bool mark_procedure_called(int index) {
    if (!valid_procedure_index(index)) return false;
    std::uint8_t& count = procedure_table[static_cast<std::size_t>(index)].placement_count;
    // Held at its top: a count that wrapped round to 1 would place the body a second time.
    if (count < std::numeric_limits<std::uint8_t>::max()) ++count;
    return true;
}

bool copy_procedure_body(int index) {
    procedure_body_scratch.clear();
    if (valid_procedure_index(index)) {
        const TextList& body = procedure_table[static_cast<std::size_t>(index)].body_lines;
        // A copy rather than a reference into the table, since a growing vector may move its
        // records. The next call replaces it, so a caller that copies another body while still
        // walking this one must keep its own list.
        procedure_body_scratch.assign(body.begin(), body.end());
    }
    return true;
}

bool copy_procedure_calls(int index) {
    // Cleared before the index is checked, so a bad index cannot leave the previous procedure's
    // calls behind; the answer is true in that case as well.
    procedure_call_scratch.clear();
    if (valid_procedure_index(index)) {
        const SortedNameList& calls = procedure_table[static_cast<std::size_t>(index)].called_names;
        procedure_call_scratch.assign(calls.begin(), calls.end());
    }
    return true;
}

// The index is emptied together with the table: an old count could match a refilled table of the
// same size and hide stale entries. The two scratch lists are left alone, as their copy functions
// clear them first.
void reset_procedure_state() {
    inside_procedure = 0;
    current_procedure_name.clear();
    current_procedure_written_name.clear();
    procedure_table.clear();
    procedure_count = 0;
    procedure_index.clear();
    indexed_record_count = 0;
}
