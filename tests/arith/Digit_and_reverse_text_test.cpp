// The digit and reversal members' texts where the text is the contract (the loads into the
// routines' registers, the call, the stores), the routine each member requests in every
// pass, and the refused members in pass 3.

#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Member_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both 16-bit routines take the value in W1 and the count or digit number in the low byte of W0,
// and leave the result in W0, so the cases differ only in loads and stores. Constants are cut to
// those widths: -1 loads as 65535, and 257 as 257 - 256 = 1. A bit destination is set first and
// then cleared unless bit 0 of W0 is set, because Btss skips the Bclr.
TEST(DigitAndReverseTexts, TheSixteenBitRoutines) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"a digit of a word into a word",
         member_call("DIG__WD__NM__WD", "WV", "3", "WV"),
         {"Mov.w WV,W1", "Mov.b #3,W0", "Call _dig__16_", "Mov.w W0,WV"}},
        {"two constants: no fold, -1 by its low 16 bits, 257 by its low byte",
         member_call("DIG__NM__NM__BT", "-1", "257", "B1"),
         {"Mov.w #65535,W1", "Mov.b #1,W0", "Call _dig__16_", "Mov.b WREG,B1"}},
        {"a byte reversed into a dword: the whole word, zero-extended",
         member_call("REV__BT__NM__DW", "B1", "17", "DV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Mov.b #17,W0", "Call _revbits__16",
          "Clr.w W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"a bit value and a bit count into a bit",
         member_call("REV__BI__BI__BI", "B1", 2, "B2", 5, "B1", 7),
         {"Clr.w W1", "Btsc.b B1,#2", "Inc.w W1,W1", "Clr.b WREG0", "Btsc.b B2,#5", "Mov.b #1,W0",
          "Call _revbits__16", "Bset.b B1,#7", "Btss.w W0,#0", "Bclr.b B1,#7"}},
        {"a dword count forwarded: its low byte",
         member_call("REV__BT__DW__WD", "B1", "DV", "WV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Mov.b DV,WREG", "Call _revbits__16",
          "Mov.w W0,WV"}},
    });
}

// The 32-bit routines take the low word in W1 and the high word in W2, with the count still in W0,
// so 70000 loads as 1 * 65536 + 4464. Wherever a pair moves up one register the high word goes
// first: copying W0 into W1 first would destroy the high word before it reached W2.
TEST(DigitAndReverseTexts, TheThirtyTwoBitRoutines) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"a digit of a constant beyond 16 bits",
         member_call("DIG__NM__BT__WD", "70000", "B1", "WV"),
         {"Mov.w #4464,W1", "Mov.w #1,W2", "Mov.b B1,WREG", "Call _dig__32_", "Mov.w W0,WV"}},
        {"a digit of a dword by a byte",
         member_call("DIG__DW__BT__BT", "DV", "B1", "B2"),
         {"Mov.w DV,W1", "Mov.w DVHH,W2", "Mov.b B1,WREG", "Call _dig__32_", "Mov.b WREG,B2"}},
        {"a dword reversed in place",
         member_call("REV__DW__DW__DW", "DV", "DV", "DV"),
         {"Mov.w DV,W1", "Mov.w DVHH,W2", "Mov.b DV,WREG", "Call _revbits__32", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"a dword in W0:W1 moves up high word first",
         member_call("REV__DW__NM__WR", "WREG0", "33"),
         {"Mov.w W1,W2", "Mov.w W0,W1", "Mov.b #33,W0", "Call _revbits__32"}},
        {"the result into W1:W2, high word first",
         member_call("REV__DW__NM__DW", "DV", "33", "WREG1"),
         {"Mov.w DV,W1", "Mov.w DVHH,W2", "Mov.b #33,W0", "Call _revbits__32", "Mov.w W1,W2",
          "Mov.w W0,W1"}},
    });
}

// The loads overwrite W0, W1 and, for a dword, W2, so an operand or pointer held there must be
// moved before the load that hits it. For the byte destination in W2 the whole word is copied to
// W6, only its low byte is replaced after the call, and the word is copied back. A WR destination
// gets no store, as the result already stands in the working registers.
TEST(DigitAndReverseTexts, OperandsAndDestinationsInTheRoutinesRegisters) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"a count in W1 waits in W3 while the value loads",
         member_call("REV__WD__BT__WD", "WREG2", "WREG1", "WV"),
         {"Mov.b W1,W3", "Ze W3,W3", "Mov.w W2,W1", "Mov.w W3,W0", "Call _revbits__16",
          "Mov.w W0,WV"}},
        {"a count in W2 of a 32-bit value waits in W3",
         member_call("REV__DW__WD__WR", "DV", "WREG2"),
         {"Mov.w W2,W3", "Mov.w DV,W1", "Mov.w DVHH,W2", "Mov.w W3,W0", "Call _revbits__32"}},
        {"a value in W0 goes to W1 before the count",
         member_call("DIG__WD__BT__WD", "WREG0", "B1", "WV"),
         {"Mov.w W0,W1", "Mov.b B1,WREG", "Call _dig__16_", "Mov.w W0,WV"}},
        {"a byte destination in W2 keeps W2's high byte",
         member_call("DIG__WD__NM__BT", "WV", "1", "WREG2"),
         {"Mov.w W2,W6", "Mov.w WV,W1", "Mov.b #1,W0", "Call _dig__16_", "Mov.b WREG,WREG6",
          "Mov.w W6,W2"}},
        {"a destination pointer in W1 moves to W6",
         member_call("DIG__WD__NM__WD", "WV", "0", "[W1]"),
         {"Mov.w W1,W6", "Mov.w WV,W1", "Mov.b #0,W0", "Call _dig__16_", "Mov.w W0,[W6]"}},
    });
}

