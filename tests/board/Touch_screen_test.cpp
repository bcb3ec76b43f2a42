// The touch functions as the compiler writes them: the arguments into their registers, the
// include text's routine called, the word result stored by the destination's type and sign; the
// request symbols each use defines; and every refusal with its text.

#include "compiler/board/Touch_screen.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Touch_code = Block_program;

const Lines head = {"    Dim B As Byte",     "    Dim W As Word",        "    Dim SW As SWord",
                    "    Dim D As Dword",    "    Dim SD As SDword",     "    Dim F As Float",
                    "    Dim SFH As Dword",  "    Dim SF As SFH.Float",  "    Dim X As Double",
                    "    Dim SXH As Double", "    Dim SX As SXH.Double", "    Dim T As Bit",
                    "    Dim WA[4] As Word", "    Dim I As Byte",        "    Dim Q As X.Qword",
                    "    Goto Over",         "Keys: CData 1, 2, 3, 4",   "Over:"};

const std::string read_call = "call _touch__read_";
const std::string hotspot_call = "call _touch__hotspot_";

Lines after_read(const Lines& store) {
    return joined({read_call}, store);
}

} // namespace

// As statements the two reads only call: the result stays in W0. As a source the result goes
// into the destination by its type, sign-extended into a signed dword and converted as signed
// into a signed float or double.
TEST_F(Touch_code, TheResultIsStoredByTheDestinationsType) {
    expect_goldens(
        *this, head,
        {
            {"TOUCH_READ", {read_call}},
            {"TOUCH_ACTIVE()", {"call _touch__active_"}},
            {"W = TOUCH_ACTIVE()", {"call _touch__active_", "mov.w w0,_w"}},
            {"SD = TOUCH_ACTIVE",
             {"call _touch__active_", "asr.w w0,#15,w1", "mov.w w0,sd", "mov.w w1,sdhh"}},
            {"D = TOUCH_READ", after_read({"mov.w w0,_d", "clr.w _dhh"})},
            {"B = TOUCH_READ", after_read({"mov.b wreg,_b"})},
            {"SW = TOUCH_READ", after_read({"mov.w w0,sw"})},
            {"T = TOUCH_READ",
             after_read({"bset.b _b__vr1,#0", "btss.w w0,#0", "bclr.b _b__vr1,#0"})},
            {"F = TOUCH_READ", after_read({"call __u16_float32_", "mov.w w0,_f", "mov.w w1,_fhh"})},
            {"SF = TOUCH_READ",
             after_read({"call __s16_float32_", "mov.w w0,sfh", "mov.w w1,sfhhh"})},
            {"X = TOUCH_READ", after_read({"call __u16_double_", "mov.w w0,_x", "mov.w w1,_xhh",
                                           "mov.w w2,_xhhhh", "mov.w w3,_xhhhhhh"})},
            {"SX = TOUCH_READ", after_read({"call __s16_double_", "mov.w w0,sxh", "mov.w w1,sxhhh",
                                            "mov.w w2,sxhhhhh", "mov.w w3,sxhhhhhhh"})},
            {"WA[I] = TOUCH_READ",
             after_read({"push.w w0", "mov.b _i,wreg", "ze w0,w2", "add.w w2,w2,w2", "mov.w #wa,w1",
                         "mov.w [--w15],[w2 + w1]"})},
        });
}

