// The string functions: the code each writes for its kinds of source (RAM, code memory by
// label and by quoted text, expression, element, procedure), the routines it requests, its
// refusals, and LEN's value run on the simulator.

#include "compiler/assign/String_function_calls.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "support/Expression_fixture.h"
#include "support/Run_generated.h"

#include "support/Block_statement_fixture.h"
#include "support/Procedure_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Source lines handed to run_statement with each call, so that the procedures have labels to call
// and result variables to read. GETS returns its string through GETS_RESULT and GETW its word
// through GETW_RESULT, while NORES has no result variable. The length of this list also enters the
// line number that error() expects.
const Lines function_declarations = {
    "DIM GETS_RESULT AS STRING * 8", "DIM GETW_RESULT AS WORD", "GETS:", "GETW:", "NORES:",
};

// Where the function's lines start in pass 4, and what it answered there.
std::size_t call_start = 0;
// The call is made again in later passes and overwrites both variables, so the values of the last
// pass are what remain.
bool last_answer = false;

// The code is a trimmed extract of outcome.lines, while the messages, members and end columns of
// the same run stay available through outcome.
struct Call_run {
    Lines code; // pass 4's lines of the call, comments left out
    Statement_outcome outcome;
};

// The function called with the scanner after its name (the statement's first "("), the
// procedures and a macro known, and the code-memory address form given.
Call_run run_function(const std::string& statement, const std::function<bool()>& call,
                      bool upper_64k = false) {
    Call_run r;
    // The first bracket is where the scanner stands once the function name has been read; in
    // LEFT$(ST, 3) that is index 5. Every statement passed in needs a bracket, as find would
    // otherwise give npos.
    const int start = static_cast<int>(statement.find('('));
    r.outcome = run_statement(
        statement, start,
        [&] {
            // The macro and the procedures are registered in pass 1 only, because this lambda runs
            // again in later passes and would add them a second time.
            if (current_pass == 1) {
                register_macro_name("MYMAC");
                new_procedure_record(record_of({"GETS", {}, type_string, true, 8}));
                new_procedure_record(record_of({"GETW", {}, type_word, true}));
                new_procedure_record(record_of({"NORES", {}, type_word, false}));
            }
            // Set before the call in each pass, because it decides whether a code-memory address
            // is an offset alone or an offset with its page.
            access_upper_64k = upper_64k ? 1 : 0;
            call_start = asm_lines.size();
            last_answer = call();
        },
        function_declarations);
    // Whatever was written ahead of the call is skipped, which keeps the expected code down to the
    // function's own output.
    for (std::size_t i = call_start; i < r.outcome.lines.size(); ++i) {
        const std::string& line = r.outcome.lines[i];
        // Only a semicolon in the first column marks a line as a comment here; an indented one
        // would stay in the code.
        if (line.rfind(";", 0) == 0) continue;
        // For an empty or all-blank line find_first_not_of gives npos. The min turns that into the
        // line's size, so substr returns an empty text instead of throwing.
        r.code.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    }
    return r;
}

// The flag chooses the form: false appends to a string being built, true calls a routine whose
// name ends in _out. The function's own answer is passed on, so a refused call shows in
// last_answer. The wrappers for RIGHT$ and MID$ work the same way.
std::function<bool()> left(bool out) {
    return [out] { return compile_left_string(out); };
}
std::function<bool()> right(bool out) {
    return [out] { return compile_right_string(out); };
}
std::function<bool()> mid(bool out) {
    return [out] { return compile_mid_string(out); };
}
// The type and dest say where the length is stored. The capture is by value because the callable
// runs after this function has returned, when its parameters are gone.
std::function<bool()> len(Type_code type, const std::string& dest, std::int32_t bit = 0) {
    return [=] { return compile_len_function(0, type, dest, bit); };
}
// The functions wrapped here return nothing, so the answer is true whatever happened. A refusal
// shows only in the messages and the code. The two wrappers below do the same for TOUPPER and
// TOLOWER.
std::function<bool()> whole(void (*f)()) {
    return [f] {
        f();
        return true;
    };
}
std::function<bool()> toupper_into(const std::string& dest) {
    return [dest] {
        compile_toupper(dest);
        return true;
    };
}
std::function<bool()> tolower_into(const std::string& dest) {
    return [dest] {
        compile_tolower(dest);
        return true;
    };
}

