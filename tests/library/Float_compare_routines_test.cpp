// The float comparison entries and __fcompare against the IEEE relations: for a NaN every
// ordered relation and equality are false, inequality true.

#include "support/Fp_grid.h"
#include "support/Fp_relations.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

// Runs __fcompare and the twelve relation entries on the simulator and holds them to what the host
// makes of the same bit patterns. Both sweep tests draw their operands from one list of edge and
// seeded pairs. They count every mismatch, print the first nineteen and fail on the total, while a
// last test checks fixed rows. The two entry tables differ in how an answer is read: from the
// flags for one, as 1 or 0 in W0 for the other.
std::vector<Fp_pair> compare_pairs() {
    std::vector<Fp_pair> pairs = float_edge_pairs();
    std::uint32_t seed = 6670;
    for (Fp_shape shape : {Fp_shape::uniform, Fp_shape::neighbours, Fp_shape::close_exponents}) {
        // The seed is raised before use, so the three shapes draw from 6671, 6672 and 6673 and
        // give the same pairs on each run.
        const std::vector<Fp_pair> more = seeded_float_pairs(++seed, 500, shape);
        pairs.insert(pairs.end(), more.begin(), more.end());
    }
    return pairs;
}

// The patterns are reinterpreted, not converted: 0x3F800000 is compared as 1.0.
bool holds(Relation relation, std::uint32_t a, std::uint32_t b) {
    return relation_holds(relation, std::bit_cast<float>(a), std::bit_cast<float>(b));
}

struct Entry {
    const char* label;
    Relation relation;
};
// The answer of these entries is taken from the flags they leave, through relation_from_flags.
const Entry chained[] = {{"___nesf2", Relation::ne}, {"___eqsf2", Relation::eq},
                         {"___gesf2", Relation::ge}, {"___lesf2", Relation::le},
                         {"___gtsf2", Relation::gt}, {"___ltsf2", Relation::lt}};
// These must leave exactly 1 or 0 in W0; another nonzero value counts as a failure.
const Entry boolean[] = {{"___bnesf2", Relation::ne}, {"___beqsf2", Relation::eq},
                         {"___bgesf2", Relation::ge}, {"___blesf2", Relation::le},
                         {"___bgtsf2", Relation::gt}, {"___bltsf2", Relation::lt}};

std::vector<std::string> every_entry() {
    std::vector<std::string> labels;
    for (const Entry& e : chained) labels.emplace_back(e.label);
    for (const Entry& e : boolean) labels.emplace_back(e.label);
    return labels;
}

TEST(Float_compare_routines, fcompare_orders_and_gives_w4_when_unordered) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({"__fcompare"});
    int failures = 0;
    for (const auto& [a, b] : compare_pairs())
        for (std::int16_t unordered : {std::int16_t{-1}, std::int16_t{0}, std::int16_t{1}}) {
            Fp_registers args = float_args(a, b);
            // W4 holds the answer for unordered operands. -1 travels as 0xFFFF, so W0 is cast back
            // to a signed word before it is compared.
            args.emplace_back(4, static_cast<std::uint16_t>(unordered));
            const Fp_call_result r = runner.call("__fcompare", args);
            const std::int16_t expected = model_fcompare(a, b, unordered);
            // The count rises only on a mismatch, since && stops before it otherwise.
            if ((static_cast<std::int16_t>(r.w[0]) != expected || !r.contract_fault.empty()) &&
                ++failures < 20)
                ADD_FAILURE() << hex32(a) << " " << hex32(b) << " W4 " << unordered << ": got "
                              << static_cast<std::int16_t>(r.w[0]) << r.contract_fault;
        }
    EXPECT_EQ(failures, 0);
}

TEST(Float_compare_routines, every_entry_agrees_with_the_relation) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(every_entry());
    int failures = 0;
    for (const auto& [a, b] : compare_pairs()) {
        for (const Entry& e : chained) {
            const Fp_call_result r = runner.call(e.label, float_args(a, b));
            if ((relation_from_flags(e.relation, r) != holds(e.relation, a, b) || !r.contract_fault.empty()) &&
                ++failures < 20)
                ADD_FAILURE() << e.label << " " << hex32(a) << " " << hex32(b) << ": W0 "
                              << static_cast<std::int16_t>(r.w[0]) << r.contract_fault;
        }
        for (const Entry& e : boolean) {
            const Fp_call_result r = runner.call(e.label, float_args(a, b));
            if ((r.w[0] != (holds(e.relation, a, b) ? 1 : 0) || !r.contract_fault.empty()) &&
                ++failures < 20)
                ADD_FAILURE() << e.label << " " << hex32(a) << " " << hex32(b) << ": W0 " << r.w[0]
                              << r.contract_fault;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Float_compare_routines, the_parts_rows) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({"__fcompare"});
    struct Row {
        std::uint32_t a, b;
        std::int16_t w4, result;
    };
    // No ordered comparison gives 5, so the first three rows would show W4 leaking into the
    // result; the NaN row must return its 7. The zeros of opposite sign compare equal.
    const Row rows[] = {{0x00000000, 0x80000000, 5, 0},
                        {0xC0000000, 0xBF800000, 5, -1},
                        {0x7F800000, 0x7E61BCCA, 5, 1},
                        {0x7FC00000, 0x3F800000, 7, 7}};
    for (const Row& row : rows) {
        Fp_registers args = float_args(row.a, row.b);
        args.emplace_back(4, static_cast<std::uint16_t>(row.w4));
        const Fp_call_result r = runner.call("__fcompare", args);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[0]), row.result) << hex32(row.a) << " " << hex32(row.b);
        // Z must agree with W0 in the unordered case too: 7 leaves it clear.
        EXPECT_EQ(r.flag(sim::sr_bit::z), row.result == 0);
    }
}

} // namespace
