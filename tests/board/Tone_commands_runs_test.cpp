// The tone commands compiled and run, heard by the tone analyser from the pin's latch: FREQOUT's
// one and two frequencies at every crystal on the three devices, within 0.5% or one phase step
// of the loop, for W6 x count rounds of 152 cycles and a fixed cost; DTMFOUT's sixteen digits
// with their two frequencies, each tone as long as the others, the others' frequencies 20 dB
// down; SOUND's tones and noise toggling the pin at the ticks a C++ model of the routine and
// of the random generator gives. No pin but the tone's changes its latch or direction, inputs
// held high included, and the pin ends an output after FREQOUT and DTMFOUT, an input after
// SOUND.

#include "support/Compile_and_run.h"
#include "support/Tone_analyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint16_t trisb = 0x02C8;
constexpr std::uint16_t latb = 0x02CC;
constexpr std::uint16_t trisa = 0x02C0;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

double fcy_of(const std::string& xtal) {
    return std::stod(xtal) * 1e6 / 2;
}

// Label to label in a run stopped at the first: the cycles at each.
struct Span {
    std::uint64_t from, to;
};

Span run_between(sim::Machine& m, const std::string& a, const std::string& b) {
    sim::Run_limits limits{.max_cycles = 400'000'000, .until = a};
    Span s{0, 0};
    EXPECT_EQ(m.run(limits).kind, sim::Stop_kind::label) << a;
    s.from = m.cycles();
    limits.until = b;
    EXPECT_EQ(m.run(limits).kind, sim::Stop_kind::label) << b;
    s.to = m.cycles();
    return s;
}

// Every latch and direction write of the run left the other pins as they were: only the tone's
// bit of port B differs from reset (latches 0, all inputs).
void expect_only_the_pin_changes(const sim::Machine& m, int bit) {
    for (const sim::Port_event& e : m.port_events()) {
        const std::uint16_t at_reset = (e.address == trisb || e.address == trisa) ? 0xFFFF : 0;
        const std::uint16_t others = e.address == latb || e.address == trisb
                                         ? static_cast<std::uint16_t>(~(1u << bit))
                                         : 0xFFFF;
        EXPECT_EQ((e.value ^ at_reset) & others, 0)
            << "register 0x" << std::hex << e.address << " value 0x" << e.value << " at cycle "
            << std::dec << e.cycle;
    }
}

// The other pins of both ports driven high, as inputs that a write of PORTx read back would
// copy into their latches.
void drive_other_pins_high(sim::Machine& m, int bit) {
    m.set_pin_inputs('A', 0xFFFF);
    m.set_pin_inputs('B', static_cast<std::uint16_t>(~(1u << bit)));
}

// ---- FREQOUT ----

struct Tone {
    int ms;
    int first, second; // second 0: one tone
    bool pin_number;   // the pin as a number in a variable, else as PORTB.4
};

const std::vector<Tone> tones = {
    {40, 100, 0, false},
    {20, 3000, 0, true},
    {30, 440, 1500, false},
    {25, 2500, 697, true},
};

Lines freqout_program(const std::string& xtal) {
    Lines p = {"    Declare Xtal = " + xtal, "    Dim Pn As Byte", "    Pn = 20"};
    for (std::size_t k = 0; k < tones.size(); ++k) {
        const Tone& t = tones[k];
        std::string s = std::string("    FreqOut ") + (t.pin_number ? "Pn" : "PORTB.4") + ", " +
                        std::to_string(t.ms) + ", " + std::to_string(t.first);
        if (t.second != 0) s += ", " + std::to_string(t.second);
        p.insert(p.end(), {"A" + std::to_string(k) + ":", s, "B" + std::to_string(k) + ":"});
    }
    p.push_back("    Stop");
    return p;
}

// The loop's phase step in Hz: the frequencies it can play are its multiples.
double phase_step_hz(double fcy) {
    return fcy / 152 / 65536;
}

void expect_frequency(const tone::Tone_analyser& a, const tone::Window& w, double asked,
                      double fcy) {
    const double heard = a.peak(w, asked * 0.96, asked * 1.04);
    const double tolerance = std::max(asked * 0.005, phase_step_hz(fcy));
    EXPECT_NEAR(heard, asked, tolerance) << "asked " << asked << " Hz";
}

