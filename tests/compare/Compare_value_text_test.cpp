// The compare-to-value members by their texts: the jump form and its tail, the results
// settled while compiling, the status-test sequences and the operands that take the jump
// form instead, the comment lines of a member and of the members it calls, and the float
// members' loads (the float routines have no texts yet, so nothing of those runs).

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The fixture's operands and three floats: F1 and F2 near, FF far.
void symbols() {
    // The variables are added in pass 1, and pass 4 is the one in which members write their lines.
    // FF at 0x2410 lies beyond the first 8 KB of data memory (0x0000 to 0x1FFF) that near
    // addressing reaches on this processor family, while F1 and F2 lie inside it.
    emission_symbols();
    current_pass = 1;
    add_test_variable("F1", type_float, 0x880);
    add_test_variable("F2", type_float, 0x884);
    add_test_variable("FF", type_float, 0x2410);
    current_pass = 4;
    // The expected lines hold for these two settings. The comment line test turns
    // show_expression_parts on again, so it has to do that after calling this function.
    optimiser_level = 0;
    show_expression_parts = 0;
    register_generator_members();
}

// Nothing runs yet: the result is a call to be made later, and check uses it more than once. The
// capture is by copy, so the operand texts outlive the arguments they came from.
std::function<void()> value(const std::string& member, const std::string& left,
                            std::uint8_t left_bit, const std::string& right,
                            std::uint8_t right_bit) {
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, ""});
    };
}
// For members without a bit operand; both bit numbers are passed as 0.
std::function<void()> value(const std::string& member, const std::string& left,
                            const std::string& right) {
    return value(member, left, 0, right, 0);
}

Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Reached by falling through when the comparison is false and by the branch to 1f when it is true.
// Program addresses advance by 2 for each one-word instruction, so with the Bra at address a, the
// Mov.w #1 is at a+2 and $+4 lands just behind it. False therefore leaves 0 in W0 and true leaves
// 1.
const Lines tail = program({"Mov.w #0,W0", "Bra $+4", "1:", "Mov.w #1,W0"});
// A result known while compiling is this single load, or the one of 0 below, with neither a
// comparison nor a tail.
const Lines one = program({"Mov.w #1,W0"});
const Lines zero = program({"Mov.w #0,W0"});

// What the jump member writes for the operands and the label "1f", then the value tail.
Lines jump_form(const std::string& jump, const std::string& left, std::uint8_t left_bit,
                const std::string& right, std::uint8_t right_bit) {
    // Reports a misspelt jump member by name, apart from the difference in lines it would cause.
    EXPECT_TRUE(member_registered(jump)) << jump;
    // The jump member really runs here, while the list of cases is being built. Its lines depend
    // on the symbols and settings in force at that moment, so symbols() must have been called, and
    // show_expression_parts set, before the list is written.
    const Lines code = emitted([&] {
        call_member(jump, Member_arguments{left, left_bit, right, right_bit, "", 0, "1f"});
    });
    // The label 1f passed above refers forward to the 1: inside the tail, so the two parts only
    // work together and in this order.
    return concat({code, tail});
}
// For operands without a bit number; both are passed as 0.
Lines jump_form(const std::string& jump, const std::string& left, const std::string& right) {
    return jump_form(jump, left, 0, right, 0);
}

// The call is stored rather than its output, because check has to run it under different
// conditions.
struct Value_case {
    std::string name;
    std::function<void()> call;
    Lines lines; // as stored
};

// Each case is checked three ways: the member writes exactly these lines, it writes nothing before
// pass 4, and the lines are handed to expect_assembled. That last step takes the expected lines,
// not the emitted ones, so it judges the text written in the case even when the member writes
// something else.
void check(const std::vector<Value_case>& cases) {
    for (const Value_case& c : cases) {
        EXPECT_EQ(emitted(c.call), c.lines) << c.name;
        EXPECT_TRUE(silent_before_pass_4(c.call)) << c.name;
        expect_assembled(c.name, c.lines);
    }
}

