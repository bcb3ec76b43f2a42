// The double operations through the whole tool chain: #ENABLE writes them without a double
// statement, an ASM block calls each entry (and the remainder core in its truncating mode, as
// __fmodl does), and each result is the host's, at both optimiser levels.

#include "support/Compile_and_run.h"
#include "support/Double_remainder_model.h"
#include "support/Fp_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Bit patterns rather than values are passed around, so signed zeros and last-place differences
// stay visible; bits(1.5) is 0x3FF8000000000000.
std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The label is both the symbol the ASM block calls and the name shown on failure. The reference
// takes the same two bit patterns and gives the expected one.
struct Call {
    const char* label;
    std::uint64_t a, b;
    std::uint64_t (*reference)(std::uint64_t, std::uint64_t);
};

// A call's index fixes its slot in Results. program() and the test both walk this one table, so a
// new row needs no other change unless its entry takes a stack argument.
const std::vector<Call>& calls() {
    // The rows pick rounding edges: 1 + 2^-53 is a tie that goes to even, 1.0; 1 - (1 - 2^-53)
    // cancels down to 2^-53; 4.5 by 3 has quotient 1.5, a tie taken to 2, leaving -1.5. The
    // largest finite value by the smallest subnormal gives the widest exponent gap.
    static const std::vector<Call> all = {
        {"___adddf3", bits(1.5), bits(-2.25), reference_dadd},
        {"___adddf3", bits(1.0), bits(std::ldexp(1.0, -53)), reference_dadd},
        {"___subdf3", bits(1.0), bits(1.0 - std::ldexp(1.0, -53)), reference_dsub},
        {"___muldf3", bits(1.0 + std::ldexp(1.0, -52)), bits(1.0 + std::ldexp(1.0, -52)),
         reference_dmul},
        {"___divdf3", bits(1.0), bits(3.0), reference_ddiv},
        {"___moddf3", bits(4.5), bits(3.0), reference_dremainder},
        {"___moddf3", bits(1.6), bits(3.0), reference_dremainder},
        {"___moddf3", 0x7FEFFFFFFFFFFFFF, 0x0000000000000001, reference_dremainder},
        {"__dmodrem", bits(-4.5), bits(3.0), reference_dfmod}, // the mode word 0
    };
    return all;
}

// Word 0 is the least significant. The shift binds tighter than the mask, so word 3 of 1.5 yields
// "#16376", which is 0x3FF8.
std::string immediate(std::uint64_t value, int word) {
    return "#" + std::to_string(value >> (16 * word) & 0xFFFF);
}

// w8 and _FP_FLAGS are seeded before the first call and read back only after the table has run, so
// a change made by any call in between shows up.
std::vector<std::string> program(int optimiser_level) {
    std::vector<std::string> lines = {
        "    Declare Optimiser_Level = " + std::to_string(optimiser_level),
        // The nearest remainder takes 130 bytes of stack, more than the default 120.
        "    Declare Stack_Size = 100",
        "    #ENABLE DOUBLE_ADD, DOUBLE_SUBTRACT, DOUBLE_MULTIPLY, DOUBLE_DIVIDE, DOUBLE_MODREM",
        "    Dim Results[" + std::to_string(4 * calls().size()) + "] As Word",
        "    Dim Kept As Word", "    Dim Flags As Word", "    Dim Untouched As Word", "    Asm",
        "        mov #0x1234, w8", "        mov #0x5A5A, w0", "        mov w0, _FP_FLAGS"};
    for (std::size_t i = 0; i < calls().size(); ++i) {
        const Call& call = calls()[i];
        for (int word = 0; word < 4; ++word) {
            // The first operand goes in w0 to w3 and the second in w4 to w7, low word first. Both
            // are reloaded for every call, since the previous result came back in w0 to w3.
            lines.push_back("        mov " + immediate(call.a, word) + ", w" +
                            std::to_string(word));
            lines.push_back("        mov " + immediate(call.b, word) + ", w" +
                            std::to_string(word + 4));
        }
        // The mode word is pushed as a zero and dropped by the caller afterwards; without the dec2
        // the stack would stay two bytes higher.
        if (std::string(call.label) == "__dmodrem")
            lines.insert(lines.end(), {"        clr [w15++]", "        call __dmodrem",
                                       "        dec2 w15, w15"});
        else
            lines.push_back(std::string("        call ") + call.label);
        // Offsets are in bytes, eight per call: call 2 fills Results+16 to Results+22.
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                            std::to_string(8 * i + 2 * word));
    }
    // The nearest remainder leaves _FP_FLAGS alone; the truncating one by zero stores 33.
    lines.insert(lines.end(),
                 {"        mov _FP_FLAGS, w0", "        mov w0, Untouched",
                  "        mov #0x3FF0, w3", "        clr w2", "        clr w1", "        clr w0",
                  "        mul.uu w4, #0, w4", "        mul.uu w6, #0, w6", "        clr [w15++]",
                  "        call __dmodrem", "        dec2 w15, w15", "        mov _FP_FLAGS, w0",
                  "        mov w0, Flags", "        mov w8, Kept", "    EndAsm", "    Stop"});
    return lines;
}

TEST(Double_operations_program,
     every_enabled_entry_runs_from_an_asm_block_at_both_optimiser_levels) {
    // ASSERT leaves the whole test, so a failed build or a bad stop at level 0 means level 2 is
    // not run.
    for (int level : {0, 2}) {
        const Compiled_run r = compile_and_run(program(level), "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // The program's final Stop is expected to end in a self-loop; any other kind means the
        // results may be incomplete.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop)
            << "level " << level << " trap " << sim::trap_name(r.stop.trap) << " at " << r.stop.pc;
        const sim::Machine& m = r.state();
        const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
        for (std::size_t i = 0; i < calls().size(); ++i) {
            const Call& call = calls()[i];
            std::uint64_t got = 0;
            // Starting at the high word lets each shift make room for the next lower one,
            // rebuilding the 64-bit pattern.
            for (int word = 3; word >= 0; --word)
                got =
                    got << 16 | m.peek_word(static_cast<std::uint16_t>(results + 8 * i + 2 * word));
            EXPECT_EQ(hex64(got), hex64(call.reference(call.a, call.b)))
                << call.label << " " << hex64(call.a) << ", " << hex64(call.b) << " level "
                << level;
        }
        // Read before the division by zero, so the seed must have survived every call in the
        // table, the truncating one included.
        EXPECT_EQ(m.ram_word("Untouched"), 0x5A5A) << "level " << level;
        EXPECT_EQ(m.ram_word("Flags"), 33) << "level " << level;
        // w8 is callee-saved, and it is stored after the last call, so this covers the by-zero
        // call too.
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace
