// The button routine run alone on the simulated board, its text and the millisecond delay's
// behind one call: for every pin level, down state, workspace, delay, rate and action of the
// table, the new workspace and the carry are the state machine's, the pin is made an input and
// the registers it saves come back; a new press waits the debounce time.

#include "compiler/library/Device_io_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Button.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class ButtonRoutine : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

// The routine and the delay it calls, at the crystal and debounce time. The settings are
// applied in the program's pass, after the fixture's pass-start defaults.
Host_routine button_text(double xtal, std::uint32_t debounce_ms) {
    return {"__button_", {}, [xtal, debounce_ms] {
                xtal_mhz = xtal;
                max_repeat_count = 0x3FFF;
                button_delay = debounce_ms;
                write_button_routine();
                write_delay_ms_routine();
            }};
}

// The system variables the command loads, and the direction registers of the two ports (the
// presets store them as they are; the routine's write goes through the port).
const std::vector<Fixture_variable> fixture = {
    {"PRTA1", type_word, 0x900}, {"PINM1", type_word, 0x902}, {"PP0", type_word, 0x904},
    {"PP0H", type_byte, 0x905},  {"PP1", type_word, 0x906},   {"PP1H", type_byte, 0x907},
    {"TRISA", type_word, 0x2C0}, {"TRISB", type_word, 0x2C8},
};

void one_call() {
    emit_instruction("Call __button_");
}

// W2 to W6 as the caller had them.
const std::vector<Preset> kept = {
    {"W2", 0x2222}, {"W3", 0x3333}, {"W4", 0x4444}, {"W5", 0x5555}, {"W6", 0x66AA}};

struct Pin_case {
    sim::Pin pin;
    int port;                 // PORTx
    const char* tris;         // its direction register's fixture name
    std::uint16_t tris_value; // as the program left it: the pin an output among others
};
const Pin_case pins[] = {
    {{'B', 10}, 0x2CA, "TRISB", 0x0000},
    {{'A', 0}, 0x2C2, "TRISA", 0xFF1E},
    {{'B', 15}, 0x2CA, "TRISB", 0x7F0F},
};

// One call on a board: the pin driven high by the test or left to float (it reads 0), the
// other pins of its port high.
void run_call(Generated_program& program, const Pin_case& p, bool level, const button::Call& c,
              bool down, std::uint8_t rate) {
    sim::Machine& m = Generated_program::machine();
    const auto mask = static_cast<std::uint16_t>(1u << p.pin.bit);
    m.set_pin_inputs('A', 0);
    m.set_pin_inputs('B', 0);
    m.set_pin_inputs(p.pin.port, static_cast<std::uint16_t>((level ? mask : 0) | (0x00A0 & ~mask)));
    std::vector<Preset> presets = kept;
    presets.push_back({"W0", 0x5A00u | c.workspace});
    presets.push_back({"PRTA1", static_cast<unsigned>(p.port)});
    presets.push_back({"PINM1", mask});
    presets.push_back({"PP0", static_cast<unsigned>(c.delay | rate << 8)});
    presets.push_back({"PP1", static_cast<unsigned>((down ? 1 : 0) | (c.action ? 1 : 0) << 8)});
    presets.push_back({p.tris, p.tris_value});
    program.run(presets);
}

TEST_F(ButtonRoutine, EveryCallFollowsTheStateMachine) {
    Generated_program program(fixture, one_call, {button_text(8, 1)});
    const std::uint8_t workspaces[] = {0, 1, 2, 9, 10, 127, 128, 200, 254, 255};
    const std::uint8_t delays[] = {0, 1, 10, 254, 255};
    const std::uint8_t rates[] = {0, 1, 10};
    std::size_t n = 0;
    for (const bool level : {false, true})
        for (const bool down : {false, true})
            for (const std::uint8_t workspace : workspaces)
                for (const std::uint8_t delay : delays)
                    for (const std::uint8_t rate : rates)
                        for (const bool action : {false, true}) {
                            const Pin_case& p = pins[n++ % std::size(pins)];
                            const button::Call c{level == down, workspace, delay, rate, action};
                            run_call(program, p, level, c, down, rate);
                            const button::Verdict want = button::model(c);
                            sim::Machine& m = Generated_program::machine();
                            SCOPED_TRACE("pin " + std::string(1, p.pin.port) +
                                         std::to_string(p.pin.bit) + " level " +
                                         std::to_string(level) + " down " + std::to_string(down) +
                                         " workspace " + std::to_string(workspace) + " delay " +
                                         std::to_string(delay) + " rate " + std::to_string(rate) +
                                         " action " + std::to_string(action));
                            ASSERT_EQ(m.w(0) & 0xFF, want.workspace);
                            ASSERT_EQ(m.flag(sim::sr_bit::c), want.jump);
                            for (const Preset& k : kept)
                                ASSERT_EQ(program.read(k.name), k.value) << k.name;
                            const auto mask = static_cast<std::uint16_t>(1u << p.pin.bit);
                            ASSERT_EQ(program.read(p.tris), p.tris_value | mask);
                        }
}

// A new press waits BUTTON_DELAY milliseconds of the crystal's clock; a held button or a
// press with delay 0 does not wait.
TEST_F(ButtonRoutine, ANewPressWaitsTheDebounceTime) {
    for (const double xtal : {4.0, 8.0, 20.0})
        for (const std::uint32_t ms : {1u, 20u}) {
            reset_library_routine_state();
            Generated_program program(fixture, one_call, {button_text(xtal, ms)});
            const auto cycles_of = [&](std::uint8_t workspace, std::uint8_t delay) {
                run_call(program, pins[0], false, {true, workspace, delay, 5, true}, false, 5);
                return static_cast<double>(Generated_program::machine().cycles());
            };
            const double held = cycles_of(7, 10);
            const double at_once = cycles_of(0, 0);
            const double debounced = cycles_of(0, 10);
            const double expected = ms * 1000.0 * xtal * 0.5;
            SCOPED_TRACE("Xtal " + std::to_string(xtal) + ", " + std::to_string(ms) + " ms");
            EXPECT_NEAR(debounced - held, expected, expected * 0.02);
            EXPECT_LT(std::max(held, at_once) - std::min(held, at_once), 20);
        }
}

TEST_F(ButtonRoutine, TheDefaultDebounceIsFiftyMilliseconds) {
    const Lines lines = [] {
        std::vector<std::string> out;
        reset_declare_pass_settings();
        library_lines.clear();
        write_button_routine();
        out.assign(library_lines.begin(), library_lines.end());
        return out;
    }();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    mov.w #50,w1"), lines.end());
    EXPECT_TRUE(is_library_routine_required("__delay__ms_"));
}

} // namespace
