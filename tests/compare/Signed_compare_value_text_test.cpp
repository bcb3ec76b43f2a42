// The text of the signed compare-to-value members where the text is the contract: the branch
// member with the value tail, the comment lines of the members on the way, the byte against a
// constant, the relations settled while compiling (with their warnings, in pass 3 only), and
// the float members' load orders, routines and required flags in every pass.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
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

// A value member's call (B1, B2 near bytes; WV near word; DV near dword; FARB a far byte; _F,
// F1, F2 floats; SB a signed byte and BA another name of B1; _A, _B signed words).
std::function<void()> value(const std::string& member, const std::string& left,
                            std::uint8_t left_bit, const std::string& right,
                            std::uint8_t right_bit) {
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, ""});
    };
}
std::function<void()> value(const std::string& member, const std::string& left,
                            const std::string& right) {
    return value(member, left, 0, right, 0);
}
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit) {
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, "1f"});
    };
}

Lines joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Lines tail = {"Mov.w #0,W0", "Bra $+4", "1:", "Mov.w #1,W0"};

class SignedValueText : public ::testing::Test {
  protected:
    void SetUp() override {
        register_generator_members();
        emission_symbols();
        current_pass = 1;
        // One-letter names stand in the code as the front end writes them: "_F".
        add_test_variable("_F", type_float, 0x880);
        add_test_variable("F1", type_float, 0x884);
        add_test_variable("F2", type_float, 0x888);
        add_test_variable("SB", type_byte, 0x88C, true);
        add_test_variable("BA", type_byte, 0x850, true);
        add_test_variable("FLAGS", type_byte, 0x88E);
        add_test_variable("COUNT", type_word, 0x890, true);
        add_test_variable("_A", type_word, 0x892, true);
        add_test_variable("_B", type_word, 0x894, true);
        current_pass = 4;
        optimiser_level = 0;
        show_expression_parts = 0;
    }
    void TearDown() override {
        optimiser_level = 0;
        show_expression_parts = 0;
    }
};

TEST_F(SignedValueText, TheBranchMemberWithTheLabel1fThenTheTail) {
    check_emissions({
        {"byte = word", value("bool_scmpeq__BT__WD", "B1", "WV"),
         joined({"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,1f"},
                tail)},
        {"word <= word", value("bool_scmple__WD__WD", "WV", "EDGE"),
         joined({"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra LE,1f"}, tail)},
        {"byte <= byte", value("bool_scmple__BT__BT", "B1", "B2"),
         joined({"Mov.b B2,WREG", "Cp.b B1", "Bra LE,1f"}, tail)},
        // A branch member that settles its relation writes a Goto or nothing before the tail.
        {"byte <> itself", value("bool_scmpne__BT__BT", "B1", "B1"), tail},
        {"bit > -1", value("bool_scmpgt__BI__NM", "B2", 3, "-1", 0), joined({"Goto 1f"}, tail)},
    });
    // Every branch cell writes what its branch member writes for "1f", then the tail.
    struct Cell {
        const char* member;
        const char* jump;
        const char* left;
        std::uint8_t left_bit;
        const char* right;
        std::uint8_t right_bit;
    };
    for (const Cell& c : {Cell{"bool_scmpgt__DW__WD", "SCMPGT__DW__WD__DS", "DV", 0, "WV", 0},
                          Cell{"BOOL_SCMPGE__NM__BI", "SCMPGE__NM__BI__DS", "0", 0, "B2", 3},
                          Cell{"bool_scmplt__WD__NM", "SCMPLT__WD__NM__DS", "WV", 0, "-7", 0},
                          Cell{"bool_scmpne__DW__BT", "SCMPNE__DW__BT__DS", "DV", 0, "B1", 0},
                          Cell{"bool_scmple__BI__DW", "SCMPLE__BI__DW__DS", "B2", 6, "DV", 0}})
        EXPECT_EQ(emitted(value(c.member, c.left, c.left_bit, c.right, c.right_bit)),
                  joined(emitted(branch(c.jump, c.left, c.left_bit, c.right, c.right_bit)),
                         program(tail)))
            << c.member;
}

