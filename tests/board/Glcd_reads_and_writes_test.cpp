// PIXEL, LCDREAD and LCDWRITE as the compiler writes them: the bytes of each LCDWRITE item in
// their order with one load where a byte repeats, the code-memory tables and long texts handed
// to their library writers, the store of a read into each kind of destination, LCDREAD TEXT on a
// Toshiba display; and every refusal with its text.

#include "compiler/core/Library_routine_table.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using Glcd_access_code = Block_program;

const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim D As Dword",
                    "    Dim F As Float",
                    "    Dim Q As Double",
                    "    Dim T As Bit",
                    "    Dim S As String * 8",
                    "    Dim BA[4] As Byte",
                    "    Dim WA[4] As Word",
                    "    Dim DA[4] As Dword",
                    "    Dim FA[4] As Float",
                    "    Dim I As Byte",
                    "GetB Macro \\ Byte",
                    "    Endm",
                    "    Goto Over",
                    "Tbl: CData 1, 2, 3, 4",
                    "Over:"};

Lines head_for(const std::string& type_word, const Lines& more = {}) {
    return with_own_display_routines(
        type_word, joined(joined({"    Declare LCD_Type " + type_word}, more), head));
}

const Lines at_origin = {"clr.w _glcd_ypos", "clr.w _glcd_xpos"};
const std::string wb = "call _glcd__writebyte_"; // one byte written

} // namespace

// A constant is one, two or four bytes by its value, lowest first, and W0 is loaded only where
// the byte changes; a text of one or two characters goes the same way, a longer one from code
// memory. Each variable gives its bytes from its name's parts up, a bit its state.
TEST_F(Glcd_access_code, LcdwriteItemsGiveTheirBytesLowestFirst) {
    expect_goldens(
        *this, head_for("KS0108"),
        {
            {"LCDWRITE 2, 10, [300, 257, 65536, 255]",
             {"mov.w #2,w0",
              "mov.w w0,_glcd_ypos",
              "mov.w #10,w0",
              "mov.w w0,_glcd_xpos",
              "mov.b #44,w0",
              wb,
              "mov.b #1,w0",
              wb,
              "mov.b #1,w0",
              wb,
              wb,
              "clr.b wreg0",
              wb,
              wb,
              "mov.b #1,w0",
              wb,
              "clr.b wreg0",
              wb,
              "setm.b wreg0",
              wb}},
            {"LCDWRITE 0, 0, [\"A\", \"AA\", \"AB\", 3.9]",
             joined(at_origin, {"mov.b #65,w0", wb, "mov.b #65,w0", wb, wb, "mov.b #65,w0", wb,
                                "mov.b #66,w0", wb, "mov.b #3,w0", wb})},
            {"LCDWRITE 0, 0, [\"Text\"]",
             joined(at_origin, {"mov.w #tbloffset(str__lb1),w0", "call __glcd__code_string"})},
            {"LCDWRITE 0, 0, [B, W, D, T]",
             joined(at_origin, {"mov.b _b,wreg", wb, "mov.b _w,wreg", wb, "mov.b _wh,wreg", wb,
                                "mov.b _d,wreg", wb, "mov.b _dh,wreg", wb, "mov.b _dhh,wreg", wb,
                                "mov.b _dhhh,wreg", wb, "clr.b wreg0", "btsc.b _b__vr1,#0",
                                "mov.b #1,w0", wb})},
            {"LCDWRITE 0, 0, [Q]",
             joined(at_origin,
                    {"mov.b _q,wreg", wb, "mov.b _qh,wreg", wb, "mov.b _qhh,wreg", wb,
                     "mov.b _qhhh,wreg", wb, "mov.b _qhhhh,wreg", wb, "mov.b _qhhhhh,wreg", wb,
                     "mov.b _qhhhhhh,wreg", wb, "mov.b _qhhhhhhh,wreg", wb})},
            {"LCDWRITE 0, 0, [WA[1], DA[I]]",
             joined(at_origin,
                    {"mov.w wa_1,w0", wb, "mov.b wreg0h,wreg", wb, "mov.b _i,wreg", "ze w0,w0",
                     "sl.w w0,#2,w1", "mov.w #da,w0", "add.w w1,w0,w0", "mov.d [w0],w0", wb,
                     "mov.b wreg0h,wreg", wb, "mov.b wreg1,wreg", wb, "mov.b wreg1h,wreg", wb})},
            {"LCDWRITE 0, 0, [S, B + 1]",
             joined(at_origin, {"mov.w #_s,w1", "1:", "mov.b [w1++],w0", "cp0.b w0", "bra z,2f", wb,
                                "bra 1b", "2:", "inc.b _b,wreg", wb})},
        });
}

