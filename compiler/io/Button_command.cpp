#include "compiler/io/Button_command.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Moves.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Software_serial_pins.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <string>

namespace {

const std::string routine = "__button_";

// A byte parameter into its system variable, then the comma after it; false after an error.
bool load_parameter(const std::string& variable) {
    return load_operand(type_byte, variable, 0) && expect_comma();
}

// The workspace: a byte, word or dword variable, whose low byte the routine keeps between
// calls. Its operand text, or "" after an error.
std::string read_workspace() {
    peek_dotted_item();
    if (refuses_macro_operand()) return {};
    if (operand_is_expression()) {
        report_error_text_pass3(error_code::text,
                                "User variable in Button cannot be an expression");
        return {};
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return {};
    }
    const std::string item = item_text;
    const Value_record value = resolve_value(1, item);
    switch (value.type) {
    case type_byte:
    case type_word:
    case type_dword:
        return value.text;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return {};
    }
}

// The label's stored name, or "" after an error.
std::string read_target_label() {
    const int start = scan_pos;
    const char next = skip_blanks_on_line();
    scan_pos = start;
    // Nothing there: the expression pre-scan would report a value expected.
    if (next == 0 || is_statement_end_char(next)) {
        report_error_text_pass3(error_code::missing, "Label");
        return {};
    }
    if (operand_is_expression()) {
        report_error_text_pass3(error_code::text, "User label for Button cannot be an expression");
        return {};
    }
    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::missing, "Label");
        return {};
    }
    const std::string label = item_text;
    if (!check_label_reporting(1, label, item_text_as_written)) return {};
    return get_label_name(label);
}

} // namespace

void compile_button() {
    emit_source_marker();
    define_request_symbol(request_symbol_name("BUTTON"));
    for (const char* name : {"PRTA1", "PINM1", "PP0", "PP1"}) declare_system_variable(name);
    request_library_routine(routine);

    if (!compile_software_serial_pin(1) || !expect_comma()) return;
    if (!load_parameter("PP1") || !load_parameter("PP0") || !load_parameter("PP0H")) return;
    const std::string workspace = read_workspace();
    if (workspace.empty() || !expect_comma()) return;
    if (!load_parameter("PP1H")) return;
    const std::string label = read_target_label();
    if (label.empty()) return;

    move_byte_to_byte(workspace, "WREG0");
    emit_call(routine);
    move_byte_to_byte("WREG0", workspace);
    emit_goto_on_bit(1, "SR", 0, label); // the carry: bit 0 of the status register
    check_statement_end();
}