// One call with the exact code it must write. The requests are checked only for being set, so an
// empty list tests nothing and an extra request goes unnoticed.
struct Text_case {
    const char* statement;
    std::function<bool()> call;
    bool upper_64k;
    Lines code;
    std::vector<const char*> requests; // routines whose required flag the call set
};

// Runs each case on its own and demands an accepted call with no messages and nothing in unbuilt.
// The end column counts from the opening bracket: LEN(ST) has 7 characters with the bracket at
// index 3, so the scanner must end 4 columns further on, past the closing bracket.
void expect_cases(const std::vector<Text_case>& cases) {
    for (const Text_case& c : cases) {
        const Call_run r = run_function(c.statement, c.call, c.upper_64k);
        EXPECT_TRUE(last_answer) << c.statement;
        EXPECT_EQ(r.code, c.code) << c.statement;
        EXPECT_TRUE(r.outcome.messages.empty())
            << c.statement << ::testing::PrintToString(r.outcome.messages);
        EXPECT_TRUE(r.outcome.unbuilt.empty()) << c.statement;
        for (const char* routine : c.requests)
            EXPECT_TRUE(is_library_routine_required(routine)) << c.statement << ": " << routine;
        // The whole call is read, its closing bracket too.
        EXPECT_EQ(r.outcome.end_columns.back(),
                  static_cast<int>(std::strlen(c.statement) - std::string(c.statement).find('(')))
            << c.statement;
    }
}

// W12 is pushed last, so the matching restore has to pop it first.
const Lines save = {"push.w w11", "push.w w12"};
const Lines restore = {"pop.w w12", "pop.w w11"};

