// The converter read routine run alone on the simulated board of each device: the channel's
// own code comes back, also when consecutive calls alternate channels, at the resolution the
// start word gives, in the time the sample, the acquisition wait and the conversion take. The
// data EEPROM's read routines on words placed in program memory.

#include "compiler/library/Device_io_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Asm_program.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Device_case {
    const char* name;
    int core, type;
    bool twelve_bit_module;
};
const Device_case devices[] = {
    {"24FJ64GA002", 24, 70, false}, {"24HJ128GP502", 24, 72, true}, {"33FJ128GP802", 33, 70, true}};

struct Adc_settings {
    double xtal;
    std::uint32_t tad;   // AD1CON3's clock bits
    std::uint32_t stime; // microseconds
};

// The results of the calls go here, a word each.
constexpr int results = 0xA00;

class DeviceIoRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

// The routine's text for the device, with the delay routines it calls, and the equates of the
// registers it names.
Lines adc_text(const Device_case& d, const Adc_settings& s) {
    declare_fixture({});
    const bool twelve = d.twelve_bit_module;
    current_pass = 1;
    add_test_register("AD1CON1", 0x320);
    add_test_register("AD1CON2", 0x322);
    add_test_register("AD1CON3", 0x324);
    add_test_register(twelve ? "AD1CHS0" : "AD1CHS", 0x328);
    if (twelve) add_test_register("AD1CHS123", 0x326);
    add_test_register("AD1CSSL", 0x330);
    add_test_register("ADC1BUF0", 0x300);
    current_pass = 4;
    max_repeat_count = 0x3FFF;
    watchdog = 0;
    device_core = d.core;
    device_type = static_cast<std::uint8_t>(d.type);
    xtal_mhz = s.xtal;
    adin_tad = s.tad;
    adin_stime = s.stime;
    library_lines.clear();
    write_read_adc_routine();
    if (is_library_routine_required("__delay__us_")) {
        write_delay_us_routine();
        write_delay_cycles_routine();
    }
    Lines text = {" .equ ad1con1, 0x320", " .equ ad1con2, 0x322", " .equ ad1con3, 0x324",
                  " .equ ad1chs, 0x328",  " .equ ad1chs0, 0x328", " .equ ad1chs123, 0x326",
                  " .equ ad1cssl, 0x330", " .equ adc1buf0, 0x300"};
    for (int w = 0; w < 16; ++w)
        text.push_back(" .equ wreg" + std::to_string(w) + ", " + std::to_string(2 * w));
    text.insert(text.end(), library_lines.begin(), library_lines.end());
    return text;
}

// One call a channel in turn, each result stored.
Lines calls_of(const std::vector<int>& channels) {
    Lines body;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        body.push_back(" mov.w #" + std::to_string(channels[i]) + ",w0");
        body.push_back(" call __read_adc_");
        body.push_back(" mov.w w0," + std::to_string(results + 2 * static_cast<int>(i)));
    }
    return body;
}

std::uint16_t code_of(double mv, bool twelve) {
    const double full = twelve ? 4096 : 1024;
    return static_cast<std::uint16_t>(std::min(full - 1, std::floor(mv * full / 3300.0)));
}

double input_mv(int channel) {
    return 100.0 + 251.7 * channel;
}

// Every channel's own code, also when the calls alternate between channels and repeat one:
// 10 bits on the 24F part, 12 on the others, as the start word's AD12B gives.
TEST_F(DeviceIoRoutines, EachCallConvertsItsOwnChannel) {
    const std::vector<int> channels = {0, 1, 0, 1, 5, 5, 2, 9, 0, 12, 3, 3, 1, 0, 7, 4};
    for (const Device_case& d : devices) {
        for (const Adc_settings& s : {Adc_settings{32, 0x8000, 10}, Adc_settings{8, 3, 1}}) {
            const Lines tail = adc_text(d, s);
            Asm_program program(calls_of(channels), tail, d.name);
            sim::Machine& m = program.machine();
            m.board().set_clock(s.xtal * 1e6 * 0.5);
            for (int c = 0; c < 13; ++c) m.set_adc_input(c, input_mv(c));
            ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop) << d.name;
            for (std::size_t i = 0; i < channels.size(); ++i)
                EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * i)),
                          code_of(input_mv(channels[i]), d.twelve_bit_module))
                    << d.name << " at Xtal " << s.xtal << ", call " << i << " of AN" << channels[i];
        }
    }
}

// The time of a call: the acquisition wait of the declared microseconds, then 31 Tad of
// sampling and the conversion's 12 Tad (14 in 12-bit mode), within 10%.
TEST_F(DeviceIoRoutines, ACallTakesTheWaitTheSampleAndTheConversion) {
    const Adc_settings cases[] = {{32, 0x8000, 10}, {80, 0x8000, 10}, {8, 7, 20},
                                  {40, 63, 0},      {4, 7, 40},       {80, 15, 2000}};
    for (const Device_case& d : devices) {
        for (const Adc_settings& s : cases) {
            const Lines tail = adc_text(d, s);
            Asm_program program(calls_of({3, 3}), tail, d.name);
            sim::Machine& m = program.machine();
            const double fcy = s.xtal * 1e6 * 0.5;
            m.board().set_clock(fcy);
            ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
            const double tad_cycles =
                (s.tad & 0x8000) != 0 ? 0.25e-6 * fcy : static_cast<double>((s.tad & 0xFF) + 1);
            const double conversion_tads = d.twelve_bit_module ? 14 : 12;
            const double expected =
                2 * (std::trunc(s.stime * s.xtal * 0.5) + (31 + conversion_tads) * tad_cycles);
            EXPECT_NEAR(static_cast<double>(program.body_cycles()), expected, expected * 0.1)
                << d.name << " at Xtal " << s.xtal << ", Tad " << s.tad << ", " << s.stime << " us";
        }
    }
}

// The acquisition wait is exactly trunc(us x xtal / 2) cycles, as the inline delays write
// them, and a call of the microsecond delay past the repeat's reach.
TEST_F(DeviceIoRoutines, TheAcquisitionWaitIsWrittenAsItsCycles) {
    struct Case {
        double xtal;
        std::uint32_t us;
        std::vector<std::string> lines; // between the start word and the start of the sample
    };
    const Case cases[] = {
        {2, 1, {"    nop"}},
        {4, 1, {"    bra $ + 2"}},
        {6, 1, {"    bra $ + 2", "    nop"}},
        {8, 1, {"    bra $ + 2", "    bra $ + 2"}},
        {32, 10, {"    repeat #158", "    nop"}},
        {1, 1, {}},
        {40, 2000, {"    mov.w #2000,w0", "    call __delay__us_"}},
        {32, 0, {}},
    };
    for (const Case& c : cases) {
        const Lines text = adc_text(devices[0], {c.xtal, 0x8000, c.us});
        std::size_t from = 0, to = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == "    mov.w w0,ad1con1") from = i + 1;
            if (text[i] == "    bset.w ad1con1,#1") to = i;
        }
        ASSERT_LT(from, to + 1);
        EXPECT_EQ(
            Lines(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to)),
            c.lines)
            << c.us << " us at Xtal " << c.xtal;
    }
}

// A device outside the three families is an internal fault, not a label with no body.
TEST_F(DeviceIoRoutines, AnUnknownFamilyIsAnInternalFault) {
    declare_fixture({});
    device_core = 33;
    device_type = 72;
    EXPECT_THROW(write_read_adc_routine(), std::logic_error);
}

} // namespace

namespace {

// The data EEPROM's words in program memory from its start, one word each two address units.
constexpr std::uint32_t eeprom_at = 0x8000;

Lines eeprom_text() {
    declare_fixture({});
    eeprom_start = eeprom_at;
    library_lines.clear();
    write_eread16_routine();
    write_eeprom_string_to_ram_string_routine();
    Lines text = {" .equ tblpag, 0x32"};
    for (int w = 0; w < 16; ++w)
        text.push_back(" .equ wreg" + std::to_string(w) + ", " + std::to_string(2 * w));
    text.insert(text.end(), library_lines.begin(), library_lines.end());
    return text;
}

} // namespace

// Consecutive reads give consecutive words, whatever the index; TBLPAG is kept. A string stored
// a character a word is copied up to its word of 0, and an empty one copies nothing.
TEST_F(DeviceIoRoutines, EepromReadsGiveConsecutiveWordsAndStringsCopyToTheirEnd) {
    const Lines body = {
        " mov.w #0x12,w0", " mov.w w0,tblpag",
        // Four words from index 5, then the index left after them.
        " mov.w #5,w6", " call __eread16_", " mov.w w0,0xA00", " call __eread16_",
        " mov.w w0,0xA02", " call __eread16_", " mov.w w0,0xA04", " call __eread16_",
        " mov.w w0,0xA06", " mov.w w6,0xA08", " mov.w tblpag,w0", " mov.w w0,0xA0A",
        // The string at index 20 into 0xB00, the empty one at 23 into 0xB10.
        " mov.w #0xB00,w12", " mov.w #20,w0", " call __eeprom_string__to_RAM_string",
        " mov.w w12,0xA0C", " mov.w #0xB10,w12", " mov.w #23,w0",
        " call __eeprom_string__to_RAM_string", " mov.w w12,0xA0E", " mov.w tblpag,w0",
        " mov.w w0,0xA10"};
    Asm_program program(body, eeprom_text());
    sim::Machine& m = program.machine();
    const std::uint16_t words[] = {0x1111, 0xBEEF, 0x0102, 0xFFFF, 0x8000, 0x7F7F};
    for (int i = 0; i < 6; ++i) m.set_program_word(eeprom_at + 2 * (5 + i), words[i]);
    // "Hi" with a high byte that is not part of the character, then its end.
    m.set_program_word(eeprom_at + 40, 0x0148);
    m.set_program_word(eeprom_at + 42, 0x0069);
    m.set_program_word(eeprom_at + 44, 0);
    m.set_program_word(eeprom_at + 46, 0);
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(0xA00 + 2 * i)), words[i]) << "word " << i;
    EXPECT_EQ(m.peek_word(0xA08), 9) << "the index after four reads from 5";
    EXPECT_EQ(m.peek_word(0xA0A), 0x12) << "TBLPAG kept by the reads";
    EXPECT_EQ(m.peek_byte(0xB00), 'H');
    EXPECT_EQ(m.peek_byte(0xB01), 'i');
    EXPECT_EQ(m.peek_word(0xA0C), 0xB02) << "W12 just past the characters, no terminator";
    EXPECT_EQ(m.peek_word(0xA0E), 0xB10) << "an empty string copies nothing";
    EXPECT_EQ(m.peek_word(0xA10), 0x12) << "TBLPAG kept by the copy";
}
