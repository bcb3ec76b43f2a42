// Procedure calls: the argument loads by the kinds of argument and parameter, the messages of
// a call with their passes, and the loads run on the simulator against a C++ model of the
// conversions (the procedures there are routines of the test that look at their parameters).

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Expression_fixture.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"
#include "tools/sim/Machine.h"

#include "support/Procedure_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The procedures of the text tests; their parameter variables are declared by DIM lines.
const std::vector<Proc> text_procs = {
    {"MYPROC", {{"A", type_byte}, {"B", type_byte}}},
    {"PBARR", {{"A", type_byte_array, 20}}},
    {"PWARR", {{"A", type_word_array, 20000}}},
    {"PDARR", {{"A", type_dword_array, 8}}},
    {"PFARR", {{"A", type_float_array, 8}}},
    {"PZERO", {{"A", type_byte_array, 0}}},
    {"PSTR", {{"S", type_string, 11}}},
    {"PREF", {{"A", type_word, 0, false, true}}},
    {"PW", {{"A", type_word}}},
    {"PB", {{"A", type_byte}}},
    {"PF", {{"A", type_float}}},
    {"PX", {{"A", type_double}}},
    {"PT", {{"A", type_bit, 3, false, false, "PT_BITS"}}},
    {"PD", {{"A", type_dword}}},
    {"PNONE", {}},
    {"GW", {{"A", type_word}}, type_word, true},
    {"GB", {{"A", type_byte}}, type_byte, true},
    {"GARR", {}, type_byte_array, true, 20},
    {"GWARR", {}, type_word_array, true, 20},
    {"NORES", {{"A", type_word}}},
    {"NOLABEL", {{"A", type_word}}},
    {"NOTEMPLATE", {}},
    {"AW", {{"A", type_word}, {"B", type_word}}, type_word, true},
    {"AMIX",
     {{"A", type_byte}, {"T", type_bit, 5, false, false, "AMIX_BITS"}, {"B", type_word}},
     type_word,
     true},
    {"ASTR", {{"S", type_string, 11}, {"B", type_word}}, type_word, true},
    {"AARR", {{"A", type_byte_array, 4}, {"B", type_word}}, type_word, true},
};

const Lines text_declarations = {
    "DIM MYPROC_A AS BYTE",
    "DIM MYPROC_B AS BYTE",
    "DIM PBARR_A[20] AS BYTE",
    "DIM PWARR_A[20] AS WORD",
    "DIM PDARR_A[8] AS DWORD",
    "DIM PFARR_A[8] AS FLOAT",
    "DIM PZERO_A[1] AS BYTE",
    "DIM PSTR_S AS STRING * 10",
    "DIM PREF_A AS WORD",
    "DIM PW_A AS WORD",
    "DIM PB_A AS BYTE",
    "DIM PF_A AS FLOAT",
    "DIM PX_A AS DOUBLE",
    "DIM PT_BITS AS WORD",
    "DIM PD_A AS DWORD",
    "DIM GW_A AS WORD",
    "DIM GW_RESULT AS WORD",
    "DIM GB_A AS BYTE",
    "DIM GB_RESULT AS BYTE",
    "DIM GARR_RESULT[20] AS BYTE",
    "DIM GWARR_RESULT[20] AS WORD",
    "DIM NORES_A AS WORD",
    "DIM NOLABEL_A AS WORD",
    "DIM BARR20[20] AS BYTE",
    "DIM WARR[20] AS WORD",
    "DIM AW_A AS WORD",
    "DIM AW_B AS WORD",
    "DIM AW_RESULT AS WORD",
    "DIM AMIX_A AS BYTE",
    "DIM AMIX_BITS AS WORD",
    "DIM AMIX_B AS WORD",
    "DIM AMIX_RESULT AS WORD",
    "DIM ASTR_S AS STRING * 10",
    "DIM ASTR_B AS WORD",
    "DIM ASTR_RESULT AS WORD",
    "DIM AARR_A[4] AS BYTE",
    "DIM AARR_B AS WORD",
    "DIM AARR_RESULT AS WORD",
    "DIM WX AS WORD",
    "MYPROC:",
    "PBARR:",
    "PWARR:",
    "PDARR:",
    "PFARR:",
    "PZERO:",
    "PSTR:",
    "PREF:",
    "PW:",
    "PB:",
    "PF:",
    "PX:",
    "PT:",
    "PD:",
    "PNONE:",
    "GW:",
    "GB:",
    "GARR:",
    "GWARR:",
    "NORES:",
    "NOTEMPLATE:",
    "AW:",
    "AMIX:",
    "ASTR:",
    "AARR:",
    "TABLE:",
};

// Where the call's lines start in pass 4.
std::size_t call_start = 0;

