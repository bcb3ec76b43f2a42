// HIGH, LOW, TOGGLE, INPUT and OUTPUT in whole programs on the simulator: after each statement
// the program copies both ports' latches and directions into R, and these are compared with a
// model of the pins here. The pins are driven high from outside, so a write that read the pins
// back would set the latches of other pins; no statement may change any pin but its own.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

constexpr std::uint16_t lata = 0x02C4;
constexpr std::uint16_t trisb = 0x02C8;
constexpr std::uint16_t latb = 0x02CC;

// Ports A and B: their latches and direction registers.
struct Ports {
    std::array<std::uint16_t, 2> lat{0, 0};
    std::array<std::uint16_t, 2> tris{0xFFFF, 0xFFFF};
    bool operator==(const Ports&) const = default;
};

enum class Command { high, low, toggle, input, output };
constexpr std::array<Command, 5> all_commands = {Command::high, Command::low, Command::toggle,
                                                 Command::input, Command::output};

std::string word_of(Command c) {
    switch (c) {
    case Command::high:
        return "High";
    case Command::low:
        return "Low";
    case Command::toggle:
        return "Toggle";
    case Command::input:
        return "Input";
    case Command::output:
        return "Output";
    }
    return "";
}

// A pin command on the mask of one port: the latch and direction it leaves.
void apply_to_pins(Ports& p, int port, Command c, std::uint16_t mask) {
    auto& lat = p.lat[static_cast<std::size_t>(port)];
    auto& tris = p.tris[static_cast<std::size_t>(port)];
    switch (c) {
    case Command::high:
        tris &= static_cast<std::uint16_t>(~mask);
        lat |= mask;
        break;
    case Command::low:
        tris &= static_cast<std::uint16_t>(~mask);
        lat &= static_cast<std::uint16_t>(~mask);
        break;
    case Command::toggle:
        lat ^= mask;
        tris &= static_cast<std::uint16_t>(~mask);
        break;
    case Command::input:
        tris |= mask;
        break;
    case Command::output:
        tris &= static_cast<std::uint16_t>(~mask);
        break;
    }
}

// Pin n: port A for 0 to 15, B for 16 to 31; the routines change nothing for any other.
void apply_to_pin_number(Ports& p, Command c, std::uint32_t n) {
    if (n < 32)
        apply_to_pins(p, static_cast<int>(n / 16), c, static_cast<std::uint16_t>(1u << (n % 16)));
}

struct Step {
    Lines setup; // lines before the statement that change no pin
    std::string statement;
    std::function<void(Ports&)> apply;
};

// The steps run as programs of at most this many statements, each snapshot four words of R.
constexpr std::size_t steps_per_program = 300;

void run_steps(const std::vector<Step>& steps, const std::string& device,
               const Lines& header = {}) {
    for (std::size_t first = 0; first < steps.size(); first += steps_per_program) {
        const std::size_t last = std::min(steps.size(), first + steps_per_program);
        const std::size_t count = last - first;
        Lines program = header;
        program.insert(program.end(),
                       {"    Dim R[" + std::to_string(4 * count) + "] As Word", "    Dim P As Byte",
                        "    Dim W As Word", "    Dim D As Dword", "    Dim AB[3] As Byte",
                        "    Dim AW[3] As Word"});
        std::vector<Ports> expected;
        Ports model;
        for (std::size_t k = first; k < last; ++k) {
            const Step& s = steps[k];
            for (const std::string& line : s.setup) program.push_back("    " + line);
            program.push_back("    " + s.statement);
            const std::string at = std::to_string(4 * (k - first));
            program.push_back("    R[" + at + "] = LATA");
            program.push_back("    R[" + at + " + 1] = TRISA");
            program.push_back("    R[" + at + " + 2] = LATB");
            program.push_back("    R[" + at + " + 3] = TRISB");
            s.apply(model);
            expected.push_back(model);
        }
        const Program_run run(program, device, [](sim::Machine& m) {
            m.set_pin_inputs('A', 0xFFFF);
            m.set_pin_inputs('B', 0xFFFF);
        });
        ASSERT_TRUE(run.ok()) << device;
        const std::uint32_t r = run.address("R");
        auto word_at = [&](std::size_t i) {
            const std::uint32_t a = r + static_cast<std::uint32_t>(2 * i);
            return static_cast<std::uint16_t>(run.ram(a) | run.ram(a + 1) << 8);
        };
        for (std::size_t k = 0; k < count; ++k) {
            const Ports got{{word_at(4 * k), word_at(4 * k + 2)},
                            {word_at(4 * k + 1), word_at(4 * k + 3)}};
            const Ports& want = expected[k];
            EXPECT_EQ(got, want) << device << " after " << steps[first + k].statement << ": LATA "
                                 << std::hex << got.lat[0] << " (" << want.lat[0] << ") TRISA "
                                 << got.tris[0] << " (" << want.tris[0] << ") LATB " << got.lat[1]
                                 << " (" << want.lat[1] << ") TRISB " << got.tris[1] << " ("
                                 << want.tris[1] << ")";
        }
    }
}

// The commands in an order that moves with the pin, so the pins are left in mixed states.
std::array<Command, 5> rotated(std::size_t by) {
    std::array<Command, 5> out{};
    for (std::size_t i = 0; i < 5; ++i) out[i] = all_commands[(i + by) % 5];
    return out;
}

const char port_letters[2] = {'A', 'B'};

// PORTx.n, LATx.n or TRISx.n for every bit of both ports.
std::vector<Step> bit_steps(const std::vector<std::string>& prefixes) {
    std::vector<Step> steps;
    for (std::size_t f = 0; f < prefixes.size(); ++f) {
        const std::string& prefix = prefixes[f];
        for (int port = 0; port < 2; ++port)
            for (int bit = 0; bit < 16; ++bit)
                for (Command c : rotated(static_cast<std::size_t>(bit + port + f))) {
                    const bool direction = prefix == "TRIS";
                    const auto mask = static_cast<std::uint16_t>(1u << bit);
                    steps.push_back(
                        {{},
                         word_of(c) + " " + prefix + port_letters[port] + "." + std::to_string(bit),
                         [=](Ports& p) {
                             auto& tris = p.tris[static_cast<std::size_t>(port)];
                             if (direction && c == Command::toggle)
                                 tris ^= mask; // a direction bit is only inverted
                             else
                                 apply_to_pins(p, port, c, mask);
                         }});
                }
    }
    return steps;
}

// PORTxH.n: the bits of the high byte.
std::vector<Step> high_byte_bit_steps() {
    std::vector<Step> steps;
    for (int port = 0; port < 2; ++port)
        for (int bit = 0; bit < 8; ++bit)
            for (Command c : rotated(static_cast<std::size_t>(bit + 2 * port)))
                steps.push_back(
                    {{},
                     word_of(c) + " PORT" + port_letters[port] + "H." + std::to_string(bit),
                     [=](Ports& p) {
                         apply_to_pins(p, port, c, static_cast<std::uint16_t>(1u << (bit + 8)));
                     }});
    return steps;
}

// Whole registers: the six names of each port with each command. HIGH and LOW of a direction
// register take its value as a run-time pin number.
std::vector<Step> whole_port_steps() {
    std::vector<Step> steps;
    const char* const prefixes[] = {"PORT", "LAT", "TRIS"};
    for (int port = 0; port < 2; ++port)
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < 3; ++f)
                for (Command c : rotated(static_cast<std::size_t>(f + h + port))) {
                    const std::string prefix = prefixes[f];
                    const auto mask = static_cast<std::uint16_t>(h ? 0xFF00 : 0xFFFF);
                    const std::string name = prefix + port_letters[port] + (h ? "H" : "");
                    steps.push_back({{}, word_of(c) + " " + name, [=](Ports& p) {
                                         auto& lat = p.lat[static_cast<std::size_t>(port)];
                                         auto& tris = p.tris[static_cast<std::size_t>(port)];
                                         const bool direction = prefix == "TRIS";
                                         if (direction &&
                                             (c == Command::high || c == Command::low)) {
                                             const std::uint32_t n = h ? tris >> 8 : tris;
                                             apply_to_pin_number(p, c, n);
                                         } else if (c == Command::toggle) {
                                             // Inverted in the latch: the port reads the pins.
                                             if (direction)
                                                 tris ^= mask;
                                             else
                                                 lat ^= mask;
                                         } else {
                                             apply_to_pins(p, port, c, mask);
                                         }
                                     }});
                }
    return steps;
}

std::vector<Step> constant_pin_steps() {
    std::vector<Step> steps;
    for (std::uint32_t n = 0; n < 32; ++n)
        for (Command c : rotated(n))
            steps.push_back({{}, word_of(c) + " " + std::to_string(n), [=](Ports& p) {
                                 apply_to_pin_number(p, c, n);
                             }});
    return steps;
}

// Run-time pin numbers 0 to 31 (and two past the ports) from each kind of source. (A float's
// conversion routine is not in the library yet.)
struct Pin_source {
    std::function<Lines(std::uint32_t)> setup;
    std::string operand;
    bool levels = true; // HIGH and LOW take it (they refuse an element)
};

std::vector<Step> run_time_steps(const Pin_source& source) {
    std::vector<Step> steps;
    const std::vector<Command> commands =
        source.levels
            ? std::vector<Command>{Command::high, Command::low, Command::input, Command::output}
            : std::vector<Command>{Command::input, Command::output};
    for (std::uint32_t n = 0; n < 34; ++n)
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Command c = commands[(i + n) % commands.size()];
            steps.push_back({source.setup(n), word_of(c) + " " + source.operand,
                             [=](Ports& p) { apply_to_pin_number(p, c, n); }});
        }
    return steps;
}

const Pin_source byte_source{[](std::uint32_t n) { return Lines{"P = " + std::to_string(n)}; },
                             "P"};
const Pin_source word_source{[](std::uint32_t n) { return Lines{"W = " + std::to_string(n)}; },
                             "W"};
// The high word of the dword is not part of the pin number.
const Pin_source dword_source{
    [](std::uint32_t n) { return Lines{"D = " + std::to_string(n + 0x30000u)}; }, "D"};
const Pin_source expression_source{
    [](std::uint32_t n) { return Lines{"W = " + std::to_string(n + 7)}; }, "W - 7"};
const Pin_source element_source{
    [](std::uint32_t n) { return Lines{"AB[2] = " + std::to_string(n)}; }, "AB[2]", false};
const Pin_source word_element_source{[](std::uint32_t n) {
                                         return Lines{"W = 1", "AW[W] = " + std::to_string(n)};
                                     },
                                     "AW[W]", false};

TEST(Pin_state_runs, PortLatchAndDirectionBitsOfBothPorts) {
    for (const char* device : devices) {
        run_steps(bit_steps({"PORT", "LAT"}), device);
        std::vector<Step> steps = bit_steps({"TRIS"});
        const std::vector<Step> high = high_byte_bit_steps();
        steps.insert(steps.end(), high.begin(), high.end());
        run_steps(steps, device);
    }
}

TEST(Pin_state_runs, WholePortsAndConstantPins) {
    for (const char* device : devices) {
        std::vector<Step> steps = whole_port_steps();
        const std::vector<Step> constants = constant_pin_steps();
        steps.insert(steps.end(), constants.begin(), constants.end());
        run_steps(steps, device);
    }
}

TEST(Pin_state_runs, RunTimePinNumbersFromEachSource) {
    for (const char* device : devices)
        for (const Pin_source* source : {&byte_source, &word_source, &dword_source,
                                         &expression_source, &element_source, &word_element_source})
            run_steps(run_time_steps(*source), device);
}

TEST(Pin_state_runs, HighlowTrisReverseLeavesTheSamePins) {
    for (const char* device : devices) {
        std::vector<Step> steps;
        for (const Step& s : bit_steps({"PORT"}))
            if (s.statement.rfind("High", 0) == 0 || s.statement.rfind("Low", 0) == 0)
                steps.push_back(s);
        const std::vector<Step> constants = constant_pin_steps();
        steps.insert(steps.end(), constants.begin(), constants.end());
        run_steps(steps, device, {"    Declare HIGHLOW_TRIS_REVERSE = On"});
    }
}

// The order of the two writes shows in the ports' change records: direction first, or with
// HIGHLOW_TRIS_REVERSE the latch first.
TEST(Pin_state_runs, TheOrderOfTheDirectionAndLatchWrites) {
    struct Order_case {
        Lines program;
        std::vector<std::uint16_t> addresses; // of the changes, in order
    };
    const std::vector<Order_case> cases = {
        {{"    High PORTB.3", "    Low 1"}, {trisb, latb, 0x02C0}},
        {{"    Declare HIGHLOW_TRIS_REVERSE = On", "    High PORTB.3", "    Low 1"},
         {latb, trisb, 0x02C0}},
        {{"    High PORTA"}, {0x02C0, lata}},
        {{"    Declare HIGHLOW_TRIS_REVERSE = On", "    High PORTA"}, {lata, 0x02C0}},
    };
    for (const char* device : devices)
        for (const Order_case& c : cases) {
            const Program_run run(c.program, device);
            ASSERT_TRUE(run.ok());
            std::vector<std::uint16_t> addresses;
            for (const auto& event : run.machine().port_events())
                addresses.push_back(static_cast<std::uint16_t>(event.address));
            EXPECT_EQ(addresses, c.addresses) << device << " " << c.program.back();
        }
}

// TOGGLE of a variable inverts all its bits: byte, word, dword, float, and a 64-bit integer.
TEST(Pin_state_runs, ToggleInvertsAVariable) {
    const Lines program = {"    Dim BV As Byte",  "    Dim WV As Word",   "    Dim DV As Dword",
                           "    Dim FV As Float", "    Dim XV As Double", "    Dim QV As XV.Qword",
                           "    Dim SV As Byte",  "    BV = $A5",         "    WV = $1234",
                           "    DV = $12345678",  "    FV = 1.5",         "    XV = 0",
                           "    SV = $0F",        "    Toggle BV",        "    Toggle WV",
                           "    Toggle DV",       "    Toggle FV",        "    Toggle QV",
                           "    Toggle SV.1",     "    Toggle WV.9",      "    Toggle DV.20"};
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.byte("BV"), 0x5Au);
        EXPECT_EQ(run.word("WV"), 0xEFCBu);
        EXPECT_EQ(run.dword("DV"), 0xEDDBA987u);
        EXPECT_EQ(run.dword("FV"), ~0x3FC00000u);
        const std::uint32_t x = run.address("XV");
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(run.ram(x + i), 0xFFu) << i;
        EXPECT_EQ(run.byte("SV"), 0x0Du);
    }
}

} // namespace