// Flattens the parts into one list, so that a case can wrap its own lines in save and restore.
Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The arguments travel over the stack: the source is pushed, for MID$ the position too, and the
// count stays in W0. The pops run in reverse, W1 for the position before W4 for the source. W12
// and W11 lie deeper on the stack, so they can be restored only after those pops.
TEST(StringFunctionCalls, SubstringsPushTheSourceAndPopItIntoW4) {
    // A byte count such as BB1 has to be widened: mov.b fills only the low byte of W0, so ze
    // clears the upper one. When the page is on the stack too, pop.d takes both words and leaves
    // the offset in W4 and the page in W5.
    expect_cases({
        // Appending, W12 and its limit W11 are kept across the arguments' code; LEFT$ of RAM
        // is the middle from position 1.
        {"LEFT$(ST, 3)",
         left(false),
         false,
         join({save,
               {"mov.w #st,w0", "mov.w w0,[w15++]", "mov.w #3,w0", "pop.w w4"},
               restore,
               {"mov.w #1,w1", "call __midstring__ram"}}),
         {"__midstring__RAM"}},
        {"LEFT$(ST, 3)",
         left(true),
         false,
         {"mov.w #st,w0", "mov.w w0,[w15++]", "mov.w #3,w0", "pop.w w4",
          "call __leftstring__ram_out"},
         {"__leftstring__RAM_out"}},
        {"LEFT$(\"Hello\", WW1)",
         left(false),
         false,
         join({save,
               {"mov.w #tbloffset(str__lb1),w0", "mov.w w0,[w15++]", "mov.w ww1,w0", "pop.w w4"},
               restore,
               {"call __leftstring__code_memory"}}),
         {"__leftstring__code_memory"}},
        // Above 64K the page is pushed after the offset and both come back by one pop.
        {"LEFT$(LBL, 2)",
         left(true),
         true,
         {"mov.w #tbloffset(lbl),w0", "mov.w w0,[w15++]", "mov.w #tblpage(lbl),w0",
          "mov.w w0,[w15++]", "mov.w #2,w0", "pop.d w4", "call __leftstring__code_out"},
         {"__leftstring__code_out"}},
        {"LEFT$(LBL, 2)",
         left(true),
         false,
         {"mov.w #tbloffset(lbl),w0", "mov.w w0,[w15++]", "mov.w #2,w0", "pop.w w4",
          "call __leftstring__code_out"},
         {}},
        {"RIGHT$(WW1, BB1)",
         right(false),
         false,
         join({save,
               {"mov.w ww1,w0", "mov.w w0,[w15++]", "mov.b bb1,wreg", "ze w0,w0", "pop.w w4"},
               restore,
               {"call __rightstring__ram"}}),
         {"__rightstring__RAM"}},
        {"RIGHT$(LBL, 2)",
         right(true),
         false,
         {"mov.w #tbloffset(lbl),w0", "mov.w w0,[w15++]", "mov.w #2,w0", "pop.w w4",
          "call __rightstring__code_out"},
         {"__rightstring__code_out"}},
        {"MID$(ST, 2, 3)",
         mid(false),
         false,
         join({save,
               {"mov.w #st,w0", "mov.w w0,[w15++]", "mov.w #2,w0", "mov.w w0,[w15++]",
                "mov.w #3,w0", "pop.w w1", "pop.w w4"},
               restore,
               {"call __midstring__ram"}}),
         {"__midstring__RAM"}},
        {"MID$(\"abcdef\", BB1, 3)",
         mid(true),
         true,
         {"mov.w #tbloffset(str__lb1),w0", "mov.w w0,[w15++]", "mov.w #tblpage(str__lb1),w0",
          "mov.w w0,[w15++]", "mov.b bb1,wreg", "ze w0,w0", "mov.w w0,[w15++]", "mov.w #3,w0",
          "pop.w w1", "pop.d w4", "call __midstring__code_out"},
         {"__midstring__code_out"}},
        {"MID$(ST, 2, 3)",
         mid(true),
         false,
         {"mov.w #st,w0", "mov.w w0,[w15++]", "mov.w #2,w0", "mov.w w0,[w15++]", "mov.w #3,w0",
          "pop.w w1", "pop.w w4", "call __midstring__ram_out"},
         {"__midstring__RAM_out"}},
        {"RIGHT$(\"abc\", 2)",
         right(false),
         false,
         join({save,
               {"mov.w #tbloffset(str__lb1),w0", "mov.w w0,[w15++]", "mov.w #2,w0", "pop.w w4"},
               restore,
               {"call __rightstring__code_memory"}}),
         {"__rightstring__code_memory"}},
        {"MID$(LBL, 1, 1)",
         mid(false),
         false,
         join({save,
               {"mov.w #tbloffset(lbl),w0", "mov.w w0,[w15++]", "mov.w #1,w0", "mov.w w0,[w15++]",
                "mov.w #1,w0", "pop.w w1", "pop.w w4"},
               restore,
               {"call __midstring__code_memory"}}),
         {"__midstring__code_memory"}},
    });
}

