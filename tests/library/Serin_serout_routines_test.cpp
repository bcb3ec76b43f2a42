// The software serial routines run alone on the simulator, the library's own text behind the
// calls, the pins and the mode word in the registers the commands load: SEROUT's frames
// decoded off the pin with every bit timed, true and inverted, driven and open, 7 or 8 bits,
// with and without parity; the pace; the flow pin and its time-out; SERIN reading frames from a
// sender off the rate, its parity result, its time-out and its flow pin; the other pins'
// latches kept; and the dispatchers reaching each entry.

#include "compiler/library/Library_generator.h"
#include "compiler/library/Serin_serout_routines.h"

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Number_input_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"
#include "support/Terminal.h"
#include "support/Waveforms.h"
#include "tools/sim/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class SerinSeroutRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

constexpr int data_bit = 7; // RB7
constexpr int flow_bit = 5; // RB5
constexpr unsigned portb = 0x2CA;
constexpr unsigned latb = 0x2CC;

const std::vector<Fixture_variable> system_words = {
    {"PRTA1", type_word, 0x900}, {"PINM1", type_word, 0x902}, {"PRTA2", type_word, 0x904},
    {"PINM2", type_word, 0x906}, {"PP0", type_word, 0x908},   {"PP1", type_word, 0x90A},
    {"PP2", type_word, 0x90C},   {"PP4", type_word, 0x90E},   {"__OSM", type_word, 0x910},
    {"__ISM", type_word, 0x912}};

void declare_registers() {
    declare_serial_test_registers();
    const int pass = current_pass;
    current_pass = 1;
    add_test_register("PP0H", 0x909);
    add_test_register("PP4H", 0x90F);
    for (const int w : {2, 3, 9, 10, 11}) add_test_register("WREG" + std::to_string(w), 2 * w);
    add_test_register("WREG9H", 19);
    current_pass = pass;
}

struct Settings {
    double xtal = 8;
    int data = 0;   // SERIAL_DATA
    int parity = 0; // SERIAL_PARITY: 0 even, 1 odd
    bool receive = false;
    int watchdog = 0;
};

// The blocks the requests reach, in the library's order, and the delays they call.
void write_blocks(const Settings& s, const std::vector<std::string>& entries) {
    xtal_mhz = s.xtal;
    serial_data = s.data;
    serial_parity = s.parity;
    watchdog = static_cast<std::uint8_t>(s.watchdog);
    for (const std::string& e : entries) request_library_routine(e);
    if (s.receive) request_library_routine("__serin_");
    write_required_routine_blocks();
}

Host_routine library_text(const Settings& s, const std::vector<std::string>& entries) {
    return {entries.front(), {}, [s, entries] { write_blocks(s, entries); }};
}

std::uint16_t mode_word(unsigned baud, bool parity, bool inverted, bool open) {
    return static_cast<std::uint16_t>((1000000 / baud - 20) | (parity ? 0x2000 : 0) |
                                      (inverted ? 0x4000 : 0) | (open ? 0x8000 : 0));
}

std::vector<Preset> pins(std::uint16_t mode, unsigned pace = 0, unsigned timeout = 0) {
    return {{"PRTA1", portb}, {"PINM1", 1u << data_bit},
            {"PRTA2", portb}, {"PINM2", 1u << flow_bit},
            {"PP0", mode},    {"PP1", pace},
            {"PP2", timeout}};
}

// Other pins of port B: RB0 to RB3 outputs with a pattern in their latches, RB4 an input the
// test drives high, whose latch must stay 0.
constexpr unsigned other_latches = 0x0005;
void emit_other_pins() {
    emit_instruction("Mov.w #" + std::to_string(other_latches) + ",W0");
    emit_instruction("Mov.w W0,LATB");
    emit_instruction("Mov.w #0xFFF0,W0");
    emit_instruction("Mov.w W0,TRISB");
}

// Each byte through the entry; __got records the carry after each call.
std::function<void()> sends(const std::string& entry, const std::vector<unsigned>& bytes,
                            bool inverted, bool open = false) {
    return [=] {
        declare_registers();
        emit_instruction("Call __arm");
        emit_other_pins();
        // The line at its idle level before the first start bit.
        emit_instruction(std::string(inverted ? "Bclr.b" : "Bset.b") + " LATB,#" +
                         std::to_string(data_bit));
        if (!open) emit_instruction("Bclr.b TRISB,#" + std::to_string(data_bit));
        for (const unsigned b : bytes) {
            emit_instruction("Mov.w #" + std::to_string(b) + ",W0");
            emit_instruction("Call " + entry);
            emit_instruction("Call __got");
        }
    };
}

