// load_operand: each argument form into each destination kind writes what the movers,
// converters, constant loaders and prefix members it names write; the roads it hands over
// (expression, procedure call, command, array element) are reached at the right place; its
// messages come in pass 3 with their results; and loaded values run on the simulator.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Table-driven checks of load_operand: each row gives an argument text, a destination and the
// emitters whose output the loader should match, so no assembly text is spelled out for them.
// check_cases sets up the symbols with loader_state, then runs the text through load_in_pass
// twice, in pass 3 for the message and in pass 4 for the code and the stopping position. The
// compiler's globals (current_pass, asm_lines, message_list, scan_pos) carry the state between
// these steps, so symbols come first and each run is copied into an Outcome before the next.
// Expressions and commands have loops of their own, because there only part of the output is
// compared.
const std::vector<Fixture_variable> fixture = {
    {"SRCB", type_byte, 0x900},        {"SRCBS", type_byte, 0x902, true},
    {"SRCW", type_word, 0x904},        {"SRCD", type_dword, 0x908},
    {"SRCF", type_float, 0x90C},       {"SRCX", type_double, 0x910},
    {"SRCFL", type_word, 0x918},       {"DSTB", type_byte, 0x920},
    {"DSTW", type_word, 0x922},        {"DSTD", type_dword, 0x924},
    {"DSTF", type_float, 0x928},       {"DSTX", type_double, 0x92C},
    {"DSTFL", type_word, 0x934},       {"PW_RES", type_word, 0x936},
    {"PT_RES", type_word, 0x938},      {"ST", type_string, 0x940},
    {"ARR", type_byte_array, 0x950},   {"WARR", type_word_array, 0x960},
    {"DARR", type_dword_array, 0x970}, {"FARR", type_float_array, 0x980},
};

// aux goes into result_aux. PT passes 4 with a bit type, and the ProcedureResults cases show that
// this 4 does not turn up in the code that reads the result.
void add_procedure(const std::string& name, std::uint8_t has_result, const std::string& result,
                   Type_code type, std::int32_t aux = 0) {
    Procedure_record p;
    p.name = name;
    p.written_name = name;
    p.has_result = has_result;
    p.result_text = result;
    p.result_type = type;
    p.result_aux = aux;
    new_procedure_record(p);
}

// The fixture with the names the arguments use: bits FLAG (SRCFL.3) and DFLAG, the constants TEN
// and HALF, the label LBL, procedures with a word result, a bit result and none, a macro.
void loader_state() {
    declare_fixture(fixture);
    // Names are entered with current_pass at 1, and the pass is left at 4 afterwards. load_in_pass
    // restores the same 4, so the expected emitters are also called with the pass at 4.
    current_pass = 1;
    add_test_bit("FLAG", "SRCFL", 3);
    add_test_constant("TEN", "10");
    add_test_constant("HALF", "0.5", type_float_constant);
    add_label_record("LBL", "Lbl", 0, 0, 0, 0);
    add_procedure("PW", 1, "PW_RES", type_word);
    add_procedure("PT", 1, "PT_RES", type_bit, 4);
    add_procedure("PN", 0, "", type_word);
    // Each procedure gets a label record under its own name beside its procedure record, PN
    // included, so the refusal of PN rests on its has_result of 0 and not on an unknown name.
    for (const char* entry : {"PW", "PT", "PN"}) add_label_record(entry, entry, 0, 0, 0, 0);
    register_macro_name("MAC");
    current_pass = 4;
}

// Where the loader is told to put the value: the three fields are handed to load_operand in this
// order. For a bit destination, name is the variable that holds the bit.
struct Destination {
    Type_code type;
    std::string name;
    // Matters for to_bit, which uses bit 5 so that it differs from FLAG's bit 3; a mix-up of
    // source and destination bit would then show in the compared lines.
    std::int32_t bit = 0;
};

