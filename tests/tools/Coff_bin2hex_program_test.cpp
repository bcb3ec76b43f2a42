/*
 * Runs the built coff-bin2hex on object files made in the test process and compares its messages
 * and hex output with known results. Both tests start from placed_program(), which assembles a
 * small source and sets the section addresses itself, so no linker run is needed. The first test
 * reads the hex file back word by word. The second damages or withholds the input, and finally
 * blocks the output path.
 */
#include "Assembler_fixture.h"
#include "Tool_programs.h"
#include "platform/Paths.h"
#include "support/Temp_folder.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

Program_run run_coff_bin2hex(const std::filesystem::path& folder,
                             const std::vector<std::string>& arguments) {
    return run_installed(folder, "bin/bin/bin/coff-bin2hex", arguments);
}

// A small program assembled and placed as the linker places it.
coff::Assembly placed_program() {
    coff::Assembly assembly = assemble_lines({
        " .section .reset, code",
        " goto 0x200",
        " .text",
        "__reset:",
        " mov #0x1234, w0",
        " bra __reset",
        " .section __CONFIG1.sec, code",
        " .pword 0x003F7F",
        " .bss",
        " .space 4",
    });
    EXPECT_TRUE(assembly.ok());
    // The .reset section matches none of these names and keeps its address, which the hex checks
    // expect to be 0. The address 0x200 for .text must agree with the goto in the source.
    for (coff::Section& s : assembly.object.sections) {
        if (s.name == ".text") s.address = 0x200;
        if (s.name == "__CONFIG1.sec") s.address = 0xABFE;
        if (s.name == ".bss") s.address = 0x800;
        s.absolute = true;
    }
    return assembly;
}

TEST(CoffBin2hexProgram, WritesTheHexFileBesideTheImage) {
    if (!path_exists(installed("bin/bin/bin/coff-bin2hex"))) GTEST_SKIP() << "coff-bin2hex is not built";
    Temp_folder folder("bin2hex_run");
    std::filesystem::create_directory(folder.path() / "out");
    const coff::Assembly assembly = placed_program();
    std::string error;
    ASSERT_TRUE(
        coff::write_object_file((folder.path() / "out" / "a.cof").string(), assembly.object, error))
        << error;

    // The image is named with its folder, so a.hex is expected in out and not in the working
    // folder.
    const Program_run ok = run_coff_bin2hex(folder.path(), {"out/a.cof"});
    ASSERT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ok.output, "");
    coff::Hex_bytes bytes;
    ASSERT_TRUE(coff::read_hex_file((folder.path() / "out" / "a.hex").string(), bytes, error))
        << error;
    // A goto takes two words: 0x04 with the low 16 bits of the target, 0x0200, then the high bits,
    // here 0.
    EXPECT_EQ(coff::program_word(bytes, 0), 0x040200u);
    EXPECT_EQ(coff::program_word(bytes, 2), 0x000000u);
    const std::vector<std::uint32_t> text = program_words(section_named(assembly, ".text"));
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(coff::program_word(bytes, 0x200), text[0]);
    EXPECT_EQ(coff::program_word(bytes, 0x202), text[1]);
    EXPECT_EQ(coff::program_word(bytes, 0xABFE), 0x003F7Fu);
    // Five words are two for goto, two for .text and one for the configuration word, at four bytes
    // each. The .bss section adds nothing, as it holds no program contents.
    EXPECT_EQ(bytes.size(), 5u * 4);
}

TEST(CoffBin2hexProgram, FailsWithAMessageAndNoHexFile) {
    if (!path_exists(installed("bin/bin/bin/coff-bin2hex"))) GTEST_SKIP() << "coff-bin2hex is not built";
    Temp_folder folder("bin2hex_fail");
    const std::filesystem::path hex = folder.path() / "a.hex";
    std::string error;

    coff::Object unlinked = placed_program().object;
    // Section 0 is .text, as the expected message for u.cof shows, although the source opens
    // .reset first.
    unlinked.sections[0].absolute = false;
    ASSERT_TRUE(coff::write_object_file((folder.path() / "u.cof").string(), unlinked, error));
    std::ofstream(folder.path() / "t.txt") << "not an image";
    const std::vector<std::uint8_t> image = coff::write_object_bytes(placed_program().object);
    // Writes the first 60 bytes, so the image must be longer than that. The cut has to leave
    // enough for the file to be recognised, or the message would be the one for t.txt.
    std::ofstream(folder.path() / "a.cof", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), 60);

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "coff-bin2hex: Error: usage: coff-bin2hex <image>.cof\n"},
        {{"a.cof", "b.cof"}, "coff-bin2hex: Error: usage: coff-bin2hex <image>.cof\n"},
        {{"missing.cof"}, "coff-bin2hex: Error: missing.cof: cannot read missing.cof\n"},
        {{"t.txt"}, "coff-bin2hex: Error: t.txt: not an object file of this tool chain\n"},
        {{"a.cof"}, "coff-bin2hex: Error: a.cof: object file cut short (string table)\n"},
        {{"u.cof"}, "coff-bin2hex: Error: u.cof: not a linked image: section .text has no "
                  "address\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const std::string argument = arguments.empty() ? "" : arguments[0];
        // With no argument the name falls back to a.hex; otherwise missing.cof, for example, gives
        // missing.hex.
        const std::string stale = replace_extension(argument.empty() ? "a" : argument, ".hex");
        std::ofstream(folder.path() / stale) << "stale";
        const Program_run r = run_coff_bin2hex(folder.path(), arguments);
        EXPECT_NE(r.status, 0) << argument;
        EXPECT_EQ(r.output, message) << argument;
        // The usage errors name no single image, so the stale file is checked just for runs with
        // one argument.
        if (arguments.size() == 1) {
            EXPECT_FALSE(std::filesystem::exists(folder.path() / stale)) << argument;
        }
    }

    // A folder where the file should go cannot be written over.
    std::filesystem::remove(hex);
    std::filesystem::create_directory(hex);
    // The inner folder keeps a.hex from being empty, so a plain remove or rename cannot clear it
    // away.
    std::filesystem::create_directory(hex / "inside");
    // Replaces the cut a.cof with a whole one, so that the output path is the one thing left to
    // fail.
    ASSERT_TRUE(coff::write_object_file((folder.path() / "a.cof").string(), placed_program().object,
                                        error));
    const Program_run unwritable = run_coff_bin2hex(folder.path(), {"a.cof"});
    EXPECT_NE(unwritable.status, 0);
    EXPECT_EQ(unwritable.output,
              "coff-bin2hex: Error: a.cof: cannot write a.hex\n");
}

} // namespace
