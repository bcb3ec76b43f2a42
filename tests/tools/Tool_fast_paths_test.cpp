// The look-ups and readers that make the tools fast on large programs, where they stand in for
// slower code that did the same: the directive table (any letter case, as the comparisons of
// lowered words were), the symbol index as it grows, the default interrupt handler's test
// of the defined names in any letter case, the line splitting of whole files (as TextList
// splits them), the file reads, and the listing kept in pieces.

#include "Assembler_fixture.h"
#include "support/Asm_program.h"
#include "Tool_programs.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "support/Temp_folder.h"
#include "tools/common/Linker.h"
#include "tools/common/Text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every directive the assembler knows, each in a line that uses it.
const Lines every_directive = {
    ".file \"prog.bas\"",
    ".equ ONE, 1",
    ".set TWO, 2",
    ".global start",
    ".globl other",
    ".extern far_away",
    ".macro twice x",
    " .word \\x, \\x",
    ".endm",
    ".if ONE",
    ".ifdef TWO",
    ".ifndef NONE",
    ".ifnotdef NONE",
    ".else",
    ".endif",
    ".elseif 0",
    ".endif",
    ".endif",
    ".endif",
    ".section .mydata, data",
    ".byte 1, 2",
    ".word 0x1234",
    ".long 0x12345678",
    ".ascii \"12\"",
    ".asciz \"3!\"",
    ".space 3",
    ".skip 1",
    ".align 2",
    " twice 7",
    ".data",
    ".byte 5",
    ".bss",
    ".space 4",
    ".text",
    "start:",
    "other: nop",
    ".pword 0x123456",
    ".pbyte 7",
    ".palign 4",
    ".org 0x40",
    ".nolist",
    " nop",
    ".list",
    ".def start",
    " .val start",
    " .scl 2",
    " .type 041",
    " .size 4",
    " .dim 2, 3",
    " .line 12",
    " .tag tag",
    " .ln 3",
    ".endef",
    " call far_away",
    ".end",
    " this line is past the end",
};

TEST(ToolFastPaths, EveryDirectiveIsKnownInEitherLetterCase) {
    const coff::Assembly lower_case = assemble_lines(every_directive);
    ASSERT_TRUE(lower_case.ok()) << ::testing::PrintToString(error_lines(lower_case));
    Lines upper_lines;
    for (const std::string& line : every_directive) upper_lines.push_back(upper(line));
    const coff::Assembly upper_case = assemble_lines(upper_lines);
    ASSERT_TRUE(upper_case.ok()) << ::testing::PrintToString(error_lines(upper_case));
    EXPECT_EQ(coff::write_object_bytes(upper_case.object).size(),
              coff::write_object_bytes(lower_case.object).size());
    ASSERT_EQ(upper_case.object.sections.size(), lower_case.object.sections.size());
    for (std::size_t i = 0; i < lower_case.object.sections.size(); ++i) {
        // .text, .data and .bss open those sections; a named one keeps the name as written.
        EXPECT_EQ(upper(lower_case.object.sections[i].name),
                  upper(upper_case.object.sections[i].name));
        EXPECT_EQ(upper_case.object.sections[i].data, lower_case.object.sections[i].data) << i;
    }
    ASSERT_EQ(upper_case.object.debug_records.size(), 1u);
    const coff::Debug_record& d = upper_case.object.debug_records[0];
    EXPECT_EQ(d.storage_class, 2);
    EXPECT_EQ(d.type, 041u);
    EXPECT_EQ(d.size, 4u);
    EXPECT_EQ(d.line, 12u);
    EXPECT_EQ(d.dimensions, (std::vector<std::uint32_t>{2, 3}));
    // The listing shows the words as written, in the letter case of each.
    ASSERT_EQ(upper_case.listing.size(), lower_case.listing.size());
}

TEST(ToolFastPaths, UnknownAndMisplacedDirectivesKeepTheirMessages) {
    const coff::Assembly a =
        assemble_lines({" .FROB 1", " .Sectionx", " .endm", " .ELSE", " .endif", " .Error \"Stop\""});
    EXPECT_EQ(error_lines(a), (Lines{"a.s:1: Error: unknown directive: .frob",
                                     "a.s:2: Error: unknown directive: .sectionx",
                                     "a.s:3: Error: .endm without .macro",
                                     "a.s:4: Error: .else without .if",
                                     "a.s:5: Error: .endif without .if", "a.s:6: Error: Stop"}));
    // The words the table names keep their own text in their messages.
    const coff::Assembly b = assemble_lines({" .SET x", " .Skip -1", " .SECTION .data", " .Pword 1"});
    EXPECT_EQ(error_lines(b),
              (Lines{"a.s:1: Error: .set needs a name and a value",
                     "a.s:2: Error: .skip size out of range: -1",
                     "a.s:4: Error: .pword is only allowed in code sections"}));
}

TEST(ToolFastPaths, ManySymbolsKeepTheirValuesAsTheIndexGrows) {
    // Enough names for the index to grow many times, each defined and referenced.
    Lines lines = {" .text"};
    const int count = 6000;
    for (int k = 0; k < count; ++k) {
        lines.push_back(".global L" + std::to_string(k));
        lines.push_back("L" + std::to_string(k) + ": nop");
        lines.push_back(".equ C" + std::to_string(k) + ", " + std::to_string(3 * k));
    }
    for (int k = 0; k < count; k += 997) lines.push_back(" mov #C" + std::to_string(k) + ", w0");
    const coff::Assembly a = assemble_lines(lines);
    ASSERT_TRUE(a.ok()) << ::testing::PrintToString(error_lines(a));
    for (int k = 0; k < count; k += 7) {
        const coff::Symbol* label = object_symbol(a, "L" + std::to_string(k));
        ASSERT_NE(label, nullptr) << k;
        EXPECT_EQ(label->value, static_cast<std::uint32_t>(2 * k));
        EXPECT_TRUE(label->global);
        const coff::Symbol* constant = object_symbol(a, "C" + std::to_string(k));
        ASSERT_NE(constant, nullptr) << k;
        EXPECT_EQ(constant->value, static_cast<std::uint32_t>(3 * k));
    }
    // Names differ in letter case: symbols of their own.
    const coff::Assembly b = assemble_lines({" .text", "abc: nop", "ABC: nop", " goto Abc"});
    EXPECT_EQ(error_lines(b), Lines{});
    ASSERT_NE(object_symbol(b, "abc"), nullptr);
    ASSERT_NE(object_symbol(b, "ABC"), nullptr);
    EXPECT_EQ(object_symbol(b, "ABC")->value, 2u);
    EXPECT_NE(object_symbol(b, "Abc"), nullptr); // undefined, left to the linker
}

bool has_section(const coff::Object& image, const std::string& name) {
    for (const coff::Section& s : image.sections)
        if (s.name == name) return true;
    return false;
}

TEST(ToolFastPaths, TheDefaultHandlerSeesDefinedNamesInAnyLetterCase) {
    const coff::Linker_script script = device_script("33FJ128GP802");
    const Lines start = {" .text", "__reset:", " nop", "main:", " bra main"};
    const auto link = [&](const Lines& more) {
        Lines lines = start;
        lines.insert(lines.end(), more.begin(), more.end());
        const coff::Assembly a = assemble_lines(lines, isa::Family::dspic33f);
        EXPECT_TRUE(a.ok()) << ::testing::PrintToString(error_lines(a));
        return coff::link_object(a.object, script, {});
    };
    // A default handler in other letters (a label or an absolute symbol): none of the linker's.
    for (const Lines& handler : {Lines{"__DEFAULTINTERRUPT: reset"},
                                 Lines{".equ __defaultinterrupt, 0x200"}}) {
        const coff::Link_result r = link(handler);
        ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
        EXPECT_FALSE(has_section(r.image, ".isr")) << handler[0];
    }
    // Every vector's handler, each in upper case: none needed either; one missing: it is.
    Lines handlers;
    for (const coff::Output_section& out : script.sections)
        for (const coff::Script_item& item : out.items)
            if (item.kind == coff::Script_item_kind::vector && !item.names.empty())
                handlers.push_back(upper(item.names.front()) + ": retfie");
    ASSERT_GT(handlers.size(), 100u);
    std::sort(handlers.begin(), handlers.end());
    handlers.erase(std::unique(handlers.begin(), handlers.end()), handlers.end());
    const coff::Link_result all = link(handlers);
    ASSERT_TRUE(all.ok()) << ::testing::PrintToString(all.errors);
    EXPECT_FALSE(has_section(all.image, ".isr"));
    // A primary vector's handler (an alternate one may fall back to the primary's name).
    Lines but_one = handlers;
    const auto primary = std::find_if(but_one.begin(), but_one.end(), [](const std::string& h) {
        return h.find("__ALT") != 0;
    });
    ASSERT_NE(primary, but_one.end());
    but_one.erase(primary);
    const coff::Link_result missing = link(but_one);
    ASSERT_TRUE(missing.ok()) << ::testing::PrintToString(missing.errors);
    EXPECT_TRUE(has_section(missing.image, ".isr"));
}

TEST(ToolFastPaths, LinesSplitAsTextListSplitsThem) {
    const std::string texts[] = {
        "",           "a",          "a\n",       "a\r\nb",      "a\rb\rc",   "\n\n\r\r\n",
        "a\r\n\r\nb", "x\n\ry\r\r", "no break", "\r",          "\n",        "a\n\rb\r\n",
        std::string(100000, 'q') + "\r" + std::string(3, 'z'),
    };
    for (const std::string& text : texts) {
        TextList expected;
        expected.set_text(text);
        const std::vector<std::string_view> lines = coff::split_line_views(text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
                  std::vector<std::string>(expected.begin(), expected.end()))
            << ::testing::PrintToString(text.substr(0, 20));
    }
}

TEST(ToolFastPaths, FilesAreReadWholeAndFoldersAreNone) {
    Temp_folder folder("fast_read");
    const std::string path = (folder.path() / "f.txt").string();
    coff::File_bytes bytes;
    EXPECT_FALSE(coff::read_file_bytes(path, bytes)); // not there
    std::ofstream(path, std::ios::binary) << "";
    ASSERT_TRUE(coff::read_file_bytes(path, bytes));
    EXPECT_EQ(bytes.text(), "");
    const std::string content = std::string("ab\0c\r\n", 6) + std::string(70000, 'x');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    ASSERT_TRUE(coff::read_file_bytes(path, bytes));
    EXPECT_EQ(bytes.text(), content);
    coff::File_bytes moved = std::move(bytes);
    EXPECT_EQ(moved.text(), content);
    EXPECT_EQ(bytes.text(), "");
    EXPECT_FALSE(coff::read_file_bytes(folder.path().string(), moved));
    EXPECT_EQ(moved.size(), 0u);
    ASSERT_TRUE(coff::write_file_pieces(path, {"one\r\n", "", "two"}));
    ASSERT_TRUE(coff::read_file_bytes(path, bytes));
    EXPECT_EQ(bytes.text(), "one\r\ntwo");
}

TEST(ToolFastPaths, TheListingInPiecesIsTheListingsLines) {
    // More than a megabyte of listing: several pieces, every line whole in one.
    Lines lines = {" .text"};
    for (int k = 0; k < 40000; ++k)
        lines.push_back("lbl" + std::to_string(k) + ": mov #" + std::to_string(k % 1000) +
                        ", w0 ; a comment to make the line longer");
    coff::Assembler_options options;
    options.listing = true;
    const std::string text = asm_text(lines);
    const coff::Assembly as_lines = coff::assemble(text, options);
    options.listing_as_text = true;
    const coff::Assembly as_text = coff::assemble(text, options);
    ASSERT_TRUE(as_text.ok());
    EXPECT_TRUE(as_text.listing.empty());
    ASSERT_GT(as_text.listing_text.size(), 1u);
    std::string joined;
    for (const std::string& line : as_lines.listing) joined += line + "\r\n";
    std::string pieces;
    for (const std::string& piece : as_text.listing_text) {
        EXPECT_TRUE(piece.ends_with("\r\n"));
        pieces += piece;
    }
    EXPECT_EQ(pieces, joined);
}

// The lines with '|' where blanks may go; spelled apart, every instruction's text is its own
// (the blanks after the mnemonic differ), so that none takes another line's encoding.
Lines with_blanks(const Lines& lines, bool apart) {
    Lines out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (const std::size_t bar = line.find('|'); bar != std::string::npos)
            line.replace(bar, 1, apart ? std::string(i + 1, ' ') : std::string());
        out.push_back(line);
    }
    return out;
}

// The same lines read through an .include, where no encoding is kept: what a kept one must
// come to.
coff::Assembly assembled_as_included(const Lines& lines) {
    coff::Assembler_options options;
    options.read_include = [&lines](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::string>(asm_text(lines));
    };
    return coff::assemble(".include \"all.s\"\n", options);
}

// The errors' texts (an included line's error names the .include line, so its place is left
// out).
Lines texts(const coff::Assembly& a) {
    Lines out;
    for (const coff::Assembler_error& e : a.errors) out.push_back(e.text);
    return out;
}

