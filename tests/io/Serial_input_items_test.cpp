// What the serial input commands and their value forms write: the input selector's values,
// the order of a command's receives and stores, each item form's loop and the exits its
// receive steps take.

#include "compiler/core/Library_routine_table.h"
#include "compiler/io/Input_items.h"
#include "support/Block_statement_fixture.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Serial_input_code = Block_program;

// The library routines these programs name are the program's own here.
const Lines head = {
    "    #Disable Hrsin, Hrsin1to, Hrsin2, Hrsin2to, Rsin, Rsinto",
    "    #Disable ASCII_TO_DEC, ASCII_TO_HEX, ASCII_TO_BIN",
    "    Dim Tw As Word",
    "    Dim Wv As Word",
    "    Dim Bv As Byte",
    "    Dim Dv As Dword",
    "    Dim Fv As Float",
    "    Dim Qd As Double",
    "    Dim S As String * 5",
    "    Dim A[10] As Byte",
    "    Dim Ww[4] As Word",
    "    Dim Tb As Byte",
    "    Symbol Flag = Tb.1",
    "    Goto Bad",
    "Gone:",
    "Bad:",
};

Lines section_of(const Lines& code, const std::string& marker) {
    const auto all = sections(code);
    const auto found = all.find(marker);
    EXPECT_NE(found, all.end()) << marker;
    return found == all.end() ? Lines{} : found->second;
}

const std::string timeout_jump = "nop;__use__tgoto 0,sr,0,gone";
const std::string parity_jump = "nop;__use__tgoto 1,wreg4,0,bad";

} // namespace

TEST(Input_selector, EachGroupLoadsItsPlainOrTimeOutValue) {
    struct Case {
        Input_source_code code;
        std::uint8_t flow;
        int plain;
        int with_timeout;
    };
    const Case cases[] = {
        {1, 0, 1, 2},         {2, 1, 1, 2},      {4, 0, 4, 8},        {8, 0, 4, 8},
        {16, 0, 16, 32},      {128, 0, 64, 128}, {256, 0, 256, 512},  {1024, 0, 1024, 2048},
        {7, 0, 1024, 2048},   {2048, 1, 15, 7},  {15, 1, 15, 7},      {31, 0, 31, 655},
        {655, 0, 31, 655},    {47, 0, 47, 1679}, {3727, 0, 79, 3727}, {143, 0, 143, 7823},
        {7823, 1, 143, 7823},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input_mode_value(c.code, c.flow, 0), c.plain) << c.code;
        EXPECT_EQ(input_mode_value(c.code, c.flow, 1), c.with_timeout) << c.code;
    }
    for (Input_source_code outside : {0, 3, 5, 4096, 656})
        EXPECT_EQ(input_mode_value(outside, 0, 0), -1) << outside;
}

// A number item and a byte item of one command: the selector is loaded for the number, the
// byte comes from the UART's own routine, both with their time-out jumps.
TEST_F(Serial_input_code, ACommandReceivesItsItemsInOrder) {
    const Lines code = this->code(joined(head, {"    HRSIN2 {Tw, Gone}, Dec Wv, Bv"}));
    EXPECT_EQ(section_of(code, "; hrsin2 {tw, gone}, dec wv, bv"),
              (Lines{"mov.w tw,w0", "mov.w w0,prta1", "mov.w #32,w0", "mov.w w0,__ism",
                     "mov.w #0,w4", "call __in__decimal_", timeout_jump, "mov.w w2,wv",
                     "call __hrsin2__to", timeout_jump, "mov.b wreg,bv"}));
    EXPECT_TRUE(is_library_routine_required("__hrsin2__to"));
    EXPECT_FALSE(is_library_routine_required("__hrsin2"));
    EXPECT_TRUE(is_library_routine_required("__in__decimal_"));
    EXPECT_TRUE(is_library_routine_required("__receive__byte_"));
}

