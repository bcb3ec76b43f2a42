// The NEXT step generators: the table of rows and the texts of each form of jump back (the
// carry test, the unconditional jump, the guard on a wider step's upper bytes and the range
// of a constant step), the signed forms and the order of a float step's conversion.

#include "compiler/blocks/Next_steps.h"

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Builds the expected assembler text of a loop's closing step piece by piece and compares it with
// what the row's generator emits. In the tests that emit text, symbols() runs first: it sets up
// the variables and members and resets the shared settings, so a test's own settings must come
// after it. next_text() finds a row by name and captures its output, while member_text() captures
// the arithmetic through the member call alone. The comparisons therefore pin the choice of
// member, the order of the parts and the jump, not the instructions inside a member.
void symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("FS", type_float, 0x880);
    add_test_variable("DS2", type_double, 0x888);
    current_pass = 4;
    register_generator_members();
    optimiser_level = 0;
    show_expression_parts = 1;
}

// Runs the generator of the named row with the jump-back label fixed at _lbl__7, taking the step's
// sign from its declaration. An unknown name records a failure and gives an empty text.
std::vector<std::string> next_text(const char* name, std::uint8_t signed_flag,
                                   const std::string& variable, const std::string& step) {
    const Next_step_row* row = nullptr;
    for (const auto& r : next_step_rows())
        if (std::string(r.name) == name) row = &r;
    EXPECT_NE(row, nullptr) << name;
    // EXPECT_NE records the failure but carries on, so this return keeps the lambda below from
    // dereferencing a null row.
    if (row == nullptr) return {};
    return emitted(
        [&] { run_next_step(*row, signed_flag, variable, step, declared_sign(step), "_lbl__7"); });
}

// The left operand is passed again as the third one, as in a loop step, where the variable is both
// the first operand and the result.
std::vector<std::string> member_text(const std::string& name, const std::string& left,
                                     const std::string& right) {
    return emitted(
        [&] { call_operator_member(name, left, right, left, declared_signs(left, right, left)); });
}

// Keeps the parts in the order given; since whole vectors are compared, an extra, missing or
// misplaced line fails the test.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Spells the row name expected for a direction and pair of types. Two names break the pattern by
// carrying an extra "num": byte by dword going up, and dword by byte going down. Their opposite
// directions stay regular, so down with byte and dword gives Next_Neg_byte_dword_DS.
std::string type_word_of_name(bool up, const std::string& variable, const std::string& step) {
    std::string name = std::string(up ? "Next_" : "Next_Neg_") + variable + "_" + step + "_DS";
    if (name == "Next_byte_dword_DS") return "Next_byte_num_dword_DS";
    if (name == "Next_Neg_dword_byte_DS") return "Next_Neg_dword_num_byte_DS";
    return name;
}

TEST(NextStepRows, SixtyRowsOneForEachDirectionAndPair) {
    const auto rows = next_step_rows();
    EXPECT_EQ(rows.size(), 60u);
    std::set<std::string> names;
    const char* const types[] = {"byte", "word", "dword", "float", "double"};
    const char* const steps[] = {"byte", "word", "dword", "float", "double", "num"};
    for (bool up : {true, false})
        for (const char* v : types)
            for (const char* s : steps) {
                const Next_step_row* row = find_next_step_row(up, v, s);
                // ASSERT rather than EXPECT, because the next lines read through the pointer.
                ASSERT_NE(row, nullptr) << v << " " << s;
                EXPECT_EQ(row->name, type_word_of_name(up, v, s));
                names.insert(row->name);
            }
    // The set drops repeats, so 60 distinct names from 2 directions x 5 variables x 6 steps show
    // that no two lookups share a row and, with the table size above, that no row is left over.
    EXPECT_EQ(names.size(), 60u);
    EXPECT_EQ(find_next_step_row(true, "bit", "byte"), nullptr);
    EXPECT_EQ(find_next_step_row(true, "byte", "bit"), nullptr);
}

TEST(NextStepRows, IntegerMembersAreBuiltAndFloatRowsHaveNoSignedForm) {
    symbols();
    for (const auto& row : next_step_rows()) {
        const std::string variable = row.variable;
        const bool integer = variable == "byte" || variable == "word" || variable == "dword";
        const std::string step = row.step;
        const bool float_step = step == "float" || step == "double";
        // A dword variable with a float or double step is left out of the registration check only;
        // the check below still requires its row to name a signed member.
        if (integer && (!float_step || variable != "dword")) {
            EXPECT_TRUE(member_registered(row.unsigned_member)) << row.name;
            EXPECT_TRUE(member_registered(row.signed_member)) << row.name;
        }
        // A float or double variable lacks a signed member just for float, double and constant
        // steps; with a byte, word or dword step it must have one.
        const bool no_signed = !integer && (float_step || step == "num");
        EXPECT_EQ(row.signed_member.empty(), no_signed) << row.name;
    }
}

