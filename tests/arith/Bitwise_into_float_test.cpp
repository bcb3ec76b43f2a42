// The float-destination members of the bitwise and shift families: their tables against the
// dispatcher, the integer member and converter each runs, the refused members, and every member
// run over value grids in the simulator against the integer result converted to the nearest
// single.

#include "compiler/arith/Bitwise_into_float.h"
#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Compile_fixture.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Float_member_matrix.h"
#include "support/Member_matrix.h"
#include "support/Symbol_fixture.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using bitwise_into_float::Row;
using bitwise_into_float::Shape;
using bitwise_into_float::Unit;
using bitwise_into_float::Width;
using K = Operand_kind;

// Returns the table's own row, not a copy, or nullptr when no unit has the name. signed_unit is
// written only when a row is found, so callers initialise it first.
const Row* row_named(std::string_view name, bool* signed_unit = nullptr) {
    for (const Unit& unit : bitwise_into_float::units())
        for (const Row& row : unit.rows)
            if (row.name == name) {
                if (signed_unit != nullptr) *signed_unit = unit.signed_unit;
                return &row;
            }
    return nullptr;
}

// Swaps the two operand kinds in a name and keeps the operator and the destination:
// AND__WD__BI__FL becomes AND__BI__WD__FL. The fixed offsets rely on every kind being two letters,
// and the tail may be __FL, __WD or __DW.
std::string exchanged(std::string_view name) {
    const std::size_t a = name.find("__");
    return std::string(name.substr(0, a)) + "__" + std::string(name.substr(a + 6, 2)) + "__" +
           std::string(name.substr(a + 2, 2)) + std::string(name.substr(a + 8));
}

// ---- The tables ----

TEST(BitwiseIntoFloatTables, NineUnitsEachNameOnceEveryForwardToAConvertingMirror) {
    // Registration has to come first, because member_registered below asks about the names it puts
    // in place.
    register_generator_members();
    // The expected row count of each unit. They add up to the 215 distinct names checked at the
    // end: 21, six times 25 and twice 22.
    const std::map<std::string_view, std::size_t> sizes = {{"Float_and", 21},
                                                           {"Float_or", 25},
                                                           {"Float_xor", 25},
                                                           {"Float_shiftleft", 25},
                                                           {"Float_shiftright", 25},
                                                           {"Float_dig", 25},
                                                           {"Float_reverse", 25},
                                                           {"Signed_float_shiftleft", 22},
                                                           {"Signed_float_shiftright", 22}};
    // One set serves all units, so a name that appears in two different units fails just like a
    // repeat within one.
    std::set<std::string_view> names;
    ASSERT_EQ(bitwise_into_float::units().size(), sizes.size());
    for (const Unit& unit : bitwise_into_float::units()) {
        // at() throws for a unit name missing from the map, so a renamed unit fails here too.
        EXPECT_EQ(unit.rows.size(), sizes.at(unit.name)) << unit.name;
        EXPECT_EQ(unit.signed_unit, unit.name.starts_with("Signed")) << unit.name;
        for (const Row& row : unit.rows) {
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
            EXPECT_TRUE(row.name.ends_with("__FL")) << row.name;
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            // Only a forwarder has a mirror to check; rows that convert or refuse go no further.
            if (row.shape != Shape::forward) continue;
            EXPECT_EQ(std::string(row.target), exchanged(row.name)) << row.name;
            const Row* target = row_named(row.target);
            ASSERT_NE(target, nullptr) << row.name;
            // A forwarder must lead straight to a converting row, never to a second forwarder or a
            // refusal. The grids below depend on this, since they follow the target just once.
            EXPECT_EQ(target->shape, Shape::convert) << row.name;
        }
    }
    EXPECT_EQ(names.size(), 215u);
}

// Every name the dispatcher gives for integer operands into a float, and for a float shifted
// by an integer, is one of the table's members; the integer members they run exist.
TEST(BitwiseIntoFloatTables, TheDispatcherReachesAMemberForEveryFloatDestinationCell) {
    register_generator_members();
    const std::vector<K> integers = {K::B, K::C, K::T, K::W, K::D};
    for (int code : {7, 8, 9, 10, 11, 17, 18, 28, 29}) {
        for (K l : integers)
            for (K r : integers) {
                const Binary_outcome outcome = resolve_binary_operation({l, r, K::F}, code);
                // An empty member is a refusal by the dispatcher. The next test but one names the
                // refused cells; here only the names actually given must be in the table.
                if (outcome.member.empty()) continue;
                EXPECT_NE(row_named(outcome.member), nullptr)
                    << code << " " << combination_text({l, r, K::F}) << " " << outcome.member;
            }
        // With a float on the left the right operand runs over four kinds, the bit kind K::T being
        // left out.
        for (K r : {K::B, K::C, K::W, K::D}) {
            const Binary_outcome outcome = resolve_binary_operation({K::F, r, K::F}, code);
            if (outcome.member.empty()) continue;
            EXPECT_NE(row_named(outcome.member), nullptr) << outcome.member;
        }
    }
    for (const Unit& unit : bitwise_into_float::units())
        for (const Row& row : unit.rows) {
            if (row.shape != Shape::convert) continue;
            // A word-range constant and one beyond it.
            for (const char* constant : {"3", "70000"}) {
                // The same text goes into both positions, so whichever operand is a constant
                // receives it. 3 asks for the word member and 70000 for the dword member, where
                // the row's width depends on its constant.
                const auto step =
                    bitwise_into_float::integer_step(row, unit.signed_unit, constant, constant);
                EXPECT_TRUE(member_registered(step.member)) << row.name << " " << step.member;
            }
        }
}