const Destination to_byte{type_byte, "DSTB"};
const Destination to_word{type_word, "DSTW"};
const Destination to_dword{type_dword, "DSTD"};
const Destination to_bit{type_bit, "DSTFL", 5};
// The accumulator has its own type code, and the expected code for it names WREG0 or calls members
// made for the accumulator.
const Destination to_acc{type_wreg, ""};
const Destination to_float{type_float, "DSTF"};
const Destination to_double{type_double, "DSTX"};
// Stands for a destination kind without a loading path. Such a load still returns true, writes no
// line and gives no message.
const Destination to_string{type_string, "ST"};

// Holds copies of the compiler's global lists, so the pass 3 outcome stays readable after the pass
// 4 run has cleared and refilled them.
struct Outcome {
    bool result;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    int scan_pos;
};

// load_operand over the argument text in one pass, inside the passes as the line loop runs it.
Outcome load_in_pass(int pass, const std::string& text, const Destination& d) {
    current_pass = pass;
    passes_running = true;
    // The lists outlive a call, so they are emptied first. Without this a pass 3 message would
    // still be there in pass 4, where check_cases expects none even for a refused argument.
    message_list.clear();
    error_count = 0;
    set_statement_text(text);
    // Cleared directly before the call, so that the outcome holds just the lines load_operand
    // itself writes and can be compared with the emitters' output as a whole.
    asm_lines.clear();
    const bool result = load_operand(d.type, d.name, d.bit);
    passes_running = false;
    Outcome out{result,
                {asm_lines.begin(), asm_lines.end()},
                {message_list.begin(), message_list.end()},
                scan_pos};
    current_pass = 4;
    return out;
}

// A row with three fields claims the plain case: the load succeeds, no message comes in pass 3,
// and scanning ends at the end of the text.
struct Case {
    const char* text;
    Destination dest;
    // A callable and not a ready list of lines, because the emitters must run after loader_state
    // has declared the symbols for this row; check_cases calls it through emitted once both loads
    // are done.
    std::function<void()> expected; // what it writes in pass 4; nullptr: nothing
    bool result = true;
    std::string message = "";    // the one error of pass 3, "" for none
    // A zero-based index into the text. For "SRCW, 5" it is 4, the comma, since S, R, C and W take
    // 0 to 3.
    int scan_pos_in_pass_4 = -1; // -1: the line end
};

// Gives the message without its frame; check_cases adds the "*** " before it and the "! ***" after
// it.
std::string unsupported(const std::string& text) {
    return text + " is an unsupported variable type/value at this position";
}

void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" into " + c.dest.name + " (type " +
                     std::to_string(c.dest.type) + ")");
        // Set up anew for each row but not between the two passes, so pass 4 sees whatever pass 3
        // left in the symbols, as in a real compilation.
        loader_state();
        const Outcome in_pass_3 = load_in_pass(3, c.text, c.dest);
        EXPECT_EQ(in_pass_3.result, c.result);
        if (c.message.empty()) {
            // The streamed messages[0] is evaluated only when the check fails, which means the
            // list has an entry, so the index is in range.
            EXPECT_TRUE(in_pass_3.messages.empty()) << in_pass_3.messages[0];
        } else {
            // An ASSERT, because the next line reads messages[0]. On failure it leaves
            // check_cases, so the later rows of that table are not run, while the calling test
            // goes on after the call.
            ASSERT_EQ(in_pass_3.messages.size(), 1u);
            // The frame is part of the searched text, so a message that merely contains the
            // expected words inside a longer sentence does not match, yet text outside the frame
            // is allowed.
            EXPECT_NE(in_pass_3.messages[0].find("*** " + c.message + "! ***"), std::string::npos)
                << in_pass_3.messages[0];
        }
        // The same text again: the return value must agree with pass 3, but the error is not
        // repeated here.
        const Outcome in_pass_4 = load_in_pass(4, c.text, c.dest);
        EXPECT_EQ(in_pass_4.result, c.result);
        EXPECT_TRUE(in_pass_4.messages.empty());
        // Without an emitter the list is empty, which makes the comparison demand that a refused
        // argument leaves no half-written code behind.
        const std::vector<std::string> expected =
            c.expected ? emitted(c.expected) : std::vector<std::string>{};
        EXPECT_EQ(in_pass_4.lines, expected);
        const int end = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(in_pass_4.scan_pos, c.scan_pos_in_pass_4 < 0 ? end : c.scan_pos_in_pass_4);
    }
}

} // namespace

