/*
 * Compiles the bus write statements into calls on the routines named by a Bus_family, so both
 * commands share one path and differ in the family passed. compile_bus_write prepares the bus,
 * reads the pins and loads the control byte into W0, then either finishes through no_start or
 * sends the control byte, an optional address and the bracketed items. compile_item chooses a form
 * for each item, and the form that closes the list finishes with send_last or with a separate stop
 * call. Scan position and current item are shared state, so peeks, reads and skips must keep their
 * order.
 */
#include "compiler/board/Software_i2c_write.h"

#include "compiler/assign/String_function_calls.h"
#include "compiler/board/I2c_bus_family.h"
#include "compiler/board/Operand_bytes.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/io/Output_item_list.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";

bool is_refused_word(std::string_view word) {
    static constexpr std::array<std::string_view, 10> refused = {
        "INVERSE", "XOR", "OR", "FONT", "INK", "PAPER", "STR$", "TRIM", "TRIMLEFT", "TRIMRIGHT"};
    for (std::string_view r : refused)
        if (r == word) return true;
    return false;
}

struct Write {
    const Bus_family& family;
};

// Every byte but the last item's final one goes with the send routine.
auto sender(const Write& w, bool last_item) {
    // The lambda holds w by reference, so it must not outlive the Write it came from. Both
    // conditions are needed for send_last: a two-byte operand closing the list uses send for its
    // first byte and send_last for its second, while the same operand earlier in the list uses
    // send for both.
    return [&w, last_item](bool final) {
        call_bus(final && last_item ? w.family.send_last : w.family.send);
    };
}

// After the items whose bytes another routine sends: the stop when the list ends here.
bool stop_rule(const Write& w, bool ok) {
    if (!ok) return false;
    // The bracket is looked at but not consumed, so the list loop still finds it. After a failed
    // item no stop is emitted.
    if (skip_blanks() == ']') call_bus(w.family.stop);
    return true;
}

void load_selector(const Write& w) {
    emit_output_mode_load(w.family.output_target);
}

bool compile_number_word(const Write& w, const Modifier_word& n, bool prefixed) {
    load_selector(w);
    // The prefix character goes out ahead of the digits, so its call must be emitted before the
    // modifier is compiled. It is loaded as a decimal number: a '$' would become 36.
    if (prefixed) {
        request_library_routine("__send__byte_");
        load_byte_constant(std::to_string(static_cast<int>(n.prefix)), w0);
        emit_call("__send__byte_");
        ++scan_pos; // over the I, onto the word the modifier reads
    }
    return stop_rule(w, n.compile(0, "", w.family.output_target));
}

void refuse_item(const std::string& item) {
    report_error_text_pass3(error_code::unsupported_type, item);
}

// The characters of a String up to its terminating zero, the pointer in W1.
void send_string_variable(const Write& w, const std::string& text, bool last) {
    // The zero test comes before the send, so the terminator is not transmitted and an empty
    // String sends nothing.
    load_immediate_to_word(text, "WREG1");
    emit_label("1");
    emit_instruction("Mov.b [W1++],W0");
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    // W1 is the running pointer, so it is saved around the call unless the family's send routine
    // preserves it.
    if (!w.family.keeps_w1) emit_instruction("Push W1");
    call_bus(w.family.send);
    if (!w.family.keeps_w1) emit_instruction("Pop W1");
    emit_bra("1b");
    emit_label("2");
    // The length is known only at run time, so no byte can be singled out for send_last and a
    // separate stop closes the transfer.
    if (last) call_bus(w.family.stop);
}

void send_quoted(const Write& w, const Value_record& quoted, bool last) {
    const std::string& text = quoted.text;
    // The shorter of the stored text and aux wins, and a negative aux counts as zero. With "ABC"
    // and aux 2, 65 goes by send and, in the last item, 66 by send_last.
    const auto length =
        std::min(text.size(), static_cast<std::size_t>(quoted.aux > 0 ? quoted.aux : 0));
    for (std::size_t k = 0; k < length; ++k) {
        // Without the unsigned cast, a character such as 0xE9 could be written as -23 instead of
        // 233.
        load_byte_constant(std::to_string(static_cast<unsigned char>(text[k])), w0);
        call_bus(last && k + 1 == length ? w.family.send_last : w.family.send);
    }
    // An empty text has no final byte to carry send_last, so the stop is emitted by itself.
    if (length == 0 && last) call_bus(w.family.stop);
}

// A single operand (a procedure result, a name, a constant, an element, a quoted text).
bool compile_single_item(const Write& w) {
    std::string item;
    Value_record operand;
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (!call_procedure_for_value(0, operand)) return false;
        item = operand.text;
    } else {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        item = item_text;
        // resolve_value signals failure through line_has_error, so a change in it ends the item
        // without a second message.
        const std::uint8_t had_error = line_has_error;
        operand = resolve_value(1, item);
        if (line_has_error != had_error) return false;
    }
    // This must be settled before any byte is emitted, because it decides which routine takes the
    // final one.
    const bool last = closes_list_after(scan_pos);
    switch (operand.type) {
    case type_quoted_string:
        send_quoted(w, operand, last);
        return true;
    case type_string:
        // A String name followed by '[' is an element, not the whole text, and goes on to
        // send_bus_operand.
        if (skip_blanks_on_line() != '[') {
            send_string_variable(w, operand.text, last);
            return true;
        }
        break;
    default:
        break;
    }
    if (send_bus_operand(w.family, operand, false, sender(w, last)) == Bus_operand::refused) {
        refuse_item(item);
        return false;
    }
    return true;
}

bool compile_item(const Write& w) {
    const char first = skip_blanks();
    if (first == '@' || first == '#') {
        load_selector(w);
        ++scan_pos;
        return stop_rule(w, compile_plain_number_output(0, "", w.family.output_target));
    }
    const std::string word = word_at_scan();
    if (is_refused_word(word)) {
        // Taken from the line as written, so the message shows the word in the user's own letter
        // case.
        const std::string written =
            line_as_written.substr(static_cast<std::size_t>(scan_pos), word.size());
        scan_pos += static_cast<int>(word.size());
        report_error_text_pass3(error_code::text,
                                written + " is an unsupported modifier with this command");
        return false;
    }
    // No selector is loaded here, since send_str_item is handed the send routine by name.
    if (word == "STR") return stop_rule(w, send_str_item(std::string(w.family.send)));
    if (const Modifier_word* n = find_modifier(word)) return compile_number_word(w, *n, false);
    if (word.size() > 1 && word[0] == 'I')
        if (const Modifier_word* n = find_modifier(std::string_view(word).substr(1)))
            return compile_number_word(w, *n, true);
    if (word == "REP") {
        load_selector(w);
        return stop_rule(w, compile_rep_modifier(0, "", w.family.output_target));
    }
    if (word == "LEFT$" || word == "RIGHT$" || word == "MID$") {
        scan_pos += static_cast<int>(word.size());
        load_selector(w);
        const bool ok = word == "LEFT$"    ? compile_left_string(true)
                        : word == "RIGHT$" ? compile_right_string(true)
                                           : compile_mid_string(true);
        return stop_rule(w, ok);
    }
    if (reports_missing_operand()) return false;
    // The prescan moves the scan position, so both paths below return to start before compiling
    // the operand.
    const int start = scan_pos;
    if (prescan_expression() > 1) {
        // Judged by what follows the expression's own end, as a single operand is.
        const bool last = closes_list_after(prescan_end_pos);
        scan_pos = start;
        send_bus_expression(w.family, sender(w, last));
        return true;
    }
    scan_pos = start;
    return compile_single_item(w);
}

// The address after the control byte: an expression, a procedure result or a single operand.
bool send_address(const Write& w) {
    // The final flag is ignored because the item list still follows the address, so send_last
    // would come too early.
    const auto send = [&w](bool) { call_bus(w.family.send); };
    if (reports_missing_operand()) return false;
    if (operand_is_expression()) {
        send_bus_expression(w.family, send, w.family.wide_write_address);
        return true;
    }
    std::string item;
    Value_record address;
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (!call_procedure_for_value(0, address)) return false;
        item = address.text;
    } else {
        skip_blanks();
        const int start = scan_pos;
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        item = line_as_written.substr(static_cast<std::size_t>(start),
                                      static_cast<std::size_t>(scan_pos - start));
        const std::uint8_t had_error = line_has_error;
        address = resolve_value(1, item_text);
        if (line_has_error != had_error) return false;
    }
    if (address.type == type_string && skip_blanks_on_line() != '[') {
        refuse_item(item);
        return false;
    }
    // A result of none is an error only for families that set refuses_other_addresses; for the
    // others compilation goes on to the list.
    const Bus_operand sent = send_bus_operand(w.family, address, true, send);
    if (sent == Bus_operand::refused ||
        (sent == Bus_operand::none && w.family.refuses_other_addresses)) {
        refuse_item(item);
        return false;
    }
    return true;
}

void require_no_start(const Bus_family& family) {
    if (!family.no_start_request.empty())
        define_request_symbol(std::string(family.no_start_request));
    request_library_routine(family.no_start_block);
}

} // namespace

void compile_bus_write(const Bus_family& family) {
    mode_variable_loaded = 0;
    if (!bus_available(family, false)) return;
    emit_source_marker();
    prepare_bus_write(family);
    if (!read_bus_pins(family, true)) return;
    const Write w{family};
    if (skip_blanks() == '(') ++scan_pos;
    peek_dotted_item();
    // STR in place of the control byte is a continuing form: its bytes go through no_start, with
    // no control byte or list.
    if (item_is_quoted == 0 && item_text == "STR") {
        require_no_start(family);
        if (send_str_item(std::string(family.no_start))) check_statement_end();
        return;
    }
    if (skip_blanks() == ',') {
        report_error_pass3(error_code::open_brace_missing);
        return;
    }
    if (!load_operand(type_byte, w0, 0)) return;
    if (skip_blanks() == ')') ++scan_pos;
    // With no comma after it, the value just loaded is not a control byte but a single data byte
    // for no_start.
    if (skip_blanks() != ',') {
        require_no_start(family);
        call_bus(family.no_start);
        check_statement_end();
        return;
    }
    // The control byte is already waiting in W0, so the code emitted here must leave that register
    // alone.
    clear_bus_failure(family);
    call_bus(family.send);
    if (!expect_comma()) return;
    // A bracket straight after the comma means there is no address. With one-byte operands, "160,
    // 5, [1, 2]" sends 160, 5 and 1 by send and 2 by send_last.
    if (skip_blanks() != '[') {
        if (!send_address(w) || !expect_comma()) return;
    }
    if (!expect_open_bracket()) return;
    compile_bracketed_items([&w] { return compile_item(w); });
}

void compile_busout() {
    compile_bus_write(software_bus);
}

void compile_i2cout() {
    compile_bus_write(software_i2c);
}
