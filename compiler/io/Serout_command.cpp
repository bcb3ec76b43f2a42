/*
 * Compiles one software serial send statement. The head loads the pins, the mode into PP0, the
 * pace into PP1 and a time-out count into PP2, then settles the send routine; its name, output
 * target and time-out exit travel in one Command to each item. Plain values go out byte by byte
 * through direct calls of that routine, with the byte in W0, while formatted and text items mostly
 * go to shared output routines after a selector load has named the target. Scan position and item
 * text are shared globals, so the order of peeks, rewinds and reads matters throughout.
 */
#include "compiler/io/Serout_command.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Input_items.h"
#include "compiler/io/Lcd_constant_cursor.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/io/Output_item_list.h"
#include "compiler/io/Software_serial_pins.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w3 = "WREG3";
const std::string w4 = "WREG4";

// One of the three send routines, chosen by the flow pin and the time-out, with the request
// symbols it defines (in order) and the output target its formatted items select.
struct Send_routine {
    std::string_view label;
    // An empty second name is padding; choose_routine skips it.
    std::array<std::string_view, 2> requests;
    std::uint8_t target;
};

constexpr Send_routine plain_routine = {"__serout_", {"SEROUT", ""}, 8};
constexpr Send_routine flow_routine = {"__serout_flow_", {"SEROUT_F", "SEROUT"}, 13};
constexpr Send_routine flow_timeout_routine = {
    "__serout_flow_timeout_", {"SEROUT_FT", "SEROUT"}, 14};

// What every item of one statement sends with: the routine, its target and the time-out exit.
struct Command {
    std::string routine;
    std::uint8_t target = 0;
    // 1 when the statement has a time-out label, otherwise 0; the shared item compilers take it in
    // this form.
    std::uint8_t timeout = 0;
    std::string timeout_label;
};

// Jumps to the time-out label when the carry, bit 0 of SR, is clear after a send. It has to come
// before any instruction that changes the carry. Without a time-out it emits nothing.
void timeout_jump(const Command& c) {
    if (c.timeout == 1) emit_goto_on_bit(0, "SR", 0, c.timeout_label);
}

// The byte in W0 out through the command's routine.
void send_step(const Command& c) {
    emit_call(c.routine);
    timeout_jump(c);
}

// Names the output target for shared routines such as "__send__byte_" and "__gen__cls", which are
// called without the command's own routine name. Items that go through send_step call that routine
// directly and do without it.
void load_selector(const Command& c) {
    emit_output_mode_load(c.target);
}

// The bytes of a value known now, least significant first.
void send_constant_bytes(const Command& c, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        // For example, 1000 is 0x3E8 and goes out as 232, then 3.
        load_byte_constant_to_w0(std::to_string((value >> (8 * k)) & 0xFFu));
        send_step(c);
    }
}

void send_integer(const Command& c, std::uint32_t v) {
    // The value alone decides the size: 200 takes one byte, 1000 two and 65536 four. A negative
    // constant has its top bits set as an unsigned number, so it takes four.
    send_constant_bytes(c, v, v <= 0xFFu ? 1 : v <= 0xFFFFu ? 2 : 4);
}

// The byte parts of a variable in RAM: part k is its name and k letters H.
void send_parts(const Command& c, const std::string& name, int bytes) {
    std::string part = name;
    for (int k = 0; k < bytes; ++k) {
        if (k == 0 || bytes == 2)
            move_byte_to_byte(part, w0);
        else
            move_byte_to_w0(part);
        send_step(c);
        part += 'H';
    }
}

// The byte parts of W4 upward: WREG4, WREG4H, WREG5 ...
void send_registers(const Command& c, int bytes) {
    // The value waits in W4 and up while its bytes are sent, so the send routine must leave the
    // registers still to be sent unchanged. Eight bytes reach up to W7.
    for (int k = 0; k < bytes; ++k) {
        const std::string reg = "WREG" + std::to_string(4 + k / 2);
        // WREG is the assembler's name for W0 in this form, the register the send routine takes
        // its byte from.
        emit_instruction("Mov.b " + (k % 2 == 0 ? reg : reg + "H") + ",WREG");
        send_step(c);
    }
}

// W0 (W0:W1 where code memory reaches past 64K) := a code-memory label's address.
void load_code_address(const std::string& label) {
    if (access_upper_64k == 1)
        move_label_to_dword(label, w0);
    else
        move_label_to_word(label, w0);
}

// ---- Head ----