// The dispatcher's refusals of a float destination: AND of two bytes or constants, the signed
// shifts of a byte by a word or dword and of two bits.
TEST(BitwiseIntoFloatTables, TheCellsWithoutAMemberAreRefused) {
    for (const auto& [signature, code] :
         std::vector<std::pair<Operand_combination, int>>{{{K::B, K::B, K::F}, 7},
                                                          {{K::B, K::C, K::F}, 7},
                                                          {{K::C, K::B, K::F}, 7},
                                                          {{K::C, K::C, K::F}, 7},
                                                          {{K::B, K::W, K::F}, 28},
                                                          {{K::B, K::D, K::F}, 29},
                                                          {{K::T, K::T, K::F}, 28}}) {
        // A refusal is two things at once: no member name and a nonzero error code. A missing name
        // alone would not tell the caller what to report.
        const Binary_outcome outcome = resolve_binary_operation(signature, code);
        EXPECT_TRUE(outcome.member.empty()) << outcome.member;
        EXPECT_NE(outcome.error, 0) << combination_text(signature);
    }
    // A byte or constant with a bit, word or dword takes either order.
    EXPECT_EQ(resolve_binary_operation({K::B, K::W, K::F}, 7).member, "AND__BT__WD__FL");
    EXPECT_EQ(resolve_binary_operation({K::C, K::T, K::F}, 7).member, "AND__NM__BI__FL");
    EXPECT_EQ(resolve_binary_operation({K::C, K::D, K::F}, 7).member, "AND__NM__DW__FL");
}

// The integer a member computes: a dword operand, two constants or a constant beyond the unit's
// word takes the dword member; a shift's count never widens it; digits and reversals keep
// their widths; a byte shifted or reversed by a dword runs the word member.
TEST(BitwiseIntoFloatTables, TheIntegerMemberAndItsWidth) {
    // The cases sit on both sides of each limit. An unsigned unit keeps a constant in a word from
    // 0 to 65535, so "-1" and "65536" both need the dword member. A signed unit's word runs from
    // -32768 to 32767, so there "-1" stays a word and "32768" does not.
    const struct {
        const char* member;
        const char* left;
        const char* right;
        const char* runs;
    } cases[] = {
        {"OR__BT__NM__FL", "B1", "65535", "OR__BT__NM__WD"},
        {"OR__BT__NM__FL", "B1", "65536", "OR__BT__NM__DW"},
        {"OR__BT__NM__FL", "B1", "70000", "OR__BT__NM__DW"},
        {"OR__BT__NM__FL", "B1", "0", "OR__BT__NM__WD"},
        {"OR__BT__NM__FL", "B1", "-1", "OR__BT__NM__DW"},
        {"XOR__NM__WD__FL", "4294967295", "WV", "XOR__NM__WD__DW"},
        {"AND__NM__BI__FL", "-32768", "B1", "AND__NM__BI__DW"},
        {"OR__NM__NM__FL", "1", "2", "OR__NM__NM__DW"},
        {"AND__WD__DW__FL", "WV", "DV", "AND__WD__DW__DW"},
        {"SHL__NM__BT__FL", "65535", "B1", "SHL__NM__BT__WD"},
        {"SHL__NM__BT__FL", "70000", "B1", "SHL__NM__BT__DW"},
        {"SHR__NM__WD__FL", "-1", "WV", "SHR__NM__WD__DW"},
        {"SHL__WD__NM__FL", "WV", "70000", "SHL__WD__NM__WD"},
        {"SSHL__NM__BT__FL", "32767", "B1", "SSHL__NM__BT__WD"},
        {"SSHL__NM__BT__FL", "32768", "B1", "SSHL__NM__BT__DW"},
        {"SSHR__NM__BI__FL", "-32768", "B1", "SSHR__NM__BI__WD"},
        {"SSHR__NM__BI__FL", "-32769", "B1", "SSHR__NM__BI__DW"},
        {"SSHR__NM__BI__FL", "-1", "B1", "SSHR__NM__BI__WD"},
        {"SHL__BT__DW__FL", "B1", "DV", "SHL__BT__DW__WD"},
        {"SHR__BT__DW__FL", "B1", "DV", "SHR__BT__DW__WD"},
        {"REV__BT__DW__FL", "B1", "DV", "REV__BT__DW__WD"},
        {"DIG__NM__WD__FL", "70000", "WV", "DIG__NM__WD__WD"},
        {"DIG__NM__NM__FL", "12345", "2", "DIG__NM__NM__DW"},
        {"REV__NM__BT__FL", "70000", "B1", "REV__NM__BT__WD"},
        {"SHL__DW__NM__FL", "FV", "1", "SHL__DW__NM__DW"},
    };
    for (const auto& c : cases) {
        bool signed_unit = false;
        const Row* row = row_named(c.member, &signed_unit);
        ASSERT_NE(row, nullptr) << c.member;
        // The operands are given in the order of the member's own name. Texts such as B1 or WV
        // stand for variables, whose width is already fixed by the name.
        const auto step = bitwise_into_float::integer_step(*row, signed_unit, c.left, c.right);
        EXPECT_EQ(step.member, c.runs) << c.member << "(" << c.left << ", " << c.right << ")";
        // The width flag has to agree with the last kind in the member's name, because the
        // converter is chosen by the one and the integer text comes from the other.
        EXPECT_EQ(step.dword, std::string_view(c.runs).ends_with("DW")) << c.member;
    }
}

// ---- The texts ----

void float_symbols() {
    // The symbols are added while the pass is 1 and the pass is then set to 4, the one in which
    // members write their text. FV takes four bytes from 0x880, so SW at 0x88A does not overlap
    // it.
    emission_symbols();
    current_pass = 1;
    add_test_variable("FV", type_float, 0x880);
    add_test_variable("SW", type_word, 0x88A, true);
    current_pass = 4;
}

