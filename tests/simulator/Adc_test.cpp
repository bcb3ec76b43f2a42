// The ADC: sampling and conversion timing in Tad, DONE, the auto-sample and auto-convert modes,
// the result's transfer function and formats, the channel held as sampling ends, the buffers
// SMPI fills, the analog pins' reads, reset, and the library's ADIN routine on each device.
//
// The programs are steps: register writes (or any lines), then reads one a cycle, the first
// `wait` cycles after the step's last line (or, with none, after the step before's last read).
// The read values land in W1, W2 ... in order.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const all_devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

struct Read {
    std::string reg;
    std::uint16_t value;
};

struct Step {
    Lines lines;
    unsigned wait = 1;
    std::vector<Read> reads;
};

// The registers' names, as the device's include file gives them (AD1PCFG stands for AD1PCFGL
// on the 24H and 33F parts too).
Lines equates(const std::string& device) {
    Lines e = {" .equ PORTA, 0x02C2",   " .equ PORTB, 0x02CA",   " .equ AD1CON1, 0x0320",
               " .equ AD1CON2, 0x0322", " .equ AD1CON3, 0x0324", " .equ AD1PCFG, 0x032C",
               " .equ AD1CSSL, 0x0330", " .equ ADC1BUF0, 0x0300"};
    if (device == "24FJ64GA002") {
        e.push_back(" .equ AD1CHS, 0x0328");
        const char* digits = "0123456789ABCDEF";
        for (int i = 1; i < 16; ++i)
            e.push_back(std::string(" .equ ADC1BUF") + digits[i] + ", " +
                        std::to_string(0x300 + 2 * i));
    } else {
        e.push_back(" .equ AD1CHS0, 0x0328");
        e.push_back(" .equ AD1CHS123, 0x0326");
    }
    return e;
}

// A register write through W0.
Lines set(const std::string& reg, std::uint16_t value) {
    return {" mov #" + std::to_string(value) + ", w0", " mov w0, " + reg};
}

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Lines that take exactly this many cycles.
void delay(Lines& out, unsigned cycles) {
    while (cycles > 16001) {
        out.push_back(" repeat #15998"); // 16000 cycles
        out.push_back(" nop");
        cycles -= 16000;
    }
    if (cycles == 1) out.push_back(" nop");
    if (cycles >= 2) {
        out.push_back(" repeat #" + std::to_string(cycles - 2));
        out.push_back(" nop");
    }
}

using Setup = std::function<void(sim::Machine&)>;

// The program of the steps.
Lines steps_program(const std::string& device, const std::vector<Step>& steps) {
    Lines body = equates(device);
    int next_w = 1;
    for (const Step& s : steps) {
        body.insert(body.end(), s.lines.begin(), s.lines.end());
        if (s.reads.empty()) {
            delay(body, s.wait);
            continue;
        }
        delay(body, s.wait - 1);
        for (const Read& r : s.reads)
            body.push_back(" mov " + r.reg + ", w" + std::to_string(next_w++));
    }
    EXPECT_LE(next_w, 14) << "W1..W13 hold the reads";
    return body;
}

// Every read of the steps after a run.
void check_reads(const std::string& device, const std::vector<Step>& steps, const sim::Machine& m) {
    int w = 1;
    for (std::size_t i = 0; i < steps.size(); ++i)
        for (std::size_t j = 0; j < steps[i].reads.size(); ++j, ++w)
            EXPECT_EQ(m.w(w), steps[i].reads[j].value)
                << device << ": step " << i << ", read " << j << " of " << steps[i].reads[j].reg
                << " (" << steps[i].wait + j << " cycles on)";
}

// Runs the steps on the device and checks every read.
void check_steps(const std::string& device, const std::vector<Step>& steps,
                 const Setup& setup = {}) {
    Asm_program p(steps_program(device, steps), {}, device);
    sim::Machine& m = p.machine();
    if (setup) setup(m);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    check_reads(device, steps, m);
}

// The channel register: AD1CHS on the 24F part, AD1CHS0 on the others.
std::string chs(const std::string& device) {
    return device == "24FJ64GA002" ? "AD1CHS" : "AD1CHS0";
}

// One manual conversion of a channel: select it, sample, end sampling.
Lines manual_conversion(const std::string& device, int channel) {
    return join({set(chs(device), static_cast<std::uint16_t>(channel)),
                 {" bset AD1CON1, #1", " bclr AD1CON1, #1"}});
}

