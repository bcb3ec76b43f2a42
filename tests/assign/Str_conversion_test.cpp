// STR$, STR and STRN: the code of the commands' item kinds and of STR$ as text, their
// messages, and one program on the simulator that fills byte arrays and Strings of 1, 2, 5
// and 31 bytes with every item kind that runs without a library routine, checked against a
// C++ model of the commands, with sentinels around every destination.

#include "compiler/assign/Str_conversion.h"
#include "support/Compile_and_run.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// STR, STRN and STR$ statements are compiled and judged in three ways: by their instruction text,
// by their messages and by the memory they leave on a simulator. StrText compiles a whole program
// around one statement and cuts that statement's part out of the assembler or report lines, while
// StrConversionText calls the statement compiler directly and reads its outcome. The simulator
// tests share run_cases: run_program turns row i into a statement that fills DSTi, model_str or
// model_strn works out the bytes from the same row, and check_runs compares them with memory.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class StrText : public Block_program {
  protected:
    // The numbers in the names are sizes in bytes: S5 is a String of 4 characters and S31 one of
    // 30, each with one byte more for the closing zero.
    static Lines declarations() {
        return {
            "    Dim B1[1] As Byte",    "    Dim B2[2] As Byte",      "    Dim B3[3] As Byte",
            "    Dim B5[5] As Byte",    "    Dim SRCL[40] As Byte",   "    Dim WA[4] As Word",
            "    Dim S5 As String * 4", "    Dim S31 As String * 30", "    Dim ST As String * 4",
            "    Dim BV As Byte",       "    Dim WV As Word",         "    Dim DV As Dword",
            "    Dim FV As Float",      "    Dim BT As Bit"};
    }
    // Compiles the statement between the declarations and a Stop. It has to run before
    // asm_file_lines or report_lines is read, so both readers below call it first and drop the
    // source lines it returns.
    Lines program_with(const std::string& statement) {
        Lines p = declarations();
        p.push_back("    " + statement);
        p.push_back("    Stop");
        p.push_back("    Declare Xtal = 4");
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        compile(p);
        return p;
    }
    // The statement's code after its marker.
    Lines statement_code(const std::string& statement) {
        program_with(statement);
        Lines out;
        bool inside = false;
        for (const std::string& raw : asm_file_lines()) {
            // Both sides are lowered before any comparison, so the tables can be written in lower
            // case and differences of case in the file do not count.
            const std::string line = lower(raw);
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos) continue;
            // A marker line carries the text of a source line and precedes its code. The first
            // marker that contains the statement opens the collection and the next marker of any
            // kind closes it, so neighbouring statements stay out.
            if (line.find(" mkr$ in [") != std::string::npos) {
                if (inside) break;
                inside = line.find(lower(statement)) != std::string::npos;
                continue;
            }
            // The indentation is cut off, so the tables list bare instructions and labels.
            if (inside) out.push_back(line.substr(first));
        }
        return out;
    }
    // The statement's messages (it stands at line 16).
    Lines statement_messages(const std::string& statement) {
        program_with(statement);
        Lines out;
        for (const std::string& line : report_lines()) {
            // What stands before the asterisks is cut off, so the tables need not state where in
            // the program the message arose. Report lines without them are skipped.
            const std::size_t start = line.find("*** ");
            if (start != std::string::npos) out.push_back(line.substr(start));
        }
        return out;
    }
};

