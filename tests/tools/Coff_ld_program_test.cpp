// The coff-ld program as the compiler runs it: the image and map written on success, error
// lines on standard output and exit status 1 otherwise.

#include "Tool_programs.h"
#include "platform/Paths.h"
#include "support/Temp_folder.h"
#include "tools/common/Assembler.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Assembles the text into a.o in the folder and links it there.
Program_run link_in(const std::filesystem::path& folder, const std::string& source) {
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    const coff::Assembly a = coff::assemble(source, options);
    EXPECT_TRUE(a.ok());
    std::string error;
    EXPECT_TRUE(coff::write_object_file((folder / "a.o").string(), a.object, error)) << error;
    return run_installed(folder, "bin/bin/bin/coff-ld",
                         {"-p24FJ64GA002", "--force-link", "--no-isr", "--no-keep-memory",
                          "--no-smart-io", "--no-check-sections", "--no-warn-mismatch",
                          "--no-handles", "--strip-debug", "-oa.cof", "--cref", "-Map", "a.map",
                          "a.o", "--script", "p24FJ64GA002.gld"});
}

TEST(CoffLdProgram, WritesImageAndMapOrReportsErrors) {
    if (!path_exists(installed("bin/bin/bin/coff-ld"))) GTEST_SKIP() << "coff-ld is not built";
    Temp_folder folder("coffld_run");
    const Program_run ok = link_in(folder.path(), ".text\n__reset:\n nop\n bra __reset\n");
    ASSERT_EQ(ok.status, 0) << ok.output;
    coff::Object image;
    std::string error;
    ASSERT_TRUE(coff::read_object_file((folder.path() / "a.cof").string(), image, error)) << error;
    EXPECT_TRUE(image.image);
    for (const coff::Section& s : image.sections) {
        EXPECT_TRUE(s.absolute) << s.name;
        EXPECT_TRUE(s.relocations.empty()) << s.name;
    }
    const std::string map = file_text(folder.path() / "a.map");
    EXPECT_NE(map.find("Memory Configuration"), std::string::npos);
    EXPECT_NE(map.find("0x000200  __reset"), std::string::npos);

    const Program_run failed = link_in(folder.path(), ".text\n__reset:\n nop\n call nowhere\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "a.s:4: undefined reference to `nowhere'\n");
    EXPECT_FALSE(path_exists((folder.path() / "a.cof").string()));
    EXPECT_FALSE(path_exists((folder.path() / "a.map").string()));
}

// An object with a damaged field is refused by name, and an earlier run's outputs go; an
// alignment that would wrap the placement arithmetic must not send the link round for ever.
TEST(CoffLdProgram, RefusesADamagedObject) {
    if (!path_exists(installed("bin/bin/bin/coff-ld"))) GTEST_SKIP() << "coff-ld is not built";
    Temp_folder folder("coffld_damaged");
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    coff::Assembly a = coff::assemble(".text\n__reset:\n bra __reset\n", options);
    ASSERT_TRUE(a.ok());
    a.object.sections[0].alignment = 0xFFFFFFFF;
    std::string error;
    ASSERT_TRUE(coff::write_object_file((folder.path() / "a.o").string(), a.object, error));
    std::ofstream(folder.path() / "a.cof") << "stale";
    std::ofstream(folder.path() / "a.map") << "stale";
    const Program_run run = run_installed(
        folder.path(), "bin/bin/bin/coff-ld",
        {"-p24FJ64GA002", "-oa.cof", "-Map", "a.map", "a.o", "--script", "p24FJ64GA002.gld"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "coff-ld: a.o: section .text has a bad alignment 4294967295\n");
    for (const char* name : {"a.cof", "a.map", "a.cof.new", "a.map.new"})
        EXPECT_FALSE(path_exists((folder.path() / name).string())) << name;
}

} // namespace
