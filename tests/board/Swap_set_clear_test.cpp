// SWAP, SET and CLEAR as the compiler writes them: the fills' sequences, the whole-RAM range
// in each stack placement, fills longer than one repeat, the exchanges of a few pairs, and
// the messages.

#include "compiler/board/Swap_set_clear.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Compiles single SET, CLEAR and SWAP statements and compares the assembly or the error message
// with literal expected lines. Most tests put the statement after a shared block of declarations,
// compile the whole program and cut that statement's lines out of the listing by its comment
// marker. LongFills takes another path: it enters symbols straight into the symbol table, sets the
// current-line globals and calls the statement compilers itself, so its expected text keeps the
// emitter's own case and names.
const Lines declarations = {"    Dim B As Byte",
                            "    Dim W As Word",
                            "    Dim D As Dword",
                            "    Dim T As Bit",
                            "    Dim F As Float",
                            "    Dim Q As Double",
                            "    Dim AB[10] As Byte",
                            "    Dim AW[10] As Word",
                            "    Dim AD[10] As Dword",
                            "    Dim AF[10] As Float",
                            "    Dim Txt As String * 10",
                            "GetB Macro \\ Byte",
                            "    Endm",
                            "Here:"};

// The statements follow the declarations, so the first of them stands on line declarations.size()
// + 1, which Messages relies on for its line numbers.
Lines with_declarations(const Lines& statements) {
    return joined(declarations, statements);
}