TEST(ToneRuns, FreqoutPlaysItsFrequenciesForItsTimeAtEveryCrystal) {
    const char* const crystals[] = {"4", "7.3728", "8", "16", "20", "32", "40", "80"};
    for (const char* device : devices) {
        for (const char* xtal : crystals) {
            SCOPED_TRACE(std::string(device) + " at Xtal " + xtal);
            Compiled_run run = compile_and_run(
                freqout_program(xtal), device, {.max_cycles = 400'000'000, .until = "A0"},
                [](sim::Machine& m) { drive_other_pins_high(m, 4); });
            ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
            sim::Machine& m = *run.machine;
            const double fcy = fcy_of(xtal);
            const auto count = static_cast<std::uint64_t>(std::trunc(250 * std::stod(xtal) / 76));
            std::vector<Span> spans;
            for (std::size_t k = 0; k < tones.size(); ++k) {
                spans.push_back(run_between(m, "A" + std::to_string(k), "B" + std::to_string(k)));
                // The pin is an output after each tone.
                EXPECT_EQ(m.peek_word(trisb) >> 4 & 1, 0) << k;
            }
            const tone::Tone_analyser analyser(tone::latch_levels(m.port_events(), latb, 4), fcy);
            std::uint64_t fixed = 0;
            for (std::size_t k = 0; k < tones.size(); ++k) {
                const Tone& t = tones[k];
                SCOPED_TRACE("tone " + std::to_string(k));
                const std::uint64_t taken = spans[k].to - spans[k].from;
                const double asked = t.ms * fcy / 1000;
                EXPECT_NEAR(static_cast<double>(taken), asked, asked * 0.015);
                // W6 x count rounds, and a fixed cost that is the same for every tone (the pin
                // number's mask routine aside): one more round, the loads, the routine's own.
                const std::uint64_t rounds = static_cast<std::uint64_t>(t.ms) * count * 152;
                ASSERT_GT(taken, rounds);
                const std::uint64_t rest = taken - rounds;
                EXPECT_GE(rest, 152u);
                EXPECT_LT(rest, 152u + 400u);
                if (!t.pin_number) {
                    if (fixed == 0) fixed = rest;
                    EXPECT_EQ(rest, fixed);
                }
                const tone::Window w{spans[k].from, spans[k].to};
                expect_frequency(analyser, w, t.first, fcy);
                if (t.second != 0) expect_frequency(analyser, w, t.second, fcy);
            }
            expect_only_the_pin_changes(m, 4);
        }
    }
}

// ---- DTMFOUT ----

constexpr double dtmf_low[] = {697, 770, 852, 941};
constexpr double dtmf_high[] = {1209, 1336, 1477, 1633};

// The digit's row and column frequencies, by the telephone pad.
std::pair<double, double> dtmf_pair(int digit) {
    static const int rows[] = {3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 0, 1, 2, 3};
    static const int columns[] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 2, 3, 3, 3, 3};
    return {dtmf_low[rows[digit]], dtmf_high[columns[digit]]};
}

// The tones between the labels: count of them, each on for about on_ms and off for about
// off_ms after it (none after the last), all alike to a few rounds, each with its digit's two
// frequencies and the other six at least 20 dB down.
void expect_dtmf_tones(const tone::Tone_analyser& analyser, const std::vector<tone::Window>& all,
                       const Span& span, const std::vector<int>& digits, double on_ms,
                       double off_ms, double fcy) {
    std::vector<tone::Window> windows;
    for (const tone::Window& w : all)
        if (w.from >= span.from && w.to <= span.to) windows.push_back(w);
    ASSERT_EQ(windows.size(), digits.size());
    const double on = on_ms * fcy / 1000, off = off_ms * fcy / 1000;
    const double alike = 16 * 152; // the first and last toggle of a tone lie a few rounds in
    for (std::size_t k = 0; k < windows.size(); ++k) {
        SCOPED_TRACE("digit " + std::to_string(digits[k]) + " at " + std::to_string(k));
        const auto length = static_cast<double>(windows[k].cycles());
        EXPECT_NEAR(length, on, on * 0.015 + alike);
        if (k > 0) {
            EXPECT_NEAR(length, static_cast<double>(windows[0].cycles()), alike);
        }
        if (k + 1 < windows.size()) {
            const auto gap = static_cast<double>(windows[k + 1].from - windows[k].to);
            EXPECT_NEAR(gap, off, off * 0.015 + alike);
        }
        const auto [low, high] = dtmf_pair(digits[k]);
        const double heard_low = analyser.peak(windows[k], low * 0.96, low * 1.04);
        const double heard_high = analyser.peak(windows[k], high * 0.96, high * 1.04);
        EXPECT_NEAR(heard_low, low, low * 0.005);
        EXPECT_NEAR(heard_high, high, high * 0.005);
        const double weaker =
            std::min(analyser.amplitude(windows[k], low), analyser.amplitude(windows[k], high));
        for (const double* group : {dtmf_low, dtmf_high})
            for (int j = 0; j < 4; ++j) {
                if (group[j] == low || group[j] == high) continue;
                EXPECT_GE(tone::decibels(weaker, analyser.amplitude(windows[k], group[j])), 20)
                    << group[j] << " Hz";
            }
    }
}

