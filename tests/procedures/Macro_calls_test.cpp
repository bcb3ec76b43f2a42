// Calls of user macros: the parameter description and the call line they write (the text is
// what the macro library reads, so it is compared whole), their messages, the used flag, and
// runs of an assembler macro that hands its description and its parameter back.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "support/Expression_fixture.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"
#include "tools/sim/Machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One set of inputs for a compiled call, with defaults describing a plain statement call outside
// any macro definition. The first five fields become arguments of compile_macro_call, while the
// last three are copied into the compiler's global macro settings before the call. A test changes
// only the fields it is about, and call_show carries them into the compile; written and call_text
// then cut the result down to what the test compares.
struct Call_setup {
    // With 0 the return block is just show_return=0 and the destination fields below leave no
    // trace in the text. With 1 the block also gives the destination's type and name.
    std::uint8_t flag = 0;
    std::uint8_t type = 0;
    std::string destination = "X";
    bool destination_signed = false;
    // Appears in the return block, as return_bitnum, for a bit destination.
    std::int32_t bit = 0;
    std::uint8_t params_enabled = 1;
    // The limit is inclusive: with 2, a call with two parameters passes and one with three is
    // refused.
    std::int32_t max_params = 10;
    std::uint8_t inside_definition = 0;
};

// "SHOW<params>" compiled as a call of the registered macro SHOW.
Statement_outcome call_show(const std::string& params, const Call_setup& setup = {}) {
    // The 4 is the length of SHOW, so the compile begins at the parameters that follow it. The
    // callback runs in more than one pass, hence the name is registered in pass 1 alone, while the
    // settings are written again before each call.
    return run_statement("SHOW" + params, 4, [&] {
        if (current_pass == 1) register_macro_name("SHOW");
        macro_params_enabled = setup.params_enabled;
        max_macro_params = setup.max_params;
        inside_macro_definition = setup.inside_definition;
        compile_macro_call(setup.flag, "SHOW", setup.type, setup.destination_signed,
                           setup.destination, setup.bit);
    });
}

// The lines the call wrote: those after the label the declarations end with.
Lines written(const Statement_outcome& o) {
    // Without the label all lines are returned, because stepping one past end() would be
    // undefined.
    const auto label = std::find(o.lines.begin(), o.lines.end(), "lbl:");
    return label == o.lines.end() ? o.lines : Lines(label + 1, o.lines.end());
}

// The call's own entries: the description, the return block and the call line.
Lines call_text(const Statement_outcome& o) {
    // Picks lines by their prefix, which drops the instructions that compute a temporary or load
    // an array element. The call line has two forms: four leading spaces when parameters were
    // given and one space when there were none. Empty lines are kept, so an unexpected blank entry
    // still fails a comparison. A new kind of description line needs its prefix added here, or the
    // tests using this filter will not see it.
    Lines text;
    for (const std::string& line : written(o))
        if (line.rfind("prm_", 0) == 0 || line.find("_lst_prm=") != std::string::npos ||
            line.rfind("lst_prm_", 0) == 0 || line.rfind("return_", 0) == 0 ||
            line.rfind("show_return", 0) == 0 || line.rfind("    show", 0) == 0 ||
            line.rfind(" show ", 0) == 0 || line.empty())
            text.push_back(line);
    return text;
}

} // namespace

// The whole output is compared, since these parameters need no code of their own. WW1 is a word,
// kind 3, and the constant 3 fits in eight bits, kind 8. The last parameter is a constant and not
// a plain variable, so show_lst_prm is 0.
TEST(MacroCallText, ShowWithAWordAndAConstant) {
    const Statement_outcome o = call_show(" WW1, 3");
    // Reading messages[0] here is harmless when the list is empty, because the streamed part of a
    // gtest assertion is evaluated only on failure.
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    EXPECT_EQ(written(o), (Lines{"prm_1=3\r\nprm_2=8\r\n", "show_lst_prm=0",
                                 "show_return=0\r\nprm_count=2", "    show ww1,3"}));
}

