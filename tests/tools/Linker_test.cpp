// The linker over small assembled programs and the devices' scripts: placement, the reset
// GOTO, the vector tables, configuration words, relocations across sections, and errors.

#include "Assembler_fixture.h"
#include "support/Asm_program.h"
#include "support/Compile_fixture.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Linker.h"

#include <gtest/gtest.h>


namespace {

using Lines = std::vector<std::string>;

// The device chooses the linker script and the family chooses the instruction set, so a caller
// that changes one has to change the other too. An assembly error is recorded but does not stop
// the link, so further failures may follow from it.
coff::Link_result link_lines(const Lines& lines, const std::string& device = "24FJ64GA002",
                             isa::Family family = isa::Family::pic24f) {
    const coff::Assembly a = assemble_lines(lines, family);
    EXPECT_TRUE(a.ok()) << ::testing::PrintToString(error_lines(a));
    return coff::link_object(a.object, device_script(device), coff::Linker_options{});
}

// The program word at a program address of the image; fails when no code section holds it.
std::uint32_t word_at(const coff::Object& image, std::uint32_t address) {
    for (const coff::Section& s : image.sections) {
        if (s.type != coff::Section_type::code || address < s.address ||
            address >= s.address + s.size)
            continue;
        // A program word covers two addresses but takes four bytes in the section data, hence the
        // doubling: address 0x202 in a section at 0x200 starts at byte 4.
        const std::size_t at = static_cast<std::size_t>(address - s.address) * 2;
        // The low byte comes first, and the fourth byte of the group is not read. The address must
        // be even, or the bytes of two words would be mixed.
        return s.data.at(at) | s.data.at(at + 1) << 8 | s.data.at(at + 2) << 16;
    }
    ADD_FAILURE() << "no program word at " << address;
    return 0;
}

// The spelling must match exactly, so tests ask for a symbol as the source wrote it. When nothing
// is found the failure is recorded and 0 returned, and the test carries on.
std::uint32_t address_of(const coff::Object& image, const std::string& name) {
    for (const coff::Symbol& s : image.symbols)
        if (s.name == name && s.kind != coff::Symbol_kind::undefined) return s.value;
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

const coff::Section* image_section(const coff::Object& image, const std::string& name) {
    for (const coff::Section& s : image.sections)
        if (s.name == name) return &s;
    return nullptr;
}

// The linker refuses a program without `__reset`, so it is defined here. The list ends inside
// .text, so lines appended to it land there unless they open a section of their own.
const Lines minimal = {" .text", "__reset:", " nop", "main:", " bra main"};

TEST(Linker, PlacesCodeAndDataByTheScriptAndJumpsFromZeroToReset) {
    const coff::Link_result r =
        link_lines({" .section .nbss, bss", "flag: .space 2", " .data", "v: .word 7", " .text",
                    " .global __reset", "__reset:", " nop", " goto __reset"});
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    EXPECT_TRUE(r.image.image);
    const coff::Section* text = image_section(r.image, ".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->address, 0x200u);
    // After the link the section has a fixed address and no relocations left, which means every
    // reference in it has been written into its words.
    EXPECT_TRUE(text->absolute);
    EXPECT_TRUE(text->relocations.empty());
    EXPECT_EQ(address_of(r.image, "__reset"), 0x200u);
    // A GOTO takes two words: the opcode with the low 16 bits of the target, then the bits above
    // them. For 0x200 that gives 0x040200 and a zero word.
    EXPECT_EQ(word_at(r.image, 0), 0x040200u); // goto 0x200
    EXPECT_EQ(word_at(r.image, 2), 0x000000u);
    EXPECT_EQ(word_at(r.image, 0x202), 0x040200u); // the goto across to the label
    // Data memory from its start: .ndata/.data before .nbss.
    EXPECT_EQ(address_of(r.image, "v"), 0x800u);
    EXPECT_EQ(address_of(r.image, "flag"), 0x802u);
    // The map names sections, regions and symbols.
    const std::string map = ::testing::PrintToString(r.map);
    EXPECT_NE(map.find(".text"), std::string::npos);
    EXPECT_NE(map.find("program"), std::string::npos);
    EXPECT_NE(map.find("0x000200  __reset"), std::string::npos);
}

TEST(Linker, ResetIsFoundWithoutGlobalAndInAnyLetterCase) {
    const coff::Link_result r = link_lines({" .text", " nop", "__RESET:", " nop"});
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    // The first nop stands at 0x200 and the label after it at 0x202, so this shows that the jump
    // goes to the symbol and not to the start of .text.
    EXPECT_EQ(word_at(r.image, 0), 0x040202u);
    EXPECT_EQ(word_at(r.image, 2), 0u);
}

// A primary vector takes its own handler, else the default. An alternate vector tries its `__Alt`
// name first, then the primary handler, then the default. The second case shows the middle step:
// only `__T1Interrupt` is defined, and both tables use it.
TEST(Linker, VectorsTakeTheirHandlersElseTheDefault) {
    struct Case {
        Lines handlers;
        std::string t1, alt_t1, other; // the handler expected in IVT T1, AIVT T1, IVT INT0
    };
    // The expected names repeat the spelling of the source, because `address_of` compares exactly
    // while the linker finds `__t1interrupt` in any letter case.
    const Case cases[] = {
        // Nothing defined: the linker's own handler, which resets the device.
        {{}, "__linker_default_handler", "__linker_default_handler", "__linker_default_handler"},
        {{"__T1Interrupt:", " retfie"},
         "__T1Interrupt",
         "__T1Interrupt",
         "__linker_default_handler"},
        {{"__t1interrupt:", " retfie", "__AltT1Interrupt:", " retfie",
          "__DefaultInterrupt:", " reset"},
         "__t1interrupt",
         "__AltT1Interrupt",
         "__DefaultInterrupt"},
    };
    for (const Case& c : cases) {
        Lines lines = minimal;
        lines.insert(lines.end(), c.handlers.begin(), c.handlers.end());
        const coff::Link_result r = link_lines(lines);
        ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
        // The primary table starts at 0x04 and the alternate one at 0x104, with two addresses for
        // each vector. T1 is at index 11, so its slots are 0x04 + 22 = 0x1A and 0x104 + 22 =
        // 0x11A.
        EXPECT_EQ(word_at(r.image, 0x1A), address_of(r.image, c.t1));      // IVT T1
        EXPECT_EQ(word_at(r.image, 0x11A), address_of(r.image, c.alt_t1)); // AIVT T1
        EXPECT_EQ(word_at(r.image, 0x14), address_of(r.image, c.other));   // IVT INT0
        EXPECT_EQ(word_at(r.image, 0x104), address_of(r.image, c.other));  // AIVT trap 0
        const bool own_default = c.other == "__linker_default_handler";
        // The .isr section holds the linker's own handler, so it must appear only when the program
        // leaves some vector without a handler and defines no default of its own.
        EXPECT_EQ(image_section(r.image, ".isr") != nullptr, own_default);
        if (own_default) {
            EXPECT_EQ(word_at(r.image, address_of(r.image, c.other)), 0xFE0000u); // reset
        }
    }
}

TEST(Linker, ConfigurationSectionsStandAtTheirWords) {
    const struct {
        const char* device;
        isa::Family family;
        const char* section;
        std::uint32_t address;
    } cases[] = {
        {"24FJ64GA002", isa::Family::pic24f, "__config1.sec", 0xABFE},
        {"24FJ64GA002", isa::Family::pic24f, "__CONFIG2.sec", 0xABFC},
        {"24HJ128GP502", isa::Family::pic24h, "__fosc.sec", 0xF80008},
        {"33FJ128GP802", isa::Family::dspic33f, "__fwdt.sec", 0xF8000A},
        {"33FJ128GP802", isa::Family::dspic33f, "__FOSCSEL.sec", 0xF80006},
    };
    for (const auto& c : cases) {
        Lines lines = minimal;
        // The new section directive ends the .text part of the minimal program, so the word that
        // follows belongs to the configuration section alone.
        lines.push_back(std::string(" .section ") + c.section + ", code");
        lines.push_back(" .pword 0x00ABCD");
        const coff::Link_result r = link_lines(lines, c.device, c.family);
        ASSERT_TRUE(r.ok()) << c.section << ::testing::PrintToString(r.errors);
        // The image keeps the section under the name and spelling of the source, not under the
        // script's output section name.
        const coff::Section* s = image_section(r.image, c.section);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->address, c.address) << c.section;
        EXPECT_EQ(word_at(r.image, c.address), 0xABCDu) << c.section;
    }
}

TEST(Linker, RelocationsAcrossSectionsGetTheFinalAddresses) {
    const coff::Link_result r = link_lines({
        " .section .const, psv",
        "table: .word 1, 2",
        " .section .nbss, bss",
        "cell: .space 2",
        " .section .text.two, code",
        "far_away: return",
        " .text",
        "__reset:",
        " call far_away",
        " goto far_away",
        " mov #cell, w1",
        " mov #tblpage(table), w2",
        " mov #tbloffset(table), w3",
        " mov #psvoffset(table), w4",
        " mov cell, w5",
        " .word cell",
    });
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    const std::uint32_t far = address_of(r.image, "far_away");
    const std::uint32_t cell = address_of(r.image, "cell");
    const std::uint32_t table = address_of(r.image, "table");
    EXPECT_EQ(cell, 0x800u);
    // .text goes to 0x200 although the source has it last. The other code section follows it, and
    // the constants come after the code.
    EXPECT_GT(far, 0x200u);
    EXPECT_GT(table, far);
    // CALL is laid out like GOTO, with the low 16 bits of the target in the first word. The second
    // word is zero because the target lies below 0x10000.
    EXPECT_EQ(word_at(r.image, 0x200), 0x020000u | far);
    EXPECT_EQ(word_at(r.image, 0x202), 0u);
    EXPECT_EQ(word_at(r.image, 0x204), 0x040000u | far);
    // The 16-bit literal sits above the four register bits, hence the shift by 4. With `cell` at
    // 0x800 and W1 the word is 0x208001.
    EXPECT_EQ(word_at(r.image, 0x208), 0x200001u | cell << 4);
    // The table operators split a program address: the page is what lies above bit 15, and the
    // offset is the low 16 bits.
    EXPECT_EQ(word_at(r.image, 0x20A), 0x200002u | (table >> 16) << 4);
    EXPECT_EQ(word_at(r.image, 0x20C), 0x200003u | (table & 0xFFFF) << 4);
    // Program memory is seen through the upper half of the data space, so the offset keeps 15
    // address bits and sets bit 15. A table at 0x234 would be read at 0x8234.
    EXPECT_EQ(word_at(r.image, 0x20E), 0x200004u | ((table & 0x7FFF) | 0x8000) << 4);
    // This form stores a word address, half the byte address, which is why the cell has to be
    // even. For 0x800 the field is 0x400 and the whole word 0x804005.
    EXPECT_EQ(word_at(r.image, 0x210), 0x800005u | (cell / 2) << 4); // mov f,Wn
    EXPECT_EQ(word_at(r.image, 0x212), cell);
}

// A branch's displacement field: the words from `from` (the address after the BRA or RCALL,
// after both words of a DO) to the target, as 16-bit two's complement.
std::uint32_t displacement(std::uint32_t target, std::uint32_t from) {
    // Widening to 64 bits before subtracting keeps a backward distance negative. A target of 0x100
    // counted from 0x210 is -0x110 addresses, or -0x88 words, which the mask turns into 0xFF78.
    return static_cast<std::uint32_t>((static_cast<std::int64_t>(target) - from) / 2) & 0xFFFF;
}

TEST(Linker, BranchesToAnAbsoluteAddressCountFromWhereTheyArePlaced) {
    const coff::Link_result r = link_lines({" .text", "__reset:", " nop",
                                            " bra 0x300",    // 0x202
                                            " rcall 0x300",  // 0x204
                                            " bra z, 0x300", // 0x206
                                            " do #3, 0x300", // 0x208
                                            " do w1, 0x100", // 0x20c
                                            " bra 0x100"},   // 0x210
                                           "33FJ128GP802", isa::Family::dspic33f);
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    // The addresses beside the source lines and in the checks below all assume this start, so the
    // test stops if .text is placed elsewhere.
    ASSERT_EQ(address_of(r.image, "__reset"), 0x200u);
    // From the next instruction at 0x204 to 0x300 is 0xFC addresses, so the field holds 0x7E
    // words.
    EXPECT_EQ(word_at(r.image, 0x202), 0x370000u | displacement(0x300, 0x204));
    EXPECT_EQ(word_at(r.image, 0x204), 0x070000u | displacement(0x300, 0x206));
    EXPECT_EQ(word_at(r.image, 0x206), 0x320000u | displacement(0x300, 0x208));
    // The first word of a DO holds the loop count, or the count register in the `w1` form, and the
    // second holds the displacement. That displacement counts from 0x20C, past both words.
    EXPECT_EQ(word_at(r.image, 0x208), 0x080003u);
    EXPECT_EQ(word_at(r.image, 0x20A), displacement(0x300, 0x20C));
    EXPECT_EQ(word_at(r.image, 0x20C), 0x088001u);
    EXPECT_EQ(word_at(r.image, 0x20E), 0xFF78u); // back 0x88 words
    EXPECT_EQ(word_at(r.image, 0x210), 0x37FF77u);
    // The relocations' symbol belongs to the assembler, not to the program.
    for (const std::string& line : r.map) EXPECT_EQ(line.find("*ABS*"), std::string::npos) << line;
    for (const coff::Symbol& s : r.image.symbols) EXPECT_NE(s.name, "*ABS*");
}

TEST(Linker, ErrorsNameTheSourceLine) {
    {
        const coff::Link_result r = link_lines({" .text", "__reset:", " nop", " call foo"});
        // The call is the fourth line of the source, counted from 1.
        EXPECT_EQ(r.errors, Lines{"a.s:4: undefined reference to `foo'"});
    }
    {
        // The assembler refuses this for the symbols it knows; the linker checks it again.
        coff::Assembly a =
            assemble_lines({" .bss", "cell: .space 2", " .text", "__reset:", " mov #cell, w0"});
        ASSERT_TRUE(a.ok());
        // Each relocation's operator is changed by hand after assembly, so the object asks for the
        // table page of a data address. The message names the section symbol `.bss` rather than
        // `cell`.
        for (coff::Section& s : a.object.sections)
            for (coff::Relocation& reloc : s.relocations)
                reloc.op = coff::Relocation_operator::tblpage;
        const coff::Link_result r =
            coff::link_object(a.object, device_script("24FJ64GA002"), coff::Linker_options{});
        EXPECT_EQ(r.errors, Lines{"a.s:5: table or PSV operator applied to the data memory "
                                  "symbol `.bss'"});
    }
    {
        const coff::Link_result r = link_lines({" .text", " nop"});
        // No source line refers to `__reset`, since the reference comes from the script's jump, so
        // the message starts with the linker's name instead.
        EXPECT_EQ(r.errors, Lines{"coff-ld: undefined reference to `__reset'"});
    }
    {
        // In reach counted from the section's start, out of it where the section stands.
        const coff::Link_result r =
            link_lines({" .text", "__reset:", " .space 0x10200", " bra 0x300"}, "33FJ128GP802",
                       isa::Family::dspic33f);
        EXPECT_EQ(r.errors, Lines{"a.s:4: branch target out of range: -32897 words (allowed "
                                  "-32768 to 32767)"});
    }
    {
        // A displacement counts whole words, so an odd target such as 0x301, 769 in decimal,
        // cannot be expressed.
        const coff::Link_result r = link_lines({" .text", "__reset:", " rcall 0x301"});
        EXPECT_EQ(r.errors, Lines{"a.s:3: branch target at an odd address: 769"});
    }
    {
        // The two nops of `one` fill 0x400 to 0x403, so `two` at 0x402 starts on the second of
        // them. The reported line is the label inside `two`, not its section directive.
        const coff::Link_result r =
            link_lines({" .text", "__reset:", " nop", " .section one, code, address(0x400)", " nop",
                        " nop", " .section two, code, address(0x402)", "second:", " nop"});
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].rfind("a.s:8: section `two' at 0x000402 overlaps section `one'", 0),
                  0u)
            << r.errors[0];
    }
    {
        // Data memory of the PIC24FJ64GA002 is 0x2000 bytes.
        const coff::Link_result r =
            link_lines({" .text", "__reset:", " nop", " .bss", "big: .space 0x2002"});
        // The section that does not fit, then by how much the region runs over.
        EXPECT_EQ(r.errors, (Lines{"a.s:5: section `.bss' will not fit in region `data'",
                                   "coff-ld: region `data' overflowed by 2 bytes"}));
    }
    {
        // A second word in a configuration section runs past its one-word region.
        const coff::Link_result r = link_lines(
            {" .text", "__reset:", " nop", " .section __config1.sec, code", " .pword 1, 2"});
        ASSERT_EQ(r.errors.size(), 2u);
        EXPECT_NE(r.errors[0].find("will not fit in region `CONFIG1'"), std::string::npos)
            << r.errors[0];
        // Two words span four program addresses and the region has two, leaving an excess of 2.
        // Program regions are measured in PC units, whereas the data region above is measured in
        // bytes.
        EXPECT_EQ(r.errors[1], "coff-ld: region `CONFIG1' overflowed by 2 PC units");
    }
}

