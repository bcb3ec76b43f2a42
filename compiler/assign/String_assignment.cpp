#include "compiler/assign/String_assignment.h"

#include "compiler/assign/Str_conversion.h"

#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_item_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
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

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The generated code keeps the write pointer in W12 and the write limit in W11: the address of
// the destination's last byte, where the terminator goes when the string is full. A character
// is stored at [W12++] only while W12 is below W11, so W12 never passes W11 and the terminator
// always lands inside the destination. The library routines that write at W12 keep to W11 in
// the same way; the compiler loads W11 before each piece that calls one.
//
// The compiler also counts the most characters the pieces so far can have written. A piece
// whose own largest length is known and still fits behind them is written plainly; any other
// piece tests W12 against W11 for every character, and a known length that may not fit is
// warned about. Only a quoted text, whose length is certain, is refused outright when the
// pieces of certain length before it leave no room for it.

namespace {

constexpr std::int32_t unknown_length = -1;
// A real read as a string's address converts as an unsigned word.
constexpr bool address_signed = false;
constexpr std::int32_t repeat_limit = 16384; // the moves one "Repeat" can run

const char* const too_many_characters =
    "Too many characters for the length of the assignment String";
const char* const may_be_cut =
    "Operands may be longer than the assignment String and will be cut to its length";
const char* const destination_as_operand =
    "Cannot use the assignment string as an operand, other than the first operand. Use a "
    "temporary string instead";

struct Build {
    std::string dest;
    std::int32_t room = 0;       // characters the destination holds before its terminator
    std::int32_t certain = 0;    // characters the pieces of certain length have written
    std::int32_t longest = 0;    // the most characters all pieces so far can have written
    bool limit_loaded = false;   // W11 holds the limit
    bool warned = false;         // the statement's warning has been given
    int index = 0;               // the piece being compiled, from 0
    bool terminated = false;     // the piece wrote the terminator itself
    bool stop_statement = false; // an error that ends the statement without a terminator
};

// What a piece compiler tells the operand loop.
enum class Piece : std::uint8_t { next, stop };

void load_limit(Build& b) {
    if (b.limit_loaded) return;
    load_immediate_to_word(b.room == 0 ? b.dest : b.dest + "+" + std::to_string(b.room), "WREG11");
    b.limit_loaded = true;
}

// Code that may change W11 ran: the next piece that needs the limit loads it again.
void forget_limit(Build& b) {
    b.limit_loaded = false;
}

// Counts a piece that may write up to `length` characters (unknown_length: no one can tell)
// and says whether it fits behind the pieces before it, so that it may be written without
// testing the limit. A known length that does not fit gets the warning.
bool take_piece(Build& b, std::int32_t length) {
    const bool fits = length != unknown_length && b.longest + length <= b.room;
    if (!fits && length != unknown_length && !b.warned) {
        report_warning_pass3(warning_code::text, may_be_cut);
        b.warned = true;
    }
    // No piece writes past the limit, so the room is also the most an unknown piece writes.
    const std::int32_t added = length == unknown_length ? b.room : length;
    b.longest = static_cast<std::int32_t>(
        std::min<std::int64_t>(b.room, static_cast<std::int64_t>(b.longest) + added));
    return fits;
}

// "Cp.w W12,W11" and the jump to `label` once the limit is reached.
void emit_limit_test(const std::string& label) {
    emit_instruction("Cp.w W12,W11");
    emit_instruction("Bra GEU," + label);
}

// One character from `source` (a byte register or variable) at [W12++]; with `bounded`, only
// while there is room.
void store_character(Build& b, const std::string& source, bool bounded) {
    if (!bounded) {
        move_byte_to_byte(source, "[W12++]");
        return;
    }
    load_limit(b);
    emit_limit_test("1f");
    move_byte_to_byte(source, "[W12++]");
    emit_label("1");
}

// `count` bytes (1 or more) from [W0++] to [W12++], all of them or, with `bounded`, while
// there is room.
void copy_bytes(Build& b, std::int32_t count, bool bounded) {
    if (!bounded && count <= repeat_limit) {
        emit_instruction("Repeat #" + std::to_string(count - 1));
        move_byte_to_byte("[W0++]", "[W12++]");
        return;
    }
    if (bounded) load_limit(b);
    load_word_constant(std::to_string(count), "WREG2");
    emit_label("1");
    if (bounded) emit_limit_test("2f");
    move_byte_to_byte("[W0++]", "[W12++]");
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
    emit_label("2");
}

// A routine piece: the routine writes at W12 within W11, which is loaded for it; code before
// the call may have changed W11.
void prepare_routine_piece(Build& b, std::int32_t length) {
    take_piece(b, length);
    forget_limit(b);
    load_limit(b);
}

void after_routine_piece(Build& b) {
    forget_limit(b);
}

// The longest text a String, byte array or quoted text operand can give: a String its
// declared length, a byte array its count, a quoted text its length.
std::int32_t operand_length(Type_code type, std::int32_t aux) {
    switch (type) {
    case type_string:
        return std::max<std::int32_t>(aux - 1, 0);
    case type_byte_array:
    case type_quoted_string:
        return aux;
    case type_int_constant:
        return 1; // a one-character quoted text
    default:
        return unknown_length;
    }
}

// ---- Quoted texts and constants ----

Piece quoted_text(Build& b, const std::string& text, std::int32_t length) {
    read_dotted_item();
    if (length > b.room - b.certain) {
        report_error_text_pass2(error_code::text, too_many_characters);
        return Piece::stop;
    }
    b.certain += length;
    const bool fits = take_piece(b, length);
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, length);
    move_psv_label_to_word(label, "WREG0");
    copy_bytes(b, length, !fits);
    return Piece::next;
}

