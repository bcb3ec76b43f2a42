// BRANCH, BRANCHL and ON ... GOTO/GOTOL/GOSUB as code: the tables' lines where they are the
// contract (heads, stubs, label numbering, the return address of ON ... GOSUB), the entry
// points, the refusals with their messages and the reminders. What the tables do is in
// Jump_tables_runs_test.cpp.

#include "compiler/builtins/Jump_tables.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Compiles small programs around jump-table statements and checks the assembler text and the
// report they give. The fixture wraps the statements under test in fixed declarations and three
// target labels. One path then returns the generated code for line-by-line comparison, the other
// the report lines that hold a given text. Line numbers in the report depend on that wrapping, so
// the refusal and reminder tests break if a declaration is added or removed. The table of entry
// points is checked on its own, without compiling anything.
class Jump_tables : public Block_program {
  public:
    // The report's lines holding text, of the program (declarations and labels around it).
    Lines report_holding(const Lines& statements, const std::string& text) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        // The result of the compile is not checked here, because most callers pass statements that
        // are meant to be refused. The caller judges by the lines returned.
        compile(program_of(statements));
        Lines found;
        for (const std::string& line : report_lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    static Lines program_of(const Lines& statements, bool with_macro = true) {
        Lines program = {
            "    Dim Idx As Byte",      "    Dim W As Word",      "    Dim D As Dword",
            "    Dim Bt As Bit",        "    Dim F As Float",     "    Dim G As Double",
            "    Dim St As String * 5", "    Dim AF[2] As Float", "    Symbol Two = 2",
        };
        if (with_macro) program.insert(program.end(), {"Mac Macro", "    @ nop", "Endm"});
        for (const std::string& s : statements) {
            // A statement on continuation lines is that many source lines.
            std::size_t from = 0;
            // Only the first piece gets the four-space indent. Later pieces already begin with the
            // spaces that labels() puts after its line break, and the nl + 1 drops the break
            // itself.
            for (std::size_t nl; (nl = s.find('\n', from)) != std::string::npos; from = nl + 1)
                program.push_back((from == 0 ? "    " : "") + s.substr(from, nl - from));
            program.push_back((from == 0 ? "    " : "") + s.substr(from));
        }
        // This Stop keeps the program from running on into Alpha, Beta and Gamma, and each of
        // those ends in its own Stop for the same reason.
        program.push_back("    Stop");
        for (const char* label : {"Alpha:", "Beta:", "Gamma:"}) {
            program.push_back(label);
            program.push_back("    Stop");
        }
        return program;
    }

    // The code of the statements, from the first statement's marker.
    Lines lines_of(const Lines& statements) {
        // The macro is left out because its lines are not needed for the code comparison. The
        // echoed Dim lines are filtered out below, so the result begins at the first statement's
        // marker.
        Lines program = program_of(statements, false);
        program.pop_back(); // the code ends at the first Stop
        Lines out;
        for (const std::string& line : code(program))
            if (line.rfind("; ", 0) != 0 || line.find("dim ") == std::string::npos)
                out.push_back(line);
        return out;
    }
};

// A list of count labels, sixteen to a source line.
std::string labels(int count, const std::string& label = "Alpha") {
    std::string list;
    for (int i = 0; i < count; ++i) {
        // The break comes before entries 16, 32 and so on, never before the first. A list of 32
        // therefore has one break and a list of 257 has sixteen, which is what the refusal test
        // counts to find the line of the error.
        if (i > 0) list += i % 16 == 0 ? ", _\n        " : ", ";
        list += label;
    }
    return list;
}

TEST(Jump_table_entries, OneRowPerTableShapeAndHead) {
    const auto rows = jump_table_entries();
    ASSERT_EQ(rows.size(), 20u);
    std::set<std::string> names;
    for (const Jump_table_entry& row : rows) {
        names.insert(row.name);
        // Comparing addresses asks for more than equal contents: the lookup must return the very
        // row of the table. If two rows shared a form and head, the lookup could return only one
        // of them and the other would fail here.
        EXPECT_EQ(&jump_table_entry(row.form, row.head), &row) << row.name;
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_STREQ(jump_table_entry(Jump_table_form::branch, Jump_index_head::constant).name,
                 "BRANCH_CONST");
    EXPECT_STREQ(jump_table_entry(Jump_table_form::on_gosub, Jump_index_head::bit).name,
                 "ON_GOSUB_BIT");
    EXPECT_STREQ(jump_table_entry(Jump_table_form::long_stubs, Jump_index_head::dword).name,
                 "BRANCHL_DWORD");
}

// Two BRANCHL statements number their end label and stubs from the counter's start in the
// pass; the third statement is the byte example, with the counter at 8 on entry.
TEST_F(Jump_tables, BranchlNumbersItsLabelsFromTheCounter) {
    // The end label takes its number before the stubs, so the first statement uses 1 for the end
    // and 2 and 3 for the stubs, and the next one starts at 4. The computed branch moves on by W0
    // instruction words, so each table row must be a single word. A goto takes two, which is why
    // the rows branch to stubs that hold the gotos. BRANCH 5 has a one-entry table, so it leaves
    // at once, yet its row is still written.
    const Lines expected = {
        "; branchl 0, [alpha, beta]",
        "mov.w #0,w0",
        "bra w0",
        "bra _lblbo__2",
        "bra _lblbo__3",
        "_lblbo__2:",
        "goto alpha",
        "_lblbo__3:",
        "goto beta",
        "_lblj__1:",
        "; branchl 1, [alpha, beta]",
        "mov.w #1,w0",
        "bra w0",
        "bra _lblbo__5",
        "bra _lblbo__6",
        "_lblbo__5:",
        "goto alpha",
        "_lblbo__6:",
        "goto beta",
        "_lblj__4:",
        "; branch 5, [alpha]",
        "bra _lblj__7",
        "bra alpha",
        "_lblj__7:",
        "; branchl idx, [alpha, beta]",
        "mov.b idx,wreg",
        "ze w0,w0",
        "sub.w w0,#1,[w15]",
        "bra gt,_lblj__8",
        "bra w0",
        "bra _lblbo__9",
        "bra _lblbo__10",
        "_lblbo__9:",
        "goto alpha",
        "_lblbo__10:",
        "goto beta",
        "_lblj__8:",
    };
    // The byte load fills only the low half of W0, so the zero extension must come before the
    // compare and the branch, which both use the whole register. Once extended the index cannot be
    // negative, and a signed greater-than against the last index, 1 for two labels, is enough.
    EXPECT_EQ(lines_of({"BRANCHL 0, [Alpha, Beta]", "BRANCHL 1, [Alpha, Beta]", "BRANCH 5, [Alpha]",
                        "BRANCHL Idx, [Alpha, Beta]"}),
              expected);
}

// A constant picks its entry at compile time; one beyond the table goes to the end label.
TEST_F(Jump_tables, ConstantHeadsAndTheWideCompares) {
    // With three labels the last valid index is 2, so constant 2 is loaded and constant 3 goes
    // straight to the end label. A word index needs the unsigned branch, since 0x8000 and above
    // would look negative to a signed one and pass the check. A dword must first have a zero upper
    // word, or 65536 would be taken as 0. W1 is then reused for the last index, 31 for 32 labels.
    const Lines expected = {
        "; branch 2, [alpha, beta, gamma]",
        "mov.w #2,w0",
        "bra w0",
        "bra alpha",
        "bra beta",
        "bra gamma",
        "_lblj__1:",
        "; branchl 3, [alpha, beta, gamma]",
        "bra _lblj__2",
        "bra _lblbo__3",
        "bra _lblbo__4",
        "bra _lblbo__5",
        "_lblbo__3:",
        "goto alpha",
        "_lblbo__4:",
        "goto beta",
        "_lblbo__5:",
        "goto gamma",
        "_lblj__2:",
        "; on w goto alpha, beta, gamma",
        "mov.w _w,w0",
        "sub.w w0,#2,[w15]",
        "bra gtu,_lblj__6",
        "bra w0",
        "bra alpha",
        "bra beta",
        "bra gamma",
        "_lblj__6:",
        "; branch d, [" + labels(16, "alpha") + ", _",
        "mov.w _d,w0",
        "mov.w _dhh,w1",
        "cp0.w w1",
        "bra nz,_lblj__7",
        "mov.w #31,w1",
        "sub.w w0,w1,[w15]",
        "bra gtu,_lblj__7",
        "bra w0",
    };
    Lines code = lines_of({"BRANCH 2, [Alpha, Beta, Gamma]", "BRANCHL 3, [Alpha, Beta, Gamma]",
                           "ON W GOTO Alpha, Beta, Gamma", "BRANCH D, [" + labels(32) + "]"});
    // The 32 branch rows of the last statement are not compared, only its head. This check has to
    // precede the resize, which would otherwise pad a short result with empty lines.
    ASSERT_GE(code.size(), expected.size());
    code.resize(expected.size());
    EXPECT_EQ(code, expected);
}

// The return address is pushed after the bound check, right before the computed branch, and
// an index beyond the table writes the branch to the end label alone.
TEST_F(Jump_tables, OnGosubPushesTheEndLabelOnTheWayIn) {
    // The stubs use goto, so the routine's own RETURN takes the pushed pair and lands on the end
    // label. The offset goes first and the page second, the order in which a call leaves them. A
    // push before the bound check would leave two words on the stack whenever the index is too
    // large. Two is the symbol for 2, one past a two-label table, so nothing is pushed there.
    const Lines expected = {
        "; on idx gosub alpha, beta",
        "mov.b idx,wreg",
        "ze w0,w0",
        "sub.w w0,#1,[w15]",
        "bra gt,_lblj__1",
        "mov.w #tbloffset(_lblj__1),w1",
        "mov.w w1,[w15++]",
        "mov.w #tblpage(_lblj__1),w1",
        "mov.w w1,[w15++]",
        "bra w0",
        "bra _lblbo__2",
        "bra _lblbo__3",
        "_lblbo__2:",
        "goto alpha",
        "_lblbo__3:",
        "goto beta",
        "_lblj__1:",
        "; on two gosub alpha, beta",
        "bra _lblj__4",
        "bra _lblbo__5",
        "bra _lblbo__6",
        "_lblbo__5:",
        "goto alpha",
        "_lblbo__6:",
        "goto beta",
        "_lblj__4:",
        "; on bt gotol alpha",
        "mov.b _b__vr1,wreg",
        "ze w0,w0",
        "and.w w0,#1,w0",
        "btsc w0,#0",
        "bra _lblj__7",
        "bra w0",
        "bra _lblbo__8",
        "_lblbo__8:",
        "goto alpha",
        "_lblj__7:",
    };
    // For the bit index the mask drops the neighbours that share its byte. With one label only
    // index 0 is valid, so a set bit branches to the end and a clear bit skips that branch.
    EXPECT_EQ(
        lines_of({"ON Idx GOSUB Alpha, Beta", "ON Two GOSUB Alpha, Beta", "ON Bt GOTOL Alpha"}),
        expected);
}

TEST_F(Jump_tables, RefusalsNameWhatIsRefused) {
    struct Case {
        std::string statement;
        std::string message;
    };
    // The expected texts are exact, including the case: BRANCH reports "Label Missing" but BRANCHL
    // "label Missing". Names of variables, macros and stray text come back in capitals, while an
    // unknown label keeps its spelling. GOTOL and GOSUB share one text for a table that is too
    // long, and GOTO has its own.
    const Case cases[] = {
        {"BRANCH F, [Alpha]", "Floating point not supported with Branch"},
        {"BRANCH 1.5, [Alpha]", "Floating point not supported with Branch"},
        {"BRANCHL G, [Alpha]", "Floating point not supported with BranchL"},
        {"ON F GOTO Alpha", "Floating point not supported with On Goto or On Gosub"},
        {"BRANCH St, [Alpha]", "ST is an unsupported variable type/value at this position"},
        {"BRANCH \"AB\", [Alpha]", "A Quoted character string is not supported at this position"},
        {"BRANCH Mac, [Alpha]", "Cannot use macro call MAC at this position"},
        {"BRANCH Idx [Alpha]", "Comma missing, or command terminated incorrectly"},
        {"BRANCH Idx, Alpha]", "Square opening bracket '[' missing"},
        {"BRANCH Idx, [Alpha", "Square closing bracket ']' missing"},
        {"BRANCH Idx, [Alpha Beta]", "Comma missing, or command terminated incorrectly"},
        {"BRANCH Idx, [Alpha, ]", "Extra Comma found"},
        {"BRANCH Idx, []", "Label Missing"},
        {"BRANCHL Idx, []", "label Missing"},
        {"BRANCH Idx, [Alpha, Nowhere]", "Label 'Nowhere' not found"},
        {"BRANCH Idx, [Alpha] Beta",
         "Unrecognised, Illegal or Unresolvable characters found ' BETA '"},
        {"BRANCH Idx, [" + labels(257) + "]",
         "Branch Label entries has exceeded the maximum of 256"},
        {"BRANCHL Idx, [" + labels(257) + "]",
         "Branch Label entries has exceeded the maximum of 256"},
        {"ON Idx GOTO " + labels(257),
         "On Goto/Gosub Label entries has exceeded the maximum of 256"},
        {"ON Idx GOTOL " + labels(257),
         "On GotoL/Gosub Label entries has exceeded the maximum of 256"},
        {"ON Idx GOSUB " + labels(257),
         "On GotoL/Gosub Label entries has exceeded the maximum of 256"},
        {"ON Idx JUMP Alpha", "Goto, GotoL, or Gosub text Missing"},
        {"ON Idx GOTO", "Label Missing"},
        {"ON Idx GOSUB Alpha Beta", "Comma missing, or command terminated incorrectly"},
        {"ON Idx GOTO Alpha, Nowhere", "Label 'Nowhere' not found"},
    };
    for (const Case& c : cases) {
        // Each statement gets a program of its own, so an error from one case cannot hide or add
        // to that of another.
        const Lines errors = report_holding({c.statement}, "Error at");
        ASSERT_EQ(errors.size(), 1u) << c.statement << ::testing::PrintToString(errors);
        // A long list ends on a later source line.
        const int line =
            13 + static_cast<int>(std::count(c.statement.begin(), c.statement.end(), '\n'));
        EXPECT_EQ(errors[0], error_line(line, c.message)) << c.statement;
    }
    // The full tables compile.
    for (const std::string& statement :
         {"BRANCH Idx, [" + labels(256) + "]", "ON Idx GOSUB " + labels(256)})
        EXPECT_TRUE(report_holding({statement}, "Error at").empty()) << statement;
    // A float element is an index like any other value.
    EXPECT_TRUE(report_holding({"BRANCH AF[1], [Alpha]"}, "Error at").empty());
}

// The direct forms remind of their long forms once per statement; the stub forms do not.
TEST_F(Jump_tables, OnlyTheDirectFormsRemind) {
    const Lines reminders =
        report_holding({"BRANCH Idx, [Alpha]", "ON Idx GOTO Alpha", "BRANCHL Idx, [Alpha]",
                        "ON Idx GOTOL Alpha", "ON Idx GOSUB Alpha", "BRANCH 0, [Alpha]"},
                       "Reminder!");
    const std::string branch = "BranchL may be more suitable for this device, as Branch cannot "
                               "access all Code memory! ***";
    const std::string on = "On GotoL may be more suitable, as On Goto cannot access all Code "
                           "memory! ***";
    ASSERT_EQ(reminders.size(), 3u) << ::testing::PrintToString(reminders);
    EXPECT_NE(reminders[0].find("Line [13]"), std::string::npos);
    EXPECT_NE(reminders[0].find(branch), std::string::npos);
    EXPECT_NE(reminders[1].find(on), std::string::npos);
    EXPECT_NE(reminders[2].find("Line [18]"), std::string::npos);
    EXPECT_NE(reminders[2].find(branch), std::string::npos);
}

} // namespace