class SwapSetClearCode : public Block_program {
  protected:
    // The code from the first statement's marker after the declarations.
    Lines statement_code(const Lines& statements, const Lines& before = {}) {
        // The lines in before go ahead of the declarations, where a Declare such as Stack_At_Top
        // takes its place.
        const Lines all = code(joined(before, with_declarations(statements)));
        // The marker is the statement in lower case without its four-space indent: "    Set AB" is
        // looked for as "; set ab". A statement must therefore be written with exactly that
        // indent.
        const std::string first = "; " + lower(statements.front().substr(4));
        // The whole line has to match. With no match the result is empty, so the comparison in the
        // test fails rather than reading past the end.
        auto at = std::find(all.begin(), all.end(), first);
        return Lines(at, all.end());
    }
    static std::string lower(std::string text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // The lines of one statement: its marker up to the next marker.
    Lines one_statement(const std::string& statement, const Lines& before = {}) {
        Lines all = statement_code({statement}, before);
        // The search begins after the statement's own marker, which would otherwise end it at
        // once. An empty listing starts at its end, as stepping one further would be undefined.
        auto end = std::find_if(all.begin() + (all.empty() ? 0 : 1), all.end(),
                                [](const std::string& l) { return l.rfind("; ", 0) == 0; });
        return Lines(all.begin(), end);
    }
};

TEST_F(SwapSetClearCode, WholeArrayFillsAreOneRepeatedStore) {
    // REPEAT #n runs the next instruction n + 1 times, so ten bytes need #9. Byte elements are
    // stored by bytes and wider ones by words: ten Dwords or Floats are 20 words, hence #19.
    EXPECT_EQ(one_statement("    Set AB"),
              (Lines{"; set ab", "setm.w w0", "mov.w #ab,w1", "repeat #9", "mov.b w0,[w1++]"}));
    EXPECT_EQ(one_statement("    Set AD"),
              (Lines{"; set ad", "setm.w w0", "mov.w #ad,w1", "repeat #19", "mov.w w0,[w1++]"}));
    EXPECT_EQ(one_statement("    Clear AW"),
              (Lines{"; clear aw", "clr.w w0", "mov.w #aw,w1", "repeat #9", "mov.w w0,[w1++]"}));
    EXPECT_EQ(one_statement("    Clear AF"),
              (Lines{"; clear af", "clr.w w0", "mov.w #af,w1", "repeat #19", "mov.w w0,[w1++]"}));
    // A string's characters: the terminator after them is left.
    EXPECT_EQ(one_statement("    Set Txt"),
              (Lines{"; set txt", "setm.w w0", "mov.w #txt,w1", "repeat #9", "mov.b w0,[w1++]"}));
}

// All of RAM but the stack: above it when it comes first, on both sides of it at the top.
TEST_F(SwapSetClearCode, WholeRamLeavesOnlyTheStack) {
    // 0x800 to 0x2800 less the 120 bytes of stack from 0x800: 4036 words from 2168.
    EXPECT_EQ(one_statement("    Clear"),
              (Lines{"; clear", "clr.w w0", "mov.w #2168,w1", "repeat #4035", "mov.w w0,[w1++]"}));
    const Lines at_top = one_statement("    Set", {"    Declare Stack_At_Top = On"});
    // Marker, fill value, then two groups of address, repeat and store make eight lines. The
    // assertion stops the test before the fixed indexes below could run past a shorter listing.
    ASSERT_EQ(at_top.size(), 8u);
    EXPECT_EQ(at_top[1], "setm.w w0");
    EXPECT_EQ(at_top[2], "mov.w #2048,w1");
    // The stack starts at an even address after the variables; the rest runs to RAM's end.
    const int below = std::stoi(at_top[3].substr(std::string("repeat #").size())) + 1;
    // The stack's address is worked out from the first fill's own count, so the test holds no
    // fixed size for the variables below it.
    const int stack = 2048 + 2 * below;
    EXPECT_EQ(at_top[5], "mov.w #" + std::to_string(stack + 120) + ",w1");
    const int above = std::stoi(at_top[6].substr(std::string("repeat #").size())) + 1;
    // The first fill, the 120 bytes of stack and the second fill must together reach exactly from
    // 0x800 to 0x2800, with no gap or overlap.
    EXPECT_EQ(stack + 120 + 2 * above, 0x2800);
    EXPECT_EQ(at_top[4], "mov.w w0,[w1++]");
    EXPECT_EQ(at_top[7], "mov.w w0,[w1++]");
}

// Statements compiled by hand on symbols no device here can hold.
class LongFills : public ::testing::Test {
  protected:
    void SetUp() override { emission_symbols(); }
    static void array(const std::string& name, Type_code type, Symbol_category category,
                      int elements) {
        // Every array gets the same address. That does no harm here, since the code expected names
        // the symbol and not its address; the element count in aux sets the fill's length.
        new_symbol_record({.name = name,
                           .text = name,
                           .address = 0x900,
                           .type = type,
                           .aux = elements,
                           .category = category,
                           .user_declared = 1});
    }
    static Lines statement(const std::string& text) {
        return emitted([&text] {
            // The text goes into line_upper unchanged, so callers must pass it in capitals.
            line_upper = text;
            line_as_written = text;
            line_length = static_cast<int>(text.size());
            const std::size_t blank = text.find(' ');
            // Scanning starts just after the keyword: at 3 for "SET HUGEB", and at 5, the end of
            // the line, for a bare "CLEAR".
            scan_pos = static_cast<int>(blank == std::string::npos ? text.size() : blank);
            if (text.rfind("SET", 0) == 0)
                compile_set();
            else
                compile_clear();
        });
    }
};

// Past 16384 units a fill goes on in rounds of at most 16384, the last one the rest.
TEST_F(LongFills, FillInRoundsOfAtMost16384) {
    // 40000 bytes are 16384 + 16384 + 7232, which gives the counts 16383, 16383 and 7231.
    array("HUGEB", type_byte_array, category_byte_array, 40000);
    // 8192 Dwords are exactly 16384 words, the boundary case: one full round and no empty one
    // after it.
    array("HUGED", type_dword_array, category_dword_array, 8192);
    EXPECT_EQ(statement("SET HUGEB"),
              program({"Setm.w W0", "Mov.w #HUGEB,W1", "Repeat #16383", "Mov.b W0,[W1++]",
                       "Repeat #16383", "Mov.b W0,[W1++]", "Repeat #7231", "Mov.b W0,[W1++]"}));
    EXPECT_EQ(statement("CLEAR HUGED"),
              program({"Clr.w W0", "Mov.w #HUGED,W1", "Repeat #16383", "Mov.w W0,[W1++]"}));
}

// RAM longer than one repeat, the stack in its middle: both sides in rounds.
TEST_F(LongFills, WholeRamInRounds) {
    // The memory layout is global, so it is saved here and put back before the comparison, leaving
    // later tests the values they expect.
    const std::uint32_t saved_start = ram_start, saved_amount = ram_amount;
    const std::uint32_t saved_stack = stack_start, saved_size = stack_size;
    ram_start = 0x800;
    ram_amount = 0x10000; // to 0x10800
    stack_start = 0x9000;
    stack_size = 120;
    // The 17408 words below the stack split into 16384 + 1024. W1 is loaded again beyond the
    // stack, while W0 keeps its zero for both sides.
    const Lines lines = statement("CLEAR");
    ram_start = saved_start;
    ram_amount = saved_amount;
    stack_start = saved_stack;
    stack_size = saved_size;
    // 0x800 to 0x9000: 17408 words; 0x9078 to 0x10800: 15300 words.
    EXPECT_EQ(lines, program({"Clr.w W0", "Mov.w #2048,W1", "Repeat #16383", "Mov.w W0,[W1++]",
                              "Repeat #1023", "Mov.w W0,[W1++]", "Mov.w #36984,W1", "Repeat #15299",
                              "Mov.w W0,[W1++]"}));
}

// A write to a port goes to its latch, while TRISB is written under its own name. A bare number is
// a pin: 18 is 16 + 2, bit 2 of port B. In the Float, 20352 is 0x4F80, the high word of
// 0x4F800000, which is 2^32.
TEST_F(SwapSetClearCode, ScalarsPortsAndPins) {
    EXPECT_EQ(one_statement("    Set PORTB"), (Lines{"; set portb", "setm.w latb"}));
    EXPECT_EQ(one_statement("    Clear PORTB.2"), (Lines{"; clear portb.2", "bclr.b latb,#2"}));
    EXPECT_EQ(one_statement("    Set TRISB.2"), (Lines{"; set trisb.2", "bset.b trisb,#2"}));
    EXPECT_EQ(one_statement("    Set 18"), (Lines{"; set 18", "bset.b latb,#2"}));
    EXPECT_EQ(one_statement("    Clear 0"), (Lines{"; clear 0", "bclr.b lata,#0"}));
    // The float nearest 4294967295 is 2^32; the double's text is 2^64 - 1.
    EXPECT_EQ(one_statement("    Set F"),
              (Lines{"; set f", "clr.w _f", "mov.w #20352,w0", "mov.w w0,_fhh"}));
}

TEST_F(SwapSetClearCode, ExchangesOfAFewPairs) {
    // D's low word is pushed first because W overwrites it before W itself is written. With W =
    // $1234 and D = $00056789, W ends as $6789 and D as $00001234; D's old high word is dropped.
    EXPECT_EQ(one_statement("    Swap W, D"), (Lines{"; swap w, d", "push _d", "mov.w _w,w0",
                                                     "mov.w w0,_d", "clr.w _dhh", "pop _w"}));
}

TEST_F(SwapSetClearCode, Messages) {
    struct Case {
        const char* statement;
        const char* message;
    };
    // Where a Float or Double is refused, the message names the type of the first such operand
    // from the left: "Swap F, Q" reports Float and "Swap Q, F" Double. Other operands are quoted
    // in capitals however they were written.
    const Case cases[] = {
        {"    Swap B W", "Comma missing, or command terminated incorrectly"},
        {"    Swap", "Item is Missing"},
        {"    Swap B,", "Item is Missing"},
        {"    Swap AB, B", "AB is an unsupported variable type/value at this position"},
        {"    Swap B, Txt", "TXT is an unsupported variable type/value at this position"},
        {"    Swap Here, B", "HERE is an unsupported variable type/value at this position"},
        {"    Swap B, 5", "5 is an unsupported variable type/value at this position"},
        {"    Swap 5, B", "5 is an unsupported variable type/value at this position"},
        {"    Swap W, 1.5", "1.5 is an unsupported variable type/value at this position"},
        {"    Swap -B, W", "-B is an unsupported variable type/value at this position"},
        {"    Swap B, ~W", "~W is an unsupported variable type/value at this position"},
        {"    Set -W", "-W is an unsupported variable type/value at this position"},
        {"    Clear ~B", "~B is an unsupported variable type/value at this position"},
        {"    Swap F, W", "Float is an unsupported variable type/value at this position"},
        {"    Swap B, F", "Float is an unsupported variable type/value at this position"},
        {"    Swap F, Q", "Float is an unsupported variable type/value at this position"},
        {"    Swap Q, F", "Double is an unsupported variable type/value at this position"},
        {"    Swap D, Q", "Double is an unsupported variable type/value at this position"},
        {"    Swap GetB, B", "Cannot use macro call GETB at this position"},
        {"    Set GetB", "Cannot use macro call GETB at this position"},
        {"    Clear \"ab\"", "A Quoted character string is not supported at this position"},
        {"    Set Here", "HERE is an unsupported variable type/value at this position"},
        {"    Clear 1.5", "1.5 is an unsupported variable type/value at this position"},
        {"    Set 32", "Unknown Port"},
        {"    Clear 95", "Unknown Port"},
    };
    // The line after the declarations.
    const int statement_line = static_cast<int>(declarations.size()) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Lines program = with_declarations({c.statement});
        // The comparison is with a list of one, so a missing message, a second one or a wrong line
        // number fails the case.
        EXPECT_EQ(messages(program), (Lines{error_line(statement_line, c.message)}));
    }
}

} // namespace
