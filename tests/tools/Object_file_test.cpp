/*
 * Checks the binary object format by writing objects, reading them back and damaging the bytes in
 * between. One assembled sample supplies the sections, relocations, symbols and debug record that
 * the tests work on, and a field-by-field comparison decides whether a copy is equal. The layout
 * tests pin byte offsets, which the damage tests then use to overwrite single fields and expect
 * one exact error text. A change to the layout therefore means changing the offsets here along
 * with the writer and the reader.
 */
#include "Assembler_fixture.h"
#include "support/Temp_folder.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

namespace {

// Builds three sections in a fixed order that the tests index: .text, .const and the absolute
// .bss_0x0800. The call to ext_fn and the psvpage operand give .text its two relocations, and the
// .def block gives one debug record, named v.
coff::Object sample_object() {
    const coff::Assembly a = assemble_lines({
        ".file \"/work/prog.bas\"",
        " .text",
        " .global main",
        "main: call ext_fn",
        " mov #psvpage(tab), w0",
        " .section .const, psv, align(2)",
        "tab: .word 0x1234",
        " .section .bss_0x0800,address(0x0800),bss",
        "v: .space 4",
        ".def v",
        " .val v",
        " .scl 2",
        " .dim 2",
        ".endef",
        ".equ K, 0x12345",
    });
    // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value and
    // can't be used in a function that returns an object.
    EXPECT_TRUE(a.ok());
    coff::Object object = a.object;
    object.device = "33FJ128GP706";
    return object;
}

// Compares both objects field by field, so a field added to the format goes untested until it is
// added here. The image flag and the line records are not compared; the line-table test looks at
// the records itself. A failed ASSERT leaves just this function and the calling test carries on.
void expect_same(const coff::Object& a, const coff::Object& b) {
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(a.family, b.family);
    EXPECT_EQ(a.source_file, b.source_file);
    // The count has to match before the loop, which indexes both lists with the same i; the same
    // holds for the relocations, symbols and debug records below.
    ASSERT_EQ(a.sections.size(), b.sections.size());
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        const coff::Section& x = a.sections[i];
        const coff::Section& y = b.sections[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.absolute, y.absolute);
        EXPECT_EQ(x.address, y.address);
        EXPECT_EQ(x.alignment, y.alignment);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.data, y.data);
        ASSERT_EQ(x.relocations.size(), y.relocations.size());
        for (std::size_t k = 0; k < x.relocations.size(); ++k) {
            EXPECT_EQ(x.relocations[k].type, y.relocations[k].type);
            EXPECT_EQ(x.relocations[k].op, y.relocations[k].op);
            EXPECT_EQ(x.relocations[k].offset, y.relocations[k].offset);
            EXPECT_EQ(x.relocations[k].symbol, y.relocations[k].symbol);
            EXPECT_EQ(x.relocations[k].addend, y.relocations[k].addend);
            EXPECT_EQ(x.relocations[k].line, y.relocations[k].line);
        }
    }
    ASSERT_EQ(a.symbols.size(), b.symbols.size());
    for (std::size_t i = 0; i < a.symbols.size(); ++i) {
        EXPECT_EQ(a.symbols[i].name, b.symbols[i].name);
        EXPECT_EQ(a.symbols[i].kind, b.symbols[i].kind);
        EXPECT_EQ(a.symbols[i].global, b.symbols[i].global);
        EXPECT_EQ(a.symbols[i].section, b.symbols[i].section);
        EXPECT_EQ(a.symbols[i].value, b.symbols[i].value);
        EXPECT_EQ(a.symbols[i].line, b.symbols[i].line);
    }
    ASSERT_EQ(a.debug_records.size(), b.debug_records.size());
    for (std::size_t i = 0; i < a.debug_records.size(); ++i) {
        EXPECT_EQ(a.debug_records[i].name, b.debug_records[i].name);
        EXPECT_EQ(a.debug_records[i].value, b.debug_records[i].value);
        EXPECT_EQ(a.debug_records[i].section, b.debug_records[i].section);
        EXPECT_EQ(a.debug_records[i].storage_class, b.debug_records[i].storage_class);
        EXPECT_EQ(a.debug_records[i].dimensions, b.debug_records[i].dimensions);
    }
}

