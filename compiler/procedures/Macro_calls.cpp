/*
 * Turns a use of a user's macro, as a statement or inside an expression, into the macro's call
 * line and the symbol lines that describe its parameters and result. compile_macro_call reads the
 * operands from left to right into one Call, which gathers the call line and an Entry for each
 * accepted parameter. An operand that needs computing is compiled into a temporary while it is
 * read, so its code stands ahead of the call. The description, the return block and the call line
 * follow in that order. The readers share the scanner's item_text and scan_pos, so a reader that
 * declines an operand must leave the position where the next one can start.
 */
#include "compiler/procedures/Macro_calls.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Joins several lines into the text of a single emit_directive_line call.
const char* const crlf = "\r\n";

// The kind numbers of the parameter description and of "Return_Type" that the macro library
// reads; they are not the symbol table's type codes.
namespace kind {
// The numbers are written into the output as prm_<n>, Return_Type and lst_prm_type, so changing
// one here changes what a macro's text compares against. The numbering has gaps (14, 17 to 21, 25,
// 29, 30 and 34) that must not be closed up.
inline constexpr int bit = 1;
inline constexpr int byte = 2;
inline constexpr int word = 3;
inline constexpr int dword = 4;
inline constexpr int float_value = 5;
inline constexpr int label = 6;
inline constexpr int quoted_string = 7;
inline constexpr int small_constant = 8;
inline constexpr int string = 9;
inline constexpr int negated_small_constant = 10;
inline constexpr int signed_byte = 11;
inline constexpr int signed_word = 12;
inline constexpr int signed_dword = 13;
inline constexpr int negated_word_constant = 15;
inline constexpr int word_constant = 16;
inline constexpr int whole_byte_array = 22;
inline constexpr int whole_word_array = 23;
inline constexpr int whole_dword_array = 24;
inline constexpr int whole_signed_word_array = 26;
inline constexpr int whole_signed_dword_array = 27;
inline constexpr int whole_float_array = 28;
inline constexpr int negated_large_constant = 31;
inline constexpr int large_constant = 32;
inline constexpr int float_constant = 33;
inline constexpr int double_value = 35;
} // namespace kind

// Marks an entry without a bit number; write_description leaves out the _bit line for it, so bit 0
// remains a real value.
inline constexpr int no_bit = 255;

// What the description says of one parameter.
struct Entry {
    int kind = 0;
    int bit = no_bit;
    // The element count for an array or one of its elements, the declared size less one for a
    // string; 0 means that no _lng line is written.
    std::int32_t length = 0;
};

// One call's parameters as they are read.
struct Call {
    std::string name;
    std::string line; // "    <name> " and the passed operands, each followed by ","
    std::vector<Entry> entries;
    // The parameter just read: what goes into the call line, and whether it is a plain
    // variable (the last one's operand text and bit go into the description).
    std::string passed;
    // Set again for each parameter, so after the list it speaks of the last one. A value that went
    // through a temporary or is a constant leaves it false, and the macro then gets
    // <name>_lst_prm=0.
    bool plain = false;
    int plain_kind = 0;
    int plain_bit = no_bit;

    // Adds an entry without touching passed: the entry counts as a parameter even if no operand
    // text follows, as after a complemented float variable.
    void add(int k, int bit = no_bit, std::int32_t length = 0) {
        entries.push_back({k, bit, length});
    }
    void pass_plain(int k, const std::string& text, int bit = no_bit) {
        add(k, bit);
        passed = text;
        plain = true;
        plain_kind = k;
        plain_bit = bit;
    }
};

