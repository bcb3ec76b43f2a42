/*
 * Compiles the serial input commands, both as statements with a list of items and as values that
 * receive into one destination. Each entry point passes a Command that picks a row of
 * input_ports(), and the row's syntax and UART steer the parsing. The parsing fills an Arguments
 * record with the exits, the routine and the selector code, from which the items or the
 * destination are then compiled. Text is consumed through the shared scan_pos and item_text, so
 * the reading steps must run in the order the text is written. A time-out value is loaded into
 * PRTA1 before the receive code is emitted.
 */
#include "compiler/io/Serial_input.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Input_items.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The four ways the commands write their arguments.
enum class Syntax : std::uint8_t {
    rsin,     // {label}, items
    reserved, // {value, label}, items
    hrsin,    // {value, label[, parity label]} or {parity label}, items
    hserin,   // [parity label,] [value, label,] [items]
};

// One serial input command: its byte routines and selector codes, the text X of its request
// symbols __SYSCOM_X_REQ_, the UART it receives from (0: none), the user channel whose
// routines the program supplies (0: none), its syntax and the complaint of its value form
// about a modifier.
struct Input_port {
    std::string_view routine;
    std::string_view timeout_routine;
    Input_source_code code;
    Input_source_code timeout_code;
    std::string_view request;
    int uart;
    int reserved_channel;
    Syntax syntax;
    // Empty in the HSERIN rows, which have no value form and so never reach this complaint.
    std::string_view modifier_message;
};

// The enumerators index input_ports(), so their order must match the order of its rows. A new
// command needs its row at the same position, before command_count.
enum Command : std::size_t {
    rsin,
    hrsin1,
    hrsin2,
    hrsin3,
    hrsin4,
    hserin1,
    hserin2,
    hserin3,
    hserin4,
    inreserve1,
    inreserve2,
    inreserve3,
    inreserve4,
    command_count
};

// Inside this function the using declaration hides the Command enumerators of the same names, so
// rsin and hrsin in the rows mean Syntax values. The HSERIN rows repeat the routines, codes and
// request texts of the HRSIN rows and differ in syntax, so both commands of a UART share one pair
// of routines.
const std::array<Input_port, command_count>& input_ports() {
    using enum Syntax;
    static constexpr std::string_view reserved_message =
        "Cannot use a Modifier with inline version of this command";
    static const std::array<Input_port, command_count> ports{{
        {"__rsin", "__rsin__to", 1, 2, "RSIN", 0, 0, rsin,
         "Cannot use a modifier with inline version of Rsin"},
        {"__hrsin1", "__hrsin1__to", 4, 8, "HRSIN1", 1, 0, hrsin,
         "Cannot use a Modifier with inline version of Hrsin"},
        {"__hrsin2", "__hrsin2__to", 16, 32, "HRSIN2", 2, 0, hrsin,
         "Cannot use a Modifier with inline version of Hrsin2"},
        {"__hrsin3", "__hrsin3__to", 64, 128, "HRSIN3", 3, 0, hrsin,
         "Cannot use a Modifier with inline version of Hrsin3"},
        {"__hrsin4", "__hrsin4__to", 256, 512, "HRSIN4", 4, 0, hrsin,
         "Cannot use a Modifier with inline version of Hrsin4"},
        {"__hrsin1", "__hrsin1__to", 4, 8, "HRSIN1", 1, 0, hserin, ""},
        {"__hrsin2", "__hrsin2__to", 16, 32, "HRSIN2", 2, 0, hserin, ""},
        {"__hrsin3", "__hrsin3__to", 64, 128, "HRSIN3", 3, 0, hserin, ""},
        {"__hrsin4", "__hrsin4__to", 256, 512, "HRSIN4", 4, 0, hserin, ""},
        {"__reserved__in1", "__reserved__in1__to", 31, 655, "INRESERVE1", 0, 1, reserved,
         reserved_message},
        {"__reserved__in2", "__reserved__in2__to", 47, 1679, "INRESERVE2", 0, 2, reserved,
         reserved_message},
        {"__reserved__in3", "__reserved__in3__to", 79, 3727, "INRESERVE3", 0, 3, reserved,
         reserved_message},
        {"__reserved__in4", "__reserved__in4__to", 143, 7823, "INRESERVE4", 0, 4, reserved,
         reserved_message},
    }};
    return ports;
}

const std::string w0 = "WREG0";
// Carries the time-out value to the time-out routine.
const std::string prta1 = "PRTA1";

// The device must have the port's UART, unless #DISABLE leaves its routine to the program.
bool device_has_port(const Input_port& p) {
    return p.uart == 0 || is_library_routine_suppressed(p.routine) || device_has_uart(p.uart);
}

// The suffix is added to X before the symbol name is built: port HRSIN1 with "_TO" asks for the
// symbol of HRSIN1_TO.
std::string request(const Input_port& p, std::string_view suffix = "") {
    return request_symbol_name(std::string(p.request) + std::string(suffix));
}

// The routine a command calls is marked for the library; the user channels' routines are the
// program's own, reached by the number routines through the dispatcher's branch.
void require_routine(const Input_port& p, std::string_view routine) {
    if (p.reserved_channel == 0) {
        request_library_routine(routine);
        return;
    }
    // Channels count from 1 and the branch arrays from 0, so channel 4 sets element 3. A channel
    // of 0 must not get this far, as the subtraction would wrap.
    const auto channel = static_cast<std::size_t>(p.reserved_channel - 1);
    // The names are compared as text. Whatever is not the time-out routine's name sets the plain
    // branch.
    if (routine == p.timeout_routine)
        reserved_input_timeout_branch.at(channel) = 1;
    else
        reserved_input_branch.at(channel) = 1;
}

// Where an element item stores its byte from: the byte the routine returned in W0. The
// routines read UxRXREG themselves, and a second read would take the next byte of the FIFO
// (or nothing), so the receive register is never read again here.
std::string byte_register(const Input_port&) {
    return w0;
}

// What the arguments of one command gave.
struct Arguments {
    // The group readers fill exits, and choose_routine fills routine and code from it. HSERIN sets
    // all three itself.
    Input_exits exits;
    std::string routine;
    Input_source_code code = 0;
};

// Needs a port with a UART, since the number becomes part of the parity routine's name: UART 2
// asks for __hserial2_calc_parity. The exit keeps the name from get_label_name, not the label as
// written in the source.
void use_parity_label(const Input_port& p, Arguments& a, const std::string& label) {
    define_request_symbol(request(p, "_PARITY"));
    check_label(1, label);
    a.exits.parity = 1;
    a.exits.parity_label = get_label_name(label);
    request_library_routine("__hserial" + std::to_string(p.uart) + "_calc_parity");
}

// The resolved operand into PRTA1 as a word; false (reported with the item) for a type no
// time can be.
bool load_timeout_value(const std::string& item, const Value_record& time) {
    // Declared before the type is looked at, because each accepted type ends in a move or load
    // that names PRTA1.
    declare_system_variable(prta1);
    const std::string& text = time.text;
    switch (time.type) {
    case type_byte:
        move_byte_to_word(text, prta1, Move_signs{time.is_signed, false});
        return true;
    case type_word:
        move_word_to_word(text, prta1);
        return true;
    case type_dword:
        // PRTA1 is a word, so a dword is narrowed to 16 bits here.
        move_dword_to_word(text, prta1);
        return true;
    case type_bit:
        // A bit operand needs more than its name: the low 8 bits of aux go along with it.
        move_bit_to_word(text, static_cast<std::uint8_t>(time.aux & 0xFF), prta1);
        return true;
    case type_int_constant:
        load_word_constant(text, prta1);
        return true;
    case type_float_constant:
        load_real_constant_to_word(text, prta1);
        return true;
    case type_float:
        convert_float_to_word_by_sign(text, prta1, false);
        return true;
    case type_double:
        convert_double_to_word_by_sign(text, prta1, false);
        return true;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
}

// Reads the time-out label after the value's comma; false after an error.
bool read_timeout_label(Arguments& a) {
    // Setting timeout to 1 here is what later makes choose_routine take the time-out routine and
    // code. The value itself must have been loaded by the caller beforehand.
    read_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::string label = item_text;
    check_label(1, label);
    a.exits.timeout = 1;
    a.exits.timeout_label = get_label_name(label);
    return true;
}

// Leaves scan_pos just past the '}', so that the caller can go on with the comma or the end that
// follows the group.
bool close_brace() {
    if (skip_blanks() != '}') {
        report_error_pass3(error_code::close_brace_missing);
        return false;
    }
    ++scan_pos;
    return true;
}

// The group after the '{' of RSIN: the time-out label alone.
bool read_rsin_group(const Input_port& p, Arguments& a, const char* missing_text) {
    define_request_symbol(request(p, "_TO"));
    declare_system_variable(prta1);
    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::missing, missing_text);
        return false;
    }
    const std::string label = item_text;
    check_label(1, label);
    if (!close_brace()) return false;
    a.exits.timeout = 1;
    a.exits.timeout_label = get_label_name(label);
    return true;
}

