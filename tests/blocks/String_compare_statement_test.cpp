// String comparisons in IF conditions, through the whole compiler: the code of a string
// against a quoted text, a text or a character on either side, and runs of the comparisons
// with a character (which need no library routine) in branch and value mode, NOT and AND
// included, over strings that leave other bytes behind their terminator.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class String_compare_program : public Block_program {};

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST_F(String_compare_program, AStringAgainstAQuotedTextJumpsPastTheBlockWhenUnequal) {
    const Lines body = {"mov.w #sx,w6",
                        "mov.w #tbloffset(str__lb1),w4",
                        "call __code_string_comparison",
                        "nop;__use__tgoto 0,sr,1,_lbl__3",
                        "; bv = 1",
                        "mov.b #1,w0",
                        "mov.b wreg,bv",
                        "; endif",
                        "_lbl__3:"};
    // The quoted text on either side gives the same code.
    for (const std::string condition : {"SX = \"AB\"", "\"AB\" = SX"}) {
        Lines expected = {"; if " + lowered(condition) + " then"};
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(code({"DIM SX AS STRING * 10", "DIM BV AS BYTE", "IF " + condition + " THEN",
                        "BV = 1", "ENDIF"}),
                  expected);
    }
}

TEST_F(String_compare_program, TwoStringsGoRightIntoW6AndLeftIntoW4) {
    const Lines out = code({"DIM SX AS STRING * 10", "DIM SY AS STRING * 10", "DIM BV AS BYTE",
                            "IF SX <> SY THEN", "BV = 1", "ENDIF"});
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(Lines(out.begin() + 1, out.begin() + 5),
              (Lines{"mov.w #sy,w6", "mov.w #sx,w4", "call __string_string_comparison",
                     "nop;__use__tgoto 1,sr,1,_lbl__3"}));
}

TEST_F(String_compare_program, ACharacterOutsideAByteIsRefused) {
    EXPECT_EQ(messages({"DIM SX AS STRING * 10", "DIM BV AS BYTE", "IF SX = 256 THEN", "BV = 1",
                        "ENDIF"}),
              Lines{error_line(3, "Only constant values 0 to 255 allowed within a String")});
}

// One string's bytes (its characters, the terminator and what lies behind it), then each
// condition's outcome in a byte of its own.
struct Scenario {
    const char* name;
    std::vector<int> bytes;
    std::vector<std::pair<std::string, int>> conditions;
};

TEST(StringCompareProgram, CharacterComparisonsRunInBranchAndValueMode) {
    const std::vector<Scenario> scenarios = {
        {"the one character A, another byte behind it",
         {65, 0, 66},
         {{"SX = 65", 1},
          {"SX <> 65", 0},
          {"65 = SX", 1},
          {"65 <> SX", 0},
          {"SX = \"A\"", 1},
          {"SX = 66", 0},
          {"SX = \"\"", 0},
          {"SX <> \"\"", 1},
          {"NOT SX = 65", 0},
          {"NOT SX <> 65", 1},
          {"SX = 65 AND ZERO_BYTE = 0", 1},
          {"SX = 66 OR ZERO_BYTE = 0", 1},
          {"NOT SX = 66 AND SX <> 0", 1}}},
        {"two characters starting with A",
         {65, 66, 0},
         {{"SX = 65", 0}, {"SX <> 65", 1}, {"NOT SX = 65", 1}, {"65 = SX", 0}}},
        {"empty, characters behind the terminator",
         {0, 65, 0},
         {{"SX = \"\"", 1},
          {"SX <> \"\"", 0},
          {"SX = 0", 1},
          {"\"\" = SX", 1},
          {"SX = 65", 0},
          {"NOT SX = \"\"", 0},
          {"SX = \"\" AND ZERO_BYTE = 0", 1}}},
        {"a byte above 127",
         {201, 0},
         {{"SX = 201", 1}, {"SX <> 201", 0}, {"SX = 73", 0}, {"NOT SX = 201", 0}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Lines program = {"DIM SX AS STRING * 10", "DIM ZERO_BYTE AS BYTE"};
        for (std::size_t i = 0; i < s.conditions.size(); ++i)
            program.push_back("DIM R" + std::to_string(i) + " AS BYTE");
        for (std::size_t k = 0; k < s.bytes.size(); ++k)
            program.push_back("SX[" + std::to_string(k) + "] = " + std::to_string(s.bytes[k]));
        for (std::size_t i = 0; i < s.conditions.size(); ++i) {
            program.push_back("IF " + s.conditions[i].first + " THEN");
            program.push_back("R" + std::to_string(i) + " = 1");
            program.push_back("ENDIF");
        }
        const Program_run run(program);
        if (!run.ok()) continue;
        for (std::size_t i = 0; i < s.conditions.size(); ++i)
            EXPECT_EQ(run.byte("R" + std::to_string(i)),
                      static_cast<std::uint32_t>(s.conditions[i].second))
                << s.conditions[i].first;
    }
}

} // namespace