// The return block: what the macro's text stores its result by.
std::string return_block(std::uint8_t in_expression, const std::string& name,
                         std::uint8_t destination_type, bool is_signed,
                         const std::string& destination_name, std::int32_t destination_bit) {
    // Without macro parameter support the block is empty. A statement call gets just
    // <name>_Return=0 and ignores the destination arguments. For a signed word destination "total"
    // in an expression, the text is Return_Type=12, Return_Var=total and <name>_Return=1.
    if (macro_params_enabled != 1) return "";
    if (in_expression == 0) return name + "_Return=0";
    int n = 0;
    switch (destination_type) {
    case type_bit:
        n = kind::bit;
        break;
    case type_byte:
    case type_byte_array:
        n = is_signed ? kind::signed_byte : kind::byte;
        break;
    case type_word:
    case type_word_array:
        n = is_signed ? kind::signed_word : kind::word;
        break;
    case type_dword:
    case type_dword_array:
        n = is_signed ? kind::signed_dword : kind::dword;
        break;
    case type_float:
    case type_float_array:
        n = kind::float_value;
        break;
    case type_double:
        n = kind::double_value;
        break;
    case type_string:
        n = kind::string;
        break;
    default:
        // A destination type with no kind number gives an empty block, so not even the
        // <name>_Return line is written.
        return "";
    }
    std::string r = "Return_Type=" + std::to_string(n) + crlf + "Return_Var=" + destination_name;
    if (n == kind::bit)
        r += crlf + std::string("Return_BitNum=") +
             std::to_string(static_cast<std::uint32_t>(destination_bit));
    return r + crlf + name + "_Return=1";
}

// Judges the item last read or peeked, so item_text must be fresh. Quoted text is ruled out first:
// a string that spells a keyword is still an operand.
bool is_keyword_item() {
    return item_is_quoted == 0 && lookup_keyword(item_text) >= 0;
}

// After the name: whether a parameter list follows. A built-in function starts one; any
// other keyword (THEN, TO, STEP ...) belongs to the statement around the call.
bool parameters_follow() {
    char c = skip_blanks();
    // An opening bracket around the list is optional and is stepped over before the first operand
    // is looked at.
    if (c == '[' || c == ']') {
        ++scan_pos;
        c = skip_blanks();
    }
    // A sign, a complement or a parenthesis starts an operand but yields no item when peeked, so
    // it has to be recognised before the test for an empty item.
    if (c == '~' || c == '-' || c == '(') return true;
    peek_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) return false;
    return !is_keyword_item() || is_function_keyword(item_text);
}

// The size class of an integer constant by its final 32-bit value.
int constant_kind(std::uint32_t value, bool negated) {
    // The sign picks the kind but the range test sees the value after negation. The constant -5
    // arrives as 4294967291 and becomes kind 31, not 10, while an expression such as -5+10 arrives
    // as 5 with a leading minus and becomes kind 10.
    if (value <= 255) return negated ? kind::negated_small_constant : kind::small_constant;
    if (value <= 65535) return negated ? kind::negated_word_constant : kind::word_constant;
    return negated ? kind::negated_large_constant : kind::large_constant;
}

void pass_integer_constant(Call& call, std::uint32_t value, char prefix) {
    // Unsigned arithmetic makes both operations wrap in 32 bits: ~0 is passed as 4294967295 with
    // kind 32.
    if (prefix == '-') value = 0u - value;
    if (prefix == '~') value = ~value;
    call.add(constant_kind(value, prefix == '-'));
    call.passed = std::to_string(value);
}

// A float constant goes as its single-precision pattern with the bytes in reverse order.
void pass_float_constant(Call& call, const std::string& text) {
    split_float_constant(text);
    const std::uint32_t bits = float_constant_parts.bits;
    // Swaps the four bytes end for end: the pattern 0x3F800000 becomes 0x0000803F and is passed as
    // the decimal text 32831.
    const std::uint32_t reversed =
        (bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24);
    call.add(kind::float_constant);
    call.passed = std::to_string(reversed);
}

// Reads decimal text through 64 bits, so that values up to 4294967295 and negative ones both fit
// before the cut to 32 bits; "-1" gives 4294967295. Text that does not start with a number leaves
// the result 0.
std::uint32_t integer_value(const std::string& text) {
    std::int64_t value = 0;
    const char* first = text.data();
    std::from_chars(first, first + text.size(), value);
    return static_cast<std::uint32_t>(value);
}