TEST(ObjectFile, RoundTripKeepsEverything) {
    const coff::Object object = sample_object();
    // These checks make sure the sample really holds an alignment, a fixed address and
    // relocations. Otherwise the round trip could pass by comparing defaults with defaults.
    ASSERT_EQ(object.sections.size(), 3u);
    EXPECT_EQ(object.sections[1].alignment, 2u);
    EXPECT_TRUE(object.sections[2].absolute);
    EXPECT_EQ(object.sections[2].address, 0x0800u);
    EXPECT_EQ(object.sections[0].relocations.size(), 2u);
    EXPECT_EQ(object.source_file, "/work/prog.bas");

    const std::vector<std::uint8_t> bytes = coff::write_object_bytes(object);
    coff::Object back;
    std::string error;
    ASSERT_TRUE(coff::read_object_bytes(bytes, back, error)) << error;
    expect_same(object, back);

    Temp_folder folder("coffas_obj");
    const std::string path = (folder.path() / "a.o").string();
    ASSERT_TRUE(coff::write_object_file(path, object, error)) << error;
    // A fresh object is read into, so nothing left over from the in-memory round trip can hide a
    // field the file reader fails to set.
    coff::Object from_file;
    ASSERT_TRUE(coff::read_object_file(path, from_file, error)) << error;
    expect_same(object, from_file);
}

// The file header takes 44 bytes and each section header 40, so with three sections the data of
// .text starts at 44 + 120 = 164.
TEST(ObjectFile, HeaderLayoutIsLittleEndianWithItsMagic) {
    const coff::Object object = sample_object();
    const std::vector<std::uint8_t> bytes = coff::write_object_bytes(object);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Z24C");
    EXPECT_EQ(bytes[4], 1); // layout version
    // Looks at the low byte of a 32-bit count, which is enough while the sample has fewer than 256
    // sections and symbols.
    EXPECT_EQ(bytes[8], object.sections.size());
    EXPECT_EQ(bytes[12], object.symbols.size());
    // The first section header: .text, code, its data right after the headers.
    const std::size_t headers_end = 44 + 40 * object.sections.size();
    EXPECT_EQ(bytes[44 + 4], static_cast<std::uint8_t>(coff::Section_type::code));
    // Joins the two low bytes of the data offset, low byte first; the shift binds tighter than the
    // OR.
    EXPECT_EQ(bytes[44 + 20] | bytes[44 + 21] << 8, static_cast<int>(headers_end));
    // The call's first word, low byte first, then the phantom zero.
    EXPECT_EQ(bytes[headers_end + 2], 0x02);
    // Each instruction word takes four bytes in the file, the fourth being this zero, so the
    // section data is longer than the three bytes a word shows in a listing.
    EXPECT_EQ(bytes[headers_end + 3], 0x00);
}

TEST(ObjectFile, TheLineNumberTableFollowsTheStringsWhenThereIsOne) {
    coff::Object object = sample_object();
    object.image = true;
    object.line_records = {{0x200, "/work/prog.bas", 5}, {0x206, "/work/inc/lib.inc", 12}};
    std::vector<std::uint8_t> bytes = coff::write_object_bytes(object);
    // The flags add up: 1 for the image and 2 for the line table. Clearing the records below
    // leaves 1.
    EXPECT_EQ(bytes[7], 3); // linked image, line table
    coff::Object back;
    std::string error;
    ASSERT_TRUE(coff::read_object_bytes(bytes, back, error)) << error;
    expect_same(object, back);
    // Checked here because expect_same doesn't look at line records. The two records name
    // different files, so a reader that reused the first name would fail.
    ASSERT_EQ(back.line_records.size(), 2u);
    EXPECT_EQ(back.line_records[1].address, 0x206u);
    EXPECT_EQ(back.line_records[1].file, "/work/inc/lib.inc");
    EXPECT_EQ(back.line_records[1].line, 12u);
    // Without records the flag stays clear and nothing follows the strings.
    object.line_records.clear();
    EXPECT_EQ(coff::write_object_bytes(object)[7], 1);
    // A table cut short is refused.
    bytes.resize(bytes.size() - 4);
    // These bytes were written before the records were cleared, so they still end with the line
    // table, and the four bytes removed come from its last record.
    EXPECT_FALSE(coff::read_object_bytes(bytes, back, error));
    EXPECT_EQ(error, "object file cut short (line-number table)");
}

TEST(ObjectFile, DamagedBytesAreRefused) {
    const std::vector<std::uint8_t> bytes = coff::write_object_bytes(sample_object());
    coff::Object back;
    std::string error;
    // Two bytes are fewer than the magic itself, so the reader has to check the length before it
    // compares.
    EXPECT_FALSE(coff::read_object_bytes(std::vector<std::uint8_t>{'Z', '2'}, back, error));
    EXPECT_EQ(error, "not an object file of this tool chain");
    // Cut short anywhere after the header: refused, never read past the end.
    for (std::size_t cut : {std::size_t{44}, std::size_t{60}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(coff::read_object_bytes(part, back, error)) << cut;
    }
    std::vector<std::uint8_t> version = bytes;
    // Byte 4 holds the layout version, and the error text must repeat the number found.
    version[4] = 9;
    EXPECT_FALSE(coff::read_object_bytes(version, back, error));
    EXPECT_EQ(error, "object file layout version 9 is not known");
}

// Overwrites four bytes in place, low byte first. The length stays the same, so the caller must
// keep at + 3 inside the vector.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Each field the tools would trust (a loop bound, an index, an offset) is checked on reading:
// one bad field is one clear error, never a hang or a read outside the file.
TEST(ObjectFile, EveryFieldReadIsChecked) {
    // The image flag and the two records are set so that the file has a line table whose fields
    // can be damaged too.
    coff::Object object = sample_object();
    object.image = true;
    object.line_records = {{0x200, "/work/prog.bas", 5}, {0x206, "/work/prog.bas", 6}};
    const std::vector<std::uint8_t> good = coff::write_object_bytes(object);
    const std::size_t text = 44;         // the header of .text
    const std::size_t bss = 44 + 2 * 40; // of .bss_0x0800
    // Table positions are read from the good file instead of being written as constants, so they
    // follow the sample when it grows.
    const std::size_t relocation = get32(good, text + 28);
    const std::size_t symbol = get32(good, 28);
    const std::size_t debug = get32(good, 32);
    // The line table has no offset of its own in the header. It starts where the strings end, at
    // their offset plus their size.
    const std::size_t lines = get32(good, 36) + get32(good, 40);
    struct Case {
        std::size_t at;
        std::uint32_t value;
        std::string error;
    };
    // Some values aim at a particular slip. An alignment of 0x2000000 is a power of two but still
    // too large. A count of 0x40000000 line records of 12 bytes would wrap to 0 in 32-bit
    // arithmetic and seem to fit. 0x900 ORed with the old low byte changes just the operator byte
    // beside it. The second line record starts at lines + 4 + 12, after the count and the first
    // record; address 0x100 there is below the first record's 0x200.
    const std::vector<Case> cases = {
        {text + 12, 0xFFFFFFFF, "section .text has a bad alignment 4294967295"},
        {text + 12, 6, "section .text has a bad alignment 6"},
        {text + 12, 0x2000000, "section .text has a bad alignment 33554432"},
        {text + 16, 0x7FFFFFFF, "section .text lies outside the address space"},
        {bss + 8, 0xFFFFFF00, "section .bss_0x0800 lies outside the address space"},
        {text + 16, 2, "the data of section .text does not match its size"},
        {bss + 24, 4, "the data of section .bss_0x0800 does not match its size"},
        {text + 24, 0xFFFFFFF0, "object file cut short (section .text)"},
        {text + 32, 0x10000000, "object file cut short (section .text)"},
        {8, 0xFFFFFFFF, "object file cut short (section headers)"},
        {12, 0x7FFFFFFF, "object file cut short (symbol table)"},
        {relocation + 4, 999,
         "relocation names symbol 999 of " + std::to_string(object.symbols.size())},
        {relocation, 0x10000, "relocation at offset 65536 lies outside section .text"},
        {relocation + 16, 0x900u | good[relocation + 16],
         "relocation in section .text has a bad operator 9"},
        {symbol + 8, 77, "symbol .text names a section that is not there"},
        {symbol, 0xFFFF, "object file damaged (a name lies outside the string table)"},
        {debug + 8, 5, "debug record v names a section that is not there"},
        {32, static_cast<std::uint32_t>(good.size() - 8), "object file cut short (debug records)"},
        {lines, 0x40000000, "object file cut short (line-number table)"},
        {lines + 4 + 12 + 8, 0, "line-number record 2 is out of order or has line 0"},
        {lines + 4 + 12, 0x100, "line-number record 2 is out of order or has line 0"},
        {lines + 4 + 4, 0x7FFFFFF, "object file damaged (a name lies outside the string table)"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the error can come from that one field alone.
        // Comparing the exact text shows that the intended check caught it and not a later one.
        std::vector<std::uint8_t> bytes = good;
        put32(bytes, c.at, c.value);
        coff::Object back;
        std::string error;
        EXPECT_FALSE(coff::read_object_bytes(bytes, back, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