// Packs the operands for call_member. A bit number matters only where the member's kind is BI; the
// tables pass 0 for the others.
Member_arguments arguments(const std::string& left, std::uint8_t left_bit, const std::string& right,
                           std::uint8_t right_bit, const std::string& dest) {
    Member_arguments a;
    a.left = left;
    a.left_bit = left_bit;
    a.right = right;
    a.right_bit = right_bit;
    a.dest = dest;
    return a;
}

using Converter = void (*)(const std::string&, const std::string&);

// W0 holds an unsigned unit's result.
void unsigned_word_to_float(const std::string& src, const std::string& dst) {
    // These four wrappers fix the sign argument so that each has the plain source and destination
    // shape of Converter, which lets one column of the case table hold any of them.
    convert_word_to_float(src, dst, false);
}
void unsigned_dword_to_float(const std::string& src, const std::string& dst) {
    convert_dword_to_float(src, dst, false);
}
// A signed unit's result in W0 (W0:W1) converts as signed.
void word_to_float_signed(const std::string& source, const std::string& dest) {
    convert_word_to_float_signed(source, dest, true);
}
void dword_to_float_signed(const std::string& source, const std::string& dest) {
    convert_dword_to_float_signed(source, dest, true);
}

// What a member writes is the integer member's text into W0 (W0:W1) and then the converter's.
TEST(BitwiseIntoFloatTexts, TheIntegerMemberIntoW0ThenTheConverterOfItsWidth) {
    // Each row names a float member with its operands, then what it must be equal to: the integer
    // member, whether the operands change places, the converter and the library routine that
    // converter asks for.
    const struct {
        const char* member;
        const char* left;
        std::uint8_t left_bit;
        const char* right;
        std::uint8_t right_bit;
        const char* runs; // with the operands in this order
        bool exchanged;
        Converter converter;
        const char* routine;
    } cases[] = {
        // Two constants: the dword member and the dword converter.
        {"OR__NM__NM__FL", "3", 0, "70000", 0, "OR__NM__NM__DW", false, unsigned_dword_to_float,
         "___floatuisf"},
        // A constant shifted by a byte: the word member and converter.
        {"SHL__NM__BT__FL", "300", 0, "B1", 0, "SHL__NM__BT__WD", false, unsigned_word_to_float,
         "__u16_Float32_"},
        // A byte shifted by a dword converts a word.
        {"SHL__BT__DW__FL", "B1", 0, "DV", 0, "SHL__BT__DW__WD", false, unsigned_word_to_float,
         "__u16_Float32_"},
        // A word's digit: the word is the value.
        {"DIG__WD__BT__FL", "WV", 0, "B1", 0, "DIG__WD__BT__WD", false, unsigned_word_to_float,
         "__u16_Float32_"},
        // A byte OR a constant beyond the word.
        {"OR__BT__NM__FL", "B1", 0, "70000", 0, "OR__BT__NM__DW", false, unsigned_dword_to_float,
         "___floatuisf"},
        // A forwarder runs its mirror with the operands, and the bit, exchanged.
        {"AND__WD__BI__FL", "WV", 0, "B2", 5, "AND__BI__WD__WD", true, unsigned_word_to_float,
         "__u16_Float32_"},
        {"XOR__DW__NM__FL", "DV", 0, "-1", 0, "XOR__NM__DW__DW", true, unsigned_dword_to_float,
         "___floatuisf"},
        // The signed units convert with the signed routines, whatever the declarations.
        {"SSHR__WD__NM__FL", "SW", 0, "2", 0, "SSHR__WD__NM__WD", false, word_to_float_signed,
         "__s16_Float32_"},
        {"SSHL__DW__BT__FL", "DV", 0, "B1", 0, "SSHL__DW__BT__DW", false, dword_to_float_signed,
         "___floatsisf"},
        // Unsigned units convert unsigned even when an operand is declared signed.
        {"OR__WD__NM__FL", "SW", 0, "1", 0, "OR__NM__WD__WD", true, unsigned_word_to_float,
         "__u16_Float32_"},
        // A float shifted: its bits as the dword.
        {"SHL__DW__NM__FL", "FV", 0, "1", 0, "SHL__DW__NM__DW", false, unsigned_dword_to_float,
         "___floatuisf"},
    };
    for (const auto& c : cases) {
        // The symbols are rebuilt before each of the two emissions, so that nothing left by the
        // first can change the text of the second.
        float_symbols();
        const std::vector<std::string> got = emitted([&] {
            call_member(c.member, arguments(c.left, c.left_bit, c.right, c.right_bit, "FV"));
        });
        float_symbols();
        const std::vector<std::string> expected = emitted([&] {
            // For a forwarder the bit numbers move with their operands: WV and B2 bit 5 reach
            // AND__BI__WD__WD as B2 bit 5 and then WV.
            const Member_arguments a =
                c.exchanged ? arguments(c.right, c.right_bit, c.left, c.left_bit, "WREG0")
                            : arguments(c.left, c.left_bit, c.right, c.right_bit, "WREG0");
            call_member(c.runs, a);
            c.converter("WREG0", "FV");
        });
        EXPECT_EQ(got, expected) << c.member;
        // Two empty texts would compare equal, so the member must also be shown to write
        // something.
        EXPECT_FALSE(got.empty()) << c.member;
        expect_assembled(c.member, got);
        // The conversion routine is asked for in every pass, the text written in pass 4 only.
        for (int pass = 1; pass <= 3; ++pass) {
            float_symbols();
            current_pass = pass;
            // Clearing the flags before the call makes sure that the request found afterwards
            // comes from this member in this pass and not from an earlier case.
            clear_routine_required_flags();
            asm_lines.clear();
            call_member(c.member, arguments(c.left, c.left_bit, c.right, c.right_bit, "FV"));
            EXPECT_TRUE(asm_lines.empty()) << c.member << " pass " << pass;
            EXPECT_TRUE(is_library_routine_required(c.routine)) << c.member << " pass " << pass;
        }
    }
    // The digit's own routine is asked for beside the conversion.
    float_symbols();
    current_pass = 2;
    clear_routine_required_flags();
    call_member("DIG__WD__BT__FL", arguments("WV", 0, "B1", 0, "FV"));
    EXPECT_TRUE(is_library_routine_required("_dig__16_"));
    // Literally: a word AND a word into a float.
    float_symbols();
    // DV is a dword but the member's kind is WD, so only its low word is loaded. The float leaves
    // the routine in W0:W1 and is stored as two words, the upper one at FVHH.
    EXPECT_EQ(emitted([] { call_member("AND__WD__WD__FL", arguments("WV", 0, "DV", 0, "FV")); }),
              program({"Mov.w WV,W0", "Mov.w DV,W1", "And.w W0,W1,W0", "Call __u16_Float32_",
                       "Mov.w W0,FV", "Mov.w W1,FVHH"}));
}