Piece character_constant(Build& b, std::uint32_t value) {
    if (value > 255) {
        report_error_text_pass3(error_code::text,
                                "Only constant values 0 to 255 allowed within a String");
        return Piece::stop;
    }
    ++b.certain;
    const bool fits = take_piece(b, 1);
    if (value == 0) {
        b.terminated = true;
        if (!fits) {
            // The zero is a terminator when it ends the list: it is stored whatever the room,
            // and W12 moves past it only while there is room.
            load_limit(b);
            emit_instruction("Clr.b [W12]");
            emit_limit_test("1f");
            emit_instruction("Inc.w W12,W12");
            emit_label("1");
            return Piece::next;
        }
    }
    load_byte_constant(std::to_string(value), "WREG0");
    store_character(b, "WREG0", !fits);
    return Piece::next;
}

// ---- Copies of RAM strings ----

// S = S + ...: W12 moves onto the terminator of the destination's text, or onto the limit
// when the destination holds no terminator.
void append_to_destination(Build& b) {
    take_piece(b, b.room);
    load_limit(b);
    emit_label("1");
    emit_limit_test("2f");
    move_byte_to_byte("[W12++]", "WREG2");
    emit_instruction("Cp0.b W2");
    emit_instruction("Bra NZ,1b");
    emit_instruction("Dec.w W12,W12");
    emit_label("2");
}

// STR name [\ count]: a copy out of a byte array or String.
Piece str_copy(Build& b) {
    read_dotted_item();
    const std::string name = item_text;
    if (name.empty()) {
        report_error_pass3(error_code::array_name_missing);
        return Piece::stop;
    }
    const Value_record found = resolve_value(1, name);
    const Type_code type = found.type;
    const std::string& source = found.text;
    const std::int32_t aux = found.aux;
    if (type != type_byte_array && type != type_string) {
        report_error_pass3(error_code::str_needs_byte_array);
        return Piece::stop;
    }
    if (skip_blanks() == '\\') {
        ++scan_pos;
        read_dotted_item();
        const std::string count_item = item_text;
        if (count_item.empty()) {
            report_error_pass3(error_code::item_missing);
            return Piece::stop;
        }
        const Value_record count_value = resolve_value(1, count_item);
        if (count_value.type != type_int_constant) {
            report_error_pass3(error_code::str_length_not_constant);
            return Piece::stop;
        }
        // Exactly that many bytes, whatever they hold, cut to the room; never more than the
        // source holds (a String's length value counts its terminator).
        const std::uint32_t count = parse_integer_literal(count_value.text);
        const std::int32_t held = type == type_string ? aux - 1 : aux;
        if (count > static_cast<std::uint32_t>(std::max<std::int32_t>(held, 0))) {
            report_error_text_pass3(error_code::text,
                                    "Str length is larger than the Array or String");
            return Piece::stop;
        }
        const std::int32_t wanted =
            static_cast<std::int32_t>(std::min<std::uint32_t>(count, 65535));
        b.certain += wanted;
        const bool fits = take_piece(b, wanted);
        const std::int32_t moves = std::min(wanted, b.room);
        if (moves == 0) return Piece::next;
        load_immediate_to_word(source, "WREG0");
        copy_bytes(b, moves, !fits);
        return Piece::next;
    }
    // Up to the source's size, stopping at a zero byte, which W12 is left on: the next piece or
    // the terminator goes there.
    const bool fits = take_piece(b, operand_length(type, aux));
    if (!fits) load_limit(b);
    load_immediate_to_word(source, "WREG0");
    load_word_constant(std::to_string(std::max<std::int32_t>(aux, 1)), "WREG2");
    emit_label("1");
    if (!fits) emit_limit_test("2f");
    move_byte_to_byte("[W0++]", "WREG3");
    emit_instruction("Cp0.b W3");
    emit_instruction("Bra Z,2f");
    move_byte_to_byte("WREG3", "[W12++]");
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
    emit_label("2");
    return Piece::next;
}

