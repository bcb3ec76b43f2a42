// The remainder members' texts for their edge cases (the guarded divide, the masks, the
// signed routine's sign), the constant divisor 0 by member, the folds, and the refused bit
// divisors.

#include "compiler/arith/Integer_modulus.h"
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Integer_routines.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"
#include "support/Emission_fixture.h"
#include "support/Member_matrix.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A word divisor known only at run time takes the guarded divide. The dividend is copied into W1,
// where Div.U leaves its remainder; for a divisor 0 the branch to $ + 6 passes itself, Repeat and
// Div.U, two addresses each, and lands on the store, so the dividend is the result.
TEST(ModulusTexts, TheUnsignedForms) {
    emission_symbols();
    register_generator_members();
    // A power of two becomes a mask of the divisor minus 1: 8 gives 7, 64 gives 63. For 4096 the
    // mask is 0x0FFF, which keeps the low byte whole, so in place just the high byte is masked,
    // with 15. 65536 and 70000 are above every word value, so the word is its own remainder.
    check_emissions({
        {"word by word: the guarded divide, the dividend left for a divisor 0",
         member_call("MOD__WD__WD__WD", "WV", "WV", "WV"),
         {"Mov.w WV,W2", "Mov.w WV,W0", "Mov.w W0,W1", "Cp0.w W2", "Bra Z,$ + 6", "Repeat #17",
          "Div.U W0,W2", "Mov.w W1,WV"}},
        {"byte by 8 into a byte: a mask",
         member_call("MOD__BT__NM__BT", "B1", "8", "B2"),
         {"Mov.b #7,W0", "And.b B1,WREG", "Mov.b WREG,B2"}},
        {"byte by 8 in place",
         member_call("MOD__BT__NM__BT", "B1", "8", "B1"),
         {"Mov.b #7,W0", "And.b B1"}},
        {"byte in W2 by 32 into W4",
         member_call("MOD__BT__NM__WD", "WREG2", "32", "WREG4"),
         {"And.b W2,#31,W4", "Ze W4,W4"}},
        {"word in W2 by 64 into W4: the mask in W1",
         member_call("MOD__WD__NM__WD", "WREG2", "64", "WREG4"),
         {"Mov.w #63,W1", "And.w W2,W1,W4"}},
        {"word by 4096 in place: the high byte masked",
         member_call("MOD__WD__NM__WD", "WV", "4096", "WV"),
         {"Mov.b #15,W0", "And.b WVH"}},
        {"word by 65536: a copy",
         member_call("MOD__WD__NM__WD", "WV", "65536", "EDGE"),
         {"Mov.w WV,W0", "Mov.w W0,EDGE"}},
        {"word by 1", member_call("MOD__WD__NM__WD", "WV", "1", "WV"), {"Clr.w WV"}},
        {"word by 70000 into a byte: the word itself",
         member_call("MOD__WD__NM__BT", "WV", "70000", "B1"),
         {"Mov.w WV,W1", "Mov.b W1,W0", "Mov.b WREG,B1"}},
        {"100 by 7",
         member_call("MOD__NM__NM__WD", "100", "7", "WV"),
         {"Mov.w #2,W0", "Mov.w W0,WV"}},
        {"100 by 0", member_call("MOD__NM__NM__WD", "100", "0", "WV"), {"Clr.w WV"}},
        {"6 by 4 into a bit: bit 0 of 2",
         member_call("MOD__NM__NM__BI", "6", 0, "4", 0, "B1", 3),
         {"Bclr.b B1,#3"}},
    });
}

// A mask would lose the sign: -7 is 0xFFF9, and masked with 7 it gives 1, where the remainder by 8
// is -7. So the signed word by 8 divides.
TEST(ModulusTexts, TheSignedForms) {
    emission_symbols();
    register_generator_members();
    // Around the dword call the dividend's high word is kept on the stack, since its sign decides
    // the result's. Cp0.w [--W15] takes it off and tests it in one step; if it is negative, W5:W4
    // is subtracted from 0, the low word first so that its borrow reaches the high word. For
    // -2147483648 by -1 the quotient would not fit 32 signed bits, but the remainder is simply 0.
    check_emissions({
        {"word by 8 divides: the remainder keeps the dividend's sign",
         member_call("SMOD__WD__NM__WD", "WV", "8", "WV"),
         {"Mov.w #8,W2", "Mov.w WV,W0", "Repeat #17", "Div.SW W0,W2", "Mov.w W1,WV"}},
        {"dword by dword: the routine's remainder takes the dividend's sign",
         member_call("SMOD__DW__DW__DW", "DV", "DV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w DV,W0", "Mov.w DVHH,W1", "Push.w W1",
          "Call __signed__divide32_", "Cp0.w [--W15]", "Bra NN,$ + 6", "Subr.w W4,#0,W4",
          "Subbr.w W5,#0,W5", "Mov.w W4,DV", "Mov.w W5,DVHH"}},
        {"-7 by 2", member_call("SMOD__NM__NM__WD", "-7", "2", "WV"), {"Setm.w WV"}},
        {"7 by -2",
         member_call("SMOD__NM__NM__WD", "7", "-2", "WV"),
         {"Mov.w #1,W0", "Mov.w W0,WV"}},
        {"-2147483648 by -1",
         member_call("SMOD__NM__NM__DW", "-2147483648", "-1", "DV"),
         {"Clr.w DV", "Clr.w DVHH"}},
    });
}

