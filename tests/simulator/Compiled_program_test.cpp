// Programs compiled by this project, run from reset through the start-up code.

#include "support/Button.h"
#include "support/Compile_and_run.h"
#include "support/Glcd_reference.h"
#include "support/Glcd_text_reference.h"
#include "support/Hd44780.h"
#include "support/I2c_devices.h"
#include "support/Ir_remote.h"
#include "support/Keypad.h"
#include "support/Ks0108.h"
#include "support/Line_script.h"
#include "support/One_wire_slave.h"
#include "support/Ps2_device.h"
#include "support/Pulse_source.h"
#include "support/Rc_network.h"
#include "support/Shift_registers.h"
#include "support/Sony_remote.h"
#include "support/T6963.h"
#include "support/Terminal.h"
#include "support/Tone_analyser.h"
#include "support/Touch_adc.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char* const all_devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

std::string where(const Compiled_run& r) {
    return "stopped at 0x" +
           [&] {
               char text[16];
               std::snprintf(text, sizeof text, "%06X", r.stop.pc);
               return std::string(text);
           }() +
           (r.stop.kind == sim::Stop_kind::trap
                ? " trap " + std::string(sim::trap_name(r.stop.trap))
                : "");
}

TEST(SimCompiled, DeclarationsRunThroughTheStartUpCodeToTheEnd) {
    for (const char* device : all_devices) {
        const Compiled_run r = compile_and_run(
            {"    Dim A As Byte", "    Dim T As Word", "    Dim F As Float", "    Stop"}, device);
        ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device << " " << where(r);
        const sim::Machine& m = r.state();
        // The stack starts at the bottom of RAM, nothing left on it; its limit is its last
        // word, below the variables.
        EXPECT_EQ(m.w(15), 0x0800) << device;
        const std::uint16_t splim = m.peek_word(sim::reg::splim);
        EXPECT_EQ(splim % 2, 0) << device;
        EXPECT_GT(splim, 0x0800) << device;
        for (const char* variable : {"A", "T", "F"}) {
            ASSERT_TRUE(m.symbol(variable)) << device << " " << variable;
            EXPECT_GT(*m.symbol(variable), splim) << device << " " << variable;
        }
        // W0..W14 cleared, no trap flag raised.
        for (int n = 0; n < 15; ++n) EXPECT_EQ(m.w(n), 0) << device << " W" << n;
        EXPECT_EQ(m.peek_word(sim::reg::intcon1) & 0x001E, 0) << device;
        // The program-space window is on, for constants read through it.
        EXPECT_NE(m.peek_word(sim::reg::corcon) & sim::corcon_psv, 0) << device;
    }
}

TEST(SimCompiled, AnAsmBlockStoresIntoADeclaredWord) {
    for (const char* device : all_devices) {
        const Compiled_run r = compile_and_run(
            {"    Dim Aval As Word", "    Dim Bval As Byte", "    Asm", "        mov #1000, w0",
             "        mov w0, Aval", "        mov.b #0x5A, w1", "        mov.b w1, w0",
             "        mov.b WREG, Bval", "    EndAsm", "    Stop"},
            device);
        ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device << " " << where(r);
        EXPECT_EQ(r.state().ram_word("Aval"), 1000) << device;
        EXPECT_EQ(r.state().ram_byte("bval"), 0x5A) << device;
    }
}

TEST(SimCompiled, ADivisionByZeroRunsTheLibrarysMathErrorHandler) {
    const Compiled_run r = compile_and_run(
        {"    Dim Quotient As Word", "    Dim Rest As Word", "    Asm", "        mov #0x7777, w4",
         "        mov w4, Quotient", "        mov w4, Rest", "        mov #100, w2",
         "        clr w3", "        setm w0", "        repeat #17", "        div.u w2, w3",
         "        mov w0, Quotient", "        mov w1, Rest", "    EndAsm", "    Stop"},
        "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    // The handler clears W0 and W1 and the trap flag, and returns after the division.
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_word("Quotient"), 0);
    EXPECT_EQ(m.ram_word("Rest"), 0);
    EXPECT_EQ(m.peek_word(sim::reg::intcon1) & 0x10, 0);
    EXPECT_EQ(m.w(15), 0x0800);
}

TEST(SimCompiled, StopWithTheWatchdogOnEndsTheRun) {
    const Compiled_run r = compile_and_run(
        {"    Declare Watchdog = On", "    Dim A As Byte", "    Stop"}, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    EXPECT_LT(r.state().cycles(), 1000u);
}

} // namespace

namespace {

// An example program of examples/, compiled and run from reset to its STOP.
Compiled_run run_example(const std::string& name, const sim::Run_limits& limits = {},
                         const std::function<void(sim::Machine&)>& before_run = {}) {
    std::ifstream file(std::string(ZENT_SOURCE_ROOT) + "/examples/" + name);
    EXPECT_TRUE(file) << "examples/" << name;
    Lines source;
    std::string device;
    for (std::string line; std::getline(file, line);) {
        const std::size_t at = line.find("Device = ");
        if (at != std::string::npos && line.find_first_not_of(' ') == at)
            device = line.substr(at + 9); // compile_and_run writes the Device line itself
        else
            source.push_back(line);
    }
    EXPECT_FALSE(device.empty()) << name;
    return compile_and_run(source, device, limits, before_run);
}

// The example programs compile and leave what their statements say.
TEST(SimCompiled, TheLoopsProgramRunsToItsStop) {
    const Compiled_run r = run_example("loops.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    int primes = 0, largest = 0;
    const std::uint16_t list = static_cast<std::uint16_t>(m.symbol("PrimeList").value_or(0));
    for (int n = 2; n < 100; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d)
            if (n % d == 0) prime = false;
        if (prime) {
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(list + primes)), n) << primes;
            ++primes;
            largest = n;
        }
    }
    int value = 27, peak = 0, steps = 0;
    do {
        value = value % 2 == 0 ? value / 2 : value * 3 + 1;
        if (value > peak) peak = value;
        ++steps;
    } while (value != 1);
    EXPECT_EQ(m.ram_byte("Primes"), primes);
    EXPECT_EQ(m.ram_byte("Largest"), largest);
    EXPECT_EQ(m.ram_word("Value"), 1);
    EXPECT_EQ(m.ram_word("Peak"), peak);
    EXPECT_EQ(m.ram_word("Steps"), steps);
    EXPECT_EQ(m.ram_byte("Class"), 2);
    // A call inside an expression, and a loop whose every turn runs the loop of a procedure.
    EXPECT_EQ(m.ram_word("Span"), largest * 2 + (largest % 2 == 0 ? largest / 2 : largest * 3 + 1));
    int squares = 0;
    for (int k = 1; k <= primes / 5; ++k) squares += k * k;
    EXPECT_EQ(m.ram_word("Squares"), squares);
    EXPECT_EQ(m.w(15), 0x0800);
}

