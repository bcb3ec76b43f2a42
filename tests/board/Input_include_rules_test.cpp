// The rules the keyboard, mouse and infrared include texts keep: a function used without its
// pins' DECLARE stops the assembly with the text's error naming the setting, and a text taken in
// by a program that does not use it adds no code.

#include "support/Compile_and_run.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The report's lines without the assembler's line numbers, which follow the installation's
// device files.
Strings errors_of(const Strings& report) {
    Strings out;
    for (std::string line : report) {
        const std::size_t open = line.find("Line [");
        const std::size_t close = line.find("]", open);
        if (open != std::string::npos && close != std::string::npos)
            line.erase(open + 6, close - open - 6);
        out.push_back(line);
    }
    return out;
}

const std::string at = "Assembler Error at Line []  ";

} // namespace

TEST(Input_include_rules, AFunctionWithoutItsPinsStopsTheAssemblyNamingTheSetting) {
    struct Case {
        Strings program;
        Strings report;
    };
    const Case cases[] = {
        {{"    Declare Keyboard_Dta_Pin PORTB.5", "    Include \"ps2_keyboard.inc\"",
          "    Dim K As Byte", "    K = KEYBOARD_IN", "    Stop"},
         {"Assembler Errors",
          at + "ps2_keyboard.inc: KEYBOARD_IN needs its clock pin too: DECLARE KEYBOARD_CLK_PIN",
          "Hex file not Created"}},
        {{"    Declare Keyboard_Clk_Pin PORTB.4", "    Include \"ps2_keyboard.inc\"",
          "    Dim K As Byte", "    K = KEYBOARD_IN", "    Stop"},
         {"Assembler Errors",
          at + "ps2_keyboard.inc: KEYBOARD_IN needs its data pin too: DECLARE KEYBOARD_DTA_PIN",
          "Hex file not Created"}},
        {{"    Declare Mouse_Dta_Pin PORTB.7", "    Include \"ps2_mouse.inc\"", "    Dim K As Byte",
          "    K = MOUSE_IN", "    Stop"},
         {"Assembler Errors",
          at + "ps2_mouse.inc: MOUSE_IN needs its clock pin: DECLARE MOUSE_CLK_PIN",
          "Hex file not Created"}},
        {{"    Include \"ps2_mouse.inc\"", "    Dim K As Byte", "    K = MOUSE_IN", "    Stop"},
         {"Assembler Errors",
          at + "ps2_mouse.inc: MOUSE_IN needs its clock pin: DECLARE MOUSE_CLK_PIN",
          at + "ps2_mouse.inc: MOUSE_IN needs its data pin: DECLARE MOUSE_DTA_PIN",
          "Hex file not Created"}},
        {{"    Include \"ir_nec.inc\"", "    Dim W As Word", "    W = IRIN", "    Stop"},
         {"Assembler Errors", at + "ir_nec.inc: IRIN needs its pin: DECLARE IRIN_PIN",
          "Hex file not Created"}},
        {{"    #Disable RC5IN", "    Include \"rc5.inc\"", "    Dim W As Word", "    W = RC5IN",
          "    Stop"},
         {"Assembler Errors", at + "rc5.inc: RC5IN needs its pin: DECLARE RC5IN_PIN",
          "Hex file not Created"}},
    };
    for (const Case& c : cases) {
        const Compiled_run run = compile_and_run(c.program, "24FJ64GA002");
        EXPECT_FALSE(run.built);
        EXPECT_EQ(errors_of(run.errors), c.report) << ::testing::PrintToString(c.program);
    }
}

class Input_include_code : public Compile_fixture, public ::testing::Test {};