// A constant divisor 0: most members give 0, those that divide at run time behind the guard
// (or by the routine) the dividend.
TEST(ModulusMembers, AConstantDivisorZero) {
    // The two halves are not alike: BT__NM__DW and WD__NM__BI are listed for SMOD but not for MOD,
    // so one half cannot be made from the other by changing the prefix.
    const std::set<std::string> zero = {
        "MOD__BT__NM__WR",  "MOD__BT__NM__BT",  "MOD__BT__NM__BI",  "MOD__BT__NM__WD",
        "MOD__BI__NM__DW",  "MOD__WD__NM__DW",  "MOD__WD__NM__WR",  "MOD__WD__NM__BT",
        "MOD__WD__NM__WD",  "SMOD__BT__NM__WR", "SMOD__BT__NM__BT", "SMOD__BT__NM__BI",
        "SMOD__BT__NM__WD", "SMOD__BT__NM__DW", "SMOD__BI__NM__DW", "SMOD__WD__NM__DW",
        "SMOD__WD__NM__WR", "SMOD__WD__NM__BT", "SMOD__WD__NM__BI", "SMOD__WD__NM__WD"};
    std::vector<Member_grid> grids;
    for (const bool is_signed : {false, true}) {
        const Member_family family = {Member_operation::remainder, is_signed, {"0"}, {"0"}};
        for (const Modulus_row& row :
             is_signed ? signed_integer_modulus_rows() : integer_modulus_rows()) {
            const Member_kinds k = kinds_of(row.name);
            // Keeps the members with a constant divisor and a dividend read at run time; two
            // constants are folded, and 100 by 0 is checked as text above.
            if (k.right != "NM" || k.left == "NM") continue;
            Member_grid grid;
            // Asserted, not passed over as in other grid builders: a row without a grid would drop
            // out of the test unnoticed.
            ASSERT_TRUE(member_grid(row.name, {"RAM"}, family, grid));
            grid.routines = {{"__unsigned__divide32_", {}, write_unsigned_divide32_routine},
                             {"__signed__divide32_", {}, write_signed_divide32_routine}};
            // Replaces the reference that member_grid set; members outside the list keep theirs.
            if (zero.count(std::string(row.name)) != 0)
                grid.reference = [](const Operands&) -> std::int64_t { return 0; };
            grids.push_back(std::move(grid));
        }
    }
    run_member_grids(grids);
}

TEST(ModulusErrors, ABitDivisorIsRefusedInPassThreeAndWritesNothing) {
    for (const bool is_signed : {false, true})
        for (const Modulus_row& row :
             is_signed ? signed_integer_modulus_rows() : integer_modulus_rows()) {
            const Member_kinds k = kinds_of(row.name);
            if (k.right != "BI" || k.left == "DW" || k.dest == "DW") continue;
            emission_symbols();
            passes_running = true;
            // Emptied once for each member and not between passes, so the count below covers all
            // passes so far.
            message_list.clear();
            for (int pass = 1; pass <= 4; ++pass) {
                current_pass = pass;
                asm_lines.clear();
                // The same operands serve every refused member, whatever its kinds. A WR member
                // gets an empty destination, as its result goes to W0.
                const Member_arguments a{.left = "WV",
                                         .left_bit = 0,
                                         .right = "B1",
                                         .right_bit = 2,
                                         .dest = k.dest != "WR" ? "WV" : "",
                                         .dest_bit = 0,
                                         .label = "",
                                         .mode = 0};
                call_member(row.name, a);
                EXPECT_TRUE(asm_lines.empty()) << row.name << " in pass " << pass;
                // The counts after the four passes must be 0, 0, 1, 1: pass 3 reports, and pass 4
                // does not report again.
                EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u)
                    << row.name << " in pass " << pass;
            }
            // Cleared ahead of the ASSERT, which leaves the function when it fails and would
            // otherwise leave the flag set for later tests.
            passes_running = false;
            ASSERT_EQ(message_list.size(), 1u) << row.name;
            EXPECT_NE(message_list[0].find("*** Unsupported MOdulus operation! ***"),
                      std::string::npos)
                << message_list[0];
        }
}

class ModulusProgram : public Compile_fixture, public ::testing::Test {};

TEST_F(ModulusProgram, ABitDivisorIsRefusedOnceAtItsLine) {
    prepare_installed("24FJ64GA002");
    EXPECT_FALSE(
        compile({"    Dim Nb As Byte", "    Dim Nt As Bit", "    Nb = Nb // Nt", "    Stop"}));
    const std::string report = report_bytes();
    const std::string message = "Unsupported MOdulus operation";
    // Searching again from just behind the first hit shows that the message occurs once in the
    // whole report.
    const std::size_t first = report.find(message);
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find(message, first + 1), std::string::npos) << report;
}

} // namespace
