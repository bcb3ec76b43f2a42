// Macro definitions: the ".macro" header with its parameters, the body and ".endm", the return
// type a header records, MACRO_PARAMS, their messages, and macros assembled and run where
// assembler lines invoke them; the RETURN blocks' cases for signed destinations.

#include "support/Block_statement_fixture.h"

#include "compiler/procedures/Macros.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using MacroDefinition = Block_program;

// The macro table's return type of a name after a compile.
int recorded_return_type(const std::string& name) {
    for (const Macro_entry& entry : macro_table)
        if (entry.name == name) return entry.return_type;
    return -1;
}

TEST_F(MacroDefinition, AHeaderNamesTheMacroAndItsParametersAndTheBodyEndsAtEndm) {
    EXPECT_EQ(code({"    Dim Cnt As Word", "Print_It Macro Value ,  Count", "    @ inc \\Value",
                    "    Cnt = Cnt + 1", "Endm"}),
              (Lines{"; print_it macro value ,  count", ".macro print_it value,count", ";[s_asm]",
                     "inc \\value", ";[e_asm]", "inc.w cnt", ".endm"}));
    // No parameters, or only a return type: the bare name. MACRO- opens a definition too.
    EXPECT_EQ(code({"Tick Macro", "    @ nop", "  EndM", "Tock Macro \\Word", "Endm",
                    "Tack Macro- A,B\\SDword", "Endm"}),
              (Lines{"; tick macro", ".macro tick", ";[s_asm]", "nop", ";[e_asm]", ".endm",
                     "; tock macro \\word", ".macro tock", ".endm", "; tack macro- a,b\\sdword",
                     ".macro tack a,b", ".endm"}));
}

TEST_F(MacroDefinition, TheReturnTypeWordIsRecordedWithItsUnsignedCode) {
    struct Case {
        const char* word;
        int type;
    };
    const std::vector<Case> cases = {
        {"Byte", 0},   {"SByte", 0},  {"Word", 1},    {"SWord", 1}, {"Dword", 4},
        {"SDword", 4}, {"Float", 22}, {"Double", 27}, {"Label", 3}, {"String", 24},
    };
    Lines program;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        program.push_back("M" + std::to_string(i) + " Macro X \\ " + cases[i].word);
        program.push_back("Endm");
    }
    // A header without a type leaves the table's 0.
    program.push_back("Plain Macro X");
    program.push_back("Endm");
    EXPECT_TRUE(messages(program).empty());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(recorded_return_type("M" + std::to_string(i)), cases[i].type) << cases[i].word;
    EXPECT_EQ(recorded_return_type("PLAIN"), 0);
    // A lookup that finds nothing leaves a word, whatever the previous one found.
    EXPECT_TRUE(find_macro(0, "M6"));
    EXPECT_EQ(last_macro_return_type, 22);
    EXPECT_FALSE(find_macro(0, "NONE"));
    EXPECT_EQ(last_macro_return_type, 1);
}

// A RETURN word in a body names the macro being defined; a signed destination has its case.
TEST_F(MacroDefinition, AReturnBlockInABodyTestsTheMacrosOwnReturnSymbol) {
    EXPECT_EQ(code({"    Dim Wv As Word", "GetW Macro \\ SWord", "    Return_Word Wv", "Endm"}),
              (Lines{"; getw macro \\ sword",
                     ".macro getw",
                     ".if(getw_return == 1)",
                     ".if(return_type == type_byte)",
                     "word_byte wv,return_var",
                     ".elseif(return_type == type_word)",
                     "word_word wv,return_var",
                     ".elseif(return_type == type_dword)",
                     "word_dword wv,return_var",
                     ".elseif(return_type == 11)",
                     "word_byte wv,return_var",
                     ".elseif(return_type == 12)",
                     "word_word wv,return_var",
                     ".elseif(return_type == 13)",
                     "word_dword wv,return_var",
                     ".elseif(return_type == type_bit)",
                     "word_bit wv,return_var,return_bitnum",
                     ".endif",
                     ".endif",
                     ".endm"}));
}

TEST_F(MacroDefinition, AnUnknownReturnTypeWarnsAndGivesAWord) {
    const Lines program = {"Odd Macro A \\ Nibble", "Endm"};
    EXPECT_EQ(code(program), (Lines{"; odd macro a \\ nibble", ".macro odd a", ".endm"}));
    EXPECT_EQ(recorded_return_type("ODD"), 1);
    Lines warnings;
    for (const std::string& line : report_lines())
        if (line.rfind("Warning!", 0) == 0) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Line [1]"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Unrecognised Macro return type. Byte, Word, Dword, Float or "
                               "String only. Defaulting to a Word return"),
              std::string::npos)
        << warnings[0];
}