// With a single argument nothing needs the stack: the address goes straight into W4, and the page
// into W5 for the upper 64K form. ST is a string, so its own address is loaded (#st), while WW1
// and DD1 hold an address and are loaded by their contents.
TEST(StringFunctionCalls, WholeStringFunctionsLoadW4AndCallTheirRoutine) {
    // The in-place form loads no address and requires two routines, the self one and the plain RAM
    // one. The calls are compared in lower case, while the routine table is asked by names in
    // mixed case.
    expect_cases({
        // The destination as the first piece converts itself.
        {"TOUPPER(ST)",
         toupper_into("ST"),
         false,
         {"call __toupper__self_ram"},
         {"__toupper__self_RAM", "__toupper__RAM"}},
        {"TOUPPER(GETS_RESULT)",
         toupper_into("ST"),
         false,
         {"mov.w #gets_result,w4", "call __toupper__ram"},
         {"__toupper__RAM"}},
        {"TOUPPER(\"ab\")",
         toupper_into("ST"),
         true,
         {"mov.w #tbloffset(str__lb1),w4", "mov.w #tblpage(str__lb1),w5",
          "call __toupper__code_memory"},
         {"__toupper__code_memory"}},
        {"TOLOWER(ST)",
         tolower_into("ST"),
         false,
         {"call __tolower__self_ram"},
         {"__tolower__self_RAM", "__tolower__RAM"}},
        {"TOLOWER(LBL)",
         tolower_into("ST"),
         false,
         {"mov.w #tbloffset(lbl),w4", "call __tolower__code_memory"},
         {"__tolower__code_memory"}},
        {"TOLOWER(WW1)",
         tolower_into("ST"),
         false,
         {"mov.w ww1,w4", "call __tolower__ram"},
         {"__tolower__RAM"}},
        // The trims have no in-place form.
        {"TRIMLEFT(ST)",
         whole(compile_ltrim),
         false,
         {"mov.w #st,w4", "call __lefttrim__ram"},
         {"__LeftTrim__RAM"}},
        {"TRIMLEFT(LBL)",
         whole(compile_ltrim),
         false,
         {"mov.w #tbloffset(lbl),w4", "call __lefttrim__code_memory"},
         {"__LeftTrim__code_memory"}},
        {"TRIMRIGHT(DD1)",
         whole(compile_rtrim),
         false,
         {"mov.w dd1,w4", "call __righttrim__ram"},
         {"__RightTrim__RAM"}},
        {"TRIMRIGHT(\"a \")",
         whole(compile_rtrim),
         false,
         {"mov.w #tbloffset(str__lb1),w4", "call __righttrim__code_memory"},
         {"__RightTrim__code_memory"}},
        {"TRIM(ST)",
         whole(compile_trim),
         false,
         {"mov.w #st,w4", "call __trim__ram"},
         {"__Trim__RAM"}},
        {"TRIM(LBL)",
         whole(compile_trim),
         true,
         {"mov.w #tbloffset(lbl),w4", "mov.w #tblpage(lbl),w5", "call __trim__code_memory"},
         {"__Trim__code_memory"}},
    });
}

// The length comes back in W0 and is 16 bits wide. A byte destination takes its low half, a dword
// also has its high word DD1HH cleared, and WREG0 needs no store because the result is already
// there.
TEST(StringFunctionCalls, LenLoadsW12AndStoresW0ByTheDestinationsType) {
    // A bit destination is set first and cleared again unless bit 0 of W0 is set, since btss skips
    // the next instruction when the tested bit is 1. A length of 3 therefore leaves BT at 1, and a
    // length of 2 leaves it at 0.
    expect_cases({
        {"LEN(ST)",
         len(type_word, "WW1"),
         false,
         {"mov.w #st,w12", "call __length_ram_string_", "mov.w w0,ww1"},
         {"__length_RAM_String_"}},
        {"LEN(LBL)",
         len(type_byte, "BB1"),
         false,
         {"mov.w #tbloffset(lbl),w12", "call __length__code_memory", "mov.b wreg,bb1"},
         {"__length__code_memory"}},
        {"LEN(LBL)",
         len(type_dword, "DD1"),
         true,
         {"mov.w #tbloffset(lbl),w12", "mov.w #tblpage(lbl),w13", "call __length__code_memory",
          "mov.w w0,dd1", "clr.w dd1hh"},
         {}},
        // A quoted text is measured here; "" comes as the one character 0.
        {"LEN(\"Hello\")", len(type_word, "WW1"), false, {"mov.w #5,w0", "mov.w w0,ww1"}, {}},
        {"LEN(\"A\")", len(type_word, "WW1"), false, {"mov.w #1,w0", "mov.w w0,ww1"}, {}},
        {"LEN(\"\")", len(type_word, "WW1"), false, {"mov.w #0,w0", "mov.w w0,ww1"}, {}},
        // A constant is the address of a RAM string.
        {"LEN(4096)",
         len(type_wreg, "WREG0"),
         false,
         {"mov.w #4096,w12", "call __length_ram_string_"},
         {}},
        {"LEN(WW2)",
         len(type_bit, "BT"),
         false,
         {"mov.w ww2,w12", "call __length_ram_string_", "bset.b bt,#0", "btss.w w0,#0",
          "bclr.b bt,#0"},
         {}},
        // The procedure's call is not saved around: W12 is LEN's own register.
        {"LEN(_CPROC_ GETS())",
         len(type_word, "WW1"),
         false,
         {"call gets", "mov.w #gets_result,w12", "call __length_ram_string_", "mov.w w0,ww1"},
         {}},
    });
}