// The procedures, in pass 1, and the call of the statement, as the dispatcher hands it over.
void compile_test_call(std::uint8_t in_expression) {
    if (current_pass == 1) {
        register_macro_name("MYMAC");
        for (const Proc& p : text_procs)
            if (p.name != "NOTEMPLATE") new_procedure_record(record_of(p));
    }
    read_word();
    if (item_text == "_CPROC_") read_word();
    call_start = asm_lines.size();
    compile_procedure_call(in_expression, 0, item_text);
}

// The call statement compiled in the four passes, as the statement dispatcher hands it over:
// the name read, scan_pos after it. in_expression is passed on.
Statement_outcome run_call(const std::string& statement, std::uint8_t in_expression = 0) {
    return run_statement(
        statement, 0, [&] { compile_test_call(in_expression); }, text_declarations);
}

// The lines of pass 4 that the call wrote, its source marker (a comment) left out.
Lines call_lines(const Statement_outcome& o) {
    Lines out;
    for (std::size_t i = call_start; i < o.lines.size(); ++i)
        if (o.lines[i].rfind(";", 0) != 0) out.push_back(o.lines[i]);
    return out;
}

// The lines the emitters write for the action, in pass 4 of a fresh state with the text
// declarations' symbols (the expected texts of a call's loads).
Lines expected_lines(const Lines& instructions) {
    Lines out;
    for (const std::string& text : instructions)
        out.push_back(text.back() == ':' ? lower_case_program_text(text)
                                         : "    " + lower_case_program_text(text));
    return out;
}

// The text of every error of the run, between "*** " and "! ***".
Lines errors(const Statement_outcome& o) {
    Lines out;
    for (const std::string& m : o.messages) {
        const std::size_t start = m.find("*** ");
        const std::size_t end = m.rfind("! ***");
        out.push_back(start == std::string::npos || end == std::string::npos
                          ? m
                          : m.substr(start + 4, end - start - 4));
    }
    return out;
}

bool has_text(const Lines& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ProcedureCalls, TwoByteArgumentsThenTheCall) {
    const Statement_outcome o = run_call("MYPROC(1, 2)");
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    const Lines lines = call_lines(o);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "    call myproc");
    EXPECT_TRUE(has_text(lines, "myproc_a")) << lines[0];
    EXPECT_TRUE(has_text(lines, "myproc_b"));
    // A loads before B.
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("myproc_a") != std::string::npos && a == 0) a = i + 1;
        if (lines[i].find("myproc_b") != std::string::npos && b == 0) b = i + 1;
    }
    EXPECT_LT(a, b);
}

TEST(ProcedureCalls, WholeArrayCopies) {
    // Twenty bytes: one REPEAT of 19.
    EXPECT_EQ(call_lines(run_call("PBARR(BARR20)")),
              expected_lines({"Mov.w #PBARR_A,W1", "Mov.w #BARR20,W0", "Repeat #19",
                              "Mov.b [W0++],[W1++]", "Call PBARR"}));
    // Above 16384 words: W2 counts down.
    const Lines loop = call_lines(run_call("PWARR(WARR)"));
    ASSERT_GE(loop.size(), 6u);
    EXPECT_EQ(loop[0], "    mov.w #pwarr_a,w1");
    EXPECT_EQ(loop[1], "    mov.w #warr,w0");
    EXPECT_TRUE(has_text(loop, "#20000,w2"));
    const Lines tail(loop.end() - 5, loop.end());
    EXPECT_EQ(tail, expected_lines(
                        {"1:", "Mov.w [W0++],[W1++]", "Dec.w W2,W2", "Bra NZ,1b", "Call PWARR"}));
    // A zero-length parameter copies nothing (the template reader refuses it; the copy does
    // not write a REPEAT of -1).
    EXPECT_EQ(call_lines(run_call("PZERO(BARR20)")), expected_lines({"Call PZERO"}));
}

TEST(ProcedureCalls, StringArgumentsCallTheStringCopy) {
    // A quoted literal becomes a string constant; a string of size 10 copies 11 bytes.
    const Statement_outcome o = run_call("PSTR(\"Hello\")");
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    const Lines lines = call_lines(o);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "    mov.w #pstr_s,w1");
    EXPECT_TRUE(has_text(lines, "str__lb1"));
    EXPECT_TRUE(has_text(lines, "#11,w2"));
    EXPECT_EQ(lines[lines.size() - 2], "    call __load_string_to_string");
    EXPECT_EQ(lines.back(), "    call pstr");

    const Lines from_variable = call_lines(run_call("PSTR(ST)"));
    ASSERT_GE(from_variable.size(), 4u);
    EXPECT_EQ(from_variable[0], "    mov.w #pstr_s,w1");
    EXPECT_EQ(from_variable[1], "    mov.w #st,w0");

    // A code label into an array parameter goes through the code-memory copy, W12 kept.
    const Lines table = call_lines(run_call("PBARR(TABLE)"));
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[0], "    push.w w12");
    EXPECT_TRUE(has_text(table, "#20,w2"));
    EXPECT_TRUE(has_text(table, "call __load_ram_from_code_memory"));
    EXPECT_EQ(table[table.size() - 2], "    pop.w w12");
}