// TOUCH_HOTSPOT's four values go into W7, W6, W5 and W0 as words, TOUCH_HOTSPOTTABLE's table
// into W12, with or without brackets.
TEST_F(Touch_code, TheArgumentsGoIntoTheirRegisters) {
    expect_goldens(
        *this, head,
        {
            {"W = TOUCH_HOTSPOT(10, 20, 30, 40)",
             {"mov.w #10,w7", "mov.w #20,w6", "mov.w #30,w5", "mov.w #40,w0", hotspot_call,
              "mov.w w0,_w"}},
            {"W = TOUCH_HOTSPOT B, W, WA[I], I + 1",
             {"mov.b _b,wreg", "ze w0,w7", "mov.w _w,w6", "mov.b _i,wreg", "ze w0,w0",
              "add.w w0,w0,w0", "mov.w #wa,w1", "mov.w [w0 + w1],w5", "mov.b _i,wreg", "ze w0,w0",
              "inc.w w0,w0", hotspot_call, "mov.w w0,_w"}},
            // A load that calls a routine keeps the registers loaded before it on the stack.
            {"W = TOUCH_HOTSPOT 1, 2, F, 4",
             {"mov.w #1,w7", "mov.w #2,w6", "push.w w7", "push.w w6", "mov.w _f,w0",
              "mov.w _fhh,w1", "call ___fixunssfsi", "mov.w w0,w5", "pop.w w6", "pop.w w7",
              "mov.w #4,w0", hotspot_call, "mov.w w0,_w"}},
            {"W = TOUCH_HOTSPOTTABLE Keys",
             {"mov.w #tbloffset(keys),w12", "call _touch__hotspot_table_", "mov.w w0,_w"}},
            {"W = TOUCH_HOTSPOTTABLE(W)",
             {"mov.w _w,w12", "call _touch__hotspot_table_", "mov.w w0,_w"}},
        });
}

// Each use defines the helpers' symbol and its own, so that the include text assembles exactly
// the routines the program calls; no library routine is asked for.
TEST_F(Touch_code, EachFunctionDefinesItsRequests) {
    struct Case {
        std::string statement;
        std::string symbol;
    };
    const std::vector<Case> cases = {{"TOUCH_ACTIVE", "TOUCH_ACTIVE"},
                                     {"W = TOUCH_READ()", "TOUCH_READ"},
                                     {"W = TOUCH_HOTSPOT 1, 2, 3, 4", "TOUCH_HOTSPOT"},
                                     {"W = TOUCH_HOTSPOTTABLE Keys", "TOUCH_HOTSPOTTABLE"}};
    for (const Case& c : cases) {
        code(joined(head, {"    " + c.statement}));
        EXPECT_TRUE(symbol_exists("__SYSCOM_TOUCH_HELPERS_REQ_")) << c.statement;
        for (const Case& other : cases)
            EXPECT_EQ(symbol_exists("__SYSCOM_" + other.symbol + "_REQ_"), other.symbol == c.symbol)
                << c.statement << ": " << other.symbol;
        EXPECT_EQ(std::count(routine_required_flag.begin(), routine_required_flag.end(), 1), 0)
            << c.statement;
    }
}

// A missing comma or an argument that does not load ends the function before its call; a
// missing closing bracket is reported and the rest still written; a destination without a
// store is named after the call.
TEST_F(Touch_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    expect_refused_in_two_programs(
        head, {{"W = TOUCH_HOTSPOT(10, 20", comma},
               {"W = TOUCH_HOTSPOT 10 20, 30, 40", comma},
               {"W = TOUCH_READ(", "Closing parenthasis missing"},
               {"W = TOUCH_HOTSPOTTABLE(Keys", "Closing parenthasis missing"},
               // The alias is named by the variable it lies on.
               {"Q = TOUCH_READ", "_X is an unsupported variable type/value at this position"},
               {"W = TOUCH_HOTSPOT 1, 2, 3,", "Item is Missing"}});

    code(head);
    auto written = [](const std::string& text, void (*compile)(std::uint8_t, std::uint8_t,
                                                               const std::string&, std::int32_t)) {
        return emitted([&] {
            line_upper = text;
            line_as_written = text;
            line_length = static_cast<int>(text.size());
            scan_pos = static_cast<int>(text.find('('));
            compile(type_word, 0, "WREG1", 0);
        });
    };
    const Lines read = written("TOUCH_READ(", compile_touch_read);
    EXPECT_NE(std::find(read.begin(), read.end(), "    call _touch__read_"), read.end());
    EXPECT_NE(std::find(read.begin(), read.end(), "    mov.w w0,w1"), read.end());
    const Lines spot = written("TOUCH_HOTSPOT(10, 20", compile_touch_hotspot);
    EXPECT_EQ(std::count(spot.begin(), spot.end(), "    call _touch__hotspot_"), 0);
}