// Each member that calls a routine asks for it in every pass, before any text; the digit of a
// constant picks its routine by the constant's range.
TEST(DigitAndReverseRoutines, RequestedInEveryPassByEachCallingMember) {
    // Builds operands to suit the member's kinds. Only a constant on the left varies; a constant
    // on the right is fixed at 3, so the tested range is that of the value and not of the count.
    const auto arguments = [](std::string_view name, const char* constant) {
        const Member_kinds k = kinds_of(name);
        const auto text = [&](const std::string& kind) -> std::string {
            // Kinds other than the four named here fall through to the constant, which is how an
            // NM value receives it.
            return kind == "BT"   ? "B1"
                   : kind == "WD" ? "WV"
                   : kind == "DW" ? "DV"
                   : kind == "BI" ? "B2"
                                  : constant;
        };
        Member_arguments a;
        a.left = text(k.left);
        a.right = k.right == "NM" ? "3" : text(k.right);
        if (k.dest != "WR") a.dest = text(k.dest);
        return a;
    };
    const struct {
        std::span<const Routine_row> rows;
        const char* narrow;
        const char* wide;
    } families[] = {{integer_dig_rows(), "_dig__16_", "_dig__32_"},
                    {integer_reversebits_rows(), "_revbits__16", "_revbits__32"}};
    // All four names are checked after each call, so a request for the wrong width or the other
    // family fails as well as a missing one.
    const char* const all[] = {"_dig__16_", "_dig__32_", "_revbits__16", "_revbits__32"};
    // The constants sit at the edges of 16 bits: 65535 and -32768 still fit, 65536 and -32769 are
    // the first that do not.
    for (const auto& family : families)
        for (const Routine_row& row : family.rows)
            for (const char* constant : {"65535", "-32768", "4294967295", "65536", "-32769"}) {
                const bool is_digit = std::string_view(family.narrow) == "_dig__16_";
                const bool constant_value = kinds_of(row.name).left == "NM";
                // A member without a constant value ignores the constant, so one round is enough
                // for it.
                if (!constant_value && std::string_view(constant) != "65535") continue;
                // 4294967295 is -1 as a signed 32-bit number.
                const bool beyond =
                    std::string_view(constant) == "65536" || std::string_view(constant) == "-32769";
                // Stays empty for a refused row. It then equals none of the four names, and the
                // check below demands that nothing was requested.
                std::string wanted;
                // A wide row wants the 32-bit routine whatever its operands are. A narrow digit
                // row switches with its constant: 65535 wants _dig__16_, 65536 wants _dig__32_. A
                // narrow reversal row keeps _revbits__16 for both.
                if (row.form == Routine_form::wide ||
                    (row.form == Routine_form::narrow && is_digit && constant_value && beyond))
                    wanted = family.wide;
                else if (row.form != Routine_form::refused)
                    wanted = family.narrow;
                // The setup and the clearing of the flags are repeated for each pass, so a request
                // made in pass 2 cannot satisfy the check in pass 3 or 4.
                for (int pass = 2; pass <= 4; ++pass) {
                    emission_symbols();
                    register_generator_members();
                    passes_running = true;
                    current_pass = pass;
                    clear_routine_required_flags();
                    call_member(row.name, arguments(row.name, constant));
                    passes_running = false;
                    for (const char* routine : all)
                        EXPECT_EQ(is_library_routine_required(routine), wanted == routine)
                            << row.name << " of " << constant << " in pass " << pass << ": "
                            << routine;
                }
            }
}

// Each refused row goes through all four passes in one setup, since what is tested is how messages
// build up from pass to pass.
TEST(DigitAndReverseErrors, TheRefusedMembersReportInPassThreeAndWriteNothing) {
    const struct {
        std::span<const Routine_row> rows;
        const char* message;
    } families[] = {{integer_dig_rows(), "*** Unsupported Digit operation! ***"},
                    {integer_reversebits_rows(), "*** Unsupported Reverse operation! ***"}};
    for (const auto& family : families)
        for (const Routine_row& row : family.rows) {
            if (row.form != Routine_form::refused) continue;
            const Member_kinds k = kinds_of(row.name);
            emission_symbols();
            register_generator_members();
            passes_running = true;
            // Cleared once per row and not per pass, unlike the text and the routine flags, so
            // that a second report in pass 4 would show in the count.
            message_list.clear();
            for (int pass = 1; pass <= 4; ++pass) {
                current_pass = pass;
                asm_lines.clear();
                clear_routine_required_flags();
                Member_arguments a;
                a.left = k.left == "NM" ? "7" : "DV";
                a.right = k.right == "NM" ? "2" : "DV";
                if (k.dest != "WR") a.dest = "WV";
                call_member(row.name, a);
                EXPECT_TRUE(asm_lines.empty()) << row.name << " in pass " << pass;
                // The expected count over the passes is 0, 0, 1, 1.
                EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u)
                    << row.name << " in pass " << pass;
                for (const char* routine :
                     {"_dig__16_", "_dig__32_", "_revbits__16", "_revbits__32"})
                    EXPECT_FALSE(is_library_routine_required(routine)) << row.name;
            }
            // Reset before the ASSERT below, which leaves the test on failure and would otherwise
            // leave the global flag set for later tests.
            passes_running = false;
            // Must be an ASSERT: the next line indexes the first message, which an empty list does
            // not have.
            ASSERT_EQ(message_list.size(), 1u) << row.name;
            EXPECT_NE(message_list[0].find(family.message), std::string::npos) << message_list[0];
        }
}

} // namespace
