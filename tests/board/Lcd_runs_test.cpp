// PRINT, CLS and CURSOR as whole programs on an HD44780 on the pins: every kind of item reaches
// the display as the bytes it stands for, AT and CURSOR place the text on 2- and 4-line
// displays, a clear completes before the next write, and a reset of the part alone with the
// controller left between two nibbles is recovered from; all without a breach of the
// controller's timing, on 4- and 8-bit buses, at several crystals, on the three devices.

#include "support/Compile_and_run.h"
#include "support/Hd44780.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The board a run uses: the device, its crystal, the bus and the declarations that put it there.
struct Board_case {
    const char* device;
    int xtal;
    hd44780::Wiring wiring;
    Strings declares;
};

const Board_case boards[] = {
    {"24FJ64GA002", 8, {}, {}},
    {"24HJ128GP502",
     20,
     {hd44780::Bus::four_bit, {'B', 0}, {'B', 5}, {'B', 6}},
     {"    Declare Lcd_Dtpin = PORTB.0", "    Declare Lcd_Rspin = PORTB.5",
      "    Declare Lcd_Enpin = PORTB.6"}},
    {"33FJ128GP802",
     80,
     {hd44780::Bus::eight_bit, {'B', 0}, {'B', 8}, {'B', 9}},
     {"    Declare Lcd_Interface = 8", "    Declare Lcd_Dtpin = PORTB.0",
      "    Declare Lcd_Rspin = PORTB.8", "    Declare Lcd_Enpin = PORTB.9"}},
    {"24FJ64GA002",
     4,
     {hd44780::Bus::four_bit, {'B', 8}, {'B', 3}, {'B', 2}},
     {"    Declare Lcd_Dtpin = PORTB.8"}},
};

std::string where(const Board_case& b) {
    return std::string(b.device) + " at Xtal " + std::to_string(b.xtal) + ", " +
           (b.wiring.bus == hd44780::Bus::eight_bit ? "8" : "4") + "-bit from R" +
           b.wiring.data.port + std::to_string(b.wiring.data.bit);
}

Strings program_for(const Board_case& b, const Strings& body) {
    Strings p = {"    Declare Xtal = " + std::to_string(b.xtal)};
    p.insert(p.end(), b.declares.begin(), b.declares.end());
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// The data bytes the controller took, in order.
Bytes data_written(const hd44780::Hd44780& lcd) {
    Bytes out;
    for (const hd44780::Write& w : lcd.writes())
        if (w.rs && w.accepted) out.push_back(w.byte);
    return out;
}

const Strings declarations = {
    "    Dim BV As Byte",
    "    Dim NB As Byte",
    "    Dim WV As Word",
    "    Dim DV As Dword",
    "    Dim FV As Float",
    "    Dim BT As Bit",
    "    Dim BA[4] As Byte",
    "    Dim WA[3] As Word",
    "    Dim S As String * 8",
    "    Dim T As String * 12",
    "GetB Macro \\ Byte",
    "    Return_Byte BV",
    "Endm",
    "Proc Twice(A As Word), Word",
    "    Result = A + A",
    "EndProc",
    "    BV = 65",
    "    NB = 190",
    "    WV = $1234",
    "    DV = $89ABCD42",
    "    FV = 66.75",
    "    BT = 1",
    "    BA[0] = \"x\"",
    "    BA[1] = \"y\"",
    "    BA[2] = \"z\"",
    "    WA[1] = $BE43",
    "    S = \"Hi\"",
    "    T = \"Zent24 LCD\"",
};

struct Item_row {
    std::string item;
    Bytes bytes;
};

const std::vector<Item_row> item_rows = {
    // Characters and texts: one and two characters inline, longer ones from code memory.
    {"\"A\"", text("A")},
    {"\"Ok\"", text("Ok")},
    {"\"Hello\"", text("Hello")},
    {"66", {66}},
    {"-190", {66}},
    {"~189", {66}},
    // Variables and elements, as their low byte.
    {"BV", {65}},
    {"BV + 1", {66}},
    {"-NB", {66}},
    {"~NB", {65}},
    {"WV", {0x34}},
    {"DV", {0x42}},
    {"FV", {66}},
    {"BT", {1}},
    {"BA[1]", text("y")},
    {"WA[1]", {0x43}},
    {"S", text("Hi")},
    {"S[1]", text("i")},
    {"Twice(33)", {66}},
    {"{GetB}", {65}},
    // Numbers through the library's senders.
    {"DEC WV", text("4660")},
    {"DEC2 BV", text("65")},
    {"HEX4 WV", text("1234")},
    {"SDEC -5", text("-5")},
    {"BIN3 BV", text("001")},
    {"IHEX2 10", text("$0A")},
    {"IDEC BV", text("#65")},
    {"@WV", text("4660")},
    {"#BV", text("65")},
    {"REP \"*\"\\3", text("***")},
    {"STR BA\\3", text("xyz")},
    {"CSTR Greet", text("Hi there")},
    {"LEFT$(T, 3)", text("Zen")},
    {"MID$(T, 2, 3)", text("ent")},
    {"RIGHT$(T, 3)", text("LCD")},
};

} // namespace

