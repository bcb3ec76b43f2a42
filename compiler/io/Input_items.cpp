/*
 * Parses one item of an input list at the scan position and emits the assembly that receives it.
 * compile_serial_input_item picks the path from the leading word: STR, SKIP, WAIT, a number
 * modifier or a plain destination. These paths get single bytes through emit_receive_step, which
 * adds the timeout and parity jumps, while numbers go through library routines that take their
 * digit count in W4 and answer in W2. Parsing and emission share the scan position and item_text,
 * so code comes out in the order the source is read. The selector __ISM has to be loaded before a
 * number routine runs, and mode_variable_loaded prevents repeated loads.
 */
#include "compiler/io/Input_items.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/arrays/Array_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The store of a byte into a byte array's element at a word index: a received byte is stored as
// it came, so the store reads no sign (the index is a word temporary counting up from 0).
constexpr Member_name byte_element_store = "put_array_Bytein_ByteArray_WordIndex";

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w2 = "WREG2";
// W4 holds counts, pointers and half-assembled values, yet it is also where routines other than
// SERIN's return their parity result. That clash is why emit_receive_step has a keep_w4 argument.
const std::string w4 = "WREG4";

Input_exits exits_of(std::uint8_t timeout, const std::string& timeout_label, std::uint8_t parity,
                     const std::string& parity_label) {
    return {timeout, timeout_label, parity, parity_label};
}

// An exit exists only when its flag is exactly 1 and its label is not empty; a flag without a
// label emits no test. has_parity follows the same rule.
bool has_timeout(const Input_exits& e) {
    return e.timeout == 1 && !e.timeout_label.empty();
}

bool has_parity(const Input_exits& e) {
    return e.parity == 1 && !e.parity_label.empty();
}

// These routines are called with W4 and W5 pushed around them in the STR loop of
// compile_str_input_item.
bool is_reserved_routine(std::string_view routine) {
    return routine.starts_with("__reserved__in");
}

// SERIN's receives leave their parity result in bit 0 of PP4H and keep W2, W4 and W5.
bool is_serin_routine(std::string_view routine) {
    return routine.starts_with("__serin_");
}

// Decides in compile_str_input_item whether an STR item uses the pointer loop on W4 and W5 or
// falls through to the indexed loop.
bool is_serial_routine(std::string_view routine) {
    return routine == "__rsin" || routine == "__rsin__to" || routine.starts_with("__hrsin") ||
           is_reserved_routine(routine) || is_serin_routine(routine);
}

// Names byte k of a multi-byte variable by appending k letters H: for k = 0 the name is unchanged,
// for k = 3 it ends in HHH.
std::string part_name(const std::string& name, int k) {
    return name + std::string(static_cast<std::size_t>(k), 'H');
}

