/*
 * Compiles a PRINT list into code that sends characters to the LCD. compile_print sets up the
 * display's variables and library requests, then loops over compile_print_item, which tries empty
 * items, plain numbers, macros, item words, expressions and single operands in that order. Item
 * words are dispatched through one table and single operands through another keyed by type; most
 * operands end as a byte in W0 followed by a call to __print. Scanning and emitting run together
 * over the shared scan_pos and item_text, so a peeked word has to be consumed before its operand
 * is read.
 */
#include "compiler/board/Print_statement.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/board/Cls_and_cursor.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/procedures/Pin_claims.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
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

// PRINT's characters go to the LCD: the selector's target 0 loads 1 into __OSM.
constexpr std::uint8_t lcd_output = 0;

// One item: the display it is compiled for and the sign written before a single operand ('-',
// '~' or none).
struct Print_item {
    std::int32_t lcd;
    char sign = '\0';
};

void print_w0() {
    emit_call("__print");
}

// Emitted by the modifier handlers ahead of their output code. The single-operand path calls
// __print directly and does without it.
void select_lcd() {
    emit_output_mode_load(lcd_output);
}

// W0 holds the printed byte unsigned.
constexpr bool w0_signed = false;

// Works on a byte already in W0. With 5 there, '-' leaves 251 and '~' leaves 250; with no sign
// nothing is emitted.
void apply_sign(char sign) {
    if (sign == '-') negate_byte_to_byte(w0, w0, w0_signed, w0_signed);
    if (sign == '~') complement_byte_to_byte(w0, w0, w0_signed, w0_signed);
}

// Over the item word at the scan position.
void read_item_word() {
    // The word was only peeked, so the position still stands before it, possibly on blanks.
    // item_text must still hold that same word, because its length is the distance to skip.
    skip_blanks();
    scan_pos += static_cast<int>(item_text.size());
}

// "Invalid LCD Type for the <what> modifier".
bool refuse_lcd_type(const char* what) {
    // The false result is handed on by the item handler, so compile_print stops at this item.
    report_error_text_pass3(error_code::invalid_modifier, std::string("LCD Type for the ") + what);
    return false;
}

bool refuse_text(const char* text) {
    report_error_text_pass3(error_code::text, text);
    return false;
}

// ---- The item words ----

using Number_modifier = bool (*)(std::uint8_t, const std::string&, std::uint8_t);

// A number modifier; an indicator form sends its character through the byte sender first and
// leaves the modifier its word without the leading I.
template <Number_modifier compile_modifier, char indicator> bool number_item(Print_item&) {
    select_lcd();
    if (indicator != '\0') {
        request_library_routine("__send__byte_");
        load_byte_constant(std::to_string(static_cast<int>(indicator)), w0);
        emit_call("__send__byte_");
        skip_blanks();
        ++scan_pos;
    }
    return compile_modifier(0, "", lcd_output);
}

bool cstr_item(Print_item&) {
    select_lcd();
    return compile_cstr_output_item(0, "", 0, 1);
}

bool estr_item(Print_item&) {
    select_lcd();
    return compile_estr_output_item(0, "", lcd_output);
}

bool str_item(Print_item&) {
    select_lcd();
    return compile_str_output_item(0, lcd_output, "__print");
}

// Listed as an item word so that it is refused with this message before the expression and operand
// paths can take it.
bool str_function_item(Print_item&) {
    return refuse_text("Str$ is not supported as a parameter within a command");
}

bool rep_item(Print_item&) {
    select_lcd();
    return compile_rep_modifier(0, "", lcd_output);
}

// The word is consumed here, unlike in the number and STR handlers, which leave it for the routine
// they call.
template <bool (*compile_substring)(bool)> bool substring_item(Print_item&) {
    read_item_word();
    select_lcd();
    return compile_substring(true);
}

// The four display kinds differ in what they need: an alphanumeric display selects the output mode
// first, a colour display takes an operand, a Toshiba display calls the text clear, and the
// remaining graphic displays use the general clear.
bool cls_item(Print_item& item) {
    read_item_word();
    if (item.lcd == lcd_kind::alphanumeric) {
        define_lcd_requests({"GEN_CLS", "ALCD_CLS", "ALCD_HELPERS"});
        select_lcd();
        request_library_routine("_alcd__cls_");
        emit_call("_alcd__cls_");
        return true;
    }
    if (item.lcd == lcd_kind::colour) {
        declare_colour_variables();
        // A colour display's CLS is followed by an operand, loaded as a word into W0 before the
        // call. A failed load ends the item with no call emitted.
        if (!load_operand(type_word, w0, 0)) return false;
        define_lcd_requests({"GLCD_CLS"});
        emit_call("_glcd__cls_");
        return true;
    }
    request_library_routine("_glcd__cls_");
    declare_graphic_position();
    if (item.lcd == lcd_kind::toshiba) {
        define_lcd_requests({"GLCD_CLSTEXT"});
        emit_call("_glcd__text_cls_");
    } else {
        define_lcd_requests({"GLCD_CLS"});
        emit_call("_glcd__cls_");
    }
    define_lcd_requests({"GLCD_HELPERS"});
    return true;
}

bool at_item(Print_item&) {
    read_item_word();
    return place_lcd_cursor(false);
}

// A drawing mode of the graphic print: the operand into its bit of _GLCD_FLAG. A Toshiba
// display refuses it with its own text; the XOR and OR refusals there let the list go on.
struct Drawing_mode {
    const char* name;
    const char* toshiba_refusal;
    bool toshiba_goes_on;
    std::array<const char*, 2> requests; // the second may be empty
    // Index into glcd_print_mode_flags; at() throws if it is out of range.
    std::size_t mode_flag;
    // Bit number in _GLCD_FLAG: 0 for Inverse, 1 for Xor and 2 for Or, so the modes can be
    // switched independently at run time.
    std::int32_t bit;
};

// Two things are recorded: the compile-time flags say that a drawing mode is used at all and which
// one, while the emitted load sets or clears the mode's bit when the program runs. The flags are
// therefore set even when the operand turns out to be 0.
bool drawing_mode_item(const Print_item& item, const Drawing_mode& mode) {
    read_item_word();
    if (item.lcd == lcd_kind::alphanumeric) return refuse_lcd_type(mode.name);
    if (item.lcd == lcd_kind::toshiba) {
        report_error_text_pass3(error_code::text, mode.toshiba_refusal);
        return mode.toshiba_goes_on;
    }
    declare_system_variable("_GLCD_FLAG");
    for (const char* request : mode.requests)
        if (request != nullptr) define_lcd_requests({request});
    glcd_print_mode_flags.at(glcd_print_mode::any) = 1;
    glcd_print_mode_flags.at(mode.mode_flag) = 1;
    return load_operand(type_bit, "_GLCD_FLAG", mode.bit);
}

bool inverse_item(Print_item& item) {
    return drawing_mode_item(item, {"Inverse",
                                    "Inverse modifier not supported with Toshiba Graphic LCD.",
                                    false,
                                    {"GLCD_INV", nullptr},
                                    glcd_print_mode::inverse,
                                    0});
}

bool xor_item(Print_item& item) {
    return drawing_mode_item(item, {"Xor",
                                    "Xor modifier not supported with Toshiba Graphic LCD.",
                                    true,
                                    {"GLCD_READBYTE", "GLCD_XOR"},
                                    glcd_print_mode::exclusive_or,
                                    1});
}

bool or_item(Print_item& item) {
    return drawing_mode_item(item, {"Or",
                                    "Or is the default of the Toshiba Graphic LCD.",
                                    true,
                                    {"GLCD_READBYTE", "GLCD_OR"},
                                    glcd_print_mode::inclusive_or,
                                    2});
}

// A colour of a colour display, or the font of any graphic display: the operand as a word
// into its system variable.
bool setting_item(const char* name, const char* request, const char* variable, bool accepted) {
    // The word is consumed before the display check, so a refusal also leaves the scan position
    // behind it.
    read_item_word();
    if (!accepted) return refuse_lcd_type(name);
    define_lcd_requests({request});
    declare_system_variable(variable);
    return load_operand(type_word, variable, 0);
}

bool ink_item(Print_item& item) {
    return setting_item("Ink", "GLCD_INK", "_GLCD_INK_", item.lcd == lcd_kind::colour);
}

bool paper_item(Print_item& item) {
    return setting_item("Paper", "GLCD_PAPER", "_GLCD_PAPER_", item.lcd == lcd_kind::colour);
}

// Accepted on every graphic kind, Toshiba included, whereas INK and PAPER need a colour display.
bool font_item(Print_item& item) {
    return setting_item("Font", "GLCD_FONT", "_GLCD_FONT", item.lcd != lcd_kind::alphanumeric);
}

// An item word: the word alone or, with a digit limit, followed by a count of 1 to the limit.
struct Item_word {
    std::string_view word;
    // Zero means that the word must stand alone, with no digits after it.
    int digit_limit;
    bool (*compile)(Print_item&);
};

// The array size must equal the number of rows. A spare row would be zero-filled: its empty word
// would match an empty item_text and its null handler would be called. The order of the rows is
// free, because the words are distinct and hold no digits, so no item can match two of them.
constexpr std::array<Item_word, 28> item_words = {{
    {"CSTR", 0, cstr_item},
    {"CLS", 0, cls_item},
    {"ESTR", 0, estr_item},
    {"INVERSE", 0, inverse_item},
    {"INK", 0, ink_item},
    {"PAPER", 0, paper_item},
    {"XOR", 0, xor_item},
    {"OR", 0, or_item},
    {"AT", 0, at_item},
    {"FONT", 0, font_item},
    {"STR", 0, str_item},
    {"STR$", 0, str_function_item},
    {"SDEC", 10, number_item<compile_sdec_modifier, '\0'>},
    {"SBIN", 32, number_item<compile_sbin_modifier, '\0'>},
    {"SHEX", 8, number_item<compile_shex_modifier, '\0'>},
    {"IBIN", 32, number_item<compile_bin_modifier, '%'>},
    {"ISBIN", 32, number_item<compile_sbin_modifier, '%'>},
    {"IHEX", 8, number_item<compile_hex_modifier, '$'>},
    {"ISHEX", 8, number_item<compile_shex_modifier, '$'>},
    {"IDEC", 10, number_item<compile_dec_modifier, '#'>},
    {"ISDEC", 10, number_item<compile_sdec_modifier, '#'>},
    {"HEX", 8, number_item<compile_hex_modifier, '\0'>},
    {"BIN", 32, number_item<compile_bin_modifier, '\0'>},
    {"DEC", 10, number_item<compile_dec_modifier, '\0'>},
    {"REP", 0, rep_item},
    {"RIGHT$", 0, substring_item<compile_right_string>},
    {"LEFT$", 0, substring_item<compile_left_string>},
    {"MID$", 0, substring_item<compile_mid_string>},
}};

// With the row DEC and its limit of 10, DEC and DEC10 match, while DEC0, DEC05 and DEC11 do not. A
// word that is refused here is not an error; it goes on to be tried as an expression or an
// operand.
bool matches(const Item_word& row, std::string_view word) {
    if (word.substr(0, row.word.size()) != row.word) return false;
    const std::string_view digits = word.substr(row.word.size());
    if (digits.empty()) return true;
    // The two-digit cap also keeps the count below from overflowing. With a limit of zero any
    // remainder is refused, which is how STR$ gets past the STR row to its own.
    if (row.digit_limit == 0 || digits.size() > 2 || digits[0] == '0') return false;
    int count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    return count <= row.digit_limit;
}

// The result points into the static table, or is null when the word is not an item word.
const Item_word* find_item_word(std::string_view word) {
    for (const Item_word& row : item_words)
        if (matches(row, word)) return &row;
    return nullptr;
}

// ---- Single operands: the low byte of the value into W0, then "Call __print" ----

void print_quoted(const Print_item&, const Value_record& quoted) {
    const std::string& text = quoted.text;
    const int length = quoted.aux;
    if (length >= 3) {
        // The label is built from the counter before new_string_constant is called, since the move
        // below has to name the string being created.
        const std::string label = "str__lb" + std::to_string(string_constant_counter);
        new_string_constant(text, length);
        request_library_routine("__print__code_string");
        if (access_upper_64k == 1)
            move_label_to_dword(label, w0);
        else
            move_label_to_word(label, w0);
        emit_call("__print__code_string");
        return;
    }
    // One or two characters are cheaper to print one by one than to store. The loop is bounded by
    // both the text and the recorded length, so an empty string emits nothing.
    for (std::size_t k = 0; k < text.size() && k < static_cast<std::size_t>(length); ++k) {
        // A repeated character is not loaded again: "AA" gives one load and two calls. This relies
        // on __print leaving W0 as it was.
        if (k == 0 || text[k] != text[k - 1])
            load_byte_constant(std::to_string(static_cast<unsigned char>(text[k])), w0);
        print_w0();
    }
}

void print_string_variable(const Print_item& item, const Value_record& string) {
    // A bracket after the name selects one character, which is printed as a byte and may carry a
    // sign. Without it the whole string is printed and the sign is not used.
    if (skip_blanks() == '[') {
        load_byte_array_element(type_byte, w0, 0);
        apply_sign(item.sign);
        print_w0();
        return;
    }
    // W1 walks through the string from its address up to the zero byte. The test comes before the
    // call, so an empty string prints nothing, and __print has to preserve W1 for the loop to
    // work.
    load_immediate_to_word(string.text, "WREG1");
    emit_label("1");
    emit_instruction("Mov.b [W1++], W0");
    emit_instruction("Cp0.b W0");
    // Labels 1 and 2 are the assembler's local numeric labels, where f looks forward and b back,
    // so the same pair can be emitted again for the next string.
    emit_bra_z("2f");
    print_w0();
    emit_bra("1b");
    emit_label("2");
}

// The sign is applied while compiling, in unsigned 32-bit arithmetic that wraps, and then the low
// byte is kept. For 300 that is 44; for -5 it is 0xFFFFFFFB, giving 251.
void print_constant(std::uint32_t value, char sign) {
    if (sign == '-') value = 0u - value;
    if (sign == '~') value = ~value;
    load_byte_constant(std::to_string(value & 0xFFu), w0);
    print_w0();
}

void print_float_constant(const Print_item& item, const Value_record& constant) {
    print_constant(static_cast<std::uint32_t>(split_float_constant(constant.text)), item.sign);
}

void print_int_constant(const Print_item& item, const Value_record& constant) {
    print_constant(parse_integer_literal(constant.text), item.sign);
}

template <void (*load_element)(Type_code, const std::string&, std::int32_t)>
void print_element(const Print_item& item, const Value_record&) {
    // The element is requested as a byte whatever the array's type, so the sign works on the
    // reduced value.
    load_element(type_byte, w0, 0);
    apply_sign(item.sign);
    print_w0();
}

void load_float_element(Type_code type, const std::string& destination, std::int32_t bit) {
    load_float_array_element(0, type, destination, bit);
}

using Byte_generator = void (*)(const std::string&, const std::string&);
using Prefixed_byte_generator = void (*)(const std::string&, const std::string&, bool source_signed,
                                         bool dest_signed);

// A real's byte goes into W0 as an unsigned byte, which is what W0 holds.
void convert_float_to_unsigned_byte(const std::string& src, const std::string& dst) {
    convert_float_to_byte_by_sign(src, dst, false);
}
void convert_double_to_unsigned_byte(const std::string& src, const std::string& dst) {
    convert_double_to_byte_by_sign(src, dst, false);
}

// The variable (its low byte where the generators take bytes) negated, complemented or moved
// into W0.
template <Prefixed_byte_generator negate, Prefixed_byte_generator complement, Byte_generator move>
void print_variable(const Print_item& item, const Value_record& variable) {
    // The signed generators read the variable directly and write W0, so the variable is never
    // changed. The signedness of the source comes from its record, while W0 counts as unsigned.
    const std::string& name = variable.text;
    if (item.sign == '-')
        negate(name, w0, variable.is_signed, w0_signed);
    else if (item.sign == '~')
        complement(name, w0, variable.is_signed, w0_signed);
    else
        move(name, w0);
    print_w0();
}

