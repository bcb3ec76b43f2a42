// INC and DEC as the compiler writes them: the generator each operand kind calls, with its
// operands, the element road, the spellings, and the messages.

#include "compiler/emit/Member_registry.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim B As Byte",
                            "    Dim W As Word",
                            "    Dim D As Dword",
                            "    Dim F As Float",
                            "    Dim Q As Double",
                            "    Dim Flag As Bit",
                            "    Dim I As Byte",
                            "    Dim AB[8] As Byte",
                            "    Dim Txt As String * 4",
                            "GetB Macro \\ Byte",
                            "    Endm",
                            "Here:"};

Lines with_declarations(const Lines& statements) {
    return joined(declarations, statements);
}

class IncDecCode : public Block_program {
  protected:
    // The lines of the one statement after the declarations, its marker left out.
    Lines statement_code(const std::string& statement) {
        const Lines all = code(with_declarations({statement}));
        auto first = std::find_if(all.begin(), all.end(), [](const std::string& l) {
            return l.rfind("; inc", 0) == 0 || l.rfind("; dec", 0) == 0;
        });
        if (first == all.end()) return {};
        auto end = std::find_if(first + 1, all.end(),
                                [](const std::string& l) { return l.rfind("; ", 0) == 0; });
        return Lines(first + 1, end);
    }
};

// The member called for each kind, and its operands: the variable on both sides, the bit
// number with a bit, W0 for an element.
TEST_F(IncDecCode, EachKindCallsItsGenerator) {
    struct Call {
        std::string name;
        Member_arguments arguments;
    };
    struct Case {
        const char* statement;
        const char* member;
        const char* operand;
        std::uint8_t bit;
    };
    const Case cases[] = {
        {"    Inc B", "ADD__BT__NM__BT", "_B", 0},
        {"    Dec B", "SUB__BT__NM__BT", "_B", 0},
        {"    Inc (W)", "ADD__WD__NM__WD", "_W", 0},
        {"    Decrement W", "SUB__WD__NM__WD", "_W", 0},
        {"    Increment D", "ADD__DW__NM__DW", "_D", 0},
        {"    Dec D", "SUB__DW__NM__DW", "_D", 0},
        {"    Inc F", "ADD__FL__NM__FL", "_F", 0},
        {"    Dec Q", "SUB__DB__NM__DB", "_Q", 0},
        {"    Inc AB[I]", "ADD__WD__NM__WD", "WREG0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        std::vector<Call> calls;
        const Member_override spy([&calls](std::string_view name, const Member_arguments& a) {
            if (name.find("__NM__") != std::string_view::npos)
                calls.push_back({std::string(name), a});
        });
        messages(with_declarations({c.statement}));
        ASSERT_FALSE(calls.empty());
        for (const Call& call : calls) {
            EXPECT_EQ(call.name, c.member);
            EXPECT_EQ(call.arguments.left, c.operand);
            EXPECT_EQ(call.arguments.right, "1");
            EXPECT_EQ(call.arguments.dest, c.operand);
        }
    }
}

TEST_F(IncDecCode, ABitTakesItsNumberOnBothSides) {
    std::vector<Member_arguments> calls;
    const Member_override spy("ADD__BI__NM__BI",
                              [&calls](const Member_arguments& a) { calls.push_back(a); });
    messages(
        with_declarations({"    Dim Flags As Word", "    Symbol Top = Flags.13", "    Inc Top"}));
    ASSERT_FALSE(calls.empty());
    for (const Member_arguments& a : calls) {
        // Bit 13 of the word is bit 5 of its high byte.
        EXPECT_EQ(a.left, "FLAGSH");
        EXPECT_EQ(a.left_bit, 5);
        EXPECT_EQ(a.dest_bit, 5);
        EXPECT_EQ(a.right, "1");
        EXPECT_EQ(a.left, a.dest);
    }
}

// A byte element is loaded as a word, stepped, and its low byte stored; the index is read
// once, its copy scaled for the load, so an index expression does not overwrite the value.
TEST_F(IncDecCode, AByteElementStepsAsAWord) {
    EXPECT_EQ(statement_code("    Inc AB[I]"),
              (Lines{"mov.b _i,wreg", "ze w0,w0", "mov.w #ab,w1", "mov.b [w0 + w1],w0", "ze w0,w0",
                     "add.w #1,w0", "mov.w #_i,w2", "mov.b [w2],w2", "ze w2,w2", "mov.w #ab,w1",
                     "mov.b w0,[w2 + w1]"}));
    EXPECT_EQ(statement_code("    Dec AB[I + 1]"), statement_code("    Decrement AB[I + 1]"));
    EXPECT_EQ(statement_code("    Dec B"), statement_code("    Decrement B"));
}

// A float steps by 1.0 through the float routines, in place: the sum or difference goes back
// into the variable.
TEST_F(IncDecCode, AFloatStepsThroughTheFloatRoutines) {
    EXPECT_EQ(statement_code("    Inc F"),
              (Lines{"mov.w _f,w2", "mov.w _fhh,w3", "mov.w #0,w0", "mov.w #16256,w1",
                     "call ___addsf3", "mov.w w0,_f", "mov.w w1,_fhh"}));
    EXPECT_EQ(statement_code("    Dec F"),
              (Lines{"mov.w _f,w0", "mov.w _fhh,w1", "mov.w #0,w2", "mov.w #16256,w3",
                     "call ___subsf3", "mov.w w0,_f", "mov.w w1,_fhh"}));
}

TEST_F(IncDecCode, Messages) {
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"    Inc 5", "5 is an unsupported variable type/value at this position"},
        {"    Dec Here", "HERE is an unsupported variable type/value at this position"},
        {"    Inc Txt", "TXT is an unsupported variable type/value at this position"},
        {"    Inc AB", "AB is an unsupported variable type/value at this position"},
        {"    Inc B + W", "Expressions not supported at this position"},
        {"    Inc -B", "-B is an unsupported variable type/value at this position"},
        {"    Dec ~W", "~W is an unsupported variable type/value at this position"},
        {"    Dec GetB", "Cannot use macro call GETB at this position"},
        {"    Inc (W", "Closing parenthasis missing"},
    };
    const int statement_line = static_cast<int>(declarations.size()) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(messages(with_declarations({c.statement})),
                  (Lines{error_line(statement_line, c.message)}));
    }
}

} // namespace