// The common shape "A <= B" with the comment lines on: the value member's line, the branch
// member's line with the label 1f, its code, the tail.
TEST_F(SignedValueText, TheCommonShapeWithItsCommentLines) {
    show_expression_parts = 1;
    EXPECT_EQ(emitted(value("bool_scmple__WD__WD", "_A", "_B")),
              (Lines{"; bool_scmple__wd__wd _a,_b", "; scmple__wd__wd__ds _a,_b,1f",
                     "    mov.w _a,w1", "    mov.w _b,w0", "    sub.w w1,w0,[w15]", "    bra le,1f",
                     "    mov.w #0,w0", "    bra $+4", "1:", "    mov.w #1,w0"}));
}

TEST_F(SignedValueText, CommentLinesOfEveryMemberOnTheWay) {
    show_expression_parts = 1;
    const Lines exchange = emitted(value("bool_scmpeq__WD__BT", "WV", "B1"));
    ASSERT_GE(exchange.size(), 4u);
    EXPECT_EQ(Lines(exchange.begin(), exchange.begin() + 3),
              (Lines{"; bool_scmpeq__wd__bt wv,b1", "; bool_scmpeq__bt__wd b1,wv",
                     "; scmpeq__bt__wd__ds b1,wv,1f"}));
    EXPECT_EQ(exchange[3], "    mov.w wv,w1");
    const Lines flip = emitted(value("bool_scmpne__FL__NM__DS", "F1", "2.5"));
    ASSERT_GE(flip.size(), 5u);
    EXPECT_EQ(Lines(flip.begin(), flip.begin() + 4),
              (Lines{"; bool_scmpne__fl__nm__ds f1,2.5", "; bool_scmpeq__fl__nm__ds f1,2.5",
                     "; bool_scmpeq__nm__fl__ds 2.5,f1", "; bool_cmpeq__nm__fl__ds 2.5,f1"}));
    EXPECT_EQ(flip.back(), "    xor.b #1,w0");
    const Lines bits = emitted(value("bool_scmpgt__BI__WD", "FLAGS", 3, "COUNT", 0));
    ASSERT_GE(bits.size(), 2u);
    EXPECT_EQ(bits[0], "; bool_scmpgt__bi__wd flags,3,count");
    EXPECT_EQ(bits[1], "; scmpgt__bi__wd__ds flags,3,count,1f");
    // A bit on the right, its number behind it; the exchange of LE with a float carries it.
    const Lines le = emitted(value("bool_scmple__FL__BI__DS", "F1", 0, "B2", 5));
    ASSERT_GE(le.size(), 2u);
    EXPECT_EQ(le[0], "; bool_scmple__fl__bi__ds f1,b2,5");
    EXPECT_EQ(le[1], "; bool_scmpge__bi__fl__ds b2,5,f1");
    // A twin's line follows the member's; a settled relation still has its line.
    EXPECT_EQ(
        emitted(value("bool_scmplt__NM__NM", "-1", "1")),
        (Lines{"; bool_scmplt__nm__nm -1,1", "; bool_cmplt__nm__nm -1,1", "    mov.w #1,w0"}));
    EXPECT_EQ(emitted(value("bool_scmpgt__BT__BT", "B1", "B1")),
              (Lines{"; bool_scmpgt__bt__bt b1,b1", "    mov.w #0,w0"}));
    show_expression_parts = 0;
    EXPECT_EQ(emitted(value("bool_scmpgt__BT__BT", "B1", "B1")), program({"Mov.w #0,W0"}));
}

