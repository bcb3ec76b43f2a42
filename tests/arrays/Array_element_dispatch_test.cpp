// The element load and store dispatchers: the member each index kind and value type reaches,
// with its arguments, and the refusals.

#include "compiler/arrays/Array_element_dispatch.h"

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Added to the declarations of each run_dispatch call. The three signed arrays let the double
// loads show which conversion a signed element picks, and Q is the one-letter name that reaches a
// member as _Q.
const Lines extra_declarations{"DIM SARB[4] AS SBYTE", "DIM SARW[4] AS SWORD",
                               "DIM SARD[4] AS SDWORD", "DIM Q[4] AS WORD"};

// Filled by run_dispatch from two sources: the callback writes the calls, the column and the item
// while the statement compiles, and the other fields are copied from the fixture's outcome
// afterwards.
struct Element_run {
    Lines calls;    // pass 4: "NAME left.bit,right.bit,dest.bit/mode" of every member
    Lines messages; // the error texts, between "*** " and "! ***"
    Lines lines;    // the program text of pass 4
    Lines unbuilt;
    int end_column = 0; // scan_pos after the dispatcher, from the array's name
    // Value of item_text when the dispatcher returns. The scan-state tests compare it with the
    // array's name as written in the operand.
    std::string item_after;
};

// Flattens one member call into a string so that whole calls compare with ==. Bits are printed
// even when zero: loading ARD[DD1.4] into WREG1 ends in "ARD.0,DD1.4,WREG1.0/0", and a constant
// source 1.5 reads "1.5.0".
std::string call_text(std::string_view name, const Member_arguments& a) {
    return std::string(name) + " " + a.left + "." + std::to_string(a.left_bit) + "," + a.right +
           "." + std::to_string(a.right_bit) + "," + a.dest + "." + std::to_string(a.dest_bit) +
           "/" + std::to_string(a.mode);
}

// Strips the frame so that expectations hold the bare wording: "*** abc! ***" has its start at 0
// and its end at 7, so three characters from position 4 remain, "abc".
Lines error_texts(const Lines& messages) {
    Lines out;
    for (const std::string& m : messages) {
        const std::size_t start = m.find("*** ");
        const std::size_t end = m.rfind("! ***");
        // A message lacking either marker is kept whole, so text of an unexpected shape still
        // shows up in a failed comparison instead of vanishing.
        out.push_back(start == std::string::npos || end == std::string::npos
                          ? m
                          : m.substr(start + 4, end - start - 4));
    }
    return out;
}

// "X = <operand>" with the dispatcher called the way its callers do: the array's name read
// and resolved, the scan position after it (a load) or on it (a store).
Element_run run_dispatch(const std::string& operand, bool store,
                         const std::function<void(const Value_record&)>& dispatch) {
    Element_run run;
    // The dispatcher runs inside the compilation of a real statement, so the scanner, symbols and
    // pass number it reads are live. Everything noted in the callback goes through the captured
    // run, which outlives the call.
    const Statement_outcome o = run_statement(
        "X = " + operand, 4,
        [&] {
            // The spy has to exist before the operand is read and stay alive until the dispatcher
            // returns, so that members called for the index expression are recorded along with the
            // element member.
            const Member_override spy([&run](std::string_view name, const Member_arguments& a) {
                // Calls made in another pass are ignored. Without this test a callback that ran in
                // several passes would list the same member more than once, and the exact
                // comparisons in expect_calls would fail.
                if (current_pass == 4) run.calls.push_back(call_text(name, a));
            });
            // Taken before read_item moves on, so it marks the first character of the array's
            // name. Both the rewind for a store and end_column are measured from it.
            const int start = scan_pos;
            read_item();
            const Value_record array = resolve_value(1, item_text);
            // A store dispatcher expects to meet the name again, so the position goes back to it.
            // Only the position is rewound; item_text still holds the name from read_item.
            if (store) scan_pos = start;
            dispatch(array);
            // Same pass as the recorded calls, so the scan state and the calls in one Element_run
            // describe the same trip through the dispatcher.
            if (current_pass == 4) {
                run.end_column = scan_pos - start;
                run.item_after = item_text;
            }
        },
        extra_declarations);
    // Copied once the statement is finished, because the outcome exists only after run_statement
    // returns.
    run.messages = error_texts(o.messages);
    run.lines = o.lines;
    run.unbuilt = o.unbuilt;
    return run;
}

// Only the element members' calls (an index expression calls members of its own).
Lines element_calls(const Element_run& run) {
    Lines out;
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test. The order of the calls is kept.
    for (const std::string& c : run.calls)
        if (c.rfind("get_array_", 0) == 0 || c.rfind("put_array_", 0) == 0) out.push_back(c);
    return out;
}

// True if a recorded call has this operand after a comma, which covers the index slot as well as
// the destination slot; the left operand follows a space and does not count. The closing dot keeps
// WREG1 from matching WREG12.
bool has_call_into(const Element_run& run, const std::string& dest) {
    return std::any_of(run.calls.begin(), run.calls.end(), [&](const std::string& c) {
        return c.find("," + dest + ".") != std::string::npos;
    });
}

// Plain, case-sensitive substring search. The program text is searched in lower case, hence "w12"
// and "xx1" in the tests where the operands say WREG12 and XX1.
bool mentions(const Lines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

using Load = std::function<void(const Value_record&)>;

// Binds one load dispatcher to its arguments for later use inside run_dispatch. The lambda copies
// them, since the table rows that hold it are built from temporaries. The record is ignored: the
// load dispatchers are not passed the array's name here.
Load load_of(Type_code array, std::uint8_t flag, Type_code dest_type, const std::string& dest,
             std::int32_t bit = 0) {
    return [=](const Value_record&) {
        switch (array) {
        case type_byte_array:
            load_byte_array_element(dest_type, dest, bit);
            break;
        case type_word_array:
            load_word_array_element(dest_type, dest, bit);
            break;
        case type_dword_array:
            load_dword_array_element(dest_type, dest, bit);
            break;
        // Any type other than the three integer arrays takes the float dispatcher, the only one
        // given the flag. The flag comes back as the mode of the member call, so flag 1 is
        // expected as "/1".
        default:
            load_float_array_element(flag, dest_type, dest, bit);
            break;
        }
    };
}

// Store counterpart of load_of, returning the same function type so that both fit the Case and
// Refusal tables.
Load store_of(Type_code array, std::uint8_t flag, Type_code source_type, const std::string& source,
              std::int32_t bit = 0) {
    // Unlike a load, a store dispatcher is handed the array's name, and it gets the text of the
    // resolved record, not the spelling in the operand.
    return [=](const Value_record& resolved) {
        switch (array) {
        case type_byte_array:
            store_byte_array_element(resolved.text, source_type, source, bit);
            break;
        case type_word_array:
            store_word_array_element(resolved.text, source_type, source, bit);
            break;
        case type_dword_array:
            store_dword_array_element(resolved.text, source_type, source, bit);
            break;
        default:
            store_float_array_element(resolved.text, flag, source_type, source, bit);
            break;
        }
    };
}

// One table row: the operand to compile, the bound dispatcher, and the complete list of element
// member calls it must produce, in order.
struct Case {
    std::string operand;
    Load dispatch;
    Lines calls;
};

// Compares the whole list, so a missing, extra or reordered element call fails, and requires that
// no error was reported. The operand is attached to each failure because many rows share these two
// checks.
void expect_calls(const Case& c, bool store) {
    const Element_run run = run_dispatch(c.operand, store, c.dispatch);
    EXPECT_EQ(element_calls(run), c.calls) << c.operand;
    EXPECT_EQ(run.messages, Lines{}) << c.operand;
}

} // namespace