// A quoted item with no characters still counts as present, so the quote flag is tested along with
// the text.
bool item_missing() {
    if (!item_text.empty() || item_is_quoted != 0) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

void refuse_type(const std::string& item) {
    report_error_text_pass3(error_code::unsupported_type, item);
}

// ---- STR ----

// The most bytes a STR count may name: an array's elements, a string's characters.
std::uint32_t str_input_limit(Type_code type, std::int32_t length) {
    // One byte of a string is kept back for the closing zero, so a recorded length of 21 allows 20
    // characters; a length of 0 or less gives 0 instead of wrapping to a huge unsigned value.
    if (type == type_string) return static_cast<std::uint32_t>(length > 0 ? length - 1 : 0);
    return static_cast<std::uint32_t>(length);
}

// False means the operand could not be read. An error that compile_str_input_item reports about
// the count does not change the true result.
bool compile_str_item(const Input_exits& e, const std::string& routine,
                      const std::string& byte_register) {
    Str_operand str;
    if (!read_str_operand(str)) return false;
    compile_str_input_item(str.array, routine, byte_register, e.timeout, e.timeout_label, e.parity,
                           e.parity_label, str.count);
    return true;
}

// ---- SKIP ----

// The resolved operand into W4 as a word; false (reported) for a type no count can be.
bool load_count_into_w4(const std::string& item, const Value_record& count) {
    const std::string& text = count.text;
    switch (count.type) {
    case type_int_constant:
        // The count register is 16 bits wide, so a larger literal is cut to its low word: 65537
        // becomes 1.
        load_word_constant(std::to_string(parse_integer_literal(text) & 0xFFFFu), w4);
        return true;
    case type_float_constant:
        load_real_constant_to_word(text, w4);
        return true;
    case type_byte_array:
        load_byte_array_element(type_word, w4, 0);
        return true;
    case type_word_array:
        load_word_array_element(type_word, w4, 0);
        return true;
    case type_dword_array:
        load_dword_array_element(type_word, w4, 0);
        return true;
    case type_float_array:
        load_float_array_element(0, type_word, w4, 0);
        return true;
    case type_byte:
        move_byte_to_word(text, w4, Move_signs{count.is_signed, false});
        return true;
    case type_word:
    case type_dword:
        // A dword goes through the same word move, so only 16 bits of it form the count.
        move_word_to_word(text, w4);
        return true;
    case type_float:
        convert_float_to_word_by_sign(text, w4, false);
        return true;
    case type_double:
        convert_double_to_word_by_sign(text, w4, false);
        return true;
    case type_bit:
        move_bit_to_word(text, static_cast<std::uint8_t>(count.aux & 0xFF), w4);
        return true;
    default:
        refuse_type(item);
        return false;
    }
}

// Leaves the count in W4, either from a full expression or from a single operand, and lets
// emit_counted_input_loop receive and drop that many bytes.
bool compile_skip_item(const Input_exits& e, const std::string& routine) {
    read_item(); // SKIP
    const char first = skip_blanks();
    // The end of the statement is checked before the prescan, so a bare SKIP gets the missing-item
    // error and no expression is parsed.
    if (first == 0 || first == ',' || is_statement_end_char(first)) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    // The prescan only counts operands and moves the scan position doing so; it must be put back
    // before the real parse.
    scan_pos = start;
    if (operands > 1) {
        compile_expression(type_word, w4, 0, false);
    } else {
        read_dotted_item();
        if (item_missing()) return false;
        const std::string item = item_text;
        if (!load_count_into_w4(item, resolve_value(1, item))) return false;
    }
    emit_counted_input_loop(routine, e.timeout, e.timeout_label, e.parity, e.parity_label);
    return true;
}

// ---- WAIT ----

void compare_and_restart(const std::string& subtraction) {
    // Any mismatch jumps back to the nearest earlier label 1, which compile_wait_item puts before
    // the first element, so the whole sequence starts again. No other label 1 may be emitted
    // between that one and these branches.
    emit_instruction(subtraction);
    emit_instruction("Bra NZ,1b");
}

// One element of the sequence; false after an error.
bool compile_wait_element(const Input_exits& e, const std::string& routine) {
    // Each element consumes its own received bytes: one per character for a quoted string, exactly
    // one for a number, a variable or a bit.
    read_dotted_item();
    if (item_missing()) return false;
    const std::string item = item_text;
    const Value_record element = resolve_value(1, item);
    const std::string& text = element.text;
    switch (element.type) {
    case type_quoted_string:
        // Bounded by both the text and its recorded length. For "OK" it emits a receive and Sub.b
        // #79, then a receive and Sub.b #75, each with its own restart branch.
        for (std::size_t k = 0; k < text.size() && k < static_cast<std::size_t>(element.aux); ++k) {
            emit_receive_step(routine, e);
            compare_and_restart("Sub.b #" + std::to_string(static_cast<unsigned char>(text[k])) +
                                ",W0");
        }
        return true;
    case type_int_constant:
        emit_receive_step(routine, e);
        // Only one byte is received, so the literal is reduced to a byte: 300 is compared as 44.
        compare_and_restart("Sub.b #" + std::to_string(parse_integer_literal(text) % 256) + ",W0");
        return true;
    case type_byte:
    case type_word:
    case type_dword:
        emit_receive_step(routine, e);
        // Words and dwords are compared through a byte subtraction too, against the single byte
        // just received.
        emit_byte_sub(text, 0);
        emit_instruction("Bra NZ,1b");
        return true;
    case type_bit:
        emit_receive_step(routine, e);
        // The skip instruction passes over the subtraction when the bit is clear, so W0 ends as
        // the byte minus the bit. OR with 0 then sets the Z flag on both paths; without it, the
        // skipped path would branch on a stale flag. A byte of 1 matches a set bit, 0 a clear one.
        emit_btsc_bit(text, static_cast<std::uint8_t>(element.aux & 0xFF));
        emit_w0_sub_literal("1");
        emit_w0_ior_literal("0");
        emit_instruction("Bra NZ,1b");
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
    case type_string:
        report_error_pass3(error_code::array_with_wait);
        return false;
    default:
        refuse_type(item);
        return false;
    }
}

bool compile_wait_item(const Input_exits& e, const std::string& routine) {
    // The restart label comes before any element's code, because every mismatch branch in the
    // sequence refers back to it.
    emit_label("1");
    read_item(); // WAIT
    if (skip_blanks() != '(') {
        report_error_pass3(error_code::open_paren_missing);
        return false;
    }
    ++scan_pos;
    item_count = 0;
    char c = 0;
    do {
        if (!compile_wait_element(e, routine)) return false;
        // The separator is noted before it is checked, so the loop condition can tell a comma,
        // which leads to another element, from the closing parenthesis.
        c = skip_blanks();
        if (!expect_comma_or_close_paren()) return false;
    } while (c != ')' && scan_pos < line_length);
    if (skip_blanks() != ')') {
        report_error_pass3(error_code::close_paren_missing);
        return false;
    }
    ++scan_pos;
    skip_blanks();
    return true;
}

// ---- Modifier words ----

bool is_refused_modifier(std::string_view word) {
    // Whole words are compared, so a variable whose name merely begins with TRIM is not refused.
    static constexpr std::array<std::string_view, 6> refused = {"LEFT$", "RIGHT$",   "MID$",
                                                                "TRIM",  "TRIMLEFT", "TRIMRIGHT"};
    for (std::string_view r : refused)
        if (r == word) return true;
    return false;
}

// ---- Plain destinations ----

// The received byte into the byte element of the array (its operand text) whose index stands
// at the scan position. An index other than a constant may be worked out through W0, so the
// byte waits in a temporary meanwhile.
void store_byte_element(const std::string& array, const std::string& byte_register) {
    if (scan_array_index(0, "WREG13").kind == index_constant) {
        store_byte_array_element(array, type_byte, byte_register, 0);
        return;
    }
    // The temporary is taken before the index is evaluated by the store and released right after
    // it, so requests and releases stay paired.
    const std::string temp = next_expression_temp(type_word);
    // The received byte is a character code: unsigned.
    move_byte_to_word(byte_register, temp, Move_signs{false, false});
    store_byte_array_element(array, type_word, temp, 0);
    release_expression_temp();
}

void store_word_element_from_w4(const std::string& array, const Input_exits& e,
                                const std::string& routine) {
    // The caller has already received the first byte into W0. It becomes the low half of W4 and
    // the next byte the high half, so 0x34 followed by 0x12 stores 0x1234. The second receive must
    // keep W4, or a parity result would overwrite the first byte.
    move_byte_to_byte(w0, w4);
    emit_receive_step(routine, e, true);
    move_byte_to_byte(w0, "WREG4H");
    store_word_array_element(array, type_word, w4, 0);
}

void store_dword_element_from_w4(const std::string& array, const Input_exits& e,
                                 const std::string& routine) {
    // Builds the value in W4 and W5, lowest byte first, starting with the byte the caller left in
    // W0. Float arrays come here as well: the store is told the value is a dword, so the four
    // bytes go in as a bit pattern without conversion.
    move_byte_to_byte(w0, w4);
    emit_receive_step(routine, e, true);
    move_byte_to_byte(w0, "WREG4H");
    emit_receive_step(routine, e, true);
    move_byte_to_byte(w0, "WREG5");
    emit_receive_step(routine, e, true);
    move_byte_to_byte(w0, "WREG5H");
    store_dword_array_element(array, type_dword, w4, 0);
}

// The bytes after the first into the parts of a variable.
void store_parts(const Input_exits& e, const std::string& routine, const std::string& name,
                 int bytes) {
    // The first byte is already in W0, and each further byte goes straight to memory before the
    // next call. Nothing is held in W4, so the receives need not keep it. With bytes = 4, the
    // parts are the name itself and the name with one, two and three letters H.
    move_byte_to_byte(w0, name);
    for (int k = 1; k < bytes; ++k) {
        emit_receive_step(routine, e);
        move_byte_to_byte(w0, part_name(name, k));
    }
}

bool compile_plain_destination(const Input_exits& e, const std::string& routine,
                               const std::string& byte_register) {
    // Peeking leaves the scan position alone, so macros and commands are refused by name before
    // the item is parsed as an operand.
    peek_dotted_item();
    if (item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return false;
    }
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    // A destination must be one place to store into; an expression such as A + B has none. The
    // prescan has again moved the scan position, hence the restore above.
    if (operands > 1) {
        report_error_pass3(error_code::expression_misplaced);
        return false;
    }
    read_dotted_item();
    if (item_missing()) return false;
    const Value_record value = resolve_value(1, item_text);
    const Type_code type = value.type;
    const std::string& text = value.text;
    switch (type) {
    // Constants, quoted text and labels resolve to values but cannot receive one, so they are
    // refused before any receive is emitted.
    case type_int_constant:
    case type_float_constant:
    case type_quoted_string:
    case type_label:
        report_error_pass3(error_code::syntax);
        return false;
    default:
        break;
    }
    // A string name alone takes a whole line of input; followed by an index, it takes a single
    // byte like a byte array element.
    const bool string_element = type == type_string && skip_blanks() == '[';
    if (type == type_string && !string_element) {
        // SERIN's routines preserve W2 and W4, so the pointer and the remaining room can live
        // there. The other routines may return parity in W4, so both values are kept out of it.
        // One byte less than the recorded length is offered, leaving space for the closing zero.
        if (is_serin_routine(routine))
            emit_string_input_loop(text, value.aux - 1, routine, w2, w4, e);
        else
            emit_string_input_loop(text, value.aux - 1, routine, w1, w2, e);
        return true;
    }
    // The first byte is received once here for all the remaining types; the helpers that store
    // more than one byte start from it in W0.
    emit_receive_step(routine, e);
    switch (type) {
    case type_byte_array:
    case type_string:
        store_byte_element(text, byte_register);
        break;
    case type_word_array:
        store_word_element_from_w4(text, e, routine);
        break;
    case type_dword_array:
    case type_float_array:
        store_dword_element_from_w4(text, e, routine);
        break;
    case type_byte:
        move_byte_to_byte(w0, text);
        break;
    case type_word:
        store_parts(e, routine, text, 2);
        break;
    case type_dword:
    case type_float:
        store_parts(e, routine, text, 4);
        break;
    case type_qword:
    case type_double:
        // Double and qword variables take eight raw bytes, lowest first, with no numeric
        // conversion.
        store_parts(e, routine, text, 8);
        break;
    case type_bit:
        move_byte_to_bit(w0, text, static_cast<std::uint8_t>(value.aux & 0xFF));
        break;
    default:
        break;
    }
    return true;
}

// ---- Numeric items ----

struct Number_base {
    // Compared with the first three letters at the scan position.
    std::string_view word;
    // Stem of the library routine's name; compile_number_input_item appends 32 to it for the wide
    // form.
    std::string_view routine;
    int digit_characters; // how many characters after the word may hold the count
    int limit;            // the largest count
    int limit_16;         // the largest count the 16-bit routine reads
};

// For HEX and DEC, a digit count above limit_16 selects the 32-bit routine: four hex digits fit a
// word, five do not. For BIN both limits are 16, so only the destination's type can select it. The
// modifier wrappers below index this table by position, so its order matters.
constexpr std::array<Number_base, 3> number_bases = {{
    {"HEX", "__in__hex_", 1, 8, 4},
    {"DEC", "__in__decimal_", 2, 10, 5},
    {"BIN", "__in__binary_", 2, 16, 16},
}};

// An unknown name falls back to the decimal entry.
const Number_base& base_of(std::string_view routine) {
    for (const Number_base& b : number_bases)
        if (b.routine == routine) return b;
    return number_bases[1];
}

// Expects the scan position on the first letter of the word, since it looks for the count three
// characters further on. A count of 0 means none was given, and then the destination's type alone
// decides the width.
bool compile_input_modifier(const Number_base& b, const Input_exits& e) {
    int digits = 0;
    const auto after = static_cast<std::size_t>(scan_pos + 3);
    if (after < line_upper.size() && is_number_start_char(line_upper[after])) {
        for (std::size_t k = after;
             k < after + static_cast<std::size_t>(b.digit_characters) && k < line_upper.size();
             ++k) {
            const char c = line_upper[k];
            if (c < '0' || c > '9') break;
            // For DEC10, digits goes from 1 to 10 and passes the limit of 10; HEX9 is refused
            // because 9 is over 8.
            digits = digits * 10 + (c - '0');
        }
        if (digits > b.limit) {
            report_error_text_pass3(error_code::invalid_modifier, b.word == "HEX"   ? "Hex"
                                                                  : b.word == "DEC" ? "Dec"
                                                                                    : "Bin");
            return false;
        }
    }
    // The number routine takes its digit count in W4, so the load must be emitted before the call
    // that compile_number_input_item makes.
    load_word_constant(std::to_string(digits), w4);
    // The modifier has to be consumed first, because the next call reads the destination at the
    // scan position.
    read_item(); // the word and its count
    return compile_number_input_item(std::string(b.routine), e.timeout, e.timeout_label, e.parity,
                                     e.parity_label, static_cast<std::uint8_t>(digits));
}

void warn_rounded(bool wide, bool decimal, const std::string& item) {
    // A wide result names the item in its warning and a narrow decimal one gets a general text;
    // narrow hexadecimal and binary input gives no warning.
    if (wide)
        report_warning_pass3(warning_code::text,
                             "Value received into " + item +
                                 " will be rounded down to the nearest integer");
    else if (decimal)
        report_warning_pass3(warning_code::text,
                             "Value entered will be rounded down to the nearest integer");
}

} // namespace