// Each item's bytes reach the controller in order, after the clear, with no breach of its times.
// (A byte of 128 or more is the driver's command prefix, so the items keep below it.)
TEST(LcdRuns, EveryItemReachesTheDisplayAsItsBytes) {
    Strings body = declarations;
    body.push_back("    CLS");
    Bytes expected;
    for (const Item_row& r : item_rows) {
        body.push_back("    PRINT " + r.item);
        expected.insert(expected.end(), r.bytes.begin(), r.bytes.end());
    }
    body.push_back("    Stop");
    body.push_back("Greet:");
    body.push_back("    CData \"Hi there\", 0");
    for (const Board_case& b : boards) {
        SCOPED_TRACE(where(b));
        hd44780::Hd44780 lcd(b.wiring);
        const Compiled_run run =
            compile_and_run(program_for(b, body), b.device, {.max_cycles = 40'000'000},
                            [&](sim::Machine& m) { lcd.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        EXPECT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(lcd.violation_report(), "");
        EXPECT_EQ(data_written(lcd), expected);
        lcd.detach();
    }
}

// AT and CURSOR, constant and variable, on every line of a 2x16 and a 4x20 display; a clear sent
// as the bytes 254, 1 completes before the next character.
TEST(LcdRuns, AtAndCursorPlaceTheTextOnEveryLine) {
    const Strings two_line = {
        "    Dim L As Byte",
        "    Dim C As Byte",
        "    CLS",
        "    PRINT AT 1, 1, \"Top\"",
        "    PRINT AT 2, 14, \"end\"",
        "    L = 1",
        "    C = 8",
        "    CURSOR L, C",
        "    PRINT \"mid\"",
        "    L = 2",
        "    C = 3",
        "    PRINT AT L, C, \"at\"",
        "    CURSOR 2, 1",
        "    PRINT \"<\"",
        "Two:",
        "    PRINT 254, 1, \"A\"",
        "Cleared:",
        "    Stop",
    };
    const Board_case& b = boards[0];
    {
        hd44780::Hd44780 lcd(b.wiring);
        Compiled_run run = compile_and_run(program_for(b, two_line), b.device, {.until = "Two"},
                                           [&](sim::Machine& m) { lcd.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        EXPECT_EQ(lcd.screen(hd44780::two_by_16),
                  (Strings{"Top    mid      ", "< at         end"}));
        ASSERT_EQ(run.machine->run({.until = "Cleared"}).kind, sim::Stop_kind::label);
        ASSERT_EQ(run.machine->run({.max_cycles = run.machine->cycles() + 100'000}).kind,
                  sim::Stop_kind::self_loop);
        EXPECT_EQ(lcd.screen(hd44780::two_by_16),
                  (Strings{"A               ", "                "}));
        EXPECT_EQ(lcd.violation_report(), "");
        lcd.detach();
    }
    const Strings four_line = {
        "    Declare Lcd_Lines = 4",
        "    Dim L As Byte",
        "    CLS",
        "    PRINT AT 1, 1, \"one\"",
        "    PRINT AT 2, 2, \"two\"",
        "    PRINT AT 3, 3, \"three\"",
        "    L = 4",
        "    PRINT AT L, 17, \"four\"",
        "    CURSOR 3, 20",
        "    PRINT \"!\"",
        "    Stop",
    };
    hd44780::Hd44780 lcd(b.wiring);
    const Compiled_run run = compile_and_run(program_for(b, four_line), b.device, {},
                                             [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(lcd.screen(hd44780::four_by_20),
              (Strings{"one                 ", " two                ", "  three            !",
                       "                four"}));
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The part reset alone while the controller holds the first nibble of a byte: the start-up
// sequence brings the controller back in step, and the text comes out whole.
TEST(LcdRuns, AResetBetweenTwoNibblesIsRecoveredFrom) {
    const Board_case& b = boards[0];
    const Strings body = {"    CLS", "    PRINT AT 1, 1, \"Resync\"", "    Stop"};
    // Where the first nibble of the text's third character has gone out.
    std::uint64_t cut = 0;
    {
        hd44780::Hd44780 lcd(b.wiring);
        const Compiled_run run = compile_and_run(program_for(b, body), b.device, {},
                                                 [&](sim::Machine& m) { lcd.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        int data = 0;
        for (const hd44780::Write& w : lcd.writes())
            if (w.rs && ++data == 3) cut = w.first_cycle + 2;
        ASSERT_NE(cut, 0u);
        lcd.detach();
    }
    hd44780::Hd44780 lcd(b.wiring);
    Compiled_run run = compile_and_run(program_for(b, body), b.device, {.max_cycles = cut},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::cycle_limit);
    ASSERT_TRUE(lcd.mid_byte());
    run.machine->reset();
    EXPECT_EQ(run.machine->run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(lcd.screen(hd44780::two_by_16)[0], "Resync          ");
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}
