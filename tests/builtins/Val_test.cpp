// VAL's code and messages: the call's frame as the text shows it, the conversion words, the
// operand forms it refuses, the stores by destination and the routines the call brings in.

#include "support/Block_statement_fixture.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

class Val : public Block_program {
  protected:
    const Lines declarations = {
        "    Dim S As String * 10",
        "    Dim X As Word",
        "    Dim D As Dword",
        "    Dim F As Float",
        "    Dim B As Byte",
        "    Proc TakeF(V As Float)",
        "        F = V",
        "    EndProc",
        "    Proc Twice(V As Word), Word",
        "        Result = V * 2",
        "    EndProc",
    };

    Lines with_declarations(const Lines& statements) const {
        return joined(declarations, statements);
    }

    // The report's lines that hold the text.
    Lines report_holding(const Lines& statements, const std::string& text) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        Lines program = with_declarations(statements);
        program.push_back("    Stop");
        compile(program);
        Lines found;
        for (const std::string& line : report_lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    static bool holds(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The call's frame: the selector kept, the text's address in W12, the routine of the word and
// the 32-bit result from W2:W3 into the destination, which a whole source names directly.
TEST_F(Val, TheCallFrameHoldsTheSelectorAroundTheRoutine) {
    EXPECT_EQ(code(with_declarations({"    X = VAL(S, HEX)"})),
              (Lines{"; x = val(s, hex)", "push __ism", "mov.w #_s,w12", "call valhex__32",
                     "mov.w w2,_x", "pop __ism"}));
    EXPECT_EQ(code(with_declarations({"    D = VAL s, bin"})),
              (Lines{"; d = val s, bin", "push __ism", "mov.w #_s,w12", "call valbin__32",
                     "mov.w w2,_d", "mov.w w3,_dhh", "pop __ism"}));
    // On a procedure argument the parameter is the destination; the selector is back before
    // the call.
    const Lines argument = code(with_declarations({"    TakeF(VAL(S, dec))"}));
    const Lines frame = {"push __ism", "mov.w #_s,w12", "call valdec__32"};
    EXPECT_NE(std::search(argument.begin(), argument.end(), frame.begin(), frame.end()),
              argument.end())
        << ::testing::PrintToString(argument);
    const Lines tail = {"pop __ism", "call takef"};
    EXPECT_NE(std::search(argument.begin(), argument.end(), tail.begin(), tail.end()),
              argument.end())
        << ::testing::PrintToString(argument);
    EXPECT_EQ(std::count(argument.begin(), argument.end(), "push __ism"), 1);
}

TEST_F(Val, RefusedFormsAndTheirMessages) {
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"    X = VAL(S, OCT)", "Unknown Conversion type in Val. Dec, Hex or Bin expected"},
        {"    X = VAL(S dec)", "Comma missing, or command terminated incorrectly"},
        {"    X = VAL(S + 1, DEC)", "Comma missing, or command terminated incorrectly"},
        {"    X = VAL(S, DEC", "Closing parenthasis missing"},
        {"    X = VAL(\"12\", DEC)", "A Quoted character string is not supported at this position"},
        {"    X = VAL(, DEC)", "Item is Missing"},
        {"    X = 1 + VAL(Twice(2), DEC)",
         "Procedures not supported within an inline command when inside an expression"},
        {"    X = VAL(Nothing, DEC)", "Item ' NOTHING ' not found"},
    };
    for (const Case& c : cases) {
        const Lines errors = report_holding({c.statement}, "Error at");
        ASSERT_EQ(errors.size(), 1u) << c.statement << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.statement << errors[0];
    }
}

// A destination outside the store table, here a String parameter, is named by the conversion
// word.
TEST_F(Val, AnUnstorableDestinationIsRefused) {
    const Compiled_run run =
        compile_and_run({"    Dim S As String * 10", "    Proc TakeS(V As String * 5)",
                         "        S = V", "    EndProc", "    TakeS(VAL(S, Dec))", "    Stop"},
                        "24FJ64GA002");
    EXPECT_FALSE(run.built);
    const bool named = std::any_of(run.errors.begin(), run.errors.end(), [](const std::string& e) {
        return e.find("*** DEC is an unsupported variable type/value at this position! ***") !=
               std::string::npos;
    });
    EXPECT_TRUE(named) << ::testing::PrintToString(run.errors);
}

// A float destination given to VAL is reminded of; inside an expression the value goes through
// a dword temporary and no reminder is given.
TEST_F(Val, FloatDestinationIsReminded) {
    const Lines reminded = report_holding({"    TakeF(VAL(S, DEC))"}, "Reminder!");
    ASSERT_EQ(reminded.size(), 1u) << ::testing::PrintToString(reminded);
    EXPECT_NE(reminded[0].find("will be rounded down to a whole number"), std::string::npos)
        << reminded[0];
    EXPECT_EQ(report_holding({"    F = VAL(S, DEC)"}, "Reminder!").size(), 1u);
    EXPECT_TRUE(report_holding({"    F = 1 + VAL(S, DEC)"}, "Reminder!").empty());
}

// The routines a call brings into the library: its entry, the conversion it goes to, the
// shared tail and the receive dispatcher with the string source only.
TEST_F(Val, EachWordBringsItsRoutines) {
    prepare_installed("24FJ64GA002");
    Lines program = with_declarations({"    X = VAL(S, DEC)", "    D = VAL(S, BIN)", "    Stop"});
    ASSERT_TRUE(compile(program)) << report_bytes();
    Lines lines;
    for (const std::string& raw : asm_file_lines()) {
        std::string line = raw;
        line.erase(0, line.find_first_not_of(' '));
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lines.push_back(line);
    }
    for (const char* label : {"valdec__32:", "valbin__32:", "__in__decimal_32:", "__in__binary_32:",
                              "in__bnf32:", "in__bnf32exit:", "__receive__byte_:"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(label)), 1) << label;
    for (const char* absent : {"valhex__32:", "__in__hex_32:"})
        EXPECT_FALSE(holds(lines, absent)) << absent;
    // valbin__32 falls into the binary routine written right after it.
    const auto bin = std::find(lines.begin(), lines.end(), "valbin__32:");
    ASSERT_NE(bin, lines.end());
    const Lines entry(bin + 1, bin + 6);
    EXPECT_EQ(entry, (Lines{"clr.w w4", "mov.w #8192,w0", "mov.w w0,__ism",
                            ".global __in__binary_32", "__in__binary_32:"}));
    const auto receive = std::find(lines.begin(), lines.end(), "__receive__byte_:");
    ASSERT_NE(receive, lines.end());
    EXPECT_EQ(
        Lines(receive + 1, receive + 7),
        (Lines{"btss.w __ism,#13", "bra 1f", "mov.b [w12++],w0", "ze w0,w0", "return", "1:"}));
}

} // namespace
