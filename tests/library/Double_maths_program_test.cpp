// The double square root, scaling, splitting, exponential, logarithms and power through the
// whole tool chain: #ENABLE writes them without a double maths statement, an ASM block calls
// each entry, and each result and _FP_FLAGS code is its model's, at both optimiser levels.

#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Tells program() what to load after the first operand, which takes w0 to w3: nothing, a 16-bit
// count in w4, the address of Exponent in w4, or a second double in w4 to w7.
enum class Second { none, count, exponent_word, double_value };

struct Call {
    const char* label;
    std::uint64_t a;
    Second second;
    std::uint64_t b; // the count (16 bits) or the second double
};

constexpr std::uint64_t tiny = 0x0000000000000001u;

// A row's index fixes where its answers go, Results+8*i and Codes+2*i, so program() and the checks
// must walk this one table in the same order. The array sizes follow its length: 17 rows give 68
// words of Results and 17 of Codes.
const std::vector<Call>& calls() {
    // The two hexadecimal __expl operands are adjacent doubles near 709.78, the logarithm of the
    // largest finite double, so they straddle the overflow bound. The count -1074 is held as its
    // 16-bit pattern, 64462.
    static const std::vector<Call> all = {
        {"__sqrtl", bits(2.0), Second::none, 0},
        {"__sqrtl", bits(-1.0), Second::none, 0},
        {"__sqrtl", tiny, Second::none, 0},
        {"__ldexpl", bits(1.0), Second::count, 32000},
        {"__ldexpl", bits(1.5), Second::count, static_cast<std::uint16_t>(-1074)},
        {"__frexpl", bits(-3.0), Second::exponent_word, 0},
        {"__expl", bits(1.0), Second::none, 0},
        {"__expl", 0x40862E42FEFA39EFu, Second::none, 0},
        {"__expl", 0x40862E42FEFA39F0u, Second::none, 0},
        {"__logl", bits(2.0), Second::none, 0},
        {"__logl", bits(-1.0), Second::none, 0},
        {"__log10l", bits(1000.0), Second::none, 0},
        {"__powl", bits(2.0), Second::double_value, bits(0.5)},
        {"__powl", bits(1.5), Second::double_value, bits(1100)},
        {"__powl", bits(-8.0), Second::double_value, bits(1.0 / 3)},
        {"__powl", tiny, Second::double_value, bits(-30)},
        {"__powl", bits(-2.0), Second::double_value, bits(3)},
    };
    return all;
}

struct Expected {
    std::uint64_t result;
    std::uint16_t flags; // as the call leaves _FP_FLAGS, set to 0x5A5A before it
    // Filled only for __frexpl, and compared only for rows marked exponent_word.
    std::int16_t exponent = 0;
};

// Picks the model by label. A label without a branch here would keep a zero result and the
// untouched flags value, so a new entry in calls() needs its own line.
Expected model_of(const Call& call) {
    std::uint16_t flags = 0;
    Expected e{};
    const std::string label = call.label;
    if (label == "__sqrtl") e.result = model_sqrtl(call.a, flags);
    // The cast restores the count's sign: 64462 becomes -1074 again.
    if (label == "__ldexpl")
        e.result = model_ldexpl(call.a, static_cast<std::int16_t>(call.b), flags);
    if (label == "__frexpl") {
        const Frexpl_model split = model_frexpl(call.a);
        e.result = split.fraction;
        e.exponent = split.exponent;
    }
    if (label == "__expl") e.result = model_expl(call.a, flags);
    if (label == "__logl") e.result = model_logl(call.a, flags);
    if (label == "__log10l") e.result = model_log10l(call.a, flags);
    if (label == "__powl") e.result = model_powl(call.a, call.b, flags);
    // A model that leaves its code at 0 means the routine stores nothing, so the preset 0x5A5A
    // must survive the call.
    e.flags = flags == 0 ? 0x5A5A : flags;
    return e;
}

std::string immediate(std::uint64_t value, int word) {
    // The shift binds tighter than the mask. For 1.5, 0x3FF8000000000000, word 3 gives "#16376"
    // and the other words "#0".
    return "#" + std::to_string(value >> (16 * word) & 0xFFFF);
}

