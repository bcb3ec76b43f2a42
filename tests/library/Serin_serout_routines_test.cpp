// The software serial routines run alone on the simulator, the library's own text behind the
// calls, the pins and the mode word in the registers the commands load: SEROUT's frames
// decoded off the pin with every bit timed, true and inverted, driven and open, 7 or 8 bits,
// with and without parity; the pace; the flow pin and its time-out; SERIN reading frames from a
// sender off the rate, its parity result, its time-out and its flow pin; the other pins'
// latches kept; and the dispatchers reaching each entry.

#include "compiler/library/Serin_serout_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/library/Number_input_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"
#include "support/Waveforms.h"
#include "tools/sim/Board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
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
};

// The blocks the requests reach, in the library's order, and the delays they call.
void write_blocks(const Settings& s, const std::vector<std::string>& entries) {
    xtal_mhz = s.xtal;
    serial_data = s.data;
    serial_parity = s.parity;
    for (const std::string& e : entries) request_library_routine(e);
    if (s.receive) request_library_routine("__serin_");
    const std::pair<const char*, void (*)()> blocks[] = {
        {"__serin_flow_", write_serin_flow_routine},
        {"__serin_flow_timeout_", write_serin_flow_timeout_routine},
        {"__serin_timeout_", write_serin_timeout_routine},
        {"__serin_", write_serin_routine},
        {"__serin_getbyte_", write_serin_getbyte_routine},
        {"__serout_flow_timeout_", write_serout_flow_timeout_routine},
        {"__serout_flow_", write_serout_flow_routine},
        {"__serout_", write_serout_routine},
        {"__serout_putbyte_", write_serout_putbyte_routine},
        {"__serout_getflow_", write_serout_getflow_routine},
        {"__serinout_shortdelay_", write_serinout_shortdelay_routine},
        {"__serinout_bitdelay_", write_serinout_bitdelay_routine},
        {"__delay__ms_", write_delay_ms_routine},
        {"__delay__us_", write_delay_us_routine},
        {"__delay__cycles_", write_delay_cycles_routine}};
    for (const auto& [label, write] : blocks)
        if (is_library_routine_required(label)) write();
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

// ---- SEROUT ----

// Every bit, start and stop bits among them, within 2% of the baud's time, at 1200 to 19200
// baud on 8 and 80 MHz, with the level senses, open and driven, 7 and 8 bits, no parity and
// even and odd parity taking turns; the frames read as sent, the carry set after each, the
// other pins' latches kept.
TEST_F(SerinSeroutRoutines, SeroutBitsLastTheModesBitTime) {
    const std::vector<unsigned> bytes = {0x55, 0x00, 0x7F, 0x23, 0x41, 0x6A};
    int turn = 0;
    for (const double xtal : {8.0, 80.0})
        for (const unsigned baud : {1200u, 2400u, 4800u, 9600u, 19200u})
            for (int form = 0; form < 4; ++form) {
                const bool inverted = form % 2 == 1;
                const bool open = form / 2 == 1;
                const int data = turn % 2 == 0 ? 8 : 7;
                const int parity_form = turn % 3; // none, even, odd
                ++turn;
                const bool parity = parity_form != 0;
                const std::string what = std::to_string(baud) + " baud at " + std::to_string(xtal) +
                                         " MHz, form " + std::to_string(form) + ", " +
                                         std::to_string(data) + " bits, parity " +
                                         std::to_string(parity_form);
                reset_library_routine_state();
                const Settings s{xtal, data, parity_form == 2 ? 1 : 0};
                Recorder rec;
                rec.arm = [&](sim::Machine& m) {
                    m.board().set_pull_up({'B', data_bit}, open && !inverted);
                    m.set_pin_inputs('B', 1u << 4);
                };
                Generated_program program(system_words, sends("__serout_", bytes, inverted, open),
                                          rec.hosts(library_text(s, {"__serout_"})));
                program.run(pins(mode_word(baud, parity, inverted, open)));
                auto& m = Generated_program::machine();
                const std::vector<sim::Level_event> events = m.board().level_events();
                m.board().set_pull_up({'B', data_bit}, false);
                m.set_pin_inputs('B', 0);
                const double exact = xtal * 5e5 / baud;
                const int data_bits = parity ? data - 1 : data;
                const auto rx = waves::decode_async(
                    events, {'B', data_bit},
                    {.cycles_per_bit = exact,
                     .inverted = inverted,
                     .data_bits = data_bits,
                     .parity = !parity
                                   ? waves::Parity::none
                                   : (s.parity == 1 ? waves::Parity::odd : waves::Parity::even)});
                std::vector<unsigned> expected;
                for (const unsigned b : bytes) expected.push_back(b & ((1u << data_bits) - 1));
                ASSERT_EQ(rx.data(), expected) << what << rx.faults;
                EXPECT_TRUE(rx.faults.empty()) << what << rx.faults;
                for (const waves::Async_byte& b : rx.bytes) {
                    std::optional<std::uint64_t> last;
                    int last_cell = 0;
                    for (int cell = 0; cell < static_cast<int>(b.cell_starts.size()); ++cell) {
                        const auto& start = b.cell_starts[static_cast<std::size_t>(cell)];
                        if (!start) continue;
                        if (last)
                            EXPECT_NEAR(static_cast<double>(*start - *last) / (cell - last_cell),
                                        exact, exact * 0.02)
                                << what << " cell " << cell;
                        last = start;
                        last_cell = cell;
                    }
                }
                for (const bool c : rec.carries) EXPECT_TRUE(c) << what;
                EXPECT_EQ(m.peek_word(latb) & 0x7F, other_latches) << what;
            }
}

} // namespace