// Reads STR, the array or string name and an optional backslash count. On false an error has been
// reported and the operand may be only partly filled.
bool read_str_operand(Str_operand& operand) {
    read_item(); // STR
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::array_name_missing);
        return false;
    }
    const Value_record array = resolve_value(1, item_text);
    operand.type = array.type;
    if (operand.type != type_byte_array && operand.type != type_string) {
        report_error_pass3(error_code::str_needs_byte_array);
        return false;
    }
    operand.array = array.text;
    const std::int32_t length = array.aux;
    // Without a backslash this stands as the count: the recorded length, with a negative one taken
    // as 0.
    operand.count = static_cast<std::uint32_t>(length > 0 ? length : 0);
    if (skip_blanks() != '\\') return true;
    ++scan_pos;
    read_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const Value_record count = resolve_value(1, item_text);
    if (count.type != type_int_constant) {
        report_error_pass3(error_code::str_length_not_constant);
        return false;
    }
    // A count past the end would read or write the variables behind it.
    const std::uint64_t value = parse_integer_literal(count.text);
    // The check uses the full 64-bit value before it is narrowed, so a huge literal cannot wrap
    // round to a small count. For a string of recorded length 21, 20 passes and 21 is refused.
    if (value > str_input_limit(operand.type, length)) {
        report_error_text_pass3(error_code::text, "Str length is larger than the Array or String");
        return false;
    }
    operand.count = static_cast<std::uint32_t>(value);
    return true;
}

