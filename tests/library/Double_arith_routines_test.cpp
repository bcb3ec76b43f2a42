// ___adddf3, ___subdf3, ___muldf3 and ___divdf3 on the simulator, bit for bit against the
// host's IEEE arithmetic with the double NaN rule: the edge classes crossed, seeded patterns of
// every shape, the sums that come out negative, constructed ties with their neighbours, carries
// through all-ones significands and quotients near 1/3; and the blocks the library generator
// writes for them, with their late requests and the subtraction's fall-through.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "support/Compile_and_run.h"
#include "support/Fp_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// ___adddf3 is left out of the list because requiring ___subdf3 writes the addition as well, so
// all four labels can be called on this runner.
Fp_routine_runner& operations(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"___subdf3", "___muldf3", "___divdf3"}, device);
}

// Both operands and the result travel as raw bit patterns, so the sign of a zero and the payload
// of a NaN count in a comparison.
struct Operation {
    const char* label;
    std::uint64_t (*reference)(std::uint64_t, std::uint64_t);
};
const Operation all_operations[] = {{"___adddf3", reference_dadd},
                                    {"___subdf3", reference_dsub},
                                    {"___muldf3", reference_dmul},
                                    {"___divdf3", reference_ddiv}};

// Alone this is the pattern of -0; combined with infinity by OR it gives -infinity.
constexpr std::uint64_t sign = 0x8000000000000000u;

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Each pair with either operand moved by one unit of the last place either way.
std::vector<Fp_double_pair> with_neighbours(std::initializer_list<Fp_double_pair> pairs) {
    std::vector<Fp_double_pair> out;
    // Each pair yields nine, itself included. The cast turns -1 into 2^64 - 1, and the unsigned
    // addition wraps to one less. A step can change the class of an operand: 0x7FEFFFFFFFFFFFFF
    // plus one is infinity, and pattern 1 minus one is zero. A pattern of 0 must stay out of the
    // lists, since one less wraps to all ones, a NaN.
    for (const auto& [a, b] : pairs)
        for (int da = -1; da <= 1; ++da)
            for (int db = -1; db <= 1; ++db)
                out.emplace_back(a + static_cast<std::uint64_t>(da),
                                 b + static_cast<std::uint64_t>(db));
    return out;
}

// A check of the host, not of the routines: if it flushed subnormals to zero, the references would
// be wrong throughout that range. The smallest subnormal times 1.5 is 1.5 units, a tie that goes
// to the even 2; a flushing host would give 0.
TEST(Double_arith_routines, host_keeps_subnormals) {
    EXPECT_EQ(reference_dadd(1, 1), 2u);
    EXPECT_EQ(reference_dmul(1, bits(1.5)), 2u);
}

TEST(Double_arith_routines, edge_pairs_crossed) {
    const std::vector<Fp_double_pair> pairs = double_edge_pairs();
    for (const Operation& op : all_operations)
        check_double_grid(operations(), op.label, pairs, op.reference);
}

