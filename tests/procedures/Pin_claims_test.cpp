// A port bit that two DECLARE settings give to two uses is warned about at the line where the
// second use comes into effect, naming both; an LCD counts with every line it takes, by its
// settings or their defaults, from its first declaration or command. Lines shared by design
// (a half-duplex serial line, one I2C bus, one infrared receiver) and a setting repeated with
// its own pin are not warned about.

#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected warning without the parts every warning shares. The test adds the prefix, the file
// path and the closing "! ***", so text must stop before that exclamation mark.
struct Claim_warning {
    int line; // counted from 1
    std::string text;
};

// One BASIC program with the pin warnings it must give. An empty warnings list is a real
// expectation too: the case then fails on any pin warning at all.
struct Claim_case {
    const char* what;
    std::vector<std::string> program;
    std::vector<Claim_warning> warnings; // every pin warning the report must hold, no other
};

// Picks pin warnings out of the report by their wording, "drives" when the second use is an output
// and "reads" when it is an input such as Hrsin_Pin. Other warnings are ignored. If the compiler's
// phrase changes, this must change with it, or the cases that expect no warning would pass without
// checking anything.
bool is_pin_warning(const std::string& line) {
    return line.starts_with("Warning!") && (line.find(" also drives it") != std::string::npos ||
                                            line.find(" also reads it") != std::string::npos);
}