// With no parameters the return block is written twice, before and after the call line. Switching
// the descriptions off removes the first block and leaves an empty entry in place of the second.
TEST(MacroCallText, WithoutParameters) {
    Call_setup off;
    off.params_enabled = 0;
    EXPECT_EQ(written(call_show("")),
              (Lines{"show_return=0\r\nprm_count=0", " show ", "show_return=0\r\nprm_count=0"}));
    EXPECT_EQ(written(call_show("", off)), (Lines{" show ", ""}));
    // A keyword that is no function belongs to the statement around the call.
    EXPECT_EQ(written(call_show(" THEN")),
              (Lines{"show_return=0\r\nprm_count=0", " show ", "show_return=0\r\nprm_count=0"}));
    // With MACRO_PARAMS off only the call line is written.
    EXPECT_EQ(written(call_show(" WW1, 3", off)), (Lines{"    show ww1,3"}));
}

// Each parameter kind: its description lines and what the call line passes.
TEST(MacroCallText, ParameterKinds) {
    struct Case {
        const char* params;
        Lines text;
    };
    // A constant's kind follows its value after the operator is applied: ~$FFFFFF00 is 255 and so
    // kind 8, while ~0 needs 32 bits and is kind 32. A minus sign gives 31, except that -0 gives
    // 10. Float constants are kind 33 and are passed with their bytes reversed: 1.0 is 0x3F800000,
    // which becomes 0x0000803F, or 32831. The line endings are part of the comparison, including
    // the lone \r that closes the length entries.
    const Case cases[] = {
        {" -1",
         {"prm_1=31\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=1", "    show 4294967295"}},
        {" 1.0",
         {"prm_1=33\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=1", "    show 32831"}},
        {" 0, 255, 256, 65535, 65536, -0, -255, ~0, ~$FFFFFF00",
         {"prm_1=8\r\nprm_2=8\r\nprm_3=16\r\nprm_4=16\r\nprm_5=32\r\nprm_6=10\r\nprm_7=31\r\n"
          "prm_8=32\r\nprm_9=8\r\n",
          "show_lst_prm=0", "show_return=0\r\nprm_count=9",
          "    show 0,255,256,65535,65536,0,4294967041,4294967295,255"}},
        // A constant's name, a float constant's name and its negation.
        {" TEN, HALF, -HALF",
         {"prm_1=8\r\nprm_2=33\r\nprm_3=33\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=3",
          "    show 10,49215,49343"}},
        // The whole array and one element carry the element count; a string its length.
        {" ARB",
         {"prm_1=22\r\n", "prm_1_lng=8\r", "show_lst_prm=0", "show_return=0\r\nprm_count=1",
          "    show arb"}},
        {" ARB[2]",
         {"prm_1=2\r\n", "prm_1_lng=8\r", "show_lst_prm=0", "show_return=0\r\nprm_count=1",
          "    show zrv_var0"}},
        {" ARW, ARD, ARF, ST",
         {"prm_1=23\r\nprm_2=24\r\nprm_3=28\r\nprm_4=9\r\n",
          "prm_1_lng=8\r\nprm_2_lng=8\r\nprm_3_lng=8\r\nprm_4_lng=10\r", "show_lst_prm=1",
          "lst_prm_type=9", "lst_prm_name=st", "show_return=0\r\nprm_count=4",
          "    show arw,ard,arf,st"}},
        // Plain variables are described by size alone; the last one is named.
        {" BB1, SBY, SW, SD, FF1, XX1",
         {"prm_1=2\r\nprm_2=2\r\nprm_3=3\r\nprm_4=4\r\nprm_5=5\r\nprm_6=35\r\n", "show_lst_prm=1",
          "lst_prm_type=35", "lst_prm_name=xx1", "show_return=0\r\nprm_count=6",
          "    show bb1,sby,sw,sd,ff1,xx1"}},
        {" BT",
         {"prm_1=1\r\n", "prm_1_bit=0\r\n", "show_lst_prm=1", "lst_prm_type=1",
          "lst_prm_name=_b__vr1", "lst_prm_bit=0", "show_return=0\r\nprm_count=1",
          "    show _b__vr1"}},
        {" LBL, \"Hello\"",
         {"prm_1=6\r\nprm_2=7\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=2",
          "    show lbl,str__lb1"}},
        // Square brackets around the list are stepped over.
        {" [WW1, 3]",
         {"prm_1=3\r\nprm_2=8\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=2",
          "    show ww1,3"}},
        // Constant expressions are folded, the sign applied once.
        {" 300*300, 1.5*2, -(2+3)",
         {"prm_1=32\r\nprm_2=33\r\nprm_3=31\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=3",
          "    show 90000,16448,4294967291"}},
        // Computed parameters go in temporaries, each its own.
        {" WW1 + 2, DD1 * 2, FF1 + 1, -WW1, ~DD1",
         {"prm_1=3\r\nprm_2=4\r\nprm_3=5\r\nprm_4=3\r\nprm_5=4\r\n", "show_lst_prm=0",
          "show_return=0\r\nprm_count=5", "    show zrv_var0,zrv_var1,zrv_var2,zrv_var3,zrv_var4"}},
        // A built-in function as the first parameter is a parameter.
        {" PTR16(WW1), 5",
         {"prm_1=3\r\nprm_2=8\r\n", "show_lst_prm=0", "show_return=0\r\nprm_count=2",
          "    show zrv_var0,5"}},
    };
    // Each case is a separate compile, so the numbering of temporaries and string labels starts
    // afresh and zrv_var0 or str__lb1 can be expected in each.
    for (const Case& c : cases) {
        const Statement_outcome o = call_show(c.params);
        EXPECT_TRUE(o.messages.empty()) << c.params << ": " << o.messages[0];
        EXPECT_EQ(call_text(o), c.text) << c.params;
    }
}

// The return codes tell signed from unsigned, unlike the kinds of plain parameters: SW is 3 as a
// parameter but 12 as a destination. An array destination is described by its element's code, so
// ARW gives 3 just as WW1 does.
TEST(MacroCallText, ReturnBlockNamesTheDestination) {
    struct Case {
        std::uint8_t type;
        const char* destination;
        bool is_signed; // the destination's sign, as its caller resolved it
        std::int32_t bit;
        const char* block;
    };
    const Case cases[] = {
        {type_float, "FF1", false, 0, "return_type=5\r\nreturn_var=ff1\r\nshow_return=1"},
        {type_byte, "BB1", false, 0, "return_type=2\r\nreturn_var=bb1\r\nshow_return=1"},
        {type_byte, "SBY", true, 0, "return_type=11\r\nreturn_var=sby\r\nshow_return=1"},
        {type_word, "WW1", false, 0, "return_type=3\r\nreturn_var=ww1\r\nshow_return=1"},
        {type_word, "SW", true, 0, "return_type=12\r\nreturn_var=sw\r\nshow_return=1"},
        {type_dword, "SD", true, 0, "return_type=13\r\nreturn_var=sd\r\nshow_return=1"},
        {type_double, "XX1", false, 0, "return_type=35\r\nreturn_var=xx1\r\nshow_return=1"},
        {type_string, "WREG0", false, 0, "return_type=9\r\nreturn_var=wreg0\r\nshow_return=1"},
        {type_word_array, "ARW", false, 0, "return_type=3\r\nreturn_var=arw\r\nshow_return=1"},
        {type_float_array, "ARF", false, 0, "return_type=5\r\nreturn_var=arf\r\nshow_return=1"},
        {type_bit, "BT", false, 6,
         "return_type=1\r\nreturn_var=bt\r\nreturn_bitnum=6\r\nshow_return=1"},
    };
    for (const Case& c : cases) {
        Call_setup setup;
        setup.flag = 1;
        setup.type = c.type;
        setup.destination = c.destination;
        setup.destination_signed = c.is_signed;
        setup.bit = c.bit;
        const Lines text = written(call_show(" 3", setup));
        // The four entries are the parameter's kind, show_lst_prm, the return block and the call
        // line. The test stops here on another count, because the next checks index entries 2 and
        // 3.
        ASSERT_EQ(text.size(), 4u) << c.destination;
        EXPECT_EQ(text[2], std::string(c.block) + "\r\nprm_count=1") << c.destination;
        EXPECT_EQ(text[3], "    show 3") << c.destination;
        // The same destination without parameters: the full block, not just show_return, stands on
        // both sides of the call line, with a count of 0.
        EXPECT_EQ(written(call_show("", setup)),
                  (Lines{std::string(c.block) + "\r\nprm_count=0", " show ",
                         std::string(c.block) + "\r\nprm_count=0"}))
            << c.destination;
    }
}