// The expected results are written out here instead of coming from the reference functions, so a
// mistake shared by a routine and its reference still shows.
TEST(Double_arith_routines, the_parts_rows) {
    struct Row {
        const char* label;
        std::uint64_t a, b, result;
    };
    const std::uint64_t one = bits(1.0);
    const std::uint64_t largest = 0x7FEFFFFFFFFFFFFF;
    const std::uint64_t infinity = 0x7FF0000000000000;
    // Subtraction adds the second operand with its sign toggled, which explains several rows: -0 -
    // 0 becomes -0 + -0 and stays -0, while 0 - 0 becomes 0 + -0 and gives +0. A NaN taken from
    // the second operand likewise comes back with its sign flipped, so 0x7FF0000000000001 returns
    // as 0xFFF8000000000001, the 8 being the quiet bit. In the products, 2^-537 squared is
    // 2^-1074, the smallest subnormal, hence pattern 1.
    const Row rows[] = {
        {"___adddf3", one, bits(0x1p-53), one}, // a tie, to even
        {"___adddf3", bits(1 + 0x1p-52), bits(0x1p-53), bits(1 + 0x1p-51)},
        {"___adddf3", one, bits(0x1p-60), one}, // exponents 55 or more apart
        {"___subdf3", one, bits(0x1p-60), one},
        {"___adddf3", bits(3.5), bits(-3.5), 0},
        {"___subdf3", bits(3.5), bits(3.5), 0},
        {"___adddf3", sign, sign, sign},
        {"___adddf3", 0, sign, 0},
        {"___adddf3", sign, 0, 0},
        {"___subdf3", sign, 0, sign},
        {"___subdf3", 0, 0, 0},
        {"___adddf3", largest, largest, infinity},
        {"___adddf3", infinity, infinity | sign, default_double_nan},
        {"___subdf3", infinity, infinity, default_double_nan},
        {"___adddf3", infinity, one, infinity},
        {"___subdf3", one, infinity, infinity | sign},
        {"___subdf3", one, bits(1 - 0x1p-53), bits(0x1p-53)},
        {"___adddf3", 0x000FFFFFFFFFFFFF, 0x000FFFFFFFFFFFFF, 0x001FFFFFFFFFFFFE},
        {"___adddf3", 1, 1, 2},
        {"___subdf3", 0x0010000000000000, 0x000FFFFFFFFFFFFF, 1},
        {"___muldf3", bits(-2.0), 0, sign},
        {"___muldf3", infinity, 0, default_double_nan},
        {"___muldf3", sign, infinity | sign, default_double_nan},
        {"___muldf3", bits(1 + 0x1p-52), bits(1 + 0x1p-52), bits(1 + 0x1p-51)},
        {"___muldf3", largest, bits(2.0), infinity},
        {"___muldf3", bits(0x1p-537), bits(0x1p-537), 1},
        {"___muldf3", bits(0x1p-538), bits(0x1p-537), 0}, // half the smallest: a tie to 0
        {"___muldf3", 1, bits(1.5), 2},
        {"___muldf3", 1, bits(0.5), 0},
        {"___muldf3", infinity | sign, bits(3.0), infinity | sign},
        {"___divdf3", one, 0, infinity},
        {"___divdf3", bits(-1.0), 0, infinity | sign},
        {"___divdf3", 0, 0, default_double_nan},
        {"___divdf3", infinity, infinity | sign, default_double_nan},
        {"___divdf3", one, infinity, 0},
        {"___divdf3", bits(-1.0), infinity, sign},
        {"___divdf3", one, bits(3.0), 0x3FD5555555555555},
        {"___divdf3", bits(2.0), bits(3.0), 0x3FE5555555555555},
        {"___divdf3", 3, bits(2.0), 2}, // 1.5 units: a tie, to even
        {"___divdf3", 5, bits(2.0), 2},
        {"___divdf3", largest, bits(0.5), infinity},
        {"___divdf3", 0, bits(-7.0), sign},
        // The double NaN rule: a quiet first operand wins, a signalling one yields the second.
        {"___adddf3", 0x7FF8000000000001, 0x7FF0000000000002, 0x7FF8000000000001},
        {"___adddf3", 0x7FF0000000000001, 0x7FF8000000000002, 0x7FF8000000000002},
        {"___muldf3", 0x7FF0000000000001, one, 0x7FF8000000000001},
        {"___divdf3", one, 0xFFF0000000000003, 0xFFF8000000000003},
        {"___subdf3", one, 0x7FF0000000000001, 0xFFF8000000000001},
        {"___subdf3", 0x7FF4000000000000, 0x7FF0000000000001, 0xFFF8000000000001},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = operations().call(row.label, double_args(row.a, row.b));
        // Compared as patterns, because as doubles a NaN would differ from itself and -0 would
        // equal +0.
        EXPECT_EQ(hex64(r.result64()), hex64(row.result))
            << row.label << "(" << hex64(row.a) << ", " << hex64(row.b) << ")";
        // A right result alone does not pass a row; the calling contract is checked on the same
        // call.
        expect_contract_held(r, row.label);
    }
}

