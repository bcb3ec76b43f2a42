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
    EXPECT_EQ(c.options.family, isa::Family::pic24f);
    EXPECT_EQ(c.options.device, "24FJ64GA002");
    EXPECT_EQ(c.options.listing_lhs_width, 5);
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

// The built program beside the test binary's build tree (build/<x>/dist/bin/bin/bin/).
std::string coff_as_path() {
    return executable_folder() + "../dist/bin/bin/bin/coff-as";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run_in(const std::filesystem::path& folder, const std::string& device) {
    const std::string command = "cd '" + folder.string() + "' && '" + coff_as_path() + "' -p" +
                                device +
                                " a.s -acmlns --listing-lhs-width 5 -a=a.lst --relax --no-warn "
                                "-oa.o 2> errors.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CoffAsProgram, WritesObjectAndListingOrReportsErrors) {
    if (!path_exists(coff_as_path())) GTEST_SKIP() << "coff-as is not built";
    Temp_folder folder("coffas_run");
    Temp_folder includes("coffas_inc");
    std::filesystem::create_directory(includes.path() / "sources");
    std::ofstream(includes.path() / "sources" / "reg_ld24.inc") << ".set type_bit, 1\n";
    setenv("COFF_AS_INCLUDE", includes.path().c_str(), 1);

    std::ofstream(folder.path() / "a.s") << ".text\r\n#include reg_ld24.inc\r\n__reset:\r\n"
                                            " mov #type_bit, w0\r\n nop\r\n__EOF:\r\n";
    EXPECT_EQ(run_in(folder.path(), "24FJ64GA002"), 0) << read_file(folder.path() / "errors.txt");
    coff::Object object;
    std::string error;
    ASSERT_TRUE(coff::read_object_file((folder.path() / "a.o").string(), object, error)) << error;
    EXPECT_EQ(object.device, "24FJ64GA002");
    ASSERT_FALSE(object.sections.empty());
    EXPECT_EQ(object.sections[0].size, 4u);
    EXPECT_NE(read_file(folder.path() / "a.lst").find("a.s:6  .text:00000004 __EOF"),
              std::string::npos);

    std::ofstream(folder.path() / "a.s", std::ios::trunc) << " nop\n frob\n add #-1, w0\n";
    EXPECT_EQ(run_in(folder.path(), "24FJ64GA002"), 1);
    EXPECT_EQ(read_file(folder.path() / "errors.txt"),
              "a.s:2: Error: unknown instruction: frob\n"
              "a.s:3: Error: literal out of range: -1 (allowed 0 to 1023)\n");
    EXPECT_FALSE(path_exists((folder.path() / "a.o").string()));

    EXPECT_EQ(run_in(folder.path(), "18F452"), 1);
    EXPECT_EQ(read_file(folder.path() / "errors.txt"), "coff-as: Error: unknown device: 18F452\n");
    unsetenv("COFF_AS_INCLUDE");
}

} // namespace
