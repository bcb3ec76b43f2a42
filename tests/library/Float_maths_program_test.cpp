// The float maths routines through the whole tool chain: #ENABLE writes the group without a
// maths statement, an ASM block calls every entry, and each result is its model's, at both
// optimiser levels.

#include "support/Compile_and_run.h"
#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a program that calls the float maths entries from one Asm block, runs it on the simulator
// and compares the stored results with the C++ models. The table from calls() drives both sides:
// program() turns its rows into register loads, a call and two stores, and the test walks the same
// rows to compute the expected bits. A row's index fixes its place in Results, so both loops must
// use the same order and the same four-byte step. The whole sequence is repeated for optimiser
// levels 0 and 2.
struct Call {
    const char* label;
    float x;
    float y; // the second operand of __powf and __atan2f
    std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint16_t&)> model;
};

// Fits a one-operand model to the common signature by dropping the second operand; the flags still
// reach the model.
std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint16_t&)>
unary(std::uint32_t (*model)(std::uint32_t, std::uint16_t&)) {
    return [model](std::uint32_t x, std::uint32_t, std::uint16_t& flags) { return model(x, flags); };
}
// For models that report no flags; the caller's flags word stays as it was.
std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint16_t&)>
plain(std::uint32_t (*model)(std::uint32_t)) {
    return [model](std::uint32_t x, std::uint32_t, std::uint16_t&) { return model(x); };
}

// Built once, on first use. A new row enlarges Results and gets its own slot without further
// changes, but its entry also has to be enabled in program().
const std::vector<Call>& calls() {
    static const std::vector<Call> all = {
        {"__sqrtf", 2.0f, 0, unary(model_sqrtf)},
        {"__logf", 10.0f, 0, unary(model_logf)},
        {"__log10f", 300.0f, 0, unary(model_log10f)},
        {"__expf", -1.25f, 0, unary(model_expf)},
        {"__powf", 1.7f, -3.3f, [](std::uint32_t x, std::uint32_t y, std::uint16_t& f) {
             return model_powf(x, y, f);
         }},
        {"__sinf", 3.0f, 0, [](std::uint32_t x, std::uint32_t, std::uint16_t& f) {
             return model_sincosf(x, false, f);
         }},
        {"__cosf", 0.75f, 0, [](std::uint32_t x, std::uint32_t, std::uint16_t& f) {
             return model_sincosf(x, true, f);
         }},
        {"__tanf", 1.0f, 0, unary(model_tanf)},
        {"__asinf", 0.75f, 0, [](std::uint32_t x, std::uint32_t, std::uint16_t& f) {
             return model_asinacosf(x, false, f);
         }},
        {"__acosf", -0.25f, 0, [](std::uint32_t x, std::uint32_t, std::uint16_t& f) {
             return model_asinacosf(x, true, f);
         }},
        {"__atanf", 2.0f, 0, unary(model_atanf)},
        {"__atan2f", -1.0f, -2.0f, [](std::uint32_t y, std::uint32_t x, std::uint16_t& f) {
             // The first operand is the ordinate, so the row's x field carries y: this is the
             // angle of the point (-2, -1).
             return model_atan2f(y, x, f);
         }},
        {"__floorf", -2.5f, 0, plain(model_floorf)},
        {"__ceilf", 2.25f, 0, plain(model_ceilf)},
        {"_float__rounding_", -2.5f, 0, plain(model_roundf)},
        {"__nearestf", 1.0000001f, 0, plain(model_nearestf)},
    };
    return all;
}

std::string immediate(std::uint32_t word) { return "#" + std::to_string(word & 0xFFFF); }

// W8 gets 0x1234 before the first call and is stored in Kept after the last, so a routine that
// fails to preserve it shows up there. Row i stores its low word at byte 4 * i and its high word
// at 4 * i + 2. _FP_FLAGS is cleared just before the closing square root, so Flags holds what that
// call alone raised, not leftovers from the rows.
std::vector<std::string> program(int optimiser_level) {
    std::vector<std::string> lines = {
        "    Declare Optimiser_Level = " + std::to_string(optimiser_level),
        "    #ENABLE FLOAT_SQR, FLOAT_LOG, FLOAT_LOG10, FLOAT_EXP, FLOAT_POW",
        "    #ENABLE FLOAT_SIN, FLOAT_COS, FLOAT_TAN, FLOAT_ASIN, FLOAT_ACOS, FLOAT_ATAN",
        "    #ENABLE FLOAT_ATAN2, FLOAT_FLOOR, FLOAT_CEIL, FLOAT_ROUND, FLOAT_NEAREST",
        "    Dim Results[" + std::to_string(2 * calls().size()) + "] As Word",
        "    Dim Kept As Word", "    Dim Flags As Word", "    Asm", "        mov #0x1234, w8"};
    for (std::size_t i = 0; i < calls().size(); ++i) {
        const Call& call = calls()[i];
        const std::uint32_t x = bits_of_float(call.x);
        const std::uint32_t y = bits_of_float(call.y);
        lines.insert(lines.end(), {"        mov " + immediate(x) + ", w0",
                                   "        mov " + immediate(x >> 16) + ", w1",
                                   "        mov " + immediate(y) + ", w2",
                                   "        mov " + immediate(y >> 16) + ", w3",
                                   std::string("        call ") + call.label,
                                   "        mov w0, Results+" + std::to_string(4 * i),
                                   "        mov w1, Results+" + std::to_string(4 * i + 2)});
    }
    // A domain error last: the square root of -1.
    lines.insert(lines.end(), {"        clr _FP_FLAGS", "        clr w0", "        mov #0xbf80, w1",
                               "        call __sqrtf", "        mov _FP_FLAGS, w0",
                               "        mov w0, Flags", "        mov w8, Kept", "    EndAsm",
                               "    Stop"});
    return lines;
}

TEST(Float_maths_program, every_entry_runs_from_an_asm_block_at_both_optimiser_levels) {
    for (int level : {0, 2}) {
        const Compiled_run r = compile_and_run(program(level), "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // Results are read only after the program has come to rest in its closing Stop; any other
        // end aborts the test.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << "level " << level;
        const sim::Machine& m = r.state();
        const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
        for (std::size_t i = 0; i < calls().size(); ++i) {
            const Call& call = calls()[i];
            // Gives the model somewhere to write; these flags are not compared, only the result
            // bits are.
            std::uint16_t flags = 0;
            const std::uint32_t expected =
                call.model(bits_of_float(call.x), bits_of_float(call.y), flags);
            const auto at = static_cast<std::uint16_t>(results + 4 * i);
            // The high word is widened before the shift so that a negative result stays unsigned:
            // -3.0 is stored as 0x0000 and 0xC040 and joins to 0xC0400000.
            const std::uint32_t got =
                m.peek_word(at) | static_cast<std::uint32_t>(m.peek_word(at + 2)) << 16;
            EXPECT_EQ(hex32(got), hex32(expected)) << call.label << " level " << level;
        }
        EXPECT_EQ(m.ram_word("Flags"), 33) << "level " << level;
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace
