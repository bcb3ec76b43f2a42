// The text of the signed greater-than and less-than members where the text is the contract:
// a few members of each shape with RAM operands, the forms the constants choose, the byte
// compared where it stands, the relations a constant outside the signed range settles (with
// their warnings), the bit members, operands held in the scratch registers, the comment
// lines of the exchanges and hand-overs, the labels, and the float members' texts and
// required flags.

#include "compiler/compare/Compare_conventions.h"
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

// A branch member's call with the label "L" (B1, B2 near bytes; WV near word; DV near dword;
// FAR a far word; FD a far dword; F1, F2 floats; SB a signed byte).
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "L") {
    // The closure holds copies of its arguments, so the tables can build it from temporary strings
    // and the tests can run it later, more than once: warnings_of makes one call in each of four
    // passes.
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, label});
    };
}
// For operands that need no bit number; both bit numbers go on as 0. The argument count picks the
// overload: this one takes at most four arguments, the one above at least five, so a literal 0 for
// a bit number cannot land here.
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right, const std::string& label = "L") {
    return branch(member, left, 0, right, 0, label);
}

// The members read and write global compiler state, so the fixture gives each test the same
// variables, pass and switches. A test that changes a switch need not restore it itself, since
// TearDown also runs when an ASSERT leaves the test early.
class SignedGtLtText : public ::testing::Test {
  protected:
    void SetUp() override {
        register_generator_members();
        emission_symbols();
        // The extra variables are declared with the pass set to 1, and the pass goes to 4 only
        // afterwards, because the members write their text in pass 4 and none in the passes before
        // it.
        current_pass = 1;
        // The addresses must not overlap: each float takes two words (F1 and F1HH in the expected
        // texts), so F2 starts four bytes on at 0x884 and SB at 0x888. SW then sits at the next
        // even address, 0x88A.
        add_test_variable("F1", type_float, 0x880);
        add_test_variable("F2", type_float, 0x884);
        add_test_variable("SB", type_byte, 0x888, true);
        add_test_variable("SW", type_word, 0x88A, true);
        current_pass = 4;
        // Level 0 gives the bit jumps as real Btss and Btsc instructions; at level 1 they come out
        // as marker lines, and the plain expected texts would no longer match.
        optimiser_level = 0;
        show_expression_parts = 0;
    }
    void TearDown() override {
        optimiser_level = 0;
        show_expression_parts = 0;
    }
};