// The exponents apart with a zero or a subnormal taking part: a zero has exponent 0 and a
// subnormal unpacks below it, so the sum is negative with the exponents apart.
TEST(Double_arith_routines, negative_sums) {
    // Results of both signs occur: the second row gives 0x0008000000000001, the third
    // 0x800FFFFFFFFFFFFF. In the fifth, 3 units less 2^51 units leave 0x8007FFFFFFFFFFFD. The row
    // after next crosses from subnormal to normal and leaves a single negative unit,
    // 0x8000000000000001.
    const std::vector<Fp_double_pair> sums = {
        {0, 0x8000000000000005},
        {sign, 0x0008000000000001},
        {0, 0x800FFFFFFFFFFFFF},
        {sign, 0x0000000000000001},
        {0x0000000000000003, 0x8008000000000000},
        {0x8000000000000002, 0x000FFFFFFFFFFFFF},
        {0x000FFFFFFFFFFFFF, 0x8010000000000000},
        {0x8000000000000001, 0x0010000000000000},
        {0, 0x8010000000000000},
        {0x0000000000000001, 0xBFF0000000000000},
    };
    // The second operands carry their own sign, before the subtraction toggles it. So -4 units
    // less -9 units gives +5 units, and equal operands of one unit must cancel to +0, not -0.
    const std::vector<Fp_double_pair> differences = {
        {sign, 0x0000000000000007},
        {0, 0x000FFFFFFFFFFFFF},
        {0x0000000000000003, 0x0008000000000000},
        {0x0008000000000000, 0x0000000000000003},
        {0x000FFFFFFFFFFFFF, 0x0010000000000000},
        {0x8000000000000004, 0x8000000000000009},
        {0x0000000000000001, 0x0000000000000001},
        {sign, 0x0010000000000001},
    };
    check_double_grid(operations(), "___adddf3", sums, reference_dadd);
    check_double_grid(operations(), "___subdf3", differences, reference_dsub);
}

TEST(Double_arith_routines, ties_carries_and_thirds_with_their_neighbours) {
    // The unit above 1.0 is 2^-52, so 1 + 2^-53 is a tie and goes to the even 1.0; with the second
    // operand one unit larger the sum rounds up to 1 + 2^-52. Below 1.0 the unit is half as large,
    // which makes 1 - 2^-54 a tie too. For the carry, (2 - 2^-52) + 2^-52 is exactly 2.0, so the
    // significand overflows and the exponent must go up by one.
    const std::vector<Fp_double_pair> sums = with_neighbours({
        {bits(1.0), bits(0x1p-53)},
        {bits(1 + 0x1p-52), bits(0x1p-53)},
        {bits(1.0), bits(-0x1p-54)},
        {bits(0x1p53), bits(1.0)},
        {bits(0x1p53), bits(3.0)},
        {bits(1.0), bits(0x1p-54)},
        {0x7FEFFFFFFFFFFFFF, 0x7C9FFFFFFFFFFFFF}, // half a unit below the overflow
        {0x7FEFFFFFFFFFFFFF, 0x7CA0000000000000},
        {0x3FFFFFFFFFFFFFFF, 0x3CB0000000000000}, // the carry out of an all-ones significand
        {0x0010000000000000, 0x8000000000000001},
        {bits(1.0), bits(-1 + 0x1p-53)},
    });
    // The first product is 1 + 2^-26 + 2^-27 + 2^-53, whose last term is exactly half a unit: a
    // tie that drops to the even neighbour. 2^-1000 times 2^-60 is 2^-1060, a subnormal of 2^14
    // units, so the pattern is 0x4000.
    const std::vector<Fp_double_pair> products = with_neighbours({
        {bits(1 + 0x1p-26), bits(1 + 0x1p-27)},
        {bits(1 + 0x1p-52), bits(1 + 0x1p-52)},
        {0x3FFFFFFFFFFFFFFF, 0x3FFFFFFFFFFFFFFF}, // (2 - 2^-52)^2
        {0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF},
        {0x7FEFFFFFFFFFFFFF, 0x3FF0000000000000},
        {0x7FEFFFFFFFFFFFFF, 0x3FF0000000000001},
        {0x000FFFFFFFFFFFFF, 0x3FF0000000000001},
        {0x0000000000000003, 0x3FE0000000000000},
        {bits(0x1p-1000), bits(0x1p-60)},
        {bits(3.0), 0x3FD5555555555555},
        {0x43FFFFFFFFFFFFFF, 0x43FFFFFFFFFFFFFF},
    });
    // The pattern 0x0010000000000001 is 2^52 + 1 units; halved, it lies midway between two
    // subnormals and goes to the even 0x0008000000000000. The largest double over 1 - 2^-53 is
    // exactly 2^1024, so it becomes infinity.
    const std::vector<Fp_double_pair> quotients = with_neighbours({
        {bits(1.0), bits(3.0)},
        {bits(2.0), bits(3.0)},
        {bits(1.0), 0x3FEFFFFFFFFFFFFF},
        {0x3FEFFFFFFFFFFFFF, bits(1.0)},
        {0x0000000000000003, bits(2.0)},
        {0x0000000000000001, bits(2.0)},
        {0x0010000000000001, bits(2.0)},
        {bits(1.0), 0x7FEFFFFFFFFFFFFF},
        {0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF},
        {0x3FFFFFFFFFFFFFFF, 0x3FF0000000000001},
    });
    check_double_grid(operations(), "___adddf3", sums, reference_dadd);
    // The same pairs serve the subtraction, where the toggled sign moves the hard cases elsewhere:
    // 1 - (-1 + 2^-53) is 2 - 2^-53, a tie that rounds up to 2.0 and carries into the exponent.
    check_double_grid(operations(), "___subdf3", sums, reference_dsub);
    check_double_grid(operations(), "___muldf3", products, reference_dmul);
    check_double_grid(operations(), "___divdf3", quotients, reference_ddiv);
}