// STR sends by count through the counted element loop: a byte array's elements, a String's
// declared characters, or the count after the backslash.
TEST_F(Glcd_access_code, StrItemsSendTheirCountOfElements) {
    auto loop = [](const std::string& array, int last) {
        return Lines{"mov.w #0,w3",
                     "1:",
                     "push w3",
                     "mov.w #" + array + ",w0",
                     "mov.b [w0 + w3],w0",
                     wb,
                     "pop w3",
                     "inc.w w3,w3",
                     "mov.w #" + std::to_string(last) + ",w1",
                     "sub.w w3,w1,[w15]",
                     "bra leu,1b"};
    };
    expect_goldens(
        *this, head_for("KS0108"),
        {
            {"LCDWRITE 0, 0, [STR BA]", joined(at_origin, loop("ba", 3))},
            {"LCDWRITE 1, 0, [STR BA\\2]",
             joined({"mov.w #1,w0", "mov.w w0,_glcd_ypos", "clr.w _glcd_xpos"}, loop("ba", 1))},
            {"LCDWRITE 0, 0, [STR S]", joined(at_origin, loop("_s", 7))},
            {"LCDWRITE 0, 0, [STR S\\3, STR BA\\0]", joined(at_origin, loop("_s", 2))},
        });
}

// A code-memory table: its address into W2 (W2:W3 where code memory reaches past 64K) and its
// count into W0 from a byte, word, dword or constant, then the table writer.
TEST_F(Glcd_access_code, CodeTablesGoToTheTableWriter) {
    const Lines table = {"mov.w #tbloffset(tbl),w2"};
    const std::string call = "call __glcd__code_write";
    expect_goldens(
        *this, head_for("KS0108"),
        {
            {"LCDWRITE 0, 0, [Tbl\\4]", joined(at_origin, {table[0], "mov.w #4,w0", call})},
            {"LCDWRITE 0, 0, [Tbl\\B]",
             joined(at_origin, {table[0], "mov.b _b,wreg", "ze w0,w0", call})},
            {"LCDWRITE 0, 0, [Tbl\\W]", joined(at_origin, {table[0], "mov.w _w,w0", call})},
            {"LCDWRITE 0, 0, [Tbl\\D]", joined(at_origin, {table[0], "mov.w _d,w0", call})},
        });
    EXPECT_TRUE(is_library_routine_required("__glcd__code_write"));
    EXPECT_TRUE(symbol_exists("__SYSCOM_GLCD_WRITEBYTECOD_REQ_"));
    expect_goldens(
        *this, head_for("KS0108", {"    Declare Access_Upper_64K = On"}),
        {
            {"LCDWRITE 0, 0, [Tbl\\4]",
             joined(at_origin,
                    {"mov.w #tbloffset(tbl),w2", "mov.w #tblpage(tbl),w3", "mov.w #4,w0", call})},
            {"LCDWRITE 0, 0, [\"Text\"]",
             joined(at_origin, {"mov.w #tbloffset(str__lb1),w0", "mov.w #tblpage(str__lb1),w1",
                                "call __glcd__code_string"})},
        },
        {}, "24HJ128GP502");
}

// The reads take y into W6 and x into W0; the result in W0 goes into the destination by its
// type, and an element of a byte array takes it from W0 through the assignment's own store.
TEST_F(Glcd_access_code, ReadsStoreTheirResultByTheDestinationsType) {
    const Lines pixel = {"mov.w #5,w6", "mov.w #6,w0", "call _glcd__readpixel_"};
    const Lines byte = {"mov.w #1,w6", "mov.w #2,w0", "call _glcd__readbyte_"};
    expect_goldens(
        *this, head_for("KS0108"),
        {
            {"B = PIXEL 5, 6", joined(pixel, {"mov.b wreg,_b"})},
            {"W = LCDREAD 1, 2", joined(byte, {"mov.w w0,_w"})},
            {"D = LCDREAD 1, 2", joined(byte, {"mov.w w0,_d", "clr.w _dhh"})},
            {"T = PIXEL 5, 6",
             joined(pixel, {"bset.b _b__vr1,#0", "btss.w w0,#0", "bclr.b _b__vr1,#0"})},
            {"F = PIXEL 5, 6",
             joined(pixel, {"call __u16_float32_", "mov.w w0,_f", "mov.w w1,_fhh"})},
            {"Q = LCDREAD 1, 2", joined(byte, {"call __u16_double_", "mov.w w0,_q", "mov.w w1,_qhh",
                                               "mov.w w2,_qhhhh", "mov.w w3,_qhhhhhh"})},
            {"BA[I] = PIXEL 5, 6", joined(pixel, {"mov.w #_i,w2", "mov.b [w2],w2", "ze w2,w2",
                                                  "mov.w #ba,w1", "mov.b w0,[w2 + w1]"})},
        });
}

