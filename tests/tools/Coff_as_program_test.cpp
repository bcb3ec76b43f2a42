/*
 * Checks coff-as at two levels: the argument reader is called directly, then the built program
 * runs in a temporary folder and is judged by exit status, output and files. The program test is
 * one sequence over a single folder: a good source, a faulty one, a missing one, then a refused
 * device. Stages build on the files left by earlier ones, so their order matters.
 */
#include "Tool_programs.h"
#include "platform/Paths.h"
#include "support/Temp_folder.h"
#include "tools/common/As_command_line.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(CoffAsCommandLine, TheCompilersArgumentVector) {
    const coff::As_command_line c =
        coff::read_as_command_line({"-p24FJ64GA002", "a.s", "-acmlns", "--listing-lhs-width", "5",
                                    "-a=a.lst", "--relax", "--no-warn", "-oa.o"});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.source, "a.s");
    EXPECT_EQ(c.object_path, "a.o");
    EXPECT_EQ(c.listing_path, "a.lst");
    // The family follows from the device name after -p: 24FJ gives pic24f, while 33FJ and 24HJ
    // below give dspic33f and pic24h.
    EXPECT_EQ(c.options.family, isa::Family::pic24f);
    EXPECT_EQ(c.options.device, "24FJ64GA002");
    EXPECT_EQ(c.options.listing_lhs_width, 5);
    // The letters after -a act as in GNU as: m adds macro expansions, s adds symbols and c leaves
    // out false conditionals, hence the one false flag.
    EXPECT_TRUE(c.options.listing);
    EXPECT_TRUE(c.options.list_symbols);
    EXPECT_TRUE(c.options.list_macro_expansions);
    EXPECT_FALSE(c.options.list_false_conditionals);

    EXPECT_EQ(coff::read_as_command_line({"-p33FJ128GP706", "x.s"}).options.family,
              isa::Family::dspic33f);
    EXPECT_EQ(coff::read_as_command_line({"-p24HJ128GP502", "x.s"}).options.family,
              isa::Family::pic24h);
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"-p18F452", "a.s"}, "unknown device: 18F452"},
        {{"a.s"}, "no device (-p<device>)"},
        {{"-p24FJ64GA002"}, "no source file"},
        {{"-p24FJ64GA002", "a.s", "--frobnicate"}, "unrecognized option: --frobnicate"},
        {{"-p24FJ64GA002", "a.s", "--listing-lhs-width", "x"}, "bad listing width: x"},
    };
    for (const auto& [arguments, error] : refused)
        EXPECT_EQ(coff::read_as_command_line(arguments).error, error);
}

Program_run run_coff_as(const std::filesystem::path& folder, const std::string& device) {
    return run_installed(folder, "bin/bin/bin/coff-as",
                         {"-p" + device, "a.s", "-acmlns", "--listing-lhs-width", "5", "-a=a.lst",
                          "--relax", "--no-warn", "-oa.o"});
}

TEST(CoffAsProgram, WritesObjectAndListingOrReportsErrors) {
    if (!path_exists(installed("bin/bin/bin/coff-as"))) GTEST_SKIP() << "coff-as is not built";
    Temp_folder folder("coffas_run");
    Temp_folder includes("coffas_inc");
    std::filesystem::create_directory(includes.path() / "sources");
    std::ofstream(includes.path() / "sources" / "reg_ld24.inc") << ".set type_bit, 1\n";
    // Must be set before the run, since the child process inherits it. The source names
    // reg_ld24.inc without a folder, and the file lies in the sources folder below this path.
    setenv("COFF_AS_INCLUDE", includes.path().c_str(), 1);

    std::ofstream(folder.path() / "a.s") << ".text\r\n#include reg_ld24.inc\r\n__reset:\r\n"
                                            " mov #type_bit, w0\r\n nop\r\n__EOF:\r\n";
    const Program_run ok = run_coff_as(folder.path(), "24FJ64GA002");
    EXPECT_EQ(ok.status, 0) << ok.output;
    coff::Object object;
    std::string error;
    ASSERT_TRUE(coff::read_object_file((folder.path() / "a.o").string(), object, error)) << error;
    EXPECT_EQ(object.device, "24FJ64GA002");
    ASSERT_FALSE(object.sections.empty());
    EXPECT_EQ(object.sections[0].size, 4u);
    EXPECT_NE(file_text(folder.path() / "a.lst").find("a.s:6  .text:00000004 __EOF"),
              std::string::npos);

    std::ofstream(folder.path() / "a.s", std::ios::trunc) << " nop\n frob\n add #-1, w0\n";
    const Program_run failed = run_coff_as(folder.path(), "24FJ64GA002");
    EXPECT_EQ(failed.status, 1);
    // Both faults are expected, so assembly goes on after the first one.
    EXPECT_EQ(failed.output, "a.s:2: Error: unknown instruction: frob\n"
                             "a.s:3: Error: literal out of range: -1 (allowed 0 to 1023)\n");
    // The successful run above wrote a.o, so the failed run has to remove it.
    EXPECT_FALSE(path_exists((folder.path() / "a.o").string()));

    // A source that cannot be read leaves neither output of an earlier run.
    std::ofstream(folder.path() / "a.o") << "stale";
    std::ofstream(folder.path() / "a.lst") << "stale";
    std::filesystem::remove(folder.path() / "a.s");
    const Program_run unreadable = run_coff_as(folder.path(), "24FJ64GA002");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.output, "coff-as: Error: cannot open a.s\n");
    for (const char* name : {"a.o", "a.lst", "a.o.new", "a.lst.new"})
        EXPECT_FALSE(path_exists((folder.path() / name).string())) << name;

    const Program_run refused = run_coff_as(folder.path(), "18F452");
    EXPECT_EQ(refused.status, 1);
    // a.s is still missing here, so this message also shows that the device is checked before the
    // source is opened.
    EXPECT_EQ(refused.output, "coff-as: Error: unknown device: 18F452\n");
    unsetenv("COFF_AS_INCLUDE");
}

} // namespace
