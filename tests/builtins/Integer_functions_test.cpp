// NCD, DCD, ISQR, ISIN, ICOS, DIG and ABS as code: the texts where they are the contract
// (the routine calls and the float paths, whose routines are not in the library yet) and the
// refused forms with their messages. What the code computes is in
// Integer_functions_runs_test.cpp.

#include "compiler/scan/Diagnostics.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Compiles small programs and checks the assembly produced for single statements, or the message
// that refuses them. program_of() puts the statements after one shared set of variables and
// procedures, so a statement's operand and destination types, which decide the routine called,
// come from the names it uses. The text tests split the code into sections keyed by the lower-case
// source statement and compare a section's lines exactly. The last test adds a macro to the same
// head and hands its list of bad statements to the fixture.
class Integer_functions : public Block_program {};

const Lines variables = {
    "    Dim B As Byte",      "    Dim W As Word",   "    Dim Y As Word", "    Dim D As Dword",
    "    Dim F As Float",     "    Dim X As Double", "    Dim Bt As Bit", "    Dim S As String * 8",
    "    Dim FA[3] As Float", "    Dim N As Byte",
};

// The parameter type sets what a built-in's result must become: TakeW receives a converted word,
// while TakeF and TakeX keep the float or double as it is. Twice is the one that returns a value,
// for a procedure result used as an argument.
const Lines procedures = {
    "    Proc TakeW(V As Word)",
    "    EndProc",
    "    Proc TakeD(V As Dword)",
    "    EndProc",
    "    Proc TakeF(V As Float)",
    "    EndProc",
    "    Proc TakeX(V As Double)",
    "    EndProc",
    "    Proc Twice(V As Word), Word",
    "        Result = V * 2",
    "    EndProc",
};

// Indents the statements as program lines. With an empty list it returns the declarations and
// procedures alone, which the refused cases use as their head.
Lines program_of(const Lines& statements) {
    Lines program = variables;
    program.insert(program.end(), procedures.begin(), procedures.end());
    for (const std::string& s : statements) program.push_back("    " + s);
    return program;
}

TEST_F(Integer_functions, TheSectionsExamplesHoldAsText) {
    // The local variable hides the fixture's code() already inside its own initializer, so the
    // call needs "this->".
    const auto code = sections(this->code(program_of({
        "Y = ISQR W",
        "Y = ISQR D",
        "Y = ISIN B",
        "Y = DIG W, 2",
        "Y = NCD W",
        "D = DCD N",
        "Y = ABS W",
    })));
    // The line after a call shows the width of its result: the 16-bit root is zero-extended from a
    // byte, the sine is sign-extended, and the 32-bit root already fills W0. A dword has its low
    // word in _d and its high word in _dhh. DCD uses its 32-bit routine because the destination D
    // is a dword. ABS of a word calls nothing: btsc skips the negation when bit 15 is clear.
    const std::map<std::string, Lines> expected = {
        {"; y = isqr w", {"mov.w _w,w0", "call __isqr16__", "ze w0,w0", "mov.w w0,_y"}},
        {"; y = isqr d", {"mov.w _d,w0", "mov.w _dhh,w1", "call __isqr32__", "mov.w w0,_y"}},
        {"; y = isin b", {"mov.b _b,wreg", "call __isin8_", "se w0,w0", "mov.w w0,_y"}},
        {"; y = dig w, 2", {"mov.w _w,w1", "mov.b #2,w0", "call _dig__16_", "mov.w w0,_y"}},
        {"; y = ncd w", {"mov.w _w,w0", "call __ncd16__", "ze w0,w0", "mov.w w0,_y"}},
        {"; d = dcd n",
         {"mov.b _n,wreg", "ze w0,w0", "call __dcd32__", "mov.w w0,_d", "mov.w w1,_dhh"}},
        {"; y = abs w", {"mov.w _w,w0", "btsc.w wreg0,#15", "neg.w wreg0", "mov.w w0,_y"}},
    };
    for (const auto& [marker, lines] : expected) EXPECT_EQ(code.at(marker), lines) << marker;
}

// A digit number worked out in code (a product writes W0:W1) keeps the value on the stack; a
// plain variable or constant is loaded straight into W0.
TEST_F(Integer_functions, DigKeepsItsValueAcrossAWorkedDigitNumber) {
    const auto code = sections(this->code(program_of({"Y = DIG D, N * 3", "Y = DIG W, N"})));
    const Lines& worked = code.at("; y = dig d, n * 3");
    // The checks below take four lines from either end, so a shorter section must stop the test
    // before the iterators leave the list.
    ASSERT_GE(worked.size(), 6u);
    EXPECT_EQ(Lines(worked.begin(), worked.begin() + 4),
              (Lines{"mov.w _d,w1", "mov.w _dhh,w2", "push.w w1", "push.w w2"}));
    // The words come back in reverse order of the pushes, W2 before W1. The lines in between,
    // which work out N * 3, are left unchecked.
    EXPECT_EQ(Lines(worked.end() - 4, worked.end()),
              (Lines{"pop.w w2", "pop.w w1", "call _dig__32_", "mov.w w0,_y"}));
    // Loading N touches W0 alone, so the value in W1 survives and nothing is pushed.
    EXPECT_EQ(code.at("; y = dig w, n"),
              (Lines{"mov.w _w,w1", "mov.b _n,wreg", "call _dig__16_", "mov.w w0,_y"}));
}

