// The COFF maker: the line-number table read from a program's listing and its linked image,
// and the quabrix program that writes it into the image beside the listing.

#include "Assembler_fixture.h"
#include "Tool_programs.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "support/Temp_folder.h"
#include "tools/common/Cof_maker.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>


namespace {

using Lines = std::vector<std::string>;

// A program part as the compiler writes it: code before the first marker (the library), two
// markers of the main source, two of an include file with no code between them, code in a
// second section, and a configuration word.
const Lines program = {
    ".file \"/Work/Prog.bas\"",
    " .text",
    "__reset:",
    " nop",
    "; rd_i000001_f001_000005_p000016,0 mkr$ in [prog.bas] a = 1",
    " mov #1, w0",
    " goto __reset",
    "; rd_i000003_f002_000003_p000016,0 mkr$ in [lib.inc] b = 2",
    "; rd_i000004_f002_000004_p000016,0 mkr$ in [lib.inc] c = 3",
    "here: mov w0, w1",
    " .section .proc_code, code",
    "; rd_i000009_f001_000009_p000016,0 mkr$ in [prog.bas] d = 4",
    " nop",
    " .section __CONFIG1.sec, code",
    "__CONFIG1: .pword 0x3f7f",
};

// The assembled program with its sections placed as a linker would place them.
coff::Assembly placed(const Lines& lines) {
    coff::Assembler_options options;
    options.listing = true;
    options.listing_lhs_width = coff::compiler_listing_width;
    coff::Assembly a = coff::assemble(asm_text(lines), options);
    EXPECT_TRUE(a.ok()) << ::testing::PrintToString(error_lines(a));
    for (coff::Section& s : a.object.sections) {
        s.absolute = true;
        if (s.name == ".text") s.address = 0x200;
        if (s.name == ".proc_code") s.address = 0x400;
        if (s.name == "__CONFIG1.sec") s.address = 0xABFE;
    }
    a.object.image = true;
    return a;
}

// The listing with the information blocks the back end puts in front of it.
Lines rewritten(const Lines& listing) {
    Lines out = {"[FBLOCKSTART]", "F001 = /Work/Prog.bas", "F002 = /Work/Inc/Lib.inc",
                 "[FBLOCKEND]", "", "[VBLOCKSTART]", "[VBLOCKEND]", "TOTAL_VARS = 0", "",
                 "[HBLOCKSTART]", "DEVICE = 24FJ64GA002", "YRAM = 0x00", "[HBLOCKEND]"};
    out.insert(out.end(), listing.begin(), listing.end());
    return out;
}

struct Expected {
    std::uint32_t address;
    const char* file;
    std::uint32_t line;
};

void expect_records(const coff::Line_table& t, const std::vector<Expected>& expected) {
    ASSERT_TRUE(t.ok()) << t.error;
    ASSERT_EQ(t.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.records[i].address, expected[i].address) << i;
        EXPECT_EQ(t.records[i].file, expected[i].file) << i;
        EXPECT_EQ(t.records[i].line, expected[i].line) << i;
    }
}

TEST(CofMaker, EachMarkerNamesTheFirstCodeWordAfterItAtItsFinalAddress) {
    const coff::Assembly a = placed(program);
    // The library's nop at 0x200 has no source line; a = 1 starts at 0x202; of the two
    // include markers only the one right before the code counts.
    expect_records(coff::listing_line_table(rewritten(a.listing), a.object),
                   {{0x202, "/Work/Prog.bas", 5},
                    {0x208, "/Work/Inc/Lib.inc", 4},
                    {0x400, "/Work/Prog.bas", 9}});
}

TEST(CofMaker, WithoutAFileBlockTheNamesComeFromTheMarkersAndTheFileLine) {
    const coff::Assembly a = placed(program);
    expect_records(coff::listing_line_table(a.listing, a.object),
                   {{0x202, "/Work/Prog.bas", 5}, {0x208, "lib.inc", 4}, {0x400, "/Work/Prog.bas", 9}});
}

TEST(CofMaker, ListingsOfManyLinesAndUpperCaseMarkersAreRead) {
    // Past line 9999 the listing's number column widens; the markers may come in upper case.
    Lines lines = {" .text"};
    for (int i = 0; i < 10050; ++i) lines.push_back(" .set k" + std::to_string(i) + ", 1");
    lines.push_back("; RD_I000001_F001_000077_P000016,0 MKR$ IN [PROG.BAS] A = 1");
    lines.push_back(" nop");
    const coff::Assembly a = placed(lines);
    expect_records(coff::listing_line_table(a.listing, a.object), {{0x200, "PROG.BAS", 77}});
}