// Narrowing happens before the prefix is applied. 300 is 0x12C with low byte 0x2C, or 44, so
// "-300" into a byte negates 44; the result 0xD4 is also the low byte of -300. Into a word the 300
// stays whole.
TEST(OperandLoader, IntegerConstants) {
    // A plain constant sets a bit from its lowest bit, not from being nonzero: 300 gives 0 and 301
    // gives 1. With a prefix the low byte is passed on, so "~258" (0x102) hands over 2. Dword
    // constants are written as signed 32-bit text, hence "-1" for $FFFFFFFF and "-2147483648" for
    // $80000000.
    check_cases({
        {"5", to_byte, [] { load_byte_constant("5", "DSTB"); }},
        {"-5", to_byte, [] { negate_const_to_byte("5", "DSTB", false, false); }},
        // Into a byte and a bit the members get the low byte, into a word the whole value.
        {"-300", to_byte, [] { negate_const_to_byte("44", "DSTB", false, false); }},
        {"~300", to_byte, [] { complement_const_to_byte("44", "DSTB", false, false); }},
        {"-300", to_word, [] { negate_const_to_word("300", "DSTW", false, false); }},
        {"~300", to_word, [] { complement_const_to_word("300", "DSTW", false, false); }},
        {"TEN", to_word, [] { load_word_constant("10", "DSTW"); }},
        {"$FFFFFFFF", to_dword, [] { load_dword_constant("-1", "DSTD"); }},
        {"-$80000000", to_dword,
         [] { negate_const_to_dword("-2147483648", "DSTD", false, false); }},
        {"~7", to_dword, [] { complement_const_to_dword("7", "DSTD", false, false); }},
        {"300", to_bit, [] { load_bit_constant("0", "DSTFL", 5); }},
        {"301", to_bit, [] { load_bit_constant("1", "DSTFL", 5); }},
        {"-3", to_bit, [] { negate_const_to_bit("3", "DSTFL", 5, false, false); }},
        {"~258", to_bit, [] { complement_const_to_bit("2", "DSTFL", 5, false, false); }},
        {"300", to_acc, [] { load_byte_constant_to_w0("44"); }},
        {"-300", to_acc, [] { negate_const_to_acc("44", false); }},
        {"~300", to_acc, [] { complement_const_to_acc("44", false); }},
        {"7", to_float, [] { load_float_constant("7", "DSTF"); }},
        {"-7", to_float, [] { negate_const_to_float("7", "DSTF", false, false); }},
        {"7", to_double, [] { load_double_constant("7", "DSTX"); }},
        {"-7", to_double, [] { negate_const_to_double("7", "DSTX", false, false); }},
        {"~7", to_float, nullptr, true, "Cannot complement a float"},
        {"~7", to_double, nullptr, true, "Cannot complement a double"},
        // A character literal is a constant, not a quoted string.
        {"\"A\"", to_byte, [] { load_byte_constant("65", "DSTB"); }},
        // A destination kind the loader does not know takes nothing.
        {"5", to_string, nullptr},
    });
}

// A minus is folded into the constant's text, so "-HALF" loads "-0.5" and no negate member is
// called. This differs from an integer constant into a float, where "-7" goes to
// negate_const_to_float with "7".
TEST(OperandLoader, FloatConstantsLoadHighestWordFirst) {
    // The refused complement still returns true and still writes code, unlike "~7" into a float,
    // which also returns true but writes nothing.
    check_cases({
        {"1.5", to_byte, [] { load_real_constant_to_byte("1.5", "DSTB"); }},
        {"1.5", to_word, [] { load_real_constant_to_word("1.5", "DSTW"); }},
        {"-1.5", to_dword, [] { load_real_constant_to_dword("-1.5", "DSTD"); }},
        {"2.5", to_bit, [] { load_real_constant_to_bit("2.5", "DSTFL", 5); }},
        {"2.5", to_acc, [] { load_real_constant_to_w0("2.5"); }},
        {"-1.5", to_float, [] { load_float_constant_high_first("-1.5", "DSTF"); }},
        {"HALF", to_double, [] { load_double_constant_high_first("0.5", "DSTX"); }},
        {"-HALF", to_double, [] { load_double_constant_high_first("-0.5", "DSTX"); }},
        // The complement is refused and the value loaded without it.
        {"~1.5", to_word, [] { load_real_constant_to_word("1.5", "DSTW"); }, true,
         "Cannot complement a double"},
    });
}

TEST(OperandLoader, VariablesMoveConvertNegateOrComplement) {
    // FLAG is bit 3 of SRCFL, and by the time the complement is refused the loader names the
    // variable that holds the bit, not the bit's own name.
    const std::string sfl_refused = unsupported("SRCFL");
    // A prefix and the conversion are done by one member, with no intermediate step on the
    // destination. Complementing into a float works for a dword or a bit source but not for a
    // byte; into a double the word, dword and bit sources are refused. A float or double source is
    // refused whatever the destination tried here.
    check_cases({
        {"SRCB", to_word,
         [] {
             move_byte_to_word("SRCB", "DSTW", {false, false});
         }},
        {"SRCBS", to_dword,
         [] {
             // The first flag follows the source's declaration: SRCBS has the fourth field set in
             // the fixture, so it is true here, while SRCB passes false above.
             move_byte_to_dword("SRCBS", "DSTD", {true, false});
         }},
        {"SRCW", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }},
        {"SRCD", to_bit, [] { move_dword_to_bit("SRCD", "DSTFL", 5); }},
        {"FLAG", to_word, [] { move_bit_to_word("SRCFL", 3, "DSTW"); }},
        {"FLAG", to_bit, [] { move_bit_to_bit("SRCFL", 3, "DSTFL", 5); }},
        {"SRCW", to_float, [] { convert_word_to_float("SRCW", "DSTF", false); }},
        {"FLAG", to_double, [] { convert_bit_to_double("SRCFL", 3, "DSTX"); }},
        {"SRCF", to_word, [] { convert_float_to_word_by_sign("SRCF", "DSTW", false); }},
        {"SRCX", to_bit, [] { convert_double_to_bit("SRCX", "DSTFL", 5); }},
        {"SRCF", to_float, [] { move_float_to_float("SRCF", "DSTF"); }},
        {"SRCF", to_double, [] { convert_float_to_double("SRCF", "DSTX"); }},
        {"SRCX", to_double, [] { move_double_to_double("SRCX", "DSTX"); }},
        {"-SRCW", to_dword, [] { negate_word_to_dword("SRCW", "DSTD", false, false); }},
        {"-FLAG", to_byte, [] { negate_bit_to_byte("SRCFL", 3, "DSTB", false, false); }},
        {"~SRCB", to_bit, [] { complement_byte_to_bit("SRCB", "DSTFL", 5, false, false); }},
        {"-SRCX", to_word, [] { negate_double_to_word("SRCX", "DSTW", false, false); }},
        {"-SRCB", to_float, [] { negate_byte_to_float("SRCB", "DSTF", false, false); }},
        {"~SRCD", to_float, [] { complement_dword_to_float("SRCD", "DSTF", false, false); }},
        {"~FLAG", to_float, [] { complement_bit_to_float("SRCFL", 3, "DSTF", false, false); }},
        {"~SRCB", to_float, nullptr, false, "General Syntax Error"},
        {"~SRCW", to_double, nullptr, false, "General Syntax Error"},
        {"~SRCD", to_double, nullptr, false, "General Syntax Error"},
        {"~FLAG", to_double, nullptr, false, sfl_refused},
        {"~SRCF", to_word, nullptr, false, unsupported("SRCF")},
        {"~SRCX", to_double, nullptr, false, unsupported("SRCX")},
        {"SRCW", to_string, nullptr},
    });
}

TEST(OperandLoader, VariablesIntoTheAccumulator) {
    // There is no single naming pattern to rely on. A byte uses the ordinary byte move with WREG0
    // as its destination, a word and a dword have moves of their own, and a double goes through
    // the word conversions aimed at WREG0, with or without a minus.
    check_cases({
        {"SRCB", to_acc, [] { move_byte_to_byte("SRCB", "WREG0"); }},
        {"SRCW", to_acc, [] { move_word_to_byte_in_w0("SRCW"); }},
        {"SRCD", to_acc, [] { move_dword_to_byte_in_w0("SRCD"); }},
        {"FLAG", to_acc, [] { move_bit_to_w0("SRCFL", 3); }},
        {"SRCF", to_acc, [] { convert_float_to_wreg_signed("SRCF"); }},
        {"SRCX", to_acc, [] { convert_double_to_word_by_sign("SRCX", "WREG0", false); }},
        {"-SRCB", to_acc, [] { negate_byte_to_acc("SRCB", false); }},
        {"~SRCW", to_acc, [] { complement_word_to_acc("SRCW", false); }},
        {"-SRCD", to_acc, [] { negate_dword_to_acc("SRCD", false); }},
        {"~FLAG", to_acc, [] { complement_bit_to_acc("SRCFL", 3, false); }},
        {"-SRCF", to_acc, [] { negate_float_to_acc("SRCF", false); }},
        {"-SRCX", to_acc, [] { negate_double_to_word("SRCX", "WREG0", false, false); }},
        {"~SRCF", to_acc, nullptr, false, unsupported("SRCF")},
        {"~SRCX", to_acc, nullptr, false, unsupported("SRCX")},
    });
}

TEST(OperandLoader, LabelsLoadTheirAddressThenThePrefixInPlace) {
    check_cases({
        {"LBL", to_byte, [] { move_label_to_byte("LBL", "DSTB"); }},
        {"LBL", to_word, [] { move_label_to_word("LBL", "DSTW"); }},
        {"-LBL", to_dword,
         [] {
             // The address has to be in DSTD before the negation, which takes DSTD as both source
             // and destination. Variables need no such second step, since their negate members
             // read the source directly.
             move_label_to_dword("LBL", "DSTD");
             negate_dword_to_dword("DSTD", "DSTD", false, false);
         }},
        {"~LBL", to_word,
         [] {
             // The same two steps at word width; in the other order the load would overwrite the
             // complemented value.
             move_label_to_word("LBL", "DSTW");
             complement_word_to_word("DSTW", "DSTW", false, false);
         }},
        {"~LBL", to_acc,
         [] {
             // The literal goes into W0 first, because complement_acc takes no operand and works
             // on what is already there.
             emit_w0_mov_byte_literal("LBL");
             complement_acc();
         }},
        {"LBL", to_acc, [] { emit_w0_mov_byte_literal("LBL"); }},
        {"-LBL", to_float, [] { negate_float_to_float("DSTF", "DSTF", false, false); }, true,
         unsupported("LBL")},
        {"LBL", to_double, nullptr, true, unsupported("LBL")},
        {"LBL", to_bit, nullptr, false, unsupported("LBL")},
    });
}

TEST(OperandLoader, ParenthesesAndBrackets) {
    // An unclosed "(" is reported in pass 3 but the operand is still loaded and the result stays
    // true. After a closed one scanning stops right behind it: in "( SRCW )  " the ")" is at 7, so
    // the position is 8 and the trailing blanks are left.
    check_cases({
        {"(SRCW)", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }},
        {"( SRCW )  ", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }, true, "", 8},
        {"[SRCW]", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }},
        {"(-SRCW)", to_byte, [] { negate_word_to_byte("SRCW", "DSTB", false, false); }},
        {"[~SRCW]", to_byte, [] { complement_word_to_byte("SRCW", "DSTB", false, false); }},
        // A sign before the parenthesis wraps the operand too.
        {"-(SRCW)", to_byte, [] { negate_word_to_byte("SRCW", "DSTB", false, false); }},
        {"(SRCW", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }, true,
         "Closing parenthasis missing"},
        {"(5", to_word, [] { load_word_constant("5", "DSTW"); }, true,
         "Closing parenthasis missing"},
        // The argument ends at what follows it.
        {"SRCW, 5", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }, true, "", 4},
        {"(SRCW), 5", to_byte, [] { move_word_to_byte("SRCW", "DSTB"); }, true, "", 6},
    });
}

TEST(OperandLoader, RefusedArguments) {
    // The position shows how far the loader read. "(  ), 5" stops at 3, on the ")", and "-MAC"
    // stops at 1, on the macro's first letter after the sign. Quoted texts are read to their end
    // before they are refused.
    check_cases({
        {"\"AB\"", to_word, nullptr, false,
         "Quoted character strings not supported at this Position"},
        // Quoted, a keyword or a macro name is only text.
        {"\"INKEY\"", to_word, nullptr, false,
         "Quoted character strings not supported at this Position"},
        {"\"MAC\"", to_word, nullptr, false,
         "Quoted character strings not supported at this Position"},
        {"", to_word, nullptr, false, "Item is Missing", 0},
        {"  ", to_word, nullptr, false, "Item is Missing", 1},
        {"(  ), 5", to_word, nullptr, false, "Item is Missing", 3},
        {"-", to_word, nullptr, false, "Item is Missing", 1},
        // The text as written.
        {"St", to_word, nullptr, false, unsupported("St")},
        // A macro is refused before it is read.
        {"MAC", to_word, nullptr, false, "Cannot use macro call MAC at this position", 0},
        {"-MAC", to_word, nullptr, false, "Cannot use macro call MAC at this position", 1},
    });
}

TEST(OperandLoader, ArgumentsOfSeveralOperandsAreOneExpression) {
    // The expression compiler starts where the whole argument starts (its sign and its "("
    // included) and reads it to its end. The first generator member called shows which
    // operation the expression began with.
    struct Expression_case {
        const char* text;
        Destination dest;
        // The two meanings are told apart by the leading "***", which no member name in the table
        // starts with.
        std::string first; // the first member called, or the one error of pass 3
        int end;           // scan_pos after it in pass 4, -1: the line end
    };
    // The stopping positions of the two failing texts are those of the operand after the blanks:
    // in "- SRCW * 1" the S is at 2, and in "~  SRCW*2" it is at 3.
    const std::vector<Expression_case> cases = {
        // A negated operand is signed.
        {"-SRCW * 1", to_word, "SMUL__WD__NM__WD", -1},
        // Inside an expression the operand follows its sign directly: the expression stops
        // at the operand it cannot read.
        {"- SRCW * 1", to_word, "*** Value Expected! ***", 2},
        {"~  SRCW*2", to_word, "*** Value Expected! ***", 3},
        {"  ~SRCW * SRCB", to_word, "MUL__WD__BT__WD", -1},
        {"SRCW * 1", to_byte, "MUL__WD__NM__BT", -1},
        {"(SRCW * SRCB) + 2", to_word, "MUL__WD__BT__WD", -1},
        {"(SRCW) * 1", to_dword, "MUL__WD__NM__DW", -1},
        // A square bracket keeps its place: the expression starts inside it, after the sign.
        {"[SRCW * 1]", to_acc, "MUL__WD__NM__WR", -1},
    };
    for (const Expression_case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" into " + c.dest.name);
        loader_state();
        std::vector<std::string> called;
        // Declared after the vector it fills, so it is destroyed before it and the captured
        // reference stays valid. Both live for one row, which keeps the names of one expression
        // out of the next.
        const Member_override record([&called](std::string_view name, const Member_arguments&) {
            called.emplace_back(name);
        });
        const Outcome in_pass_3 = load_in_pass(3, c.text, c.dest);
        EXPECT_TRUE(in_pass_3.result);
        // Here just the first message is looked at, and more may follow it, unlike in check_cases,
        // which insists on exactly one.
        if (c.first.starts_with("***")) {
            ASSERT_FALSE(in_pass_3.messages.empty());
            EXPECT_NE(in_pass_3.messages[0].find(c.first), std::string::npos)
                << in_pass_3.messages[0];
        } else {
            // Read before the pass 4 load, so called[0] belongs to pass 3. The later load adds its
            // names to the same vector, but they are not examined.
            ASSERT_FALSE(called.empty());
            EXPECT_EQ(called[0], c.first);
        }
        const Outcome in_pass_4 = load_in_pass(4, c.text, c.dest);
        const int end = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(in_pass_4.scan_pos, c.end < 0 ? end : c.end);
    }
}

TEST(OperandLoader, ProcedureResults) {
    // The call is compiled with its argument list, then the result variable is the operand.
    check_cases({
        {"_CPROC_ PW()", to_byte,
         [] {
             // The call must come first, since PW_RES holds the procedure's result only after it
             // has run.
             emit_call("PW");
             move_word_to_byte("PW_RES", "DSTB");
         }},
        {"-_CPROC_ PW()", to_word,
         [] {
             emit_call("PW");
             // The prefix is worked while the result is copied, reading PW_RES directly as for any
             // word variable; the call itself is the same with or without a minus.
             negate_word_to_word("PW_RES", "DSTW", false, false);
         }},
        {"_CPROC_ PW()", to_acc,
         [] {
             emit_call("PW");
             move_word_to_byte_in_w0("PW_RES");
         }},
        // A bit result is 0 or 1 in its word.
        {"_CPROC_ PT()", to_byte,
         [] {
             emit_call("PT");
             // PT is recorded with a bit type and bit number 4, yet the whole word is moved;
             // picking out bit 4 would lose a result of 1.
             move_word_to_byte("PT_RES", "DSTB");
         }},
        {"~_CPROC_ PT()", to_bit,
         [] {
             emit_call("PT");
             // The source is again the word PT_RES, and the 5 is the destination's bit in DSTFL.
             complement_word_to_bit("PT_RES", "DSTFL", 5, false, false);
         }},
        {"_CPROC_ NOPE()", to_byte, nullptr, false, "Unrecognised Procedure name", 7},
        {"_CPROC_ PN()", to_byte, nullptr, false, "Procedure PN has no return value", 7},
    });
}

