/*
 * Checks how built-in functions are compiled inside an expression: first the rows of the function
 * table and their type rules, then compile_builtin_call run on short source lines. A test line is
 * prepared by call_line, which sets up symbols, target and scanner up to the function's name;
 * compile_builtin_call then takes item_text, and the outcome is read from shared globals such as
 * current_value, scan_char and message_list. Procedures and outer expression state go in between
 * these two steps, because call_line writes the target fields itself. Pass numbers matter: the
 * error messages are expected in pass 3 only, and the emitted code is checked in pass 4.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Sets the aux value of a symbol that is already in the table, so it has to follow the
// add_test_variable call for the same name.
void set_aux(const std::string& name, std::int32_t aux) {
    symbol_table[static_cast<std::size_t>(symbol_index(name))].aux = aux;
}

// "X = <text>" in the given pass with the emission operands and a few more, the expression's
// target of the given type, and the scanner as the factor parser leaves it after reading the
// name at the start of text: item_text the name, scan_char the first non-blank after it.
void call_line(const std::string& text, int pass, Type_code target = type_word) {
    emission_symbols();
    // The symbols go in under pass 1; the pass the test asked for is set further down, once they
    // are declared and the line is in place.
    current_pass = 1;
    add_test_bit("FLAG", "B1", 3);
    add_test_variable("FV", type_float, 0x900);
    add_test_variable("ST", type_string, 0x910);
    // SIZEOF(ST) is expected to give 20, one less than this 21, whereas the array's 12 below comes
    // back unchanged as SIZEOF(ARR).
    set_aux("ST", 21);
    add_test_variable("ARR", type_word_array, 0x940);
    set_aux("ARR", 12);
    add_test_variable("SW", type_word, 0x980, true);
    add_test_constant("HALF", "0.5", type_float_constant);
    add_label_record("START", "Start", 0, 0, 0, 0);
    // The 5 is what SIZEOF(TABLE) has to return; START above carries 0 there and gives 0.
    add_label_record("TABLE", "Table", 0, 0, 5, 0);
    // Registered so that SIZEOF(MYMAC) meets a macro name and is refused with the macro message.
    register_macro_name("MYMAC");
    const std::string line = "X = " + text;
    line_upper = line_as_written = line;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Only line_upper is changed; line_as_written keeps the case of the text.
    for (char& c : line_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line_length = static_cast<int>(line.size());
    current_pass = pass;
    // The target type steers the types a built-in works with: ABS with a byte target yields a
    // word, with a double target a double.
    operation_record.target_type = target;
    operation_record.target_name = "X";
    // "X = " fills columns 0 to 3, so column 4 is the first character of text. For "SIN(FV)" the
    // calls below start at the S and end with SIN in item_text and the opening bracket in
    // scan_char.
    scan_pos = 4;
    next_expr_char();
    skip_expr_blanks();
    read_expr_identifier();
}

// The same line read again from the start of text in another pass.
void restart_after_name(int pass) {
    // Only the pass and the scan position are reset. Symbols, procedures and temporaries declared
    // by an earlier pass stay, which is what lets pass 4 emit code for a temporary declared in
    // pass 3.
    current_pass = pass;
    scan_pos = 4;
    next_expr_char();
    skip_expr_blanks();
    read_expr_identifier();
}

// Prepares and compiles in one step, by default in pass 3, where errors are listed. There is no
// room to add a procedure or outer state in between, so tests that need them call call_line and
// compile_builtin_call separately.
bool call(const std::string& text, int pass = 3, Type_code target = type_word) {
    call_line(text, pass, target);
    return compile_builtin_call(item_text);
}

// Joins the listed messages, one per line, both for searching and as the explanation printed when
// an expectation fails.
std::string messages() {
    std::string all;
    for (const std::string& m : message_list) all += m + "\n";
    return all;
}

// A substring search, so the text may leave out whatever stands around it in the message.
bool has_message(const std::string& text) {
    return messages().find(text) != std::string::npos;
}

// Procedures in the table as the template reader leaves them.
void add_procedure(const std::string& name, std::uint8_t has_result, Type_code type,
                   const std::string& result_text, std::int32_t aux = 0) {
    Procedure_record p;
    p.name = name;
    // With 0 here the call is refused with "has no return value", as NORES shows.
    p.has_result = has_result;
    p.result_type = type;
    p.result_text = result_text;
    // Matters for a bit result: the test passes 0x0103 and expects bit number 3 in the emitted
    // code.
    p.result_aux = aux;
    procedure_table.push_back(p);
    add_label_record(name, name, 0, 0, 0, 0);
}

// An outer expression half-way through: every saved field with a value of its own.
void set_outer_expression() {
    // Replaces the target that call_line set, so a built-in compiled after this sees a float
    // target.
    operation_record.target_type = type_float;
    operation_record.target_bit = 5;
    operation_record.target_name = "OUTER_TARGET";
    operation_record.left.type = type_dword;
    operation_record.left.bit = 2;
    operation_record.left.name = "OUTER_LEFT";
    operation_counter = 3;
    expression_operand_count = 4;
    // The stack top also names the temporary: with 9 here SIN gets PP9, where call_line alone
    // leads to PP7.
    expression_stack_top = 9;
    // Name and bit both carry the slot number (slot 2 holds "E2" and bit 2), so an entry put back
    // into the wrong slot is noticed.
    for (int i = 0; i < saved_stack_entries; ++i)
        expression_stack_entry(i) = {"E" + std::to_string(i), type_word, i};
    pending_sign = '-';
    has_dword = 1;
    // The flags are a mix of ones and a zero, so setting them all alike does not pass for a
    // restore.
    has_float = 1;
    has_double = 0;
    expression_has_call = 1;
}

// The counterpart of set_outer_expression: the values in the two must be changed together. EXPECT
// rather than ASSERT lets one run report all the fields that were lost, with context naming the
// call that lost them.
void expect_outer_expression(const std::string& context) {
    EXPECT_EQ(operation_record.target_type, type_float) << context;
    EXPECT_EQ(operation_record.target_bit, 5) << context;
    EXPECT_EQ(operation_record.target_name, "OUTER_TARGET") << context;
    EXPECT_EQ(operation_record.left.type, type_dword) << context;
    EXPECT_EQ(operation_record.left.bit, 2) << context;
    EXPECT_EQ(operation_record.left.name, "OUTER_LEFT") << context;
    EXPECT_EQ(operation_counter, 3) << context;
    EXPECT_EQ(expression_operand_count, 4) << context;
    EXPECT_EQ(expression_stack_top, 9) << context;
    for (int i = 0; i < saved_stack_entries; ++i) {
        const Expression_value& e = expression_stack_entry(i);
        EXPECT_EQ(e.name, "E" + std::to_string(i)) << context;
        EXPECT_EQ(e.type, type_word) << context;
        EXPECT_EQ(e.bit, i) << context;
    }
    EXPECT_EQ(pending_sign, '-') << context;
    EXPECT_EQ(has_dword, 1) << context;
    EXPECT_EQ(has_float, 1) << context;
    EXPECT_EQ(has_double, 0) << context;
    EXPECT_EQ(expression_has_call, 1) << context;
}

} // namespace

// The tables' rows are handed in with the compile state.
class BuiltinFunctionTable : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
};

// Walks the whole table and checks that names are unique, that a lookup by name ends at the same
// row, and that the handler variant holds the alternative its argument pattern needs. A row with
// the wrong pairing would otherwise show up only when its function is compiled.
TEST_F(BuiltinFunctionTable, EveryNameOnceAndEveryHandlerFitsItsArguments) {
    const auto rows = builtin_function_rows();
    // The count is fixed, so adding or removing a function means changing this number too.
    EXPECT_EQ(rows.size(), 100u);
    std::set<std::string_view> names;
    for (const Builtin_function_row& row : rows) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // Compares addresses, not contents: the lookup has to return the very row in the table,
        // and rows has to be a view of that table and not a copy.
        EXPECT_EQ(find_builtin_function(row.name), &row) << row.name;
        // The handler's shape is the one the argument pattern calls.
        std::size_t shape = 0;
        // Shape is the index of the alternative held by the handler variant, so reordering the
        // variant's types changes the numbers here. A pattern added without a case keeps shape 0.
        switch (row.arguments) {
        case Builtin_arguments::maths:
        case Builtin_arguments::signed_flagged:
            shape = 1;
            break;
        case Builtin_arguments::flagged:
        case Builtin_arguments::signed_typed:
            shape = 2;
            break;
        case Builtin_arguments::typed:
            shape = 3;
            break;
        case Builtin_arguments::signed_flagged_width:
            shape = 6;
            // The width is handed to handlers of this shape, so a row that leaves it at 0 is
            // incomplete.
            EXPECT_NE(row.width, 0) << row.name;
            break;
        case Builtin_arguments::pointer_width:
        case Builtin_arguments::flagged_width:
            shape = 4;
            EXPECT_NE(row.width, 0) << row.name;
            break;
        case Builtin_arguments::temporary_only:
            shape = 5;
            break;
        case Builtin_arguments::sizeof_operand:
        case Builtin_arguments::procedure_call:
            shape = 0;
            break;
        }
        EXPECT_EQ(row.handler.index(), shape) << row.name;
        // Alternative 0 belongs to SIZEOF and procedure calls, which do not take their temporary
        // from the row; the other rows must name one.
        if (shape != 0) {
            EXPECT_NE(row.temporary, Builtin_temporary::none) << row.name;
        }
    }
    EXPECT_EQ(find_builtin_function("LOOKUP"), nullptr);
    EXPECT_EQ(find_builtin_function("sin"), nullptr); // the names are compared with case
}

// Temporary, argument and result types are worked out separately from the row and the target, and
// may differ. LEN with a word target uses a word temporary and argument but gives a byte; PTR64
// has a double temporary while its argument and result are dwords.
TEST_F(BuiltinFunctionTable, TypesByTargetType) {
    struct Case {
        const char* name;
        std::int32_t target;
        Type_code temporary, argument, result;
    };
    const Case cases[] = {
        {"ABS", type_byte, type_word, type_word, type_word},
        {"ABS", type_word, type_word, type_word, type_word},
        {"ABS", type_dword, type_dword, type_dword, type_dword},
        {"ABS", type_bit, type_dword, type_dword, type_dword},
        {"ABS", type_float, type_float, type_float, type_float},
        {"ABS", type_double, type_double, type_double, type_double},
        {"VAL", type_byte, type_word, type_word, type_word},
        {"VAL", type_float, type_dword, type_dword, type_dword},
        {"LEN", type_word, type_word, type_word, type_byte},
        {"LEN", type_dword, type_dword, type_dword, type_dword},
        {"VARPTR", type_double, type_dword, type_dword, type_dword},
        {"PTR8", type_dword, type_word, type_word, type_byte},
        {"PTR64", type_word, type_double, type_dword, type_dword},
        {"CPTR8", type_dword, type_word, type_byte, type_byte},
        {"CPTR64", type_word, type_double, type_dword, type_dword},
        {"LREAD", type_dword, type_byte, type_byte, type_byte},
        {"LREAD32", type_byte, type_dword, type_dword, type_dword},
        {"IRIN", type_byte, type_word, type_word, type_word},
        {"PIXEL", type_word, type_byte, type_byte, type_byte},
        {"FABS", type_byte, type_float, type_float, type_float},
    };
    for (const Case& c : cases) {
        const Builtin_function_row* row = find_builtin_function(c.name);
        // ASSERT stops here on an unknown name, since the row is dereferenced below.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(builtin_temporary_type(*row, c.target), c.temporary) << c.name << " " << c.target;
        EXPECT_EQ(builtin_argument_type(*row, c.target), c.argument) << c.name << " " << c.target;
        EXPECT_EQ(builtin_result_type(*row, c.target), c.result) << c.name << " " << c.target;
    }
}

// Compiles one line per case and checks the operand left in current_value. For "SIN(FV)" with a
// float target that is PP7 of type float, with PP7HH declared as its widest part.
TEST(BuiltinCall, RowsGiveTheirTemporaryHandlerAndResultType) {
    struct Case {
        const char* text;
        Type_code target;
        const char* temporary; // "PP7" or the prefix "ZRV_VAR"
        const char* parts;     // the stack temporary's widest declared part, "" for none
        Type_code result;
        const char* handler; // "" for a built one
    };
    const Case cases[] = {
        {"SIN(FV)", type_float, "PP7", "HH", type_float, ""},
        {"DNEAREST(QV)", type_double, "PP7", "HHHHHH", type_double, ""},
        {"POW(FV, 2)", type_word, "PP7", "HH", type_float, ""},
        {"ISQR WV", type_dword, "PP7", "", type_word, ""},
        {"ABS(WV)", type_byte, "PP7", "", type_word, ""},
        {"ABS(QV)", type_double, "PP7", "HHHHHH", type_double, ""},
        {"ABS(DV)", type_dword, "PP7", "HH", type_dword, ""},
        {"DABS(QV)", type_word, "PP7", "HHHHHH", type_double, ""},
        {"VAL(ST, DEC)", type_word, "PP7", "", type_word, ""},
        {"VAL(ST, DEC)", type_float, "PP7", "HH", type_dword, ""},

        {"LEN(ST)", type_word, "PP7", "", type_byte, ""},
        {"LEN(ST)", type_dword, "PP7", "HH", type_dword, ""},
        {"ADDRESSOF(WV)", type_dword, "PP7", "HH", type_dword, ""},
        {"PTR8(WV)", type_word, "PP7", "", type_byte, ""},
        {"PTR32(WV)", type_word, "PP7", "HH", type_dword, ""},
        {"PTR64(WV)", type_word, "PP7", "HHHHHH", type_dword, ""},
        {"CPTR64(WV)", type_word, "PP7", "HHHHHH", type_dword, ""},
        {"DCD WV", type_word, "ZRV_VAR", "", type_word, ""},
        {"RANDOM", type_byte, "ZRV_VAR", "", type_word, ""},
        {"DIG WV, 2", type_word, "ZRV_VAR", "", type_byte, ""},

        {"SONYIN", type_word, "ZRV_VAR", "", type_word, ""},
        {"RSIN", type_word, "ZRV_VAR", "", type_byte, ""},
        {"INKEY", type_word, "ZRV_VAR", "", type_byte, ""},
        {"LREAD16 TABLE[2]", type_byte, "ZRV_VAR", "", type_word, ""},
        {"CREAD WV", type_byte, "ZRV_VAR", "", type_word, ""},
        {"LREAD WV", type_word, "ZRV_VAR", "", type_byte, ""},
        {"INTTOFIX8_8(WV)", type_dword, "ZRV_VAR", "", type_word, ""},
    };
    for (const Case& c : cases) {
        call_line(c.text, 3, c.target);
        const char after_name = scan_char;
        ASSERT_TRUE(compile_builtin_call(item_text)) << c.text;
        EXPECT_EQ(current_value.type, c.result) << c.text;
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with the prefix; PP7 is a whole name, ZRV_VAR only the beginning of one.
        EXPECT_EQ(current_value.name.rfind(c.temporary, 0), 0u)
            << c.text << ": " << current_value.name;
        if (*c.parts != 0) {
            EXPECT_TRUE(symbol_exists(current_value.name + c.parts)) << c.text;
        } else if (std::string(c.temporary) == "PP7") {
            // A temporary of word size must not declare the upper part. Earlier cases do declare
            // PP7HH, so this depends on call_line starting the symbols afresh.
            EXPECT_FALSE(symbol_exists("PP7HH")) << c.text;
        }
        if (*c.handler == 0) {
            // A built reader takes its bracketed argument and reports nothing.
            EXPECT_EQ(scan_char, '\0') << c.text;
            EXPECT_TRUE(message_list.empty()) << c.text << messages();
            continue;
        }
        // The placeholder handler stops where it started: on the first character after the
        // name, which the completion reads again.
        EXPECT_EQ(scan_char, after_name) << c.text;
        EXPECT_TRUE(has_message("Not supported yet: " + std::string(c.handler)))
            << c.text << messages();
        EXPECT_EQ(message_list.size(), 1u) << c.text << messages();
    }
}

TEST(BuiltinCall, StackTemporaryIsNamedAfterTheStackTopWhichStays) {
    call_line("SIN(FV) * 2", 3, type_float);
    // Has to follow call_line, which would otherwise overwrite the target set here, and has to
    // come before the compile, which reads the stack top.
    set_outer_expression();
    ASSERT_TRUE(compile_builtin_call(item_text));
    EXPECT_EQ(current_value.name, "PP9");
    EXPECT_EQ(current_value.type, type_float);
    EXPECT_TRUE(symbol_exists("PP9HH"));
    // new_stack_temporary wrote the temporary into the left operand: it is put back.
    expect_outer_expression("SIN");
    // The argument ends at its bracket: the product is the enclosing expression's.
    EXPECT_EQ(scan_char, '*');
}

TEST(BuiltinCall, EnclosingStateIsRestoredAroundEveryKindOfCall) {
    // The texts take different routes: a reader without argument, a constant result, a procedure
    // call, an argument without brackets, and a SIZEOF whose missing bracket is reported while the
    // call still returns true. The outer state must come back on the error route as well.
    const char* texts[] = {"INKEY + 1", "SIZEOF(WV) + 1", "_CPROC_ GETW(1) + 1", "CREAD8 TABLE",
                           "SIZEOF(WV"};
    for (const char* text : texts) {
        call_line(text, 3, type_float);
        add_procedure("GETW", 1, type_word, "GETW_RESULT");
        set_outer_expression();
        EXPECT_TRUE(compile_builtin_call(item_text)) << text;
        expect_outer_expression(text);
    }
}

// Tests the save and restore pair directly, without compiling anything: fill the fields, save,
// overwrite them, restore, compare. A field added to the saved state needs a line in
// set_outer_expression, in the overwriting below and in expect_outer_expression.
TEST(BuiltinCall, SaveAndRestoreCoverEveryListedField) {
    emission_symbols();
    set_outer_expression();
    // The saved state must own copies, names included, because the globals it was taken from are
    // overwritten next.
    const Enclosing_expression_state saved = save_enclosing_expression();
    operation_record = Operation_record();
    operation_counter = 0;
    expression_operand_count = 0;
    expression_stack_top = 30;
    for (int i = 0; i < saved_stack_entries; ++i) expression_stack_entry(i) = {};
    pending_sign = ' ';
    has_dword = has_float = has_double = expression_has_call = 0;
    restore_enclosing_expression(saved);
    expect_outer_expression("restore");
}

// False tells the caller that the name is not a built-in. The scanner must then stand where it
// did, on the W of WV, so that the name can still be tried as something else.
TEST(BuiltinCall, NonMembersReturnFalseAndLeaveTheScanner) {
    ASSERT_FALSE(call("LOOKUP WV, [1, 2]"));
    EXPECT_EQ(scan_char, 'W');
    EXPECT_TRUE(message_list.empty()) << messages();

    // Variables' names are no built-ins.
    call_line("SW + 1", 3);
    EXPECT_FALSE(compile_builtin_call(item_text));
    call_line("WV + 1", 3);
    EXPECT_FALSE(compile_builtin_call(item_text));
}

// SIZEOF produces no code operand but a constant whose decimal text is in current_value.name.
// Integer constants give the bytes their value needs: 255 fits in 1, 256 needs 2, 65536 needs 3,
// 16777216 needs 4, and 0 still counts as 1. Round brackets, square brackets and none at all are
// accepted.
TEST(BuiltinCall, SizeofGivesTheSizeAsAConstant) {
    struct Case {
        const char* text;
        const char* size;
    };
    const Case cases[] = {
        {"SIZEOF(255) + 1", "1"},      {"SIZEOF(256) + 1", "2"},     {"SIZEOF(65536) + 1", "3"},
        {"SIZEOF(16777216) + 1", "4"}, {"SIZEOF(0) + 1", "1"},       {"SIZEOF(B1) + 1", "1"},
        {"SIZEOF FLAG + 1", "1"},      {"SIZEOF(WV) + 1", "2"},      {"SIZEOF(DV) + 1", "4"},
        {"SIZEOF(FV) + 1", "4"},       {"SIZEOF(QV) + 1", "8"},      {"SIZEOF(ST) + 1", "20"},
        {"SIZEOF(ARR) + 1", "12"},     {"SIZEOF(\"ABC\") + 1", "3"}, {"SIZEOF(HALF) + 1", "4"},
        {"SIZEOF(START) + 1", "0"},    {"SIZEOF(TABLE) + 1", "5"},   {"SIZEOF [WV] + 1", "2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(call(c.text)) << c.text;
        EXPECT_EQ(current_value.name, c.size) << c.text;
        EXPECT_EQ(current_value.type, type_int_constant) << c.text;
        // The plus sign shows that the argument, its closing bracket and the blank after it were
        // consumed, and that the rest of the expression was left alone.
        EXPECT_EQ(scan_char, '+') << c.text;
        EXPECT_TRUE(message_list.empty()) << c.text << ": " << messages();
    }
}

TEST(BuiltinCall, RefusalsAndErrorsAreListedInPassThreeOnly) {
    struct Case {
        const char* text;
        // Whether the call still counts as compiled. A missing bracket or an unsupported result
        // type is reported but returns true; a missing item, a macro or an unusable procedure
        // returns false.
        bool result;
        const char* message;
    };
    const Case cases[] = {
        {"SIZEOF(MYMAC)", false, "*** Cannot use macro call MYMAC at this position! ***"},
        {"SIZEOF()", false, "*** Item is Missing! ***"},
        {"SIZEOF(WV + 1", true, "*** Closing parenthasis missing! ***"},
        {"_CPROC_ NOPROC(1)", false, "*** Unrecognised Procedure name! ***"},
        {"_CPROC_ NORES(1)", false, "*** Procedure NORES has no return value! ***"},
        {"_CPROC_ GETS()", true,
         "*** GETS_RESULT is an unsupported variable type/value at this position! ***"},
    };
    for (const Case& c : cases) {
        // The return value must be the same in the three passes, while the message belongs to pass
        // 3 alone. Pass 4 runs after pass 3 has listed it, so the check relies on call_line
        // starting with an empty message list.
        for (int pass = 2; pass <= 4; ++pass) {
            call_line(c.text, pass);
            add_procedure("NORES", 0, type_word, "");
            add_procedure("GETS", 1, type_string, "GETS_RESULT");
            EXPECT_EQ(compile_builtin_call(item_text), c.result) << c.text << " pass " << pass;
            const bool listed = has_message(c.message);
            EXPECT_EQ(listed, pass == 3) << c.text << " pass " << pass << "\n" << messages();
        }
    }
    // A result type without a temporary leaves no name, typed as the result.
    call_line("_CPROC_ GETS()", 3);
    add_procedure("GETS", 1, type_string, "GETS_RESULT");
    ASSERT_TRUE(compile_builtin_call(item_text));
    EXPECT_EQ(current_value.name, "");
    EXPECT_EQ(current_value.type, type_string);
}

// Follows a procedure's result from its result variable into PP7. Pass 3 checks the operand and
// declares the temporary; pass 4 then compiles the same text again and checks the emitted lines.
TEST(BuiltinCall, ProcedureResultsAreMovedIntoAStackTemporary) {
    struct Case {
        Type_code result_type;
        std::int32_t aux;
        Type_code value_type;
        const char* widest_part;
        // Left empty where the exact instructions are not compared; such cases still have to end
        // with a line that mentions pp7.
        std::vector<std::string> move; // as program() takes them
    };
    const Case cases[] = {
        {type_word, 0, type_word, "", {"Mov.w GETR_RESULT,W0", "Mov.w W0,PP7"}},
        // A byte result becomes the word its sign widened it to.
        {type_byte, 0, type_word, "", {}},
        {type_dword, 0, type_dword, "HH", {}},
        {type_float, 0, type_float, "HH", {}},
        {type_double, 0, type_double, "HHHHHH", {}},
        // A bit result becomes a word holding 0 or 1: the operand is that word.
        {type_bit, 0x0103, type_word, "", {}},
    };
    for (const Case& c : cases) {
        // Starts in pass 1 because the procedure and its result variable are still to be declared;
        // the pass is raised to 3 just before compiling.
        call_line("_CPROC_ GETR() + 1", 1);
        add_procedure("GETR", 1, c.result_type, "GETR_RESULT", c.aux);
        // A bit result lives inside a byte variable, so the variable is declared as a byte and the
        // bit number comes from the procedure's aux value.
        add_test_variable("GETR_RESULT", c.result_type == type_bit ? type_byte : c.result_type,
                          0xA00);
        current_pass = 3;
        ASSERT_TRUE(compile_builtin_call(item_text)) << c.result_type;
        EXPECT_EQ(current_value.name, "PP7") << c.result_type;
        EXPECT_EQ(current_value.type, c.value_type) << c.result_type;
        if (*c.widest_part != 0) {
            EXPECT_TRUE(symbol_exists(std::string("PP7") + c.widest_part));
        }

        // Pass 4, with the temporary declared by the passes before: the call bracketed by the
        // W12 push and pop, then the move.
        restart_after_name(4);
        // The lambda runs the compile while emitted collects the lines it writes; the expectation
        // inside checks that the call is accepted in pass 4 too.
        const std::vector<std::string> lines =
            emitted([] { EXPECT_TRUE(compile_builtin_call(item_text)); });
        // Push, call and pop take three lines and the move at least one more. ASSERT is needed
        // because the lines are indexed below.
        ASSERT_GE(lines.size(), 4u) << c.result_type;
        EXPECT_EQ(lines[0], "    push.d w12") << c.result_type;
        EXPECT_EQ(lines[1], "    call getr") << c.result_type;
        EXPECT_EQ(lines[2], "    pop.d w12") << c.result_type;
        if (!c.move.empty()) {
            // Skips the push, call and pop, so only the move is compared with what program() makes
            // of the expected instructions.
            const std::vector<std::string> rest(lines.begin() + 3, lines.end());
            EXPECT_EQ(rest, program(c.move)) << c.result_type;
        }
        EXPECT_NE(lines.back().find("pp7"), std::string::npos) << c.result_type;
        if (c.result_type == type_bit) {
            std::string all;
            for (const std::string& l : lines) all += l + "\n";
            EXPECT_NE(all.find("#3"), std::string::npos) << all; // the result's bit number
        }
        // The call read its argument list: the scanner stands on what follows it.
        EXPECT_EQ(scan_char, '+');
    }
}