// Normalises a source code to the selector value for the current timeout setting: any member of a
// group may come in, and the group's plain or timeout value goes out. Code 2048 without a timeout
// gives 1024. A code in no group gives -1.
int input_mode_value(Input_source_code code, std::uint8_t flow, std::uint8_t timeout) {
    struct Group {
        std::array<Input_source_code, 4> members;
        int plain;
        int with_timeout;
    };
    static constexpr std::array<Group, 9> groups = {{
        {{1, 2, 0, 0}, 1, 2},
        {{4, 8, 0, 0}, 4, 8},
        {{16, 32, 0, 0}, 16, 32},
        {{64, 128, 0, 0}, 64, 128},
        {{256, 512, 0, 0}, 256, 512},
        {{1024, 2048, 7, 15}, 1024, 2048},
        {{31, 655, 0, 0}, 31, 655},
        {{47, 1679, 0, 0}, 47, 1679},
        {{79, 3727, 0, 0}, 79, 3727},
    }};
    if (code == 143 || code == 7823) return timeout == 1 ? 7823 : 143;
    for (const Group& g : groups) {
        bool member = false;
        // Zeros only pad the shorter groups, so they must not match a code of 0.
        for (Input_source_code m : g.members) member = member || (m != 0 && m == code);
        if (!member) continue;
        // Flow matters for this group alone. Code 7 with a timeout gives 7 when flow is 1, but
        // 2048 when flow is 0.
        if (g.plain == 1024 && flow == 1) return timeout == 1 ? 7 : 15;
        return timeout == 1 ? g.with_timeout : g.plain;
    }
    return -1;
}