TEST(ProcedureCalls, ByReferenceTakesTheAddressAndAConstantItsValue) {
    EXPECT_EQ(call_lines(run_call("PREF(WW1)")),
              expected_lines({"Mov.w #WW1,W0", "Mov.w W0,PREF_A", "Call PREF"}));
    const Lines constant = call_lines(run_call("PREF(1234)"));
    EXPECT_TRUE(has_text(constant, "#1234")) << constant[0];
}

TEST(ProcedureCalls, NestedCallsCompileFirst) {
    const Statement_outcome o = run_call("PW(_CPROC_ GW(_CPROC_ GB(1)))");
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    const Lines lines = call_lines(o);
    Lines calls;
    for (const std::string& line : lines)
        if (line.rfind("    call ", 0) == 0) calls.push_back(line);
    EXPECT_EQ(calls, (Lines{"    call gb", "    call gw", "    call pw"}));
    // GB's result goes into GW's parameter after GB's call, GW's into PW's after GW's.
    EXPECT_TRUE(has_text(lines, "gb_result"));
    EXPECT_TRUE(has_text(lines, "gw_result"));

    // A call that starts a longer expression is part of the expression, W12 kept around it.
    const Lines expression = call_lines(run_call("PW(_CPROC_ GW(1) + 1)"));
    EXPECT_TRUE(has_text(expression, "push.d w12"));
    EXPECT_TRUE(has_text(expression, "pop.d w12"));

    // A nested array result fills an array parameter of its kind.
    EXPECT_EQ(call_lines(run_call("PBARR(_CPROC_ GARR())")),
              expected_lines({"Call GARR", "Mov.w #PBARR_A,W1", "Mov.w #GARR_RESULT,W0",
                              "Repeat #19", "Mov.b [W0++],[W1++]", "Call PBARR"}));
}

// Only an argument that calls the procedure itself, after an argument has been loaded, keeps
// the loaded parameters; a nested call in the first argument, or of another procedure, needs
// nothing kept.
TEST(ProcedureCalls, NestedCallsOfTheSameProcedureKeepTheLoadedParameters) {
    for (const char* statement :
         {"AW(_CPROC_ AW(1, 2), WX)", "AW(_CPROC_ GW(1), WX)", "AW(WX, _CPROC_ GW(1) + 1)"}) {
        SCOPED_TRACE(statement);
        const Statement_outcome o = run_call(statement);
        EXPECT_TRUE(o.messages.empty()) << o.messages[0];
        const Lines lines = call_lines(o);
        EXPECT_FALSE(has_text(lines, "push aw") || has_text(lines, "pop aw"));
        EXPECT_FALSE(has_text(lines, "push.w w0"));
    }

    // Each parameter keeps its own storage: the byte and the bit through W0, the word as it is;
    // they come back in reverse order after the argument has been loaded.
    const Statement_outcome o = run_call("AMIX(7, 1, _CPROC_ AMIX(2, 0, 3))");
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    const Lines lines = call_lines(o);
    const auto at = [&lines](const std::string& text) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "    " + text) return i;
        ADD_FAILURE() << text << " in " << ::testing::PrintToString(lines);
        return lines.size();
    };
    const std::size_t inner_call = at("call amix");
    const std::size_t result_in = at("mov.w amix_result,w0");
    std::vector<std::size_t> pushes;
    std::vector<std::size_t> pops;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "    push.w w0") pushes.push_back(i);
        if (lines[i] == "    pop.w w0") pops.push_back(i);
    }
    ASSERT_EQ(pushes.size(), 2u) << ::testing::PrintToString(lines);
    ASSERT_EQ(pops.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_LT(pushes[1], inner_call);
    EXPECT_GT(pops[0], result_in);
    // The bit comes back alone: a test of W0's low bit that sets or clears bit 5 only.
    EXPECT_TRUE(has_text(Lines(lines.begin() + static_cast<std::ptrdiff_t>(pops[0]),
                               lines.begin() + static_cast<std::ptrdiff_t>(pops[1])),
                         "amix_bits"));
    EXPECT_FALSE(has_text(lines, "push amix_bits"));
}

