/*
 * Compiles one DECLARE statement by looking its key up in the Declare_setting table and letting
 * the entry found there steer the rest. compile_entry takes the entry through precheck, repeat
 * test, reader, check, store and publication, and a false or ending result stops it on the way. A
 * Declare_value carries what was read from one step to the next, while the readers share the
 * scanner's position, so they must run in the order of the text. Publication reads the setting
 * back rather than the value, so it has to follow the store.
 */
#include "compiler/procedures/Declare_statement.h"

#include "compiler/core/Command_line.h"

#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Glcd_layout.h"
#include "compiler/procedures/Pin_claims.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <cmath>

namespace {

// Nothing but blanks before the end of the statement.
bool at_statement_end() {
    // The blanks are consumed even when the answer is false. The length is tested first so that no
    // character is fetched from beyond the line.
    skip_blanks();
    return scan_pos >= line_length || is_statement_end_char(upper_char_at(scan_pos));
}

// The bit number as written after the last '.', when it is a number; the resolver moves bits
// above 7 into the byte parts, which would hide a bit beyond any port's 16.
std::uint32_t written_bit_number(const std::string& item, std::uint32_t resolved_bit) {
    // For PORTB.17 the digits after the dot give 17, whatever bit the resolver settled on. An item
    // without a dot, with nothing after it, or with a name there falls back to the resolved bit.
    const std::size_t dot = item.rfind('.');
    if (dot == std::string::npos || dot + 1 >= item.size() || !is_number_start_char(item[dot + 1]))
        return resolved_bit;
    return parse_integer_literal(std::string_view(item).substr(dot + 1));
}

// An unknown word still counts as accepted: it has been reported and reads as 0, so an entry
// without its own check stores 0.
void read_switch(Declare_value& v) {
    read_item();
    v.number = parse_true_false_switch(item_text);
    v.accepted = true;
}

void read_integer(Declare_value& v) {
    v.item_pos = scan_pos;
    v.number = eval_int_constant_expression();
    // The evaluator stops one character past the expression.
    --scan_pos;
    v.accepted = true;
}

void read_floating(Declare_value& v) {
    v.real = eval_float_constant_expression();
    --scan_pos;
    v.accepted = true;
}

// False means only that a required item is missing. A word not in the entry's list returns true
// with accepted still false, which leaves the decision to the entry's check or, without one, keeps
// the old setting.
bool read_word_value(const Declare_entry& e, Declare_value& v) {
    if (e.empty_is_missing && at_statement_end()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    skip_blanks();
    v.item_pos = scan_pos;
    read_item();
    v.item = item_text;
    if (e.value == Value_kind::item) {
        v.accepted = true;
        return true;
    }
    for (const Word_value& w : e.words) {
        if (v.item != w.word) continue;
        v.number = w.number;
        v.text = std::string(w.text);
        v.accepted = true;
        break;
    }
    return true;
}

// After a failed check v.pin is still its initial PORTB bit 0 and accepted is false, so an entry
// without a check does not store that placeholder.
void read_pin(const Declare_entry& e, Declare_value& v) {
    Value_record pin;
    if (!check_port_bit(pin)) return;
    v.pin.port = e.form == Pin_form::latch ? to_latch_register_name(pin.text)
                                           : to_port_register_name(pin.text);
    v.pin.pin = pin.aux;
    v.accepted = true;
}

// A missing or invalid port ends the whole statement, unlike a bad pin: nothing is stored,
// published or flagged. A latch name is accepted too, but the PORT form is what is kept.
bool read_port(Declare_value& v) {
    if (at_statement_end()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    read_dotted_item();
    const std::string item = item_text;
    // A name not found is no port, whatever the lookup before it left.
    const Value_record port = resolve_value(1, item);
    if (!port.found() || !is_port_or_latch_name(port.text)) {
        report_error_text_pass3(error_code::text, "Not a valid Port declaration");
        return false;
    }
    v.text = to_port_register_name(port.text);
    v.accepted = true;
    return true;
}

// False when the statement ends in the reader.
bool read_value(const Declare_entry& e, Declare_value& v) {
    switch (e.value) {
    case Value_kind::sw:
        read_switch(v);
        return true;
    case Value_kind::integer:
        read_integer(v);
        return true;
    case Value_kind::floating:
        read_floating(v);
        return true;
    case Value_kind::pin:
        read_pin(e, v);
        return true;
    case Value_kind::port:
        return read_port(v);
    case Value_kind::word:
    case Value_kind::item:
        return read_word_value(e, v);
    case Value_kind::none:
        v.accepted = true;
        return true;
    }
    return true;
}

// The type of the target picks the field that is copied, so an entry's target must suit its value
// kind: a double target filled by an integer reader would receive the untouched real, 0. A byte
// target keeps the low 8 bits, so 300 would be stored as 44.
struct Store_value {
    const Declare_value& v;
    void operator()(std::monostate) const {}
    void operator()(std::uint8_t* p) const { *p = static_cast<std::uint8_t>(v.number); }
    void operator()(std::int32_t* p) const { *p = static_cast<std::int32_t>(v.number); }
    void operator()(std::uint32_t* p) const { *p = v.number; }
    void operator()(double* p) const { *p = static_cast<double>(v.real); }
    void operator()(std::string* p) const { *p = v.text; }
    void operator()(Pin_setting* p) const { *p = v.pin; }
    void operator()(Pin_port p) const { p.pin->port = v.text; }
};

// Both slots receive the same value; an unused slot is std::monostate, for which the visitor does
// nothing.
void store_value(const Declare_entry& e, const Declare_value& v) {
    for (const Setting_target& target : e.settings) std::visit(Store_value{v}, target);
}

// MHz as whole Hz, truncated toward zero; the symbol holds 32 bits.
std::int32_t frequency_in_hz(double mhz) {
    // 4.0 MHz gives 4000000. The negated comparison also catches NaN, and the limit keeps the
    // 64-bit conversion in range. Larger values wrap to 32 bits: 3000 MHz is published as
    // -1294967296, the same bit pattern as 3000000000.
    const double hz = std::trunc(mhz * 1e6);
    if (!(std::fabs(hz) < 9.2e18)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(hz)));
}

// The value a constant publishes, and the register an alias names.
struct Published_value {
    std::int32_t number = 0;
    std::string port;
};

// Reading from the setting means that a declaration whose value was not taken publishes the value
// still in force. An entry without a setting publishes the pin held in the Declare_value instead.
struct Read_published {
    const Declare_value& v;
    Published_value operator()(std::monostate) const { return {v.pin.pin, v.pin.port}; }
    Published_value operator()(std::uint8_t* p) const { return {*p, {}}; }
    Published_value operator()(std::int32_t* p) const { return {*p, {}}; }
    Published_value operator()(std::uint32_t* p) const {
        return {static_cast<std::int32_t>(*p), {}};
    }
    Published_value operator()(double* p) const { return {frequency_in_hz(*p), {}}; }
    Published_value operator()(std::string* p) const { return {0, *p}; }
    Published_value operator()(Pin_setting* p) const { return {p->pin, p->port}; }
    Published_value operator()(Pin_port p) const { return {p.pin->pin, p.pin->port}; }
};

// Only the first setting is published. The aliases_unless key is looked up at this moment, so a
// declaration of it further down the pass does not hold these aliases back.
void publish(const Declare_entry& e, const Declare_value& v) {
    if (current_pass != e.publish_pass) return;
    const Published_value value = std::visit(Read_published{v}, e.settings[0]);
    const bool aliases = e.aliases_unless.empty() || !key_declared_in_pass(e.aliases_unless);
    for (std::string_view name : e.aliases)
        if (aliases && !name.empty()) add_alias_symbol(type_byte, std::string(name), value.port);
    for (std::string_view name : e.constants)
        if (!name.empty()) add_constant_symbol(std::string(name), value.number);
}

// True when a repeat ends the statement.
bool refuse_repeat(const Declare_entry& e, std::uint8_t flag, const std::string& message) {
    // The refusal applies in every pass although its warning is tied to one, so the passes agree
    // on which declaration counts. An overriding repeat is warned about but goes on.
    if (flag == 0) return false;
    switch (e.repeat) {
    case Repeat_rule::ignored_pass3:
        report_warning_pass3(warning_code::text, message);
        return true;
    case Repeat_rule::ignored_pass2:
        report_warning_pass2(warning_code::text, message);
        return true;
    case Repeat_rule::overrides:
        report_warning_pass3(warning_code::declare_overrides, "");
        return false;
    case Repeat_rule::taken:
        return false;
    }
    return false;
}

void compile_entry(int index, const std::string& key, const std::string& repeat_message) {
    const Declare_entry& e = Declare_setting[static_cast<std::size_t>(index)];
    // The precheck and the repeat test come before the reader, so a refused statement leaves its
    // value unread and its end untested.
    if (e.precheck && !e.precheck()) return;
    std::uint8_t& flag = declare_flag(index);
    if (refuse_repeat(e, flag, repeat_message)) return;

    Declare_value v;
    if (!read_value(e, v)) return;
    // The check receives the value by reference and can adjust it before it is stored. Without a
    // check, an unaccepted value keeps the setting but the remaining steps still run.
    const Declare_outcome outcome =
        e.check ? e.check(key, v) : (v.accepted ? Declare_outcome::store : Declare_outcome::keep);
    if (outcome == Declare_outcome::store || outcome == Declare_outcome::store_and_end)
        store_value(e, v);
    // Leaving here skips the flag, so a later declaration of the key in the same pass is not
    // treated as a repeat on account of this one.
    if (outcome == Declare_outcome::store_and_end || outcome == Declare_outcome::end) return;

    claim_declared_pins(index, key, v);
    publish(e, v);
    if (!e.request_symbol.empty()) define_request_symbol(std::string(e.request_symbol));
    if (e.runs_layout) run_graphic_lcd_layout_step();
    if (e.repeat != Repeat_rule::taken) flag = 1;
    // An entry that reads no value has left the rest of the statement unscanned, so testing for
    // the end would report text that is meant to be ignored.
    if (e.end_test && e.value != Value_kind::none) check_statement_end();
}

} // namespace

void compile_declare(std::uint8_t named) {
    std::string key;
    if (named == 1) {
        read_word();
        key = item_text;
    } else {
        key = statement_word;
    }
    // The equals sign is optional: LCD_X_RES = 128 and LCD_X_RES 128 leave the scan position at
    // the same value.
    if (skip_blanks() == '=') ++scan_pos;
    const std::string repeat_message =
        "Declare '" + key +
        "' Has already been used in the program. This declaration will be ignored";
    const int index = find_declare_entry(key);
    if (index < 0) {
        report_error_text_pass3(error_code::text, "Unrecognised Declare.");
        return;
    }
    compile_entry(index, key, repeat_message);
}

// The caller's pin is overwritten even when the result is false, so its contents count only after
// true.
bool check_port_bit(Value_record& pin) {
    read_dotted_item();
    const std::string item = item_text;
    pin = resolve_value(1, item);
    // A name not found is no bit, whatever the lookup before it left.
    if (!pin.found() || pin.type != type_bit) {
        report_error_text_pass1(error_code::text, "Not a valid Port/Bit combination");
        return false;
    }
    // The number as written decides: PORTB.15 passes and PORTB.16 is refused, even if the resolver
    // has turned it into a low bit of another byte.
    if (written_bit_number(item, static_cast<std::uint32_t>(pin.bit)) > 15) {
        report_error_pass1(error_code::bit_out_of_range);
        return false;
    }
    return true;
}

// The comparison is exact, so the word must already be in upper case. An empty word is reported as
// a missing item rather than as an invalid switch.
std::uint8_t parse_true_false_switch(const std::string& word) {
    if (word == "ON" || word == "TRUE" || word == "1") return 1;
    if (word == "OFF" || word == "FALSE" || word == "0") return 0;
    if (word.empty())
        report_error_pass1(error_code::item_missing);
    else
        report_error_text_pass1(error_code::text, "Invalid switch");
    return 0;
}

void reject_all_digital() {
    report_error_text_pass3(error_code::text,
                            "All_Digital is not supported with " + std::string(program_title) +
                                " due to the complex nature of the pin configurations");
}

void reject_define_directive() {
    report_error_text_pass3(error_code::text, "#define is not supported by the 24-bit assembler");
}

// The slot is the UART number less one, here and in the three functions below. The result is
// stored at the call, so a later change of clock has no effect on it until the baud is set again.
void set_uart1_baud(std::uint32_t baud) {
    uart_baud_settings[0] = uart_baud_setting_for(baud);
}
void set_uart2_baud(std::uint32_t baud) {
    uart_baud_settings[1] = uart_baud_setting_for(baud);
}
void set_uart3_baud(std::uint32_t baud) {
    uart_baud_settings[2] = uart_baud_setting_for(baud);
}
void set_uart4_baud(std::uint32_t baud) {
    uart_baud_settings[3] = uart_baud_setting_for(baud);
}