// The group after the '{' of a UART or user channel: {value, label[, parity]} or {parity}.
// The user channels take no parity label: they refuse it with parity_refusal.
bool read_channel_group(const Input_port& p, Arguments& a, const char* parity_refusal) {
    // The type of the first item decides the form. In {100, Late, Bad} the 100 is no label, so it
    // is loaded into PRTA1, Late becomes the time-out exit and Bad the parity exit. In {Bad} the
    // first item resolves to a label and is the parity exit alone, with no time-out.
    read_dotted_item();
    const std::string first = item_text;
    const Value_record value = resolve_value(1, first);
    const bool uart = p.uart != 0;
    if (value.type == type_label) {
        if (!uart) {
            // The statement passes no refusal text and complains about the type of the item. The
            // value form passes its own sentence.
            if (parity_refusal != nullptr)
                report_error_text_pass3(error_code::text, parity_refusal);
            else
                report_error_text_pass3(error_code::unsupported_type, first);
            return false;
        }
        use_parity_label(p, a, first);
        return close_brace();
    }
    // An empty group loads nothing: the missing comma is its complaint.
    if (!first.empty() && !load_timeout_value(first, value)) return false;
    if (!expect_comma()) return false;
    if (!read_timeout_label(a)) return false;
    // The comma is only looked at here and stepped over below, so that on a user channel it is
    // still in place for the '}' check.
    if (skip_blanks() == ',') {
        if (!uart) {
            if (parity_refusal != nullptr) {
                report_error_text_pass3(error_code::text, parity_refusal);
                return false;
            }
            return close_brace(); // the '}' check refuses the comma
        }
        define_request_symbol(request(p, "_PARITY"));
        ++scan_pos;
        read_dotted_item();
        const std::string label = item_text;
        // The item is resolved first, so that a variable or constant in third place is refused
        // before any parity exit is recorded.
        if (resolve_value(1, label).type != type_label) {
            report_error_text_pass3(error_code::text,
                                    "Must be a label for Parity error to jump to");
            return false;
        }
        use_parity_label(p, a, label);
    }
    return close_brace();
}

// The time-out form's routine and code, or the plain ones.
void choose_routine(const Input_port& p, Arguments& a) {
    // Must run after the group has been read, as it goes by exits.timeout, and before the
    // receives, as they call the routine chosen here. HRSIN2 without a time-out gets __hrsin2 and
    // code 16, with one it gets __hrsin2__to and code 32. A parity label does not change the
    // choice.
    if (a.exits.timeout == 1) {
        define_request_symbol(request(p, "_TO"));
        require_routine(p, p.timeout_routine);
        a.routine = std::string(p.timeout_routine);
        a.code = p.timeout_code;
    } else {
        require_routine(p, p.routine);
        a.routine = std::string(p.routine);
        a.code = p.code;
    }
}

// ---- The statements ----

// Items separated by commas up to the end of the statement.
void compile_plain_items(const Input_port& p, const Arguments& a) {
    item_count = 0;
    const std::string reg = byte_register(p);
    for (;;) {
        if (!compile_serial_input_item(a.exits.timeout, a.exits.timeout_label, a.exits.parity,
                                       a.exits.parity_label, a.code, a.routine, reg))
            return;
        // The character after the item is kept before expect_comma_or_end deals with it. A 0 or a
        // statement end ends the list; after a comma the loop goes on unless the line is used up.
        const char c = skip_blanks();
        if (!expect_comma_or_end()) return;
        if (c == 0 || is_statement_end_char(c) || scan_pos >= line_length) return;
    }
}

void compile_braced_statement(const Input_port& p) {
    // Checked ahead of everything else, so a port the device lacks defines no symbol and emits no
    // code.
    if (!device_has_port(p)) return;
    Arguments a;
    // RSIN defines its request symbol before the source marker and the other commands after it.
    // The value forms use the RSIN order for all ports.
    if (p.syntax == Syntax::rsin) {
        define_request_symbol(request(p));
        emit_source_marker();
    } else {
        emit_source_marker();
        define_request_symbol(request(p));
    }
    // The group is optional. Without a '{' nothing is consumed and the items start here; with one,
    // a comma must separate the group from the first item.
    if (skip_blanks() == '{') {
        ++scan_pos;
        const bool read = p.syntax == Syntax::rsin ? read_rsin_group(p, a, "Timeout Label")
                                                   : read_channel_group(p, a, nullptr);
        if (!read) return;
        if (!expect_comma()) return;
    }
    choose_routine(p, a);
    compile_plain_items(p, a);
}

// Accepts [items], parity, [items], value, label, [items] or all of them in turn. For HSERIN2 P,
// 100, T, [x] the label P becomes the parity exit, 100 goes to PRTA1, T becomes the time-out exit,
// and x is received through __hrsin2__to with code 32.
void compile_hserin_statement(const Input_port& p) {
    if (!device_has_port(p)) return;
    emit_source_marker();
    define_request_symbol(request(p));
    // The plain routine is requested before the arguments are known, so the time-out form requests
    // both routines.
    request_library_routine(p.routine);
    Arguments a;
    a.routine = std::string(p.routine);
    a.code = p.code;
    bool bracket_read = false;
    if (skip_blanks() == '[') {
        ++scan_pos;
        bracket_read = true;
    }
    if (!bracket_read) {
        // Only peeked at: if the item is no label it is the start of the time-out value and must
        // stay unread for the code below.
        peek_dotted_item();
        if (!item_text.empty() && check_label(0, item_text)) {
            read_item();
            use_parity_label(p, a, item_text);
            if (!expect_comma()) return;
        }
        if (skip_blanks() == '[') {
            ++scan_pos;
            bracket_read = true;
        }
    }
    // Without a bracket by now, a time-out value and its label are required. Each failure below
    // returns before an item is compiled, so the flag set here is not used without its label.
    if (!bracket_read) {
        a.exits.timeout = 1;
        request_library_routine(p.timeout_routine);
        declare_system_variable(prta1);
        // The prescan moves over the text to count operands, so the position is put back before
        // the value is compiled. More than one operand, as in a + b, goes through the expression
        // compiler; a single one is loaded directly.
        const int start = scan_pos;
        const std::int32_t operands = prescan_expression();
        scan_pos = start;
        if (operands > 1) {
            compile_expression(type_word, prta1, 0, false);
        } else {
            read_dotted_item();
            const std::string value = item_text;
            if (!load_timeout_value(value, resolve_value(1, value))) return;
        }
        if (!expect_comma()) return;
        read_item();
        if (item_text.empty()) {
            report_error_text_pass3(error_code::missing, "Label");
            return;
        }
        const std::string label = item_text;
        if (!check_label_reporting(1, label, item_text_as_written)) return;
        a.exits.timeout_label = get_label_name(label);
        if (!expect_comma()) return;
        define_request_symbol(request(p, "_TO"));
        // Replaces the plain routine and code set at the start.
        a.routine = std::string(p.timeout_routine);
        a.code = p.timeout_code;
    }
    // If the bracket was met earlier it is already consumed. Either way the items begin right
    // after the '['.
    if (!bracket_read && !expect_open_bracket()) return;
    const std::string reg = byte_register(p);
    compile_bracketed_items([&] {
        return compile_serial_input_item(a.exits.timeout, a.exits.timeout_label, a.exits.parity,
                                         a.exits.parity_label, a.code, a.routine, reg);
    });
}

void compile_command(Command command) {
    const Input_port& p = input_ports().at(command);
    if (p.syntax == Syntax::hserin)
        compile_hserin_statement(p);
    else
        compile_braced_statement(p);
}

// ---- The value forms ----

// The bytes a destination of the type receives; 0 for a type no byte goes to.
int destination_bytes(std::uint8_t type) {
    switch (type) {
    case type_byte:
    case type_bit:
    case type_byte_array:
        return 1;
    case type_word:
    case type_word_array:
        return 2;
    case type_dword:
    case type_float:
    case type_dword_array:
    case type_float_array:
        return 4;
    case type_qword:
    case type_double:
        return 8;
    default:
        return 0;
    }
}

void emit_value_receive(const Arguments& a) {
    emit_receive_step(a.routine, a.exits);
}