// The constant's size picks the form. Zero is tested in place with Cp0, and "< 1" becomes "<= 0"
// to use the same test. Magnitudes up to 31 fit the instruction's literal, a negative one being
// added: byte - (-31) is byte + 31. Larger ones need a register, negatives as their 8-bit pattern:
// -100 is written 156, which is 256 - 100.
TEST_F(SignedGtLtText, ByteAndConstant) {
    // The byte is the first operand of each subtraction even when the constant stands on the left,
    // so "5 < byte" branches on GT. Adding for a negative constant keeps the signed result: for
    // byte < -31, a byte of 127 gives 158, which sets both the sign and the overflow flag, so LT
    // does not hold. With 100 the constant takes W0, or W1 when the byte itself is in W0, so that
    // loading it does not destroy the byte.
    check_emissions({
        {"byte < 0", branch("SCMPLT__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra LT,L"}},
        {"byte < 1 as byte <= 0",
         branch("SCMPLT__BT__NM__DS", "B1", "1"),
         {"Cp0.b B1", "Bra LE,L"}},
        {"byte < 5",
         branch("SCMPLT__BT__NM__DS", "B1", "5"),
         {"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra LT,L"}},
        {"byte < -31",
         branch("SCMPLT__BT__NM__DS", "B1", "-31"),
         {"Mov.b B1,WREG", "Add.b W0,#31,[W15]", "Bra LT,L"}},
        {"byte < 127",
         branch("SCMPLT__BT__NM__DS", "B1", "127"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #127,W0", "Sub.b W1,W0,[W15]", "Bra LT,L"}},
        {"byte < -128 by its pattern",
         branch("SCMPLT__BT__NM__DS", "B1", "-128"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #128,W0", "Sub.b W1,W0,[W15]", "Bra LT,L"}},
        {"byte < 2.5 as < 2",
         branch("SCMPLT__BT__NM__DS", "B1", "2.5"),
         {"Mov.b B1,WREG", "Sub.b W0,#2,[W15]", "Bra LT,L"}},
        // The constant on the left: the byte where it stands when it is a working register.
        {"0 < byte", branch("SCMPLT__NM__BT__DS", "0", "B1"), {"Cp0.b B1", "Bra GT,L"}},
        {"5 < W3", branch("SCMPLT__NM__BT__DS", "5", "WREG3"), {"Sub.b W3,#5,[W15]", "Bra GT,L"}},
        {"-7 < W3", branch("SCMPLT__NM__BT__DS", "-7", "WREG3"), {"Add.b W3,#7,[W15]", "Bra GT,L"}},
        {"100 < W0",
         branch("SCMPLT__NM__BT__DS", "100", "WREG0"),
         {"Mov.b #100,W1", "Sub.b W0,W1,[W15]", "Bra GT,L"}},
        {"100 < W2",
         branch("SCMPLT__NM__BT__DS", "100", "WREG2"),
         {"Mov.b #100,W0", "Sub.b W2,W0,[W15]", "Bra GT,L"}},
        {"5 < byte",
         branch("SCMPLT__NM__BT__DS", "5", "B1"),
         {"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra GT,L"}},
        {"-100 < byte",
         branch("SCMPLT__NM__BT__DS", "-100", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #156,W0", "Sub.b W1,W0,[W15]", "Bra GT,L"}},
        // The exchanges reach the same code.
        {"byte > 5",
         branch("SCMPGT__BT__NM__DS", "B1", "5"),
         {"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra GT,L"}},
        {"5 > byte",
         branch("SCMPGT__NM__BT__DS", "5", "B1"),
         {"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra LT,L"}},
    });
}

// The same choice of forms for words, with the edges on both sides: 31 and -31 still go into the
// instruction, while 32 and -32 are loaded into W0 and the word moves to W1 to make room. Negative
// patterns are 16 bits wide here: -32 is 65536 - 32 = 65504, and -1000 is 64536.
TEST_F(SignedGtLtText, WordAndConstant) {
    check_emissions({
        {"word > 0", branch("SCMPGT__WD__NM__DS", "WV", "0"), {"Cp0.w WV", "Bra GT,L"}},
        {"word > 31",
         branch("SCMPGT__WD__NM__DS", "WV", "31"),
         {"Mov.w WV,W0", "Sub.w W0,#31,[W15]", "Bra GT,L"}},
        {"word > 32",
         branch("SCMPGT__WD__NM__DS", "WV", "32"),
         {"Mov.w WV,W1", "Mov.w #32,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"word > -31",
         branch("SCMPGT__WD__NM__DS", "WV", "-31"),
         {"Mov.w WV,W0", "Add.w W0,#31,[W15]", "Bra GT,L"}},
        {"word > -32 by its pattern",
         branch("SCMPGT__WD__NM__DS", "WV", "-32"),
         {"Mov.w WV,W1", "Mov.w #65504,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"word > 32767",
         branch("SCMPGT__WD__NM__DS", "WV", "32767"),
         {"Mov.w WV,W1", "Mov.w #32767,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"far word > 7",
         branch("SCMPGT__WD__NM__DS", "FAR", "7"),
         {"Mov.w #FAR,W0", "Mov.w [W0],W0", "Sub.w W0,#7,[W15]", "Bra GT,L"}},
        {"word < -3",
         branch("SCMPLT__WD__NM__DS", "WV", "-3"),
         {"Mov.w WV,W0", "Add.w W0,#3,[W15]", "Bra LT,L"}},
        {"word < 0", branch("SCMPLT__WD__NM__DS", "WV", "0"), {"Cp0.w WV", "Bra LT,L"}},
        {"-1000 < word",
         branch("SCMPLT__NM__WD__DS", "-1000", "WV"),
         {"Mov.w WV,W1", "Mov.w #64536,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"5 > word",
         branch("SCMPGT__NM__WD__DS", "5", "WV"),
         {"Mov.w WV,W0", "Sub.w W0,#5,[W15]", "Bra LT,L"}},
    });
}

// A dword is compared in two steps, the low words with Sub and the high words with Subb, which
// takes in the borrow. The order matters, since the branch reads the flags of the second step.
// Subb can clear the zero flag but not set it, so for a dword of 1 against 0 the equal high words
// do not hide the difference in the low ones, and GT holds.
TEST_F(SignedGtLtText, DwordAndConstant) {
    const Lines dv_to_w0 = {"Mov.w DV,W0", "Mov.w DVHH,W1"};
    // The pair W2:W3 is used when the constant needs W0:W1 for itself; against 0 the dword is
    // loaded into W0:W1 and the literal is written in the instructions.
    const Lines dv_to_w2 = {"Mov.w DV,W2", "Mov.w DVHH,W3"};
    // Takes the first list by value and appends to that copy, so the shared load sequences stay
    // unchanged from one case to the next.
    const auto with = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // "1 > dword" turns into "dword <= 0" and so reaches the short form for zero, while 7 is
    // loaded as a pair although it would fit a literal. A negative constant fills both words: -2
    // is 65534 in the low word and 65535 in the high one.
    check_emissions({
        {"0 > dword", branch("SCMPGT__NM__DW__DS", "0", "DV"),
         with(dv_to_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LT,L"})},
        {"1 > dword as dword <= 0", branch("SCMPGT__NM__DW__DS", "1", "DV"),
         with(dv_to_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LE,L"})},
        {"7 > dword", branch("SCMPGT__NM__DW__DS", "7", "DV"),
         with(dv_to_w2, {"Mov.w #7,W0", "Mov.w #0,W1", "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]",
                         "Bra LT,L"})},
        {"dword > 0", branch("SCMPGT__DW__NM__DS", "DV", "0"),
         with(dv_to_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra GT,L"})},
        {"dword > -2 by its pattern", branch("SCMPGT__DW__NM__DS", "DV", "-2"),
         with(dv_to_w2, {"Mov.w #65534,W0", "Mov.w #65535,W1", "Sub.w W2,W0,[W15]",
                         "Subb.w W3,W1,[W15]", "Bra GT,L"})},
        {"dword < 1 through the exchange", branch("SCMPLT__DW__NM__DS", "DV", "1"),
         with(dv_to_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LE,L"})},
    });
}

// A constant that no byte or word holds as a signed number settles the relation, and the
// warning says which way (in pass 3); the same text is written in every pass.
struct Settled {
    const char* member;
    const char* left;
    const char* right;
    // True expects a lone Goto and the "always true" warning, false expects no code and the
    // "always false" warning. The loop over the range's own bounds does not read it.
    bool always;
};

// Runs the call once in each pass and returns the messages of all four together, so a caller that
// expects one message also checks that it is not repeated in another pass.
std::vector<std::string> warnings_of(const std::function<void()>& call, bool enabled = true) {
    load_marked_lines({"[1,4]IF X THEN"});
    warnings_enabled = enabled ? 1 : 0;
    // Cleared after the source line is loaded, so that only messages from the calls below are
    // counted.
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        call();
    }
    // Puts the pass and the warning switch back to the values the rest of a test expects, since
    // callers go on to check emitted text after this.
    current_pass = 4;
    warnings_enabled = 1;
    // Returns a copy, because the next call clears the global list.
    return {message_list.begin(), message_list.end()};
}

// The constant must be judged as a number and not by its pattern. 200 as a byte pattern is -56,
// yet every signed byte is below 200, so "byte < 200" is settled as true. Likewise 65535 has the
// word pattern of -1, but "word > 65535" is settled as false, even for a word of 0.
TEST_F(SignedGtLtText, ConstantsOutsideTheSignedRangeSettleTheRelation) {
    const Settled cases[] = {
        {"SCMPLT__BT__NM__DS", "B1", "200", true},    {"SCMPLT__BT__NM__DS", "B1", "128", true},
        {"SCMPLT__BT__NM__DS", "B1", "-200", false},  {"SCMPLT__BT__NM__DS", "B1", "-129", false},
        {"SCMPLT__NM__BT__DS", "200", "B1", false},   {"SCMPLT__NM__BT__DS", "-200", "B1", true},
        {"SCMPGT__BT__NM__DS", "B1", "128", false},   {"SCMPGT__NM__BT__DS", "-129", "B1", false},
        {"SCMPLT__WD__NM__DS", "WV", "32768", true},  {"SCMPLT__WD__NM__DS", "WV", "-32769", false},
        {"SCMPLT__NM__WD__DS", "32768", "WV", false}, {"SCMPLT__NM__WD__DS", "-32769", "WV", true},
        {"SCMPGT__NM__WD__DS", "70000", "WV", true},  {"SCMPGT__WD__NM__DS", "WV", "40000", false},
        {"SCMPGT__WD__NM__DS", "WV", "65535", false}, {"SCMPGT__WD__NM__DS", "WV", "-40000", true},
        {"SCMPGT__WD__NM__DS", "WV", "-32769", true},
    };
    for (const Settled& c : cases) {
        const std::string what = std::string(c.member) + " " + c.left + "," + c.right;
        const std::function<void()> call = branch(c.member, c.left, c.right);
        EXPECT_EQ(emitted(call), c.always ? program({"Goto L"}) : Lines{}) << what;
        const std::vector<std::string> warnings = warnings_of(call);
        // An ASSERT and not an EXPECT, because front() below must not be called on an empty list.
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_NE(warnings.front().find(c.always ? "Comparison will always be true because of "
                                                   "variable type overload"
                                                 : "Comparison will always be false because of "
                                                   "variable type overload"),
                  std::string::npos)
            << what << ": " << warnings.front();
    }
    // The range's own bounds compare.
    for (const Settled& c : {Settled{"SCMPLT__BT__NM__DS", "B1", "127", false},
                             Settled{"SCMPLT__NM__BT__DS", "-128", "B1", false},
                             Settled{"SCMPGT__WD__NM__DS", "WV", "-32768", false},
                             Settled{"SCMPLT__NM__WD__DS", "32767", "WV", false}}) {
        const std::function<void()> call = branch(c.member, c.left, c.right);
        // A settled relation gives one line or none, so more than one line shows that a real
        // compare was written.
        EXPECT_GT(emitted(call).size(), 1u) << c.member << " " << c.left << "," << c.right;
        EXPECT_TRUE(warnings_of(call).empty()) << c.member;
    }
}

TEST_F(SignedGtLtText, NoWarningWithWarningsOffOrAfterAnErrorOnTheLine) {
    const std::function<void()> call = branch("SCMPLT__BT__NM__DS", "B1", "200");
    EXPECT_TRUE(warnings_of(call, false).empty());
    // The second half sets the state up by hand, because warnings_of runs all passes and does not
    // touch line_has_error. It calls the member in pass 3 alone, the pass that would otherwise
    // give the warning.
    load_marked_lines({"[1,4]IF X THEN"});
    message_list.clear();
    current_pass = 3;
    line_has_error = 1;
    call();
    line_has_error = 0;
    current_pass = 4;
    EXPECT_TRUE(message_list.empty());
    // The decision stands all the same.
    EXPECT_EQ(emitted(call), program({"Goto L"}));
}

// A near byte can only be loaded through WREG, which is W0, so the first byte moves on to W1
// before the second is read. Mixed sizes are widened with the sign: Se for byte to word, a shift
// by 15 that fills W3 with sign bits, or a signed multiply by 1 for word to dword. The narrower
// operand stays on the left of the subtraction, so "word > byte" becomes byte minus word and
// branches on LT.
TEST_F(SignedGtLtText, RegisterCompares) {
    // In "byte < byte in W1" the usual move through W1 would overwrite the second operand. Both
    // bytes are widened where they stand and compared as words instead.
    check_emissions({
        {"byte < byte",
         branch("SCMPLT__BT__BT__DS", "B1", "B2"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B2,WREG", "Sub.b W1,W0,[W15]", "Bra LT,L"}},
        {"byte > byte through the exchange",
         branch("SCMPGT__BT__BT__DS", "B1", "B2"),
         {"Mov.b B2,WREG", "Mov.b W0,W1", "Mov.b B1,WREG", "Sub.b W1,W0,[W15]", "Bra LT,L"}},
        {"word > word",
         branch("SCMPGT__WD__WD__DS", "WV", "FAR"),
         {"Mov.w WV,W1", "Mov.w #FAR,W0", "Mov.w [W0],W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"byte > word",
         branch("SCMPGT__BT__WD__DS", "B1", "WV"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"word > byte",
         branch("SCMPGT__WD__BT__DS", "WV", "B1"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra LT,L"}},
        {"byte > dword",
         branch("SCMPGT__BT__DW__DS", "B1", "DV"),
         {"Mov.b B1,WREG", "Se W0,W2", "asr W2,#15,W3", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra GT,L"}},
        {"dword > byte",
         branch("SCMPGT__DW__BT__DS", "DV", "B1"),
         {"Mov.b B1,WREG", "Se W0,W2", "asr W2,#15,W3", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra LT,L"}},
        {"word > dword",
         branch("SCMPGT__WD__DW__DS", "WV", "DV"),
         {"Mov.w WV,W0", "mul.su W0,#1,W2", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra GT,L"}},
        {"dword < word through the exchange",
         branch("SCMPLT__DW__WD__DS", "DV", "WV"),
         {"Mov.w WV,W0", "mul.su W0,#1,W2", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra GT,L"}},
        {"dword < dword",
         branch("SCMPLT__DW__DW__DS", "DV", "WREG4"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.d W4,W0", "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]",
          "Bra LT,L"}},
        // Operands in the scratch registers are compared where they stand, or loaded in an
        // order that keeps them.
        {"W0 > W1",
         branch("SCMPGT__WD__WD__DS", "WREG0", "WREG1"),
         {"Sub.w W0,W1,[W15]", "Bra GT,L"}},
        {"W1 < W0",
         branch("SCMPLT__WD__WD__DS", "WREG1", "WREG0"),
         {"Sub.w W1,W0,[W15]", "Bra LT,L"}},
        {"byte < byte in W1",
         branch("SCMPLT__BT__BT__DS", "B1", "WREG1"),
         {"Mov.b B1,WREG", "Se W0,W0", "Se W1,W1", "Sub.w W0,W1,[W15]", "Bra LT,L"}},
        {"byte through W0 > word",
         branch("SCMPGT__BT__WD__DS", "[W0]", "WV"),
         {"Mov.b [W0],W0", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
    });
}

// Two operands through pointers are never one operand: both are read.
TEST_F(SignedGtLtText, TwoIndirectOperandsAreCompared) {
    // Each pointer is used once, so the byte read through W1 may replace the pointer in W1 itself.
    // W2 is read into W0, which leaves the first value alone.
    EXPECT_EQ(emitted(branch("SCMPLT__BT__BT__DS", "[W1]", "[W2]")),
              program({"Mov.b [W1],W1", "Mov.b [W2],W0", "Sub.b W1,W0,[W15]", "Bra LT,L"}));
    // Even the same pointer on both sides gets a full compare; only the closing branch is checked
    // here.
    EXPECT_EQ(emitted(branch("SCMPGT__DW__DW__DS", "[W3]", "[W3]")).back(), "    bra gt,l");
    // One variable by its address settles a dword compare: neither relation holds.
    EXPECT_EQ(emitted(branch("SCMPGT__DW__DW__DS", "WREG1", "WREG1")), Lines{});
}

// The bit is worked out in W0: the byte is zero-extended, shifted right by the bit number and
// masked with 1, so a byte of 8 with bit 3 gives 1. The other operand is loaded first, into W1 or
// W2:W3, out of the way. The subtraction is therefore bit minus operand, and "word > bit" branches
// on LT.
TEST_F(SignedGtLtText, BitMembersCompareSigned) {
    // Against a constant only the values 0 and 1 need checking. "bit < 1" holds for 0 alone, so
    // Btss skips the Goto when the bit is set; "0 < bit" holds for 1 alone, so Btsc skips it when
    // the bit is clear. A bit read through a pointer is brought into W0 first and tested there.
    check_emissions({
        {"word > bit, bit minus word",
         branch("SCMPGT__WD__BI__DS", "WV", 0, "B2", 3),
         {"Mov.w WV,W1", "Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W0",
          "Sub.w W0,W1,[W15]", "Bra LT,L"}},
        {"bit < byte, the byte widened with its sign",
         branch("SCMPLT__BI__BT__DS", "B2", 3, "B1", 0),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0",
          "And.w W0,#1,W0", "Sub.w W0,W1,[W15]", "Bra LT,L"}},
        {"dword > bit",
         branch("SCMPGT__DW__BI__DS", "DV", 0, "B2", 3),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0",
          "And.w W0,#1,W0", "Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LT,L"}},
        // Against a constant, settled while compiling by the bit's two values.
        {"bit < -1, never", branch("SCMPLT__BI__NM__DS", "B2", 3, "-1", 0), {}},
        {"bit > -1, always", branch("SCMPGT__BI__NM__DS", "B2", 3, "-1", 0), {"Goto L"}},
        {"bit < 1, when clear",
         branch("SCMPLT__BI__NM__DS", "B2", 3, "1", 0),
         {"Btss.b B2,#3", "Goto L"}},
        {"0 < bit, when set",
         branch("SCMPLT__NM__BI__DS", "0", 0, "B2", 3),
         {"Btsc.b B2,#3", "Goto L"}},
        {"2 > bit, always", branch("SCMPGT__NM__BI__DS", "2", 0, "B2", 3), {"Goto L"}},
        {"bit through W3 > 0, in W0",
         branch("SCMPGT__BI__NM__DS", "[W3]", 7, "0", 0),
         {"Mov.b [W3],W0", "Ze W0,W0", "Lsr.w W0,#7,W0", "And.w W0,#1,W0", "Cp0.w WREG0",
          "Bra NZ,L"}},
    });
}

TEST_F(SignedGtLtText, BitJumpsAreMarkersWithTheOptimiserOn) {
    optimiser_level = 1;
    // The first number of the marker is the bit value that jumps: "bit < 1" holds for a clear bit
    // and gives 0, "bit > 0" holds for a set bit and gives 1.
    EXPECT_EQ(emitted(branch("SCMPLT__BI__NM__DS", "B2", 3, "1", 0)),
              (Lines{"    nop;__use__tgoto 0,b2,3,l"}));
    EXPECT_EQ(emitted(branch("SCMPGT__BI__NM__DS", "B2", 3, "0", 0)),
              (Lines{"    nop;__use__tgoto 1,b2,3,l"}));
}

// The exchanges and hand-overs are one call each; with the comment lines on, every member on
// the way writes its own line, the operands exchanged (with their bit numbers) where the call
// exchanges them.
TEST_F(SignedGtLtText, CommentLinesOfTheMembersOnTheWay) {
    // The expected strings are spelled as emitted() returns them, in lower case and with
    // instructions indented by four spaces; program() brings the mixed-case listings of the other
    // tests to that form.
    show_expression_parts = 1;
    EXPECT_EQ(emitted(branch("SCMPGT__BT__NM__DS", "B1", "5")),
              (Lines{"; scmpgt__bt__nm__ds b1,5,l", "; scmplt__nm__bt__ds 5,b1,l",
                     "    mov.b b1,wreg", "    sub.b w0,#5,[w15]", "    bra gt,l"}));
    // Two steps lead to the code: "F1 < 2.5" is exchanged to "2.5 > F1", which is then handed to
    // the unsigned twin with the operands in the same order. Only the exchange changes their
    // order.
    const Lines chain = emitted(branch("scmplt__FL__NM__DS", "F1", "2.5"));
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(Lines(chain.begin(), chain.begin() + 3),
              (Lines{"; scmplt__fl__nm__ds f1,2.5,l", "; scmpgt__nm__fl__ds 2.5,f1,l",
                     "; cmpgt__nm__fl__ds 2.5,f1,l"}));
    const Lines bits = emitted(branch("scmplt__BI__FL__DS", "B2", 3, "F1", 0));
    ASSERT_GE(bits.size(), 3u);
    EXPECT_EQ(Lines(bits.begin(), bits.begin() + 3),
              (Lines{"; scmplt__bi__fl__ds b2,3,f1,l", "; scmpgt__fl__bi__ds f1,b2,3,l",
                     "; cmpgt__fl__bi__ds f1,b2,3,l"}));
    // A float variable against itself is settled as false, so the three comment lines are the
    // whole output and no routine is called.
    EXPECT_EQ(emitted(branch("scmplt__FL__FL__DS", "F1", "F1")),
              (Lines{"; scmplt__fl__fl__ds f1,f1,l", "; scmpgt__fl__fl__ds f1,f1,l",
                     "; cmpgt__fl__fl__ds f1,f1,l"}));
    EXPECT_EQ(emitted(branch("SCMPGT__NM__NM__DS", "3", "2.5")),
              (Lines{"; scmpgt__nm__nm__ds 3,2.5,l", "; cmpgt__nm__nm__ds 3,2.5,l", "    goto l"}));
    // A settled relation still has its line.
    EXPECT_EQ(emitted(branch("SCMPLT__BT__NM__DS", "B1", "-200")),
              (Lines{"; scmplt__bt__nm__ds b1,-200,l"}));
    show_expression_parts = 0;
    EXPECT_EQ(emitted(branch("SCMPGT__BT__NM__DS", "B1", "5")),
              program({"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra GT,L"}));
}

// Any label goes unchanged into the branch and into a settled relation's Goto: a generated
// label, a user label, and a value member's "1f".
TEST_F(SignedGtLtText, TheLabelIsWrittenAsGiven) {
    for (const char* label : {"_lbl__12", "LOOP_END", "1f"}) {
        const std::string l = label;
        // Three routes carry the label here: the branch after a compare with a literal, the branch
        // after a register compare, and the Goto of a settled relation, for which 300 lies above
        // every signed byte.
        EXPECT_EQ(emitted(branch("SCMPLT__WD__NM__DS", "SW", "5", l)),
                  program({"Mov.w SW,W0", "Sub.w W0,#5,[W15]", "Bra LT," + l}));
        EXPECT_EQ(emitted(branch("SCMPGT__BT__WD__DS", "SB", "SW", l)).back(),
                  program({"Bra GT," + l}).front());
        EXPECT_EQ(emitted(branch("SCMPLT__BT__NM__DS", "SB", "300", l)), program({"Goto " + l}));
        EXPECT_EQ(emitted(branch("SCMPGT__DW__NM__DS", "DV", "0", l)).back(),
                  program({"Bra GT," + l}).front());
    }
}

// ---- Floats ----

TEST_F(SignedGtLtText, FloatsThroughTheSignedConverters) {
    // The compare routine takes its first operand in W0:W1 and its second in W2:W3. A converter
    // works in W0:W1, so "float > word" converts first and moves the result to W2:W3 before
    // loading F1. In "byte > float" F1 is already in W2:W3 when the converter is called, so the
    // sequence depends on that call keeping the pair. The branch follows the compare call directly
    // and uses the flags it returns with.
    check_emissions({
        {"byte > float",
         branch("scmpgt__BT__FL__DS", "B1", "F1"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.b B1,WREG", "Call __s08_Float32_", "Call ___gtsf2",
          "Bra GT,L"}},
        {"float > word",
         branch("scmpgt__FL__WD__DS", "F1", "WV"),
         {"Mov.w WV,W0", "Call __s16_Float32_", "Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___gtsf2", "Bra GT,L"}},
        {"dword > float",
         branch("scmpgt__DW__FL__DS", "DV", "F1"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatsisf",
          "Call ___gtsf2", "Bra GT,L"}},
    });
}

// "a < b" and "b > a" must give the same code, first with the comment lines off and then with them
// on. In the second round the less-than member adds one line of its own at the front; once that is
// removed, the rest, including the greater-than member's lines, must be equal.
TEST_F(SignedGtLtText, AFloatExchangeWritesWhatItsGreaterThanMemberWrites) {
    const Lines less = emitted(branch("scmplt__BT__FL__DS", "B1", "F1"));
    EXPECT_EQ(less, emitted(branch("scmpgt__FL__BT__DS", "F1", "B1")));
    show_expression_parts = 1;
    Lines with_line = emitted(branch("scmplt__BT__FL__DS", "B1", "F1"));
    ASSERT_FALSE(with_line.empty());
    EXPECT_EQ(with_line.front(), "; scmplt__bt__fl__ds b1,f1,l");
    with_line.erase(with_line.begin());
    EXPECT_EQ(with_line, emitted(branch("scmpgt__FL__BT__DS", "F1", "B1")));
}

TEST_F(SignedGtLtText, FloatMembersRequestTheirRoutinesInEveryPass) {
    // The list also names routines that no case expects, such as the unsigned word and dword
    // converters and the other compare routines, so a request for the wrong one shows up as an
    // extra entry in the set.
    const char* const watched[] = {
        "___lesf2",       "___ltsf2",     "___nesf2",       "___gtsf2",       "__s08_Float32_",
        "__s16_Float32_", "___floatsisf", "__u08_Float32_", "__u16_Float32_", "___floatuisf"};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::set<std::string> required;
    };
    // The less-than cases expect ___gtsf2 as well, since they are exchanged into greater-than. A
    // float or a constant needs no converter, and a bit, being 0 or 1, goes through the unsigned
    // byte converter.
    const Case cases[] = {
        {"byte > float", branch("scmpgt__BT__FL__DS", "B1", "F1"), {"___gtsf2", "__s08_Float32_"}},
        {"float < signed word",
         branch("scmplt__FL__WD__DS", "F1", "SW"),
         {"___gtsf2", "__s16_Float32_"}},
        {"float > dword", branch("scmpgt__FL__DW__DS", "F1", "DV"), {"___gtsf2", "___floatsisf"}},
        {"bit < float, the twin's",
         branch("scmplt__BI__FL__DS", "B2", 3, "F1", 0),
         {"___gtsf2", "__u08_Float32_"}},
        {"float > 2.5, the twin's", branch("scmpgt__FL__NM__DS", "F1", "2.5"), {"___gtsf2"}},
        {"float < float", branch("scmplt__FL__FL__DS", "F1", "F2"), {"___gtsf2"}},
    };
    for (const Case& c : cases)
        for (int pass = 2; pass <= 4; ++pass) {
            current_pass = pass;
            // The flags are cleared before every pass, so a request made in pass 2 cannot stand in
            // for one missing in pass 3 or 4.
            clear_routine_required_flags();
            asm_lines.clear();
            c.call();
            std::set<std::string> required;
            for (const char* label : watched)
                if (is_library_routine_required(label)) required.insert(label);
            EXPECT_EQ(required, c.required) << c.what << " in pass " << pass;
            // Passes 2 and 3 must request the routines without writing a line of code.
            if (pass < 4) {
                EXPECT_TRUE(asm_lines.empty()) << c.what << " in pass " << pass;
            }
        }
    current_pass = 4;
}

} // namespace
