/*
 * Turns one item of a serial output list into instructions that send its bytes. The entry point
 * tries the fixed words first, then takes a leading sign and picks one of four paths: an
 * expression, a procedure result, a built-in keyword or a plain operand. Each path brings the
 * value into W0, one byte at a time, and calls the command's routine, or hands an address or
 * number to a library sender. The paths share the global scan position, the last item read and the
 * line's error flag, so the order of peeking, rewinding and reading matters.
 */
#include "compiler/io/Output_item_list.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Lcd_constant_cursor.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w4 = "WREG4";

// What one item is compiled for: the command's target and byte routine, and the sign written
// before the item ('-', '~' or none).
struct Item {
    std::uint8_t target;
    // Held by reference, so the caller's string has to outlive the item.
    const std::string& routine;
    // Stays empty while the fixed words are tried; compile_output_item_list fills it in only
    // afterwards.
    char sign = '\0';
};

void send_w0(const Item& item) {
    emit_call(item.routine);
}

// The bytes of a value already known, least significant first.
void send_constant_bytes(const Item& item, std::uint32_t value, int bytes) {
    // The value 0x1234 with two bytes sends 0x34 (52) and then 0x12 (18).
    for (int k = 0; k < bytes; ++k) {
        load_byte_constant(std::to_string((value >> (8 * k)) & 0xFFu), w0);
        send_w0(item);
    }
}

// 1, 2 or 4 bytes by the size of a magnitude.
int bytes_for(std::uint32_t magnitude) {
    // There is no three-byte form: 255 takes one byte, 256 takes two and 65536 already takes four.
    return magnitude <= 0xFFu ? 1 : magnitude <= 0xFFFFu ? 2 : 4;
}

// The named byte parts of a value in RAM or in the W registers, each moved into W0 and sent.
void send_parts(const Item& item, const std::string& name, int bytes) {
    // Each pass adds one H to the name, so a four-byte variable X is sent as X, XH, XHH and XHHH.
    std::string part = name;
    for (int k = 0; k < bytes; ++k) {
        move_byte_to_byte(part, w0);
        send_w0(item);
        part += 'H';
    }
}

// The byte parts of W4 upward: WREG4, WREG4H, WREG5, WREG5H ...
void send_registers(const Item& item, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        // Two bytes share a register: k = 3 gives WREG5 and, being odd, its high half WREG5H.
        // Eight bytes end at WREG7H.
        const std::string reg = "WREG" + std::to_string(4 + k / 2);
        move_byte_to_byte(k % 2 == 0 ? reg : reg + "H", w0);
        send_w0(item);
    }
}

// The same moves as the element rows write them.
void send_element_registers(const Item& item, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        const std::string reg = "WREG" + std::to_string(4 + k / 2);
        emit_instruction("Mov.b " + (k % 2 == 0 ? reg : reg + "H") + ",WREG");
        send_w0(item);
    }
}

// The sign applied to a byte in the register, which holds a value of the given sign.
void apply_byte_sign(char sign, const std::string& reg, bool is_signed) {
    // Works in place, source and destination being the same register. Without a sign no code is
    // written.
    if (sign == '-') negate_byte_to_byte(reg, reg, is_signed, is_signed);
    if (sign == '~') complement_byte_to_byte(reg, reg, is_signed, is_signed);
}

// Only reports. The callers return true after it, so the rest of the list is still compiled, but
// nothing is sent for this item.
void refuse_float_complement() {
    report_error_pass3(error_code::float_complement);
}

// Has to come before the call of a library sender, which finds its device through the selector and
// not through item.routine.
void load_selector(const Item& item) {
    emit_output_mode_load(item.target);
}

// W0 (or W0:W1 where code memory reaches past 64K) := the address of a code-memory label.
void load_code_address(const std::string& label) {
    if (access_upper_64k == 1)
        move_label_to_dword(label, w0);
    else
        move_label_to_word(label, w0);
}

