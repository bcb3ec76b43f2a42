// X = A - B through the whole compiler onto the simulator: every pair of unsigned operand
// kinds (bytes, words, dwords, bits, constants and the W registers) into every integer
// destination, the destination as its own left operand, and the signed subtraction that an
// expression with a signed variable takes; the callers that name the members directly.

#include "compiler/emit/Pin_masks.h"
#include "support/Compile_and_run.h"
#include "support/Run_generated.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

std::int64_t difference(const Operands& v) {
    return v[0].v - v[1].v;
}

// The edge constants of the shapes: 0, 1, 2, the 5-bit literal's 31 and 32, either side
// of 255/256, the 10-bit literal's 1023/1024, 65535/65536, 2^31; negative texts and a
// complement.
const Kind_values grid_values = {
    .constant = {"0", "1", "2", "31", "32", "254", "255", "256", "300", "1023", "1024", "32768",
                 "65535", "65536", "65537", "2147483648", "4294967295"},
    .negative = {"1", "5", "31", "32", "300", "32768", "32769", "65535", "65536", "2147483648"},
    .complemented = {"0", "255"},
    .byte = {"0", "1", "127", "128", "255"},
    .word = {"0", "1", "255", "256", "32768", "65535"},
    .dword = {"0", "1", "65535", "65536", "2147483648", "4294967295"},
};

const Kind operand_kinds[] = {Kind::byte,         Kind::word,     Kind::dword,
                              Kind::bit,          Kind::constant, Kind::negative,
                              Kind::complemented, Kind::wreg,     Kind::dwreg};

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative || kind == Kind::complemented;
}

std::vector<std::string> values_of(Kind kind) {
    return values_for(grid_values, kind);
}

// Every pair of kinds but two constants (the parser folds those itself) and two register
// operands (the harness keeps both in W6).
std::vector<Grid> differences_into(Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : operand_kinds) {
        if (in_place && is_constant_kind(l)) continue;
        for (Kind r : operand_kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            grids.push_back({dest,
                             "{L} - {R}",
                             {l, r},
                             difference,
                             in_place,
                             false,
                             {values_of(l), values_of(r)}});
        }
    }
    return grids;
}

class SubtractionStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(SubtractionStatements, EveryPairOfOperandKinds) {
    run_grids(differences_into(GetParam(), false));
}

TEST_P(SubtractionStatements, TheDestinationAsItsLeftOperand) {
    // X = X - B: the in-place forms, with the left operand's kind as the destination's.
    std::vector<Grid> grids;
    for (Grid& grid : differences_into(GetParam(), true))
        if (grid.operands[0] == GetParam()) grids.push_back(std::move(grid));
    run_grids(grids);
}

INSTANTIATE_TEST_SUITE_P(Destinations, SubtractionStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg, Kind::dwreg),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

// ---- The signed subtraction ----

// A byte or word operand of a signed expression is widened by its own sign (a W register is
// unsigned); constants are exact.
std::int64_t signed_operand(Kind kind, const Value& x) {
    switch (kind) {
    case Kind::byte:
        return static_cast<std::int64_t>(x.u & 0xFF);
    case Kind::sbyte:
        return static_cast<std::int8_t>(x.u & 0xFF);
    case Kind::word:
    case Kind::wreg:
        return static_cast<std::int64_t>(x.u & 0xFFFF);
    case Kind::sword:
        return static_cast<std::int16_t>(x.u & 0xFFFF);
    case Kind::dword:
    case Kind::sdword:
    case Kind::dwreg:
        return static_cast<std::int32_t>(x.u & 0xFFFFFFFF);
    default:
        return x.v;
    }
}

Reference signed_difference(Kind l, Kind r) {
    return [l, r](const Operands& v) { return signed_operand(l, v[0]) - signed_operand(r, v[1]); };
}

// One signed operand makes the expression signed; the other is of every kind.
std::vector<Grid> signed_differences_into(Kind dest, bool in_place) {
    const Kind signed_kinds[] = {Kind::sbyte, Kind::sword, Kind::sdword};
    const Kind others[] = {Kind::byte,     Kind::word,     Kind::dword,        Kind::bit,
                           Kind::constant, Kind::negative, Kind::complemented, Kind::sbyte,
                           Kind::sword,    Kind::sdword};
    std::vector<Grid> grids;
    for (Kind s : signed_kinds)
        for (Kind o : others) {
            for (const bool signed_left : {true, false}) {
                const Kind l = signed_left ? s : o;
                const Kind r = signed_left ? o : s;
                if (in_place && l != dest) continue;
                if (!signed_left && o == s) continue;
                grids.push_back({dest,
                                 "{L} - {R}",
                                 {l, r},
                                 signed_difference(l, r),
                                 in_place,
                                 false,
                                 {values_of(l), values_of(r)}});
            }
        }
    return grids;
}

class SignedSubtractionStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(SignedSubtractionStatements, ASignedOperandWithEveryOtherKind) {
    run_grids(signed_differences_into(GetParam(), false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, SignedSubtractionStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::sword, Kind::sdword),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

TEST(SignedSubtractionStatements, TheSignedDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::sbyte, Kind::sword, Kind::sdword})
        for (Grid& grid : signed_differences_into(dest, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

// ---- The callers that name members ----

TEST(SubtractionCallers, DjzCountsAByteDownToZero) {
    // DJZ steps the byte with SUB__BT__NM__BT and jumps on its zero flag.
    const Compiled_run r =
        compile_and_run({"    Dim Tally As Byte", "    Dim Rounds As Word", "    Tally = 6",
                         "Again:", "    Rounds = Rounds + 1", "    DJZ Tally, Done",
                         "    GoTo Again", "Done:", "    Stop"},
                        "24FJ64GA002");
    ASSERT_TRUE(r.built && r.errors.empty()) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(r.state().ram_byte("Tally"), 0);
    EXPECT_EQ(r.state().ram_word("Rounds"), 6);
}

TEST(SubtractionCallers, PointerStepsSubtractTheElementSize) {
    // The element step down: SUB__BT__NM__BT, SUB__WD__NM__WD and SUB__DW__NM__DW with the
    // element's size, the variable on both sides, near and far.
    const auto p = run_generated({{"PB", type_byte, 0x900},
                                  {"PW", type_word, 0x902},
                                  {"PD", type_dword, 0x904},
                                  {"PFAR", type_word, 0x2000},
                                  {"PFD", type_dword, 0x2002}},
                                 [] {
                                     emit_step_by_element_size("PB", 8, 2);
                                     emit_step_by_element_size("PW", 16, 2);
                                     emit_step_by_element_size("PD", 32, 2);
                                     emit_step_by_element_size("PD", 64, 2);
                                     emit_step_by_element_size("PFAR", 32, 2);
                                     emit_step_by_element_size("PFD", 16, 2);
                                 },
                                 {{"PB", 0}, {"PW", 1}, {"PD", 0x10004}, {"PFAR", 10}, {"PFD", 1}});
    EXPECT_EQ(p->read("PB"), 255u);
    EXPECT_EQ(p->read("PW"), 65535u);
    EXPECT_EQ(p->read("PD"), 0xFFF8u);
    EXPECT_EQ(p->read("PFAR"), 6u);
    EXPECT_EQ(p->read("PFD"), 0xFFFFFFFFu);
}

} // namespace
