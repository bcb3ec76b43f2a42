// The push button model on a program that only waits: the line's changes are the script's
// press and release, each followed by its bounce, at the cycles of the board's clock; a button
// to Vdd drives the line high and lets it float; a reset plays the script again.

#include "support/Asm_program.h"
#include "support/Button.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Change {
    std::uint64_t cycle;
    bool level;
    bool floating;
    friend bool operator==(const Change&, const Change&) = default;
};

std::vector<Change> changes_of(const sim::Machine& m, sim::Pin pin) {
    std::vector<Change> out;
    for (const sim::Level_event& e : m.board().level_events())
        if (e.port == pin.port && e.bit == pin.bit) out.push_back({e.cycle, e.level, e.floating});
    return out;
}

} // namespace

TEST(ButtonDevice, PressAndReleaseBounceThenSettle) {
    // About 40000 cycles: 10 ms at 4 MHz.
    Asm_program program(
        {" repeat #16382", " nop", " repeat #16382", " nop", " repeat #7000", " nop"});
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    const sim::Pin to_ground{'B', 10}, to_vdd{'B', 11};
    button::Button a(to_ground, button::Wiring::to_ground, {1000, 300});
    button::Button b(to_vdd, button::Wiring::to_vdd, {1000, 300});
    a.attach(m.board());
    b.attach(m.board());
    for (button::Button* k : {&a, &b}) {
        k->release_at(6000);
        k->press_at(2000);
        k->press_at(3000); // already pressed: nothing
    }
    // Closed at 2 ms, open again at 2.3, ... settled closed at 3 ms; the release the same way.
    const std::vector<button::Button::Edge> edges = {
        {8000, true},   {9200, false}, {10400, true},  {11600, false}, {12000, true},
        {24000, false}, {25200, true}, {26400, false}, {27600, true},  {28000, false}};
    ASSERT_EQ(a.edges().size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(a.edges()[i].cycle, edges[i].cycle) << i;
        EXPECT_EQ(a.edges()[i].closed, edges[i].closed) << i;
    }
    EXPECT_TRUE(a.closed_at(8000));
    EXPECT_FALSE(a.closed_at(9200));
    EXPECT_TRUE(a.closed_at(20000));
    EXPECT_FALSE(a.closed_at(30000));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first run" : "after a reset");
        ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
        std::vector<Change> low, high;
        for (const button::Button::Edge& e : edges) {
            low.push_back({e.cycle, !e.closed, false});
            high.push_back({e.cycle, e.closed, !e.closed});
        }
        EXPECT_EQ(changes_of(m, to_ground), low);
        EXPECT_EQ(changes_of(m, to_vdd), high);
    }
    EXPECT_TRUE(m.board().contentions().empty());
}

// A bounce is cut short by the next step of the script.
TEST(ButtonDevice, AShortPressEndsItsBounce) {
    Asm_program program({" nop"});
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    button::Button a({'A', 1}, button::Wiring::to_ground, {1000, 300});
    a.attach(m.board());
    a.press_at(1000);
    a.release_at(1400);
    const std::vector<std::pair<std::uint64_t, bool>> want = {
        {4000, true}, {5200, false}, {6800, true}, {8000, false}, {9200, true}, {9600, false}};
    ASSERT_EQ(a.edges().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(a.edges()[i].cycle, want[i].first) << i;
        EXPECT_EQ(a.edges()[i].closed, want[i].second) << i;
    }
}
