// The UART baud calculation (divisor, BRGH, actual baud and error for a crystal and a baud),
// its "#.##" figures, and HSERIAL_CHANGEBAUD as the compiler writes it: the divisor and BRGH
// loads, the reminder, the refusals, and the declared rate left for the start-up code.

#include "compiler/io/Uart_baud_change.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Uart_baud_settings.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// One calculation and its expected outcome, with xtal in MHz. The two mode words differ only in
// bit 3, which is BRGH: 0x8800 goes with a divisor of 16, 0x8808 with a divisor of 4.
struct Baud_case {
    double xtal;
    std::uint32_t baud;
    std::int32_t brg;
    std::int32_t mode_word;
    double actual;
    // Measured from the whole part of the actual baud. For 8 MHz and 9600 the rate 9615.3846
    // counts as 9615, so the error is 15 / 9600 = 0.15625 %, where the full figure would give
    // 0.1603 %.
    double error_percent;
};

// Sets the global crystal and leaves it set, so a caller that needs another value afterwards has
// to store it again.
void expect_setting(const Baud_case& c) {
    xtal_mhz = c.xtal;
    // The calculation takes only the baud and reads the crystal from xtal_mhz, which is why that
    // global is set first.
    const Uart_baud_setting s = uart_baud_setting_for(c.baud);
    const std::string where = std::to_string(c.xtal) + " MHz, " + std::to_string(c.baud);
    EXPECT_EQ(s.brg, c.brg) << where;
    EXPECT_EQ(s.mode_word, c.mode_word) << where;
    EXPECT_NEAR(s.actual_baud, c.actual, 0.00005) << where;
    EXPECT_NEAR(s.error_percent, c.error_percent, 0.00005) << where;
    // What the UART really does with the setting: a bit of 16 or 4 x (BRG + 1) cycles.
    const double divisor = c.mode_word == 0x8808 ? 4 : 16;
    // Recomputes the rate from the expected divisor instead of the table's rounded figure. The
    // factor 500000 turns MHz into cycles per second at two clocks a cycle: 8 MHz with BRG 25
    // gives 4000000 / (16 x 26) = 9615.38.
    EXPECT_DOUBLE_EQ(s.actual_baud, c.xtal * 500000.0 / (divisor * (c.brg + 1))) << where;
}

} // namespace

TEST(BaudCalculation, CrystalsAndRatesGiveTheirDivisors) {
    // BRG is the quotient rounded to nearest, less one. At 8 MHz and 57600 with the divisor 4,
    // 4000000 / 230400 is 17.36, so 17 and a BRG of 16; at 32 MHz and 9600, 416.67 becomes 417 and
    // a BRG of 416.
    const Baud_case cases[] = {
        {7.3728, 9600, 23, 0x8800, 9600.0, 0.0},
        {7.3728, 19200, 11, 0x8800, 19200.0, 0.0},
        {7.3728, 57600, 3, 0x8800, 57600.0, 0.0},
        {7.3728, 115200, 1, 0x8800, 115200.0, 0.0},
        // Both divisors give 9615.38: the tie keeps the divisor 16.
        {8, 9600, 25, 0x8800, 9615.3846, 0.15625},
        {8, 19200, 12, 0x8800, 19230.7692, 0.15625},
        {8, 57600, 16, 0x8808, 58823.5294, 2.1233},
        {8, 115200, 8, 0x8808, 111111.1111, 3.5495},
        {32, 9600, 416, 0x8808, 9592.3261, 0.0833},
        {32, 19200, 51, 0x8800, 19230.7692, 0.15625},
        {32, 57600, 68, 0x8808, 57971.0145, 0.6441},
        {32, 115200, 34, 0x8808, 114285.7143, 0.7943},
        {80, 9600, 1041, 0x8808, 9596.9290, 0.0417},
        {80, 19200, 520, 0x8808, 19193.8580, 0.0365},
        {80, 57600, 173, 0x8808, 57471.2644, 0.2240},
        {80, 115200, 86, 0x8808, 114942.5287, 0.2240},
        // 4 MHz: the divisor 4 is nearer at 57600; at 115200 both give 125000 and 16 stays.
        {4, 57600, 8, 0x8808, 55555.5556, 3.5503},
        {4, 115200, 0, 0x8800, 125000.0, 8.5069},
        {4, 9600, 12, 0x8800, 9615.3846, 0.15625},
        // A baud of 0 is computed as 1; past the register's reach the divisor stays at 65535,
        // and the error is the one that divisor gives.
        {4, 0, 65535, 0x8800, 1.9073, 0.0},
        {80, 9, 65535, 0x8800, 38.1470, 322.2222},
        {7.3728, 4294967295u, 0, 0x8808, 921600.0, 99.97854},
    };
    for (const Baud_case& c : cases) expect_setting(c);
}