// The zero-terminated string at the RAM address in W0.
void copy_from_address(Build& b) {
    prepare_routine_piece(b, unknown_length);
    emit_call_load_sblock();
    after_routine_piece(b);
}

// ---- The string functions ----

// Moves the scanner over a bracketed argument list, quoted texts included.
void skip_argument_list() {
    if (skip_blanks() != '(') return;
    int depth = 0;
    bool quoted = false;
    while (scan_pos < line_length) {
        const char c = upper_char_at(scan_pos);
        ++scan_pos;
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return;
    }
}

struct Function_source {
    bool is_destination = false;
    std::int32_t longest = unknown_length;
};

// The argument at the scan position when it is a single item followed by "," or ")": its
// type and aux; type_none otherwise.
Type_code peek_simple_argument(std::int32_t& aux, std::string& text) {
    read_dotted_item();
    const std::string item = item_text;
    const bool quoted = item_is_quoted != 0;
    const char after = skip_blanks();
    if (item.empty() || (after != ',' && after != ')')) return type_none;
    if (!quoted && item == "_CPROC_") return type_none;
    Value_record value = resolve_value(0, item);
    aux = value.aux;
    text = std::move(value.text);
    return value.type;
}

// Looks ahead at a function's arguments without taking them: whether its source is the
// destination, and the most characters it gives (the count argument numbered `count_argument`
// when that is a constant, and the source's size). The scan position is put back.
Function_source peek_function_source(const Build& b, int count_argument) {
    Function_source f;
    const int start = scan_pos;
    if (skip_blanks() == '(') {
        ++scan_pos;
        std::int32_t aux = 0;
        std::string text;
        const Type_code type = peek_simple_argument(aux, text);
        f.is_destination = type == type_string && text == b.dest;
        f.longest = operand_length(type, aux);
        for (int argument = 2; argument <= count_argument; ++argument) {
            if (skip_blanks() != ',') break;
            ++scan_pos;
            std::int32_t count_aux = 0;
            std::string count_text;
            const Type_code count_type = peek_simple_argument(count_aux, count_text);
            if (argument != count_argument || count_type != type_int_constant) continue;
            const std::int32_t count = static_cast<std::int32_t>(
                std::min<std::uint32_t>(parse_integer_literal(count_text), 65535));
            f.longest = f.longest == unknown_length ? count : std::min(f.longest, count);
        }
    }
    scan_pos = start;
    return f;
}

enum class String_function : std::uint8_t {
    left,
    right,
    mid,
    toupper,
    tolower,
    trimleft,
    trimright,
    trim,
};

bool find_string_function(const std::string& word, String_function& f) {
    static const std::pair<const char*, String_function> names[] = {
        {"LEFT$", String_function::left},
        {"RIGHT$", String_function::right},
        {"MID$", String_function::mid},
        {"TOUPPER", String_function::toupper},
        {"TOLOWER", String_function::tolower},
        {"TRIMLEFT", String_function::trimleft},
        {"TRIMRIGHT", String_function::trimright},
        {"TRIM", String_function::trim},
    };
    for (const auto& [name, function] : names) {
        if (word == name) {
            f = function;
            return true;
        }
    }
    return false;
}

