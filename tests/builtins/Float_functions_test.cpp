// The float and double maths functions as code: the texts where they are the contract (folded
// constants, the rounding functions' constant loads, the saving of the first argument of the
// two-argument functions, MODF's address), what a fold requests (nothing) and what a call
// requests, and the refused forms with their messages. What the code computes is in
// Float_functions_runs_test.cpp.

#include "compiler/core/Library_routine_table.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Compiles small BASIC programs through the inherited fixture and compares what comes out with
// fixed expectations. Each program is the shared declarations and procedures followed by the
// statements under test. Accepted statements are looked up by their lower-case source marker and
// checked as instruction text, or through the routines and symbols that the compilation requested.
// Refused statements are paired with the message they must give. The requests are queried without
// naming a program, so those checks have to follow the compile they describe, before another one
// runs.
class Float_functions : public Block_program {};

// Statements in the tests may name only what is declared here, in the procedures or in a test's
// own extra lines. The types matter: F with G needs no conversion in a two-argument call, while B
// or W as the second argument forces one.
const Lines variables = {
    "    Dim B As Byte",      "    Dim W As Word",     "    Dim D As Dword",
    "    Dim F As Float",     "    Dim G As Float",    "    Dim X As Double",
    "    Dim Y As Double",    "    Dim Bt As Bit",     "    Dim S As String * 8",
    "    Dim FA[3] As Float", "    Dim AW[3] As Word",
};

// The parameter type of a Take procedure sets the type its argument is converted to, so one source
// expression can be checked as a word, a float and a double. Twice returns a value, which lets it
// stand where an operand is expected.
const Lines procedures = {
    "    Proc TakeW(V As Word)",
    "    EndProc",
    "    Proc TakeF(V As Float)",
    "    EndProc",
    "    Proc TakeX(V As Double)",
    "    EndProc",
    "    Proc Twice(V As Word), Word",
    "        Result = V * 2",
    "    EndProc",
};

// Statements are passed without indentation and get four spaces here. An empty list gives just the
// declarations and procedures, which the refusal test uses as its head.
Lines program_of(const Lines& statements) {
    Lines program = variables;
    program.insert(program.end(), procedures.begin(), procedures.end());
    for (const std::string& s : statements) program.push_back("    " + s);
    return program;
}

