/*
 * Works out a constant cursor position while compiling, so the program only loads one finished
 * address byte and calls the routine. Both values are read before any code is emitted, which lets
 * a non-constant one rewind the scan and leave the job to the caller.
 */
#include "compiler/io/Lcd_constant_cursor.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// The constant at the scan position, or false (nothing read) when it is not one.
bool read_constant(std::uint32_t& value) {
    // The prescan must come first, as it sets the flag tested next.
    prescan_expression();
    if (constant_int_expression == 0) return false;
    value = eval_int_constant_expression();
    --scan_pos; // the evaluator stops one character past the expression
    return true;
}

} // namespace

bool emit_constant_lcd_cursor(const std::string& routine) {
    const int start = scan_pos;
    std::uint32_t line = 0;
    if (!read_constant(line)) {
        scan_pos = start;
        return false;
    }
    // True here means handled, so the caller does not go on to the run-time form.
    if (!expect_comma()) return true;
    std::uint32_t column = 0;
    if (!read_constant(column)) {
        // Back to before the line number, not just the column, since the caller reads both again.
        scan_pos = start;
        return false;
    }
    static constexpr std::array<std::uint32_t, 4> line_starts = {0x80, 0xC0, 0x94, 0xD4};
    if (column == 0 || line < 1 || line > line_starts.size()) {
        report_error_text_pass3(error_code::text, "No such line on LCD");
        return true;
    }
    const std::uint32_t address = line_starts.at(line - 1) + column - 1;
    request_library_routine("__lcd__const_cursor");
    load_byte_constant(std::to_string(address & 0xFFu), "WREG0");
    define_request_symbol(request_symbol_name("ALCD_CURSORCONST"));
    emit_call(routine);
    return true;
}