// PIXEL asks for the pixel reader and LCDREAD for the byte reader; LCDREAD TEXT on a Toshiba
// display calls the text reader its include files bring, and asks the library for nothing.
TEST_F(Glcd_access_code, EachReadAsksForItsRoutine) {
    struct Case {
        std::string type;
        std::string statement;
        Lines symbols;
        std::string routine; // "" for none
        std::string call;
    };
    const std::vector<Case> cases = {
        {"KS0108",
         "B = PIXEL 1, 2",
         {"GLCD_READPIXEL", "GLCD_READBYTE", "GLCD_HELPERS"},
         "_glcd__readpixel_",
         "call _glcd__readpixel_"},
        {"KS0108",
         "B = LCDREAD 1, 2",
         {"GLCD_READBYTE", "GLCD_HELPERS"},
         "_Glcd__ReadByte_",
         "call _glcd__readbyte_"},
        {"TOSHIBA",
         "B = LCDREAD TEXT 1, 2",
         {"GLCD_READTEXT", "GLCD_HELPERS"},
         "",
         "call _glcd__readtext_"},
        {"KS0108",
         "LCDWRITE 1, 2, [3]",
         {"GLCD_WRITEBYTE", "GLCD_HELPERS"},
         "_Glcd__WriteByte_",
         "call _glcd__writebyte_"},
    };
    const Lines all_symbols = {"GLCD_READPIXEL", "GLCD_READBYTE",     "GLCD_READTEXT",
                               "GLCD_WRITEBYTE", "GLCD_WRITEBYTESTR", "GLCD_WRITEBYTECOD",
                               "GLCD_HELPERS"};
    const Lines all_routines = {"_glcd__readpixel_", "_Glcd__ReadByte_", "_Glcd__WriteByte_",
                                "__glcd__code_string", "__glcd__code_write"};
    for (const Case& c : cases) {
        const Lines lines = code(joined(head_for(c.type), {"    " + c.statement}));
        const std::string name = c.type + ": " + c.statement;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.call), lines.end()) << name;
        for (const std::string& s : all_symbols)
            EXPECT_EQ(symbol_exists("__SYSCOM_" + s + "_REQ_"),
                      std::find(c.symbols.begin(), c.symbols.end(), s) != c.symbols.end())
                << name << ": " << s;
        for (const std::string& r : all_routines)
            EXPECT_EQ(is_library_routine_required(r), r == c.routine) << name << ": " << r;
    }
}

// Every refusal of the three with its text, one per line.
TEST_F(Glcd_access_code, RefusalsReportTheirTexts) {
    const std::string not_declared = "Graphic LCD not Declared";
    expect_refused_in_two_programs(head, {{"LCDWRITE 0, 0, [1]", not_declared},
                                          {"B = PIXEL 1, 2", not_declared},
                                          {"B = LCDREAD 1, 2", not_declared},
                                          {"IF PIXEL 1, 2 = 1 THEN B = 1", not_declared}});
    const std::string text_only = "Text can only be read from a Toshiba T6963 graphic LCD";
    for (const std::string type : {"KS0108", "SED", "COLOUR"})
        expect_refused_in_two_programs(head_for(type), {{"B = LCDREAD TEXT 0, 0", text_only}});
    const std::string unsupported = " is an unsupported variable type/value at this position";
    expect_refused_in_two_programs(
        head_for("KS0108"),
        {
            {"LCDWRITE 0, 0 [1]", "Comma missing, or command terminated incorrectly"},
            {"LCDWRITE 0, 0, 1]", "Square opening bracket '[' missing"},
            {"LCDWRITE 0, 0, [1", "Square closing bracket ']' missing"},
            {"LCDWRITE 0, 0, [1 2]", "Comma missing, or command terminated incorrectly"},
            {"LCDWRITE 0, 0, [1,]", "Extra Comma found"},
            {"LCDWRITE 0, 0, [1, , 2]", "Item is Missing"},
            {"LCDWRITE 0, 0, [STR]", "Array name is Missing"},
            {"LCDWRITE 0, 0, [STR WA]", "Must be a Byte Array or a String variable for Str"},
            {"LCDWRITE 0, 0, [STR BA\\I]", "Must be a constant value for Str length"},
            {"LCDWRITE 0, 0, [STR BA\\]", "Item is Missing"},
            {"LCDWRITE 0, 0, [STR BA\\5]", "Str length is larger than the Array or String"},
            {"LCDWRITE 0, 0, [STR S\\9]", "Str length is larger than the Array or String"},
            {"LCDWRITE 0, 0, [GetB]", "Cannot use macro call GETB at this position"},
            {"LCDWRITE 0, 0, [Tbl]", "Missing length parameter"},
            {"LCDWRITE 0, 0, [Tbl\\F]", "Incorrect variable type for length parameter"},
            {"LCDWRITE 0, 0, [Tbl\\]", "Item is Missing"},
            {"LCDWRITE 0, 0, [1, WA]", "WA" + unsupported},
            {"LCDWRITE 0, 0, [Over]", "Missing length parameter"},
            {"S = PIXEL 1, 2", "Inline Commands not supported at this position"},
        });
    std::vector<Refused_statement> modifiers;
    for (const std::string word :
         {"SDEC",   "SBIN",  "SHEX", "IBIN",     "ISBIN",     "IHEX", "ISHEX",
          "IDEC",   "ISDEC", "HEX",  "BIN",      "DEC",       "REP",  "LEFT$",
          "RIGHT$", "MID$",  "TRIM", "TRIMLEFT", "TRIMRIGHT", "ESTR"})
        modifiers.push_back({"LCDWRITE 0, 0, [1, " + word + " B]",
                             word + " modifier is not supported with this command"});
    expect_refused_in_two_programs(head_for("KS0108"), modifiers);
}
