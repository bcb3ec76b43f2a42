// The dword division members' table, the texts that are their contract (the shortcuts for
// constant divisors, the two-step division, the routine's call and its request), and the
// "Divide by zero" of a constant divisor 0.

#include "compiler/arith/Integer_divide_dword.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Compile_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using K = Operand_kind;
using S = Divide_dword_shape;

Member_arguments arguments(const std::string& left, const std::string& right,
                           const std::string& dest, std::uint8_t dest_bit = 0) {
    Member_arguments a;
    a.left = left;
    a.right = right;
    a.dest = dest;
    a.dest_bit = dest_bit;
    return a;
}

// Runs the member by its table name with the operands as text. Bit numbers other than dest_bit
// keep the defaults of Member_arguments, and an empty dest is what the __WR members are called
// with.
void call(const char* name, const std::string& left, const std::string& right,
          const std::string& dest, std::uint8_t dest_bit = 0) {
    call_member(name, arguments(left, right, dest, dest_bit));
}

// Linear search by exact name, nullptr when no row has it. The result points into the table that
// divide_dword_rows() hands out, so it is good only as long as that table lives.
const Divide_dword_row* row_named(std::string_view name) {
    for (const Divide_dword_row& row : divide_dword_rows())
        if (row.name == name) return &row;
    return nullptr;
}

TEST(DivideDwordTable, OneRowPerMemberNamedByItsKinds) {
    emission_symbols();
    // The exact count makes a dropped or added row fail here, even when every remaining row is
    // consistent in itself.
    EXPECT_EQ(divide_dword_rows().size(), 61u);
    std::set<std::string_view> names;
    for (const Divide_dword_row& row : divide_dword_rows()) {
        // The name is rebuilt from the row's three kinds in the order left, right, destination, as
        // in DIV__DW__NM__BI, so a row whose kinds disagree with its name fails.
        const std::string name = "DIV__" + std::string(kind_abbreviation(row.left)) + "__" +
                                 std::string(kind_abbreviation(row.right)) + "__" +
                                 std::string(kind_abbreviation(row.dest));
        EXPECT_EQ(row.name, name);
        // A row belongs in this table only if an operand or the destination is K::D.
        EXPECT_TRUE(row.left == K::D || row.right == K::D || row.dest == K::D) << row.name;
        // insert() gives false in .second for a name already in the set, which is how a duplicate
        // row shows.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(member_registered(row.name)) << row.name;
    }
    struct Expected {
        const char* name;
        S shape;
    };
    // The former forwarders divide by the whole dword now.
    const Expected some[] = {
        {"DIV__BT__DW__WR", S::library},
        {"DIV__NM__DW__WR", S::constant_dividend},
        {"DIV__WD__DW__WD", S::library},
        {"DIV__BI__DW__WD", S::library},
        {"DIV__BT__BT__DW", S::guarded16_byte_by_address},
        {"DIV__WD__NM__DW", S::constant_divisor16},
        {"DIV__BI__NM__DW", S::guarded_constant_divisor16},
        {"DIV__NM__NM__DW", S::fold},
        {"DIV__DW__WD__DW", S::two_step},
        {"DIV__DW__NM__WR", S::working_constant_divisor},
        {"DIV__DW__NM__BI", S::constant_divisor},
    };
    for (const Expected& e : some) {
        const Divide_dword_row* row = row_named(e.name);
        // An ASSERT rather than an EXPECT: a missing row must end the test before row->shape is
        // read through a null pointer.
        ASSERT_NE(row, nullptr) << e.name;
        EXPECT_EQ(row->shape, e.shape) << e.name;
    }
}