// Code that may move W12 and W11 (an element's index, an expression, a procedure) runs between
// their saves; a plain variable or constant loads without them.
TEST(StringFunctionCalls, ElementExpressionAndProcedureSourcesKeepTheWritePointer) {
    // The element read is reported in members and not as a line of code, so save and restore stand
    // side by side here although the read runs between them. Its target is W4, which the pops of
    // W12 and W11 leave alone.
    const Call_run element = run_function("TRIM(ARW[BB1])", whole(compile_trim));
    EXPECT_EQ(element.code, join({save, restore, {"call __trim__ram"}}));
    EXPECT_EQ(element.outcome.members,
              Lines{"get_array_WordArray_ByteIndex_Wordout ARW.0,BB1.0,WREG4.0"});

    // The sum goes straight to W4 as an address. Although ST is the destination, an expression
    // does not take the in-place form, so the plain RAM routine is called.
    const Call_run expression = run_function("TOUPPER(WW1 + 2)", toupper_into("ST"));
    EXPECT_EQ(expression.code, join({save, restore, {"call __toupper__ram"}}));
    EXPECT_EQ(expression.outcome.members, Lines{"ADD__WD__NM__WD WW1.0,2.0,WREG4.0"});

    // The procedure has to run between the saves because it may change W11 and W12. The address of
    // GETS_RESULT is a constant, so it can be loaded after the pops.
    const Call_run procedure = run_function("TRIMLEFT(_CPROC_ GETS())", whole(compile_ltrim));
    EXPECT_EQ(
        procedure.code,
        join({save, {"call gets"}, restore, {"mov.w #gets_result,w4", "call __lefttrim__ram"}}));

    // LEN's expression is a dword above 64K, formed in W12 itself.
    const Call_run length = run_function("LEN(WW1 + 2)", len(type_word, "WW3"), true);
    // The RAM routine is called even with the upper 64K form switched on, because a computed
    // address points to a string in RAM.
    EXPECT_EQ(length.code, (Lines{"call __length_ram_string_", "mov.w w0,ww3"}));
    EXPECT_EQ(length.outcome.members, Lines{"ADD__WD__NM__DW WW1.0,2.0,WREG12.0"});

    // A substring's element source and its count are covered by the one save.
    const Call_run substring = run_function("MID$(ARB[2], _CPROC_ GETW(), 3)", mid(false));
    // The element read targets [W15++] and so pushes the value itself, but it appears only in
    // members. That is why the code has two argument pops against one visible push. The word
    // returned by GETW is the position and ends up in W1.
    EXPECT_EQ(substring.code, join({save,
                                    {"call getw", "mov.w getw_result,w0", "mov.w w0,[w15++]",
                                     "mov.w #3,w0", "pop.w w1", "pop.w w4"},
                                    restore,
                                    {"call __midstring__ram"}}));
    EXPECT_EQ(substring.outcome.members,
              Lines{"get_array_ByteArray_NumIndex_Wordout ARB.0,2.0,[W15++].0"});
}

// The list of constants starts empty for each run, so exactly one entry is expected every time. An
// entry holds the byte values in decimal with the ending 0: H is 72 and i is 105.
TEST(StringFunctionCalls, QuotedTextsBecomeStringConstants) {
    run_function("LEFT$(\"Hi\", 1)", left(false));
    EXPECT_EQ(string_constant_bytes, (TextList{"72,105,0"}));
    // One character arrives as its code and is still that character.
    run_function("TRIM(\"A\")", whole(compile_trim));
    EXPECT_EQ(string_constant_bytes, (TextList{"65,0"}));
    // A one-digit constant is the byte of its value.
    run_function("RIGHT$(5, 1)", right(true));
    EXPECT_EQ(string_constant_bytes, (TextList{"5,0"}));
}