// In an expected call the left operand is the array, the right one the index and the last one the
// destination. The member name joins array kind, index kind and destination type, so ARB[3] into a
// word gives ByteArray, NumIndex, Wordout with operands ARB, 3 and WREG0.
TEST(ArrayElementLoad, MemberByArrayIndexKindAndDestination) {
    const Case cases[] = {
        // The selection examples.
        {"ARB[3]",
         load_of(type_byte_array, 0, type_word, "WREG0"),
         {"get_array_ByteArray_NumIndex_Wordout ARB.0,3.0,WREG0.0/0"}},
        {"ARW[BB1]",
         load_of(type_word_array, 0, type_bit, "BT", 2),
         {"get_array_WordArray_ByteIndex_Bitout ARW.0,BB1.0,BT.2/0"}},
        {"ARD[DD1.4]",
         load_of(type_dword_array, 0, type_byte, "WREG1"),
         {"get_array_DwordArray_BitIndex_Byteout ARD.0,DD1.4,WREG1.0/0"}},
        {"ARF[WW1 + 1]",
         load_of(type_float_array, 1, type_word, "WREG0"),
         {"get_array_FloatArray_WordIndex_Wordout ARF.0,WREG12.0,WREG0.0/1"}},
        // Each destination type.
        {"ARW[2]",
         load_of(type_word_array, 0, type_byte, "BB1"),
         {"get_array_WordArray_NumIndex_Byteout ARW.0,2.0,BB1.0/0"}},
        {"ARW[WW1]",
         load_of(type_word_array, 0, type_dword, "DD1"),
         {"get_array_WordArray_WordIndex_Dwordout ARW.0,WW1.0,DD1.0/0"}},
        {"ARD[DD1]",
         load_of(type_dword_array, 0, type_float, "FF1"),
         {"get_array_DwordArray_WordIndex_Floatout ARD.0,DD1.0,FF1.0/0"}},
        {"ARF[BT]",
         load_of(type_float_array, 0, type_dword, "[W15++]"),
         {"get_array_FloatArray_BitIndex_Dwordout ARF.0,_B__VR1.0,[W15++].0/0"}},
        // A destination bit only goes to a bit member.
        {"ARB[1]",
         load_of(type_byte_array, 0, type_word, "WW1", 5),
         {"get_array_ByteArray_NumIndex_Wordout ARB.0,1.0,WW1.0/0"}},
        // The working-register type is the byte member into W0 for every array kind.
        {"ARD[1]",
         load_of(type_dword_array, 0, type_wreg, "WW1"),
         {"get_array_DwordArray_NumIndex_Byteout ARD.0,1.0,WREG0.0/0"}},
        {"ARF[1]",
         load_of(type_float_array, 1, type_wreg, "WW1"),
         {"get_array_FloatArray_NumIndex_Byteout ARF.0,1.0,WREG0.0/1"}},
        // A one-letter array name is looked up in its stored form.
        {"Q[WW2]",
         load_of(type_word_array, 0, type_word, "WW1"),
         {"get_array_WordArray_WordIndex_Wordout _Q.0,WW2.0,WW1.0/0"}},
    };
    for (const Case& c : cases) expect_calls(c, false);
}

// Array and destination stay fixed so that only the index part varies. A dword index shares the
// word member. For WW1.9 the bit lies in the high byte, so the operand becomes WW1H with bit 9 - 8
// = 1. The longest expression here has six parts, the most that is accepted; Refusals tries seven.
TEST(ArrayElementLoad, IndexKinds) {
    const auto into_w0 = load_of(type_byte_array, 0, type_byte, "WREG0");
    const Case cases[] = {
        {"ARB[5]", into_w0, {"get_array_ByteArray_NumIndex_Byteout ARB.0,5.0,WREG0.0/0"}},
        {"ARB[TEN]", into_w0, {"get_array_ByteArray_NumIndex_Byteout ARB.0,10.0,WREG0.0/0"}},
        // A float constant index is its integer part.
        {"ARB[2.7]", into_w0, {"get_array_ByteArray_NumIndex_Byteout ARB.0,2.0,WREG0.0/0"}},
        {"ARB[BB1]", into_w0, {"get_array_ByteArray_ByteIndex_Byteout ARB.0,BB1.0,WREG0.0/0"}},
        {"ARB[WW1]", into_w0, {"get_array_ByteArray_WordIndex_Byteout ARB.0,WW1.0,WREG0.0/0"}},
        {"ARB[DD1]", into_w0, {"get_array_ByteArray_WordIndex_Byteout ARB.0,DD1.0,WREG0.0/0"}},
        {"ARB[BT]", into_w0, {"get_array_ByteArray_BitIndex_Byteout ARB.0,_B__VR1.0,WREG0.0/0"}},
        {"ARB[WW1.9]", into_w0, {"get_array_ByteArray_BitIndex_Byteout ARB.0,WW1H.1,WREG0.0/0"}},
        {"ARB[WREG5]", into_w0, {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG5.0,WREG0.0/0"}},
        {"ARB[BB1 + 1]",
         into_w0,
         {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG12.0,WREG0.0/0"}},
        {"ARB[BB1 + WW1 + WW2 + WW3 + WW4 + 1]",
         into_w0,
         {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG12.0,WREG0.0/0"}},
        // A float variable's integer value is the index, converted into the index register.
        {"ARB[FF1]", into_w0, {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG12.0,WREG0.0/0"}},
        // A signed constant keeps its value (the member finds no such element); a signed
        // variable is compiled as an expression.
        {"ARB[-1]", into_w0, {"get_array_ByteArray_NumIndex_Byteout ARB.0,-1.0,WREG0.0/0"}},
        {"ARB[-BB1]", into_w0, {"get_array_ByteArray_WordIndex_Byteout ARB.0,WREG12.0,WREG0.0/0"}},
        // The dispatcher does not compare a constant with the array's length.
        {"ARB[10]", into_w0, {"get_array_ByteArray_NumIndex_Byteout ARB.0,10.0,WREG0.0/0"}},
    };
    for (const Case& c : cases) expect_calls(c, false);
}

// The index kinds that cannot be passed to a member as they stand: a sum, a float variable and a
// negated variable. Their value has to be in W12 before the element member uses it.
TEST(ArrayElementLoad, ExpressionAndFloatIndexesAreCompiledIntoW12) {
    for (const char* operand : {"ARW[BB1 + 1]", "ARW[FF1]", "ARW[-WW1]"}) {
        const Element_run run =
            run_dispatch(operand, false, load_of(type_word_array, 0, type_word, "WW2"));
        // Either trace is enough: a recorded call with WREG12 as an operand, or w12 in the program
        // text.
        EXPECT_TRUE(has_call_into(run, "WREG12") || mentions(run.lines, "w12")) << operand;
        EXPECT_EQ(run.messages, Lines{}) << operand;
    }
    // The float index goes through the float conversion.
    const Element_run f =
        run_dispatch("ARW[FF1]", false, load_of(type_word_array, 0, type_word, "WW2"));
    // Narrower than the check in the loop: a recorded member call is not enough here, w12 must
    // appear in the program text itself.
    EXPECT_TRUE(mentions(f.lines, "w12")) << "conversion into W12";
}

// The trailing "+ 3" gives the dispatcher something to stop in front of. "Q[BB1 + 1] " is 11
// characters long, so the scan position must end on the plus sign, ready for the caller to go on
// with the expression.
TEST(ArrayElementLoad, ScanStateAfterTheLoad) {
    // The scan position stands after the "]" and the name is given back.
    const Element_run run =
        run_dispatch("Q[BB1 + 1] + 3", false, load_of(type_word_array, 0, type_word, "WW1"));
    // After the "]" and the blanks that follow it.
    EXPECT_EQ(run.end_column, static_cast<int>(std::string("Q[BB1 + 1] ").size()));
    // The name comes back as it was written, Q, although the member call for this array carries
    // the stored form _Q.
    EXPECT_EQ(run.item_after, "Q");
}

// No element member writes a double, so the element is first loaded into W0 at its own width and
// then converted. The routine depends on width and sign: ARB uses __u08_double_ where SARB uses
// __s08_double_.
TEST(ArrayElementLoad, DoubleDestinationsGoThroughW0AndOneConversion) {
    struct Double_case {
        std::string operand;
        Type_code array;
        std::string member;
        // Left empty for the float array, where no library call is looked for.
        std::string routine; // the conversion's library routine, as called
    };
    const Double_case cases[] = {
        {"ARB[BB1]", type_byte_array, "get_array_ByteArray_ByteIndex_Byteout ARB.0,BB1.0,WREG0.0/0",
         "__u08_double_"},
        {"SARB[1]", type_byte_array, "get_array_ByteArray_NumIndex_Byteout SARB.0,1.0,WREG0.0/0",
         "__s08_double_"},
        {"ARW[BB1]", type_word_array, "get_array_WordArray_ByteIndex_Wordout ARW.0,BB1.0,WREG0.0/0",
         "__u16_double_"},
        {"SARW[1]", type_word_array, "get_array_WordArray_NumIndex_Wordout SARW.0,1.0,WREG0.0/0",
         "__s16_double_"},
        {"ARD[1]", type_dword_array, "get_array_DwordArray_NumIndex_Dwordout ARD.0,1.0,WREG0.0/0",
         "__u32_double_"},
        {"SARD[1]", type_dword_array, "get_array_DwordArray_NumIndex_Dwordout SARD.0,1.0,WREG0.0/0",
         "___floatsidf"},
        {"ARF[1]", type_float_array, "get_array_FloatArray_NumIndex_Floatout ARF.0,1.0,WREG0.0/0",
         ""},
    };
    for (const Double_case& c : cases) {
        const Element_run run =
            run_dispatch(c.operand, false, load_of(c.array, 0, type_double, "XX1"));
        // Exactly one element member is expected, the one of the array's own width, with WREG0 as
        // destination and not XX1.
        EXPECT_EQ(element_calls(run), Lines{c.member}) << c.operand;
        // An empty name would reduce the search to "call ", which any call in the program text
        // satisfies, so the row skips it.
        if (!c.routine.empty()) {
            EXPECT_TRUE(mentions(run.lines, "call " + c.routine)) << c.operand;
        }
        // The member call ends in W0, so the only sign that the result reached its destination is
        // the variable's name in the program text.
        EXPECT_TRUE(mentions(run.lines, "xx1")) << c.operand << ": the double is written";
    }
}

// Store names put the source first, then array and index, and the source travels in the last
// operand slot. For integer variables the narrower width decides: a word into ARB uses Bytein, and
// a byte into ARW uses Bytein too. Constants use Numin and pass their text. A computed index is in
// WREG13, where loads use WREG12.
TEST(ArrayElementStore, MemberBySourceTypeArrayAndIndexKind) {
    const Case cases[] = {
        // The examples.
        {"ARW[5]",
         store_of(type_word_array, 0, type_word, "WREG0"),
         {"put_array_Wordin_WordArray_NumIndex ARW.0,5.0,WREG0.0/0"}},
        {"ARB[BB2]",
         store_of(type_byte_array, 0, type_int_constant, "255"),
         {"put_array_Numin_ByteArray_ByteIndex ARB.0,BB2.0,255.0/0"}},
        {"ARF[WW1 + 1]",
         store_of(type_float_array, 1, type_word, "WREG2"),
         {"put_array_Wordin_FloatArray_WordIndex ARF.0,WREG13.0,WREG2.0/1"}},
        {"ARD[WW2.0]",
         store_of(type_dword_array, 0, type_bit, "BB1", 3),
         {"put_array_Bitin_DwordArray_BitIndex ARD.0,WW2.0,BB1.3/0"}},
        // A wider source goes through the member of the element's width.
        {"ARB[1]",
         store_of(type_byte_array, 0, type_word, "WW1"),
         {"put_array_Bytein_ByteArray_NumIndex ARB.0,1.0,WW1.0/0"}},
        {"ARB[1]",
         store_of(type_byte_array, 0, type_dword, "DD1"),
         {"put_array_Bytein_ByteArray_NumIndex ARB.0,1.0,DD1.0/0"}},
        {"ARW[1]",
         store_of(type_word_array, 0, type_dword, "DD1"),
         {"put_array_Wordin_WordArray_NumIndex ARW.0,1.0,DD1.0/0"}},
        {"ARW[1]",
         store_of(type_word_array, 0, type_byte, "BB1"),
         {"put_array_Bytein_WordArray_NumIndex ARW.0,1.0,BB1.0/0"}},
        {"ARD[BB1]",
         store_of(type_dword_array, 0, type_dword, "WREG4"),
         {"put_array_Dwordin_DwordArray_ByteIndex ARD.0,BB1.0,WREG4.0/0"}},
        {"ARD[BB1]",
         store_of(type_dword_array, 0, type_float, "FF1"),
         {"put_array_Floatin_DwordArray_ByteIndex ARD.0,BB1.0,FF1.0/0"}},
        {"ARB[WW1]",
         store_of(type_byte_array, 0, type_float, "FF1"),
         {"put_array_Floatin_ByteArray_WordIndex ARB.0,WW1.0,FF1.0/0"}},
        {"ARF[2]",
         store_of(type_float_array, 0, type_float, "FF1"),
         {"put_array_Floatin_FloatArray_NumIndex ARF.0,2.0,FF1.0/0"}},
        {"ARF[2]",
         store_of(type_float_array, 1, type_dword, "SD"),
         {"put_array_Dwordin_FloatArray_NumIndex ARF.0,2.0,SD.0/1"}},
        {"ARF[2]",
         store_of(type_float_array, 0, type_int_constant, "1.5"),
         {"put_array_Numin_FloatArray_NumIndex ARF.0,2.0,1.5.0/0"}},
        // A bit source with a bit index: each array kind's own member.
        {"ARW[BT]",
         store_of(type_word_array, 0, type_bit, "BB1", 7),
         {"put_array_Bitin_WordArray_BitIndex ARW.0,_B__VR1.0,BB1.7/0"}},
        {"ARF[BB2.1]",
         store_of(type_float_array, 1, type_bit, "BB1", 7),
         {"put_array_Bitin_FloatArray_BitIndex ARF.0,BB2.1,BB1.7/1"}},
        // A source bit only goes to a bit member.
        {"ARB[BB2]",
         store_of(type_byte_array, 0, type_byte, "BB1", 7),
         {"put_array_Bytein_ByteArray_ByteIndex ARB.0,BB2.0,BB1.0/0"}},
        // The float index's integer value, in W13.
        {"ARW[FF1]",
         store_of(type_word_array, 0, type_word, "WREG0"),
         {"put_array_Wordin_WordArray_WordIndex ARW.0,WREG13.0,WREG0.0/0"}},
    };
    // True makes run_dispatch put the scan position back on the array's name, the starting point
    // the store dispatchers need.
    for (const Case& c : cases) expect_calls(c, true);
}

// The colon starts a new statement, so the dispatcher has to stop in front of it: "ARW[WW1 + 1] "
// is 13 characters long, and the scan position must end on the colon.
TEST(ArrayElementStore, ScanStateAfterTheStore) {
    const Element_run run =
        run_dispatch("ARW[WW1 + 1] : X", true, store_of(type_word_array, 0, type_word, "WREG0"));
    // Matches WREG13 in the index slot of the element member, or as the destination of a member
    // that computes the index.
    EXPECT_TRUE(has_call_into(run, "WREG13"));
    EXPECT_EQ(run.end_column, static_cast<int>(std::string("ARW[WW1 + 1] ").size()));
    EXPECT_EQ(run.item_after, "ARW");
}

// Covers malformed index syntax, index types without a member, and source or destination types
// without a member. Loads and stores share one table, so each row says which starting position
// run_dispatch has to set up.
TEST(ArrayElementDispatch, Refusals) {
    struct Refusal {
        std::string operand;
        bool store;
        Load dispatch;
        // Expected wording of the first error, without the frame that error_texts removes.
        std::string message;
    };
    // The word in front of this suffix shows which operand is blamed: the index for ARB[XX1], the
    // destination for a load into ST, and the array itself for a float stored into ARW.
    const std::string unsupported = " is an unsupported variable type/value at this position";
    const Refusal cases[] = {
        {"ARB[WW1+WW2+WW3+WW4+BB1+BB2+DD1]", false, load_of(type_byte_array, 0, type_byte, "BB1"),
         "Cannot have more than 6 part expressions as an array's index"},
        {"ARB[1", false, load_of(type_byte_array, 0, type_byte, "BB1"),
         "Square closing bracket ']' missing"},
        {"ARB 1]", false, load_of(type_byte_array, 0, type_byte, "BB1"),
         "Square opening bracket '[' missing"},
        {"ARB[ARW]", false, load_of(type_byte_array, 0, type_byte, "BB1"),
         "Array variables not supported within array variables"},
        {"ARB[1].2", false, load_of(type_byte_array, 0, type_byte, "BB1"),
         "Invalid Cast for this type of variable"},
        {"ARB[LBL]", false, load_of(type_byte_array, 0, type_byte, "BB1"), "LBL" + unsupported},
        // An index no member can take.
        {"ARB[XX1]", false, load_of(type_byte_array, 0, type_byte, "BB1"), "XX1" + unsupported},
        {"ARW[XX1]", true, store_of(type_word_array, 0, type_word, "WW1"), "XX1" + unsupported},
        // A destination or source type without a member.
        {"ARB[1]", false, load_of(type_byte_array, 0, type_string, "ST"), "ST" + unsupported},
        {"ARW[1]", false, load_of(type_word_array, 0, type_qword, "QQ"), "QQ" + unsupported},
        {"ARD[1]", true, store_of(type_dword_array, 0, type_double, "XX1"), "XX1" + unsupported},
        {"ARB[1]", true, store_of(type_byte_array, 0, type_string, "ST"), "ST" + unsupported},
        {"ARF[1]", true, store_of(type_float_array, 0, type_wreg, "WREG0"), "WREG0" + unsupported},
        // A float into a word array, with every index kind.
        {"ARW[1]", true, store_of(type_word_array, 0, type_float, "FF1"), "ARW" + unsupported},
        {"ARW[BT]", true, store_of(type_word_array, 0, type_float, "FF1"), "ARW" + unsupported},
        {"ARW[WW1 + 1]", true, store_of(type_word_array, 0, type_float, "FF1"),
         "ARW" + unsupported},
    };
    for (const Refusal& c : cases) {
        const Element_run run = run_dispatch(c.operand, c.store, c.dispatch);
        // Has to be an ASSERT, because the next line reads element 0. A row without a message
        // therefore ends the test, and the rows after it are not run.
        ASSERT_FALSE(run.messages.empty()) << c.operand;
        // Only the first message is compared; a refusal may be followed by others without failing
        // the row.
        EXPECT_EQ(run.messages[0], c.message) << c.operand;
    }
}

// Walks the name tables directly, without compiling anything. Four arrays by four index forms give
// 16 pairs; five load kinds make 80 names and seven store kinds make 112 combinations. The
// expected total of 183, less the three counted separately, leaves 100 named stores, so 12
// combinations must be empty.
TEST(ArrayElementDispatch, TheTablesNameEveryMemberOnce) {
    using namespace array_dispatch;
    using array_steps::Array_kind;
    std::vector<std::string> names;
    for (Array_kind a :
         {Array_kind::byte, Array_kind::word, Array_kind::dword, Array_kind::float_array})
        for (Index_form f :
             {Index_form::num, Index_form::byte, Index_form::word, Index_form::bit}) {
            // Load names are added unconditionally, since each combination must have a member. Two
            // empty entries would be caught as duplicates below.
            for (Load_kind k : {Load_kind::byte, Load_kind::word, Load_kind::dword, Load_kind::bit,
                                Load_kind::float_value})
                names.emplace_back(load_member_name(a, f, k));
            // For stores an empty name means that the combination has no member, so it is left out
            // of the count and out of the duplicate check.
            for (Store_kind k :
                 {Store_kind::wreg0, Store_kind::byte, Store_kind::word, Store_kind::dword,
                  Store_kind::bit, Store_kind::num, Store_kind::float_value})
                if (!store_member_name(a, f, k).empty())
                    names.emplace_back(store_member_name(a, f, k));
        }
    // With the three WREG0Index stores, the family's 183 members.
    EXPECT_EQ(names.size() + 3, 183u);
    // adjacent_find compares neighbours only, so the names are sorted first to bring equal ones
    // together.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Reaching the end means that no two names are equal. Together with the count, this catches a
    // row copied over another, which the total alone would miss.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Spot checks on individual cells: two swapped entries would keep both the count and the
    // uniqueness, so a few positions are compared by name.
    EXPECT_EQ(store_member_name(Array_kind::dword, Index_form::bit, Store_kind::wreg0),
              "put_array_WREG0in_DwordArray_BitIndex");
    // Empty cells behind two different outcomes: a float into a word array is refused, while a
    // dword into a byte array, on the next line, is stored through the byte member.
    EXPECT_EQ(store_member_name(Array_kind::word, Index_form::num, Store_kind::float_value), "");
    EXPECT_EQ(store_member_name(Array_kind::byte, Index_form::byte, Store_kind::dword), "");
    EXPECT_EQ(load_member_name(Array_kind::float_array, Index_form::bit, Load_kind::bit),
              "get_array_FloatArray_BitIndex_Bitout");
}
