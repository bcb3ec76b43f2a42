// X = A // B through the whole compiler onto the simulator: every pair of operand kinds into
// every integer destination, unsigned and with a signed variable that makes the remainder
// signed; the destination as its own left operand; and the library's routines behind the
// 32-bit remainders.

#include "support/Compile_fixture.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

bool is_dword_kind(Kind kind) {
    return kind == Kind::dword || kind == Kind::sdword || kind == Kind::dwreg;
}

// An operand as the signed remainder reads it: a byte, word or dword by its own sign; a
// constant in a 32-bit unit by its value, else as a signed 32-bit value.
std::int64_t signed_value(Kind kind, const Value& x, bool wide_unit = false) {
    if (kind == Kind::constant && wide_unit)
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF);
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
    case Kind::dwreg:
        return static_cast<std::int64_t>(x.u & 0xFFFFFFFF);
    case Kind::sdword:
        return static_cast<std::int32_t>(x.u & 0xFFFFFFFF);
    default:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x.v)); // bits, constants
    }
}

bool has_negative_constant(const std::vector<Kind>& kinds) {
    return kinds[0] == Kind::negative || kinds[1] == Kind::negative;
}

// A divisor 0 at run time leaves the dividend. A constant written with a minus makes the
// remainder signed; a dword variable or register pair divided by it keeps its value. The unit
// is 32 bits wide with a dword operand or destination.
Reference remainder_of(std::vector<Kind> kinds, bool signed_remainder, Kind dest) {
    signed_remainder = signed_remainder || has_negative_constant(kinds);
    const bool wide = is_dword_kind(kinds[0]) || is_dword_kind(kinds[1]) || is_dword_kind(dest);
    return [kinds, signed_remainder, wide](const Operands& v) -> std::int64_t {
        if ((kinds[0] == Kind::dword || kinds[0] == Kind::dwreg) && kinds[1] == Kind::negative) {
            const std::int64_t a = static_cast<std::int64_t>(v[0].u & 0xFFFFFFFF);
            return a % signed_value(kinds[1], v[1]);
        }
        if (!signed_remainder) {
            const std::uint64_t a = static_cast<std::uint64_t>(v[0].v) & 0xFFFFFFFF;
            const std::uint64_t b = static_cast<std::uint64_t>(v[1].v) & 0xFFFFFFFF;
            return static_cast<std::int64_t>(b == 0 ? a : a % b);
        }
        const std::int64_t a = signed_value(kinds[0], v[0], wide);
        const std::int64_t b = signed_value(kinds[1], v[1], wide);
        return b == 0 ? a : a % b;
    };
}

// The divisors at the forms' boundaries (0 as a variable only: a constant 0 has its own
// rules), the masks, 256, the 16-bit limits and beyond; negative texts.
const Kind_values grid_values = {
    .constant = {"1", "2", "7", "8", "64", "256", "4096", "32768", "65535", "65536", "70000",
                 "4294967295"},
    .negative = {"1", "2", "7", "32768", "70000"},
    .complemented = {},
    .byte = {"0", "1", "7", "128", "255"},
    .word = {"0", "1", "7", "32768", "65535"},
    .dword = {"0", "7", "65536", "2147483648", "4294967295"},
};

std::vector<std::string> values_of(Kind kind) {
    return values_for(grid_values, kind);
}

const Kind unsigned_kinds[] = {Kind::byte,     Kind::word, Kind::dword, Kind::constant,
                               Kind::negative, Kind::wreg, Kind::dwreg};
const Kind signed_kinds[] = {Kind::sbyte, Kind::sword, Kind::sdword};

// Every pair but two constants (the parser folds those) and two register operands (the
// harness keeps them in one place); bits as dividends, and as divisors only into a dword or
// of a dword, where a remainder by a bit is served.
std::vector<Grid> remainders_into(Kind dest, bool signed_remainder, bool in_place) {
    std::vector<Kind> kinds(std::begin(unsigned_kinds), std::end(unsigned_kinds));
    if (signed_remainder)
        kinds.insert(kinds.begin(), std::begin(signed_kinds), std::end(signed_kinds));
    std::vector<Kind> dividends = kinds;
    dividends.push_back(Kind::bit);
    std::vector<Grid> grids;
    for (Kind l : dividends) {
        if (in_place && l != dest) continue;
        std::vector<Kind> divisors = kinds;
        if (is_dword_kind(l) || is_dword_kind(dest)) divisors.push_back(Kind::bit);
        for (Kind r : divisors) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            if (signed_remainder && !is_signed_kind(l) && !is_signed_kind(r)) continue;
            grids.push_back({dest,
                             "{L} // {R}",
                             {l, r},
                             remainder_of({l, r}, signed_remainder, dest),
                             in_place,
                             false,
                             {values_of(l), values_of(r)}});
        }
    }
    return grids;
}

class ModulusStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(ModulusStatements, EveryPairOfOperandKinds) {
    run_grids(remainders_into(GetParam(), false, false));
}

TEST_P(ModulusStatements, EveryPairWithASignedOperand) {
    run_grids(remainders_into(GetParam(), true, false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, ModulusStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg, Kind::dwreg),
                         kind_param_name<::testing::TestParamInfo<Kind>>);

TEST(ModulusStatementsInPlace, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::byte, Kind::word, Kind::dword})
        for (Grid& grid : remainders_into(dest, false, true)) grids.push_back(std::move(grid));
    for (Kind dest : {Kind::sbyte, Kind::sword, Kind::sdword})
        for (Grid& grid : remainders_into(dest, true, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

class ModulusLibrary : public Compile_fixture, public ::testing::Test {};

TEST_F(ModulusLibrary, TheRoutinesAreWrittenOnceBehindTheirCalls) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Nd As Dword", "    Dim Sd As SDword", "    Dim Nw As Word",
                 "    Nw = Nd // 1000", "    Sd = Sd // Nw", "    Nd = Nd // Nw", "    Stop"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count("call __unsigned__divide32_"), 2);
    EXPECT_EQ(asm_file_count("call __signed__divide32_"), 1);
    EXPECT_EQ(asm_file_count("__unsigned__divide32_:"), 1);
    EXPECT_EQ(asm_file_count("__signed__divide32_:"), 1);
}

} // namespace