// Expects the text's address already loaded by load_code_address. The request goes with the call
// so that the routine is there to be called.
void call_code_string_out() {
    request_library_routine("__code_string__out");
    emit_call("__code_string__out");
}

// ---- The fixed words ----

bool is_macro_name(const std::string& word) {
    return !word.empty() && word[0] != '$' && find_macro(0, word);
}

// Compares whole words, so a longer name that merely begins with OR or INK is still free for an
// operand.
bool is_refused_word(std::string_view word) {
    static constexpr std::array<std::string_view, 7> refused = {"INVERSE", "XOR",   "OR",  "FONT",
                                                                "INK",     "PAPER", "STR$"};
    for (std::string_view r : refused)
        if (r == word) return true;
    return false;
}

bool compile_modifier(const Item& item, const Modifier_word& m, bool prefixed) {
    load_selector(item);
    if (prefixed) {
        request_library_routine("__send__byte_");
        // For IHEX the prefix is '$', so 36 is loaded and sent before any digit.
        load_byte_constant(std::to_string(static_cast<int>(m.prefix)), w0);
        emit_call("__send__byte_");
        ++scan_pos; // over the I, onto the base modifier and its count
    }
    // The scan position is on the modifier word itself here, in both forms; the modifier's own
    // compiler reads the word and its count.
    return m.compile(0, "", item.target);
}

bool compile_cls_item(const Item& item) {
    scan_pos += 3;
    define_request_symbol(request_symbol_name("GEN_CLS"));
    load_selector(item);
    // The clear routine's other entry clears the LCD print state, so it is always declared.
    declare_system_variable("BPF");
    request_library_routine("__gen__cls");
    emit_call("__gen__cls");
    return true;
}

bool compile_at_item(const Item& item) {
    scan_pos += 2;
    load_selector(item);
    // A cursor position known at compile time is tried first and completes the item. Otherwise
    // both operands are loaded below, which needs the scan position still before the first one.
    if (!is_library_routine_suppressed("__const_cursor") &&
        emit_constant_lcd_cursor("__const_cursor"))
        return true;
    // The first operand waits in W6 while the second is worked out into W0; __cursor takes them
    // from there.
    if (!load_operand(type_byte, "WREG6", 0)) return false;
    if (!expect_comma()) return false;
    if (!load_operand(type_byte, w0, 0)) return false;
    request_library_routine("__cursor");
    emit_call("__cursor");
    return true;
}

bool compile_substring_item(const Item& item, const std::string& word) {
    // The size includes the '$', so RIGHT$ moves the scan by six. The caller lets only the three
    // substring words in, which is why MID$ needs no test of its own.
    scan_pos += static_cast<int>(word.size());
    load_selector(item);
    if (word == "RIGHT$") return compile_right_string(true);
    if (word == "LEFT$") return compile_left_string(true);
    return compile_mid_string(true);
}