struct Recorder {
    std::function<void(sim::Machine&)> arm = [](sim::Machine&) {};
    std::vector<bool> carries;
    std::vector<std::uint64_t> at;
    std::vector<std::uint16_t> w0;
    std::vector<Host_routine> hosts(Host_routine text) {
        return {std::move(text),
                {"__arm", [this](sim::Machine& m) { arm(m); }},
                {"__got", [this](sim::Machine& m) {
                     carries.push_back((m.sr() & 1) != 0);
                     at.push_back(m.cycles());
                     w0.push_back(m.w(0));
                 }}};
    }
};

unsigned ones(unsigned v) {
    return static_cast<unsigned>(__builtin_popcount(v));
}

// ---- SEROUT ----

struct Serout_case {
    double xtal;
    unsigned baud;
    bool inverted, open;
    int data;        // SERIAL_DATA
    int parity_form; // 0 none, 1 even, 2 odd
};

// Every bit of every frame, start and stop bits among them, within 2% of the baud's time; the
// frames read as sent, the carry set after each, the other pins' latches kept.
void expect_serout_frames(const Serout_case& c) {
    const std::vector<unsigned> bytes = {0x55, 0x00, 0x7F, 0x23, 0x41, 0x6A, 0xFF};
    const bool parity = c.parity_form != 0;
    const std::string what = std::to_string(c.baud) + " baud at " + std::to_string(c.xtal) +
                             " MHz" + (c.inverted ? ", inverted" : "") + (c.open ? ", open" : "") +
                             ", " + std::to_string(c.data) + " bits, parity " +
                             std::to_string(c.parity_form);
    reset_library_routine_state();
    const Settings s{c.xtal, c.data, c.parity_form == 2 ? 1 : 0};
    Recorder rec;
    rec.arm = [&](sim::Machine& m) {
        m.board().set_pull_up({'B', data_bit}, c.open && !c.inverted);
        m.set_pin_inputs('B', 1u << 4);
    };
    Generated_program program(system_words, sends("__serout_", bytes, c.inverted, c.open),
                              rec.hosts(library_text(s, {"__serout_"})));
    program.run(pins(mode_word(c.baud, parity, c.inverted, c.open)));
    auto& m = Generated_program::machine();
    const std::vector<sim::Level_event> events = m.board().level_events();
    m.board().set_pull_up({'B', data_bit}, false);
    m.set_pin_inputs('B', 0);
    const double exact = c.xtal * 5e5 / c.baud;
    const int data_bits = parity ? c.data - 1 : c.data;
    const auto rx = waves::decode_async(
        events, {'B', data_bit},
        {.cycles_per_bit = exact,
         .inverted = c.inverted,
         .data_bits = data_bits,
         .parity = !parity ? waves::Parity::none
                           : (s.parity == 1 ? waves::Parity::odd : waves::Parity::even)});
    std::vector<unsigned> expected;
    for (const unsigned b : bytes) expected.push_back(b & ((1u << data_bits) - 1));
    // A ninth bit has no level of the character's: only the eight are compared.
    std::vector<unsigned> got = rx.data();
    if (data_bits == 9)
        for (unsigned& g : got) g &= 0xFF;
    ASSERT_EQ(got, expected) << what << rx.faults;
    EXPECT_TRUE(rx.faults.empty()) << what << rx.faults;
    for (const waves::Async_byte& b : rx.bytes) {
        std::optional<std::uint64_t> last;
        int last_cell = 0;
        for (int cell = 0; cell < static_cast<int>(b.cell_starts.size()); ++cell) {
            const auto& start = b.cell_starts[static_cast<std::size_t>(cell)];
            if (!start) continue;
            if (last)
                EXPECT_NEAR(static_cast<double>(*start - *last) / (cell - last_cell), exact,
                            exact * 0.02)
                    << what << " cell " << cell;
            last = start;
            last_cell = cell;
        }
    }
    EXPECT_EQ(rec.carries, std::vector<bool>(bytes.size(), true)) << what;
    EXPECT_EQ(m.peek_word(latb) & 0x7F, other_latches) << what;
}

// At 1200 to 19200 baud on 8 and 80 MHz, with the level senses, open and driven, 7 and 8 bits,
// no parity and even and odd parity taking turns.
TEST_F(SerinSeroutRoutines, SeroutBitsLastTheModesBitTime) {
    int turn = 0;
    for (const double xtal : {8.0, 80.0})
        for (const unsigned baud : {1200u, 2400u, 4800u, 9600u, 19200u})
            for (int form = 0; form < 4; ++form) {
                expect_serout_frames(
                    {xtal, baud, form % 2 == 1, form / 2 == 1, turn % 2 == 0 ? 8 : 7, turn % 3});
                ++turn;
            }
}

// Below about 4.7 MHz the correction is negative and subtracted: the bits still last their
// time. Nine bits outside parity mode send the character's eight first.
TEST_F(SerinSeroutRoutines, SlowOscillatorsSubtractTheCorrection) {
    for (const unsigned baud : {1200u, 4800u, 9600u})
        for (const int parity_form : {0, 1})
            expect_serout_frames({4, baud, false, false, 8, parity_form});
    expect_serout_frames({8, 2400, true, false, 9, 0});
}

// PP1 milliseconds after each stop bit: the start-to-start time of back-to-back characters is a
// frame and the pace, within 2%.
TEST_F(SerinSeroutRoutines, ThePaceFollowsEachCharacter) {
    for (const double xtal : {8.0, 80.0})
        for (const unsigned pace : {0u, 3u}) {
            const std::string what = std::to_string(pace) + " ms at " + std::to_string(xtal);
            reset_library_routine_state();
            Recorder rec;
            Generated_program program(system_words, sends("__serout_", {0x31, 0x32, 0x33}, false),
                                      rec.hosts(library_text({xtal}, {"__serout_"})));
            program.run(pins(mode_word(9600, false, false, false), pace));
            const double bit = xtal * 5e5 / 9600;
            const auto rx = waves::decode_async(Generated_program::machine().board().level_events(),
                                                {'B', data_bit}, {.cycles_per_bit = bit});
            ASSERT_EQ(rx.data(), (std::vector<unsigned>{0x31, 0x32, 0x33})) << what << rx.faults;
            const double expected = 10 * bit + pace * xtal * 500.0;
            for (std::size_t i = 1; i < rx.bytes.size(); ++i)
                EXPECT_NEAR(static_cast<double>(rx.bytes[i].start - rx.bytes[i - 1].start),
                            expected, expected * 0.02)
                    << what;
        }
}

// A partner holding the flow pin high, releasing it (low) at a cycle, or never.
class Flow_partner : public sim::Pin_device {
  public:
    explicit Flow_partner(std::uint64_t release) : release_(release) {}
    void start(sim::Board& board) {
        board.attach(*this, {pin});
        board.drive(*this, pin, sim::Drive::high);
        if (release_ != 0) board.drive_at(*this, pin, sim::Drive::low, release_);
    }
    static constexpr sim::Pin pin{'B', flow_bit};

  private:
    std::uint64_t release_;
};

// The flow forms send only once the pin is low; the time-out form gives up after PP2
// milliseconds with the carry clear and nothing sent, and sends when the pin comes in time.
TEST_F(SerinSeroutRoutines, SeroutWaitsForTheFlowPin) {
    const struct {
        const char* entry;
        std::uint64_t release; // 0: never
        unsigned timeout_ms;
        bool sent;
        int watchdog = 0;
    } cases[] = {{"__serout_flow_", 30000, 0, true},
                 {"__serout_flow_timeout_", 30000, 20, true},
                 {"__serout_flow_timeout_", 0, 5, false},
                 {"__serout_flow_timeout_", 0, 5, false, 1},
                 {"__serout_flow_timeout_", 0, 0, false}};
    for (const double xtal : {8.0, 80.0})
        for (const auto& c : cases) {
            const std::string what = std::string(c.entry) + " release " +
                                     std::to_string(c.release) + " at " + std::to_string(xtal);
            reset_library_routine_state();
            const std::uint64_t release = c.release * static_cast<std::uint64_t>(xtal / 8);
            Flow_partner partner(release);
            Recorder rec;
            rec.arm = [&](sim::Machine& m) { partner.start(m.board()); };
            Generated_program program(
                system_words, sends(c.entry, {0x4B}, false),
                rec.hosts(library_text({.xtal = xtal, .watchdog = c.watchdog}, {c.entry})));
            program.run(pins(mode_word(9600, false, false, false), 0, c.timeout_ms));
            auto& m = Generated_program::machine();
            const std::vector<sim::Level_event> events = m.board().level_events();
            m.board().detach(partner);
            EXPECT_EQ(m.peek_word(latb) & 0x7F, other_latches) << what;
            const auto rx =
                waves::decode_async(events, {'B', data_bit}, {.cycles_per_bit = xtal * 5e5 / 9600});
            ASSERT_EQ(rec.carries.size(), 1u) << what;
            EXPECT_EQ(rec.carries[0], c.sent) << what;
            if (c.sent) {
                ASSERT_EQ(rx.data(), std::vector<unsigned>{0x4B}) << what << rx.faults;
                EXPECT_GE(rx.bytes[0].start, release) << what;
                EXPECT_LT(rx.bytes[0].start, release + 100) << what;
            } else {
                EXPECT_TRUE(rx.bytes.empty()) << what;
                const double expected = c.timeout_ms * xtal * 500.0;
                EXPECT_NEAR(static_cast<double>(rec.at[0]), expected, expected * 0.02 + 100)
                    << what;
            }
        }
}

// ---- SERIN ----

// count receives through the entry, PP1 the time-out; __mark before each and __got after.
std::function<void()> receives(const std::string& entry, int count) {
    return [=] {
        declare_registers();
        emit_instruction("Call __arm");
        emit_other_pins();
        for (int i = 0; i < count; ++i) {
            emit_instruction("Call __mark");
            emit_instruction("Call " + entry);
            emit_instruction("Call __got");
        }
    };
}

struct Receiver {
    std::function<void(sim::Machine&)> arm = [](sim::Machine&) {};
    struct Got {
        std::uint16_t w0;
        bool carry;
        std::uint8_t pp4h;
        std::uint64_t cycles;
        bool flow_low;    // the flow pin's level when the receive returned
        unsigned latches; // LATB's bits 0 to 4
    };
    std::vector<Got> got;
    std::uint64_t marked = 0;
    std::vector<bool> flow_low_at_mark;
    std::vector<Host_routine> hosts(Host_routine text) {
        return {std::move(text),
                {"__arm", [this](sim::Machine& m) { arm(m); }},
                {"__mark", [this](sim::Machine& m) { marked = m.cycles(); }},
                {"__got", [this](sim::Machine& m) {
                     got.push_back(
                         {m.w(0), (m.sr() & 1) != 0, m.peek_byte(0x90F), m.cycles() - marked,
                          (m.peek_word(portb) & (1u << flow_bit)) == 0, m.peek_word(latb) & 0x1Fu});
                 }}};
    }
    std::vector<unsigned> bytes() const {
        std::vector<unsigned> out;
        for (const Got& g : got) out.push_back(g.w0);
        return out;
    }
};