// Each case compiles by itself and its pin warnings are compared as complete lines, so the line
// number, the order of the two uses, the setting named and the word "default" all count.
TEST(PinClaims, APinGivenToTwoUsesIsWarnedAboutAtTheSecond) {
    const Claim_case cases[] = {
        {"the README's UART pin, then an LCD used without its pins",
         {"    Declare Xtal = 8", "    Declare Hserial_Baud = 9600",
          "    Declare Hrsout_Pin PORTB.7", "    Print \"Hello\"", "    Stop"},
         {{4, "PORTB.7 is already the pin of Hrsout_Pin; the LCD's data line D7 (Lcd_DTPin "
              "default) also drives it"}}},
        {"an LCD declared without its pins, then the UART pin",
         {"    Declare LCD_Lines 2", "    Declare Hrsout_Pin PORTB.7", "    Print \"Hello\"",
          "    Stop"},
         {{2, "PORTB.7 is already the LCD's data line D7 (Lcd_DTPin default); Hrsout_Pin also "
              "drives it"}}},
        {"the LCD's lines moved off the UART pin",
         {"    Declare LCD_DTPin PORTB.8", "    Declare LCD_RSPin PORTA.0",
          "    Declare LCD_ENPin PORTA.1", "    Declare Hrsout_Pin PORTB.7", "    Print \"Hello\"",
          "    Stop"},
         {}},
        {"the LCD declared by its data pin after the other use",
         {"    Declare Hrsout_Pin PORTB.5", "    Declare LCD_DTPin PORTB.4", "    Stop"},
         {{2, "PORTB.5 is already the pin of Hrsout_Pin; the LCD's data line D5 (Lcd_DTPin) also "
              "drives it"}}},
        {"two serial settings on one pin, an output and an input",
         {"    Declare Rsout_Pin PORTB.5", "    Declare Hrsout_Pin PORTB.5",
          "    Declare Hrsout2_Pin PORTB.10", "    Declare Hrsin_Pin PORTB.10", "    Stop"},
         {{2, "PORTB.5 is already the pin of Rsout_Pin; Hrsout_Pin also drives it"},
          {4, "PORTB.10 is already the pin of Hrsout2_Pin; Hrsin_Pin also reads it"}}},
        {"the same setting twice with the same pin",
         {"    Declare Hrsout_Pin PORTB.7", "    Declare Hrsout_Pin PORTB.7",
          "    Declare Rsout_Pin PORTA.2", "    Declare Rsout_Pin PORTA.2", "    Stop"},
         {}},
        {"a byte data bus over a single pin",
         {"    Declare LCD_DTPort PORTBH", "    Declare LCD_Interface 8",
          "    Declare Hrsout_Pin PORTB.14", "    Stop"},
         {{3, "PORTB.14 is already the LCD's data line D6 (Lcd_DTPort); Hrsout_Pin also drives "
              "it"}}},
        {"a nibble data bus under a single pin declared before it",
         {"    Declare Rsout_Pin PORTB.2", "    Declare LCD_RSPin PORTA.0",
          "    Declare LCD_ENPin PORTA.1", "    Declare LCD_DTPin PORTB.0", "    Stop"},
         {{2, "PORTB.2 is already the pin of Rsout_Pin; the LCD's data line D6 (Lcd_DTPin) also "
              "drives it"}}},
        {"an LCD command brings the LCD in at its line, with a data pin declared below it",
         {"    Declare Sda_Pin PORTB.13", "    Cls", "    Declare LCD_DTPin PORTB.12", "    Stop"},
         {{2, "PORTB.13 is already the pin of Sda_Pin; the LCD's data line D5 (Lcd_DTPin) also "
              "drives it"}}},
        {"a keypad port over a single pin",
         {"    Declare Keypad_Port PORTB", "    Declare Rsin_Pin PORTB.3", "    Stop"},
         {{2, "PORTB.3 is already a line of the keypad (Keypad_Port); Rsin_Pin also reads it"}}},
        {"two of the LCD's own control lines on one pin",
         {"    Declare LCD_RSPin PORTB.2", "    Stop"},
         {{1, "PORTB.2 is already the LCD's RS line (Lcd_RSPin); the LCD's EN line (Lcd_ENPin "
              "default) also drives it"}}},
        {"a graphic LCD's chip select under a touch screen line",
         {"    Declare LCD_Type KS0108", "    Declare LCD_DTPort PORTBH",
          "    Declare Touch_DinPin PORTA.1", "    Stop"},
         {{3, "PORTA.1 is already the LCD's CS1 line (Lcd_CS1Pin default); Touch_DINPin also "
              "drives it"}}},
        {"lines shared by design",
         {"    Declare Rsout_Pin PORTB.5", "    Declare Rsin_Pin PORTB.5",
          "    Declare Hrsout2_Pin PORTB.10", "    Declare Hrsin2_Pin PORTB.10",
          "    Declare Sda_Pin PORTB.9", "    Declare HSda_Pin PORTB.9",
          "    Declare Scl_Pin PORTB.8", "    Declare HScl_Pin PORTB.8",
          "    Declare Irin_Pin PORTA.0", "    Declare Sonyin_Pin PORTA.0",
          "    Declare RC5In_Pin PORTA.0", "    Stop"},
         {}},
        {"a control line on the LCD's own bus is the library's error, not a warning",
         {"    Declare LCD_RSPin PORTB.5", "    Print \"A\"", "    Stop"},
         {}},
        {"other displays count their declared pins only",
         {"    Declare LCD_Type Toshiba", "    Declare LCD_CDPin PORTA.0",
          "    Declare LCD_CEPin PORTA.0", "    Declare Hrsout_Pin PORTB.7", "    Stop"},
         {{3, "PORTA.0 is already the LCD's CD line (Lcd_CDPin); the LCD's CE line (Lcd_CEPin) "
              "also drives it"}}},
        {"no warning while warnings are off",
         {"    Declare Warnings Off", "    Declare Rsout_Pin PORTB.5",
          "    Declare Hrsout_Pin PORTB.5", "    Stop"},
         {}},
    };
    // The cases share one assertion, so the trace with the case's description is what tells them
    // apart when one fails.
    for (const Claim_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for every case, prepared for the device before compiling. The report and
        // the path are read from this same object afterwards, so it has to outlive the comparison.
        Compile_fixture run;
        run.prepare("24FJ64GA002");
        run.stand_in_for_later_steps();
        run.compile(c.program);
        std::vector<std::string> expected;
        for (const Claim_warning& w : c.warnings)
            expected.push_back("Warning! Line [" + std::to_string(w.line) + "]\tIn file [" +
                               run.bas_path() + "]\t*** " + w.text + "! ***");
        // Kept in report order, with repeats, so a warning given twice or two warnings in swapped
        // order fail the comparison as well.
        std::vector<std::string> found;
        for (const std::string& line : run.report_lines())
            if (is_pin_warning(line)) found.push_back(line);
        // Prints the whole report on failure, since the filtered list would hide an error or a
        // reworded warning that explains the difference.
        EXPECT_EQ(found, expected) << ::testing::PrintToString(run.report_lines());
    }
}

} // namespace
