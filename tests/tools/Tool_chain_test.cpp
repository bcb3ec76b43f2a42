// The four tools run as programs, as the compiler runs them, over the assembler file the
// compiler writes for each device: the HEX file holds what the listing shows, the reset
// goto, the vectors and the configuration words, and the COFF file gets its line table.

#include "Tool_programs.h"
#include "compiler/backend/Tool_runs.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "support/Compile_fixture.h"
#include "tools/common/Cof_maker.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Listing.h"
#include "tools/common/Object_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// Compiles a small BASIC program for three devices, takes it through the assembler, linker, HEX
// converter and debug-file program, and compares their outputs with each other. Each program works
// on files that earlier steps left in the work folder, so the runs must keep their order, and a
// failed run ends the test. The listing gives words by section and offset, the linked image gives
// section and symbol addresses, and the HEX file is checked at the resulting places. Names are
// matched without regard to letter case.
std::uint32_t symbol_address(const coff::Object& image, const std::string& name) {
    for (const coff::Symbol& s : image.symbols)
        if (to_lower_ascii(s.name) == to_lower_ascii(name) &&
            s.kind != coff::Symbol_kind::undefined && s.kind != coff::Symbol_kind::section)
            return s.value;
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

// Returns null when no section has the name, so the caller has to check; the pointer reaches into
// image and is good only while its section list stays unchanged.
const coff::Section* section_of(const coff::Object& image, const std::string& name) {
    for (const coff::Section& s : image.sections)
        if (to_lower_ascii(s.name) == to_lower_ascii(name)) return &s;
    return nullptr;
}

std::uint32_t hex_number(const std::string& text) {
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// The program words the listing shows, by (section, offset); sections tracked by the
// section directives of the listed lines.
std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> listed_words(const Lines& listing) {
    std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> words;
    std::string section = ".text";
    for (const std::string& text : listing) {
        if (text == "DEFINED SYMBOLS") break;
        const coff::Listing_source_line l =
            coff::read_listing_line(text, coff::compiler_listing_width);
        if (!l.source_line) continue;
        std::istringstream source{std::string(l.source)};
        std::string word;
        source >> word;
        if (word.ends_with(":")) source >> word;
        word = to_lower_ascii(word);
        if (word == ".text") section = ".text";
        if (word == ".section") {
            source >> word;
            // For ".section .isr, code" the word read is ".isr," and the cut leaves ".isr";
            // without a comma, find gives npos and the whole word stays.
            section = word.substr(0, word.find(','));
        }
        // Comes after the directive checks, because a line without code can still change the
        // section that the following words belong to.
        if (!l.code) continue;
        // Searching from index 4 passes over blanks that pad a short line number. With the blank
        // found at 4, the three bytes are read at 13, 16 and 19.
        const std::size_t bytes_at = text.find(' ', 4) + 9; // past the number and address
        // The low byte comes first: 56 34 12 in the listing makes 0x123456.
        const std::uint32_t value = hex_number(text.substr(bytes_at, 2)) |
                                    hex_number(text.substr(bytes_at + 3, 2)) << 8 |
                                    hex_number(text.substr(bytes_at + 6, 2)) << 16;
        words[{to_lower_ascii(section), l.address}] = value;
    }
    return words;
}

class ToolChain : public Compile_fixture, public ::testing::Test {};

TEST_F(ToolChain, TheFourProgramsTakeACompiledProgramToItsHexAndDebugFiles) {
    for (const char* tool : {"bin/bin/bin/coff-as", "bin/bin/bin/coff-ld",
                             "bin/bin/bin/coff-bin2hex", "includes/quabrix"})
        if (!path_exists(installed(tool))) GTEST_SKIP() << tool << " is not built";
    // Main labels the GoTo on the fourth line, and the line record check at the end relies on
    // both; a line added above it would shift that number.
    const Lines program = {"    Dim A As Byte", "    Dim T As Word", "Main:", "    GoTo Main"};
    for (const std::string device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        prepare(device);
        compile(program);
        const Lines asm_lines = asm_file_lines();
        ASSERT_GT(asm_lines.size(), 20u) << ::testing::PrintToString(report_lines());
        const std::filesystem::path work = folder();
        std::filesystem::copy_file(replace_extension(bas_path(), ".asm"), work / "a.s",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(installed("gld/p" + device + ".gld"),
                                   work / ("p" + device + ".gld"),
                                   std::filesystem::copy_options::overwrite_existing);
        // Has to be set before coff-as starts; the last argument replaces a value already in the
        // environment.
        setenv("COFF_AS_INCLUDE", installed("includes").c_str(), 1);
        const Program_run as =
            run_installed(work, "bin/bin/bin/coff-as", assembler_arguments(device));
        ASSERT_EQ(as.status, 0) << as.output;
        const Program_run ld = run_installed(work, "bin/bin/bin/coff-ld",
                                             linker_arguments(device, "p" + device + ".gld"));
        ASSERT_EQ(ld.status, 0) << ld.output;
        const Program_run hex_run = run_installed(work, "bin/bin/bin/coff-bin2hex", {"a.cof"});
        ASSERT_EQ(hex_run.status, 0) << hex_run.output;
        // quabrix is given only prog.lst, and the checks below load prog.cof, so both copies have
        // to be in place before it runs.
        std::filesystem::copy_file(work / "a.lst", work / "prog.lst",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(work / "a.cof", work / "prog.cof",
                                   std::filesystem::copy_options::overwrite_existing);
        const Program_run cof = run_installed(work, "includes/quabrix", {"prog.lst"});
        ASSERT_EQ(cof.status, 0) << cof.output;

        coff::Object image;
        std::string error;
        ASSERT_TRUE(coff::read_object_file((work / "prog.cof").string(), image, error)) << error;
        coff::Hex_bytes hex;
        ASSERT_TRUE(coff::read_hex_file((work / "a.hex").string(), hex, error)) << error;

        // Every word the listing shows stands in the HEX file at its section's base plus the
        // listing's offset; those the linker completed hold the final value instead.
        coff::Object object;
        ASSERT_TRUE(coff::read_object_file((work / "a.o").string(), object, error)) << error;
        std::set<std::pair<std::string, std::uint32_t>> relocated;
        // The keys take the same form as those of listed_words, lowered section name and offset,
        // so that contains() below can match them.
        for (const coff::Section& s : object.sections)
            for (const coff::Relocation& r : s.relocations)
                relocated.insert({to_lower_ascii(s.name), r.offset});
        TextList listing;
        ASSERT_TRUE(listing.load_from_file((work / "a.lst").string()));
        const auto words = listed_words(listing);
        // Without a minimum, a listing from which no words were read would pass the loop below
        // with nothing compared.
        EXPECT_GT(words.size(), 15u);
        for (const auto& [where, value] : words) {
            if (relocated.contains(where)) continue;
            const coff::Section* s = section_of(image, where.first);
            ASSERT_NE(s, nullptr) << where.first;
            EXPECT_EQ(coff::program_word(hex, s->address + where.second), value)
                << where.first << " +" << where.second;
        }
        // The reset goto, the math error vector to the library's handler, an unused vector
        // (the oscillator fail trap) to the linker's default handler, which resets the part.
        const std::uint32_t reset = symbol_address(image, "__reset");
        // The goto takes two words: the first holds the low 16 address bits with bit 0 cleared,
        // the second the seven bits above them. For __reset at 0x1A2B4 they are 0x04A2B4 and
        // 0x000001.
        EXPECT_EQ(coff::program_word(hex, 0), 0x040000u | (reset & 0xFFFE));
        EXPECT_EQ(coff::program_word(hex, 2), (reset >> 16) & 0x7F);
        // The alternate vector table lies 0x100 above the primary one, so the same handler is
        // expected at 0x0C and 0x10C.
        EXPECT_EQ(coff::program_word(hex, 0x0C), symbol_address(image, "__MathError"));
        EXPECT_EQ(coff::program_word(hex, 0x10C), symbol_address(image, "__MathError"));
        const std::uint32_t fallback = symbol_address(image, "__linker_default_handler");
        EXPECT_EQ(coff::program_word(hex, 0x06), fallback);
        EXPECT_EQ(coff::program_word(hex, fallback), 0xFE0000u); // reset
        // Each configuration word the program part writes stands at its address.
        std::map<std::string, std::uint32_t> equates;
        int config_words = 0;
        for (const std::string& line : asm_lines) {
            std::istringstream in(line);
            std::string first, second, third;
            in >> first >> second >> third;
            // Only a value that starts with a digit is kept, as stoul would throw on a symbol
            // name; base 0 lets the prefix choose, so 0x10 is stored as 16.
            if (to_lower_ascii(first) == ".equ" && second.ends_with(",") && !third.empty() &&
                std::isdigit(static_cast<unsigned char>(third[0])))
                equates[to_lower_ascii(second.substr(0, second.size() - 1))] =
                    static_cast<std::uint32_t>(std::stoul(third, nullptr, 0));
            if (first.starts_with("__") && first.ends_with(":") &&
                to_lower_ascii(second) == ".pword") {
                // Drops the two underscores and the colon: "__fwdt:" has 7 characters, and the 4
                // from index 2 are "fwdt".
                const std::string name = to_lower_ascii(first.substr(2, first.size() - 3));
                // The .equ has to come before its .pword, since one pass handles both. For a
                // missing name, equates[name] would insert 0 and the comparison would read address
                // 0.
                ASSERT_TRUE(equates.contains(name)) << line;
                EXPECT_EQ(coff::program_word(hex, equates[name]),
                          std::stoul(third, nullptr, 0) & 0xFFFFFF)
                    << line;
                ++config_words;
            }
        }
        EXPECT_GT(config_words, 0);
        // The debug file maps the GOTO's code to its BASIC line (line 4 of prog.bas).
        bool goto_line = false;
        // A single record has to meet all three conditions; other records may belong to other
        // lines or files.
        for (const coff::Line_record& r : image.line_records)
            goto_line |= r.line == 4 && r.file.ends_with("prog.bas") &&
                         r.address == symbol_address(image, "Main");
        EXPECT_TRUE(goto_line) << image.line_records.size();
    }
}

} // namespace
