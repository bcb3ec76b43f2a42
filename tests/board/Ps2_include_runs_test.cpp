// The project's PS/2 include texts on the simulated board, against the PS/2 device model: a
// program calls KEYBOARD_IN or MOUSE_IN in a loop into arrays while the model sends a script of
// frames; the arrays must hold what a C++ reading of the include's header gives for them, at
// each crystal, with the device clocking at the slowest, a middle and the fastest rate the
// standard allows, no breach of the protocol recorded and no other pin touched.

#include "support/Compile_and_run.h"
#include "support/Ps2_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Board_case {
    const char* device;
    const char* xtal;
    ps2_device::Wiring keyboard;
    ps2_device::Wiring mouse;
    double clock_half_us; // the device's clock: 10 kHz, 12.5 kHz and 16.7 kHz
};

const Board_case boards[] = {
    {"24FJ64GA002", "8", {}, {{'B', 14}, {'B', 15}}, 50},
    {"24HJ128GP502", "32", {{'B', 4}, {'A', 4}}, {{'B', 9}, {'B', 8}}, 40},
    {"33FJ128GP802", "80", {{'B', 13}, {'B', 12}}, {}, 30},
};

ps2_device::Timing timing_of(const Board_case& b) {
    ps2_device::Timing timing;
    timing.clock_half_us = b.clock_half_us;
    return timing;
}

std::string pin_text(sim::Pin pin) {
    return std::string("PORT") + pin.port + "." + std::to_string(pin.bit);
}

// The program's start: the crystal and the device's two pins.
Lines program_start(const Board_case& b, const std::string& setting,
                    const ps2_device::Wiring& wiring) {
    return {"    Declare Xtal = " + std::string(b.xtal),
            "    Declare " + setting + "_Clk_Pin " + pin_text(wiring.clk),
            "    Declare " + setting + "_Dta_Pin " + pin_text(wiring.data)};
}

std::uint8_t byte_at(const sim::Machine& m, const std::string& array, std::size_t k) {
    return m.peek_byte(static_cast<std::uint16_t>(m.symbol(array).value_or(0) + k));
}

// No line but the device's two changed, and no other pin's latch or direction did.
void expect_only_own_pins(const sim::Machine& m, const ps2_device::Wiring& w) {
    for (const sim::Level_event& e : m.board().level_events()) {
        const sim::Pin pin{e.port, e.bit};
        EXPECT_TRUE(pin == w.clk || pin == w.data)
            << "R" << e.port << int(e.bit) << " changed at cycle " << e.cycle;
    }
    for (char port : {'A', 'B'}) {
        std::uint16_t own = 0;
        for (sim::Pin pin : {w.clk, w.data})
            if (pin.port == port) own = static_cast<std::uint16_t>(own | 1u << pin.bit);
        const std::uint16_t tris = m.peek_word(port == 'A' ? 0x02C0 : 0x02C8);
        const std::uint16_t lat = m.peek_word(port == 'A' ? 0x02C4 : 0x02CC);
        EXPECT_EQ(tris | own, 0xFFFF) << "TRIS" << port;
        EXPECT_EQ(lat & ~own & 0xFFFF, 0) << "LAT" << port;
    }
}

// What KEYBOARD_IN gives for a text typed: each character itself (Enter as 13).
std::string every_key() {
    std::string text;
    for (char c = ' '; c <= '~'; ++c) text += c;
    return text + "\r\b\t\x1B";
}

} // namespace

// Every key with a character, shifted and not; caps lock turning the letters' case; the keypad
// keys, extended ones among them; a frame with bad parity dropped, the next key returned; a
// call with no key coming gives 0 after the time-out.
TEST(Ps2_include_runs, KeyboardInGivesTheCharactersOfTheKeysTyped) {
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal + ", clock half " +
                     std::to_string(b.clock_half_us) + " us");
        ps2_device::Ps2_device kb(ps2_device::Kind::keyboard, b.keyboard, timing_of(b));
        std::string expected = every_key();
        double t = ps2_device::type(kb, 5000, expected, 200);
        // Caps lock on: letters turn, shift turns them back, digits stay; then off again.
        for (std::uint8_t byte : {0x58, 0xF0, 0x58}) kb.send(t += 200, byte);
        t = ps2_device::type(kb, t + 200, "aZ1!", 200);
        expected += "Az1!";
        for (std::uint8_t byte : {0x58, 0xF0, 0x58}) kb.send(t += 200, byte);
        // The keypad: 0, 9 and * plain; / and Enter after the extended prefix; an arrow key
        // (extended, no character) passed over.
        for (std::uint8_t byte :
             {0x70, 0xF0, 0x70, 0x7D, 0xF0, 0x7D, 0x7C, 0xF0, 0x7C, 0xE0, 0x4A, 0xE0,
              0xF0, 0x4A, 0xE0, 0x75, 0xE0, 0xF0, 0x75, 0xE0, 0x5A, 0xE0, 0xF0, 0x5A})
            kb.send(t += 200, byte);
        expected += "09*/\r";
        // An 'a' whose make code comes with bad parity, then a 'q'.
        kb.send(t += 200, 0x1C, true);
        kb.send(t += 200, 0xF0);
        kb.send(t += 200, 0x1C);
        t = ps2_device::type(kb, t + 200, "q", 200);
        expected += "q";
        const std::size_t calls = expected.size() + 1;

        Lines p = program_start(b, "Keyboard", b.keyboard);
        p.insert(p.end(), {"    Include \"ps2_keyboard.inc\"", "    Dim K As Word",
                           "    Dim Keys[" + std::to_string(calls) + "] As Byte",
                           "    For K = 0 To " + std::to_string(calls - 1),
                           "        Keys[K] = KEYBOARD_IN", "    Next", "    Stop"});
        const Compiled_run run = compile_and_run(p, b.device, {.max_cycles = 400'000'000},
                                                 [&](sim::Machine& m) { kb.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        std::string got;
        for (std::size_t k = 0; k + 1 < calls; ++k) got += static_cast<char>(byte_at(m, "Keys", k));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(byte_at(m, "Keys", calls - 1), 0) << "no key: the time-out's 0";
        EXPECT_EQ(kb.pending(), 0u);
        EXPECT_EQ(kb.violation_report(), "");
        for (const ps2_device::Sent& s : kb.sent()) EXPECT_TRUE(s.completed) << "cycle " << s.cycle;
        expect_only_own_pins(m, b.keyboard);
    }
}

