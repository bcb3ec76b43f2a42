/*
 * Feeds short sources to the assembler and compares the words, bytes, symbols, relocations, debug
 * records and error texts with fixed expected values. The usual path is assemble_lines, a check
 * that the source was accepted or gave the listed errors, then reads through the fixture's
 * helpers. Expected instruction words come from the small encoders at the top. Positions in code
 * sections advance by two for each program word, and the line numbers of errors and relocations
 * count from one.
 */
#include "Assembler_fixture.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Words = std::vector<std::uint32_t>;

// Instruction words from the opcode bit fields of the instruction set.
constexpr std::uint32_t mov_lit16(std::uint32_t k, std::uint32_t wd) {
    // The literal sits above a four-bit register field: k = 0x1234 with wd = 2 gives 0x200000 |
    // 0x12340 | 2 = 0x212342. The mask keeps a wider k out of the opcode; wd is not masked, so it
    // must be 0 to 15.
    return 0x200000 | (k & 0xFFFF) << 4 | wd;
}
// The distance is signed and counted in program words from the instruction after the branch.
// Masking keeps the sign bits out of the opcode: branch(bra_nz, -2) is 0x3A0000 | 0xFFFE =
// 0x3AFFFE.
constexpr std::uint32_t branch(std::uint32_t opcode, int words) {
    return opcode << 16 | (static_cast<std::uint32_t>(words) & 0xFFFF);
}
// These are opcodes for branch(), which shifts them into the top byte; nop and ret below are whole
// words already.
constexpr std::uint32_t bra = 0x37, bra_c = 0x31, bra_z = 0x32, bra_nz = 0x3A;
constexpr std::uint32_t nop = 0x000000, ret = 0x060000;
// The destination starts at bit 7 and the source at bit 0, so dec_w(2, 2) is 0xE90000 | 0x100 | 2
// = 0xE90102.
constexpr std::uint32_t dec_w(std::uint32_t ws, std::uint32_t wd) {
    return 0xE90000 | wd << 7 | ws;
}

// If .text is missing, section_named records the failure and this returns no words, so a
// comparison that expects code fails as well.
Words text_words(const coff::Assembly& a) {
    return program_words(section_named(a, ".text"));
}

// Distances follow from the addresses beside the lines. "Bra NZ 1b" at 0x06 goes back to 0x04:
// (0x04 - 0x08) / 2 = -2. "Bra Z 2f" at 0x0a goes on to 0x12: (0x12 - 0x0c) / 2 = 3. $ is the
// address of the branch itself, so "bra $" is -1 and "$ + 6" at 0x0c is 0x12, which gives 2. The
// sources also mix letter case and put a space or a comma after the condition or the mnemonic.
TEST(Assembler, BranchesAndLocalLabelsResolveInTheSection) {
    const coff::Assembly a = assemble_lines({
        "        .text",
        "start:  mov   #0x1234, w2", // 0x00
        "        nop",               // 0x02
        "1:      dec   w2, w2",      // 0x04
        "        Bra NZ 1b",         // 0x06
        "        bra   nz, 1b",      // 0x08
        "        Bra Z 2f",          // 0x0a
        "        Bra C $ + 6",       // 0x0c
        "        Btsc.w W0,0",       // 0x0e
        "        Swap.b,W0",         // 0x10
        "2:      bra   $",           // 0x12
        "1:      return",            // 0x14
        "        bra 1b",            // 0x16: the second 1:
        "        BRA   start",       // 0x18
    });
    // The message is evaluated only when the assertion fails, so indexing the error list does not
    // touch an empty vector after a successful assembly.
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a),
              (Words{mov_lit16(0x1234, 2), nop, dec_w(2, 2), branch(bra_nz, -2), branch(bra_nz, -3),
                     branch(bra_z, 3), branch(bra_c, 2), 0xA70000, 0xFDC000, branch(bra, -1), ret,
                     branch(bra, -2), branch(bra, -13)}));
    // A relative branch inside one section does not depend on where that section is placed, so
    // nothing is left for the linker.
    EXPECT_TRUE(section_named(a, ".text").relocations.empty());
}

