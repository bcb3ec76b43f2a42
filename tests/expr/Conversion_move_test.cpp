// convert_move: each cell of the matrix writes what its movers, converters and prefix members
// write when called by hand with the flags as the values' signs, the signed forms chosen by
// either flag; the element cells go to
// the array loaders; refused kinds report and write nothing; and a few cells run.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using K = Prefix_kind;

const std::vector<Fixture_variable> fixture = {
    {"SB", type_byte, 0x900},        {"SBS", type_byte, 0x902, true}, {"SW", type_word, 0x904},
    {"SWS", type_word, 0x906, true}, {"SD", type_dword, 0x908},       {"SF", type_float, 0x90C},
    {"SX", type_double, 0x910},      {"SFL", type_word, 0x918},       {"DB", type_byte, 0x920},
    {"DW", type_word, 0x922},        {"DD", type_dword, 0x924},       {"DF", type_float, 0x928},
    {"DX", type_double, 0x92C},      {"DFL", type_word, 0x934},       {"DB2", type_byte, 0x936},
    {"DW2", type_word, 0x938},       {"DD2", type_dword, 0x93A},      {"DD3", type_dword, 0x93E},
    {"DD4", type_dword, 0x942},      {"DW3", type_word, 0x946},
};

struct Kind_operand {
    K kind;
    Type_code type;
    const char* source;
    const char* dest;
};

// The source and destination operand of each kind; bit sources are bit 3, destinations bit 5.
// Words and dwords go into W registers, which the signed widenings always extend by the sign
// (into RAM they follow the source's own sign), so that the two forms can be told apart.
const Kind_operand kinds[] = {
    {K::byte, type_byte, "SB", "DB"},      {K::word, type_word, "SW", "WREG6"},
    {K::dword, type_dword, "SD", "WREG8"}, {K::bit, type_bit, "SFL", "DFL"},
    {K::float32, type_float, "SF", "DF"},  {K::float64, type_double, "SX", "DX"},
};
constexpr std::uint8_t source_bit = 3;
constexpr std::uint8_t dest_bit = 5;

// A mover called with the operands and the signs their values hold.
using Call = std::function<void(const std::string& s, const std::string& d, Move_signs signs)>;

// The matrix as the movers are named: the plain mover, and the signed one of a cell that
// widens or converts by the signs.
struct Cell {
    K source;
    K dest;
    Call plain;
    Call signed_form;
};

// A mover that reads no sign, one that takes both, and ones that take the source's or the
// destination's.
Call of(void (*mover)(const std::string&, const std::string&)) {
    return [mover](const std::string& s, const std::string& d, Move_signs) { mover(s, d); };
}
Call by_signs(void (*mover)(const std::string&, const std::string&, Move_signs)) {
    return [mover](const std::string& s, const std::string& d, Move_signs g) { mover(s, d, g); };
}
Call by_source(void (*mover)(const std::string&, const std::string&, bool)) {
    return [mover](const std::string& s, const std::string& d, Move_signs g) {
        mover(s, d, g.source);
    };
}
Call by_dest(void (*mover)(const std::string&, const std::string&, bool)) {
    return
        [mover](const std::string& s, const std::string& d, Move_signs g) { mover(s, d, g.dest); };
}

const std::vector<Cell>& cells() {
    static const std::vector<Cell> table = {
        {K::byte, K::byte, of(move_byte_to_byte), nullptr},
        {K::byte, K::word, by_signs(move_byte_to_word), by_source(move_byte_to_word_signed)},
        {K::byte, K::dword, by_signs(move_byte_to_dword), by_source(move_byte_to_dword_signed)},
        {K::byte, K::bit, [](auto& s, auto& d, Move_signs) { move_byte_to_bit(s, d, dest_bit); },
         nullptr},
        {K::byte, K::float32, by_source(convert_byte_to_float),
         by_source(convert_byte_to_float_signed)},
        {K::byte, K::float64, by_source(convert_byte_to_double),
         by_source(convert_byte_to_double_signed)},
        {K::word, K::byte, of(move_word_to_byte), nullptr},
        {K::word, K::word, of(move_word_to_word), nullptr},
        {K::word, K::dword, by_signs(move_word_to_dword), by_source(move_word_to_dword_signed)},
        {K::word, K::bit, [](auto& s, auto& d, Move_signs) { move_word_to_bit(s, d, dest_bit); },
         nullptr},
        {K::word, K::float32, by_source(convert_word_to_float),
         by_source(convert_word_to_float_signed)},
        {K::word, K::float64, by_source(convert_word_to_double),
         by_source(convert_word_to_double_signed)},
        {K::dword, K::byte, of(move_dword_to_byte), nullptr},
        {K::dword, K::word, of(move_dword_to_word), nullptr},
        {K::dword, K::dword, of(move_dword_to_dword), nullptr},
        {K::dword, K::bit, [](auto& s, auto& d, Move_signs) { move_dword_to_bit(s, d, dest_bit); },
         nullptr},
        {K::dword, K::float32, by_source(convert_dword_to_float),
         by_source(convert_dword_to_float_signed)},
        {K::dword, K::float64, by_source(convert_dword_to_double),
         by_source(convert_dword_to_double_signed)},
        {K::bit, K::byte, [](auto& s, auto& d, Move_signs) { move_bit_to_byte(s, source_bit, d); },
         nullptr},
        {K::bit, K::word, [](auto& s, auto& d, Move_signs) { move_bit_to_word(s, source_bit, d); },
         nullptr},
        {K::bit, K::dword,
         [](auto& s, auto& d, Move_signs) { move_bit_to_dword(s, source_bit, d); }, nullptr},
        {K::bit, K::bit,
         [](auto& s, auto& d, Move_signs) { move_bit_to_bit(s, source_bit, d, dest_bit); },
         nullptr},
        {K::bit, K::float32,
         [](auto& s, auto& d, Move_signs) { convert_bit_to_float(s, source_bit, d); }, nullptr},
        {K::bit, K::float64,
         [](auto& s, auto& d, Move_signs) { convert_bit_to_double(s, source_bit, d); }, nullptr},
        {K::float32, K::byte, by_dest(convert_float_to_byte_by_sign),
         by_dest(convert_float_to_byte_signed)},
        {K::float32, K::word, by_dest(convert_float_to_word_by_sign),
         by_dest(convert_float_to_word_signed)},
        {K::float32, K::dword, by_dest(convert_float_to_dword_by_sign),
         by_dest(convert_float_to_dword_signed)},
        {K::float32, K::bit,
         [](auto& s, auto& d, Move_signs) { convert_float_to_bit(s, d, dest_bit); }, nullptr},
        {K::float32, K::float32, of(move_float_to_float), nullptr},
        {K::float32, K::float64, of(convert_float_to_double), nullptr},
        {K::float64, K::byte, by_dest(convert_double_to_byte_by_sign),
         by_dest(convert_double_to_byte_signed)},
        {K::float64, K::word, by_dest(convert_double_to_word_by_sign),
         by_dest(convert_double_to_word_signed)},
        {K::float64, K::dword, by_dest(convert_double_to_dword_by_sign),
         by_dest(convert_double_to_dword_signed)},
        {K::float64, K::bit,
         [](auto& s, auto& d, Move_signs) { convert_double_to_bit(s, d, dest_bit); }, nullptr},
        {K::float64, K::float32, of(convert_double_to_float), nullptr},
        {K::float64, K::float64, of(move_double_to_double), nullptr},
    };
    return table;
}

const Kind_operand& operand_of(K kind) {
    for (const Kind_operand& k : kinds)
        if (k.kind == kind) return k;
    return kinds[0];
}

// The member of the prefix's family by its given name, e.g. negate_word_to_byte.
void call_prefix_member(char prefix, K source, K dest, const Prefix_operands& operands) {
    const std::string name = std::string(prefix == '-' ? "negate_" : "complement_") +
                             std::string(prefix_kind_name(source)) + "_to_" +
                             std::string(prefix_kind_name(dest));
    const Prefix_row* row = find_prefix_generator(name);
    ASSERT_NE(row, nullptr) << name;
    run_prefix_generator(*row, operands);
}

std::string prefix_text(char prefix) {
    return prefix == '\0' ? "" : std::string(1, prefix);
}

