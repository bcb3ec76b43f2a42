// The double comparison entries, their kernel and the classifier against the host. Every entry
// gives W0 = -1, 0 or 1 by the relation with the flags of W0 against 0; a NaN operand gives
// -1 from ___gtdf2 and ___gedf2 and a positive value from the others, so that every ordered
// relation and equality are false for it and inequality true. The blocks a comparison writes,
// with a suppressed entry among them.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "support/Double_compare_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_relations.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace {

// Alone this is the pattern of -0.0. ORed into a pattern it makes the value negative, and XORed it
// flips the sign, which is how the pairs of a value and its negation are built.
constexpr std::uint64_t sign_bit = 0x8000000000000000u;

// The patterns become doubles without any change of bits, so the host's own rules apply: the two
// zeros are equal, and with a NaN operand eq, lt, le, gt and ge are false while ne is true.
bool holds(Relation relation, std::uint64_t a, std::uint64_t b) {
    return relation_holds(relation, std::bit_cast<double>(a), std::bit_cast<double>(b));
}

struct Entry {
    const char* label;
    std::vector<Relation> relations; // what the callers decide through it
    bool unordered_negative;         // -1 for a NaN, else a positive value
};
// ___nedf2 is checked for both eq and ne, the others for the one relation they are named for. The
// last column follows the word the entry pushes before the kernel runs: -1 for ___gtdf2 and
// ___gedf2, the halved stack pointer for the rest.
const Entry entries[] = {
    {"___nedf2", {Relation::eq, Relation::ne}, false},
    {"___eqdf2", {Relation::eq}, false},
    {"___ltdf2", {Relation::lt}, false},
    {"___ledf2", {Relation::le}, false},
    {"___gtdf2", {Relation::gt}, true},
    {"___gedf2", {Relation::ge}, true},
};

std::vector<std::string> entry_labels() {
    std::vector<std::string> labels;
    for (const Entry& e : entries) labels.emplace_back(e.label);
    return labels;
}

// Word 0 is the least significant, so word(0x3FF0000000000000, 3) is 0x3FF0. n must stay within 0
// to 3, since a shift by 64 or more is undefined.
std::uint16_t word(std::uint64_t x, int n) { return static_cast<std::uint16_t>(x >> (16 * n)); }

// What is wrong with one call's W0, its flags and the operands it hands back (W1 to W3 B's upper
// words, W4 to W7 A); empty when all hold.
std::string fault_of(const Entry& e, std::uint64_t a, std::uint64_t b, const Fp_call_result& r) {
    // Starting from the runner's own contract fault lets one string carry both kinds of finding,
    // and the caller needs to test just this for emptiness.
    std::string fault = r.contract_fault;
    // W0 is read as signed, so 0xFFFF counts as -1 in the tests below.
    const auto w0 = static_cast<std::int16_t>(r.w[0]);
    const bool unordered = is_double_nan(a) || is_double_nan(b);
    // For a NaN the positive answer is not compared with a fixed number, because it is derived
    // from the stack pointer and changes with the depth of the call. The -1 is a constant and is
    // matched exactly.
    if (unordered) {
        if (e.unordered_negative ? w0 != -1 : w0 <= 0)
            fault += " unordered W0 " + std::to_string(w0) + ";";
    } else if (w0 != model_dcompare(a, b, 0)) {
        fault += " W0 " + std::to_string(w0) + ";";
    }
    // This also runs for NaN operands, so the flags left by the unordered word must make the
    // relation false, or true for ne, just as the host does.
    for (Relation relation : e.relations)
        if (relation_from_flags(relation, r) != holds(relation, a, b))
            fault += " relation " + std::to_string(static_cast<int>(relation)) + " from the flags;";
    // Checking starts at W1 because W0 now holds the result. A arrives in W0 to W3 and B in W4 to
    // W7, so the operands come back with their places exchanged.
    for (int n = 1; n < 4; ++n)
        if (r.w[n] != word(b, n)) fault += " W" + std::to_string(n) + " not B's word;";
    for (int n = 0; n < 4; ++n)
        if (r.w[4 + n] != word(a, n)) fault += " W" + std::to_string(4 + n) + " not A's word;";
    return fault;
}

