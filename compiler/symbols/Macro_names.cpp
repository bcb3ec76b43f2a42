#include "compiler/symbols/Macro_names.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"

#include <unordered_map>

std::array<Macro_entry, macro_table_size> macro_table;
std::uint8_t last_macro_return_type = 1;
std::uint8_t last_macro_return_signed = 0;
std::uint8_t outside_macro_definition = 1;
std::int32_t max_macro_params = 10;
std::uint8_t macro_params_enabled = 1;
std::uint8_t inside_macro_definition = 0;
std::string current_macro_name;
std::uint8_t user_macro_used = 0;

namespace {

// The table's names with the first entry of each, for the lookup of every statement word.
// Only pass 1 and the resets change the table; the index is made again after they did, and
// at the start of each pass that looks names up.
std::unordered_map<std::string, std::size_t> macro_index;
bool macro_index_stale = true;
int macro_index_pass = 0;

const Macro_entry* indexed_macro(const std::string& name) {
    if (macro_index_stale || macro_index_pass != current_pass) {
        macro_index.clear();
        for (std::size_t i = 0; i < macro_table.size(); ++i)
            if (!macro_table[i].name.empty()) macro_index.emplace(macro_table[i].name, i);
        macro_index_stale = false;
        macro_index_pass = current_pass;
    }
    // A program without macros, the usual one, is told so without hashing the name.
    if (macro_index.empty()) return nullptr;
    const auto found = macro_index.find(name);
    return found == macro_index.end() ? nullptr : &macro_table[found->second];
}

} // namespace

void register_macro_name(const std::string& name) {
    if (current_pass != 1) {
        if (find_value(0, name).found())
            report_error_text_pass3(error_code::text,
                                    "Duplicate Macro and Variable name found '" + name + "'");
        return;
    }
    for (Macro_entry& entry : macro_table) {
        if (entry.name == name || entry.name.empty()) {
            entry.name = name;
            macro_index_stale = true;
            return;
        }
    }
    // A macro that cannot be recorded would later fail as an unknown word: say why now.
    report_error_text_pass1(error_code::text, "Too many macros, at most " +
                                                  std::to_string(macro_table_size) +
                                                  " can be defined");
}

bool refuse_macro_name() {
    if (item_is_quoted != 0 || item_text.empty() || !find_macro(0, item_text)) return false;
    report_error_text_pass3(error_code::macro_call_misplaced, item_text);
    return true;
}

bool find_macro(std::uint8_t report, const std::string& name) {
    last_macro_return_type = 1;
    last_macro_return_signed = 0;
    if (current_pass == 1 || name.empty()) return false;
    if (const Macro_entry* entry = indexed_macro(name)) {
        last_macro_return_type = entry->return_type;
        last_macro_return_signed = entry->return_signed;
        return true;
    }
    if (report == 1) report_error_text_pass3(error_code::text, "Macro '" + name + "' not found");
    return false;
}

Macro_entry* macro_entry_named(const std::string& name) {
    for (Macro_entry& entry : macro_table)
        if (entry.name == name) return &entry;
    return nullptr;
}

void clear_macro_table() {
    for (Macro_entry& entry : macro_table) entry = Macro_entry();
    macro_index_stale = true;
}
