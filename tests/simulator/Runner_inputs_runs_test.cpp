// The input commands the compiler writes, run by pic24sim against the inputs its command line
// drives: one program a device, compiled once and run in-process for each row of driven
// inputs. ADIN reads the voltage's code, BUTTON and PULSIN see the driven levels, HBUSIN on
// I2C1's pins, BUSIN and I2CIN on a software bus read the preloaded EEPROMs, HBUSIN reads the
// clock's registers, and the EEPROM's memory written by HBUSOUT is dumped at the end.

#include "support/Compile_and_run.h"
#include "support/Temp_folder.h"
#include "tools/sim/I2c_devices.h"
#include "tools/sim/Sim_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace runner_inputs_tests {

using Strings = std::vector<std::string>;

// The reads, each into its own variable; the pulse is measured first, so that it comes while
// PULSIN waits whatever the start-up code takes.
const Strings input_program = {
    "    Declare Xtal = 8",
    "    Declare HBus_Bitrate = 100",
    "    Declare SDA_Pin PORTB.0",
    "    Declare SCL_Pin PORTB.1",
    "    Dim Pulse As Word",
    "    Dim Adc0 As Word",
    "    Dim Adc1 As Word",
    "    Dim Ws1 As Byte",
    "    Dim Ws2 As Byte",
    "    Dim Down10 As Byte",
    "    Dim Down11 As Byte",
    "    Dim Addr As Word",
    "    Dim Hw0 As Byte",
    "    Dim Hw1 As Byte",
    "    Dim Sw0 As Byte",
    "    Dim Sw1 As Byte",
    "    Dim Ic0 As Byte",
    "    Dim Rsec As Byte",
    "    Dim Rmin As Byte",
    "    Dim Rhour As Byte",
    "    Dim Rdow As Byte",
    "    Dim Rdate As Byte",
    "    Dim Rmonth As Byte",
    "    Dim Ryear As Byte",
    "    Dim Rsec2 As Byte",
    "    Pulse = PULSIN PORTB.5, HIGH",
    "    ADIN 0, Adc0",
    "    ADIN 1, Adc1",
    "    Ws1 = 0",
    "    Ws2 = 0",
    "    Down10 = 0",
    "    Button PORTB.10, 0, 0, 0, Ws1, 1, Hit10",
    "    Goto Past10",
    "Hit10:",
    "    Down10 = 1",
    "Past10:",
    "    Down11 = 0",
    "    Button PORTB.11, 0, 0, 0, Ws2, 1, Hit11",
    "    Goto Past11",
    "Hit11:",
    "    Down11 = 1",
    "Past11:",
    "    Addr = $0123",
    "    HBUSIN $A0, Addr, [Hw0, Hw1]",
    "    BUSIN $A2, Addr, [Sw0, Sw1]",
    "    I2CIN PORTB.0, PORTB.1, $A2, Addr, [Ic0]",
    "    HBUSIN $D0, 0, [Rsec, Rmin, Rhour, Rdow, Rdate, Rmonth, Ryear]",
    "    DelayMs 1200",
    "    HBUSIN $D0, 0, [Rsec2]",
    "    Addr = $0200",
    "    HBUSOUT $A0, Addr, [$5A, $A5]",
    "    DelayMs 6",
    "    Stop",
};

// As --sym takes them: the words, then the bytes.
const Strings read_symbols = {"Pulse",   "Adc0",   "Adc1",    "Down10:1", "Down11:1", "Hw0:1",
                              "Hw1:1",   "Sw0:1",  "Sw1:1",   "Ic0:1",    "Rsec:1",   "Rmin:1",
                              "Rhour:1", "Rdow:1", "Rdate:1", "Rmonth:1", "Ryear:1",  "Rsec2:1"};

struct Input_case {
    const char* name;
    double an0, an1;     // volts
    int rb10, rb11;      // the buttons' levels (down is 0)
    std::uint64_t pulse; // cycles RB5 is high, from cycle 100,000
    std::uint8_t hw[2];  // the EEPROM on I2C1 at 0x0123
    std::uint8_t sw[2];  // the EEPROM on RB1 (SCL) and RB0 (SDA) at 0x0123
    const char* clock;   // the clock's time at the start
    // The clock's registers read first (BCD, day 1 Monday), its seconds after 1.2 s, and its
    // time at the end.
    std::uint8_t registers[7];
    std::uint8_t seconds_later;
    const char* clock_at_end;
};

