/*
 * Checks letter case and path handling, first on plain strings and then on real files. Source text
 * is raised by the Windows-1252 table while names change only their ASCII letters, and paths are
 * split at the last slash and the last dot. The file tests create what they need on disk and check
 * both the result of a deletion and what is left afterwards.
 */
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "support/Temp_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(LetterCase, SourceLinesUseWindows1252Letters) {
    EXPECT_EQ(to_upper_cp1252("abc xyz 09_$"), "ABC XYZ 09_$");
    // a-grave, o-diaeresis, thorn; division sign and sharp s have no capital here.
    EXPECT_EQ(to_upper_cp1252("\xE0\xF6\xFE\xF7\xDF"), "\xC0\xD6\xDE\xF7\xDF");
    // These pairs break the usual distance of 0x20: the first three capitals lie 0x10 lower, and
    // that of 0xFF lies 0x60 lower.
    EXPECT_EQ(to_upper_cp1252("\x9A\x9C\x9E\xFF"), "\x8A\x8C\x8E\x9F");
    EXPECT_EQ(to_upper_cp1252("\xB5"), "\xB5");
}

TEST(LetterCase, NamesUseAsciiOnly) {
    EXPECT_EQ(to_upper_ascii("caf\xE9 PortB"), "CAF\xE9 PORTB");
    EXPECT_EQ(to_lower_ascii("Mov.W W0,[W4]"), "mov.w w0,[w4]");
    EXPECT_TRUE(equal_ascii_nocase("PortB", "PORTB"));
    EXPECT_FALSE(equal_ascii_nocase("PortB", "PORTB1"));
    EXPECT_LT(compare_ascii_nocase("abc", "ABD"), 0);
    // Only the sign counts; when one text is the start of the other, the longer one is greater.
    EXPECT_GT(compare_ascii_nocase("abcd", "ABC"), 0);
}

TEST(Paths, FolderExtensionAndReplacement) {
    struct Case {
        const char* path;
        const char* folder;
        const char* with_asm;
    };
    // Only a dot after the last slash starts an extension, so "dir.d/prog" gains .asm,
    // "prog.tar.gz" loses just .gz, and ".hidden" is all extension.
    const Case cases[] = {
        {"dir/prog.bas", "dir/", "dir/prog.asm"},   {"prog.BIN", "", "prog.asm"},
        {"dir.d/prog", "dir.d/", "dir.d/prog.asm"}, {"a/b/prog.tar.gz", "a/b/", "a/b/prog.tar.asm"},
        {"/abs/.hidden", "/abs/", "/abs/.asm"},     {"Mixed/Case.Bas", "Mixed/", "Mixed/Case.asm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folder_of(c.path), c.folder) << c.path;
        EXPECT_EQ(replace_extension(c.path, ".asm"), c.with_asm) << c.path;
    }
    EXPECT_TRUE(has_extension("prog.BAS", ".bas"));
    EXPECT_TRUE(has_extension("x/prog.tvk", ".TVK"));
    EXPECT_FALSE(has_extension("x.bas/prog", ".bas"));
    EXPECT_FALSE(has_extension("prog.basic", ".bas"));
    EXPECT_EQ(file_name_of("a/b/c.inc"), "c.inc");
}

TEST(Paths, MakeWritableAndDeleteRemovesReadOnlyFilesAndIgnoresMissingOnes) {
    const std::string path = "/tmp/zent_paths_readonly_test.txt";
    { std::ofstream(path) << "x"; }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(make_writable_and_delete(path));
    EXPECT_FALSE(path_exists(path));
    // The file is already gone, and that counts as success.
    EXPECT_TRUE(make_writable_and_delete(path));
}

TEST(Paths, MakeWritableAndDeleteLeavesWhatIsNotARegularFile) {
    Temp_folder temp("paths");
    const std::string folder = (temp.path() / "out.hex").string();
    const std::string target = (temp.path() / "kept.txt").string();
    const std::string link = (temp.path() / "out.cof").string();
    std::filesystem::create_directory(folder);
    { std::ofstream(target) << "x"; }
    std::filesystem::create_symlink(target, link);
    EXPECT_FALSE(make_writable_and_delete(folder));
    EXPECT_FALSE(make_writable_and_delete(link));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // This check follows the link to kept.txt, yet the deletion above refused the link, so the two
    // must not share one test of the file type. It also shows that the target survived.
    EXPECT_TRUE(is_regular_file_path(link));
    EXPECT_FALSE(is_regular_file_path(folder));
    TextList lines;
    EXPECT_FALSE(lines.load_from_file(folder)) << "a folder is no text";
}