TEST_F(MacroDefinition, Messages) {
    struct Case {
        Lines program;
        Lines expected;
    };
    const std::vector<Case> cases = {
        // Ten parameters are the default limit; DECLARE raises or lowers it.
        {{"Ten Macro A,B,C,D,E,F,G,H,I,J", "Endm"}, {}},
        {{"Eleven Macro A,B,C,D,E,F,G,H,I,J,K", "Endm"},
         {error_line(1, "Macro parameter limit of 10 Exceeded")}},
        {{"Declare Max_Macro_Params = 2", "Three Macro A,B,C", "Endm"},
         {error_line(2, "Macro parameter limit of 2 Exceeded")}},
        // Empty items are not parameters.
        {{"Declare Max_Macro_Params = 2", "Gaps Macro A,,B,", "Endm"}, {}},
        // The report names the header, not the line where the source ended.
        {{"Open Macro A", "    @ nop", "    @ nop"}, {error_line(1, "] Macro without Endm")}},
        // Another block's closing word ends the body as well.
        {{"Dim A As Byte", "Open Macro", "    A = 1", "Wend", "Endm"},
         {error_line(2, "] Macro without Endm")}},
        // The type word ends the list: what follows it is left for the end check.
        {{"After Macro A,B \\ SDword, C", "Endm"},
         {error_line(1, "Unrecognised, Illegal or Unresolvable characters found ' , C '")}},
        {{"Macro_Params", "Tick Macro", "Endm"}, {error_line(1, "Item is Missing")}},
        {{"Macro_Params =", "Tick Macro", "Endm"}, {error_line(1, "Item is Missing")}},
        {{"Macro_Params = Yes", "Macro_Params On", "Macro_Params = 0", "Macro_Params False",
          "Macro_Params = True", "Macro_Params 1", "Macro_Params Off"},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(messages(c.program), c.expected) << c.program[0];
}

TEST_F(MacroDefinition, MacroParamsSwitchesTheDescriptionAndYesChangesNothing) {
    struct Case {
        Lines program;
        std::uint8_t enabled;
    };
    const std::vector<Case> cases = {
        {{"Macro_Params Off"}, 0},
        {{"Macro_Params = FALSE"}, 0},
        {{"Macro_Params 0", "Macro_Params Yes"}, 0},
        {{"Macro_Params Off", "Macro_Params = On"}, 1},
        {{"Macro_Params 0", "Macro_Params True"}, 1},
        {{"Macro_Params 0", "Macro_Params = 1"}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(messages(c.program).empty()) << c.program.back();
        EXPECT_EQ(macro_params_enabled, c.enabled) << c.program.back();
    }
}

// A statement macro expanded where assembler lines invoke it, each time with its own variable.
TEST(MacroDefinitionRuns, AMacroBodyRunsAtEveryInvocation) {
    const Program_run run({"    Dim Cnt As Word", "    Dim Other As Word", "Bump Macro Var",
                           "    @ inc \\Var", "Endm", "Twice Macro Var, Step", "    @ Bump \\Var",
                           "    @ add #\\Step, w0", "Endm", "    Cnt = 10", "    @ Bump Cnt",
                           "    @ Bump Cnt", "    @ Bump Other", "    Asm", "    Bump Cnt",
                           "    Twice Other, 0", "    EndAsm"});
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("Cnt"), 13u);
    EXPECT_EQ(run.word("Other"), 2u);
}

// The assignments a call writes before the invocation, written here by hand: a result into a
// signed byte, word or dword (11, 12, 13) arrives as into its unsigned form.
TEST(MacroDefinitionRuns, ResultsReachSignedDestinations) {
    Lines program = {"    Dim Src As Byte",  "    Dim Big As Dword",  "    Dim Sb1 As SByte",
                     "    Dim Sw1 As SWord", "    Dim Sd1 As SDword", "    Dim Sb2 As SByte",
                     "    Dim Sw2 As SWord", "    Dim Sd2 As SDword", "    Dim Ub As Byte",
                     "GetB Macro \\ Byte",   "    Return_Byte Src",   "Endm",
                     "GetD Macro \\ Dword",  "    Return_Dword Big",  "Endm",
                     "    Src = 200",        "    Big = $12345678"};
    const auto call = [&program](const std::string& macro, int type, const std::string& var) {
        for (const std::string& line : {"Return_Type=" + std::to_string(type), "Return_Var=" + var,
                                        macro + "_Return=1", macro})
            program.push_back("    @ " + line);
    };
    call("GetB", 11, "Sb1");
    call("GetB", 12, "Sw1");
    call("GetB", 13, "Sd1");
    call("GetD", 11, "Sb2");
    call("GetD", 12, "Sw2");
    call("GetD", 13, "Sd2");
    call("GetB", 2, "Ub");
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("Sb1"), 200u);
    EXPECT_EQ(run.word("Sw1"), 200u);
    EXPECT_EQ(run.dword("Sd1"), 200u);
    EXPECT_EQ(run.byte("Sb2"), 0x78u);
    EXPECT_EQ(run.word("Sw2"), 0x5678u);
    EXPECT_EQ(run.dword("Sd2"), 0x12345678u);
    EXPECT_EQ(run.byte("Ub"), 200u);
}

} // namespace