// The byte's pattern against the constant's byte: the zero flag of the test says "equal", and
// the two literal loads around the skip keep it. Constants that fit neither the byte's unsigned
// nor its signed range are settled silently.
TEST_F(SignedValueText, AByteAgainstAConstant) {
    const auto eq = [](const std::string& k) { return value("bool_scmpeq__BT__NM", "B1", k); };
    const auto ne = [](const std::string& k) { return value("bool_scmpne__BT__NM", "B1", k); };
    const Lines eq_end = {"Mov.w #1,W0", "Btss.b SR,#1", "Mov.w #0,W0"};
    const Lines ne_end = {"Mov.w #0,W0", "Btss.b SR,#1", "Mov.w #1,W0"};
    check_emissions({
        {"= 0, the byte tested first", eq("0"), joined({"Cp0.b B1"}, eq_end)},
        {"<> 0", ne("0"), joined({"Cp0.b B1"}, ne_end)},
        {"= -1 as 255", eq("-1"), joined({"Mov.b B1,WREG", "Xor.b #255,W0"}, eq_end)},
        {"<> -1 as 255", ne("-1"), joined({"Mov.b B1,WREG", "Xor.b #255,W0"}, ne_end)},
        {"= -128 as 128", eq("-128"), joined({"Mov.b B1,WREG", "Xor.b #128,W0"}, eq_end)},
        {"= 5", eq("5"), joined({"Mov.b B1,WREG", "Xor.b #5,W0"}, eq_end)},
        {"= 200, the pattern of -56", eq("200"),
         joined({"Mov.b B1,WREG", "Xor.b #200,W0"}, eq_end)},
        {"= 255", eq("255"), joined({"Mov.b B1,WREG", "Xor.b #255,W0"}, eq_end)},
        {"= 256, never", eq("256"), {"Mov.w #0,W0"}},
        {"= -129, never", eq("-129"), {"Mov.w #0,W0"}},
        {"= -200, never", eq("-200"), {"Mov.w #0,W0"}},
        {"<> 300, always", ne("300"), {"Mov.w #1,W0"}},
        {"<> -129, always", ne("-129"), {"Mov.w #1,W0"}},
        // The byte in W0, far, through a pointer: tested where it stands.
        {"W0 = 0", value("bool_scmpeq__BT__NM", "WREG0", "0"), joined({"Cp0.b WREG0"}, eq_end)},
        {"W0 = 7", value("bool_scmpeq__BT__NM", "WREG0", "7"), joined({"Xor.b #7,W0"}, eq_end)},
        {"W3 = 7", value("bool_scmpeq__BT__NM", "WREG3", "7"),
         joined({"Mov.b WREG3,WREG", "Xor.b #7,W0"}, eq_end)},
        {"far = 0", value("bool_scmpeq__BT__NM", "FARB", "0"),
         joined({"Mov.w #FARB,W0", "Cp0.b [W0]"}, eq_end)},
        {"far <> 9", value("bool_scmpne__BT__NM", "FARB", "9"),
         joined({"Mov.w #FARB,W0", "Mov.b [W0],W0", "Xor.b #9,W0"}, ne_end)},
        {"[W2] = 0", value("bool_scmpeq__BT__NM", "[W2]", "0"), joined({"Cp0.b [W2]"}, eq_end)},
        // The constant on the left through the exchange.
        {"-1 = byte", value("bool_scmpeq__NM__BT", "-1", "B1"),
         joined({"Mov.b B1,WREG", "Xor.b #255,W0"}, eq_end)},
    });
    // No warning comes with a settled byte equality.
    load_marked_lines({"[1,4]IF X THEN"});
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        eq("256")();
        ne("-129")();
    }
    current_pass = 4;
    EXPECT_TRUE(message_list.empty());
}

std::vector<std::string> warnings_of(const std::function<void()>& call) {
    load_marked_lines({"[1,4]IF X THEN"});
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        call();
    }
    current_pass = 4;
    return {message_list.begin(), message_list.end()};
}

const char* const always_true = "Comparison will always be true because of variable type overload";
const char* const always_false =
    "Comparison will always be false because of variable type overload";