TEST(OperandLoader, CommandsAndArrayElementsGoToTheirCompilers) {
    // The command compiles itself from its keyword: its call and its store; in pass 4 the
    // loader warns of the command's system variables and works the prefix on the destination.
    struct Command_case {
        const char* text;
        Destination dest;
        std::function<void()> expected;
    };
    // Command output is checked in pieces: a successful load, one warning, the call line somewhere
    // in the code, and the prefix at the very end.
    const Command_case commands[] = {
        {"SONYIN", to_byte, nullptr},
        {"(-SONYIN)", to_bit, [] { negate_bit_to_bit("DSTFL", 5, "DSTFL", 5, false, false); }},
    };
    for (const Command_case& c : commands) {
        SCOPED_TRACE(c.text);
        loader_state();
        const Outcome in_pass_3 = load_in_pass(3, c.text, c.dest);
        EXPECT_TRUE(in_pass_3.result);
        // The overwrite warning belongs to pass 4 alone, the reverse of the errors in the other
        // tables, which come in pass 3.
        EXPECT_EQ(in_pass_3.messages, std::vector<std::string>{});
        const Outcome in_pass_4 = load_in_pass(4, c.text, c.dest);
        EXPECT_TRUE(in_pass_4.result);
        ASSERT_EQ(in_pass_4.messages.size(), 1u);
        EXPECT_NE(in_pass_4.messages[0].find("Command SONYIN used at this Position may overwrite"),
                  std::string::npos)
            << in_pass_4.messages[0];
        const auto call =
            std::find(in_pass_4.lines.begin(), in_pass_4.lines.end(), "    call __sonyin_");
        EXPECT_NE(call, in_pass_4.lines.end()) << ::testing::PrintToString(in_pass_4.lines);
        const std::vector<std::string> prefix =
            c.expected ? emitted(c.expected) : std::vector<std::string>{};
        // Guards the comparison below: std::equal is given no end for its second range, so with
        // fewer lines than the prefix it would read past the list.
        ASSERT_GE(in_pass_4.lines.size(), prefix.size());
        // Both lists are walked backwards, which compares the prefix with the last lines written
        // and leaves the command's own code before them open. For a command without a prefix this
        // holds trivially.
        EXPECT_TRUE(std::equal(prefix.rbegin(), prefix.rend(), in_pass_4.lines.rbegin()))
            << "the prefix comes last: " << ::testing::PrintToString(in_pass_4.lines);
        EXPECT_EQ(in_pass_4.scan_pos, static_cast<int>(std::string(c.text).size()));
    }
    // The element is loaded by its array's loader (which reads the index and calls the
    // element member, here a spy), then the prefix works on the destination.
    std::vector<std::string> called;
    // Each row is loaded in pass 3 and again in pass 4, so names are kept from pass 4 only, giving
    // one entry per row. With the spy in place the element member adds no lines, which is why the
    // plain "ARR[1]" row expects none.
    const Member_override spy([&called](std::string_view name, const Member_arguments& a) {
        if (current_pass == 4) called.push_back(std::string(name) + " " + a.dest);
    });
    check_cases({
        {"ARR[1]", to_word, nullptr},
        {"-ARR[1]", to_word, [] { negate_word_to_word("DSTW", "DSTW", false, false); }},
        {"-WARR[1]", to_bit, [] { negate_bit_to_bit("DSTFL", 5, "DSTFL", 5, false, false); }},
        {"~DARR[1]", to_dword, [] { complement_dword_to_dword("DSTD", "DSTD", false, false); }},
        {"~FARR[1]", to_acc, [] { complement_acc(); }},
        {"-FARR[1]", to_double,
         [] {
             // The float element is fetched into WREG0 first, then widened into DSTX, and only
             // then negated there; negating earlier would work on a DSTX that does not yet hold
             // the element.
             convert_float_to_double("WREG0", "DSTX");
             negate_double_to_double("DSTX", "DSTX", false, false);
         }},
    });
    // One entry per row in table order, so the first two are alike: the minus changes nothing
    // about how the element is fetched. A float element is fetched as a byte for the accumulator
    // but as a float for a double destination.
    EXPECT_EQ(called, (std::vector<std::string>{
                          "get_array_ByteArray_NumIndex_Wordout DSTW",
                          "get_array_ByteArray_NumIndex_Wordout DSTW",
                          "get_array_WordArray_NumIndex_Bitout DSTFL",
                          "get_array_DwordArray_NumIndex_Dwordout DSTD",
                          "get_array_FloatArray_NumIndex_Byteout WREG0",
                          "get_array_FloatArray_NumIndex_Floatout WREG0",
                      }));
}
