// The unsigned division of bytes, words, bits and constants: X = A / B compiled and run over
// the operands' edge values for every signature, and the members called directly with
// operands in W registers, far and through a pointer.

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Integer_routines.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The constants the divisions meet: 0, 1, small and power-of-two divisors, the byte and word
// edges, and values above 16 bits.
const Texts constant_divisors = {"0",     "1",     "2",     "3",      "4",          "8",
                                 "16",    "64",    "100",   "128",    "255",        "256",
                                 "300",   "512",   "1000",  "1023",   "1024",       "32768",
                                 "65535", "65536", "65537", "100000", "2147483648", "4294967295"};
const Texts constant_dividends = {"0",     "1",          "2",         "7",     "255",
                                  "256",   "1000",       "32768",     "65535", "65536",
                                  "70000", "2147483648", "4294967295"};
const Texts negative_constants = {"1", "2", "256", "65535", "65536"};
const Texts word_values = {"0", "1", "2", "3", "255", "256", "1000", "32767", "32768", "65535"};

// What a constant 0 divisor gives where it is settled at compile time.
enum class Constant_zero { zero, one, dividend };

// The unsigned quotient of the two operands as the members deliver it. A divisor 0 at run
// time leaves the dividend, except where the 32-bit routine divides (a constant dividend
// above 16 bits), which gives all ones.
Reference quotient(bool divisor_constant, Constant_zero constant_zero) {
    return [=](const Operands& v) -> std::int64_t {
        const std::uint64_t a = v[0].u & 0xFFFFFFFFu;
        const std::uint64_t b = v[1].u & 0xFFFFFFFFu;
        if (b != 0) return static_cast<std::int64_t>(a / b);
        if (divisor_constant) {
            if (constant_zero == Constant_zero::zero) return 0;
            if (constant_zero == Constant_zero::one) return 1;
            return static_cast<std::int64_t>(a);
        }
        return a > 0xFFFF ? 0xFFFFFFFF : static_cast<std::int64_t>(a);
    };
}

// A constant written with a minus makes the division signed: each operand by its own value
// (an unsigned one zero-extended), the quotient truncated toward zero. A divisor 0 at run time
// (a variable, under a negative constant dividend) keeps the dividend where the division is
// 16 bits wide (a byte divisor, a dividend within -32768), and gives 1 where it is 32 bits
// wide: the negated all ones of the unsigned routine.
Reference signed_quotient(Kind right) {
    return [=](const Operands& v) -> std::int64_t {
        const std::int64_t a = v[0].v;
        const std::int64_t b = v[1].v;
        if (b != 0) return a / b;
        const bool sixteen_bits = right == Kind::byte && a >= -32768;
        return sixteen_bits ? a : 1;
    };
}

bool is_constant_kind(Kind kind) {
    return kind == Kind::constant || kind == Kind::negative;
}

// The settling of a constant 0 divisor: into a byte, word or the working registers a byte or
// word dividend gives 0, a word into a bit sets it; the frame's guard leaves the dividend.
Constant_zero constant_zero_rule(Kind left, Kind dest) {
    if (left == Kind::bit || is_constant_kind(left)) return Constant_zero::dividend;
    if (left == Kind::byte)
        return dest == Kind::bit ? Constant_zero::dividend : Constant_zero::zero;
    return dest == Kind::bit ? Constant_zero::one : Constant_zero::zero;
}

Texts values_for(Kind kind, bool divisor) {
    switch (kind) {
    case Kind::constant:
        // A constant 0 divisor is refused with "Divide by zero": the members settle one only
        // when called directly.
        if (divisor) {
            Texts nonzero;
            for (const std::string& t : constant_divisors)
                if (t != "0") nonzero.push_back(t);
            return nonzero;
        }
        return constant_dividends;
    case Kind::negative:
        return negative_constants;
    case Kind::word:
    case Kind::wreg:
        return word_values;
    default:
        return {};
    }
}