// The refused members write nothing and ask for nothing in any pass and report once, in pass 3.
TEST(BitwiseIntoFloatErrors, EachRefusedMemberReportsItsErrorOnceInPassThree) {
    std::size_t refused = 0;
    for (const Unit& unit : bitwise_into_float::units())
        for (const Row& row : unit.rows) {
            if (row.shape != Shape::refuse) continue;
            ++refused;
            const Member_kinds k = kinds_of(row.name);
            // The error number picks the text, and anything other than 48, 55 or 56 is taken as a
            // reversal. A refused row with some other number would therefore fail on the wrong
            // message.
            const std::string message =
                row.error == 48   ? "*** Unsupported Digit operation! ***"
                : row.error == 55 ? "*** Unsupported Shift Left operation! ***"
                : row.error == 56 ? "*** Unsupported Shift Right operation! ***"
                                  : "This type of expression not supported in REVERSE";
            // A constant slot gets "3" and any other slot gets DV or B1, whatever its kind. The
            // bit numbers 1 and 2 are passed along and matter only to a bit operand.
            expect_refused_in_pass_3(std::string(row.name), k.left == "NM" ? "3" : "DV", 1,
                                     k.right == "NM" ? "3" : "B1", 2, "FV", message);
            // Pass 4 is included, so a refused member must stay silent about routines even in the
            // pass that writes text.
            for (int pass = 1; pass <= 4; ++pass) {
                emission_symbols();
                current_pass = pass;
                clear_routine_required_flags();
                call_member(row.name, arguments(k.left == "NM" ? "3" : "DV", 1,
                                                k.right == "NM" ? "3" : "B1", 2, "FV"));
                // The four conversion routines and the four digit and reversal routines; a refusal
                // must not pull any of these into the program.
                for (const char* routine :
                     {"__u16_Float32_", "___floatuisf", "__s16_Float32_", "___floatsisf",
                      "_dig__16_", "_dig__32_", "_revbits__16", "_revbits__32"})
                    EXPECT_FALSE(is_library_routine_required(routine)) << row.name;
            }
        }
    // The total keeps the loop from passing with nothing checked, should rows change from refused
    // to another shape.
    EXPECT_EQ(refused, 32u);
}

// Joins the compiler fixture to GoogleTest, so each test has prepare_installed, compile and
// report_bytes at hand.
class BitwiseIntoFloatProgram : public Compile_fixture, public ::testing::Test {};

TEST_F(BitwiseIntoFloatProgram, ARefusedStatementIsReportedOnceAtItsLine) {
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"    F = W ? D", "Unsupported Digit operation"},
        {"    F = D ? 2", "Unsupported Digit operation"},
        {"    F = T @ 3", "This type of expression not supported in REVERSE"},
        {"    F = T << W", "Unsupported Shift Left operation"},
        {"    F = T >> 2", "Unsupported Shift Right operation"},
        {"    F = B & B", "This type of expression not supported in Bitwise And"},
        // A bit count is refused by the integer shift the member runs.
        {"    F = B << T", "Unsupported Shift Left operation"},
        {"    F = W >> T", "Unsupported Shift Right operation"},
    };
    for (const auto& c : cases) {
        // The compiler is prepared afresh for each case, so the report searched below holds only
        // this statement's messages.
        prepare_installed("24FJ64GA002");
        EXPECT_FALSE(compile({"    Dim W As Word", "    Dim D As Dword", "    Dim T As Bit",
                              "    Dim B As Byte", "    Dim F As Float", c.statement, "    Stop"}))
            << c.statement;
        const std::string report = report_bytes();
        const std::size_t first = report.find(c.message);
        ASSERT_NE(first, std::string::npos) << report;
        // The search starts again one character after the first hit, so a second report of the
        // same error is found wherever it stands.
        EXPECT_EQ(report.find(c.message, first + 1), std::string::npos) << report;
        EXPECT_NE(report.find("Error at Line [6]"), std::string::npos) << report;
    }
}

// ---- The members run ----

// The values a unit's constants take: the value a constant is, and a count of a shift, digit
// or reversal.
struct Unit_values {
    std::vector<std::string> constants;  // a constant value
    std::vector<std::string> counts;     // a constant count (right operand), if other
    std::vector<std::string> few_values; // two constants: the left
    std::vector<std::string> few_counts; // and the right
};

