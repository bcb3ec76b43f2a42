// Pointer writes and reads as text: the code of a few forms of each, the refusals with their
// messages, and the reads into each destination kind as the built-in source switch calls them.

#include "compiler/assign/Pointer_reads.h"

#include "support/Block_statement_fixture.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks generated code and refusals for reads and writes through pointers, along two routes. The
// first tests put one statement after a fixed block of declarations, compile the whole program,
// and compare its messages or its assembly text. The PointerReads tests skip the assignment
// compiler's entry: they call the two read functions directly, with the destination's type and
// name handed over as arguments, and compare error text, emitted instructions and recorded
// members. Comparisons are mostly of complete line lists, so a changed register or instruction
// order fails even when the result in memory would be equal.
const Lines declarations = {"    Dim Bv As Byte",  "    Dim Wv As Word",   "    Dim Dv As Dword",
                            "    Dim Fv As Float", "    Dim Qv As Double", "    Dim Pv As Word",
                            "    Dim Lv As Dword", "    Dim Aw[4] As Word"};

// The statement goes last so that its line number is fixed by the size of the block. Adding or
// removing a declaration moves the line that the refusal test expects in its messages.
Lines with_declarations(const Lines& statements) {
    return joined(declarations, statements);
}

using PointerMessages = Block_program;

// Each statement follows the declarations (lines 1 to 8): its message at line 9.
TEST_F(PointerMessages, EachRefusalWithItsText) {
    // The messages are matched letter for letter, including the spelling "parenthasis" and the
    // upper-case names, such as DV for the declared Dv. The register rows depend on how many words
    // the value needs: 32 bits occupy W0 and W1, 64 bits occupy W0 to W3, so W3 is refused as an
    // offset for Ptr64.
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"    Ptr16 W8 = 1", "Open parenthasis missing"},
        {"    Ptr16(-W8) = 1", "General Syntax Error"},
        {"    Ptr8(Bv) = 1", "Variable used as the pointer must be a Word type"},
        {"    Ptr16(Dv) = 1", "Variable used as the pointer must be a Word type"},
        {"    Ptr16(W8 + 3) = Wv", "Constant value must be an even number"},
        {"    Ptr16(W8 - 3) = Wv", "Constant value must be an even number"},
        {"    Ptr16(W8 - W9) = Wv",
         "WREGn-WREGn or Wn-Wn is not supported by the microcontroller. Additions only with two "
         "WREGn registers"},
        {"    Ptr16(W8 + Bv) = Wv", "WREGn must be on a 16-bit boundary"},
        {"    Ptr16(W8 + Wv) = Wv",
         "Second Pointer operand must be a valid W register in the format WREGn or Wn"},
        {"    Ptr16(W8 - Wv) = Wv", "General Syntax Error"},
        {"    Ptr16(--W8++) = Wv", "Cannot have a pre-decrement and a post increment or decrement"},
        {"    Ptr16(++W8--) = Wv", "Cannot have a pre-increment and a post increment or decrement"},
        {"    Ptr16(W8 = Wv", "Closing parenthasis missing"},
        {"    Ptr16(W8) Wv", "Pointer Assignment '=' missing"},
        {"    Ptr16(W8) = CReadF Wv", "Inline Commands not supported at this position"},
        {"    Ptr16(W8) = Print", "Inline Commands not supported at this position"},
        {"    Ptr16(W8) = Nothing", "Item ' NOTHING ' not found"},
        {"    Ptr16(W8) = ~Fv", "Cannot complement a Float type value or variable"},
        {"    Ptr16(W8) = ~1.5", "Cannot complement a Float type value or variable"},
        {"    Ptr64(W8) = ~Dv", "DV is an unsupported variable type/value at this position"},
        {"    Ptr64(W8) = Wv + 1",
         "Unrecognised, or Unsupported Expression for this combination of variable types"},
        // The registers that carry the value cannot be the pointer or its offset.
        {"    Ptr8(W0) = 1", "Pointer register W0 is used by this operation. Choose another W "
                             "register"},
        {"    Ptr32(W1) = Dv", "Pointer register W1 is used by this operation. Choose another W "
                               "register"},
        {"    Ptr64(W2++) = Qv", "Pointer register W2 is used by this operation. Choose another W "
                                 "register"},
        {"    Ptr64(W8 + W3) = Qv", "Pointer register W3 is used by this operation. Choose "
                                    "another W register"},
        {"    Ptr32(Pv + W1) = Dv", "Pointer register W1 is used by this operation. Choose "
                                    "another W register"},
        {"    Ptr16(W8) = Ptr16(Bv)", "Variable used as the pointer address must be a Word type"},
        {"    Ptr16(W8) = CPtr16(Bv)",
         "Variable used as the CPtr pointer must be a Word or Dword type"},
        {"    Ptr16(W8) = CPtr16(W9 + 2)", "An offset is not supported with a CPtr pointer"},
        {"    Ptr16(W8) = CPtr16(Pv + W9)", "An offset is not supported with a CPtr pointer"},
        {"    Ptr32(W8) = Ptr32(W1++)", "Pointer register W1 is used by this operation. Choose "
                                        "another W register"},
        {"    Ptr32(W8) = CPtr32(W1)", "Pointer register W1 is used by this operation. Choose "
                                       "another W register"},
        {"    Ptr16(W8) = Ptr16(W9", "Closing parenthasis missing"},
    };
    for (const auto& c : cases) {
        // Only the first message is compared, so further messages caused by the same statement are
        // tolerated. The emptiness check has to be an ASSERT, because front() on an empty list is
        // undefined; it also ends the whole test at that row.
        const Lines m = messages(with_declarations({c.statement}));
        ASSERT_FALSE(m.empty()) << c.statement;
        EXPECT_EQ(m.front(), error_line(9, c.message)) << c.statement;
    }
}

// The forms that name W1 or W2 where no value passes through them still compile.
TEST_F(PointerMessages, LowRegistersThatCarryNothingCompile) {
    // These are the counterparts of the register refusals. Ptr32 refuses W1 because the high word
    // travels there, while W2 is the first register free for its pointer. A 16-bit value needs
    // only W0, which leaves W1 and W2 usable as pointer and offset.
    for (const char* statement :
         {"    Ptr16(W1++) = 5", "    Ptr16(W1 + W2) = Wv", "    Ptr8(W1) = Bv",
          "    Ptr32(W2 - 4) = Dv", "    Ptr16(Pv + W1) = Wv", "    Ptr16(W8) = Ptr32(W1++)",
          "    Ptr16(W8) = CPtr16(W1++)"}) {
        // Passing means only that no message was produced; the code of these forms is not compared
        // here.
        EXPECT_TRUE(messages(with_declarations({statement})).empty()) << statement;
    }
}

using PointerCode = Block_program;

// Each expected list starts with the statement itself as a lower-case comment. For the two-word
// writes, take W8 = 0x0800: the low word goes to 0x0800, the increment gives 0x0802 for the high
// word, and the final subtraction restores 0x0800. With --W8 and W8 = 0x0804, the register first
// drops by 4 to 0x0800 and ends there, so the net change is the full width and not the last word's
// address.
TEST_F(PointerCode, WritesThroughARegisterUseItsModes) {
    // One word: the processor's own mode, no separate step.
    EXPECT_EQ(code(with_declarations({"    Ptr16(W1++) = 5"})),
              (Lines{"; ptr16(w1++) = 5", "mov.w #5,w0", "mov.w w0,[w1++]"}));
    // The processor adds the two registers while addressing, so neither changes and no instruction
    // is needed to restore them.
    EXPECT_EQ(code(with_declarations({"    Ptr16(W1 + W2) = Wv"})),
              (Lines{"; ptr16(w1 + w2) = wv", "mov.w wv,w0", "mov.w w0,[w1+w2]"}));
    // Two words through a plain register: the second at the next address, the register kept.
    EXPECT_EQ(code(with_declarations({"    Ptr32(W8) = Dv"})),
              (Lines{"; ptr32(w8) = dv", "mov.w dv,w0", "mov.w dvhh,w1", "mov.w w0,[w8++]",
                     "mov.w w1,[w8]", "sub.w w8,#2,w8"}));
    // A pre-decrement moves by the width first, then the words go upwards.
    EXPECT_EQ(code(with_declarations({"    Ptr32(--W8) = Dv"})),
              (Lines{"; ptr32(--w8) = dv", "mov.w dv,w0", "mov.w dvhh,w1", "sub.w w8,#4,w8",
                     "mov.w w0,[w8++]", "mov.w w1,[w8]", "sub.w w8,#2,w8"}));
    // A constant offset reaches both words without moving the register: with W8 = 0x0802, the low
    // word goes to 0x0800 and the high word to 0x0802. That is why no restoring subtraction
    // follows. In the array case after it, the registers must be popped in the reverse order of
    // the pushes, and before the write that uses them.
    EXPECT_EQ(code(with_declarations({"    Ptr32(W8 - 2) = Dv"})),
              (Lines{"; ptr32(w8 - 2) = dv", "mov.w dv,w0", "mov.w dvhh,w1", "mov.w w0,[w8-2]",
                     "mov.w w1,[w8]"}));
    // A source whose code may use any register is formed with the pointer saved.
    EXPECT_EQ(code(with_declarations({"    Ptr16(W8 + W9) = Aw[1]"})),
              (Lines{"; ptr16(w8 + w9) = aw[1]", "push.w w8", "push.w w9", "mov.w aw_1,w0",
                     "pop.w w9", "pop.w w8", "mov.w w0,[w8+w9]"}));
}

TEST_F(PointerCode, WritesThroughAVariableStepIt) {
    // The write goes through a copy of Pv in W2, so the step has to be applied to the variable in
    // memory as a separate instruction.
    const Lines post = code(with_declarations({"    Ptr8(Pv++) = Bv"}));
    // Guards the begin() + 4 below, which would run past the end of a shorter list.
    ASSERT_GE(post.size(), 4u);
    EXPECT_EQ(Lines(post.begin(), post.begin() + 4),
              (Lines{"; ptr8(pv++) = bv", "mov.b bv,wreg", "mov.w pv,w2", "mov.b w0,[w2]"}));
    // The step is 1, the width of a byte. It is searched for instead of being pinned to a
    // position, but as the first four lines are fixed above, a match there means it follows the
    // write.
    EXPECT_NE(std::find(post.begin(), post.end(), "inc.w pv"), post.end());
    // The sign is applied at the width: -5 as a word is 65531.
    EXPECT_EQ(code(with_declarations({"    Ptr16(Pv) = -Bv"})),
              (Lines{"; ptr16(pv) = -bv", "mov.b bv,wreg", "ze w0,w0", "neg.w w0,w0", "mov.w pv,w2",
                     "mov.w w0,[w2]"}));
    // 64 bits: the copy sits in W4, above the value.
    EXPECT_EQ(code(with_declarations({"    Ptr64(Pv + 2) = Qv"})),
              (Lines{"; ptr64(pv + 2) = qv", "mov.w qv,w0", "mov.w qvhh,w1", "mov.w qvhhhh,w2",
                     "mov.w qvhhhhhh,w3", "mov.w pv,w4", "mov.w w0,[w4+2]", "mov.w w1,[w4+4]",
                     "mov.w w2,[w4+6]", "mov.w w3,[w4+8]"}));
}

// A Dword pointer carries the offset in its low word and the table page in its high word. Traced
// for the 32-bit read with Lv = 0x0001FFFE: the first word comes from page 1, offset 0xFFFE;
// adding 2 gives offset 0 with a carry, addc makes the page 2, and the second word comes from page
// 2, offset 0. Without reloading tblpag, the second read would wrap to the start of page 1.
TEST_F(PointerCode, CodeReadsThroughADwordSetAndClearTheTablePage) {
    EXPECT_EQ(code(with_declarations({"    Ptr16(W8) = CPtr16(Lv)"})),
              (Lines{"; ptr16(w8) = cptr16(lv)", "mov.w lv,w2", "mov.w lvhh,w3", "mov.w w3,tblpag",
                     "tblrdl.w [w2],w0", "clr.w tblpag", "mov.w w0,[w8]"}));
    // Across a page: the offset's carry goes into the page.
    EXPECT_EQ(code(with_declarations({"    Ptr32(W8) = CPtr32(Lv)"})),
              (Lines{"; ptr32(w8) = cptr32(lv)", "mov.w lv,w2", "mov.w lvhh,w3", "mov.w w3,tblpag",
                     "tblrdl.w [w2],w0", "add.w w2,#2,w2", "addc.w w3,#0,w3", "mov.w w3,tblpag",
                     "tblrdl.w [w2],w1", "clr.w tblpag", "mov.w w0,[w8++]", "mov.w w1,[w8]",
                     "sub.w w8,#2,w8"}));
    // A Word pointer has no page part, and its code reads with whatever page tblpag holds. This is
    // what the clr.w after each Dword read is for: a page left behind would redirect later reads
    // of this form.
    EXPECT_EQ(
        code(with_declarations({"    Ptr16(W8) = CPtr16(Pv)"})),
        (Lines{"; ptr16(w8) = cptr16(pv)", "mov.w pv,w2", "tblrdl.w [w2],w0", "mov.w w0,[w8]"}));
}

} // namespace