// Frames from a sender 2% slow or fast or on the rate, at 1200 to 19200 baud on 8 and 80 MHz,
// true and inverted, the entries with and without a time-out taking turns: each byte as sent,
// zero-extended, the carry set, PP4H 0, the other pins' latches kept.
TEST_F(SerinSeroutRoutines, SerinReadsFramesFromASenderOffTheRate) {
    const std::string bytes = "U\x01\xFE\x80\x3C";
    int turn = 0;
    for (const double xtal : {8.0, 80.0})
        for (const unsigned baud : {1200u, 2400u, 9600u, 19200u})
            for (const double off : {-2.0, 0.0, 2.0}) {
                const bool inverted = turn % 2 == 1;
                const bool timeout = turn / 2 % 2 == 1;
                ++turn;
                const std::string entry = timeout ? "__serin_timeout_" : "__serin_";
                const std::string what = std::to_string(baud) + " baud at " + std::to_string(xtal) +
                                         " MHz, off " + std::to_string(off) +
                                         (inverted ? ", inverted " : " ") + entry;
                reset_library_routine_state();
                auto& m = Generated_program::machine();
                m.board().set_clock(xtal * 5e5);
                terminal::Pin_typist typist(m, {'B', data_bit}, inverted);
                typist.type(bytes, {.baud = static_cast<double>(baud),
                                    .off_percent = off,
                                    .start = 3000,
                                    .gap_bits = 1.5,
                                    .inverted = inverted});
                Receiver rec;
                rec.arm = [&](sim::Machine& mm) { mm.set_pin_inputs('B', 1u << 4); };
                Generated_program program(system_words,
                                          receives(entry, static_cast<int>(bytes.size())),
                                          rec.hosts(library_text({xtal}, {entry})));
                program.run(pins(mode_word(baud, false, inverted, false), 2000));
                m.set_pin_inputs('B', 0);
                m.board().detach(typist);
                std::vector<unsigned> expected;
                for (const char ch : bytes) expected.push_back(static_cast<unsigned char>(ch));
                EXPECT_EQ(rec.bytes(), expected) << what;
                for (const auto& g : rec.got) {
                    EXPECT_TRUE(g.carry) << what;
                    EXPECT_EQ(g.pp4h, 0) << what;
                }
                EXPECT_EQ(m.peek_word(latb) & 0x7F, other_latches) << what;
            }
}

// One receive run: the typist's bytes from a cycle (none: the line held idle), the entry called
// count times with PP1 the time-out.
struct Serin_run {
    Settings settings;
    std::string entry = "__serin_";
    std::string typed;
    int count = 1;
    std::uint16_t mode = 0;
    unsigned timeout_ms = 0;
    std::uint64_t start = 3000;
};

Receiver run_serin(const Serin_run& r, std::vector<sim::Level_event>* events = nullptr) {
    reset_library_routine_state();
    auto& m = Generated_program::machine();
    m.board().set_clock(r.settings.xtal * 5e5);
    const bool inverted = (r.mode & 0x4000) != 0;
    terminal::Pin_typist typist(m, {'B', data_bit}, inverted);
    if (!r.typed.empty())
        typist.type(r.typed, {.baud = 1e6 / ((r.mode & 0x1FFF) + 20),
                              .start = r.start,
                              .gap_bits = 1.5,
                              .inverted = inverted});
    Receiver rec;
    rec.arm = [](sim::Machine& mm) { mm.set_pin_inputs('B', 1u << 4); };
    Generated_program program(system_words, receives(r.entry, r.count),
                              rec.hosts(library_text(r.settings, {r.entry})));
    program.run(pins(r.mode, r.timeout_ms));
    if (events) *events = m.board().level_events();
    m.set_pin_inputs('B', 0);
    m.board().detach(typist);
    return rec;
}

// In parity mode the last of the bits is the parity bit: seven data bits come back, and bit 0
// of PP4H is 1 exactly on a wrong parity bit, even and odd; outside it PP4H is 0 under either
// sense and all eight bits come back. Seven bits without parity come right-aligned.
TEST_F(SerinSeroutRoutines, SerinParityResultMarksOnlyAWrongParityBit) {
    const std::vector<unsigned> data = {0x00, 0x01, 0x03, 0x55, 0x7F, 0x40};
    for (const int sense : {0, 1})
        for (const bool wrong : {false, true}) {
            std::string typed;
            for (const unsigned d : data) {
                const unsigned right = (ones(d) + static_cast<unsigned>(sense)) % 2;
                typed.push_back(static_cast<char>(d | (wrong ? 1 - right : right) << 7));
            }
            const std::string what =
                std::string(sense == 1 ? "odd" : "even") + (wrong ? ", wrong" : ", right");
            const Receiver rec = run_serin({.settings = {8, 8, sense},
                                            .typed = typed,
                                            .count = static_cast<int>(data.size()),
                                            .mode = mode_word(9600, true, false, false)});
            EXPECT_EQ(rec.bytes(), data) << what;
            for (const auto& g : rec.got) EXPECT_EQ(g.pp4h & 1, wrong ? 1 : 0) << what;
        }
    const std::string eight = "\x81\x03\xFF";
    const Receiver plain = run_serin({.settings = {8, 0, 1},
                                      .typed = eight,
                                      .count = 3,
                                      .mode = mode_word(9600, false, false, false)});
    EXPECT_EQ(plain.bytes(), (std::vector<unsigned>{0x81, 0x03, 0xFF}));
    for (const auto& g : plain.got) EXPECT_EQ(g.pp4h, 0) << "odd outside parity mode";
    const Receiver seven = run_serin({.settings = {8, 7, 0},
                                      .typed = "\xC1\xFF\x80",
                                      .count = 3,
                                      .mode = mode_word(4800, false, true, false)});
    EXPECT_EQ(seven.bytes(), (std::vector<unsigned>{0x41, 0x7F, 0x00}));
}