void emit_input_mode_load(Input_source_code code, std::uint8_t flow, std::uint8_t timeout,
                          std::uint8_t /*parity*/) {
    // Later items of a list reuse the selector already loaded. Whoever starts a new list or item
    // has to clear the flag first, as compile_serial_input_item does for routines other than
    // SERIN's.
    if (mode_variable_loaded == 1) return;
    declare_system_variable("__ISM");
    const int value = input_mode_value(code, flow, timeout);
    // An unknown code emits no load, yet the flag below is still set, so no further attempt
    // follows until it is cleared.
    if (value >= 0) load_word_constant(std::to_string(value), "__ISM");
    mode_variable_loaded = 1;
}

// Emits one call to a receive routine, followed by the jumps its exits ask for. The timeout jump
// tests bit 0 of SR, the carry flag, so nothing that changes the carry may come between the call
// and that test. Timeout is tested before parity.
void emit_receive_step(const std::string& routine, const Input_exits& exits, bool keep_w4) {
    const bool parity = has_parity(exits);
    // SERIN's routines keep W4 and report parity elsewhere, so keep_w4 needs no extra code here.
    if (is_serin_routine(routine)) {
        emit_call(routine);
        if (has_timeout(exits)) emit_goto_on_bit(0, "SR", 0, exits.timeout_label);
        if (parity) emit_goto_on_bit(1, "PP4H", 0, exits.parity_label);
        return;
    }
    if (keep_w4 && parity) {
        // W4 holds the caller's count, pointer or bytes: the routine's parity result goes
        // to W3 and W4 comes back before either exit is tested.
        emit_instruction("Push.w W4");
        emit_call(routine);
        // The result has to be copied before the pop overwrites it. Neither the move nor the pop
        // changes the carry, so the timeout test after them still sees the routine's result.
        emit_instruction("Mov.w W4,W3");
        emit_instruction("Pop.w W4");
        if (has_timeout(exits)) emit_goto_on_bit(0, "SR", 0, exits.timeout_label);
        emit_goto_on_bit(1, "WREG3", 0, exits.parity_label);
        return;
    }
    emit_call(routine);
    if (has_timeout(exits)) emit_goto_on_bit(0, "SR", 0, exits.timeout_label);
    if (parity) emit_goto_on_bit(1, w4, 0, exits.parity_label);
}