// A power of two shifts the dword across its two words. By 2, Lsr drops the high word's bit 0 into
// the carry and Rrc takes it in at the top of the low word, so the high word must go first. By
// 2048 = 2^11, the low word becomes (high << 5) | (low >> 11), built before the high word itself
// is shifted by 11.
TEST(DivideDwordText, ConstantDivisorShortcutsAndTheRoutine) {
    emission_symbols();
    // By 256 each byte moves down one place, lowest first, so that none is overwritten before it
    // is read: 0x12345678 becomes 0x00123456. For the routine the constant is split into W2 (low)
    // and W3 (high): 70000 = 1 * 65536 + 4464. The destination matters too: 2048 is shifted into a
    // dword but goes to the routine for a word.
    check_emissions({
        {"by 1: one move",
         [] { call("DIV__DW__NM__DW", "DV", "1", "FD"); },
         {"Mov.w DV,W0", "Mov.w #FD,W1", "Mov.w W0,[W1]", "Mov.w DVHH,W0", "Mov.w #FDHH,W1",
          "Mov.w W0,[W1]"}},
        {"by 2",
         [] { call("DIV__DW__NM__DW", "DV", "2", "DV"); },
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Lsr.w W1,W1", "Rrc W0,W0", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"by 2048",
         [] { call("DIV__DW__NM__DW", "DV", "2048", "DV"); },
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Sl.w W1,#5,W2", "Lsr.w W0,#11,W0", "Ior.w W2,W0,W0",
          "Lsr.w W1,#11,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"by 256: part moves",
         [] { call("DIV__DW__NM__DW", "DV", "256", "DV"); },
         {"Mov.b DVH,WREG", "Mov.b WREG,DV", "Mov.b DVHH,WREG", "Mov.b WREG,DVH",
          "Mov.b DVHHH,WREG", "Ze W0,W0", "Mov.w W0,DVHH"}},
        {"by 65536: a word move",
         [] { call("DIV__DW__NM__DW", "DV", "65536", "DV"); },
         {"Mov.w DVHH,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"by 131072: the routine",
         [] { call("DIV__DW__NM__DW", "DV", "131072", "DV"); },
         {"Mov.w #0,W2", "Mov.w #2,W3", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "Call __unsigned__divide32_", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"into a word, 2048 is past the shortcuts",
         [] { call("DIV__DW__NM__WD", "DV", "2048", "WV"); },
         {"Mov.w #2048,W2", "Mov.w #0,W3", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "Call __unsigned__divide32_", "Mov.w W0,WV"}},
        {"into the working registers",
         [] { call("DIV__DW__NM__WR", "DV", "70000", ""); },
         {"Mov.w DVHH,W1", "Mov.w DV,W0", "Mov.w #4464,W2", "Mov.w #1,W3",
          "Call __unsigned__divide32_"}},
        {"into the working registers by 0",
         [] { call("DIV__DW__NM__WR", "DV", "0", ""); },
         {"Mov.b #0,W0"}},
    });
}

// Long division in base 65536: the high word is divided first, and its remainder stays in W1 as
// the upper half of the second dividend. For 327683 / 2 the high word 5 gives 2 remainder 1, then
// 65539 / 2 gives 32769, together 2 * 65536 + 32769 = 163841. The remainder is below the divisor,
// so the second quotient fits 16 bits. A divisor 0 branches to 1: and sets both words to all ones.
TEST(DivideDwordText, TwoStepDivisionTestsTheDivisor) {
    emission_symbols();
    // The two steps use W2 for the divisor and W3 for the dividend's low word. A dividend already
    // in W2:W3 would be overwritten by those loads, so it is moved to W0:W1 and the routine
    // divides.
    check_emissions({
        {"RAM operands",
         [] { call("DIV__DW__WD__DW", "DV", "WV", "DV"); },
         {"Mov.w WV,W2", "Mov.w DVHH,W1", "Mov.w DV,W3", "Cp0.w W2", "Bra Z,1f", "Repeat #17",
          "Div.u W1,W2", "Exch W0,W3", "Repeat #17", "Div.ud W0,W2", "Bra 2f", "1:", "Setm.w W0",
          "Setm.w W3", "2:", "Mov.w W0,DV", "Mov.w W3,DVHH"}},
        {"a dividend in W2:W3 takes the routine",
         [] { call("DIV__DW__WD__DW", "WREG2", "WV", "DV"); },
         {"Mov.d W2,W0", "Mov.w WV,W2", "Mov.w #0,W3", "Call __unsigned__divide32_", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
    });
}

// The quotient of a 16-bit dividend fits one word, so a dword destination has its high word
// cleared. With a divisor 0, Bra Z,$ + 6 jumps over Repeat and Div.U, and the dividend left in W0
// is stored as the result.
TEST(DivideDwordText, FormsOfTheSixteenBitDivide) {
    emission_symbols();
    // A constant divisor above 65535 exceeds any word or bit dividend, so the quotient is 0
    // without a divide. Byte loads from RAM go through WREG, which is W0; a dividend needed there
    // later has to wait on the stack until the divisor has reached W2.
    check_emissions({
        {"a byte divisor read through its address",
         [] { call("DIV__BT__BT__DW", "B1", "B2", "DV"); },
         {"Mov.b B1,WREG", "Mov.w #2130,W1", "Mov.b [W1],W1", "Ze W0,W0", "Ze W1,W2", "Cp0.w W2",
          "Bra Z,$ + 6", "Repeat #17", "Div.U W0,W2", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"a word by a constant, unguarded",
         [] { call("DIV__WD__NM__DW", "WV", "10", "DV"); },
         {"Mov.w #10,W2", "Mov.w WV,W0", "Repeat #17", "Div.U W0,W2", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"a word by 65536 is 0",
         [] { call("DIV__WD__NM__DW", "WV", "65536", "DV"); },
         {"Clr.w DV", "Clr.w DVHH"}},
        {"a bit by 70000 is 0",
         [] { call("DIV__BI__NM__DW", "B1", "70000", "DV"); },
         {"Clr.w DV", "Clr.w DVHH"}},
        {"operands in each other's places are exchanged",
         [] { call("DIV__WD__WD__DW", "WREG2", "WREG0", "DV"); },
         {"Exch W0,W2", "Cp0.w W2", "Bra Z,$ + 6", "Repeat #17", "Div.U W0,W2", "Mov.w W0,DV",
          "Clr.w DVHH"}},
        {"a dividend in W2 waits on the stack while a byte divisor passes through W0",
         [] { call("DIV__WD__BT__DW", "WREG2", "B1", "DV"); },
         {"Mov.w W2,W0", "Push.w W0", "Mov.b B1,WREG", "Ze W0,W2", "Pop.w W0", "Cp0.w W2",
          "Bra Z,$ + 6", "Repeat #17", "Div.U W0,W2", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"a byte by a dword divides by the whole dword",
         [] { call("DIV__BT__DW__WD", "B1", "DV", "WV"); },
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Ze W0,W0", "Mov.w #0,W1",
          "Call __unsigned__divide32_", "Mov.w W0,WV"}},
    });
}

TEST(DivideDwordText, TheRoutineIsRequestedOnlyWhereItIsCalled) {
    struct Case {
        const char* member;
        const char* left;
        const char* right;
        bool requested;
    };
    // Pairs of cases differ only in the constant: DV / 1 is a move but DV / 3 needs the routine,
    // and 0 / DV is settled without dividing but 5 / DV is not. The same member can therefore
    // request the routine or not, depending on its operand.
    const Case cases[] = {
        {"DIV__DW__NM__BI", "DV", "1", false},  {"DIV__DW__NM__BI", "DV", "3", true},
        {"DIV__NM__DW__DW", "0", "DV", false},  {"DIV__NM__DW__DW", "5", "DV", true},
        {"DIV__DW__NM__DW", "DV", "4", false},  {"DIV__WD__WD__DW", "WV", "WV", false},
        {"DIV__DW__WD__DW", "DV", "WV", false}, {"DIV__NM__NM__DW", "7", "0", false},
        {"DIV__DW__BT__DW", "DV", "B1", true},
    };
    for (const Case& c : cases) {
        emission_symbols();
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            // Cleared before every call, so that a request made in one pass cannot satisfy the
            // check of the next: the member has to ask again in each pass.
            clear_routine_required_flags();
            // The bit destination is B2, the others are written to DV. The std::string makes ==
            // compare the characters; two const char* would compare addresses.
            call(c.member, c.left, c.right,
                 c.member == std::string("DIV__DW__NM__BI") ? "B2" : "DV");
            EXPECT_EQ(is_library_routine_required("__unsigned__divide32_"), c.requested)
                << c.member << " " << c.left << " / " << c.right << " in pass " << pass;
        }
    }
}

TEST(DivideDwordText, ConstantZeroDivisorsAreReportedInPassThree) {
    // DIV__DW__NM__WR is left out because it settles a constant 0 differently: the shortcut test
    // above expects it to emit Mov.b #0,W0.
    const char* const members[] = {"DIV__DW__NM__BT", "DIV__DW__NM__BI", "DIV__DW__NM__WD",
                                   "DIV__DW__NM__DW", "DIV__WD__NM__DW"};
    for (const char* member : members) {
        emission_symbols();
        passes_running = true;
        // Skips the five characters of "DIV__" and takes the left kind's two letters:
        // DIV__WD__NM__DW gives "WD" and so the word variable, the rest the dword.
        const std::string left = std::string(member).substr(5, 2) == "WD" ? "WV" : "DV";
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            clear_routine_required_flags();
            // Emptied per pass, whereas message_list is left to collect over all four, so the
            // single message expected below means that the passes together report once.
            asm_lines.clear();
            call(member, left, "0", "B2");
            EXPECT_TRUE(asm_lines.empty()) << member;
            EXPECT_FALSE(is_library_routine_required("__unsigned__divide32_")) << member;
        }
        // Must hold before message_list[0] is read, since indexing an empty list is undefined.
        ASSERT_EQ(message_list.size(), 1u) << member;
        EXPECT_NE(message_list[0].find("*** Divide by zero! ***"), std::string::npos)
            << message_list[0];
    }
}

} // namespace

namespace {

class DivideDwordProgram : public Compile_fixture, public ::testing::Test {};

// Counts lines that contain the text, not occurrences: a line holding it twice counts once, and
// any longer line containing it counts too.
int count_of(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// Three divisions that need the routine, one that does not: the routine stands once, global.
TEST_F(DivideDwordProgram, TheRoutineIsWrittenOnceBehindItsCalls) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Dd As Dword", "    Dim Wd As Word", "    Dim Bq As Byte",
                 "    Wd = Wd / Dd", "    Dd = Dd / 7", "    Bq = Dd / Dd", "    Dd = Dd / 4"}));
    const std::vector<std::string> lines = asm_file_lines();
    // The three texts keep apart what the bare routine name would lump together: the call by its
    // mnemonic, the declaration by .global, the label by its colon.
    EXPECT_EQ(count_of(lines, "    Call __unsigned__divide32_"), 3);
    EXPECT_EQ(count_of(lines, ".global __unsigned__divide32_"), 1);
    EXPECT_EQ(count_of(lines, "__unsigned__divide32_:"), 1);
}

// Each statement takes a path without the routine: a word move for 65536, the 16-bit divide for
// two words, the two-step division for a dword by a word.
TEST_F(DivideDwordProgram, WithoutADivisionThatNeedsItNoRoutine) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(compile({"    Dim Dd As Dword", "    Dim Wd As Word", "    Dd = Dd / 65536",
                         "    Dd = Wd / Wd", "    Dd = Dd / Wd"}));
    // Searched by the bare name, so a call, a .global line or a label would each break the zero.
    EXPECT_EQ(count_of(asm_file_lines(), "__unsigned__divide32_"), 0);
}

} // namespace