// Builds the full text of an error reported for the statement under test. The line number follows
// the declarations: the five of them give 29, and adding one moves the expected number along with
// it.
std::string error(const std::string& message) {
    return "Error at Line [" + std::to_string(function_declarations.size() + 24) +
           "]\tIn file [main.bas]\t*** " + message + "! ***";
}

// The message, the answer and the presence of code are checked separately because they do not go
// together. A missing comma answers false after the source's code has already been written, while
// an unsupported type answers true and the routine is still called.
TEST(StringFunctionCalls, RefusalsReportAndWhetherTheyStopTheCall) {
    // In the TOUPPER, TOLOWER and TRIM rows the true answer comes from the wrapper. Only the rows
    // for LEFT$, RIGHT$, MID$ and LEN show what the function itself answered.
    const struct {
        const char* statement;
        std::function<bool()> call;
        const char* message;
        bool answer;
        bool writes_code;
    } cases[] = {
        {"LEFT$(MYMAC, 2)", left(false), "Cannot use macro call MYMAC at this position", false,
         false},
        {"LEN(MYMAC)", len(type_word, "WW1"), "Cannot use macro call MYMAC at this position", false,
         false},
        {"TOUPPER(LEFT$(ST, 2))", toupper_into("ST"),
         "Inline Commands not supported at this position", true, false},
        {"MID$(HIGH, 1, 2)", mid(true), "Inline Commands not supported at this position", false,
         false},
        {"LEN()", len(type_word, "WW1"), "Item is Missing", false, false},
        {"RIGHT$(, 2)", right(false), "Item is Missing", false, false},
        {"LEN(_CPROC_ NOPE())", len(type_word, "WW1"), "Unrecognised Procedure name", false, false},
        {"TRIM(_CPROC_ NORES())", whole(compile_trim), "Procedure NORES has no return value", true,
         false},
        // Floats are addresses only to the substrings and LEN; the routine is still called.
        {"TRIM(FF1)", whole(compile_trim),
         "FF1 is an unsupported variable type/value at this "
         "position",
         true, true},
        {"TOUPPER(XX1)", toupper_into("ST"),
         "XX1 is an unsupported variable type/value at this position", true, true},
        {"TOLOWER(ARF[1])", tolower_into("ST"),
         "ARF is an unsupported variable type/value at this position", true, true},
        {"LEN(ST)", len(type_string, "ST"), "Inappropriate operation for a String type variable",
         true, true},
        {"LEN(ST)", len(type_qword, "QQ"),
         "QQ is an unsupported variable type/value at this "
         "position",
         true, true},
        {"LEFT$(ST 2)", left(false), "Comma missing, or command terminated incorrectly", false,
         true},
        {"MID$(ST, 2)", mid(false), "Comma missing, or command terminated incorrectly", false,
         true},
    };
    for (const auto& c : cases) {
        const Call_run r = run_function(c.statement, c.call);
        EXPECT_EQ(r.outcome.messages, Lines{error(c.message)}) << c.statement;
        EXPECT_EQ(last_answer, c.answer) << c.statement;
        // Only whether any code was written is compared here, not its text.
        EXPECT_EQ(!r.code.empty(), c.writes_code)
            << c.statement << ::testing::PrintToString(r.code);
    }
}

// The float sources the whole-string functions refuse are addresses to the others.
TEST(StringFunctionCalls, FloatSourcesAreAddressesToSubstringsAndLen) {
    // The last line is enough to show that each call ran to its end: the store of the result for
    // LEN, the routine call for LEFT$.
    const Call_run f = run_function("LEN(FF1)", len(type_word, "WW1"));
    EXPECT_TRUE(f.outcome.messages.empty()) << ::testing::PrintToString(f.outcome.messages);
    EXPECT_EQ(f.code.back(), "mov.w w0,ww1");
    const Call_run x = run_function("LEFT$(XX1, 2)", left(true));
    EXPECT_TRUE(x.outcome.messages.empty()) << ::testing::PrintToString(x.outcome.messages);
    EXPECT_EQ(x.code.back(), "call __leftstring__ram_out");
}