TEST_F(Float_functions, TheEdgeCasesHoldAsText) {
    // The this-> is required: the variable being declared is also called code and already hides
    // the fixture's method inside its own initializer.
    const auto code = sections(this->code(program_of({
        "TakeW(SQR 17)",
        "TakeF(SQR 17)",
        "TakeX(SQR 17)",
        "F = FROUND(-2)",
        "F = POW(F, B)",
        "F = POW(F, G)",
        "X = DPOW(X, W)",
        "F = MODF(F, G)",
    })));
    // Words are stored low first. The single nearest to the root of 17 is 0x4083F07B, giving 61563
    // (0xF07B) and then 16515 (0x4083). The double is 0x40107E0F60000001; widening the single
    // directly would end in 0 instead of 1, so the last digit shows the trip through decimal text.
    // For POW(F, B) the conversion returns in W0:W1, where the first argument was, hence the push,
    // the move to W2:W3 and the pop. DPOW saves two register pairs and pops them in reverse order.
    const std::map<std::string, Lines> expected = {
        // The root of 17 truncated into the word; rounded to single for the float; that
        // single's 15-digit text read back as a double.
        {"; _cproc_ takew(sqr 17)", {"mov.w #4,w0", "mov.w w0,takew__v", "call takew"}},
        {"; _cproc_ takef(sqr 17)",
         {"mov.w #61563,w0", "mov.w w0,takef__v", "mov.w #16515,w0", "mov.w w0,takef__vhh",
          "call takef"}},
        {"; _cproc_ takex(sqr 17)",
         {"mov.w #1,w0", "mov.w w0,takex__v", "mov.w #24576,w0", "mov.w w0,takex__vhh",
          "mov.w #32271,w0", "mov.w w0,takex__vhhhh", "mov.w #16400,w0", "mov.w w0,takex__vhhhhhh",
          "call takex"}},
        {"; f = fround(-2)",
         {"mov.w #0,w0", "mov.w #49152,w1", "call _float__rounding_", "mov.w w0,_f",
          "mov.w w1,_fhh"}},
        {"; f = pow(f, b)",
         {"mov.w _f,w0", "mov.w _fhh,w1", "push.d w0", "mov.b _b,wreg", "call __u08_float32_",
          "mov.d w0,w2", "pop.d w0", "call __powf", "mov.w w0,_f", "mov.w w1,_fhh"}},
        {"; f = pow(f, g)",
         {"mov.w _f,w0", "mov.w _fhh,w1", "mov.w _g,w2", "mov.w _ghh,w3", "call __powf",
          "mov.w w0,_f", "mov.w w1,_fhh"}},
        {"; x = dpow(x, w)",
         {"mov.w _x,w0", "mov.w _xhh,w1", "mov.w _xhhhh,w2", "mov.w _xhhhhhh,w3", "push.d w0",
          "push.d w2", "mov.w _w,w0", "call __u16_double_", "mov.d w0,w4", "mov.d w2,w6",
          "pop.d w2", "pop.d w0", "call __powl", "mov.w w0,_x", "mov.w w1,_xhh", "mov.w w2,_xhhhh",
          "mov.w w3,_xhhhhhh"}},
    };
    // A marker that is absent makes at() throw and ends the test, whereas differing lines are
    // reported and the loop goes on.
    for (const auto& [marker, lines] : expected) EXPECT_EQ(code.at(marker), lines) << marker;

    // MODF passes the data address of the integer part's variable in W2 (the run proves
    // which address it is).
    const Lines& modf = code.at("; f = modf(f, g)");
    // Stops the test before the indexing below could run past the end. The six lines are two loads
    // of F, the address load, the call and two stores.
    ASSERT_EQ(modf.size(), 6u) << ::testing::PrintToString(modf);
    // The address depends on where the variable is placed, so only the immediate form and the
    // target register are fixed.
    EXPECT_EQ(modf[2].rfind("mov.w #", 0), 0u);
    EXPECT_TRUE(modf[2].ends_with(",w2"));
    EXPECT_EQ(modf[3], "call ___modff");
}

// A constant argument of a folding function loads the folded constant only; every call path
// requests its routine, defines its request symbol and declares _FP_FLAGS.
TEST_F(Float_functions, AFoldRequestsNothingACallItsRoutine) {
    const auto folded = sections(this->code(program_of({"F = SIN 0", "X = DSQR(2)", "W = LOG 0"})));
    // With a start position of 0, rfind matches at the beginning of the line or not at all, so a
    // "call" later in a line does not count.
    for (const auto& [marker, lines] : folded)
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("call", 0), std::string::npos) << marker << ": " << line;
    // Has to come before the cases below, since F = SIN F requests __sinf itself.
    EXPECT_FALSE(symbol_exists("_FP_FLAGS"));
    EXPECT_FALSE(is_library_routine_required("__sinf"));
    EXPECT_FALSE(is_library_routine_required("__sqrtl"));

    struct Case {
        const char* statement;
        const char* routine;
        const char* symbol;
    };
    // FNEAREST, DNEAREST and DROUND have constant arguments and still call, unlike SIN 0 above.
    // Routine and symbol are written out because the names follow no single pattern: DNEAREST
    // gives FNEAREST64, but DROUND keeps its D and has no 64.
    const Case cases[] = {
        {"F = SIN F", "__sinf", "__SYSCOM_FSIN_REQ_"},
        {"F = FNEAREST 2.5", "__nearestf", "__SYSCOM_FNEAREST_REQ_"},
        {"X = DNEAREST 2.5", "__nearestl", "__SYSCOM_FNEAREST64_REQ_"},
        {"X = DROUND(3)", "_double__rounding_", "__SYSCOM_DROUND_REQ_"},
        {"F = ATAN2(F, G)", "__atan2f", "__SYSCOM_FATAN2_REQ_"},
        {"X = DATAN2(X, Y)", "__atan2l", "__SYSCOM_FATAN264_REQ_"},
        {"X = MODD(X, Y)", "__moddf", "__SYSCOM_FMOD64_REQ_"},
        {"X = DLOG10(X + 1.5)", "__log10l", "__SYSCOM_FLOG1064_REQ_"},
    };
    for (const Case& c : cases) {
        const Lines code = this->code(program_of({c.statement}));
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.statement;
        EXPECT_TRUE(symbol_exists("_FP_FLAGS")) << c.statement;
        EXPECT_TRUE(symbol_exists(c.symbol)) << c.statement;
    }
}