TEST(SimCompiled, TheStringsExampleJoinsTrimsAndCompares) {
    const Compiled_run r = run_example("strings.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const auto text = [&m](const char* name) {
        std::string t;
        const std::uint16_t at = static_cast<std::uint16_t>(m.symbol(name).value_or(0));
        for (std::uint16_t i = 0; i < 32; ++i) {
            const std::uint8_t c = m.peek_byte(static_cast<std::uint16_t>(at + i));
            if (c == 0) break;
            t.push_back(static_cast<char>(c));
        }
        return t;
    };
    EXPECT_EQ(text("Greeting"), "Hello, ada lovelace!");
    EXPECT_EQ(text("Initials"), "A.");
    EXPECT_EQ(text("Part"), "engine");
    EXPECT_EQ(m.ram_byte("Size"), 6);
    EXPECT_EQ(m.ram_byte("Matches"), 3);
    EXPECT_EQ(text("Clock"), "09:05");
    EXPECT_EQ(m.w(15), 0x0800);
}

// The serial example's lines as a terminal on RB7 reads them, every frame at 9600 baud.
TEST(SimCompiled, TheSerialExampleSendsItsCountLinesOutOfRb7) {
    const Compiled_run r = run_example("hello_serial.bas", {.max_cycles = 5'000'000});
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const terminal::Terminal t = terminal::on_pin(r.state(), {'B', 7}, 9600);
    EXPECT_TRUE(t.faults.empty()) << t.faults;
    Lines expected = {"Hello"};
    for (int n = 1; n <= 12; ++n) expected.push_back("Count: " + std::to_string(n));
    EXPECT_EQ(t.lines(), expected);
    EXPECT_LT(t.worst_error_percent(), 1.0);
}