// The items that start with a fixed word or character, with the macro calls. True with
// handled set when the item was one of them.
bool compile_fixed_item(const Item& item, bool& handled) {
    // Set at the start so that every early return below, errors included, counts as handled. Only
    // the fall-through at the end clears it.
    handled = true;
    const char first = skip_blanks();
    if (first == '@' || first == '#') {
        load_selector(item);
        ++scan_pos;
        return compile_plain_number_output(0, "", item.target);
    }
    // Looks at the word without moving the scan position, which is why each branch that uses the
    // word steps over it by its length.
    std::string word = word_at_scan();
    // A macro name outside braces is an error here, before it could be taken for an operand. The
    // braced form follows.
    if (is_macro_name(word)) {
        report_error_text_pass3(error_code::macro_needs_braces, word);
        return false;
    }
    if (first == '{') {
        ++scan_pos;
        skip_blanks();
        word = word_at_scan();
        if (is_macro_name(word)) {
            scan_pos += static_cast<int>(word.size());
            // The result is asked for as a byte in W0, so a macro item sends exactly one byte.
            compile_macro_call(1, word, type_byte, false, w0, 0);
            if (skip_blanks() != '}') {
                report_error_pass3(error_code::macro_brace_missing);
                return false;
            }
            ++scan_pos;
            load_selector(item);
            send_w0(item);
            return true;
        }
    }

    if (is_refused_word(word)) {
        // Takes the word from the line as the user wrote it, so the message shows their spelling.
        // It must be cut out before the scan position moves on.
        const std::string written =
            line_as_written.substr(static_cast<std::size_t>(scan_pos), word.size());
        scan_pos += static_cast<int>(word.size());
        report_error_text_pass3(error_code::text,
                                written + " is an unsupported modifier with this command");
        return false;
    }
    if (const Modifier_word* m = find_modifier(word)) return compile_modifier(item, *m, false);
    if (word.size() > 1 && word[0] == 'I')
        if (const Modifier_word* m = find_modifier(std::string_view(word).substr(1)))
            return compile_modifier(item, *m, true);

    if (word == "CLS") return compile_cls_item(item);
    if (word == "CSTR") {
        load_selector(item);
        return compile_cstr_output_item(0, "", 0, 1);
    }
    if (word == "ESTR") {
        load_selector(item);
        return compile_estr_output_item(0, "", item.target);
    }
    if (word == "STR") {
        load_selector(item);
        return compile_str_output_item(0, item.target, item.routine);
    }
    if (word == "AT") return compile_at_item(item);
    if (word == "REP") {
        load_selector(item);
        return compile_rep_modifier(0, "", item.target);
    }
    if (word == "RIGHT$" || word == "LEFT$" || word == "MID$")
        return compile_substring_item(item, word);
    // The word is still unread at this point, so the caller can read it again as an operand.
    handled = false;
    return true;
}

// ---- Operands ----

bool send_quoted(const Item& item, const Value_record& quoted) {
    const std::string& text = quoted.text;
    const int length = quoted.aux;
    // From three characters on, the text is stored in code memory and sent by one library call;
    // one or two characters are cheaper to send directly.
    if (length >= 3) {
        load_selector(item);
        // The label is built from the counter before the text is registered, because both have to
        // carry the same number.
        const std::string label = "str__lb" + std::to_string(string_constant_counter);
        new_string_constant(text, length);
        load_code_address(label);
        call_code_string_out();
        return true;
    }
    // Bounded by both the stored text and its recorded length; an empty text sends nothing.
    for (std::size_t k = 0; k < text.size() && k < static_cast<std::size_t>(length); ++k) {
        if (k == 0 || text[k] != text[k - 1])
            load_byte_constant(std::to_string(static_cast<unsigned char>(text[k])), w0);
        send_w0(item);
    }
    return true;
}

bool send_string_variable(const Item& item, const std::string& text) {
    // A bracket after the name selects one character, sent as a single byte; without it the whole
    // string goes out.
    if (skip_blanks() == '[') {
        load_byte_array_element(type_byte, w0, 0);
        apply_byte_sign(item.sign, w0, false);
        send_w0(item);
        return true;
    }
    // W1 walks through the string up to its zero byte. The test comes before the call, so the
    // terminator is not sent and an empty string sends nothing. Labels 1 and 2 are local numeric
    // ones, reached as 1b and 2f, so they can be repeated for each string item.
    load_immediate_to_word(text, "WREG1");
    emit_label("1");
    emit_instruction("Mov.b [W1++], W0");
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    send_w0(item);
    emit_bra("1b");
    emit_label("2");
    return true;
}

bool send_float_constant(const Item& item, const std::string& text) {
    if (item.sign == '~') {
        refuse_float_complement();
        return true;
    }
    // The minus goes into the text before it is split, so the pattern is already negative and no
    // code is needed to negate it.
    split_float_constant(item.sign == '-' ? "-" + text : text);
    send_constant_bytes(item, float_constant_parts.bits, 4);
    return true;
}

