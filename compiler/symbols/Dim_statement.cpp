/*
 * Compiles the Dim and Symbol statements, which declare variables, arrays, code tables, constants
 * and aliases. Both work on shared scanner state: a read puts the word in item_text and moves
 * scan_pos, so names are copied out before the next read, and positions are saved so that a value
 * can be scanned again from its start. After the name, each statement tries the possible meanings
 * of what follows in a fixed order and hands over to the declarer that fits. The declarers pick up
 * at scan_pos, so where it is left before each call matters.
 */
#include "compiler/symbols/Dim_statement.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Alias_declarations.h"
#include "compiler/symbols/Array_declarations.h"
#include "compiler/symbols/Code_tables.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"
#include "compiler/symbols/Variable_management.h"
#include "platform/Char_class.h"
#include "platform/Number_text.h"

namespace {

// The lookup leaves its answer in the shared keyword_class, so the class has to be tested before
// another word is looked up.
bool is_refused_keyword_class(const std::string& word) {
    lookup_keyword(word);
    return keyword_class == keyword_class_statement || keyword_class == keyword_class_function ||
           keyword_class == keyword_class_type || keyword_class == keyword_class_assembler;
}

// The name a symbol is declared under, and beside it the spelling from the source.
struct Declared_name {
    std::string name;
    std::string written;
};

// The name as declared: inside a procedure (local 1) prefixed with the procedure's names.
Declared_name build_name(std::uint8_t local) {
    // Inside procedure MAIN the item COUNT becomes "MAIN_COUNT". It is built from the shared
    // item_text, so it must be called after the short-name rule has been applied and before the
    // next read.
    if (local == 1)
        return {current_procedure_name + "_" + item_text,
                current_procedure_written_name + "_" + item_text_as_written};
    return {item_text, item_text_as_written};
}

// A target word inside a procedure is first the procedure's own local name.
void localise_target(std::string& target) {
    // In procedure MAIN the target B becomes "MAIN_B" only if that is a local symbol; otherwise it
    // stays B and can name a global. Outside a procedure the target gets the same short-name rule
    // as declared names, or a renamed variable would not be found.
    if (inside_procedure == 1) {
        const std::string local = current_procedure_name + "_" + target;
        if (get_symbol_local_flag(local) == 1) target = local;
    } else {
        mangle_short_name(target);
    }
}

// Evaluates the constant value that starts at value_pos and declares it.
void declare_constant_value(std::uint8_t local, char sign, const Declared_name& n, int value_pos) {
    scan_pos = value_pos;
    // The prescan has to come before the test, since it sets the flag that chooses between the
    // float and the integer evaluator.
    prescan_expression();
    if (constant_float_expression) {
        const std::string text = format_general_15(eval_float_constant_expression());
        dim_symbol_constant(local, sign, n.name, n.written, text, type_float_constant);
    } else {
        // The value is unsigned when it is turned into text, so the bits of -1 are passed on as
        // "4294967295".
        const std::uint32_t value = eval_int_constant_expression();
        dim_symbol_constant(local, sign, n.name, n.written, std::to_string(value),
                            type_int_constant);
    }
}

// The empty test guards text[0].
bool is_number_start_text(const std::string& text) {
    return !text.empty() && is_number_start_char(text[0]);
}

// A target that names something: a part, a bit, a constant's value or the whole target.
// False when nothing was declared.
bool declare_from_known_target(std::uint8_t local, const Declared_name& n,
                               const std::string& target, int value_pos, char sign,
                               bool symbol_form) {
    // The caller has just read the target, so the next character shows whether a part or bit
    // follows. It is stepped over at once, and the paths that need it again move the position
    // back.
    skip_blanks();
    const char next = upper_char_at(scan_pos);
    ++scan_pos;
    if (next == '.') {
        // What follows the dot decides: a letter or underscore makes an alias of a named part, a
        // digit as in "X.3" an alias of a bit.
        read_item();
        if (!item_text.empty() && is_ascii_letter_or_underscore(item_text[0])) {
            dim_alias(local, n.name, n.written, target, item_text);
            return true;
        }
        if (is_number_start_text(item_text)) {
            dim_bit_alias(local, n.name, n.written, target, item_text);
            return true;
        }
        // With neither behind the dot, Dim gives up and its caller reports the error, while Symbol
        // goes on with the target itself.
        if (!symbol_form) return false;
    }
    // A constant is evaluated again from value_pos, in front of its name, so that "LIMIT + 1"
    // counts as a whole and not just LIMIT.
    const Type_code type = resolve_value(1, target).type;
    if (type == type_int_constant || type == type_float_constant) {
        declare_constant_value(local, symbol_form ? sign : ' ', n, value_pos);
        return true;
    }
    // Symbol lets the alias declarer start at the target again; Dim only takes back the one
    // character stepped over above.
    if (symbol_form)
        scan_pos = value_pos;
    else
        --scan_pos;
    dim_array_alias(local, n.name, n.written, target);
    return true;
}

} // namespace