void print_bit(const Print_item& item, const Value_record& bit_value) {
    const std::string& name = bit_value.text;
    // For a bit operand the record's aux field holds the bit number within the register or
    // variable named by text.
    const auto bit = static_cast<std::uint8_t>(bit_value.aux);
    if (item.sign == '-')
        negate_bit_to_byte(name, bit, w0, false, w0_signed);
    else if (item.sign == '~')
        complement_bit_to_byte(name, bit, w0, false, w0_signed);
    else
        move_bit_to_byte(name, bit, w0);
    print_w0();
}

// The zero-terminated string stored at a label.
void print_label(const Print_item&, const Value_record& label) {
    request_library_routine("__print__code_string");
    // With access to the upper 64K the label is loaded as a 32-bit address, which takes W0 and W1;
    // otherwise 16 bits in W0 are enough.
    if (access_upper_64k == 1)
        move_label_to_dword(label.text, w0);
    else
        move_label_to_word(label.text, w0);
    emit_call("__print__code_string");
}

struct Operand_row {
    Type_code type;
    void (*print)(const Print_item&, const Value_record&);
};

// Words and dwords may use byte generators because the low byte lies at the variable's own address
// and the low byte of a negated or complemented value depends on nothing above it: 0x1234 negated
// is 0xEDCC, and 0x34 negated is 0xCC. Reals have no such byte and must be converted.
constexpr Operand_row operand_rows[] = {
    {type_quoted_string, print_quoted},
    {type_string, print_string_variable},
    {type_float_constant, print_float_constant},
    {type_int_constant, print_int_constant},
    {type_byte_array, print_element<load_byte_array_element>},
    {type_word_array, print_element<load_word_array_element>},
    {type_dword_array, print_element<load_dword_array_element>},
    {type_float_array, print_element<load_float_element>},
    {type_byte, print_variable<negate_byte_to_byte, complement_byte_to_byte, move_byte_to_byte>},
    {type_word, print_variable<negate_word_to_byte, complement_word_to_byte, move_byte_to_byte>},
    {type_dword, print_variable<negate_byte_to_byte, complement_byte_to_byte, move_byte_to_byte>},
    {type_float, print_variable<negate_float_to_byte, complement_float_to_byte,
                                convert_float_to_unsigned_byte>},
    {type_double, print_variable<negate_double_to_byte, complement_double_to_byte,
                                 convert_double_to_unsigned_byte>},
    {type_bit, print_bit},
    {type_label, print_label},
};

// The text as written in the source is passed along for the message, used when no row has the
// operand's type.
bool print_operand(const Print_item& item, const Value_record& operand,
                   const std::string& written) {
    for (const Operand_row& row : operand_rows)
        if (row.type == operand.type) {
            row.print(item, operand);
            return true;
        }
    report_error_text_pass3(error_code::unsupported_type, written);
    return false;
}

// A keyword: the built-in's result as a byte in W0. One the source switch does not serve is
// compiled as the one-operand expression it is; a keyword that names no function is refused
// with its text.
bool print_builtin(const Print_item& item, const std::string& name) {
    // Both are saved because compile_function_source may move the scan position and may report an
    // error before it returns false.
    const int start = scan_pos;
    const std::uint8_t had_error = line_has_error;
    if (!compile_function_source(name, type_byte, w0, 0)) {
        // A false result has two meanings. If the error flag changed, the message is already out;
        // otherwise the name was simply not served and may still be compiled as an expression.
        if (line_has_error != had_error) return false;
        if (!is_builtin_function_name(name)) {
            report_error_text_pass3(error_code::unsupported_type, name);
            return false;
        }
        // The expression parser has to see the function's name again, so the scan goes back to
        // where it began.
        scan_pos = start;
        compile_expression(type_byte, w0, 0, false);
    }
    apply_sign(item.sign);
    print_w0();
    return true;
}

bool is_macro_name(const std::string& word) {
    // A quoted text is never taken for a macro, even if it spells a macro's name.
    return !word.empty() && item_is_quoted == 0 && find_macro(0, word);
}