TEST(BaudCalculation, EachDivisorLeavesItsRegisterValueAndError) {
    xtal_mhz = 4;
    // The function returns the actual baud and leaves BRG and error in the shared
    // baud_calc_result, which the next call overwrites, so each result is checked before the next
    // divisor is tried. Here 2000000 / (16 x 57600) = 2.17 rounds to 2, giving BRG 1 and 62500
    // baud.
    EXPECT_NEAR(compute_baud_divisor(57600, 16), 62500.0, 1e-9);
    EXPECT_EQ(baud_calc_result.brg, 1);
    EXPECT_NEAR(baud_calc_result.error_percent, 8.5069, 0.0001);
    // With the divisor 4 the quotient 8.68 rounds up to 9, so the rate falls below the wanted one,
    // where the divisor 16 overshoots it.
    EXPECT_NEAR(compute_baud_divisor(57600, 4), 55555.5556, 0.0001);
    EXPECT_EQ(baud_calc_result.brg, 8);
}

// An infinite or NaN crystal has no usable quotient to round, so the function returns a rate of 0
// with fixed values in the result instead of a computed BRG.
TEST(BaudCalculation, AClockThatIsNotANumberGivesTheFaultValues) {
    for (const double xtal :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        xtal_mhz = xtal;
        EXPECT_EQ(compute_baud_divisor(9600, 16), 0.0);
        EXPECT_EQ(baud_calc_result.brg, 34);
        EXPECT_EQ(baud_calc_result.error_percent, 0.0);
    }
    // The crystal is shared by the whole test program, so a finite value has to replace the NaN
    // left by the last round.
    xtal_mhz = 4;
}

TEST(BaudCalculation, DeclaringARateReplacesThatUartsSetting) {
    // The settings are global, so they are reset before the test, to start from a known state, and
    // again after it, so that these rates do not reach later tests.
    reset_uart_baud_change_state();
    xtal_mhz = 32;
    // UART n is stored at index n - 1. At 32 MHz, 115200 gives 16000000 / 460800 = 34.72, rounded
    // to 35 and stored as BRG 34 with the divisor 4. The crystal must be set before these calls.
    set_uart1_baud(115200);
    set_uart2_baud(9600);
    set_uart3_baud(19200);
    set_uart4_baud(0);
    EXPECT_EQ(uart_baud_settings[0].brg, 34);
    EXPECT_EQ(uart_baud_settings[0].mode_word, 0x8808);
    EXPECT_EQ(uart_baud_settings[1].brg, 416);
    EXPECT_EQ(uart_baud_settings[2].brg, 51);
    EXPECT_EQ(uart_baud_settings[2].mode_word, 0x8800);
    EXPECT_EQ(uart_baud_settings[3].brg, 65535);
    reset_uart_baud_change_state();
    xtal_mhz = 4;
}

