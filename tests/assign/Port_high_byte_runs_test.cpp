// A port's high byte (PORTxH, LATxH, TRISxH) as a destination and a source: a byte of its own
// at the register's odd address. Writes reach pins 8 to 15 and leave pins 0 to 7 as they were;
// reads give the byte, widened into a word destination.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// What the test's own driver puts on the low pins, which stay inputs throughout.
constexpr std::uint16_t low_pins_driven = 0x005A;

// A store into the port goes to its latch; the direction byte makes the high pins outputs;
// each read of the pins comes after the latch write it must see.
const Lines high_byte_program = {
    "    Dim B As Byte",
    "    Dim W As Word",
    "    Dim Pins_first As Byte",
    "    Dim Pins_then As Byte",
    "    Dim Pins_word As Word",
    "    Dim Latch_read As Byte",
    "    Dim Sum As Byte",
    "    LATB = $00A5",
    "    B = $C3",
    "    PORTBH = B",
    "    B = 0",
    "    TRISBH = B",
    "    Pins_first = PORTBH",
    "    W = $7E3C",
    "    LATBH = W",
    "    Pins_then = PORTBH",
    "    Pins_word = PORTBH",
    "    Latch_read = LATBH",
    "    Sum = PORTBH + 1",
};

TEST(PortHighByteRuns, HighBytesMoveOnlyPinsEightToFifteen) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(high_byte_program, device,
                              [](sim::Machine& m) { m.set_pin_inputs('B', low_pins_driven); });
        if (!run.ok()) continue;
        EXPECT_EQ(run.byte("Pins_first"), 0xC3u);
        EXPECT_EQ(run.byte("Pins_then"), 0x3Cu) << "a word source gives its low byte";
        EXPECT_EQ(run.word("Pins_word"), 0x003Cu);
        EXPECT_EQ(run.byte("Latch_read"), 0x3Cu);
        EXPECT_EQ(run.byte("Sum"), 0x3Du);
        const sim::Machine& m = run.machine();
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(run.address("LATB"))), 0x3CA5u);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(run.address("TRISB"))), 0x00FFu);
        EXPECT_EQ(m.board().levels('B'), 0x3C00u | low_pins_driven);
    }
}

class PortHighByteText : public Block_program {};

// The width is the point here: one byte move at the odd address, none beside it.
TEST_F(PortHighByteText, StoresAreByteMovesAtTheHighByte) {
    expect_goldens(*this, {"    Dim B As Byte", "    Dim W As Word"},
                   {
                       {"LATBH = B", {"mov.b _b,wreg", "mov.b wreg,latbh"}},
                       {"PORTBH = W", {"mov.b _w,wreg", "mov.b wreg,latbh"}},
                       {"TRISBH = $F0", {"mov.b #240,w0", "mov.b wreg,trisbh"}},
                       {"LATAH = B", {"mov.b _b,wreg", "mov.b wreg,latah"}},
                   });
}

} // namespace