// Each destination takes its bytes least significant first; a bit takes bit 0.
TEST_F(Serial_input_code, PlainDestinationsTakeTheirBytesLowFirst) {
    const Lines code =
        this->code(joined(head, {"    RSIN Dv", "    HRSIN Flag, A[2]", "    RSIN Qd"}));
    EXPECT_EQ(section_of(code, "; rsin dv"),
              (Lines{"call __rsin", "mov.b wreg,dv", "call __rsin", "mov.b wreg,dvh", "call __rsin",
                     "mov.b wreg,dvhh", "call __rsin", "mov.b wreg,dvhhh"}));
    // An element takes the byte the routine returned: its read of the receive register
    // already took the byte off the FIFO.
    EXPECT_EQ(section_of(code, "; hrsin flag, a[2]"),
              (Lines{"call __hrsin1", "bset.b tb,#1", "btss.w w0,#0", "bclr.b tb,#1",
                     "call __hrsin1", "mov.b wreg,_a_2"}));
    const Lines eight = section_of(code, "; rsin qd");
    ASSERT_EQ(eight.size(), 16u);
    EXPECT_EQ(eight[15], "mov.b wreg,qdhhhhhhh");
}

// WAIT compares each byte in turn and starts again from the first element on a mismatch.
TEST_F(Serial_input_code, WaitComparesItsSequence) {
    const Lines code = this->code(joined(head, {"    RSIN Wait(\"Ok\", 300, Bv, Flag)"}));
    EXPECT_EQ(section_of(code, "; rsin wait(\"ok\", 300, bv, flag)"),
              (Lines{"1:", "call __rsin", "sub.b #79,w0", "bra nz,1b", "call __rsin",
                     "sub.b #107,w0", "bra nz,1b", "call __rsin", "sub.b #44,w0", "bra nz,1b",
                     "call __rsin", "sub.b bv,wreg", "bra nz,1b", "call __rsin", "btsc.b tb,#1",
                     "sub.b #1,w0", "ior.b #0,w0", "bra nz,1b"}));
}

// With a parity label the forms that keep something in W4 hold it across each call, and the
// parity bit is tested from its copy after W4 is back (so both exits leave the stack even).
TEST_F(Serial_input_code, ParityLabelsKeepW4AcrossTheCalls) {
    const Lines code =
        this->code(joined(head, {"    HRSIN {Tw, Gone, Bad}, Str A\\3", "    HRSIN {Bad}, Skip Bv",
                                 "    HRSIN {Bad}, Ww[1]", "    HRSIN {Bad}, Hex4 Wv, Wv"}));
    const Lines kept_call = {"push.w w4", "call __hrsin1", "mov.w w4,w3", "pop.w w4",
                             "nop;__use__tgoto 1,wreg3,0,bad"};
    EXPECT_EQ(
        section_of(code, "; hrsin {tw, gone, bad}, str a\\3"),
        (Lines{"mov.w tw,w0", "mov.w w0,prta1", "mov.w #_a,w4", "mov.w #3,w5", "1:", "bset.b sr,#0",
               "push.w w4", "call __hrsin1__to", "mov.w w4,w3", "pop.w w4", timeout_jump,
               "nop;__use__tgoto 1,wreg3,0,bad", "mov.b w0,[w4++]", "dec.w w5,w5", "bra nz,1b"}));
    EXPECT_EQ(
        section_of(code, "; hrsin {bad}, skip bv"),
        joined(joined({"mov.b bv,wreg", "ze w0,w4", "1:", "cp0.w wreg4", "bra z,2f"}, kept_call),
               {"dec.w wreg4", "bra 1b", "2:"}));
    EXPECT_EQ(section_of(code, "; hrsin {bad}, ww[1]"),
              joined(joined({"call __hrsin1", parity_jump, "mov.b wreg,wreg4"}, kept_call),
                     {"mov.b wreg,wreg4h", "mov.w w4,ww_1"}));
    // A number routine gathers its bytes' parity into bit 0 of W4: set means a wrong one.
    EXPECT_EQ(section_of(code, "; hrsin {bad}, hex4 wv, wv"),
              (Lines{"mov.w #4,w0", "mov.w w0,__ism", "mov.w #4,w4", "call __in__hex_", parity_jump,
                     "mov.w w2,wv", "call __hrsin1", parity_jump, "mov.b wreg,wv", "call __hrsin1",
                     parity_jump, "mov.b wreg,wvh"}));
    EXPECT_TRUE(is_library_routine_required("__hserial1_calc_parity"));
}

