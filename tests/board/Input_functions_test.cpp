// The input functions as written: each calls its routine and stores by its table (IRIN's word
// from PP0), SONYIN asks for its routines, RC5IN waits for the program's own routine; the Sony
// routine's thresholds by crystal; and the refused USB and XIN/XOUT commands with their texts.

#include "compiler/core/Library_routine_table.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Input_code = Block_program;

const Lines head = {"    Dim K As Word", "    Dim B As Byte", "    Dim A As Byte",
                    "    Dim D As Double", "    #Disable RC5IN"};

} // namespace

TEST_F(Input_code, EachFunctionCallsItsRoutineAndStoresByItsTable) {
    expect_goldens(*this, head,
                   {
                       {"K = KEYBOARD_IN", {"call kb__in", "ze w0,w0", "mov.w w0,_k"}},
                       {"K = IRIN", {"call ir__in", "mov.w pp0,w0", "mov.w w0,_k"}},
                       {"B = IRIN", {"call ir__in", "mov.b wreg,_b"}},
                       {"K = RC5IN", {"call __rc5in_", "mov.w w0,_k"}},
                       {"K = SONYIN", {"call __sonyin_", "mov.w w0,_k"}},
                       {"A = A + MOUSE_IN",
                        {"call mse__in", "mov.b wreg,zrv_var0", "mov.b zrv_var0,wreg", "add.b _a"}},
                   });
}

// SONYIN asks for the Sony routine and the pulse measurement it is built on; the others ask
// for nothing of the library, only tell the include texts through their symbols.
TEST_F(Input_code, TheRequestsAreTheFunctions) {
    code(joined(head, {"    K = SONYIN"}));
    EXPECT_EQ(routine_required_flag.at(library_routine_index("__sonyin_")), 1);
    EXPECT_EQ(routine_required_flag.at(library_routine_index("__pulsein_")), 1);
    EXPECT_TRUE(symbol_exists("__SYSCOM_SONYIN_REQ_"));
    code(joined(head, {"    K = MOUSE_IN", "    K = IRIN", "    K = RC5IN"}));
    for (const char* symbol :
         {"__SYSCOM_MOUSEIN_REQ_", "__SYSCOM_IRIN_REQ_", "__SYSCOM_RC5IN_REQ_"})
        EXPECT_TRUE(symbol_exists(symbol)) << symbol;
    EXPECT_EQ(routine_required_flag.at(library_routine_index("__delay__us_")), 1);
}

TEST_F(Input_code, RefusalsReportTheirTexts) {
    expect_refused_in_two_programs(
        {"    Dim K As Word"},
        {{"K = RC5IN", "RC5In is not supported with Korvex24 yet"},
         {"USBINIT", "Microcontroller does not support USB"},
         {"USBIN", "Microcontroller does not support USB"},
         {"USBOUT", "Microcontroller does not support USB"},
         {"USBSERVICE", "USBService not supported with Korvex24 yet"},
         {"USBPOLL", "USBService not supported with Korvex24 yet"},
         {"XIN PORTA.0, PORTA.1, [1]", "Xin not supported with Korvex24"},
         {"XOUT PORTA.0, PORTA.1, [1]", "Xout not supported with Korvex24"}});
    // With USB declared on board, the USB commands reach their own refusals.
    expect_refused_in_two_programs({"    Declare Onboard_USB = On"},
                                   {{"USBINIT", "USBinit not supported with Korvex24 yet"},
                                    {"USBIN", "USBin not supported with Korvex24 yet"},
                                    {"USBOUT", "USBout not supported with Korvex24 yet"}});
}