TEST(ToolFastPaths, AnInstructionOfTheSameTextReadsItsOperandsAgain) {
    // An instruction's encoding is kept by its text and taken again where its readings answer
    // as before: a symbol set anew, one defined further down, local labels, the location, a
    // branch to a constant at another address, an external, another kind of section, a value
    // out of range. And a main source line is split once for both passes.
    const Lines lines = {
        ".text",
        ".set X, 1",
        " mov| #X, w0",
        " mov| #X, w0",
        ".set X, 2",
        " mov| #X, w0",
        " mov| #Y, w0",
        " mov| #Y, w0",
        "1: bra| 1b",
        "1: bra| 1b",
        " bra| 1f",
        " bra| 1f",
        "1: mov| #$, w1",
        " mov| #$, w1",
        " bra| L",
        " bra| L",
        " call| far",
        " call| far",
        " mov| #D, w2",
        " mov| #D, w2",
        " mov| #tblpage(L), w3",
        "L: mov| #tblpage(L), w3",
        ".set Y, 5",
        ".section .d, bss",
        "D: .space 2",
        ".section .abs, address(0x200), code",
        " bra| M",
        " bra| M",
        "M: bra| M",
        " bra| M",
        " bra| K",
        " bra| K",
        " mov| #X, w0",
        ".text",
        " mov| #X, w0",
        ".set X, 70000",
        " mov| #X, w0",
        ".set X, 3",
        " mov| #X, w0",
        ".equ K, 0x240",
        // A label alone with blanks before its comment: the second pass reads the line as the
        // first split it, without the blanks.
        "Q:       ; a comment",
    };
    const coff::Assembly kept = assemble_lines(with_blanks(lines, false));
    const coff::Assembly apart = assemble_lines(with_blanks(lines, true));
    EXPECT_EQ(error_lines(kept), error_lines(apart));
    EXPECT_EQ(error_lines(kept),
              Lines{"a.s:37: Error: literal out of range: 70000 (allowed -32768 to 65535)"});
    EXPECT_EQ(coff::write_object_bytes(kept.object), coff::write_object_bytes(apart.object));
    const std::vector<std::uint32_t> text = program_words(section_named(kept, ".text"));
    ASSERT_GE(text.size(), 5u);
    // mov #1, #2, #5 and #5 into W0
    EXPECT_EQ(text[0], 0x200010u);
    EXPECT_EQ(text[1], 0x200010u);
    EXPECT_EQ(text[2], 0x200020u);
    EXPECT_EQ(text[3], 0x200050u);
    EXPECT_EQ(text[4], 0x200050u);
    const std::vector<std::uint32_t> absolute = program_words(section_named(kept, ".abs"));
    EXPECT_EQ(absolute, program_words(section_named(apart, ".abs")));
    // The branches to K, 0x240, from 0x208 and 0x20a: 27 and 26 words on (from the address + 2).
    ASSERT_GE(absolute.size(), 6u);
    EXPECT_EQ(absolute[4], 0x37001Bu);
    EXPECT_EQ(absolute[5], 0x37001Au);
}

TEST(ToolFastPaths, AForwardReferenceTakesItsKeptEncodingWhereItsSymbolStaysRelocatable) {
    // A symbol that is a whole operand and was not known yet in the first pass keeps the
    // encoding when it reads as a label, an external or a symbol of another section, its value
    // going to the fixup: the same words, relocations and errors as a line read afresh (an
    // included file's lines always are). A symbol that turns out absolute, or not known even
    // in the second pass, is encoded again; so is an operand that is more than the symbol.
    const Lines lines = {
        ".text",
        " bra F",
        " bra F",
        " bra GE, F",
        " bra GE, F",
        " call F",
        " call F",
        " goto F",
        " mov #F, w4",
        " mov #F, w4",
        " mov #Z, w5",
        " mov #Z, w5",
        " mov #E, w6",
        " mov #E, w6",
        " mov #V, w7",
        " mov #V, w7",
        " mov #U, w8",
        " mov #U, w8",
        " mov #V, w9",
        " bra F",
        "F: nop",
        " bra F",
        " mov #G+2, w10",
        " mov #G+2, w10",
        "G: nop",
        ".equ V, 7",
        ".equ U, U2",
        ".equ U2, U",
        ".section .d, bss",
        "E: .space 2",
    };
    const coff::Assembly kept = assemble_lines(lines);
    const coff::Assembly read_again = assembled_as_included(lines);
    EXPECT_EQ(texts(kept), texts(read_again));
    // The two lines that read U, then the two assignments that read each other.
    EXPECT_EQ(texts(kept), (Lines{"the value of U is not known here",
                                  "the value of U is not known here",
                                  "the value of U2 is not known here",
                                  "the value of U is not known here"}));
    const coff::Section& in_main = section_named(kept, ".text");
    const coff::Section& included = section_named(read_again, ".text");
    EXPECT_EQ(program_words(in_main), program_words(included));
    const auto relocations = [](const coff::Assembly& a, const coff::Section& s) {
        Lines out;
        for (const coff::Relocation& r : s.relocations)
            out.push_back(std::to_string(r.offset) + " " + std::to_string(r.type) + " " +
                          std::to_string(static_cast<int>(r.op)) + " " +
                          a.object.symbols.at(r.symbol).name + " " + std::to_string(r.addend));
        return out;
    };
    EXPECT_EQ(relocations(kept, in_main), relocations(read_again, included));
    EXPECT_EQ(relocations(kept, in_main).size(), 11u);
    const std::vector<std::uint32_t> text = program_words(in_main);
    ASSERT_EQ(text.size(), 27u);
    // bra F from 0 and 2: 21 and 20 words on (F at 0x2c, from the address + 2); bra GE likewise.
    EXPECT_EQ(text[0], 0x370015u);
    EXPECT_EQ(text[1], 0x370014u);
    EXPECT_EQ(text[2], 0x3D0013u);
    EXPECT_EQ(text[3], 0x3D0012u);
    // mov #7 into W7 twice, then into W9
    EXPECT_EQ(text[16], 0x200077u);
    EXPECT_EQ(text[17], 0x200077u);
    EXPECT_EQ(text[20], 0x200079u);
    // bra F from 0x2a, the nop, and back from 0x2e
    EXPECT_EQ(text[21], 0x370000u);
    EXPECT_EQ(text[22], 0x000000u);
    EXPECT_EQ(text[23], 0x37FFFEu);
}