// A string stores at most its declared length, reads on to the carriage return or zero and
// ends with a zero inside the string.
TEST_F(Serial_input_code, AStringIsBoundedByItsLength) {
    const Lines code = this->code(joined(head, {"    RSIN S"}));
    EXPECT_EQ(section_of(code, "; rsin s"),
              (Lines{"mov.w #_s,w1", "mov.w #5,w2", "1:", "call __rsin", "cp0.b w0", "bra z,3f",
                     "cp.b w0,#13", "bra z,3f", "cp0.w w2", "bra z,1b", "mov.b w0,[w1++]",
                     "dec.w w2,w2", "bra 1b", "3:", "clr.b [w1]"}));
}

// The digit counts pick the 16-bit or the 32-bit routine; wide destinations always the 32-bit.
TEST_F(Serial_input_code, DigitCountsAndDestinationsChooseTheRoutine) {
    const Lines code = this->code(joined(
        head, {"    HSERIN [Dec5 Wv, Dec6 Wv, Hex5 Wv, Bin16 Wv, Bin Dv, Dec A[1], Hex Fv]"}));
    Lines calls;
    for (const std::string& line : code)
        if (line.rfind("call ", 0) == 0 || line.rfind("mov.w #", 0) == 0) calls.push_back(line);
    EXPECT_EQ(calls, (Lines{"mov.w #4,w0",      "mov.w #5,w4",  "call __in__decimal_",
                            "mov.w #4,w0",      "mov.w #6,w4",  "call __in__decimal_32",
                            "mov.w #4,w0",      "mov.w #5,w4",  "call __in__hex_32",
                            "mov.w #4,w0",      "mov.w #16,w4", "call __in__binary_",
                            "mov.w #4,w0",      "mov.w #0,w4",  "call __in__binary_32",
                            "mov.w #4,w0",      "mov.w #0,w4",  "call __in__decimal_",
                            "mov.w #4,w0",      "mov.w #0,w4",  "call __in__hex_32",
                            "call ___floatuisf"}));
}

// HSERIN with a parity label and a time-out: both routines are marked, the items use the
// time-out form.
TEST_F(Serial_input_code, HserinTakesItsParityLabelAndTimeOutBeforeTheBrackets) {
    const Lines code = this->code(joined(head, {"    HSERIN Bad, Tw + 1, Gone, [Bv]"}));
    EXPECT_EQ(section_of(code, "; hserin bad, tw + 1, gone, [bv]"),
              (Lines{"inc.w tw,wreg", "mov.w w0,prta1", "call __hrsin1__to", timeout_jump,
                     parity_jump, "mov.b wreg,bv"}));
    EXPECT_TRUE(is_library_routine_required("__hrsin1"));
    EXPECT_TRUE(is_library_routine_required("__hrsin1__to"));
}