TEST(Double_arith_routines, seeded_shapes) {
    const Fp_shape shapes[] = {Fp_shape::uniform,       Fp_shape::close_exponents,
                               Fp_shape::near_overflow, Fp_shape::near_underflow,
                               Fp_shape::ties,          Fp_shape::neighbours};
    // Raised before each grid, so the 24 grids of six shapes and four operations use seeds 7001 to
    // 7024 and no two share one. Adding or reordering a shape or an operation changes the pairs of
    // the grids after it.
    std::uint32_t seed = 7000;
    for (Fp_shape shape : shapes)
        for (const Operation& op : all_operations) {
            const std::vector<Fp_double_pair> pairs = seeded_double_pairs(++seed, 600, shape);
            check_double_grid(operations(), op.label, pairs, op.reference, seed);
        }
}

// The texts use no instruction that differs by family; one grid on each of the other cores.
TEST(Double_arith_routines, the_other_families) {
    const std::vector<Fp_double_pair> pairs =
        seeded_double_pairs(7090, 200, Fp_shape::close_exponents);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        for (const Operation& op : all_operations)
            check_double_grid(operations(device), op.label, pairs, op.reference, 7090);
}

class Double_arith_blocks : public Library_fixture {};

using Lines = std::vector<std::string>;

// Keeps the order of the blocks, so comparing the list checks both which entries are written and
// where they stand. The 8 is the length of the prefix with its blank: ".global ___adddf3" gives
// "___adddf3".
Lines entries_of(const Lines& lines) {
    Lines entries;
    for (const std::string& line : lines)
        if (line.rfind(".global ", 0) == 0) entries.push_back(line.substr(8));
    return entries;
}

TEST_F(Double_arith_blocks, a_subtraction_runs_into_the_addition_and_brings_its_helpers) {
    const Lines lines = blocks_for({"___subdf3"});
    EXPECT_EQ(entries_of(lines), (Lines{"___subdf3", "___adddf3", "__dunpack2", "__dunpack",
                                        "__dpack", "__dpropagatenan"}));
    const int sub = index_of(lines, "___subdf3:");
    // Must stop the test here: with -1 for a missing label, the lines read below would be the
    // first ones of the output.
    ASSERT_GE(sub, 0);
    // W7 holds the top word of the second operand, so toggling bit 15 negates it and a - b becomes
    // a + (-b). With no branch after it, execution runs on into the addition, whose block must
    // therefore follow directly.
    EXPECT_EQ(lines.at(sub + 1), "    btg.w w7,#15");
    EXPECT_EQ(lines.at(sub + 2), ".global ___adddf3");
    EXPECT_TRUE(messages().empty());
}

// Suppressing the subtraction removes its own text only; the addition and the helpers behind it
// are still requested.
TEST_F(Double_arith_blocks, a_disabled_subtraction_still_brings_the_addition) {
    suppress("___subdf3");
    const Lines lines = blocks_for({"___subdf3"});
    EXPECT_EQ(entries_of(lines),
              (Lines{"___adddf3", "__dunpack2", "__dunpack", "__dpack", "__dpropagatenan"}));
    EXPECT_TRUE(messages().empty());
}