// The edge pairs come first, then 400 pairs of each of four shapes from seeds 6901 to 6904, then
// the 200 patterns below from seed 6905. Fixed seeds make a failing pair come up again on the next
// run.
std::vector<Fp_double_pair> compare_pairs() {
    std::vector<Fp_double_pair> pairs = double_edge_pairs();
    std::uint32_t seed = 6900;
    for (Fp_shape shape : {Fp_shape::uniform, Fp_shape::neighbours, Fp_shape::close_exponents,
                           Fp_shape::near_underflow}) {
        const std::vector<Fp_double_pair> more = seeded_double_pairs(++seed, 400, shape);
        pairs.insert(pairs.end(), more.begin(), more.end());
    }
    // A pattern against itself and against its negation.
    std::mt19937_64 random(++seed);
    // Two independent random patterns are hardly ever equal, so equality needs pairs made on
    // purpose. The second pair differs in the sign bit alone, leaving the sign to decide the
    // order.
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t a = random();
        pairs.emplace_back(a, a);
        pairs.emplace_back(a, a ^ sign_bit);
    }
    return pairs;
}

TEST(Double_compare_routines, every_entry_agrees_with_the_host_relation) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(entry_labels());
    int failures = 0;
    for (const auto& [a, b] : compare_pairs())
        for (const Entry& e : entries) {
            const Fp_call_result r = runner.call(e.label, double_args(a, b));
            const std::string fault = fault_of(e, a, b, r);
            // The counter moves only when there is a fault, and the first 19 are printed. Counting
            // goes on after that, so the final check still reports the full number of failures.
            if (!fault.empty() && ++failures < 20)
                ADD_FAILURE() << e.label << " " << hex64(a) << " " << hex64(b) << ":" << fault;
        }
    EXPECT_EQ(failures, 0);
}

TEST(Double_compare_routines, the_parts_rows) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(entry_labels());
    constexpr std::uint64_t infinity = 0x7FF0000000000000u;
    constexpr std::uint64_t largest = 0x7FEFFFFFFFFFFFFFu;
    constexpr std::uint64_t quiet_nan = 0x7FF8000000000000u;
    struct Row {
        std::uint64_t a, b;
        // The value 2 is a marker within this table, not a W0 to expect: it selects the check by
        // unordered_negative, as the entries answer a NaN differently.
        std::int16_t result; // 2 for unordered
    };
    // These results are written out by hand and so do not depend on the model. They cover zeros of
    // either sign, the infinities, the smallest subnormals (patterns 1 and 1 with the sign), two
    // negatives whose magnitudes order the other way round, and NaNs on either side, including one
    // compared with itself.
    const Row rows[] = {
        {0, sign_bit, 0},
        {sign_bit, 0, 0},
        {infinity | sign_bit, largest | sign_bit, -1},
        {infinity, infinity, 0},
        {1, 0, 1},
        {1 | sign_bit, sign_bit, -1},
        {0xBFF0000000000000u, 0xC000000000000000u, 1}, // -1 against -2
        {quiet_nan, 0x3FF0000000000000u, 2},
        {0x3FF0000000000000u, 0xFFF0000000000001u, 2},
        {quiet_nan | sign_bit, quiet_nan | sign_bit, 2},
        {0x7FF0000000000001u, 0x7FF0000000000001u, 2},
    };
    for (const Row& row : rows)
        for (const Entry& e : entries) {
            const Fp_call_result r = runner.call(e.label, double_args(row.a, row.b));
            const auto w0 = static_cast<std::int16_t>(r.w[0]);
            SCOPED_TRACE(std::string(e.label) + " " + hex64(row.a) + " " + hex64(row.b));
            if (row.result == 2)
                EXPECT_TRUE(e.unordered_negative ? w0 == -1 : w0 > 0) << w0;
            else
                EXPECT_EQ(w0, row.result);
            expect_contract_held(r, e.label);
        }
}