// The value forms: one byte per destination byte; W0 as a wide destination (an element's
// value) collects the bytes and holds the whole value, first byte lowest.
TEST_F(Serial_input_code, ValueFormsFillTheirDestination) {
    const Lines code = this->code(joined(head, {"    Ww[1] = HRSIN, {Tw, Gone}", "    Dv = RSIN",
                                                "    Wv = HRSIN + 1", "    A[2] = HRSIN2, {Bad}"}));
    EXPECT_EQ(section_of(code, "; ww[1] = hrsin, {tw, gone}"),
              (Lines{"mov.w tw,w0", "mov.w w0,prta1", "call __hrsin1__to", timeout_jump,
                     "mov.b wreg,wreg2", "call __hrsin1__to", timeout_jump, "mov.b wreg,wreg2h",
                     "mov.w w2,w0", "mov.w w0,ww_1"}));
    EXPECT_EQ(section_of(code, "; dv = rsin"),
              (Lines{"call __rsin", "mov.b wreg,dv", "call __rsin", "mov.b wreg,dvh", "call __rsin",
                     "mov.b wreg,dvhh", "call __rsin", "mov.b wreg,dvhhh"}));
    const Lines sum = section_of(code, "; wv = hrsin + 1");
    ASSERT_GE(sum.size(), 2u);
    EXPECT_EQ(sum[0], "call __hrsin1");
    EXPECT_EQ(sum[1].rfind("mov.b wreg,zrv_var", 0), 0u) << sum[1];
    const Lines element = section_of(code, "; a[2] = hrsin2, {bad}");
    ASSERT_GE(element.size(), 2u);
    EXPECT_EQ(Lines(element.begin(), element.begin() + 2),
              (Lines{"call __hrsin2", "nop;__use__tgoto 1,wreg4,0,bad"}));
}

// The loop forms the other input commands reach through compile_str_input_item: the indexed
// loop counts at word width (300 bytes are 300), the bus forms end on their stop routine.
TEST(Str_input_loops, EachRoutineGetsItsForm) {
    const Statement_outcome indexed = run_statement(
        "X", 0, [] { compile_str_input_item("ARB", "__oread_", "WREG0", 0, "", 0, "", 300); });
    EXPECT_TRUE(indexed.messages.empty()) << ::testing::PrintToString(indexed.messages);
    EXPECT_TRUE(indexed.has_line("    call __oread_"));
    EXPECT_TRUE(indexed.has_line("    mov.w #300,w0")) << ::testing::PrintToString(indexed.lines);
    bool word_compare = false;
    for (const std::string& line : indexed.lines)
        word_compare = word_compare || line.rfind("    cp.w ", 0) == 0;
    EXPECT_TRUE(word_compare) << ::testing::PrintToString(indexed.lines);
    EXPECT_EQ(indexed.members,
              (std::vector<std::string>{
                  "put_array_Bytein_ByteArray_WordIndex ARB.0,ZRV_VAR0.0,WREG0.0"}));

    const Statement_outcome bus = run_statement(
        "X", 0, [] { compile_str_input_item("ARB", "businl", "WREG0", 0, "", 0, "", 4); });
    // The software bus's routines change W4 and W5: its loop keeps the index in a temporary,
    // and the last byte goes through the stop routine into the element after the loop's.
    Lines tail(bus.lines.end() - 8, bus.lines.end());
    EXPECT_EQ(tail, (Lines{"    clr.w zrv_var0", "_lbl__4:", "    call busin__no_stop",
                           "    inc.w zrv_var0", "    mov.w #3,w0", "    cp.w zrv_var0",
                           "    bra nz,_lbl__4", "    call busin__with_stop"}));
    EXPECT_EQ(bus.members, (std::vector<std::string>{
                               "put_array_Bytein_ByteArray_WordIndex ARB.0,ZRV_VAR0.0,WREG0.0",
                               "put_array_Bytein_ByteArray_WordIndex ARB.0,ZRV_VAR0.0,WREG0.0"}));

    const Statement_outcome too_short = run_statement(
        "X", 0, [] { compile_str_input_item("ARB", "__rsin", "WREG0", 0, "", 0, "", 1); });
    ASSERT_EQ(too_short.messages.size(), 1u);
    EXPECT_NE(too_short.messages[0].find("Cannot have an Str parameter of 1 or less"),
              std::string::npos);
}
