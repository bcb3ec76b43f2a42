// The coff-ld program as the compiler runs it: the image and map written on success, error
// lines on standard output and exit status 1 otherwise.

#include "platform/Paths.h"
#include "support/Temp_folder.h"
#include "tools/common/Assembler.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string tool_path(const std::string& name) {
    return executable_folder() + "../dist/bin/bin/bin/" + name;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Assembles the text into a.o in the folder and links it there.
int link_in(const std::filesystem::path& folder, const std::string& source) {
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    const coff::Assembly a = coff::assemble(source, options);
    EXPECT_TRUE(a.ok());
    std::string error;
    EXPECT_TRUE(coff::write_object_file((folder / "a.o").string(), a.object, error)) << error;
    const std::string command =
        "cd '" + folder.string() + "' && '" + tool_path("coff-ld") +
        "' -p24FJ64GA002 --force-link --no-isr --no-keep-memory --no-smart-io "
        "--no-check-sections --no-warn-mismatch --no-handles --strip-debug -oa.cof --cref "
        "-Map a.map a.o --script p24FJ64GA002.gld > output.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CoffLdProgram, WritesImageAndMapOrReportsErrors) {
    if (!path_exists(tool_path("coff-ld"))) GTEST_SKIP() << "coff-ld is not built";
    Temp_folder folder("coffld_run");
    ASSERT_EQ(link_in(folder.path(), ".text\n__reset:\n nop\n bra __reset\n"), 0)
        << read_file(folder.path() / "output.txt");
    coff::Object image;
    std::string error;
    ASSERT_TRUE(coff::read_object_file((folder.path() / "a.cof").string(), image, error)) << error;
    EXPECT_TRUE(image.image);
    for (const coff::Section& s : image.sections) {
        EXPECT_TRUE(s.absolute) << s.name;
        EXPECT_TRUE(s.relocations.empty()) << s.name;
    }
    const std::string map = read_file(folder.path() / "a.map");
    EXPECT_NE(map.find("Memory Configuration"), std::string::npos);
    EXPECT_NE(map.find("0x000200  __reset"), std::string::npos);

    EXPECT_EQ(link_in(folder.path(), ".text\n__reset:\n nop\n call nowhere\n"), 1);
    EXPECT_EQ(read_file(folder.path() / "output.txt"), "a.s:4: undefined reference to `nowhere'\n");
    EXPECT_FALSE(path_exists((folder.path() / "a.cof").string()));
}

} // namespace
