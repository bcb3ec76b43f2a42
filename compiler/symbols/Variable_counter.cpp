/*
 * Reads an expression ahead without generating code, to learn how many operands it has, their
 * kinds, how wide the work must be and whether it is constant. prescan_expression clears the
 * shared counters and flags, descends through prescan_shift, prescan_additive,
 * prescan_multiplicative and prescan_factor, then puts scan_pos back so that the expression can be
 * read again. The levels pass the text along in scan_char, with scan_pos one past it. Arguments of
 * built-ins and procedures run through count_subexpression_operands, which shields the outer
 * counts. working_type reads the size flags, so it must be called before another prescan clears
 * them.
 */
#include "compiler/symbols/Variable_counter.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Name_shapes.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"

#include <string>
#include <string_view>
#include <unordered_map>

// Just the first prescan_item_count entries belong to the current scan; the vector is not shrunk
// between expressions, so older kinds may follow them.
std::vector<std::int32_t> prescan_item_kinds;
std::int32_t prescan_item_count = 0;
// The size flags are raised as operands are read and stay up until the next prescan_expression;
// working_type turns them into a type.
std::uint8_t has_dword = 0;
std::uint8_t has_float = 0;
std::uint8_t has_double = 0;
std::uint8_t expression_has_call = 0;
std::uint8_t constant_int_expression = 0;
std::uint8_t constant_float_expression = 0;
// prescan_end_pos is the place of the character that ended the expression, prescan_after_pos the
// one after it.
std::int32_t prescan_end_pos = 0;
std::int32_t prescan_after_pos = 0;
// Counts operands as binary operators plus one: it starts at 1 and goes up by one for each
// operator, so A + B * C gives 3.
std::int32_t operation_counter = 1;

// operation_counter is not touched here, since prescan_expression and count_subexpression_operands
// both set it to 1 before they count.
void reset_variable_counter_state() {
    prescan_item_kinds.clear();
    prescan_item_count = 0;
    has_dword = has_float = has_double = 0;
    expression_has_call = 0;
    constant_int_expression = constant_float_expression = 0;
    prescan_end_pos = prescan_after_pos = 0;
}

namespace {

void pass_over_char() {
    next_expr_char();
    skip_expr_blanks();
}

void pass_over_if(char c) {
    if (scan_char == c) pass_over_char();
}

// How a built-in's arguments are passed over.
enum class Argument_form {
    p1,    // ( one argument )
    p2,    // ( two arguments )
    b1,    // one argument right after the name
    b2,    // two arguments
    b2p,   // two arguments, parenthesised or not
    b4,    // four arguments
    b0,    // the argument is left for the compiler: the expression ends there
    table, // a table label and its bracketed index
    none,  // no argument
    i1,    // ( item )
    i1b,   // item, parenthesised or not
    i2,    // ( item , item )
    i3,    // three items
    ptr,   // a pointer name with ++ / -- around it
    lookup // one argument
};

// How to pass over a built-in's arguments and what its result adds to the expression: kind goes
// into prescan_item_kinds, and flag points at one of the global size flags above.
struct Builtin_row {
    Argument_form form;
    std::int32_t kind;
    std::uint8_t* flag; // the size flag the result sets, or nullptr
};

using Builtin_rows = std::unordered_map<std::string_view, Builtin_row, TextHash>;

const Builtin_rows& builtin_rows() {
    using F = Argument_form;
    static const Builtin_rows rows = [] {
        Builtin_rows map;
        const auto add = [&map](std::initializer_list<std::string_view> names, F form,
                                std::int32_t kind, std::uint8_t* flag) {
            // The keys are views of string literals, which live as long as the program; a view of
            // a temporary string would dangle in this static map. emplace keeps the first row if a
            // name is listed twice.
            for (std::string_view name : names) map.emplace(name, Builtin_row{form, kind, flag});
        };
        add({"SIN", "COS", "SQR"}, F::p1, type_float, &has_float);
        add({"DSIN", "DCOS", "DSQR"}, F::p1, type_double, &has_double);
        add({"ISIN", "ICOS", "ISQR"}, F::p1, type_word, nullptr);
        add({"ATAN", "ASIN", "ACOS", "LOG", "LOG10", "EXP", "TAN", "FLOOR", "CEIL"}, F::p1,
            type_float, &has_float);
        add({"DATAN", "DASIN", "DACOS", "DLOG", "DLOG10", "DEXP", "DTAN", "DFLOOR", "DCEIL"}, F::p1,
            type_double, &has_double);
        add({"ATAN2", "MODF", "POW"}, F::p2, type_float, &has_float);
        add({"DATAN2", "MODD", "DPOW"}, F::p2, type_double, &has_double);
        add({"LEN"}, F::i1b, type_byte, nullptr);
        add({"VAL"}, F::i2, type_dword, nullptr);
        add({"VARPTR", "ADDRESSOF", "PSV_ADDRESSOF", "SIZEOF"}, F::i1, type_word, nullptr);
        add({"STRCMP"}, F::i3, type_byte, nullptr);
        add({"RANDOM"}, F::none, type_word, nullptr);
        add({"PTR8", "CPTR8"}, F::ptr, type_byte, nullptr);
        add({"PTR16", "CPTR16"}, F::ptr, type_word, nullptr);
        add({"PTR32", "CPTR32"}, F::ptr, type_dword, nullptr);
        add({"PTR64", "CPTR64"}, F::ptr, type_qword, nullptr);
        add({"ABS"}, F::p1, type_word, nullptr);
        add({"FABS", "FROUND", "FNEAREST"}, F::p1, type_float, &has_float);
        add({"DABS", "DROUND", "DNEAREST"}, F::p1, type_double, &has_double);
        add({"DCD", "NCD", "ADIN", "DIV32"}, F::b1, type_word, nullptr);
        add({"EREAD", "LREAD", "CREAD", "GETPIN"}, F::b1, type_byte, nullptr);
        add({"SHIN", "SHIFTIN"}, F::b4, type_byte, nullptr);
        add({"OREAD", "DIG", "POT", "PIXEL", "LCDREAD"}, F::b2, type_byte, nullptr);
        add({"GETBIT"}, F::b2p, type_byte, nullptr);
        add({"RCIN", "COUNTER", "PULSIN"}, F::b2, type_word, nullptr);
        add({"BUSIN", "HBUSIN"}, F::b0, type_byte, nullptr);
        add({"LREAD8", "CREAD8"}, F::table, type_byte, nullptr);
        add({"LREAD16", "CREAD16"}, F::table, type_word, nullptr);
        add({"LREAD32", "CREAD32", "LREAD64", "CREAD64"}, F::table, type_dword, &has_dword);
        add({"INKEY", "MOUSE_IN", "KEYBOARD_IN", "IRIN", "RC5IN", "SONYIN", "RSIN", "HRSIN",
             "HRSIN2", "HRSIN3", "HRSIN4", "INRESERVE1", "INRESERVE2", "INRESERVE3", "INRESERVE4"},
            F::none, type_byte, nullptr);
        add({"FIX8_8ADD", "FIX8_8SUB", "FIX8_8MUL", "FIX8_8DIV"}, F::p2, type_word, nullptr);
        add({"FLOATTOFIX8_8", "FIX8_8TOINT", "INTTOFIX8_8"}, F::p1, type_word, nullptr);
        add({"FIX8_8TOFLOAT"}, F::p1, type_float, &has_float);
        add({"LOOKUP", "LOOKUPL", "LOOKDOWN", "LOOKDOWNL"}, F::lookup, type_byte, &has_float);
        return map;
    }();
    return rows;
}

// The rows' first letters and lengths: most names an expression reads are no built-in.
const Name_shapes& builtin_row_shapes() {
    // Built from the rows themselves, so a built-in added to the table is let through by the
    // filter without a second list to keep up.
    static const Name_shapes shapes = [] {
        Name_shapes built;
        for (const auto& row : builtin_rows()) built.add(row.first);
        return built;
    }();
    return shapes;
}

// The separator between two arguments read in the statement scanner's way: step over it and
// the blanks after it, so the next argument starts one character before scan_pos.
void step_to_next_argument() {
    skip_blanks();
    // Balances the step back at the start of count_subexpression_operands. With the next argument
    // at position 7, skip_blanks stops at 7, this makes it 8, and the count goes back to 7 and
    // reads the argument's first character.
    ++scan_pos;
    count_subexpression_operands();
}

// An item argument read with the statement scanner's readers (scan_pos on the character).
void read_item_argument(int items) {
    skip_blanks();
    // The parenthesis is still unread when the caller stepped scan_pos back, as for LEN(X); for
    // VARPTR(X) the expression scanner has already passed it.
    if (upper_char_at(scan_pos) == '(') ++scan_pos;
    read_item();
    for (int i = 1; i < items; ++i) {
        skip_blanks();
        // Steps over the separator without looking at which character it is.
        ++scan_pos;
        read_item();
    }
    skip_blanks();
    if (upper_char_at(scan_pos) == ')') ++scan_pos;
    // The item readers work from scan_pos, so scan_char is loaded again here; the expression
    // levels go on from it.
    next_expr_char();
    skip_expr_blanks();
}

// A sign pair ("++" or "--") is passed over as one.
void pass_over_pointer_sign() {
    // The second character is passed over unseen, so the caller must be at a real pair, not at a
    // single sign.
    if (scan_char == '-' || scan_char == '+') {
        next_expr_char();
        next_expr_char();
    }
}

void pass_over_builtin_arguments(Argument_form form) {
    using F = Argument_form;
    switch (form) {
    case F::p1:
    case F::p2:
        // The parenthesis is taken off here and not left to prescan_factor, which would expect ')'
        // where a two-argument form has its separator.
        pass_over_if('(');
        count_subexpression_operands();
        if (form == F::p2) step_to_next_argument();
        pass_over_if(')');
        return;
    // Without parentheses the argument runs to the end of the expression: in DCD A + B the whole
    // sum is the argument, and the outer expression counts one operand.
    case F::b1:
    case F::lookup:
        // The argument starts at the character after the name (and its blanks).
        count_subexpression_operands();
        return;
    // With a parenthesis the p2 form does the work; without one the case falls through to the
    // plain two-argument form.
    case F::b2p:
        if (scan_char == '(') {
            pass_over_builtin_arguments(F::p2);
            return;
        }
        [[fallthrough]];
    case F::b2:
        count_subexpression_operands();
        step_to_next_argument();
        return;
    case F::b4:
        count_subexpression_operands();
        step_to_next_argument();
        step_to_next_argument();
        // SHIN's bit count may stand in square brackets.
        if (skip_blanks() == '[') {
            ++scan_pos;
            skip_blanks();
        }
        // Balances the step back in count_subexpression_operands, as in step_to_next_argument,
        // whether or not a bracket was passed.
        ++scan_pos;
        count_subexpression_operands();
        pass_over_if(']');
        return;
    case F::b0:
        // Unread the character after the name: the expression ends at the argument.
        --scan_pos;
        return;
    case F::table:
        // The label and its index are passed over, so the expression goes on after "]".
        if (is_ascii_letter_or_underscore(scan_char)) read_expr_identifier();
        if (scan_char == '[') {
            pass_over_char();
            count_subexpression_operands();
            pass_over_if(']');
        }
        return;
    case F::none:
        return;
    case F::i1:
        read_item_argument(1);
        return;
    case F::i1b:
        // Unreads the character after the name, since read_item_argument looks for an optional '('
        // or the item itself at scan_pos.
        --scan_pos;
        read_item_argument(1);
        return;
    case F::i2:
        --scan_pos;
        read_item_argument(2);
        return;
    case F::i3:
        for (int i = 0; i < 3; ++i) {
            ++scan_pos;
            read_item();
            skip_blanks();
        }
        ++scan_pos;
        next_expr_char();
        skip_expr_blanks();
        return;
    case F::ptr:
        if (scan_char == '(') next_expr_char();
        pass_over_pointer_sign();
        // The loop steps before it tests, so the name's first character is passed over unseen. In
        // PTR8(P++) it goes from P to the sign pair, passes both signs and stops at ')'. In
        // PTR8(++P) the pair is already gone and one step reaches ')'.
        do {
            next_expr_char();
            pass_over_pointer_sign();
        } while (is_word_char(scan_char));
        pass_over_if(')');
        return;
    }
}

void record_builtin(const Builtin_row& row) {
    pass_over_builtin_arguments(row.form);
    // Keeps prescan_expression from calling the expression constant, even when the arguments are
    // literals.
    expression_has_call = 1;
    if (row.flag) *row.flag = 1;
    store_item_kind(row.kind);
}

// A procedure called as an operand: its arguments, then the kind of its result. Each argument
// is an expression of its own: its sizes do not widen the expression the call stands in.
void prescan_procedure_call(std::uint8_t params, std::uint8_t result_type) {
    pass_over_char();
    if (scan_char == '(') pass_over_char();
    const std::uint8_t saved_dword = has_dword, saved_float = has_float, saved_double = has_double;
    for (int i = 0; i < params; ++i) {
        // From the second argument on, scan_char is the separator that ended the one before.
        if (i > 0) pass_over_char();
        count_subexpression_operands();
    }
    // Must happen before the result's own flag is raised below, or a float result would lose it. A
    // float argument to a procedure with a word result thus leaves has_float as it was before the
    // call.
    has_dword = saved_dword;
    has_float = saved_float;
    has_double = saved_double;
    if (scan_char == ')')
        pass_over_char();
    else
        report_error_text_pass2(error_code::text, "Possibly incorrect amount of parameters");
    expression_has_call = 1;
    if (result_type == type_float) {
        has_float = 1;
        store_item_kind(type_float);
    } else if (result_type == type_double) {
        has_double = 1;
        store_item_kind(type_double);
    } else if (result_type == type_dword) {
        // A dword result widens the expression as a dword variable does.
        has_dword = 1;
        store_item_kind(type_dword);
    } else {
        // Result types not named above, a byte for example, are counted as a word and raise no
        // size flag.
        store_item_kind(type_word);
    }
}

// The order of the tests decides what a name means: the _CPROC_ marker, then a built-in, then a
// label or procedure, and last a variable or constant. Each way out stores exactly one kind for
// the operand, which the constant test in prescan_expression relies on.
void prescan_name() {
    const std::string name = read_expr_identifier();
    if (name == "_CPROC_") {
        // Unreads the character after the marker, so that read_word finds the procedure's name
        // from its first letter and leaves it in item_text.
        --scan_pos;
        read_word();
        const std::string procedure = item_text;
        prescan_procedure_call(get_procedure_param_count(procedure),
                               get_procedure_result_type(procedure));
        return;
    }
    // A quick filter by shape; a name that passes may still be no built-in, so the lookup decides.
    if (builtin_row_shapes().may_hold(name)) {
        const auto& rows = builtin_rows();
        if (const auto row = rows.find(name); row != rows.end()) {
            record_builtin(row->second);
            return;
        }
    }
    if (is_label_name(name)) {
        if (find_procedure(name) >= 0)
            prescan_procedure_call(get_procedure_param_count(name),
                                   get_procedure_result_type(name));
        else
            store_item_kind(type_word); // a label's address
        return;
    }
    Type_code type = resolve_value_type(0, name);
    if (type == type_int_constant) {
        store_item_kind(type_int_constant);
        return;
    }
    if (type == type_float_constant) {
        // A constant does not raise has_float once a double has been seen. In the other order both
        // flags end up set, and working_type still picks double because it tests that first.
        if (!has_double) has_float = 1;
        store_item_kind(type_float_constant);
        return;
    }
    if (type == type_dword) has_dword = 1;
    if (type == type_float) has_float = 1;
    if (type == type_double) has_double = 1;
    // Has to run before the kind is stored, because it may change type: a string becomes a byte
    // array.
    prescan_array_item(type);
    store_item_kind(type);
}

// A double quote: a text of two or more characters is a quoted string, one character is a
// character literal.
void prescan_quoted() {
    std::int32_t i = scan_pos;
    int counted = 0;
    while (i < line_length) {
        ++counted;
        if (upper_char_at(i++) == '"') break;
    }
    // The count includes the closing quote: "AB" gives 3 and is a quoted string, "A" gives 2 and
    // goes to the number reader as a character literal. An empty text gives 1 and goes there too.
    // Without a closing quote the loop stops at the line's end.
    if (counted > 2) {
        scan_pos = i;
        store_item_kind(type_quoted_string);
        next_expr_char();
        return;
    }
    Type_code type = type_none;
    read_expr_number(&type);
    store_item_kind(type);
}

bool ends_array_index(char c) {
    return is_separator_char(c) || is_statement_end_char(c);
}

} // namespace

// Nested scans store from entry 0 again. In 1 + ABS(2.5) the argument's float constant replaces
// the kind of the 1, so the constant test must stay behind the check of expression_has_call.
void store_item_kind(std::int32_t kind) {
    const auto index = static_cast<std::size_t>(prescan_item_count);
    if (prescan_item_kinds.size() <= index) prescan_item_kinds.resize(index + 1);
    prescan_item_kinds[index] = kind;
    ++prescan_item_count;
}

bool prescan_expect_char(char c) {
    const bool found = scan_char == c;
    if (!found) {
        const char* hint = ". If the line is an expression, try simplifying or seperating it";
        // Control characters count as the end of the line. Bytes from 0x80 up turn negative in the
        // cast and take the same branch.
        if (static_cast<signed char>(scan_char) < ' ')
            report_error_text_pass3(error_code::text,
                                    std::string("Character '") + c +
                                        "' Expected But 'End Of Line' Found Instead" + hint);
        else
            report_error_text_pass3(
                error_code::text, std::string("Unrecognised or Unsupported Parsing syntax") + hint);
    }
    // The scan moves on even after a mismatch, so the unexpected character is consumed and the
    // caller goes on with the one after it.
    next_expr_char();
    skip_expr_blanks();
    return found;
}

// The loosest binding level and the entry for a whole expression, a parenthesised group or an
// argument.
void prescan_shift() {
    prescan_additive();
    while (scan_char == '<' || scan_char == '>') {
        const char c = scan_char;
        // scan_char holds the first sign and scan_pos stands on the next character, so "<<" goes
        // on while "<", "<=" and "<>" end the expression. scan_pos is not moved, which leaves
        // prescan_end_pos on the comparison sign.
        if (upper_char_at(scan_pos) != c) {
            scan_char = ','; // a single '<' or '>' is a comparison: the expression ends
            break;
        }
        next_expr_char();
        prescan_expect_char(c);
        prescan_additive();
        ++operation_counter;
    }
}

void prescan_additive() {
    prescan_multiplicative();
    for (;;) {
        const char c = scan_char;
        if (c == '+' || c == '-' || c == '^' || c == '|') {
            prescan_expect_char(c);
            prescan_multiplicative();
            ++operation_counter;
        } else if (c == '?' || c == '@') {
            prescan_expect_char(c);
            skip_expr_blanks();
            ++operation_counter;
            prescan_multiplicative();
        } else {
            return;
        }
    }
}

void prescan_multiplicative() {
    prescan_factor();
    for (;;) {
        if (scan_char == '*') {
            next_expr_char();
            if (scan_char == '/' || scan_char == '*') prescan_expect_char(scan_char);
        } else if (scan_char == '/') {
            next_expr_char();
            if (scan_char == '/') prescan_expect_char('/');
        } else if (scan_char == '&') {
            prescan_expect_char('&');
        } else {
            return;
        }
        skip_expr_blanks();
        prescan_factor();
        ++operation_counter;
    }
}

void prescan_factor() {
    // Set afresh for each factor, so a sign does not carry over to the next operand.
    pending_sign = ' ';
    if (scan_char == '-' || scan_char == '~') {
        pending_sign = scan_char;
        next_expr_char();
    }
    if (scan_char == '(') {
        // A group shares the counters of the expression around it: (A + B) * C counts 2 inside the
        // parentheses and 3 after the "*".
        prescan_expect_char('(');
        prescan_shift();
        prescan_expect_char(')');
        return;
    }
    if (is_ascii_letter_or_underscore(scan_char)) {
        prescan_name();
        return;
    }
    if (scan_char == '"') {
        prescan_quoted();
        return;
    }
    // Whatever is left goes to the number reader. A kind is stored even if type is still none,
    // which keeps the stored kinds in step with the operands.
    Type_code type = type_none;
    read_expr_number(&type);
    if (type == type_float_constant) has_float = 1;
    store_item_kind(type);
}