// Takes the name, an optional length in brackets, AS and the type word in that order. A word that
// is no type is tried as a known symbol, then as a constant value, then as a label.
void compile_dim(std::uint8_t local) {
    // Only a peek, so the keyword test sees the name before read_item below takes it.
    peek_dotted_item();
    if (item_text.empty()) {
        report_error_text_pass1(error_code::text, "Missing name");
        return;
    }
    if (is_refused_keyword_class(item_text)) {
        report_error_text_pass1(error_code::protected_keyword, item_text);
        return;
    }
    // Shared with other code, so it is cleared for each Dim; otherwise a plain variable would keep
    // the length of an earlier array.
    declared_array_length = 0;
    read_item();
    // Has to come before build_name, so that the procedure's prefix is put in front of the name
    // already renamed.
    mangle_short_name(item_text);
    const Declared_name n = build_name(local);
    if (is_protected_keyword(item_text)) {
        report_error_text_pass1(error_code::protected_keyword, item_text);
        return;
    }

    char after_name = skip_blanks();
    // For an array this is the position of '[', to which array_form returns.
    const int bracket_pos = scan_pos;
    const bool is_array = after_name == '[';
    if (is_array) {
        ++scan_pos;
        std::int32_t length = 0;
        bool valid = true;
        // A result above 1 sends the length to the evaluator; otherwise it is one item, which must
        // resolve to an integer constant.
        if (prescan_expression() > 1) {
            if (constant_int_expression || constant_float_expression) {
                length = static_cast<std::int32_t>(eval_int_constant_expression());
                // The evaluator stops one past the value's end. Without this step back the test
                // for ']' below would miss the bracket.
                --scan_pos;
            } else {
                valid = false;
            }
        } else {
            read_item();
            const Value_record v = resolve_value(1, item_text);
            if (v.type == type_int_constant)
                length = static_cast<std::int32_t>(parse_integer_literal(v.text));
            else
                valid = false;
        }
        if (!valid) {
            report_error_text_pass1(
                error_code::text,
                "Array length must be an integer constant or an integer constant expression");
            declared_array_length = 1;
            return;
        }
        declared_array_length = length;
        if (skip_blanks() != ']') {
            report_error_pass1(error_code::close_square_missing);
            return;
        }
        ++scan_pos;
        after_name = skip_blanks();
    }
    // Does not return, so the test for AS below still runs.
    if (after_name == '=')
        report_error_text_pass1(error_code::text, "Dim statement requires an 'As' directive");
    read_item();
    if (item_text != "AS") {
        report_error_text_pass1(error_code::text, "Missing AS Keyword.");
        return;
    }
    // Saved before the word is read, so that a value such as -5 can be evaluated from its sign.
    // The first character is kept as well, as it alone can show that a value starts here.
    const int after_as = scan_pos;
    const char sign = skip_blanks();
    read_item();
    const std::string type_word = item_text;

    bool declared = true;
    const auto array_form =
        [&](bool (*declarer)(std::uint8_t, const std::string&, const std::string&)) {
            // The length was read above only to check and store it; the declarer starts again at
            // the bracket. Its result is dropped, so an array it refuses does not bring the error
            // about the type as well.
            scan_pos = bracket_pos;
            declarer(local, n.name, n.written);
        };
    // Only the plain variables are given this flag. An array declarer starts at the bracket with
    // the type word still ahead of it.
    const bool signed_type = type_word == "SBYTE" || type_word == "SWORD" || type_word == "SDWORD";
    if (type_word == "BYTE" || type_word == "SBYTE") {
        if (is_array)
            array_form(dim_byte_array);
        else
            dim_byte_variable(local, n.name, n.written, signed_type);
    } else if (type_word == "WORD" || type_word == "SWORD") {
        if (is_array)
            array_form(dim_word_array);
        else
            dim_word_variable(local, n.name, n.written, signed_type);
    } else if (type_word == "DWORD" || type_word == "SDWORD") {
        if (is_array)
            array_form(dim_dword_array);
        else
            dim_dword_variable(local, n.name, n.written, signed_type);
    } else if (type_word == "FLOAT") {
        if (is_array)
            array_form(dim_float_array);
        else
            dim_float_variable(local, n.name, n.written);
    } else if (type_word == "DOUBLE") {
        if (is_array) {
            array_form(dim_double_array);
            declared = false;
        } else {
            dim_double_variable(local, n.name, n.written);
        }
    } else if (type_word == "BIT") {
        if (is_array) {
            report_error_text_pass1(error_code::text,
                                    "Bit arrays not supported in this version of the compiler");
            declared = false;
        } else {
            dim_bit_variable(local, n.name, n.written);
        }
    } else if (type_word == "STRING") {
        // A refused string leaves at once, without the check of the statement's end or the error
        // about the type.
        if (!dim_string_variable(local, n.name, n.written)) return;
    } else if (type_word == "CODE" || type_word == "PSV") {
        // No local flag is passed here; inside a procedure the prefix in the name is what marks
        // the table as its own.
        declare_code_table(n.name, n.written, type_word == "PSV" ? 1 : 0);
    } else {
        // Works on a copy, because the number test below needs the word as it was read.
        std::string target = type_word;
        localise_target(target);
        if (find_value(0, target).found()) {
            declared = declare_from_known_target(local, n, target, after_as, sign, false);
        } else if (is_number_start_text(type_word) || sign == '(' || sign == '-' || sign == '~') {
            declare_constant_value(local, sign, n, after_as);
        } else if (label_exists(target)) {
            // The label table, not the pass-gated label test: a label is known from the pass
            // that records it, and the alias can be made then.
            declare_label_alias(local, n.name, n.written, target);
        } else {
            declared = false;
        }
    }
    if (declared)
        check_statement_end();
    else
        report_error_text_pass3(error_code::text, "Variable type declaration missing or incorrect");
}

void compile_symbol(std::uint8_t local) {
    // From pass 3 on nothing is declared here, so later passes use what the first two recorded.
    if (current_pass >= 3) return;
    // The error does not stop the statement; the name is still declared.
    if (statement_has_label)
        report_error_text_pass1(error_code::text, "Labels not allowed with Symbol directive");
    peek_dotted_item();
    if (item_text.empty()) {
        report_error_text_pass1(error_code::text, "Missing Alias name");
        return;
    }
    if (is_refused_keyword_class(item_text)) {
        report_error_text_pass1(error_code::protected_keyword, item_text);
        return;
    }
    read_item();
    mangle_short_name(item_text);
    // The name without the procedure's prefix, kept because reading the target overwrites
    // item_text.
    const std::string as_read = item_text;
    const Declared_name n = build_name(local);
    // Tested in pass 1 only: in pass 2 the statement would find the symbol it declared itself in
    // pass 1.
    if (current_pass == 1 && find_value(0, local == 1 ? n.name : as_read).found()) {
        report_error_text_pass1(error_code::text, "Duplicate declaration '" + as_read + "' ");
        return;
    }
    // A local symbol must not share its bare name with a known one either: LIMIT in MAIN is
    // refused if "MAIN_LIMIT" or LIMIT exists.
    if (current_pass == 1 && local == 1 && find_value(0, as_read).found()) {
        report_error_text_pass1(error_code::text, "Duplicate declaration '" + as_read + "' ");
        return;
    }
    // The '=' may be left out.
    if (skip_blanks() == '=') ++scan_pos;
    const int value_pos = scan_pos;
    const char sign = skip_blanks();
    read_item();
    std::string target = item_text;
    // An empty word is accepted only behind '(' or '.', which can start a value such as "(2 + 3)"
    // or ".5".
    if (target.empty() && sign != '(' && sign != '.') {
        report_error_text_pass1(error_code::text, "Missing alias name");
        return;
    }
    localise_target(target);

    bool declared = true;
    if (!target.empty() && find_value(0, target).found()) {
        declared = declare_from_known_target(local, n, target, value_pos, sign, true);
    } else if (is_number_start_text(target) || sign == '.' || sign == '(' || sign == '-' ||
               sign == '~') {
        // The read above may have taken part of the value, so the prescan starts again in front of
        // it.
        scan_pos = value_pos;
        if (prescan_expression() > 1) {
            declare_constant_value(local, ' ', n, value_pos);
        } else {
            skip_blanks();
            // Reads across the dot, so that "3.5" comes as one word.
            read_dotted_word();
            if (resolve_value(0, item_text).type == type_float_constant) {
                // A lone float literal keeps its written text and does not go through
                // format_general_15 as a computed value does.
                const std::string literal = item_text;
                // The constant declarer steps back over the value's end, as it does after an
                // evaluator, which leaves the position one past.
                ++scan_pos;
                dim_symbol_constant(local, sign, n.name, n.written, literal, type_float_constant);
            } else {
                // The word just read was only a test of the type; the evaluator needs the value
                // from its start, sign included.
                scan_pos = value_pos;
                const std::uint32_t value = eval_int_constant_expression();
                dim_symbol_constant(local, sign, n.name, n.written, std::to_string(value),
                                    type_int_constant);
            }
        }
    } else if (label_exists(target)) {
        // Comes last, so a symbol of the same name wins over the label. For a label further down
        // this fails in pass 1 and succeeds when pass 2 compiles the statement again.
        declare_label_alias(local, n.name, n.written, target);
    } else {
        declared = false;
    }
    // Reported in pass 2, when every label of the program is known: in pass 1 a label written
    // further down is not yet.
    if (declared)
        skip_blanks();
    else
        report_error_text_pass2(error_code::text, "Symbol declaration missing or incorrect");
}
