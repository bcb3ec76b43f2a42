#include "compiler/symbols/System_variables.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Scanner_state_guard.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Char_class.h"

std::int32_t expression_temp_counter = 0;
std::int32_t loop_temp_counter = 0;
std::string temp_name;
std::string support_forum_address;

namespace {

// Adds one word record of the compiler's RAM and steps the address on. Until the placement
// after this pass gives it its address, a new record holds a provisional one of its own: the
// address last looked up can be a W register's, and the operand loaders would take the
// temporary for that register.
void add_system_word(const std::string& name) {
    add_symbol(0, 3, ram_normal, name, category_system, 0, 0, 0, 0,
               Symbol_place{name, provisional_address(), type_word, 0});
}

// Declares name and its byte parts up to `parts` letters "H", all as words.
void declare_word_parts(const std::string& name, int first_part, int last_part) {
    for (int h = first_part; h <= last_part; ++h)
        add_system_word(name + std::string(static_cast<std::size_t>(h), 'H'));
}

// Declaring the compiler's own names must not disturb the statement being compiled; only the
// address steps on past the records made.
std::string make_temp(const char* prefix, std::int32_t& counter, Type_code type, bool allow_64bit) {
    const Scanner_state_guard saved;
    const std::string name = prefix + std::to_string(counter);
    temp_name = name;
    if (!find_value(0, name).found())
        declare_word_parts(name, 0, 1);
    else
        add_isr_context_variable(current_isr_vector, name);

    const bool is_32bit = type == type_dword || type == type_float;
    const bool is_64bit = allow_64bit && (type == type_qword || type == type_double);
    if (is_32bit || is_64bit) {
        const std::string high = name + "HH";
        if (!find_value(0, high).found()) {
            declare_word_parts(name, 2, is_64bit ? 7 : 3);
        } else {
            add_isr_context_variable(current_isr_vector, high);
            // A temporary that held a dword or float before holds a double now: its upper
            // words are new.
            if (is_64bit && !find_value(0, name + "HHHH").found()) {
                declare_word_parts(name, 4, 7);
            } else if (is_64bit) {
                add_isr_context_variable(current_isr_vector, name + "HHHH");
                add_isr_context_variable(current_isr_vector, name + "HHHHHH");
            }
        }
    }
    ++counter;
    return name;
}

std::string underflow_message(const char* what) {
    std::string text = std::string(what) +
                       " Please report this, with the program that caused it, on the support forum";
    if (!support_forum_address.empty()) text += " at " + support_forum_address;
    return text + ".";
}

void release_temp(std::int32_t& counter, const char* message) {
    const bool was_below_zero = counter < 0;
    --counter;
    if (was_below_zero) {
        report_error_text_pass3(error_code::text, underflow_message(message));
        counter = 0;
    }
}

// The shown name of a duplicate: a local name loses its procedure prefix.
std::string duplicate_shown_name(const std::string& name, const std::string& shown_name,
                                 const Value_record& found) {
    if (found.local != 1) return shown_name;
    const std::size_t prefix = current_procedure_name.size() + 1;
    if (prefix >= shown_name.size() || prefix > name.size()) return shown_name;
    return shown_name.substr(prefix, name.size() - prefix);
}

} // namespace

void declare_system_variable(const std::string& name) {
    // A name declared before (a temporary is declared at each use) that the short-name rule
    // keeps, outside a procedure's later passes: the lookup would mark its record used and load
    // it, and of the loaded symbol only the address outlives the call.
    const bool plain_name = !name.empty() && is_ascii_letter_or_underscore(name[0]);
    if (plain_name && !(inside_procedure == 1 && current_pass > 1) &&
        !short_name_rule_renames(name)) {
        const int index = symbol_index(name);
        if (index >= 0 && index < static_cast<int>(symbol_table.size())) {
            if (is_system_variable_name(name)) add_isr_context_variable(current_isr_vector, name);
            Symbol_record& record = symbol_table[static_cast<std::size_t>(index)];
            record.used = 1;
            return;
        }
    }
    // The lookup changes the current symbol and may write the item as written, and the
    // interrupt context list is no scanner state: only declaring the parts needs the line's
    // state kept as well.
    Item_guard saved;
    if (is_system_variable_name(name)) add_isr_context_variable(current_isr_vector, name);
    if (!find_value(0, name).found()) {
        const Scanner_state_guard declaring;
        declare_word_parts(name, 0, 1);
    }
}

void define_request_symbol(const std::string& name) {
    if (current_pass != 2) return;
    add_symbol(0, 2, ram_normal, name, category_constant, 0, 0, 0, 0,
               Symbol_place{"1", 1, type_int_constant, 0});
}

std::string request_symbol_name(const std::string& x) {
    return "__SYSCOM_" + x + "_REQ_";
}

std::string next_expression_temp(Type_code type) {
    return make_temp("ZRV_VAR", expression_temp_counter, type, true);
}

void release_expression_temp() {
    release_temp(expression_temp_counter, "Compiler's internal variable stack underflow.");
}

void next_loop_temp(Type_code type) {
    make_temp("ZRW_VAR", loop_temp_counter, type, false);
}

void release_loop_temp() {
    release_temp(loop_temp_counter, "Compiler's internal loop Stack underflow.");
}

bool check_duplicate_variable(const std::string& name, const std::string& shown_name) {
    if (current_pass >= 2) return true;
    const Value_record found = find_value(0, name);
    if (!found.found()) return false;
    report_error_text_pass1(error_code::text, "Duplicate Variable '" +
                                                  duplicate_shown_name(name, shown_name, found) +
                                                  "' ");
    return true;
}

bool check_duplicate_variable_any_pass(const std::string& name, const std::string& shown_name) {
    if (current_pass == 2) return true;
    const Value_record found = find_value(0, name);
    if (!found.found()) return false;
    report_error_text_pass3(error_code::text, "Duplicate Variable '" +
                                                  duplicate_shown_name(name, shown_name, found) +
                                                  "' ");
    return true;
}

bool check_duplicate_name(const std::string& name) {
    return check_duplicate_variable_any_pass(name, name);
}

void reset_system_variables_state() {
    expression_temp_counter = 0;
    loop_temp_counter = 0;
    temp_name.clear();
}