// The values step over the word limit, with 65535 and 65536 next to each other, because that is
// where the member changes from word to dword. The empty second list means that a constant on the
// right uses the first list as well.
const Unit_values bitwise_values = {{"0", "1", "2", "31", "255", "256", "300", "1023", "1024",
                                     "32767", "32768", "65535", "65536", "70000", "2147483648",
                                     "4294967295"},
                                    {},
                                    {"1", "255", "65535", "70000", "4294967295"},
                                    {"0", "256", "65536", "2147483648"}};

// The counts lie around 8, 16 and 32, where whole bytes or words move or nothing of the value is
// left. 32 and 33 go past the width of a dword.
const Unit_values shift_values = {
    {"1", "255", "300", "32767", "32768", "65535", "65536", "70000", "2147483648", "4294967295"},
    {"0", "1", "7", "8", "15", "16", "17", "24", "31", "32", "33"},
    {"1", "300", "70000", "4294967295"},
    {"0", "1", "16", "31", "33"}};

// A word has at most five decimal digits, at positions 0 to 4, so the count 5 asks for one past
// the top.
const Unit_values digit_values = {{"0", "9", "10", "12345", "65535", "70000"},
                                  {"0", "1", "2", "3", "4", "5"},
                                  {"12345", "65535"},
                                  {"0", "2", "4"}};

// A count n reverses n - 1 bits, so 17 covers a word and 33 a dword. 40961 is 0xA001, which is not
// its own mirror image: all 16 bits reversed give 0x8005.
const Unit_values reversal_values = {{"1", "40961", "65535", "70000", "4294967295"},
                                     {"0", "1", "5", "16", "17", "18", "33"},
                                     {"40961", "70000"},
                                     {"5", "17", "33"}};

// What the integer grid builder needs to know of an operator, together with the constants to try.
// The pointer refers to one of the four constant tables above and is never null.
struct Unit_family {
    Member_family integer;
    const Unit_values* values;
};

// Starts from the bitwise values and replaces them for shifts, digits and reversals. An operator
// that matches no line keeps the default family and the bitwise values.
Unit_family family_of(std::string_view op) {
    Member_family f;
    const Unit_values* values = &bitwise_values;
    if (op == "AND") f.operation = Member_operation::bitwise_and;
    if (op == "OR") f.operation = Member_operation::bitwise_or;
    if (op == "XOR") f.operation = Member_operation::bitwise_xor;
    if (op == "SHL" || op == "SSHL" || op == "SHR" || op == "SSHR") {
        f.operation =
            op.ends_with("SHL") ? Member_operation::shift_left : Member_operation::shift_right;
        // Only the signed right shift differs in the bits it brings in, so SSHL is described just
        // like SHL.
        f.sign_extends = op == "SSHR";
        values = &shift_values;
    }
    if (op == "DIG") {
        f.operation = Member_operation::digit;
        values = &digit_values;
    }
    if (op == "REV") {
        f.operation = Member_operation::reversal;
        values = &reversal_values;
    }
    return {f, values};
}

// Whether the integer digit or reversal member calls the 32-bit routine.
bool wide_routine(const std::string& member) {
    // A name that does not begin with DIG is looked up among the reversals. The bitwise and shift
    // names are passed in as well, find no row there and come back as false.
    const auto rows = member.starts_with("DIG") ? integer_dig_rows() : integer_reversebits_rows();
    for (const Routine_row& row : rows)
        if (row.name == member) {
            // A forwarder has no form of its own, so the answer is that of the member it leads to.
            if (row.form == Routine_form::forward) return wide_routine(std::string(row.forward_to));
            return row.form == Routine_form::wide;
        }
    return false;
}

// Gives the bit pattern of the nearest single. The integer is cut to its width before the sign is
// applied: 0xFFFF is 65535.0 (0x477FFF00) in an unsigned unit and -1.0 (0xBF800000) in a signed
// one. A dword can need rounding, as 4294967295 becomes 4294967296.0.
std::uint32_t single_bits(std::uint64_t integer, bool dword, bool signed_unit) {
    float f = 0;
    if (dword)
        f = signed_unit ? static_cast<float>(static_cast<std::int32_t>(integer & 0xFFFFFFFF))
                        : static_cast<float>(static_cast<std::uint32_t>(integer & 0xFFFFFFFF));
    else
        f = signed_unit ? static_cast<float>(static_cast<std::int16_t>(integer & 0xFFFF))
                        : static_cast<float>(static_cast<std::uint16_t>(integer & 0xFFFF));
    return std::bit_cast<std::uint32_t>(f);
}

// Whether the integer member refuses the operands (a shift by a bit into a word): the float
// member then reports that member's error, which the statements' test shows.
bool integer_member_refuses(const std::string& member) {
    // The answers are kept by name, since the same integer member is asked about once for every
    // setup.
    static std::map<std::string, bool> known;
    if (const auto at = known.find(member); at != known.end()) return at->second;
    emission_symbols();
    // A first question about a name resets the symbols and leaves passes_running set and the pass
    // at 3, so a caller must not count on its own pass or symbols afterwards.
    passes_running = true;
    message_list.clear();
    current_pass = 3;
    // The operands are the same for every member, constant kinds included. The question is only
    // whether the member refuses its kinds, which shows as a message in pass 3.
    call_member(member, arguments("WV", 1, "B1", 2, "WREG0"));
    const bool refused = !message_list.empty();
    message_list.clear();
    known[member] = refused;
    return refused;
}

