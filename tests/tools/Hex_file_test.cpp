/*
 * The tests build small program images in memory, turn them into HEX record lines, and check both
 * the exact text and what the reader recovers from it. Two helpers make placed sections, a third
 * runs image_hex_blocks and then hex_lines, and a fourth feeds the lines back to the reader. Three
 * units meet here: a program address advances by two per instruction word, the image holds four
 * bytes per word, and a HEX byte address is twice the program address. Sections must be placed and
 * free of relocations before an image can be written. Error messages are compared in full.
 */
#include "Assembler_fixture.h"
#include "support/Temp_folder.h"
#include "tools/common/Hex_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A placed code section holding the given 24-bit words.
coff::Section code_section(const std::string& name, std::uint32_t address,
                           const std::vector<std::uint32_t>& words) {
    // The size and the data length use different units and must stay in step, because a mismatch
    // is one of the refused cases below. Three words give a size of 6 program addresses and 12
    // data bytes.
    coff::Section s;
    s.name = name;
    s.type = coff::Section_type::code;
    s.absolute = true;
    s.address = address;
    s.size = static_cast<std::uint32_t>(words.size() * 2);
    // Each word is stored low byte first, and a fourth zero byte fills the unimplemented top of
    // the 32-bit slot. For 0x040200 the bytes are 00 02 04 00.
    for (std::uint32_t w : words) {
        s.data.push_back(static_cast<std::uint8_t>(w));
        s.data.push_back(static_cast<std::uint8_t>(w >> 8));
        s.data.push_back(static_cast<std::uint8_t>(w >> 16));
        s.data.push_back(0);
    }
    return s;
}

coff::Section byte_section(const std::string& name, coff::Section_type type, std::uint32_t address,
                           const std::vector<std::uint8_t>& bytes) {
    // Here the size counts bytes, unlike in code_section, where it counts program addresses.
    coff::Section s;
    s.name = name;
    s.type = type;
    s.absolute = true;
    s.address = address;
    s.size = static_cast<std::uint32_t>(bytes.size());
    // A bss section has a size but no contents, so its data stays empty and the bytes passed in
    // matter only for their number.
    if (type != coff::Section_type::bss) s.data = bytes;
    return s;
}

std::vector<std::string> lines_of(const coff::Object& image) {
    std::vector<coff::Hex_block> blocks;
    std::string error;
    // EXPECT is needed rather than ASSERT because a function that returns a value cannot use
    // gtest's fatal assertions. After a failure the lines come from whatever blocks were produced.
    EXPECT_TRUE(coff::image_hex_blocks(image, blocks, error)) << error;
    return coff::hex_lines(blocks);
}

coff::Hex_bytes read_back(const std::vector<std::string>& lines) {
    std::string text;
    // Joining with CRLF gives the reader the same line ends that the written file is later checked
    // for.
    for (const std::string& line : lines) text += line + "\r\n";
    coff::Hex_bytes bytes;
    std::string error;
    EXPECT_TRUE(coff::read_hex_text(text, bytes, error)) << error;
    return bytes;
}

using Lines = std::vector<std::string>;

TEST(HexRecord, FieldsAndChecksum) {
    // The checksum is the two's complement of the low byte of the sum of all bytes before it,
    // count, address and type included. For the extended address record below, 02 + 04 + 01 + F0
    // is F7, so the checksum is 09.
    const std::uint8_t intel_example[] = {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01,
                                          0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19, 0x01};
    EXPECT_EQ(coff::hex_record(0x00, 0x0100, intel_example),
              ":10010000214601360121470136007EFE09D2190140");
    EXPECT_EQ(coff::hex_record(0x01, 0), ":00000001FF");
    const std::uint8_t upper_01f0[] = {0x01, 0xF0};
    EXPECT_EQ(coff::hex_record(0x04, 0, upper_01f0), ":0200000401F009");
    // A checksum of 0 is written as 00, not 100.
    const std::uint8_t zero_sum[] = {0xFC};
    EXPECT_EQ(coff::hex_record(0x00, 0, zero_sum), ":01000000FC03");
}