TEST(CofMaker, AListingThatDoesNotBelongToTheImageIsRefused) {
    const coff::Assembly a = placed(program);
    const coff::Object other = placed({" .text", " nop"}).object;
    const coff::Assembly longer = placed({" .text", " nop", " nop", " nop",
                                          "; rd_i000001_f001_000001_p000016,0 mkr$ in [x.bas] y",
                                          " nop"});
    const coff::Line_table outside = coff::listing_line_table(longer.listing, other);
    EXPECT_EQ(outside.error, "listing line 6: address 0x000006 lies outside section .text (the "
                             "listing and the linked image do not belong together)");
    coff::Object without_proc = a.object;
    for (coff::Section& s : without_proc.sections)
        if (s.name == ".proc_code") s.name = ".renamed";
    EXPECT_EQ(coff::listing_line_table(a.listing, without_proc).error,
              "listing line 14: section .proc_code is not in the linked image");
    coff::Object unlinked = a.object;
    unlinked.image = false;
    EXPECT_EQ(coff::listing_line_table(a.listing, unlinked).error,
              "the COFF file is not a linked image");
}

// ---- the program ----

Program_run run_quabrix(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    return run_installed(folder, "includes/quabrix", arguments);
}

TEST(QuabrixProgram, WritesTheImageAgainWithItsLineTable) {
    if (!path_exists(installed("includes/quabrix"))) GTEST_SKIP() << "quabrix is not built";
    Temp_folder folder("quabrix_run");
    const coff::Assembly a = placed(program);
    TextList listing;
    for (const std::string& line : rewritten(a.listing)) listing.push_back(line);
    const std::string lst = (folder.path() / "my prog.lst").string();
    const std::string cof = (folder.path() / "my prog.cof").string();
    ASSERT_TRUE(listing.save_to_file(lst));
    std::string error;
    ASSERT_TRUE(coff::write_object_file(cof, a.object, error)) << error;

    const Program_run ok = run_quabrix(folder.path(), {"my prog.lst"});
    ASSERT_EQ(ok.status, 0) << ok.output;
    coff::Object image;
    ASSERT_TRUE(coff::read_object_file(cof, image, error)) << error;
    EXPECT_TRUE(image.image);
    ASSERT_EQ(image.line_records.size(), 3u);
    EXPECT_EQ(image.line_records[1].file, "/Work/Inc/Lib.inc");
    EXPECT_EQ(image.sections.size(), a.object.sections.size());
    EXPECT_FALSE(path_exists(cof + ".new"));
    // Run again over its own output: the table is made anew, not doubled.
    ASSERT_EQ(run_quabrix(folder.path(), {"my prog.lst"}).status, 0);
    ASSERT_TRUE(coff::read_object_file(cof, image, error)) << error;
    EXPECT_EQ(image.line_records.size(), 3u);
}

TEST(QuabrixProgram, FailuresSayWhyAndLeaveTheImageAsItWas) {
    if (!path_exists(installed("includes/quabrix"))) GTEST_SKIP() << "quabrix is not built";
    Temp_folder folder("quabrix_fail");
    const coff::Assembly a = placed(program);
    TextList listing;
    for (const std::string& line : a.listing) listing.push_back(line);
    ASSERT_TRUE(listing.save_to_file((folder.path() / "p.lst").string()));
    ASSERT_TRUE(listing.save_to_file((folder.path() / "q.lst").string()));
    coff::Object unlinked = a.object;
    unlinked.image = false;
    std::string error;
    ASSERT_TRUE(coff::write_object_file((folder.path() / "q.cof").string(), unlinked, error));
    const std::string before = file_text(folder.path() / "q.cof");

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "quabrix: Error: usage: quabrix <listing>.lst\n"},
        {{"a.lst", "b.lst"}, "quabrix: Error: usage: quabrix <listing>.lst\n"},
        {{"missing.lst"}, "quabrix: Error: cannot read the listing missing.lst\n"},
        {{"p.lst"}, "quabrix: Error: p.cof: cannot read p.cof\n"},
        {{"q.lst"}, "quabrix: Error: q.lst: the COFF file is not a linked image\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const Program_run r = run_quabrix(folder.path(), arguments);
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_EQ(r.output, message);
    }
    EXPECT_EQ(file_text(folder.path() / "q.cof"), before);
}

} // namespace