TEST(ProcedureCalls, Messages) {
    struct Message_case {
        const char* statement;
        std::uint8_t in_expression;
        Lines messages;
        bool writes_call; // the call's own instruction is written all the same
    };
    const std::string unsupported = " is an unsupported variable type/value at this position";
    const Message_case cases[] = {
        {"MYPROC", 0, {"Missing opening bracket"}, false},
        {"NOLABEL(1)", 0, {"Procedure 'NOLABEL' not found"}, false},
        {"NOTEMPLATE(1)", 0, {"No template for the Procedure found"}, false},
        {"MYPROC(1)", 0, {"Insufficient amount of parameters"}, true},
        {"MYPROC()", 0, {"Insufficient amount of parameters"}, true},
        {"MYPROC(1, 2, 3)", 0, {"Too many parameters"}, true},
        {"MYPROC(1, 2, (3, \"a,b\"))", 0, {"Too many parameters"}, true},
        {"PNONE()", 0, {}, true},
        {"MYPROC(1, 2", 0, {"Missing closing bracket"}, true},
        {"MYPROC(1, 2,", 0, {"Missing closing bracket"}, true},
        {"PW(_CPROC_ NOPE(1))", 0, {"Unrecognised Procedure name"}, false},
        {"PW(_CPROC_ NORES(1))", 0, {"Procedure NORES has no return value"}, false},
        {"PW(WW1 + WW2 + WW3)",
         1,
         {"A maximum of 2 operands supported within a procedure when inside an expression"},
         false},
        {"PW(WW1 + WW2 + WW3)", 0, {}, true},
        {"PW(WW1 + WW2)", 1, {}, true},
        {"PBARR(ARW)", 0, {"Can only load a byte array with a byte array's contents"}, false},
        {"PWARR(ARB)", 0, {"Can only load a word array with a word array's contents"}, false},
        {"PDARR(ARB)",
         0,
         {"Can only load a dword array with another dword array's contents"},
         false},
        {"PFARR(ARD)",
         0,
         {"Can only load a float array with another float array's contents"},
         false},
        {"PSTR(ARW)",
         0,
         {"Cannot load a String with a Word array's contents at this position"},
         false},
        {"PSTR(ARD)",
         0,
         {"Cannot load a String with a Dword array's contents at this position"},
         false},
        {"PSTR(ARF)",
         0,
         {"Cannot load a String with a Float array's contents at this position"},
         false},
        {"PWARR(_CPROC_ GARR())",
         0,
         {"Cannot load a Word array with a Byte array's contents at this position"},
         false},
        {"PBARR(_CPROC_ GWARR())",
         0,
         {"Cannot load a Byte array with a Word array's contents at this position"},
         false},
        // An element does not fill an array; an array result does not fit a scalar.
        {"PBARR(ARB[1])", 0, {"ARB" + unsupported}, false},
        {"PW(_CPROC_ GARR())", 0, {"This" + unsupported}, false},
        {"PBARR(WW1)", 0, {"WW1" + unsupported}, false},
        // A number is no string.
        {"PSTR(WW1)", 0, {"WW1" + unsupported}, false},
        {"PSTR(5)", 0, {"5" + unsupported}, false},
        {"PX(ST)", 0, {"This" + unsupported}, false},
        {"PW(MYMAC)", 0, {"Cannot use macro call MYMAC at this position"}, false},
        {"PREF(ADIN 1)", 0, {"Cannot pass a command by reference"}, false},
        {"MYPROC(1 2)", 0, {"Comma missing"}, true},
        // The parameters loaded before a call of the procedure itself are kept on the stack,
        // which has no room for an array or a string.
        {"ASTR(\"ab\", _CPROC_ ASTR(\"c\", 1))",
         0,
         {"Cannot call ASTR inside its own arguments after an array or string argument"},
         false},
        {"AARR(BARR20, _CPROC_ AARR(BARR20, 1) + 1)",
         0,
         {"Cannot call AARR inside its own arguments after an array or string argument"},
         false},
        {"MYPROC(1, 2) X",
         0,
         {"Unrecognised, Illegal or Unresolvable character found ' X '"},
         true},
    };
    for (const Message_case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Statement_outcome o = run_call(c.statement, c.in_expression);
        const Lines found = errors(o);
        ASSERT_EQ(found.size(), c.messages.size()) << (found.empty() ? "" : found[0]);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NE(found[i].find(c.messages[i]), std::string::npos) << found[i];
            // Every message of a call is a pass-3 error.
            EXPECT_NE(o.messages[i].find("Error"), std::string::npos);
        }
        const std::string statement = c.statement;
        const std::string call =
            "    call " + lower_case_program_text(statement.substr(0, statement.find('(')));
        const Lines lines = call_lines(o);
        EXPECT_EQ(!lines.empty() && lines.back() == call, c.writes_call);
    }
}
