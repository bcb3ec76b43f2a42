// The texts of the double remainder members where the text is the contract: the load orders
// (the divisor first, the dword dividend first where the destination is no double or WR), the
// constant divisor's zero test and its refusal, the folds, the routine and _FP_FLAGS in every
// pass that calls, and the signed twins that write the unsigned text.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Declared_signs.h"
#include "support/Double_member_texts.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

class DoubleModulusTexts : public Double_member_texts {};

// Each expected text that calls has the divisor in W4..W7 and the dividend in W0..W3 by this line,
// and takes the remainder from W0 upwards after it.
const Lines mod_call = {"Call ___moddf3"};

// Conversions deliver their double in W0 upwards, so a divisor that needs one must be converted
// and moved to W4..W7 before the dividend is loaded; the other order would overwrite the dividend.
// A dword dividend beside a double may go first, because the double is then loaded straight into
// W4..W7 and leaves W0..W3 alone.
TEST_F(DoubleModulusTexts, TheDivisorGoesFirstButADwordDividendBesideADouble) {
    // Every entry pins the whole instruction sequence, so a change of order fails even where the
    // result would be equal. Variables convert with the __u routines in both units here, while
    // registers in the signed unit take the __s ones. A WR destination ends at the conversion
    // call, with no move after it.
    check_emissions({
        {"a byte by a word into a double: the word converted into W4..W7, then the byte",
         member("MOD__BT__WD__DB", "B1", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_"},
                 into_w4,
                 {"Mov.b B1,WREG", "Call __u08_Double_"},
                 mod_call,
                 w0_into_d1})},
        {"the signed unit's own byte by a word converts both by their own signs",
         member("SMOD__BT__WD__DB", "B1", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_"},
                 into_w4,
                 {"Mov.b B1,WREG", "Call __u08_Double_"},
                 mod_call,
                 w0_into_d1})},
        {"and from registers with their signs", member("SMOD__BT__WD__DB", "WREG8", "WREG10", "D1"),
         joined({{"Mov.w W10,W0", "Call __s16_Double_"},
                 into_w4,
                 {"Mov.b WREG8,WREG", "Call __s08_Double_"},
                 mod_call,
                 w0_into_d1})},
        {"two words into a double: both converted, no integer remainder",
         member("MOD__WD__WD__DB", "WV", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_"},
                 into_w4,
                 {"Mov.w WV,W0", "Call __u16_Double_"},
                 mod_call,
                 w0_into_d1})},
        {"a dword by a double into a word: the dword converted first",
         member("MOD__DW__DB__WD", "DV", "D2", "WV"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 d2_into_w4,
                 mod_call,
                 {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"the signed twin likewise, into the unsigned word as any value goes into it",
         member("SMOD__DW__DB__WD", "DV", "D2", "WV"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 d2_into_w4,
                 mod_call,
                 {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"a dword by a double into a double: the double first",
         member("MOD__DW__DB__DB", "DV", "D2", "D1"),
         joined({d2_into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 mod_call,
                 w0_into_d1})},
        {"into WR: the double first, the remainder truncated",
         member("MOD__DW__DB__WR", "DV", "D2"),
         joined({d2_into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 mod_call,
                 {"Call ___fixunsdfsi"}})},
        {"two doubles into WR in the signed unit: truncated with the sign",
         member("SMOD__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, mod_call, {"Call ___fixdfsi"}})},
        {"a double by a float into a float: the float widened into W4..W7",
         member("MOD__DB__FL__FL", "D1", "F1", "F1"),
         joined({{"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"},
                 into_w4,
                 d1_into_w0,
                 mod_call,
                 {"Call ___truncdfsf2", "Mov.w W0,F1", "Mov.w W1,F1HH"}})},
    });
}

TEST_F(DoubleModulusTexts, AConstantDivisorOfZeroIsRefusedByEveryMember) {
    // 3.0 has the bits 0x4008000000000000: the three low words are zero and the top word 0x4008 is
    // 16392. W4 takes the lowest word and W7 the highest.
    const Lines three_into_w4 = {"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16392,W7"};
    // These are the neighbours of the refusal that must still emit code: a constant divisor other
    // than zero, and a zero constant on the left, since only the right operand is tested for zero.
    check_emissions({
        {"a double by 3: the constant into W4..W7, the double into W0..W3",
         member("MOD__DB__NM__DB", "D1", "3", "D1"),
         joined({three_into_w4, d1_into_w0, mod_call, w0_into_d1})},
        {"a float by 3 in the signed unit", member("SMOD__FL__NM__DB", "F1", "3", "D1"),
         joined({three_into_w4,
                 {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"},
                 mod_call,
                 w0_into_d1})},
        {"0 by a double: the zero dividend goes to the routine",
         member("MOD__NM__DB__DB", "0", "D2", "D1"),
         joined({d2_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #0,W3"},
                 mod_call,
                 w0_into_d1})},
    });
    // A constant zero divisor, into a double or any other kind, beside an integer or in the
    // fold, is refused once, in pass 3: nothing is written, no routine requested and no
    // _FP_FLAGS declared.
    for (const char* name :
         {"MOD__DB__NM__DB", "MOD__FL__NM__DB", "SMOD__DB__NM__DB", "SMOD__FL__NM__DB",
          "MOD__NM__NM__DB", "SMOD__NM__NM__DB", "MOD__DB__NM__WD", "SMOD__DB__NM__WR",
          "MOD__BT__NM__DB", "SMOD__WD__NM__DB"})
        for (const char* zero : {"0", "0.0", "-0"}) {
            // Members run earlier in this test may have requested ___moddf3, so the flags are
            // cleared for each name and zero; otherwise the check below could see an older
            // request.
            clear_routine_required_flags();
            // Ten members by three spellings make thirty refusals. The spellings matter: "0.0" is
            // not the text "0", and "-0" as a double has its sign bit set, so neither a plain text
            // comparison nor a test for all-zero bits would catch all three.
            expect_refused_in_pass_3(name, "QV", 0, zero, 0, "QV", "Divide by zero");
            EXPECT_FALSE(is_library_routine_required("___moddf3")) << name << " " << zero;
            EXPECT_FALSE(symbol_exists("_FP_FLAGS")) << name << " " << zero;
        }
}

// The double its 15 significant digits read back to.
double fifteen_digits(double value) {
    char text[40];
    // The rounding through text can change the last bits: 0.3 by 0.1 leaves exactly -2^-55, which
    // prints as -2.77555756156289E-17 and reads back as a slightly different double. The expected
    // bits must therefore go through the same rounding.
    std::snprintf(text, sizeof text, "%.15G", value);
    return std::strtod(text, nullptr);
}

TEST_F(DoubleModulusTexts, TwoConstantsFoldToTheNearestRemainder) {
    // Builds the store sequence for a folded double, from the highest word down to the lowest. For
    // 1.0, bits 0x3FF0000000000000, it gives Mov.w #16368,W0 and Mov.w W0,D1HHHHHH, then Clr.w of
    // D1HHHH, D1HH and D1.
    const auto high_first = [](double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        Lines lines;
        for (int k = 3; k >= 0; --k) {
            const auto word = static_cast<std::uint16_t>(bits >> (16 * k));
            // Each word above the lowest adds two H to the name, so k = 3 names D1HHHHHH and k = 0
            // plain D1.
            const std::string part = "D1" + std::string(2 * k, 'H');
            // Words of all zeros or all ones are written in place with one instruction; any other
            // value has to pass through W0.
            if (word == 0) {
                lines.push_back("Clr.w " + part);
            } else if (word == 0xFFFF) {
                lines.push_back("Setm.w " + part);
            } else {
                lines.push_back("Mov.w #" + std::to_string(word) + ",W0");
                lines.push_back("Mov.w W0," + part);
            }
        }
        return lines;
    };
    // The quotient is rounded to the nearest integer, ties to even, so these differ from a
    // truncating remainder. 7 by 2 is 3.5, rounded to 4, leaving 7 - 8 = -1; 10 by 4 is 2.5,
    // rounded to 2, leaving 10 - 8 = 2; 5.5 by 2 is 2.75, rounded to 3, leaving -0.5.
    const struct {
        const char* left;
        const char* right;
        double expected;
    } cases[] = {
        {"7", "3", 1.0},
        {"7", "2", -1.0},
        {"10", "4", 2.0},
        {"-7", "3", -1.0},
        {"5.5", "2", -0.5},
        {"2.5", "1", 0.5},
        {"0.3", "0.1", fifteen_digits(std::remainder(0.3, 0.1))},
        {"1E308", "3", fifteen_digits(std::remainder(1E308, 3.0))},
    };
    for (const auto& c : cases)
        for (const char* name : {"MOD__NM__NM__DB", "SMOD__NM__NM__DB"}) {
            clear_routine_required_flags();
            EXPECT_EQ(emitted(member(name, c.left, c.right, "D1")), program(high_first(c.expected)))
                << name << " " << c.left << " // " << c.right;
            // A fold writes only constants, so requesting the routine or declaring its flags would
            // cost the program memory for nothing.
            EXPECT_FALSE(is_library_routine_required("___moddf3")) << name;
            EXPECT_FALSE(symbol_exists("_FP_FLAGS")) << name;
        }
}

TEST_F(DoubleModulusTexts, CallingPathsRequestTheRoutineAndDeclareFpFlagsInEveryPass) {
    struct Request_case {
        const char* member;
        std::string left, right, dest;
        // False where the member never reaches the call: a constant divisor of zero, which is
        // refused, or two constants, which fold.
        bool calls;
    };
    const Request_case cases[] = {
        {"MOD__DB__DB__DB", "D1", "D2", "D1", true}, {"SMOD__BT__WD__DB", "B1", "WV", "D1", true},
        {"MOD__DW__DB__WD", "DV", "D1", "WV", true}, {"SMOD__DB__NM__DB", "D1", "3", "D1", true},
        {"MOD__DB__NM__BT", "D1", "0", "B1", false}, {"MOD__NM__NM__DB", "7", "3", "D1", false},
        {"SMOD__NM__NM__DB", "7", "0", "D1", false}, {"MOD__FL__NM__DB", "F1", "-0", "D1", false},
    };
    for (const int pass : {2, 3})
        for (const Request_case& c : cases) {
            // Calling and non-calling cases alternate, so each round has to start from a symbol
            // table without _FP_FLAGS; one left by an earlier case would fail the next case that
            // expects none.
            emission_symbols();
            // The operands are declared under pass 1, and the pass under test is set only
            // afterwards, just before the member runs. The addresses leave eight bytes for each
            // double, so D1, D2 and F1 do not overlap.
            current_pass = 1;
            add_test_variable("D1", type_double, 0x880);
            add_test_variable("D2", type_double, 0x888);
            add_test_variable("F1", type_float, 0x890);
            current_pass = pass;
            clear_routine_required_flags();
            call_operator_member(c.member, c.left, c.right, c.dest,
                                 declared_signs(c.left, c.right, c.dest));
            EXPECT_EQ(is_library_routine_required("___moddf3"), c.calls)
                << c.member << " in pass " << pass;
            EXPECT_EQ(symbol_exists("_FP_FLAGS"), c.calls) << c.member << " in pass " << pass;
            // Both names must appear together in a calling case and both be absent in the others.
            EXPECT_EQ(symbol_exists("_FP_FLAGSH"), c.calls) << c.member << " in pass " << pass;
        }
}

// Where no operand and no destination is a byte, word, dword or the working registers, a
// signed member writes what its unsigned twin writes; with an integer operand in a register,
// which the signed unit converts with its sign, or WR, the two units part; into an unsigned
// variable both convert as any value goes into it.
TEST_F(DoubleModulusTexts, SignedTwinsWithoutIntegersWriteTheUnsignedText) {
    using namespace double_frame;
    // Counts the rows marked same_code, for the check after the loop.
    int same = 0;
    for (const Double_row& row : signed_double_modulus_rows()) {
        const Member_kinds k = kinds_of_member(row.name);
        // The destination must suit the row's kind: WR takes an empty name, a byte and a bit share
        // B2, and what is left falls to the word WV.
        const std::string dest = k.dest == Kind::db   ? "D1"
                                 : k.dest == Kind::fl ? "F1"
                                 : k.dest == Kind::wr ? ""
                                 : k.dest == Kind::bt ? "B2"
                                 : k.dest == Kind::dw ? "DV"
                                 : k.dest == Kind::bi ? "B2"
                                                      : "WV";
        // The constant divisor is 3 because a zero would be refused and leave no text to compare.
        // Integers sit in registers because only there does the signed unit choose another
        // conversion, such as __s16_Double_ for __u16_Double_.
        const auto [signed_text, unsigned_text] = signed_and_twin_texts(
            row, {.right_constant = "3", .integers_in_registers = true}, dest);
        // Into an unsigned variable both units convert as any value goes into it: only the
        // integers in registers and WR tell the twins apart.
        const auto integer = [](Kind x) { return x == Kind::bt || x == Kind::wd || x == Kind::dw; };
        if (row.mark == Mark::same_code) {
            ++same;
            EXPECT_EQ(signed_text, unsigned_text) << row.name;
        } else if (integer(k.left) || integer(k.right) || k.dest == Kind::wr) {
            // The texts must differ here; equal ones would mean that the signed member had lost
            // its signed conversion, for instance ___fixdfsi into WR where the unsigned unit calls
            // ___fixunsdfsi.
            EXPECT_NE(signed_text, unsigned_text) << row.name;
        } else if (row.name != "SMOD__NM__NM__DB") {
            // What remains are rows whose only integer is a variable destination. The fold is left
            // out here; TwoConstantsFoldToTheNearestRemainder holds both of its members to one
            // text.
            EXPECT_EQ(signed_text, unsigned_text) << row.name;
        }
    }
    // The fixed count guards the marks themselves: a row that lost same_code could slip into the
    // last branch, where equal texts still pass, and only this number would show it.
    EXPECT_EQ(same, 23);
}

} // namespace
