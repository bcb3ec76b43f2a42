// X = A + B through the whole compiler onto the simulator: every pair of unsigned operand
// kinds (bytes, words, dwords, bits, constants and the W registers) into every integer
// destination, and the destination as its own left operand; the flags that the NEXT steps
// and IJZ read after an in-place addition; the callers that name the members directly.

#include "compiler/emit/Pin_masks.h"
#include "support/Compile_and_run.h"
#include "support/Run_generated.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

namespace {

std::int64_t sum(const Operands& v) {
    return v[0].v + v[1].v;
}

// The edge constants: 0, 1, 2, powers of two, either side of 255/256, 1023/1024,
// 65535/65536, 65537, 2^31 and 2^32 - 1; negative texts and a complement.
const Kind_values grid_values = {
    .constant = {"0", "1", "2", "3", "31", "32", "128", "254", "255", "256", "1023", "1024",
                 "32768", "65534", "65535", "65536", "65537", "2147483648", "4294967295"},
    .negative = {"1", "2", "255", "256", "1024", "65535", "65536", "2147483648"},
    .complemented = {"0", "255"},
    // The variables' values: their edges only, the member grids run the rest.
    .byte = {"0", "1", "255"},
    .word = {"0", "1", "255", "256", "65535"},
    .dword = {"0", "1", "65535", "65536", "4294967295"},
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
std::vector<Grid> sums_into(Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : operand_kinds) {
        if (in_place && is_constant_kind(l)) continue;
        for (Kind r : operand_kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            grids.push_back(
                {dest, "{L} + {R}", {l, r}, sum, in_place, false, {values_of(l), values_of(r)}});
        }
    }
    return grids;
}

class AdditionStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(AdditionStatements, EveryPairOfOperandKinds) {
    run_grids(sums_into(GetParam(), false));
}

TEST_P(AdditionStatements, TheDestinationAsItsLeftOperand) {
    // X = X + B: the in-place forms, with the left operand's kind as the destination's.
    std::vector<Grid> grids;
    for (Grid& grid : sums_into(GetParam(), true))
        if (grid.operands[0] == GetParam()) grids.push_back(std::move(grid));
    run_grids(grids);
}

INSTANTIATE_TEST_SUITE_P(Destinations, AdditionStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg, Kind::dwreg),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_name(info.param));
                         });

TEST(AdditionStatements, ThreeOperandsThroughAStackTemporary) {
    run_grids({{Kind::word,
                "{L} + {R} + {X}",
                {Kind::byte, Kind::word, Kind::bit},
                [](const Operands& v) { return v[0].v + v[1].v + v[2].v; }},
               {Kind::dword,
                "{L} + {R} + {X}",
                {Kind::dword, Kind::constant, Kind::word},
                [](const Operands& v) { return v[0].v + v[1].v + v[2].v; },
                false,
                false,
                {{}, {"1", "65535", "4294967295"}, {}}}});
}

// ---- The flags after an in-place addition ----

struct Flag_case {
    const char* type;
    std::uint32_t start;
    const char* step;
    bool carry;
    bool zero;
};

// SR after X = X + k, read by an Asm block straight after the statement: the carry out of
// the byte or word sum (the NEXT steps branch on it) and its zero flag (IJZ jumps on it).
// One program holds every case.
TEST(AdditionFlags, CarryAndZeroAfterXEqualsXPlusK) {
    const Flag_case cases[] = {
        {"Byte", 255, "1", true, true},       {"Byte", 254, "1", false, false},
        {"Byte", 0, "1", false, false},       {"Byte", 254, "2", true, true},
        {"Byte", 253, "2", false, false},     {"Byte", 1, "255", true, true},
        {"Byte", 0, "255", false, false},     {"Byte", 2, "254", true, true},
        {"Byte", 1, "254", false, false},     {"Byte", 200, "56", true, true},
        {"Byte", 200, "100", true, false},    {"Byte", 100, "100", false, false},
        {"Byte", 1, "-1", true, true},        {"Word", 65535, "1", true, true},
        {"Word", 65534, "1", false, false},   {"Word", 65534, "2", true, true},
        {"Word", 1, "65535", true, true},     {"Word", 0, "65535", false, false},
        {"Word", 1, "-1", true, true},        {"Word", 0, "-1", false, false},
        {"Word", 2, "65534", true, true},     {"Word", 1, "-2", false, false},
        {"Word", 65000, "536", true, true},   {"Word", 65000, "1000", true, false},
        {"Word", 1000, "1000", false, false}, {"Word", 40000, "30000", true, false},
    };
    std::vector<std::string> source;
    std::vector<std::string> body;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Flag_case& c = cases[i];
        const std::string x = "Stepped" + std::to_string(i);
        const std::string flags = "Flags" + std::to_string(i);
        source.push_back("    Dim " + x + " As " + c.type);
        source.push_back("    Dim " + flags + " As Word");
        body.insert(body.end(), {"    " + x + " = " + std::to_string(c.start),
                                 "    " + x + " = " + x + " + " + c.step, "    Asm",
                                 "        mov SR, w0", "        mov w0, " + flags, "    EndAsm"});
    }
    source.insert(source.end(), body.begin(), body.end());
    source.push_back("    Stop");
    const Compiled_run r = compile_and_run(source, "24FJ64GA002");
    ASSERT_TRUE(r.built && r.errors.empty()) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Flag_case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.start) + " + " + c.step);
        const std::uint16_t flags = r.state().ram_word("Flags" + std::to_string(i));
        EXPECT_EQ((flags & 1) != 0, c.carry);
        EXPECT_EQ((flags & 2) != 0, c.zero);
    }
}

// ---- The callers that name members ----

TEST(AdditionCallers, IjzCountsAByteUpToZero) {
    // IJZ steps the byte with ADD__BT__NM__BT and jumps on its zero flag.
    const Compiled_run r =
        compile_and_run({"    Dim Tally As Byte", "    Dim Rounds As Word", "    Tally = 250",
                         "Again:", "    Rounds = Rounds + 1", "    IJZ Tally, Done",
                         "    GoTo Again", "Done:", "    Stop"},
                        "24FJ64GA002");
    ASSERT_TRUE(r.built && r.errors.empty()) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(r.state().ram_byte("Tally"), 0);
    EXPECT_EQ(r.state().ram_word("Rounds"), 6);
}

TEST(AdditionCallers, PointerStepsAddTheElementSize) {
    // The element step of the pointer operands: ADD__BT__NM__BT, ADD__WD__NM__WD and
    // ADD__DW__NM__DW with the element's size, the variable on both sides.
    const auto p = run_generated({{"PB", type_byte, 0x900},
                                  {"PW", type_word, 0x902},
                                  {"PD", type_dword, 0x904},
                                  {"PFAR", type_word, 0x2000}},
                                 [] {
                                     emit_step_by_element_size("PB", 8, 1);
                                     emit_step_by_element_size("PW", 16, 1);
                                     emit_step_by_element_size("PD", 32, 1);
                                     emit_step_by_element_size("PD", 64, 1);
                                     emit_step_by_element_size("PFAR", 32, 1);
                                 },
                                 {{"PB", 255}, {"PW", 65534}, {"PD", 0xFFFFFFFA}, {"PFAR", 10}});
    EXPECT_EQ(p->read("PB"), 0u);
    EXPECT_EQ(p->read("PW"), 0u);
    EXPECT_EQ(p->read("PD"), 6u);
    EXPECT_EQ(p->read("PFAR"), 14u);
}

} // namespace
