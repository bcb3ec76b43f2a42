// The compare-and-branch members with a float side, by their texts (Float_compare_run_test
// runs them): the table, the direct form of each operand kind on each side, the placements
// where a register or a far address changes the order, the zero forms, one variable on both
// sides, the mirrors' comment lines, the entry each mode calls, and the required flags of the
// entries.

#include "compiler/compare/Branch_compare.h"
#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/compare/Compare_float.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The fixture's operands and three floats: F1 and F2 near, FF far.
void symbols() {
    // The operands come first, because the members read their type, address and sign by name when
    // they emit. Every test here calls this before its first emission, so each starts from the
    // same pass, optimiser level and comment setting whatever an earlier test left in these
    // globals.
    emission_symbols();
    // Variables are declared in pass 1 and the texts are then taken in pass 4. A test that adds a
    // variable of its own has to switch to pass 1 and back in the same way.
    current_pass = 1;
    // The floats take four bytes each, so F2 at 0x884 starts right after F1 at 0x880, and SB at
    // 0x888 right after F2. FF at 0x2410 lies beyond the near data area, which ends at 0x1FFF, and
    // that alone makes it the far operand.
    add_test_variable("F1", type_float, 0x880);
    add_test_variable("F2", type_float, 0x884);
    add_test_variable("FF", type_float, 0x2410);
    // The last argument declares SB signed. It is the operand that brings out the signed
    // conversion __s08_Float32_, where B1 takes __u08_Float32_.
    add_test_variable("SB", type_byte, 0x888, true);
    current_pass = 4;
    optimiser_level = 0;
    // With this at 0 the output holds code alone. The tests of the comment lines set it to 1 after
    // calling this function, since a call made later would switch the lines off again.
    show_expression_parts = 0;
    // Members are looked up by name, so they have to be registered before call_member can run one
    // and before the table test asks member_registered about each row.
    register_generator_members();
}

// Nothing is emitted here: the result is a closure that emits when it is called, so a case table
// can be built first and each case run later, even several times under different passes. The bit
// numbers matter for bit operands such as B2 with 5; other operands pass 0.
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "_lbl__7") {
    // The capture has to be by value. The arguments are mostly temporaries made from literals, and
    // they are gone by the time the closure runs.
    return [=] {
        // No sign is passed here; with_declared_signs supplies it from the declarations, which is
        // how SB reaches the signed conversion. The mode is left at its default, under which GE
        // and GT call their own entries, as in mode 3.
        call_member(member, with_declared_signs(
                                Member_arguments{left, left_bit, right, right_bit, "", 0, label}));
    };
}
// The short form for operands without bit numbers. The two overloads cannot be confused: the other
// needs at least five arguments and this one takes at most four, so a literal 0 given as a bit
// number is not taken for a null string.
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right, const std::string& label = "_lbl__7") {
    return branch(member, left, 0, right, 0, label);
}

// ---- The table ----