Piece string_function(Build& b, String_function f) {
    read_word();
    const int count_argument = f == String_function::mid                                   ? 3
                               : f == String_function::left || f == String_function::right ? 2
                                                                                           : 1;
    const Function_source source = peek_function_source(b, count_argument);
    // A later piece reading the destination would read what the pieces before it wrote.
    if (source.is_destination && b.index > 0) {
        report_error_text_pass3(error_code::text, destination_as_operand);
        skip_argument_list();
        return Piece::next;
    }
    prepare_routine_piece(b, source.longest);
    bool compiled = true;
    switch (f) {
    case String_function::left:
        compiled = compile_left_string(false);
        break;
    case String_function::right:
        compiled = compile_right_string(false);
        break;
    case String_function::mid:
        compiled = compile_mid_string(false);
        break;
    case String_function::toupper:
        compile_toupper(b.dest);
        b.terminated = true;
        break;
    case String_function::tolower:
        compile_tolower(b.dest);
        b.terminated = true;
        break;
    case String_function::trimleft:
        compile_ltrim();
        b.terminated = true;
        break;
    case String_function::trimright:
        compile_rtrim();
        b.terminated = true;
        break;
    case String_function::trim:
        compile_trim();
        b.terminated = true;
        break;
    }
    after_routine_piece(b);
    return compiled ? Piece::next : Piece::stop;
}

// ---- Macros, procedures and the other operands ----

// A user macro used as a value: a label result is a string in program memory, any other
// result the RAM address of one. W12 is kept across the macro's code.
void macro_operand(Build& b, const std::string& name) {
    read_dotted_word();
    const bool code_string = last_macro_return_type == type_label;
    emit_instruction("Push.w W12");
    call_macro(1, name, code_string ? type_string : type_word, false, "WREG0", 0);
    emit_instruction("Pop.w W12");
    prepare_routine_piece(b, unknown_length);
    if (code_string) {
        request_library_routine("__load_String_from_code_memory");
        emit_call("__load_String_from_code_memory");
    } else {
        emit_call_load_sblock();
    }
    after_routine_piece(b);
}

// The piece a value gives: a variable, a constant or a procedure's result.
// sign: the '-' or '~' written before a constant, else 0.
Piece typed_operand(Build& b, const Value_record& value, const std::string& written,
                    bool procedure_result, char sign) {
    const Type_code type = value.type;
    const std::string& text = value.text;
    const std::int32_t aux = value.aux;
    const auto refuse = [&written] {
        report_error_text_pass3(error_code::unsupported_type, written);
        return Piece::stop;
    };
    switch (type) {
    case type_label:
        prepare_routine_piece(b, unknown_length);
        emit_load_string_from_code(text);
        after_routine_piece(b);
        return Piece::next;
    case type_string:
        if (text == b.dest) {
            if (b.index == 0) {
                append_to_destination(b);
            } else {
                report_error_text_pass3(error_code::text, destination_as_operand);
            }
            return Piece::next;
        }
        prepare_routine_piece(b, operand_length(type, aux));
        emit_string_block_copy(text);
        after_routine_piece(b);
        return Piece::next;
    case type_int_constant: {
        std::uint32_t value = parse_integer_literal(text);
        if (sign == '-') value = 0u - value;
        if (sign == '~') value = ~value;
        return character_constant(b, value);
    }
    case type_float_constant: {
        // The text carries its sign.
        const double value = std::trunc(std::strtod(text.c_str(), nullptr));
        return character_constant(b, value < 0 || value > 255 ? 256u
                                                              : static_cast<std::uint32_t>(value));
    }
    case type_byte:
        store_character(b, text, !take_piece(b, 1));
        ++b.certain;
        return Piece::next;
    case type_word:
        move_word_to_word(text, "WREG0");
        copy_from_address(b);
        return Piece::next;
    case type_dword:
        move_dword_to_word(text, "WREG0");
        copy_from_address(b);
        return Piece::next;
    case type_float:
    case type_double:
        // The conversion runs a library routine: W12 is kept across it.
        emit_instruction("Push.w W12");
        if (type == type_float)
            convert_float_to_word_by_sign(text, "WREG0", address_signed);
        else
            convert_double_to_word_by_sign(text, "WREG0", address_signed);
        emit_instruction("Pop.w W12");
        copy_from_address(b);
        return Piece::next;
    case type_bit:
        move_bit_to_word(text, static_cast<std::uint8_t>(aux & 0xFF), "WREG0");
        copy_from_address(b);
        return Piece::next;
    case type_byte_array:
    case type_word_array:
    case type_dword_array: {
        const bool element = !procedure_result && skip_blanks_on_line() == '[';
        if (!element) {
            if (type != type_byte_array) return refuse();
            prepare_routine_piece(b, operand_length(type, aux));
            emit_string_block_copy(text);
            after_routine_piece(b);
            return Piece::next;
        }
        // The element holds the string's address.
        emit_instruction("Push W12");
        if (type == type_byte_array)
            element_load_byte(type_word, "WREG0", 0);
        else if (type == type_word_array)
            element_load_word(type_word, "WREG0", 0);
        else
            element_load_dword(type_word, "WREG0", 0);
        emit_instruction("Pop W12");
        copy_from_address(b);
        return Piece::next;
    }
    default:
        return refuse();
    }
}