TEST(ToneRuns, DtmfoutPlaysEachDigitWithItsTimesKeptAcrossTheList) {
    struct Board {
        const char* device;
        const char* xtal;
    };
    const Board boards[] = {{"24FJ64GA002", "8"}, {"33FJ128GP802", "40"}};
    const std::vector<int> all_digits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (const Board& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal);
        const Lines program = {
            "    Declare Xtal = " + std::string(b.xtal),
            "    Dim Digit As Byte",
            "    Dim Times[2] As Word",
            "    Times[0] = 40",
            "    Times[1] = 20",
            "    Digit = 16",
            "A0:",
            "    DTMFOut PORTB.4, Times[0], Times[1], [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
            "13, 14, 15]",
            "B0:",
            "    DelayMs 30",
            "A1:",
            "    DTMFOut PORTB.4, [Digit, 9]",
            "B1:",
            "    DelayMs 30",
            "A2:",
            "    DTMFOut PORTB.4, 30, [7, 3]",
            "B2:",
            "    Stop",
        };
        Compiled_run run =
            compile_and_run(program, b.device, {.max_cycles = 400'000'000, .until = "A0"},
                            [](sim::Machine& m) { drive_other_pins_high(m, 4); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        const double fcy = fcy_of(b.xtal);
        const Span list = run_between(m, "A0", "B0");
        const Span defaults = run_between(m, "A1", "B1");
        const Span on_only = run_between(m, "A2", "B2");
        EXPECT_EQ(m.peek_word(trisb) >> 4 & 1, 0);
        const std::vector<tone::Level_step> steps = tone::latch_levels(m.port_events(), latb, 4);
        const tone::Tone_analyser analyser(steps, fcy);
        const std::vector<tone::Window> windows =
            tone::tone_windows(steps, static_cast<std::uint64_t>(fcy * 0.005));
        {
            SCOPED_TRACE("40 ms on, 20 off");
            expect_dtmf_tones(analyser, windows, list, all_digits, 40, 20, fcy);
            // The last digit's off-time ends the statement.
            const double after = static_cast<double>(list.to - windows[15].to);
            EXPECT_NEAR(after, 20 * fcy / 1000, 20 * fcy / 1000 * 0.015 + 16 * 152);
        }
        {
            SCOPED_TRACE("the default times; digit 16 is digit 0");
            expect_dtmf_tones(analyser, windows, defaults, {0, 9}, 200, 50, fcy);
        }
        {
            SCOPED_TRACE("the default off-time");
            expect_dtmf_tones(analyser, windows, on_only, {7, 3}, 30, 50, fcy);
        }
        expect_only_the_pin_changes(m, 4);
    }
}

// ---- SOUND ----

// The random generator: a state of 0 becomes 1, then the state shifts left with bit 15 XOR
// bit 14 XOR bit 8 coming in.
std::uint16_t next_random(std::uint16_t v) {
    if (v == 0) v = 1;
    const unsigned in = ((v >> 15) ^ (v >> 14) ^ (v >> 8)) & 1;
    return static_cast<std::uint16_t>((v << 1) | in);
}

struct Note {
    int note, duration;
};

// The wraps of a note's counter that toggle the pin, numbered from 1: every wrap for notes 1
// to 127, the wraps at which bit 0 of the random state is 1 for 128 to 255, none for 0. The
// state advances once a tick; the ticks of a note are duration x 240 less the one that ends it.
std::vector<int> toggling_wraps(const Note& n, std::uint16_t& state, int& period) {
    period = n.note < 128 ? 128 - n.note : 256 - n.note;
    const int ticks = n.duration == 0 ? 0 : n.duration * 240 - 1;
    std::vector<int> wraps;
    for (int tick = 1; tick <= ticks; ++tick) {
        state = next_random(state);
        if (tick % period != 0 || n.note == 0) continue;
        if (n.note < 128 || (state & 1) != 0) wraps.push_back(tick / period);
    }
    return wraps;
}

TEST(ToneRuns, SoundTogglesThePinAtTheTicksOfItsNotes) {
    struct Crystal {
        const char* xtal;
        std::uint64_t tick; // the cycles of a tick, as the routine's header states them
    };
    const Crystal crystals[] = {{"4", 70}, {"8", 141}, {"20", 427}, {"80", 1897}};
    const std::vector<Note> notes = {{1, 2},   {64, 1},  {100, 1}, {127, 1}, {0, 1},
                                     {128, 2}, {200, 1}, {255, 1}, {120, 0}, {90, 1}};
    for (const Crystal& c : crystals) {
        SCOPED_TRACE(std::string("Xtal ") + c.xtal);
        Lines program = {"    Declare Xtal = " + std::string(c.xtal), "    Dim Nt As Word",
                         "    Dim Du As Byte", "    Seed 0x1234"};
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const std::string n = std::to_string(notes[k].note);
            const std::string d = std::to_string(notes[k].duration);
            program.insert(program.end(), {"A" + std::to_string(k) + ":"});
            // The last note's values come from variables.
            if (k + 1 == notes.size())
                program.insert(program.end(), {"    Nt = " + n, "    Du = " + d,
                                               "B_load:", "    Sound PORTB.4, [Nt, Du]"});
            else
                program.push_back("    Sound PORTB.4, [" + n + ", " + d + "]");
            program.push_back("B" + std::to_string(k) + ":");
        }
        program.push_back("    Stop");
        Compiled_run run =
            compile_and_run(program, "24FJ64GA002", {.max_cycles = 400'000'000, .until = "A0"},
                            [](sim::Machine& m) { drive_other_pins_high(m, 4); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        ASSERT_EQ(m.ram_word("PP__RND"), 0x1234);
        std::vector<Span> spans;
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const std::string from = k + 1 == notes.size() ? "B_load" : "A" + std::to_string(k);
            spans.push_back(run_between(m, from, "B" + std::to_string(k)));
            // The pin is an input again after each note.
            EXPECT_EQ(m.peek_word(trisb) >> 4 & 1, 1) << k;
        }
        const std::vector<tone::Level_step> steps = tone::latch_levels(m.port_events(), latb, 4);
        std::uint16_t state = 0x1234;
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const Note& n = notes[k];
            SCOPED_TRACE("note " + std::to_string(n.note) + " for " + std::to_string(n.duration));
            int period = 0;
            const std::vector<int> wraps = toggling_wraps(n, state, period);
            std::vector<std::uint64_t> toggles;
            for (const tone::Level_step& s : steps)
                if (s.cycle >= spans[k].from && s.cycle < spans[k].to) toggles.push_back(s.cycle);
            ASSERT_EQ(toggles.size(), wraps.size());
            // A wrap every period ticks, two cycles longer than the others.
            const std::uint64_t between = period * c.tick + 2;
            for (std::size_t j = 1; j < toggles.size(); ++j)
                EXPECT_EQ(toggles[j] - toggles[0], (wraps[j] - wraps[0]) * between) << j;
            // duration x 240 ticks, the wraps' extra cycles and less than a tick more.
            const int ticks = n.duration * 240;
            const std::uint64_t all_wraps = n.duration == 0 ? 0 : (ticks - 1) / period;
            const std::uint64_t expected = ticks * c.tick + 2 * all_wraps;
            const std::uint64_t taken = spans[k].to - spans[k].from;
            EXPECT_GE(taken + c.tick, expected);
            EXPECT_LE(taken, expected + c.tick);
        }
        expect_only_the_pin_changes(m, 4);
    }
}

} // namespace