TEST_F(Float_functions, RefusedFormsReportTheirMessages) {
    const auto e = [](int code, const std::string& text = "") { return error_message(code, text); };
    // The leading "1 +" puts a function inside an expression, where the stricter limits apply: W +
    // W + W has three operands against a maximum of two. The Take calls supply a typed destination
    // without that limit. The domain cases use constants just outside the range, such as 2 and
    // -1.5.
    const std::vector<Refused_statement> cases = {
        {"F = 1 + SIN(W + W + W)",
         "A maximum of 2 operands supported within a function when inside an expression"},
        {"F = 1 + POW(F, W + W + W)",
         "A maximum of 2 operands supported within a function when inside an expression"},
        {"F = 1 + SIN(COS(F))",
         "Inline commands not supported within an inline command when inside an expression"},
        {"F = 1 + SIN Twice(2)",
         "Procedures not supported within an inline command when inside an expression"},
        {"TakeF(ASIN(2))", "Asin domain error. Values must be within -1.0 and 1.0 only"},
        {"TakeF(ACOS(-1.5))", "Acos domain error. Values must be within -1.0 and 1.0 only"},
        {"TakeX(DASIN 2)", "Asin domain error. Values must be within -1.0 and 1.0 only"},
        {"TakeF(SIN(~F))", e(error_code::float_complement)},
        {"TakeF(SIN(~1.5))", e(error_code::float_complement)},
        {"TakeF(FROUND(~2))", e(error_code::float_complement)},
        {"TakeX(DSIN(~FA[1]))", e(error_code::float_complement)},
        {"TakeF(POW(~1.5, 2))", e(error_code::float_complement)},
        {"TakeF(POW(F, ~G))", e(error_code::float_complement)},
        {"TakeF(SIN GetB)", e(error_code::macro_call_misplaced, "GETB")},
        {"TakeF(SIN \"AB\")", e(error_code::quoted_string_misplaced)},
        {"TakeF(SIN S)", e(error_code::unsupported_type, "S")},
        {"F = SIN(F", "Closing parenthasis missing"},
        {"TakeF(SIN TOUPPER(S))", "Incorrect use of command TOUPPER"},
        {"TakeF(POW(F))", e(error_code::comma_missing)},
        {"TakeF(MODF(F, W))", "Second parameter must be a 32-bit Float type"},
        {"TakeF(MODF(F, G + 1))", "Second parameter must be a 32-bit Float variable's name"},
        {"TakeX(MODD(X, F))", "Second parameter must be a 64-bit Double type"},
        {"TakeX(MODD(X, Y + 1))", "Second parameter must be a 64-bit Double variable's name"},
        {"TakeF(MODF(F, Twice(2)))", "Cannot use a procedure at this position"},
        {"TakeF(MODF(F, SIN(G)))", e(error_code::inline_command_misplaced)},
    };
    // GetB must be a defined macro for SIN GetB to reach the misplaced macro message, which names
    // it in upper case.
    Lines head = program_of({});
    head.insert(head.end(), {"GetB Macro \\ Byte", "    Endm"});
    expect_refused_in_two_programs(head, cases);
}

} // namespace
