// The assignment statement: the refusals with their texts, and which road each form of the
// statement takes: the compiler it hands over to, or the operations and element store it
// writes itself.

#include "compiler/assign/Assignment.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Scanner.h"
#include "support/Declarations_fixture.h"
#include "support/Expression_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// "<destination><rest>" compiled as the statement compiler hands it over: the destination in
// statement_word and the scanner behind it. The macro MYMAC is known from pass 2 on.
Statement_outcome run_assignment(const std::string& destination, const std::string& rest) {
    return run_statement(destination + rest, static_cast<int>(destination.size()), [&] {
        if (current_pass == 1) register_macro_name("MYMAC");
        statement_word = destination;
        compile_assignment();
    });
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

// The element store, a member, was called in pass 4.
bool stored_through(const Statement_outcome& o, const std::string& member) {
    return std::any_of(o.members.begin(), o.members.end(), [&member](const std::string& call) {
        return call.rfind(member + " ", 0) == 0;
    });
}

// The lines of pass 4 after the label the declarations end with.
Lines code_lines(const Statement_outcome& o) {
    const auto label = std::find(o.lines.begin(), o.lines.end(), "lbl:");
    return label == o.lines.end() ? o.lines : Lines(label + 1, o.lines.end());
}

// The instructions among them (no comments or markers).
Lines instructions(const Statement_outcome& o) {
    Lines out;
    for (const std::string& line : code_lines(o))
        if (line.rfind("    ", 0) == 0 && line.find(';') == std::string::npos) out.push_back(line);
    return out;
}

TEST(Assignment, RefusalsReportTheirTexts) {
    struct Case {
        const char* destination;
        const char* rest;
        const char* error;
    };
    const Case cases[] = {
        {"DIM", " = 1",
         "'DIM' is a Protected Keyword used by the compiler or assembler, and cannot be used at "
         "this position"},
        {"LBL", " = 1", "Assignment variable cannot be a label"},
        {"TEN", " = 1", "Cannot assign a Variable to a Numeric constant"},
        // A float constant can take no value either.
        {"HALF", " = WW1 + 1", "Cannot assign a Variable to a Numeric constant"},
        {"WW1", " 5", "Assignment operator '=' missing"},
        {"WW1", "", "Assignment operator '=' missing"},
        {"ARB", "[1] WW1", "Assignment operator '=' missing"},
        {"BB1", " = \"AB\"", "General Syntax Error"},
        {"FF1", " = -\"AB\"", "General Syntax Error"},
        {"WW1", " = DIM",
         "'DIM' is a Protected Keyword used by the compiler or assembler, and cannot be used at "
         "this position"},
        {"WW1", " = _CPROC_ NOPROC(1)", "Unrecognised Procedure name"},
        {"WW1", " = ", "Item is Missing"},
        {"WW1", " = -", "Item is Missing"},
        {"ARW", "[2] = ", "Item is Missing"},
        {"FF1", " = ~MYMAC", "Float is an unsupported variable type/value at this position"},
        {"XX1", " = ~MYMAC 1", "Float is an unsupported variable type/value at this position"},
        {"WW1", " = NOSUCH", "Item ' NOSUCH ' not found"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        const Lines e = errors(o);
        // The pre-scan of pass 2 may have found something already.
        ASSERT_FALSE(e.empty()) << c.destination << c.rest;
        EXPECT_EQ(e.back(), c.error) << c.destination << c.rest;
    }
}

TEST(Assignment, RoadsReachTheirCompilers) {
    struct Case {
        const char* destination;
        const char* rest;
        Lines unbuilt;
    };
    const Case cases[] = {
        {"ST", " = \"HELLO\"", {}},
        // The whole-array loads are built (their own tests show what they write), and
        // report a missing "=" themselves.
        {"ARB", " = 1, 2", {}},
        {"ARW", " = 1, 2", {}},
        {"ARD", " = 1, 2", {}},
        {"ARF", " = 1, 2", {}},
        {"ARB", " 1, 2", {}},
        {"BB1", " = WW1", {}},
        {"WW1", " = -BB1", {}},
        {"DD1", " = ~WW1", {}},
        {"FF1", " = 1.5", {}},
        {"XX1", " = FF1", {}},
        {"BT", " = 1", {}},
        {"ARB", "[1] = WW1", {}},
        {"ARW", "[BB1] = -WW1", {}},
        {"ARD", "[BT] = DD1", {}},
        {"ARF", "[WW1] = FF1", {}},
        // The scalar and element stores above are built: they reach no placeholder.
        // The listed built-ins whatever follows them; other keywords only when alone.
        {"WW1", " = LOOKUP WW2, [1, 2] + 1", {}},
        {"ST", " = LEFT$(ST, 2)", {}},
        {"WW1", " = SIN(FF1)", {}},
        {"WW1", " = SIN(FF1) + 1", {}},
        {"ARW", "[1] = ISQR WW1", {}},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        EXPECT_EQ(o.unbuilt, c.unbuilt) << c.destination << c.rest;
    }
}

TEST(Assignment, ABuiltInItDoesNotKnowIsAnIncorrectUseOfTheCommand) {
    // The switch answers false (nothing compiled): no sign operation and no store follow.
    for (const char* rest : {" = -TOUPPER(ST)", " = LEFT$(ST, 2)"}) {
        const Statement_outcome o = run_assignment("WW1", rest);
        const Lines e = errors(o);
        ASSERT_EQ(e.size(), 1u) << rest;
        EXPECT_EQ(e[0].rfind("Incorrect use of command ", 0), 0u) << e[0];
        EXPECT_EQ(instructions(o), Lines{}) << rest;
    }
    const Statement_outcome element = run_assignment("ARW", "[WW1 + 1] = ~TOUPPER(ST)");
    EXPECT_EQ(errors(element), Lines{"Incorrect use of command TOUPPER"});
    EXPECT_EQ(std::count(element.unbuilt.begin(), element.unbuilt.end(),
                         "put_array_Wordin_WordArray_WordIndex"),
              0);
}

TEST(Assignment, ExpressionsIntoElementsGoThroughARegister) {
    struct Case {
        const char* destination;
        const char* rest;
        Lines comments;
        const char* store;
    };
    const Case cases[] = {
        {"ARB", "[1] = WW1 + 1", {"; a_wcw ww1,1,wreg0"}, "put_array_WREG0in_ByteArray_NumIndex"},
        {"ARB", "[BT] = WW1 + 1", {"; a_wcw ww1,1,wreg0"}, "put_array_WREG0in_ByteArray_BitIndex"},
        {"ARB",
         "[BB1] = WW1 + WW2",
         {"; a_www ww1,ww2,wreg0"},
         "put_array_WREG0in_ByteArray_ByteIndex"},
        {"ARW",
         "[WW3] = WW1 + 1",
         {"; a_wcw ww1,1,wreg0"},
         "put_array_WREG0in_WordArray_WordIndex"},
        {"ARD", "[2] = DD1 + 1", {"; a_dcd dd1,1,wreg2"}, "put_array_Dwordin_DwordArray_NumIndex"},
        {"ARF", "[BT] = FF1 + 1", {"; a_fcf ff1,1,wreg0"}, "put_array_Floatin_FloatArray_BitIndex"},
        // An expression index is computed into W13 first.
        {"ARW",
         "[WW3 + 1] = WW1 + WW2",
         {"; a_wcw ww3,1,wreg13", "; a_www ww1,ww2,wreg0"},
         "put_array_WREG0in_WordArray_WordIndex"},
        // A sign before the first of several operands belongs to the expression.
        {"ARW", "[1] = -WW1 + WW2", {}, "put_array_WREG0in_WordArray_NumIndex"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        if (!c.comments.empty()) {
            EXPECT_EQ(o.comments(), c.comments) << c.destination << c.rest;
        }
        EXPECT_EQ(o.unbuilt, Lines{}) << c.destination << c.rest;
        EXPECT_TRUE(stored_through(o, c.store)) << c.destination << c.rest;
        EXPECT_EQ(o.messages, Lines{}) << c.destination << c.rest;
        // No push or pop around an expression.
        for (const std::string& line : o.lines)
            EXPECT_EQ(line.find(" w13"), std::string::npos) << line;
    }
}

TEST(Assignment, ScalarExpressionsCompileIntoTheDestination) {
    const Statement_outcome o = run_assignment("WW4", " = -WW1 + WW2");
    const Statement_outcome same = run_expression("-WW1 + WW2", type_word, "WW4");
    EXPECT_EQ(o.comments(), same.comments());
    EXPECT_FALSE(o.comments().empty());
    EXPECT_EQ(code_lines(o), code_lines(same));
    EXPECT_EQ(o.unbuilt, Lines{});
    EXPECT_EQ(o.messages, Lines{});
}

// Pass 1 knows no macro yet, so a macro's name is an operand there; the macro road is taken
// from pass 2 on.
TEST(Assignment, MacroIntoAnElementKeepsAnExpressionIndex) {
    const Statement_outcome kept = run_assignment("ARW", "[WW1 + 1] = -MYMAC");
    const Lines code = instructions(kept);
    const auto push = std::find(code.begin(), code.end(), "    push.w w13");
    const auto pop = std::find(code.begin(), code.end(), "    pop.w w13");
    ASSERT_NE(push, code.end());
    ASSERT_NE(pop, code.end());
    EXPECT_LT(push, pop);
    // The negation of W0 comes before the pop.
    EXPECT_TRUE(std::any_of(push, pop, [](const std::string& l) { return l == "    neg.w wreg0"; }))
        << ::testing::PrintToString(code);
    EXPECT_TRUE(stored_through(kept, "put_array_Wordin_WordArray_WordIndex"));

    struct Case {
        const char* destination;
        const char* rest;
        const char* store;
    };
    const Case cases[] = {
        {"ARB", "[1] = MYMAC", "put_array_Bytein_ByteArray_NumIndex"},
        {"ARB", "[BB1] = MYMAC", "put_array_Bytein_ByteArray_ByteIndex"},
        {"ARW", "[WW2] = MYMAC", "put_array_Wordin_WordArray_WordIndex"},
        {"ARD", "[BT] = MYMAC", "put_array_Dwordin_DwordArray_BitIndex"},
        {"ARF", "[3] = MYMAC", "put_array_Floatin_FloatArray_NumIndex"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        EXPECT_TRUE(stored_through(o, c.store)) << c.destination << c.rest;
        EXPECT_TRUE(o.has_line(" mymac ")) << c.destination << c.rest;
        for (const std::string& line : o.lines)
            EXPECT_EQ(line.find(" w13"), std::string::npos) << c.destination << c.rest << line;
    }
}

// A built-in compiles into W0 as the element's type, and the element store that follows uses
// the destination's own index, whatever index the built-in parsed of its own.
TEST(Assignment, BuiltInIntoAnElementGoesThroughW0) {
    struct Case {
        const char* destination;
        const char* rest;
        const char* handler;
        const char* store;
    };
    const Case cases[] = {
        {"ARB", "[BB1] = LOOKUP WW2, [1, 2]", "",
         "put_array_Bytein_ByteArray_ByteIndex ARB.0,BB1.0,WREG0.0"},
        {"ARW", "[2] = CREAD8 LBL[BB2]", "",
         "put_array_Wordin_WordArray_NumIndex ARW.0,2.0,WREG0.0"},
        {"ARD", "[BT] = PTR32(WW1)", "",
         "put_array_Dwordin_DwordArray_BitIndex ARD.0,_B__VR1.0,WREG0.0"},
        {"ARF", "[WW3] = SIN(FF1)", "",
         "put_array_Floatin_FloatArray_WordIndex ARF.0,WW3.0,WREG0.0"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        EXPECT_EQ(o.unbuilt, *c.handler != '\0' ? Lines{c.handler} : Lines{})
            << c.destination << c.rest;
        EXPECT_EQ(o.members, Lines{c.store}) << c.destination << c.rest;
    }
    // An expression index in W13 is kept across the built-in, the sign worked on W0 before.
    const Statement_outcome kept = run_assignment("ARW", "[WW1 + 1] = -ISQR WW2");
    const Lines code = instructions(kept);
    const auto push = std::find(code.begin(), code.end(), "    push.w w13");
    const auto pop = std::find(code.begin(), code.end(), "    pop.w w13");
    ASSERT_NE(push, code.end());
    ASSERT_NE(pop, code.end());
    EXPECT_TRUE(std::any_of(push, pop, [](const std::string& l) { return l == "    neg.w wreg0"; }))
        << ::testing::PrintToString(code);
    EXPECT_EQ(kept.unbuilt, Lines{});
    EXPECT_TRUE(stored_through(kept, "put_array_Wordin_WordArray_WordIndex"));
}

TEST(Assignment, TrailingTextIsReportedOnEveryRoad) {
    for (const auto& [destination, rest] :
         std::vector<std::pair<const char*, const char*>>{{"WW1", " = WW2 WW3"},
                                                          {"ARB", "[1] = WW2 WW3"},
                                                          {"WW1", " = WW2 + 1 ]"},
                                                          {"WW1", " = MYMAC )"},
                                                          {"ARB", "[1] = MYMAC )"}}) {
        const Statement_outcome o = run_assignment(destination, rest);
        const Lines e = errors(o);
        ASSERT_FALSE(e.empty()) << destination << rest;
        EXPECT_EQ(e.back().rfind("Unrecognised, Illegal or Unresolvable character", 0), 0u)
            << e.back();
    }
}

TEST(Assignment, LoadSblockCallRequestsItsRoutine) {
    const Statement_outcome o = run_statement("X = 1", 4, [] { emit_call_load_sblock(); });
    EXPECT_EQ(code_lines(o), Lines{"    call __load_sblock_to_sblock"});
    EXPECT_TRUE(is_library_routine_required("__load_SBlock_to_SBlock"));
}

} // namespace

namespace {

TEST(Assignment, SignAfterAMacroWorksOnTheDestinationInPlace) {
    struct Case {
        const char* destination;
        const char* rest;
        Lines code;
    };
    const Case cases[] = {
        {"BB1", " = -MYMAC", {"    neg.b bb1"}},
        {"WW1", " = ~MYMAC", {"    com.w ww1"}},
        {"DD1", " = ~MYMAC", {"    com.w dd1", "    com.w dd1hh"}},
        {"BT", " = ~MYMAC", {"    btg.b _b__vr1,#0"}},
        {"FF1", " = -MYMAC", {"    btg.b ff1hhh,#7"}},
        {"XX1", " = -MYMAC", {"    btg.w xx1hhhhhh,#15"}},
        {"WW1", " = MYMAC", {}},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_assignment(c.destination, c.rest);
        EXPECT_EQ(instructions(o), c.code) << c.destination << c.rest;
        EXPECT_EQ(o.messages, Lines{}) << c.destination << c.rest;
    }
}

TEST(Assignment, ADestinationWithoutAStoreIsRefused) {
    // A symbol whose type no store serves is named, not compiled to nothing.
    const Statement_outcome o = run_statement("ODD = WW1", 3, [] {
        if (current_pass == 1) add_test_variable("ODD", type_none, 0x9F0);
        statement_word = "ODD";
        compile_assignment();
    });
    EXPECT_EQ(errors(o), Lines{"ODD is an unsupported variable type/value at this position"});
    EXPECT_EQ(o.unbuilt, Lines{});
}

TEST(Assignment, DeclaredInitialValueIsAnAssignmentFromPassTwo) {
    compile_declarations({"DIM N AS WORD = 5", "DIM M AS BYTE = N +"});
    const std::vector<std::string> messages = run_messages();
    // The first value compiles; the broken one is reported once, at its declaration's line.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Line [2]"), std::string::npos) << messages[0];
}

} // namespace
