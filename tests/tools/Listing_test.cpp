/*
 * Checks the assembler's listing text in both directions: the exact columns that are written, and
 * what readers get back from them. The layout tests assemble small programs and compare whole
 * lines, or call the line formatters directly. One helper re-creates the back end's code-size
 * scan, so the test of the symbol block also proves that a consumer working by column and keyword
 * finds the right number. The last test formats source lines from known fields and feeds the text
 * to both listing readers, so writer and readers have to change together.
 */
#include "Assembler_fixture.h"
#include "tools/common/Listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// The cast to unsigned char matters: std::toupper is undefined for a negative char other than EOF,
// which a byte above 0x7F becomes where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The back end's code-size reader: the first line holding "defined " (lower-cased), then the
// first line from there holding " __EOF" after column 30, and the hex digits after ".TEXT:".
long code_size_as_the_back_end_reads_it(const std::vector<std::string>& listing) {
    std::size_t i = 0;
    // The index stops on the heading line itself and the second loop carries on from there, so an
    // __EOF in the source part of the listing is not considered. Without a heading the index
    // reaches the end and the result is -1.
    while (i < listing.size()) {
        std::string lowered = listing[i];
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lowered.find("defined ") != std::string::npos) break;
        ++i;
    }
    for (; i < listing.size(); ++i) {
        const std::string line = upper(listing[i]);
        const std::size_t at = line.find(" __EOF");
        // The position found is that of the space, counted from 0, so adding 1 gives its column
        // counted from 1. In the symbol block below the space has index 39, and 40 passes the
        // limit.
        if (at == std::string::npos || at + 1 <= 30) continue;
        const std::size_t text = line.find(".TEXT:");
        if (text == std::string::npos) return -1;
        // Six skips ".TEXT:" and eight is the width of the value, so ".TEXT:00000960 __EOF" yields
        // 0x960. The line was upper-cased first, which is why the section is sought in capitals;
        // base 16 accepts hex digits in either case.
        return std::stol(line.substr(text + 6, 8), nullptr, 16);
    }
    return -1;
}

// Pins the columns for code and data. Code addresses have six digits and data addresses four, and
// an instruction word is shown as three bytes, low byte first: 0x212342 appears as 42 23 21. What
// doesn't fit on a line continues on the next one, with the same line number and its own address
// but no source text. That happens to the second word of the call and to the last four of the
// eight .ascii bytes.
TEST(Listing, SourceLinesShowAddressAndWords) {
    const coff::Assembly a = assemble_lines({
        "        .text",
        "        mov   #0x1234, w2",
        "        call  0x1234",
        "        .data",
        "msg:    .asciz \"Hi!\"",
        "        .ascii \"abcdefgh\"",
    });
    ASSERT_TRUE(a.ok());
    const std::vector<std::string>& l = a.listing;
    // Stops the test before the fixed indices below could run past a shorter listing.
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(l[0], "   1                              .text");
    EXPECT_EQ(l[1], "   2 000000  42 23 21             mov   #0x1234, w2");
    EXPECT_EQ(l[2], "   3 000002  34 12 02             call  0x1234");
    EXPECT_EQ(l[3], "   3 000004  00 00 00");
    EXPECT_EQ(l[4], "   4                              .data");
    EXPECT_EQ(l[5], "   5 0000    48 69 21 00  msg:    .asciz \"Hi!\"");
    EXPECT_EQ(l[6], "   6 0004    61 62 63 64          .ascii \"abcdefgh\"");
    EXPECT_EQ(l[7], "   6 0008    65 66 67 68");
}

// The 1200 nops take two address units each, so __EOF lands at 2400, which is 0x960. far_label
// goes to a section of its own and does not move that value. The long section name and the
// absolute LIMIT vary the left part of the symbol lines, while the name column has to stay put.
TEST(Listing, SymbolNamesStartAtColumn41) {
    std::vector<std::string> lines = {".text", ".global __reset", "__reset:"};
    for (int i = 0; i < 1200; ++i) lines.push_back(" nop");
    lines.insert(lines.end(), {" .section .a_rather_long_section_name_here, code", "far_label: nop",
                               " .text", "__EOF:", ".equ LIMIT, 10"});
    const coff::Assembly a = assemble_lines(lines);
    ASSERT_TRUE(a.ok());
    const auto start = std::find(a.listing.begin(), a.listing.end(), "DEFINED SYMBOLS");
    ASSERT_NE(start, a.listing.end());
    int symbol_lines = 0;
    for (auto it = start + 1; it != a.listing.end() && *it != "UNDEFINED SYMBOLS"; ++it) {
        // Symbol names hold no spaces, so the last space stands right before the name. The index
        // counts from 0 and the column constant from 1, hence the subtraction. An empty line
        // inside the block would give 0 here and fail.
        const std::size_t name_at = it->rfind(' ') + 1;
        EXPECT_EQ(name_at, coff::listing_symbol_name_column - 1) << *it;
        ++symbol_lines;
    }
    EXPECT_GE(symbol_lines, 4);
    const auto eof = std::find_if(a.listing.begin(), a.listing.end(),
                                  [](const std::string& l) { return l.ends_with(" __EOF"); });
    ASSERT_NE(eof, a.listing.end());
    EXPECT_EQ(*eof, std::string(15, ' ') + "a.s:1207  .text:00000960 __EOF");
    EXPECT_EQ(code_size_as_the_back_end_reads_it(a.listing), 0x960);
}