// Most of these errors do not stop the call from being written; only exceeding the parameter limit
// suppresses the call line. The table therefore records both the message and whether the line is
// expected.
TEST(MacroCallMessages, EachConditionReportsItsMessage) {
    struct Case {
        const char* params;
        Call_setup setup;
        const char* message; // "" for none
        bool call_written;
    };
    Call_setup nested;
    nested.inside_definition = 1;
    Call_setup two;
    two.max_params = 2;
    const Case cases[] = {
        {" WW1", nested, "Cannot place a user defined macro within a user defined macro", true},
        {" 1, 2, 3", two, "Macro parameter limit of 2 exceeded", false},
        {" 1, 2", two, "", true},
        {" ~FF1", {}, "Cannot complement a Float type value or variable", true},
        {" ~1.5", {}, "Cannot complement a Float type value or variable", true},
        {" ~XX1", {}, "Cannot complement a Float type value or variable", true},
        {" WW1 WW2", {}, "Comma missing, or command terminated incorrectly", true},
        {" NOPE", {}, "Item ' NOPE ' not found", true},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = call_show(c.params, c.setup);
        if (*c.message == '\0') {
            EXPECT_TRUE(o.messages.empty()) << c.params << ": " << o.messages[0];
        } else {
            // Exactly one message is required although the callback compiles the call in several
            // passes, so a message repeated in each pass would fail. It must be an ASSERT, as
            // messages[0] is read next.
            ASSERT_EQ(o.messages.size(), 1u) << c.params;
            EXPECT_NE(o.messages[0].find(std::string("*** ") + c.message + "! ***"),
                      std::string::npos)
                << o.messages[0];
        }
        const Lines text = written(o);
        // The four leading spaces make this match only the form written for a call with
        // parameters, which suits the table because each of its cases has some.
        const bool call_line = std::any_of(text.begin(), text.end(), [](const std::string& l) {
            return l.rfind("    show", 0) == 0;
        });
        EXPECT_EQ(call_line, c.call_written) << c.params;
    }
    // The unresolved name gives no entry; the float complements give an entry but pass nothing.
    EXPECT_EQ(written(call_show(" NOPE")),
              (Lines{"", "show_return=0\r\nprm_count=0", "    show "}));
    // The entry survives with its float kind, 5, and counts as one parameter, but nothing follows
    // the macro's name on the call line.
    EXPECT_EQ(call_text(call_show(" ~FF1")), (Lines{"prm_1=5\r\n", "show_lst_prm=0",
                                                    "show_return=0\r\nprm_count=1", "    show "}));
}