// Only the first piece of a string assignment may read its destination: a later piece would
// read what the earlier ones already wrote over.
TEST(StringFunctionCalls, TheDestinationAsALaterPiecesSourceIsRefused) {
    const std::string refused = error("Cannot use the assignment string as an operand, other than "
                                      "the first operand. Use a temporary string instead");
    // Names ST as the string being assigned, says whether this is its first piece, and then makes
    // the call. The whole wrapper runs in each pass, so the setting is renewed right before every
    // call.
    const auto piece = [](bool first, std::function<bool()> call) {
        return [first, call] {
            set_string_function_piece("ST", first);
            return call();
        };
    };
    // One row for each kind of function that can read the destination: the two case converters,
    // the substrings and a trim. All of them must give the same message.
    const struct {
        const char* statement;
        std::function<bool()> call;
    } later[] = {
        {"TOUPPER(ST)", piece(false, toupper_into("ST"))},
        {"TOLOWER(ST)", piece(false, tolower_into("ST"))},
        {"LEFT$(ST, 2)", piece(false, left(false))},
        {"MID$(ST, 2, 1)", piece(false, mid(false))},
        {"TRIM(ST)", piece(false, whole(compile_trim))},
    };
    for (const auto& c : later) {
        const Call_run r = run_function(c.statement, c.call);
        EXPECT_EQ(r.outcome.messages, Lines{refused}) << c.statement;
        // TOUPPER(ST) into ST is the in-place form when it is the first piece. In a later piece it
        // would convert the text that the earlier pieces put there, so neither self routine may be
        // requested.
        EXPECT_FALSE(is_library_routine_required("__toupper__self_RAM")) << c.statement;
        EXPECT_FALSE(is_library_routine_required("__tolower__self_RAM")) << c.statement;
    }
    // As the first piece, or with another source, nothing is said.
    for (const auto& c :
         {Text_case{"TOUPPER(ST)", piece(true, toupper_into("ST")), false, {}, {}},
          Text_case{"RIGHT$(ST, 1)", piece(true, right(false)), false, {}, {}},
          Text_case{"TRIM(GETS_RESULT)", piece(false, whole(compile_trim)), false, {}, {}}}) {
        // Only the messages are checked; the empty code and request lists of these cases are not
        // compared with anything.
        const Call_run r = run_function(c.statement, c.call);
        EXPECT_TRUE(r.outcome.messages.empty())
            << c.statement << ::testing::PrintToString(r.outcome.messages);
    }
}

// LEN of quoted texts into each width, inside expressions too, on the three device kinds.
TEST(StringFunctionCalls, LenOfQuotedTextsRunsIntoEachDestination) {
    // LD starts with all bits set and LZ with 77, so a high word left uncleared or a zero never
    // stored would show in the result. LQ uses LEN inside an expression: 3 * 2 + 1 = 7.
    const Lines program = {
        "    Dim LB As Byte",
        "    Dim LW As Word",
        "    Dim LD As Dword",
        "    Dim LQ As Word",

        "    Dim LZ As Word",
        "    LD = $FFFFFFFF",
        "    LZ = 77",
        "    LB = Len(\"Hello\")",
        "    LW = Len(\"A\")",
        "    LD = Len(\"Hello world\")",
        "    LQ = Len(\"abc\") * 2 + 1",
        "    LZ = Len(\"\")",
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        Lines source = program;
        // Stop ends the program in a jump to itself, which the simulator reports as self_loop.
        // Another kind of stop means the program did not end where it should.
        source.push_back("    Stop");
        const Compiled_run r = compile_and_run(source, device);
        // ASSERT leaves the test at once, so the machine state is read only after a good build and
        // the expected stop. Devices listed after a failing one are then not tried.
        ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device;
        const sim::Machine& m = r.state();
        // Joins two bytes, the low one first, as these devices store words. LB is read with
        // ram_byte instead, because it is one byte wide and the next address is not part of it.
        const auto word_at = [&](const char* name) {
            const std::uint16_t a = static_cast<std::uint16_t>(*m.symbol(name));
            return m.peek_byte(a) | (m.peek_byte(static_cast<std::uint16_t>(a + 1)) << 8);
        };
        EXPECT_EQ(m.ram_byte("LB"), 5) << device;
        EXPECT_EQ(word_at("LW"), 1) << device;
        EXPECT_EQ(word_at("LD"), 11) << device;
        EXPECT_EQ(word_at("LDHH"), 0) << device << ": the high word is cleared";
        EXPECT_EQ(word_at("LQ"), 7) << device;
        EXPECT_EQ(word_at("LZ"), 0) << device;
        // W15 is the stack pointer on these devices, so its final value catches a push left
        // without its pop.
        EXPECT_EQ(m.w(15), 0x800) << device;
    }
}