// The entries run from any stack depth: the kernel finds the unordered word the entry pushed,
// and the halved stack pointer stays positive up to the top of RAM.
TEST(Double_compare_routines, the_unordered_word_is_found_at_every_stack_depth) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(entry_labels());
    sim::Machine& m = runner.machine();
    constexpr std::uint64_t one = 0x3FF0000000000000u;
    constexpr std::uint64_t nan = 0xFFF4000000000123u;
    for (std::uint16_t sp : {std::uint16_t{0x0802}, std::uint16_t{0x0A3E}, std::uint16_t{0x1F00},
                             std::uint16_t{0x27C0}})
        for (const Entry& e : entries)
            for (const auto& [a, b] : {Fp_double_pair{nan, one}, Fp_double_pair{one, nan},
                                       Fp_double_pair{one, 0x4000000000000000u}}) {
                SCOPED_TRACE(std::string(e.label) + " SP " + hex32(sp) + " " + hex64(a) + " " +
                             hex64(b));
                std::array<std::uint16_t, 16> before{};
                // Each register gets a different filler that also varies with the stack pointer.
                // The operands then replace W0 to W7, so W8 to W14 keep the filler as canaries,
                // and W15 is set last to the depth under test.
                for (int n = 0; n < 15; ++n)
                    before[n] = static_cast<std::uint16_t>(0x9C35u * (n + 1) ^ sp);
                for (int n = 0; n < 4; ++n) {
                    before[n] = word(a, n);
                    before[4 + n] = word(b, n);
                }
                before[15] = sp;
                for (int n = 0; n < 16; ++n) m.set_w(n, before[n]);
                // What lies around the stack is neither -1 nor the halved stack pointer.
                for (int k = -16; k < 32; ++k)
                    m.poke_word(static_cast<std::uint16_t>(sp + 2 * k),
                                static_cast<std::uint16_t>(0x8001u + 0x0203u * (k + 16)));
                m.set_pc(*m.symbol("__fp_call_" + std::string(e.label)));
                sim::Run_limits limits;
                // The limit is counted from the machine's present cycle count, because the same
                // machine is run again for each combination.
                limits.max_cycles = m.cycles() + 10000;
                limits.stop_on_trap = true;
                // The call stub ends in a jump to itself, so any other stop means the routine
                // trapped or did not come back in time.
                ASSERT_EQ(m.run(limits).kind, sim::Stop_kind::self_loop);
                // The words poked around the stack run from 0x8001 to 0xDE8E. They are negative
                // but never -1, so a kernel that took its unordered word from the wrong slot would
                // return something that fits neither expectation.
                const auto w0 = static_cast<std::int16_t>(m.w(0));
                // The call pushes a two-word return address before the entry halves W15, hence sp
                // + 4. From 0x0802 the pushed word is 0x0806 >> 1 = 0x0403. The last pair is 1
                // against 2, which is ordered and gives -1 from each entry.
                if (is_double_nan(a) || is_double_nan(b))
                    EXPECT_EQ(w0, e.unordered_negative ? -1 : (sp + 4) >> 1);
                else
                    EXPECT_EQ(w0, -1);
                // W15 is included, so this also shows that the entry dropped the word it pushed
                // and the stack is balanced again.
                for (int n = 8; n < 16; ++n) EXPECT_EQ(m.w(n), before[n]) << "W" << n;
            }
}

TEST(Double_compare_routines, dtype_classifies_and_keeps_w0_to_w3) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({"__dtype"});
    std::vector<std::uint64_t> values = double_edge_values();
    // Exponent fields 0 and 0x7FF with one fraction bit in each word, and random patterns.
    for (int bit = 0; bit < 52; bit += 5)
        for (std::uint64_t field : {std::uint64_t{0}, std::uint64_t{0x7FF}})
            for (std::uint64_t sign : {std::uint64_t{0}, sign_bit})
                values.push_back(sign | field << 52 | std::uint64_t{1} << bit);
    std::mt19937_64 random(6911);
    // A random pattern seldom has an exponent field of all zeros or all ones, so each one is also
    // forced into both, giving three values a round.
    for (int i = 0; i < 600; ++i) {
        const std::uint64_t x = random();
        values.push_back(x);
        values.push_back(x & 0x800FFFFFFFFFFFFFu);       // subnormal
        values.push_back(x | 0x7FF0000000000000u);       // NaN, or an infinity
    }
    int failures = 0;
    for (std::uint64_t x : values) {
        const Fp_call_result r = runner.call("__dtype", double_args(x));
        if ((r.w[4] != model_dtype(x) || !r.contract_fault.empty()) && ++failures < 20)
            ADD_FAILURE() << hex64(x) << ": W4 " << r.w[4] << r.contract_fault;
    }
    EXPECT_EQ(failures, 0);
    // A negative subnormal, an infinity and a negative NaN with their codes written out, as a
    // check that does not go through the model.
    const std::pair<std::uint64_t, std::uint16_t> parts_rows[] = {
        {0x8000000000000001u, 2}, {0x7FF0000000000000u, 4}, {0xFFF8000000000000u, 0x80}};
    for (const auto& [x, code] : parts_rows)
        EXPECT_EQ(runner.call("__dtype", double_args(x)).w[4], code) << hex64(x);
}

