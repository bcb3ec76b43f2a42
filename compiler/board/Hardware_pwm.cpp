/*
 * Compiles one HPWM statement: two device checks, the library requests, three comma-separated
 * operands loaded into fixed registers from a table, then the call. Each operand is either an
 * expression compiled straight into its register or a single resolved value. An error in an
 * operand ends the statement before the call is emitted.
 */
#include "compiler/board/Hardware_pwm.h"

#include "compiler/board/Resolved_operand_loads.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Parser.h"
#include "compiler/expr/Register_arguments.h"
#include "compiler/io/Command_operands.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One operand: its register, the register's number and whether it takes a byte.
struct Hpwm_operand {
    const char* reg;
    int number;
    bool byte;
};

// The rows stand in the order of the statement's operands, and compile_hpwm recognises the
// frequency by its index, 2, so a reordering has to change both.
constexpr std::array<Hpwm_operand, 3> hpwm_operands{{
    {"WREG6", 6, true},  // channel
    {"WREG7", 7, true},  // duty
    {"WREG0", 0, false}, // frequency in hertz
}};

// A float constant counts by its integer part, so 0.5 is zero here as well. A value that is not a
// constant gives false, whatever it may hold at run time.
bool is_zero_constant(const Value_record& value) {
    if (value.type == type_int_constant) return parse_integer_literal(value.text) == 0;
    if (value.type == type_float_constant)
        return std::trunc(std::strtold(value.text.c_str(), nullptr)) == 0;
    return false;
}

// One operand into its register. False after an error.
bool load_hpwm_operand(const Hpwm_operand& operand, bool frequency) {
    peek_dotted_item();
    if (refuse_macro_name()) return false;
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return false;
    }
    const Type_code width = operand.byte ? type_byte : type_word;
    // A lone operand is resolved instead of compiled as an expression, because the zero test needs
    // its kind and text.
    if (prescan_expression() > 1) {
        compile_expression(width, operand.reg, 0, false);
        return true;
    }
    Value_record value;
    if (!read_resolved_operand(value)) return false;
    if (frequency && is_zero_constant(value)) {
        report_error_text_pass3(error_code::text, "The HPWM frequency cannot be 0");
        return false;
    }
    return load_resolved_into_register(value, operand.byte, operand.reg);
}

// One of the five symbols is enough.
bool device_has_output_compare() {
    for (const char* name : {"OC1CON", "OC2CON", "OC3CON", "OC4CON", "OC5CON"})
        if (symbol_exists(name)) return true;
    return false;
}

} // namespace

void compile_hpwm() {
    if (device_has_hpwm == 0) {
        report_error_text_pass3(error_code::text, "Device does not contain a PWM peripheral");
        return;
    }
    if (!device_has_output_compare()) {
        report_error_text_pass3(error_code::text,
                                "Device is not suitable for the compiler's HPWM command");
        return;
    }
    define_request_symbol("__SYSCOM_HPWM_REQ_");
    emit_source_marker();
    request_library_routine("__hpwm_");
    request_library_routine("__unsigned__divide32_");
    std::vector<int> loaded;
    for (std::size_t k = 0; k < hpwm_operands.size(); ++k) {
        if (k > 0 && !expect_comma()) return;
        const std::size_t from = asm_lines.size();
        if (!load_hpwm_operand(hpwm_operands[k], k == 2)) return;
        // The list holds only the registers of earlier operands, and from marks where this
        // operand's code begins. For the frequency it is 6 and 7; the operand's own register joins
        // afterwards.
        keep_registers_across(from, loaded);
        loaded.push_back(hpwm_operands[k].number);
    }
    emit_call("__hpwm_");
    check_statement_end();
}