Grid division(Kind dest, Kind left, Kind right) {
    const bool is_signed = left == Kind::negative || right == Kind::negative;
    return {dest,
            "{L} / {R}",
            {left, right},
            is_signed ? signed_quotient(right)
                      : quotient(is_constant_kind(right), constant_zero_rule(left, dest)),
            false,
            false,
            {values_for(left, false), values_for(right, true)}};
}

// Every operand pairing of the family that a statement writes, into one destination kind.
std::vector<Grid> every_signature(Kind dest) {
    const Kind dividends[] = {Kind::byte,     Kind::word,     Kind::bit,
                              Kind::constant, Kind::negative, Kind::wreg};
    const Kind divisors[] = {Kind::byte, Kind::word, Kind::constant, Kind::negative, Kind::wreg};
    std::vector<Grid> grids;
    for (Kind left : dividends)
        for (Kind right : divisors) {
            // Two constants are folded before any member sees them; the harness's W-register
            // operands share one register.
            if (is_constant_kind(left) && is_constant_kind(right)) continue;
            if (left == Kind::wreg && right == Kind::wreg) continue;
            grids.push_back(division(dest, left, right));
        }
    return grids;
}

class DivideGrid : public ::testing::TestWithParam<Kind> {};

TEST_P(DivideGrid, EverySignatureOverTheEdgeValues) {
    run_grids(every_signature(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Destinations, DivideGrid,
                         ::testing::Values(Kind::byte, Kind::word, Kind::bit, Kind::wreg),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

TEST(DivideGridStatements, AWordDividedInPlace) {
    // The dividend is the destination: a shift of the variable itself.
    run_grids({{Kind::word,
                "{L} / {R}",
                {Kind::word, Kind::constant},
                quotient(true, Constant_zero::zero),
                true,
                false,
                {word_values, {"1", "2", "4", "256", "1000", "65536"}}},
               {Kind::byte,
                "{L} / {R}",
                {Kind::byte, Kind::constant},
                quotient(true, Constant_zero::zero),
                true,
                false,
                {{}, {"2", "3", "16", "128"}}}});
}

// ---- Members called directly ----

// A member with the calling convention of its kinds: bit numbers 0, no destination for WR.
Member_grid member(const std::string& name, Kind dest, std::vector<Kind> operands,
                   Reference reference, std::vector<Texts> values = {},
                   std::vector<std::string> places = {}, std::string dest_place = {}) {
    const bool acc = name.ends_with("__WR");
    Member_grid grid{name, dest, std::move(operands), {}, std::move(reference)};
    grid.member = [name, acc](const Texts& t, const std::string& dest_text) {
        Member_arguments arguments;
        arguments.left = t[0];
        arguments.right = t[1];
        if (!acc) arguments.dest = dest_text;
        call_member(name, arguments);
        // Only the low byte of W0 is the working registers' result.
        if (acc) emit_instruction("Ze W0,W0");
    };
    grid.routines = {{"__unsigned__divide32_", {}, write_unsigned_divide32_routine}};
    grid.values = std::move(values);
    grid.places = std::move(places);
    grid.dest_place = std::move(dest_place);
    return grid;
}

// The quotient's low byte, as the working registers hold it.
Reference low_byte(Reference reference) {
    return [reference](const Operands& v) { return reference(v) & 0xFF; };
}

// A byte operand held in a W register: its low byte counts.
Reference of_low_bytes(Reference reference, bool left, bool right) {
    return [=](const Operands& v) {
        Operands bytes = v;
        if (left) bytes[0].u &= 0xFF;
        if (right) bytes[1].u &= 0xFF;
        return reference(bytes);
    };
}

const Reference run_time = quotient(false, Constant_zero::dividend);

TEST(DivideMembers, IntoTheWorkingRegisters) {
    const Texts byte_divisors = {"0", "1", "2", "3", "16", "100", "256", "300", "65536", "65538"};
    const Texts word_divisors = {"0", "1", "2", "3", "256", "1000", "65535", "65536", "100000"};
    const Reference zero_gives_zero = low_byte(quotient(true, Constant_zero::zero));
    const Reference frame_zero = low_byte(quotient(true, Constant_zero::dividend));
    run_member_grids({
        member("DIV__BT__BT__WR", Kind::wreg, {Kind::byte, Kind::byte}, low_byte(run_time), {}, {},
               "W0"),
        member("DIV__BT__NM__WR", Kind::wreg, {Kind::byte, Kind::constant}, zero_gives_zero,
               {{}, byte_divisors}, {}, "W0"),
        member("DIV__BT__WD__WR", Kind::wreg, {Kind::byte, Kind::word}, low_byte(run_time),
               {{}, word_values}, {}, "W0"),
        member("DIV__NM__BT__WR", Kind::wreg, {Kind::constant, Kind::byte}, low_byte(run_time),
               {constant_dividends}, {}, "W0"),
        member("DIV__NM__WD__WR", Kind::wreg, {Kind::constant, Kind::word}, low_byte(run_time),
               {constant_dividends, word_values}, {}, "W0"),
        member("DIV__BI__BT__WR", Kind::wreg, {Kind::bit, Kind::byte}, low_byte(run_time), {}, {},
               "W0"),
        member("DIV__BI__NM__WR", Kind::wreg, {Kind::bit, Kind::constant}, frame_zero,
               {{}, word_divisors}, {}, "W0"),
        member("DIV__BI__WD__WR", Kind::wreg, {Kind::bit, Kind::word}, low_byte(run_time), {}, {},
               "W0"),
        member("DIV__WD__BT__WR", Kind::wreg, {Kind::word, Kind::byte}, low_byte(run_time),
               {word_values}, {}, "W0"),
        member("DIV__WD__NM__WR", Kind::wreg, {Kind::word, Kind::constant}, zero_gives_zero,
               {word_values, word_divisors}, {}, "W0"),
        member("DIV__WD__WD__WR", Kind::wreg, {Kind::word, Kind::word}, low_byte(run_time),
               {word_values, word_values}, {}, "W0"),
    });
}

TEST(DivideMembers, TwoConstantsAreDividedAtCompileTime) {
    // A divisor 0 counts as 1; a bit takes bit 0 of the quotient.
    const Reference folded = [](const Operands& v) -> std::int64_t {
        const std::uint32_t a = static_cast<std::uint32_t>(v[0].u);
        const std::uint32_t b = static_cast<std::uint32_t>(v[1].u);
        return a / (b == 0 ? 1 : b);
    };
    const Texts dividends = {"0", "1", "6", "7", "1000", "65537", "4294967295"};
    const Texts divisors = {"0", "1", "2", "3", "65536"};
    const std::vector<Kind> constants = {Kind::constant, Kind::constant};
    run_member_grids({
        member("DIV__NM__NM__WR", Kind::wreg, constants, low_byte(folded), {dividends, divisors},
               {}, "W0"),
        member("DIV__NM__NM__BT", Kind::byte, constants, folded, {dividends, divisors}),
        member("DIV__NM__NM__BI", Kind::bit, constants, folded, {dividends, divisors}),
        member("DIV__NM__NM__WD", Kind::word, constants, folded, {dividends, divisors}),
        member("DIV__NM__NM__WD", Kind::word, {Kind::negative, Kind::constant}, folded,
               {{"1", "7"}, divisors}),
    });
}

TEST(DivideMembers, OperandsInWRegistersAreNotLostToTheLoads) {
    const Texts words = {"0", "1", "7", "300", "4660", "65535"};
    const Texts bytes_in_registers = {"0", "3", "255", "4660", "65280"};
    const Texts bits_in_registers = {"0", "1", "2", "3"};
    const Reference bytes_left = of_low_bytes(run_time, true, false);
    const Reference bytes_right = of_low_bytes(run_time, false, true);
    const Reference bit_left = [](const Operands& v) {
        Operands b = v;
        b[0].u &= 1;
        return run_time(b);
    };
    const std::vector<Kind> words_pair = {Kind::wreg, Kind::wreg};
    // Both slots preset into one register: the later preset, divided by itself.
    const Reference by_itself = [](const Operands& v) { return run_time({v[1], v[1]}); };
    run_member_grids({
        // The divisor in W0, the dividend where the divisor goes, and both in one register.
        member("DIV__WD__WD__WD", Kind::wreg, words_pair, run_time, {words, words}, {"W2", "W0"}),
        member("DIV__WD__WD__WD", Kind::wreg, words_pair, run_time, {words, words}, {"W0", "W2"}),
        member("DIV__WD__WD__WD", Kind::wreg, words_pair, by_itself, {words, words}, {"W3", "W3"}),
        member("DIV__WD__WD__WD", Kind::wreg, words_pair, by_itself, {words, words}, {"W0", "W0"}),
        member("DIV__WD__WD__WD", Kind::wreg, words_pair, run_time, {words, words}, {"W3", "W2"},
               "W3"),
        member("DIV__WD__WD__BT", Kind::byte, words_pair, run_time, {words, words}, {"W2", "W0"}),
        member("DIV__WD__WD__BI", Kind::bit, words_pair, run_time, {words, words}, {"W2", "W3"}),
        member("DIV__WD__WD__WR", Kind::wreg, words_pair, low_byte(run_time), {words, words},
               {"W2", "W0"}, "W0"),
        // A byte divisor from RAM passes through W0.
        member("DIV__WD__BT__WD", Kind::wreg, {Kind::wreg, Kind::byte}, run_time, {words}, {"W0"}),
        member("DIV__WD__BT__WD", Kind::wreg, {Kind::wreg, Kind::byte}, run_time, {words}, {"W2"}),
        member("DIV__BT__BT__BT", Kind::byte, {Kind::wreg, Kind::byte}, bytes_left,
               {bytes_in_registers}, {"W0"}),
        member("DIV__BT__BT__WD", Kind::word, {Kind::wreg, Kind::byte}, bytes_left,
               {bytes_in_registers}, {"W2"}),
        member("DIV__BT__BT__WD", Kind::word, {Kind::byte, Kind::wreg}, bytes_right,
               {{}, bytes_in_registers}, {{}, "W0"}),
        member("DIV__BT__WD__WD", Kind::wreg, {Kind::wreg, Kind::wreg}, bytes_left,
               {bytes_in_registers, words}, {"W2", "W0"}),
        member("DIV__BT__WD__WD", Kind::wreg, {Kind::wreg, Kind::wreg}, bytes_left,
               {bytes_in_registers, words}, {"W0", "W3"}),
        member("DIV__WD__BT__BT", Kind::byte, {Kind::wreg, Kind::wreg}, bytes_right,
               {words, bytes_in_registers}, {"W0", "W2"}),
        member("DIV__BI__BT__WD", Kind::word, {Kind::wreg, Kind::byte}, bit_left,
               {bits_in_registers}, {"W0"}),
        member("DIV__BI__WD__WD", Kind::word, {Kind::wreg, Kind::wreg}, bit_left,
               {bits_in_registers, words}, {"W2", "W0"}),
        member("DIV__NM__WD__WD", Kind::wreg, {Kind::constant, Kind::wreg}, run_time,
               {{"0", "1000", "65535", "70000"}, words}, {{}, "W0"}),
        member("DIV__NM__WD__WD", Kind::wreg, {Kind::constant, Kind::wreg}, run_time,
               {{"1000", "70000"}, words}, {{}, "W3"}),
        // The constant divisor's own paths with the dividend in W registers.
        member("DIV__WD__NM__WD", Kind::wreg, {Kind::wreg, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"1", "4", "1000", "100000"}}, {"W2"}),
        member("DIV__WD__NM__WD", Kind::wreg, {Kind::wreg, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"2", "1000", "100000"}}, {"W3"}),
        member("DIV__WD__NM__WD", Kind::wreg, {Kind::wreg, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"2", "1000"}}, {"W0"}, "W0"),
        member("DIV__WD__NM__BT", Kind::byte, {Kind::wreg, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"2", "256", "512", "1000", "70000"}},
               {"W3"}),
        member("DIV__WD__NM__BI", Kind::bit, {Kind::wreg, Kind::constant},
               quotient(true, Constant_zero::one), {words, {"0", "3", "1000", "65536"}}, {"W2"}),
        member("DIV__WD__NM__WR", Kind::wreg, {Kind::wreg, Kind::constant},
               low_byte(quotient(true, Constant_zero::zero)), {words, {"1", "2", "256", "1000"}},
               {"W3"}, "W0"),
    });
}