// A byte array's elements count as unsigned whatever is_signed says. The default serves the float
// arrays.
int element_kind(Type_code array, bool is_signed) {
    switch (array) {
    case type_byte_array:
        return kind::byte;
    case type_word_array:
        return is_signed ? kind::signed_word : kind::word;
    case type_dword_array:
        return is_signed ? kind::signed_dword : kind::dword;
    default:
        return kind::float_value;
    }
}

int whole_array_kind(Type_code array, bool is_signed) {
    switch (array) {
    case type_byte_array:
        return kind::whole_byte_array;
    case type_word_array:
        return is_signed ? kind::whole_signed_word_array : kind::whole_word_array;
    case type_dword_array:
        return is_signed ? kind::whole_signed_dword_array : kind::whole_dword_array;
    default:
        return kind::whole_float_array;
    }
}

// The element of the array named by item_text, its index at the scan position, loaded into a
// temporary that is passed; the value is the array's.
void pass_array_element(Call& call, const Value_record& array_value) {
    // The fields are copied before any code is generated. The temporary has the element's type,
    // and the entry carries the element's kind together with the array's length, so the macro can
    // tell the size of the array the value came from.
    const Type_code array = array_value.type;
    const bool is_signed = array_value.is_signed;
    const std::int32_t count = array_value.aux;
    const Type_code element = array_element_type(array);
    const std::string temp = next_expression_temp(element);
    load_array_element(array, element, temp, is_signed ? 1 : 0);
    call.add(element_kind(array, is_signed), no_bit, count);
    call.passed = temp;
}

// A whole array or one of its elements, read here; false (nothing read) for any other operand.
bool pass_array_operand(Call& call) {
    const int start = scan_pos;
    read_dotted_item();
    const std::string array_name = item_text;
    const Value_record array = resolve_value(0, array_name);
    if (!is_array_type(array.type)) {
        // Back to the start of the operand, because the readers tried after this one have to see
        // the same text.
        scan_pos = start;
        return false;
    }
    if (skip_blanks() == '[') {
        // Resolving the name and skipping blanks may have changed item_text, and the element
        // loader takes the array's name from there.
        item_text = array_name;
        pass_array_element(call, array);
    } else {
        call.add(whole_array_kind(array.type, array.is_signed), no_bit, array.aux);
        call.passed = array.text;
    }
    return true;
}

// A built-in function into a word temporary; false when the keyword is none it compiles.
bool pass_function_result(Call& call) {
    peek_dotted_item();
    if (!is_keyword_item()) return false;
    const std::string function = item_text;
    // The temporary is claimed before it is known whether the keyword compiles, so a refusal must
    // release it or the counter stays one too high for the following operands. The result is a
    // word whatever the function, hence the fixed kind.
    const std::string temp = next_expression_temp(type_word);
    if (!compile_function_source(function, type_word, temp, 0)) {
        release_expression_temp();
        return false;
    }
    call.add(kind::word);
    call.passed = temp;
    return true;
}

bool pass_quoted_string(Call& call) {
    const int start = scan_pos;
    read_dotted_item();
    const Value_record text = resolve_value(0, item_text);
    if (text.type != type_quoted_string) {
        scan_pos = start;
        return false;
    }
    call.add(kind::quoted_string);
    // The label is formed from the counter before new_string_constant runs, so that it names the
    // string about to be added and not the one after it.
    call.passed = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text.text, static_cast<int>(text.aux));
    return true;
}