// With the line idle the time-out entries return after PP1 milliseconds, within 2%, the carry
// clear; 0 returns at once; the flow form leaves its flow pin low then.
TEST_F(SerinSeroutRoutines, SerinTimesOutAfterItsMilliseconds) {
    for (const double xtal : {8.0, 80.0})
        for (const char* entry : {"__serin_timeout_", "__serin_flow_timeout_"}) {
            double one_ms = 0;
            for (const unsigned ms : {0u, 1u, 12u}) {
                const std::string what = std::string(entry) + " " + std::to_string(ms) + " ms at " +
                                         std::to_string(xtal);
                const Receiver rec = run_serin({.settings = {xtal},
                                                .entry = entry,
                                                .mode = mode_word(9600, false, false, false),
                                                .timeout_ms = ms});
                ASSERT_EQ(rec.got.size(), 1u) << what;
                EXPECT_FALSE(rec.got[0].carry) << what;
                const double expected = ms * xtal * 500.0;
                const auto taken = static_cast<double>(rec.got[0].cycles);
                if (ms == 0)
                    EXPECT_LT(taken, 120) << what;
                else
                    // The entry's own few instructions besides the counts.
                    EXPECT_NEAR(taken, expected, expected * 0.02 + 100) << what;
                if (ms == 1) one_ms = taken;
                if (ms == 12)
                    EXPECT_NEAR(taken - one_ms, 11 * xtal * 500.0, 11 * xtal * 500.0 * 0.02)
                        << what << ": each count a millisecond";
                if (std::string(entry) == "__serin_flow_timeout_")
                    EXPECT_TRUE(rec.got[0].flow_low) << what;
            }
        }
    // A byte in time is taken.
    const Receiver in_time = run_serin({.settings = {8},
                                        .entry = "__serin_timeout_",
                                        .typed = "Q",
                                        .count = 2,
                                        .mode = mode_word(9600, false, false, false),
                                        .timeout_ms = 5,
                                        .start = 12000});
    ASSERT_EQ(in_time.got.size(), 2u);
    EXPECT_TRUE(in_time.got[0].carry);
    EXPECT_EQ(in_time.got[0].w0, 'Q');
    EXPECT_FALSE(in_time.got[1].carry);
}

// The flow forms drive the flow pin low while they wait for the character and high once it
// came, the byte as sent.
TEST_F(SerinSeroutRoutines, SerinDrivesItsFlowPinLowWhileWaiting) {
    for (const char* entry : {"__serin_flow_", "__serin_flow_timeout_"}) {
        std::vector<sim::Level_event> events;
        const Receiver rec = run_serin({.settings = {8},
                                        .entry = entry,
                                        .typed = "Z",
                                        .mode = mode_word(9600, false, false, false),
                                        .timeout_ms = 50,
                                        .start = 20000},
                                       &events);
        ASSERT_EQ(rec.got.size(), 1u) << entry;
        EXPECT_EQ(rec.got[0].w0, 'Z') << entry;
        EXPECT_TRUE(rec.got[0].carry) << entry;
        EXPECT_FALSE(rec.got[0].flow_low) << entry << ": high after";
        EXPECT_EQ(rec.got[0].latches, other_latches) << entry << ": other latches kept";
        EXPECT_TRUE(waves::level_at(events, {'B', flow_bit}, 20000, true) == false)
            << entry << ": low before the start bit";
    }
}

// ---- The dispatchers ----