TEST(DivideMembers, FarOperandsAndDestinations) {
    const Reference settled = quotient(true, Constant_zero::zero);
    const Texts words = {"0", "1", "1000", "65535"};
    run_member_grids({
        member("DIV__BT__BT__BT", Kind::byte, {Kind::byte, Kind::byte}, run_time, {},
               {"far", "far"}, "far"),
        member("DIV__WD__WD__WD", Kind::word, {Kind::word, Kind::word}, run_time, {words, words},
               {"far", "far"}, "far"),
        // A far divisor's pointer is W0: the dividend must not wait there.
        member("DIV__WD__WD__WD", Kind::wreg, {Kind::wreg, Kind::word}, run_time, {words, words},
               {"W0", "far"}),
        member("DIV__WD__WD__WD", Kind::wreg, {Kind::wreg, Kind::word}, run_time, {words, words},
               {"W2", "far"}),
        member("DIV__WD__WD__BI", Kind::bit, {Kind::word, Kind::word}, run_time, {words, words}, {},
               "far"),
        member("DIV__BI__BT__BI", Kind::bit, {Kind::bit, Kind::byte}, run_time, {}, {"far", "far"},
               "far"),
        member("DIV__WD__NM__BT", Kind::byte, {Kind::word, Kind::constant}, settled,
               {words, {"2", "256", "512", "1024", "70000"}}, {"far"}, "far"),
        member("DIV__WD__NM__WD", Kind::word, {Kind::word, Kind::constant}, settled,
               {words, {"2", "16", "1000", "100000"}}, {"far"}, "far"),
        member("DIV__BT__NM__WR", Kind::wreg, {Kind::byte, Kind::constant}, low_byte(settled),
               {{}, {"2", "16", "7"}}, {"far"}, "W0"),
        member("DIV__NM__BT__BI", Kind::bit, {Kind::constant, Kind::byte}, run_time,
               {{"7", "70000"}}, {"far"}, "far"),
    });
}

// Each operand of the frame's members in W0 to W3, in RAM or far, against the other in every
// other place: no load may overwrite an operand that a later one reads. A byte or bit held
// in a W register is its low byte or bit 0; the register's other bits are set to show.
TEST(DivideMembers, EveryPlacementOfTheTwoOperands) {
    struct Side {
        char kind; // 'B' byte, 'W' word, 'T' bit
        std::string place;
    };
    const std::string places[] = {"W0", "W1", "W2", "W3", "", "far"};
    const char* const members[] = {"DIV__WD__WD__WD", "DIV__WD__WD__BT", "DIV__WD__BT__WD",
                                   "DIV__BT__WD__WD", "DIV__BT__BT__BT", "DIV__BI__BT__WD",
                                   "DIV__BI__WD__WD"};
    const auto mask_of = [](char kind) -> std::uint64_t {
        return kind == 'B' ? 0xFF : kind == 'T' ? 1 : 0xFFFF;
    };
    const auto values_of = [](char kind, bool in_register, bool divisor) -> Texts {
        if (kind == 'T') return in_register ? Texts{"0", "1", "65534", "65535"} : Texts{"0", "1"};
        if (kind == 'B')
            return in_register ? Texts{"4608", "4611", "4863"} : Texts{"0", "3", "255"};
        return divisor ? Texts{"0", "3", "4660"} : Texts{"7", "4660", "65535"};
    };
    const auto kind_of = [](char kind, const std::string& place) {
        if (place.size() == 2) return Kind::wreg;
        return kind == 'B' ? Kind::byte : kind == 'T' ? Kind::bit : Kind::word;
    };
    std::vector<Member_grid> grids;
    for (const char* name : members) {
        const std::string n(name);
        const char left = n[5] == 'W' ? 'W' : n[6] == 'I' ? 'T' : 'B';
        const char right = n[9] == 'W' ? 'W' : 'B';
        const bool into_byte = n.ends_with("__BT");
        for (const std::string& lp : places)
            for (const std::string& rp : places) {
                if (lp == rp && lp.size() == 2) continue;
                const Reference reference = [=](const Operands& v) {
                    Operands masked = v;
                    masked[0].u &= mask_of(left);
                    masked[1].u &= mask_of(right);
                    return run_time(masked);
                };
                Member_grid grid = member(n, into_byte ? Kind::byte : Kind::wreg,
                                          {kind_of(left, lp), kind_of(right, rp)}, reference,
                                          {values_of(left, lp.size() == 2, false),
                                           values_of(right, rp.size() == 2, true)},
                                          {lp, rp});
                grid.title += " with L in " + (lp.empty() ? "RAM" : lp) + ", R in " +
                              (rp.empty() ? "RAM" : rp);
                grids.push_back(std::move(grid));
            }
    }
    run_member_grids(grids);
}