bool send_int_constant(const Item& item, const std::string& text) {
    std::uint32_t k = parse_integer_literal(text);
    // The size is taken before the sign is applied, so a sign does not widen the item: 5 takes one
    // byte, -5 becomes 0xFFFFFFFB and sends only 251, and ~5 sends 250.
    const int bytes = bytes_for(k);
    if (item.sign == '-') k = 0u - k;
    if (item.sign == '~') k = ~k;
    send_constant_bytes(item, k, bytes);
    return true;
}

// Without a sign nothing is moved from source to dest, so a caller passing two different registers
// would find dest unset. The callers here pass W4 for both; dword_sign works the same way.
void word_sign(char sign, const std::string& source, const std::string& dest, bool is_signed) {
    if (sign == '-') negate_word_to_word(source, dest, is_signed, is_signed);
    if (sign == '~') complement_word_to_word(source, dest, is_signed, is_signed);
}

void dword_sign(char sign, const std::string& source, const std::string& dest, bool is_signed) {
    if (sign == '-') negate_dword_to_dword(source, dest, is_signed, is_signed);
    if (sign == '~') complement_dword_to_dword(source, dest, is_signed, is_signed);
}

// The variables of more than one byte: without a sign their byte parts are sent as they lie,
// with one the negated or complemented value from W4 upward. A float or double has no
// complement.
using Sign_generator = void (*)(const std::string&, const std::string&, bool source_signed,
                                bool dest_signed);

// A null complement marks a type that cannot be complemented; send_wide_variable tests for it
// before calling.
struct Wide_variable {
    Type_code type;
    int bytes;
    Sign_generator negate;
    Sign_generator complement;
};

// send_operand searches this table before its switch, so a type listed here never reaches a case
// there. Eight bytes from W4 fill W4 to W7, which are the last registers the byte routines keep.
constexpr Wide_variable wide_variables[] = {
    {type_word, 2, negate_word_to_word, complement_word_to_word},
    {type_dword, 4, negate_dword_to_dword, complement_dword_to_dword},
    {type_float, 4, negate_float_to_float, nullptr},
    {type_double, 8, negate_double_to_double, nullptr},
    {type_qword, 8, negate_quad_to_quad, complement_quad_to_quad},
};

void send_wide_variable(const Item& item, const Wide_variable& v, const Value_record& operand) {
    const std::string& text = operand.text;
    if (item.sign == '\0') {
        send_parts(item, text, v.bytes);
        return;
    }
    const Sign_generator generate = item.sign == '-' ? v.negate : v.complement;
    if (generate == nullptr) {
        refuse_float_complement();
        return;
    }
    // The result goes to W4 and not back to the variable, so sending -X leaves X unchanged.
    generate(text, w4, operand.is_signed, operand.is_signed);
    send_registers(item, v.bytes);
}

bool send_operand(const Item& item, const Value_record& operand) {
    const std::string& text = operand.text;
    const Type_code type = operand.type;
    const char sign = item.sign;
    for (const Wide_variable& v : wide_variables)
        if (v.type == type) {
            send_wide_variable(item, v, operand);
            return true;
        }
    switch (type) {
    case type_quoted_string:
        return send_quoted(item, operand);
    case type_string:
        return send_string_variable(item, text);
    case type_float_constant:
        return send_float_constant(item, text);
    case type_int_constant:
        return send_int_constant(item, text);
    case type_byte_array:
        // The element loaders get no array name or subscript as arguments; they work from the
        // state the operand read has left, so nothing may be scanned in between.
        load_byte_array_element(type_byte, w0, 0);
        apply_byte_sign(sign, w0, operand.is_signed);
        send_w0(item);
        return true;
    case type_word_array:
        // Wider elements are held in W4 because W0 is overwritten by each byte on its way out.
        load_word_array_element(type_word, w4, 0);
        word_sign(sign, w4, w4, operand.is_signed);
        send_element_registers(item, 2);
        return true;
    case type_dword_array:
        load_dword_array_element(type_dword, w4, 0);
        dword_sign(sign, w4, w4, operand.is_signed);
        send_element_registers(item, 4);
        return true;
    case type_float_array:
        load_float_array_element(0, type_float, w4, 0);
        if (sign == '-') negate_float_to_float(w4, w4, operand.is_signed, operand.is_signed);
        // Returns before the send, so a complemented float element puts no bytes out.
        if (sign == '~') {
            complement_float_to_float(w4, w4, operand.is_signed, operand.is_signed);
            return true;
        }
        send_element_registers(item, 4);
        return true;
    case type_byte:
        // The sign is worked into the move from the variable to W0, which leaves the variable
        // itself unchanged.
        if (sign == '-')
            negate_byte_to_byte(text, w0, operand.is_signed, operand.is_signed);
        else if (sign == '~')
            complement_byte_to_byte(text, w0, operand.is_signed, operand.is_signed);
        else
            move_byte_to_byte(text, w0);
        send_w0(item);
        return true;
    case type_bit:
        // The aux field is the bit number. A sign then acts on the whole byte made from the bit,
        // not on the single bit.
        move_bit_to_byte(text, static_cast<std::uint8_t>(operand.aux), w0);
        apply_byte_sign(sign, w0, false);
        send_w0(item);
        return true;
    case type_label:
        load_selector(item);
        request_library_routine("__code_string__out");
        load_code_address(text);
        apply_byte_sign(sign, w0, false);
        emit_call("__code_string__out");
        return true;
    default:
        // The empty item among them: nothing is sent.
        return true;
    }
}

// An expression of more than one operand, its sign (if any) left in it: a constant is sent
// in the bytes its size takes (a negative one by its magnitude), any other at the widest
// kind it holds.
bool send_expression(const Item& item) {
    if (constant_float_expression != 0) {
        send_constant_bytes(item, eval_float_constant_pattern(), 4);
        return true;
    }
    if (constant_int_expression != 0) {
        const std::uint32_t v = eval_int_constant_expression();
        // Steps back onto the separator, as eval_float_constant_pattern does for its own
        // evaluator.
        --scan_pos;
        // With a leading sign, -100-200 is sized by its magnitude 300 and sends two bytes, 212 and
        // 254. Without one, 5-10 is sized as the unsigned 0xFFFFFFFB and sends four. The sign is
        // already part of v and must not be applied again.
        const bool negative = item.sign != '\0' && static_cast<std::int32_t>(v) < 0;
        send_constant_bytes(item, v, bytes_for(negative ? 0u - v : v));
        return true;
    }
    // The count returned must match what was left from W4 upward, since it alone decides how many
    // registers are sent.
    send_registers(item, compile_widest_expression_to_w4());
    return true;
}

// A keyword: the built-in's result as a byte in W0. One the source switch does not serve is
// compiled as the one-operand expression it is; a keyword that is no function is refused.
bool send_builtin(const Item& item, const std::string& name) {
    const int start = scan_pos;
    // A false result below means either an error or a keyword the switch does not serve. Comparing
    // the flag with its earlier value tells them apart, without blaming this item for an error
    // already on the line.
    const std::uint8_t had_error = line_has_error;
    if (!compile_function_source(name, type_byte, w0, 0)) {
        if (line_has_error != had_error) return false;
        // The failed attempt may have moved the scan, and compile_expression has to read the
        // keyword again from its start.
        scan_pos = start;
        if (!is_builtin_function_name(name)) {
            report_error_text_pass3(error_code::unsupported_type, name);
            return false;
        }
        compile_expression(type_byte, w0, 0, false);
    }
    // The start position lies after the sign, so the expression never sees it and it has to be
    // applied here.
    apply_byte_sign(item.sign, w0, false);
    send_w0(item);
    return true;
}

} // namespace

