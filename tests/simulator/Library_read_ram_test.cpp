// The library's RAM-by-address reader, run alone: a table entry's kind word in W0 and its
// first word in W1 give the entry's value in W0.

#include "Sim_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Ram_address_routines.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The list is emptied first so that it holds this routine alone, and its text is copied out before
// the compile state is released. The equates go ahead of the routine that uses their names.
Lines routine_lines() {
    create_compile_state();
    library_lines.clear();
    write_read_ram_by_address_routine();
    // The register equates a compiled program has from the device's include file.
    Lines lines = {" .equ wreg0, 0x0000", " .equ wreg2h, 0x0005", " .equ sr, 0x0042"};
    lines.insert(lines.end(), library_lines.begin(), library_lines.end());
    release_compile_state();
    return lines;
}

// The low byte of the kind picks the reading: 0 gives the first word itself, 1 the zero-extended
// byte at that address, 2 or 4 the word there, and 0x80 + n bit n of that word as 0 or 1.
struct Read_case {
    const char* what;
    std::uint16_t kind;  // W0
    std::uint16_t first; // W1
    std::uint16_t value; // W0 after
};

TEST(SimLibrary, RamByAddressReaderGivesEachKindsValue) {
    // RAM from 0x1000: 0x5A 0x34 0x12 0x80 0x00 0xFF
    const Lines setup = {" mov #0x1000, w4",  " mov #0x5A, w5",    " mov.b w5, [w4++]",
                         " mov #0x34, w5",    " mov.b w5, [w4++]", " mov #0x12, w5",
                         " mov.b w5, [w4++]", " mov #0x80, w5",    " mov.b w5, [w4++]",
                         " mov #0x00, w5",    " mov.b w5, [w4++]", " mov #0xFF, w5",
                         " mov.b w5, [w4++]"};
    const Lines routines = routine_lines();
    // Words are low byte first: 0x1001 holds 0x34 and 0x1002 holds 0x12, so the word at 0x1001 is
    // 0x1234. Kind 0x82 there picks bit 2, which is 1, and kind 0x80 picks bit 0, which is 0.
    const Read_case cases[] = {
        {"a constant", 0, 1234, 1234},
        {"a constant, the kind's high byte aside", 0x0100, 65535, 65535},
        {"a byte beside a nonzero neighbour", 1, 0x1000, 0x005A},
        {"a byte at an odd address", 1, 0x1003, 0x0080},
        {"a word", 2, 0x1000, 0x345A},
        {"a word at an odd address", 2, 0x1001, 0x1234},
        {"a double's first word", 4, 0x1002, 0x8012},
        {"bit 2 set", 0x82, 0x1001, 1},
        {"bit 0 clear", 0x80, 0x1001, 0},
        {"bit 15 set", 0x8F, 0x1002, 1},
        {"bit 14 clear", 0x8E, 0x1002, 0},
        {"bit 8 of an odd address", 0x88, 0x1004, 1},
        {"bit 7 clear at an odd address", 0x87, 0x1004, 0},
    };
    for (const Read_case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines body = setup;
        // W2 and W3 get marker values before the call, so a routine that changes either without
        // restoring it shows up below.
        body.insert(body.end(), {" mov #" + std::to_string(c.kind) + ", w0",
                                 " mov #" + std::to_string(c.first) + ", w1", " mov #0x2222, w2",
                                 " mov #0x3333, w3", " call __read_ram__by_address__"});
        Asm_program p(body, routines);
        // A run that stops any other way ends the whole test here, since its registers would mean
        // nothing.
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(0), c.value);
        EXPECT_EQ(m.w(2), 0x2222) << "W2 is kept";
        EXPECT_EQ(m.w(3), 0x3333) << "W3 is kept";
        // W15 is the stack pointer; a push left behind would leave it above 0x800.
        EXPECT_EQ(m.w(15), 0x800);
    }
}

} // namespace
