// The signed division members' refusals and messages, the request of the 32-bit routine,
// the results of a constant divisor 0, and the texts where the text is the contract: the
// divide where the operands stand, the guard, the routine's call.

#include "compiler/arith/Signed_integer_divide.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Integer_routines.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Emission_fixture.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

Member_arguments arguments(const std::string& left, const std::string& right,
                           const std::string& dest = {}) {
    Member_arguments a;
    a.left = left;
    a.right = right;
    a.dest = dest;
    return a;
}

// The __WR members leave their quotient in W0, so they get no destination name; every other member
// gets the one passed in.
std::string dest_for(const std::string& name, const std::string& dest) {
    return name.ends_with("__WR") ? std::string() : dest;
}

// Each call reports its one message in pass 3 only and writes nothing in any pass.
void expect_refused(const std::string& name, const Member_arguments& a, const std::string& text) {
    emission_symbols();
    passes_running = true;
    // Cleared once, before the passes, so the size adds up over them: 0 after passes 1 and 2, 1
    // after pass 3 and still 1 after pass 4, which shows that pass 4 does not report again.
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        asm_lines.clear();
        call_member(name, a);
        EXPECT_TRUE(asm_lines.empty()) << name << " in pass " << pass;
        EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u) << name << " in pass " << pass;
    }
    // Stops unless there is exactly one message, since the next check reads element 0.
    ASSERT_EQ(message_list.size(), 1u) << name;
    EXPECT_NE(message_list[0].find(text), std::string::npos) << name << ": " << message_list[0];
}

// A row is refused when its divisor is a bit and neither its dividend nor its destination is a
// dword. Four dividend kinds (bit, byte, word, constant) by four destination kinds (W0, bit, byte,
// word) make the 16 counted below.
TEST(SignedDivideErrors, ABitDivisorIntoASixteenBitDestinationIsRefused) {
    int refused = 0;
    for (const Signed_divide_row& row : signed_integer_divide_rows()) {
        if (row.shape != Signed_divide_shape::refused) continue;
        ++refused;
        const std::string name(row.name);
        expect_refused(name, arguments("WV", "B1", dest_for(name, "WV")),
                       "*** Unsupported Divide operation! ***");
    }
    // Without the count the test would also pass on a table that has no refused row.
    EXPECT_EQ(refused, 16);
}

TEST(SignedDivideErrors, AConstantZeroIsReportedOnlyWhereNoResultIsDefined) {
    for (const char* name :
         {"SDIV__WD__NM__DW", "SDIV__DW__NM__BT", "SDIV__DW__NM__BI", "SDIV__DW__NM__WD"}) {
        // The member with a word dividend goes into a dword, the three with a dword dividend into
        // something narrower, so one flag picks both operands.
        const bool word = std::string(name).starts_with("SDIV__WD");
        expect_refused(name, arguments(word ? "WV" : "DV", "0", word ? "DV" : "WV"),
                       "Divide by zero");
    }
    // 65536 is no 0: a word divided by it is 0, without a message.
    emission_symbols();
    passes_running = true;
    message_list.clear();
    current_pass = 3;
    // Both divisors have a low word of 0: 65536 is 0x10000 and 4294901760 is 0xFFFF0000. A zero
    // test on 16 bits would report them, so it has to take all 32.
    for (const char* divisor : {"65536", "4294901760"})
        call_member("SDIV__WD__NM__DW", arguments("WV", divisor, "DV"));
    EXPECT_TRUE(message_list.empty()) << ::testing::PrintToString(message_list);
}

