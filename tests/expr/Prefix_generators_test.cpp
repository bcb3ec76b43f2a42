/*
 * Checks the complement and negate generators through their row tables and lookup, the operand
 * kinds they refuse, the assembly text they write, the library routines they ask for, and the
 * values their code computes when run. The generators work on global state: the declared
 * variables, current_pass, the emitted asm_lines and the message_list. A test that calls them
 * directly therefore declares the fixture first, and the tests that step through passes set
 * current_pass before each call. The run test hands its own variables and generator call to
 * run_generated and reads the result back by name.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using K = Prefix_kind;

// Every variable has room for its type before the next one starts: the double SX takes 0x918 to
// 0x91F and SFL follows at 0x920. FSFL lies apart at 0x2000 for the far case, whose expected text
// loads the address into W0 and tests the bit through [W0].
const std::vector<Fixture_variable> fixture = {
    {"SB", type_byte, 0x900},    {"DB", type_byte, 0x902},   {"SW", type_word, 0x904},
    {"DW", type_word, 0x906},    {"SD", type_dword, 0x908},  {"DD", type_dword, 0x90C},
    {"SF", type_float, 0x910},   {"SX", type_double, 0x918}, {"SFL", type_word, 0x920},
    {"FSFL", type_word, 0x2000}, {"DQ", type_qword, 0x928},
};

std::string expected_name(const char* family, const Prefix_row& row) {
    // An accumulator source is changed in place, so its name carries no destination:
    // complement_acc, against complement_byte_to_word for a byte into a word.
    if (row.source == K::acc) return std::string(family) + "_acc";
    return std::string(family) + "_" + std::string(prefix_kind_name(row.source)) + "_to_" +
           std::string(prefix_kind_name(row.dest));
}

} // namespace

TEST(PrefixGenerators, EveryMemberIsFoundByItsKindsAndName) {
    // The sizes are pinned, so adding or removing a row means changing these counts too.
    EXPECT_EQ(complement_rows().size(), 51u);
    EXPECT_EQ(negate_rows().size(), 53u);
    for (auto [prefix, family, rows] : {std::tuple{'~', "complement", complement_rows()},
                                        std::tuple{'-', "negate", negate_rows()}}) {
        // The lookup takes just the prefix and the two kinds, so within one family a second row
        // with the same pair could not be told from the first. The failed insert reports it.
        std::set<std::pair<K, K>> kinds;
        for (const Prefix_row& row : rows) {
            EXPECT_EQ(row.name, expected_name(family, row));
            EXPECT_TRUE(kinds.insert({row.source, row.dest}).second) << row.name;
            // Both lookups must return the table's own element, hence the address comparison; row
            // has to stay a reference, as a copy would have another address.
            EXPECT_EQ(find_prefix_generator(prefix, row.source, row.dest), &row);
            EXPECT_EQ(find_prefix_generator(row.name), &row);
        }
    }
    // The combinations no member takes.
    EXPECT_EQ(find_prefix_generator('~', K::constant, K::quad), nullptr);
    EXPECT_EQ(find_prefix_generator('~', K::float32, K::acc), nullptr);
    EXPECT_EQ(find_prefix_generator('~', K::quad, K::word), nullptr);
    EXPECT_EQ(find_prefix_generator('-', K::float64, K::acc), nullptr);
    EXPECT_EQ(find_prefix_generator('-', K::bit, K::quad), nullptr);
    EXPECT_EQ(find_prefix_generator('+', K::byte, K::byte), nullptr);
    // Float into the accumulator exists for negation although the complement of the same pair does
    // not, so the two families cannot share one list of pairs.
    EXPECT_NE(find_prefix_generator('-', K::float32, K::acc), nullptr);
    EXPECT_EQ(find_prefix_generator("complement_float_to_acc"), nullptr);
}

TEST(PrefixGenerators, RefusedKindsReportOnceInPass3AndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // The message texts are fixed once here; the cases then look for them inside the "*** ...!
    // ***" frame of the reported line.
    const std::string float_message = error_message(74, "");
    const std::string quad_message = error_message(21, "DQ");
    EXPECT_EQ(float_message, "Cannot complement a Float type value or variable");
    EXPECT_EQ(quad_message, "DQ is an unsupported variable type/value at this position");
    const std::vector<Case> cases = {
        {"float to word", [] { complement_float_to_word("SF", "DW", false, false); },
         float_message},
        {"float to bit", [] { complement_float_to_bit("SF", "SFL", 3, false, false); },
         float_message},
        {"double to double", [] { complement_double_to_double("SX", "SX", false, false); },
         float_message},
        {"complement byte to quad", [] { complement_byte_to_quad("SB", "DQ", false, false); },
         quad_message},
        {"complement word to quad", [] { complement_word_to_quad("SW", "DQ", false, false); },
         quad_message},
        {"negate dword to quad", [] { negate_dword_to_quad("SD", "DQ", false, false); },
         quad_message},
    };
    for (const Case& c : cases) {
        // The count below is one message per case, so message_list has to start empty for each
        // case; declaring the fixture again gives each its fresh start.
        declare_fixture(fixture);
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            // The error flag and the emitted lines are cleared before each pass, so what one pass
            // leaves behind cannot affect the check of the next. The messages are kept, which is
            // how a second report in a later pass would show.
            line_has_error = 0;
            asm_lines.clear();
            c.call();
            EXPECT_TRUE(asm_lines.empty()) << c.name << " pass " << pass;
        }
        // An assertion that ends the test, because the next check indexes message_list[0].
        ASSERT_EQ(message_list.size(), 1u) << c.name;
        EXPECT_NE(message_list[0].find("*** " + c.message + "! ***"), std::string::npos)
            << message_list[0];
    }
}

// The texts the callers and the edge cases rely on.
TEST(PrefixGenerators, Texts) {
    declare_fixture(fixture);
    // Constants are folded to the destination's width: ~5 is 250 in a byte and 65530 in a word, -5
    // is 251 and 65531. Order matters where W0 is both work register and result: the complemented
    // high word of SD must move to W1 before the low word lands in W0. Negating a dword subtracts
    // the low word from 0, then the high word with the borrow. A float or double changes just its
    // top bit, bit 7 of the highest byte or bit 15 of the highest word.
    check_emissions({
        {"~ byte in place",
         [] { complement_byte_to_byte("SB", "SB", false, false); },
         {"Com.b SB"}},
        {"~ byte into byte",
         [] { complement_byte_to_byte("SB", "DB", false, false); },
         {"Com.b SB,WREG", "Mov.b WREG,DB"}},
        {"~ byte into word",
         [] { complement_byte_to_word("SB", "DW", false, false); },
         {"Com.b SB,WREG", "Mov.b WREG,DW", "Setm.b DWH"}},
        {"~ W1 into W3",
         [] { complement_word_to_word("W1", "W3", false, false); },
         {"Com.w W1,W3"}},
        {"~ W1 into W0",
         [] { complement_word_to_word("W1", "WREG0", false, false); },
         {"Com.w WREG1,WREG"}},
        {"~ 5 into acc", [] { complement_const_to_acc("5", false); }, {"Mov.b #250,W0"}},
        {"~ 5 into word",
         [] { complement_const_to_word("5", "DW", false, false); },
         {"Mov.w #65530,W0", "Mov.w W0,DW"}},
        {"~ bit into itself",
         [] { complement_bit_to_bit("SFL", 3, "SFL", 3, false, false); },
         {"Btg.b SFL,#3"}},
        {"~ bit into another bit",
         [] { complement_bit_to_bit("SFL", 3, "SFL", 4, false, false); },
         {"Clr.w W0", "Btss.b SFL,#3", "Add.b #1,W0", "Btss.w W0,#0", "Bclr.b SFL,#4",
          "Btsc.w W0,#0", "Bset.b SFL,#4"}},
        {"~ bit into W0 as a word",
         [] { complement_bit_to_word("SFL", 3, "WREG0", false, false); },
         {"Mov.w #65535,W0", "Btsc.b SFL,#3", "Mov.w #65534,W0"}},
        {"~ far bit into acc: tested before W0 is loaded",
         [] { complement_bit_to_acc("FSFL", 9, false); },
         {"Mov.w #FSFL,W0", "Btss.w [W0],#9", "Bra 1f", "Mov.b #254,W0", "Bra 2f",
          "1:", "Mov.b #255,W0", "2:"}},
        {"~ dword into W0: the high word first",
         [] { complement_dword_to_dword("SD", "WREG0", false, false); },
         {"Com.w SDHH,WREG", "Mov.w W0,W1", "Com.w SD,WREG"}},
        {"~ two indirect operands are not the same",
         [] { complement_byte_to_byte("[W1]", "[W2]", false, false); },
         {"Com.b [W1],W0", "Mov.b W0,[W2]"}},
        {"~ acc", [] { complement_acc(); }, {"Com.b W0,W0"}},
        {"- word in place", [] { negate_word_to_word("SW", "SW", false, false); }, {"Neg.w SW"}},
        {"- word into W0",
         [] { negate_word_to_word("SW", "WREG0", false, false); },
         {"Neg.w SW,WREG"}},
        {"- W1 into W3", [] { negate_word_to_word("W1", "W3", false, false); }, {"Neg.w W1,W3"}},
        {"- 5 into acc", [] { negate_const_to_acc("5", false); }, {"Mov.b #251,W0"}},
        {"- 5 into word",
         [] { negate_const_to_word("5", "DW", false, false); },
         {"Mov.w #65531,W0", "Mov.w W0,DW"}},
        {"- float in place",
         [] { negate_float_to_float("SF", "SF", false, false); },
         {"Btg.b SFHHH,#7"}},
        {"- double in place",
         [] { negate_double_to_double("SX", "SX", false, false); },
         {"Btg.w SXHHHHHH,#15"}},
        {"- dword W2 into W4",
         [] { negate_dword_to_dword("WREG2", "WREG4", false, false); },
         {"Subr.w W2,#0,W4", "Subbr.w W3,#0,W5"}},
        {"- dword W2 in place",
         [] { negate_dword_to_dword("WREG2", "WREG2", false, false); },
         {"Subr.w W2,#0,W2", "Subbr.w W3,#0,W3"}},
        {"- word into dword: negated in 32 bits",
         [] { negate_word_to_dword("SW", "DD", false, false); },
         {"Mov.w SW,W0", "Clr.w W1", "Subr.w W0,#0,W0", "Subbr.w W1,#0,W1", "Mov.w W0,DD",
          "Mov.w W1,DDHH"}},
        {"- float into acc",
         [] { negate_float_to_acc("SF", false); },
         {"Mov.w SF,W0", "Mov.w SFHH,W1", "Btg W1,#15", "Call ___fixsfsi"}},
        {"- acc", [] { negate_acc(); }, {"Neg.b W0,W0"}},
    });
}

TEST(PrefixGenerators, ConversionsAskForTheirRoutineInEveryPass) {
    declare_fixture(fixture);
    for (int pass = 1; pass <= 3; ++pass) {
        current_pass = pass;
        // Cleared in each pass, so a request left over from pass 1 cannot make pass 2 or 3
        // succeed.
        clear_routine_required_flags();
        negate_float_to_acc("SF", false);
        EXPECT_TRUE(is_library_routine_required("___fixsfsi")) << pass;
    }
}

TEST(PrefixGenerators, SignedSourcesWidenWithTheirSign) {
    // -S of the signed byte -3 into a word is 3; ~ of it is 2.
    const std::vector<Fixture_variable> variables = {
        {"SBS", type_byte, 0x900, true}, {"DW", type_word, 0x902}, {"DD", type_dword, 0x904}};
    // The first flag marks the source as signed. Widened without its sign, 0xFD would be 253 and
    // its negation in a word 65283 instead of 3.
    EXPECT_EQ(run_generated(variables, [] { negate_byte_to_word("SBS", "DW", true, false); },
                            {{"SBS", 0xFD}})
                  ->read("DW"),
              3u);
    // The same byte over two words: a zero-extended 0xFD would give 0xFFFFFF02, so the 2 shows
    // that the sign reached the high word as well.
    EXPECT_EQ(run_generated(variables, [] { complement_byte_to_dword("SBS", "DD", true, false); },
                            {{"SBS", 0xFD}})
                  ->read("DD"),
              2u);
}
