// X = A / B with a dword operand or a dword destination, through the whole compiler and on
// the simulator, against the unsigned quotient; and the members called directly, with their
// operands in W registers, far or through a pointer, and into the working registers.

#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/library/Integer_routines.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const Texts dword_values = {"0",          "1",          "2",         "7",     "255",
                            "256",        "65535",      "65536",     "65537", "100000",
                            "2147483647", "2147483648", "4294967295"};
const Texts constant_values = {"0",     "1",     "2",      "3",          "4",         "7",
                               "16",    "256",   "1024",   "2048",       "32768",     "65535",
                               "65536", "65537", "131072", "2147483648", "4294967295"};
const Texts negative_values = {"1", "2", "256", "65536", "2147483648"};

Texts without_zero(const Texts& values) {
    Texts rest;
    for (const std::string& v : values)
        if (v != "0") rest.push_back(v);
    return rest;
}

bool is_dword(Kind k) {
    return k == Kind::dword || k == Kind::dwreg;
}
bool is_constant(Kind k) {
    return k == Kind::constant || k == Kind::negative;
}

std::uint32_t u32(const Value& v) {
    return static_cast<std::uint32_t>(v.u);
}

// The 32-bit routine, and the two-step division like it: all ones for a divisor of 0.
std::int64_t routine_quotient(const Operands& v) {
    const std::uint32_t b = u32(v[1]);
    return b == 0 ? 0xFFFFFFFF : u32(v[0]) / b;
}
// A constant dividend of 0 is 0 without a division.
std::int64_t constant_dividend_quotient(const Operands& v) {
    return u32(v[0]) == 0 ? 0 : routine_quotient(v);
}
// The guarded hardware divide keeps the dividend for a divisor of 0.
std::int64_t guarded_quotient(const Operands& v) {
    const std::uint32_t b = u32(v[1]);
    return b == 0 ? u32(v[0]) : u32(v[0]) / b;
}
// A byte by the constant 0 is 0; a bit keeps its value (the guard).
std::int64_t byte_by_constant_quotient(const Operands& v) {
    return u32(v[1]) == 0 ? 0 : u32(v[0]) / u32(v[1]);
}
std::int64_t folded_quotient(const Operands& v) {
    const std::uint32_t b = u32(v[1]);
    return u32(v[0]) / (b == 0 ? 1 : b);
}

// A constant written with a minus makes the division signed: each operand by its own value
// (an unsigned one zero-extended, a dword of 2^31 or more too), the quotient truncated toward
// zero. A divisor 0 at run time keeps the dividend where the division is 16 bits wide (a
// byte or bit divisor, a dividend within -32768), and gives 1 where it is 32 bits wide: the
// negated all ones of the unsigned routine.
Reference signed_quotient(Kind right) {
    return [=](const Operands& v) -> std::int64_t {
        const std::int64_t a = v[0].v;
        const std::int64_t b = v[1].v;
        if (b != 0) return a / b;
        const bool sixteen_bits = (right == Kind::byte || right == Kind::bit) && a >= -32768;
        return sixteen_bits ? a : 1;
    };
}

// The quotient each member gives for its kinds.
Reference reference_for(Kind left, Kind right, Kind dest) {
    if (left == Kind::negative || right == Kind::negative) return signed_quotient(right);
    if (is_constant(left)) return constant_dividend_quotient;
    if (is_dword(left) || is_dword(right)) return routine_quotient;
    if (is_constant(right)) {
        if (left == Kind::byte) return byte_by_constant_quotient;
        return guarded_quotient; // a bit's guard; a word by 0 is refused
    }
    (void)dest;
    return guarded_quotient;
}

// A constant 0 divisor is refused with "Divide by zero", whatever the operands.
Texts divisor_constants(Kind right) {
    return without_zero(right == Kind::negative ? negative_values : constant_values);
}

Texts values_of_kind(Kind k) {
    if (is_dword(k)) return dword_values;
    return edge_values(k);
}

const Kind dividends[] = {Kind::byte,  Kind::word,     Kind::bit,
                          Kind::dword, Kind::constant, Kind::negative};
const Kind divisors[] = {Kind::byte,  Kind::word,     Kind::bit,
                         Kind::dword, Kind::constant, Kind::negative};

// Every combination with a dword operand or a dword destination into dest.
std::vector<Grid> division_grids(Kind dest) {
    std::vector<Grid> grids;
    for (Kind left : dividends)
        for (Kind right : divisors) {
            if (!is_dword(left) && !is_dword(right) && !is_dword(dest)) continue;
            if (is_constant(left) && is_constant(right)) continue; // the expression folds them
            Grid g{dest, "{L} / {R}", {left, right}, reference_for(left, right, dest)};
            g.values = {left == Kind::negative ? negative_values
                        : is_constant(left)    ? constant_values
                                               : values_of_kind(left),
                        is_constant(right) ? divisor_constants(right) : values_of_kind(right)};
            grids.push_back(g);
        }
    return grids;
}

class DivideDwordGrid : public ::testing::TestWithParam<Kind> {};

TEST_P(DivideDwordGrid, EveryOperandKindOverTheEdgeValues) {
    run_grids(division_grids(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Destinations, DivideDwordGrid,
                         ::testing::Values(Kind::dword, Kind::byte, Kind::word, Kind::bit),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

TEST(DivideDwordGridRegisters, PairsAsOperandsAndDestination) {
    run_grids({
        {Kind::dwreg,
         "{L} / {R}",
         {Kind::dwreg, Kind::word},
         routine_quotient,
         false,
         false,
         {dword_values, {}}},
        {Kind::dwreg,
         "{L} / {R}",
         {Kind::byte, Kind::dwreg},
         routine_quotient,
         false,
         false,
         {{}, dword_values}},
        {Kind::dword,
         "{L} / {R}",
         {Kind::dwreg, Kind::constant},
         routine_quotient,
         false,
         false,
         {dword_values, without_zero(constant_values)}},
        {Kind::wreg,
         "{L} / {R}",
         {Kind::dwreg, Kind::dword},
         routine_quotient,
         false,
         false,
         {dword_values, dword_values}},
        {Kind::dwreg, "{L} / {R}", {Kind::wreg, Kind::byte}, guarded_quotient},
    });
}

// ---- Members called directly ----

std::function<void(const Texts&, const std::string&)> member(const std::string& name,
                                                             bool into_working = false) {
    return [name, into_working](const Texts& texts, const std::string& dest) {
        Member_arguments a;
        a.left = texts[0];
        a.right = texts[1];
        if (!into_working) a.dest = dest;
        call_member(name, a);
        // The working registers' result is W0's low byte: W4 takes it to be read.
        if (into_working) emit_ze_reg("WREG0", "WREG4");
    };
}

std::vector<Host_routine> routine() {
    return {{"__unsigned__divide32_", {}, write_unsigned_divide32_routine}};
}

Reference low_byte(Reference r) {
    return [r](const Operands& v) { return r(v) & 0xFF; };
}

Member_grid grid(const std::string& name, Kind dest, std::vector<Kind> operands, Reference r,
                 std::vector<Texts> values = {}, std::vector<std::string> places = {},
                 std::string dest_place = {}) {
    return {name + (places.empty() ? "" : " at " + places[0] + "," + places.back()) +
                (dest_place.empty() ? "" : " into " + dest_place),
            dest,
            std::move(operands),
            member(name),
            std::move(r),
            routine(),
            std::move(values),
            std::move(places),
            std::move(dest_place)};
}

Member_grid working(const std::string& name, std::vector<Kind> operands, Reference r,
                    std::vector<Texts> values = {}, std::vector<std::string> places = {}) {
    Member_grid g = grid(name, Kind::wreg, std::move(operands), low_byte(std::move(r)),
                         std::move(values), std::move(places));
    g.member = member(name, true);
    return g;
}

TEST(DivideDwordMembers, IntoTheWorkingRegisters) {
    const Texts small_constants = {"0", "1", "2", "3", "256", "65536", "65537", "4294967295"};
    run_member_grids({
        working("DIV__BT__DW__WR", {Kind::byte, Kind::dword}, routine_quotient, {{}, dword_values}),
        working("DIV__NM__DW__WR", {Kind::constant, Kind::dword}, constant_dividend_quotient,
                {small_constants, dword_values}),
        working("DIV__WD__DW__WR", {Kind::word, Kind::dword}, routine_quotient, {{}, dword_values}),
        working("DIV__BI__DW__WR", {Kind::bit, Kind::dword}, routine_quotient, {{}, dword_values}),
        working("DIV__DW__BT__WR", {Kind::dword, Kind::byte}, routine_quotient, {dword_values, {}}),
        working("DIV__DW__BI__WR", {Kind::dword, Kind::bit}, routine_quotient, {dword_values, {}}),
        working("DIV__DW__WD__WR", {Kind::dword, Kind::word}, routine_quotient, {dword_values, {}}),
        working("DIV__DW__DW__WR", {Kind::dword, Kind::dword}, routine_quotient,
                {dword_values, dword_values}),
        // Divided by 0, the working registers take 0.
        working("DIV__DW__NM__WR", {Kind::dword, Kind::constant}, byte_by_constant_quotient,
                {dword_values, small_constants}),
        working("DIV__DW__NM__WR", {Kind::dwreg, Kind::constant}, byte_by_constant_quotient,
                {dword_values, small_constants}, {"W2", ""}),
        working("DIV__DW__DW__WR", {Kind::dwreg, Kind::dwreg}, routine_quotient,
                {dword_values, dword_values}, {"W2", "W0"}),
    });
}

TEST(DivideDwordMembers, OperandsInWRegisters) {
    const Texts divisor_constants = {"1", "2", "4", "256", "1024", "65536", "3", "131072"};
    run_member_grids({
        // Each pair where the routine takes it, and each where the other goes.
        grid("DIV__DW__DW__DW", Kind::dwreg, {Kind::dwreg, Kind::dwreg}, routine_quotient,
             {dword_values, dword_values}),
        grid("DIV__DW__DW__DW", Kind::dwreg, {Kind::dwreg, Kind::dwreg}, routine_quotient,
             {dword_values, dword_values}, {"W2", "W0"}),
        // A dividend in W2:W3 and a divisor worked through W0.
        grid("DIV__DW__BI__DW", Kind::dwreg, {Kind::dwreg, Kind::bit}, routine_quotient,
             {dword_values, {}}, {"W2", ""}),
        grid("DIV__DW__BT__WD", Kind::wreg, {Kind::dwreg, Kind::byte}, routine_quotient,
             {dword_values, {}}, {"W2", ""}),
        grid("DIV__WD__BT__DW", Kind::dwreg, {Kind::wreg, Kind::byte}, guarded_quotient),
        grid("DIV__WD__BI__DW", Kind::dwreg, {Kind::wreg, Kind::bit}, guarded_quotient),
        grid("DIV__WD__WD__DW", Kind::dwreg, {Kind::wreg, Kind::wreg}, guarded_quotient),
        grid("DIV__WD__WD__DW", Kind::dwreg, {Kind::wreg, Kind::wreg}, guarded_quotient, {},
             {"W2", "W0"}),
        grid("DIV__WD__WD__DW", Kind::dwreg, {Kind::wreg, Kind::wreg}, guarded_quotient, {},
             {"W3", "W0"}),
        grid("DIV__BT__DW__DW", Kind::dwreg, {Kind::byte, Kind::dwreg}, routine_quotient,
             {{}, dword_values}, {"", "W0"}),
        grid("DIV__WD__DW__BT", Kind::byte, {Kind::wreg, Kind::dwreg}, routine_quotient,
             {{}, dword_values}, {"W2", "W0"}),
        grid("DIV__WD__NM__DW", Kind::dwreg, {Kind::wreg, Kind::constant},
             byte_by_constant_quotient, {{}, {"1", "2", "10", "65535", "65536", "131072"}}),
        grid("DIV__BT__BT__DW", Kind::dwreg, {Kind::byte, Kind::byte}, guarded_quotient),
        // The two-step division, and the routine where its registers are taken.
        grid("DIV__DW__WD__DW", Kind::dwreg, {Kind::dwreg, Kind::wreg}, routine_quotient,
             {dword_values, {}}),
        grid("DIV__DW__WD__DW", Kind::dwreg, {Kind::dwreg, Kind::wreg}, routine_quotient,
             {dword_values, {}}, {"W2", "W0"}),
        grid("DIV__DW__WD__DW", Kind::dwreg, {Kind::dwreg, Kind::wreg}, routine_quotient,
             {dword_values, {}}, {"W2", "W1"}),
        grid("DIV__DW__WD__DW", Kind::dword, {Kind::dword, Kind::word}, routine_quotient,
             {dword_values, {}}),
        grid("DIV__DW__NM__DW", Kind::dwreg, {Kind::dwreg, Kind::constant}, routine_quotient,
             {dword_values, divisor_constants}, {"W2", ""}),
        grid("DIV__DW__NM__WD", Kind::wreg, {Kind::dwreg, Kind::constant}, routine_quotient,
             {dword_values, divisor_constants}, {"W2", ""}),
        grid("DIV__NM__DW__DW", Kind::dwreg, {Kind::constant, Kind::dwreg},
             constant_dividend_quotient, {{"0", "7", "4294967295"}, dword_values}, {"", "W2"}),
    });
}

TEST(DivideDwordMembers, FarAndIndirectOperandsAndDestinations) {
    const Texts divisor_constants = {"1", "2", "16", "256", "65536", "3"};
    run_member_grids({
        grid("DIV__DW__DW__DW", Kind::dword, {Kind::dword, Kind::dword}, routine_quotient,
             {dword_values, dword_values}, {"far", "far"}, "far"),
        grid("DIV__DW__WD__DW", Kind::dword, {Kind::dword, Kind::word}, routine_quotient,
             {dword_values, {}}, {"far", "far"}, "far"),
        grid("DIV__DW__NM__DW", Kind::dword, {Kind::dword, Kind::constant}, routine_quotient,
             {dword_values, divisor_constants}, {"far", ""}, "far"),
        grid("DIV__DW__NM__BI", Kind::bit, {Kind::dword, Kind::constant}, routine_quotient,
             {dword_values, divisor_constants}, {"far", ""}, "far"),
        grid("DIV__DW__BI__BI", Kind::bit, {Kind::dword, Kind::bit}, routine_quotient,
             {dword_values, {}}, {"far", "far"}, "far"),
        grid("DIV__BT__BT__DW", Kind::dword, {Kind::byte, Kind::byte}, guarded_quotient, {},
             {"far", "far"}, "far"),
        grid("DIV__WD__BT__DW", Kind::dword, {Kind::word, Kind::byte}, guarded_quotient, {},
             {"far", "far"}, "far"),
        grid("DIV__BI__WD__DW", Kind::dword, {Kind::bit, Kind::word}, guarded_quotient, {},
             {"far", "far"}, "far"),
        grid("DIV__NM__DW__BT", Kind::byte, {Kind::constant, Kind::dword},
             constant_dividend_quotient, {{"0", "1000", "4294967295"}, dword_values}, {"", "far"},
             "far"),
        // Through a pointer that does not step, a dword is read whole only into registers:
        // the move of a divisor 1 straight into memory is the movers' own affair.
        grid("DIV__DW__NM__DW", Kind::dword, {Kind::dword, Kind::constant}, routine_quotient,
             {dword_values, {"2", "16", "256", "65536", "3"}}, {"[W3]", ""}),
        grid("DIV__DW__WD__DW", Kind::dword, {Kind::dword, Kind::word}, routine_quotient,
             {dword_values, {}}, {"[W3]", ""}),
        grid("DIV__DW__DW__DW", Kind::dword, {Kind::dword, Kind::dword}, routine_quotient,
             {dword_values, dword_values}, {"", "[W3]"}),
    });
}

TEST(DivideDwordMembers, ConstantsFoldedAndSixteenBitDividendsByConstants) {
    const Texts constants = {"0", "1", "7", "65536", "2147483648", "4294967295"};
    run_member_grids({
        grid("DIV__NM__NM__DW", Kind::dword, {Kind::constant, Kind::constant}, folded_quotient,
             {constants, constants}),
        grid("DIV__NM__NM__DW", Kind::dword, {Kind::negative, Kind::constant}, folded_quotient,
             {{"1", "65536"}, {"1", "3"}}),
        grid("DIV__BT__NM__DW", Kind::dword, {Kind::byte, Kind::constant},
             byte_by_constant_quotient, {{}, constant_values}),
        grid("DIV__BI__NM__DW", Kind::dword, {Kind::bit, Kind::constant}, guarded_quotient,
             {{}, constant_values}),
        grid("DIV__WD__NM__DW", Kind::dword, {Kind::word, Kind::constant},
             byte_by_constant_quotient, {{}, without_zero(constant_values)}),
        grid("DIV__BT__NM__DW", Kind::dword, {Kind::byte, Kind::negative},
             byte_by_constant_quotient, {{}, negative_values}),
    });
}

} // namespace
