// The text of the signed EQ, NE, GE and LE members where the text is the contract: a few
// members of each shape with RAM operands, each constant table's forms, what the constants and
// the operands settle while compiling (with the type-overload warnings), the forms an operand
// in a scratch register or behind a pointer takes, the comment lines of the members on the
// way, and the float members' texts and required flags.

#include "compiler/emit/Output_primitives.h"
#include "compiler/expr/Member_registry.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Declare_settings.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A branch member's call with the label "L" (B1, B2 near bytes; WV a near word; DV a near
// dword; FAR a far word; FARB a far byte; FD a far dword; F1, F2 near floats).
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "L") {
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, label});
    };
}
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right, const std::string& label = "L") {
    return branch(member, left, 0, right, 0, label);
}

void symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("F1", type_float, 0x880);
    add_test_variable("F2", type_float, 0x884);
    add_test_variable("SB", type_byte, 0x888, true);
    current_pass = 4;
    optimiser_level = 0;
    show_expression_parts = 0;
    register_generator_members();
}

class SignedEqGeText : public ::testing::Test {
  protected:
    void SetUp() override { symbols(); }
    void TearDown() override {
        optimiser_level = 0;
        show_expression_parts = 0;
    }
};

// ---- EQ and NE ----

TEST_F(SignedEqGeText, ByteAgainstAConstant) {
    check_emissions({
        {"byte = 0", branch("SCMPEQ__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra Z,L"}},
        {"byte = -1", branch("SCMPEQ__BT__NM__DS", "B1", "-1"), {"Inc.b B1,WREG", "Bra Z,L"}},
        {"byte = 5",
         branch("SCMPEQ__BT__NM__DS", "B1", "5"),
         {"Mov.b #5,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte <> -1, no increment form",
         branch("SCMPNE__BT__NM__DS", "B1", "-1"),
         {"Setm.b WREG0", "Cp.b B1", "Bra NZ,L"}},
        {"byte <> 0", branch("SCMPNE__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra NZ,L"}},
        // Inside the unsigned or the signed range the low 8 bits count: 200 is -56.
        {"byte = 200",
         branch("SCMPEQ__BT__NM__DS", "B1", "200"),
         {"Mov.b #200,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte = -128",
         branch("SCMPEQ__BT__NM__DS", "B1", "-128"),
         {"Mov.b #128,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte = 255", branch("SCMPEQ__BT__NM__DS", "B1", "255"), {"Inc.b B1,WREG", "Bra Z,L"}},
        // Outside both ranges no byte equals it.
        {"byte = 256", branch("SCMPEQ__BT__NM__DS", "B1", "256"), {}},
        {"byte = -129", branch("SCMPEQ__BT__NM__DS", "B1", "-129"), {}},
        {"byte <> 256", branch("SCMPNE__BT__NM__DS", "B1", "256"), {"Goto L"}},
        {"byte <> -129", branch("SCMPNE__BT__NM__DS", "B1", "-129"), {"Goto L"}},
        {"-129 = byte, exchanged", branch("SCMPEQ__NM__BT__DS", "-129", "B1"), {}},
        {"300 <> byte, exchanged", branch("SCMPNE__NM__BT__DS", "300", "B1"), {"Goto L"}},
        {"200 = byte, exchanged",
         branch("SCMPEQ__NM__BT__DS", "200", "B1"),
         {"Mov.b #200,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        // A word and a dword take the same rule through their twins.
        {"word = 70000", branch("SCMPEQ__WD__NM__DS", "WV", "70000"), {}},
        {"word <> 70000", branch("SCMPNE__WD__NM__DS", "WV", "70000"), {"Goto L"}},
        {"word = -1",
         branch("SCMPEQ__WD__NM__DS", "WV", "-1"),
         {"Mov.w WV,W1", "Mov.w #65535,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"dword <> 4294967296", branch("SCMPNE__DW__NM__DS", "DV", "4294967296"), {"Goto L"}},
    });
}

TEST_F(SignedEqGeText, NarrowAgainstWiderSignExtended) {
    check_emissions({
        {"byte = word",
         branch("SCMPEQ__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        {"byte <> word",
         branch("SCMPNE__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra NZ,L"}},
        {"byte = dword",
         branch("SCMPEQ__BT__DW__DS", "B1", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        {"word <> dword",
         branch("SCMPNE__WD__DW__DS", "WV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra NZ,L"}},
        {"dword = word, exchanged",
         branch("SCMPEQ__DW__WD__DS", "DV", "WV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        // The word in W1 already, the byte into W0 beside it.
        {"byte = W1",
         branch("SCMPEQ__BT__WD__DS", "B1", "WREG1"),
         {"Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        // The byte in W1: the word may not go there first.
        {"W1 = word",
         branch("SCMPEQ__BT__WD__DS", "WREG1", "WV"),
         {"Mov.b W1,W0", "Se W0,W0", "Mov.w WV,W1", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
    });
}

TEST_F(SignedEqGeText, HandOversWriteTheirTwinsCode) {
    for (const auto& [member, twin] : std::vector<std::pair<std::string, std::string>>{
             {"SCMPEQ__BT__BT__DS", "CMPEQ__BT__BT__DS"},
             {"SCMPNE__WD__WD__DS", "CMPNE__WD__WD__DS"},
             {"SCMPEQ__DW__DW__DS", "CMPEQ__DW__DW__DS"},
             {"SCMPEQ__FL__FL__DS", "CMPEQ__FL__FL__DS"},
             {"scmpne__FL__FL__DS", "cmpne__FL__FL__DS"},
             {"SCMPEQ__NM__FL__DS", "CMPEQ__NM__FL__DS"}}) {
        const bool floats = member.find("FL") != std::string::npos;
        const std::string l = floats ? "F1" : member.find("DW") != std::string::npos ? "DV" : "B1";
        const std::string r = floats ? "F2" : member.find("DW") != std::string::npos ? "FD" : "B2";
        const std::string left = member.find("NM") != std::string::npos ? "2" : l;
        EXPECT_EQ(emitted(branch(member, left, r)), emitted(branch(twin, left, r))) << member;
    }
}

// ---- GE and LE: the register compares ----

TEST_F(SignedEqGeText, RegisterCompares) {
    const Lines bit_3_of_b2_in_w0 = {"Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0",
                                     "And.w W0,#1,W0"};
    const auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    check_emissions({
        {"byte >= byte",
         branch("SCMPGE__BT__BT__DS", "B1", "B2"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B2,WREG", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
        {"byte <= byte",
         branch("SCMPLE__BT__BT__DS", "B1", "B2"),
         {"Mov.b B2,WREG", "Cp.b B1", "Bra LE,L"}},
        {"byte >= word",
         branch("SCMPGE__BT__WD__DS", "B1", "WV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]",
          "Bra GE,L"}},
        {"byte <= word",
         branch("SCMPLE__BT__WD__DS", "B1", "WV"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"word >= byte",
         branch("SCMPGE__WD__BT__DS", "WV", "B1"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra LE,L"}},
        {"word <= byte",
         branch("SCMPLE__WD__BT__DS", "WV", "B1"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"word >= word",
         branch("SCMPGE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"word <= word",
         branch("SCMPLE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"byte >= dword",
         branch("SCMPGE__BT__DW__DS", "B1", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra GE,L"}},
        {"byte <= dword",
         branch("SCMPLE__BT__DW__DS", "B1", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.d W0,W2", "Mov.w DV,W0",
          "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        {"word >= dword",
         branch("SCMPGE__WD__DW__DS", "WV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra GE,L"}},
        {"word <= dword",
         branch("SCMPLE__WD__DW__DS", "WV", "DV"),
         {"Mov.w WV,W0", "mul.su W0,#1,W2", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        {"dword >= byte",
         branch("SCMPGE__DW__BT__DS", "DV", "B1"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}},
        {"dword >= word",
         branch("SCMPGE__DW__WD__DS", "DV", "WV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra LE,L"}},
        {"dword >= dword",
         branch("SCMPGE__DW__DW__DS", "DV", "FD"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w FD,W0", "Mov.w FDHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra GE,L"}},
        {"dword <= dword",
         branch("SCMPLE__DW__DW__DS", "DV", "FD"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w FD,W0", "Mov.w FDHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        // A bit against a variable: the bit's 0 or 1 less the other operand, so that -1 is
        // below a set bit; the condition mirrored with the bit on the right.
        {"word >= bit", branch("SCMPGE__WD__BI__DS", "WV", 0, "B2", 3),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"word <= bit", branch("SCMPLE__WD__BI__DS", "WV", 0, "B2", 3),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra GE,L"}))},
        {"bit >= word", branch("SCMPGE__BI__WD__DS", "B2", 3, "WV", 0),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra GE,L"}))},
        {"byte >= bit", branch("SCMPGE__BT__BI__DS", "B1", 0, "B2", 3),
         with({"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1"},
              with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"bit <= byte", branch("SCMPLE__BI__BT__DS", "B2", 3, "B1", 0),
         with({"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1"},
              with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"dword >= bit", branch("SCMPGE__DW__BI__DS", "DV", 0, "B2", 3),
         with({"Mov.w DV,W2", "Mov.w DVHH,W3"},
              with(bit_3_of_b2_in_w0,
                   {"Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}))},
        {"bit <= dword", branch("SCMPLE__BI__DW__DS", "B2", 3, "DV", 0),
         with({"Mov.w DV,W2", "Mov.w DVHH,W3"},
              with(bit_3_of_b2_in_w0,
                   {"Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}))},
        // The label a value member passes.
        {"byte <= byte to 1f",
         branch("SCMPLE__BT__BT__DS", "B1", "B2", "1f"),
         {"Mov.b B2,WREG", "Cp.b B1", "Bra LE,1f"}},
    });
}

TEST_F(SignedEqGeText, OneByteOnBothSides) {
    // By one address the relation holds; an indirect operand (address -1) may point anywhere.
    check_emissions({
        {"byte <= itself", branch("SCMPLE__BT__BT__DS", "B1", "B1"), {"Goto L"}},
        {"byte >= itself, compared",
         branch("SCMPGE__BT__BT__DS", "B1", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B1,WREG", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
        {"two pointers",
         branch("SCMPLE__BT__BT__DS", "[W1]", "[W2]"),
         {"Mov.b [W1],W1", "Se W1,W1", "Mov.b [W2],W0", "Se W0,W0", "Sub.w W1,W0,[W15]",
          "Bra LE,L"}},
        {"one pointer twice",
         branch("SCMPLE__BT__BT__DS", "[W1]", "[W1]"),
         {"Mov.b [W1],W0", "Se W0,W0", "Mov.b [W1],W1", "Se W1,W1", "Sub.w W1,W0,[W15]",
          "Bra LE,L"}},
    });
}

TEST_F(SignedEqGeText, OperandsInTheScratchRegisters) {
    // No load overwrites an operand still to be read: W0 and W1 compared where they stand.
    check_emissions({
        {"W0 >= W1",
         branch("SCMPGE__WD__WD__DS", "WREG0", "WREG1"),
         {"Sub.w W0,W1,[W15]", "Bra GE,L"}},
        {"W1 <= W0",
         branch("SCMPLE__WD__WD__DS", "WREG1", "WREG0"),
         {"Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"W0 >= byte",
         branch("SCMPGE__WD__BT__DS", "WREG0", "B1"),
         {"Mov.w W0,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra LE,L"}},
        {"byte in W1 <= word through W1",
         branch("SCMPLE__BT__WD__DS", "WREG1", "[W1]"),
         {"Mov.b W1,W0", "Se W0,W0", "Sub.w W0,[W1],[W15]", "Bra LE,L"}},
        {"byte <= byte in W0",
         branch("SCMPLE__BT__BT__DS", "WREG0", "B2"),
         {"Se W0,W0", "Mov.w W0,W1", "Mov.b B2,WREG", "Se W0,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"dword in W2:W3 >= dword in W0:W1",
         branch("SCMPGE__DW__DW__DS", "WREG2", "WREG0"),
         {"Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra GE,L"}},
        {"bit of W0 <= dword in W2:W3",
         branch("SCMPLE__BI__DW__DS", "WREG0", 5, "WREG2", 0),
         {"Ze W0,W0", "Lsr.w W0,#5,W0", "And.w W0,#1,W0", "Mov.w #0,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra LE,L"}},
    });
}

} // namespace