// Going up, an unsigned byte or word loops while the addition gives no carry: 250 + 10 passes 255,
// sets C, and bra NC falls through. Going down the test is reversed, as a subtraction clears C
// when it borrows.
TEST(NextStepTexts, CarryTestsAndSignedGoto) {
    symbols();
    EXPECT_EQ(next_text("Next_byte_byte_DS", 0, "B1", "B2"),
              joined({program({}),
                      {"; next_byte_byte_ds b1,b2,_lbl__7"},
                      member_text("ADD__BT__BT__BT", "B1", "B2"),
                      program({"bra NC,_lbl__7"})}));
    EXPECT_EQ(next_text("Next_Neg_word_word_DS", 0, "WV", "EDGE"),
              joined({{"; next_neg_word_word_ds wv,edge,_lbl__7"},
                      member_text("SUB__WD__WD__WD", "WV", "EDGE"),
                      program({"bra C,_lbl__7"})}));
    EXPECT_EQ(next_text("Next_byte_byte_DS", 1, "B1", "B2"),
              joined({{"; snext_byte_byte_ds b1,b2,_lbl__7"},
                      member_text("SADD__BT__BT__BT", "B1", "B2"),
                      program({"Goto _lbl__7"})}));
    // An unsigned dword counts up on the loop test alone, down by an integer step on the borrow.
    EXPECT_EQ(next_text("Next_dword_num_DS", 0, "DV", "3"),
              joined({{"; next_dword_num_ds dv,3,_lbl__7"},
                      member_text("ADD__DW__NM__DW", "DV", "3"),
                      program({"Goto _lbl__7"})}));
    // From 2, a step of 3 borrows and clears C, so bra C is not taken and the loop ends instead of
    // going on from a wrapped value.
    EXPECT_EQ(next_text("Next_Neg_dword_num_DS", 0, "DV", "3"),
              joined({{"; next_neg_dword_num_ds dv,3,_lbl__7"},
                      member_text("SUB__DW__NM__DW", "DV", "3"),
                      program({"bra C,_lbl__7"})}));
}

TEST(NextStepTexts, NoCommentWithoutExpressionPartsAndMarkerWithTheOptimiser) {
    symbols();
    show_expression_parts = 0;
    EXPECT_EQ(next_text("Next_word_word_DS", 0, "WV", "EDGE"),
              joined({member_text("ADD__WD__WD__WD", "WV", "EDGE"), program({"bra NC,_lbl__7"})}));
    // Set before both sides are emitted, so the member text is also produced at this level and the
    // only difference from the case above is the marker line in place of the branch.
    optimiser_level = 1;
    EXPECT_EQ(next_text("Next_word_word_DS", 0, "WV", "EDGE"),
              joined({member_text("ADD__WD__WD__WD", "WV", "EDGE"),
                      {"    nop;__use__tgoto 0,sr,0,_lbl__7"}}));
    // The level is shared state that outlives the test, so it is put back for whatever runs next
    // without calling symbols().
    optimiser_level = 0;
}

// The member adds only the low part of a wider step, so carry alone can't end the loop: with DV =
// 65536 the low word is 0, WV stays put and no carry appears. ORing the upper bytes catches this,
// and a non-zero result branches past the jump back. Mov.b and Ior.b leave C untouched, so the
// carry of the addition still reaches the bra NC after them.
TEST(NextStepTexts, GuardOnTheUpperBytesOfAWiderStep) {
    symbols();
    // Fixes the label numbers: the first guard draws 21 and each later one the next number, so the
    // unsigned calls below depend on their order.
    label_counter = 20;
    EXPECT_EQ(next_text("Next_word_dword_DS", 0, "WV", "DV"),
              joined({{"; next_word_dword_ds wv,dv,_lbl__7"},
                      member_text("ADD__WD__WD__WD", "WV", "DV"),
                      program({"Mov.b DVHH,WREG", "Ior.b DVHHH,WREG", "Bra NZ,_lbl__21",
                               "bra NC,_lbl__7", "_lbl__21:"})}));
    // The byte forms, up and down: byte 1 of a word step, bytes 1 to 3 of a dword step.
    EXPECT_EQ(
        next_text("Next_byte_word_DS", 0, "B1", "WV"),
        joined({{"; next_byte_word_ds b1,wv,_lbl__7"},
                member_text("ADD__BT__WD__BT", "B1", "WV"),
                program({"Mov.b WVH,WREG", "Bra NZ,_lbl__22", "bra NC,_lbl__7", "_lbl__22:"})}));
    EXPECT_EQ(next_text("Next_byte_num_dword_DS", 0, "B1", "DV"),
              joined({{"; next_byte_num_dword_ds b1,dv,_lbl__7"},
                      member_text("ADD__BT__DW__BT", "B1", "DV"),
                      program({"Mov.b DVH,WREG", "Ior.b DVHH,WREG", "Ior.b DVHHH,WREG",
                               "Bra NZ,_lbl__23", "bra NC,_lbl__7", "_lbl__23:"})}));
    EXPECT_EQ(next_text("Next_Neg_byte_dword_DS", 0, "B1", "DV"),
              joined({{"; next_neg_byte_dword_ds b1,dv,_lbl__7"},
                      member_text("SUB__BT__BT__BT", "B1", "DV"),
                      program({"Mov.b DVH,WREG", "Ior.b DVHH,WREG", "Ior.b DVHHH,WREG",
                               "Bra NZ,_lbl__24", "bra C,_lbl__7", "_lbl__24:"})}));
    // The signed form has no guard and draws no label.
    EXPECT_EQ(next_text("Next_word_dword_DS", 1, "WV", "DV"),
              joined({{"; snext_word_dword_ds wv,dv,_lbl__7"},
                      member_text("SADD__WD__WD__WD", "WV", "DV"),
                      program({"Goto _lbl__7"})}));
    // 20 plus the four unsigned guards; a label drawn by the signed form would make it 25.
    EXPECT_EQ(label_counter, 24);
}

