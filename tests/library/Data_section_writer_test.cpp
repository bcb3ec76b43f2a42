/*
 * Checks the assembler text that the data section writer puts into library_lines for the symbol
 * table. Most tests build the table by hand with fresh_table, add_scalar and add_record, and one
 * compiles real declarations so that placement chooses the addresses. write_sections then runs the
 * writer, and the lines are compared whole, by position or by count.
 * expect_layout_matches_placement replays the same lines as an assembler would and holds the
 * resulting addresses against the table. The table, the output lines and the pass number are
 * shared state, so a state must be created before records are added, and records added before the
 * writer runs.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/library/Data_section_writer.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Letter_case.h"
#include "support/Declarations_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> written() {
    return {library_lines.begin(), library_lines.end()};
}

// The output list is shared and the writer's lines collect there, so it is emptied first;
// otherwise lines of an earlier run would shift the positions the tests check.
std::vector<std::string> write_sections() {
    library_lines.clear();
    write_data_sections();
    return written();
}

// The ASSERT inside a void helper ends only this helper: a refused record marks the test as
// failed, but the test itself goes on with the record absent.
void add_record(const std::string& name, std::int32_t address, Type_code type,
                Symbol_category category, Ram_kind ram_kind = ram_normal, std::int32_t aux = 0) {
    ASSERT_TRUE(new_symbol_record({.name = name,
                                   .text = name,
                                   .address = address,
                                   .type = type,
                                   .aux = aux,
                                   .category = category,
                                   .ram_kind = ram_kind}));
}

// A scalar and its byte parts ("H", "HH" ...), each at its own byte.
void add_scalar(const std::string& name, std::int32_t address, Type_code type,
                Ram_kind ram_kind = ram_normal, Symbol_category category = category_variable) {
    // The lower bound of 1 still gives a type with a byte count of 0 its one record. Each part
    // carries the type of the whole: a word TOTAL at 0x850 becomes TOTAL at 0x850 and TOTALH at
    // 0x851, both of type word.
    for (int k = 0; k < std::max(1, type_byte_count(type)); ++k)
        add_record(name + std::string(static_cast<std::size_t>(k), 'H'), address + k, type,
                   category, ram_kind);
}

// Gives an empty table, so the first record added has index 0; tests that mark records unused by
// index depend on this.
void fresh_table() {
    create_compile_state();
    current_pass = 4;
}

// Four digits are the minimum, not the limit: 0x850 gives 0850, while 0x12345 would keep all five
// digits.
std::string hex4(std::int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04x", static_cast<unsigned>(value));
    return buffer;
}

// An unknown name gives -1 instead of an index outside the table, so a comparison with a laid-out
// address fails and the test keeps running.
std::int32_t address_of(const std::string& name) {
    const int index = symbol_index(name);
    return index < 0 ? -1 : symbol_table[static_cast<std::size_t>(index)].address;
}

std::size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A line that does not occur gives lines.size(), which is no valid index; the ASSERT_LT checks
// catch this before offsets are added to the result.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// Replays the output the way the assembler lays it out: every reserved name must land on the
// address placement gave it, and every ".set" must give the record's own address or value.
void expect_layout_matches_placement(const std::vector<std::string>& lines) {
    // The address the next reserved byte would get. Only section headers, alignment lines and
    // .space lines move it; .set and debug lines leave it alone.
    std::uint32_t at = 0;
    for (const std::string& line : lines) {
        if (line.rfind("  .section .", 0) == 0) {
            // The 10 is the length of "address(0x", so the conversion starts at the first digit
            // and stops by itself at the closing bracket.
            at = static_cast<std::uint32_t>(
                std::stoul(line.substr(line.find("address(0x") + 10), nullptr, 16));
        } else if (line == "  .align 2") {
            // Adds 1 to an odd address and 0 to an even one: 0x0903 becomes 0x0904, and 0x0904
            // stays.
            at += at & 1u;
        } else if (const std::size_t space = line.find(": .space "); space != std::string::npos) {
            // The output is in lower case and the records checked here have upper case names, so
            // the name is raised before the lookup.
            const std::string name = to_upper_ascii(line.substr(0, space));
            EXPECT_EQ(static_cast<std::uint32_t>(address_of(name)), at) << line;
            // The 9 is the length of ": .space ". The size is added after the comparison, because
            // the name stands for the first byte of its space.
            at += static_cast<std::uint32_t>(std::stoul(line.substr(space + 9)));
        } else if (line.rfind(".set ", 0) == 0) {
            const std::size_t comma = line.find(", ");
            const std::string name = to_upper_ascii(line.substr(5, comma - 5));
            const std::string value = line.substr(comma + 2);
            // Without this check an unknown name could pass: its -1 becomes 4294967295 as an
            // unsigned number, which is also the text written for a constant of -1.
            ASSERT_GE(symbol_index(name), 0) << line;
            const std::uint32_t expected = static_cast<std::uint32_t>(address_of(name));
            // Addresses are written in hexadecimal and constants in decimal, so the prefix chooses
            // the base. Both sides are compared as 32-bit unsigned numbers, which makes a record
            // value of -1 equal to 4294967295.
            const std::uint32_t actual =
                value.rfind("0x", 0) == 0
                    ? static_cast<std::uint32_t>(std::stoul(value, nullptr, 16))
                    : static_cast<std::uint32_t>(std::stoul(value));
            EXPECT_EQ(actual, expected) << line;
        }
    }
}

} // namespace

TEST(DataSectionWriter, OneWordVariable) {
    fresh_table();
    add_scalar("TOTAL", 0x850, type_word);
    EXPECT_EQ(write_sections(), (std::vector<std::string>{
                                    "  .section .user16_0x0850,address(0x0850),bss",
                                    ".global total",
                                    "total: .space 2",
                                    ".def total",
                                    "  .val total",
                                    "  .scl 2",
                                    "  .size 2",
                                    "  .type 016",
                                    ".endef",
                                    ".set totalh, 0x0851",
                                }));
}

TEST(DataSectionWriter, SystemWordsShareOneSectionWithoutUsedTest) {
    fresh_table();
    add_scalar("GPR", 0x800, type_word, ram_normal, category_system);
    add_scalar("PP0", 0x802, type_word, ram_normal, category_system);
    // Index 2 is PP0, after GPR and GPRH. It is marked unused and must be written all the same,
    // unlike the unused word in WithoutVariablesOnlySymbolLines.
    symbol_table[2].used = 0;
    const std::vector<std::string> lines = write_sections();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "  .section .sys16_0x0800,address(0x0800),bss");
    EXPECT_EQ(count_of(lines, "  .section .sys16_0x0800,address(0x0800),bss"), 1u);
    // Counts headers of any kind, so a second section with another name or address fails too.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(".section") != l.npos; }),
              1);
    EXPECT_EQ(count_of(lines, "pp0: .space 2"), 1u);
    EXPECT_EQ(lines.back(), ".set pp0h, 0x0803");
    expect_layout_matches_placement(lines);
}

// Every kind of declaration, through the declarers and placement.
TEST(DataSectionWriter, DeclaredProgram) {
    compile_declarations({
        "DIM Total AS WORD",
        "DIM Cnt AS WORD",
        "DIM Dv AS DWORD",
        "DIM Fv AS FLOAT",
        "DIM Qv AS DOUBLE",
        "DIM Bv AS BYTE",
        "DIM Flag AS BIT",
        "DIM Tab[3] AS BYTE",
        "DIM Tab2[2] AS BYTE",
        "DIM Wt[2] AS WORD",
        "DIM Ft[1] AS FLOAT",
        "DIM Msg AS STRING * 10",
        "DIM Msg2 AS STRING * 2",
        "DIM Sta AS Cnt",
        "DIM Dal AS Dv.DWORD",
        "DIM Farv AS WORD FAR",
        "DIM K AS 300",
        "DIM Kn AS -1",
        "DIM Atb AS BYTE AT $900",
        "DIM Atw[2] AS WORD AT $A00",
        "DIM Mal AS Msg",
    });
    // The streamed front() is evaluated only when the assertion fails, so it is not called on the
    // empty list of a good run.
    ASSERT_TRUE(run_messages().empty()) << run_messages().front();
    const std::vector<std::string> lines = write_sections();
    expect_layout_matches_placement(lines);

    // One header per group, at its first member; the second word has none of its own.
    auto header = [](const char* kind, const std::string& name) {
        // The address comes from the table, so the test fixes which variable opens a section but
        // not where placement puts it.
        const std::string hex = hex4(address_of(name));
        return std::string("  .section .") + kind + "_0x" + hex + ",address(0x" + hex + "),bss";
    };
    for (const auto& [kind, first] :
         std::vector<std::pair<const char*, std::string>>{{"user16", "TOTAL"},
                                                          {"user32", "DV"},
                                                          {"user64", "QV"},
                                                          {"user8", "BV"},
                                                          {"user16a", "WT"},
                                                          {"user32a", "FT"},
                                                          {"user8a", "TAB"},
                                                          {"users", "MSG"}}) {
        EXPECT_EQ(count_of(lines, header(kind, first)), 1u) << kind;
    }
    // The underscore after user16 matters: it keeps the user16a section of the word arrays out of
    // the count.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find(".section .user16_") != l.npos; }),
        2); // the near words and the FAR word

    // The bit's container is a byte variable; the bit gives its byte's address.
    EXPECT_EQ(count_of(lines, ".set flag, 0x" + hex4(address_of("_B__VR1"))), 1u);
    EXPECT_EQ(count_of(lines, "_b__vr1: .space 1"), 1u);

    // A string of length 10 reserves 11 bytes and names each of them.
    const std::size_t msg = index_of(lines, "msg: .space 11");
    // The fixed offsets below count from this line: 1 and 2 are the .def and .val lines, 3 to 7
    // the rest of the debug record, and the byte names start at 8.
    ASSERT_LT(msg, lines.size());
    EXPECT_EQ(lines[msg + 3], "  .scl 2");
    EXPECT_EQ(lines[msg + 4], "  .dim 11");
    EXPECT_EQ(lines[msg + 5], "  .size 11");
    EXPECT_EQ(lines[msg + 6], "  .type 062");
    EXPECT_EQ(lines[msg + 7], ".endef");
    // Runs from MSG_0 to MSG_10, which is 11 names for a declared length of 10, in ascending order
    // and with no line between them.
    for (int k = 0; k <= 10; ++k) {
        const std::string part = "MSG_" + std::to_string(k);
        EXPECT_EQ(lines[msg + 8 + static_cast<std::size_t>(k)],
                  ".set " + to_lower_ascii(part) + ", 0x" + hex4(address_of(part)));
    }
    // Only the second byte array and the second string follow an alignment line.
    EXPECT_EQ(lines[index_of(lines, ".global tab2") - 1], "  .align 2");
    EXPECT_EQ(lines[index_of(lines, ".global msg2") - 1], "  .align 2");
    EXPECT_NE(lines[index_of(lines, ".global tab") - 1], "  .align 2");
    EXPECT_NE(lines[index_of(lines, ".global msg") - 1], "  .align 2");
    EXPECT_EQ(count_of(lines, "  .align 2"), 2u);

    // Array debug records: element count, bytes and the element code for float arrays.
    const std::size_t ft = index_of(lines, "ft: .space 4");
    ASSERT_LT(ft, lines.size());
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + static_cast<long>(ft) + 3,
                                 lines.begin() + static_cast<long>(ft) + 8),
        (std::vector<std::string>{"  .scl 2", "  .dim 1", "  .size 4", "  .type 06", ".endef"}));
    EXPECT_EQ(count_of(lines, "wt: .space 4"), 1u);
    // ATW is a word array as well, so a count of one also shows that an array placed with AT gets
    // no debug record.
    EXPECT_EQ(count_of(lines, "  .type 075"), 1u);

    // AT variables, array aliases, aliases and constants: ".set" lines only.
    EXPECT_EQ(count_of(lines, ".set atb, 0x0900"), 1u);
    EXPECT_EQ(count_of(lines, ".set atw, 0x0a00"), 1u);
    EXPECT_EQ(count_of(lines, ".global atb"), 0u);
    // An alias of a whole string takes the address of the string's first byte, MSG_0.
    EXPECT_EQ(count_of(lines, ".set mal, 0x" + hex4(address_of("MSG_0"))), 1u);
    EXPECT_EQ(count_of(lines, ".set stah, 0x" + hex4(address_of("CNTH"))), 1u);
    EXPECT_EQ(count_of(lines, ".set dalhhh, 0x" + hex4(address_of("DVHHH"))), 1u);
    EXPECT_EQ(count_of(lines, ".set _k, 300"), 1u);
    // 300 is 0x012C, so its high byte is 1. The line for the constant itself keeps the full 300
    // and not just the low byte.
    EXPECT_EQ(count_of(lines, ".set _kh, 1"), 1u);
    // A negative constant is written as its 32-bit unsigned value: -1 becomes 4294967295.
    EXPECT_EQ(count_of(lines, ".set kn, 4294967295"), 1u);

    // The FAR word has its own section above the near space.
    EXPECT_GE(address_of("FARV"), 0x2000);
    EXPECT_EQ(count_of(lines, header("user16", "FARV")), 1u);
    EXPECT_EQ(count_of(lines, "farv: .space 2"), 1u);
}

TEST(DataSectionWriter, RamKindsGetSectionsOfTheirOwn) {
    fresh_table();
    add_scalar("QN", 0x900, type_double);
    add_scalar("QY1", 0x1800, type_double, ram_y);
    add_scalar("QY2", 0x1808, type_double, ram_y);
    add_scalar("BD", 0x4000, type_byte, ram_dma);
    const std::vector<std::string> lines = write_sections();
    expect_layout_matches_placement(lines);
    const std::size_t normal = index_of(lines, "  .section .user64_0x0900,address(0x0900),bss");
    const std::size_t y = index_of(lines, "  .section .user64_0x1800,address(0x1800),bss");
    const std::size_t dma = index_of(lines, "  .section .user8_0x4000,address(0x4000),bss");
    // One check covers all three headers: a missing one has the index lines.size(), and the two
    // comparisons below force the others to be smaller than dma.
    ASSERT_LT(dma, lines.size());
    EXPECT_LT(normal, y);
    EXPECT_LT(y, dma);
    // The last byte name of QY1 stands directly before QY2, so the two Y doubles share a section
    // with no header or alignment line between them.
    EXPECT_EQ(lines[index_of(lines, ".global qy2") - 1], ".set qy1hhhhhhh, 0x1807");
    EXPECT_EQ(count_of(lines, "  .type 07"), 3u);
}

// Placement gives a 64-bit integer eight bytes among the doubles: left out, it would push
// every later double of the section off its address.
TEST(DataSectionWriter, SixtyFourBitIntegerKeepsTheDoublesInPlace) {
    fresh_table();
    add_scalar("D1", 0x900, type_double);
    add_scalar("Q", 0x908, type_qword);
    add_scalar("D2", 0x910, type_double);
    const std::vector<std::string> lines = write_sections();
    // D2 is expected at 0x910, which is 0x900 plus 8 bytes for D1 and 8 for Q. If Q reserved
    // nothing, the replay would reach D2 at 0x908 and fail.
    expect_layout_matches_placement(lines);
    const std::size_t q = index_of(lines, "q: .space 8");
    ASSERT_LT(q, lines.size());
    EXPECT_EQ(lines[q + 2], "  .val q");
    EXPECT_EQ(lines[q + 3], ".endef"); // no debug type for it
    EXPECT_EQ(lines[q + 4], ".set qh, 0x0909");
}

TEST(DataSectionWriter, WithoutVariablesOnlySymbolLines) {
    fresh_table();
    add_scalar("SKIPPED", 0x850, type_word);
    // Both records of the word are marked, the name and its H part, and neither may leave a line.
    symbol_table[0].used = 0;
    symbol_table[1].used = 0;
    // Five digits show that the address is padded to four digits but not cut to them.
    add_record("ATV", 0x12345, type_word, category_at_scalar);
    add_record("WR0", 0, type_word, category_alias);
    add_record("WR0H", 1, type_word, category_alias);
    // A label among the aliases gives no line at all, as the expected list shows.
    add_record("LBL", 0x300, type_label, category_alias);
    add_record("NEG", -2, type_int_constant, category_constant);
    // Only the exact name XTAL is left out; the crystal constant of the setting is __XTAL.
    add_record("XTAL", 8, type_int_constant, category_constant);
    // Written in lower case, this name gives the same text as XTAL would, so the value 9 in the
    // output proves which of the two records was left out.
    add_record("Xtal", 9, type_int_constant, category_constant);
    add_record("__XTAL", 20, type_int_constant, category_constant);
    EXPECT_EQ(write_sections(), (std::vector<std::string>{
                                    ".set atv, 0x12345",
                                    ".set wr0, 0x0000",
                                    ".set wr0h, 0x0001",
                                    ".set neg, 4294967294",
                                    ".set xtal, 9",
                                    ".set __xtal, 20",
                                }));
}

TEST(DataSectionWriter, AliasesConsumeTheirParts) {
    fresh_table();
    // A dword alias whose parts are followed by a bit alias: four lines, then the bit's own.
    add_scalar("DA", 0x900, type_dword, ram_normal, category_alias);
    add_record("FL", 0x903, type_bit, category_alias, ram_normal, 5);
    add_scalar("QA", 0x910, type_qword, ram_normal, category_alias);
    const std::vector<std::string> lines = write_sections();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3], ".set dahhh, 0x0903");
    EXPECT_EQ(lines[4], ".set fl, 0x0903");
    EXPECT_EQ(lines[12], ".set qahhhhhhh, 0x0917");
}

// Calls the definition writer directly, so no section header and no byte names come with it.
TEST(DataSectionWriter, DefinitionTypeLines) {
    struct Case {
        Type_code type;
        std::int32_t aux;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {type_byte, 0, {"  .scl 2", "  .size 1", "  .type 014"}},
        {type_dword, 0, {"  .scl 2", "  .size 4", "  .type 05"}},
        {type_float, 0, {"  .scl 2", "  .size 4", "  .type 06"}},
        {type_byte_array, 5, {"  .scl 2", "  .dim 5", "  .size 5", "  .type 074"}},
        {type_word_array, 3, {"  .scl 2", "  .dim 3", "  .size 6", "  .type 075"}},
        {type_dword_array, 2, {"  .scl 2", "  .dim 2", "  .size 8", "  .type 065"}},
        {type_label, 0, {}},
    };
    for (const Case& c : cases) {
        // Nothing here empties library_lines, so the exact comparison relies on the new state
        // starting with no output. The new table also lets each case use the name V again.
        fresh_table();
        add_record("V", 0x900, c.type, category_variable, ram_normal, c.aux);
        // The 7 matches none of the types' sizes. It may appear only in the .space line, while
        // .size must come from the type and the element count, as with 3 words giving 6.
        write_variable_definition("V", 7);
        std::vector<std::string> expected = {".global v", "v: .space 7", ".def v", "  .val v"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back(".endef");
        EXPECT_EQ(written(), expected) << int(c.type);
    }
}