// A word is at most 32768 in magnitude. -32768 / 32768 is -1, so that divisor needs the 32-bit
// routine, while 65536 gives 0 for every word and -32768 still fits the 16-bit divide. As
// dividends, 70000 and 32768 lie beyond 32767 and take the routine. The destination counts too: a
// dword by 1 asks for the routine into a bit but not into a word.
TEST(SignedDivideRoutine, RequestedOnlyWhereTheQuotientNeedsIt) {
    const struct {
        const char* name;
        const char* left;
        const char* right;
        bool calls;
    } cases[] = {
        {"SDIV__WD__NM__WD", "WV", "32768", true},
        {"SDIV__WD__NM__WD", "WV", "65536", false},
        {"SDIV__WD__NM__WD", "WV", "-32768", false},
        {"SDIV__BT__NM__WD", "B1", "32768", false},
        {"SDIV__NM__BT__WR", "70000", "B1", true},
        {"SDIV__NM__BT__WR", "32767", "B1", false},
        {"SDIV__NM__WD__DW", "-32768", "WV", false},
        {"SDIV__NM__WD__DW", "32768", "WV", true},
        {"SDIV__BT__DW__BT", "B1", "DV", true},
        {"SDIV__NM__DW__WR", "5", "DV", true},
        {"SDIV__BI__DW__WD", "B1", "DV", true},
        {"SDIV__WD__DW__WD", "WV", "DV", true},
        {"SDIV__DW__WD__WD", "DV", "WV", true},
        {"SDIV__DW__NM__BI", "DV", "0", true},
        {"SDIV__DW__NM__BI", "DV", "1", true},
        {"SDIV__DW__NM__WD", "DV", "1", false},
        {"SDIV__DW__NM__DW", "DV", "0", true},
        {"SDIV__NM__NM__DW", "2147483648", "-1", false},
        {"SDIV__WD__WD__DW", "WV", "WV", false},
    };
    for (const auto& c : cases) {
        for (int pass : {1, 4}) {
            emission_symbols();
            passes_running = true;
            current_pass = pass;
            // Drops what the case before has set, so the flag read below comes from this one call.
            clear_routine_required_flags();
            // WV stands in for bit, byte and dword destinations as well, because only the flag is
            // checked here and not the lines.
            call_member(c.name, arguments(c.left, c.right, dest_for(c.name, "WV")));
            EXPECT_EQ(is_library_routine_required("__signed__divide32_"), c.calls)
                << c.name << " " << c.left << " / " << c.right << " in pass " << pass;
        }
    }
}

// Returns the call instead of making it, so that check_emissions can run it and compare the lines.
// The lambda copies only pointers, which stay valid because the arguments are string literals.
auto sdiv(const char* name, const char* left, const char* right, const char* dest = "") {
    return [=] { call_member(name, arguments(left, right, dest)); };
}