// Counts the items before the bracket that are each followed by a comma (at most three); -1
// after reporting an item without its comma. The scan position is kept.
int count_leading_items() {
    const int start = scan_pos;
    int count = 0;
    // Stops at three without looking for the bracket, which expect_open_bracket checks later.
    while (count < 3) {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) break;
        if (skip_blanks() != ',') {
            scan_pos = start;
            report_error_pass3(error_code::comma_missing);
            return -1;
        }
        ++scan_pos;
        ++count;
    }
    scan_pos = start;
    return count;
}

// The time-out count into PP2 and its label; false after an error.
bool read_timeout(Command& c, bool flow) {
    c.timeout = 1;
    declare_system_variable("PP2");
    // No send routine has a time-out without a flow pin, so that combination is refused here,
    // before choose_routine could fall back to the plain one.
    if (!flow) {
        report_error_text_pass3(error_code::text,
                                "Timeout can only be used in conjunction with a Flow Control pin");
        return false;
    }
    if (!load_operand(type_word, "PP2", 0)) return false;
    if (!expect_comma()) return false;
    read_item();
    // Kept as a copy because item_text is shared scanner state that later reads replace.
    const std::string label = item_text;
    if (!check_label_reporting(1, label, item_text_as_written)) return false;
    c.timeout_label = get_label_name(label);
    return expect_comma();
}

// Pace and time-out up to and over the opening bracket; false after an error.
bool read_pace_and_timeout(Command& c, bool flow) {
    // PP1 is set to 0 when no pace is given, because the variable would otherwise keep the pace of
    // an earlier statement.
    if (skip_blanks() == '[') {
        declare_system_variable("PP1");
        load_word_constant("0", "PP1");
        ++scan_pos;
        return true;
    }
    const int count = count_leading_items();
    if (count < 0) return false;
    // One item is the pace, two are a time-out and its label, three are all of them in that order.
    // So "100, Late, [" has no pace: the 100 goes to PP2 and PP1 gets 0. A count of 0 loads
    // nothing and ends at expect_open_bracket, since the bracket was already ruled out above.
    if (count == 1 || count == 3) {
        declare_system_variable("PP1");
        if (!load_operand(type_word, "PP1", 0)) return false;
        if (!expect_comma()) return false;
    }
    if (count == 2) {
        declare_system_variable("PP1");
        load_word_constant("0", "PP1");
    }
    if (count >= 2 && !read_timeout(c, flow)) return false;
    return expect_open_bracket();
}

const Send_routine& choose_routine(bool flow, bool timeout) {
    const Send_routine& r = timeout && flow ? flow_timeout_routine
                            : flow          ? flow_routine
                                            : plain_routine;
    for (std::string_view request : r.requests)
        if (!request.empty()) define_request_symbol(request_symbol_name(std::string(request)));
    request_library_routine(r.label);
    return r;
}

// ---- Items ----

// The modifiers an I form sends its prefix character before.
struct Prefixed_modifier {
    std::string_view word;
    char prefix;
    // Called with the time-out flag, the time-out label and the output target, in that order.
    bool (*compile)(std::uint8_t, const std::string&, std::uint8_t);
};

constexpr std::array<Prefixed_modifier, 6> prefixed_modifiers = {{
    {"BIN", '%', compile_bin_modifier},
    {"SBIN", '%', compile_sbin_modifier},
    {"HEX", '$', compile_hex_modifier},
    {"SHEX", '$', compile_shex_modifier},
    {"DEC", '#', compile_dec_modifier},
    {"SDEC", '#', compile_sdec_modifier},
}};

const Prefixed_modifier* find_modifier(std::string_view word) {
    for (const Prefixed_modifier& m : prefixed_modifiers)
        if (m.word == word) return &m;
    return nullptr;
}

bool compile_modifier(const Command& c, const Prefixed_modifier& m) {
    load_selector(c);
    return m.compile(c.timeout, c.timeout_label, c.target);
}

bool compile_prefixed_modifier(const Command& c, const Prefixed_modifier& m) {
    load_selector(c);
    request_library_routine("__send__byte_");
    // The prefix goes out on its own before the digits, so IHEX sends "$" and then what HEX would
    // send. It needs its own time-out exit, as the device may refuse this byte too.
    load_byte_constant(std::to_string(static_cast<int>(m.prefix)), w0);
    emit_call("__send__byte_");
    timeout_jump(c);
    ++scan_pos; // over the I, onto the base modifier and its count
    return m.compile(c.timeout, c.timeout_label, c.target);
}

bool compile_cls_item(const Command& c) {
    define_request_symbol(request_symbol_name("GEN_CLS"));
    load_selector(c);
    // Steps over the word CLS, which the caller only peeked at.
    read_item();
    // The clear routine's other entry clears the LCD print state, so it is always declared.
    declare_system_variable("BPF");
    request_library_routine("__gen__cls");
    emit_call("__gen__cls");
    return true;
}