// __OSM bits 8, 13 and 14 reach the three send entries, the byte in W0; __ISM 7 and 15 and bits
// 10 and 11 the four receives.
TEST_F(SerinSeroutRoutines, TheDispatchersReachEachEntry) {
    const std::vector<std::pair<const char*, unsigned>> sends_to = {
        {"__serout_", 1u << 8}, {"__serout_flow_", 1u << 13}, {"__serout_flow_timeout_", 1u << 14}};
    const std::vector<std::pair<const char*, unsigned>> receives_from = {
        {"__serin_flow_timeout_", 7},
        {"__serin_flow_", 15},
        {"__serin_", 1u << 10},
        {"__serin_timeout_", 1u << 11}};
    std::vector<std::string> reached;
    std::vector<unsigned> sent;
    std::vector<Host_routine> routines;
    for (const auto& row : sends_to)
        routines.push_back({row.first, [&reached, &sent, label = row.first](sim::Machine& m) {
                                reached.push_back(label);
                                sent.push_back(m.w(0) & 0xFF);
                            }});
    for (const auto& row : receives_from)
        routines.push_back({row.first, [&reached, label = row.first](sim::Machine&) {
                                reached.push_back(label);
                            }});
    routines.push_back({"__send__byte_", {}, [&] {
                            for (const auto& [label, v] : sends_to) request_library_routine(label);
                            for (const auto& [label, v] : receives_from)
                                request_library_routine(label);
                            write_send_byte_routine();
                            write_receive_byte_routine();
                        }});
    Generated_program program(
        system_words,
        [] {
            emit_instruction("Mov.w #0x5A,W0");
            emit_instruction("Cp0.w __ISM");
            emit_instruction("Bra NZ,1f");
            emit_instruction("Call __send__byte_");
            emit_instruction("Bra 2f");
            emit_label("1");
            emit_instruction("Call __receive__byte_");
            emit_label("2");
        },
        routines);
    for (const auto& [label, v] : sends_to) {
        reached.clear();
        sent.clear();
        program.run({{"__OSM", v}});
        EXPECT_EQ(reached, std::vector<std::string>{label});
        EXPECT_EQ(sent, std::vector<unsigned>{0x5A}) << label;
    }
    for (const auto& [label, v] : receives_from) {
        reached.clear();
        program.run({{"__ISM", v}});
        EXPECT_EQ(reached, std::vector<std::string>{label});
    }
}

// ---- The blocks in the library part ----

class SerinSeroutBlocks : public Library_fixture {
  protected:
    // What #DISABLE <name> suppresses.
    static void disable(std::string_view name) {
        for (const Library_switch& sw : disable_switch_table()) {
            if (sw.name != name) continue;
            std::string_view rest = sw.routines;
            while (!rest.empty()) {
                const std::size_t end = std::min(rest.find(' '), rest.size());
                if (end > 0) suppress(std::string(rest.substr(0, end)).c_str());
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
        }
    }
};

// The shared delay is written whenever a tail that calls it is: with SEROUT alone without the
// quarter bit, with SERIN also under #DISABLE SEROUT, and not once both are disabled.
TEST_F(SerinSeroutBlocks, TheSharedDelayComesWithTheTailsWritten) {
    const Lines send_only = blocks_for({"__serout_"});
    EXPECT_TRUE(holds(send_only, "__serout_putbyte_:"));
    EXPECT_TRUE(holds(send_only, "__serinout_bitdelay_:"));
    EXPECT_FALSE(holds(send_only, "__serinout_shortdelay_:"));
    EXPECT_FALSE(holds(send_only, "    btsc.w wreg9,#14"));
    EXPECT_TRUE(holds(send_only, "__delay__us_:"));
    EXPECT_TRUE(holds(send_only, "__delay__ms_:"));

    reset_library_routine_state();
    library_lines.clear();
    disable("SEROUT");
    const Lines receive = blocks_for({"__serin_", "__serout_"});
    EXPECT_FALSE(holds(receive, "__serout_putbyte_:"));
    EXPECT_TRUE(holds(receive, "__serin_getbyte_:"));
    EXPECT_TRUE(holds(receive, "__serinout_shortdelay_:"));
    EXPECT_TRUE(holds(receive, "__serinout_bitdelay_:"));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());

    reset_library_routine_state();
    library_lines.clear();
    disable("SEROUT");
    disable("SERIN");
    const Lines neither = blocks_for({"__serin_", "__serout_"});
    EXPECT_FALSE(holds(neither, "__serinout_bitdelay_:"));
    EXPECT_FALSE(holds(neither, "__serin_getbyte_:"));
}

} // namespace
