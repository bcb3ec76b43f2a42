// The assignment of one operand, crossed over every integer destination, every source kind
// and the edge values, checked on the simulator against the harness's store rules; and the
// negate and complement members run directly into W registers.

#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "support/Compile_and_run.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

// Each kind here becomes its own instance of the three TEST_P bodies below, so adding an entry
// extends every one of them. Kind::float32 is not in the list; the bitwise tests cover that
// destination.
const Kind integer_destinations[] = {Kind::byte,  Kind::sbyte, Kind::word,
                                     Kind::sword, Kind::dword, Kind::sdword,
                                     Kind::bit,   Kind::wreg,  Kind::dwreg};

// The first four kinds are constants written into the source text, the rest are variables and
// registers. Crossed with the three prefix forms they give 39 grids for one destination.
const Kind integer_sources[] = {
    Kind::constant, Kind::dollar_hex, Kind::percent_binary, Kind::c_hex, Kind::byte,
    Kind::sbyte,    Kind::word,       Kind::sword,          Kind::dword, Kind::sdword,
    Kind::bit,      Kind::wreg,       Kind::dwreg};

// The three references work in 64 bits and leave narrowing to the harness's store rules. Negating
// 4294967295 therefore gives -4294967295 without overflow, and a word destination keeps its low 16
// bits, which are 1.
std::int64_t plain(const Operands& v) {
    return v[0].v;
}
std::int64_t negated(const Operands& v) {
    return -v[0].v;
}
// The complement also inverts the bits above the operand's width, so a byte 5 gives -6, which a
// word destination holds as 0xFFFA and not as 0x00FA.
std::int64_t complemented(const Operands& v) {
    return ~v[0].v;
}

class AssignmentGrid : public ::testing::TestWithParam<Kind> {};

TEST_P(AssignmentGrid, EveryIntegerSourceWithAndWithoutAPrefix) {
    std::vector<Grid> grids;
    for (Kind source : integer_sources) {
        grids.push_back({GetParam(), "{L}", {source}, plain});
        grids.push_back({GetParam(), "-{L}", {source}, negated});
        grids.push_back({GetParam(), "~{L}", {source}, complemented});
    }
    // The grids are collected first and handed over in one call, so a destination's whole set goes
    // through the harness together.
    run_grids(grids);
}

TEST_P(AssignmentGrid, FloatConstantsTruncateTowardZero) {
    // A minus sign in front of a negative constant would be two signs: the negated grid
    // takes the positive values only.
    std::vector<std::string> positive;
    // These are source texts, not numbers, so the sign is found by looking at the first character.
    for (const std::string& text : edge_values(Kind::float_constant))
        if (text[0] != '-') positive.push_back(text);
    // The two false values leave the in-place and statement shapes off; they are spelled out only
    // to reach the value list after them. The list holds one vector per operand, here just the
    // positive texts.
    run_grids({{GetParam(), "{L}", {Kind::float_constant}, plain},
               {GetParam(), "-{L}", {Kind::float_constant}, negated, false, false, {positive}}});
}

TEST_P(AssignmentGrid, FoldedConstantExpressions) {
    // The values are signed 64-bit because the last product, 65536 * 32768, is 2147483648, one
    // more than a signed 32-bit integer holds. 1000 / 7 is 142 because the remainder is dropped.
    const struct {
        const char* source;
        std::int64_t value;
    } expressions[] = {
        {"2 * 3 + 1", 7},        {"100 - 200", -100},           {"$FF + 1", 256},
        {"1000 / 7", 142},       {"%1010 * 0x10", 160},         {"255 * 256 + 255", 65535},
        {"70000 - 4465", 65535}, {"65536 * 32768", 2147483648},
    };
    std::vector<Grid> grids;
    // With an empty source list the template has no {L} to fill, so the reference ignores its
    // operands and returns the number captured by copy from the row.
    for (const auto& e : expressions)
        grids.push_back(
            {GetParam(), e.source, {}, [value = e.value](const Operands&) { return value; }});
    run_grids(grids);
}

INSTANTIATE_TEST_SUITE_P(Destinations, AssignmentGrid, ::testing::ValuesIn(integer_destinations),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix and needs it unique within the suite, so two kinds in the
                             // list must not share a name.
                             return std::string(kind_name(info.param));
                         });

TEST(AssignmentGridStatements, InPlaceAndStatementTemplates) {
    // The harness's other two shapes: the destination as its own operand, and a statement
    // that sets its result slot.
    run_grids({{Kind::word, "{L}", {Kind::word}, plain, true},
               {Kind::byte, "{L}", {Kind::sbyte}, plain, true},
               {Kind::word, "{result} = {L}", {Kind::byte}, plain, false, true}});
}