const std::vector<Input_case> input_cases = {
    {"mid-scale, one button down",
     1.65,
     0.5,
     0,
     1,
     2000,
     {0x11, 0x22},
     {0x33, 0x44},
     "2026-12-28 15:30:00",
     {0x00, 0x30, 0x15, 0x01, 0x28, 0x12, 0x26},
     0x01,
     "2026-12-28 15:30:01"},
    // The top of the range held at full scale, the other button down, and the clock rolling
    // over from 2099 into 2000 while the program waits.
    {"full scale, the other button, the century's end",
     3.3,
     0.0,
     1,
     0,
     500,
     {0xFE, 0x01},
     {0x80, 0x7F},
     "2099-12-31 23:59:59",
     {0x59, 0x59, 0x23, 0x04, 0x31, 0x12, 0x99},
     0x00,
     "2000-01-01 00:00:00"},
};

unsigned adin_code(double volts, bool twelve_bit) {
    const double full = twelve_bit ? 4096 : 1024;
    return static_cast<unsigned>(std::min(full - 1, std::floor(volts * 1000 * full / 3300)));
}

std::string write_rom(const std::string& path, const std::uint8_t (&bytes)[2]) {
    std::string image(0x125, '\xFF');
    image[0x123] = static_cast<char>(bytes[0]);
    image[0x124] = static_cast<char>(bytes[1]);
    std::ofstream(path, std::ios::binary) << image;
    return path;
}

// The value of each "mem" line, little-endian, in order.
std::vector<unsigned> memory_values(const std::string& out) {
    std::vector<unsigned> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("mem ")) continue;
        std::istringstream bytes(line.substr(line.find(':') + 1));
        unsigned value = 0;
        int shift = 0;
        for (std::string byte; bytes >> byte; shift += 8)
            value |= static_cast<unsigned>(std::stoul(byte, nullptr, 16)) << shift;
        values.push_back(value);
    }
    return values;
}


TEST(Runner_input_runs, InputCommandsReadWhatTheCommandLineDrives) {
    struct Device_case {
        const char* name;
        bool twelve_bit; // the read's start word sets AD12B on the 10/12-bit module
    };
    for (const Device_case device :
         {Device_case{"24FJ64GA002", false}, Device_case{"24HJ128GP502", true},
          Device_case{"33FJ128GP802", true}}) {
        SCOPED_TRACE(device.name);
        Temp_folder folder("runner_inputs");
        const std::string dir = folder.path().string();
        const Compiled_image image = compile_image(input_program, device.name, dir);
        ASSERT_FALSE(image.cof.empty()) << ::testing::PrintToString(image.errors);
        for (const Input_case& c : input_cases) {
            SCOPED_TRACE(c.name);
            auto volts = [](double v) {
                std::ostringstream text;
                text << v;
                return text.str();
            };
            Strings args = {"--xtal",
                            "8",
                            "--max-cycles",
                            "20000000",
                            "--quiet-frames",
                            "--adc",
                            "AN0=" + volts(c.an0),
                            "--adc",
                            "AN1=" + volts(c.an1),
                            "--pin",
                            "RB10=" + std::to_string(c.rb10),
                            "--pin",
                            "RB11=" + std::to_string(c.rb11),
                            "--pin",
                            "RB5=0",
                            "--pin",
                            "RB5=1@100000",
                            "--pin",
                            "RB5=0@" + std::to_string(100000 + c.pulse),
                            "--i2c",
                            "0x50:eeprom24c256=" + write_rom(dir + "/hw.bin", c.hw),
                            "--i2c",
                            "0x51:eeprom24c256@RB1,RB0=" + write_rom(dir + "/sw.bin", c.sw),
                            "--i2c",
                            "0x68:rtc=" + std::string(c.clock),
                            "--i2c-dump",
                            "0x50:0x01FF:4"};
            for (const std::string& name : read_symbols) args.insert(args.end(), {"--sym", name});
            args.push_back(image.cof);
            std::ostringstream out, err;
            const int status = sim::run_pic24sim(args, out, err);
            ASSERT_EQ(status, 0) << out.str() << err.str();
            EXPECT_EQ(err.str(), "");
            const std::vector<unsigned> v = memory_values(out.str());
            ASSERT_EQ(v.size(), read_symbols.size()) << out.str();
            // PULSIN counts passes of 10 cycles, within one.
            EXPECT_NEAR(static_cast<double>(v[0]), static_cast<double>(c.pulse) / 10, 1.0);
            EXPECT_EQ(v[1], adin_code(c.an0, device.twelve_bit));
            EXPECT_EQ(v[2], adin_code(c.an1, device.twelve_bit));
            EXPECT_EQ(v[3], c.rb10 == 0 ? 1u : 0u) << "BUTTON on RB10";
            EXPECT_EQ(v[4], c.rb11 == 0 ? 1u : 0u) << "BUTTON on RB11";
            EXPECT_EQ(v[5], c.hw[0]);
            EXPECT_EQ(v[6], c.hw[1]);
            EXPECT_EQ(v[7], c.sw[0]);
            EXPECT_EQ(v[8], c.sw[1]);
            EXPECT_EQ(v[9], c.sw[0]) << "I2CIN";
            for (int k = 0; k < 7; ++k) EXPECT_EQ(v[10 + k], c.registers[k]) << "register " << k;
            EXPECT_EQ(v[17], c.seconds_later);
            EXPECT_NE(out.str().find("\ni2c 0x68 rtc " + std::string(c.clock_at_end) + "\n"),
                      std::string::npos)
                << out.str();
            // HBUSOUT's two bytes at 0x0200, the erased bytes around them.
            EXPECT_NE(out.str().find("\ni2c 0x50 0x01FF: FF 5A A5 FF\n"), std::string::npos)
                << out.str();
        }
    }
}

// The clock model against the DS1307's register map, driven by HBUSOUT and HBUSIN: a time
// set before a leap day counts into it, the 12-hour form of the hours register, the clock
// halt bit, and the RAM's last bytes with the pointer wrapping to the seconds.
TEST(Runner_input_runs, TheClockCountsAndKeepsItsRegistersAsTheDs1307Does) {
    const Strings p = {
        "    Declare Xtal = 8",
        "    Declare HBus_Bitrate = 100",
        "    Dim S1 As Byte",
        "    Dim M1 As Byte",
        "    Dim H1 As Byte",
        "    Dim D1 As Byte",
        "    Dim Dt1 As Byte",
        "    Dim Mo1 As Byte",
        "    Dim Y1 As Byte",
        "    Dim H2 As Byte",
        "    Dim S3 As Byte",
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        // Wednesday 2024-02-28 23:59:58.
        "    HBUSOUT $D0, 0, [$58, $59, $23, $03, $28, $02, $24]",
        "    DelayMs 2500",
        "    HBUSIN $D0, 0, [S1, M1, H1, D1, Dt1, Mo1, Y1]",
        // 11 PM in the 12-hour form.
        "    HBUSOUT $D0, 2, [$71]",
        "    HBUSIN $D0, 2, [H2]",
        // Halted at 30 seconds.
        "    HBUSOUT $D0, 0, [$B0]",
        "    DelayMs 1500",
        "    HBUSIN $D0, 0, [S3]",
        "    HBUSOUT $D0, $3E, [$AA, $BB]",
        "    HBUSIN $D0, $3E, [R1, R2, R3]",
        "    Stop",
    };
    sim::Rtc_ds1307 rtc({'B', 8}, {'B', 9});
    const Compiled_run run = compile_and_run(p, "24FJ64GA002", {.max_cycles = 30'000'000},
                                             [&](sim::Machine& m) { rtc.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    const std::vector<std::pair<const char*, unsigned>> wanted = {
        {"S1", 0x00}, {"M1", 0x00}, {"H1", 0x00}, {"D1", 0x04}, {"Dt1", 0x29}, {"Mo1", 0x02},
        {"Y1", 0x24}, {"H2", 0x71}, {"S3", 0xB0}, {"R1", 0xAA}, {"R2", 0xBB},  {"R3", 0xB0}};
    for (const auto& [name, value] : wanted) EXPECT_EQ(m.ram_byte(name), value) << name;
    EXPECT_EQ(sim::clock_text(rtc.time_at(m.cycles())), "2024-02-29 23:00:30");
    EXPECT_EQ(rtc.registers()[0x3F], 0xBB);
}

} // namespace runner_inputs_tests