TEST(Linker, TheCommandLineOfTheCompilerIsAccepted) {
    // Option values come in both styles: joined to the option, as with `-p` and `-o`, or as the
    // next argument, as with `-Map` and `--script`. The bare `a.o` is taken as the object to link.
    const coff::Ld_command_line c = coff::read_ld_command_line(
        {"-p33FJ128GP802", "--force-link", "--no-isr", "--no-keep-memory", "--no-smart-io",
         "--no-check-sections", "--no-warn-mismatch", "--no-handles", "--strip-debug", "-oa.cof",
         "--cref", "-Map", "a.map", "a.o", "--script", "p33FJ128GP802.gld"});
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.device, "33FJ128GP802");
    EXPECT_EQ(c.output_path, "a.cof");
    EXPECT_EQ(c.map_path, "a.map");
    EXPECT_EQ(c.object_path, "a.o");
    EXPECT_EQ(c.script_path, "p33FJ128GP802.gld");
    EXPECT_EQ(coff::read_ld_command_line({"--bogus", "a.o"}).error, "unknown option: --bogus");
}

class LinkerCompiled : public Compile_fixture, public ::testing::Test {};

TEST_F(LinkerCompiled, ACompiledProgramLinksForEachDevice) {
    const Lines program = {"    Dim A As Byte", "    Dim T As Word", "Main:", "    GoTo Main"};
    const std::pair<const char*, isa::Family> devices[] = {{"24FJ64GA002", isa::Family::pic24f},
                                                           {"24HJ128GP502", isa::Family::pic24h},
                                                           {"33FJ128GP802", isa::Family::dspic33f}};
    for (const auto& [device, family] : devices) {
        prepare(device);
        compile(program);
        const Lines text = asm_file_lines();
        // This stops the test when the compiler wrote next to nothing, so that a failed compile is
        // not mistaken for a linker fault.
        ASSERT_GT(text.size(), 20u) << device << ::testing::PrintToString(report_lines());
        coff::Assembler_options options;
        options.family = family;
        options.include_folder = runtime_includes();
        const coff::Assembly a = coff::assemble(asm_text(text), options);
        ASSERT_TRUE(a.ok()) << device << ::testing::PrintToString(error_lines(a));
        const coff::Link_result r =
            coff::link_object(a.object, device_script(device), coff::Linker_options{});
        EXPECT_TRUE(r.ok()) << device << ::testing::PrintToString(r.errors);
        const std::uint32_t reset = address_of(r.image, "__reset");
        // The first word of the GOTO carries only the low 16 bits of the target, and its bit 0 is
        // zero, hence the mask.
        EXPECT_EQ(word_at(r.image, 0), 0x040000u | (reset & 0xFFFE)) << device;
        // Converted to HEX and read back, every program word of the image stands at its
        // address: the reset goto, the vectors, the code and the configuration words.
        std::vector<coff::Hex_block> blocks;
        std::string hex_error;
        ASSERT_TRUE(coff::image_hex_blocks(r.image, blocks, hex_error)) << hex_error;
        std::string hex_text;
        for (const std::string& line : coff::hex_lines(blocks)) hex_text += line + "\n";
        coff::Hex_bytes hex;
        ASSERT_TRUE(coff::read_hex_text(hex_text, hex, hex_error)) << hex_error;
        std::size_t words_checked = 0;
        for (const coff::Section& s : r.image.sections) {
            if (s.type != coff::Section_type::code) continue;
            // The offset goes up by two addresses for each word, while the counter goes up by one.
            for (std::uint32_t offset = 0; offset < s.size; offset += 2, ++words_checked)
                ASSERT_EQ(coff::program_word(hex, s.address + offset),
                          word_at(r.image, s.address + offset))
                    << device << " " << s.name << " +" << offset;
        }
        // Without this the loop would also pass for an image that has no code sections or only
        // empty ones.
        EXPECT_GT(words_checked, 100u) << device;
        // Written and read back, the image keeps its mark and its sections.
        const std::vector<std::uint8_t> bytes = coff::write_object_bytes(r.image);
        coff::Object back;
        std::string error;
        ASSERT_TRUE(coff::read_object_bytes(bytes, back, error)) << error;
        EXPECT_TRUE(back.image);
        EXPECT_EQ(back.sections.size(), r.image.sections.size());
    }
}

} // namespace
