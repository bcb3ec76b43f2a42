#include "compiler/io/Bit_commands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w10 = "WREG10";

// The variable a bit command works on, as its first operand resolved.
struct Bit_target {
    Type_code type = type_none;
    std::string text; // the operand text the moves take
    std::string item; // as written, for messages

    bool element() const { return is_array_type(type); }
    // Two words: a dword or float, or an element of one.
    bool wide() const {
        return type == type_dword || type == type_float || type == type_dword_array ||
               type == type_float_array;
    }
    std::uint32_t width() const { return wide() ? 32 : 16; }
};

bool is_procedure_marker() {
    return item_is_quoted == 0 && item_text == "_CPROC_";
}

bool is_function_name() {
    return item_is_quoted == 0 && !item_text.empty() && is_function_keyword(item_text);
}

// What holds the variable while an operand after it is worked out: its copy in W10:W11, or
// for an element written through its address, W12. Code that may use them (an expression, a
// call, an element load, a conversion) runs between the push and the pop.
struct Kept_registers {
    bool address; // W12
    void push() const { emit_instruction(address ? "Push W12" : "Push.d W10"); }
    void pop() const { emit_instruction(address ? "Pop W12" : "Pop.d W10"); }
};

// How one command takes its bit number or its value.
struct Operand_rules {
    std::uint8_t in_expression = 0; // GETBIT inside an expression: no calls in its operands
    bool constant_kept = false;     // GETBIT: a constant bit number is used as it stands
    bool float_constant = false;    // a float constant is taken (as its whole part)
    bool element = true;            // an array element is taken
    bool number = true;             // a bit number, not LOADBIT's value
    int quoted_error = error_code::quoted_string_misplaced;
};

// An operand as loaded: into W0, or a constant the command uses itself.
struct Loaded_operand {
    bool constant = false;
    std::uint64_t value = 0;
};

// A dword bit number in W0:W1 held to a word: one of 65536 or more names a bit beyond every
// variable, as 65535 does.
void limit_to_word() {
    emit_instruction("Cp0.w W1");
    emit_instruction("Btss.w SR,#1");
    emit_instruction("Setm.w W0");
}

// The resolved operand into W0 as a word by its kind.
std::optional<Loaded_operand> load_resolved(const std::string& item, const Value_record& value,
                                            const Operand_rules& rules,
                                            const Kept_registers& kept) {
    const std::string& text = value.text;
    switch (value.type) {
    case type_quoted_string:
        if (rules.quoted_error == error_code::unsupported_type)
            report_error_text_pass3(rules.quoted_error, item);
        else
            report_error_pass3(rules.quoted_error);
        return std::nullopt;
    case type_float_constant:
        if (!rules.float_constant) break;
        [[fallthrough]];
    case type_int_constant: {
        const std::uint64_t value = constant_text_value(text, true);
        if (rules.constant_kept) return Loaded_operand{true, value};
        // A number past a word's reach still names a bit beyond every variable.
        load_word_constant(std::to_string(std::min<std::uint64_t>(value, 0xFFFF)), w0);
        return Loaded_operand{};
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        if (!rules.element) {
            report_error_text_pass3(error_code::text, "Variable and Index cannot both be arrays");
            return std::nullopt;
        }
        kept.push();
        if (rules.number && value.type == type_dword_array) {
            load_array_element(value.type, type_dword, w0, value.is_signed);
            limit_to_word();
        } else {
            load_array_element(value.type, type_word, w0, value.is_signed);
        }
        kept.pop();
        return Loaded_operand{};
    case type_dword:
        if (!rules.number) break;
        move_dword_to_dword(text, w0);
        limit_to_word();
        return Loaded_operand{};
    default:
        break;
    }
    const std::optional<Prefix_kind> kind = value_kind(value.type);
    if (!kind || value.type == type_qword) {
        report_error_text_pass3(error_code::unsupported_type, item);
        return std::nullopt;
    }
    const bool converts = *kind == Prefix_kind::float32 || *kind == Prefix_kind::float64;
    if (converts) kept.push();
    move_value(*kind, Prefix_kind::word,
               {text, static_cast<std::uint8_t>(value.aux & 0xFF), w0, 0});
    if (converts) kept.pop();
    return Loaded_operand{};
}

// The bit number or value at the scan position into W0 (or kept as a constant); none after
// its error.
std::optional<Loaded_operand> load_bit_operand(const Operand_rules& rules,
                                               const Kept_registers& kept) {
    peek_dotted_item();
    if (refuse_macro_name()) return std::nullopt;
    if (operand_is_expression()) {
        kept.push();
        compile_expression(type_word, w0, 0, false);
        kept.pop();
        return Loaded_operand{};
    }
    if (is_procedure_marker()) {
        if (refuse_procedure_in_expression(rules.in_expression)) return std::nullopt;
        read_word(); // the marker
        peek_dotted_word();
        const std::string name = item_text;
        Procedure_result result;
        if (!find_procedure_with_result(name, result)) return std::nullopt;
        read_word();
        kept.push();
        compile_procedure_call(0, 1, name);
        kept.pop();
        return load_resolved(result.result_text, procedure_result_value(result), rules, kept);
    }
    if (is_function_name()) {
        if (rules.in_expression != 0) {
            report_error_text_pass3(
                error_code::text,
                "Inline commands not supported within an inline command when inside an expression");
            return std::nullopt;
        }
        const std::string name = item_text;
        kept.push();
        if (!compile_function_source(name, type_word, w0, 0)) {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
            return std::nullopt;
        }
        kept.pop();
        return Loaded_operand{};
    }
    std::string item;
    Value_record value;
    if (!read_resolved_operand(item, value)) return std::nullopt;
    return load_resolved(item, value, rules, kept);
}

// ---- SETBIT, CLEARBIT and LOADBIT ----

// The variable of SETBIT, CLEARBIT and LOADBIT: an element's address into W12, a variable's
// copy into W10 (W10:W11), and the comma after it. None after an error.
std::optional<Bit_target> read_written_variable() {
    emit_source_marker();
    peek_dotted_item();
    if (refuse_macro_name()) return std::nullopt;
    if (operand_is_expression()) {
        report_error_pass3(error_code::expression_misplaced);
        return std::nullopt;
    }
    if (is_procedure_marker()) {
        report_error_text_pass3(error_code::text, "A Procedure is not supported at this position");
        return std::nullopt;
    }
    if (is_function_name()) {
        report_error_pass3(error_code::inline_command_misplaced);
        return std::nullopt;
    }
    Bit_target target;
    Value_record value;
    if (!read_resolved_operand(target.item, value)) return std::nullopt;
    target.type = value.type;
    target.text = value.text;
    switch (target.type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return std::nullopt;
    case type_byte_array:
        emit_byte_array_element_address(0);
        break;
    case type_word_array:
        emit_word_array_element_address(0);
        break;
    case type_dword_array:
    case type_float_array:
        emit_dword_array_element_address(0);
        break;
    case type_byte:
        move_byte_to_word(target.text, w10, Move_signs{value.is_signed, false});
        break;
    case type_word:
        move_word_to_word(target.text, w10);
        break;
    case type_dword:
    case type_float:
        move_dword_to_dword(target.text, w10);
        break;
    case type_qword:
    case type_double:
        // Refused at the write, once the bit number has been read.
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, target.item);
        return std::nullopt;
    }
    if (!expect_comma()) return std::nullopt;
    return target;
}

enum class Bit_command : std::uint8_t { setbit, clearbit, loadbit };

// The shapes of the variable the write lines differ by.
enum class Write_shape : std::uint8_t { byte_element, word_element, wide_element, narrow, wide };

// The write lines of one command on one shape. "{S}" is the carry set or cleared, "{C}" the
// carry loaded from bit 0 of W0, "{G}" the guard that leaves a variable whose bit number is
// beyond it unchanged, "1:" a label, "{E}" the guard's end after the store; a variable's own
// store (not a line here) follows the last line.
struct Bit_write_row {
    Bit_command command;
    Write_shape shape;
    std::span<const std::string_view> lines;
};

using L = std::string_view;
constexpr L set_byte_element[] = {"Mov.b [W12],W10", "{G}", "{S}", "Bsw.C W10,W0",
                                  "Mov.b W10,[W12]", "{E}"};
constexpr L set_word_element[] = {"Mov.w [W12],W10", "{G}", "{S}", "Bsw.C W10,W0",
                                  "Mov.w W10,[W12]", "{E}"};
constexpr L set_wide_element[] = {"Mov.w [W12++],W10",
                                  "Mov.w [W12],W11",
                                  "{G}",
                                  "Sub.w W0,#15,[W15]",
                                  "Bra gtu,$ + 8",
                                  "{S}",
                                  "Bsw.C W10,W0",
                                  "Bra $ + 6",
                                  "{S}",
                                  "Bsw.c W11,W0",
                                  "Mov.w W10,[--W12]",
                                  "Mov.w W11,[++W12]",
                                  "{E}"};
constexpr L clear_wide_element[] = {"Mov.w [W12++],W10",
                                    "Mov.w [W12],W11",
                                    "{G}",
                                    "Sub.w W0,#15,[W15]",
                                    "Bra GTU,$+8",
                                    "{S}",
                                    "Bsw.C W10,W0",
                                    "Bra $+6",
                                    "{S}",
                                    "Bsw.C W11,W0",
                                    "Mov.w W10,[--W12]",
                                    "Mov.w W11,[++W12]",
                                    "{E}"};
constexpr L set_narrow[] = {"{G}", "{S}", "Bsw.C W10,W0"};
constexpr L set_wide[] = {"{G}",          "Sub.w W0,#15,[W15]", "Bra GTU,$ + 8", "{S}",
                          "Bsw.C W10,W0", "Bra $ + 6",          "{S}",           "Bsw.C W11,W0"};
constexpr L clear_wide[] = {"{G}", "Sub.w W0,#15,[W15]", "Bra GTU,$+8",
                            "{S}", "Bsw.C W10,W0",       "Bra $+6",
                            "{S}", "Bsw.C W11,W0"};
constexpr L load_byte_element[] = {"Mov.b [W12],W10", "Mov.w [--W15],W2", "{G}", "{C}",
                                   "Bsw.C W10,W2",    "Mov.b W10,[W12]",  "{E}"};
constexpr L load_word_element[] = {"Mov.w [W12],W10", "Mov.w [--W15],W2", "{G}", "{C}",
                                   "Bsw.C W10,W2",    "Mov.w W10,[W12]",  "{E}"};
constexpr L load_wide_element[] = {"Mov.w [W12++],W10",
                                   "Mov.w [W12],W11",
                                   "Mov.w [--W15],W3",
                                   "{G}",
                                   "Sub.w W3, #15,[W15]",
                                   "Bra GTU,1f",
                                   "{C}",
                                   "Bsw.C W10,W3",
                                   "Bra 2f",
                                   "1:",
                                   "{C}",
                                   "Bsw.C W11,W3",
                                   "2:",
                                   "Mov.w W10,[--W12]",
                                   "Mov.w W11,[++W12]",
                                   "{E}"};
constexpr L load_narrow[] = {"Mov.w [--W15],W2", "{G}", "{C}", "Bsw.C W10,W2"};
constexpr L load_wide[] = {"Mov.w [--W15],W3", "{G}", "Sub.w W3,#15,[W15]",
                           "Bra GTU,1f",       "{C}", "Bsw.C W10,W3",
                           "Bra 2f",           "1:",  "{C}",
                           "Bsw.C W11,W3",     "2:"};

constexpr Bit_write_row bit_write_rows[] = {
    {Bit_command::setbit, Write_shape::byte_element, set_byte_element},
    {Bit_command::setbit, Write_shape::word_element, set_word_element},
    {Bit_command::setbit, Write_shape::wide_element, set_wide_element},
    {Bit_command::setbit, Write_shape::narrow, set_narrow},
    {Bit_command::setbit, Write_shape::wide, set_wide},
    {Bit_command::clearbit, Write_shape::byte_element, set_byte_element},
    {Bit_command::clearbit, Write_shape::word_element, set_word_element},
    {Bit_command::clearbit, Write_shape::wide_element, clear_wide_element},
    {Bit_command::clearbit, Write_shape::narrow, set_narrow},
    {Bit_command::clearbit, Write_shape::wide, clear_wide},
    {Bit_command::loadbit, Write_shape::byte_element, load_byte_element},
    {Bit_command::loadbit, Write_shape::word_element, load_word_element},
    {Bit_command::loadbit, Write_shape::wide_element, load_wide_element},
    {Bit_command::loadbit, Write_shape::narrow, load_narrow},
    {Bit_command::loadbit, Write_shape::wide, load_wide},
};

std::optional<Write_shape> write_shape(Type_code type) {
    switch (type) {
    case type_byte_array:
        return Write_shape::byte_element;
    case type_word_array:
        return Write_shape::word_element;
    case type_dword_array:
    case type_float_array:
        return Write_shape::wide_element;
    case type_byte:
    case type_word:
        return Write_shape::narrow;
    case type_dword:
    case type_float:
        return Write_shape::wide;
    default:
        return std::nullopt;
    }
}

// The label the guard skips to; the rows use 1 and 2 themselves.
constexpr const char* past_write = "3";

// The bit written into the variable with its bit number in W0 (LOADBIT: on the stack, the
// value in W0), and the variable stored back.
void write_bit(Bit_command command, const Bit_target& target) {
    const std::optional<Write_shape> shape = write_shape(target.type);
    if (!shape) {
        report_error_text_pass3(error_code::unsupported_type, target.item);
        return;
    }
    const std::string number =
        command == Bit_command::loadbit ? (target.wide() ? "W3" : "W2") : "W0";
    const std::string limit = target.wide() ? "#31" : "#15";
    for (const Bit_write_row& row : bit_write_rows) {
        if (row.command != command || row.shape != *shape) continue;
        for (const std::string_view line : row.lines) {
            if (line == "{S}") {
                emit_instruction(command == Bit_command::setbit ? "Bset.w SR,#0" : "Bclr.w SR,#0");
            } else if (line == "{C}") {
                emit_instruction("Bclr.w SR,#0");
                emit_instruction("Btsc.w W0,#0");
                emit_instruction("Bset.w SR,#0");
            } else if (line == "{G}") {
                emit_instruction("Cp.w " + number + "," + limit);
                emit_instruction(std::string("Bra GTU,") + past_write + "f");
            } else if (line == "{E}") {
                emit_label(past_write);
            } else if (line.back() == ':') {
                emit_label(std::string(line.substr(0, line.size() - 1)));
            } else {
                emit_instruction(std::string(line));
            }
        }
    }
    switch (target.type) {
    case type_byte:
        move_word_to_byte(w10, target.text);
        break;
    case type_word:
        move_word_to_word(w10, target.text);
        break;
    case type_dword:
    case type_float:
        move_dword_to_dword(w10, target.text);
        break;
    default:
        return; // an element was written through its address
    }
    emit_label(past_write);
}

void compile_set_or_clear(Bit_command command) {
    const std::optional<Bit_target> target = read_written_variable();
    if (!target) return;
    if (!load_bit_operand({}, {target->element()})) return;
    write_bit(command, *target);
    check_statement_end();
}

} // namespace

void compile_setbit() {
    compile_set_or_clear(Bit_command::setbit);
}

void compile_clearbit() {
    compile_set_or_clear(Bit_command::clearbit);
}

void compile_loadbit() {
    const std::optional<Bit_target> target = read_written_variable();
    if (!target) return;
    const Kept_registers kept{target->element()};
    Operand_rules index_rules;
    index_rules.float_constant = true;
    index_rules.element = !target->element();
    if (!load_bit_operand(index_rules, kept)) return;
    emit_instruction("Mov.w W0,[W15++]");
    if (!expect_comma()) return;
    Operand_rules value_rules;
    value_rules.float_constant = true;
    value_rules.number = false;
    if (!load_bit_operand(value_rules, kept)) return;
    write_bit(Bit_command::loadbit, *target);
    check_statement_end();
}

// ---- GETBIT ----

namespace {

// The variable of GETBIT into W10 (W10:W11); none after an error.
std::optional<Bit_target> read_tested_variable(std::uint8_t in_expression) {
    peek_dotted_item();
    if (refuse_macro_name()) return std::nullopt;
    if (operand_is_expression()) {
        report_error_pass3(error_code::expression_misplaced);
        return std::nullopt;
    }
    Bit_target target;
    Value_record value;
    if (is_procedure_marker()) {
        if (refuse_procedure_in_expression(in_expression)) return std::nullopt;
        if (!call_procedure_for_value(0, value)) return std::nullopt;
        target.item = value.text;
    } else if (is_function_name()) {
        if (in_expression != 0) {
            report_error_text_pass3(
                error_code::text,
                "Inline commands not supported within an inline command when inside an expression");
            return std::nullopt;
        }
        const std::string name = item_text;
        if (!compile_function_source(name, type_word, w10, 0)) {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
            return std::nullopt;
        }
        target.type = type_word;
        target.text = w10;
        target.item = name;
        return target;
    } else if (!read_resolved_operand(target.item, value)) {
        return std::nullopt;
    }
    target.type = value.type;
    target.text = value.text;
    // A byte is widened with a clear high byte, so that its bits 8 to 15 read 0.
    switch (target.type) {
    case type_byte_array:
        load_byte_array_element(type_word, w10, 0);
        break;
    case type_word_array:
        load_word_array_element(type_word, w10, 0);
        break;
    case type_dword_array:
        load_dword_array_element(type_dword, w10, 0);
        break;
    case type_float_array:
        load_float_array_element(value.is_signed ? 1 : 0, type_float, w10, 0);
        break;
    case type_byte:
        move_byte_to_word(target.text, w10, Move_signs{value.is_signed, false});
        break;
    case type_word:
        move_word_to_word(target.text, w10);
        break;
    case type_dword:
    case type_float:
        move_dword_to_dword(target.text, w10);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, target.item);
        return std::nullopt;
    }
    return target;
}

// W0 := 1, skipped to 0 unless the bit the test line names is set.
void result_from(const std::string& test) {
    load_word_constant("1", w0);
    emit_instruction(test);
    load_word_constant("0", w0);
}

// The tested bit into the destination, from W0 (0 or 1) by its type.
void store_getbit_result(std::uint8_t destination_type, const std::string& name) {
    switch (destination_type) {
    case type_byte:
        move_byte_to_byte(w0, name);
        break;
    case type_word:
        move_word_to_word(w0, name);
        break;
    case type_dword:
        // W0's 0 or 1 is zero-extended and converted as unsigned, whatever the destination's
        // sign.
        move_word_to_dword(w0, name, Move_signs{false, false});
        break;
    case type_float:
        convert_word_to_float(w0, name, false);
        break;
    case type_double:
        convert_word_to_double(w0, name, false);
        break;
    default:
        break; // the working registers: the result stays in W0
    }
}

} // namespace

void compile_getbit(std::uint8_t in_expression, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit) {
    emit_source_marker();
    const bool bracketed = accept_open_paren();
    const std::optional<Bit_target> target = read_tested_variable(in_expression);
    if (!target || !expect_comma()) return;
    Operand_rules rules;
    rules.in_expression = in_expression;
    rules.constant_kept = true;
    rules.float_constant = true;
    rules.quoted_error = error_code::unsupported_type;
    const std::optional<Loaded_operand> index = load_bit_operand(rules, {false});
    if (!index) return;
    if (bracketed && !match_close_paren(1)) return;

    const bool to_bit = destination_type == type_bit;
    const auto bit = static_cast<std::uint8_t>(destination_bit & 0xFF);
    if (!target->wide()) {
        if (index->constant && index->value >= 16) {
            // A bit beyond the value reads 0.
            if (to_bit)
                load_bit_constant("0", destination_name, bit);
            else
                load_word_constant("0", w0);
        } else {
            if (index->constant) {
                emit_instruction("Lsr.w W10,#" + std::to_string(index->value) + ",W10");
            } else {
                // A run-time bit number beyond the value reads 0 as well.
                emit_instruction("Cp.w W0,#16");
                emit_instruction("Btsc.w SR,#0");
                emit_instruction("Clr.w W10");
                emit_instruction("Lsr.w W10,W0,W10");
            }
            if (to_bit)
                move_bit_to_bit(w10, 0, destination_name, bit);
            else
                result_from("Btss.w W10,#0");
        }
    } else {
        if (index->constant) {
            load_word_constant(std::to_string(std::min<std::uint64_t>(index->value, 31)), w0);
        } else {
            // Past bit 31 the top bit is read, as for a constant.
            emit_instruction("Cp.w W0,#31");
            emit_instruction("Bra LEU,$+4");
            emit_instruction("Mov.w #31,W0");
        }
        emit_instruction("Sub.w W0,#15,[W15]");
        emit_instruction("Bra GTU,$+6");
        emit_instruction("Btst.C W10,W0");
        emit_instruction("Bra $+4");
        emit_instruction("Btst.C W11,W0");
        if (to_bit)
            move_bit_to_bit("SR", 0, destination_name, bit);
        else
            result_from("Btss.w SR,#0");
    }
    if (!to_bit) store_getbit_result(destination_type, destination_name);
}
