// A command's result stored by the destination's type: W0 as a byte or a word, or W0:W1 as a
// dword, into byte, word, dword and bit destinations, run over edge values; the statement form
// stores nothing, and a destination with no row is refused.

#include "compiler/io/Command_results.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::vector<Fixture_variable> variables = {{"BD", type_byte, 0x900},
                                                 {"WD", type_word, 0x902},
                                                 {"DD", type_dword, 0x904},
                                                 {"TB", type_bit, 0x908}};

// The value the destination holds after the store: the source's kind cuts W0:W1 first.
std::uint64_t expected(Result_kind kind, std::uint32_t w0w1, Type_code dest, std::uint64_t before) {
    const std::uint32_t value = kind == Result_kind::byte   ? w0w1 & 0xFF
                                : kind == Result_kind::word ? w0w1 & 0xFFFF
                                                            : w0w1;
    switch (dest) {
    case type_byte:
        return value & 0xFF;
    case type_word:
        return value & 0xFFFF;
    case type_bit:
        return (before & ~std::uint64_t{1}) | (value & 1);
    default:
        return value;
    }
}

} // namespace

TEST(Command_results, EachSourceKindReachesEachIntegerDestination) {
    const std::vector<std::uint32_t> values = {
        0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8001, 0xFFFF, 0x10000, 0x89ABCDEF, 0xFFFFFFFF};
    for (const Result_kind kind : {Result_kind::byte, Result_kind::word, Result_kind::dword}) {
        for (const auto& target : std::vector<std::pair<Type_code, std::string>>{
                 {type_byte, "BD"}, {type_word, "WD"}, {type_dword, "DD"}, {type_bit, "TB"}}) {
            const Type_code dest = target.first;
            const std::string& name = target.second;
            Generated_program p(
                variables, [&] { store_command_result(result_column_of(kind), dest, name, 0); });
            for (const std::uint32_t v : values) {
                const std::uint64_t before = 0xFE; // the bit's neighbours, set
                p.run({{"W0", v & 0xFFFF}, {"W1", v >> 16}, {name, before}});
                EXPECT_EQ(p.read(name), expected(kind, v, dest, before))
                    << static_cast<int>(kind) << " into " << name << ", value " << v;
            }
        }
    }
}

// A command's own column: a bit from its byte, a word from its word.
TEST(Command_results, AColumnPicksTheKindPerDestination) {
    const Result_column column{Result_kind::byte, Result_kind::word, Result_kind::word,
                               Result_kind::byte, Result_kind::word, Result_kind::word};
    Generated_program p(variables, [&] { store_command_result(column, type_word, "WD", 0); });
    p.run({{"W0", 0x1234}});
    EXPECT_EQ(p.read("WD"), 0x1234u);
    Generated_program b(variables, [&] { store_command_result(column, type_byte, "BD", 0); });
    b.run({{"W0", 0x1234}});
    EXPECT_EQ(b.read("BD"), 0x34u);
}

TEST(Command_results, TheStatementFormStoresNothingAndOtherTypesAreRefused) {
    Generated_program p(variables, [] {
        store_command_result(result_column_of(Result_kind::word), type_byte, "", 0);
    });
    EXPECT_TRUE(p.lines().empty());
    Generated_program q(variables, [] {
        store_command_result(result_column_of(Result_kind::word), type_qword, "QD", 0);
    });
    EXPECT_TRUE(q.lines().empty());
}
