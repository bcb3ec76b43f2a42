// The serial output routines run alone on the simulator, the library's own text behind the
// calls: the UART transmits with the UART set up by hand, read back as frames; RSOUT on its
// pin, decoded from the line's edges with every bit timed against the crystal; the registers
// every byte output routine keeps; and the byte sender reaching each of them by the selector.

#include "compiler/library/Serial_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class SerialRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

// Values the caller leaves in the registers a byte output routine keeps.
const std::vector<Preset> kept_registers = {
    {"W1", 0x1111}, {"W4", 0x4444}, {"W5", 0x5555}, {"W6", 0x6666}, {"W7", 0x7777}};

// The UART on at 16 x (BRG + 1) cycles a bit, then each byte sent through its transmit.
std::function<void()> uart_sends(int uart, int brg, const std::vector<unsigned>& bytes) {
    return [uart, brg, bytes] {
        declare_serial_test_registers();
        const std::string u = "U" + std::to_string(uart);
        // The caller's registers go through the fixture code untouched: W0 and W2 carry it.
        emit_instruction("Mov.w #" + std::to_string(brg) + ",W0");
        emit_instruction("Mov.w W0," + u + "BRG");
        emit_instruction("Mov.w #0x8000,W0");
        emit_instruction("Mov.w W0," + u + "MODE");
        emit_instruction("Bset.w " + u + "STA,#PP_UTXEN");
        for (const unsigned b : bytes) {
            emit_instruction("Mov.w #" + std::to_string(b) + ",W0");
            emit_instruction("Call __hrsout" + std::to_string(uart));
        }
    };
}

// The settings are applied in the program's pass, after the fixture's pass-start defaults.
Host_routine hrsout_text(int uart, int parity = -1, std::uint32_t pace = 0, double xtal = 8) {
    return {"__hrsout" + std::to_string(uart), {}, [uart, parity, pace, xtal] {
                xtal_mhz = xtal;
                hrsout_pace = pace;
                hrsout2_pace = pace;
                if (parity >= 0) {
                    hserial_parity = parity;
                    hserial2_parity = parity;
                    request_library_routine("__hserial" + std::to_string(uart) + "_calc_parity");
                }
                if (uart == 1) write_hrsout1_routine();
                if (uart == 2) write_hrsout2_routine();
                if (uart == 1 && is_library_routine_required("__hserial1_calc_parity"))
                    write_hserial1_calc_parity_routine();
                if (uart == 2 && is_library_routine_required("__hserial2_calc_parity"))
                    write_hserial2_calc_parity_routine();
                if (is_library_routine_required("__delay__us_")) write_delay_us_routine();
                if (is_library_routine_required("__delay__cycles_")) write_delay_cycles_routine();
            }};
}

// More bytes than the buffer holds, sent back to back: each arrives, in order, at the UART's
// bit time, the next frame starting as the last ends; W1 and W4 to W7 come back as they went.
TEST_F(SerialRoutines, TheTransmitsWaitForRoomAndSendEveryByteInOrder) {
    const std::vector<unsigned> bytes = {0x41, 0x00, 0xFF, 0x5A, 0xA5, 0x0D, 0x0A, 0x80, 0x7F};
    for (const int uart : {1, 2}) {
        const std::string what = "UART " + std::to_string(uart);
        xtal_mhz = 8;
        Generated_program program({}, uart_sends(uart, 25, bytes), {hrsout_text(uart)});
        program.run(kept_registers);
        const auto& frames = Generated_program::machine().uart_frames(uart);
        ASSERT_EQ(frames.size(), bytes.size()) << what;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            EXPECT_EQ(frames[i].data, bytes[i]) << what << " byte " << i;
            EXPECT_EQ(frames[i].cycles_per_bit, 16u * 26u) << what;
            EXPECT_TRUE(frames[i].complete) << what;
            if (i > 0) EXPECT_GE(frames[i].start_cycle, frames[i - 1].end_cycle()) << what;
        }
        // Past the four the buffer holds the routine waited, so the frames follow without gaps.
        EXPECT_EQ(frames[6].start_cycle, frames[5].end_cycle()) << what;
        expect_registers_kept(program, kept_registers, what);
    }
}