void prescan_array_item(Type_code& type) {
    mangle_short_name(item_text);
    // The element's width raises the size flag, as a scalar's does in prescan_name. A string is
    // turned into a byte array with or without an index; types not listed return before the
    // bracket is looked at.
    switch (type) {
    case type_dword_array:
        has_dword = 1;
        break;
    case type_float_array:
        has_float = 1;
        break;
    case type_string:
        type = type_byte_array;
        break;
    case type_byte_array:
    case type_word_array:
        break;
    default:
        return;
    }
    if (scan_char != '[') return;
    prescan_expect_char('[');
    // The index is skipped character by character, not parsed, so its operands are not counted and
    // its sizes widen nothing. A statement end also stops the loop, so a missing ']' does not
    // carry it past the statement.
    do next_expr_char();
    while (!ends_array_index(scan_char));
    skip_expr_blanks();
    prescan_expect_char(']');
}

// Scans one argument with counters of its own and returns its operand count. scan_pos must be one
// past the argument's first character. The size flags are not saved, so a float argument of a
// built-in widens the outer expression too; prescan_procedure_call puts them back itself.
std::int32_t count_subexpression_operands() {
    const std::int32_t saved_count = operation_counter;
    const std::int32_t saved_items = prescan_item_count;
    const std::uint8_t saved_call = expression_has_call;
    operation_counter = 1;
    prescan_item_count = 0;
    expression_has_call = 0;
    --scan_pos;
    next_expr_char();
    skip_expr_blanks();
    prescan_shift();
    const std::int32_t count = operation_counter;
    operation_counter = saved_count;
    prescan_item_count = saved_items;
    expression_has_call = saved_call;
    return count;
}