// A negated or complemented byte, word or dword variable in a temporary of its size.
void pass_integer_variable(Call& call, int k, char prefix, const std::string& source,
                           bool is_signed) {
    // With no sign the variable itself is passed and may be described as the last parameter by
    // name. With a sign the macro gets a temporary, so the user's variable keeps its value and the
    // parameter is not plain.
    if (prefix != '-' && prefix != '~') {
        call.pass_plain(k, source);
        return;
    }
    call.add(k);
    // The caller passes the byte, word or dword kind; anything that is neither byte nor word is
    // treated as a dword.
    const Type_code type = k == kind::byte ? type_byte : k == kind::word ? type_word : type_dword;
    const std::string temp = next_expression_temp(type);
    if (prefix == '-') {
        if (type == type_byte) negate_byte_to_byte(source, temp, is_signed, is_signed);
        if (type == type_word) negate_word_to_word(source, temp, is_signed, is_signed);
        if (type == type_dword) negate_dword_to_dword(source, temp, is_signed, is_signed);
    } else {
        if (type == type_byte) complement_byte_to_byte(source, temp, is_signed, is_signed);
        if (type == type_word) complement_word_to_word(source, temp, is_signed, is_signed);
        if (type == type_dword) complement_dword_to_dword(source, temp, is_signed, is_signed);
    }
    call.passed = temp;
}

// A float or double variable; a complement has no meaning for them.
void pass_real_variable(Call& call, bool is_double, char prefix, const std::string& source,
                        bool is_signed) {
    const int k = is_double ? kind::double_value : kind::float_value;
    if (prefix == '~') {
        report_error_pass3(error_code::float_complement);
        // The entry is still added, so the parameter count and the numbering of later prm_<n> stay
        // the same after the error, though the call line receives no text for it.
        call.add(k);
        return;
    }
    if (prefix != '-') {
        call.pass_plain(k, source);
        return;
    }
    call.add(k);
    const std::string temp = next_expression_temp(is_double ? type_double : type_float);
    if (is_double)
        negate_double_to_double(source, temp, is_signed, is_signed);
    else
        negate_float_to_float(source, temp, is_signed, is_signed);
    call.passed = temp;
}

// A parameter of one operand, behind its sign.
void pass_single_operand(Call& call, char prefix) {
    if (prefix == '-' || prefix == '~') {
        skip_blanks();
        ++scan_pos;
    }
    skip_blanks();
    // Taken after the sign, so that an array can be read a second time from its name up to its
    // index.
    const int start = scan_pos;
    read_dotted_item();
    std::string item = item_text;
    // Labels are tried before variables and before the name is mangled, and they go into the line
    // under the name that get_label_name gives.
    if (item_is_quoted == 0 && check_label(0, item)) {
        call.add(kind::label);
        call.passed = get_label_name(item);
        return;
    }
    if (item_is_quoted == 0) mangle_short_name(item);
    // An array is read again with its index.
    item_text = item;
    // A name the resolver does not find gives no entry.
    const Value_record value = resolve_value(1, item);
    switch (value.found() ? value.type : type_none) {
    case type_bit:
        call.pass_plain(kind::bit, value.text, value.bit);
        return;
    case type_int_constant:
        pass_integer_constant(call, integer_value(value.text), prefix);
        return;
    case type_float_constant:
        if (prefix == '~') {
            report_error_pass3(error_code::float_complement);
            return;
        }
        // The minus is put in front of the text so that the split produces the bit pattern of the
        // negated number; the pattern itself is never altered for a sign.
        pass_float_constant(call, (prefix == '-' ? "-" : "") + value.text);
        return;
    case type_byte:
        pass_integer_variable(call, kind::byte, prefix, value.text, value.is_signed);
        return;
    case type_word:
        pass_integer_variable(call, kind::word, prefix, value.text, value.is_signed);
        return;
    case type_dword:
        pass_integer_variable(call, kind::dword, prefix, value.text, value.is_signed);
        return;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        scan_pos = start;
        read_dotted_item();
        skip_blanks();
        pass_array_element(call, value);
        return;
    case type_float:
        pass_real_variable(call, false, prefix, value.text, value.is_signed);
        return;
    case type_double:
        pass_real_variable(call, true, prefix, value.text, value.is_signed);
        return;
    case type_string:
        call.pass_plain(kind::string, value.text);
        // Refers to the entry pass_plain has just added. A string with aux 21 is described with
        // length 20.
        call.entries.back().length = value.aux - 1;
        return;
    default:
        return;
    }
}