namespace {

// "<destination> = PTRn(...)" or CPTRn with a word-variable pointer: the read called as the
// built-in source switch calls it, with the scanner behind the keyword.
Statement_outcome run_read(const std::string& statement, Type_code type, const std::string& dest,
                           std::int32_t bit = 0) {
    // The first parenthesis must be the pointer's own, so destinations may contain brackets but no
    // parentheses. Its position also tells the scanner where to start.
    const std::size_t open = statement.find('(');
    // Finds the keyword by the exact text "= ". In "WW2 = CPTR16(WW1)" the sign is at 4, the C at
    // 6 and the digits start at 10; the parenthesis is at 12, which leaves "16" as the width.
    // Without the C, the digits start one place earlier. Neither search is checked for failure, so
    // a new row must keep this spacing.
    const std::size_t eq = statement.find("= ");
    const bool code = statement[eq + 2] == 'C';
    const std::size_t digits = eq + (code ? 6 : 5);
    const int width = std::stoi(statement.substr(digits, open - digits));
    return run_statement(statement, static_cast<int>(open), [&] {
        if (code)
            compile_code_pointer_read(0, width, type, dest, bit);
        else
            compile_pointer_read(0, width, type, dest, bit);
    });
}

// Strips the frame around each message: "*** Abc! ***" gives "Abc". A message lacking either
// marker is kept whole, so it still counts as an error and shows up in a failed comparison.
Lines errors(const Statement_outcome& o) {
    Lines out;
    for (const std::string& m : o.messages) {
        const std::size_t start = m.find("*** ");
        const std::size_t end = m.rfind("! ***");
        out.push_back(start == std::string::npos || end == std::string::npos
                          ? m
                          : m.substr(start + 4, end - start - 4));
    }
    return out;
}

// Collects what follows the "lbl:" line, or everything if there is no such line. Only lines
// indented by four spaces and free of semicolons are kept, so an instruction with a trailing
// comment would be dropped as well.
Lines instructions(const Statement_outcome& o) {
    const auto label = std::find(o.lines.begin(), o.lines.end(), "lbl:");
    Lines out;
    for (auto it = label == o.lines.end() ? o.lines.begin() : label + 1; it != o.lines.end(); ++it)
        if (it->rfind("    ", 0) == 0 && it->find(';') == std::string::npos) out.push_back(*it);
    return out;
}

TEST(PointerReads, EachDestinationKind) {
    // The pointer's copy sits above the registers the value needs. In the 32-bit reads, each word
    // is stored before the next is fetched, so W0 serves for both and W1 stays untouched. An
    // offset read leaves the copy alone: WW1 + 2 is read at offsets 2 and 4.
    const struct {
        const char* statement;
        Type_code type;
        const char* dest;
        Lines code;
    } cases[] = {
        // A byte takes one read, through a copy in W0; the pointer steps after.
        {"BB1 = PTR8(WW1++)",
         type_byte,
         "BB1",
         {"    mov.w ww1,w0", "    mov.b [w0],w0", "    mov.b wreg,bb1"}},
        {"WW2 = PTR16(WW1)",
         type_word,
         "WW2",
         {"    mov.w ww1,w2", "    mov.w [w2],w0", "    mov.w w0,ww2"}},
        // A byte read into a word is zero-extended; the dword's high word cleared.
        {"DD1 = PTR8(WW1)",
         type_dword,
         "DD1",
         {"    mov.w ww1,w2", "    mov.b [w2],w0", "    ze w0,w0", "    mov.w w0,dd1",
          "    clr.w dd1hh"}},
        {"DD1 = PTR32(WW1)",
         type_dword,
         "DD1",
         {"    mov.w ww1,w2", "    mov.w [w2++],w0", "    mov.w w0,dd1", "    mov.w [w2],w0",
          "    mov.w w0,dd1hh"}},
        // A float receives the bits.
        {"FF1 = PTR32(WW1 + 2)",
         type_float,
         "FF1",
         {"    mov.w ww1,w2", "    mov.w [w2+2],w0", "    mov.w w0,ff1", "    mov.w [w2+4],w0",
          "    mov.w w0,ff1hh"}},
        {"WW2 = CPTR16(WW1)",
         type_word,
         "WW2",
         {"    mov.w ww1,w2", "    tblrdl.w [w2],w0", "    mov.w w0,ww2"}},
        // 64 bits are read into W0 to W3 through W4.
        {"XX1 = CPTR64(WW1)",
         type_double,
         "XX1",
         {"    mov.w ww1,w4", "    tblrdl.w [w4++],w0", "    tblrdl.w [w4++],w1",
          "    tblrdl.w [w4++],w2", "    tblrdl.w [w4],w3", "    mov.w w0,xx1",
          "    mov.w w1,xx1hh", "    mov.w w2,xx1hhhh", "    mov.w w3,xx1hhhhhh"}},
        // An array destination keeps the value in W0 (W0:W1), widened.
        {"ARD[1] = CPTR16(WW1)",
         type_dword_array,
         "ARD",
         {"    mov.w ww1,w2", "    tblrdl.w [w2],w0", "    clr.w w1"}},
    };
    // Both checks are EXPECTs, so a failing row does not hide the ones after it.
    for (const auto& c : cases) {
        const Statement_outcome o = run_read(c.statement, c.type, c.dest);
        EXPECT_TRUE(errors(o).empty()) << c.statement << ::testing::PrintToString(errors(o));
        Lines got = instructions(o);
        // The steps are members, which the fixture only records.
        EXPECT_EQ(got, c.code) << c.statement;
    }
}

TEST(PointerReads, RefusedDestinations) {
    // The type and name arguments decide the destination, not the text left of the equals sign:
    // the row written with ST is handed a W register. The last two rows have valid destinations
    // and fail on the pointer's type instead.
    const struct {
        const char* statement;
        Type_code type;
        const char* dest;
        const char* error;
    } cases[] = {
        {"LBL = PTR16(WW1)", type_label, "LBL", "General Syntax Error"},
        {"TEN = CPTR16(WW1)", type_int_constant, "TEN", "General Syntax Error"},
        {"ST = PTR8(WW1)", type_string, "ST", "General Syntax Error"},
        {"ARW[1] = PTR16(WW1)", type_word_array, "ARW",
         "ARW is an unsupported variable type/value at this position"},
        {"ST = CPTR8(WW1)", type_wreg, "WREG0",
         "WREG0 is an unsupported variable type/value at this position"},
        {"WW2 = PTR16(BB1)", type_word, "WW2",
         "Variable used as the pointer address must be a Word type"},
        {"WW2 = CPTR16(FF1)", type_word, "WW2",
         "Variable used as the CPtr pointer must be a Word or Dword type"},
    };
    for (const auto& c : cases) {
        const Statement_outcome o = run_read(c.statement, c.type, c.dest);
        const Lines e = errors(o);
        ASSERT_FALSE(e.empty()) << c.statement;
        // Takes the last message, unlike the statement tests above, so others may come before it.
        EXPECT_EQ(e.back(), c.error) << c.statement;
        // A refusal must leave no partial code behind, such as a loaded pointer without its read.
        EXPECT_TRUE(instructions(o).empty()) << c.statement;
    }
}

// The step is the read's width in bytes, whatever the destination holds: 1 for 8 bits, 2 for 16
// and 8 for 64. Members are recorded apart from the instruction lines, so these checks fix the
// step's operation and amount but not its place before or after the read.
TEST(PointerReads, StepsOfTheVariableAreTheWidthsMembers) {
    const Statement_outcome post = run_read("BB1 = PTR8(WW1++)", type_byte, "BB1");
    EXPECT_EQ(post.members, (Lines{"ADD__WD__NM__WD WW1.0,1.0,WW1.0"}));
    const Statement_outcome pre = run_read("WW2 = CPTR16(--WW1)", type_word, "WW2");
    EXPECT_EQ(pre.members, (Lines{"SUB__WD__NM__WD WW1.0,2.0,WW1.0"}));
    // The destination is a word, yet the pointer moves by 8, and as DD1 is a dword the subtraction
    // uses the dword member.
    const Statement_outcome dword = run_read("WW2 = CPTR64(DD1--)", type_word, "WW2");
    EXPECT_EQ(dword.members, (Lines{"SUB__DW__NM__DW DD1.0,8.0,DD1.0"}));
}

} // namespace