// Plain data puts two bytes in each word and leaves the top byte zero, while .pbyte and .pword use
// all three. Neighbouring .byte lines share a word: 1 then 2 gives 0x000201. A label, an
// instruction or packed data starts on a fresh word, so the lone 0x11 before lab1 fills a whole
// word and .space 3 takes two.
TEST(Assembler, CodeSectionDataFillsLowHalvesUnlessPacked) {
    const coff::Assembly a = assemble_lines({
        " .text",           " .byte 0x11",   "lab1:",
        " .byte 1,2,3,4",   " .word 0x1234", " .long 0x11223344",
        " .ascii \"abc\"",  "lab2:",         " .pbyte 1,2,3",
        " .pword 0x123456", " .pbyte 0xAA",  "lab3:",
        " .byte 1",         " .byte 2",      " .long 4294967295",
        " .space 3",        " nop",          " .asciz \"a\"",
        " .byte 1",         " .word 0x1234", " .Byte 5",
        " .PWord -1",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a), (Words{0x000011, 0x000201, 0x000403, 0x001234, 0x003344, 0x001122,
                                    0x006261, 0x000063, 0x030201, 0x123456, 0x0000AA, 0x000201,
                                    0x00FFFF, 0x00FFFF, 0x000000, 0x000000, nop, 0x000061,
                                    // a .word after an odd byte count straddles two low halves
                                    0x003401, 0x000512, 0xFFFFFF}));
    // One word stands before lab1, eight before lab2 and eleven before lab3; at two addresses a
    // word that makes 2, 16 and 22.
    EXPECT_EQ(object_symbol(a, "lab1")->value, 2u);
    EXPECT_EQ(object_symbol(a, "lab2")->value, 16u);
    EXPECT_EQ(object_symbol(a, "lab3")->value, 22u);
    // The size counts addresses and not stored bytes: 21 words make 42, although program_words
    // reads four bytes for each of them.
    EXPECT_EQ(section_named(a, ".text").size, 42u);
}

// Here every byte has its own address and values are stored low byte first. "ok" with its closing
// zero takes three bytes, so .align 2 adds one and tbl starts at 4. The .org in the psv section
// fills the gap from 2 to 6 with zeros before the 9.
TEST(Assembler, DataSectionsAreByteStreams) {
    const coff::Assembly a = assemble_lines({
        "        .section  vars, bss",
        "        .align 2",
        "count:  .space 2",
        "buf:    .space 16",
        "        .data",
        "msg:    .asciz \"ok\"",
        "        .align 2",
        "tbl:    .word  1, 0x200",
        "tbl_len = . - tbl",
        "        .long 1",
        "        .byte 'a', '\\n', 0x7F",
        "        .ascii \"AB\",<13>,<10>",
        "        .section  psvtab, psv",
        "p:      .word 0x1234",
        "        .org 6",
        "q:      .byte 9",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    const coff::Section& vars = section_named(a, "vars");
    EXPECT_EQ(vars.type, coff::Section_type::bss);
    EXPECT_EQ(vars.size, 18u);
    // A bss section has a size, 2 + 16 bytes here, but carries no contents.
    EXPECT_TRUE(vars.data.empty());
    EXPECT_EQ(object_symbol(a, "buf")->value, 2u);
    const coff::Section& data = section_named(a, ".data");
    EXPECT_EQ(data.data,
              (std::vector<std::uint8_t>{0x6F, 0x6B, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00,
                                         0x00, 0x00, 0x61, 0x0A, 0x7F, 0x41, 0x42, 0x0D, 0x0A}));
    EXPECT_EQ(object_symbol(a, "tbl")->value, 4u);
    // The difference of two places in one section no longer depends on the section's address, so
    // it is an absolute symbol: 8 - 4 = 4.
    EXPECT_EQ(object_symbol(a, "tbl_len")->kind, coff::Symbol_kind::absolute);
    EXPECT_EQ(object_symbol(a, "tbl_len")->value, 4u);
    const coff::Section& psv = section_named(a, "psvtab");
    EXPECT_EQ(psv.type, coff::Section_type::psv);
    EXPECT_EQ(psv.data, (std::vector<std::uint8_t>{0x34, 0x12, 0, 0, 0, 0, 9}));
    EXPECT_EQ(object_symbol(a, "q")->value, 6u);
}

// A word variable as the data section writer places it, with its debug record.
TEST(Assembler, AbsoluteBssSectionOfTheDataWriter) {
    // The .def blocks describe symbols for a debugger and do not define them: total gets its place
    // from its label, and neg has a debug record without any label.
    const coff::Assembly a = assemble_lines({
        "  .section .user16_0x0850,address(0x0850),bss",
        ".global total",
        "total: .space 2",
        ".def total",
        "  .val total",
        "  .scl 2",
        "  .size 2",
        "  .type 016",
        ".endef",
        ".set totalh, 0x0851",
        ".def neg",
        "  .val .",
        "  .scl -1",
        "  .dim 3,4",
        "  .line 12",
        ".endef",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    const coff::Section& s = section_named(a, ".user16_0x0850");
    EXPECT_EQ(s.type, coff::Section_type::bss);
    EXPECT_TRUE(s.absolute);
    EXPECT_EQ(s.address, 0x0850u);
    EXPECT_EQ(s.size, 2u);
    const coff::Symbol* total = object_symbol(a, "total");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->global);
    EXPECT_EQ(total->kind, coff::Symbol_kind::defined);
    // A .set symbol keeps the plain number, with no section offset taken from it.
    EXPECT_EQ(object_symbol(a, "totalh")->value, 0x0851u);
    ASSERT_EQ(a.object.debug_records.size(), 2u);
    const coff::Debug_record& d = a.object.debug_records[0];
    EXPECT_EQ(d.name, "total");
    EXPECT_EQ(d.storage_class, 2);
    EXPECT_EQ(d.size, 2u);
    // The leading zero makes the source number octal: 1 * 8 + 6 = 14.
    EXPECT_EQ(d.type, 14u); // octal 016
    // The value is the offset within the section, not the address 0x0850, which is kept in the
    // section itself. The record's section index must therefore be a real one, zero or above.
    EXPECT_EQ(d.value, 0);
    EXPECT_GE(d.section, 0);
    const coff::Debug_record& n = a.object.debug_records[1];
    // The storage class is signed, so -1 has to come back as -1 and not as a large positive
    // number.
    EXPECT_EQ(n.storage_class, -1);
    EXPECT_EQ(n.dimensions, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(n.line, 12u);
}

// Three instructions come first, so the table starts at 6. The bytes 10, 20 and 30 fill one word
// from the low end, 0x1E140A; 40 goes alone into the next, 0x000028, which puts the label after it
// at 10.
TEST(Assembler, LookupTableOfPackedBytes) {
    const coff::Assembly a = assemble_lines({
        " .text",
        " Mov.w #tbloffset(lkp__tbl1),W1",
        " Add.w W1,W0,W0",
        " Tblrdl.b [W0],W0",
        "lkp__tbl1:",
        ".pbyte 10,20,30",
        ".pbyte 40",
        "after: nop",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    const Words words = text_words(a);
    // The size is asserted before words[3] and words[4] are read, since a shorter result would
    // make the indexing invalid.
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[3], 0x1E140Au);
    EXPECT_EQ(words[4], 0x000028u);
    EXPECT_EQ(object_symbol(a, "after")->value, 10u);
    // The table's address is the linker's: a relocation of the literal field.
    const auto& relocations = section_named(a, ".text").relocations;
    ASSERT_EQ(relocations.size(), 1u);
    EXPECT_EQ(relocations[0].type, static_cast<std::uint8_t>(isa::Field_kind::lit16));
    EXPECT_EQ(relocations[0].op, coff::Relocation_operator::tbloffset);
    // The addend is the table's offset in its section, from three instructions of two addresses
    // each; the linker adds the section's final place.
    EXPECT_EQ(relocations[0].addend, 6);
    EXPECT_EQ(relocations[0].offset, 0u);
    EXPECT_EQ(relocations[0].line, 2u);
}

// A symbol can be given a new value, and a line sees the latest one above it: LIMIT is 10 for w0
// and 10 * 2 = 20 for w1. A symbol with no value yet at its use takes the one it ends up with, as
// LATER does with 7.
TEST(Assembler, EachUseTakesTheValueInForceAtItsLine) {
    const coff::Assembly a = assemble_lines({
        "        .equ   LIMIT, 10",
        "        mov    #LIMIT, w0",
        "        .set   LIMIT, LIMIT*2",
        "        mov    #LIMIT, w1",
        "        mov    #LATER, w2", // forward: the final value
        "LATER = 7",
        "Return_Type=3",
        "        mov    #Return_Type, w3",
        "Return_Type = Return_Type + 1",
        "        mov    #Return_Type, w4",
        "        mov    #return_type, w5", // another symbol: case counts
        "return_type = 9",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a), (Words{mov_lit16(10, 0), mov_lit16(20, 1), mov_lit16(7, 2),
                                    mov_lit16(3, 3), mov_lit16(4, 4), mov_lit16(9, 5)}));
    // The object keeps the last value given, not the first.
    EXPECT_EQ(object_symbol(a, "LIMIT")->value, 20u);
}

// The literals tell which blocks were assembled: 2, 3, 6, 7 and 9. The inner .if 0 has its own
// .else, which must not be mistaken for a branch of the outer block. In the last block neither the
// unknown directive nor the unknown instruction is reported, because skipped lines are read only
// for their conditionals.
TEST(Assembler, ConditionalsChooseOneBranch) {
    const coff::Assembly a = assemble_lines({
        ".set mode, 2",
        ".if mode == 1",
        "  mov #1, w0",
        ".elseif(mode == 2)",
        "  mov #2, w0",
        "  .if 0",
        "    mov #99, w0",
        "  .else",
        "    mov #3, w0",
        "  .endif",
        ".elseif mode == 2", // a later true branch is not taken
        "  mov #4, w0",
        ".else",
        "  mov #5, w0",
        ".endif",
        ".ifdef mode",
        "  mov #6, w0",
        ".endif",
        ".ifndef nothing",
        "  mov #7, w0",
        ".endif",
        ".ifdef later", // defined further down: not yet
        "  mov #8, w0",
        ".endif",
        "later:",
        ".IFDEF later",
        "  mov #9, w0",
        ".ENDIF",
        ".if 0",
        "  .bogus directive in a false block",
        "  frob w0",
        ".endif",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a), (Words{mov_lit16(2, 0), mov_lit16(3, 0), mov_lit16(6, 0),
                                    mov_lit16(7, 0), mov_lit16(9, 0)}));
}

// Macro names ignore letter case, and a missing argument takes its default, so "SETW w4" loads 0.
// With m 0, .exitm leaves while its .if is still open, and that must not surface later as a
// missing .endif. The local label gets a fresh name at each expansion; without that the second
// spin would define again twice. For outer 5, \\x+1 is passed on as the text 5+1, which the mov
// works out to 6.
TEST(Assembler, MacrosWithParametersDefaultsExitmAndLocal) {
    const coff::Assembly a = assemble_lines({
        "        .macro  setw reg, val=0",
        "        mov     #\\val, \\reg",
        "        .endm",
        "        setw    w3, 0x40",
        "        SETW    w4",
        "        .macro m n",
        "        nop",
        "        .if \\n == 0",
        "        .exitm",
        "        .endif",
        "        return",
        "        .endm",
        "        m 0",
        "        m 1",
        "        .macro spin",
        "        local again",
        "again:  dec w0, w0",
        "        bra nz, again",
        "        .endm",
        "        spin",
        "        spin",
        "        .macro outer x",
        "        setw w1, \\x+1",
        "        .endm",
        "        outer 5",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a),
              (Words{mov_lit16(0x40, 3), mov_lit16(0, 4), nop, nop, ret, dec_w(0, 0),
                     branch(bra_nz, -2), dec_w(0, 0), branch(bra_nz, -2), mov_lit16(6, 1)}));
}

// The RETURN block the macro interface writes: one case kept at each expansion.
TEST(Assembler, ReturnBlockOfAUserMacro) {
    // The conditions are worked out when getval is expanded, not when it is defined, so
    // getval_return may be set after the macro. The first call sees type 2 and writes a byte to
    // 0x0802; the second sees type 3 and writes a word to 0x0804. In the word form the address is
    // halved before it is shifted in: 0x0804 / 2 = 0x402, which gives 0x884020.
    const coff::Assembly a = assemble_lines({
        ".set type_byte, 2",
        ".set type_word, 3",
        ".set return_type, 0",
        ".set return_var, 0",
        ".macro wreg_byte src, dst",
        "    mov.b wreg, \\dst",
        ".endm",
        ".macro wreg_word src, dst",
        "    mov w0, \\dst",
        ".endm",
        ".macro getval",
        "    mov #5, w0",
        ".if(getval_return == 1)",
        ".if(return_type == type_byte)",
        "    Wreg_Byte WREG0,return_var",
        ".elseif(return_type == type_word)",
        "    Wreg_Word WREG0,return_var",
        ".endif",
        ".endif",
        ".endm",
        ".set getval_return, 1",
        "return_type=2",
        "return_var=0x0802",
        "    getval",
        "return_type = 3",
        "return_var=0x0804",
        "    getval",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    EXPECT_EQ(text_words(a),
              (Words{mov_lit16(5, 0), 0xB7E802, mov_lit16(5, 0), 0x880000 | (0x0804 / 2) << 4}));
}

TEST(Assembler, IncludesAreFoundIgnoringLetterCase) {
    // The two folders stand for the two places searched: the folder of the source named by .file,
    // and the "sources" folder below the include folder. The names written in the source differ in
    // case from those on disk.
    Temp_folder source("coffas_src");
    Temp_folder includes("coffas_inc");
    std::filesystem::create_directory(includes.path() / "sources");
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before the assembler reads it.
    std::ofstream(source.path() / "DEFS.INC") << ".equ FROM_INC, 5\n"
                                                 ".macro twice\n nop\n nop\n.endm\n";
    std::ofstream(includes.path() / "sources" / "Reg.inc") << ".nolist\n"
                                                              " mov #FROM_INC, w1\n"
                                                              " frob\n";
    coff::Assembler_options options;
    options.include_folder = includes.path().string();
    const coff::Assembly a = coff::assemble(asm_text({
                                                ".file \"" + source.path().string() + "/prog.bas\"",
                                                "#include defs.inc",
                                                " .include \"REG.INC\"",
                                                " twice",
                                                " #Include missing.inc",
                                            }),
                                            options);
    EXPECT_EQ(error_lines(a), (std::vector<std::string>{"a.s:3: Error: unknown instruction: frob",
                                                        "a.s:5: Error: cannot find include "
                                                        "file: missing.inc"}));
    // The unknown instruction leaves no word behind, and the code from the include stands before
    // that of the macro called after it.
    EXPECT_EQ(text_words(a), (Words{mov_lit16(5, 1), nop, nop}));
}

// Nesting that the source controls is bounded with an error at the line, not by the stack.
TEST(Assembler, UnboundedNestingIsAnError) {
    const std::string deep(5000, '(');
    const std::string prefixes(5000, '-');
    const coff::Assembly a = assemble_lines({
        " mov #" + std::string(100, '(') + "1" + std::string(100, ')') + ", w0",
        " mov #" + deep + "1" + std::string(5000, ')') + ", w0",
        " .word " + prefixes + "1",
        " .word tblpage(" + deep + "x",
        ".macro again",
        " again",
        ".endm",
        " again",
    });
    EXPECT_EQ(error_lines(a), (std::vector<std::string>{
                                  "a.s:2: Error: expression nested too deeply",
                                  "a.s:3: Error: expression nested too deeply",
                                  "a.s:4: Error: expression nested too deeply",
                                  "a.s:8: Error: macros nested too deeply",
                              }));

    Temp_folder source("coffas_self");
    std::ofstream(source.path() / "self.inc") << " nop\n .include \"self.inc\"\n";
    coff::Assembler_options options;
    // The file includes itself, yet there is a single error at the outermost .include: levels
    // already open do not add their own.
    const coff::Assembly b = coff::assemble(
        asm_text({".file \"" + source.path().string() + "/prog.bas\"", " .include \"self.inc\""}),
        options);
    EXPECT_EQ(error_lines(b),
              (std::vector<std::string>{"a.s:2: Error: includes nested too deeply"}));

    // A macro that calls itself with its argument doubled stops long before the nesting limit.
    const coff::Assembly c = assemble_lines({".macro grow a", " grow \\a\\a", ".endm", " grow 1"});
    EXPECT_EQ(error_lines(c), (std::vector<std::string>{"a.s:4: Error: macro expansion too long"}));

    // One that calls itself twice would reach the limit once for every call it has left
    // (2^200 of them): its whole expansion ends at the first, and the source goes on.
    const coff::Assembly d = assemble_lines(
        {".macro twice a", " twice \\a", " twice \\a", ".endm", " .text", " twice 5", " frob"});
    EXPECT_EQ(error_lines(d),
              (std::vector<std::string>{"a.s:6: Error: macros nested too deeply",
                                        "a.s:7: Error: unknown instruction: frob"}));

    // Macros that each call the next sixteen times write 16^5 lines without nesting deeply:
    // the whole expansion of a source is bounded, and the source stops there, with no
    // complaint about the open .if after it.
    std::vector<std::string> bushy;
    // Each level is a macro of 16 lines between .macro and .endm. m0 to m3 call the next level and
    // m4 writes nops, so m0 asks for 16 * 16 * 16 * 16 * 16 = 1048576 of them.
    for (int level = 0; level < 5; ++level) {
        bushy.push_back(".macro m" + std::to_string(level));
        for (int k = 0; k < 16; ++k)
            bushy.push_back(level < 4 ? " m" + std::to_string(level + 1) : " nop");
        bushy.push_back(".endm");
    }
    bushy.insert(bushy.end(), {" .text", " m0", " .if 1"});
    const coff::Assembly e = assemble_lines(bushy);
    EXPECT_EQ(error_lines(e), (std::vector<std::string>{"a.s:" + std::to_string(bushy.size() - 1) +
                                                        ": Error: macro expansion too long: m4"}));

    // Long lines reach the bound on the bytes written long before the one on lines.
    std::vector<std::string> wide = {".macro wide", " nop ; " + std::string(4000, 'x'), ".endm",
                                     " .text"};
    // The calls would write about 5000 * 4000 bytes, some 20 million, in no more than 5000 lines.
    wide.insert(wide.end(), 5000, " wide");
    const coff::Assembly f = assemble_lines(wide);
    // One error for thousands of calls shows that the source ends at the bound; otherwise the
    // calls left over could each add another. The line is not compared, since it depends on the
    // size of the bound.
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors.front().text, "macro expansion too long: wide");

    // Many expansions of a modest macro stay far inside the bound.
    std::vector<std::string> many = {".macro three a", " add #\\a, w0", " sub #\\a, w0",
                                     " nop",           ".endm",         " .text"};
    // 5000 calls of three instructions are 15000 lines, which must not count as runaway expansion.
    for (int i = 0; i < 5000; ++i) many.push_back(" three 1");
    EXPECT_TRUE(assemble_lines(many).errors.empty());
}

TEST(Assembler, ErrorsCarryTheirLineNumbers) {
    const coff::Assembly a = assemble_lines(
        {
            " nop",                         // 1
            " frob w0",                     // 2
            " mov.b #300, w0",              // 3
            " mov [w16], w0",               // 4
            " .if undefined_later",         // 5
            " .endif",                      // 6
            "    .Error \"(In Asm) boom\"", // 7
            " sftac a, #1",                 // 8
            " .bogus",                      // 9
            " bra 3f",                      // 10
            "undefined_later = 1",          // 11
            "here: nop",                    // 12
            "here: nop",                    // 13
            " .macro bad",                  // 14
            "  add #-1, w0",                // 15
            " .endm",                       // 16
            " nop",                         // 17
            " bad",                         // 18
            " .section tab, data",          // 19
            " nop",                         // 20
            " .pword 1",                    // 21
            " .text",                       // 22
            " mov #psvoffset(tabdata), w0", // 23
            " .data",                       // 24
            "tabdata: .word 1",             // 25
            " .else",                       // 26
        },
        isa::Family::pic24f);
    const std::vector<std::string> lines = error_lines(a);
    const std::vector<std::string> expected_starts = {
        "a.s:2: Error: unknown instruction: frob",
        "a.s:3: Error: literal out of range: 300",
        "a.s:4: Error: bad register",
        "a.s:5: Error: non-constant expression",
        "a.s:7: Error: (In Asm) boom",
        "a.s:8: Error: instruction not available on this device",
        "a.s:9: Error: unknown directive: .bogus",
        "a.s:10: Error: no following local label 3:",
        "a.s:13: Error: symbol already defined: here",
        "a.s:18: Error: literal out of range: -1",
        "a.s:20: Error: instructions are only allowed in code sections",
        "a.s:21: Error: .pword is only allowed in code sections",
        "a.s:23: Error: psvoffset() needs a program memory symbol",
        "a.s:26: Error: .else without .if",
    };
    // The sizes must agree before the loop, which uses one index for both lists; the failure
    // message prints the errors found.
    ASSERT_EQ(lines.size(), expected_starts.size()) << ::testing::PrintToString(lines);
    // rfind from position 0 matches only at the start, so the expected text may be followed by
    // more, such as an allowed range. Comparing by index also fixes the order: errors come sorted
    // by line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(expected_starts[i], 0), 0u) << lines[i];
    // A line in error keeps its size ("bra 3f" took a word in the first pass): the label
    // after it is where the first pass put it.
    EXPECT_EQ(object_symbol(a, "here")->value, 4u);
}

// The same source must be accepted for one family and refused for the other two, so the check
// compares ok() with the family instead of expecting one outcome.
TEST(Assembler, DspInstructionsOnlyOnDspic33) {
    for (const auto family : {isa::Family::pic24f, isa::Family::pic24h, isa::Family::dspic33f}) {
        const coff::Assembly a = assemble_lines({" clr a", " bra oa, 1f", "1: nop"}, family);
        EXPECT_EQ(a.ok(), family == isa::Family::dspic33f) << static_cast<int>(family);
    }
}

TEST(Assembler, UnfinishedBlocksAreErrors) {
    // A block left open is noticed at the end of the source, so the error stands at the last line
    // and not where the block began.
    EXPECT_EQ(error_lines(assemble_lines({" .if 1", " nop"})),
              (std::vector<std::string>{"a.s:2: Error: missing .endif"}));
    EXPECT_EQ(error_lines(assemble_lines({" .macro m", " nop"})),
              (std::vector<std::string>{"a.s:2: Error: missing .endm"}));
    EXPECT_EQ(error_lines(assemble_lines({" .endm"})),
              (std::vector<std::string>{"a.s:1: Error: .endm without .macro"}));
    EXPECT_EQ(error_lines(assemble_lines({" .exitm"})),
              (std::vector<std::string>{"a.s:1: Error: .exitm outside a macro"}));
    // .end stops the source: what follows is not read.
    EXPECT_TRUE(assemble_lines({" nop", " .end", " frob"}).ok());
}

TEST(Assembler, ReferencesOutsideTheSectionBecomeRelocations) {
    // A local label is named through its section: tab becomes .const plus 1, and here becomes
    // .text plus 0x0c. An external keeps its own name with addend 0. "goto here" needs a
    // relocation even inside its section because it holds a whole address, unlike a relative
    // branch.
    const coff::Assembly a = assemble_lines({
        " .text",                     // 1
        " call ext_fn",               // 2: 0x00
        " mov #tblpage(tab), w0",     // 3: 0x04
        " bra other",                 // 4: 0x06
        " goto here",                 // 5: 0x08
        "here: nop",                  // 6: 0x0c
        " .pword paddr(tab)",         // 7: 0x0e
        " .word handle(here)",        // 8: 0x10
        " .extern never_used",        // 9
        " .global start",             // 10
        " .section .const, psv",      // 11
        " .byte 0",                   // 12
        "tab: .byte 1",               // 13
        " .section other_code, code", // 14
        "other: return",              // 15
        " .data",                     // 16
        "ptr: .word here+2",          // 17
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    const auto& text = section_named(a, ".text");
    ASSERT_EQ(text.relocations.size(), 6u);
    // A relocation stores an index into the object's symbols. This reads the table directly
    // because object_symbol leaves out the section symbols that many of these relocations name.
    auto symbol_of = [&](const coff::Relocation& r) { return a.object.symbols[r.symbol].name; };
    struct Expected {
        std::uint8_t type;
        coff::Relocation_operator op;
        std::uint32_t offset;
        const char* symbol;
        std::int32_t addend;
        std::uint32_t line;
    };
    using F = isa::Field_kind;
    using O = coff::Relocation_operator;
    const Expected expected[] = {
        {static_cast<std::uint8_t>(F::addr23), O::none, 0x00, "ext_fn", 0, 2},
        {static_cast<std::uint8_t>(F::lit16), O::tblpage, 0x04, ".const", 1, 3},
        {static_cast<std::uint8_t>(F::branch16), O::none, 0x06, "other_code", 0, 4},
        {static_cast<std::uint8_t>(F::addr23), O::none, 0x08, ".text", 0x0c, 5},
        {coff::prog24, O::paddr, 0x0e, ".const", 1, 7},
        {coff::prog16, O::handle, 0x10, ".text", 0x0c, 8},
    };
    // The relocations are compared in source order. Offsets rise with the code: call and goto take
    // two words each, which is why the mov after the call stands at 0x04 and here at 0x0c.
    for (std::size_t i = 0; i < 6; ++i) {
        const coff::Relocation& r = text.relocations[i];
        EXPECT_EQ(r.type, expected[i].type) << i;
        EXPECT_EQ(r.op, expected[i].op) << i;
        EXPECT_EQ(r.offset, expected[i].offset) << i;
        EXPECT_EQ(symbol_of(r), expected[i].symbol) << i;
        EXPECT_EQ(r.addend, expected[i].addend) << i;
        EXPECT_EQ(r.line, expected[i].line) << i;
    }
    const auto& data = section_named(a, ".data");
    ASSERT_EQ(data.relocations.size(), 1u);
    EXPECT_EQ(data.relocations[0].type, coff::data16);
    // The addend joins the label's offset and the constant of the expression: 0x0c + 2 = 0x0e.
    EXPECT_EQ(data.relocations[0].addend, 0x0e);
    // The external is in the symbol table, undefined, with the line that first used it.
    const coff::Symbol* ext = object_symbol(a, "ext_fn");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->kind, coff::Symbol_kind::undefined);
    EXPECT_EQ(ext->line, 2u);
    // Declaring a name is enough to put it in the table: never_used is not referenced and start is
    // not defined, yet both are present as undefined.
    EXPECT_EQ(object_symbol(a, "never_used")->kind, coff::Symbol_kind::undefined);
    EXPECT_EQ(object_symbol(a, "start")->kind, coff::Symbol_kind::undefined);
    EXPECT_EQ(section_named(a, ".const").type, coff::Section_type::psv);
}

// The place in the instruction decides how a name is read: before the comma of a bra it is the
// condition, while #Z is an ordinary symbol. The branch at 0x00 is two words short of the label at
// 0x06, and the one at 0x04 stands right before it, so its distance is 0.
TEST(Assembler, ConditionNamesWinOverSymbolsOfTheSameName) {
    const coff::Assembly a = assemble_lines({
        ".equ C, 0",
        ".equ Z, 1",
        ".equ SR, 0x0042",
        " bra z, 1f",
        " btsc SR, #Z",
        " bra c, 1f",
        "1: nop",
    });
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    const Words words = text_words(a);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], branch(bra_z, 2));
    EXPECT_EQ(words[2], branch(bra_c, 0));
}

TEST(Assembler, BranchToAnAbsoluteAddressIsLeftToTheLinker) {
    const coff::Assembly a = assemble_lines(
        {
            " .text",          // 1
            " nop",            // 2: 0x00
            " bra 0x300",      // 3: 0x02
            " rcall 0x300",    // 4: 0x04
            " bra z, 0x300",   // 5: 0x06
            " do #3, 0x300",   // 6: 0x08
            " do w1, 0x20001", // 7: 0x0c: out of range and odd counted from the offset
            " bra 1f",         // 8: 0x10: its own section's label stays here
            " nop",            // 9
            "1: call 0x300",   // 10: 0x14: a whole address needs no relocation
        },
        isa::Family::dspic33f);
    ASSERT_TRUE(a.ok()) << error_lines(a)[0];
    // Every displacement field is zero: only the linker knows where the branch stands.
    EXPECT_EQ(text_words(a), (Words{nop, branch(bra, 0), branch(0x07, 0), branch(bra_z, 0),
                                    0x080003, 0, 0x088001, 0, branch(bra, 1), nop, 0x020300, 0}));
    const coff::Section& text = section_named(a, ".text");
    using F = isa::Field_kind;
    const struct {
        F type;
        std::uint32_t offset;
        std::int32_t addend;
        std::uint32_t line;
    } expected[] = {{F::branch16, 0x02, 0x300, 3},
                    {F::branch16, 0x04, 0x300, 4},
                    {F::branch16, 0x06, 0x300, 5},
                    {F::do16, 0x08, 0x300, 6},
                    {F::do16, 0x0c, 0x20001, 7}};
    // The same count guards the index below and shows that "bra 1f" and the call added no
    // relocation.
    ASSERT_EQ(text.relocations.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const coff::Relocation& r = text.relocations[i];
        EXPECT_EQ(r.type, static_cast<std::uint8_t>(expected[i].type)) << i;
        EXPECT_EQ(r.op, coff::Relocation_operator::none) << i;
        EXPECT_EQ(r.offset, expected[i].offset) << i;
        // The addend is the full target address rather than a distance, so even 0x20001 is passed
        // on as written.
        EXPECT_EQ(r.addend, expected[i].addend) << i;
        EXPECT_EQ(r.line, expected[i].line) << i;
        // The index is checked before use, as a bad one would read past the end of the symbols.
        ASSERT_LT(r.symbol, a.object.symbols.size());
        const coff::Symbol& s = a.object.symbols[r.symbol];
        EXPECT_EQ(s.name, "*ABS*") << i;
        EXPECT_EQ(s.kind, coff::Symbol_kind::absolute) << i;
        // With a value of zero the symbol adds nothing, so the target comes from the addend alone.
        EXPECT_EQ(s.value, 0u) << i;
        EXPECT_FALSE(s.global) << i;
    }
    // One such symbol, and none in an object whose relocations all name symbols.
    EXPECT_EQ(std::count_if(a.object.symbols.begin(), a.object.symbols.end(),
                            [](const coff::Symbol& s) { return s.name == "*ABS*"; }),
              1);
    // The temporary assembly lives until the end of the full expression, which is long enough for
    // the returned pointer to be compared.
    EXPECT_EQ(object_symbol(assemble_lines(
                                {" call ext", " bra other", " .section other, code", "other: nop"}),
                            "*ABS*"),
              nullptr);

    // In an absolute section the branch is resolved here.
    const coff::Assembly fixed =
        assemble_lines({" .section boot, code, address(0x100)", " nop", " bra 0x100"});
    ASSERT_TRUE(fixed.ok()) << error_lines(fixed)[0];
    // The section's address is known, so the branch stands at 0x102 and its distance is (0x100 -
    // 0x104) / 2 = -2.
    EXPECT_EQ(program_words(section_named(fixed, "boot")), (Words{nop, branch(bra, -2)}));
    EXPECT_TRUE(section_named(fixed, "boot").relocations.empty());
    EXPECT_EQ(object_symbol(fixed, "*ABS*"), nullptr);
}

// Leaving the target to the linker must not skip the usual checks of family, literal range and
// operand count. Each source is a single line, and the whole error list is compared, so a second
// error would fail the test too.
TEST(Assembler, BranchToAnAbsoluteAddressKeepsTheInstructionsOwnErrors) {
    const struct {
        const char* line;
        isa::Family family;
        const char* error;
    } cases[] = {
        {" do #3, 0x300", isa::Family::pic24f,
         "a.s:1: Error: instruction not available on this device"},
        {" do #20000, 0x300", isa::Family::dspic33f,
         "a.s:1: Error: literal out of range: 20000 (allowed 0 to 16383)"},
        {" bra nz, 0x300, 2", isa::Family::pic24f, "a.s:1: Error: invalid operands for bra"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_lines(assemble_lines({c.line}, c.family)),
                  std::vector<std::string>{c.error})
            << c.line;
}

} // namespace