// A parameter of several operands. The evaluator and the expression compiler read a leading
// sign themselves, so the scan position stays on it and the sign is applied once.
void pass_expression(Call& call, char prefix) {
    // prescan_expression has to have run on this very operand, since its result decides between
    // folding the constant here and generating code.
    if (constant_int_expression == 1) {
        const std::uint32_t value = eval_int_constant_expression();
        // The evaluators leave the position one past the character that ended the expression.
        // Stepping back lets next_parameter_follows see that character, otherwise the comma would
        // be lost.
        --scan_pos;
        // The minus selects the negated kinds but is not applied to the value, which already
        // includes it.
        call.add(constant_kind(value, prefix == '-'));
        call.passed = std::to_string(value);
        return;
    }
    if (constant_float_expression == 1) {
        const std::string text = format_general_15(eval_float_constant_expression());
        --scan_pos;
        pass_float_constant(call, text);
        return;
    }
    // Types other than double, float and dword are computed in a word, so an expression of byte
    // variables is described as kind 3.
    const Type_code type = working_type();
    const int k = type == type_double  ? kind::double_value
                  : type == type_float ? kind::float_value
                  : type == type_dword ? kind::dword
                                       : kind::word;
    const std::string temp = next_expression_temp(type);
    compile_expression(type, temp, 0, false);
    call.add(k);
    call.passed = temp;
}

void read_parameter(Call& call) {
    char prefix = skip_blanks();
    if (prefix == '[' || prefix == ']') {
        ++scan_pos;
        skip_blanks();
    }
    // The order matters: functions, arrays and strings are recognised by their first item and
    // consumed whole, before the prescan counts operands. A reader that returns false leaves the
    // operand unread for the next.
    if (pass_function_result(call)) return;
    if (pass_array_operand(call)) return;
    if (pass_quoted_string(call)) return;
    const std::int32_t operands = prescan_expression();
    if (operands <= 1)
        pass_single_operand(call, prefix);
    else
        pass_expression(call, prefix);
}

// After a parameter: true when a "," continues the list. The character that ended it has been
// stepped over.
bool next_parameter_follows() {
    // A closing bracket after the operand is stepped over before the separator is looked for.
    const char first = skip_blanks();
    if (first == '[' || first == ']') ++scan_pos;
    skip_blanks();
    peek_dotted_item();
    if (is_keyword_item()) {
        ++scan_pos; // the caller steps back onto the keyword
        return false;
    }
    const char c = upper_char_at(scan_pos);
    // Noted before the step, so that running off the end of the line is not reported as a missing
    // comma.
    const bool line_goes_on = scan_pos < line_length;
    ++scan_pos;
    // The position now stands behind the comma, ready for the next parameter. In the other case it
    // is one past the ending character, and compile_macro_call steps back onto it.
    if (c == ',') return true;
    // A brace, an operator or the end of a statement closes the list silently, as the call may sit
    // inside an expression. In "mac a b" the b is none of these and raises the error.
    if (c != '}' && !is_operator_char(c) && !is_statement_end_char(c) && line_goes_on)
        report_error_pass3(error_code::comma_missing);
    return false;
}

void read_parameters(Call& call) {
    for (;;) {
        // Both must be cleared for each parameter: an operand that resolves to nothing would
        // otherwise repeat the previous text in the call line.
        call.passed.clear();
        call.plain = false;
        const std::size_t before = call.entries.size();
        read_parameter(call);
        if (call.entries.size() == before) call.plain = false;
        // Every text is followed by a comma, and compile_macro_call removes the last one.
        if (!call.passed.empty()) call.line += call.passed + ",";
        if (!next_parameter_follows()) return;
    }
}