// The grid of one member in one setup: the operands, places and values of the integer member's
// grid, the destination a float; the reference is the integer member's result at the width the
// member takes for the case's constants, converted to the nearest single (signed in the signed
// units). A forwarder's result is its own operands' integer result, the operators commuting.
bool float_destination_grid(const Row& row, bool signed_unit, const Member_setup& setup, bool few,
                            Member_grid& grid) {
    // False means that no grid exists for this row and setup, and the caller drops it. A refused
    // row computes nothing, and in-place setups are not tried for a float destination.
    if (row.shape == Shape::refuse || setup.in_place) return false;
    const Member_kinds k = kinds_of(row.name);
    const std::string op(row.name.substr(0, row.name.find("__")));
    const Unit_family family = family_of(op);
    // A forwarder takes its width from its mirror, the row that does the work. The dereference
    // relies on the target being in the table, which the first test checks.
    const Row& working = row.shape == Shape::forward ? *row_named(row.target) : row;
    // Only the letters FL are cut off and the underscores stay, so adding WD or DW gives the name
    // of the integer member.
    const std::string base(row.name.substr(0, row.name.size() - 2));
    // The integer grids are wanted for their operands and references only, so their destination is
    // plain RAM; the real one is set further down.
    Member_setup into_ram = setup;
    into_ram.dest = Where::ram;
    // The integer grids of the widths the member can take.
    Member_grid integer[2];
    bool has[2] = {false, false};
    for (int dword = 0; dword < 2; ++dword) {
        // A row of fixed width skips the other width's turn. A row whose width depends on its
        // constants skips neither, and both grids are built so that the reference can choose case
        // by case.
        if (working.width == (dword ? Width::word : Width::dword)) continue;
        Member_family f = family.integer;
        const std::string name = base + (dword ? "DW" : "WD");
        // The integer member that does the work is the mirror's, so a forwarder's name is
        // exchanged before asking which routine it uses or whether it refuses.
        f.wide = wide_routine(row.shape == Shape::forward ? exchanged(name) : name);
        f.constants = family.values->constants;
        f.few_constants = family.values->few_values;
        // One refusing width drops the whole grid, as the float member would report an error for
        // some of its cases and have no result to compare.
        if (integer_member_refuses(row.shape == Shape::forward ? exchanged(name) : name))
            return false;
        if (!member_grid(name, into_ram, f, integer[dword])) return false;
        has[dword] = true;
    }
    // At least one of the two exists, since a row can skip only one width and any other failure
    // has already returned.
    const Member_grid& base_grid = has[0] ? integer[0] : integer[1];
    grid = base_grid;
    grid.title = std::string(row.name) + " (" + setup.title + ")";
    // The float member also calls a conversion routine, so the routine texts taken over from the
    // integer grid are replaced by the library's.
    grid.routines = {library_routine_texts()};
    // The constants of each slot.
    const Unit_values& values = *family.values;
    const bool counts = !values.counts.empty();
    // When both operands are the same variable there is one slot to fill, and the member gets that
    // text twice.
    const std::size_t slots = setup.same ? 1 : 2;
    for (std::size_t i = 0; i < slots; ++i) {
        const std::string& kind = i == 0 ? k.left : k.right;
        if (kind != "NM") continue;
        // Two constants are crossed with each other, so they use the short lists: five by four is
        // 20 cases for the bitwise operators, where the full list against itself would be 256.
        const bool two = k.left == "NM" && k.right == "NM";
        if (i == 0)
            grid.values[i] = two ? values.few_values : values.constants;
        else
            grid.values[i] = two ? (counts ? values.few_counts : values.few_values)
                                 : (counts ? values.counts : values.constants);
        // A long list shrinks to its first, middle and last entry. The ten shift constants become
        // 1, 65535 and 4294967295, which still need both widths.
        if (few && !two && grid.values[i].size() > 4)
            grid.values[i] = {grid.values[i].front(), grid.values[i][grid.values[i].size() / 2],
                              grid.values[i].back()};
    }
    // Where the placement is what a grid tries, the variables take a few values each.
    if (few)
        for (std::size_t i = 0; i < slots; ++i) {
            // The three values are one, the top bit (with the lowest bit also set for a dword) and
            // all bits set. Bits and constants match no branch and keep the values they have.
            const Kind kind = grid.operands[i];
            if (kind == Kind::byte || kind == Kind::sbyte)
                grid.values[i] = {"1", "128", "255"};
            else if (kind == Kind::word || kind == Kind::sword || kind == Kind::wreg)
                grid.values[i] = {"1", "32768", "65535"};
            else if (kind == Kind::dword || kind == Kind::sdword || kind == Kind::dwreg)
                grid.values[i] = {"1", "2147483649", "4294967295"};
        }
    // The destination.
    switch (setup.dest) {
    // A bit's place in a word has no meaning for a float destination, so that setup is treated as
    // RAM.
    case Where::ram:
    case Where::word_bit:
        grid.dest = Kind::float32;
        grid.dest_place = "";
        break;
    case Where::far:
        grid.dest = Kind::float32;
        grid.dest_place = "far";
        break;
    case Where::pointer:
        // The integer members and the conversion routines work in W0 to W3.
        grid.dest = Kind::float32;
        grid.dest_place = "[W10]";
        break;
    // A float in registers is a pair of W registers, so the destination is declared as a dword
    // pair and compared by its bits.
    case Where::reg:
        grid.dest = Kind::dwreg;
        grid.dest_place = "";
        break;
    case Where::w0:
        grid.dest = Kind::dwreg;
        grid.dest_place = "W0";
        break;
    // W1 as a destination is not tried; the half-filled grid is thrown away by the caller.
    case Where::w1:
        return false;
    }
    std::uint8_t bits[2] = {0, 0};
    const Where wheres[2] = {setup.left, setup.right};
    // A bit operand gets the bit number that belongs to its slot and place, and the other kinds
    // get 0.
    for (std::size_t i = 0; i < 2; ++i)
        bits[i] = (i == 0 ? k.left : k.right) == "BI" ? bit_number(i, wheres[i]) : 0;
    const std::string name(row.name);
    const bool same = setup.same;
    // Everything is captured by copy, because the grid runs long after this function's locals and
    // the setup are gone. With one shared operand the text and the bit number are both used twice.
    grid.member = [=](const std::vector<std::string>& t, const std::string& dest) {
        Member_arguments a;
        a.left = t[0];
        a.left_bit = bits[0];
        a.right = same ? t[0] : t[1];
        a.right_bit = same ? bits[0] : bits[1];
        a.dest = dest;
        call_member(name, with_declared_signs(a));
    };
    // A width that was not built leaves an empty reference, which throws if called. It is not
    // reached as long as integer_step stays within the row's width.
    const Reference word_reference = has[0] ? integer[0].reference : Reference{};
    const Reference dword_reference = has[1] ? integer[1].reference : Reference{};
    const bool forward = row.shape == Shape::forward;
    const std::string left_kind = k.left, right_kind = k.right;
    // Runs once for each combination of values. Constants are turned back into text, because
    // integer_step decides the width from the text; a variable is passed as "X", its value having
    // no say in the width.
    grid.reference = [=](const Operands& v) -> std::int64_t {
        const auto text = [&](std::size_t i, const std::string& kind) {
            return kind == "NM" ? std::to_string(v[same ? 0 : i].v) : std::string("X");
        };
        const std::string l = text(0, left_kind), r = text(1, right_kind);
        // The mirror's row expects the operands the other way round, so a forwarder passes them
        // exchanged. The references below still take v as it is, because the integer grid was
        // built under the row's own name.
        const auto step = forward ? bitwise_into_float::integer_step(working, signed_unit, r, l)
                                  : bitwise_into_float::integer_step(working, signed_unit, l, r);
        const std::int64_t integer_result = step.dword ? dword_reference(v) : word_reference(v);
        return single_bits(static_cast<std::uint64_t>(integer_result), step.dword, signed_unit);
    };
    return true;
}

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups, bool few,
                                   std::string_view only_prefix = {}) {
    std::vector<Member_grid> grids;
    for (const Unit& unit : bitwise_into_float::units())
        for (const Row& row : unit.rows) {
            if (!only_prefix.empty() && !row.name.starts_with(only_prefix)) continue;
            for (const Member_setup& s : setups) {
                // A new grid for each setup, since float_destination_grid may have filled part of
                // it before returning false.
                Member_grid grid;
                if (float_destination_grid(row, unit.signed_unit, s, few, grid))
                    grids.push_back(std::move(grid));
            }
        }
    return grids;
}