TEST(SimAdc, AManualConversionIsDoneTwelveTadAfterSampIsCleared) {
    // Tad = (ADCS + 1) Tcy: ADCS 2 gives 3 cycles, so 36; ADCS 9 gives 10, so 120. DONE stays
    // set while the next sample is taken and clears when its conversion starts. On the 24H
    // and 33F parts AD12B 0 is the 10-bit mode; the 24F part has no AD12B and 10 bits always.
    struct Case {
        std::uint16_t ad1con1; // as written: ADON, and AD12B on some rows
        std::uint16_t reads;   // as read back, DONE and SAMP clear
    };
    for (const char* device : all_devices) {
        std::vector<Case> cases = {{0x8000, 0x8000}};
        if (std::string(device) == "24FJ64GA002") cases.push_back({0x8400, 0x8000});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.ad1con1);
            const std::uint16_t r = c.reads;
            check_steps(
                device,
                {
                    {join({set("AD1CON3", 2), set("AD1CON1", c.ad1con1), {" bset AD1CON1, #1"}}),
                     1,
                     {{"AD1CON1", static_cast<std::uint16_t>(r | 2)}}},
                    {{" bclr AD1CON1, #1"},
                     35,
                     {{"AD1CON1", r}, {"AD1CON1", static_cast<std::uint16_t>(r | 1)}}},
                    {join({set("AD1CON3", 9), {" bset AD1CON1, #1"}}),
                     1,
                     {{"AD1CON1", static_cast<std::uint16_t>(r | 3)}}},
                    {{" bclr AD1CON1, #1"}, 1, {{"AD1CON1", r}}},
                    {{},
                     118,
                     {{"AD1CON1", r},
                      {"AD1CON1", static_cast<std::uint16_t>(r | 1)},
                      {"ADC1BUF0", 0x0136}}},
                },
                [](sim::Machine& m) { m.set_adc_input(0, 1000); }); // 1000 x 1024 / 3300: 310
        }
    }
}

TEST(SimAdc, TwelveBitModeTakesFourteenTadAndGivesTwelveBits) {
    // AD12B: ADCS 2, 14 Tad = 42 cycles; 1000 mV of 3300 is 1241 of 4096.
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_steps(
            device,
            {
                {join({set("AD1CON3", 2), set("AD1CON1", 0x8400), manual_conversion(device, 5)}),
                 41,
                 {{"AD1CON1", 0x8400}, {"AD1CON1", 0x8401}, {"ADC1BUF0", 0x04D9}}},
            },
            [](sim::Machine& m) { m.set_adc_input(5, 1000); });
}

TEST(SimAdc, AutoConvertStartsSamcTadAfterSamplingBeginsAndAsamSamplesAgain) {
    // SSRC 111, SAMC 4, ADCS 1: Tad 2 cycles, 8 cycles of sampling, 24 of conversion. With
    // ASAM 0 setting SAMP takes one sample; ASAM set while idle starts sampling at once and
    // again at the end of every conversion, each clearing DONE as its conversion starts.
    for (const char* device : all_devices)
        check_steps(
            device,
            {
                {join({set("AD1CON3", 0x0401), set("AD1CON1", 0x80E0), {" bset AD1CON1, #1"}}),
                 7,
                 {{"AD1CON1", 0x80E2}, {"AD1CON1", 0x80E0}}},
                {{}, 23, {{"AD1CON1", 0x80E0}, {"AD1CON1", 0x80E1}}},
                {{}, 100, {{"AD1CON1", 0x80E1}}}, // idle, done
                {{" bset AD1CON1, #2"}, 7, {{"AD1CON1", 0x80E7}, {"AD1CON1", 0x80E4}}},
                {{}, 23, {{"AD1CON1", 0x80E4}, {"AD1CON1", 0x80E7}}},
                {{}, 7, {{"AD1CON1", 0x80E7}, {"AD1CON1", 0x80E4}}},
                // 500 periods on: the same point of the cycle.
                {{}, 16000 - 1, {{"AD1CON1", 0x80E7}, {"AD1CON1", 0x80E4}}},
            });
}

