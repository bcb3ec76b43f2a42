/*
 * Compiles the statement that gives UART 1 to 4 a new baud rate at run time, and resets the shared
 * table of declared baud settings. The four public compile functions differ only in the row of
 * changebaud_members they pass to one common routine, which reads the constants, gets the divisor
 * for the rate and emits the register writes. A refused operand or rate ends the statement before
 * a register write is emitted. The declared entry in uart_baud_settings comes out of a statement
 * unchanged.
 */
#include "compiler/io/Uart_baud_change.h"

#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Holds all that differs between the UARTs, so that compile_changebaud needs no case for a
// particular one.
struct Changebaud_member {
    int uart; // 1 to 4
    const char* ordinal;
    const char* baud_register;
    const char* mode_register;
    const char* request_symbol;
    // In percent, and the limit itself is still accepted: an error of 6.0 passes for UART 2, 6.01
    // is refused.
    double error_limit;
    const char* not_constant_message;
};

// The row order matters, because the public functions pick their row by index: row 0 is UART 1.
constexpr std::array<Changebaud_member, 4> changebaud_members = {{
    {1, "1st", "U1BRG", "U1MODE", "__SYSCOM_CHANGEBAUD1_REQ_", 8.0,
     "The Baud value must be a constant"},
    {2, "2nd", "U2BRG", "U2MODE", "__SYSCOM_CHANGEBAUD2_REQ_", 6.0,
     "The Baud rate value must be a constant"},
    {3, "3rd", "U3BRG", "U3MODE", "__SYSCOM_CHANGEBAUD3_REQ_", 6.0,
     "The Baud rate value must be a constant"},
    {4, "4th", "U4BRG", "U4MODE", "__SYSCOM_CHANGEBAUD4_REQ_", 6.0,
     "The Baud rate value must be a constant"},
}};

// One integer constant operand into value; false after a message (not_constant is the
// member's own).
bool read_constant_operand(const std::string& not_constant, std::uint32_t& value) {
    skip_blanks();
    peek_dotted_item();
    if (refuse_macro_name()) return false;
    // A quoted empty text is not a missing item, so it passes this test and goes on to the type
    // check below.
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (prescan_expression() > 1) {
        report_error_pass3(error_code::expression_misplaced);
        return false;
    }
    read_dotted_item();
    const Value_record operand = resolve_value(1, item_text);
    if (operand.type != type_int_constant) {
        report_error_text_pass3(error_code::text, not_constant);
        return false;
    }
    value = parse_integer_literal(operand.text);
    return true;
}

// Writes the divisor and its BRGH bit, so a rate needing the other divisor than the start-up
// code chose still comes out right.
void compile_changebaud(const Changebaud_member& member) {
    if (uart_count == 0) {
        report_error_pass3(error_code::no_usart);
        return;
    }
    // With uart_count 2, a statement for UART 3 stops here and the message names the "3rd USART".
    if (uart_count < member.uart) {
        report_error(3, error_code::no_peripheral, std::string(member.ordinal) + " USART");
        return;
    }
    define_request_symbol(member.request_symbol);
    Uart_baud_setting& setting = uart_baud_settings[static_cast<std::size_t>(member.uart - 1)];
    const Uart_baud_setting declared = setting;
    emit_source_marker();
    if (skip_blanks() == '(') ++scan_pos;
    std::uint32_t baud = 0;
    std::uint32_t hint = 0;
    if (!read_constant_operand(member.not_constant_message, baud)) return;
    if (skip_blanks() == ',') {
        ++scan_pos;
        if (!read_constant_operand("The Hint display parameter must be a constant of 1 or 0", hint))
            return;
    }
    // The table entry holds the new setting only until it is copied to changed, then gets its
    // declared value back. Without that, a run-time change would also alter the rate the start-up
    // code loads.
    setting = uart_baud_setting_for(baud);
    const Uart_baud_setting changed = setting;
    setting = declared;
    const std::string name = "Hserial" + std::to_string(member.uart);
    // Tested before the divisor is loaded, so a rate that is too far off changes no register.
    if (changed.error_percent > member.error_limit) {
        report_error_text_pass3(error_code::text,
                                "Baud rate for " + name +
                                    " is not achievable with the oscillator used. The error "
                                    "rate is " +
                                    two_decimal_text(changed.error_percent) + "%");
        return;
    }
    // Without a second operand hint is still 0 and no reminder is given.
    if (hint != 0)
        report_reminder(reminder_code::text, name + " Actual Baud is " +
                                                 two_decimal_text(changed.actual_baud) +
                                                 ", Baud Error Ratio is " +
                                                 two_decimal_text(changed.error_percent) + "%");
    mark_clock_dependent(); // the divisor is the clock's
    load_word_constant(std::to_string(changed.brg), member.baud_register);
    // The bit is written in both cases, since the mode register may hold the other state from the
    // start-up code or an earlier change. For a mode_word of 0x8808 the test gives 8, so bit 3 is
    // set.
    if (changed.mode_word & 0x0008)
        emit_bset_bit(member.mode_register, 3);
    else
        emit_bclr_bit(member.mode_register, 3);
    if (skip_blanks() == ')') ++scan_pos;
    check_statement_end();
}

} // namespace

void compile_hserial1_changebaud() {
    compile_changebaud(changebaud_members[0]);
}

void compile_hserial2_changebaud() {
    compile_changebaud(changebaud_members[1]);
}

void compile_hserial3_changebaud() {
    compile_changebaud(changebaud_members[2]);
}

void compile_hserial4_changebaud() {
    compile_changebaud(changebaud_members[3]);
}

// Only the first two entries get defaults, and of those only the divisor and the mode word; the
// entries of UART 3 and 4 keep what they hold.
void reset_uart_baud_pass_state() {
    uart_in_use.fill(0);
    // A UART used without a declared baud still gets a working divisor and mode.
    for (std::size_t uart = 0; uart < 2; ++uart) {
        uart_baud_settings[uart].brg = 1665;
        uart_baud_settings[uart].mode_word = 0x8808;
    }
}

void reset_uart_baud_change_state() {
    // The clearing has to come first, as it would otherwise wipe the defaults that the pass reset
    // puts in.
    uart_baud_settings.fill(Uart_baud_setting{});
    reset_uart_baud_pass_state();
}