// The widest need wins, and the destination counts as one more operand: a dword destination gives
// dword work even for word operands. Word is the floor, so bytes are worked on as words too.
Type_code working_type(Type_code destination) {
    if (has_double != 0 || destination == type_double) return type_double;
    if (has_float != 0 || destination == type_float) return type_float;
    if (has_dword != 0 || destination == type_dword) return type_dword;
    return type_word;
}

std::int32_t prescan_expression() {
    has_dword = has_float = has_double = 0;
    constant_int_expression = constant_float_expression = 0;
    expression_has_call = 0;
    const std::int32_t saved_pos = scan_pos;
    prescan_end_pos = scan_pos;
    prescan_item_count = 0;
    operation_counter = 1;

    // Unlike count_subexpression_operands, this starts with scan_pos on the expression's first
    // character, so there is no step back.
    next_expr_char();
    skip_expr_blanks();
    prescan_shift();

    prescan_end_pos = scan_pos - 1;
    prescan_after_pos = scan_pos;
    // Just scan_pos goes back; scan_char still holds the character that ended the expression.
    scan_pos = saved_pos;

    int integers = 0;
    int floats = 0;
    for (std::int32_t i = 0; i < prescan_item_count; ++i) {
        if (prescan_item_kinds[static_cast<std::size_t>(i)] == type_int_constant) ++integers;
        if (prescan_item_kinds[static_cast<std::size_t>(i)] == type_float_constant) ++floats;
    }
    if (!expression_has_call) {
        // Constant means that every operand is a constant. 2 + 1.5 has two operands, one integer
        // and one float, and is a float constant; 2 + 3 has no float and falls to the integer
        // test; 2 + A has one constant for two operands and is neither.
        if (integers + floats == operation_counter && floats >= 1)
            constant_float_expression = 1;
        else if (integers == operation_counter)
            constant_int_expression = 1;
    }
    return operation_counter;
}