TEST(AssignmentGridStatements, DeclarationsTakeTheirInitialValues) {
    // A Bit has no byte of its own to read back, so Nt is copied into the byte Ntc and checked
    // there. 300 does not fit a byte and is expected as 44, its low eight bits.
    const Compiled_run r = compile_and_run({"    Dim Nw As Word = 5", "    Dim Nb As Byte = 300",
                                            "    Dim Ns As SWord = -2",
                                            "    Dim Nd As Dword = 70000", "    Dim Nt As Bit = 1",
                                            "    Dim Ntc As Byte", "    Ntc = Nt", "    Stop"},
                                           "24FJ64GA002");
    ASSERT_TRUE(r.built && r.errors.empty()) << ::testing::PrintToString(r.errors);
    // The closing Stop shows up as a jump to itself. Any other reason for stopping means the
    // program did not reach its end, and the memory checks below would say nothing.
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_word("Nw"), 5);
    EXPECT_EQ(m.ram_byte("Nb"), 300 & 0xFF);
    // ram_word gives the raw 16 bits, so -2 is compared as 0xFFFE.
    EXPECT_EQ(m.ram_word("Ns"), 0xFFFE);
    // The symbol is dereferenced two lines further on, so a missing one has to end the test here.
    ASSERT_TRUE(m.symbol("Nd"));
    EXPECT_EQ(m.ram_word("Nd"), 70000 & 0xFFFF);
    // The upper word of a Dword lies two bytes above its lower word: 70000 is 0x11170, so 0x1170
    // is stored first and 1 after it.
    EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(*m.symbol("Nd") + 2)), 70000 >> 16);
    EXPECT_EQ(m.ram_byte("Ntc"), 1);
}

// The second entry, on members that exist now: "-" and "~" into W4 (W4:W5) from variables,
// from W2 (W2:W3) and from constants written into the code.
TEST(MemberGrid, NegateAndComplementIntoWRegisters) {
    using Texts = std::vector<std::string>;
    // The members take the signs of the values: a signed kind's source is passed signed, the
    // W-register destinations hold their value unsigned.
    const auto bit_source = [](auto member) {
        // The bit members take a bit number after the source, fixed at 0 here. The member is
        // captured by copy because the returned callable outlives this call.
        return [member](const Texts& t, const std::string& dest) {
            member(t[0], 0, dest, false, false);
        };
    };
    const auto unary = [](auto member, bool source_signed = false) {
        return [member, source_signed](const Texts& t, const std::string& dest) {
            member(t[0], dest, source_signed, false);
        };
    };
    // A row's title is only a label: "negate_sword_to_dword" runs negate_word_to_dword with a
    // signed source. Where a row has a value list, it replaces the operand's usual values, and the
    // empty braces before it only hold a place.
    std::vector<Member_grid> grids = {
        {"negate_byte_to_word", Kind::wreg, {Kind::byte}, unary(negate_byte_to_word), negated},
        {"negate_byte_to_word",
         Kind::wreg,
         {Kind::sbyte},
         unary(negate_byte_to_word, true),
         negated},
        {"negate_word_to_word", Kind::wreg, {Kind::word}, unary(negate_word_to_word), negated},
        {"negate_word_to_word", Kind::wreg, {Kind::wreg}, unary(negate_word_to_word), negated},
        {"negate_bit_to_word", Kind::wreg, {Kind::bit}, bit_source(negate_bit_to_word), negated},
        {"negate_dword_to_dword",
         Kind::dwreg,
         {Kind::dwreg},
         unary(negate_dword_to_dword),
         negated},
        {"negate_sword_to_dword",
         Kind::dwreg,
         {Kind::sword},
         unary(negate_word_to_dword, true),
         negated},
        {"negate_const_to_word",
         Kind::wreg,
         {Kind::constant},
         unary(negate_const_to_word),
         negated,
         {},
         {{"0", "1", "255", "32768", "65535"}}},
        {"complement_byte_to_word",
         Kind::wreg,
         {Kind::byte},
         unary(complement_byte_to_word),
         complemented},
        {"complement_byte_to_word",
         Kind::wreg,
         {Kind::sbyte},
         unary(complement_byte_to_word, true),
         complemented},
        {"complement_word_to_word",
         Kind::wreg,
         {Kind::wreg},
         unary(complement_word_to_word),
         complemented},
        {"complement_bit_to_word",
         Kind::wreg,
         {Kind::bit},
         bit_source(complement_bit_to_word),
         complemented},
        {"complement_dword_to_dword",
         Kind::dwreg,
         {Kind::sdword},
         unary(complement_dword_to_dword, true),
         complemented},
        {"complement_const_to_word",
         Kind::wreg,
         {Kind::constant},
         unary(complement_const_to_word),
         complemented,
         {},
         {{"0", "1", "255", "65535"}}},
    };
    run_member_grids(grids);
}

TEST(MemberGrid, OperandsInLowRegistersFarAndThroughAPointer) {
    using Texts = std::vector<std::string>;
    const auto unary = [](auto member, bool source_signed = false) {
        return [member, source_signed](const Texts& t, const std::string& dest) {
            member(t[0], dest, source_signed, false);
        };
    };
    // The list after the two empty braces places the operand: W0, far RAM, or memory reached
    // through W3. The third row also sends its result to far RAM, through the string that follows
    // the list.
    run_member_grids({
        {"negate_word_to_word",
         Kind::wreg,
         {Kind::wreg},
         unary(negate_word_to_word),
         negated,
         {},
         {},
         {"W0"}},
        {"complement_dword_to_dword",
         Kind::dwreg,
         {Kind::dwreg},
         unary(complement_dword_to_dword),
         complemented},
        {"negate_byte_to_word",
         Kind::word,
         {Kind::sbyte},
         unary(negate_byte_to_word, true),
         negated,
         {},
         {},
         {"far"},
         "far"},
        {"complement_word_to_word",
         Kind::wreg,
         {Kind::word},
         unary(complement_word_to_word),
         complemented,
         {},
         {},
         {"[W3]"}},
    });
}

} // namespace