// The first case spells out its lines in full; the others take theirs from jump_form. Those cases
// therefore check which jump member is called, with which operands and with which tail, and a
// change inside the jump member alters both sides alike.
TEST(CompareValueText, TheJumpFormIsTheJumpMemberWithTheLabel1fAndTheTail) {
    symbols();
    // Several cases sit right beside a limit in the settled table of the next test. A byte > 254
    // can still be true for 255, so it is compared at run time, while > 255 is settled. In the
    // same way 255 < byte still takes the jump form and 256 < byte does not. A word, dword or bit
    // compared with itself is not settled either, unlike a named byte, and byte = 256 is left to
    // its jump member although byte <> 256 is settled.
    check({
        {"W2 = W3, as written", value("BOOL_CMPEQ__WD__WD", "WREG2", "WREG3"),
         program({"Sub.w W2,W3,[W15]", "Bra Z,1f", "Mov.w #0,W0", "Bra $+4", "1:", "Mov.w #1,W0"})},
        {"byte = dword", value("BOOL_CMPEQ__BT__DW", "B1", "DV"),
         jump_form("CMPEQ__BT__DW__DS", "B1", "DV")},
        {"word > word", value("BOOL_CMPGT__WD__WD", "WV", "FAR"),
         jump_form("CMPGT__WD__WD__DS", "WV", "FAR")},
        {"bit <= dword", value("BOOL_CMPLE__BI__DW", "B2", 3, "FD", 0),
         jump_form("CMPLE__BI__DW__DS", "B2", 3, "FD", 0)},
        {"constant < byte below the threshold", value("BOOL_CMPLT__NM__BT", "255", "B1"),
         jump_form("CMPLT__NM__BT__DS", "255", "B1")},
        {"byte > 254", value("BOOL_CMPGT__BT__NM", "B1", "254"),
         jump_form("CMPGT__BT__NM__DS", "B1", "254")},
        {"byte >= 255", value("BOOL_CMPGE__BT__NM", "B1", "255"),
         jump_form("CMPGE__BT__NM__DS", "B1", "255")},
        {"constant > bit of 0", value("BOOL_CMPGT__BI__NM", "B2", 3, "0", 0),
         jump_form("CMPGT__BI__NM__DS", "B2", 3, "0", 0)},
        {"constant <= bit never settles", value("BOOL_CMPLE__NM__BI", "7", 0, "B2", 3),
         jump_form("CMPLE__NM__BI__DS", "7", 0, "B2", 3)},
        {"a word with itself at run time", value("BOOL_CMPEQ__WD__WD", "WV", "WV"),
         jump_form("CMPEQ__WD__WD__DS", "WV", "WV")},
        {"a dword with itself at run time", value("BOOL_CMPNE__DW__DW", "DV", "DV"),
         jump_form("CMPNE__DW__DW__DS", "DV", "DV")},
        {"a bit with itself at run time", value("BOOL_CMPEQ__BI__BI", "B2", 3, "B2", 3),
         jump_form("CMPEQ__BI__BI__DS", "B2", 3, "B2", 3)},
        {"byte = constant out of range: as its jump member",
         value("BOOL_CMPEQ__BT__NM", "B1", "256"), jump_form("CMPEQ__BT__NM__DS", "B1", "256")},
        {"constant > word of 0", value("BOOL_CMPGT__NM__WD", "0", "WV"),
         jump_form("CMPGT__NM__WD__DS", "0", "WV")},
        {"a byte through a pointer is never the same", value("BOOL_CMPEQ__BT__BT", "[W3]", "[W3]"),
         jump_form("CMPEQ__BT__BT__DS", "[W3]", "[W3]")},
    });
}

// No operand is read for these results, so where it lives makes no difference: FARB, WREG2 and
// [W3] settle against a constant just as B1 does.
TEST(CompareValueText, ResultsSettledWhileCompiling) {
    symbols();
    // The bit numbers count only for bit operands and are 0 elsewhere.
    struct Settled {
        const char* member;
        const char* left;
        std::uint8_t left_bit;
        const char* right;
        std::uint8_t right_bit;
        bool result;
    };
    // In the orderings with a byte, -1 behaves as a value above 255: B1 > -1 is false and B1 < -1
    // is true. For byte <> constant the settled range starts outside -128 to 255, so -129 and 256
    // give true at once while -128 is still compared. Two constants are compared by their numeric
    // values, sign and fraction included: 3 equals 3.0, 3 > 2.5 and -1 < 0. W0 and WREG0 count as
    // the same byte, so a different spelling does not prevent settling.
    const Settled settled[] = {
        {"BOOL_CMPGT__BT__NM", "B1", 0, "255", 0, false},
        {"BOOL_CMPGT__BT__NM", "B1", 0, "300", 0, false},
        {"BOOL_CMPGT__BT__NM", "B1", 0, "-1", 0, false},
        {"BOOL_CMPLT__BT__NM", "B1", 0, "256", 0, true},
        {"BOOL_CMPLT__BT__NM", "B1", 0, "-1", 0, true},
        {"BOOL_CMPGT__NM__BT", "256", 0, "B1", 0, true},
        {"BOOL_CMPGT__NM__BT", "-1", 0, "B1", 0, true},
        {"BOOL_CMPLT__NM__BT", "256", 0, "B1", 0, false},
        {"BOOL_CMPLT__NM__BT", "-1", 0, "B1", 0, false},
        {"BOOL_CMPGE__BT__NM", "B1", 0, "256", 0, false},
        {"BOOL_CMPGE__BT__NM", "B1", 0, "-1", 0, false},
        {"BOOL_CMPGE__NM__BT", "255", 0, "B1", 0, true},
        {"BOOL_CMPGE__NM__BT", "-1", 0, "B1", 0, true},
        {"BOOL_CMPLE__BT__NM", "B1", 0, "255", 0, true},
        {"BOOL_CMPLE__BT__NM", "B1", 0, "-1", 0, true},
        {"BOOL_CMPLE__NM__BT", "256", 0, "B1", 0, false},
        {"BOOL_CMPLE__NM__BT", "-1", 0, "B1", 0, false},
        {"BOOL_CMPGT__BI__NM", "B2", 3, "1", 0, false},
        {"BOOL_CMPGT__BI__NM", "FARB", 3, "-1", 0, false},
        {"BOOL_CMPGE__NM__BI", "1", 0, "B2", 3, true},
        {"BOOL_CMPGE__NM__BI", "7", 0, "FARB", 3, true},
        {"BOOL_CMPGE__NM__BI", "-1", 0, "W2", 3, true},
        {"BOOL_CMPEQ__NM__BI", "2", 0, "B2", 3, false},
        {"BOOL_CMPEQ__NM__BI", "-1", 0, "FARB", 3, false},
        {"BOOL_CMPNE__NM__BI", "2", 0, "B2", 3, true},
        {"BOOL_CMPNE__NM__BI", "-1", 0, "[W3]", 3, true},
        {"BOOL_CMPNE__BT__NM", "B1", 0, "256", 0, true},
        {"BOOL_CMPNE__BT__NM", "FARB", 0, "-129", 0, true},
        {"BOOL_CMPNE__BT__NM", "WREG2", 0, "70000", 0, true},
        {"BOOL_CMPNE__NM__BT", "256", 0, "B1", 0, true},
        {"BOOL_CMPEQ__NM__NM", "3", 0, "3.0", 0, true},
        {"BOOL_CMPNE__NM__NM", "3", 0, "3.0", 0, false},
        {"BOOL_CMPNE__NM__NM", "3", 0, "4", 0, true},
        {"BOOL_CMPGT__NM__NM", "3", 0, "2.5", 0, true},
        {"BOOL_CMPGT__NM__NM", "2", 0, "2", 0, false},
        {"BOOL_CMPLT__NM__NM", "-1", 0, "0", 0, true},
        {"BOOL_CMPLT__NM__NM", "2", 0, "2", 0, false},
        {"BOOL_CMPGE__NM__NM", "-1", 0, "0", 0, false},
        {"BOOL_CMPGE__NM__NM", "2.5", 0, "2", 0, true},
        {"BOOL_CMPLE__NM__NM", "2", 0, "2.0", 0, true},
        {"BOOL_CMPLE__NM__NM", "3", 0, "2.5", 0, false},
        {"BOOL_CMPEQ__BT__BT", "B1", 0, "B1", 0, true},
        {"BOOL_CMPEQ__BT__BT", "W0", 0, "WREG0", 0, true},
        {"BOOL_CMPNE__BT__BT", "B1", 0, "B1", 0, false},
        {"BOOL_CMPNE__BT__BT", "FARB", 0, "FARB", 0, false},
        {"BOOL_CMPGE__BT__BT", "B1", 0, "B1", 0, true},
        {"BOOL_CMPLE__BT__BT", "W2", 0, "WREG2", 0, true},
        {"BOOL_CMPGT__BT__BT", "B1", 0, "B1", 0, false},
        {"BOOL_CMPLT__BT__BT", "B1", 0, "B1", 0, false},
        {"bool_cmpge__FL__FL__DS", "F1", 0, "F1", 0, true},
        {"bool_cmple__FL__FL__DS", "FF", 0, "FF", 0, true},
        {"bool_cmpgt__FL__FL__DS", "F1", 0, "F1", 0, false},
        {"bool_cmplt__FL__FL__DS", "F1", 0, "F1", 0, false},
    };
    std::vector<Value_case> cases;
    // The case name is put together from the member and its operands, which tells the many rows
    // apart when one fails. It starts from a std::string because two string literals cannot be
    // joined with +.
    for (const Settled& s : settled)
        cases.push_back({std::string(s.member) + "(" + s.left + ", " + s.right + ")",
                         value(s.member, s.left, s.left_bit, s.right, s.right_bit),
                         s.result ? one : zero});
    check(cases);
}

// ---- The status tests ----

const Lines end_on_zero = {"Mov.w #0,W0", "Btss.b SR,#1", "Mov.w #1,W0"};

// These members avoid branches by skipping one instruction. Bit 1 of SR is the zero flag, and Btss
// skips the next instruction when it is set. In end_on_zero the load of 0 into W0 leaves the flags
// alone, so the zero flag of the subtraction before it still decides. With B1 = 7 and the constant
// 7 the difference is 0, the load of 1 is skipped and W0 stays 0; with B1 = 9 the difference is 2
// and W0 becomes 1.
TEST(CompareValueText, StatusTestsOfOperandsInNearRam) {
    symbols();
    // Some constants have a sequence of their own. For 255 the byte is incremented: 255 + 1 wraps
    // to 0 in eight bits, so the zero flag means equal. For 0 the byte is only tested, and W0 can
    // be cleared beforehand because that test does not write it. Against a bit, 1 is subtracted
    // only when the bit is set, so B1 = 1 with a set bit gives 0, which is equal. A constant 0 or
    // 1 against a bit needs no flag: W0 gets the answer for a clear bit, and Btsc skips the
    // replacement unless the bit is set.
    check({
        {"byte <> byte", value("BOOL_CMPNE__BT__BT", "B1", "B2"),
         program(concat({{"Mov.b B1,WREG", "Sub.b B2,WREG"}, end_on_zero}))},
        {"byte <> 7", value("BOOL_CMPNE__BT__NM", "B1", "7"),
         program(concat({{"Mov.b #7,W0", "Sub.b B1,WREG"}, end_on_zero}))},
        {"byte <> -128: its low byte", value("BOOL_CMPNE__BT__NM", "B1", "-128"),
         program(concat({{"Mov.b #128,W0", "Sub.b B1,WREG"}, end_on_zero}))},
        {"byte <> 254.9: its integer part", value("BOOL_CMPNE__BT__NM", "B1", "254.9"),
         program(concat({{"Mov.b #254,W0", "Sub.b B1,WREG"}, end_on_zero}))},
        {"byte <> 0", value("BOOL_CMPNE__BT__NM", "B1", "0"),
         program({"Mov.w #0,W0", "Mov.b B1", "Btss.b SR,#1", "Mov.w #1,W0"})},
        {"byte <> 255", value("BOOL_CMPNE__BT__NM", "B1", "255"),
         program(concat({{"Inc.b B1,WREG"}, end_on_zero}))},
        {"byte <> -1, as 255", value("BOOL_CMPNE__BT__NM", "B2", "-1"),
         program(concat({{"Inc.b B2,WREG"}, end_on_zero}))},
        {"constant <> byte: the mirror", value("BOOL_CMPNE__NM__BT", "7", "B1"),
         program(concat({{"Mov.b #7,W0", "Sub.b B1,WREG"}, end_on_zero}))},
        {"byte <> bit", value("BOOL_CMPNE__BT__BI", "B1", 0, "B2", 5),
         program(concat({{"Mov.b B1,WREG", "Btsc.b B2,#5", "Sub.b #1,W0"}, end_on_zero}))},
        {"bit <> byte: the mirror", value("BOOL_CMPNE__BI__BT", "B2", 5, "B1", 0),
         program(concat({{"Mov.b B1,WREG", "Btsc.b B2,#5", "Sub.b #1,W0"}, end_on_zero}))},
        {"0 = bit", value("BOOL_CMPEQ__NM__BI", "0", 0, "B2", 5),
         program({"Mov.w #1,W0", "Btsc.b B2,#5", "Mov.w #0,W0"})},
        {"1 = bit", value("BOOL_CMPEQ__NM__BI", "1", 0, "B2", 5),
         program({"Mov.w #0,W0", "Btsc.b B2,#5", "Mov.w #1,W0"})},
        {"1 = bit 12 of a word", value("BOOL_CMPEQ__NM__BI", "1", 0, "WV", 12),
         program({"Mov.w #0,W0", "Btsc.w WV,#12", "Mov.w #1,W0"})},
        {"0 <> bit", value("BOOL_CMPNE__NM__BI", "0", 0, "B2", 5),
         program({"Mov.w #0,W0", "Btsc.b B2,#5", "Mov.w #1,W0"})},
        {"1 <> bit", value("BOOL_CMPNE__NM__BI", "1", 0, "B2", 5),
         program({"Mov.w #1,W0", "Btsc.b B2,#5", "Mov.w #0,W0"})},
        {"bit <> 1: the mirror", value("BOOL_CMPNE__BI__NM", "B2", 5, "1", 0),
         program({"Mov.w #1,W0", "Btsc.b B2,#5", "Mov.w #0,W0"})},
        {"0 >= bit", value("BOOL_CMPGE__NM__BI", "0", 0, "B2", 5),
         program({"Mov.w #1,W0", "Btsc.b B2,#5", "Mov.w #0,W0"})},
    });
}

// The short sequences name their operands directly and work in WREG, which is W0. A byte held in
// W0 would be lost to the first load, and far, W-register and pointer operands are expected to
// take the jump form too.
TEST(CompareValueText, OtherOperandsOfTheStatusTestsTakeTheJumpForm) {
    symbols();
    // One operand outside near RAM is enough, on either side. A mirror falls back through the
    // member it calls, so 7 <> W0 ends in CMPNE__BT__NM__DS with W0 first and 7 second.
    check({
        {"far byte <> byte", value("BOOL_CMPNE__BT__BT", "FARB", "B1"),
         jump_form("CMPNE__BT__BT__DS", "FARB", "B1")},
        {"byte <> far byte", value("BOOL_CMPNE__BT__BT", "B1", "FARB"),
         jump_form("CMPNE__BT__BT__DS", "B1", "FARB")},
        {"W-register byte <> byte", value("BOOL_CMPNE__BT__BT", "WREG2", "B1"),
         jump_form("CMPNE__BT__BT__DS", "WREG2", "B1")},
        {"W0 <> byte", value("BOOL_CMPNE__BT__BT", "B1", "W0"),
         jump_form("CMPNE__BT__BT__DS", "B1", "W0")},
        {"bytes through pointers", value("BOOL_CMPNE__BT__BT", "[W3]", "[W3]"),
         jump_form("CMPNE__BT__BT__DS", "[W3]", "[W3]")},
        {"far byte <> 7", value("BOOL_CMPNE__BT__NM", "FARB", "7"),
         jump_form("CMPNE__BT__NM__DS", "FARB", "7")},
        {"W-register byte <> 0", value("BOOL_CMPNE__BT__NM", "WREG2", "0"),
         jump_form("CMPNE__BT__NM__DS", "WREG2", "0")},
        {"byte through a pointer <> 255", value("BOOL_CMPNE__BT__NM", "[W3]", "255"),
         jump_form("CMPNE__BT__NM__DS", "[W3]", "255")},
        {"constant <> W-register byte: the mirror's fallback",
         value("BOOL_CMPNE__NM__BT", "7", "W0"), jump_form("CMPNE__BT__NM__DS", "W0", "7")},
        {"byte <> far bit", value("BOOL_CMPNE__BT__BI", "B1", 0, "FARB", 5),
         jump_form("CMPNE__BT__BI__DS", "B1", 0, "FARB", 5)},
        {"W-register byte <> bit", value("BOOL_CMPNE__BT__BI", "WREG4", 0, "B2", 5),
         jump_form("CMPNE__BT__BI__DS", "WREG4", 0, "B2", 5)},
        {"1 = far bit", value("BOOL_CMPEQ__NM__BI", "1", 0, "FARB", 7),
         jump_form("CMPEQ__NM__BI__DS", "1", 0, "FARB", 7)},
        {"0 = bit of a W register", value("BOOL_CMPEQ__NM__BI", "0", 0, "WREG2", 7),
         jump_form("CMPEQ__NM__BI__DS", "0", 0, "WREG2", 7)},
        {"0 <> far bit", value("BOOL_CMPNE__NM__BI", "0", 0, "FARB", 0),
         jump_form("CMPNE__NM__BI__DS", "0", 0, "FARB", 0)},
        {"0 >= far bit", value("BOOL_CMPGE__NM__BI", "0", 0, "FARB", 7),
         jump_form("CMPGE__NM__BI__DS", "0", 0, "FARB", 7)},
    });
}

// ---- Comment lines ----