// {macro}: its byte result printed; the brace is behind the scan position.
bool print_macro_result(const std::string& name) {
    read_item_word();
    // The result is asked for as a byte in W0, ready for __print. The call to __print waits until
    // the closing brace has been found, so a missing brace prints nothing.
    compile_macro_call(1, name, type_byte, false, w0, 0);
    if (skip_blanks() != '}') {
        report_error_pass3(error_code::macro_brace_missing);
        return false;
    }
    ++scan_pos;
    print_w0();
    return true;
}

bool print_single_operand(Print_item& item) {
    const char sign = skip_sign_char();
    // Any other sign character is skipped without being recorded, as it does not change the value.
    if (sign == '-' || sign == '~') item.sign = sign;
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        Value_record result;
        if (!call_procedure_for_value(0, result)) return false;
        return print_operand(item, result, result.text);
    }
    // Keywords are caught while the name is only peeked, because print_builtin hands the scan
    // position to routines of its own.
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0)
        return print_builtin(item, item_text);
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) return true; // an empty item prints nothing
    // Copied because item_text is shared scanner state that later reads overwrite.
    const std::string written = item_text;
    const std::uint8_t had_error = line_has_error;
    const Value_record operand = resolve_value_or(type_unresolved, 1, item_text);
    // Comparing with the flag's earlier value lets an operand be compiled even when the line
    // already had an error before it.
    if (line_has_error != had_error) return false;
    return print_operand(item, operand, written);
}

} // namespace

// The order of the tests matters: an item word is recognised before an expression is tried, so a
// variable spelled like DEC or BIN8 cannot be printed by its bare name.
bool compile_print_item(std::int32_t lcd) {
    declare_system_variable("BPF");
    Print_item item{lcd};
    const char first = skip_blanks();
    if (first == 0 || is_statement_end_char(first) || first == ',')
        return true; // an empty item prints nothing
    if (first == '@' || first == '#') {
        select_lcd();
        ++scan_pos;
        return compile_plain_number_output(0, "", lcd_output);
    }
    peek_dotted_item();
    // Looked for before the brace is skipped, so a macro found at this point was written without
    // one.
    if (is_macro_name(item_text)) {
        report_error_text_pass3(error_code::macro_needs_braces, item_text);
        return false;
    }
    if (first == '{') {
        ++scan_pos;
        peek_dotted_item();
        if (is_macro_name(item_text)) return print_macro_result(item_text);
    }
    if (item_is_quoted == 0)
        if (const Item_word* row = find_item_word(item_text)) return row->compile(item);

    // The sign is skipped just for the count. For -A+B the scan then returns to the sign, so that
    // the expression is compiled with it; a lone -A goes to print_single_operand, which reads the
    // sign itself.
    const int sign_pos = scan_pos;
    skip_sign_char();
    if (prescan_expression() > 1) {
        scan_pos = sign_pos;
        compile_expression(type_byte, w0, 0, false);
        print_w0();
        return true;
    }
    scan_pos = sign_pos;
    return print_single_operand(item);
}

void compile_print() {
    // Nothing may be claimed or declared for a display that cannot print, so this test comes
    // first.
    if (refuse_display_without_routine("PRINT", "__print")) return;
    claim_lcd_lines();
    emit_source_marker();
    declare_system_variable("__OSM");
    mode_variable_loaded = 0;
    request_library_routine("__print");
    if (lcd_type != lcd_kind::alphanumeric) {
        declare_graphic_position();
        if (lcd_type == lcd_kind::colour) declare_colour_variables();
        define_lcd_requests({"GLCD_PRINT", "GLCD_HELPERS"});
    } else {
        define_lcd_requests({"ALCD_PRINT", "ALCD_HELPERS"});
    }
    item_count = 0;
    for (;;) {
        if (!compile_print_item(lcd_type)) return;
        // The separator is noted before expect_comma_or_end can move past it, since afterwards the
        // end of the statement could not be told from a comma.
        const char c = skip_blanks();
        if (!expect_comma_or_end()) return;
        // The last test covers a comma at the end of the line: no further item is started there.
        if (c == 0 || is_statement_end_char(c) || scan_pos >= line_length) return;
    }
}