// Each text in a program that uses none of the functions (the keyboard's with no pins
// declared): the program's code is as long as without it.
TEST_F(Input_include_code, AnUnusedTextAddsNoCode) {
    auto bytes_used = [&](const std::string& include) {
        prepare_installed("24FJ64GA002");
        Strings p = {"    Declare Xtal = 8", "    Declare IrIn_Pin PORTB.3",
                     "    Declare RC5In_Pin PORTB.2", "    Declare Mouse_Clk_Pin PORTB.6",
                     "    Declare Mouse_Dta_Pin PORTB.7"};
        if (!include.empty()) p.push_back("    Include \"" + include + "\"");
        p.insert(p.end(), {"    Dim V As Word", "    V = V + 3", "    Stop"});
        EXPECT_TRUE(compile(p)) << ::testing::PrintToString(report_lines());
        const Strings report = report_lines();
        return report.size() > 1 ? report[1] : std::string();
    };
    const std::string without = bytes_used("");
    EXPECT_NE(without.find("Program Compiled OK."), std::string::npos) << without;
    for (const char* text : {"ps2_keyboard.inc", "ps2_mouse.inc", "ir_nec.inc", "rc5.inc"})
        EXPECT_EQ(bytes_used(text), without) << text;
}

// Each routine called from assembler with every other register set, with nothing plugged in:
// the lines left floating (reading low), then held high by pull-ups alone. Each gives its
// no-data value within its time-outs, the stack is balanced and every register but W0 comes
// back as it went in.
TEST(Input_include_runs, WithNothingPluggedInTheRoutinesGiveNoneAndKeepTheirRegisters) {
    const std::vector<std::string> routines = {"kb__in", "mse__in", "ir__in", "__rc5in_"};
    Strings p = {"    Declare Xtal = 8", "    Declare Keyboard_Clk_Pin PORTB.4",
                 "    Declare Keyboard_Dta_Pin PORTB.5", "    Declare Mouse_Clk_Pin PORTB.6",
                 "    Declare Mouse_Dta_Pin PORTB.7", "    Declare IrIn_Pin PORTB.3",
                 "    Declare RC5In_Pin PORTB.2", "    #Disable RC5IN",
                 "    Include \"ps2_keyboard.inc\"", "    Include \"ps2_mouse.inc\"",
                 "    Include \"ir_nec.inc\"", "    Include \"rc5.inc\"", "    Dim Bad As Word",
                 "    Dim Results[4] As Word", "    Dim K As Byte", "    Dim W As Word",
                 "    Bad = 0", "    Goto Calls",
                 // The functions once each, so that every routine is assembled.
                 "    K = KEYBOARD_IN", "    K = MOUSE_IN", "    W = IRIN", "    W = RC5IN",
                 "Calls:", "    Asm"};
    for (std::size_t k = 0; k < routines.size(); ++k) {
        for (int r = 1; r <= 13; ++r)
            p.push_back("    Mov.w #" + std::to_string(0xA000 + r * 0x11) + ",W" +
                        std::to_string(r));
        p.insert(p.end(),
                 {"    Call " + routines[k], "    Mov.w W0,Results+" + std::to_string(2 * k)});
        for (int r = 1; r <= 13; ++r)
            p.insert(p.end(),
                     {"    Mov.w #" + std::to_string(0xA000 + r * 0x11) + ",W0",
                      "    Cp.w W0,W" + std::to_string(r), "    Bra Z,1f", "    Inc.w Bad", "1:"});
    }
    p.insert(p.end(), {"    EndAsm", "    Stop"});
    for (bool pull_ups : {false, true}) {
        SCOPED_TRACE(pull_ups ? "pull-ups" : "floating");
        // Four waits of 50 to 200 ms at most: well within a second (4 million cycles).
        const Compiled_run run =
            compile_and_run(p, "24FJ64GA002", {.max_cycles = 4'000'000}, [&](sim::Machine& m) {
                for (std::uint8_t bit : {2, 3, 4, 5, 6, 7})
                    m.board().set_pull_up({'B', bit}, pull_ups);
            });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(m.ram_word("Bad"), 0);
        EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced";
        const std::uint16_t results = static_cast<std::uint16_t>(m.symbol("Results").value_or(0));
        const std::vector<std::uint16_t> none = {0, 0, 255, 65535};
        for (std::size_t k = 0; k < routines.size(); ++k)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * k)), none[k])
                << routines[k];
    }
}