// The tool chain's worked example: reset goto, a .pword, a configuration word at 0xF80000.
TEST(HexFile, ResetCodeAndConfigurationInTheToolChainsLayout) {
    coff::Object image;
    // Byte addresses are doubled program addresses: .text at 0x200 appears at offset 0x0400, and
    // 0xF80000 becomes 0x1F00000, whose upper half 0x01F0 needs its own type 04 record before the
    // offset starts again at 0000.
    image.sections = {code_section(".reset", 0, {0x040200, 0x000000}),
                      code_section(".text", 0x200, {0xABCDEF}),
                      code_section("__FOSC.sec", 0xF80000, {0x00FFC7})};
    EXPECT_EQ(lines_of(image),
              (Lines{":020000040000FA", ":080000000002040000000000F2", ":04040000EFCDAB0091",
                     ":0200000401F009", ":04000000C7FF000036", ":00000001FF"}));
}

TEST(HexFile, SixteenByteRecordsJoinedAcrossTouchingSectionsGapsLeftOpen) {
    coff::Object image;
    // Out of address order on purpose: the records still come in address order.
    image.sections = {code_section("far", 0x100, {0x111111}),
                      code_section("first", 0, {0x000001, 0x000002, 0x000003}),
                      code_section("touching", 6, {0x000004, 0x000005})};
    EXPECT_EQ(lines_of(image),
              (Lines{":020000040000FA", ":1000000001000000020000000300000004000000E6",
                     ":0400100005000000E7", ":0402000011111100C7", ":00000001FF"}));
}

TEST(HexFile, ExtendedAddressRecordAtEach64KiBBoundary) {
    coff::Object image;
    // PC 0x7FFC..0x8003 is byte 0xFFF8..0x10007: the run is split at 0x10000.
    image.sections = {code_section(".text", 0x7FFC, {0x0A0B0C, 0x0D0E0F, 0x102030, 0x405060})};
    EXPECT_EQ(lines_of(image),
              (Lines{":020000040000FA", ":08FFF8000C0B0A000F0E0D00B6", ":020000040001F9",
                     ":080000003020100060504000A8", ":00000001FF"}));

    // program_word takes a program address and does the doubling itself. The two reads lie on
    // either side of the 64 KiB boundary, so the second one depends on the reader applying the new
    // upper address 0001.
    const coff::Hex_bytes bytes = read_back(lines_of(image));
    EXPECT_EQ(coff::program_word(bytes, 0x7FFE), 0x0D0E0Fu);
    EXPECT_EQ(coff::program_word(bytes, 0x8000), 0x102030u);
}

TEST(HexFile, WordIsLowHighUpperThenZero) {
    coff::Object image;
    image.sections = {code_section(".text", 0x200, {0x123456})};
    // Even a phantom byte that is not 0 in the image goes out as 0.
    image.sections[0].data[3] = 0x77;
    // The word at program address 0x200 occupies bytes 0x400 to 0x403. The size check comes first
    // because at() throws for a missing address.
    const coff::Hex_bytes bytes = read_back(lines_of(image));
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes.at(0x400), 0x56);
    EXPECT_EQ(bytes.at(0x401), 0x34);
    EXPECT_EQ(bytes.at(0x402), 0x12);
    EXPECT_EQ(bytes.at(0x403), 0x00);
}

// PIC24FJ64GA002: CONFIG2 at 0xABFC and CONFIG1 at 0xABFE, the last words of its flash.
TEST(HexFile, ConfigurationWordsAtTheirAddresses) {
    coff::Object image;
    // 0xABFC doubled is 0x157F8, hence upper half 0001 and offset 57F8. The two sections touch, so
    // both words share one 8-byte record.
    image.sections = {code_section("__config2.sec", 0xABFC, {0x00F9FF}),
                      code_section("__config1.sec", 0xABFE, {0x003F7F})};
    const Lines lines = lines_of(image);
    EXPECT_EQ(lines, (Lines{":020000040001F9", ":0857F800FFF900007F3F0000F3", ":00000001FF"}));
    const coff::Hex_bytes bytes = read_back(lines);
    EXPECT_EQ(coff::program_word(bytes, 0xABFC), 0x00F9FFu);
    EXPECT_EQ(coff::program_word(bytes, 0xABFE), 0x003F7Fu);
}

TEST(HexFile, DataMemoryLeftOutConstantsTwoBytesAWord) {
    coff::Object image;
    // Constants in a psv section use the low 16 bits of each word. The three bytes become 41 42 00
    // 00 and 43 00 00 00, the odd last byte being padded with zero, at byte 0x800 for program
    // address 0x400.
    image.sections = {byte_section(".data", coff::Section_type::data, 0x800, {1, 2, 3}),
                      byte_section(".bss", coff::Section_type::bss, 0x900, {0, 0}),
                      byte_section(".const", coff::Section_type::psv, 0x400, {'A', 'B', 'C'})};
    EXPECT_EQ(lines_of(image),
              (Lines{":020000040000FA", ":0808000041420000430000002A", ":00000001FF"}));
}

TEST(HexFile, ImagesThatCannotBeWritten) {
    // Each builder below returns an image with a single defect, so the expected message can come
    // from one check alone.
    const auto unplaced = [] {
        coff::Object o;
        o.sections = {code_section(".text", 0, {1})};
        o.sections[0].absolute = false;
        return o;
    };
    const auto relocated = [] {
        coff::Object o;
        o.sections = {code_section(".text", 0, {1})};
        o.sections[0].relocations.push_back({});
        return o;
    };
    const auto overlapping = [] {
        coff::Object o;
        // Section a has two words and covers 0x200 to 0x203, so b at 0x202 lands on its second
        // word.
        o.sections = {code_section("a", 0x200, {1, 2}), code_section("b", 0x202, {3})};
        return o;
    };
    const auto cut_short = [] {
        coff::Object o;
        o.sections = {code_section(".text", 0, {1, 2})};
        // Two words give a size of 4 program addresses, which needs 8 data bytes; 5 is not even a
        // whole number of words.
        o.sections[0].data.resize(5);
        return o;
    };
    const auto odd = [] {
        coff::Object o;
        o.sections = {code_section(".text", 0x201, {1})};
        return o;
    };
    const auto beyond = [] {
        coff::Object o;
        // The start is even, so the odd-address check does not apply. Doubled it is 0xFFFFFFFC,
        // and the second word would need byte address 0x100000000, which no longer fits 32 bits.
        o.sections = {code_section(".text", 0x7FFFFFFE, {1, 2})};
        return o;
    };
    const std::pair<coff::Object, std::string> cases[] = {
        {unplaced(), "not a linked image: section .text has no address"},
        {relocated(), "not a linked image: section .text still has relocations"},
        {overlapping(), "damaged image: sections a and b overlap"},
        {cut_short(), "damaged image: the data of section .text does not match its size"},
        {odd(), "damaged image: section .text starts at an odd program address"},
        {beyond(), "damaged image: section .text lies beyond the program memory"},
    };
    for (const auto& [image, message] : cases) {
        std::vector<coff::Hex_block> blocks;
        std::string error;
        EXPECT_FALSE(coff::image_hex_blocks(image, blocks, error)) << message;
        EXPECT_EQ(error, message);
    }
}

TEST(HexReader, AcceptsEitherCaseAndAnyLineEnd) {
    coff::Hex_bytes bytes;
    std::string error;
    // The three records end in LF, CR and CRLF, and an empty line follows the end record.
    // Lower-case digits must count towards the checksum with the same values.
    ASSERT_TRUE(coff::read_hex_text(":0200000401f009\n:04000000c7ff000036\r:00000001FF\r\n\r\n",
                                    bytes, error))
        << error;
    EXPECT_EQ(coff::program_word(bytes, 0xF80000), 0x00FFC7u);
    // An address for which the file gives no bytes yields no value, which keeps it distinct from a
    // stored zero.
    EXPECT_EQ(coff::program_word(bytes, 0xF80002), std::nullopt);
}