// Each byte into the destination's parts. W0 as a wide destination collects its bytes in W2
// (and W1 for bytes 3 and 4), which the routines keep, and takes the whole value at the end.
void receive_into(const Arguments& a, std::uint8_t type, const std::string& name,
                  std::int32_t bit) {
    const int bytes = destination_bytes(type);
    if (bytes == 0) {
        emit_value_receive(a);
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return;
    }
    if (type == type_bit) {
        emit_value_receive(a);
        move_byte_to_bit(w0, name, static_cast<std::uint8_t>(bit));
        return;
    }
    // The routine returns each byte in W0, so building a wide value there directly would let the
    // second byte destroy the first.
    const bool collect = bytes > 1 && get_w_register_name(name) == "W0";
    static constexpr std::array<std::string_view, 4> collected = {"WREG2", "WREG2H", "WREG1",
                                                                  "WREG1H"};
    for (int k = 0; k < bytes; ++k) {
        emit_value_receive(a);
        if (collect) {
            if (k < 4)
                move_byte_to_byte(w0, std::string(collected.at(static_cast<std::size_t>(k))));
        } else {
            // Each further byte adds an H to the name: a dword named total takes its bytes in
            // total, totalH, totalHH and totalHHH, in the order received.
            move_byte_to_byte(w0, name + std::string(static_cast<std::size_t>(k), 'H'));
        }
    }
    // Bytes 3 and 4 already lie in W1, so only the word in W2 has to move.
    if (collect) emit_instruction("Mov.w W2,W0");
}

// Compiles a command used as a value, with an optional group after a comma, as in HRSIN, {100,
// Late}. Where no group follows, the position returns to where it was on entry, so a comma found
// there is left to the caller.
void compile_function(Command command, std::uint8_t type, const std::string& name,
                      std::int32_t bit) {
    const Input_port& p = input_ports().at(command);
    if (!device_has_port(p)) return;
    define_request_symbol(request(p));
    emit_source_marker();
    const int start = scan_pos;
    Arguments a;
    const char first = skip_blanks();
    bool group = false;
    if (first == ',') {
        ++scan_pos;
        const char second = skip_blanks();
        if (second == '{') {
            ++scan_pos;
            group = true;
            const bool read =
                p.syntax == Syntax::rsin
                    ? read_rsin_group(p, a, "Timeout label")
                    : read_channel_group(p, a, "Parity not supported with this command");
            if (!read) return;
        } else {
            peek_dotted_item();
            // An empty quoted text also leaves item_text empty, so the quote flag keeps it from
            // being taken for a missing item.
            if (item_text.empty() && item_is_quoted == 0) {
                report_error_pass3(error_code::open_brace_missing);
                return;
            }
            // The lookup comes first because keyword_class has a meaning only for a keyword that
            // was found.
            if (lookup_keyword(item_text) >= 0 && keyword_class == keyword_class_modifier) {
                report_error_text_pass3(error_code::text, std::string(p.modifier_message));
                return;
            }
        }
    }
    // Undoes the step over the comma and the blanks. After a group the position stays past its
    // '}'.
    if (!group) scan_pos = start;
    choose_routine(p, a);
    receive_into(a, type, name, bit);
}

} // namespace

void compile_rsin() {
    compile_command(rsin);
}
void compile_hrsin1() {
    compile_command(hrsin1);
}
void compile_hrsin2() {
    compile_command(hrsin2);
}
void compile_hrsin3() {
    compile_command(hrsin3);
}
void compile_hrsin4() {
    compile_command(hrsin4);
}
void compile_hserin1() {
    compile_command(hserin1);
}
void compile_hserin2() {
    compile_command(hserin2);
}
void compile_hserin3() {
    compile_command(hserin3);
}
void compile_hserin4() {
    compile_command(hserin4);
}
void compile_inreserve1() {
    compile_command(inreserve1);
}
void compile_inreserve2() {
    compile_command(inreserve2);
}
void compile_inreserve3() {
    compile_command(inreserve3);
}
void compile_inreserve4() {
    compile_command(inreserve4);
}

// In the value forms, bit is used only when type is type_bit; the other types are stored by name
// alone.
void compile_rsin_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(rsin, type, name, bit);
}
void compile_hrsin1_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(hrsin1, type, name, bit);
}
void compile_hrsin2_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(hrsin2, type, name, bit);
}
void compile_hrsin3_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(hrsin3, type, name, bit);
}
void compile_hrsin4_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(hrsin4, type, name, bit);
}
// The user channels' value forms set a dispatcher branch instead of requesting a library routine,
// but the emitted receive still names the channel's own routine.
void compile_inreserve1_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(inreserve1, type, name, bit);
}
void compile_inreserve2_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(inreserve2, type, name, bit);
}
void compile_inreserve3_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(inreserve3, type, name, bit);
}
void compile_inreserve4_function(std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_function(inreserve4, type, name, bit);
}
