/*
 * Compiles one software serial receive statement in a single left-to-right pass, loading each
 * operand into system variables as it is read. The head gives the pins, the mode in PP0 and,
 * optionally, a parity label and a time-out count in PP1 with its label. Only a complete head
 * settles which receive routine applies, so that choice comes last, and the item list is then
 * compiled against the routine and the exits gathered before it. A step that fails ends the
 * statement at once.
 */
#include "compiler/io/Serin_command.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Input_items.h"
#include "compiler/io/Software_serial_pins.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// One of the four receive routines, chosen by the flow pin and the time-out, with the request
// symbols it defines (in order) and the code its number items select.
struct Receive_routine {
    std::string_view label;
    std::array<std::string_view, 2> requests;
    Input_source_code code;
};

// The row order is the index choose_routine computes: 2 for a flow pin plus 1 for a time-out, so
// both together give row 3. An empty request is padding and defines nothing.
constexpr std::array<Receive_routine, 4> receive_routines = {{
    {"__serin_", {"SERIN", ""}, 1024},
    {"__serin_timeout_", {"SERIN_T", ""}, 2048},
    {"__serin_flow_", {"SERIN_F", "SERIN"}, 15},
    {"__serin_flow_timeout_", {"SERIN_FT", "SERIN_T"}, 7},
}};

const Receive_routine& choose_routine(bool flow, bool timeout) {
    const Receive_routine& r = receive_routines.at((flow ? 2u : 0u) + (timeout ? 1u : 0u));
    for (std::string_view request : r.requests)
        if (!request.empty()) define_request_symbol(request_symbol_name(std::string(request)));
    request_library_routine(r.label);
    return r;
}

// A word operand into a system variable; false after the loader's error.
bool load_word_into(const std::string& variable) {
    declare_system_variable(variable);
    return load_operand(type_word, variable, 0);
}

} // namespace

void compile_serin() {
    emit_source_marker();
    define_request_symbol(request_symbol_name("SERIN_HELPERS"));
    define_request_symbol(request_symbol_name("SERIAL_HELPERS"));
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    declare_system_variable("PP4");
    mode_variable_loaded = 0;

    if (!compile_software_serial_pin(1)) return;
    bool flow = false;
    if (skip_blanks() == '\\') {
        ++scan_pos;
        if (!compile_software_serial_pin(2)) return;
        flow = true;
    }
    if (!expect_comma()) return;
    if (!load_word_into("PP0")) return;
    if (!expect_comma()) return;

    Input_exits exits;
    bool bracket_read = skip_blanks() == '[';
    if (!bracket_read) {
        // An existing label right after the mode is the parity label.
        const int start = scan_pos;
        peek_dotted_item();
        scan_pos = start;
        // An item that is no existing label is left unread for the time-out operand below, which
        // is why the scan position was put back first.
        if (item_is_quoted == 0 && !item_text.empty() && check_label(0, item_text)) {
            read_item();
            exits.parity = 1;
            exits.parity_label = get_label_name(item_text);
            if (!expect_comma()) return;
        }
        // After a parity label, either the bracket or a time-out may follow.
        bracket_read = skip_blanks() == '[';
    }
    if (!bracket_read) {
        exits.timeout = 1;
        if (!load_word_into("PP1")) return;
        if (!expect_comma()) return;
        read_item();
        const std::string label = item_text;
        if (!check_label_reporting(1, label, item_text_as_written)) return;
        exits.timeout_label = get_label_name(label);
        if (!expect_comma()) return;
        if (!expect_open_bracket()) return;
    } else {
        // Steps over the bracket, so both branches reach the items at the same place.
        ++scan_pos;
    }

    const Receive_routine& r = choose_routine(flow, exits.timeout == 1);
    const std::string routine(r.label);
    compile_bracketed_items([&] {
        return compile_serial_input_item(exits.timeout, exits.timeout_label, exits.parity,
                                         exits.parity_label, r.code, routine, "WREG0");
    });
}
