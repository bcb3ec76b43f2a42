/*
 * Compiles the data EEPROM and converter commands into calls of library routines that take their
 * arguments in fixed W registers. EREAD and EWRITE load the word address into W6 once, then make
 * one call for each 16-bit word, with the data in W0. ADIN puts the channel in W0, calls its
 * routine and stores W0 by the destination's type. Each step reports its own error and returns
 * false, so the commands simply stop at the first failure. CWRITE, CERASE, GETPIN and DIV32 emit
 * no code here.
 */
#include "compiler/io/Eeprom_and_adc.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Command_results.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// W0 carries the data word to and from the routines and W6 the EEPROM address. W2 to W5 hold wide
// values and string pointers that must survive the write calls between their words.
const std::string w0 = "WREG0";
const std::string w2 = "WREG2";
const std::string w3 = "WREG3";
const std::string w4 = "WREG4";
const std::string w5 = "WREG5";
const std::string w6 = "WREG6";

const std::string read_routine = "__eread16_";
const std::string write_routine = "__ewrite16_";
const std::string adc_routine = "__read_adc_";

// For a bit operand, the low byte of aux is the bit number.
std::uint8_t bit_of(std::int32_t aux) {
    return static_cast<std::uint8_t>(aux & 0xFF);
}

// A data EEPROM needs both its size and its place: the device files of this family give the
// start 0, where a write would erase program memory instead.
bool refuses_without_eeprom() {
    if (eeprom_size != 0 && eeprom_start != 0) return false;
    report_error_text_pass3(error_code::no_peripheral, "Eeprom memory");
    return true;
}

// The EEPROM word address into W6. False after an error.
bool load_eeprom_address(bool functions_too) {
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    if (functions_too && item_is_quoted == 0 && !item_text.empty() &&
        lookup_keyword(item_text) >= 0) {
        // The name is copied because item_text is shared scanner state that reading the function's
        // arguments can replace.
        const std::string name = item_text;
        // A keyword that does not compile as a function source falls through and is tried as an
        // ordinary operand.
        if (compile_function_source(name, type_word, w6, 0)) return true;
    }
    if (operand_is_expression()) {
        compile_expression(type_word, w6, 0, false);
        return true;
    }
    std::string item;
    Value_record value;
    if (!read_resolved_operand(item, value)) return false;
    // A refused kind has emitted nothing, so the switch below only has to pick the error that
    // fits.
    if (load_resolved_operand(value, type_word, w6)) return true;
    switch (value.type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    case type_label:
        report_error_pass3(error_code::label_misplaced);
        return false;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
}

// Nothing here changes W6 between calls, so reading several words in a row relies on the routine
// to move the address on.
void read_word_into(const std::string& destination) {
    emit_call(read_routine);
    move_word_to_word(w0, destination);
}

// ---- EWRITE items ----

void write_w0() {
    emit_call(write_routine);
}

void write_word(const std::string& source) {
    move_word_to_word(source, w0);
    write_w0();
}

// The mask keeps one word: 0x12345 writes 0x2345, and -1 writes 0xFFFF. Callers pass any higher
// word in a call of its own.
void write_word_constant(std::int64_t value) {
    load_word_constant(std::to_string(value & 0xFFFF), w0);
    write_w0();
}

// The characters of a RAM string up to its terminating zero. The pointer stays in W2, which
// the write routine keeps.
void write_string_variable(const std::string& text) {
    load_immediate_to_word(text, w2);
    // Labels 1 and 2 are the assembler's local labels: 1b is the nearest 1 behind and 2f the
    // nearest 2 ahead. They can therefore be emitted again for each string in the list.
    emit_label("1");
    emit_instruction("Mov.b [W2++],W0");
    // The test comes before the write, so the terminating zero is not stored and an empty string
    // writes nothing.
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    // The byte move leaves W0's upper half as it was, so it is cleared before the routine writes
    // the whole word. "AB" thus becomes the two words 0x0041 and 0x0042.
    emit_ze_reg(w0, w0);
    write_w0();
    emit_bra("1b");
    emit_label("2");
}

// The characters of a code-memory string up to its zero byte. Where code memory reaches past
// 64K the page travels in W3 and goes into TBLPAG before each read, since the write routine
// uses the table registers too.
void write_code_string(const std::string& label) {
    if (access_upper_64k == 1) {
        // The caller's table page is saved here and restored behind label 2, the loop's one way
        // out.
        emit_push_word("TBLPAG");
        move_label_to_dword(label, w2);
        emit_label("1");
        emit_instruction("Mov W3,TBLPAG");
        emit_instruction("Tblrdl.b [W2],W0");
        // The pointer is stepped by a separate Inc because a post-increment sets no carry. When W2
        // goes from 0xFFFF to 0, the carry adds 1 to the page in W3, so nothing that changes the
        // carry may come between the two instructions.
        emit_instruction("Inc W2,W2");
        emit_instruction("Addc W3,#0,W3");
    } else {
        // A word address is enough here, so TBLPAG is neither saved nor changed.
        move_label_to_word(label, w2);
        emit_label("1");
        emit_instruction("Tblrdl.b [W2++],W0");
    }
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    emit_ze_reg(w0, w0);
    write_w0();
    emit_bra("1b");
    emit_label("2");
    if (access_upper_64k == 1) emit_pop_word("TBLPAG");
}

// One item of the list; false after an error.
bool compile_ewrite_item() {
    // Writes one item as one or more EEPROM words, according to its kind: a byte, word or bit
    // takes one word, a dword or float two, a double four. The words go out in the order in which
    // compile_eread fetches them.
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    if (operand_is_expression()) {
        // The widest kind decides, as in every other item list.
        const Type_code working = working_type();
        if (working == type_double) {
            // Wide results are built from W2 upwards, because W0 is needed to pass each word to
            // the routine. A result of one word can go straight into W0.
            compile_expression(type_double, w2, 0, false);
            for (const std::string& r : {w2, w3, w4, w5}) write_word(r);
        } else if (working == type_float || working == type_dword) {
            compile_expression(working, w2, 0, false);
            write_word(w2);
            write_word(w3);
        } else {
            compile_expression(type_word, w0, 0, false);
            write_w0();
        }
        return true;
    }
    std::string item;
    Value_record operand;
    if (!read_resolved_operand(item, operand)) return false;
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_quoted_string:
        // Each character takes a word of its own, and an empty string writes nothing. The cast
        // stops a character such as 0xE9 from being sign-extended to 0xFFE9 where char is signed.
        for (const char c : text) write_word_constant(static_cast<unsigned char>(c));
        break;
    case type_string:
        // With an index only that one character is written; without one, the whole string up to
        // its zero.
        if (skip_blanks() == '[') {
            load_byte_array_element(type_word, w0, 0);
            write_w0();
        } else {
            write_string_variable(text);
        }
        break;
    case type_float_constant:
        // Called for its side effect: it fills float_constant_parts, whose two words are written
        // next.
        split_float_constant(text);
        write_word_constant(float_constant_parts.word_value[0]);
        write_word_constant(float_constant_parts.word_value[1]);
        break;
    case type_int_constant: {
        const std::int64_t value = parse_integer_literal(text);
        write_word_constant(value);
        // The size of the constant decides the word count: 65535 takes one word, while 70000
        // writes 4464 and then 1. A negative value such as -1 writes one word.
        if (value > 0xFFFF) write_word_constant(value >> 16);
        break;
    }
    case type_byte_array:
        load_byte_array_element(type_word, w0, 0);
        write_w0();
        break;
    case type_word_array:
        load_word_array_element(type_word, w0, 0);
        write_w0();
        break;
    case type_dword_array:
        // Loaded into W2:W3 rather than W0, since the first write call needs W0 for its argument.
        load_dword_array_element(type_dword, w2, 0);
        write_word(w2);
        write_word(w3);
        break;
    case type_float_array:
        load_float_array_element(0, type_float, w2, 0);
        write_word(w2);
        write_word(w3);
        break;
    case type_byte:
        // The operand's sign goes with the move, so a byte of 0xFF is written as 0xFFFF when
        // signed and as 0x00FF when unsigned.
        move_byte_to_word(text, w0, Move_signs{operand.is_signed, false});
        write_w0();
        break;
    case type_word:
        write_word(text);
        break;
    case type_dword:
        write_word(text);
        write_word(make_dword_part_names_b(text).word1);
        break;
    case type_float:
        write_word(text);
        write_word(make_dword_part_names_b(text).word1);
        break;
    case type_double: {
        // The operand's own name stands for the first word; the parts name the other three.
        const Quad_part_names parts = make_quad_part_names_c(text);
        write_word(text);
        write_word(parts.word1);
        write_word(parts.word2);
        write_word(parts.word3);
        break;
    }
    case type_bit:
        move_bit_to_word(text, bit_of(operand.aux), w0);
        write_w0();
        break;
    case type_label:
        // A label stands for zero-terminated text in code memory, not for the label's address.
        write_code_string(text);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
    return true;
}

// ---- ADIN ----

// The channel into W0's low byte; false after an error.
bool load_adc_channel() {
    peek_dotted_item();
    // A missing channel is caught before the expression check, whose pre-scan would report a value
    // expected instead.
    if (refuses_macro_operand() || reports_missing_operand()) return false;
    if (operand_is_expression()) {
        compile_expression(type_byte, w0, 0, false);
        return true;
    }
    std::string item;
    Value_record channel;
    if (!read_resolved_operand(item, channel)) return false;
    if (load_resolved_operand(channel, type_byte, w0)) return true;
    switch (channel.type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
}

// W0 into the destination; false (error 21 with the item) for a kind that cannot hold it.
bool store_adc_result(Type_code type, const std::string& name, std::int32_t bit,
                      const std::string& item) {
    // Runs after the routine's call has been emitted, so W0 must stay untouched until the chosen
    // move reads it.
    switch (type) {
    case type_byte:
        // Only the low byte is kept, so a reading of 1023 (0x3FF) is stored as 255.
        move_byte_to_byte(w0, name);
        return true;
    case type_word:
        move_word_to_word(w0, name);
        return true;
    case type_dword:
        // The converter's word is unsigned, whatever the destination's sign.
        move_word_to_dword(w0, name, Move_signs{false, false});
        return true;
    case type_float:
        convert_word_to_float(w0, name, false);
        return true;
    case type_double:
        convert_word_to_double(w0, name, false);
        return true;
    case type_bit:
        move_byte_to_bit(w0, name, bit_of(bit));
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        // The index is still to be read from the line, and its code may use W0; the helper
        // protects the value in that case.
        store_w0_in_element(name, type);
        return true;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
}

// Past the operands of a statement that compiles to nothing, up to the end of its statement
// (a ':' outside quotes, or the line end), so that a statement after it still compiles.
void skip_to_statement_end() {
    bool quoted = false;
    while (scan_pos < line_length) {
        const char c = line_upper[static_cast<std::size_t>(scan_pos)];
        if (c == '"') quoted = !quoted;
        // Stops on the ':' without passing it, leaving it for the statement that follows. In
        // 10,[":"] : X = 1 the first colon is quoted and skipped, and the scan ends at the second.
        // An unclosed quote runs to the end of the line.
        if (c == ':' && !quoted) return;
        ++scan_pos;
    }
}

std::string title_text(const char* text) {
    return std::string(text) + program_title;
}

} // namespace

void compile_adin(std::uint8_t as_function, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit) {
    // Tested before the request symbol and source marker, so a device refused here gets neither.
    // The ADCON test applies only while the library routine is not suppressed.
    if (!is_library_routine_suppressed(adc_routine) && symbol_exists("ADCON")) {
        report_error_text_pass3(
            error_code::text,
            "Device is not suitable for the Adin command because it lacks an AD1CON1 SFR");
        return;
    }
    define_request_symbol(request_symbol_name("ADIN"));
    emit_source_marker();
    if (device_has_adc == 0) {
        report_error_text_pass3(error_code::no_peripheral, "ADC");
        return;
    }
    request_library_routine(adc_routine);
    if (!load_adc_channel()) return;
    // The call is emitted before a statement's destination has been read, so any code for that
    // destination runs with the result already in W0.
    emit_call(adc_routine);

    // As a function, the destination comes from the caller and its name also serves for the error
    // text. As a statement, all four values are replaced by the operand after the comma.
    auto type = static_cast<Type_code>(destination_type);
    std::string name = destination_name;
    std::int32_t bit = destination_bit;
    std::string item = destination_name;
    if (as_function == 0) {
        if (!expect_comma()) return;
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return;
        }
        item = item_text;
        const Value_record destination = resolve_value(1, item);
        type = destination.type;
        name = destination.text;
        bit = destination.aux;
    }
    store_adc_result(type, name, bit, item);
}

void compile_ewrite() {
    define_request_symbol(request_symbol_name("EWRITE"));
    emit_source_marker();
    // Checked before the library routine is requested, so a refused command does not pull it in.
    if (refuses_without_eeprom()) return;
    request_library_routine(write_routine);
    if (!load_eeprom_address(false)) return;
    // The '[' is consumed here because compile_bracketed_items expects to start behind it.
    if (!expect_comma() || !expect_open_bracket()) return;
    compile_bracketed_items(compile_ewrite_item);
}

void compile_cwrite() {
    define_request_symbol(request_symbol_name("CWRITE"));
    // With the routine suppressed the statement compiles to nothing and its operands are skipped
    // unchecked; otherwise it is an error.
    if (!is_library_routine_suppressed("__cwrite_")) {
        report_error_text_pass3(error_code::text, title_text("CWrite not implemented with "));
        return;
    }
    skip_to_statement_end();
}

void compile_cerase() {
    define_request_symbol(request_symbol_name("CERASE"));
    // Works as CWRITE does: an error unless the routine is suppressed, in which case the operands
    // are passed over.
    if (!is_library_routine_suppressed("__cerase_")) {
        report_error_text_pass3(error_code::text, title_text("CErase not implemented with "));
        return;
    }
    skip_to_statement_end();
}

void compile_eread(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit) {
    define_request_symbol(request_symbol_name("EREAD"));
    emit_source_marker();
    if (refuses_without_eeprom()) return;
    request_library_routine(read_routine);
    // Unlike EWRITE, the address may itself be a function's result, compiled straight into W6.
    if (!load_eeprom_address(true)) return;
    skip_blanks();
    const std::string& name = destination_name;
    // The destination's type sets how many words are fetched: one for a byte, word or bit, two for
    // a dword or float, four for a double. A byte destination keeps the low half of its word.
    switch (destination_type) {
    case type_byte:
        emit_call(read_routine);
        move_word_to_byte(w0, name);
        break;
    case type_word:
        read_word_into(name);
        break;
    case type_bit:
        emit_call(read_routine);
        move_word_to_bit(w0, name, bit_of(destination_bit));
        break;
    case type_dword:
        read_word_into(name);
        read_word_into(make_dword_part_names_b(name).word1);
        break;
    case type_float:
        read_word_into(name);
        read_word_into(make_dword_part_names_d(name).word1);
        break;
    case type_double: {
        const Quad_part_names parts = make_quad_part_names_c(name);
        read_word_into(name);
        read_word_into(parts.word1);
        read_word_into(parts.word2);
        read_word_into(parts.word3);
        break;
    }
    default:
        break;
    }
}

// Takes a function's destination parameters but leaves them unnamed, since the outcome is an error
// whatever the destination.
void compile_getpin(std::uint8_t, const std::string&, std::int32_t) {
    report_error_text_pass3(error_code::text,
                            "GetPin is not yet implemented in Korvex24. The next release will "
                            "have it");
}

// Reports an error in every case and does not read its operands.
void compile_div32(std::uint8_t, const std::string&, std::int32_t) {
    report_error_text_pass3(error_code::text,
                            title_text("Div32 not supported, and not required, with "));
}