// With parity bit 7 carries the parity of the seven data bits below it, for every value of
// them and whatever bit 7 was sent with; W4, which the count uses, is kept.
TEST_F(SerialRoutines, ParityPutsTheRightBitSevenOnSevenDataBits) {
    std::vector<unsigned> bytes;
    for (unsigned v = 0; v < 128; ++v) bytes.push_back(v % 2 == 0 ? v : v | 0x80);
    for (const int sense : {1, 0}) {
        const std::string what = sense == 1 ? "even" : "odd";
        Generated_program program({}, uart_sends(1, 0, bytes), {hrsout_text(1, sense)});
        program.run(kept_registers);
        const auto& frames = Generated_program::machine().uart_frames(1);
        ASSERT_EQ(frames.size(), bytes.size()) << what;
        for (unsigned v = 0; v < 128; ++v) {
            const unsigned ones = static_cast<unsigned>(__builtin_popcount(v));
            const unsigned bit7 = sense == 1 ? ones % 2 : 1 - ones % 2;
            EXPECT_EQ(frames[v].data, v | bit7 << 7) << what << " " << v;
        }
        expect_registers_kept(program, kept_registers, what);
    }
}

// The pace holds the routine after each byte: the frames start at least the pace apart, in the
// repeat form and in the delay routine's.
TEST_F(SerialRoutines, TheTransmitPaceParts) {
    const struct {
        std::uint32_t pace_us;
        double xtal;
    } cases[] = {{10, 8}, {200, 8}, {10000, 8}, {1000, 80}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.pace_us) + " us at " + std::to_string(c.xtal);
        reset_library_routine_state();
        xtal_mhz = c.xtal;
        Generated_program program({}, uart_sends(1, 0, {1, 2, 3, 4}),
                                  {hrsout_text(1, -1, c.pace_us, c.xtal)});
        program.run(kept_registers);
        const auto& frames = Generated_program::machine().uart_frames(1);
        ASSERT_EQ(frames.size(), 4u) << what;
        const double pace_cycles = c.pace_us * c.xtal * 0.5;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].data, i + 1) << what;
            EXPECT_GE(static_cast<double>(frames[i].start_cycle - frames[i - 1].start_cycle),
                      pace_cycles)
                << what;
        }
        expect_registers_kept(program, kept_registers, what);
    }
}

// ---- RSOUT ----

constexpr int rsout_bit = 7;

struct Rsout_settings {
    int mode = 1;
    double xtal = 8;
    std::uint32_t serial_baud = 9600, rsout_baud = 1, pace = 0;
};

// The settings are applied in the program's pass, after the fixture's pass-start defaults.
Host_routine rsout_text(const Rsout_settings& settings) {
    return {"__rsout", {}, [settings] {
                xtal_mhz = settings.xtal;
                rsout_mode = settings.mode;
                rsout_pin = {"PORTB", rsout_bit};
                serial_baud = settings.serial_baud;
                rsout_baud = settings.rsout_baud;
                rsout_pace = settings.pace;
                write_rsout_routine();
                if (rsout_baud > 1)
                    write_rsout_delay_routine();
                else
                    write_serial_bit_delay_routine();
                if (is_library_routine_required("__delay__us_")) write_delay_us_routine();
                if (is_library_routine_required("__delay__cycles_")) write_delay_cycles_routine();
            }};
}

// The pin idling at the mode's level, as a program's start-up leaves it, then each byte.
std::function<void()> rsout_sends(const std::vector<unsigned>& bytes, int mode) {
    return [bytes, mode] {
        declare_serial_test_registers();
        emit_instruction(std::string(mode == 1 ? "Bclr.b" : "Bset.b") + " LATB,#" +
                         std::to_string(rsout_bit));
        emit_instruction("Bclr.b TRISB,#" + std::to_string(rsout_bit));
        for (const unsigned b : bytes) {
            emit_instruction("Mov.w #" + std::to_string(b) + ",W0");
            emit_instruction("Call __rsout");
        }
    };
}