// The calculator example answers two typed numbers and, with nothing typed, says so after its
// half second.
TEST(SimCompiled, TheSerialCalculatorAnswersWhatIsTyped) {
    const Compiled_run r =
        run_example("serial_calc.bas", {.max_cycles = 10'000'000}, [](sim::Machine& m) {
            terminal::type_on_uart(m, 1, "21\r", {.baud = 9600, .start = 40'000});
            terminal::type_on_uart(m, 1, "300\r", {.baud = 9600, .start = 200'000});
        });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    // The UART sends what its buffer still holds while the program rests at its STOP; the line
    // then idles on.
    r.machine->settle(60'000);
    const terminal::Terminal t = terminal::on_pin(r.state().board().level_events(), {'B', 7}, 9600,
                                                  4e6, false, r.state().cycles() + 5'000);
    EXPECT_TRUE(t.faults.empty()) << t.faults;
    EXPECT_EQ(t.lines(), (Lines{"N? 42", "N? 600", "N? idle"}));
}

// The GPS example echoes the sentence typed on RB6 from its "$" on, and says "no fix" when
// nothing comes within its second.
TEST(SimCompiled, TheGpsExampleEchoesASentence) {
    const sim::Pin rx{'B', 6}, tx{'B', 7};
    const std::string sentence = "$GPGGA,123519,4807.038,N,01131.000,E\r";
    std::unique_ptr<terminal::Pin_typist> gps;
    const Compiled_run r =
        run_example("gps_line.bas", {.max_cycles = 10'000'000}, [&](sim::Machine& m) {
            gps = std::make_unique<terminal::Pin_typist>(m, rx);
            gps->type("GPRMC,junk\r" + sentence, {.baud = 4800, .start = 2'000, .gap_bits = 1});
        });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    // The line rests at the stop level after the program's STOP.
    const auto read_tx = [&](const Compiled_run& run) {
        return terminal::on_pin(run.state().board().level_events(), tx, 4800, 4e6, false,
                                run.state().cycles() + 1'000);
    };
    const terminal::Terminal echo = read_tx(r);
    EXPECT_TRUE(echo.faults.empty()) << echo.faults;
    EXPECT_EQ(echo.text(), sentence + "\n");
    EXPECT_LT(echo.worst_error_percent(), 2.0);
    r.machine->board().detach(*gps);

    const Compiled_run quiet =
        run_example("gps_line.bas", {.max_cycles = 10'000'000},
                    [&](sim::Machine& m) { m.board().set_pull_up(rx, true); });
    ASSERT_TRUE(quiet.built);
    EXPECT_EQ(quiet.stop.kind, sim::Stop_kind::self_loop) << where(quiet);
    EXPECT_EQ(read_tx(quiet).text(), "no fix\r\n");
}

// The thermometer example reads a DS18B20 on RB4 at 23.5625 degrees, within the bus's timing,
// and says so on RB7 in tenths and as a float with two places; with no sensor on the line it
// says that.
TEST(SimCompiled, TheThermometerExampleReadsItsSensor) {
    const sim::Pin dq{'B', 4}, tx{'B', 7};
    one_wire::Ds18b20 sensor(dq);
    sensor.set_temperature(377);
    const auto read_tx = [&](const Compiled_run& run) {
        return terminal::on_pin(run.state().board().level_events(), tx, 9600, 4e6, false,
                                run.state().cycles() + 5'000);
    };
    const Compiled_run r =
        run_example("thermometer.bas", {.max_cycles = 10'000'000}, [&](sim::Machine& m) {
            m.board().set_pull_up(dq, true);
            sensor.attach(m.board());
        });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    EXPECT_TRUE(sensor.breaches().empty()) << sensor.breach_report();
    EXPECT_EQ(sensor.conversions(), 1);
    EXPECT_EQ(read_tx(r).lines(), (Lines{"T=23.5", "T=23.56"}));
    sensor.detach();

    const Compiled_run none =
        run_example("thermometer.bas", {.max_cycles = 10'000'000},
                    [&](sim::Machine& m) { m.board().set_pull_up(dq, true); });
    ASSERT_TRUE(none.built);
    EXPECT_EQ(none.stop.kind, sim::Stop_kind::self_loop) << where(none);
    EXPECT_EQ(read_tx(none).lines(), (Lines{"No sensor"}));
}

// The float example against the host's single arithmetic, step by step as the program goes.
TEST(SimCompiled, TheFloatsExampleComputesInSinglePrecision) {
    const Compiled_run r = run_example("floats.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const auto float_at = [&m](const char* name) {
        const auto at = static_cast<std::uint16_t>(m.symbol(name).value_or(0));
        return std::bit_cast<float>(m.peek_word(at) |
                                    static_cast<std::uint32_t>(m.peek_word(at + 2)) << 16);
    };
    float sum = 0, fahrenheit = 0, celsius = -40;
    int count = 0;
    for (; celsius <= 100; celsius += 12.5f) {
        fahrenheit = celsius * 1.8f + 32;
        sum = sum + fahrenheit;
        ++count;
    }
    const float mean = sum / static_cast<float>(count);
    EXPECT_EQ(m.ram_byte("Readings"), count);
    EXPECT_EQ(float_at("Fahrenheit"), fahrenheit);
    EXPECT_EQ(float_at("Sum"), sum);
    EXPECT_EQ(float_at("Mean"), mean);
    EXPECT_EQ(m.ram_word("Whole"), static_cast<int>(mean));
    EXPECT_EQ(float_at("Spare"), std::remainder(mean, 7.5f));
    EXPECT_EQ(float_at("Sixteenths"), static_cast<float>(static_cast<int>(mean) << 4));
    EXPECT_EQ(float_at("Root"), std::sqrt(sum));
    const auto at = static_cast<std::uint16_t>(m.symbol("Third").value_or(0));
    std::uint64_t third = 0;
    for (int k = 3; k >= 0; --k)
        third = third << 16 | m.peek_word(static_cast<std::uint16_t>(at + 2 * k));
    EXPECT_EQ(std::bit_cast<double>(third), static_cast<double>(sum) / 3);
}

// Each relation of the example holds by the values of its sides. Read as unsigned at their
// widths, -1 would be 65535 and 4294967295 and the selector's -300 would be 65236 (CASE ELSE);
// read as signed, the Dword would lie below -2.5; cut to a byte, 255 + 1 would be 0.
TEST(SimCompiled, TheRelationsExampleComparesByValue) {
    const Compiled_run r = run_example("relations.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    for (const char* flag :
         {"SmallBelowWide", "MinusBelowPulses", "LevelBelowPulses", "NextAboveLimit", "Band"})
        EXPECT_EQ(m.ram_byte(flag), 1) << flag;
}

TEST(SimCompiled, TheArithmeticExampleRunsToItsStop) {
    const Compiled_run r = run_example("arithmetic.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Loops"), 10);
    EXPECT_EQ(m.ram_word("Total"), 65536 - 500);
    EXPECT_EQ(m.ram_word("Share"), ((65536 - 500) / 10 - 10) * 4);
    EXPECT_EQ(m.ram_word("Big") + 65536 * m.ram_word("BigHH"), 100000 / 10 + (65536 - 500));
    EXPECT_EQ(m.ram_word("Area") + 65536 * m.ram_word("AreaHH"), (65536 - 500) * 10 * 4);
    EXPECT_EQ(m.ram_byte("Rest"), (65536 - 500) % 7);
    EXPECT_EQ(m.ram_byte("Flags"), 10 | 128);
    EXPECT_EQ(m.ram_word("Half"), (65536 - 500) / 2);
    EXPECT_EQ(m.ram_byte("Digit"), (65536 - 500) / 100 % 10);
}

} // namespace

namespace {

TEST(SimCompiled, TheTableExampleSortsAndSums) {
    const Compiled_run r = run_example("table.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const std::uint16_t squares = static_cast<std::uint16_t>(*m.symbol("Squares"));
    std::uint32_t sum = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(squares + 2 * i)), i * i) << i;
        sum += static_cast<std::uint32_t>(i * i);
    }
    EXPECT_EQ(m.ram_word("Sum"), sum);
    std::vector<int> marks = {71, 12, 99, 35, 12, 250, 3, 64};
    std::sort(marks.begin(), marks.end());
    const std::uint16_t at = static_cast<std::uint16_t>(*m.symbol("Marks"));
    int widest = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at + i)), marks[i]) << i;
        if (i > 0) widest = std::max(widest, marks[i] - marks[i - 1]);
    }
    EXPECT_EQ(m.ram_byte("Widest"), widest);
    EXPECT_EQ(m.w(15), 0x0800);
}

TEST(SimCompiled, TheTablesExampleReadsProgramMemory) {
    const Compiled_run r = run_example("tables.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const int quarter[17] = {0,     3212,  6393,  9512,  12539, 15446, 18204, 20787, 23170,
                             25329, 27245, 28898, 30273, 31356, 32137, 32609, 32767};
    const std::uint16_t wave = static_cast<std::uint16_t>(*m.symbol("Wave"));
    for (int i = 0; i < 64; ++i) {
        const int part = i / 16;
        const int k = part % 2 == 1 ? 16 - i % 16 : i % 16;
        const int sample = part < 2 ? 32768 + quarter[k] : 32768 - quarter[k];
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(wave + 2 * i)), sample) << i;
    }
    const std::string message = "Hello, tables!";
    int checksum = 0;
    for (const char c : message) checksum += c;
    const int weights[4] = {1, 3, 7, 9};
    int weighed = 0;
    for (int i = 0; i < 4; ++i) weighed += weights[i] * message[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.ram_byte("Length"), static_cast<int>(message.size()));
    EXPECT_EQ(m.ram_word("Checksum"), checksum);
    EXPECT_EQ(m.ram_word("Weighed"), weighed);
    EXPECT_EQ(m.ram_word("Size"), 14); // seven words, the size among them
    EXPECT_EQ(m.ram_word("PrimeSum"), 2 + 3 + 5 + 7 + 11 + 13);
    EXPECT_EQ(m.w(15), 0x0800);
}

TEST(SimCompiled, TheBuiltinsExampleThrowsDiceAndFindsRoots) {
    const Compiled_run r = run_example("builtins.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    // The generator: a state of 0 becomes 1, then a left shift taking in bit 15 ^ bit 14 ^ bit 8.
    std::uint32_t state = 1234;
    int throws[6] = {};
    for (int i = 0; i < 120; ++i) {
        if (state == 0) state = 1;
        const std::uint32_t in = (state >> 15 ^ state >> 14 ^ state >> 8) & 1;
        state = (state << 1 & 0xFFFF) | in;
        ++throws[state % 6];
    }
    const std::uint16_t dice = static_cast<std::uint16_t>(*m.symbol("Throws"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(dice + i)), throws[i]) << i;
    EXPECT_EQ(m.ram_byte("Squares"), 31);             // 1 to 31 squared
    EXPECT_EQ(m.ram_byte("DigitSum"), 4 + 1 + 2 + 3); // 4000000123
    const auto sine = [](int angle) {
        const int a = angle & 0xFF;
        const int fold = a < 64 ? a : a < 128 ? 128 - a : a < 192 ? a - 128 : 256 - a;
        const int v =
            static_cast<int>(std::lround(127.0 * std::sin(6.283185307179586 * fold / 256.0)));
        return a < 128 ? v : -v;
    };
    const std::uint16_t wave = static_cast<std::uint16_t>(*m.symbol("Wave"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<std::int8_t>(m.peek_byte(static_cast<std::uint16_t>(wave + i))),
                  sine(i * 16))
            << i;
    EXPECT_EQ(m.ram_byte("Top"), 10); // 1000 has its highest bit at 9
    EXPECT_EQ(m.ram_word("Spread"), 254);
    EXPECT_EQ(m.ram_word("Number"), 4097);
    EXPECT_EQ(m.w(15), 0x0800);
}

// The blink example never stops: run it for a few periods and read its pin's latch changes.
TEST(SimCompiled, TheBlinkExampleTogglesItsPinWithTheDelaysPeriod) {
    constexpr std::uint64_t half_period = 500 * 4000; // 500 ms of 4000 cycles at 8 MHz
    sim::Run_limits limits;
    limits.max_cycles = 5 * half_period - 100'000; // three highs, two lows
    // An LED model on the pin: it hears the line, in time through the program's clock.
    struct Led : sim::Pin_device {
        std::vector<double> changes_us;
        void on_change(sim::Board& board, const sim::Pin_change& c) override {
            changes_us.push_back(board.us_of(c.cycle));
        }
    } led_model;
    const Compiled_run r = run_example("blink.bas", limits, [&](sim::Machine& m) {
        m.board().attach(led_model, {{'B', 5}});
    });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::cycle_limit) << where(r);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.board().clock_hz(), 4e6) << "Declare Xtal = 8";
    constexpr std::uint16_t trisb = 0x02C8, latb = 0x02CC, led = 1 << 5;
    EXPECT_EQ(m.peek_word(trisb), 0xFFFF & ~led) << "RB5 alone is an output";
    std::vector<std::uint64_t> rises, falls;
    for (const sim::Port_event& e : m.port_events()) {
        if (e.address != latb) continue;
        ((e.value & led) != 0 ? rises : falls).push_back(e.cycle);
        EXPECT_EQ(e.value & ~led, 0) << "no other latch changes";
    }
    ASSERT_EQ(rises.size(), 3u);
    ASSERT_EQ(falls.size(), 2u);
    // Each half lasts the delay and the few instructions around it, the same every loop.
    const std::uint64_t high = falls[0] - rises[0], low = rises[1] - falls[0];
    EXPECT_GE(high, half_period);
    EXPECT_LE(high, half_period + 20);
    EXPECT_GE(low, half_period);
    EXPECT_LE(low, half_period + 20);
    EXPECT_EQ(falls[1] - rises[1], high);
    EXPECT_EQ(rises[2] - falls[1], low);
    EXPECT_EQ(m.ram_word("Blinks"), 2) << "one count a period";
    // The LED saw the direction change and then each edge, 500 ms apart (5 us of slack).
    ASSERT_EQ(led_model.changes_us.size(), 6u);
    for (std::size_t i = 2; i < led_model.changes_us.size(); ++i) {
        EXPECT_GE(led_model.changes_us[i] - led_model.changes_us[i - 1], 500'000.0);
        EXPECT_LE(led_model.changes_us[i] - led_model.changes_us[i - 1], 500'005.0);
    }
}

} // namespace

namespace {

// The percentage the dimmer example shows for a 10-bit code of the input.
int dimmer_percent(double mv) {
    const int code = std::min(1023, static_cast<int>(std::floor(mv * 1024 / 3300.0)));
    return (code * 25) >> 8;
}

} // namespace

// The dimmer example: the pot's level shown as it is turned, each press of the bouncing button
// toggling the lamp on RB5 once, and each change said on RB7.
TEST(SimCompiled, TheDimmerExampleShowsTheLevelAndTogglesTheLamp) {
    const sim::Pin key_pin{'B', 10}, lamp{'B', 5}, tx{'B', 7};
    button::Button key(key_pin, button::Wiring::to_ground, {.us = 3000, .step_us = 200});
    // Pressed for 150 ms from 100 ms, and for 60 ms from 500 ms; the pot turned at 300 ms.
    key.press_at(100'000);
    key.release_at(250'000);
    key.press_at(500'000);
    key.release_at(560'000);
    const double first_mv = 1650.0, second_mv = 700.0;
    constexpr std::uint64_t cycles_per_ms = 4000; // Xtal 8
    Compiled_run r =
        run_example("dimmer.bas", {.max_cycles = 300 * cycles_per_ms}, [&](sim::Machine& m) {
            m.set_adc_input(0, first_mv);
            key.attach(m.board());
        });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    sim::Machine& m = *r.machine;
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::cycle_limit) << where(r);
    EXPECT_TRUE(m.board().level(lamp)) << "on after the first press";
    m.set_adc_input(0, second_mv);
    ASSERT_EQ(m.run({.max_cycles = 700 * cycles_per_ms}).kind, sim::Stop_kind::cycle_limit);
    EXPECT_FALSE(m.board().level(lamp)) << "off after the second";
    const std::string p1 = std::to_string(dimmer_percent(first_mv)),
                      p2 = std::to_string(dimmer_percent(second_mv));
    EXPECT_EQ(terminal::on_pin(m.board().level_events(), tx, 9600, 4e6, false, m.cycles()).lines(),
              (Lines{"OFF " + p1 + "%", "ON " + p1 + "%", "ON " + p2 + "%", "OFF " + p2 + "%"}));
}

namespace {

// The Dallas/Maxim CRC-8, low bit first.
std::uint8_t crc8(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t crc = 0;
    for (std::uint8_t data : bytes)
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ data) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) crc ^= 0x8C;
            data = static_cast<std::uint8_t>(data >> 1);
        }
    return crc;
}

TEST(SimCompiled, TheBitsExampleComputesItsCrcsWithRotations) {
    const Compiled_run r = run_example("bits.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const std::vector<std::uint8_t> check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(check), 0xA1); // the check value of this CRC
    EXPECT_EQ(m.ram_byte("CheckCrc"), 0xA1);
    EXPECT_EQ(m.ram_byte("RomCrc"), 0xA2); // the ROM code's own eighth byte
    EXPECT_EQ(m.ram_byte("RomCrc"), crc8({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(m.ram_byte("Reversed"), 0x85); // 1010 0001 read backwards
    EXPECT_EQ(m.ram_byte("Flags"), 0xC5);    // flags 0, 2 and 6, and 7 from the CRC's bit 0
    EXPECT_EQ(m.ram_byte("Raised"), 4);
    EXPECT_EQ(m.w(15), 0x0800);
}

// The EEPROM logger on a 24LC256 model: two page writes, each followed by its write cycle,
// then 64 reads that all match, and the memory holding the readings high byte first.
TEST(SimCompiled, TheEepromLoggerExampleWritesItsPagesAndReadsThemBack) {
    i2c_devices::Eeprom_24lc256 rom({'B', 1}, {'B', 0});
    const Compiled_run r =
        run_example("eeprom_logger.bas", {.max_cycles = 20'000'000, .until = "Done"},
                    [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Matches"), 64);
    EXPECT_EQ(m.ram_byte("Mismatches"), 0);
    EXPECT_EQ(rom.write_cycles().size(), 2u);
    EXPECT_EQ(rom.busy_refusals(), 0);
    for (unsigned k = 0; k < 64; ++k) {
        const unsigned reading = 1000 + 7 * k;
        EXPECT_EQ(rom.memory()[2 * k], reading >> 8) << k;
        EXPECT_EQ(rom.memory()[2 * k + 1], reading & 0xFF) << k;
    }
    EXPECT_EQ(rom.memory()[128], 0xFF);
}

} // namespace

// The LCD clock example on a 16x2 display on the default pins: the title, and the time counted
// on a second at a time across midnight, within the controller's timing.
TEST(SimCompiled, TheLcdClockExampleCountsTheSecondsOnTheDisplay) {
    hd44780::Hd44780 lcd;
    constexpr std::uint64_t cycles_per_second = 4'000'000; // Xtal 8
    Compiled_run r = run_example("lcd_clock.bas", {.max_cycles = cycles_per_second / 2},
                                 [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    const std::vector<std::string> times = {"23:59:57", "23:59:58", "23:59:59", "00:00:00"};
    for (std::size_t s = 0; s < times.size(); ++s) {
        ASSERT_EQ(r.machine->run({.max_cycles = (2 * s + 1) * cycles_per_second / 2}).kind,
                  sim::Stop_kind::cycle_limit);
        EXPECT_EQ(lcd.screen(hd44780::two_by_16),
                  (Lines{"Zent24 clock    ", "    " + times[s] + "    "}))
            << "after " << s << ".5 s";
    }
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The gauge on a pair of KS0108 controllers, their RAM full of noise at power-up: the title,
// the frame and its bars, the dial, its tick and its needle, and the last sample's value, as the
// text and drawing references draw them from the program's own samples and needle tip.
TEST(Examples, GlcdGaugeDrawsItsFrameBarsAndDial) {
    ks0108::Ks0108 lcd({'B', true});
    lcd.fill_ram(0x5A);
    const Compiled_run r = run_example("glcd_gauge.bas", {.max_cycles = 20'000'000},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const auto heights = static_cast<std::uint16_t>(*m.symbol("Heights"));
    const auto height = [&](int i) { return m.peek_byte(static_cast<std::uint16_t>(heights + i)); };
    // The samples are a whole turn of the sine, 0 to 28 pixels: highest a quarter turn in.
    EXPECT_EQ(height(0), 14);
    EXPECT_EQ(height(4), 28);
    EXPECT_EQ(height(12), 0);

    glcd_text::Text_screen title;
    title.print("Level");
    glcd_draw::Drawing d(title.bitmap());
    d.box(0, 16, 40);
    for (int i = 0; i < 16; ++i) {
        const auto x = static_cast<std::uint16_t>(4 + 2 * i);
        d.line(x, 54, x, static_cast<std::uint16_t>(54 - height(i)));
    }
    d.circle(90, 38, 24);
    d.plot(90, 12);
    d.line(90, 38, m.ram_word("TipX"), m.ram_word("TipY"));
    glcd_text::Text_screen value;
    value.load(d.bitmap());
    value.cursor(0, 16);
    value.print(std::to_string(height(15)));
    EXPECT_EQ(glcd_draw::difference(lcd.screen(), value.bitmap()), "");
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The icons from code memory on a pair of KS0108 controllers, noise in their RAM at power-up:
// the three written where the program puts them, the bell inverted through LCDREAD, and the
// heart's lit dots counted with PIXEL.
TEST(Examples, GlcdIconsWritesInvertsAndCountsTheIcons) {
    ks0108::Ks0108 lcd({'B', true});
    lcd.fill_ram(0xA5);
    const Compiled_run r = run_example("glcd_icons.bas", {.max_cycles = 20'000'000},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const std::array<std::uint8_t, 8> heart = {0x0C, 0x1E, 0x3E, 0x7C, 0x3E, 0x1E, 0x0C, 0x00};
    const std::array<std::uint8_t, 8> bell = {0x40, 0x7C, 0x7E, 0x7F, 0x7E, 0x7C, 0x40, 0x00};
    const std::array<std::uint8_t, 8> smile = {0x3C, 0x42, 0x95, 0xA1, 0xA1, 0x95, 0x42, 0x3C};
    glcd_draw::Drawing d;
    int dots = 0;
    for (int k = 0; k < 8; ++k) {
        d.set_byte(8 + k, 1, heart[k]);
        d.set_byte(24 + k, 1, static_cast<std::uint8_t>(~bell[k]));
        d.set_byte(60 + k, 1, smile[k]);
        dots += std::popcount(heart[k]);
    }
    EXPECT_EQ(glcd_draw::difference(lcd.screen(), d.bitmap()), "");
    EXPECT_EQ(r.state().ram_word("Dots"), dots);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The menu on a T6963: the title and entries in the text area with the arrow before the chosen
// one, the arrow's pattern in the character generator RAM, and the frame in the graphic area.
TEST(Examples, T6963MenuShowsItsEntriesArrowAndFrame) {
    t6963::Wiring wiring;
    wiring.cd = {'A', 0};
    wiring.ce = {'A', 1};
    wiring.wr = {'A', 2};
    wiring.rd = {'A', 3};
    wiring.rst = {'A', 4};
    t6963::T6963 lcd(wiring, 8192, 8);
    lcd.fill_ram(0x5A);
    const Compiled_run r = run_example("t6963_menu.bas", {.max_cycles = 20'000'000},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    std::vector<std::string> text;
    for (const std::string& row : lcd.text_lines(8)) text.push_back(row.substr(0, 16));
    const std::string arrow(1, '\x80');
    EXPECT_EQ(text, (std::vector<std::string>{"      Menu      ", std::string(16, ' '),
                                              "   Start        ", " " + arrow + " Setup        ",
                                              "   About        ", std::string(16, ' '),
                                              std::string(16, ' '), std::string(16, ' ')}));
    EXPECT_EQ(lcd.cg_pattern(0x80),
              (std::array<std::uint8_t, 8>{0x00, 0x10, 0x18, 0x1C, 0x1E, 0x1C, 0x18, 0x10}));
    std::vector<std::string> frame(64, std::string(128, '.'));
    for (int x = 4; x <= 123; ++x) frame[12][x] = frame[43][x] = '#';
    for (int y = 12; y <= 43; ++y) frame[y][4] = frame[y][123] = '#';
    std::vector<std::string> glass;
    for (const std::string& row : lcd.graphic_bitmap(64)) glass.push_back(row.substr(0, 128));
    EXPECT_EQ(glass, frame);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The touch keys with the pen put down on key 2, then on key 4, then beside the keys, each for
// 40 ms: two presses counted, the last key shown, and the keys as they were drawn.
TEST(Examples, TouchKeysCountsThePressesOfItsKeys) {
    ks0108::Ks0108 lcd({'B', true});
    touch_adc::Touch_adc adc({{'B', 4}, {'B', 5}, {'B', 6}, {'B', 7}});
    Compiled_run r = run_example("touch_keys.bas", {.max_cycles = 20'000'000, .until = "Again"},
                                 [&](sim::Machine& m) {
                                     lcd.attach(m.board());
                                     adc.attach(m.board());
                                 });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    sim::Machine& m = *r.machine;
    // The samples of a pixel: 32 a column and 64 a row of the 4096.
    const double now = m.board().us_of(m.cycles());
    adc.add_touch(now + 20'000, now + 60'000, 48 * 32, 34 * 64);    // key 2
    adc.add_touch(now + 100'000, now + 140'000, 112 * 32, 34 * 64); // key 4
    adc.add_touch(now + 180'000, now + 220'000, 64 * 32, 5 * 64);   // above the keys
    m.step();
    r.stop = m.run({.max_cycles = m.cycles() + 1'000'000}); // 250 ms
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::cycle_limit) << where(r);
    EXPECT_EQ(m.ram_word("Presses"), 2);

    glcd_draw::Drawing d;
    for (int k = 0; k < 4; ++k) d.box(static_cast<std::uint16_t>(2 + 32 * k), 20, 28);
    glcd_text::Text_screen s;
    s.load(d.bitmap());
    const int label_columns[] = {2, 7, 13, 18};
    for (int k = 0; k < 4; ++k) {
        s.cursor(4, static_cast<std::uint16_t>(label_columns[k]));
        s.print(std::to_string(k + 1));
    }
    for (const char* top : {"Touch a key", "Key 2  Presses 1", "Key 4  Presses 2"}) {
        s.cursor(0, 0);
        s.print(top);
    }
    EXPECT_EQ(glcd_draw::difference(lcd.screen(), s.bitmap()), "");
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(adc.violation_report(), "");
    lcd.detach();
    adc.detach();
}

// The subroutine that borrows the caller's counters and W8: the caller's running total, its
// loop and its count in W8 survive all five calls, and the subroutine's own sum is right.
TEST(Examples, StackSaveGivesTheCallerItsValuesBack) {
    const Compiled_run r = run_example("stack_save.bas");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const sim::Machine& m = r.state();
    const auto seen = static_cast<std::uint16_t>(m.symbol("Seen").value_or(0));
    int total = 0;
    for (int i = 1; i <= 5; ++i) {
        total += i;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(seen + 2 * (i - 1))), total) << i;
    }
    EXPECT_EQ(m.ram_word("Squares"), 385);
    EXPECT_EQ(m.ram_byte("Calls"), 5);
    EXPECT_EQ(m.ram_word("Kept"), 105);
    EXPECT_EQ(m.w(15), 0x800) << "every push was popped";
}

// The shift example on both registers: each step the bar latches the switches set for that step
// in its upper byte and the running light in its lower byte, sixteen bits a step.
TEST(Examples, ShiftLedsShowsTheSwitchesAndARunningLight) {
    shift_registers::Hc595 bar({{'B', 0}, {'B', 1}, {'B', 2}}, 16);
    shift_registers::Hc165 switches({{'B', 3}, {'B', 4}, {'B', 5}}, 8);
    Compiled_run r = run_example("shift_leds.bas", {.until = "Next_step"}, [&](sim::Machine& m) {
        bar.attach(m.board());
        switches.attach(m.board());
    });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    std::vector<std::uint64_t> expected;
    for (int k = 0; k < 16; ++k) {
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << "step " << k;
        const auto pattern = static_cast<std::uint8_t>(0x5C * k + 0x93);
        switches.set_inputs(pattern);
        expected.push_back(std::uint64_t{pattern} << 8 | 1u << (k % 8));
        r.machine->step();
        r.stop = r.machine->run({.until = "Next_step"});
    }
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    std::vector<std::uint64_t> shown;
    for (const auto& frame : bar.frames()) {
        EXPECT_EQ(frame.bits.size(), 16u);
        shown.push_back(frame.outputs);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(switches.clock_edges(), 16u * 8u);
}

// The doorbell's chime: 660 Hz, 523 Hz, then both; its tune plays and leaves the pin an input;
// the number is dialled as seven tones of 60 ms, the first digit's two frequencies heard.
TEST(Examples, DoorbellChimesPlaysAndDials) {
    Compiled_run r = run_example("doorbell.bas", {.max_cycles = 200'000'000, .until = "Ring"});
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    sim::Machine& m = *r.machine;
    const std::uint64_t ring = m.cycles();
    ASSERT_EQ(m.run({.max_cycles = 200'000'000, .until = "Tune"}).kind, sim::Stop_kind::label);
    const std::uint64_t tune = m.cycles();
    ASSERT_EQ(m.run({.max_cycles = 200'000'000, .until = "Dial"}).kind, sim::Stop_kind::label);
    const std::uint64_t dial = m.cycles();
    EXPECT_EQ(m.peek_word(0x02C8) >> 4 & 1, 1) << "the speaker's pin is an input after the tune";
    ASSERT_EQ(m.run({.max_cycles = 200'000'000, .until = "Rest"}).kind, sim::Stop_kind::label);
    const std::uint64_t rest = m.cycles();
    const double fcy = 16e6;
    const auto ms = [&](double t) { return static_cast<std::uint64_t>(t * fcy / 1000); };
    const std::vector<tone::Level_step> steps = tone::latch_levels(m.port_events(), 0x02CC, 4);
    const tone::Tone_analyser analyser(steps, fcy);
    const tone::Window ding{ring + ms(5), ring + ms(115)};
    const tone::Window dong{ring + ms(125), ring + ms(235)};
    const tone::Window both{ring + ms(245), ring + ms(295)};
    EXPECT_NEAR(analyser.peak(ding, 630, 690), 660, 3.3);
    EXPECT_NEAR(analyser.peak(dong, 500, 550), 523, 2.6);
    EXPECT_NEAR(analyser.peak(both, 630, 690), 660, 3.3);
    EXPECT_NEAR(analyser.peak(both, 500, 550), 523, 2.6);
    // The tune's notes 90, 100 and 110 toggle the pin; its rest does not.
    const auto in_tune = std::count_if(steps.begin(), steps.end(), [&](const tone::Level_step& s) {
        return s.cycle >= tune && s.cycle < dial;
    });
    EXPECT_GT(in_tune, 100);
    std::vector<tone::Window> dialled;
    for (const tone::Window& w : tone::tone_windows(steps, ms(5)))
        if (w.from >= dial && w.to <= rest) dialled.push_back(w);
    ASSERT_EQ(dialled.size(), 7u);
    for (const tone::Window& w : dialled)
        EXPECT_NEAR(static_cast<double>(w.cycles()), static_cast<double>(ms(60)), ms(1.5));
    EXPECT_NEAR(analyser.peak(dialled[0], 740, 800), 770, 3.9);
    EXPECT_NEAR(analyser.peak(dialled[0], 1290, 1380), 1336, 6.7);
}

// The servo dimmer's third round: the knob's POT count from its RC network, the servo pulse of
// 4 cycles a microsecond of Knob x 4 + 1000 us, the LED's 1 kHz output compare at Knob of 256
// (RB5 driven through the pin select) and the echo's 1000 cycles in 10-cycle counts.
TEST(Examples, ServoDimmerFollowsTheKnob) {
    struct Listener : sim::Pin_device {};
    Listener led;
    rc_network::Rc_network knob({'A', 0}, {.tau_cycles = 750});
    pulse_source::Pulse_source echo({'B', 1});
    Compiled_run r = run_example("servo_dimmer.bas", {.max_cycles = 2'000'000, .until = "Shown"},
                                 [&](sim::Machine& m) {
                                     m.board().attach(led, {sim::Pin{'B', 5}});
                                     knob.attach(m.board());
                                     echo.attach(m.board(), false);
                                     echo.train(5'000, true, 1'000, 9'000, 0);
                                 });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    sim::Machine& m = *r.machine;
    for (int round = 1; round < 3; ++round) {
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
        m.step();
        r.stop = m.run({.max_cycles = m.cycles() + 2'000'000, .until = "Shown"});
    }
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    EXPECT_EQ(m.ram_word("Rounds"), 3);
    const int k = m.ram_byte("Knob");
    // The network's discharge steps of 4 cycles from a full charge to half.
    const int steps = static_cast<int>(std::ceil(750 * std::log(2.0) / 4));
    EXPECT_LE(std::abs(k - ((steps - 1) * 255 / 256 - 1)), 1) << k;
    EXPECT_EQ(m.ram_word("Width"), k * 4 + 1000);
    // The last two writes of LATB bit 3 are the last pulse; its length from the delay's
    // formula.
    std::vector<std::pair<std::uint64_t, bool>> b3;
    for (const sim::Port_event& e : m.port_events())
        if (e.address == 0x02CC) {
            const bool level = (e.value >> 3 & 1) != 0;
            if (b3.empty() || b3.back().second != level) b3.emplace_back(e.cycle, level);
        }
    ASSERT_GE(b3.size(), 3u);
    EXPECT_EQ(b3.back().first - b3[b3.size() - 2].first,
              4 * static_cast<std::uint64_t>(k * 4 + 1000) + 5);
    // Each HPWM call stops timer 2 while it sets it again: the last running period counts.
    const auto running = std::find_if(m.pwm_events().rbegin(), m.pwm_events().rend(),
                                      [](const sim::Pwm_event& e) { return e.period_cycles != 0; });
    ASSERT_NE(running, m.pwm_events().rend());
    const sim::Pwm_event& pwm = *running;
    EXPECT_EQ(pwm.channel, 1);
    EXPECT_EQ(pwm.period_cycles, 4000u);
    EXPECT_LE(std::abs(static_cast<double>(pwm.high_cycles) / 8 - k * 500.0 / 256), 1.0);
    int led_rises = 0;
    for (const sim::Level_event& e : m.board().level_events())
        if (e.port == 'B' && e.bit == 5 && e.level) ++led_rises;
    EXPECT_GT(led_rises, 10);
    const int echo_count = m.ram_word("Echo");
    EXPECT_LE(std::abs(echo_count - 100), 1) << echo_count;
}

// The front panel: key 7 pressed shows 7 on the LEDs of RB8-RB15; then the remote sends command
// 21 of address 1, twice as a held key does, and the LEDs show 21, the address kept apart.
TEST(Examples, RemoteKeypadShowsTheLastKeyOrCommand) {
    keypad::Keypad pad;
    line_script::Line_script ir({'A', 0});
    ir.drive_at(0, sim::Drive::high);
    Compiled_run r = run_example("remote_keypad.bas", {.max_cycles = 20'000'000, .until = "Again"},
                                 [&](sim::Machine& m) {
                                     pad.attach(m.board());
                                     ir.attach(m.board());
                                 });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    sim::Machine& m = *r.machine;
    const auto leds = [&] { return m.peek_word(*m.symbol("LATB")) >> 8; };
    pad.press(7);
    m.step();
    r.stop = m.run({.max_cycles = m.cycles() + 100'000, .until = "Again"});
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    EXPECT_EQ(leds(), 7);
    pad.release(7);
    const double now = m.board().us_of(m.cycles());
    sony_remote::send(ir, now + 1000, 21, 1, 2);
    m.step();
    r.stop = m.run({.max_cycles = m.cycles() + 500'000}); // 125 ms
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::cycle_limit) << where(r);
    EXPECT_EQ(leds(), 21);
    EXPECT_EQ(m.ram_byte("Address"), 1);
    pad.detach();
    ir.detach();
}

// The remote keys example echoes the keys typed and the remote's codes over UART 1. The keys
// are typed before the program starts: the keyboard keeps them until each KEYBOARD_IN. Each of
// the remote's frames goes out while the program waits at IRIN, once the keys are read.
TEST(Examples, RemoteKeysEchoesTheKeysAndTheRemotesCodes) {
    ps2_device::Ps2_device kb(ps2_device::Kind::keyboard, {{'B', 4}, {'B', 5}});
    line_script::Line_script ir({'B', 3});
    ir.drive_at(0, sim::Drive::high);
    ps2_device::type(kb, 1000, "Hi 5!\r", 200);
    Compiled_run r = run_example(
        "remote_keys.bas", {.max_cycles = 4'000'000, .until = "Remote", .stop_on_trap = false},
        [&](sim::Machine& m) {
            kb.attach(m.board());
            ir.attach(m.board());
        });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    sim::Machine& m = *r.machine;
    const ir_remote::Nec_frame frames[] = {{0x04, 0x08}, {0x10, 0x2A}};
    std::size_t sent = 0;
    // One stop at the label a pass: six passes for the keys, then one a frame and one more.
    for (int pass = 1; pass <= 9; ++pass) {
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
        if (pass > 6 && sent < std::size(frames))
            ir_remote::send_nec(ir, m.board().us_of(m.cycles()) + 2000, frames[sent++]);
        m.step();
        r.stop =
            m.run({.max_cycles = m.cycles() + 4'000'000, .until = "Remote", .stop_on_trap = false});
    }
    const terminal::Terminal t = terminal::on_pin(m, {'B', 7}, 9600);
    EXPECT_TRUE(t.faults.empty()) << t.faults;
    EXPECT_EQ(t.lines(), (Lines{"Ready", "Hi 5!", "Remote 4 8", "Remote 16 42"}));
    EXPECT_EQ(kb.violation_report(), "");
    EXPECT_EQ(kb.pending(), 0u);
}

// The I2C module logger: its two pages reach the EEPROM at 400 kHz, the polls during each write
// cycle are refused and reported, and the readings read back match.
TEST(Examples, TheHbusLoggerExampleWritesItsPagesThroughTheModuleAndReadsThemBack) {
    i2c_devices::Eeprom_24lc256 rom({'B', 8}, {'B', 9});
    const Compiled_run r =
        run_example("hbus_logger.bas", {.max_cycles = 20'000'000, .until = "Done"},
                    [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Matches"), 64);
    EXPECT_EQ(m.ram_byte("Mismatches"), 0);
    EXPECT_EQ(rom.write_cycles().size(), 2u);
    EXPECT_GT(rom.busy_refusals(), 2);
    EXPECT_EQ(m.ram_word("Polls"), static_cast<unsigned>(rom.busy_refusals() + 2));
    for (unsigned k = 0; k < 64; ++k) {
        const unsigned reading = 1000 + 7 * k;
        EXPECT_EQ(rom.memory()[2 * k], reading >> 8) << k;
        EXPECT_EQ(rom.memory()[2 * k + 1], reading & 0xFF) << k;
    }
    EXPECT_EQ(rom.memory()[128], 0xFF);
    const waves::I2c_bus bus = waves::decode_i2c(m.board().level_events(), {'B', 8}, {'B', 9});
    EXPECT_TRUE(bus.faults.empty()) << bus.faults;
    ASSERT_FALSE(bus.transactions.empty());
    const auto& bits = bus.transactions[0].segments[0].bytes[0].bits;
    const double period_us = m.board().us_of(bits[8].rise - bits[0].rise) / 8;
    EXPECT_GE(period_us, 2.5) << "no faster than 400 kHz";
}

// The clock chip example: the time goes into a register device on RB2 and RB3 with I2COUT and
// comes back each second with I2CIN while the device's clock ticks, and each reading reaches the
// EEPROM on the declared bus, whose lines carry none of the clock chip's transfers.
TEST(Examples, ClockChipLogsEachSecondsTimeIntoTheEeprom) {
    i2c_devices::Register_device chip({'B', 3}, {'B', 2}, 0x68);
    i2c_devices::Eeprom_24lc256 rom({'B', 1}, {'B', 0});
    Compiled_run r = run_example("clock_chip.bas", {.max_cycles = 6'000'000, .until = "Tick"},
                                 [&](sim::Machine& m) {
                                     chip.attach(m.board());
                                     rom.attach(m.board());
                                 });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    sim::Machine& m = *r.machine;
    EXPECT_EQ(chip.registers()[0], 0x58);
    EXPECT_EQ(chip.registers()[1], 0x59);
    EXPECT_EQ(chip.registers()[2], 0x12);
    // Each second the chip's BCD time steps on, carrying into the minutes and the hours.
    const auto bcd_step = [](std::uint8_t& v, unsigned wrap) {
        const unsigned n = (v >> 4) * 10 + (v & 15) + 1;
        v = static_cast<std::uint8_t>(n % wrap / 10 << 4 | n % wrap % 10);
        return n == wrap;
    };
    for (int reading = 0; reading < 4; ++reading) {
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::label) << where(r);
        auto& t = chip.registers();
        if (bcd_step(t[0], 60) && bcd_step(t[1], 60)) bcd_step(t[2], 24);
        m.step();
        r.stop = m.run({.max_cycles = m.cycles() + 6'000'000, .until = "Tick"});
    }
    EXPECT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << where(r);
    const std::vector<unsigned> log(rom.memory().begin(), rom.memory().begin() + 12);
    EXPECT_EQ(log, (std::vector<unsigned>{0x12, 0x59, 0x59, 0x13, 0x00, 0x00, 0x13, 0x00, 0x01,
                                          0x13, 0x00, 0x02}));
    EXPECT_EQ(rom.memory()[12], 0xFF);
    EXPECT_EQ(rom.write_cycles().size(), 4u);
    EXPECT_EQ(rom.busy_refusals(), 0);
    // One write and four reads on the chip's wires, four writes on the EEPROM's.
    EXPECT_EQ(std::count(chip.log().begin(), chip.log().end(), "P"), 5) << chip.transcript();
    EXPECT_EQ(std::count(rom.log().begin(), rom.log().end(), "P"), 4) << rom.transcript();
}