TEST(MacroCallState, UsedFlagAndScanPosition) {
    // The 9 is a value the test never expects, so a flag that the callback failed to read shows up
    // as a failure instead of passing for 0.
    std::uint8_t show_used = 9, other_used = 9, before = 9;
    const Statement_outcome o = run_statement("SHOW WW1, FF1 }", 4, [&] {
        if (current_pass == 1) {
            register_macro_name("OTHER");
            register_macro_name("SHOW");
            return;
        }
        // Read before the first compiled call, since pass 1 only registers the names and returns.
        // OTHER is registered first, which puts SHOW at index 1 of the table.
        if (current_pass == 2) before = macro_table[1].used;
        compile_macro_call(1, "SHOW", type_word, false, "WW2", 0);
        show_used = macro_table[1].used;
        other_used = macro_table[0].used;
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(show_used, 1);
    // Guards against marking by position or marking the whole table: only the macro that was
    // called may be flagged.
    EXPECT_EQ(other_used, 0);
    // The list ends on the brace, where the caller goes on.
    ASSERT_FALSE(o.end_columns.empty());
    // Columns count from the end of SHOW: the brace is at index 14 of the statement, and 14 - 4 =
    // 10.
    EXPECT_EQ(o.end_columns.back(), 10);
}

// ---- Runs ----

namespace {

// What the macro saw: its description and the parameter's value (or address).
struct Seen_call {
    // The fields follow the registers the macro loads: W0 to W3 give kind, count, last_plain and
    // length, and W4 with W5 as the high word gives value. Two words are all that is read, so an
    // eight-byte double is represented by its low 32 bits.
    std::uint32_t kind, count, last_plain, length, value;
};

// The assembler macro: the description into W0 to W3, the parameter into W4:W5 (a constant
// as itself, a variable or temporary by its bytes, an array or string by its address), then
// the host routine that records them.
const Lines show_macro = {
    "prm_1_lng=0",
    ".macro show a1",
    " mov #prm_1, w0",
    " mov #prm_count, w1",
    " mov #show_lst_prm, w2",
    " mov #prm_1_lng, w3",
    " .if (prm_1 == 8) | (prm_1 == 10) | (prm_1 == 15) | (prm_1 == 16) | (prm_1 == 31) | "
    "(prm_1 == 32) | (prm_1 == 33)",
    " mov #(\\a1 & 0xffff), w4",
    " mov #((\\a1 >> 16) & 0xffff), w5",
    " .elseif (prm_1 == 1) | (prm_1 == 2)",
    " mov #\\a1, w6",
    " mov.b [w6], w4",
    " ze w4, w4",
    " clr w5",
    " .elseif (prm_1 == 3) | (prm_1 == 12)",
    " mov #\\a1, w6",
    " mov [w6], w4",
    " clr w5",
    " .elseif (prm_1 == 4) | (prm_1 == 5) | (prm_1 == 13) | (prm_1 == 35)",
    " mov #\\a1, w6",
    " mov [w6++], w4",
    " mov [w6], w5",
    " .else",
    " mov #\\a1, w4",
    " clr w5",
    " .endif",
    " call show_seen",
    " prm_1_lng=0",
    ".endm",
};

// The last two fields default to 0, which is right for constants and temporaries. A plain variable
// expects last_plain 1, and arrays and their elements expect the declared element count as length.
// The macro sets prm_1_lng back to 0 after each call, so a length from an earlier array cannot
// leak into the next case.
struct Run_case {
    const char* param;
    std::uint32_t kind;
    std::uint32_t value;
    std::uint32_t last_plain = 0;
    std::uint32_t length = 0;
};

// Copies the bit pattern without converting the number: 1.0f gives 0x3F800000, not 1.
std::uint32_t float_bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Gives the order in which a float constant reaches the macro. For 0x3F800000 the first term
// yields 0x3F and the second 0x8000, together 0x803F. Float variables are compared without it, as
// the macro reads them straight from memory.
std::uint32_t reversed_bytes(std::uint32_t x) {
    return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

// Unsigned 32-bit types let the expected results wrap in a defined way before being masked to the
// variable's size: -BV is (0 - 200) & 0xFF = 56. SWV holds 0xFFFB, which is -5 as a signed word.
const std::uint32_t bv = 200, wv = 1234, swv = 0xFFFB, dv = 0x12345678;
const float fv = 2.5f;
const double xv = -1234.5;
// The suffix is the index of the element that gets the value, so arb_2 belongs to ARB[2].
const std::uint32_t arb_2 = 77, arw_1 = 4321, sarw_1 = 0xFF00, ard_0 = 0xCAFEBABE,
                    sard_1 = 0xFFFFFFF0;
const float arf_1 = -0.75f;

// Each row gives name, type and address, then the sign and element count where needed. The array
// addresses reappear as expected values in the run cases, so both must change together. The two
// ZRV_VAR rows are the temporaries that computed parameters and array elements use; declared as
// doubles eight bytes apart, they can hold any type tested here.
const std::vector<Fixture_variable> run_variables = {
    {"BV", type_byte, 0x900},
    {"WV", type_word, 0x902},
    {"SWV", type_word, 0x904, true},
    {"DV", type_dword, 0x908},
    {"FV", type_float, 0x90C},
    {"XV", type_double, 0x910},
    {"BT", type_bit, 0x918},
    {"ARB", type_byte_array, 0x920, false, 10},
    {"ARW", type_word_array, 0x930, false, 4},
    {"SARW", type_word_array, 0x940, true, 4},
    {"ARD", type_dword_array, 0x950, false, 3},
    {"SARD", type_dword_array, 0x960, true, 3},
    {"ARF", type_float_array, 0x970, false, 3},
    {"ZRV_VAR0", type_double, 0xA00},
    {"ZRV_VAR1", type_double, 0xA08},
};

} // namespace

// One program calls the macro with every kind of parameter; what the macro reads of its
// description and its parameter is checked against the numbering and the values.
TEST(MacroCallRuns, TheMacroReadsItsDescriptionAndItsParameter) {
    // A whole array expects its address as the value, an element its contents. Signed elements
    // have their own kinds, 12 and 13, whereas the plain signed variable SWV is kind 3 like an
    // unsigned one. Computed values are cut to the operand's size: -(WV + 1) is -1235, or 64301 in
    // 16 bits, while the constant product 300 * 300 = 90000 is given 32 bits.
    const Run_case cases[] = {
        {"0", 8, 0},
        {"255", 8, 255},
        {"256", 16, 256},
        {"65535", 16, 65535},
        {"65536", 32, 65536},
        {"-1", 31, 0xFFFFFFFF},
        {"-256", 31, 0xFFFFFF00},
        {"-65536", 31, 0xFFFF0000},
        {"-0", 10, 0},
        {"~0", 32, 0xFFFFFFFF},
        {"~65535", 32, 0xFFFF0000},
        {"~$FFFFFF00", 8, 255},
        {"~$FFFF0000", 16, 65535},
        {"1.0", 33, reversed_bytes(float_bits(1.0f))},
        {"-2.25", 33, reversed_bytes(float_bits(-2.25f))},
        {"BV", 2, bv, 1},
        {"WV", 3, wv, 1},
        {"SWV", 3, swv, 1},
        {"DV", 4, dv, 1},
        {"FV", 5, float_bits(fv), 1},
        {"XV", 35, static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(xv)), 1},
        {"BT", 1, 1, 1},
        {"-BV", 2, (0u - bv) & 0xFF},
        {"~BV", 2, ~bv & 0xFF},
        {"-WV", 3, (0u - wv) & 0xFFFF},
        {"~WV", 3, ~wv & 0xFFFF},
        {"-DV", 4, 0u - dv},
        {"~DV", 4, ~dv},
        {"-FV", 5, float_bits(-fv)},
        {"-XV", 35, static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(-xv))},
        {"ARB", 22, 0x920, 0, 10},
        {"ARW", 23, 0x930, 0, 4},
        {"SARW", 26, 0x940, 0, 4},
        {"ARD", 24, 0x950, 0, 3},
        {"SARD", 27, 0x960, 0, 3},
        {"ARF", 28, 0x970, 0, 3},
        {"ARB[2]", 2, arb_2, 0, 10},
        {"ARW[1]", 3, arw_1, 0, 4},
        {"SARW[1]", 12, sarw_1, 0, 4},
        {"ARD[0]", 4, ard_0, 0, 3},
        {"SARD[1]", 13, sard_1, 0, 3},
        {"ARF[1]", 5, float_bits(arf_1), 0, 3},
        {"WV + 2", 3, wv + 2},
        {"DV * 2", 4, dv * 2},
        // The sign of an expression is applied once.
        {"-(WV + 1)", 3, (0u - (wv + 1)) & 0xFFFF},
        {"-(DV + 1)", 4, 0u - (dv + 1)},
        {"~(DV + 1)", 4, ~(dv + 1)},
        {"-(2 + 3)", 31, 0u - 5},
        {"300 * 300", 32, 90000},
        {"1.5 * 2", 33, reversed_bytes(float_bits(3.0f))},
    };
    // Filled by the host routine during program.run, one entry per macro call in program order.
    // The recorder holds a reference to it, so it must be declared before and outlive the run.
    std::vector<Seen_call> seen;
    // The high word is widened to 32 bits before the shift, so W5 = 0xCAFE and W4 = 0xBABE join as
    // 0xCAFEBABE.
    const Host_routine recorder{"show_seen", [&seen](sim::Machine& m) {
                                    seen.push_back(
                                        {m.w(0), m.w(1), m.w(2), m.w(3),
                                         m.w(4) | (static_cast<std::uint32_t>(m.w(5)) << 16)});
                                }};
    Generated_program program(run_variables,
                              [&] {
                                  // The arrays' records hold their element counts, as their
                                  // declarations give them.
                                  for (const Fixture_variable& v : run_variables)
                                      if (is_array_type(v.type))
                                          symbol_table[symbol_index(v.name)].aux = v.length;
                                  // No pass loop runs here, so the callback sets the pass by hand:
                                  // 1 to register the name, as the other tests do, then 4 to write
                                  // the code.
                                  current_pass = 1;
                                  register_macro_name("SHOW");
                                  current_pass = 4;
                                  // The definition has to precede the calls, because the assembler
                                  // expands a macro only after it has read its .macro block.
                                  for (const std::string& line : show_macro) emit_line(line);
                                  for (const Run_case& c : cases) {
                                      // Reading one word moves the scan past SHOW, leaving it at
                                      // the parameter, where compile_macro_call takes over. The
                                      // flag is 0, so the type 0 and the destination X are only
                                      // fillers.
                                      set_statement_text(std::string("SHOW ") + c.param);
                                      read_word();
                                      compile_macro_call(0, "SHOW", 0, false, "X", 0);
                                      EXPECT_TRUE(message_list.empty())
                                          << c.param << ": " << message_list[0];
                                      // Emptied after each case so that a message is reported
                                      // against the parameter that caused it and not against those
                                      // that follow.
                                      message_list.clear();
                                  }
                              },
                              {recorder});
    // Sets the memory that the cases read before the generated code runs. A key such as ARB_2
    // stands for one element, here the one the case ARB[2] expects to hold 77. XV is given all 64
    // bits.
    program.run({{"BV", bv},
                 {"WV", wv},
                 {"SWV", swv},
                 {"DV", dv},
                 {"FV", float_bits(fv)},
                 {"XV", std::bit_cast<std::uint64_t>(xv)},
                 {"BT", 1},
                 {"ARB_2", arb_2},
                 {"ARW_1", arw_1},
                 {"SARW_1", sarw_1},
                 {"ARD_0", ard_0},
                 {"SARD_1", sard_1},
                 {"ARF_1", float_bits(arf_1)}});
    // Results and cases are paired by index alone, so one lost or extra call would shift the
    // comparisons or run past the table; the test stops if the counts differ.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Run_case& c = cases[i];
        EXPECT_EQ(seen[i].kind, c.kind) << c.param;
        // Each generated call passes a single parameter, even where it is an expression such as WV
        // + 2.
        EXPECT_EQ(seen[i].count, 1u) << c.param;
        EXPECT_EQ(seen[i].last_plain, c.last_plain) << c.param;
        EXPECT_EQ(seen[i].length, c.length) << c.param;
        EXPECT_EQ(seen[i].value, c.value) << c.param;
    }
}