// Expects the count in W4 and tests it at the top, so 0 receives nothing. W4 counts down across
// the calls, which is why the receive is asked to keep it.
void emit_counted_input_loop(const std::string& routine, std::uint8_t timeout,
                             const std::string& timeout_label, std::uint8_t parity,
                             const std::string& parity_label) {
    const Input_exits e = exits_of(timeout, timeout_label, parity, parity_label);
    emit_label("1");
    emit_instruction("Cp0.w WREG4");
    // Cp0 writes the carry itself, so setting it any earlier would be lost. The branch after it
    // still uses the Z flag from the comparison.
    if (has_timeout(e)) emit_set_carry();
    emit_instruction("Bra Z,2f");
    emit_receive_step(routine, e, true);
    emit_instruction("Dec.w WREG4");
    emit_instruction("Bra 1b");
    emit_label("2");
}

// Reads characters until a 0 or a 13 and closes the string with a zero. With a capacity of 3, the
// input ABCDE and 13 stores ABC, drops D and E, and writes the zero into the fourth byte, so the
// string needs one byte beyond its capacity. The receives do not keep W4: neither register may be
// W4 if the routine returns parity there.
void emit_string_input_loop(const std::string& string_text, std::int32_t capacity,
                            const std::string& routine, const std::string& pointer_register,
                            const std::string& room_register, const Input_exits& exits) {
    const std::string pointer = get_w_register_name(pointer_register);
    const std::string room = get_w_register_name(room_register);
    load_immediate_to_word(string_text, pointer_register);
    load_word_constant(std::to_string(capacity > 0 ? capacity : 0), room_register);
    emit_label("1");
    emit_receive_step(routine, exits);
    emit_instruction("Cp0.b W0");
    emit_instruction("Bra Z,3f");
    emit_instruction("Cp.b W0,#13");
    emit_instruction("Bra Z,3f");
    // A full string reads on to the end of the line and drops the rest.
    emit_instruction("Cp0.w " + room);
    emit_instruction("Bra Z,1b");
    emit_instruction("Mov.b W0,[" + pointer + "++]");
    emit_instruction("Dec.w " + room + "," + room);
    emit_instruction("Bra 1b");
    emit_label("3");
    emit_instruction("Clr.b [" + pointer + "]");
}

// Emits the loop that fills an array with count bytes. The routine's name selects the form: a
// pointer in W4 with a counter in W5, or an index in a temporary for routines that disturb those
// registers. Forms with a stop routine read the last byte separately through it.
void compile_str_input_item(const std::string& array, const std::string& routine,
                            const std::string& byte_register, std::uint8_t timeout,
                            const std::string& timeout_label, std::uint8_t parity,
                            const std::string& parity_label, std::uint32_t count) {
    // The loops test their counter at the bottom, and those with a final stop run count - 1 times.
    // A count of at least 2 keeps that at 1 or more; a counter starting at 0 would wrap on its
    // first decrement.
    if (count <= 1) {
        report_error_text_pass3(error_code::text, "Cannot have an Str parameter of 1 or less");
        return;
    }
    const Input_exits e = exits_of(timeout, timeout_label, parity, parity_label);
    const std::string ack_label = "st__lab" + std::to_string(++label_counter);
    ++label_counter; // the pair's second label stays unused
    const std::string count_text = std::to_string(count);
    struct Bus_stop_form {
        // The name passed in, the routine for the looped bytes and the one for the last byte; an
        // empty stop means every byte is read in the loop.
        std::string_view routine, no_stop, stop;
    };
    static constexpr std::array<Bus_stop_form, 1> stop_forms = {{
        {"hbusin__with_stop", "hbusin__no_stop", "hbusin__with_stop"},
    }};
    // The loop's count: with a final stop the last byte is read after the loop.
    const auto start_counted_loop = [&](std::uint32_t looped) {
        load_immediate_to_word(array, w4);
        load_word_constant(std::to_string(looped), "WREG5");
        emit_label("1");
    };
    const auto close_counted_loop = [] {
        emit_instruction("Mov.b W0,[W4++]");
        // The branch tests the Z flag of this decrement, so no instruction that changes flags may
        // come between them.
        emit_instruction("Dec.w W5,W5");
        emit_instruction("Bra NZ,1b");
    };
    for (const Bus_stop_form& f : stop_forms)
        if (routine == f.routine) {
            start_counted_loop(count - 1);
            emit_call(std::string(f.no_stop));
            close_counted_loop();
            emit_call(std::string(f.stop));
            emit_instruction("Mov.b W0,[W4++]");
            return;
        }
    // The routines of the software buses change W4 and W5: their loops keep the index in a
    // temporary.
    static constexpr std::array<Bus_stop_form, 4> indexed_forms = {{
        {"businl", "busin__no_stop", "busin__with_stop"},
        {"busin__no_stop", "busin__no_stop", ""},
        {"i2cinl", "i2cin__no_stop", "i2cin__with_stop"},
        {"i2cin__no_stop", "i2cin__no_stop", ""},
    }};
    for (const Bus_stop_form& f : indexed_forms)
        if (routine == f.routine) {
            const std::string index = next_expression_temp(type_word);
            load_word_constant("0", index);
            new_internal_label();
            const std::string top = internal_label_text;
            emit_call(std::string(f.no_stop));
            put_array_member(byte_element_store, byte_register, array, index, 0, 0, false, false);
            emit_instruction("Inc.w " + index);
            // The index is compared after its increment. With count 4 and a stop routine the limit
            // is 3: elements 0 to 2 are filled in the loop, and the index then stands at 3 for the
            // final byte.
            load_word_constant(std::to_string(f.stop.empty() ? count : count - 1), w0);
            emit_instruction("Cp.w " + index);
            emit_bra_nz(top);
            if (!f.stop.empty()) {
                emit_call(std::string(f.stop));
                put_array_member(byte_element_store, byte_register, array, index, 0, 0, false,
                                 false);
            }
            release_expression_temp();
            return;
        }
    if (routine == "hbusin__no_stop") {
        start_counted_loop(count);
        emit_call(routine);
        close_counted_loop();
        return;
    }
    if (is_serial_routine(routine)) {
        start_counted_loop(count);
        // Placed after label 1, so it runs on every pass; the decrement of W5 at the loop's end
        // changes the carry.
        if (has_timeout(e)) emit_set_carry();
        if (is_reserved_routine(routine)) {
            // Pointer and counter are both saved here, and the double pop leaves the carry for the
            // timeout test. This branch emits no parity test.
            emit_instruction("Push.d W4");
            emit_call(routine);
            emit_instruction("Pop.d W4");
            if (has_timeout(e)) emit_goto_on_bit(0, "SR", 0, e.timeout_label);
        } else {
            emit_receive_step(routine, e, true);
        }
        close_counted_loop();
        return;
    }
    // The indexed loop: a word index counts up to the count.
    const std::string index = next_expression_temp(type_word);
    load_word_constant("0", index);
    new_internal_label();
    const std::string top = internal_label_text;
    if (has_timeout(e)) emit_set_carry();
    // The index lives in a temporary and W4 holds nothing across the call, so there is no need to
    // keep it.
    emit_receive_step(routine, e);
    put_array_member(byte_element_store, byte_register, array, index, 0, 0, false, false);
    const bool ack = routine == "busin__no_stop_ack" || routine == "hbusin__no_stop_ack";
    if (ack) {
        // Every byte but the last is acknowledged: the program ends the read after it.
        emit_w0_mov_byte_literal(std::to_string((count - 1) & 0xFFu));
        emit_byte_sub(index, 0);
        // With count 4 the literal is 3: indexes 0, 1 and 2 borrow and fall into the send routine,
        // while index 3 leaves the carry set and jumps over it.
        emit_instruction("Bra C," + ack_label);
        emit_call(routine == "busin__no_stop_ack" ? "busout__send_Ack" : "_hbusx__send_ack");
        emit_label(ack_label);
    }
    // The increment waits until after the acknowledgement test, which needs the index of the byte
    // just stored.
    emit_instruction("Inc.w " + index);
    load_word_constant(count_text, w0);
    emit_instruction("Cp.w " + index);
    emit_bra_nz(top);
    release_expression_temp();
}