const char* const kinds[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
// The spelling here is upper case for all six; member_name lowers it where the registered names
// need that.
const char* const operators[] = {"EQ", "NE", "GE", "GT", "LE", "LT"};

// Equality keeps its capitals while the other operators have a lower-case prefix, so EQ with BT
// and FL gives CMPEQ__BT__FL__DS but GE with WD and FL gives cmpge__WD__FL__DS. The kinds and the
// ending stay in capitals in both.
std::string member_name(const std::string& op, const std::string& left, const std::string& right) {
    std::string prefix = "CMP" + op;
    if (op != "EQ")
        for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return prefix + "__" + left + "__" + right + "__DS";
}

// The expected names are built from kinds and operators rather than read from the table, so a
// missing row and an extra one both show. After that each row is followed along its forwarding
// until a row with a shape is reached, and lastly the rows that must have code of their own are
// told from those that must forward.
TEST(FloatCompareTable, EveryPairWithAFloatSideOnceEachForwardEndingAtCodeOfItsOwn) {
    symbols();
    const auto rows = float_compare_rows();
    std::set<std::string> expected;
    // Six pairs have FL on the left and six on the right, with FL against FL counted in both,
    // which leaves 11 pairs. Times six operators that is 66 names.
    for (const char* left : kinds)
        for (const char* right : kinds)
            if (std::string(left) == "FL" || std::string(right) == "FL")
                for (const char* op : operators) expected.insert(member_name(op, left, right));
    // The keys are views of the rows' names and the values point at the rows, so both depend on
    // the local rows staying alive and unchanged.
    std::map<std::string_view, const Branch_compare_row*> by_name;
    for (const Branch_compare_row& row : rows) by_name[row.name] = &row;
    // The map would hide a name listed twice, because the later row replaces the earlier. A count
    // of 66 together with 66 distinct expected names rules duplicates out.
    EXPECT_EQ(rows.size(), 66u);
    std::set<std::string> names;
    for (const auto& [name, row] : by_name) names.insert(std::string(name));
    EXPECT_EQ(names, expected);
    for (const Branch_compare_row& row : rows) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_TRUE(row.left == Compare_kind::fl || row.right == Compare_kind::fl) << row.name;
        // The set starts with the row's own name, so a row that forwards to itself is caught on
        // the first step, just as a longer cycle is caught when it returns to a name already seen.
        std::set<std::string_view> seen{row.name};
        // A row without a shape has no code and must hand over to another with its operands
        // exchanged. The walk stops at the first row with a shape, even one that can forward as
        // well, such as LE of two floats.
        for (const Branch_compare_row* at = &row; at->shape == nullptr;) {
            EXPECT_TRUE(at->exchanged) << at->name;
            // This has to be an ASSERT: with an unknown target the lookup through by_name below
            // would insert a null pointer, and the loop condition would then read through it.
            ASSERT_TRUE(by_name.count(at->forward_to)) << row.name << " -> " << at->forward_to;
            // Stopping here is what ends the loop on a cycle; an EXPECT would report the failure
            // and go round again for ever.
            ASSERT_TRUE(seen.insert(at->forward_to).second) << "cycle through " << row.name;
            at = by_name[at->forward_to];
        }
    }
    // Code of their own: EQ and NE with the float on the right or on both sides, GE and GT
    // everywhere. LE and LT of two floats settle one variable with itself, then forward.
    for (const Branch_compare_row& row : rows) {
        // Both conditions are needed, since LE and LT of two floats have a shape for the settled
        // case and a forward_to for the rest, and so do not count as having code of their own.
        const bool own = row.shape != nullptr && row.forward_to.empty();
        const bool equality = row.op == Compare_operator::eq || row.op == Compare_operator::ne;
        const bool ordering = row.op == Compare_operator::ge || row.op == Compare_operator::gt;
        const bool float_left_only = row.left == Compare_kind::fl && row.right != Compare_kind::fl;
        // Traced over the table, GE and GT give 2 x 11 = 22 rows and EQ and NE with a float on the
        // right give 2 x 6 = 12, so 34 rows own their code. The other 32 forward: LE and LT of the
        // 11 pairs, and EQ and NE of the five pairs with a float on the left alone.
        EXPECT_EQ(own, ordering || (equality && !float_left_only)) << row.name;
    }
}

// ---- The direct form ----

// The float operands' moves and the conversions, as their movers write them.
Lines float_into(const std::string& f, int pair) {
    // The low word goes to the even register and the high word, named with the HH suffix, to the
    // next one: F1 into pair 2 is F1 to W2 and F1HH to W3. This fits floats in memory addressed by
    // name; floats in registers or behind a pointer are moved with Mov.d instead.
    return {"Mov.w " + f + ",W" + std::to_string(pair),
            "Mov.w " + f + "HH,W" + std::to_string(pair + 1)};
}
// Order is the whole point of these tests, so the parts are joined exactly as listed. An empty
// part adds nothing.
Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
// The conversions take their argument from W0 and leave the float in W0:W1. That is why an integer
// on the right side needs into_w2 afterwards, while one on the left is already in place.
const Lines byte_b1 = {"Mov.b B1,WREG", "Call __u08_Float32_"};
const Lines word_wv = {"Mov.w WV,W0", "Call __u16_Float32_"};
// A dword fills W0 and W1 as the argument, so neither can hold anything else that is still needed
// when the conversion starts.
const Lines dword_dv = {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatuisf"};
// Btsc skips the next instruction when the bit is clear. With bit 5 of B2 clear W0 keeps the 0
// from Clr.b, and with it set W0 becomes 1; the result is then converted as an unsigned byte. The
// clear must come first, or W0 would hold old data when the move is skipped.
const Lines bit_b2_5 = {"Clr.b WREG0", "Btsc.b B2,#5", "Mov.b #1,W0", "Call __u08_Float32_"};
// Mov.d moves a register pair, so this one instruction takes the converted float from W0:W1 to
// W2:W3.
const Lines into_w2 = {"Mov.d W0,W2"};
// 2.5 is 0x40200000, -1.5 0xBFC00000, 0.1 0x3DCCCCCD.
const Lines two_and_a_half_w0 = {"Mov.w #0,W0", "Mov.w #16416,W1"};
// The high word 0x4020 is 16416 and the low word is 0. In the same way -1.5 has the high word
// 0xBFC0, which is 49088, and 0.1 splits into 0x3DCC, 15820, and 0xCCCD, 52429.
const Lines two_and_a_half_w2 = {"Mov.w #0,W2", "Mov.w #16416,W3"};
// Comment lines as stored (not indented), then the code.
Lines with_comments(const Lines& comments, const Lines& code) {
    Lines out = comments;
    // Only the code goes through program(); the comment lines are put in front unchanged, since
    // they are stored in another form than instructions.
    const Lines body = program(code);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Equality and inequality share ___nesf2 and differ in the branch alone. In all four of these the
// branch follows the call directly, because it tests the flags the routine returns with, and an
// instruction between them could change those.
const Lines call_ne = {"Call ___nesf2", "Bra NZ,_lbl__7"};
const Lines call_eq = {"Call ___nesf2", "Bra Z,_lbl__7"};
const Lines call_ge = {"Call ___gesf2", "Bra GE,_lbl__7"};
const Lines call_gt = {"Call ___gtsf2", "Bra GT,_lbl__7"};

// The routine compares W0:W1, the left operand, with W2:W3, the right one, and a conversion also
// works in W0:W1. So with an integer on the left the float is loaded into W2:W3 before the
// conversion, and with an integer on the right the conversion runs first, its result moves to
// W2:W3, and the left float is loaded last. Loading the left float earlier would let the
// conversion destroy it.
TEST(FloatCompareText, TheDirectFormOfEachKindOnEachSide) {
    symbols();
    // A word move reaches a far address directly, so a far float changes the order of loading but
    // not the instructions. A far byte cannot be moved to WREG by name, so its address is put in
    // W0 and the byte read through it.
    check_emissions({
        {"byte = float: the float into W2:W3 first, then the byte converted",
         branch("CMPEQ__BT__FL__DS", "B1", "F1"), concat({float_into("F1", 2), byte_b1, call_eq})},
        {"word <> float", branch("cmpne__WD__FL__DS", "WV", "F1"),
         concat({float_into("F1", 2), word_wv, call_ne})},
        {"dword >= float", branch("cmpge__DW__FL__DS", "DV", "F1"),
         concat({float_into("F1", 2), dword_dv, call_ge})},
        {"bit > float", branch("cmpgt__BI__FL__DS", "B2", 5, "F1", 0),
         concat({float_into("F1", 2), bit_b2_5, call_gt})},
        {"a signed byte takes the signed conversion", branch("CMPEQ__BT__FL__DS", "SB", "F2"),
         concat({float_into("F2", 2), {"Mov.b SB,WREG", "Call __s08_Float32_"}, call_eq})},
        {"far byte = far float", branch("CMPEQ__BT__FL__DS", "FARB", "FF"),
         concat({float_into("FF", 2),
                 {"Mov.w #FARB,W0", "Mov.b [W0],W0", "Call __u08_Float32_"},
                 call_eq})},
        {"float >= byte: the byte converted into W2:W3 first, then the float",
         branch("cmpge__FL__BT__DS", "F1", "B1"),
         concat({byte_b1, into_w2, float_into("F1", 0), call_ge})},
        {"float > word", branch("cmpgt__FL__WD__DS", "F1", "WV"),
         concat({word_wv, into_w2, float_into("F1", 0), call_gt})},
        {"float >= dword", branch("cmpge__FL__DW__DS", "F2", "DV"),
         concat({dword_dv, into_w2, float_into("F2", 0), call_ge})},
        {"float > bit", branch("cmpgt__FL__BI__DS", "F1", 0, "B2", 5),
         concat({bit_b2_5, into_w2, float_into("F1", 0), call_gt})},
        {"far float >= far dword", branch("cmpge__FL__DW__DS", "FF", "FD"),
         concat({{"Mov.w FD,W0", "Mov.w FDHH,W1", "Call ___floatuisf"},
                 into_w2,
                 float_into("FF", 0),
                 call_ge})},
        {"constant >= float: the text as it stands", branch("cmpge__NM__FL__DS", "2.5", "F1"),
         concat({float_into("F1", 2), two_and_a_half_w0, call_ge})},
        {"constant > float", branch("cmpgt__NM__FL__DS", "-1.5", "F1"),
         concat({float_into("F1", 2), {"Mov.w #0,W0", "Mov.w #49088,W1"}, call_gt})},
        {"constant = float", branch("CMPEQ__NM__FL__DS", "0.1", "F2"),
         concat({float_into("F2", 2), {"Mov.w #52429,W0", "Mov.w #15820,W1"}, call_eq})},
        {"constant <> float, an exponent", branch("cmpne__NM__FL__DS", "25e-1", "F2"),
         concat({float_into("F2", 2), two_and_a_half_w0, call_ne})},
        {"float >= constant, near: the float first", branch("cmpge__FL__NM__DS", "F1", "2.5"),
         concat({float_into("F1", 0), two_and_a_half_w2, call_ge})},
        {"float >= constant, far: the constant first", branch("cmpge__FL__NM__DS", "FF", "2.5"),
         concat({two_and_a_half_w2, float_into("FF", 0), call_ge})},
        {"float > constant: the constant first", branch("cmpgt__FL__NM__DS", "F1", "2.5"),
         concat({two_and_a_half_w2, float_into("F1", 0), call_gt})},
        {"float >= float, near: the left first", branch("cmpge__FL__FL__DS", "F1", "F2"),
         concat({float_into("F1", 0), float_into("F2", 2), call_ge})},
        {"float >= float, the left far: the right first", branch("cmpge__FL__FL__DS", "FF", "F2"),
         concat({float_into("F2", 2), float_into("FF", 0), call_ge})},
        {"float > float, the right far: the left first", branch("cmpgt__FL__FL__DS", "F2", "FF"),
         concat({float_into("F2", 0), float_into("FF", 2), call_gt})},
        {"float = float through the routine, not by the patterns",
         branch("CMPEQ__FL__FL__DS", "F1", "F2"),
         concat({float_into("F1", 0), float_into("F2", 2), call_eq})},
        {"float <> float, the left far", branch("cmpne__FL__FL__DS", "FF", "F1"),
         concat({float_into("F1", 2), float_into("FF", 0), call_ne})},
    });
}

// The name has 240 characters and the label 301, so the comment lines are longer than 255
// characters. Both must come out whole, in the comments as in the code, including the HH suffix
// added to the long name.
TEST(FloatCompareText, TextsOfAnyLength) {
    symbols();
    const std::string name(240, 'F');
    const std::string label = "_" + std::string(300, 'l');
    // symbols() has left the pass at 4, so it goes back to 1 for this declaration and then to 4
    // again for the emission.
    current_pass = 1;
    add_test_variable(name, type_float, 0x890);
    current_pass = 4;
    show_expression_parts = 1;
    // The member is a mirror: F2 <= name is emitted as name >= F2, so the long name becomes the
    // left operand and is loaded into W0:W1. The comment lines show the operands in lower case,
    // while the code keeps their capitals.
    EXPECT_EQ(
        emitted(branch("cmple__FL__FL__DS", "F2", name, label)),
        with_comments(
            {"; cmple__fl__fl__ds f2," + std::string(240, 'f') + "," + std::string(label),
             "; cmpge__fl__fl__ds " + std::string(240, 'f') + ",f2," + label},
            concat(
                {float_into(name, 0), float_into("F2", 2), {"Call ___gesf2", "Bra GE," + label}})));
}

// ---- Placements around registers and pointers ----

TEST(FloatCompareText, NoLoadOverwritesAnOperandStillToBeRead) {
    // An operand in or reached through W0 to W3 can be overwritten by the loads of the other side.
    // The cases show three ways out: changing the order, moving a float to its final pair early,
    // or saving it on the stack.
    symbols();
    // W15 is the stack pointer, so Mov.d to [W15++] pushes a pair and from [--W15] pops it.
    // Swapped floats need this: W0:W1 is pushed, W2:W3 moves to W0:W1, and the pop fills W2:W3.
    // For the dword in W1:W2, W1 must move to W0 before W2 moves to W1, or the low word would be
    // lost; two word moves are used because Mov.d needs an even first register.
    check_emissions({
        {"a word in W2: converted before W2:W3 is loaded", branch("CMPEQ__WD__FL__DS", "W2", "F1"),
         concat({{"Mov.w W2,W0", "Call __u16_Float32_"}, float_into("F1", 2), call_eq})},
        {"a word through W3: converted first", branch("cmpne__WD__FL__DS", "[W3]", "F1"),
         concat({{"Mov.w [W3],W0", "Call __u16_Float32_"}, float_into("F1", 2), call_ne})},
        {"a word through W1: the usual order", branch("cmpge__WD__FL__DS", "[W1]", "F1"),
         concat({float_into("F1", 2), {"Mov.w [W1],W0", "Call __u16_Float32_"}, call_ge})},
        {"a byte in W3: converted first", branch("CMPEQ__BT__FL__DS", "WREG3", "F1"),
         concat({{"Mov.b WREG3,WREG", "Call __u08_Float32_"}, float_into("F1", 2), call_eq})},
        {"a byte in W0: the usual order", branch("cmpgt__BT__FL__DS", "W0", "F1"),
         concat({float_into("F1", 2), {"Call __u08_Float32_"}, call_gt})},
        {"a dword in W2:W3: converted first", branch("cmpgt__DW__FL__DS", "WREG2", "F1"),
         concat({{"Mov.d W2,W0", "Call ___floatuisf"}, float_into("F1", 2), call_gt})},
        {"a dword in W1:W2: converted first", branch("CMPEQ__DW__FL__DS", "W1", "F1"),
         concat(
             {{"Mov.w W1,W0", "Mov.w W2,W1", "Call ___floatuisf"}, float_into("F1", 2), call_eq})},
        {"a dword in W4:W5: the usual order", branch("cmpge__DW__FL__DS", "WREG4", "F1"),
         concat({float_into("F1", 2), {"Mov.d W4,W0", "Call ___floatuisf"}, call_ge})},
        {"a float in W4:W5 beside a near byte: moved to W2:W3 before the conversion",
         branch("CMPEQ__BT__FL__DS", "B1", "WREG4"), concat({{"Mov.d W4,W2"}, byte_b1, call_eq})},
        // The conversions change W4 to W7: a float there that cannot be moved first waits.
        {"a float in W4:W5 beside a byte in W3: the float waits on the stack",
         branch("CMPEQ__BT__FL__DS", "WREG3", "WREG4"),
         concat(
             {{"Mov.d W4,[W15++]", "Mov.b WREG3,WREG", "Call __u08_Float32_", "Mov.d [--W15],W2"},
              call_eq})},
        {"a left float in W4:W5 against a word in W2: the float waits on the stack",
         branch("cmpge__FL__WD__DS", "WREG4", "W2"),
         concat({{"Mov.d W4,[W15++]", "Mov.w W2,W0", "Call __u16_Float32_"},
                 into_w2,
                 {"Mov.d [--W15],W0"},
                 call_ge})},
        {"a bit of W2: converted first", branch("CMPEQ__BI__FL__DS", "WREG2", 1, "F1", 0),
         concat({{"Clr.b WREG0", "Btsc.b WREG2,#1", "Mov.b #1,W0", "Call __u08_Float32_"},
                 float_into("F1", 2),
                 call_eq})},
        {"a word in W0 on the right of a float: the usual order",
         branch("cmpgt__FL__WD__DS", "F1", "W0"),
         concat({{"Call __u16_Float32_"}, into_w2, float_into("F1", 0), call_gt})},
        {"a word in W2 on the right of a float", branch("cmpge__FL__WD__DS", "F1", "W2"),
         concat({{"Mov.w W2,W0", "Call __u16_Float32_"}, into_w2, float_into("F1", 0), call_ge})},
        {"the right float in W0:W1: moved to W2:W3 first",
         branch("cmpge__FL__FL__DS", "F1", "WREG0"),
         concat({{"Mov.d W0,W2"}, float_into("F1", 0), call_ge})},
        {"the right float through W0: read first", branch("cmpge__FL__FL__DS", "F1", "[W0]"),
         concat({{"Mov.d [W0],W2"}, float_into("F1", 0), call_ge})},
        {"the left float through W2: the usual order", branch("cmpgt__FL__FL__DS", "[W2]", "F1"),
         concat({{"Mov.d [W2],W0"}, float_into("F1", 2), call_gt})},
        {"both floats already in their pairs: compared where they stand",
         branch("cmpge__FL__FL__DS", "WREG0", "WREG2"), call_ge},
        {"both floats in each other's pairs: one waits on the stack",
         branch("cmpge__FL__FL__DS", "WREG2", "WREG0"),
         concat({{"Mov.d W0,[W15++]", "Mov.d W2,W0", "Mov.d [--W15],W2"}, call_ge})},
        {"a float in W0:W1 waits while the word is converted into W2:W3",
         branch("cmpgt__FL__WD__DS", "WREG0", "WV"),
         concat({{"Mov.d W0,[W15++]"}, word_wv, into_w2, {"Mov.d [--W15],W0"}, call_gt})},
        {"a float in W2:W3 waits while the byte is converted into W2:W3",
         branch("cmpge__FL__BT__DS", "WREG2", "B1"),
         concat({{"Mov.d W2,[W15++]"}, byte_b1, into_w2, {"Mov.d [--W15],W0"}, call_ge})},
        {"a byte in W2 against a float in W0:W1: the float waits",
         branch("CMPEQ__BT__FL__DS", "WREG2", "WREG0"),
         concat(
             {{"Mov.d W0,[W15++]", "Mov.b WREG2,WREG", "Call __u08_Float32_", "Mov.d [--W15],W2"},
              call_eq})},
        {"zero = a float in W2:W3: the float moved before W2:W3 is cleared",
         branch("CMPEQ__NM__FL__DS", "0", "WREG2"),
         concat({{"Mov.d W2,W0", "Mul.uu W2,#0,W2"}, call_eq})},
        {"a constant = a float in W0:W1: the usual order",
         branch("CMPEQ__NM__FL__DS", "2.5", "WREG0"),
         concat({{"Mov.d W0,W2"}, two_and_a_half_w0, call_eq})},
        {"a float in W2:W3 > constant: the float moved first",
         branch("cmpgt__FL__NM__DS", "WREG2", "2.5"),
         concat({{"Mov.d W2,W0"}, two_and_a_half_w2, call_gt})},
    });
}

// ---- Zero forms ----

const Lines zero_then_f1 = {"Mul.uu W2,#0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1"};
// Three cases expect exactly this code: F1 >= 0, its mirror 0 <= F1, and F1 >= 0 with comment
// lines on. The orderings write zero as two word moves, unlike the equalities, which clear W2:W3
// with one Mul.uu.
const Lines f1_ge_zero = concat({float_into("F1", 0), {"Mov.w #0,W2", "Mov.w #0,W3"}, call_ge});

// Mul.uu by #0 writes a 32-bit product to W2:W3, so one instruction clears both whatever W2 held
// before. Equality does not depend on the order of its sides, which lets 0 = f keep the zero in
// W2:W3 and the float in W0:W1. A constant of -0 can use the same cleared pair, because +0 and -0
// compare equal.
TEST(FloatCompareText, ZeroForms) {
    symbols();
    check_emissions({
        {"0 = float: W2:W3 cleared, the float in W0:W1", branch("CMPEQ__NM__FL__DS", "0", "F1"),
         concat({zero_then_f1, call_eq})},
        {"0.0 <> float", branch("cmpne__NM__FL__DS", "0.0", "F1"), concat({zero_then_f1, call_ne})},
        {"float = -0, through the mirror", branch("CMPEQ__FL__NM__DS", "F1", "-0"),
         concat({zero_then_f1, call_eq})},
        {"far float <> 0, through the mirror", branch("cmpne__FL__NM__DS", "FF", "0"),
         concat({{"Mul.uu W2,#0,W2"}, float_into("FF", 0), call_ne})},
        // Not the sign bit alone, which would take -0.0 for a value below 0.
        {"float >= 0: through the entry", branch("cmpge__FL__NM__DS", "F1", "0"), f1_ge_zero},
        {"0 <= float: through the mirror", branch("cmple__NM__FL__DS", "0", "F1"), f1_ge_zero},
        {"far float >= 0: the constant first", branch("cmpge__FL__NM__DS", "FF", "0"),
         concat({{"Mov.w #0,W2", "Mov.w #0,W3"}, float_into("FF", 0), call_ge})},
        {"float <= 0 is 0 >= float: zero into W0:W1", branch("cmple__FL__NM__DS", "F1", "0"),
         concat({float_into("F1", 2), {"Mov.w #0,W0", "Mov.w #0,W1"}, call_ge})},
        {"float > 0: zero into W2:W3, written first", branch("cmpgt__FL__NM__DS", "F1", "0"),
         concat({{"Mov.w #0,W2", "Mov.w #0,W3"}, float_into("F1", 0), call_gt})},
        {"0 > float: the direct form", branch("cmpgt__NM__FL__DS", "0", "F2"),
         concat({float_into("F2", 2), {"Mov.w #0,W0", "Mov.w #0,W1"}, call_gt})},
    });
}

// ---- One variable on both sides ----

TEST(FloatCompareText, OneVariableOnBothSidesSettlesTheOrderingsOnly) {
    // f >= f and f <= f become an unconditional Goto, and f > f and f < f emit nothing, which the
    // empty lists demand. No value is read in these cases, so the outcome is the same for a NaN.
    // The far FF under <= shows that the mirror settles the case itself, without forwarding.
    symbols();
    check_emissions({
        {"f >= f", branch("cmpge__FL__FL__DS", "F1", "F1"), {"Goto _lbl__7"}},
        {"f <= f", branch("cmple__FL__FL__DS", "FF", "FF"), {"Goto _lbl__7"}},
        {"f > f", branch("cmpgt__FL__FL__DS", "F1", "F1"), {}},
        {"f < f", branch("cmplt__FL__FL__DS", "F1", "F1"), {}},
        // A NaN is not equal to itself: equality is decided at run time.
        {"f = f", branch("CMPEQ__FL__FL__DS", "F1", "F1"),
         concat({float_into("F1", 0), float_into("F1", 2), call_eq})},
        {"f <> f", branch("cmpne__FL__FL__DS", "FF", "FF"),
         concat({float_into("FF", 2), float_into("FF", 0), call_ne})},
        {"two operands through one pointer are not one variable",
         branch("cmpge__FL__FL__DS", "[W4]", "[W4]"),
         concat({{"Mov.d [W4],W0", "Mov.d [W4],W2"}, call_ge})},
        {"f < g", branch("cmplt__FL__FL__DS", "F1", "F2"),
         concat({float_into("F2", 0), float_into("F1", 2), call_gt})},
    });
}

// ---- The mirrors' comment lines ----

TEST(FloatCompareText, AMirrorShowsItsOwnCommentLineThenTheCalledOne) {
    symbols();
    // This must follow symbols(), which sets it to 0.
    show_expression_parts = 1;
    // The lines are the complete output, comments included, so a comment line that is missing,
    // repeated or out of order fails the case just as wrong code does.
    struct Case {
        std::function<void()> call;
        Lines lines;
    };
    // A mirror exchanges the operands and the relation together: f1 <= wv becomes wv >= f1, and a
    // bit number moves with its operand, so f1,b2,5 turns into b2,5,f1. Members that settle the
    // case or have code of their own show a single comment line, because no second member is
    // called.
    const Case cases[] = {
        {branch("cmple__FL__WD__DS", "F1", "WV"),
         with_comments({"; cmple__fl__wd__ds f1,wv,_lbl__7", "; cmpge__wd__fl__ds wv,f1,_lbl__7"},
                       concat({float_into("F1", 2), word_wv, call_ge}))},
        {branch("cmplt__FL__BI__DS", "F1", 0, "B2", 5),
         with_comments(
             {"; cmplt__fl__bi__ds f1,b2,5,_lbl__7", "; cmpgt__bi__fl__ds b2,5,f1,_lbl__7"},
             concat({float_into("F1", 2), bit_b2_5, call_gt}))},
        {branch("CMPEQ__FL__BI__DS", "F1", 0, "B2", 5),
         with_comments(
             {"; cmpeq__fl__bi__ds f1,b2,5,_lbl__7", "; cmpeq__bi__fl__ds b2,5,f1,_lbl__7"},
             concat({float_into("F1", 2), bit_b2_5, call_eq}))},
        {branch("cmple__BT__FL__DS", "B1", "F2"),
         with_comments({"; cmple__bt__fl__ds b1,f2,_lbl__7", "; cmpge__fl__bt__ds f2,b1,_lbl__7"},
                       concat({byte_b1, into_w2, float_into("F2", 0), call_ge}))},
        {branch("cmplt__FL__FL__DS", "F1", "F2"),
         with_comments({"; cmplt__fl__fl__ds f1,f2,_lbl__7", "; cmpgt__fl__fl__ds f2,f1,_lbl__7"},
                       concat({float_into("F2", 0), float_into("F1", 2), call_gt}))},
        {branch("cmplt__FL__FL__DS", "F1", "F1"), {"; cmplt__fl__fl__ds f1,f1,_lbl__7"}},
        {branch("cmple__FL__FL__DS", "F1", "F1"),
         with_comments({"; cmple__fl__fl__ds f1,f1,_lbl__7"}, {"Goto _lbl__7"})},
        {branch("cmpge__FL__NM__DS", "F1", "0"),
         with_comments({"; cmpge__fl__nm__ds f1,0,_lbl__7"}, f1_ge_zero)},
    };
    for (const Case& c : cases) {
        const Lines lines = emitted(c.call);
        // The first expected line, which names the member and its operands, serves as the failure
        // message. Each case must list at least one line, since the call below takes front()
        // without a check.
        EXPECT_EQ(lines, c.lines) << (c.lines.empty() ? "" : c.lines.front());
        expect_assembled(c.lines.front(), lines);
    }
}

// ---- The entry by mode ----

// A GE or GT that jumps when its relation fails (mode 2, the member of the complementary
// relation) calls the entry of the relation it complements, whose unordered result jumps; in
// every other mode its own, whose unordered result falls through. A forwarder passes the mode
// on; equality calls ___nesf2 in every mode. Each requests the entry it calls in every pass.
TEST(FloatCompareText, GeAndGtCallTheComplementsEntryOnlyInModeTwo) {
    // Take f >= g with a NaN. In mode 3 the jump means that f >= g holds, so it must not be taken,
    // and ___gesf2 returns a result that Bra GE lets fall through. In mode 2 the jump means that f
    // < g failed, which is true with a NaN, so ___ltsf2 is called and its unordered result makes
    // the same Bra GE jump. The branch instruction is the same in both modes; the entry alone
    // decides.
    symbols();
    // Differs from branch in passing the mode as the last argument, and has no use for bit
    // numbers, since no case here has a bit operand.
    const auto in_mode = [](const std::string& member, const std::string& left,
                            const std::string& right, int mode) {
        return [=] {
            call_member(member, with_declared_signs(
                                    Member_arguments{left, 0, right, 0, "", 0, "_lbl__7", mode}));
        };
    };
    struct Case {
        const char* what;
        std::string member, left, right;
        int mode;
        Lines code;
        std::string entry;
    };
    // Shared by the cases with F1 >= F2 or F1 > F2, and also by the mirrors called with F2 and F1,
    // whose exchange puts F1 back on the left.
    const Lines floats = concat({float_into("F1", 0), float_into("F2", 2)});
    const Case cases[] = {
        {"f >= g, jumping when it holds", "cmpge__FL__FL__DS", "F1", "F2", 3,
         concat({floats, {"Call ___gesf2", "Bra GE,_lbl__7"}}), "___gesf2"},
        {"f >= g, jumping when f < g fails", "cmpge__FL__FL__DS", "F1", "F2", 2,
         concat({floats, {"Call ___ltsf2", "Bra GE,_lbl__7"}}), "___ltsf2"},
        {"f > g in mode 3", "cmpgt__FL__FL__DS", "F1", "F2", 3,
         concat({floats, {"Call ___gtsf2", "Bra GT,_lbl__7"}}), "___gtsf2"},
        {"f > g in mode 2", "cmpgt__FL__FL__DS", "F1", "F2", 2,
         concat({floats, {"Call ___lesf2", "Bra GT,_lbl__7"}}), "___lesf2"},
        {"g <= f forwards mode 2", "cmple__FL__FL__DS", "F2", "F1", 2,
         concat({floats, {"Call ___ltsf2", "Bra GE,_lbl__7"}}), "___ltsf2"},
        {"g < f forwards mode 3", "cmplt__FL__FL__DS", "F2", "F1", 3,
         concat({floats, {"Call ___gtsf2", "Bra GT,_lbl__7"}}), "___gtsf2"},
        {"signed byte >= float in mode 2", "scmpge__BT__FL__DS", "SB", "F1", 2,
         concat({float_into("F1", 2),
                 {"Mov.b SB,WREG", "Call __s08_Float32_", "Call ___ltsf2", "Bra GE,_lbl__7"}}),
         "___ltsf2"},
        {"f = g in mode 2", "CMPEQ__FL__FL__DS", "F1", "F2", 2,
         concat({floats, {"Call ___nesf2", "Bra Z,_lbl__7"}}), "___nesf2"},
    };
    // All five entries are checked for each case, so requesting both an entry and its complement
    // fails as surely as requesting the wrong one.
    const char* const entries[] = {"___gesf2", "___gtsf2", "___ltsf2", "___lesf2", "___nesf2"};
    for (const Case& c : cases) {
        const auto call = in_mode(c.member, c.left, c.right, c.mode);
        // The text is compared in pass 4 alone; the loop below looks at the requests and not at
        // the lines.
        EXPECT_EQ(emitted(call), program(c.code)) << c.what;
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            // The flags stay set once requested, so without this a request from the emission above
            // or from an earlier pass would hide one that is missing in this pass.
            clear_routine_required_flags();
            asm_lines.clear();
            call();
            for (const char* entry : entries)
                EXPECT_EQ(is_library_routine_required(entry), c.entry == entry)
                    << c.what << ": " << entry << " in pass " << pass;
        }
        // The next case compares its text first and expects pass 4 there. The loop happens to end
        // with 4, and this keeps that true if its bounds change.
        current_pass = 4;
    }
}

// ---- Required flags ----

TEST(FloatCompareFlags, EachPathThatCallsAnEntryRequestsItInEveryPassAndNoOtherPath) {
    // A request that is missing would leave a call without its routine, and one too many would
    // bring in a routine the program does not call. So each case names its exact set, and the
    // settled comparisons, which call nothing, must request nothing.
    symbols();
    // Every entry of the float comparison routine, and the conversions the cases use.
    const char* const watched[] = {
        "___nesf2",  "___eqsf2",  "___gesf2",   "___lesf2",       "___gtsf2",       "___ltsf2",
        "___bnesf2", "___bltsf2", "__fcompare", "__u08_Float32_", "__u16_Float32_", "___floatuisf"};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::set<std::string> required;
    };
    // A mirror is listed with the entry of the member it forwards to: F1 <= F2 is F2 >= F1 and so
    // requests ___gesf2, and 0 < F1 is F1 > 0 and requests ___gtsf2. Constants add no conversion,
    // because their words are written straight into the code.
    const Case cases[] = {
        {"byte = float", branch("CMPEQ__BT__FL__DS", "B1", "F1"), {"___nesf2", "__u08_Float32_"}},
        {"float <> dword, a mirror",
         branch("cmpne__FL__DW__DS", "F1", "DV"),
         {"___nesf2", "___floatuisf"}},
        {"word >= float", branch("cmpge__WD__FL__DS", "WV", "F1"), {"___gesf2", "__u16_Float32_"}},
        {"float > bit",
         branch("cmpgt__FL__BI__DS", "F1", 0, "B2", 5),
         {"___gtsf2", "__u08_Float32_"}},
        {"float <= float", branch("cmple__FL__FL__DS", "F1", "F2"), {"___gesf2"}},
        {"0 < float", branch("cmplt__NM__FL__DS", "0", "F1"), {"___gtsf2"}},
        {"float = 0", branch("CMPEQ__FL__NM__DS", "F1", "0"), {"___nesf2"}},
        {"float <= 0", branch("cmple__FL__NM__DS", "F1", "0"), {"___gesf2"}},
        {"f = f", branch("CMPEQ__FL__FL__DS", "F1", "F1"), {"___nesf2"}},
        {"f <> f", branch("cmpne__FL__FL__DS", "F1", "F1"), {"___nesf2"}},
        {"a float waiting on the stack",
         branch("cmpgt__FL__WD__DS", "WREG0", "WV"),
         {"___gtsf2", "__u16_Float32_"}},
        {"f >= f, settled", branch("cmpge__FL__FL__DS", "F1", "F1"), {}},
        {"f < f, settled", branch("cmplt__FL__FL__DS", "F1", "F1"), {}},
        {"float >= 0", branch("cmpge__FL__NM__DS", "F1", "0"), {"___gesf2"}},
        {"0 <= far float", branch("cmple__NM__FL__DS", "0", "FF"), {"___gesf2"}},
    };
    for (const Case& c : cases)
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            // Each pass has to make its own request, so the flags from the pass before are dropped
            // first.
            clear_routine_required_flags();
            asm_lines.clear();
            c.call();
            // Collecting the watched names that are set and comparing whole sets reports a missing
            // request and a surplus one in the same check. A routine outside the watched list goes
            // unnoticed, so a case that uses another conversion needs its name added there.
            std::set<std::string> required;
            for (const char* label : watched)
                if (is_library_routine_required(label)) required.insert(label);
            EXPECT_EQ(required, c.required) << c.what << " in pass " << pass;
        }
    // The pass is a global that outlives the test, so it is left at the value symbols() gives it.
    current_pass = 4;
}

} // namespace