TEST_F(SignedValueText, ConstantsOutsideTheSignedByteRange) {
    struct Settled {
        const char* member;
        const char* constant;
        Lines lines;
        const char* warning;
    };
    const Settled cases[] = {
        // A byte below a constant: settled by the member itself, only the value written.
        {"bool_scmplt__BT__NM", "128", {"Mov.w #1,W0"}, always_true},
        {"bool_scmplt__BT__NM", "300", {"Mov.w #1,W0"}, always_true},
        {"bool_scmplt__BT__NM", "-129", {"Mov.w #0,W0"}, always_false},
        // A byte at least a constant: its branch member settles it, the tail follows.
        {"BOOL_SCMPGE__BT__NM", "128", tail, always_false},
        {"BOOL_SCMPGE__BT__NM", "-129", joined({"Goto 1f"}, tail), always_true},
    };
    for (const Settled& c : cases) {
        const std::string what = std::string(c.member) + " " + c.constant;
        const std::function<void()> call = value(c.member, "SB", c.constant);
        EXPECT_EQ(emitted(call), program(c.lines)) << what;
        const std::vector<std::string> warnings = warnings_of(call);
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_NE(warnings.front().find(c.warning), std::string::npos) << what;
    }
    // The range's bounds are compared at run time, without a warning.
    for (const char* member : {"bool_scmplt__BT__NM", "BOOL_SCMPGE__BT__NM"})
        for (const char* constant : {"127", "-128"}) {
            const std::function<void()> call = value(member, "SB", constant);
            const Lines lines = emitted(call);
            ASSERT_GT(lines.size(), 4u) << member << " " << constant;
            EXPECT_EQ(Lines(lines.end() - 4, lines.end()), program(tail));
            EXPECT_TRUE(warnings_of(call).empty()) << member << " " << constant;
        }
}

// One variable by its address on both sides (another name of it too); two operands through
// pointers are never one.
TEST_F(SignedValueText, TheSameVariableOnBothSides) {
    check_emissions({
        {"byte <= itself", value("bool_scmple__BT__BT", "B1", "B1"), {"Mov.w #1,W0"}},
        {"byte <= its other name", value("bool_scmple__BT__BT", "B1", "BA"), {"Mov.w #1,W0"}},
        {"byte > itself", value("bool_scmpgt__BT__BT", "BA", "B1"), {"Mov.w #0,W0"}},
        {"byte = itself, the twin", value("bool_scmpeq__BT__BT", "B1", "B1"), {"Mov.w #1,W0"}},
        {"W2 <= W2", value("bool_scmple__BT__BT", "WREG2", "WREG2"), {"Mov.w #1,W0"}},
        {"float > itself", value("bool_scmpgt__FL__FL__DS", "F1", "F1"), {"Mov.w #0,W0"}},
        {"float < itself", value("bool_scmplt__FL__FL__DS", "F1", "F1"), {"Mov.w #0,W0"}},
        {"float <= itself through GE's twin",
         value("bool_scmple__FL__FL__DS", "F1", "F1"),
         {"Mov.w #1,W0"}},
        {"float >= itself, the twin",
         value("bool_scmpge__FL__FL__DS", "F1", "F1"),
         {"Mov.w #1,W0"}},
    });
    // A byte with itself has no shortcut in less-than: 0 at run time.
    const Lines less = emitted(value("bool_scmplt__BT__BT", "B1", "B1"));
    ASSERT_GT(less.size(), 4u);
    EXPECT_EQ(Lines(less.end() - 4, less.end()), program(tail));
    // Through pointers, compared.
    for (const char* member : {"bool_scmple__BT__BT", "bool_scmpgt__BT__BT"}) {
        const Lines lines = emitted(value(member, "[W1]", "[W1]"));
        ASSERT_GT(lines.size(), 4u) << member;
        EXPECT_EQ(Lines(lines.end() - 4, lines.end()), program(tail)) << member;
    }
    for (const char* member : {"bool_scmpgt__FL__FL__DS", "bool_scmplt__FL__FL__DS"}) {
        const Lines lines = emitted(value(member, "[W4]", "[W4]"));
        ASSERT_FALSE(lines.empty()) << member;
        EXPECT_EQ(lines.back().substr(0, 12), "    call ___") << member;
    }
}

TEST_F(SignedValueText, TwoConstantsAndAConstantAgainstABit) {
    check_emissions({
        {"-1 < 1", value("bool_scmplt__NM__NM", "-1", "1"), {"Mov.w #1,W0"}},
        {"2 <= -3", value("bool_scmple__NM__NM", "2", "-3"), {"Mov.w #0,W0"}},
        {"2.5 > 2", value("bool_scmpgt__NM__NM", "2.5", "2"), {"Mov.w #1,W0"}},
        {"-1 >= -1", value("BOOL_SCMPGE__NM__NM", "-1", "-1"), {"Mov.w #1,W0"}},
        // -1 is below a bit whether clear or set.
        {"-1 >= bit", value("BOOL_SCMPGE__NM__BI", "-1", 0, "B2", 3), tail},
        {"2 >= bit", value("BOOL_SCMPGE__NM__BI", "2", 0, "B2", 3), joined({"Goto 1f"}, tail)},
        {"7 <> bit", value("bool_scmpne__NM__BI", "7", 0, "B2", 3), {"Mov.w #1,W0"}},
        {"7 = bit", value("bool_scmpeq__NM__BI", "7", 0, "B2", 3), {"Mov.w #0,W0"}},
    });
    // With 0, NE leaves 1 exactly when the bit is set.
    const Lines ne0 = emitted(value("bool_scmpne__NM__BI", "0", 0, "B2", 3));
    EXPECT_EQ(ne0, program({"Mov.w #0,W0", "Btsc.b B2,#3", "Mov.w #1,W0"}));
}

// ---- Floats ----

// The example "F > 2.5": the constant into W2:W3 first, then the float, then the routine,
// which leaves the value in W0.
TEST_F(SignedValueText, FloatGreaterThanAConstantLineForLine) {
    show_expression_parts = 1;
    EXPECT_EQ(emitted(value("bool_scmpgt__FL__NM__DS", "_F", "2.5")),
              (Lines{"; bool_scmpgt__fl__nm__ds _f,2.5", "    mov.w #0,w2", "    mov.w #16416,w3",
                     "    mov.w _f,w0", "    mov.w _fhh,w1", "    call ___bgtsf2"}));
}

TEST_F(SignedValueText, FloatLoadOrdersAndRoutines) {
    const Lines f1_w2 = {"Mov.w F1,W2", "Mov.w F1HH,W3"};
    const Lines f1_w0 = {"Mov.w F1,W0", "Mov.w F1HH,W1"};
    const Lines dv_float = {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatsisf"};
    check_emissions({
        // GE: the right operand into W2:W3 first.
        {"dword >= float", value("bool_scmpge__DW__FL__DS", "DV", "F1"),
         joined(joined(f1_w2, dv_float), {"Call ___bgesf2"})},
        {"float >= dword", value("bool_scmpge__FL__DW__DS", "F1", "DV"),
         joined(joined(dv_float, {"Mov.d W0,W2"}), joined(f1_w0, {"Call ___bgesf2"}))},
        {"float >= -1.5", value("bool_scmpge__FL__NM__DS", "F1", "-1.5"),
         joined({"Mov.w #0,W2", "Mov.w #49088,W3"}, joined(f1_w0, {"Call ___bgesf2"}))},
        // EQ: the integer converted into W2:W3, the float into W0:W1.
        {"byte = float",
         value("bool_scmpeq__BT__FL__DS", "B1", "F1"),
         {"Mov.b B1,WREG", "Call __s08_Float32_", "Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___beqsf2"}},
        {"float = word through the exchange",
         value("bool_scmpeq__FL__WD__DS", "F1", "WV"),
         {"Mov.w WV,W0", "Call __s16_Float32_", "Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___beqsf2"}},
        // NE with one float: EQ, then the flip.
        {"dword <> float", value("bool_scmpne__DW__FL__DS", "DV", "F1"),
         joined(dv_float,
                {"Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___beqsf2", "Xor.b #1,W0"})},
        // GT and LT: right first, signed converters on either side.
        {"bit > float", value("bool_scmpgt__BI__FL__DS", "B2", 3, "F1", 0),
         joined(f1_w2, {"Clr.b WREG0", "Btsc.b B2,#3", "Mov.b #1,W0", "Call __u08_Float32_",
                        "Call ___bgtsf2"})},
        {"float < byte",
         value("bool_scmplt__FL__BT__DS", "F1", "SB"),
         {"Mov.b SB,WREG", "Call __s08_Float32_", "Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___bltsf2"}},
        {"float < float",
         value("bool_scmplt__FL__FL__DS", "F1", "F2"),
         {"Mov.w F2,W2", "Mov.w F2HH,W3", "Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___bltsf2"}},
        {"dword < float", value("bool_scmplt__DW__FL__DS", "DV", "F1"),
         joined(joined(f1_w2, dv_float), {"Call ___bltsf2"})},
    });
    // LE with a float is GE exchanged: the same text.
    EXPECT_EQ(emitted(value("bool_scmple__WD__FL__DS", "WV", "F1")),
              emitted(value("bool_scmpge__FL__WD__DS", "F1", "WV")));
    EXPECT_EQ(emitted(value("bool_scmple__FL__BI__DS", "F1", 0, "B2", 5)),
              emitted(value("bool_scmpge__BI__FL__DS", "B2", 5, "F1", 0)));
}

// An operand in the registers a load writes first is not lost: the float waits on the stack
// while the other operand is loaded.
TEST_F(SignedValueText, FloatOperandsInTheScratchRegisters) {
    check_emissions({
        {"float in W2:W3 > word",
         value("bool_scmpgt__FL__WD__DS", "WREG2", "WV"),
         {"Mov.d W2,[W15++]", "Mov.w WV,W0", "Call __s16_Float32_", "Mov.d W0,W2",
          "Mov.d [--W15],W0", "Call ___bgtsf2"}},
        {"word = float in W0:W1",
         value("bool_scmpeq__WD__FL__DS", "WV", "WREG0"),
         {"Mov.d W0,[W15++]", "Mov.w WV,W0", "Call __s16_Float32_", "Mov.d W0,W2",
          "Mov.d [--W15],W0", "Call ___beqsf2"}},
        {"byte in W2 >= float in W0:W1",
         value("bool_scmpge__BT__FL__DS", "WREG2", "WREG0"),
         {"Mov.d W0,[W15++]", "Mov.b WREG2,WREG", "Call __s08_Float32_", "Mov.d [--W15],W2",
          "Call ___bgesf2"}},
        {"float in W2:W3 > float in W0:W1",
         value("bool_scmpgt__FL__FL__DS", "WREG2", "WREG0"),
         {"Mov.d W2,[W15++]", "Mov.d W0,W2", "Mov.d [--W15],W0", "Call ___bgtsf2"}},
    });
}

TEST_F(SignedValueText, FloatMembersRequestTheirRoutinesInEveryPass) {
    const char* const watched[] = {"___beqsf2",      "___bnesf2",      "___bgesf2",
                                   "___bgtsf2",      "___bltsf2",      "___blesf2",
                                   "__s08_Float32_", "__s16_Float32_", "___floatsisf",
                                   "__u08_Float32_", "__u16_Float32_", "___floatuisf"};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::set<std::string> required;
    };
    const Case cases[] = {
        {"dword <> float",
         value("bool_scmpne__DW__FL__DS", "DV", "F1"),
         {"___beqsf2", "___floatsisf"}},
        {"float = byte",
         value("bool_scmpeq__FL__BT__DS", "F1", "B1"),
         {"___beqsf2", "__s08_Float32_"}},
        {"word >= float",
         value("bool_scmpge__WD__FL__DS", "WV", "F1"),
         {"___bgesf2", "__s16_Float32_"}},
        {"float <= dword",
         value("bool_scmple__FL__DW__DS", "F1", "DV"),
         {"___bgesf2", "___floatsisf"}},
        {"float > bit",
         value("bool_scmpgt__FL__BI__DS", "F1", 0, "B2", 3),
         {"___bgtsf2", "__u08_Float32_"}},
        {"2.5 < float", value("bool_scmplt__NM__FL__DS", "2.5", "F1"), {"___bltsf2"}},
        {"float > float", value("bool_scmpgt__FL__FL__DS", "F1", "F2"), {"___bgtsf2"}},
        {"float > itself, settled", value("bool_scmpgt__FL__FL__DS", "F1", "F1"), {}},
        {"float < itself, settled", value("bool_scmplt__FL__FL__DS", "F2", "F2"), {}},
    };
    for (const Case& c : cases)
        for (int pass = 2; pass <= 4; ++pass) {
            current_pass = pass;
            clear_routine_required_flags();
            asm_lines.clear();
            c.call();
            std::set<std::string> required;
            for (const char* label : watched)
                if (is_library_routine_required(label)) required.insert(label);
            EXPECT_EQ(required, c.required) << c.what << " in pass " << pass;
            if (pass < 4) {
                EXPECT_TRUE(asm_lines.empty()) << c.what << " in pass " << pass;
            }
        }
    current_pass = 4;
}

} // namespace