bool compile_serial_input_item(std::uint8_t timeout, const std::string& timeout_label,
                               std::uint8_t parity, const std::string& parity_label,
                               Input_source_code code, const std::string& routine,
                               const std::string& byte_register) {
    declare_system_variable("__ISM");
    // SERIN loads the selector once for its whole list; the others once per item.
    const bool serin = is_serin_routine(routine);
    if (!serin) mode_variable_loaded = 0;
    const Input_exits e = exits_of(timeout, timeout_label, parity, parity_label);
    const char first = skip_blanks();
    if (first == 'S') {
        peek_dotted_item();
        if (item_text == "STR") return compile_str_item(e, routine, byte_register);
        if (item_text == "SKIP") return compile_skip_item(e, routine);
    }
    if (first == 'W') {
        peek_dotted_item();
        if (item_text == "WAIT") return compile_wait_item(e, routine);
    }
    if (first == 'H' || first == 'D' || first == 'B' || first == 'L' || first == 'R' ||
        first == 'M' || first == 'T') {
        const std::string word = letters_at_scan();
        const std::string_view head = std::string_view(word).substr(0, 3);
        const auto after = static_cast<std::size_t>(scan_pos) + 3;
        // Lets DEC and DEC5 through as modifiers, while a longer name that starts with the same
        // letters can still be a variable and reach the plain path.
        const bool word_alone = word.size() == 3 || (after < line_upper.size() &&
                                                     is_number_start_char(line_upper[after]));
        for (const Number_base& b : number_bases)
            if (head == b.word && word_alone) {
                if (!serin) {
                    emit_input_mode_load(code, 0, timeout, parity);
                    return compile_input_modifier(b, e);
                }
                // The number routine reaches SERIN's receive through the selector; the parity
                // result the last receive left is tested once the number is stored.
                const std::uint8_t flow = code == 7 || code == 15 ? 1 : 0;
                emit_input_mode_load(code, flow, timeout, parity);
                // Parity is passed as absent so that compile_number_input_item does not test bit 0
                // of W4, which is not where SERIN leaves its result.
                if (!compile_input_modifier(b, exits_of(timeout, timeout_label, 0, "")))
                    return false;
                if (has_parity(e)) emit_goto_on_bit(1, "PP4H", 0, e.parity_label);
                return true;
            }
        if (is_refused_modifier(word)) {
            report_error_text_pass3(error_code::modifier_unsupported, word);
            return false;
        }
    }
    return compile_plain_destination(e, routine, byte_register);
}