// Bra Z,$ + 6 jumps over Repeat and Div.S, so a divisor of 0 leaves the dividend in W0 as the
// result. Repeat #17 runs Div.S 18 times, as the processor's divide needs. The far divisor is read
// first because its address passes through W0, which the dividend takes afterwards.
TEST(SignedDivideTexts, WhereTheOperandsStandAndTheRoutine) {
    emission_symbols();
    // Mul.su by 1 extends the sign of the word divisor into W2:W3. 70000 is 1 * 65536 + 4464,
    // hence the halves in W1 and W0. No word reaches the magnitude of 65535, so that quotient is
    // simply cleared.
    check_emissions({
        {"W2 by 7: the constant in W3",
         sdiv("SDIV__WD__NM__WD", "WREG2", "7", "WV"),
         {"Mov.w #7,W3", "Repeat #17", "Div.S W2,W3", "Mov.w W0,WV"}},
        {"W7 by 7: the constant in W2",
         sdiv("SDIV__WD__NM__WD", "WREG7", "7", "WV"),
         {"Mov.w #7,W2", "Repeat #17", "Div.S W7,W2", "Mov.w W0,WV"}},
        {"a word by W5: the guard tests W5",
         sdiv("SDIV__WD__WD__WD", "WV", "WREG5", "WV"),
         {"Mov.w WV,W0", "Cp0.w W5", "Bra Z,$ + 6", "Repeat #17", "Div.S W0,W5", "Mov.w W0,WV"}},
        {"a word by a far word: the divisor first, through W0",
         sdiv("SDIV__WD__WD__BT", "WV", "FAR", "B1"),
         {"Mov.w #FAR,W0", "Mov.w [W0],W2", "Mov.w WV,W0", "Cp0.w W2", "Bra Z,$ + 6", "Repeat #17",
          "Div.S W0,W2", "Mov.b WREG,B1"}},
        {"a word by -1",
         sdiv("SDIV__WD__NM__WD", "WV", "-1", "WV"),
         {"Mov.w WV,W0", "Neg.w W0,W0", "Mov.w W0,WV"}},
        {"a word by 65535: no -1", sdiv("SDIV__WD__NM__WD", "WV", "65535", "WV"), {"Clr.w WV"}},
        {"a dword by a word into W0",
         sdiv("SDIV__DW__WD__WR", "DV", "WV"),
         {"Mov.w DV,W4", "Mov.w DVHH,W5", "Mov.w WV,W0", "Mul.su W0,#1,W2", "Mov.d W4,W0",
          "Call __signed__divide32_"}},
        {"70000 by a byte: the routine with the whole constant",
         sdiv("SDIV__NM__BT__WD", "70000", "B1", "WV"),
         {"Mov.w #B1,W2", "Mov.b [W2],W2", "Se W2,W2", "Asr.w W2,#15,W3", "Mov.w #4464,W0",
          "Mov.w #1,W1", "Call __signed__divide32_", "Mov.w W0,WV"}},
        {"a byte by a word into a dword: the quotient's sign fills it",
         sdiv("SDIV__BT__WD__DW", "B1", "WV", "DV"),
         {"Mov.w WV,W2", "Mov.b B1,WREG", "Se W0,W0", "Cp0.w W2", "Bra Z,$ + 6", "Repeat #17",
          "Div.S W0,W2", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
    });
}

// A constant divisor 0 run on the simulator: each member's defined result.
TEST(SignedDivideZero, AConstantZeroDivisorGivesEachMembersResult) {
    // Hands out the dividend's bits unsigned, so that a reference can mask the part its member
    // keeps: bit 0 for a bit, the low word for two constants.
    const auto dividend = [](const Operands& v) { return v[0].u; };
    const struct {
        const char* name;
        Reference expected;
    } cases[] = {
        {"SDIV__BT__NM__WR", [](const Operands&) { return 0; }},
        {"SDIV__BT__NM__WD", [](const Operands&) { return 0; }},
        {"SDIV__BT__NM__BI", [](const Operands&) { return 0; }},
        {"SDIV__WD__NM__BI", [](const Operands&) { return 1; }},
        {"SDIV__WD__NM__BT", [](const Operands&) { return 0; }},
        {"SDIV__BT__NM__DW", [](const Operands&) { return 0; }},
        {"SDIV__DW__NM__WR", [](const Operands&) { return 0; }},
        // The bit by a constant divides at run time behind the guard: the bit is kept.
        {"SDIV__BI__NM__WD", [=](const Operands& v) { return std::int64_t(dividend(v) & 1); }},
        {"SDIV__BI__NM__DW", [=](const Operands& v) { return std::int64_t(dividend(v) & 1); }},
        // The routine's quotient for 0: all ones, 1 for a negative dividend.
        {"SDIV__DW__NM__DW",
         [=](const Operands& v) -> std::int64_t {
             // Bit 31 is the dividend's sign. In 32 bits 1 is the negative of 0xFFFFFFFF, so -7
             // gives 1 and 70000 gives 4294967295.
             return (dividend(v) & 0x80000000u) != 0 ? 1 : 0xFFFFFFFF;
         }},
        // Two constants divide by 1.
        {"SDIV__NM__NM__WD", [=](const Operands& v) { return std::int64_t(dividend(v) & 0xFFFF); }},
    };
    const Member_family zero = {Member_operation::quotient, true, {"0"}, {"4294967289", "70000"}};
    std::vector<Member_grid> grids;
    for (const auto& c : cases) {
        Member_grid grid;
        // A member without a grid stops the test here instead of being left out unnoticed.
        ASSERT_TRUE(member_grid(c.name, {"RAM"}, zero, grid)) << c.name;
        const Reference expected = c.expected;
        const bool into_w0 = std::string(c.name).ends_with("__WR");
        // Division by 0 has no arithmetic answer to compare with, so the table's result is the
        // reference; in W0 only the low byte counts. The lambda holds copies because it is still
        // needed in run_member_grids, when the loop's variables are gone.
        grid.reference = [=](const Operands& v) {
            return into_w0 ? expected(v) & 0xFF : expected(v);
        };
        grid.routines = {{"__signed__divide32_", {}, write_signed_divide32_routine},
                         {"__unsigned__divide32_", {}, write_unsigned_divide32_routine}};
        // Both operands are constants here, so the divisor's values are set to 0 outright. Divided
        // by 1 and kept in a word, 70000 leaves 4464.
        if (std::string(c.name) == "SDIV__NM__NM__WD") grid.values[1] = {"0"};
        grids.push_back(std::move(grid));
    }
    run_member_grids(grids);
}

} // namespace