using Lines = std::vector<std::string>;

class Double_compare_blocks : public Library_fixture {};

// The block's lines from its first line up to the next block's ".global" line.
Lines block_from(const Lines& lines, const std::string& first) {
    Lines block;
    const auto found = std::find(lines.begin(), lines.end(), first);
    for (auto line = found; line != lines.end(); ++line) {
        // A block may open with several .global lines for entries that share its text, so a
        // .global line ends the block only when the line before it is not one. The block is never
        // empty here, since its first line was already added. If the first line is not found, the
        // result is empty.
        if (line != found && line->rfind(".global ", 0) == 0 && !block.back().starts_with(".global"))
            break;
        block.push_back(*line);
    }
    return block;
}

Lines global_names(const Lines& lines) {
    Lines names;
    for (const std::string& line : lines)
        if (line.rfind(".global ", 0) == 0) names.push_back(line.substr(8));
    return names;
}

TEST_F(Double_compare_blocks, a_comparison_writes_its_entry_text_the_kernel_and_the_classifier) {
    // Asking for ___gedf2 alone brings in ___gtdf2 too, because both labels stand on one text. The
    // dec2 that drops the pushed word changes the flags, so cp0 has to come after it for the
    // caller to see those of W0.
    const Lines lines = blocks_for({"___gedf2"});
    EXPECT_EQ(global_names(lines), (Lines{"___gtdf2", "___gedf2", "__dcompare", "__dtype"}));
    EXPECT_EQ(block_from(lines, ".global ___gtdf2"),
              (Lines{".global ___gtdf2", ".global ___gedf2", "___gtdf2:", "___gedf2:",
                     "    setm.w [w15++]", "    rcall __dcompare", "    dec2.w w15,w15",
                     "    cp0.w w0", "    return"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_compare_blocks, each_entry_text_pushes_its_unordered_word) {
    const Lines lines = blocks_for({"___nedf2", "___ltdf2"});
    // ___eqdf2 and ___ledf2 appear unasked because they share the text of ___ltdf2. ___nedf2 has a
    // block of its own with the same instructions.
    EXPECT_EQ(global_names(lines),
              (Lines{"___nedf2", "___eqdf2", "___ltdf2", "___ledf2", "__dcompare", "__dtype"}));
    EXPECT_EQ(block_from(lines, ".global ___nedf2"),
              (Lines{".global ___nedf2", "___nedf2:", "    lsr.w w15,[w15++]",
                     "    rcall __dcompare", "    dec2.w w15,w15", "    cp0.w w0", "    return"}));
    EXPECT_EQ(block_from(lines, ".global ___eqdf2"),
              (Lines{".global ___eqdf2", ".global ___ltdf2", ".global ___ledf2", "___eqdf2:",
                     "___ltdf2:", "___ledf2:", "    lsr.w w15,[w15++]", "    rcall __dcompare",
                     "    dec2.w w15,w15", "    cp0.w w0", "    return"}));
}

// The program supplies its own entry, which still calls the kernel.
TEST_F(Double_compare_blocks, a_suppressed_entry_still_requests_the_kernel) {
    suppress("___ltdf2");
    const Lines lines = blocks_for({"___ltdf2"});
    // Suppressing ___ltdf2 takes away the whole shared text, so ___eqdf2 and ___ledf2 are absent
    // as well.
    EXPECT_EQ(global_names(lines), (Lines{"__dcompare", "__dtype"}));
    EXPECT_TRUE(messages().empty());
}

} // namespace
