// OREAD and OWRITE, and OREAD as a value: what the pin and the mode load, which resets and
// presence jumps each form writes, what it asks of the library, and the report's messages.

#include "compiler/core/Library_routine_table.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using One_wire_code = Block_program;

// Declarations put in front of every statement under test. Several sizes and values are relied on
// further down: A has 4 elements, so Str A\5 is too long; S is declared with 6, which becomes the
// #6 loaded in W2; DQ is bit 4 of PORTB, which gives the mask 16. Mode is a whole constant a
// command accepts as its mode, Half is a constant it refuses, and Fl is a bit of a variable and
// not of a port.
const Lines head = {"    Dim B As Byte",       "    Dim W As Word",       "    Dim D As Dword",
                    "    Dim F As Float",      "    Dim X As Double",     "    Dim A[4] As Byte",
                    "    Dim Wa[4] As Word",   "    Dim S As String * 6", "    Dim Flags As Byte",
                    "    Symbol Fl = Flags.1", "    Symbol Mode = 3",     "    Symbol Half = 1.5",
                    "    Symbol DQ = PORTB.4", "Proc NoResult()",         "EndProc"};

// The layout of a command: its mode loads, calls and presence jumps.
Lines layout_of(const Lines& lines) {
    Lines out;
    // The order of the lines is kept, so a layout shows where a reset stands relative to the
    // transfer. The calls are taken whatever their target, so a conversion such as ___fixunssfsi
    // appears too. A constant load counts as a mode load by its ending in ",w3": "mov.w #1,w3"
    // stays, while the pin's "mov.w #714,w0" drops out.
    for (const std::string& line : lines)
        if (line.rfind("call ", 0) == 0 || line.rfind("nop;__use__tgoto", 0) == 0 ||
            (line.rfind("mov.w #", 0) == 0 && line.ends_with(",w3")))
            out.push_back(line);
    return out;
}

// Compiles one statement in a program of its own and returns the lines written for it, found by
// the comment that marks the statement in the output. The label Absent is defined after the Stop
// in each program, so a form with a presence label has a target; Nowhere is left undefined for the
// refusals. If no marker matches, the result is empty.
Lines statement_code(One_wire_code& fixture, const std::string& statement) {
    const Lines code = fixture.code(joined(head, {"    " + statement, "    Stop", "Absent:"}));
    const auto all = sections(code);
    // The marker is the statement's text in lower case after "; ", so "OREAD PORTB.0, 1, [B]" is
    // looked up as "; oread portb.0, 1, [b]". The cast to unsigned char is needed because tolower
    // is undefined for a negative char.
    const auto found = all.find("; " + [&] {
        std::string lower = statement;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }());
    return found == all.end() ? Lines{} : found->second;
}

} // namespace

// The statements reset before and after by bits 0 and 1 of the mode's low byte, bits above
// bit 2 ignored; the value form by the whole constant. W3 receives the low byte in both.
TEST_F(One_wire_code, TheModeDecidesTheResets) {
    struct Case {
        std::string statement;
        Lines layout;
    };
    // __owreset2_ is the reset before the transfer and __owreset1_ the one after, the reverse of
    // what the digits suggest. For the statements, 7 is binary 111 and gives both, 9 is 1001 and
    // gives the first alone, 4 is 100 and gives neither. 257 is $101, so its low byte 1 is loaded;
    // the statement then resets before the read, but the value form compares the whole 257 and
    // writes no reset.
    const Case cases[] = {
        {"OREAD PORTB.0, 1, [B]", {"mov.w #1,w3", "call __owreset2_", "call __oread_"}},
        {"OREAD PORTB.0, 3, [B]",
         {"mov.w #3,w3", "call __owreset2_", "call __oread_", "call __owreset1_"}},
        {"OREAD PORTB.0, 0, [B]", {"mov.w #0,w3", "call __oread_"}},
        {"OREAD PORTB.0, 4, [B]", {"mov.w #4,w3", "call __oread_"}},
        {"OREAD PORTB.0, Mode, [B]",
         {"mov.w #3,w3", "call __owreset2_", "call __oread_", "call __owreset1_"}},
        {"OWRITE PORTB.0, 2, [B]", {"mov.w #2,w3", "call __owrite_", "call __owreset1_"}},
        {"OWRITE PORTB.0, 7, [B]",
         {"mov.w #7,w3", "call __owreset2_", "call __owrite_", "call __owreset1_"}},
        {"OREAD PORTB.0, 257, [B]", {"mov.w #1,w3", "call __owreset2_", "call __oread_"}},
        {"OWRITE PORTB.0, 9, [B]", {"mov.w #9,w3", "call __owreset2_", "call __owrite_"}},
        {"B = OREAD PORTB.0, 257", {"mov.w #1,w3", "call __oread_"}},
        {"B = OREAD PORTB.0, 3",
         {"mov.w #3,w3", "call __owreset2_", "call __oread_", "call __owreset1_"}},
        {"B = OREAD PORTB.0, 6", {"mov.w #6,w3", "call __oread_", "call __owreset1_"}},
        // A comma with nothing behind it: no label, and no reset before the read.
        {"B = OREAD PORTB.0, 1,", {"mov.w #1,w3", "call __oread_"}},
        // A presence label writes both resets and both jumps whatever the mode.
        {"OREAD PORTB.0, 0, Absent, [B]",
         {"mov.w #0,w3", "call __owreset2_", "nop;__use__tgoto 0,sr,0,absent", "call __oread_",
          "call __owreset1_", "nop;__use__tgoto 0,sr,0,absent"}},
        {"OWRITE PORTB.0, 4, Absent, [B]",
         {"mov.w #4,w3", "call __owreset2_", "nop;__use__tgoto 0,sr,0,absent", "call __owrite_",
          "call __owreset1_", "nop;__use__tgoto 0,sr,0,absent"}},
        {"W = OREAD PORTB.0, 0, Absent",
         {"mov.w #0,w3", "call __owreset2_", "nop;__use__tgoto 0,sr,0,absent", "call __oread_",
          "call __owreset1_", "nop;__use__tgoto 0,sr,0,absent"}},
        {"W = 1 + OREAD PORTB.0, 0", {"mov.w #0,w3", "call __oread_"}},
    };
    // The whole layout is compared, so an extra reset, a second mode load or a changed order fails
    // as surely as a missing call.
    for (const Case& c : cases)
        EXPECT_EQ(layout_of(statement_code(*this, c.statement)), c.layout) << c.statement;
}

// A port or latch bit, its high-byte name and a symbol for it: the port register's address
// and the bit's mask, before the mode.
TEST_F(One_wire_code, ThePinLoadsThePortAndTheMask) {
    struct Case {
        std::string statement;
        Lines first_lines;
    };
    // The mask is 1 shifted left by the bit number: bit 1 gives 2, bit 4 gives 16 and bit 15 gives
    // 32768. PORTBH.1 is bit 9 of the full port, hence 512 with PORTB's own address 714. LATB.15
    // also loads 714, so a latch name is turned into its port register.
    const Case cases[] = {
        {"OREAD PORTA.1, 0, [B]",
         {"mov.w #706,w0", "mov.w w0,prta1", "mov.w #2,w0", "mov.w w0,pinm1", "mov.w #0,w3"}},
        {"OWRITE LATB.15, 0, [B]",
         {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #32768,w0", "mov.w w0,pinm1", "mov.w #0,w3"}},
        {"OWRITE PORTBH.1, 0, [B]",
         {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #512,w0", "mov.w w0,pinm1", "mov.w #0,w3"}},
        {"B = OREAD DQ, 0",
         {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #16,w0", "mov.w w0,pinm1", "mov.w #0,w3"}},
    };
    for (const Case& c : cases) {
        const Lines lines = statement_code(*this, c.statement);
        // Each row lists five lines, so this check must stop the test before the fixed begin() + 5
        // below could run past the end of a shorter section.
        ASSERT_GE(lines.size(), c.first_lines.size()) << c.statement;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), c.first_lines) << c.statement;
    }
}

// The other spellings compile like the ones they stand for.
TEST_F(One_wire_code, OwinAndOwoutCompileLikeOreadAndOwrite) {
    // The marker comment holds the spelling used, but it is the key of the section and not one of
    // its lines, so the two results can be equal line for line. The lists mix a plain variable, a
    // Str item and a String to take the aliases through several item kinds.
    EXPECT_EQ(statement_code(*this, "OWIN PORTB.0, 3, [B, Str A\\2, S]"),
              statement_code(*this, "OREAD PORTB.0, 3, [B, Str A\\2, S]"));
    EXPECT_EQ(statement_code(*this, "OWOUT PORTB.0, 3, Absent, [B, Str A, S]"),
              statement_code(*this, "OWRITE PORTB.0, 3, Absent, [B, Str A, S]"));
    EXPECT_EQ(statement_code(*this, "B = OWIN PORTB.0, 3"),
              statement_code(*this, "B = OREAD PORTB.0, 3"));
}

// The request symbols, the routines' required flags and the presence test follow the form.
TEST_F(One_wire_code, EachFormAsksTheLibraryForWhatItCalls) {
    struct Case {
        std::string statement;
        std::vector<std::string> symbols;
        std::vector<std::string> routines;
        bool presence;
    };
    // OWRESET is requested along with either numbered reset, but has no routine of that name in
    // the lists here. A presence label asks for both resets and for OWPRESENT even though the mode
    // in those rows is 0.
    const Case cases[] = {
        {"OREAD PORTB.0, 0, [B]", {"OREAD"}, {"__oread_"}, false},
        {"OREAD PORTB.0, 1, [B]",
         {"OREAD", "OWRESET2", "OWRESET"},
         {"__oread_", "__owreset2_"},
         false},
        {"OWRITE PORTB.0, 2, [B]",
         {"OWRITE", "OWRESET1", "OWRESET"},
         {"__owrite_", "__owreset1_"},
         false},
        {"OWRITE PORTB.0, 0, Absent, [B]",
         {"OWRITE", "OWPRESENT", "OWRESET2", "OWRESET1", "OWRESET"},
         {"__owrite_", "__owreset2_", "__owreset1_"},
         true},
        {"B = OREAD PORTB.0, 0, Absent",
         {"OREAD", "OWPRESENT", "OWRESET2", "OWRESET1", "OWRESET"},
         {"__oread_", "__owreset2_", "__owreset1_"},
         true},
    };
    const std::vector<std::string> all_symbols = {"OREAD",    "OWRITE",   "OWPRESENT",
                                                  "OWRESET1", "OWRESET2", "OWRESET"};
    const std::vector<std::string> all_routines = {"__oread_", "__owrite_", "__owreset1_",
                                                   "__owreset2_"};
    // Every name in the full lists is checked, so a request too many fails like one too few. This
    // relies on each compile starting from cleared tables: the OWRITE rows expect OREAD to be
    // absent although the row before them requested it.
    for (const Case& c : cases) {
        // The returned code is not needed; the compile is run for what it leaves in the symbol
        // table, the routine table and onewire_presence_check.
        statement_code(*this, c.statement);
        for (const std::string& s : all_symbols) {
            const bool wanted = std::find(c.symbols.begin(), c.symbols.end(), s) != c.symbols.end();
            EXPECT_EQ(symbol_exists("__SYSCOM_" + s + "_REQ_"), wanted) << c.statement << ": " << s;
        }
        for (const std::string& r : all_routines) {
            const bool wanted =
                std::find(c.routines.begin(), c.routines.end(), r) != c.routines.end();
            EXPECT_EQ(is_library_routine_required(r), wanted) << c.statement << ": " << r;
        }
        EXPECT_EQ(onewire_presence_check, c.presence ? 1 : 0) << c.statement;
    }
}

// OWRITE's STR loop counts in W4, which __owrite_ keeps, so W3 holds the mode at each call;
// OREAD's whole string walks W1 and counts its room in W2.
TEST_F(One_wire_code, TheStringLoopsLeaveTheModeInW3) {
    const Lines str = statement_code(*this, "OWRITE PORTB.0, 4, [Str A\\3]");
    // In "mov.w #4,w3" the text "w3" begins at index 9, and that load is the one place it may
    // occur. Any other line must give npos, so no loop instruction can touch the register.
    for (const std::string& line : str)
        EXPECT_EQ(line.find("w3"), line.rfind("mov.w #4,w3", 0) == 0 ? 9 : std::string::npos)
            << line;
    EXPECT_NE(std::find(str.begin(), str.end(), "push w4"), str.end());
    const Lines whole = statement_code(*this, "OREAD PORTB.0, 0, [S]");
    const Lines expected = {"mov.w #_s,w1", "mov.w #6,w2", "1:", "call __oread_"};
    ASSERT_GE(whole.size(), 9u);
    // The first five lines load the port address, the mask and the mode, so the loop's setup
    // starts at index 5. The 6 in W2 is the declared size of S.
    EXPECT_EQ(Lines(whole.begin() + 5, whole.begin() + 9), expected);
    EXPECT_NE(std::find(whole.begin(), whole.end(), "mov.b w0,[w1++]"), whole.end());
}

// Item code that may change W3 (an expression, a conversion routine, an element's index, a
// procedure) is followed by the mode again before the next call.
TEST_F(One_wire_code, TheModeIsLoadedAgainAfterCodeThatMayChangeW3) {
    const Lines write =
        layout_of(statement_code(*this, "OWRITE PORTB.0, 5, [B, B * 3, F, A[B + 1]]"));
    // Mode 5 is binary 101, so there is a reset before and none after. B uses the first load as it
    // stands. B * 3, the conversion of F and the computed index of A are each followed by a fresh
    // load ahead of their own write.
    EXPECT_EQ(write, (Lines{"mov.w #5,w3", "call __owreset2_", "call __owrite_", "mov.w #5,w3",
                            "call __owrite_", "call ___fixunssfsi", "mov.w #5,w3", "call __owrite_",
                            "mov.w #5,w3", "call __owrite_"}));
    const Lines read = layout_of(statement_code(*this, "OREAD PORTB.0, 6, [A[B + 1], B, F, W]"));
    EXPECT_EQ(read.front(), "mov.w #6,w3");
    EXPECT_EQ(read.back(), "call __owreset1_");
    std::size_t loads = 0;
    for (const std::string& line : read) loads += line == "mov.w #6,w3" ? 1 : 0;
    // One load at the start, one more on account of the index B + 1 and one on account of the
    // float conversion. B and W are stored without disturbing W3 and add none, so a reload for
    // every item would also fail here.
    EXPECT_EQ(loads, 3u) << ::testing::PrintToString(read);
}

TEST_F(One_wire_code, RefusalsReportTheirTexts) {
    // The texts depend on the form: an unknown label is "Invalid label name" for the OREAD
    // statement, but "Presence label not found" for OWRITE and for the value form. With its
    // opening bracket left out, "B]" stands where a label may stand and is reported as one.
    // Likewise a literal 5 and the named constant Half are both refused as read targets, with
    // different messages.
    const std::vector<Refused_statement> cases = {
        {"OREAD PORTB.0, B, [B]", "Must be a constant declaration for Oread mode"},
        {"OREAD PORTB.0, Half, [B]", "Must be a constant declaration for Oread mode"},
        {"OWRITE PORTB.0, W, [B]", "Must be a constant declaration for Owrite mode"},
        {"B = OREAD PORTB.0, B", "Must be a constant declaration for Oread mode"},
        {"OREAD PORTB.0, 0, Nowhere, [B]", "Invalid label name"},
        {"OWRITE PORTB.0, 0, Nowhere, [B]", "Presence label not found"},
        {"B = OREAD PORTB.0, 0, Nowhere", "Presence label not found"},
        {"OREAD A, 0, [B]", "Arrays or Strings not allowed as a Pin declaration"},
        {"OWRITE S, 0, [B]", "Arrays or Strings not allowed as a Pin declaration"},
        {"OREAD B, 0, [B]", "Must be a port.bit combination"},
        {"OREAD Fl, 0, [B]", "Must be a port.bit combination"},
        {"OWRITE 5, 0, [B]", "Must be a port.bit combination"},
        {"OREAD PORTB.0 + 1, 0, [B]", "Expressions not supported at this position"},
        {"OREAD PORTB.0, 1 + 2, [B]", "Expressions not supported at this position"},
        {"OREAD PORTB.0, , [B]", "Item is Missing"},
        {"OREAD PORTB.0, 0, B]", "Invalid label name"},
        {"OWRITE PORTB.0, 0 [B]", "Comma missing, or command terminated incorrectly"},
        {"OREAD PORTB.0, 0, [B", "Square closing bracket ']' missing"},
        {"OREAD PORTB.0, 0, [5]", "General Syntax Error"},
        {"OREAD PORTB.0, 0, [Half]", "HALF is an unsupported variable type/value at this position"},
        {"OREAD PORTB.0, 0, [Str]", "Array name is Missing"},
        {"OREAD PORTB.0, 0, [Str B]", "Must be a Byte Array or a String variable for Str"},
        {"OWRITE PORTB.0, 0, [Str A\\B]", "Must be a constant value for Str length"},
        {"OWRITE PORTB.0, 0, [Str A\\5]", "Str length is larger than the Array or String"},
        {"OREAD PORTB.0, 0, [Str A\\]", "Item is Missing"},
        {"OREAD PORTB.0, 0, [Skip]", "Item is Missing"},
        {"OREAD PORTB.0, 0, [Skip S]", "S is an unsupported variable type/value at this position"},
        {"OWRITE PORTB.0, 0, [Dec B]", "DEC modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [Hex4 W]", "HEX modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [ISDEC W]", "ISDEC modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [#B]", "ASCII modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [Rep \"a\"\\3]", "REP modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [Left$ S]", "LEFT$ modifier is not supported with this command"},
        {"OWRITE PORTB.0, 0, [NoResult()]", "Procedure NORESULT has no return value"},
        {"OWRITE PORTB.0, 0, [\"ab\"]",
         "ab is an unsupported variable type/value at this position"},
        {"OWRITE PORTB.0, 0, []", "Item is Missing"},
    };
    expect_refused_in_two_programs(head, cases);
}