// The requests are late: made when the block is required, suppressed or not.
TEST_F(Double_arith_blocks, a_suppressed_addition_is_reached_by_a_jump_and_keeps_its_helpers) {
    suppress("___adddf3");
    const Lines lines = blocks_for({"___subdf3"});
    // With no addition text to run into, the block has to end in a branch, or execution would go
    // on into __dunpack2. The fourth line shows that the helper does follow directly.
    EXPECT_EQ(from(lines, "___subdf3:", 4),
              (Lines{"___subdf3:", "    btg.w w7,#15", "    bra ___adddf3", ".global __dunpack2"}));
    EXPECT_EQ(index_of(lines, "___adddf3:"), -1);
    EXPECT_TRUE(holds(lines, "__dpack:"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_arith_blocks, suppressed_products_and_quotients_still_request_their_helpers) {
    suppress("___muldf3");
    suppress("___divdf3");
    const Lines lines = blocks_for({"___muldf3", "___divdf3"});
    // Both operations ask for the same helpers, yet each is written once.
    EXPECT_EQ(entries_of(lines), (Lines{"__dunpack2", "__dunpack", "__dpack", "__dpropagatenan"}));
}

TEST_F(Double_arith_blocks, the_operations_in_the_tables_order) {
    // The requests are made in another order than the blocks come out in. The subtraction must
    // still stand right before the addition, and the addition appears once although it is both
    // named and brought in by the subtraction.
    const Lines lines = blocks_for({"___adddf3", "___muldf3", "___divdf3", "___subdf3"});
    EXPECT_EQ(entries_of(lines), (Lines{"___divdf3", "___muldf3", "___subdf3", "___adddf3",
                                        "__dunpack2", "__dunpack", "__dpack", "__dpropagatenan"}));
    // The multiply's four subroutines are its own.
    for (const char* label :
         {"___muldf3_muladd5:", "___muldf3_muladd6:", "___muldf3_muladd7:", "___muldf3_muladd8:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_TRUE(messages().empty());
}

// The four operations through the whole tool chain: #ENABLE writes them without a double
// statement, an ASM block calls them with 1.5 and 2.5, and they survive the optimiser.
std::vector<std::string> enabled_program(int optimiser_level) {
    std::vector<std::string> lines = {"    Declare Optimiser_Level = " +
                                          std::to_string(optimiser_level),
                                      "    #ENABLE DOUBLE_ADD, DOUBLE_SUBTRACT, DOUBLE_MULTIPLY, "
                                      "DOUBLE_DIVIDE",
                                      "    Dim Kept As Word"};
    const char* operations[][2] = {
        {"___adddf3", "Sum"}, {"___subdf3", "Dif"}, {"___muldf3", "Prd"}, {"___divdf3", "Quo"}};
    for (const auto& op : operations)
        for (int word = 0; word < 4; ++word)
            lines.push_back("    Dim " + std::string(op[1]) + std::to_string(word) + " As Word");
    lines.push_back("    Asm");
    for (const auto& op : operations) {
        // The operands are loaded afresh for each call because the result comes back in W0 to W3,
        // over the first of them. The lowest word goes first: 1.5 is 0x3FF8000000000000, so only
        // W3 is not zero, and 2.5 is 0x4004000000000000, so only W7 is not zero. W8 holds a marker
        // that a call must preserve.
        lines.insert(lines.end(), {"        mov #0x1234, w8", "        clr w0", "        clr w1",
                                   "        clr w2", "        mov #0x3ff8, w3", "        clr w4",
                                   "        clr w5", "        clr w6", "        mov #0x4004, w7"});
        lines.push_back(std::string("        call ") + op[0]);
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov w" + std::to_string(word) + ", " + op[1] +
                            std::to_string(word));
    }
    // W8 is stored after the last call, for comparison with its marker.
    lines.insert(lines.end(), {"        mov w8, Kept", "    EndAsm", "    Stop"});
    return lines;
}

TEST(Double_arith_program, enabled_operations_run_from_an_asm_block_at_both_optimiser_levels) {
    for (int level : {0, 2}) {
        const Compiled_run r = compile_and_run(enabled_program(level), "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // The Stop statement leaves the program looping on itself, so another kind of stop means
        // it never got to its end and the variables are not worth reading.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << "level " << level;
        const sim::Machine& m = r.state();
        auto value = [&](const std::string& name) {
            std::uint64_t v = 0;
            // Joins the four words with word 0 lowest, the order in which the program stored W0 to
            // W3.
            for (int word = 0; word < 4; ++word)
                v |= static_cast<std::uint64_t>(m.ram_word(name + std::to_string(word)))
                     << (16 * word);
            return hex64(v);
        };
        EXPECT_EQ(value("Sum"), hex64(bits(4.0))) << "level " << level;
        EXPECT_EQ(value("Dif"), hex64(bits(-1.0))) << "level " << level;
        EXPECT_EQ(value("Prd"), hex64(bits(3.75))) << "level " << level;
        // 0.6 has no exact double, so the expected value is the host's rounded quotient; the sum,
        // difference and product are exact.
        EXPECT_EQ(value("Quo"), hex64(bits(1.5 / 2.5))) << "level " << level;
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace
