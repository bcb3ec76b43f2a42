// CREAD and LREAD as code: how each kind of address reaches W0 (and TBLPAG under
// ACCESS_UPPER_64K), how each destination type is read, and the forms refused with a message.
// What the reads leave in RAM is in Code_reads_runs_test.cpp.

#include "compiler/builtins/Code_reads.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Label_management.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class Code_reads : public Block_program {};

const Lines variables = {
    "    Dim B As Byte",      "    Dim W As Word",       "    Dim D As Dword",
    "    Dim F As Float",     "    Dim X As Double",     "    Dim Bt As Bit",
    "    Dim AB[4] As Byte",  "    Dim AW[4] As Word",   "    Dim AD[4] As Dword",
    "    Dim AF[4] As Float", "    Dim S As String * 8", "    Dim P As Word",
};

// Each address kind, without and with ACCESS_UPPER_64K (on a part with code memory above 64K):
// the page goes into TBLPAG only with it, 0 for the kinds that cannot reach above 64K.
TEST_F(Code_reads, EachAddressKindIsLoadedIntoW0) {
    struct Case {
        const char* statement;
        Lines plain;
        Lines upper;
    };
    const Lines read = {"tblrdl.w [w0],w0", "mov.w w0,_w"};
    const auto with_read = [&](Lines lines) {
        lines.insert(lines.end(), read.begin(), read.end());
        return lines;
    };
    const Case cases[] = {
        {"W = CREAD 1000", with_read({"mov.w #1000,w0"}),
         with_read({"clr.w tblpag", "mov.w #1000,w0"})},
        {"W = CREAD $12345", with_read({"mov.w #9029,w0"}),
         with_read({"mov.w #1,w0", "mov.w w0,tblpag", "mov.w #9029,w0"})},
        // A float constant's integer part.
        {"W = CREAD 1000.7", with_read({"mov.w #1000,w0"}),
         with_read({"clr.w tblpag", "mov.w #1000,w0"})},
        {"W = CREAD B", with_read({"mov.b _b,wreg", "ze w0,w0"}),
         with_read({"clr.w tblpag", "mov.b _b,wreg", "ze w0,w0"})},
        {"W = CREAD D", with_read({"mov.w _d,w0"}),
         with_read({"mov.w _d,w0", "mov.w _dhh,w1", "mov.w w1,tblpag"})},
        {"W = CREAD Bt", with_read({"mov.b _b__vr1,wreg", "ze w0,w0", "and.w w0,#1,w0"}),
         with_read({"clr.w tblpag", "mov.b _b__vr1,wreg", "ze w0,w0", "and.w w0,#1,w0"})},
        {"W = CREAD AW[1]", with_read({"mov.w aw_1,w0"}),
         with_read({"clr.w tblpag", "mov.w aw_1,w0"})},
        {"W = CREAD AD[1]", with_read({"mov.w ad_1,w0", "mov.w ad_1hh,w1"}),
         with_read({"mov.w ad_1,w0", "mov.w ad_1hh,w1", "mov.w w1,tblpag"})},
        {"W = CREAD Tab", with_read({"mov.w #tbloffset(tab),w0"}),
         with_read({"mov.w #tblpage(tab),w0", "mov.w w0,tblpag", "mov.w #tbloffset(tab),w0"})},
        // A float or double address goes through its conversion routine.
        {"W = CREAD F", with_read({"mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi"}),
         with_read({"mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi", "mov.w w1,tblpag"})},
        {"W = CREAD X",
         with_read({"mov.w _x,w0", "mov.w _xhh,w1", "mov.w _xhhhh,w2", "mov.w _xhhhhhh,w3",
                    "call ___fixunsdfsi"}),
         with_read({"mov.w _x,w0", "mov.w _xhh,w1", "mov.w _xhhhh,w2", "mov.w _xhhhhhh,w3",
                    "call ___fixunsdfsi", "mov.w w1,tblpag"})},
        // An expression is a word, or a dword whose upper word is the page.
        {"W = CREAD D + 1", with_read({"inc.w _d,wreg"}),
         with_read({"mov.w _d,w0", "mov.w _dhh,w1", "add.w w0,#1,w0", "addc.w w1,#0,w1",
                    "mov.w w1,tblpag"})},
    };
    for (const bool upper : {false, true}) {
        Lines program = variables;
        if (upper) program.insert(program.begin(), "    Declare Access_Upper_64K On");
        for (const Case& c : cases) program.push_back(std::string("    ") + c.statement);
        program.insert(program.end(), {"    Goto Done", "Tab:", "    @ .word 1", "Done:"});
        const std::map<std::string, Lines> code = sections(this->code(program, "24HJ128GP502"));
        for (const Case& c : cases) {
            std::string marker = std::string("; ") + c.statement;
            for (char& ch : marker) ch = static_cast<char>(std::tolower(ch));
            const auto found = code.find(marker);
            ASSERT_NE(found, code.end()) << marker;
            // A paged read leaves TBLPAG at page 0 again.
            Lines upper_lines = c.upper;
            upper_lines.push_back("clr.w tblpag");
            EXPECT_EQ(found->second, upper ? upper_lines : c.plain) << c.statement << upper;
        }
    }
}

// Each destination type reads its own number of bytes: a byte (and a bit) with one byte read,
// a word with one word, a dword or float with two words and a double with four, stored as they
// are read into RAM, or read whole into W0 up when the destination is the registers.
TEST_F(Code_reads, TheDestinationsTypeChoosesTheRead) {
    const Lines program = {
        "    Dim B As Byte",           "    Dim P As Word",
        "    Proc TakeD(V As Dword)",  "    EndProc",
        "    Proc TakeF(V As Float)",  "    EndProc",
        "    Proc TakeX(V As Double)", "    EndProc",
        "    Proc TakeBit(V As Bit)",  "    EndProc",
        "    B = LREAD 1000",          "    TakeD(CREAD 1000)",
        "    TakeF(CREAD 1000)",       "    TakeX(CREAD 1000)",
        "    TakeBit(LREAD 1000)",     "    PTR32(P) = CREAD 1000",
        "    PTR64(P) = CREAD 1000",
    };
    const std::map<std::string, Lines> code = sections(this->code(program));
    const std::map<std::string, Lines> expected = {
        {"; b = lread 1000", {"mov.w #1000,w0", "tblrdl.b [w0],w0", "mov.b wreg,_b"}},
        {"; _cproc_ taked(cread 1000)",
         {"mov.w #1000,w0", "tblrdl.w [w0++],w1", "mov.w w1,taked__v", "tblrdl.w [w0],w0",
          "mov.w w0,taked__vhh", "call taked"}},
        {"; _cproc_ takef(cread 1000)",
         {"mov.w #1000,w0", "tblrdl.w [w0++],w1", "mov.w w1,takef__v", "tblrdl.w [w0],w0",
          "mov.w w0,takef__vhh", "call takef"}},
        {"; _cproc_ takex(cread 1000)",
         {"mov.w #1000,w0", "tblrdl.w [w0++],w1", "mov.w w1,takex__v", "tblrdl.w [w0++],w1",
          "mov.w w1,takex__vhh", "tblrdl.w [w0++],w1", "mov.w w1,takex__vhhhh", "tblrdl.w [w0],w0",
          "mov.w w0,takex__vhhhhhh", "call takex"}},
        {"; _cproc_ takebit(lread 1000)",
         {"mov.w #1000,w0", "tblrdl.b [w0],w0", "bset.b takebit__v,#0", "btss.w w0,#0",
          "bclr.b takebit__v,#0", "call takebit"}},
        {"; ptr32(p) = cread 1000",
         {"mov.w #1000,w0", "tblrdl.w [++w0],w1", "tblrdl.w [--w0],w0", "mov.w _p,w2",
          "mov.w w0,[w2++]", "mov.w w1,[w2]"}},
        {"; ptr64(p) = cread 1000",
         {"mov.w #1000,w0", "add.w w0,#6,w0", "tblrdl.w [w0--],w3", "tblrdl.w [w0--],w2",
          "tblrdl.w [w0--],w1", "tblrdl.w [w0],w0", "mov.w _p,w4", "mov.w w0,[w4++]",
          "mov.w w1,[w4++]", "mov.w w2,[w4++]", "mov.w w3,[w4]"}},
    };
    for (const auto& [marker, lines] : expected) {
        const auto found = code.find(marker);
        ASSERT_NE(found, code.end()) << marker;
        EXPECT_EQ(found->second, lines) << marker;
    }
}

// The refusals: each ends the statement with its message and reads nothing.
TEST_F(Code_reads, RefusedFormsReportTheirMessage) {
    struct Case {
        const char* statement;
        std::string message;
    };
    const Case cases[] = {
        {"W = CREAD Tab[2]",
         "Incorrect syntax for standard Cread. Use Cread8, Cread16, or Cread32"},
        {"W = CREAD GetB", error_message(error_code::macro_call_misplaced, "GETB")},
        {"W = CREAD -5", error_message(error_code::syntax, "")},
        {"W = LREAD ~B", error_message(error_code::syntax, "")},
        {"W = 1 + CREAD TabAt(1)",
         "Procedures not supported within an inline command when inside an expression"},
        {"TakeW(CREAD _CPROC_ Nowhere)", "Unrecognised Procedure name"},
        {"TakeW(CREAD NoResult(1))", "Procedure NORESULT has no return value"},
        {"W = CREAD INKEY", error_message(error_code::inline_command_misplaced, "")},
        // The assignment's own pre-scan asks for the value first.
        {"W = CREAD", "Value Expected"},
        {"TakeW(LREAD)", error_message(error_code::item_missing, "")},
        {"W = CREAD \"AB\"", "Quoted character strings not supported at this Position"},
        {"W = CREAD S", error_message(error_code::unsupported_type, "S")},
    };
    Lines program = variables;
    program.insert(program.end(),
                   {"GetB Macro \\ Byte", "    Endm", "    Proc TabAt(N As Word), Word",
                    "        Result = N", "    EndProc", "    Proc TakeW(V As Word)", "    EndProc",
                    "    Proc NoResult(V As Word)", "    EndProc"});
    const int first_line = static_cast<int>(program.size()) + 1;
    for (const Case& c : cases) program.push_back(std::string("    ") + c.statement);
    program.insert(program.end(), {"    Stop", "Tab:", "    @ .word 1"});
    Lines expected;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        expected.push_back(error_line(first_line + static_cast<int>(k), cases[k].message));
    EXPECT_EQ(messages(program), expected);
}

// Destinations that only a caller inside the compiler names: a byte array keeps the byte in
// W0, a word array is stored from W0, the registers get the byte; a type without a read is
// refused with the destination's name.
TEST(Code_reads_destinations, ArraysRegistersAndUnservedTypes) {
    struct Case {
        Type_code type;
        Lines lines;
        Lines messages;
    };
    const Case cases[] = {
        {type_byte_array, {"    mov.w ww1,w0", "    tblrdl.b [w0],w0"}, {}},
        {type_word_array, {"    mov.w ww1,w0", "    tblrdl.w [w0],w0", "    mov.w w0,ww2"}, {}},
        {type_wreg, {"    mov.w ww1,w0", "    tblrdl.b [w0],w0"}, {}},
        {type_string,
         {},
         {"Error at Line [24]\tIn file [main.bas]\t*** WW2 is an unsupported variable "
          "type/value at this position! ***"}},
        {type_dword_array,
         {},
         {"Error at Line [24]\tIn file [main.bas]\t*** WW2 is an unsupported variable "
          "type/value at this position! ***"}},
    };
    for (const Case& c : cases) {
        const Statement_outcome o =
            run_statement("CREAD WW1", 6, [&] { compile_cread(0, c.type, "WW2", 0); });
        Lines code;
        for (const std::string& line : o.lines)
            if (line.rfind("    ", 0) == 0) code.push_back(line);
        EXPECT_EQ(code, c.lines) << c.type;
        EXPECT_EQ(o.messages, c.messages) << c.type;
    }
}

// A table in the PSV section is read at its program address like any other, and reading it
// marks it referenced, so that it is written into the program: named alone or in an
// expression.
TEST(Code_reads_destinations, APsvTableIsReadAtItsProgramAddressAndReferenced) {
    for (const std::string address : {"PTAB", "PTAB + 2"}) {
        std::uint8_t referenced = 0;
        const Statement_outcome o = run_statement("CREAD " + address, 6, [&] {
            if (current_pass == 1) add_code_table_record("PTAB", "PTab", 1, 0, 2, {".byte 1,2"}, 0);
            compile_cread(0, type_word, "WW2", 0);
            if (current_pass == 4) referenced = get_label_referenced_at(find_label_index("PTAB"));
        });
        EXPECT_EQ(o.messages, Lines{}) << address;
        const bool offset = std::any_of(o.lines.begin(), o.lines.end(), [](const std::string& l) {
            return l.find("#tbloffset(ptab),w0") != std::string::npos;
        });
        EXPECT_TRUE(offset) << address;
        EXPECT_EQ(referenced, 1) << address;
    }
}

} // namespace