// A dword variable handed on as a word divisor counts by its low word.
TEST(DivideMembers, AWordDivisorReadAtADwordsName) {
    const Reference low_word = [](const Operands& v) {
        Operands w = v;
        w[1].u &= 0xFFFF;
        return run_time(w);
    };
    run_member_grids({member("DIV__WD__WD__WD", Kind::word, {Kind::word, Kind::dword}, low_word,
                             {word_values, {"0", "3", "65536", "65539", "4294967295"}})});
}

TEST(DivideMembers, ThroughAPointer) {
    const Texts words = {"0", "1", "1000", "65535"};
    run_member_grids({
        member("DIV__WD__WD__WD", Kind::word, {Kind::word, Kind::word}, run_time, {words, words},
               {"[W3]"}),
        member("DIV__BT__NM__BT", Kind::byte, {Kind::byte, Kind::constant},
               quotient(true, Constant_zero::zero), {{}, {"2", "3", "300"}}, {"[W3]"}),
        member("DIV__WD__NM__BT", Kind::byte, {Kind::word, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"256", "512", "1000"}}, {"[W3]"}),
        member("DIV__WD__NM__WD", Kind::word, {Kind::word, Kind::constant},
               quotient(true, Constant_zero::zero), {words, {"2", "1000"}}, {}, "[W3]"),
        member("DIV__BT__NM__WR", Kind::wreg, {Kind::byte, Kind::constant},
               low_byte(quotient(true, Constant_zero::zero)), {{}, {"2", "7", "16"}}, {"[W3]"},
               "W0"),
        member("DIV__WD__NM__WR", Kind::wreg, {Kind::word, Kind::constant},
               low_byte(quotient(true, Constant_zero::zero)), {words, {"1", "2", "256", "7"}},
               {"[W3]"}, "W0"),
        member("DIV__BI__WD__BT", Kind::byte, {Kind::bit, Kind::word}, run_time, {{}, words},
               {"[W3]"}),
    });
}

TEST(DivideMembers, ABitDividendOfAWordsHighByte) {
    // Bit 12 of a word: the bit is read from the word's high byte.
    const Reference bit12 = [](const Operands& v) {
        Operands b = v;
        b[0].u = (v[0].u >> 12) & 1;
        return run_time(b);
    };
    Member_grid grid{"DIV__BI__BT__WD bit 12",
                     Kind::word,
                     {Kind::word, Kind::byte},
                     [](const Texts& t, const std::string& dest) {
                         Member_arguments a;
                         a.left = t[0];
                         a.left_bit = 12;
                         a.right = t[1];
                         a.dest = dest;
                         call_member("DIV__BI__BT__WD", a);
                     },
                     bit12};
    grid.values = {{"0", "4096", "61439", "65535"}, {"0", "1", "2"}};
    run_member_grids({grid});
}

} // namespace