bool compile_at_item(const Command& c) {
    load_selector(c);
    scan_pos += 2;
    // When the constant form succeeds it has emitted the whole item. Otherwise both operands are
    // loaded at run time and passed to "__cursor".
    if (!is_library_routine_suppressed("__const_cursor") &&
        emit_constant_lcd_cursor("__const_cursor"))
        return true;
    if (!load_operand(type_byte, "WREG6", 0)) return false;
    if (!expect_comma()) return false;
    // W0 is loaded last, so that working out the other operand cannot overwrite it.
    if (!load_operand(type_byte, w0, 0)) return false;
    request_library_routine("__cursor");
    declare_system_variable("BPF");
    emit_call("__cursor");
    return true;
}

// STR array[\count]: count bytes of a byte array or string (a string up to its zero) through
// the command's routine, each followed by the time-out exit. A count of 0 sends nothing.
bool compile_str_item(const Command& c) {
    load_selector(c);
    Str_operand str;
    if (!read_str_operand(str)) return false;
    const std::string& array = str.array;
    const Type_code type = str.type;
    const auto count = static_cast<std::int32_t>(str.count);
    // The loop sends its first byte before its test.
    if (count <= 0) return true;
    // W1 holds the start address and W3 the index. Both are pushed around the call because the
    // send routine may change them.
    load_immediate_to_word(array, w1);
    load_word_constant("0", w3);
    emit_label("1");
    // A string's zero test comes before the pushes, so the exit to label 2 leaves the stack
    // balanced. An array has no terminator and sends zeros like other bytes.
    if (type == type_string) {
        emit_instruction("Mov.b [W1 + W3],W0");
        emit_instruction("Cp0.b W0");
        emit_instruction("Bra Z,2f");
        emit_instruction("Push W3");
        emit_instruction("Push W1");
    } else {
        emit_instruction("Push W3");
        emit_instruction("Push W1");
        emit_instruction("Mov.b [W1 + W3],W0");
    }
    emit_call(c.routine);
    emit_instruction("Pop W1");
    emit_instruction("Pop W3");
    // The jump leaves the loop, so both registers must be popped first or the stack would stay two
    // words too deep. Pop into a W register leaves the carry as the routine set it.
    timeout_jump(c);
    emit_instruction("Inc.w W3,W3");
    // The index is already incremented, so it is compared with count - 1. With a count of 3 it
    // loops at 1 and 2 and stops at 3, after three bytes.
    load_word_constant(std::to_string(count - 1), w0);
    // Only the flags matter here: the difference is written to the free word at the stack pointer,
    // which does not move.
    emit_instruction("Sub.w W3,W0,[W15]");
    emit_instruction("Bra LEU,1b");
    if (type == type_string) emit_label("2");
    return true;
}

bool send_quoted(const Command& c, const Value_record& quoted) {
    const std::string& text = quoted.text;
    const int length = quoted.aux;
    // A short text costs one literal load and one call per character. From a length of 6 on, the
    // text is stored in code memory and sent by a single call.
    if (length < 6) {
        // Both bounds are needed: the length may cut the text short, and a length beyond the text
        // must not read past its end.
        for (std::size_t k = 0; k < text.size() && k < static_cast<std::size_t>(length); ++k) {
            emit_w0_mov_byte_literal(std::to_string(static_cast<unsigned char>(text[k])));
            send_step(c);
        }
        return true;
    }
    // The selector comes before the address, which must still be in W0 (or W0:W1) at the call.
    load_selector(c);
    // The counter is read before the constant is created, so that the label is the one this text
    // gets.
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, length);
    load_code_address(label);
    request_library_routine("__code_string__out");
    emit_call("__code_string__out");
    timeout_jump(c);
    return true;
}

// The string's characters up to its zero.
void send_string_variable(const Command& c, const std::string& text) {
    // W2 walks the string and is not saved around the call, so the send routine must preserve it.
    // The zero test comes before the send, so an empty string sends nothing.
    load_immediate_to_word(text, "WREG2");
    emit_label("1");
    emit_instruction("Mov.b [W2++],W0");
    emit_instruction("Cp0.b W0");
    emit_instruction("Bra Z 2f");
    send_step(c);
    emit_instruction("Bra\t1b");
    emit_label("2");
}

// One resolved operand, as its type lies in memory. item_start is where the item began, for
// the label form that reads it again.
bool send_operand(const Command& c, const Value_record& operand, int item_start) {
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_float_constant:
        // The call leaves the parts in the global float_constant_parts, from which the bit pattern
        // is read on the next line; four bytes go out whatever the value.
        split_float_constant(text);
        send_constant_bytes(c, float_constant_parts.bits, 4);
        return true;
    case type_int_constant:
        send_integer(c, static_cast<std::uint32_t>(parse_integer_literal(text)));
        return true;
    case type_quoted_string:
        return send_quoted(c, operand);
    case type_byte_array:
        // The array's name is not passed: the element loaders work from the scanner state the
        // item's read left behind, so nothing may be scanned in between.
        load_byte_array_element(type_byte, w0, 0);
        send_step(c);
        return true;
    case type_word_array:
        // Wider elements are loaded into W4 and up rather than W0, since W0 is overwritten for
        // each byte sent.
        load_word_array_element(type_word, w4, 0);
        send_registers(c, 2);
        return true;
    case type_dword_array:
        load_dword_array_element(type_dword, w4, 0);
        send_registers(c, 4);
        return true;
    case type_float_array:
        // The element's own bit pattern, not its value turned into an integer.
        load_float_array_element(0, type_float, w4, 0);
        send_registers(c, 4);
        return true;
    case type_byte:
        send_parts(c, text, 1);
        return true;
    case type_word:
        send_parts(c, text, 2);
        return true;
    case type_dword:
    case type_float:
        send_parts(c, text, 4);
        return true;
    case type_qword:
    case type_double:
        send_parts(c, text, 8);
        return true;
    case type_bit:
        // The low byte of aux is the bit number. The bit goes out as a whole byte, 0 or 1.
        move_bit_to_byte(text, static_cast<std::uint8_t>(operand.aux & 0xFF), w0);
        send_step(c);
        return true;
    case type_string:
        // With an index, only that one character is sent; without one, the string up to its zero.
        if (skip_blanks() == '[') {
            load_byte_array_element(type_byte, w0, 0);
            send_step(c);
            return true;
        }
        send_string_variable(c, text);
        return true;
    case type_label:
        load_selector(c);
        // The label has already been read, so the scan goes back to let the CSTR code read it
        // again. The last argument, 0, tells that code there is no CSTR keyword to step over.
        scan_pos = item_start;
        return compile_cstr_output_item(c.timeout, c.timeout_label, 0, 0);
    // Other types emit nothing and still count as done.
    default:
        return true;
    }
}

// An expression of more than one operand: a constant in the bytes its size takes, any other
// at the widest kind it holds.
bool send_expression(const Command& c) {
    // A constant float expression takes four bytes even when its value is whole, while an integer
    // one takes the fewest of 1, 2 or 4 that hold it.
    if (constant_float_expression != 0) {
        send_constant_bytes(c, eval_float_constant_pattern(), 4);
        return true;
    }
    if (constant_int_expression != 0) {
        const std::uint32_t v = eval_int_constant_expression();
        --scan_pos;
        send_integer(c, v);
        return true;
    }
    // The inner call leaves the value in W4 upward and returns how many bytes it fills.
    send_registers(c, compile_widest_expression_to_w4());
    return true;
}

// A built-in function's result, a word in PP7, as two bytes. False when the word was no
// function the source switch serves; error tells whether that was reported.
bool send_builtin(const Command& c, const std::string& name, bool& error) {
    const int start = scan_pos;
    const std::uint8_t had_error = line_has_error;
    declare_system_variable("PP7");
    if (!compile_function_source(name, type_word, "PP7", 0)) {
        // The source switch only returns false, so a change in the line's error flag is what tells
        // a reported error from a word it does not serve. In the second case the restored scan
        // position lets compile_item try the word as an ordinary operand.
        error = line_has_error != had_error;
        scan_pos = start;
        return false;
    }
    // Two bytes go out, low byte first, whatever the result: 5 is sent as 5, then 0.
    move_byte_to_w0("PP7");
    send_step(c);
    move_byte_to_w0("PP7H");
    send_step(c);
    return true;
}

// Compiles one item of the list. The tests run from the most specific to the most general:
// modifiers, string functions, procedure results, macros, built-in functions, quoted text and
// finally operands and expressions. A name spelled like a modifier is therefore taken as the
// modifier before it can be tried as a variable.
bool compile_item(const Command& c) {
    const char first = skip_blanks();
    const int start = scan_pos;
    peek_dotted_item();
    scan_pos = start;
    // Left empty for quoted text, so that a quoted "CSTR" is not mistaken for the modifier.
    const std::string dotted = item_is_quoted == 0 ? item_text : "";
    const std::string name = letters_at_scan();

    if (first == 'C' && dotted == "CSTR") {
        load_selector(c);
        return compile_cstr_output_item(c.timeout, c.timeout_label, 0, 1);
    }
    if (first == 'C' && dotted == "CLS") return compile_cls_item(c);
    if (first == 'E' && dotted == "ESTR") {
        load_selector(c);
        return compile_estr_output_item(c.timeout, c.timeout_label, 0);
    }
    if (first == 'A' && name == "AT") return compile_at_item(c);
    if (first == 'S' && name == "STR") return compile_str_item(c);
    if (first == 'S' && (name == "SDEC" || name == "SBIN" || name == "SHEX"))
        return compile_modifier(c, *find_modifier(name));
    if (first == 'I' && name.size() > 1)
        if (const Prefixed_modifier* m = find_modifier(std::string_view(name).substr(1)))
            return compile_prefixed_modifier(c, *m);
    if (name == "HEX" || name == "BIN" || name == "DEC")
        return compile_modifier(c, *find_modifier(name));
    if (first == 'R' && dotted == "REP") {
        load_selector(c);
        return compile_rep_modifier(c.timeout, c.timeout_label, c.target);
    }
    if (first == '#') {
        const auto next = static_cast<std::size_t>(scan_pos + 1);
        // At the end of the line a zero character stands in, so the index never passes the text. A
        // "#" before a letter, digit or "$" is no number modifier and goes on to the operand
        // tests.
        const char after = next < line_upper.size() ? line_upper[next] : '\0';
        if (!is_identifier_start_char(after) && !(after >= '0' && after <= '9') && after != '$') {
            load_selector(c);
            ++scan_pos;
            return compile_plain_number_output(c.timeout, c.timeout_label, c.target);
        }
    }
    if (name == "LEFT$" || name == "RIGHT$" || name == "MID$") {
        load_selector(c);
        scan_pos += static_cast<int>(name.size());
        const bool done = name == "LEFT$"    ? compile_left_string(true)
                          : name == "RIGHT$" ? compile_right_string(true)
                                             : compile_mid_string(true);
        if (done) timeout_jump(c);
        return done;
    }
    if (dotted == "_CPROC_") {
        Value_record result;
        if (!call_procedure_for_value(0, result)) return false;
        return send_operand(c, result, start);
    }
    if (!dotted.empty() && find_macro(0, dotted)) {
        report_error_text_pass3(error_code::macro_call_misplaced, dotted);
        return false;
    }
    // A keyword that is no served function, and caused no error, falls through and is tried as an
    // operand.
    if (!dotted.empty() && lookup_keyword(dotted) >= 0) {
        bool error = false;
        if (send_builtin(c, dotted, error)) return true;
        if (error) return false;
    }

    // The flag still comes from the peek at the top: quoted text leaves dotted empty, which skips
    // the branches that would scan further.
    if (item_is_quoted != 0) {
        read_dotted_item();
        return send_operand(c, resolve_value(1, item_text), start);
    }
    if (first == 0 || first == ',' || first == ']' || is_statement_end_char(first)) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::int32_t operands = prescan_expression();
    // The prescan only counts operands, so the scan returns to the start before anything is
    // compiled. A single operand is sent in its own type's size; "X + 1" goes to send_expression,
    // which picks the size itself.
    scan_pos = start;
    if (operands > 1) return send_expression(c);
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::uint8_t had_error = line_has_error;
    const Value_record operand = resolve_value(1, item_text);
    // resolve_value returns a record and no status, so a new error shows only as a change in the
    // flag.
    if (line_has_error != had_error) return false;
    return send_operand(c, operand, start);
}

} // namespace

void compile_serout() {
    mode_variable_loaded = 0;
    emit_source_marker();
    define_request_symbol(request_symbol_name("SEROUT_HELPERS"));
    define_request_symbol(request_symbol_name("SERIAL_HELPERS"));
    declare_system_variable("__OSM");
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");

    if (!compile_software_serial_pin(1)) return;
    bool flow = false;
    if (skip_blanks() == '\\') {
        ++scan_pos;
        if (!compile_software_serial_pin(2)) return;
        flow = true;
    }
    if (!expect_comma()) return;
    declare_system_variable("PP0");
    if (!load_operand(type_word, "PP0", 0)) return;
    if (!expect_comma()) return;

    Command c;
    if (!read_pace_and_timeout(c, flow)) return;
    // Chosen after the whole head has been read, so a statement with a faulty head requests no
    // send routine.
    const Send_routine& r = choose_routine(flow, c.timeout == 1);
    c.routine = std::string(r.label);
    c.target = r.target;

    compile_bracketed_items([&c] { return compile_item(c); });
}
