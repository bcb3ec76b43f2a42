// The element assignment array[index] = [-|~]operand: the load, sign and store each right-hand
// operand takes into each array kind, and the refusals.

#include "compiler/arrays/Array_element_assignment.h"

#include "compiler/assign/Assignment.h"
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/scan/Scanner.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What one assignment leaves behind. The calls are those of pass 4 alone; the messages and lines
// are the ones run_statement hands back.
struct Element_run {
    Lines calls; // pass 4: "NAME left.bit,right.bit,dest.bit/mode" of every member
    // The text between the opening and closing asterisks, or the whole message if either mark is
    // absent.
    Lines messages;
    Lines lines;
    // Where reading stopped, counted from the end of the destination's name; -1 if the run
    // recorded no column.
    int end_column = 0;
};

// For a put_array_ member left is the array, right the index and dest the value stored; for a
// get_array_ member dest is where the element goes. ARB[BT] = BB1.3 becomes
// put_array_Bitin_ByteArray_BitIndex ARB.0,_B__VR1.0,BB1.3/0, with the bit after each dot and the
// mode after the slash. The constant 1.5 therefore reads 1.5.0.
std::string call_text(std::string_view name, const Member_arguments& a) {
    return std::string(name) + " " + a.left + "." + std::to_string(a.left_bit) + "," + a.right +
           "." + std::to_string(a.right_bit) + "," + a.dest + "." + std::to_string(a.dest_bit) +
           "/" + std::to_string(a.mode);
}

// "<destination><rest>" through the assignment compiler, as the statement compiler hands it.
Element_run run_assignment(const std::string& destination, const std::string& rest) {
    Element_run run;
    // Reading starts right after the destination's name, because that word is handed over in
    // statement_word and not read again.
    const Statement_outcome o = run_statement(
        destination + rest, static_cast<int>(destination.size()),
        [&] {
            // While the spy lives it receives the members called by name. The loads and stores it
            // receives write no lines, so the lines of the run are the code written around them.
            const Member_override spy([&run](std::string_view name, const Member_arguments& a) {
                // The callback runs in several passes; recording a single one keeps each call from
                // being listed again for every pass.
                if (current_pass == 4) run.calls.push_back(call_text(name, a));
            });
            statement_word = destination;
            compile_assignment();
        },
        {"DIM SARW[4] AS SWORD"});
    for (const std::string& m : o.messages) {
        // The opening mark is 4 characters long, so the text starts at start + 4 and has end -
        // start - 4 characters. Anything in front of the mark is dropped with it.
        const std::size_t start = m.find("*** ");
        const std::size_t end = m.rfind("! ***");
        run.messages.push_back(start == std::string::npos || end == std::string::npos
                                   ? m
                                   : m.substr(start + 4, end - start - 4));
    }
    run.lines = o.lines;
    run.end_column = o.end_columns.empty() ? -1 : o.end_columns.back();
    return run;
}

// Keeps the loads and stores in the order they were called. The members that work out an index
// expression are recorded as well and would otherwise stand among them.
Lines element_calls(const Element_run& run) {
    Lines out;
    for (const std::string& c : run.calls)
        if (c.rfind("get_array_", 0) == 0 || c.rfind("put_array_", 0) == 0) out.push_back(c);
    return out;
}

// One assignment and the loads and stores it has to make, in order and spelled as call_text spells
// them.
struct Case {
    std::string destination;
    std::string rest;
    Lines calls;
};

// Compares the whole list, so an extra load or store fails just as a missing one does, and accepts
// no message.
void expect_calls(const Case& c) {
    const Element_run run = run_assignment(c.destination, c.rest);
    EXPECT_EQ(element_calls(run), c.calls) << c.destination << c.rest;
    EXPECT_EQ(run.messages, Lines{}) << c.destination << c.rest;
}

} // namespace

// A plain operand of a fitting kind is stored straight from its variable or constant. One that
// needs a sign or a conversion is first worked into WREG0 or WREG2, and the store reads it from
// there. A constant or variable index is passed as it stands, while BB1 + 1 is worked into WREG13
// first.
TEST(ArrayElementAssignment, OperandsIntoEachArrayKind) {
    // The number after the slash is the signed flag in the float-array rows and 0 in the others:
    // SW gives 1, WW1 gives 0, the constants 1.5 and 3 give 1. Negating an unsigned word such as
    // 40000 gives -40000, which needs a sign and more than 16 bits, so -WW1 goes as a signed
    // dword; ~WW1 stays an unsigned word.
    const Case cases[] = {
        // Byte arrays.
        {"ARB", "[1] = 7", {"put_array_Numin_ByteArray_NumIndex ARB.0,1.0,7.0/0"}},
        {"ARB", "[BB1] = BB2", {"put_array_Bytein_ByteArray_ByteIndex ARB.0,BB1.0,BB2.0/0"}},
        {"ARB", "[WW1] = WW2", {"put_array_Wordin_ByteArray_WordIndex ARB.0,WW1.0,WW2.0/0"}},
        // A dword keeps its low part through the word member.
        {"ARB", "[1] = DD1", {"put_array_Wordin_ByteArray_NumIndex ARB.0,1.0,DD1.0/0"}},
        {"ARB", "[BT] = BB1.3", {"put_array_Bitin_ByteArray_BitIndex ARB.0,_B__VR1.0,BB1.3/0"}},
        {"ARB", "[1] = -7", {"put_array_WREG0in_ByteArray_NumIndex ARB.0,1.0,WREG0.0/0"}},
        {"ARB", "[1] = ~BB1", {"put_array_WREG0in_ByteArray_NumIndex ARB.0,1.0,WREG0.0/0"}},
        {"ARB", "[1] = FF1", {"put_array_WREG0in_ByteArray_NumIndex ARB.0,1.0,WREG0.0/0"}},
        {"ARB", "[1] = LBL", {"put_array_WREG0in_ByteArray_NumIndex ARB.0,1.0,WREG0.0/0"}},
        // Word arrays: an expression index is W13 whatever the source.
        {"ARW", "[BB1 + 1] = WW1", {"put_array_Wordin_WordArray_WordIndex ARW.0,WREG13.0,WW1.0/0"}},
        {"ARW", "[BB1 + 1] = BB2", {"put_array_Bytein_WordArray_WordIndex ARW.0,WREG13.0,BB2.0/0"}},
        {"ARW", "[BB1 + 1] = DD1", {"put_array_Wordin_WordArray_WordIndex ARW.0,WREG13.0,DD1.0/0"}},
        {"ARW",
         "[BB1 + 1] = BT",
         {"put_array_Bitin_WordArray_WordIndex ARW.0,WREG13.0,_B__VR1.0/0"}},
        {"ARW", "[2] = 300", {"put_array_Numin_WordArray_NumIndex ARW.0,2.0,300.0/0"}},
        {"ARW", "[2] = FF1", {"put_array_Wordin_WordArray_NumIndex ARW.0,2.0,WREG0.0/0"}},
        {"ARW", "[2] = -FF1", {"put_array_WREG0in_WordArray_NumIndex ARW.0,2.0,WREG0.0/0"}},
        {"ARW", "[2] = -WW1", {"put_array_WREG0in_WordArray_NumIndex ARW.0,2.0,WREG0.0/0"}},
        {"ARW", "[2] = ~LBL", {"put_array_WREG0in_WordArray_NumIndex ARW.0,2.0,WREG0.0/0"}},
        // Dword arrays.
        {"ARD", "[3] = 70000", {"put_array_Numin_DwordArray_NumIndex ARD.0,3.0,70000.0/0"}},
        {"ARD", "[3] = -70000", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG2.0/0"}},
        // A byte or word with a sign is worked in 32 bits, in W2:W3.
        {"ARD", "[3] = -BB1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG2.0/0"}},
        {"ARD", "[3] = ~WW1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG2.0/0"}},
        {"ARD", "[3] = -DD1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG2.0/0"}},
        {"ARD", "[3] = -BT", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG0.0/0"}},
        {"ARD",
         "[BB1 + 1] = WW1",
         {"put_array_Wordin_DwordArray_WordIndex ARD.0,WREG13.0,WW1.0/0"}},
        // A float is converted and stored from W0; negated, it goes through W2.
        {"ARD", "[3] = FF1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG0.0/0"}},
        {"ARD", "[3] = -FF1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG2.0/0"}},
        {"ARD", "[3] = XX1", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG0.0/0"}},
        {"ARD", "[3] = LBL", {"put_array_Dwordin_DwordArray_NumIndex ARD.0,3.0,WREG0.0/0"}},
        // Float arrays: every store takes the right-hand operand's signed flag, 0 after a label.
        {"ARF", "[1] = 1.5", {"put_array_Numin_FloatArray_NumIndex ARF.0,1.0,1.5.0/1"}},
        {"ARF", "[1] = 3", {"put_array_Numin_FloatArray_NumIndex ARF.0,1.0,3.0/1"}},
        {"ARF", "[1] = SW", {"put_array_Wordin_FloatArray_NumIndex ARF.0,1.0,SW.0/1"}},
        {"ARF",
         "[BB1 + 1] = WW1",
         {"put_array_Wordin_FloatArray_WordIndex ARF.0,WREG13.0,WW1.0/0"}},
        // A negated byte or word goes as a signed dword, whatever the operand's sign.
        {"ARF", "[1] = -SBY", {"put_array_Dwordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/1"}},
        {"ARF", "[1] = -WW1", {"put_array_Dwordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/1"}},
        {"ARF", "[1] = ~WW1", {"put_array_Wordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
        {"ARF", "[1] = -SD", {"put_array_Dwordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/1"}},
        {"ARF", "[1] = -1.5", {"put_array_Floatin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/1"}},
        {"ARF", "[1] = FF1", {"put_array_Floatin_FloatArray_NumIndex ARF.0,1.0,FF1.0/0"}},
        {"ARF", "[1] = -FF1", {"put_array_Floatin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
        {"ARF", "[1] = -XX1", {"put_array_Floatin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
        {"ARF", "[1] = BT", {"put_array_Bitin_FloatArray_NumIndex ARF.0,1.0,_B__VR1.0/0"}},
        {"ARF", "[1] = LBL", {"put_array_Dwordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
    };
    for (const Case& c : cases) expect_calls(c);
}

// The store's name does not tell how its value got into the register, so this test compares the
// lines written before the store.
TEST(ArrayElementAssignment, SignsAndConversionsOnTheWay) {
    // The code before the store is that of the sign member and conversion named, with the
    // operands the table gives.
    struct Step_case {
        std::string destination;
        std::string rest;
        // Calls the generators directly, in the order in which the assignment has to use them.
        std::function<void()> steps;
    };
    // Into a byte array a negated float or double takes two steps, the negation in its own format
    // and then the conversion; for -XX1 into ARW and -FF1 into ARD one generator does both. A
    // label is moved into W0 first and then negated or complemented in place. SARW takes the
    // signed conversion where ARW takes the one by sign.
    const Step_case cases[] = {
        {"ARB", "[1] = -7", [] { negate_const_to_word("7", "WREG0", false, false); }},
        {"ARB", "[1] = ~BT", [] { complement_bit_to_word("_B__VR1", 0, "WREG0", false, false); }},
        {"ARB", "[1] = -DD1", [] { negate_dword_to_word("DD1", "WREG0", false, false); }},
        {"ARB", "[1] = FF1", [] { convert_float_to_word_by_sign("FF1", "WREG0", false); }},
        {"ARB", "[1] = -FF1",
         [] {
             negate_float_to_float("FF1", "WREG0", false, false);
             convert_float_to_word_by_sign("WREG0", "WREG0", false);
         }},
        {"ARB", "[1] = -XX1",
         [] {
             negate_double_to_double("XX1", "WREG0", false, false);
             convert_double_to_word_by_sign("WREG0", "WREG0", false);
         }},
        {"ARW", "[1] = ~LBL",
         [] {
             move_label_to_word("LBL", "WREG0");
             complement_word_to_word("WREG0", "WREG0", false, false);
         }},
        {"ARW", "[1] = FF1", [] { convert_float_to_word_by_sign("FF1", "WREG0", false); }},
        {"SARW", "[1] = FF1", [] { convert_float_to_word_signed("FF1", "WREG0", true); }},
        {"SARW", "[1] = XX1", [] { convert_double_to_word_signed("XX1", "WREG0", true); }},
        {"ARW", "[1] = -XX1", [] { negate_double_to_word("XX1", "WREG0", false, false); }},
        {"ARD", "[1] = ~70000", [] { complement_const_to_dword("70000", "WREG2", false, false); }},
        {"ARD", "[1] = -BT", [] { negate_bit_to_dword("_B__VR1", 0, "WREG0", false, false); }},
        {"ARD", "[1] = FF1", [] { convert_float_to_dword_by_sign("FF1", "WREG0", false); }},
        {"ARD", "[1] = -FF1", [] { negate_float_to_dword("FF1", "WREG2", false, false); }},
        {"ARD", "[1] = -LBL",
         [] {
             move_label_to_dword("LBL", "WREG0");
             negate_dword_to_dword("WREG0", "WREG0", false, false);
         }},
        {"ARF", "[1] = -7", [] { negate_const_to_dword("7", "WREG0", false, false); }},
        {"ARF", "[1] = -1.5", [] { negate_const_to_float("1.5", "WREG0", false, false); }},
        {"ARF", "[1] = XX1", [] { convert_double_to_float("XX1", "WREG0"); }},
        {"ARF", "[1] = -XX1", [] { negate_double_to_float("XX1", "WREG0", false, false); }},
        {"ARB", "[3] = -ARB[BB1]", [] { negate_byte_to_byte("WREG0", "WREG0", false, false); }},
        {"ARD", "[1] = ~ARD[2]", [] { complement_dword_to_dword("WREG2", "WREG2", false, false); }},
    };
    for (const Step_case& c : cases) {
        const Element_run run = run_assignment(c.destination, c.rest);
        // The statement X = 0 only carries the run: the callback compiles nothing from it and just
        // runs the steps. Both lists of lines are thus gathered by run_statement in the same way.
        const Statement_outcome expected = run_statement("X = 0", 4, c.steps);
        // The lists can be compared whole because the loads and stores go to the spy and add no
        // lines. A needless move on either side of the sign or conversion would show up as a
        // difference.
        EXPECT_EQ(run.lines, expected.lines) << c.destination << c.rest;
        EXPECT_EQ(run.messages, Lines{}) << c.destination << c.rest;
    }
}

// Each row makes a load and then the store that reads the register the load has filled. In ARB[BB1
// + 1] = ARB[BB2 + 1] the destination's index already stands in W13, so the second index goes to
// W12 and neither overwrites the other. On the way into a dword array, word and dword elements are
// loaded into W2, float elements into W0.
TEST(ArrayElementAssignment, ElementsOnTheRight) {
    // With the index in W13, a byte element goes into a byte array through the Bytein member and a
    // word element into a word array through the Wordin member, both naming WREG0 as their source.
    // A word array's element for a byte array goes through the WREG0in member instead.
    const Case cases[] = {
        {"ARB",
         "[1] = ARB[2]",
         {"get_array_ByteArray_NumIndex_Byteout ARB.0,2.0,WREG0.0/0",
          "put_array_WREG0in_ByteArray_NumIndex ARB.0,1.0,WREG0.0/0"}},
        {"ARB",
         "[3] = -ARB[BB1]",
         {"get_array_ByteArray_ByteIndex_Byteout ARB.0,BB1.0,WREG0.0/0",
          "put_array_WREG0in_ByteArray_NumIndex ARB.0,3.0,WREG0.0/0"}},
        {"ARB",
         "[BB1 + 1] = ARB[BB2 + 1]",
         {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG12.0,WREG0.0/0",
          "put_array_Bytein_ByteArray_WordIndex ARB.0,WREG13.0,WREG0.0/0"}},
        {"ARB",
         "[BB1 + 1] = ARW[BT]",
         {"get_array_WordArray_BitIndex_Byteout ARW.0,_B__VR1.0,WREG0.0/0",
          "put_array_WREG0in_ByteArray_WordIndex ARB.0,WREG13.0,WREG0.0/0"}},
        {"ARW",
         "[WW1] = ARF[1]",
         {"get_array_FloatArray_NumIndex_Wordout ARF.0,1.0,WREG0.0/0",
          "put_array_WREG0in_WordArray_WordIndex ARW.0,WW1.0,WREG0.0/0"}},
        {"ARW",
         "[WW1 + 1] = SARW[1]",
         {"get_array_WordArray_NumIndex_Wordout SARW.0,1.0,WREG0.0/0",
          "put_array_Wordin_WordArray_WordIndex ARW.0,WREG13.0,WREG0.0/0"}},
        // A narrower element is widened by its own array's sign on the load: the store of
        // its word in W0 would take the destination array's.
        {"ARD",
         "[1] = ARW[BB1]",
         {"get_array_WordArray_ByteIndex_Dwordout ARW.0,BB1.0,WREG2.0/0",
          "put_array_Dwordin_DwordArray_NumIndex ARD.0,1.0,WREG2.0/0"}},
        {"ARD",
         "[1] = -ARD[2]",
         {"get_array_DwordArray_NumIndex_Dwordout ARD.0,2.0,WREG2.0/0",
          "put_array_Dwordin_DwordArray_NumIndex ARD.0,1.0,WREG2.0/0"}},
        {"ARD",
         "[BB1 + 1] = ARF[2]",
         {"get_array_FloatArray_NumIndex_Dwordout ARF.0,2.0,WREG0.0/0",
          "put_array_Dwordin_DwordArray_WordIndex ARD.0,WREG13.0,WREG0.0/0"}},
        {"ARF",
         "[1] = ARB[2]",
         {"get_array_ByteArray_NumIndex_Wordout ARB.0,2.0,WREG0.0/0",
          "put_array_WREG0in_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
        {"ARF",
         "[1] = ARD[2]",
         {"get_array_DwordArray_NumIndex_Dwordout ARD.0,2.0,WREG0.0/0",
          "put_array_Dwordin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/0"}},
        // A float-array load takes the destination's signed flag, the store the right-hand's.
        {"ARF",
         "[1] = -ARF[WW1]",
         {"get_array_FloatArray_WordIndex_Floatout ARF.0,WW1.0,WREG0.0/1",
          "put_array_Floatin_FloatArray_NumIndex ARF.0,1.0,WREG0.0/1"}},
    };
    for (const Case& c : cases) expect_calls(c);
}

TEST(ArrayElementAssignment, DestinationIndexIsCompiledBeforeTheRightHandOne) {
    // Both sides have an index expression, so both index registers are filled and all four steps
    // appear in one run.
    const Element_run run = run_assignment("ARB", "[BB1 + 1] = ARB[BB2 + 1]");
    // The index expressions' own members write W13, then W12; then the load and the store.
    std::vector<std::size_t> w13, w12, load, store;
    // Notes the position of each step in the list of calls; a lower position means an earlier
    // call.
    for (std::size_t i = 0; i < run.calls.size(); ++i) {
        const std::string& c = run.calls[i];
        // Loads and stores have to be sorted out first. The load names WREG12 and the store WREG13
        // as its index, with the same comma in front, so the two searches further down would take
        // them for index expressions.
        if (c.rfind("get_array_", 0) == 0)
            load.push_back(i);
        else if (c.rfind("put_array_", 0) == 0)
            store.push_back(i);
        else if (c.find(",WREG13.") != std::string::npos)
            w13.push_back(i);
        else if (c.find(",WREG12.") != std::string::npos)
            w12.push_back(i);
    }
    // Each index holds one addition and so makes one member call. All four sizes must be 1 before
    // element 0 is read below.
    ASSERT_EQ(w13.size(), 1u);
    ASSERT_EQ(w12.size(), 1u);
    ASSERT_EQ(load.size(), 1u);
    ASSERT_EQ(store.size(), 1u);
    // The comparisons form a chain, W13 before W12 before the load before the store, so together
    // they fix the whole order.
    EXPECT_LT(w13[0], w12[0]);
    EXPECT_LT(w12[0], load[0]);
    EXPECT_LT(load[0], store[0]);
}

TEST(ArrayElementAssignment, TheRightHandIndexIsConsumedForAStatementAfterAColon) {
    const Element_run run = run_assignment("ARB", "[1] = ARB[2] : BB1 = 3");
    EXPECT_EQ(run.messages, Lines{});
    // The text up to the colon is 13 characters long, its last blank included, so reading has to
    // stop exactly at the colon. A column of 9 would mean that the right-hand index [2] was left
    // unread, and the next statement would then start in the middle of this one.
    EXPECT_EQ(run.end_column, static_cast<int>(std::string("[1] = ARB[2] ").size()));
}

TEST(ArrayElementAssignment, Refusals) {
    struct Refusal {
        std::string destination;
        std::string rest;
        std::string message;
    };
    const std::string complement = "Cannot complement a Float type value or variable";
    // Follows the name of the refused operand or, for FF1 as an index, the word Float.
    const std::string unsupported = " is an unsupported variable type/value at this position";
    // A float constant for a byte, word or dword array is an invalid value, with a sign or
    // without. A float array accepts 1.5, so there ~1.5 is refused for its complement, as float
    // and double variables are in the rows with any of the four array kinds. The index 1 + 2 + 3 +
    // 4 + 5 + 6 + 7 has seven parts, one more than the limit of 6.
    const Refusal cases[] = {
        {"ARB", "[1] = 1.5", "Invalid value for a Byte Array variable"},
        {"ARB", "[1] = -1.5", "Invalid value for a Byte Array variable"},
        {"ARW", "[1] = 1.5", "Invalid value for a Word Array variable"},
        {"ARD", "[BB1 + 1] = ~1.5", "Invalid value for a Dword Array variable"},
        {"ARB", "[1] = ~FF1", complement},
        {"ARW", "[1] = ~XX1", complement},
        {"ARD", "[1] = ~FF1", complement},
        {"ARF", "[1] = ~FF1", complement},
        {"ARF", "[1] = ~1.5", complement},
        {"ARF", "[1] = ~XX1", complement},
        {"ARF", "[1] = ~ARF[2]", complement},
        {"ARB", "[1] = ARB[FF1]", "Float" + unsupported},
        {"ARB", "[1] = ARB[XX1]", "XX1" + unsupported},
        {"ARB", "[1] = ARB[1 + 2 + 3 + 4 + 5 + 6 + 7]",
         "Cannot have more than 6 part expressions as an array's index"},
        {"ARW", "[1] = ARB[ARW]", "Array variables not supported within array variables"},
        // Right-hand types no member stores.
        {"ARD", "[1] = ST", "ST" + unsupported},
        {"ARB", "[XX1] = 1", "XX1" + unsupported},
    };
    for (const Refusal& c : cases) {
        const Element_run run = run_assignment(c.destination, c.rest);
        // An assignment that goes through without a message ends the test here, before element 0
        // is read.
        ASSERT_FALSE(run.messages.empty()) << c.destination << c.rest;
        // Only the first message is compared, so others may follow it. It has to match in full,
        // after run_assignment has taken off the asterisks and the exclamation mark.
        EXPECT_EQ(run.messages[0], c.message) << c.destination << c.rest;
    }
}