TEST(HexReader, RefusesMalformedFiles) {
    // The records with a wrong count, type, address length or repeated address carry correct
    // checksums, so it is not the checksum test that rejects them. For example 05 + C7 + FF is
    // 1CB, giving the 35 written there.
    const std::pair<std::string, std::string> cases[] = {
        {":04000000C7FF000037\n:00000001FF\n", "line 1: bad checksum"},
        {"04000000C7FF000036\n:00000001FF\n", "line 1: not a HEX record"},
        {":04000000C7FF00003\n:00000001FF\n", "line 1: not a HEX record"},
        {":04000000C7FG000036\n:00000001FF\n", "line 1: not a HEX record"},
        {":05000000C7FF000035\n:00000001FF\n", "line 1: record length does not match its count"},
        {":020000021000EC\n:00000001FF\n", "line 1: unsupported record type 2"},
        {":0100000401FA\n:00000001FF\n", "line 1: bad extended linear address record"},
        {":04000000C7FF000036\n", "no end record"},
        {":00000001FF\n:04000000C7FF000036\n", "line 2: record after the end record"},
        {":04000000C7FF000036\n:0100020011EC\n:00000001FF\n",
         "line 2: byte address 0x2 given twice"},
    };
    for (const auto& [text, message] : cases) {
        coff::Hex_bytes bytes;
        std::string error;
        EXPECT_FALSE(coff::read_hex_text(text, bytes, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

// An assembled program placed as the linker places it comes back word for word.
TEST(HexFile, RoundTripOfAnAssembledImage) {
    // The text section holds five words: two instructions, nop, the .pword and the .word. The
    // branch goes to a local label in the same section, so it leaves no relocation behind.
    coff::Assembly assembly = assemble_lines({
        " .text",
        "start:",
        " mov #0x1234, w0",
        " bra 1f",
        " nop",
        "1: .pword 0xABCDEF",
        " .word 0x5678",
        " .section .const, psv",
        " .ascii \"xyz\"",
        " .data",
        " .word 7",
        " .section __CONFIG2.sec, code",
        " .pword 0x00F9FF",
    });
    ASSERT_TRUE(assembly.ok()) << error_lines(assembly).front();
    coff::Object& image = assembly.object;
    const std::pair<std::string, std::uint32_t> places[] = {
        {".text", 0x200}, {".const", 0x1000}, {".data", 0x800}, {"__CONFIG2.sec", 0xABFC}};
    // This loop stands in for the linker. A section that has no entry in the table keeps its
    // address but is still marked as placed, since one unplaced section would make the writer
    // refuse the whole image.
    for (coff::Section& s : image.sections) {
        ASSERT_TRUE(s.relocations.empty()) << s.name;
        for (const auto& [name, address] : places)
            if (s.name == name) s.address = address;
        s.absolute = true;
    }

    Temp_folder folder("hex_round_trip");
    const std::string path = (folder.path() / "a.hex").string();
    std::string error;
    ASSERT_TRUE(coff::write_hex_file(path, image, error)) << error;
    coff::Hex_bytes bytes;
    ASSERT_TRUE(coff::read_hex_file(path, bytes, error)) << error;

    const std::vector<std::uint32_t> text = program_words(section_named(assembly, ".text"));
    ASSERT_EQ(text.size(), 5u);
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(coff::program_word(bytes, 0x200 + 2 * static_cast<std::uint32_t>(i)), text[i])
            << "word " << i;
    // The string "xyz" is packed two characters to a word, low byte first: 78 and 79 give
    // 0x007978, and 7A alone gives 0x00007A at the next program address, two further on.
    EXPECT_EQ(coff::program_word(bytes, 0x1000), 0x007978u);
    EXPECT_EQ(coff::program_word(bytes, 0x1002), 0x00007Au);
    EXPECT_EQ(coff::program_word(bytes, 0xABFC), 0x00F9FFu);
    // 5 + 2 + 1 words of program memory, and nothing of the data section.
    EXPECT_EQ(bytes.size(), 8u * 4);

    // The file's lines end in CRLF, the last one included.
    std::ifstream in(path, std::ios::binary);
    // Binary mode on the input stream keeps the CR characters, which text mode may remove on some
    // platforms.
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_TRUE(written.str().ends_with("\r\n:00000001FF\r\n"));
}

TEST(HexFile, NoFileLeftWhenTheImageIsRefused) {
    Temp_folder folder("hex_refused");
    const std::string path = (folder.path() / "a.hex").string();
    // The temporary stream closes at the end of this statement, so an old file is really on disk
    // before the write is attempted. Its absence afterwards shows that a refused image cannot be
    // confused with earlier output.
    std::ofstream(path) << "stale";
    coff::Object image;
    image.sections = {code_section(".text", 0, {1})};
    image.sections[0].absolute = false;
    std::string error;
    EXPECT_FALSE(coff::write_hex_file(path, image, error));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