// Each bit, the start and stop bits among them, within a cycle of the crystal's cycles for the
// baud (and so well within 1%), on either level sense, through the shared delay or RSOUT's own,
// at 1200 to 19200 baud on 8 and 80 MHz; the bytes as sent and W1, W4 to W7 kept.
TEST_F(SerialRoutines, EveryRsoutBitLastsTheBaudsTime) {
    const std::vector<unsigned> bytes = {0x55, 0x00, 0xFF, 0xA3, 0x01, 0x80};
    for (const double xtal : {8.0, 80.0})
        for (const std::uint32_t baud : {1200u, 2400u, 9600u, 19200u})
            for (const int mode : {0, 1}) {
                const bool own = baud != 9600;
                const std::string what = std::to_string(baud) + " baud at " + std::to_string(xtal) +
                                         " MHz, mode " + std::to_string(mode) +
                                         (own ? ", own delay" : "");
                reset_library_routine_state();
                xtal_mhz = xtal;
                const Rsout_settings settings{mode, xtal, own ? 4800 : baud, own ? baud : 1, 0};
                Generated_program program({}, rsout_sends(bytes, mode), {rsout_text(settings)});
                program.run(kept_registers);
                const double exact = xtal * 1e6 * 0.5 / baud;
                const auto& events = Generated_program::machine().board().level_events();
                const auto rx = waves::decode_async(
                    events, {'B', rsout_bit}, {.cycles_per_bit = exact, .inverted = mode == 1});
                ASSERT_EQ(rx.data(), bytes) << what << rx.faults;
                EXPECT_TRUE(rx.faults.empty()) << what << rx.faults;
                for (const waves::Async_byte& b : rx.bytes) {
                    // Cells 0 to 9: the start bit, the data bits, the stop bit.
                    std::optional<std::uint64_t> last;
                    int last_cell = 0;
                    for (int cell = 0; cell < 10; ++cell) {
                        const auto& at = b.cell_starts.at(static_cast<std::size_t>(cell));
                        if (!at) continue;
                        if (last) {
                            const double bit =
                                static_cast<double>(*at - *last) / (cell - last_cell);
                            EXPECT_NEAR(bit, exact, 1.0) << what << " cell " << cell;
                            EXPECT_NEAR(bit, exact, exact * 0.01) << what;
                        }
                        last = at;
                        last_cell = cell;
                    }
                }
                expect_registers_kept(program, kept_registers, what);
            }
}

// The pace leaves at least its time after the stop bit before the next start bit.
TEST_F(SerialRoutines, TheRsoutPaceFollowsEachByte) {
    for (const std::uint32_t pace : {1u, 100u, 20000u}) {
        const std::string what = std::to_string(pace) + " us";
        reset_library_routine_state();
        xtal_mhz = 8;
        const Rsout_settings settings{0, 8, 19200, 1, pace};
        Generated_program program({}, rsout_sends({0x31, 0x32, 0x33}, 0), {rsout_text(settings)});
        program.run(kept_registers);
        const double bit = 4e6 / 19200;
        const auto rx = waves::decode_async(Generated_program::machine().board().level_events(),
                                            {'B', rsout_bit}, {.cycles_per_bit = bit});
        ASSERT_EQ(rx.data(), (std::vector<unsigned>{0x31, 0x32, 0x33})) << what << rx.faults;
        for (std::size_t i = 1; i < rx.bytes.size(); ++i)
            EXPECT_GE(static_cast<double>(rx.bytes[i].start - rx.bytes[i - 1].start),
                      10 * bit + pace * 4.0 - 1)
                << what;
        expect_registers_kept(program, kept_registers, what);
    }
}

// ---- The byte sender ----

// The selector's bits 1 to 5 reach RSOUT and the four UART transmits, the byte in W0.
TEST_F(SerialRoutines, TheByteSenderReachesEachSerialOutput) {
    const char* targets[] = {"__rsout", "__hrsout1", "__hrsout2", "__hrsout3", "__hrsout4"};
    std::vector<std::string> reached;
    std::vector<unsigned> sent;
    std::vector<Host_routine> routines;
    for (const char* t : targets)
        routines.push_back({t, [&reached, &sent, t](sim::Machine& m) {
                                reached.push_back(t);
                                sent.push_back(m.w(0) & 0xFF);
                            }});
    routines.push_back({"__send__byte_", {}, [&targets] {
                            for (const char* t : targets) request_library_routine(t);
                            write_send_byte_routine();
                        }});
    Generated_program program(
        {{"__OSM", type_word, 0x900}},
        [] {
            emit_instruction("Mov.w #0x3C,W0");
            emit_instruction("Call __send__byte_");
        },
        routines);
    for (int bit = 1; bit <= 5; ++bit) {
        reached.clear();
        sent.clear();
        program.run({{"__OSM", 1u << bit}});
        EXPECT_EQ(reached, std::vector<std::string>{targets[bit - 1]}) << "bit " << bit;
        EXPECT_EQ(sent, std::vector<unsigned>{0x3C}) << "bit " << bit;
    }
}

} // namespace