TEST(Listing, SymbolLineFormat) {
    EXPECT_EQ(coff::listing_symbol_line("a.s", 3, ".text", 0, "start"),
              std::string(18, ' ') + "a.s:3  .text:00000000 start");
    EXPECT_EQ(coff::listing_symbol_line("", 0, "*ABS*", 10, "LIMIT"),
              std::string(25, ' ') + "*ABS*:0000000a LIMIT");
    // Too long for the column: cut from the left, the value and the name stay.
    const std::string line =
        coff::listing_symbol_line("a.s", 12, std::string(40, 's'), 0x10, "name");
    // Index 40 is column 41. The left part would be 49 characters, 40 for the section and 9 for
    // the colon and value, so its first 10 are dropped to leave 39 and a space.
    EXPECT_EQ(line.find("name"), 40u);
    EXPECT_NE(line.find(":00000010 name"), std::string::npos);
    // A file name or section of any length, the last 39 characters of the left part kept.
    for (const std::size_t length : {200u, 300u})
        EXPECT_EQ(coff::listing_symbol_line(std::string(length, 'f'), 7,
                                            ".t" + std::string(length, 'x'), 0xABCDEF12u, "n"),
                  std::string(30, 'x') + ":abcdef12 n")
            << length;
}

TEST(Listing, NolistAndFalseConditionalsAreLeftOut) {
    coff::Assembler_options options;
    options.listing = true;
    options.list_false_conditionals = false;
    const coff::Assembly a = coff::assemble(
        asm_text({" nop", ".nolist", " nop", ".list", ".if 0", " hidden", ".endif", " return"}),
        options);
    ASSERT_TRUE(a.ok());
    std::vector<std::string> code;
    for (const std::string& l : a.listing)
        if (l.find("DEFINED") != std::string::npos)
            break;
        else if (!l.empty())
            code.push_back(l);
    EXPECT_EQ(code.size(), 4u) << ::testing::PrintToString(code); // nop, .list, .endif, return
    EXPECT_EQ(code.back().substr(0, 12), "   8 000004 ");
}

// Each case goes through listing_line and back through both readers with the same width, since the
// width fixes where the source text starts.
TEST(Listing, SourceLinesReadBackAsWritten) {
    const std::uint8_t word[] = {0x42, 0x23, 0x21};
    struct Case {
        int line;
        bool has_address;
        std::uint32_t address;
        bool code;
        int width;
        const char* source;
    };
    const Case cases[] = {
        {4, true, 0x1e, true, 5, "        Nop"},
        {646, true, 0x22, true, 5, ""},
        {0, true, 0x24, true, 5, ""},              // continuation without a number
        {12345, true, 0xabcd02, true, 5, "x: nop"}, // the number widens every column after it
        {7, true, 0x10, false, 4, "msg: .ascii \"ab\""},
        {6, false, 0, false, 5, ".file \"prog.bas\""},
        {9, false, 0, false, 5, "; rd_i000001_f001_000011_p000016,0 mkr$ in [prog.bas] goto main"},
    };
    for (const Case& c : cases) {
        const std::string text =
            coff::listing_line(c.line, c.has_address, c.address, c.code,
                               c.has_address ? std::span<const std::uint8_t>(word)
                                             : std::span<const std::uint8_t>(),
                               c.width, c.source);
        const coff::Listing_source_line l = coff::read_listing_line(text, c.width);
        EXPECT_TRUE(l.source_line) << text;
        EXPECT_EQ(l.line, c.line) << text;
        EXPECT_EQ(l.has_address, c.has_address) << text;
        // Code and data are told apart by the address field, so a line without an address reads
        // back as not code.
        EXPECT_EQ(l.code, c.code && c.has_address) << text;
        EXPECT_EQ(l.address, c.address) << text;
        EXPECT_EQ(l.source, c.source) << text;
        // This reader accepts just the lines without an address. Where it does accept one, it must
        // agree with the general reader on number and text.
        const coff::Listing_source_line u = coff::read_unaddressed_listing_line(text, c.width);
        EXPECT_EQ(u.source_line, !c.has_address) << text;
        if (u.source_line) {
            EXPECT_EQ(u.line, l.line) << text;
            EXPECT_EQ(u.source, l.source) << text;
        }
    }
    // None of these may pass for a source line, including the last one, which has a line number
    // but a three-digit address where the layout has four or six digits.
    for (const char* other : {"DEFINED SYMBOLS", "[FBLOCKSTART]", "F001 = /work/prog.bas",
                              "TOTAL_VARS = 3", "", "abcd", "   3 00a           nop"}) {
        EXPECT_FALSE(coff::read_listing_line(other, 5).source_line) << other;
        EXPECT_FALSE(coff::read_unaddressed_listing_line(other, 5).source_line) << other;
    }
}

} // namespace