// The float and double paths call the conversion routines of the float library.
TEST_F(Integer_functions, FloatArgumentsLoseTheirSignAndConvert) {
    const auto code = sections(this->code(program_of({
        "TakeW(ABS F)",
        "TakeF(FABS F)",
        "TakeX(DABS X)",
        "TakeW(ABS X)",
        "TakeW(ISQR X)",
    })));
    // The sign of a float is the top bit of its high word, so clearing bit 15 of W1 gives the
    // magnitude without a call.
    const Lines float_in = {"mov.w _f,w0", "mov.w _fhh,w1", "bclr.w w1,#15"};
    // The four words of a double are loaded with the sign untouched, because ISQR shares this
    // prefix and expects no bclr. The ABS and DABS cases add the clearing of W3 themselves.
    const Lines double_in = {"mov.w _x,w0", "mov.w _xhh,w1", "mov.w _xhhhh,w2",
                             "mov.w _xhhhhhh,w3"};
    // The first list is taken by value, so appending to it leaves the shared prefixes as they were
    // for the next case.
    const auto joined = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    EXPECT_EQ(code.at("; _cproc_ takew(abs f)"),
              joined(float_in, {"call ___fixunssfsi", "mov.w w0,takew__v", "call takew"}));
    // FABS into a Float parameter needs no conversion: the two words go straight from W0 and W1 to
    // the parameter.
    EXPECT_EQ(code.at("; _cproc_ takef(fabs f)"),
              joined(float_in, {"mov.w w0,takef__v", "mov.w w1,takef__vhh", "call takef"}));
    EXPECT_EQ(
        code.at("; _cproc_ takex(dabs x)"),
        joined(double_in, {"bclr.w w3,#15", "mov.w w0,takex__v", "mov.w w1,takex__vhh",
                           "mov.w w2,takex__vhhhh", "mov.w w3,takex__vhhhhhh", "call takex"}));
    EXPECT_EQ(code.at("; _cproc_ takew(abs x)"),
              joined(double_in,
                     {"bclr.w w3,#15", "call ___fixunsdfsi", "mov.w w0,takew__v", "call takew"}));
    // A double root converts the value first, as a float's does.
    EXPECT_EQ(code.at("; _cproc_ takew(isqr x)"),
              joined(double_in,
                     {"call ___fixunsdfsi", "call __isqr32__", "mov.w w0,takew__v", "call takew"}));
}

} // namespace

namespace {

TEST_F(Integer_functions, RefusedArgumentsReportTheirMessage) {
    // Pairs of a statement and the exact message it must give. Some differ little from forms that
    // compile: NCD refuses a dword where DCD accepts one, and a procedure call is refused as
    // ISQR's argument inside a larger expression but accepted when ISQR stands alone. Names in the
    // messages keep their own spelling, such as "ISqr", "Dig" and the upper-case "GETB".
    const std::vector<Refused_statement> cases = {
        {"W = ISQR(W", "Closing parenthasis missing"},
        {"W = ISQR 1.5", error_message(error_code::float_unsupported, "ISqr")},
        {"W = ISQR S", error_message(error_code::unsupported_type, "S")},
        {"W = 1 + ISQR Twice(2)",
         "Procedures not supported within an inline command when inside an expression"},
        {"W = NCD 65536", "Values larger than 65535 not supported with NCD"},
        {"W = NCD D", error_message(error_code::unsupported_type, "D")},
        {"W = NCD F", error_message(error_code::float_unsupported, "NCD")},
        {"W = NCD(W)", error_message(error_code::item_missing, "")},
        {"W = DCD F", error_message(error_code::float_unsupported, "DCD")},
        {"W = DCD FA[1]", error_message(error_code::float_unsupported, "DCD")},
        {"W = DIG 1.5, 0", error_message(error_code::float_unsupported, "Dig")},
        {"W = DIG W, FA[1]", error_message(error_code::float_unsupported, "Dig")},
        {"W = DIG W, S", error_message(error_code::unsupported_type, "S")},
        {"W = ISIN S", error_message(error_code::unsupported_type, "S")},
        {"W = ICOS(B", "Closing parenthasis missing"},
        {"TakeF(ABS Bt)", error_message(error_code::unsupported_type, "Float")},
        {"TakeW(ABS S)", error_message(error_code::unsupported_type, "S")},
        {"TakeW(ABS \"AB\")", error_message(error_code::quoted_string_misplaced, "")},
        {"TakeW(ISQR GetB)", error_message(error_code::macro_call_misplaced, "GETB")},
        {"TakeW(NCD GetB)", error_message(error_code::macro_call_misplaced, "GETB")},
        {"TakeW(DIG W 2)", error_message(error_code::comma_missing, "")},
        {"TakeW(ISQR TOUPPER(S))", "Incorrect use of command TOUPPER"},
        {"TakeW(DCD _CPROC_ Nowhere)", "Unrecognised Procedure name"},
    };
    Lines head = program_of({});
    // Defines the macro that the two GetB cases name, so they are refused for the macro call and
    // not for an unknown name. Nowhere must stay undeclared, as its case expects an unrecognised
    // procedure.
    head.insert(head.end(), {"GetB Macro \\ Byte", "    Endm"});
    expect_refused_in_two_programs(head, cases);
}

} // namespace
