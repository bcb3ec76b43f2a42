/*
 * Compiles the serial output commands, each with an optional terminator at the end for its LN
 * form. An entry point passes a Command that picks a row of output_ports(), and the row's list
 * form selects the plain or the bracketed parser. Both parsers run start_command first, which
 * checks the device and prepares the shared selector state, and then hand the items with the row's
 * target and routine to compile_output_item_list. The terminator is sent only after the whole list
 * has compiled without an error.
 */
#include "compiler/io/Serial_output.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Output_item_list.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

enum class List_form : std::uint8_t { plain, bracketed };

// One serial output command: its byte routine, output target and request names, the UART its
// device check counts (0: none), the terminator its LN form sends (none for the user
// channels), the user channel whose dispatcher branch it asks for (0: none) and its list.
struct Output_port {
    std::string_view routine;
    std::uint8_t target;
    std::string_view request;    // the text X of __SYSCOM_X_REQ_
    std::string_view ln_request; // of the LN form
    int uart;
    // A pointer, so the setting is read when a terminator is sent and not when the table is built.
    // It is null for the user channels, which must not be compiled with the LN flag.
    const std::string* terminator;
    int reserved_channel;
    List_form list;
};

// Used as an index into output_ports(), so the order must match the rows there.
enum Command : std::size_t {
    rsout,
    hrsout1,
    hrsout2,
    hrsout3,
    hrsout4,
    hserout1,
    hserout2,
    hserout3,
    hserout4,
    outreserve1,
    outreserve2,
    outreserve3,
    outreserve4,
    command_count
};

// An HSEROUT row equals the HRSOUT row of the same UART except for the list form, so both commands
// send through one routine and share one terminator.
const std::array<Output_port, command_count>& output_ports() {
    using enum List_form;
    static const std::array<Output_port, command_count> ports{{
        {"__rsout", 1, "RSOUT", "RSOUTLN", 0, &serial_terminator, 0, plain},
        {"__hrsout1", 2, "HRSOUT1", "HRSOUT1LN", 1, &hserial_terminator, 0, plain},
        {"__hrsout2", 3, "HRSOUT2", "HRSOUT2LN", 2, &hserial2_terminator, 0, plain},
        {"__hrsout3", 4, "HRSOUT3", "HRSOUT3LN", 3, &hserial3_terminator, 0, plain},
        {"__hrsout4", 5, "HRSOUT4", "HRSOUT4LN", 4, &hserial4_terminator, 0, plain},
        {"__hrsout1", 2, "HRSOUT1", "HRSOUT1LN", 1, &hserial_terminator, 0, bracketed},
        {"__hrsout2", 3, "HRSOUT2", "HRSOUT2LN", 2, &hserial2_terminator, 0, bracketed},
        {"__hrsout3", 4, "HRSOUT3", "HRSOUT3LN", 3, &hserial3_terminator, 0, bracketed},
        {"__hrsout4", 5, "HRSOUT4", "HRSOUT4LN", 4, &hserial4_terminator, 0, bracketed},
        {"__reserved__out1", 15, "OUTRESERVE1", "", 0, nullptr, 1, plain},
        {"__reserved__out2", 17, "OUTRESERVE2", "", 0, nullptr, 2, plain},
        {"__reserved__out3", 18, "OUTRESERVE3", "", 0, nullptr, 3, plain},
        {"__reserved__out4", 19, "OUTRESERVE4", "", 0, nullptr, 4, plain},
    }};
    return ports;
}

// The device must have the port's UART, unless #DISABLE leaves its routine to the program.
bool device_has_port(const Output_port& p) {
    return p.uart == 0 || is_library_routine_suppressed(p.routine) || device_has_uart(p.uart);
}

// The device check, the request, the routine's flag and the selector's declaration.
bool start_command(const Output_port& p) {
    // A false result comes before any symbol, marker or routine request, and the callers then
    // compile nothing.
    if (!device_has_port(p)) return false;
    define_request_symbol(request_symbol_name(std::string(p.request)));
    emit_source_marker();
    // Channels 1 to 4 map to elements 0 to 3. The user channels set their dispatcher branch and
    // request no library routine.
    if (p.reserved_channel != 0)
        reserved_output_branch.at(static_cast<std::size_t>(p.reserved_channel - 1)) = 1;
    else
        request_library_routine(p.routine);
    declare_system_variable("__OSM");
    // Cleared for each command, so that its items do not count on a selector loaded by an earlier
    // one.
    mode_variable_loaded = 0;
    return true;
}

