#include "compiler/board/Delays_and_sleep.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/board/Resolved_operand_loads.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
constexpr std::uint32_t max_routine_delay = 0xFFFF;

// A float value truncated toward zero, as the unsigned 32-bit value a delay takes: a negative
// one wraps like an integer, one past the range stays past every limit.
std::uint32_t truncated_u32(long double value) {
    if (!(value == value)) return 0; // NaN
    const long double whole = std::trunc(value);
    if (whole >= 0x1p32L) return 0xFFFFFFFF;
    if (whole <= -0x1p31L) return 0x80000000;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

// The value of a resolved constant operand (integer or float, truncated toward zero).
std::uint32_t constant_operand_value(const Value_record& operand) {
    if (operand.type == type_float_constant)
        return truncated_u32(std::strtold(operand.text.c_str(), nullptr));
    return parse_integer_literal(operand.text);
}

bool is_constant_operand(const Value_record& operand) {
    return operand.type == type_int_constant || operand.type == type_float_constant;
}

// A constant expression at the scan position, folded into value: true when it was one.
bool fold_constant_expression(std::uint32_t& value) {
    if (constant_int_expression == 1) {
        value = eval_int_constant_expression();
        --scan_pos;
        return true;
    }
    if (constant_float_expression == 1) {
        value = truncated_u32(eval_float_constant_expression());
        --scan_pos;
        return true;
    }
    return false;
}

enum class Operand_shape : std::uint8_t {
    single,        // one operand
    expression,    // two or more, or a constant with a sign (folded)
    signed_single, // one variable with a sign
};

// What follows: the resolver drops a sign, so a signed operand is never a single one.
Operand_shape operand_shape() {
    const int start = scan_pos;
    const char first = skip_blanks();
    char after = 0;
    if (first == '-' || first == '~') {
        ++scan_pos;
        after = skip_blanks();
    }
    scan_pos = start;
    // The pre-scan also tells whether the expression is a constant one.
    if (prescan_expression() > 1) return Operand_shape::expression;
    if (first != '-' && first != '~') return Operand_shape::single;
    if (constant_int_expression == 1 || constant_float_expression == 1 ||
        !is_identifier_start_char(after))
        return Operand_shape::expression;
    return Operand_shape::signed_single;
}

bool read_single_operand(Value_record& operand);
bool load_word_operand(const Value_record& operand, const std::string& dst);
bool load_byte_operand(const Value_record& operand, const std::string& dst);

// A variable with a sign: its value loaded, then negated or complemented in place. False
// after a refusal.
bool load_signed_operand(const std::string& dst, bool byte) {
    const char sign = skip_sign_char();
    Value_record operand;
    if (!read_single_operand(operand)) return false;
    if (!(byte ? load_byte_operand(operand, dst) : load_word_operand(operand, dst))) return false;
    if (byte) {
        if (sign == '-')
            negate_byte_to_byte(dst, dst, operand.is_signed, operand.is_signed);
        else
            complement_byte_to_byte(dst, dst, operand.is_signed, operand.is_signed);
    } else {
        if (sign == '-')
            negate_word_to_word(dst, dst, operand.is_signed, operand.is_signed);
        else
            complement_word_to_word(dst, dst, operand.is_signed, operand.is_signed);
    }
    return true;
}

// The peeked item is empty and the statement ends there: error 15, true.
bool refuse_missing_operand() {
    if (!item_text.empty() || item_is_quoted != 0) return false;
    const int start = scan_pos;
    const char next = skip_blanks();
    scan_pos = start;
    if (!is_statement_end_char(next)) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

// Reads and resolves a single operand; false after error 15 for an empty one.
bool read_single_operand(Value_record& operand) {
    return read_resolved_operand(operand);
}

// The resolved operand into a word register, or the byte destination SNOOZE takes, by its
// kind (a wider variable gives its low part); false after a refusal. Constants reach the word
// loads folded, so only the byte form loads them.
bool load_operand(const Value_record& operand, const std::string& dst, Type_code width) {
    if (operand.type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    return load_resolved_into_register(operand, width == type_byte, dst);
}
bool load_word_operand(const Value_record& operand, const std::string& dst) {
    return load_operand(operand, dst, type_word);
}
bool load_byte_operand(const Value_record& operand, const std::string& dst) {
    return load_operand(operand, dst, type_byte);
}

// The closing parenthesis when one was opened, then the statement end.
void finish_statement(bool bracket) {
    if (bracket && !match_close_paren(1)) return;
    check_statement_end();
}

// A constant millisecond or microsecond count handed to a routine, which takes a word.
bool refuse_long_delay(std::uint32_t value) {
    if (value <= max_routine_delay) return false;
    report_error_text_pass3(error_code::text, "The maximum delay is 65535");
    return true;
}

// False after refusing the value.
bool write_delay_ms_constant(std::uint32_t value) {
    if (value == 0) return true;
    if (refuse_long_delay(value)) return false;
    load_word_constant(std::to_string(value), w1);
    emit_call("__delay__ms_");
    return true;
}

// Inline while the repeat literal holds the cycles, else through the routine; false after
// refusing the value.
bool write_delay_us_constant(std::uint32_t value) {
    const std::uint64_t cycles = delay_us_cycles(value, clock_mhz());
    if (cycles < 2 || cycles - 2 <= max_repeat_count) {
        write_cycle_delay(static_cast<std::uint32_t>(cycles));
        return true;
    }
    if (refuse_long_delay(value)) return false;
    request_library_routine("__delay__us_");
    load_word_constant(std::to_string(value), w0);
    emit_call("__delay__us_");
    return true;
}

// One of SNOOZE's period words: its code, or -1.
int snooze_period_code(const std::string& word) {
    static const char* const words[] = {"18MS", "36MS", "72MS", "144MS", "288MS", "1S", "2S"};
    for (int code = 0; code < 7; ++code)
        if (word == words[code]) return code;
    return -1;
}

bool snooze_allowed() {
    const int block = library_routine_index("__snooze__");
    return block >= 0 && static_cast<std::size_t>(block) < routine_suppress_flag.size() &&
           routine_suppress_flag[static_cast<std::size_t>(block)] == 1;
}

} // namespace

std::uint64_t delay_us_cycles(std::uint32_t microseconds, double xtal) {
    const long double product =
        static_cast<long double>(microseconds) * static_cast<long double>(xtal * 0.5);
    if (!(product > 0)) return 0;
    if (product >= 0x1p63L) return std::uint64_t{1} << 63;
    return static_cast<std::uint64_t>(product);
}

void write_cycle_delay(std::uint32_t cycles) {
    switch (cycles) {
    case 0:
        return;
    case 1:
        emit_clrwdt_or_nop();
        return;
    case 2:
        emit_bra("$ + 2");
        return;
    case 3:
        emit_bra("$ + 2");
        emit_clrwdt_or_nop();
        return;
    case 4:
        emit_bra("$ + 2");
        emit_bra("$ + 2");
        return;
    default:
        emit_instruction("Repeat #" + std::to_string(cycles - 2));
        emit_clrwdt_or_nop();
        return;
    }
}

bool load_procedure_result_operand(Value_record& result) {
    return call_procedure_for_value(0, result);
}

namespace {

// What DELAYMS and DELAYUS differ in: the register the count goes in, the routine, whether
// the routine is required whatever follows, and how a constant count is written.
struct Routine_delay {
    const std::string& count_register;
    const char* routine;
    bool always_required;
    bool (*write_constant)(std::uint32_t value);
};

void call_delay_routine(const Routine_delay& delay) {
    request_library_routine(delay.routine);
    emit_call(delay.routine);
}

void compile_routine_delay(const Routine_delay& delay) {
    emit_source_marker();
    const bool bracket = accept_open_paren();
    // Required whatever follows, even a statement that fails or writes nothing.
    if (delay.always_required) request_library_routine(delay.routine);
    peek_dotted_item();
    Value_record operand;
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (!load_procedure_result_operand(operand)) return;
    } else {
        if (refuse_macro_name() || refuse_missing_operand()) return;
        const Operand_shape shape = operand_shape();
        if (shape == Operand_shape::signed_single) {
            if (!load_signed_operand(delay.count_register, false)) return;
            call_delay_routine(delay);
            finish_statement(bracket);
            return;
        }
        if (shape == Operand_shape::expression) {
            std::uint32_t value = 0;
            if (fold_constant_expression(value)) {
                if (!delay.write_constant(value)) return;
            } else {
                request_library_routine(delay.routine);
                compile_expression(type_word, delay.count_register, 0, false);
                emit_call(delay.routine);
            }
            finish_statement(bracket);
            return;
        }
        if (!read_single_operand(operand)) return;
    }
    if (is_constant_operand(operand)) {
        if (!delay.write_constant(constant_operand_value(operand))) return;
    } else {
        if (!load_word_operand(operand, delay.count_register)) return;
        call_delay_routine(delay);
    }
    finish_statement(bracket);
}

} // namespace

void compile_delayms() {
    compile_routine_delay({w1, "__delay__ms_", true, write_delay_ms_constant});
}

void compile_delayus() {
    compile_routine_delay({w0, "__delay__us_", false, write_delay_us_constant});
}

void compile_delaycs() {
    emit_source_marker();
    const bool bracket = accept_open_paren();
    peek_dotted_item();
    if (refuse_macro_name() || refuse_missing_operand()) return;
    std::uint32_t value = 0;
    if (operand_shape() != Operand_shape::single) {
        if (!fold_constant_expression(value)) {
            report_error_text_pass3(error_code::text,
                                    "Only a Constant parameter allowed with DelayCs");
            return;
        }
    } else {
        Value_record operand;
        if (!read_single_operand(operand)) return;
        if (!is_constant_operand(operand)) {
            report_error_text_pass3(error_code::text,
                                    "Only a Constant parameter allowed with DelayCs");
            return;
        }
        value = constant_operand_value(operand);
    }
    if (value > max_repeat_count) {
        report_error_text_pass3(error_code::text,
                                "The maximum cycle delay is " + std::to_string(max_repeat_count));
        return;
    }
    write_cycle_delay(value);
    finish_statement(bracket);
}

void compile_sleep() {
    define_request_symbol("__SYSCOM_SLEEP_REQ_");
    emit_source_marker();
    peek_dotted_item();
    if (refuse_macro_name()) return;
    // Alone, a plain sleep; what follows is the period, even where it starts with a sign or a
    // parenthesis.
    if (item_text.empty() && item_is_quoted == 0) {
        const int start = scan_pos;
        const char next = skip_blanks();
        scan_pos = start;
        if (is_statement_end_char(next)) {
            emit_instruction("PwrSav #0");
            return;
        }
    }
    request_library_routine("__sleep__");
    if (watchdog == 0)
        report_reminder(reminder_code::text,
                        "If the Watchdog fuse is disabled, the device will never wake up on its "
                        "own. Make sure the watchdog scaling is 1:256");
    const Operand_shape shape = operand_shape();
    if (shape == Operand_shape::signed_single) {
        if (!load_signed_operand(w0, false)) return;
    } else if (shape == Operand_shape::expression) {
        std::uint32_t value = 0;
        if (fold_constant_expression(value))
            load_word_constant(std::to_string(value & 0xFFFF), w0);
        else
            compile_expression(type_word, w0, 0, false);
    } else {
        Value_record operand;
        if (!read_single_operand(operand)) return;
        if (is_constant_operand(operand)) {
            load_word_constant(std::to_string(constant_operand_value(operand) & 0xFFFF), w0);
        } else if (!load_word_operand(operand, w0)) {
            return;
        }
    }
    emit_call("__sleep__");
    check_statement_end();
}

void compile_snooze() {
    if (!snooze_allowed()) {
        report_error_text_pass3(error_code::text, "Snooze is not supported with Korvex24");
        return;
    }
    // With the library's routine suppressed the program gives its own; without one the link
    // would fail, so the statement is refused here.
    if (!program_text_defines_label("__snooze__")) {
        report_error_text_pass3(error_code::text,
                                "Snooze needs the program's own __snooze__ routine after "
                                "#Disable Snooze");
        return;
    }
    define_request_symbol("__SYSCOM_SNOOZE_REQ_");
    emit_source_marker();
    request_library_routine("__snooze__");
    peek_dotted_item();
    if (refuse_macro_name() || refuse_missing_operand()) return;
    const int code = item_is_quoted == 0 ? snooze_period_code(item_text) : -1;
    if (code >= 0) {
        read_dotted_item();
        load_byte_constant_to_w0(std::to_string(code));
    } else if (const Operand_shape shape = operand_shape(); shape == Operand_shape::signed_single) {
        if (!load_signed_operand(w0, true)) return;
    } else if (shape == Operand_shape::expression) {
        compile_expression(type_byte, w0, 0, false);
    } else {
        Value_record operand;
        if (!read_single_operand(operand)) return;
        if (!load_byte_operand(operand, w0)) return;
    }
    emit_call("__snooze__");
    check_statement_end();
}