// One piece of the "+" list at the scan position.
Piece compile_piece(Build& b) {
    peek_dotted_item();
    const std::string peeked = item_text;
    const bool quoted = item_is_quoted != 0;
    if (!quoted && !peeked.empty() && find_macro(0, peeked)) {
        macro_operand(b, peeked);
        return Piece::next;
    }
    peek_dotted_item();
    // A name not found is unresolved, whatever was looked up before it.
    if (quoted) {
        const Value_record text = resolve_value_or(type_unresolved, 0, item_text);
        if (text.type == type_quoted_string) return quoted_text(b, text.text, text.aux);
    } else {
        resolve_value_or(type_unresolved, 0, item_text);
    }

    if (!quoted) {
        if (peeked == "CSTR") {
            read_word();
            prepare_routine_piece(b, unknown_length);
            const bool compiled = item_output_cstr(0, "", 1, 0);
            after_routine_piece(b);
            return compiled ? Piece::next : Piece::stop;
        }
        // ESTR reads its operand itself, from the word on.
        if (peeked == "ESTR") return item_output_estr(0, "", 1) ? Piece::next : Piece::stop;
        if (peeked == "_CPROC_") {
            read_word();
            peek_dotted_word();
            const std::string name = item_text;
            Procedure_result result;
            if (!find_procedure_with_result(name, result)) {
                b.stop_statement = true;
                return Piece::stop;
            }
            emit_instruction("Push.w W12");
            read_word();
            call_procedure(0, 1, name);
            emit_instruction("Pop.w W12");
            forget_limit(b);
            return typed_operand(b, procedure_result_value(result), name, true, '\0');
        }
        if (peeked == "STR$") {
            read_word();
            prepare_routine_piece(b, unknown_length);
            const bool compiled = compile_str_conversion(b.dest, 0, 0, 0);
            after_routine_piece(b);
            return compiled ? Piece::next : Piece::stop;
        }
        String_function f{};
        if (find_string_function(peeked, f)) return string_function(b, f);
        if (peeked == "STR") {
            read_word();
            return str_copy(b);
        }
        if (lookup_keyword(peeked) >= 0) {
            report_error_pass3(error_code::inline_command_misplaced);
            return Piece::stop;
        }
    }
    read_dotted_item();
    const std::string item = item_text;
    const std::string written = item_is_quoted != 0 ? item : item_text_as_written;
    if (item.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return Piece::stop;
    }
    const std::uint8_t had_error = line_has_error;
    const Value_record value = resolve_value_or(type_unresolved, 1, item);
    if (line_has_error != had_error) return Piece::stop;
    const char sign = item_is_quoted == 0 && (item[0] == '-' || item[0] == '~') ? item[0] : '\0';
    if (sign != '\0' && value.type != type_int_constant && value.type != type_float_constant) {
        report_error_text_pass3(error_code::unsupported_type, written);
        return Piece::stop;
    }
    return typed_operand(b, value, written, false, sign);
}

} // namespace

bool compile_string_assignment(const std::string& dest, std::int32_t length) {
    emit_source_marker();
    if (skip_blanks() != '=') {
        report_error_text_pass3(error_code::text, "Assignment operator '=' missing");
        return false;
    }
    ++scan_pos;
    load_immediate_to_word(dest, "WREG12");
    item_count = 0;
    Build b;
    b.dest = dest;
    b.room = std::max<std::int32_t>(length - 1, 0);
    for (;;) {
        b.terminated = false;
        const Piece piece = compile_piece(b);
        if (b.stop_statement) return false;
        if (piece == Piece::stop) break;
        ++b.index;
        const char next = skip_blanks();
        if (!expect_plus_or_end()) break;
        if (is_statement_end_char(next) || scan_pos >= line_length) break;
    }
    if (!b.terminated) emit_instruction("Clr.b [W12++]");
    return true;
}
