/*
 * Keeps a fixed-size table of macros in which an empty name marks a free slot. Pass 1 fills it
 * through register_macro_name, and find_macro searches it in the other passes, leaving the return
 * type of the last lookup in last_macro_return_type. The pass reset touches only the state of the
 * definition being read, while the full reset also empties the table.
 */
#include "compiler/statements/Macros.h"

#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/symbols/Operand_resolution.h"

std::array<Macro_entry, macro_table_size> macro_table;
std::uint8_t last_macro_return_type = 1;
std::int32_t max_macro_params = 10;
std::uint8_t macro_params_enabled = 1;
std::uint8_t inside_macro_definition = 0;
std::uint8_t outside_macro_definition = 1;
std::string current_macro_name;
std::uint8_t user_macro_used = 0;

void register_macro_name(const std::string& name) {
    if (current_pass != 1) {
        // Outside pass 1 nothing is recorded; the name is only checked for a clash with a symbol.
        if (find_symbol(0, name))
            report_error_text_pass3(error_code::text,
                                    "Duplicate Macro and Variable name found '" + name + "'");
        return;
    }
    for (Macro_entry& entry : macro_table) {
        // Slots fill from the front, so a known name is met before the first free slot and
        // registering it again takes no second one.
        if (entry.name == name || entry.name.empty()) {
            entry.name = name;
            return;
        }
    }
    // A macro that cannot be recorded would later fail as an unknown word: say why now.
    report_error_text_pass1(error_code::text, "Too many macros, at most " +
                                                  std::to_string(macro_table_size) +
                                                  " can be defined");
}

bool find_macro(std::uint8_t report, const std::string& name) {
    // Set before any return, so a failed lookup can't leave the type of the macro found before it.
    last_macro_return_type = 1;
    // An empty name would match a free slot and count as found. In pass 1 the answer is false
    // without a message, even when report is 1.
    if (current_pass == 1 || name.empty()) return false;
    for (const Macro_entry& entry : macro_table) {
        if (entry.name == name) {
            last_macro_return_type = entry.return_type;
            return true;
        }
    }
    if (report == 1) report_error_text_pass3(error_code::text, "Macro '" + name + "' not found");
    return false;
}

void compile_macro_definition(const std::string&, std::int32_t) {
    not_built_yet("compile_macro_definition");
}

void compile_macro_params() {
    not_built_yet("compile_macro_params");
}

// Leaves macro_table alone, so names recorded in pass 1 can still be found after this reset.
void reset_macro_pass_state() {
    inside_macro_definition = 0;
    outside_macro_definition = 1;
    current_macro_name.clear();
    user_macro_used = 0;
}

void reset_macro_state() {
    for (Macro_entry& entry : macro_table) entry = Macro_entry();
    last_macro_return_type = 1;
    max_macro_params = 10;
    macro_params_enabled = 1;
    reset_macro_pass_state();
}