TEST(SimAdc, TheInternalRcClockGivesItsTypicalTad) {
    // ADRC: Tad is 250 ns whatever ADCS says; at 16 MHz that is 4 cycles, so a 10-bit
    // conversion takes 48 and a 12-bit one 56. At the 4 MHz default a Tad is one cycle.
    struct Case {
        const char* device;
        double fcy;
        std::uint16_t ad1con1;
        unsigned cycles;
    };
    const Case cases[] = {
        {"24FJ64GA002", 16e6, 0x8000, 48},  {"24FJ64GA002", 4e6, 0x8000, 12},
        {"24HJ128GP502", 16e6, 0x8000, 48}, {"33FJ128GP802", 16e6, 0x8400, 56},
        {"33FJ128GP802", 4e6, 0x8400, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fcy);
        check_steps(
            c.device,
            {{join({set("AD1CON3", 0x80FF), set("AD1CON1", c.ad1con1),
                    manual_conversion(c.device, 0)}),
              c.cycles - 1,
              {{"AD1CON1", c.ad1con1}, {"AD1CON1", static_cast<std::uint16_t>(c.ad1con1 | 1)}}}},
            [&](sim::Machine& m) { m.board().set_clock(c.fcy); });
    }
}

TEST(SimAdc, ResultsFollowTheTransferFunctionInEachForm) {
    // code = floor(Vin x 2^n / Vref), at most 2^n - 1; FORM 00 integer, 01 signed integer
    // (code - 2^(n-1)), 10 fractional and 11 signed fractional (left-justified).
    struct Case {
        bool twelve;
        std::uint16_t form;
        std::uint16_t results[5]; // 0, 1000, 1650, 3300 and 5000 mV
    };
    const Case cases[] = {
        {false, 0, {0x0000, 0x0136, 0x0200, 0x03FF, 0x03FF}},
        {false, 1, {0xFE00, 0xFF36, 0x0000, 0x01FF, 0x01FF}},
        {false, 2, {0x0000, 0x4D80, 0x8000, 0xFFC0, 0xFFC0}},
        {false, 3, {0x8000, 0xCD80, 0x0000, 0x7FC0, 0x7FC0}},
        {true, 0, {0x0000, 0x04D9, 0x0800, 0x0FFF, 0x0FFF}},
        {true, 1, {0xF800, 0xFCD9, 0x0000, 0x07FF, 0x07FF}},
        {true, 2, {0x0000, 0x4D90, 0x8000, 0xFFF0, 0xFFF0}},
        {true, 3, {0x8000, 0xCD90, 0x0000, 0x7FF0, 0x7FF0}},
    };
    for (const char* device : all_devices) {
        // AD1CON1 comes from W8.
        std::vector<Step> steps = {{join({set("AD1CON3", 0), {" mov w8, AD1CON1"}}), 1, {}}};
        for (int ch = 0; ch < 5; ++ch)
            steps.push_back({manual_conversion(device, ch), 14, {{"ADC1BUF0", 0}}});
        Asm_program& p = program_for(steps_program(device, steps), device);
        const double mv[] = {0, 1000, 1650, 3300, 5000};
        for (int ch = 0; ch < 5; ++ch) p.machine().set_adc_input(ch, mv[ch]);
        for (const Case& c : cases) {
            if (c.twelve && std::string(device) == "24FJ64GA002") continue;
            SCOPED_TRACE(c.form);
            for (int ch = 0; ch < 5; ++ch) steps[1 + ch].reads = {{"ADC1BUF0", c.results[ch]}};
            const auto ad1con1 =
                static_cast<std::uint16_t>(0x8000 | (c.twelve ? 0x0400 : 0) | c.form << 8);
            ASSERT_EQ(p.run({{8, ad1con1}}).kind, sim::Stop_kind::self_loop);
            check_reads(device, steps, p.machine());
        }
    }
}

TEST(SimAdc, CodesAreTruncatedNotRounded) {
    // One LSB is 3300 / 1024 = 3.22 mV (0.81 in 12 bits); a 2048 mV reference makes it 2 mV
    // (0.5). Negative inputs give 0.
    struct Case {
        double reference, mv;
        std::uint16_t ten, twelve;
    };
    const Case cases[] = {
        {3300, 3, 0, 3},
        {3300, 4, 1, 4},
        {3300, 3296, 1022, 4091},
        {3300, 3297, 1023, 4092},
        {3300, 3299.5, 1023, 4095},
        {3300, -20, 0, 0},
        {2048, 1, 0, 2},
        {2048, 2, 1, 4},
        {2048, 1000, 500, 2000},
        {2048, 2047, 1023, 4094},
        {2048, 2048, 1023, 4095},
    };
    const std::string device = "33FJ128GP802";
    const Lines body = join({set("AD1CON3", 0),
                             set("AD1CON1", 0x8000),
                             manual_conversion(device, 9),
                             {" repeat #20", " nop"},
                             {" mov ADC1BUF0, w1"},
                             set("AD1CON1", 0x8400),
                             manual_conversion(device, 9),
                             {" repeat #20", " nop"},
                             {" mov ADC1BUF0, w2"}});
    Asm_program& p = program_for(join({equates(device), body}), device);
    for (const Case& c : cases) {
        p.machine().set_adc_reference(c.reference);
        p.machine().set_adc_input(9, c.mv);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(p.machine().w(1), c.ten) << c.mv << " mV of " << c.reference;
        EXPECT_EQ(p.machine().w(2), c.twelve) << c.mv << " mV of " << c.reference;
    }
    p.machine().set_adc_reference(3300);
}

TEST(SimAdc, TheChannelIsTheOneSelectedWhenSamplingEnds) {
    // AN0 1000 mV, AN1 2000 mV (620), AN2 3000 mV (930): selected while sampling, AN1 is
    // converted; AN2 selected during the conversion is not.
    for (const char* device : all_devices) {
        const std::string c = chs(device);
        check_steps(device,
                    {{join({set("AD1CON1", 0x8000),
                            set(c, 0),
                            {" bset AD1CON1, #1"},
                            set(c, 1),
                            {" bclr AD1CON1, #1"},
                            set(c, 2)}),
                      12,
                      {{"ADC1BUF0", 620}}},
                     // Under SSRC 111 the channel changed after SAMP is set counts too.
                     {join({set("AD1CON3", 0x0400),
                            set("AD1CON1", 0x80E0),
                            set(c, 0),
                            {" bset AD1CON1, #1"},
                            set(c, 2)}),
                      20,
                      {{"ADC1BUF0", 930}}}},
                    [](sim::Machine& m) {
                        m.set_adc_input(0, 1000);
                        m.set_adc_input(1, 2000);
                        m.set_adc_input(2, 3000);
                    });
    }
}

TEST(SimAdc, SmpiSpreadsResultsOverTheBuffersOfThe24fPart) {
    // SMPI 2: three conversions a round, into ADC1BUF0, 1, 2, then 0 again. 100, 200, 300
    // and 400 mV on AN0..3 are 31, 62, 93 and 124.
    const std::string device = "24FJ64GA002";
    const auto inputs = [](sim::Machine& m) {
        for (int ch = 0; ch < 4; ++ch) m.set_adc_input(ch, 100.0 * (ch + 1));
    };
    std::vector<Step> steps = {{join({set("AD1CON2", 0x0008), set("AD1CON1", 0x8000)}), 1, {}}};
    for (int ch = 0; ch < 4; ++ch) steps.push_back({manual_conversion(device, ch), 13, {}});
    steps.push_back({{},
                     1,
                     {{"ADC1BUF0", 124},
                      {"ADC1BUF1", 62},
                      {"ADC1BUF2", 93},
                      {"ADC1BUF3", 0},
                      {"ADC1BUFF", 0}}});
    check_steps(device, steps, inputs);

    // Auto-sampling, SAMC 4 and ADCS 1 (32 cycles a conversion): ASAM cleared during the 101st
    // conversion stops after it; 101 = 33 x 3 + 2, so the next result goes into ADC1BUF2, the
    // one after into ADC1BUF0. Turning the module off makes the next start at ADC1BUF0 again.
    check_steps(
        device,
        {
            {join({set("AD1CON2", 0x0008),
                   set("AD1CON3", 0x0401),
                   set("AD1CHS", 0),
                   {" mov #0x80E4, w0"},
                   {" mov w0, AD1CON1"}}),
             100 * 32 + 20,
             {}},
            {join({set("AD1CON1", 0x80E0), set("AD1CHS", 3)}), 100, {}},
            {{" bset AD1CON1, #1"}, 40, {{"ADC1BUF0", 31}, {"ADC1BUF1", 31}, {"ADC1BUF2", 124}}},
            {join({set("AD1CHS", 1), {" bset AD1CON1, #1"}}), 40, {{"ADC1BUF0", 62}}},
            {join({set("AD1CON1", 0x00E0),
                   set("AD1CON1", 0x80E0),
                   set("AD1CHS", 2),
                   {" bset AD1CON1, #1"}}),
             40,
             {{"ADC1BUF0", 93}, {"ADC1BUF1", 31}}},
        },
        inputs);
}

TEST(SimAdc, ASampleTimeShortenedPastItsEndStartsTheConversionAtTheWrite) {
    // SSRC 111, ADCS 0: sampling for SAMC 31 cycles; SAMC 2 written 11 cycles in ends the
    // sample there, and the conversion's 12 cycles run from the write.
    for (const char* device : all_devices)
        check_steps(device, {
                                {join({set("AD1CON3", 0x1F00),
                                       set("AD1CON1", 0x80E0),
                                       {" bset AD1CON1, #1", " repeat #7", " nop"},
                                       set("AD1CON3", 0x0200)}),
                                 1,
                                 {{"AD1CON1", 0x80E0}}},
                                {{}, 10, {{"AD1CON1", 0x80E0}, {"AD1CON1", 0x80E1}}},
                            });
}

TEST(SimAdc, The12BitModuleHasOneBufferWhateverSmpiSays) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        std::vector<Step> steps = {{join({set("AD1CON2", 0x0008), set("AD1CON1", 0x8000)}), 1, {}}};
        for (int ch = 0; ch < 3; ++ch) steps.push_back({manual_conversion(device, ch), 13, {}});
        steps.push_back({{}, 1, {{"ADC1BUF0", 93}}});
        check_steps(device, steps, [](sim::Machine& m) {
            for (int ch = 0; ch < 3; ++ch) m.set_adc_input(ch, 100.0 * (ch + 1));
        });
    }
}

TEST(SimAdc, DoneIsClearedBySoftwareAndSetOnlyByTheModule) {
    // After a conversion (12 cycles at ADCS 0): BCLR clears DONE; neither BSET nor a word
    // written with DONE sets it. A conversion cut off by clearing ADON gives no result.
    for (const char* device : all_devices)
        check_steps(device,
                    {
                        {join({set("AD1CON1", 0x8001)}), 1, {{"AD1CON1", 0x8000}}},
                        {manual_conversion(device, 0), 12, {{"AD1CON1", 0x8001}}},
                        {{" bclr AD1CON1, #0"}, 1, {{"AD1CON1", 0x8000}}},
                        {{" bset AD1CON1, #0"}, 1, {{"AD1CON1", 0x8000}}},
                        {set("AD1CON1", 0x8001), 1, {{"AD1CON1", 0x8000}, {"ADC1BUF0", 0x0136}}},
                        {join({set(chs(device), 1),
                               {" bset AD1CON1, #1", " bclr AD1CON1, #1"},
                               set("AD1CON1", 0x0000),
                               set("AD1CON1", 0x8000)}),
                         20,
                         {{"AD1CON1", 0x8000}, {"ADC1BUF0", 0x0136}}},
                    },
                    [](sim::Machine& m) {
                        m.set_adc_input(0, 1000);
                        m.set_adc_input(1, 2000);
                    });
}

TEST(SimAdc, ResetClearsTheRegistersAndBuffersAndKeepsTheInputs) {
    for (const char* device : all_devices) {
        SCOPED_TRACE(device);
        const Lines body = join({set("AD1CON3", 0x1F3F),
                                 set("AD1CON2", 0x0008),
                                 set("AD1PCFG", 0x0003),
                                 set("AD1CON1", 0x8000),
                                 manual_conversion(device, 4),
                                 {" repeat #800", " nop"},
                                 {" mov ADC1BUF0, w1"}});
        Asm_program p(join({equates(device), body}), {}, device);
        sim::Machine& m = p.machine();
        m.set_adc_input(4, 1000);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.w(1), 0x0136);
        EXPECT_EQ(m.peek_word(0x0324), 0x1F3F);
        m.reset();
        for (const std::uint16_t address : {0x0300, 0x0320, 0x0322, 0x0324, 0x0328, 0x032C})
            EXPECT_EQ(m.peek_word(address), 0) << std::hex << address;
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.w(1), 0x0136) << "the input stays across reset";
    }
}