TEST(ToolFastPaths, AnAssignmentOfTheMainSourceKeptFromTheFirstPassAssemblesAsOneReadAgain) {
    // A main source line's assignment whose value reads nothing of the assembler is taken from
    // the first pass; an included file's lines are read again. Both give the same words,
    // values and errors: a value set anew, a label named again, a conditional's branch, an
    // error in the value, a value that reads a symbol defined further down.
    const Lines lines = {
        ".text",
        ".equ A, 5",
        " mov #A, w0",
        "A = 6",
        " mov #A, w0",
        "L: nop",
        ".equ L, 3",
        ".set B, 1",
        " mov #B, w1",
        ".set B, 2",
        " mov #B, w1",
        ".if 0",
        ".equ C, 1",
        ".else",
        ".equ C, 2",
        ".endif",
        " mov #C, w2",
        ".equ E, 2 / 0",
        ".equ G, H + 1",
        " mov #G, w3",
        ".equ H, 0x10",
    };
    const coff::Assembly kept = assemble_lines(lines);
    const coff::Assembly read_again = assembled_as_included(lines);
    EXPECT_EQ(texts(kept), (Lines{"symbol already defined: L", "division by zero"}));
    EXPECT_EQ(texts(kept), texts(read_again));
    EXPECT_EQ(program_words(section_named(kept, ".text")),
              program_words(section_named(read_again, ".text")));
    for (const char* name : {"A", "B", "C", "G", "H"}) {
        const coff::Symbol* in_main = object_symbol(kept, name);
        const coff::Symbol* included = object_symbol(read_again, name);
        ASSERT_NE(in_main, nullptr) << name;
        ASSERT_NE(included, nullptr) << name;
        EXPECT_EQ(in_main->value, included->value) << name;
    }
    const std::vector<std::uint32_t> text = program_words(section_named(kept, ".text"));
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(text[0], 0x200050u); // mov #5, w0
    EXPECT_EQ(text[1], 0x200060u); // mov #6, w0
    EXPECT_EQ(text[3], 0x200011u); // mov #1, w1
    EXPECT_EQ(text[4], 0x200021u); // mov #2, w1
    EXPECT_EQ(text[5], 0x200022u); // mov #2, w2
    EXPECT_EQ(text[6], 0x200113u); // mov #0x11, w3
}

TEST(ToolFastPaths, CoffAsRefusesAFolderAsItsSource) {
    if (!path_exists(installed("bin/bin/bin/coff-as"))) GTEST_SKIP() << "coff-as is not built";
    Temp_folder folder("fast_folder");
    std::filesystem::create_directory(folder.path() / "a.s");
    const Program_run run = run_installed(folder.path(), "bin/bin/bin/coff-as",
                                          {"-p24FJ64GA002", "a.s", "-oa.o"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "coff-as: Error: cannot open a.s\n");
    EXPECT_FALSE(path_exists((folder.path() / "a.o").string()));
}

} // namespace