// The scan position must stand on the modifier word itself. Unlike compile_serial_input_item, this
// wrapper emits no load of __ISM; the DEC and BIN ones behave the same way.
bool compile_hex_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label) {
    return compile_input_modifier(number_bases[0],
                                  exits_of(timeout, timeout_label, parity, parity_label));
}

bool compile_dec_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label) {
    return compile_input_modifier(number_bases[1],
                                  exits_of(timeout, timeout_label, parity, parity_label));
}

bool compile_bin_input_modifier(std::uint8_t timeout, const std::string& timeout_label,
                                std::uint8_t parity, const std::string& parity_label) {
    return compile_input_modifier(number_bases[2],
                                  exits_of(timeout, timeout_label, parity, parity_label));
}

// Reads the destination, calls the 16-bit or 32-bit number routine and stores its result from W2.
// The digits argument only selects the width; the count the routine works with is already in W4.
bool compile_number_input_item(const std::string& routine_base, std::uint8_t timeout,
                               const std::string& timeout_label, std::uint8_t parity,
                               const std::string& parity_label, std::uint8_t digits) {
    const Input_exits e = exits_of(timeout, timeout_label, parity, parity_label);
    const Number_base& b = base_of(routine_base);
    declare_system_variable("__ISM");
    request_library_routine("__receive__byte_");
    read_dotted_item();
    if (item_missing()) return false;
    const std::string item = item_text;
    const Value_record destination = resolve_value(1, item);
    const Type_code type = destination.type;
    const std::string& text = destination.text;
    switch (type) {
    case type_string:
    case type_label:
        refuse_type(item);
        return false;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    case type_int_constant:
    case type_float_constant:
        report_error_pass3(error_code::syntax);
        return false;
    default:
        break;
    }
    // DEC5 into a word uses the 16-bit routine, DEC6 the 32-bit one. Dword, float and double
    // variables force the wide form whatever the count, so their stores find both result words
    // filled.
    const bool wide =
        digits > b.limit_16 || type == type_dword || type == type_float || type == type_double;
    const std::string routine = std::string(b.routine) + (wide ? "32" : "");
    request_library_routine(routine);
    emit_call(routine);
    // Both exits come before the store, so the destination keeps its old value when either jump is
    // taken.
    if (has_timeout(e)) emit_goto_on_bit(0, "SR", 0, e.timeout_label);
    // The number routines gather their bytes' parity into bit 0 of W4.
    if (has_parity(e)) emit_goto_on_bit(1, w4, 0, e.parity_label);
    // Tells the dword and float array stores how much of the result is valid; a narrow routine's
    // answer is read as a word.
    const Type_code result_type = wide ? type_dword : type_word;
    const bool decimal = b.word == "DEC";
    switch (type) {
    case type_byte_array:
        store_byte_array_element(text, type_byte, w2, 0);
        break;
    case type_word_array:
        // Takes only the low word of a wide result, just as the byte destinations take only the
        // low byte.
        store_word_array_element(text, type_word, w2, 0);
        break;
    case type_dword_array:
        store_dword_array_element(text, result_type, w2, 0);
        break;
    case type_float_array:
        warn_rounded(wide, decimal, item);
        store_float_array_element(text, decimal ? 0 : 1, result_type, w2, 0);
        break;
    case type_byte:
        move_byte_to_byte(w2, text);
        break;
    case type_word:
        move_word_to_word(w2, text);
        break;
    case type_dword:
        move_dword_to_dword(w2, text);
        break;
    // A decimal number read with its minus sign is a two's complement result: a float or a
    // double takes it signed; a hexadecimal or binary one is a bit pattern, taken unsigned.
    case type_float:
        // The result is always wide for this type, so the warning that names the item applies in
        // every base.
        warn_rounded(true, true, item);
        if (decimal)
            convert_dword_to_float_twos_complement(w2, text);
        else
            convert_dword_to_float(w2, text, false);
        break;
    case type_double:
        warn_rounded(true, true, item);
        if (decimal)
            convert_dword_to_double_twos_complement(w2, text);
        else
            convert_dword_to_double(w2, text, false);
        break;
    case type_bit:
        move_byte_to_bit(w2, text, static_cast<std::uint8_t>(destination.aux & 0xFF));
        break;
    default:
        break;
    }
    return true;
}