void write_description(const Call& call) {
    std::string p;
    std::string b;
    std::string l;
    // Numbers the parameters from 1. A byte variable followed by bit 3 of another gives prm_1=2,
    // prm_2=1 and prm_2_bit=3. The kinds, the bits and the lengths are gathered apart, so each
    // group is written together.
    for (std::size_t i = 0; i < call.entries.size(); ++i) {
        const std::string prm = "prm_" + std::to_string(i + 1);
        const Entry& e = call.entries[i];
        p += prm + "=" + std::to_string(e.kind) + crlf;
        if (e.bit != no_bit) b += prm + "_bit=" + std::to_string(e.bit) + crlf;
        if (e.length != 0)
            l += prm + "_lng=" + std::to_string(static_cast<std::uint32_t>(e.length)) + crlf;
    }
    emit_directive_line(p);
    if (!b.empty()) emit_directive_line(b);
    if (!l.empty()) {
        l.pop_back();
        emit_directive_line(l);
    }
    // Repeats the last parameter under fixed names, so a macro can reach it without knowing how
    // many there are. The bit number is added for kind 1 alone.
    if (call.plain) {
        emit_directive_line(call.name + "_lst_prm=1");
        emit_directive_line("lst_prm_type=" + std::to_string(call.plain_kind));
        emit_directive_line("lst_prm_name=" + call.passed);
        if (call.plain_kind == kind::bit)
            emit_directive_line("lst_prm_bit=" + std::to_string(call.plain_bit));
    } else if (!call.entries.empty()) {
        emit_directive_line(call.name + "_lst_prm=0");
    }
}

void mark_macro_used(const std::string& name) {
    for (Macro_entry& entry : macro_table) {
        // The filled entries come first in the table, so an empty name ends the search; an unknown
        // name changes nothing.
        if (entry.name.empty()) return;
        if (entry.name == name) {
            entry.used = 1;
            return;
        }
    }
}

} // namespace

// Returns false just when there are too many parameters, in which case no call line is written.
// The destination arguments matter when in_expression is not 0: they tell the macro where to leave
// its result.
bool compile_macro_call(std::uint8_t in_expression, const std::string& name,
                        std::uint8_t destination_type, bool destination_signed,
                        const std::string& destination_name, std::int32_t destination_bit) {
    // The name may be the scanner's own item text, which the parameters overwrite.
    Call call;
    call.name = name;
    if (inside_macro_definition == 1)
        report_error_text_pass3(error_code::text,
                                "Cannot place a user defined macro within a user defined macro");
    emit_source_marker();
    mark_macro_used(call.name);
    call.line = "    " + call.name + " ";
    // Built before the parameters are read but written after them, since prm_count has to be added
    // to it first.
    std::string r = return_block(in_expression, call.name, destination_type, destination_signed,
                                 destination_name, destination_bit);

    // A call without operands still announces a count of 0, so a macro that tests the count does
    // not see the value left by an earlier call.
    if (!parameters_follow()) {
        if (macro_params_enabled == 1) {
            r += crlf + std::string("Prm_Count=0");
            emit_directive_line(r);
        }
        emit_directive_line(" " + call.name + " ");
        emit_directive_line(r);
        return true;
    }

    // The temporaries stay claimed through the whole list, so no two parameters share one. They
    // are given back together afterwards, and code that follows the call may use them again.
    const std::int32_t saved_temp_counter = expression_temp_counter;
    read_parameters(call);
    // Undoes the last step of next_parameter_follows, leaving the position on the keyword or
    // character that ended the list for the surrounding statement.
    --scan_pos;
    expression_temp_counter = saved_temp_counter;

    if (macro_params_enabled == 1) write_description(call);
    const auto count = static_cast<std::int32_t>(call.entries.size());
    // The count comes from the entries, not from the commas. By this point the operands' code and
    // the description have been written; the error stops just the return block and the call
    // itself.
    if (count > max_macro_params) {
        report_error_text_pass3(error_code::text, "Macro parameter limit of " +
                                                      std::to_string(max_macro_params) +
                                                      " exceeded");
        return false;
    }
    // The line starts with the macro's name and a blank, so back() has a character to look at even
    // when no operand gave any text.
    if (call.line.back() == ',') call.line.pop_back();
    r += crlf + std::string("prm_count=") + std::to_string(count);
    // The symbols must precede the call line, because the macro's text tests them when it is
    // expanded there.
    if (macro_params_enabled == 1) emit_directive_line(r);
    emit_directive_line(call.line);
    return true;
}