std::vector<std::string> program(int optimiser_level) {
    const std::string count = std::to_string(calls().size());
    // w8 gets a marker before the first call and is copied to Kept after the last, which shows
    // whether the entries preserve it. Exponent starts at 0x7777, so a missing store by __frexpl
    // leaves that value to be compared.
    std::vector<std::string> lines = {
        "    Declare Optimiser_Level = " + std::to_string(optimiser_level),
        // The power takes 156 bytes of stack with its return address, more than the default.
        "    Declare Stack_Size = 200",
        "    #ENABLE DOUBLE_SQR, DOUBLE_EXP, DOUBLE_LOG, DOUBLE_LOG10, DOUBLE_POW",
        "    Dim Results[" + std::to_string(4 * calls().size()) + "] As Word",
        "    Dim Codes[" + count + "] As Word", "    Dim Exponent As Word", "    Dim Kept As Word",
        "    Asm", "        mov #0x1234, w8", "        mov #0x7777, w0",
        "        mov w0, Exponent"};
    for (std::size_t i = 0; i < calls().size(); ++i) {
        const Call& call = calls()[i];
        // Set again for each call, so one call's code can't pass for the next one's. It goes
        // through w0 and therefore has to come before the operand is loaded.
        lines.insert(lines.end(), {"        mov #0x5A5A, w0", "        mov w0, _FP_FLAGS"});
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov " + immediate(call.a, word) + ", w" +
                            std::to_string(word));
        if (call.second == Second::count)
            lines.push_back("        mov " + immediate(call.b, 0) + ", w4");
        if (call.second == Second::exponent_word) lines.push_back("        mov #Exponent, w4");
        if (call.second == Second::double_value)
            for (int word = 0; word < 4; ++word)
                lines.push_back("        mov " + immediate(call.b, word) + ", w" +
                                std::to_string(word + 4));
        lines.push_back(std::string("        call ") + call.label);
        // The result must be saved before the flags are read, because that read overwrites w0.
        // Offsets are in bytes: call 2, word 3 goes to Results+22.
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                            std::to_string(8 * i + 2 * word));
        lines.insert(lines.end(), {"        mov _FP_FLAGS, w0",
                                   "        mov w0, Codes+" + std::to_string(2 * i)});
    }
    lines.insert(lines.end(), {"        mov w8, Kept", "    EndAsm", "    Stop"});
    return lines;
}

TEST(Double_maths_program, every_enabled_entry_runs_from_an_asm_block_at_both_optimiser_levels) {
    for (int level : {0, 2}) {
        const Compiled_run r = compile_and_run(program(level), "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // The closing Stop is expected to end in a self-loop; another kind of stop ends the test
        // here, before memory is read.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop)
            << "level " << level << " trap " << sim::trap_name(r.stop.trap) << " at " << r.stop.pc;
        const sim::Machine& m = r.state();
        const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
        const std::uint32_t codes = m.symbol("Codes").value_or(0) & 0xFFFF;
        for (std::size_t i = 0; i < calls().size(); ++i) {
            const Call& call = calls()[i];
            const Expected expected = model_of(call);
            std::uint64_t got = 0;
            // Starts at the highest word, since the lowest is stored first, and shifts each one up
            // as the next comes in.
            for (int word = 3; word >= 0; --word)
                got =
                    got << 16 | m.peek_word(static_cast<std::uint16_t>(results + 8 * i + 2 * word));
            const std::string what = std::string(call.label) + " " + hex64(call.a) + ", " +
                                     hex64(call.b) + " level " + std::to_string(level);
            EXPECT_EQ(hex64(got), hex64(expected.result)) << what;
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(codes + 2 * i)), expected.flags)
                << what;
            // Exponent is read once the whole program has run, so it holds the last value stored;
            // a second __frexpl row with a different exponent would need its own word.
            if (call.second == Second::exponent_word) {
                EXPECT_EQ(static_cast<std::int16_t>(m.ram_word("Exponent")), expected.exponent)
                    << what;
            }
        }
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace
