// The text the dword compare-and-branch members write: a few members of each shape, the
// constant forms at their thresholds, the relations settled while compiling, the loads
// reordered where an operand stands in the scratch registers, and the comment lines.

#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Builds a deferred call: nothing is emitted until the returned function is run. The arguments are
// captured by value, so it may outlive the strings it was made from. Each bit number travels
// beside its own operand.
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "L") {
    return [=] {
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, label});
    };
}
// For operands that are not bits; both bit numbers are passed as 0.
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right, const std::string& label = "L") {
    return branch(member, left, 0, right, 0, label);
}

// DV is a dword in near RAM, FD one in far RAM; B1 a byte, WV a word, FAR a far word.
TEST(DwordCompareText, OneMemberOfEachShape) {
    emission_symbols();
    // The narrower operand is widened with zeros to a register pair, then the low words are
    // subtracted with Sub and the high words with Subb, which takes in the borrow. Subb can clear
    // Z but not set it, so Bra Z needs both words equal. Writing to [W15] discards the difference
    // at the top of the stack. The dword-above-word case needs only the final borrow: for word
    // 65535 and dword 65536 the low words give no borrow, but 0 - 1 in the high words does, and
    // Bra NC branches.
    check_emissions({
        {"byte against dword",
         branch("CMPEQ__BT__DW__DS", "B1", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Ze W0,W0", "Mov.w #0,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        {"byte loaded first",
         branch("CMPLE__BT__DW__DS", "B1", "DV"),
         {"Mov.b B1,WREG", "Ze W0,W2", "Mov.w #0,W3", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra LEU,L"}},
        {"bit against dword",
         branch("CMPGE__BI__DW__DS", "B1", 3, "DV", 0),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0",
          "And.w W0,#1,W0", "Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra GEU,L"}},
        {"dword against word",
         branch("CMPGE__DW__WD__DS", "DV", "WV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Mov.w #0,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra LEU,L"}},
        {"dword above word",
         branch("CMPGT__DW__WD__DS", "DV", "WV"),
         {"Mov.w WV,W0", "Mul.uu W0,#1,W2", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,W0",
          "Subb.w W3,W1,W0", "Bra NC,L"}},
        {"dword against far dword",
         branch("CMPLT__DW__DW__DS", "DV", "FD"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w FD,W0", "Mov.w FDHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LTU,L"}},
        {"a dword with itself",
         branch("CMPEQ__DW__DW__DS", "DV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra Z,L"}},
        {"far word against far dword",
         branch("CMPEQ__WD__DW__DS", "FAR", "FD"),
         {"Mov.w FD,W2", "Mov.w FDHH,W3", "Mov.w #FAR,W0", "Mov.w [W0],W0", "Mov.w #0,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra Z,L"}},
    });
}

// The constant forms by the constant's value: the subtract's literal up to 31, one word
// load up to 65535, two above; v > d and d >= v compare with v - 1, the form still chosen by v.
TEST(DwordCompareText, TheConstantFormsAtTheirThresholds) {
    emission_symbols();
    // A literal needs no register, so the dword can be loaded into W0:W1.
    const Lines short_load = {"Mov.w DV,W0", "Mov.w DVHH,W1"};
    // Here the dword goes to W2:W3, which leaves W0, and W1 where needed, for the constant.
    const Lines wide_load = {"Mov.w DV,W2", "Mov.w DVHH,W3"};
    // Takes the load lines by value, so the shared lists stay unchanged from case to case.
    const auto with = [](Lines first, const Lines& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    // The high word is still compared, against literal 0. With 32 and a dword of 65568 the low
    // words are equal, but the high word 1 clears Z, so the two do not count as equal.
    const auto word_form = [&](const std::string& k, const std::string& bra) {
        return with(wide_load,
                    {"Mov.w #" + k + ",W0", "Sub.w W2,W0,[W15]", "Subb.w W3,#0,[W15]", bra});
    };
    // The constant is given as its two 16-bit halves: 70000 is 1 * 65536 + 4464, so low is 4464
    // and high is 1.
    const auto dword_form = [&](const std::string& low, const std::string& high,
                                const std::string& bra) {
        return with(wide_load, {"Mov.w #" + low + ",W0", "Mov.w #" + high + ",W1",
                                "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", bra});
    };
    // With 32 > d the compared value is 31, which would fit the literal, yet the word form is
    // expected because 32 chose it. In the same way d >= 65536 loads the halves 65535 and 0. The
    // relations 0 >= d and d > 70000 compare with the constant itself. A negative text stands for
    // its two's complement, so -1 gives 65535 in both halves.
    check_emissions({
        {"= 31", branch("CMPEQ__NM__DW__DS", "31", "DV"),
         with(short_load, {"Sub.w W0,#31,[W15]", "Subb.w W1,#0,[W15]", "Bra Z,L"})},
        {"= 32", branch("CMPEQ__NM__DW__DS", "32", "DV"), word_form("32", "Bra Z,L")},
        {"<> 65535", branch("CMPNE__NM__DW__DS", "65535", "DV"), word_form("65535", "Bra NZ,L")},
        {"= 65536", branch("CMPEQ__NM__DW__DS", "65536", "DV"), dword_form("0", "1", "Bra Z,L")},
        {"= -1", branch("CMPEQ__NM__DW__DS", "-1", "DV"), dword_form("65535", "65535", "Bra Z,L")},
        {"= -2147483648", branch("CMPEQ__NM__DW__DS", "-2147483648", "DV"),
         dword_form("0", "32768", "Bra Z,L")},
        {"d >= 65536", branch("CMPGE__DW__NM__DS", "DV", "65536"),
         dword_form("65535", "0", "Bra GTU,L")},
        {"d >= 32", branch("CMPGE__DW__NM__DS", "DV", "32"), word_form("31", "Bra GTU,L")},
        {"d >= 1", branch("CMPGE__DW__NM__DS", "DV", "1"),
         with(short_load, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra GTU,L"})},
        {"32 > d", branch("CMPGT__NM__DW__DS", "32", "DV"), word_form("31", "Bra LEU,L")},
        {"4294967295 >= d", branch("CMPGE__NM__DW__DS", "4294967295", "DV"),
         dword_form("65535", "65535", "Bra LEU,L")},
        {"d > 70000", branch("CMPGT__DW__NM__DS", "DV", "70000"),
         dword_form("4464", "1", "Bra GTU,L")},
        {"0 >= d", branch("CMPGE__NM__DW__DS", "0", "DV"),
         with(short_load, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LEU,L"})},
        {"d > 0", branch("CMPGT__DW__NM__DS", "DV", "0"),
         with(short_load, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra GTU,L"})},
        {"d = $10", branch("CMPEQ__DW__NM__DS", "DV", "$10"),
         with(short_load, {"Sub.w W0,#16,[W15]", "Subb.w W1,#0,[W15]", "Bra Z,L"})},
    });
}

// No dword is below 0, every one is at least 0; = and <> with a constant that no dword holds,
// signed or unsigned, are known too. Nothing but "Goto" or no line at all.
TEST(DwordCompareText, RelationsSettledWhileCompiling) {
    emission_symbols();
    // For v = 0 the usual v - 1 would wrap to 4294967295, and 0 > d would become d <= 4294967295,
    // true for every dword. Likewise the low 32 bits of 4294967296 are 0, so a truncated
    // comparison would wrongly match a dword of 0. The forwarded cases reach the same result
    // through their callee: d < 0 becomes 0 > d and emits nothing.
    check_emissions({
        {"0 > d", branch("CMPGT__NM__DW__DS", "0", "DV"), {}},
        {"d < 0", branch("CMPLT__DW__NM__DS", "DV", "0"), {}},
        {"d >= 0", branch("CMPGE__DW__NM__DS", "DV", "0"), {"Goto L"}},
        {"0 <= d", branch("CMPLE__NM__DW__DS", "0", "DV"), {"Goto L"}},
        {"= 4294967296", branch("CMPEQ__NM__DW__DS", "4294967296", "DV"), {}},
        {"<> 4294967296", branch("CMPNE__NM__DW__DS", "4294967296", "DV"), {"Goto L"}},
        {"= -2147483649", branch("CMPEQ__DW__NM__DS", "DV", "-2147483649"), {}},
        {"<> -2147483649", branch("CMPNE__DW__NM__DS", "DV", "-2147483649"), {"Goto L"}},
        {"<> 99999999999999", branch("CMPNE__NM__DW__DS", "99999999999999", "W0"), {"Goto L"}},
    });
}

// An operand in W0 to W3, or reached through one of them, is read before its register is
// loaded, and a dword already in a scratch pair is compared where it stands.
TEST(DwordCompareText, LoadsOrderedAroundTheScratchRegisters) {
    emission_symbols();
    // A dword in W0:W1 is first copied to W2:W3 when W0 is needed for the word or for a far
    // address; loading W0 earlier would destroy its low half. A load may overwrite its own
    // pointer, as Mov.d [W1],W0 does, because the address is no longer needed afterwards.
    // Whichever pair holds which operand, the subtraction keeps its direction, so the branch
    // condition stays the one the row names.
    check_emissions({
        {"both dwords in the scratch pairs",
         branch("CMPEQ__DW__DW__DS", "W0", "W2"),
         {"Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        {"the pairs the other way round",
         branch("CMPGT__DW__DW__DS", "W2", "W0"),
         {"Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra GTU,L"}},
        {"dword in W0:W1 above a word",
         branch("CMPGT__DW__WD__DS", "W0", "WV"),
         {"Mov.d W0,W2", "Mov.w WV,W0", "Mov.w #0,W1", "Sub.w W0,W2,W0", "Subb.w W1,W3,W0",
          "Bra NC,L"}},
        {"far byte against W0:W1",
         branch("CMPLE__BT__DW__DS", "FARB", "W0"),
         {"Mov.d W0,W2", "Mov.w #FARB,W0", "Mov.b [W0],W0", "Ze W0,W0", "Mov.w #0,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LEU,L"}},
        {"byte through W2 against W0:W1",
         branch("CMPEQ__BT__DW__DS", "[W2]", "W0"),
         {"Mov.b [W2],W2", "Ze W2,W2", "Mov.w #0,W3", "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]",
          "Bra Z,L"}},
        {"dword through W2 against one through W1",
         branch("CMPNE__DW__DW__DS", "[W1]", "[W2]"),
         {"Mov.d [W1],W0", "Mov.d [W2],W2", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra NZ,L"}},
    });
}

// A forwarding member writes its own comment line and then its callee's, with the operands
// exchanged.
TEST(DwordCompareText, CommentLinesOfAMemberAndOfAMirroredOne) {
    emission_symbols();
    show_expression_parts = 1;
    const Lines word = emitted(branch("CMPLT__DW__WD__DS", "DV", "WV"));
    // Guards the begin() + 2 below, which needs at least two lines.
    ASSERT_GE(word.size(), 2u);
    EXPECT_EQ(Lines(word.begin(), word.begin() + 2),
              (Lines{"; cmplt__dw__wd__ds dv,wv,l", "; cmpgt__wd__dw__ds wv,dv,l"}));
    // The bit number has to move with its operand: b1,5 is second in the first line and first in
    // the second.
    const Lines bit = emitted(branch("CMPLT__DW__BI__DS", "DV", 0, "B1", 5));
    ASSERT_GE(bit.size(), 2u);
    EXPECT_EQ(Lines(bit.begin(), bit.begin() + 2),
              (Lines{"; cmplt__dw__bi__ds dv,b1,5,l", "; cmpgt__bi__dw__ds b1,5,dv,l"}));
    // This member does its own work, so there is a single comment line, and it appears even though
    // the comparison is settled while compiling.
    EXPECT_EQ(emitted(branch("CMPGE__DW__NM__DS", "DV", "0")),
              (Lines{"; cmpge__dw__nm__ds dv,0,l", "    goto l"}));
    // The setting is global and would otherwise carry over into later emissions.
    show_expression_parts = 0;
    // Without comments, seven instructions remain: four loads, two subtractions and the branch.
    EXPECT_EQ(emitted(branch("CMPLT__DW__WD__DS", "DV", "WV")).size(), 7u);
}

} // namespace