TEST(BaudCalculation, FiguresAreWrittenWithAtMostTwoDecimals) {
    // Rounding comes first, then trailing zeros and a bare point are dropped: 99.999 becomes 100
    // and 2.10 becomes 2.1. A zero before the point is left out as well, so 0.15625 reads .16, but
    // a value that rounds to nothing still gives 0.
    const std::pair<double, const char*> cases[] = {
        {0.15625, ".16"},
        {9615.3846, "9615.38"},
        {8.5069, "8.51"},
        {2.1, "2.1"},
        {114285.7143, "114285.71"},
        {125000.0, "125000"},
        {0.004, "0"},
        {0.0, "0"},
        {99.999, "100"},
        {3.5495, "3.55"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(two_decimal_text(value), text) << value;
}

namespace {

class Changebaud : public Block_program {
  protected:
    // Compiles the program for one fixed device and keeps just the report lines that contain
    // "Reminder", in report order. An empty result means that no reminder was reported.
    Lines reminders(const Lines& program) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        compile(program);
        Lines found;
        for (const std::string& line : report_lines())
            if (line.find("Reminder") != std::string::npos) found.push_back(line);
        return found;
    }
};

const Lines xtal4 = {"    Declare Xtal = 4"};

// Puts the declarations first, then the Word variable Wv, then the statements under test. Wv gives
// the refusal cases an operand that is declared but not constant. The fixed order also settles the
// line number on which an error is expected.
Lines with_head(const Lines& head, const Lines& statements) {
    Lines all = head;
    all.push_back("    Dim Wv As Word");
    all.insert(all.end(), statements.begin(), statements.end());
    return all;
}

} // namespace

// The divisor goes into the baud register and BRGH follows it, whatever the start-up code set.
TEST_F(Changebaud, WritesTheDivisorAndItsBrghBit) {
    struct Case {
        std::string statement;
        Lines code;
    };
    // All at 4 MHz. 78000 gives 2000000 / 312000 = 6.41, so 6 and BRG 5 with the divisor 4. 125000
    // needs BRG 0, which is written with a single clr.w instead of a load through w0. Each
    // expected listing begins with the statement itself as a lower-case comment.
    const Case cases[] = {
        {"Hserial_ChangeBaud 9600",
         {"; hserial_changebaud 9600", "mov.w #12,w0", "mov.w w0,u1brg", "bclr.b u1mode,#3"}},
        {"HSERIAL1_CHANGEBAUD (9600, 1)",
         {"; hserial1_changebaud (9600, 1)", "mov.w #12,w0", "mov.w w0,u1brg", "bclr.b u1mode,#3"}},
        {"Hserial_ChangeBaud 57600",
         {"; hserial_changebaud 57600", "mov.w #8,w0", "mov.w w0,u1brg", "bset.b u1mode,#3"}},
        {"Hserial2_ChangeBaud 57600)",
         {"; hserial2_changebaud 57600)", "mov.w #8,w0", "mov.w w0,u2brg", "bset.b u2mode,#3"}},
        {"Hserial_ChangeBaud 78000",
         {"; hserial_changebaud 78000", "mov.w #5,w0", "mov.w w0,u1brg", "bset.b u1mode,#3"}},
        {"Hserial_ChangeBaud 125000",
         {"; hserial_changebaud 125000", "clr.w u1brg", "bclr.b u1mode,#3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(code(with_head(xtal4, {"    " + c.statement})), c.code) << c.statement;
}

TEST_F(Changebaud, TheHintRemindsOfTheActualRate) {
    // The second parameter switches the hint on with 1 and off with 0; the same rate is compiled
    // both ways, so only that parameter can account for the difference.
    const Lines reminded =
        reminders(with_head(xtal4, {"    Hserial_ChangeBaud(9600, 1)", "    Stop"}));
    // Must hold before the text is looked at, since the next check reads element 0.
    ASSERT_EQ(reminded.size(), 1u) << ::testing::PrintToString(reminded);
    EXPECT_NE(reminded[0].find("Hserial1 Actual Baud is 9615.38, Baud Error Ratio is .16%"),
              std::string::npos)
        << reminded[0];
    EXPECT_TRUE(
        reminders(with_head(xtal4, {"    Hserial_ChangeBaud 9600, 0", "    Stop"})).empty());
}

TEST_F(Changebaud, RefusalsReportTheirErrors) {
    struct Case {
        std::string statement;
        std::string message;
    };
    const Case cases[] = {
        {"Hserial_ChangeBaud 115200",
         "Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is "
         "8.51%"},
        {"Hserial2_ChangeBaud 115200",
         "Baud rate for Hserial2 is not achievable with the oscillator used. The error rate is "
         "8.51%"},
        // 7 % passes UART 1's limit of 8 and fails UART 2's of 6.
        {"Hserial2_ChangeBaud 78000",
         "Baud rate for Hserial2 is not achievable with the oscillator used. The error rate is "
         "6.84%"},
        {"Hserial_ChangeBaud Wv", "The Baud value must be a constant"},
        {"Hserial2_ChangeBaud Wv", "The Baud rate value must be a constant"},
        {"Hserial_ChangeBaud 9600, Wv", "The Hint display parameter must be a constant of 1 or 0"},
        {"Hserial_ChangeBaud 9600 * 2", "Expressions not supported at this position"},
        {"Hserial_ChangeBaud", "Item is Missing"},
        {"Hserial_ChangeBaud 9600,", "Item is Missing"},
        {"Hserial3_ChangeBaud 9600", "No 3rd USART on this microcontroller"},
        {"Hserial4_ChangeBaud 9600", "No 4th USART on this microcontroller"},
    };
    const int line = static_cast<int>(xtal4.size()) + 2;
    // The whole message list is compared with a single line, so a refusal that brought a second
    // message with it would fail as well.
    for (const Case& c : cases)
        EXPECT_EQ(messages(with_head(xtal4, {"    " + c.statement})),
                  Lines{error_line(line, c.message)})
            << c.statement;
    // Too low for the register at 40 MHz: the divisor stays at 65535 (38 baud), and its error
    // refuses the rate.
    EXPECT_EQ(messages(with_head({"    Declare Xtal = 80"}, {"    Hserial_ChangeBaud 10"})),
              Lines{error_line(line, "Baud rate for Hserial1 is not achievable with the "
                                     "oscillator used. The error rate is 280%")});
    // #DISABLE does not lift the device check.
    EXPECT_EQ(messages(with_head(xtal4, {"    #Disable Hrsout3", "    Hserial3_ChangeBaud 9600"})),
              Lines{error_line(line + 1, "No 3rd USART on this microcontroller")});
}