// LEN of a RAM string by each kind of source, with a stand-in for the length routine that
// counts the bytes at W12: the source's address must reach W12 and the count its destination.
TEST(StringFunctionCalls, LenHandsTheSourceAddressToTheRoutineInW12) {
    // SV and TXT lie at the same address, 0x900, so bytes preset through the array's elements are
    // the string that LEN(SV) measures. PV and AW[1] hold addresses inside that text, and the four
    // variables starting with L take the results.
    const std::vector<Fixture_variable> variables = {
        {"SV", type_string, 0x900}, {"TXT", type_byte_array, 0x900, false, 12},
        {"PV", type_word, 0x910},   {"AW", type_word_array, 0x912, false, 2},
        {"LW", type_word, 0x916},   {"LB", type_byte, 0x918},
        {"LD", type_dword, 0x91A},  {"LX", type_word, 0x91E},
    };
    // Does by hand what run_statement arranges for the other tests: it sets both forms of the
    // line, its length, and the scan position at the opening bracket, and then compiles the call.
    const auto statement = [](const std::string& text, Type_code type, const std::string& dest) {
        line_upper = text;
        line_as_written = text;
        line_length = static_cast<int>(text.size());
        scan_pos = static_cast<int>(text.find('('));
        compile_len_function(0, type, dest, 0);
    };
    // Walks from the address in W12 to the first zero byte and returns the count in W0. W12 is
    // then overwritten, so generated code that still relied on it after the call would give a
    // wrong result.
    const Host_routine length{"__length_RAM_String_", [](sim::Machine& m) {
                                  std::uint16_t a = m.w(12);
                                  std::uint16_t n = 0;
                                  while (m.peek_byte(a) != 0) ++a, ++n;
                                  m.set_w(0, n);
                                  m.set_w(12, 0x1234); // the routine may use W12
                              }};
    // All four statements go into one program that runs once. Each takes its address from another
    // kind of source: a string, a word variable, an array element and an expression.
    Generated_program p(variables,
                        [&] {
                            statement("LEN(SV)", type_word, "LW");
                            statement("LEN(PV)", type_byte, "LB");
                            statement("LEN(AW[1])", type_dword, "LD");
                            statement("LEN(PV + 1)", type_word, "LX");
                        },
                        {length});
    // "Hello" at 0x900, "lo" from 0x903, "llo" at 0x902, "o" at 0x904.
    std::vector<Preset> presets = {{"PV", 0x903}, {"AW_1", 0x902}, {"LD", 0xFFFFFFFF}};
    const char text[] = "Hello";
    // Six bytes are preset, the five letters and the ending zero, because the length routine
    // counts until it meets a zero byte.
    for (int i = 0; i < 6; ++i)
        presets.push_back({"TXT_" + std::to_string(i), static_cast<std::uint8_t>(text[i])});
    p.run(presets);
    EXPECT_EQ(p.read("LW"), 5u);
    EXPECT_EQ(p.read("LB"), 2u);
    // LD was preset to 0xFFFFFFFF, so it reads as 3 only if the high word was cleared too; with
    // the low word alone stored it would be 0xFFFF0003.
    EXPECT_EQ(p.read("LD"), 3u);
    EXPECT_EQ(p.read("LX"), 1u);
}

} // namespace
