// The clock warnings: the default clock's and the unset PLL's, given only to a program whose code
// is timed from the clock. Compiled in-process with the real library generator (the timing
// loops of the library's routines are written after pass 4); the tools stand in.

#include "compiler/core/Compile_state.h"
#include "compiler/shell/Clock_warnings.h"
#include "compiler/shell/Compile_driver.h"

#include "support/Compile_and_run.h"
#include "support/Compile_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The text keeps the tab after Warning! because it is searched for as it stands inside a report
// line, so a change in the wording or spacing of the message must be made here too.
const std::string default_clock_warning =
    "    Warning!\t*** No Declare Xtal: timing assumes 4 MHz, the default configuration runs the "
    "internal oscillator at 7.37 MHz ***";

// Counts lines, not occurrences: a line that holds the text twice adds one. The search is
// case-sensitive and matches anywhere in the line.
int count_containing(const Lines& lines, const std::string& text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

std::string joined_lines(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Each call of report_of prepares the compiler for the device again, so one test can compile many
// programs in turn. The library generator is the step left in place; the steps replaced here would
// otherwise need the outputs of real tools.
class ClockWarnings : public Compile_fixture, public ::testing::Test {
  protected:
    // The report of the program compiled for the device, through the library generator.
    Lines report_of(const Lines& program, const std::string& device = "24HJ128GP502") {
        prepare(device);
        closing_steps.run_assembler = [] { return true; };
        closing_steps.run_linker = [] { return true; };
        closing_steps.run_hex_converter = [] { return true; };
        closing_steps.write_listing_info = [] { return true; };
        closing_steps.read_code_size = [] {
            code_bytes_used = 2;
            return true;
        };
        closing_steps.make_cof_file = [] { return true; };
        compile(program);
        // The result of compile is not passed on, so a caller has to look for error lines in the
        // report before it trusts a count of warnings.
        return report_lines();
    }
};

// One program and whether the default clock's warning is expected for it; what only names the case
// in a failure message.
struct Timing_case {
    const char* what;
    Lines program;
    bool timed;
};

// head is taken by value, so the shared pins list is not changed by the lines appended here. The
// result is head, the label Main, the body and Stop; the HSerIn and Button cases also use Main as
// their jump target.
Lines with_main(Lines head, const Lines& body) {
    head.push_back("Main:");
    head.insert(head.end(), body.begin(), body.end());
    head.push_back("    Stop");
    return head;
}

// A is the word and B the byte that the bodies below read into or send from, and Pin is the port
// bit they drive, so a body that uses these names must go through timed_body or declare them
// itself.
const Lines pins = {"    Dim A As Word", "    Dim B As Byte", "    Symbol Pin = PORTB.4"};

Lines timed_body(const Lines& body) {
    return with_main(pins, body);
}

// Each kind of code: which the clock times and which it does not.
const std::vector<Timing_case>& timing_cases() {
    // Built at the first call and kept for the rest of the run, so the reference returned stays
    // valid while the test loops over it.
    static const std::vector<Timing_case> cases = {
        {"declarations only",
         with_main({"    Dim A As Word", "    Declare Hserial_Baud = 9600",
                    "    Declare Shift_DelayUs 2", "    Declare Serial_Baud 9600",
                    "    Declare HBus_Bitrate 400", "    Symbol Limit = 10"},
                   {"    A = A + Limit"}),
         false},
        {"pins and arithmetic", timed_body({"    High Pin", "    Toggle Pin", "    A = A * 3"}),
         false},
        // Counted in instruction cycles, the same code at every clock.
        {"a delay in cycles", timed_body({"    DelayCs 20"}), false},
        {"pulses in cycle units",
         timed_body({"    A = PulsIn Pin, High", "    PulsOut Pin, 150, High",
                     "    Pwm Pin, 128, 100", "    A = RCIn Pin, Low"}),
         false},
        {"a sleep in watchdog periods", timed_body({"    Sleep 2", "    Sleep"}), false},
        {"assembler without __XTAL", timed_body({"    Asm", "    nop", "    EndAsm"}), false},
        {"DELAYMS, a constant", timed_body({"    DelayMS 10"}), true},
        {"DELAYMS, a variable", timed_body({"    DelayMS A"}), true},
        {"DELAYUS in line", timed_body({"    DelayUS 5"}), true},
        {"DELAYUS, a variable", timed_body({"    DelayUS A"}), true},
        {"the UART's baud", timed_body({"    HSerOut [\"Hi\"]"}), true},
        {"a changed baud", timed_body({"    HSerial_ChangeBaud 19200"}), true},
        {"HSERIN's time-out", timed_body({"    HSerIn 500, Main, [B]"}), true},
        {"RSOUT", timed_body({"    RSOut \"A\""}), true},
        {"RSIN", timed_body({"    B = RSIn"}), true},
        {"SEROUT", timed_body({"    SerOut Pin, 188, [\"A\"]"}), true},
        {"SERIN", timed_body({"    SerIn Pin, 188, [B]"}), true},
        {"POT", timed_body({"    B = Pot Pin, 255"}), true},
        {"COUNTER", timed_body({"    A = Counter Pin, 100"}), true},
        {"SERVO", timed_body({"    Servo Pin, 1500"}), true},
        {"FREQOUT", timed_body({"    FreqOut Pin, 120, 660"}), true},
        {"SOUND", timed_body({"    Sound Pin, [90, 4]"}), true},
        {"DTMFOUT", timed_body({"    DTMFOut Pin, 60, 30, [5]"}), true},
        {"HPWM", with_main({"    Declare CCP1_Pin PORTB.5"}, {"    HPwm 1, 128, 1000"}), true},
        {"SHOUT", timed_body({"    ShOut PORTB.0, PORTB.1, MsbFirst, [B]"}), true},
        {"SHIN", timed_body({"    ShIn PORTB.0, PORTB.1, MsbPre, [B]"}), true},
        {"software I2C", timed_body({"    I2COut PORTB.2, PORTB.3, $D0, 0, [B]"}), true},
        {"BUSOUT",
         with_main(
             {"    Declare SDA_Pin PORTB.0", "    Declare SCL_Pin PORTB.1", "    Dim B As Byte"},
             {"    BusOut $A0, 0, [B]"}),
         true},
        {"the I2C module's bit rate", timed_body({"    HBusOut $A0, 0, [B]"}), true},
        {"the LCD's routines",
         with_main({"    Declare LCD_DTPin PORTB.4", "    Declare LCD_RSPin PORTB.3",
                    "    Declare LCD_ENPin PORTB.2"},
                   {"    Print \"A\""}),
         true},
        {"ADIN's acquisition", timed_body({"    ADIn 0, A"}), true},
        {"1-wire", timed_body({"    OWrite Pin, 1, [$CC]"}), true},
        {"BUTTON", timed_body({"    Button Pin, 0, 255, 0, B, 1, Main"}), true},
        {"assembler that reads __XTAL",
         timed_body({"    Asm", "    .set Wait_, __xtal / 200000", "    Repeat #Wait_", "    nop",
                     "    EndAsm"}),
         true},
    };
    return cases;
}

// Compiles each program three times: as it stands, with a Declare Xtal in front, and with a Config
// line in front. Only the first may warn, and only when the program is marked as timed.
TEST_F(ClockWarnings, TheDefaultClockIsWarnedOfOnlyForTimedCode) {
    for (const Timing_case& c : timing_cases()) {
        SCOPED_TRACE(c.what);
        const Lines report = report_of(c.program);
        // Leaving out the first letter finds both "Error" and "error". The assertion ends the test
        // at once, because a count of warnings means nothing for a program that did not compile.
        ASSERT_EQ(count_containing(report, "rror"), 0) << joined_lines(report);
        // The count must be exactly one, so a timed program that got the same warning twice would
        // fail as well.
        EXPECT_EQ(count_containing(report, default_clock_warning), c.timed ? 1 : 0)
            << joined_lines(report);
        // The closing line of the report has to agree with the warning: present with it, absent
        // without it.
        EXPECT_EQ(count_containing(report, "There are Warnings"), c.timed ? 1 : 0);

        // Declare Xtal, or Config lines of the program's own, silence it.
        Lines declared = c.program;
        // The added line moves the others down by one, which does no harm here because the default
        // clock's warning carries no line number.
        declared.insert(declared.begin(), "    Declare Xtal = 8");
        // Searching for the bare word covers more than the default clock's text: another kind of
        // warning, or the closing "There are Warnings" line, would also be counted.
        EXPECT_EQ(count_containing(report_of(declared), "Warning"), 0);
        Lines configured = c.program;
        configured.insert(configured.begin(), "    Config FOSCSEL = FNOSC_FRC");
        EXPECT_EQ(count_containing(report_of(configured), "Warning"), 0);
    }
}

// device matters here because the PLL cases run on several parts, among them the 24FJ, whose PLL
// is expected to give no warning.
struct Pll_case {
    const char* what;
    std::string device;
    Lines program;
    std::string warning; // the part of the text that tells the case; "" for none
};

TEST_F(ClockWarnings, ThePllUnsetIsWarnedOfAtItsConfigLine) {
    // A timed statement, needed for a warning to be due at all. The "nothing timed" case leaves it
    // out and expects silence although it chooses the PLL.
    const std::string delay = "    DelayMS 10";
    // The expected speeds follow from x 50 / 8 = 6.25. For the internal oscillator 7.37 x 6.25 =
    // 46.0625, shown as 46.06 MHz; with the primary oscillator the text gives the factor 6.25 in
    // place of a frequency. Only a write to the PLL's registers silences the warning, so the case
    // that reads PLLFBD still expects it.
    const Pll_case cases[] = {
        {"FRC with PLL",
         "24HJ128GP502",
         {"    Declare Xtal = 80", "    Config FOSCSEL = FNOSC_FRCPLL", delay},
         "runs at 46.06 MHz (7.37 MHz x 50 / 8), not the 80 MHz of Declare Xtal; the program "
         "must set them for its Declare Xtal"},
        {"primary with PLL",
         "33FJ128GP802",
         {"    Declare Xtal = 79.5", "    Config FOSCSEL = FNOSC_PRIPLL",
          "    Config FOSC = POSCMD_XT", delay},
         "runs at 6.25 times the crystal (x 50 / 8), not the 79.5 MHz of Declare Xtal"},
        {"the PLL as a number",
         "24HJ128GP502",
         {"    Declare Xtal = 80", "    Config FOSCSEL = $FFF9, $FF7F", delay},
         "runs at 46.06 MHz"},
        {"no Declare Xtal",
         "24HJ128GP502",
         {"    Dim A As Word", "    Config FOSCSEL = FNOSC_FRCPLL", delay},
         "not the 4 MHz timing assumes without Declare Xtal; the program must set them and "
         "declare Xtal"},
        {"PLLFBD read, not written",
         "24HJ128GP502",
         {"    Dim A As Word", "    Config FOSCSEL = FNOSC_FRCPLL", "    Declare Xtal = 80",
          "    A = PLLFBD", delay},
         "runs at 46.06 MHz"},
        {"PLLFBD and CLKDIV set",
         "24HJ128GP502",
         {"    Declare Xtal = 80", "    Config FOSCSEL = FNOSC_FRCPLL", "    PLLFBD = 41",
          "    CLKDIV = 0", delay},
         ""},
        {"PLLFBD set in assembler",
         "33FJ128GP802",
         {"    Declare Xtal = 80", "    Config FOSCSEL = FNOSC_FRCPLL", "    Asm",
          "    mov #41, w0", "    mov w0, PLLFBD", "    EndAsm", delay},
         ""},
        {"a bit of PLLFBD set",
         "24HJ128GP502",
         {"    Declare Xtal = 80", "    Config FOSCSEL = FNOSC_FRCPLL", "    PLLFBD.0 = 1", delay},
         ""},
        {"nothing timed",
         "24HJ128GP502",
         {"    Declare Xtal = 80", "    Config FOSCSEL = FNOSC_FRCPLL", "    High PORTB.1"},
         ""},
        {"no PLL",
         "24HJ128GP502",
         {"    Declare Xtal = 8", "    Config FOSCSEL = FNOSC_PRI", delay},
         ""},
        {"the 24FJ's fixed PLL",
         "24FJ64GA002",
         {"    Declare Xtal = 32", "    Config CONFIG2 = FNOSC_FRCPLL", delay},
         ""},
    };
    for (const Pll_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stop is added to a copy, and at its end, so the Config line keeps the position that the
        // warning has to name.
        Lines program = c.program;
        program.push_back("    Stop");
        const Lines report = report_of(program, c.device);
        ASSERT_EQ(count_containing(report, "rror"), 0) << joined_lines(report);
        // Holds for the program without Declare Xtal too: its own Config line silences the default
        // clock's warning, and only the PLL's may appear.
        EXPECT_EQ(count_containing(report, "No Declare Xtal"), 0) << joined_lines(report);
        // A case without a text must give no warning of any kind. Leaving the round here also
        // keeps the 24FJ case, which has no FOSCSEL line, away from the search below.
        if (c.warning.empty()) {
            EXPECT_EQ(count_containing(report, "Warning"), 0) << joined_lines(report);
            continue;
        }
        // The index counts from 0 and the report from 1. In the "no Declare Xtal" case the Config
        // line has index 1, so the warning must say Line [2].
        const int config_line = static_cast<int>(
            std::find_if(program.begin(), program.end(),
                         [](const std::string& l) { return l.find("FOSCSEL") != l.npos; }) -
            program.begin());
        // The part of the message common to the warned cases, up to where the speed is given;
        // c.warning then checks the rest. Both are looked for as parts of a line.
        const std::string expected = "Warning! Line [" + std::to_string(config_line + 1) +
                                     "]\tIn file [" + bas_path() +
                                     "]\t*** Config FOSCSEL chooses the PLL, but nothing sets "
                                     "PLLFBD and CLKDIV: at their reset settings the part ";
        ASSERT_EQ(count_containing(report, expected), 1) << joined_lines(report);
        EXPECT_EQ(count_containing(report, c.warning), 1) << joined_lines(report);
        // Both endings, "for its Declare Xtal" and "declare Xtal", close with these characters, so
        // this checks that the message is complete and given once.
        EXPECT_EQ(count_containing(report, "Xtal! ***"), 1) << joined_lines(report);
    }
}

TEST(ClockWarningLines, AWriteOfTheRegisterIsItsDestination) {
    // The register is passed in upper case while the lines mostly have it in lower case, so the
    // match must ignore case. A move writes its last operand, while clr and bset write the one
    // they name. Reads, comparisons, comments, data directives and the longer name pllfbdh must
    // not count as writes.
    const struct {
        const char* line;
        bool writes;
    } cases[] = {
        {"    mov.w w0,pllfbd", true},   {"\tMov W0, PLLFBD ; the divisor", true},
        {"    clr.w pllfbd", true},      {"    bset.b pllfbd,#1", true},
        {"label: mov w1,pllfbd", true},  {"    mov.w pllfbd,w0", false},
        {"    btst pllfbd,#0", false},   {"    cp0.w pllfbd", false},
        {"; mov w0,pllfbd", false},      {"    .word pllfbd", false},
        {"    mov.w w0,pllfbdh", false}, {"    bclr.b clkdiv,#6", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_writes_register(c.line, "PLLFBD"), c.writes) << c.line;
}

// The PLL set by the program for its Declare Xtal: 8 MHz crystal / 2 x 40 / 2 = 80 MHz. The
// simulator runs at the declared clock; a millisecond delay and a UART bit take their time at
// it.
TEST(ClockOfAPllProgram, ADelayAndABaudRateRunAtTheDeclaredClock) {
    // PLLFBD holds the multiplier less two, so 38 gives x 40, and CLKDIV = 0 leaves both dividers
    // at 2. The delay sits between two writes of PORTB.1 so that its length can be read from the
    // pin.
    const std::vector<std::string> program = {"Declare Xtal = 80",
                                              "Declare Hserial_Baud = 9600",
                                              "Config FOSCSEL = FNOSC_PRIPLL",
                                              "Config FOSC = POSCMD_XT",
                                              "Config FWDT = FWDTEN_OFF",
                                              "PLLFBD = 38",
                                              "CLKDIV = 0",
                                              "Main:",
                                              "    High PORTB.1",
                                              "    DelayMS 10",
                                              "    Low PORTB.1",
                                              "    HSerOut [\"U\"]",
                                              "    Stop"};
    // The limit of 5,000,000 cycles is 125 ms at 40 MHz. The delay takes about 400,000 cycles and
    // one character of ten bits at 9600 baud about 41,700, so the program finishes well inside it.
    const Compiled_run run = compile_and_run(program, "24HJ128GP502", {.max_cycles = 5'000'000});
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    // The part runs one instruction cycle in two clocks, so 80 MHz gives 40 million cycles a
    // second.
    const double fcy = 40e6;
    // The pulse on RB1: from the edge up to the edge down.
    std::uint64_t rise = 0, fall = 0;
    // Takes the first rising edge of RB1 and the first falling edge after it. Zero means not found
    // yet, and events of other pins or of a floating pin are passed over.
    for (const auto& e : run.state().board().level_events()) {
        if (e.port != 'B' || e.bit != 1 || e.floating) continue;
        if (e.level && rise == 0) rise = e.cycle;
        if (!e.level && rise != 0 && fall == 0) fall = e.cycle;
    }
    // Also fails when an edge was not found, and keeps the unsigned subtraction below from
    // wrapping round.
    ASSERT_GT(fall, rise);
    // The tolerance is 1 %: 0.1 ms of 10 ms, or 4,000 cycles of 400,000.
    EXPECT_NEAR(static_cast<double>(fall - rise) / fcy, 0.010, 0.0001);
    const auto& frames = run.state().uart_frames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, 'U');
    // 40,000,000 / 9600 is about 4,167 cycles a bit; the 1 % allowed accepts rates from 9504 to
    // 9696 baud.
    EXPECT_NEAR(fcy / frames[0].cycles_per_bit, 9600.0, 9600.0 * 0.01);
}

} // namespace