TEST(CompareValueText, CommentLinesOfTheMemberAndOfTheMembersItCalls) {
    symbols();
    // Must follow symbols(), which sets it to 0, and precede the jump_form calls below, so that
    // the lines they collect include the jump member's own comment line.
    show_expression_parts = 1;
    // Only the member's own comment lines are listed by hand, and they are compared as they stand,
    // without going through program().
    const auto commented = [](const Lines& comments, const Lines& code) {
        return concat({comments, code});
    };
    // The conversion leaves its float in W0:W1, and the Mov.d moves it to W2:W3 to free that pair
    // for F1.
    const Lines byte_b1_into_w2 = program({"Mov.b B1,WREG", "Call __u08_Float32_", "Mov.d W0,W2"});
    const Lines f1_into_w0 = program({"Mov.w F1,W0", "Mov.w F1HH,W1"});
    // The member name and its operands appear in lower case, and a bit operand is followed by its
    // number, so B2 with bit 3 reads b2,3. In a mirror's second line the bit number moves along
    // with its operand. The constants of 300 digits give a comment line of 21 + 300 + 1 + 300 =
    // 622 characters, which must arrive uncut.
    check({
        {"a jump form: its line, then the jump member's ending in 1f",
         value("BOOL_CMPEQ__BT__DW", "B1", "DV"),
         commented({"; bool_cmpeq__bt__dw b1,dv"}, jump_form("CMPEQ__BT__DW__DS", "B1", "DV"))},
        {"a bit's number", value("BOOL_CMPLE__BI__DW", "B2", 3, "DV", 0),
         commented({"; bool_cmple__bi__dw b2,3,dv"},
                   jump_form("CMPLE__BI__DW__DS", "B2", 3, "DV", 0))},
        {"a mirror: its line, then the called member's with the operands exchanged",
         value("bool_cmpeq__FL__BT__DS", "F1", "B1"),
         commented({"; bool_cmpeq__fl__bt__ds f1,b1", "; bool_cmpeq__bt__fl__ds b1,f1"},
                   concat({byte_b1_into_w2, f1_into_w0, program({"Call ___beqsf2"})}))},
        {"a mirror with a bit", value("BOOL_CMPNE__WD__BI", "WV", 0, "B2", 5),
         commented({"; bool_cmpne__wd__bi wv,b2,5", "; bool_cmpne__bi__wd b2,5,wv"},
                   jump_form("CMPNE__BI__WD__DS", "B2", 5, "WV", 0))},
        {"a status test", value("BOOL_CMPNE__BT__BT", "B1", "B2"),
         commented({"; bool_cmpne__bt__bt b1,b2"},
                   program(concat({{"Mov.b B1,WREG", "Sub.b B2,WREG"}, end_on_zero})))},
        {"a settled result", value("BOOL_CMPGT__BT__NM", "B1", "255"),
         commented({"; bool_cmpgt__bt__nm b1,255"}, zero)},
        {"texts of any length",
         value("BOOL_CMPEQ__NM__NM", std::string(300, '7'), std::string(300, '7')),
         commented({"; bool_cmpeq__nm__nm " + std::string(300, '7') + "," + std::string(300, '7')},
                   one)},
    });
    // The jump member writes its own comment line, the one ending in ",1f".
    const Lines lines = emitted(value("BOOL_CMPEQ__BT__DW", "B1", "DV"));
    // Fatal, because the next line reads the second element.
    ASSERT_GE(lines.size(), 2u);
    // Spelled out here because jump_form would accept whatever comment line the jump member
    // happens to write.
    EXPECT_EQ(lines[1], "; cmpeq__bt__dw__ds b1,dv,1f");
}

// ---- The float members ----

Lines float_into(const std::string& f, int pair) {
    // A float fills two neighbouring registers, the low word in the first and the high word, named
    // with HH, in the second. For F1 and pair 2 this gives F1 into W2 and F1HH into W3.
    return {"Mov.w " + f + ",W" + std::to_string(pair),
            "Mov.w " + f + "HH,W" + std::to_string(pair + 1)};
}
// This and the pieces below are plain texts that have not been through program(); calling() does
// that once for the joined list. Each conversion takes its integer from W0, or from W0:W1 for a
// dword, and leaves the float in W0:W1.
const Lines byte_b1 = {"Mov.b B1,WREG", "Call __u08_Float32_"};
const Lines word_wv = {"Mov.w WV,W0", "Call __u16_Float32_"};
const Lines dword_dv = {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatuisf"};
// W0 starts at 0 and the Btsc skips the load of 1 when the bit is clear, so the conversion
// receives 0 or 1.
const Lines bit_b2_5 = {"Clr.b WREG0", "Btsc.b B2,#5", "Mov.b #1,W0", "Call __u08_Float32_"};
// Used after a conversion when the routine expects the converted operand in the other pair.
const Lines into_w2 = {"Mov.d W0,W2"};
// 2.5 is 0x40200000.
const Lines two_and_a_half_w0 = {"Mov.w #0,W0", "Mov.w #16416,W1"};
// The high word 0x4020 is 16416 in decimal and goes into the upper register of the pair; the low
// word is 0.
const Lines two_and_a_half_w2 = {"Mov.w #0,W2", "Mov.w #16416,W3"};

// The Call is the last line expected, so a float member adds no tail of its own after the routine.
Lines calling(const char* routine, std::initializer_list<Lines> loads) {
    Lines all = concat(loads);
    all.push_back(std::string("Call ") + routine);
    return program(all);
}

// The conversions work in W0 and W1, so a float loaded there earlier would be lost; that is why
// the integer side always comes first here.
TEST(CompareValueText, FloatMembersConvertFirstThenLoadTheOtherPair) {
    symbols();
    // The pairs depend on the operator. For = the left operand goes into W2:W3 and the right one
    // into W0:W1; for the other five the left goes into W0:W1 and the right into W2:W3. A mirror
    // follows the member it calls, so F1 = WV is loaded as WV = F1, with the word in W2:W3.
    check({
        {"byte = float: the byte into W2:W3, the float into W0:W1",
         value("bool_cmpeq__BT__FL__DS", "B1", "F1"),
         calling("___beqsf2", {byte_b1, into_w2, float_into("F1", 0)})},
        {"float = word: the mirror", value("bool_cmpeq__FL__WD__DS", "F1", "WV"),
         calling("___beqsf2", {word_wv, into_w2, float_into("F1", 0)})},
        {"word <> float: converted first into W0:W1", value("bool_cmpne__WD__FL__DS", "WV", "F1"),
         calling("___bnesf2", {word_wv, float_into("F1", 2)})},
        {"dword >= float", value("bool_cmpge__DW__FL__DS", "DV", "F1"),
         calling("___bgesf2", {dword_dv, float_into("F1", 2)})},
        {"bit < float", value("bool_cmplt__BI__FL__DS", "B2", 5, "F1", 0),
         calling("___bltsf2", {bit_b2_5, float_into("F1", 2)})},
        {"byte > far float", value("bool_cmpgt__BT__FL__DS", "B1", "FF"),
         calling("___bgtsf2", {byte_b1, float_into("FF", 2)})},
        {"float <= word: the word into W2:W3 first", value("bool_cmple__FL__WD__DS", "F1", "WV"),
         calling("___blesf2", {word_wv, into_w2, float_into("F1", 0)})},
        {"far float > bit", value("bool_cmpgt__FL__BI__DS", "FF", 0, "B2", 5),
         calling("___bgtsf2", {bit_b2_5, into_w2, float_into("FF", 0)})},
        {"float <> dword: the mirror", value("bool_cmpne__FL__DW__DS", "F2", "DV"),
         calling("___bnesf2", {dword_dv, float_into("F2", 2)})},
    });
}

// With no conversion involved either pair could be filled first, so these cases fix the order that
// each member uses. The registers given to each side are the same as in the test above.
TEST(CompareValueText, FloatMembersWithoutAConversionKeepTheirOrdersAndFarRules) {
    symbols();
    // In some members the order turns on whether a float is far. The constant = float member loads
    // F1 before the constant but FF after it, and the <> member for two floats starts with the
    // left one when it is near and with the right one when the left is far. Others keep one order:
    // = between two floats loads the left first even for FF. Two operands written [W4] are both
    // loaded and compared, whereas F1 > F1 is settled without a call.
    check({
        {"constant = near float: the float first", value("bool_cmpeq__NM__FL__DS", "2.5", "F1"),
         calling("___beqsf2", {float_into("F1", 0), two_and_a_half_w2})},
        {"constant = far float: the constant first", value("bool_cmpeq__NM__FL__DS", "2.5", "FF"),
         calling("___beqsf2", {two_and_a_half_w2, float_into("FF", 0)})},
        {"far float = constant: the mirror", value("bool_cmpeq__FL__NM__DS", "FF", "2.5"),
         calling("___beqsf2", {two_and_a_half_w2, float_into("FF", 0)})},
        {"constant <> float", value("bool_cmpne__NM__FL__DS", "2.5", "FF"),
         calling("___bnesf2", {float_into("FF", 2), two_and_a_half_w0})},
        {"constant <= float", value("bool_cmple__NM__FL__DS", "2.5", "F1"),
         calling("___blesf2", {float_into("F1", 2), two_and_a_half_w0})},
        {"float >= constant: the constant first", value("bool_cmpge__FL__NM__DS", "F1", "2.5"),
         calling("___bgesf2", {two_and_a_half_w2, float_into("F1", 0)})},
        {"float < constant: the constant first", value("bool_cmplt__FL__NM__DS", "F1", "2.5"),
         calling("___bltsf2", {two_and_a_half_w2, float_into("F1", 0)})},
        {"near float > constant: the float first", value("bool_cmpgt__FL__NM__DS", "F1", "2.5"),
         calling("___bgtsf2", {float_into("F1", 0), two_and_a_half_w2})},
        {"far float > constant: the constant first", value("bool_cmpgt__FL__NM__DS", "FF", "2.5"),
         calling("___bgtsf2", {two_and_a_half_w2, float_into("FF", 0)})},
        {"float = float: the left into W2:W3", value("bool_cmpeq__FL__FL__DS", "F1", "F2"),
         calling("___beqsf2", {float_into("F1", 2), float_into("F2", 0)})},
        {"float = float, the left far: the same order", value("bool_cmpeq__FL__FL__DS", "FF", "F1"),
         calling("___beqsf2", {float_into("FF", 2), float_into("F1", 0)})},
        {"one float = itself: through the routine", value("bool_cmpeq__FL__FL__DS", "F1", "F1"),
         calling("___beqsf2", {float_into("F1", 2), float_into("F1", 0)})},
        {"one float <> itself: through the routine", value("bool_cmpne__FL__FL__DS", "F1", "F1"),
         calling("___bnesf2", {float_into("F1", 0), float_into("F1", 2)})},
        {"near float <> float: the left first", value("bool_cmpne__FL__FL__DS", "F1", "FF"),
         calling("___bnesf2", {float_into("F1", 0), float_into("FF", 2)})},
        {"far float <> float: the right first", value("bool_cmpne__FL__FL__DS", "FF", "F1"),
         calling("___bnesf2", {float_into("F1", 2), float_into("FF", 0)})},
        {"near float >= float", value("bool_cmpge__FL__FL__DS", "F1", "F2"),
         calling("___bgesf2", {float_into("F1", 0), float_into("F2", 2)})},
        {"far float <= float", value("bool_cmple__FL__FL__DS", "FF", "F2"),
         calling("___blesf2", {float_into("F2", 2), float_into("FF", 0)})},
        {"far float < float", value("bool_cmplt__FL__FL__DS", "FF", "F2"),
         calling("___bltsf2", {float_into("F2", 2), float_into("FF", 0)})},
        {"floats through two pointers are never the same",
         value("bool_cmpgt__FL__FL__DS", "[W4]", "[W4]"),
         calling("___bgtsf2", {{"Mov.d [W4],W0", "Mov.d [W4],W2"}})},
    });
}

// Here a float already sits in a register that the loads are about to write, so the order of
// loading alone cannot save it.
TEST(CompareValueText, AFloatTheFirstLoadWouldOverwriteWaitsOnTheStack) {
    symbols();
    // In the first case the left float is in W2:W3 and has to reach W0:W1, while the right one has
    // to go the opposite way. W0:W1 is pushed, W2:W3 is copied over it, and the pop puts the saved
    // float into W2:W3, leaving W15 where it began. In the second case the push has to come before
    // the word is loaded, since that load and the conversion both use W0. W4:W5 is outside both
    // pairs, so the last case needs no push.
    check({
        {"floats in each other's pairs", value("bool_cmpge__FL__FL__DS", "WREG2", "WREG0"),
         calling("___bgesf2", {{"Mov.d W0,[W15++]", "Mov.d W2,W0", "Mov.d [--W15],W2"}})},
        {"a float in W0:W1 beside a conversion", value("bool_cmplt__WD__FL__DS", "WV", "WREG0"),
         calling("___bltsf2", {{"Mov.d W0,[W15++]"}, word_wv, {"Mov.d [--W15],W2"}})},
        {"a float in W4:W5 stays where it is", value("bool_cmpge__FL__FL__DS", "WREG4", "F1"),
         calling("___bgesf2", {{"Mov.d W4,W0"}, float_into("F1", 2)})},
    });
}

} // namespace