TEST(SimAdc, AnalogPinsReadZeroOnlyWhenTheTestAsks) {
    // RB0 is AN2, RA1 AN1, driven high by the test. With the part's behaviour asked for, they
    // read 0 while their AD1PCFG bits are 0 (reset) and 1 once the program sets the bits.
    const Lines body = {" mov PORTB, w1", " mov PORTA, w2", " bset AD1PCFG, #2",
                        " mov PORTB, w3", " mov PORTA, w4", " bset AD1PCFG, #1",
                        " mov PORTA, w5"};
    for (const char* device : all_devices) {
        for (const bool part : {true, false}) {
            SCOPED_TRACE(device + std::string(part ? ", analog reads 0" : ""));
            Asm_program p(join({equates(device), body}), {}, device);
            sim::Machine& m = p.machine();
            m.board().analog_pins_read_zero(part);
            m.set_pin_inputs('B', 0x0001);
            m.set_pin_inputs('A', 0x0002);
            ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
            EXPECT_EQ(m.w(1) & 1, part ? 0 : 1);
            EXPECT_EQ(m.w(2) & 2, part ? 0 : 2);
            EXPECT_EQ(m.w(3) & 1, 1);
            EXPECT_EQ(m.w(4) & 2, part ? 0 : 2);
            EXPECT_EQ(m.w(5) & 2, 2);
            EXPECT_EQ(m.peek_word(0x02CA) & 1, 1);
            m.reset();
            EXPECT_EQ(m.peek_word(0x02CA) & 1, part ? 0 : 1) << "reset makes the pins analog";
        }
    }
}

// The library's ADIN routine as its generator writes it with the defaults (internal RC clock,
// 10 us acquisition at 32 MHz: REPEAT #158), for the 24F and 24H parts (start word 0x84E5) and
// for the 33F part (0x84E4, then SAMP cleared).
Lines read_adc_routine(const std::string& device) {
    const bool f24 = device == "24FJ64GA002";
    const bool c33 = device == "33FJ128GP802";
    const std::string chs_reg = f24 ? "AD1CHS" : "AD1CHS0";
    Lines r = {"__read_adc_:",         " ze w0, w0",
               " and.w w0, #0x1F, w0", " mov.w " + chs_reg + ", w1",
               " mov.w #0xFFE0, w2",   " and.w w1, w2, w1",
               " ior.w w1, w0, w0",    " mov.w w0, " + chs_reg};
    if (!f24) r.push_back(" clr.w AD1CHS123");
    for (const char* line :
         {" clr.w AD1CSSL", " mov.w AD1CON3, w0", " mov.w #0x1F00, w1", " and.w w0, w1, w0",
          " mov.w #40704, w1", " ior.w w0, w1, w0", " mov.w w0, AD1CON3", " bclr.w AD1CON2, #0",
          " bclr.w AD1CON2, #1", " repeat #158", " nop"})
        r.push_back(line);
    r.push_back(c33 ? " mov.w #0x84E4, w0" : " mov.w #0x84E5, w0");
    r.push_back(" mov.w w0, AD1CON1");
    if (c33) r.push_back(" bclr.w AD1CON1, #1");
    for (const char* line : {" btss.w AD1CON1, #0", " bra $ - 2", " mov.w ADC1BUF0, w0", " return"})
        r.push_back(line);
    return r;
}

TEST(SimAdc, TheLibraryReadRoutineConvertsOnEachDevice) {
    // 1234 mV on AN3: 382 in 10 bits (the 24F part), 1531 in 12 (bit 10 of the start word is
    // AD12B on the others). With SAMC 31 and Tad 250 ns (4 cycles at 16 MHz) the result is
    // there 31 + 12 or 14 Tad after the start: 172 or 180 cycles.
    struct Case {
        const char* device;
        std::uint16_t result;
        std::uint64_t min_cycles;
    };
    const Case cases[] = {
        {"24FJ64GA002", 382, 172}, {"24HJ128GP502", 1531, 180}, {"33FJ128GP802", 1531, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        Asm_program p(
            join({equates(c.device), {" mov #0xFF03, w0", " rcall __read_adc_", " mov w0, w5"}}),
            read_adc_routine(c.device), c.device);
        sim::Machine& m = p.machine();
        m.board().set_clock(16e6);
        m.set_adc_input(3, 1234);
        m.set_adc_input(2, 3000);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.w(5), c.result);
        EXPECT_GE(p.body_cycles(), c.min_cycles + 160);
        EXPECT_LE(p.body_cycles(), c.min_cycles + 220);
    }
}

} // namespace