// convert_move with the prefix written at the scan position, in pass 4.
std::vector<std::string> converted(char prefix, Type_code src_type, std::uint8_t src_signed,
                                   const std::string& src, Type_code dst_type,
                                   std::uint8_t dst_signed, const std::string& dst,
                                   bool expected_result = true) {
    set_statement_text(prefix_text(prefix));
    return emitted([&] {
        EXPECT_EQ(convert_move(src_type, src_signed, src, source_bit, dst_type, dst_signed, dst,
                               dest_bit),
                  expected_result);
    });
}

} // namespace

TEST(ConversionMove, EveryCellWritesWhatItsMoversWrite) {
    declare_fixture(fixture);
    ASSERT_EQ(cells().size(), 36u);
    struct Signs {
        std::uint8_t source, dest;
    };
    for (const Cell& cell : cells()) {
        const Kind_operand& s = operand_of(cell.source);
        const Kind_operand& d = operand_of(cell.dest);
        const std::string what = std::string(prefix_kind_name(cell.source)) + " to " +
                                 std::string(prefix_kind_name(cell.dest));
        // An unsigned variable converts into a float or a double by its own sign under either
        // form; the other cells' forms differ for unsigned operands.
        // A float or a double converts into an unsigned variable as every value into it does.
        const bool integer_dest =
            cell.dest == K::byte || cell.dest == K::word || cell.dest == K::dword;
        const bool converts_by_own_sign =
            ((cell.source == K::byte || cell.source == K::word || cell.source == K::dword) &&
             (cell.dest == K::float32 || cell.dest == K::float64)) ||
            ((cell.source == K::float32 || cell.source == K::float64) && integer_dest);
        if (cell.signed_form && !converts_by_own_sign) {
            // The flags can only be told apart when the two forms differ for unsigned operands.
            ASSERT_NE(emitted([&] { cell.plain(s.source, d.dest, {}); }),
                      emitted([&] { cell.signed_form(s.source, d.dest, {}); }))
                << what;
        }
        // A signed flag is 1 only; any other value is unsigned.
        for (Signs signs : {Signs{0, 0}, Signs{1, 0}, Signs{0, 1}, Signs{2, 255}}) {
            for (char prefix : {'\0', '-', '~'}) {
                SCOPED_TRACE(what + " " + prefix_text(prefix) + " signs " +
                             std::to_string(signs.source) + "," + std::to_string(signs.dest));
                const std::vector<std::string> expected = emitted([&] {
                    // A flag of 1 is the value's sign; any other value is unsigned.
                    const Move_signs given{signs.source == 1, signs.dest == 1};
                    const Prefix_operands operands{s.source, source_bit,   d.dest,
                                                   dest_bit, given.source, given.dest};
                    if (!cell.signed_form) {
                        if (prefix == '\0')
                            cell.plain(s.source, d.dest, given);
                        else
                            call_prefix_member(prefix, cell.source, cell.dest, operands);
                        return;
                    }
                    const bool is_signed = signs.source == 1 || signs.dest == 1;
                    (is_signed ? cell.signed_form : cell.plain)(s.source, d.dest, given);
                    if (prefix != '\0')
                        call_prefix_member(
                            prefix, cell.dest, cell.dest,
                            {d.dest, dest_bit, d.dest, dest_bit, given.dest, given.dest});
                });
                EXPECT_EQ(
                    converted(prefix, s.type, signs.source, s.source, d.type, signs.dest, d.dest),
                    expected);
            }
        }
    }
}

TEST(ConversionMove, TheEdgeCellsCallTheirMembers) {
    declare_fixture(fixture);
    // An unsigned word into a float keeps its value; a signed one, and a W register holding a
    // signed result, convert as signed.
    EXPECT_EQ(converted('\0', type_word, 0, "SW", type_float, 0, "DF"),
              emitted([] { convert_word_to_float("SW", "DF", false); }));
    EXPECT_EQ(converted('\0', type_word, 1, "SWS", type_double, 0, "DX"),
              emitted([] { convert_word_to_double_signed("SWS", "DX", true); }));
    EXPECT_NE(emitted([] { convert_word_to_float_signed("WREG6", "DF", true); }),
              emitted([] { convert_word_to_float("WREG6", "DF", false); }));
    // A signed byte result into an unsigned word parameter sign-extends; an unsigned one is
    // widened with zeros.
    EXPECT_EQ(converted('\0', type_byte, 1, "SB", type_word, 0, "DW"),
              emitted([] { move_byte_to_word_signed("SB", "DW", true); }));
    EXPECT_EQ(converted('\0', type_byte, 0, "SB", type_word, 0, "DW"), emitted([] {
                  move_byte_to_word("SB", "DW", Move_signs{false, false});
              }));
    // A word into a dword with "-": widened, then negated in place.
    EXPECT_EQ(converted('-', type_word, 0, "SW", type_dword, 0, "DD"), emitted([] {
                  move_word_to_dword("SW", "DD", Move_signs{false, false});
                  negate_dword_to_dword("DD", "DD", false, false);
              }));
    // A word into a byte with "-": the negation alone.
    EXPECT_EQ(converted('-', type_word, 0, "SW", type_byte, 0, "DB"),
              emitted([] { negate_word_to_byte("SW", "DB", false, false); }));
    // A float into a word with "~": converted, then complemented in place.
    EXPECT_EQ(converted('~', type_float, 0, "SF", type_word, 0, "DW"), emitted([] {
                  convert_float_to_word_by_sign("SF", "DW", false);
                  complement_word_to_word("DW", "DW", false, false);
              }));
}

TEST(ConversionMove, ArrayElementsGoToTheirLoadersThenThePrefixInPlace) {
    struct Array_row {
        Type_code type;
        const char* loader;
        // A double destination: the element, loaded into W0, converted into it.
        void (*to_double)(const std::string&, const std::string&);
    };
    // The element members' names begin with the array kind's part.
    const Array_row arrays[] = {
        {type_byte_array, "get_array_ByteArray_NumIndex_",
         [](const std::string& s, const std::string& d) { convert_byte_to_double(s, d, false); }},
        {type_word_array, "get_array_WordArray_NumIndex_",
         [](const std::string& s, const std::string& d) { convert_word_to_double(s, d, false); }},
        {type_dword_array, "get_array_DwordArray_NumIndex_",
         [](const std::string& s, const std::string& d) { convert_dword_to_double(s, d, false); }},
        {type_float_array, "get_array_FloatArray_NumIndex_", convert_float_to_double}};
    std::vector<std::string> called;
    const Member_override spy(
        [&called](std::string_view name, const Member_arguments&) { called.emplace_back(name); });
    for (const Array_row& array : arrays) {
        for (const Kind_operand& d : kinds) {
            SCOPED_TRACE(std::string(array.loader) + " into " + d.dest);
            declare_fixture(fixture);
            // Pass 3: the loader reads the index and calls the element member.
            current_pass = 3;
            set_statement_text("-[1]");
            called.clear();
            EXPECT_TRUE(convert_move(array.type, 0, "ARR", 0, d.type, 0, d.dest, dest_bit));
            EXPECT_TRUE(message_list.empty()) << message_list[0];
            ASSERT_EQ(called.size(), 1u);
            EXPECT_EQ(called[0].rfind(array.loader, 0), 0u) << called[0];
            // Pass 4: after the element, the destination negated in place.
            current_pass = 4;
            const auto element = [&] {
                if (d.type == type_double) array.to_double("WREG0", d.dest);
            };
            EXPECT_EQ(
                converted('-', array.type, 0, "ARR", d.type, 0, d.dest), emitted([&] {
                    element();
                    call_prefix_member('-', d.kind, d.kind, {d.dest, dest_bit, d.dest, dest_bit});
                }));
            EXPECT_EQ(converted('\0', array.type, 0, "ARR", d.type, 0, d.dest), emitted(element));
        }
    }
}

TEST(ConversionMove, RefusedKindsReportTheirTextAndWriteNothing) {
    struct Case {
        Type_code src_type;
        const char* src;
        Type_code dst_type;
        const char* dst;
        const char* shown;
    };
    const Case cases[] = {
        {type_string, "ST", type_word, "DW", "ST"},
        {type_quoted_string, "\"AB\"", type_word, "DW", "\"AB\""},
        {type_int_constant, "5", type_byte, "DB", "5"},
        {type_label, "LBL", type_word, "DW", "LBL"},
        {type_word, "SW", type_wreg, "DW", "DW"},
        {type_word, "SW", type_string, "DW", "DW"},
        {type_byte_array, "ARR", type_wreg, "DW", "DW"},
        // The source is judged first.
        {type_string, "ST", type_wreg, "DW", "ST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        declare_fixture(fixture);
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            set_statement_text("-");
            asm_lines.clear();
            EXPECT_FALSE(convert_move(c.src_type, 0, c.src, 0, c.dst_type, 0, c.dst, 0));
            EXPECT_TRUE(asm_lines.empty());
        }
        ASSERT_EQ(message_list.size(), 1u);
        const std::string expected = "*** " + std::string(c.shown) +
                                     " is an unsupported variable type/value at this position! ***";
        EXPECT_NE(message_list.back().find(expected), std::string::npos) << message_list.back();
    }
}

TEST(ConversionMove, OnlyASignIsConsumed) {
    declare_fixture(fixture);
    struct Case {
        const char* text;
        int after;
    };
    for (Case c : {Case{"  , X", 2}, Case{" - X", 2}, Case{"~X", 1}, Case{"", 0}, Case{"+X", 0}}) {
        set_statement_text(c.text);
        convert_move(type_word, 0, "SW", 0, type_word, 0, "DW", 0);
        EXPECT_EQ(scan_pos, c.after) << c.text;
    }
}

TEST(ConversionMove, CellsRunWithTheirSigns) {
    struct Case {
        const char* prefix;
        Type_code src_type;
        std::uint8_t src_signed;
        const char* src;
        Type_code dst_type;
        std::uint8_t dst_signed;
        const char* dst;
    };
    // SB and SBS hold 0xFD, SW and SWS 0x8001, SD 0x12345678, SFL its bit 3 set.
    const Case cases[] = {
        {"", type_byte, 1, "SB", type_word, 0, "WREG10"},  // by the source's flag: 0xFFFD
        {"", type_byte, 0, "SB", type_word, 0, "DW2"},     // 0x00FD
        {"", type_byte, 1, "SBS", type_word, 0, "DW"},     // a signed symbol: 0xFFFD
        {"", type_byte, 0, "SB", type_dword, 1, "WREG12"}, // by the parameter's flag
        {"-", type_word, 0, "SW", type_dword, 0, "DD2"},   // -(0x8001) in 32 bits
        {"-", type_word, 1, "SWS", type_dword, 0, "DD3"},  // -(-32767)
        {"-", type_word, 0, "SW", type_byte, 0, "DB"},     // -(0x01)
        {"~", type_word, 1, "SWS", type_dword, 0, "DD4"},  // ~(-32767)
        {"~", type_dword, 0, "SD", type_word, 0, "DW3"},   // ~0x5678
        {"-", type_bit, 0, "SFL", type_byte, 0, "DB2"},    // -(1)
    };
    auto program = run_generated(fixture,
                                 [&] {
                                     for (const Case& c : cases) {
                                         set_statement_text(c.prefix);
                                         convert_move(c.src_type, c.src_signed, c.src, source_bit,
                                                      c.dst_type, c.dst_signed, c.dst, 0);
                                     }
                                 },
                                 {{"SB", 0xFD},
                                  {"SBS", 0xFD},
                                  {"SW", 0x8001},
                                  {"SWS", 0x8001},
                                  {"SD", 0x12345678},
                                  {"SFL", 1u << source_bit}});
    EXPECT_EQ(program->read("W10"), 0xFFFDu);
    EXPECT_EQ(program->read("DW2"), 0x00FDu);
    EXPECT_EQ(program->read("DW"), 0xFFFDu);
    EXPECT_EQ(program->read("W12", 4), 0xFFFFFFFDu);
    EXPECT_EQ(program->read("DD2"), 0xFFFF7FFFu);
    EXPECT_EQ(program->read("DD3"), 0x00007FFFu);
    EXPECT_EQ(program->read("DB"), 0xFFu);
    EXPECT_EQ(program->read("DD4"), 0x00007FFEu);
    EXPECT_EQ(program->read("DW3"), 0xA987u);
    EXPECT_EQ(program->read("DB2"), 0xFFu);
}