std::uint32_t eval_float_constant_pattern() {
    // The computed value goes through text so that it is split in the same way as a written
    // constant. The parts are a shared global that the next split overwrites, so the bits are read
    // at once.
    const std::string text = format_general_15(eval_float_constant_expression());
    --scan_pos; // the evaluator stops one character past the expression
    split_float_constant(text);
    return float_constant_parts.bits;
}

int compile_widest_expression_to_w4() {
    const Type_code working = working_type();
    if (working == type_double) {
        compile_expression(type_double, w4, 0, false);
        return 8;
    }
    // Any working type other than double and word counts as four bytes, in W4 and W5; a new kind
    // of another size would need its own branch.
    if (working != type_word) {
        compile_expression(working, w4, 0, false);
        return 4;
    }
    compile_expression(type_word, w4, 0, false);
    return 2;
}

bool compile_output_item_list(std::uint8_t target, const std::string& routine) {
    Item item{target, routine};
    const char first = skip_blanks();
    if (first == 0 || is_statement_end_char(first) || first == ',' || first == ']')
        return true; // an empty item sends nothing
    bool handled = false;
    // Fixed words come before operand names, so DEC3 is the modifier even where a variable has
    // that name.
    const bool fixed = compile_fixed_item(item, handled);
    if (handled) return fixed;

    // Kept for the rewind below. In -A+B the parser must see the minus so that it applies to A
    // alone; for a single operand such as -A the sign stays skipped and is applied through
    // item.sign.
    const int sign_pos = scan_pos;
    const char found = skip_sign_char();
    if (found == '-' || found == '~') item.sign = found;
    if (prescan_expression() > 1) {
        scan_pos = sign_pos;
        return send_expression(item);
    }

    // Only peeks, so the procedure and keyword paths still find the scan position before the item.
    // The quoted test keeps a text that spells a keyword from being taken for one.
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        // The result comes back as an ordinary value record, so it is sent by the same code as a
        // variable of its type.
        Value_record result;
        if (!call_procedure_for_value(0, result)) return false;
        return send_operand(item, result);
    }
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0)
        return send_builtin(item, item_text);

    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) return true; // an empty item sends nothing
    const std::uint8_t had_error = line_has_error;
    const Value_record operand = resolve_value_or(type_unresolved, 1, item_text);
    // An operand that failed to resolve stops here, before any code is written for it.
    if (line_has_error != had_error) return false;
    return send_operand(item, operand);
}

namespace {

// No word in the table is the beginning of another, so the order of the rows does not affect the
// lookup.
constexpr std::array<Modifier_word, 6> modifier_words = {{
    {"HEX", 8, compile_hex_modifier, '$'},
    {"BIN", 32, compile_bin_modifier, '%'},
    {"DEC", 10, compile_dec_modifier, '#'},
    {"SDEC", 10, compile_sdec_modifier, '#'},
    {"SBIN", 32, compile_sbin_modifier, '%'},
    {"SHEX", 8, compile_shex_modifier, '$'},
}};

} // namespace

// The modifier a whole word names ("DEC", "DEC1" ... "DEC10"), or none: a larger count makes
// the word an operand name.
const Modifier_word* find_modifier(std::string_view word) {
    for (const Modifier_word& m : modifier_words) {
        if (word.substr(0, m.word.size()) != m.word) continue;
        const std::string_view digits = word.substr(m.word.size());
        if (digits.empty()) return &m;
        // Turns away DEC0, DEC05 and DEC100. With at most two characters left, the count below
        // cannot overflow.
        if (digits.size() > 2 || digits[0] == '0') continue;
        int count = 0;
        bool all_digits = true;
        for (char c : digits) {
            if (c < '0' || c > '9') all_digits = false;
            // A character that is no digit spoils the count, but all_digits then keeps it from
            // being used.
            count = count * 10 + (c - '0');
        }
        // DEC10 gives 10 and is accepted, DEC11 is over the limit and finds no modifier. The
        // pointer leads into the constant table, so it stays valid and is not the caller's to
        // free.
        if (all_digits && count >= 1 && count <= m.limit) return &m;
    }
    return nullptr;
}