TEST(NextStepTexts, ConstantStepRange) {
    symbols();
    struct Case {
        const char* row;
        const char* variable;
        const char* step;
        const char* member;
        const char* jump; // nullptr: no jump back
    };
    // The pairs sit on either side of the variable's limit. 255 still fits a byte, so 0 + 255 can
    // loop again; 256 takes every byte value out of range, upwards even from 0 and downwards even
    // from 255, so no jump is expected.
    const Case cases[] = {
        {"Next_word_num_DS", "WV", "65535", "ADD__WD__NM__WD", "bra NC,_lbl__7"},
        {"Next_word_num_DS", "WV", "65536", "ADD__WD__NM__WD", nullptr},
        {"Next_Neg_word_num_DS", "WV", "65536", "SUB__WD__NM__WD", nullptr},
        {"Next_Neg_byte_num_DS", "B1", "255", "SUB__BT__NM__BT", "bra C,_lbl__7"},
        {"Next_Neg_byte_num_DS", "B1", "256", "SUB__BT__NM__BT", nullptr},
        {"Next_byte_num_DS", "B1", "255", "ADD__BT__NM__BT", "bra NC,_lbl__7"},
        {"Next_byte_num_DS", "B1", "256", "ADD__BT__NM__BT", nullptr},
        {"Next_byte_num_DS", "B1", "300", "ADD__BT__NM__BT", nullptr},
    };
    show_expression_parts = 0;
    for (const auto& c : cases) {
        // The member is expected in every case: an oversized step drops the jump back but still
        // steps the variable.
        std::vector<std::string> expected = member_text(c.member, c.variable, c.step);
        if (c.jump != nullptr) expected = joined({expected, program({c.jump})});
        EXPECT_EQ(next_text(c.row, 0, c.variable, c.step), expected) << c.row << " " << c.step;
    }
}

// The step is first converted into WREG1, which then serves as the right operand of the plain byte
// member.
TEST(NextStepTexts, FloatStepConversionsAndFloatVariables) {
    symbols();
    const auto to_byte = emitted([] { convert_float_to_byte_by_sign("FS", "WREG1", false); });
    EXPECT_EQ(next_text("Next_byte_float_DS", 0, "B1", "FS"),
              joined({to_byte,
                      {"; next_byte_float_ds b1,fs,_lbl__7"},
                      member_text("ADD__BT__BT__BT", "B1", "WREG1"),
                      program({"bra NC,_lbl__7"})}));
    const auto double_to_byte =
        emitted([] { convert_double_to_byte_by_sign("DS2", "WREG1", false); });
    // With the signed flag the comment line comes before the conversion, whereas the unsigned form
    // above has it after. The expected conversion is still the one called with false.
    EXPECT_EQ(next_text("Next_byte_double_DS", 1, "B1", "DS2"),
              joined({{"; snext_byte_double_ds b1,ds2,_lbl__7"},
                      double_to_byte,
                      member_text("SADD__BT__BT__BT", "B1", "WREG1"),
                      program({"Goto _lbl__7"})}));
    // A float variable with a float step has no signed form: the unsigned name and member.
    EXPECT_EQ(next_text("Next_float_float_DS", 1, "FS", "FS"),
              joined({{"; next_float_float_ds fs,fs,_lbl__7"},
                      member_text("ADD__FL__FL__FL", "FS", "FS"),
                      program({"Goto _lbl__7"})}));
}

} // namespace