TEST_F(StrText, ItemsAsTheCommandsWriteThem) {
    // REPEAT runs the next instruction once more than its operand says. After one value in B5 four
    // bytes are free, hence "repeat #3". STRN keeps the last byte for its zero, so its default
    // copy into B5 is also four bytes, its limit is b5+4 where STR has b5+5, and into B1 it copies
    // nothing and writes the zero alone.
    const struct {
        const char* statement;
        // The complete code of the statement in order. Addresses are compared unsigned, and the
        // labels 1 and 2 are reused from item to item, with f and b giving the direction of the
        // branch.
        Lines code;
    } cases[] = {
        // Two characters and a value into three elements: three bytes, no terminator.
        {"STR B3 = \"ab\", 0",
         {"mov.w #b3,w12", "mov.b #97,w0", "mov.b w0,[w12++]", "mov.b #98,w0", "mov.b w0,[w12++]",
          "clr.b wreg0", "mov.b w0,[w12++]"}},
        // A copy takes the room left.
        {"STR B5 = 1, STR SRCL",
         {"mov.w #b5,w12", "mov.b #1,w0", "mov.b w0,[w12++]", "mov.w #srcl,w0", "repeat #3",
          "mov.b [w0++],[w12++]"}},
        // A count of 0 copies nothing.
        {"STR B5 = STR SRCL \\ 0, 9", {"mov.w #b5,w12", "mov.b #9,w0", "mov.b w0,[w12++]"}},
        // After a copy up to a zero, values are stored only below the limit.
        {"STR B5 = STRN ST, 9",
         {"mov.w #b5,w12", "mov.w #st,w0", "mov.w #b5+5,w11", "1:", "cp.w w12,w11", "bra geu,2f",
          "mov.b [w0++],w3", "mov.b w3,[w12++]", "cp0.b w3", "bra nz,1b", "2:", "mov.b #9,w0",
          "mov.w #b5+5,w11", "cp.w w12,w11", "bra geu,1f", "mov.b w0,[w12++]", "1:"}},
        {"STR B5 = STRN ST, STR SRCL \\ 2",
         {"mov.w #b5,w12",
          "mov.w #st,w0",
          "mov.w #b5+5,w11",
          "1:",
          "cp.w w12,w11",
          "bra geu,2f",
          "mov.b [w0++],w3",
          "mov.b w3,[w12++]",
          "cp0.b w3",
          "bra nz,1b",
          "2:",
          "mov.w #srcl,w0",
          "mov.w #b5+5,w11",
          "mov.w #2,w2",
          "1:",
          "cp.w w12,w11",
          "bra geu,2f",
          "mov.b [w0++],[w12++]",
          "dec.w w2,w2",
          "bra nz,1b",
          "2:"}},
        // Elements are read with W12 kept.
        {"STR B5 = WA[1]",
         {"mov.w #b5,w12", "push w12", "mov.b wa_1,wreg", "pop w12", "mov.b w0,[w12++]"}},
        // STRN: three characters and the zero.
        {"STRN B5 = \"abc\"",
         {"mov.w #b5,w12", "mov.b #97,w0", "mov.b w0,[w12++]", "mov.b #98,w0", "mov.b w0,[w12++]",
          "mov.b #99,w0", "mov.b w0,[w12++]", "clr.b [w12]"}},
        {"STRN B5 = STR SRCL",
         {"mov.w #b5,w12", "mov.w #srcl,w0", "repeat #3", "mov.b [w0++],[w12++]", "clr.b [w12]"}},
        {"STRN B5 = STRN ST",
         {"mov.w #b5,w12", "mov.w #st,w0", "mov.w #b5+4,w11", "1:", "cp.w w12,w11", "bra geu,2f",
          "mov.b [w0++],w3", "mov.b w3,[w12++]", "cp0.b w3", "bra nz,1b", "2:", "clr.b [w12]"}},
        {"STRN B1 = STR SRCL", {"mov.w #b1,w12", "clr.b [w12]"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statement_code(c.statement), c.code) << c.statement;
    }
}

TEST_F(StrText, RefusalsAndTheirMessages) {
    const std::string too_many = "*** Too many values for the length of the assignment array! ***";
    // The room is counted over the whole list. A default copy fills it, so "STR SRCL, 1" is one
    // value too many for B5; after "1, 2" B2 is full, and even a copy up to a zero is refused.
    // STRN counts its zero too: "abcde" needs six bytes, and a single 7 does not fit in B1.
    const struct {
        const char* statement;
        std::string message;
    } cases[] = {
        {"STR B2 = \"ab\", 0", too_many},
        {"STR B2 = 1, 2, 3", too_many},
        {"STR B5 = STR SRCL \\ 6", too_many},
        {"STR B5 = STR SRCL, 1", too_many},
        {"STR B5 = 1, STR SRCL \\ 5", too_many},
        {"STR B2 = 1, 2, STR SRCL", too_many},
        {"STR B2 = 1, 2, STRN SRCL", too_many},
        {"STR B2 = 1, 2, STR$(DEC BV)", too_many},
        {"STR B5 = \"abcdef\"", too_many},
        {"STRN B5 = STR SRCL \\ 5", too_many},
        {"STRN B5 = \"abcde\"", too_many},
        {"STRN B1 = 7", too_many},
        {"STRN B1 = STR SRCL \\ 1", too_many},
        {"STR WA = 1", "*** Assignment variable must be a Byte Array or a String! ***"},
        {"STRN BV = 1", "*** Assignment variable must be a Byte Array or a String! ***"},
        {"STR B5 1", "*** Operator missing! ***"},
        {"STRN B5 1", "*** Operator missing! ***"},
        {"STR B5 = STR", "*** Array name is Missing! ***"},
        {"STRN B5 = STRN", "*** Array name is Missing! ***"},
        {"STR B5 = STR WV", "*** Must be a Byte Array or a String variable for Str! ***"},
        {"STRN B5 = STRN WA", "*** Must be a Byte Array or a String variable for Str! ***"},
        {"STR B5 = STR SRCL \\ BV", "*** Must be a constant value for Str length! ***"},
        {"STR B5 = STR SRCL \\", "*** Item is Missing! ***"},
        {"STR B5 = 1 2", "*** Comma missing, or command terminated incorrectly! ***"},
        {"STR B5 = ST", "*** ST is an unsupported variable type/value at this position! ***"},
        {"STRN B5 = ST", "*** ST is an unsupported variable type/value at this position! ***"},
        {"STR B5 = WA", "*** WA is an unsupported variable type/value at this position! ***"},
        {"STR B5 = -BV", "*** -BV is an unsupported variable type/value at this position! ***"},
    };
    for (const auto& c : cases) {
        const Lines got = statement_messages(c.statement);
        ASSERT_FALSE(got.empty()) << c.statement;
        // The first message is compared in full; later ones that follow from the same error are
        // allowed.
        EXPECT_EQ(got.front(), c.message) << c.statement;
    }
    // An undeclared name is reported by both commands.
    for (const char* statement : {"STR B5 = NOPE", "STRN B5 = NOPE"}) {
        const Lines got = statement_messages(statement);
        ASSERT_FALSE(got.empty()) << statement;
        // The name has to occur in the first message, but its wording is left open.
        EXPECT_NE(got.front().find("NOPE"), std::string::npos) << statement << ": " << got.front();
    }
}

// These lists end exactly at the limit. "Hello" fills all five bytes of S5, the one for the zero
// included, a count of 0 leaves room for five values, and STRN B2 = 7 is a value and its zero. A
// copy up to a zero is bounded while it runs, so it fits even B1.
TEST_F(StrText, FittingListsHaveNoMessages) {
    for (const char* statement :
         {"STR B3 = \"ab\", 0", "STR B5 = STR SRCL \\ 5", "STR B5 = STR SRCL \\ 0, 1, 2, 3, 4, 5",
          "STRN B5 = \"abcd\"", "STRN B5 = STR SRCL \\ 4", "STRN B2 = 7", "STR B1 = STRN SRCL",
          "STR S5 = \"Hello\"", "STRN B1 = STRN SRCL"})
        EXPECT_TRUE(statement_messages(statement).empty()) << statement;
}

// STR$ as a statement compiler meets it, the number item's lines inside.
class StrConversionText : public ::testing::Test {
  protected:
    const std::vector<std::string> extra = {"DIM S5 AS STRING * 4", "DIM S31 AS STRING * 30",
                                            "DIM S40 AS STRING * 39"};
    // Compiles one statement on its own. The first space marks where the compile function starts
    // to read, index 4 for "STRN S31 = ...", so the statement needs a space after its command
    // word.
    Statement_outcome command(const std::string& statement, void (*compile)()) {
        const int after_word = static_cast<int>(statement.find(' '));
        return run_statement(statement, after_word, compile, extra);
    }
    // The statement's code: pass 4's lines after the declarations' label.
    static Lines code(const Statement_outcome& o) {
        Lines out;
        for (const std::string& line : o.lines) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == ';') continue;
            out.push_back(line.substr(first));
            // Whatever was gathered up to the label is thrown away, which leaves the lines after
            // the last "lbl:". Without such a label all lines would stay.
            if (out.back() == "lbl:") out.clear();
        }
        return out;
    }
    static bool has_message(const Statement_outcome& o, const std::string& text) {
        for (const std::string& m : o.messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(StrConversionText, StrnReloadsThePointerAndEndsWithAZero) {
    const Statement_outcome o = command("STRN S31 = STR$(IHEX WW1)", compile_strn);
    // W12 is loaded by STRN and again once __osm has been saved and set. The limit is s31+30, the
    // last of the 31 bytes, so the digits stop where the zero still fits. 36 is the ASCII code of
    // the dollar sign that IHEX puts before its digits, and W8 is cleared because no digit count
    // follows the word.
    EXPECT_EQ(code(o), (Lines{"mov.w #s31,w12", "push __osm", "mov.w #1024,w0", "mov.w w0,__osm",
                              "mov.w #s31,w12", "mov.w #s31+30,w11", "mov.b #36,w0",
                              "call __send__byte_", "clr.b wreg8", "mov.w ww1,w2",
                              "call __out__hex16", "clr.b [w12]", "pop __osm"}));
    EXPECT_TRUE(o.unbuilt.empty()) << ::testing::PrintToString(o.unbuilt);
}

TEST_F(StrConversionText, ThePrefixesOfTheIForms) {
    const struct {
        const char* word;
        // Null for a word without the leading I: no character is sent before the digits, and the
        // two instructions for it are left out of the expected text.
        const char* load;
        const char* routine;
    } cases[] = {
        {"IDEC", "mov.b #35,w0", "call __out__dec16"},
        {"ISDEC", "mov.b #35,w0", "call __out__sdec16"},
        {"IHEX", "mov.b #36,w0", "call __out__hex16"},
        {"ISHEX", "mov.b #36,w0", "call __out__shex16"},
        {"IBIN", "mov.b #37,w0", "call __out__bin16"},
        {"ISBIN", "mov.b #37,w0", "call __out__sbin16"},
        {"DEC", nullptr, "call __out__dec16"},
        {"SHEX", nullptr, "call __out__shex16"},
        {"SBIN", nullptr, "call __out__sbin16"},
    };
    for (const auto& c : cases) {
        const Statement_outcome o =
            command(std::string("STRN S40 = STR$ ") + c.word + "4 WW1", compile_strn);
        const Lines got = code(o);
        // The expected text is built in three parts: the setup shared by all words, the prefix
        // character where there is one, and the conversion. S40 has 40 bytes, so its limit is
        // s40+39.
        Lines want = {"mov.w #s40,w12", "push __osm",     "mov.w #1024,w0",
                      "mov.w w0,__osm", "mov.w #s40,w12", "mov.w #s40+39,w11"};
        if (c.load != nullptr) want.insert(want.end(), {c.load, "call __send__byte_"});
        // The 4 written after the word arrives in W8, which is cleared when no count is given.
        want.insert(want.end(),
                    {"mov.b #4,w8", "mov.w ww1,w2", c.routine, "clr.b [w12]", "pop __osm"});
        EXPECT_EQ(got, want) << c.word;
        EXPECT_TRUE(o.unbuilt.empty()) << c.word;
    }
}

TEST_F(StrConversionText, InAStrListAfterItemsOfUnknownLength) {
    // Counted items first: the zero lands unguarded; after a copy up to a zero it is guarded.
    const Statement_outcome counted = command("STR S31 = 1, STR$(DEC WW1)", compile_str);
    // STR does not load W12 a second time, because it has already moved past the 1 and a reload
    // would write the digits over it. The limit is again s31+30, although STR itself may fill all
    // 31 bytes, since the conversion ends with a zero that needs the last one.
    EXPECT_EQ(code(counted),
              (Lines{"mov.w #s31,w12", "mov.b #1,w0", "mov.b w0,[w12++]", "push __osm",
                     "mov.w #1024,w0", "mov.w w0,__osm", "mov.w #s31+30,w11", "clr.b wreg8",
                     "mov.w ww1,w2", "call __out__dec16", "clr.b [w12]", "pop __osm"}));
    // The copy may run to the end of S31 and leave W12 at s31+31, one past the limit in W11. The
    // branch on greater then skips the zero, which would otherwise land in the byte behind the
    // String.
    const Statement_outcome after_copy = command("STR S31 = STRN ST, STR$ BIN WW1", compile_str);
    const Lines got = code(after_copy);
    const Lines tail = {
        "push __osm",   "mov.w #1024,w0",    "mov.w w0,__osm", "mov.w #s31+30,w11", "clr.b wreg8",
        "mov.w ww1,w2", "call __out__bin16", "cp.w w12,w11",   "bra gtu,1f",        "clr.b [w12]",
        "1:",           "pop __osm"};
    // The lines before the tail belong to the copy and are not compared here. The size has to be
    // checked first, because stepping back further than the beginning of got is undefined.
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(Lines(got.end() - static_cast<std::ptrdiff_t>(tail.size()), got.end()), tail);
}

TEST_F(StrConversionText, TheStringAssignmentsFormAddsNothingOfItsOwn) {
    // The 9 is the index of the bracket just after STR$, where this form starts to read. No load
    // of W12 or W11 and no closing zero is expected, so those are left to the code around it.
    const Statement_outcome o = run_statement(
        "S5 = STR$(DEC WW1)", 9, [] { compile_str_conversion("S5", 0, 0, 0); }, extra);
    EXPECT_EQ(code(o), (Lines{"push __osm", "mov.w #1024,w0", "mov.w w0,__osm", "clr.b wreg8",
                              "mov.w ww1,w2", "call __out__dec16", "pop __osm"}));
    // The same DEC into S5 brings a reminder under STRN; in this form it must not.
    for (const std::string& m : o.messages) EXPECT_EQ(m.find("Make sure"), std::string::npos) << m;
}

TEST_F(StrConversionText, RemindersForDestinationsTooSmall) {
    const struct {
        const char* statement;
        // The limit depends on the kind of conversion: S5 is too small for decimal and
        // hexadecimal, and S31 is large enough for those two but not for binary.
        const char* reminder; // empty for none
    } cases[] = {
        {"STRN S5 = STR$(DEC WW1)", "S5 is large enough to accomodate the Decimal conversion"},
        {"STRN S5 = STR$(IHEX WW1)", "S5 is large enough to accomodate the Hexadecimal conversion"},
        {"STRN S31 = STR$(BIN WW1)", "S31 is large enough to accomodate the Binary conversion"},
        {"STRN S31 = STR$(ISDEC WW1)", ""},
        {"STRN S31 = STR$(SHEX WW1)", ""},
    };
    for (const auto& c : cases) {
        const Statement_outcome o = command(c.statement, compile_strn);
        // With no reminder expected, the opening words common to the reminders are looked for, so
        // one of any kind would fail the row.
        if (*c.reminder != '\0')
            EXPECT_TRUE(has_message(o, c.reminder)) << c.statement;
        else
            EXPECT_FALSE(has_message(o, "Make sure")) << c.statement;
    }
}

TEST_F(StrConversionText, AWordThatIsNoneOfTheTwelveIsRefused) {
    // Each of these begins with a valid word, as DECIMAL does with DEC, so a comparison of the
    // leading letters alone would accept them.
    for (const char* word : {"SDECX", "IDECIMAL", "HEXA", "BINARY", "DECIMAL", "SBINS", "ISHEXX"}) {
        const Statement_outcome o =
            command(std::string("STRN S31 = STR$(") + word + " WW1)", compile_strn);
        EXPECT_TRUE(has_message(o, "Unknown Conversion type in Str$")) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        // The selector is still saved and restored around it.
        EXPECT_TRUE(o.has_line("    pop __osm")) << word;
    }
}

// The runs. Every destination is filled with a sentinel and so are the two bytes on each side;
// after the statements each holds what the model writes, and every byte the model leaves
// alone still holds the sentinel.

constexpr std::uint8_t sentinel = 0x5A;

using Bytes = std::vector<std::uint8_t>;

Bytes long_source() {
    Bytes b;
    // The values rise from 1 to 118, so they fit in a byte and a copy from the wrong offset shows.
    // None is 0, so a copy up to a zero runs to the destination's limit, and none is the sentinel
    // 0x5A (90), so a copied byte cannot pass for an untouched one.
    for (int i = 0; i < 40; ++i) b.push_back(static_cast<std::uint8_t>(3 * i + 1));
    return b;
}
// These sources are defined above run_cases because the table copies them while it is initialised,
// and objects in one file are initialised in the order of their definitions.
const Bytes srcl = long_source();
// The zero comes second, with more data behind it: STRN may take 65 and 0 and nothing further.
const Bytes srcz = {65, 0, 66, 67, 68, 69};
const Bytes st = {72, 105, 0, 0, 0};
const Bytes wsrc_low = {0x11, 0xCD, 0x05}; // low bytes of 0x1111, 0xABCD, 5

// One item as the model sees it: bytes the compiler counts (values, texts), a copy of a count
// of bytes (-1: the default), or a copy up to and with a zero.
struct Item {
    enum Kind { values, copy, copy_to_zero } kind;
    Bytes bytes; // the values, or the copy's source
    // Below zero stands for the default, which the models work out from the room; 0 is a real
    // count that copies nothing.
    int count = -1;
};
Item values(Bytes b) {
    return {Item::values, std::move(b)};
}
Item copy(const Bytes& source, int count = -1) {
    return {Item::copy, source, count};
}
Item copy_to_zero(const Bytes& source) {
    return {Item::copy_to_zero, source};
}

// STR: no byte past the size; a default copy takes the room the counted items left.
Bytes model_str(int size, const std::vector<Item>& items) {
    Bytes out;
    // Counts what the compiler can know, apart from the bytes really written in out. A copy up to
    // a zero adds nothing to it, since its length is known only when the program runs.
    int counted = 0;
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::values:
            // Values that no longer fit are dropped, which can happen only after a copy up to a
            // zero; the compiler refuses counted lists that are too long.
            for (std::uint8_t b : item.bytes)
                if (static_cast<int>(out.size()) < size) out.push_back(b);
            counted += static_cast<int>(item.bytes.size());
            break;
        case Item::copy: {
            // Taken from the counted bytes and not from out. For "STRN ST, STR SRCL" into five
            // bytes, out holds 72, 105, 0 while counted is 0, so n is 5; two bytes still fit and
            // the result is 72, 105, 0, 1, 4.
            const int n = item.count < 0 ? size - counted : item.count;
            for (int k = 0; k < n; ++k)
                if (static_cast<int>(out.size()) < size) out.push_back(item.bytes[k]);
            counted += n;
            break;
        }
        case Item::copy_to_zero:
            for (std::uint8_t b : item.bytes) {
                // Tested before each byte, so a full destination takes nothing more, not even the
                // zero. "STRN SRCL" into one byte gives just the 1.
                if (static_cast<int>(out.size()) >= size) break;
                out.push_back(b);
                if (b == 0) break;
            }
            break;
        }
    }
    return out;
}

// STRN: at most size - 1 bytes of the item, then the zero.
Bytes model_strn(int size, const Item& item) {
    Bytes out;
    switch (item.kind) {
    case Item::values:
        out = item.bytes;
        break;
    case Item::copy:
        // The default leaves one byte for the zero: 4 for a size of 5, and none at all for a size
        // of 1.
        out.assign(item.bytes.begin(),
                   item.bytes.begin() + (item.count < 0 ? size - 1 : item.count));
        break;
    case Item::copy_to_zero:
        for (std::uint8_t b : item.bytes) {
            // Stops one byte early, so the zero added at the end still lies inside the
            // destination.
            if (static_cast<int>(out.size()) >= size - 1) break;
            out.push_back(b);
            if (b == 0) break;
        }
        break;
    }
    // Added even when the copy has just brought a zero of its own: SRCZ gives 65, 0, 0, because
    // the pointer already stands behind the first zero when the closing one is written.
    out.push_back(0);
    return out;
}

// One statement of the program together with its meaning. The text in items and the list in model
// describe the same items and have to be changed together, as nothing derives one from the other.
struct Run_case {
    bool strn;
    int bytes;   // the destination's size in bytes
    bool string; // a String (of bytes - 1 characters) rather than a byte array
    const char* items;
    std::vector<Item> model;
};

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Values are reduced to their low byte: $1234 gives 0x34, $89ABCDEF gives 0xEF, WSRC[1] gives 0xCD
// and 300 gives 44. Signs work in the same way, -1 as 255 and ~1 as 254, and reals lose their
// fraction first, so 2.5 is 2 and -2.5 is 254. The position of a row decides its destination's
// name.
const std::vector<Run_case> run_cases = {
    // STR into byte arrays.
    {false, 1, false, "7", {values({7})}},
    {false, 2, false, "BV, WV", {values({200, 0x34})}},
    {false, 5, false, "\"ab\", 0, SRCL[IX]", {values({97, 98, 0, srcl[1]})}},
    {false, 5, false, "2.5, BT, DV, WSRC[IX], \"A\"", {values({2, 1, 0xEF, wsrc_low[1], 65})}},
    // Signs before constants, a constant wider than a byte and a hexadecimal one.
    {false, 5, false, "-1, ~1, 300, $41, -2.5", {values({255, 254, 44, 65, 254})}},
    {false, 5, false, "STR SRCL", {copy(srcl)}},
    {false, 5, false, "1, STR SRCL", {values({1}), copy(srcl)}},
    {false, 5, false, "STR SRCL \\ 0, 9", {copy(srcl, 0), values({9})}},
    {false, 5, false, "STR SRCL \\ 1, 9", {copy(srcl, 1), values({9})}},
    {false, 5, false, "STR SRCL \\ 5", {copy(srcl, 5)}},
    {false, 5, false, "STRN SRCZ, 9, 8", {copy_to_zero(srcz), values({9, 8})}},
    {false, 5, false, "STRN ST, STR SRCL", {copy_to_zero(st), copy(srcl)}},
    {false, 1, false, "STRN SRCL", {copy_to_zero(srcl)}},
    {false, 2, false, "STRN SRCL, 9", {copy_to_zero(srcl), values({9})}},
    {false, 2, false, "STRN SRCZ, 1", {copy_to_zero(srcz), values({1})}},
    {false, 31, false, "STRN SRCL, \"xy\"", {copy_to_zero(srcl), values(text("xy"))}},
    {false,
     31,
     false,
     "STRN SRCZ, STR SRCL \\ 3, 7",
     {copy_to_zero(srcz), copy(srcl, 3), values({7})}},
    {false, 31, false, "STR SRCL \\ 30, STRN SRCZ", {copy(srcl, 30), copy_to_zero(srcz)}},
    // STR into Strings.
    {false, 2, true, "5, 6", {values({5, 6})}},
    {false, 5, true, "\"Hello\"", {values(text("Hello"))}},
    {false, 5, true, "STR SRCL \\ 2, STRN SRCZ", {copy(srcl, 2), copy_to_zero(srcz)}},
    {false, 31, true, "STRN ST, 33", {copy_to_zero(st), values({33})}},
    {false, 31, true, "STR SRCL", {copy(srcl)}},
    // STRN into byte arrays.
    {true, 1, false, "STR SRCL", {copy(srcl)}},
    {true, 1, false, "STRN SRCL", {copy_to_zero(srcl)}},
    {true, 2, false, "7", {values({7})}},
    {true, 2, false, "STRN SRCL", {copy_to_zero(srcl)}},
    {true, 5, false, "\"abcd\"", {values(text("abcd"))}},
    {true, 5, false, "STR SRCL", {copy(srcl)}},
    {true, 5, false, "STR SRCL \\ 2", {copy(srcl, 2)}},
    {true, 5, false, "STR SRCL \\ 0", {copy(srcl, 0)}},
    {true, 5, false, "STR SRCL \\ 4", {copy(srcl, 4)}},
    {true, 5, false, "STRN SRCL", {copy_to_zero(srcl)}},
    {true, 31, false, "STRN SRCZ", {copy_to_zero(srcz)}},
    {true, 31, false, "WSRC[IX]", {values({wsrc_low[1]})}},
    // STRN into Strings.
    {true, 2, true, "BV", {values({200})}},
    {true, 2, true, "\"A\"", {values({65})}},
    {true, 5, true, "STRN ST", {copy_to_zero(st)}},
    {true, 31, true, "STR SRCL", {copy(srcl)}},
    {true, 31, true, "STRN SRCL", {copy_to_zero(srcl)}},
};

std::string destination(std::size_t i) {
    return "DST" + std::to_string(i);
}

// A STRN row is modelled from its first item, so such rows hold exactly one; an empty model there
// would make front() undefined.
Bytes expected(const Run_case& c) {
    return c.strn ? model_strn(c.bytes, c.model.front()) : model_str(c.bytes, c.model);
}

// Builds the program in a fixed order: declarations, sentinels, sources, statements. The fill
// reaches two bytes past each destination and may run over a source placed next to it, so the
// sources get their values afterwards.
Lines run_program() {
    Lines p = {"    Dim SRCL[40] As Byte", "    Dim SRCZ[6] As Byte", "    Dim ST As String * 4",
               "    Dim WSRC[3] As Word",  "    Dim BV As Byte",      "    Dim WV As Word",
               "    Dim DV As Dword",      "    Dim BT As Bit",       "    Dim IX As Byte"};
    for (std::size_t i = 0; i < run_cases.size(); ++i) {
        const Run_case& c = run_cases[i];
        // A String is declared one character shorter than its size in bytes, since the closing
        // zero takes the last one: 31 bytes are "String * 30".
        p.push_back("    Dim " + destination(i) +
                    (c.string ? " As String * " + std::to_string(c.bytes - 1)
                              : "[" + std::to_string(c.bytes) + "] As Byte"));
    }
    p.push_back("    Asm");
    p.push_back("        mov #0x5A5A, w0");
    for (std::size_t i = 0; i < run_cases.size(); ++i) {
        // The fill starts two bytes before the destination. REPEAT runs the move bytes + 4 times,
        // so it also covers the two bytes behind: nine moves for a destination of five.
        p.push_back("        mov #" + destination(i) + "-2, w1");
        p.push_back("        repeat #" + std::to_string(run_cases[i].bytes + 3));
        p.push_back("        mov.b w0, [w1++]");
    }
    p.push_back("    EndAsm");
    for (std::size_t k = 0; k < srcl.size(); ++k)
        p.push_back("    SRCL[" + std::to_string(k) + "] = " + std::to_string(srcl[k]));
    for (std::size_t k = 0; k < srcz.size(); ++k)
        p.push_back("    SRCZ[" + std::to_string(k) + "] = " + std::to_string(srcz[k]));
    // The index is set to 1 here, so SRCL[IX] reads 4 and WSRC[IX] reads $ABCD, as the table
    // expects. ST gets its two letters and one zero, which is as far as a copy up to a zero reads.
    p.insert(p.end(), {"    ST[0] = 72", "    ST[1] = 105", "    ST[2] = 0", "    WSRC[0] = $1111",
                       "    WSRC[1] = $ABCD", "    WSRC[2] = 5", "    BV = 200", "    WV = $1234",
                       "    DV = $89ABCDEF", "    BT = 1", "    IX = 1"});
    for (std::size_t i = 0; i < run_cases.size(); ++i) {
        const Run_case& c = run_cases[i];
        p.push_back(std::string("    ") + (c.strn ? "STRN " : "STR ") + destination(i) + " = " +
                    c.items);
    }
    p.push_back("    Stop");
    return p;
}

void check_runs(const std::string& device) {
    // All rows run in one program, so a statement that writes outside its destination can also
    // show up as a wrong byte in another row.
    const Compiled_run r = compile_and_run(run_program(), device);
    ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
    // The Stop at the end of the program is a jump to itself; any other reason for halting means
    // the statements did not run through to it.
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device;
    const sim::Machine& m = r.state();
    // W15 is the stack pointer and the stack grows upwards, so a push left without its pop would
    // end above 0x800.
    EXPECT_EQ(m.w(15), 0x800) << device << ": the stack is balanced";

    // Bytes some variable owns are not sentinels of a neighbour.
    std::map<std::uint32_t, bool> owned;
    const auto own = [&](const std::string& name, int bytes) {
        const std::optional<std::uint32_t> at = m.symbol(name);
        // Inside a lambda the ASSERT leaves only the lambda, so the remaining names are still
        // entered in the map.
        ASSERT_TRUE(at) << name;
        for (int k = 0; k < bytes; ++k) owned[*at + static_cast<std::uint32_t>(k)] = true;
    };
    own("SRCL", 40);
    own("SRCZ", 6);
    // Four characters and the closing zero; WSRC below is three words and so six bytes.
    own("ST", 5);
    own("WSRC", 6);
    own("BV", 1);
    own("WV", 2);
    own("DV", 4);
    own("IX", 1);
    for (std::size_t i = 0; i < run_cases.size(); ++i) own(destination(i), run_cases[i].bytes);

    for (std::size_t i = 0; i < run_cases.size(); ++i) {
        const Run_case& c = run_cases[i];
        const std::string what =
            device + " " + (c.strn ? "STRN " : "STR ") + destination(i) + " = " + c.items;
        const Bytes want = expected(c);
        // Checks the model itself: a result longer than the destination would be compared only in
        // part by the loop below.
        ASSERT_LE(static_cast<int>(want.size()), c.bytes) << what << ": the model";
        const std::uint32_t base = *m.symbol(destination(i));
        for (int k = 0; k < c.bytes; ++k) {
            // Bytes beyond the model's result must still hold the sentinel. STRN with a count of 2
            // into five bytes writes two bytes and a zero, and the last two stay 0x5A.
            const std::uint8_t w =
                k < static_cast<int>(want.size()) ? want[static_cast<std::size_t>(k)] : sentinel;
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(base + static_cast<std::uint32_t>(k))),
                      w)
                << what << ": byte " << k;
        }
        const std::uint32_t end = base + static_cast<std::uint32_t>(c.bytes);
        // The two bytes before and the two behind catch a write just outside the destination. An
        // address that belongs to another variable is skipped, as it holds that variable's value
        // and not the sentinel.
        for (const std::uint32_t at : {base - 2, base - 1, end, end + 1}) {
            if (owned.count(at) != 0) continue;
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(at)), sentinel)
                << what << ": beside it at " << at;
        }
    }
}

TEST(StrRuns, ByteArraysAndStringsFilledWithinTheirSize) {
    check_runs("24FJ64GA002");
}

TEST(StrRuns, TheSameProgramRunsOnThe128KDevices) {
    // The same statements and the same expected bytes as above; the device name alone changes, and
    // it is part of each failure text.
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) check_runs(device);
}

} // namespace