TEST(BitwiseIntoFloatMembers, OperandsInRamUnsignedAndDeclaredSigned) {
    // The expected result takes its sign from the unit alone, so declaring the operands signed
    // must not change how an unsigned unit converts.
    Member_setup declared{"declared signed"};
    declared.declared_signed = true;
    run_member_grids(grids_for({{"RAM"}, declared}, false));
}

TEST(BitwiseIntoFloatMembers, OperandsInWRegistersAndFarRamIntoEveryPlace) {
    // The integer members' own grids try every placement; these show that the conversion
    // after them keeps to theirs.
    const Member_placements& p = member_placements();
    // Only selected setups of each placement are used, and with few set each operand keeps a
    // handful of values, as the places are under test here and not the arithmetic.
    run_member_grids(
        grids_for({p.registers[0], p.registers[1], p.w0_and_w1[0], p.w0_and_w1[2],
                   p.w0_destination[0], p.w0_destination[2], p.far[0], p.pointer[0], p.pointer[2],
                   p.bit_positions[0], p.bit_positions[1], p.with_itself[2]},
                  true));
}

// ---- Compiled programs ----

std::int64_t as_single(std::uint64_t integer, bool dword, bool is_signed) {
    // The bits are compared as a number, so they are widened from an unsigned type: 0xBF800000
    // stays positive and is not sign-extended.
    return single_bits(integer, dword, is_signed);
}

TEST(BitwiseIntoFloatStatements, EachOperatorIntoAFloat) {
    // Keeps the low 32 bits, so a negative value takes part in the operators as its two's
    // complement pattern.
    const auto u = [](const Value& x) { return static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF; };
    std::vector<Grid> grids = {
        {Kind::float32,
         "{L} & {R}",
         {Kind::word, Kind::byte},
         [=](const Operands& v) { return as_single(u(v[0]) & u(v[1]), false, false); }},
        {Kind::float32,
         "{L} & {R}",
         {Kind::byte, Kind::word},
         [=](const Operands& v) { return as_single(u(v[0]) & u(v[1]), false, false); }},
        {Kind::float32,
         "{L} | {R}",
         {Kind::byte, Kind::dword},
         [=](const Operands& v) { return as_single(u(v[0]) | u(v[1]), true, false); }},
        {Kind::float32,
         "{L} ^ {R}",
         {Kind::word, Kind::constant},
         [=](const Operands& v) {
             // The constant decides the width to convert. With 70000 the result has bits above bit
             // 15, and converting it as a word would lose them.
             const bool wide = u(v[1]) > 0xFFFF;
             return as_single(u(v[0]) ^ u(v[1]), wide, false);
         },
         false,
         false,
         {{}, {"255", "65535", "70000", "4294967295"}}},
        {Kind::float32,
         "{L} | {R}",
         {Kind::byte, Kind::constant},
         [=](const Operands& v) {
             const bool wide = u(v[1]) > 0xFFFF;
             return as_single(u(v[0]) | u(v[1]), wide, false);
         },
         false,
         false,
         {{}, {"1", "65536", "70000", "2147483648"}}},
        // A word shifted left loses the bits past bit 15: 40000 << 4 is 50176.0.
        {Kind::float32,
         "{L} << {R}",
         {Kind::word, Kind::constant},
         [=](const Operands& v) {
             // A count above 15 is answered with 0 without shifting, since no bit of a word is
             // left.
             return as_single(u(v[1]) > 15 ? 0 : (u(v[0]) << u(v[1])) & 0xFFFF, false, false);
         },
         false,
         false,
         {{"1", "40000", "65535"}, {"0", "1", "4", "15", "16"}}},
        {Kind::float32,
         "{L} << {R}",
         {Kind::dword, Kind::byte},
         [=](const Operands& v) {
             // 0 and 32 or more are split off before the shift: a count of 0 returns the value
             // unchanged, and from 32 on nothing is left. 16777217 shows the rounding, as a single
             // holds only 24 significant bits and gives 16777216.0.
             const std::uint64_t n = u(v[1]) & 0xFF;
             return as_single(n == 0 || n >= 32 ? (n == 0 ? u(v[0]) : 0)
                                                : (u(v[0]) << n) & 0xFFFFFFFF,
                              true, false);
         },
         false,
         false,
         {{"1", "16777217", "4294967295"}, {"0", "1", "8", "24", "31", "32"}}},
        // A signed value shifted right: the arithmetic shift, converted with its sign.
        {Kind::float32,
         "{L} >> {R}",
         {Kind::sword, Kind::constant},
         [=](const Operands& v) {
             // The stored bits are read as signed before shifting: 65534 is -2, one place to the
             // right gives -1, and the result converts to -1.0 and not to 65535.0.
             const auto s = static_cast<std::int16_t>(v[0].v);
             return as_single(static_cast<std::uint16_t>(s >> u(v[1])), false, true);
         },
         false,
         false,
         {{"1", "32768", "65535", "65534"}, {"0", "1", "2", "15"}}},
        {Kind::float32,
         "{L} >> {R}",
         {Kind::word, Kind::constant},
         [=](const Operands& v) { return as_single(u(v[0]) >> u(v[1]), false, false); },
         false,
         false,
         {{"1", "65535"}, {"0", "1", "15"}}},
        {Kind::float32,
         "{L} ? {R}",
         {Kind::word, Kind::byte},
         [=](const Operands& v) {
             // Position 0 is the lowest digit, so 12345 ? 1 divides once by ten and leaves 4. From
             // position 5 on a word has no digits and the result is 0.
             std::uint64_t value = u(v[0]);
             const std::uint64_t n = u(v[1]);
             if (n >= 5) return as_single(0, false, false);
             for (std::uint64_t i = 0; i < n; ++i) value /= 10;
             return as_single(value % 10, false, false);
         },
         false,
         false,
         {{"0", "12345", "65535"}, {"0", "1", "2", "4", "5"}}},
        // The reversal of the value's lowest n - 1 bits.
        {Kind::float32,
         "{L} @ {R}",
         {Kind::word, Kind::constant},
         [=](const Operands& v) {
             // The loop runs n - 1 times, so a count of 1 gives 0. For 40961 and a count of 5 the
             // lowest four bits, 0001, come out as 1000, which is 8.0.
             std::uint64_t value = u(v[0]), result = 0;
             for (std::uint64_t i = 1; i < u(v[1]); ++i) {
                 result = ((result << 1) | (value & 1)) & 0xFFFF;
                 // Ones enter at the top as the value moves down. The first would be read in the
                 // seventeenth round, and the largest count here, 17, makes only sixteen.
                 value = (value >> 1) | 0x8000;
             }
             return as_single(result, false, false);
         },
         false,
         false,
         {{"1", "40961", "65535"}, {"1", "5", "9", "17"}}},
        // A float shifted: its bits, as a dword, shifted and converted.
        {Kind::float32,
         "{L} << {R}",
         {Kind::float32, Kind::constant},
         [=](const Operands& v) {
             // The raw bits are shifted, not the number: 1.0 is 0x3F800000, one place to the left
             // is 0x7F000000, and the result is 2130706432.0.
             return as_single((v[0].u << u(v[1])) & 0xFFFFFFFF, true, false);
         },
         false,
         false,
         {{"0x3F800000", "0xC0490FDB"}, {"1", "4"}}},
    };
    run_grids(grids);
}

// 4294967295 reaches the members as "-1": an unsigned unit keeps its 32 bits.
TEST(BitwiseIntoFloatStatements, ALargeConstantKeepsItsThirtyTwoBits) {
    // The constants now stand in the statement itself, so only the other operand varies. In each
    // of the four statements the constant is too large for a word, and the result is converted as
    // a dword.
    const auto u = [](const Value& x) { return static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF; };
    run_grids({
        {Kind::float32,
         "{L} | 4294967295",
         {Kind::byte},
         [](const Operands&) { return as_single(0xFFFFFFFF, true, false); }},
        {Kind::float32,
         "{L} & 4294967295",
         {Kind::word},
         [=](const Operands& v) { return as_single(u(v[0]), true, false); }},
        {Kind::float32,
         "{L} | 70000",
         {Kind::byte},
         [=](const Operands& v) { return as_single(u(v[0]) | 70000, true, false); }},
        {Kind::float32,
         "70000 >> {L}",
         {Kind::byte},
         [=](const Operands& v) {
             // Counts from 32 on are answered with 0 directly, because shifting the int 70000 that
             // far is undefined in C++. A count of 3 gives 8750, and 31 gives 0 by the shift
             // itself.
             const std::uint64_t n = u(v[0]);
             return as_single(n == 0 ? 70000 : n >= 32 ? 0 : 70000 >> n, true, false);
         },
         false,
         false,
         {{"0", "1", "3", "31", "32"}}},
    });
}

} // namespace