// The terminator's bytes through the port's own routine.
void send_terminator(const Output_port& p) {
    define_request_symbol(request_symbol_name(std::string(p.ln_request)));
    const std::string& t = *p.terminator;
    // CRLF gives 13 then 10, and LFCR gives 10 then 13. Any other text gives a single 13, with -1
    // filling the unused place.
    const std::array<int, 2> bytes = t == "CRLF"   ? std::array<int, 2>{13, 10}
                                     : t == "LFCR" ? std::array<int, 2>{10, 13}
                                                   : std::array<int, 2>{13, -1};
    for (int b : bytes) {
        if (b < 0) continue;
        // The routine takes its byte in WREG0, so each byte is loaded right before its own call.
        load_byte_constant(std::to_string(b), "WREG0");
        emit_call(std::string(p.routine));
    }
}

// Items separated by commas up to the end of the statement.
void compile_plain_list(const Output_port& p, std::uint8_t ln_flag) {
    if (!start_command(p)) return;
    item_count = 0;
    const std::string routine(p.routine);
    for (;;) {
        if (!compile_output_item_list(p.target, routine)) return;
        // Kept before expect_comma_or_end deals with the character, since the loop's end is
        // decided by what followed the item.
        const char c = skip_blanks();
        if (!expect_comma_or_end()) return;
        // Leaves the loop instead of returning, because the LN form still has its terminator to
        // send.
        if (c == 0 || is_statement_end_char(c) || scan_pos >= line_length) break;
    }
    if (ln_flag == 1) send_terminator(p);
}

// [items]: nothing may follow the closing bracket.
void compile_bracketed_list(const Output_port& p, std::uint8_t ln_flag) {
    if (!start_command(p)) return;
    if (!expect_open_bracket()) return;
    const std::string routine(p.routine);
    // The item compiler runs through the lambda for the bracketed list. A failure there returns
    // before the terminator, as in the plain list.
    if (!compile_bracketed_items([&] { return compile_output_item_list(p.target, routine); }))
        return;
    if (ln_flag == 1) send_terminator(p);
}

void compile_command(Command command, std::uint8_t ln_flag) {
    const Output_port& p = output_ports().at(command);
    if (p.list == List_form::plain)
        compile_plain_list(p, ln_flag);
    else
        compile_bracketed_list(p, ln_flag);
}

} // namespace

// Here and in the entry points below, an ln_flag of 1 adds the terminator; any other value sends
// the items alone.
void compile_rsout(std::uint8_t ln_flag) {
    compile_command(rsout, ln_flag);
}
void compile_hrsout1(std::uint8_t ln_flag) {
    compile_command(hrsout1, ln_flag);
}
void compile_hrsout2(std::uint8_t ln_flag) {
    compile_command(hrsout2, ln_flag);
}
void compile_hrsout3(std::uint8_t ln_flag) {
    compile_command(hrsout3, ln_flag);
}
void compile_hrsout4(std::uint8_t ln_flag) {
    compile_command(hrsout4, ln_flag);
}
void compile_hserout1(std::uint8_t ln_flag) {
    compile_command(hserout1, ln_flag);
}
void compile_hserout2(std::uint8_t ln_flag) {
    compile_command(hserout2, ln_flag);
}
void compile_hserout3(std::uint8_t ln_flag) {
    compile_command(hserout3, ln_flag);
}
void compile_hserout4(std::uint8_t ln_flag) {
    compile_command(hserout4, ln_flag);
}
// The user channels have neither a terminator nor an LN request name, so their flag is fixed at 0
// and send_terminator is not reached.
void compile_outreserve1() {
    compile_command(outreserve1, 0);
}
void compile_outreserve2() {
    compile_command(outreserve2, 0);
}
void compile_outreserve3() {
    compile_command(outreserve3, 0);
}
void compile_outreserve4() {
    compile_command(outreserve4, 0);
}