// Streaming enabled with $F4 on first use, then packets with each button and signed
// movements: the first byte in the result, the movements in Mouse_X and Mouse_Y; a call that
// finds no packet gives 0 (and 0 movements) and enables streaming again at the next call.
TEST(Ps2_include_runs, MouseInGivesThePacketsTheMouseSends) {
    struct Packet {
        int buttons, dx, dy;
    };
    const std::vector<Packet> packets = {{0, 0, 0},      {1, 1, -1},     {2, -1, 1},
                                         {4, 127, -128}, {3, -128, 127}, {5, 255, -256},
                                         {7, -2, 100},   {6, 64, -64}};
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal + ", clock half " +
                     std::to_string(b.clock_half_us) + " us");
        ps2_device::Ps2_device mouse(ps2_device::Kind::mouse, b.mouse, timing_of(b));
        // Half of the packets before the pause that ends in a call with none, half after it.
        for (std::size_t k = 0; k < packets.size(); ++k)
            mouse.send_packet(k < packets.size() / 2 ? 5000 : 100000, packets[k].buttons,
                              packets[k].dx, packets[k].dy);
        const std::size_t calls = packets.size() + 2;
        const std::string n = std::to_string(calls);
        Lines p = program_start(b, "Mouse", b.mouse);
        p.insert(p.end(),
                 {"    Include \"ps2_mouse.inc\"", "    Dim K As Word",
                  "    Dim Bs[" + n + "] As Byte", "    Dim Xs[" + n + "] As Byte",
                  "    Dim Ys[" + n + "] As Byte", "    For K = 0 To " + std::to_string(calls - 1),
                  "        Bs[K] = MOUSE_IN", "        Xs[K] = Mouse_X", "        Ys[K] = Mouse_Y",
                  "    Next", "    Stop"});
        const Compiled_run run = compile_and_run(p, b.device, {.max_cycles = 400'000'000},
                                                 [&](sim::Machine& m) { mouse.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        std::size_t k = 0;
        for (std::size_t call = 0; call < calls; ++call) {
            SCOPED_TRACE("call " + std::to_string(call));
            const bool none = call == packets.size() / 2 || call == calls - 1;
            const Packet pk = none ? Packet{} : packets[k++];
            EXPECT_EQ(byte_at(m, "Bs", call),
                      none ? 0 : ps2_device::Ps2_device::packet_status(pk.buttons, pk.dx, pk.dy));
            EXPECT_EQ(byte_at(m, "Xs", call), pk.dx & 0xFF);
            EXPECT_EQ(byte_at(m, "Ys", call), pk.dy & 0xFF);
        }
        // $F4 at the first call and at the call after the one that found no packet.
        EXPECT_EQ(mouse.received(), (std::vector<std::uint8_t>{0xF4, 0xF4}));
        EXPECT_TRUE(mouse.streaming());
        EXPECT_EQ(mouse.violation_report(), "");
        expect_only_own_pins(m, b.mouse);
    }
}

// The model itself against a host written to break the rules: the clock driven high, an
// inhibit of 50 us before a request to send, and the data line held low through the device's
// clocks (a stop bit of 0 and a byte of 0 with even parity).
TEST(Ps2_include_runs, TheModelRecordsAHostThatBreaksTheRules) {
    using V = ps2_device::Violation_kind;
    ps2_device::Ps2_device kb(ps2_device::Kind::keyboard, {{'B', 4}, {'B', 5}});
    const Lines p = {"    Declare Xtal = 8",
                     "    Asm",
                     "    Bset LATB,#4",
                     "    Bclr TRISB,#4",
                     "    Repeat #39",
                     "    Nop",
                     "    Bclr LATB,#4",
                     "    Repeat #199",
                     "    Nop",
                     "    Bclr LATB,#5",
                     "    Bclr TRISB,#5",
                     "    Bset TRISB,#4",
                     "    Mov.w #10,W1",
                     "1:",
                     "    Repeat #399",
                     "    Nop",
                     "    Dec.w W1,W1",
                     "    Bra NZ,1b",
                     "    Bset TRISB,#5",
                     "    EndAsm",
                     "    Stop"};
    const Compiled_run run = compile_and_run(p, "24FJ64GA002", {.max_cycles = 1'000'000},
                                             [&](sim::Machine& m) { kb.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    std::vector<V> kinds;
    for (const ps2_device::Violation& v : kb.violations()) kinds.push_back(v.kind);
    EXPECT_EQ(kinds, (std::vector<V>{V::drove_high, V::short_inhibit, V::stop_bit, V::parity}))
        << kb.violation_report();
    EXPECT_EQ(kb.received(), (std::vector<std::uint8_t>{0x00}));
}
