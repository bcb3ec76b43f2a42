// What the expression compiler writes on its own, run on the simulator: the constants it
// folds into each target, and the working-type temporary of an operand written with a sign.

#include "compiler/emit/Moves.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The expression as the current line, scanned from its start, in the pass the fixture set.
void compile_line(const std::string& expression, Type_code type, const std::string& target,
                  std::uint8_t bit = 0) {
    line_upper = line_as_written = line_raw = expression;
    line_length = static_cast<int>(expression.size());
    scan_pos = 0;
    expression_stack_top = 7;
    compile_expression(type, target, bit, find_value(0, target).is_signed);
}

struct Fold_case {
    const char* expression;
    Type_code type;
    const char* target;
    std::uint8_t bit;
    std::uint64_t preset; // the target's value before
    std::uint64_t expected;
};

} // namespace

TEST(ExpressionCompilerRuns, FoldedConstantsReachTheirTargets) {
    const std::vector<Fold_case> cases = {
        {"2 * 3 + 1", type_byte, "RB1", 0, 0x55, 7},
        {"255 + 2", type_byte, "RB2", 0, 0, 1},
        {"1.5 + 1.5", type_byte, "RB3", 0, 0, 3},
        {"70000 + 1", type_word, "RW1", 0, 0, 4465},
        {"0 - 1", type_word, "RW2", 0, 0, 0xFFFF},
        {"$FF << 4", type_word, "RW3", 0, 0, 0xFF0},
        {"1 - 2 * 3", type_dword, "RD1", 0, 0, 0xFFFFFFFB},
        {"1 + 2.5", type_float, "RF1", 0, 0, 0x40600000},
        // A bit takes bit 0 of the value; the other bits of its byte stay.
        {"2 * 3", type_bit, "RT1", 4, 0xFF, 0xEF},
        {"2 * 3 + 1", type_bit, "RT2", 2, 0x00, 0x04},
        {"256", type_bit, "RT3", 0, 0x01, 0x00},
    };
    const std::vector<Fixture_variable> variables = {
        {"RB1", type_byte, 0x900},  {"RB2", type_byte, 0x902},  {"RB3", type_byte, 0x904},
        {"RW1", type_word, 0x906},  {"RW2", type_word, 0x908},  {"RW3", type_word, 0x90A},
        {"RD1", type_dword, 0x90C}, {"RF1", type_float, 0x910}, {"RT1", type_byte, 0x914},
        {"RT2", type_byte, 0x916},  {"RT3", type_byte, 0x918},
    };
    std::vector<Preset> presets;
    for (const Fold_case& c : cases) presets.push_back({c.target, c.preset});
    const auto program = run_generated(
        variables,
        [&cases] {
            for (const Fold_case& c : cases) compile_line(c.expression, c.type, c.target, c.bit);
        },
        presets);
    for (const Fold_case& c : cases) EXPECT_EQ(program->read(c.target), c.expected) << c.expression;
}

TEST(ExpressionCompilerRuns, SignedOperandTakesTheWorkingWidth) {
    // The additions themselves belong to the arithmetic families; what is run here is the
    // negated or complemented operand's temporary, kept after each expression.
    const auto program = run_generated({{"BB1", type_byte, 0x900},
                                        {"SBY", type_byte, 0x902, true},
                                        {"WW2", type_word, 0x904},
                                        {"ZRV_VAR0", type_word, 0x906},
                                        {"KEEP1", type_word, 0x908},
                                        {"KEEP2", type_word, 0x90A},
                                        {"KEEP3", type_word, 0x90C}},
                                       [] {
                                           compile_line("-BB1 + WW2", type_word, "WW2");
                                           move_word_to_word("ZRV_VAR0", "KEEP1");
                                           compile_line("-SBY + WW2", type_word, "WW2");
                                           move_word_to_word("ZRV_VAR0", "KEEP2");
                                           compile_line("~BB1 + WW2", type_word, "WW2");
                                           move_word_to_word("ZRV_VAR0", "KEEP3");
                                       },
                                       {{"BB1", 5}, {"SBY", 0xFB}});
    EXPECT_EQ(program->read("KEEP1"), 65531u); // -5 as a word
    EXPECT_EQ(program->read("KEEP2"), 5u);     // -(-5)
    EXPECT_EQ(program->read("KEEP3"), 0xFFFAu);
    EXPECT_EQ(program->read("BB1"), 5u); // the operand itself is left as it was
}
