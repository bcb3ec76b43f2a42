// TOSHIBA_COMMAND and TOSHIBA_UDG as the compiler writes them: the command's routine chosen by
// its parameter's width, the pattern bytes of each item kind lowest first with a load before
// every byte, STR and code-memory tables sent by count, what each asks of the include text and
// the library; and every refusal with its text.

#include "compiler/board/Toshiba_commands.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using Toshiba_code = Block_program;

const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim D As Dword",
                    "    Dim F As Float",
                    "    Dim Q As Double",
                    "    Dim T As Bit",
                    "    Dim S As String * 8",
                    "    Dim BA[8] As Byte",
                    "    Dim WA[4] As Word",
                    "    Dim DA[4] As Dword",
                    "    Dim FA[4] As Float",
                    "    Dim I As Byte",
                    "GetB Macro \\ Byte",
                    "    Endm",
                    "    Goto Over",
                    "Pattern: CData $18, $3C, $7E, $FF, $FF, $7E, $3C, $18",
                    "Over:"};

Lines head_for(const std::string& type_word, const Lines& more = {}) {
    return joined(joined({"    Declare LCD_Type " + type_word}, more), head);
}

const std::string command = "call send_toshiba__command_";
const std::string param = "call send_toshiba__param_";
const std::string params = "call send_toshiba__params_";
const std::string sent_byte = "call __t6963c_hwritedisplaydata"; // one pattern byte sent
const std::string at_udg = "call __t6963c_calcudgaddress";
const Lines cmd_24 = {"mov.w #36,w6"};

// The character number 1, then the pattern bytes.
Lines udg_1(const Lines& bytes) {
    return joined({"mov.b #1,w0", at_udg}, bytes);
}

// Each byte loaded with its own "Mov.b" and sent.
Lines sent(const std::vector<int>& bytes) {
    Lines out;
    for (int b : bytes) {
        out.push_back("mov.b #" + std::to_string(b) + ",w0");
        out.push_back(sent_byte);
    }
    return out;
}

} // namespace

// The command goes into W6 as a word, the parameter into W0 as a word; the routine is chosen by
// the parameter's width: a constant by its value unless cast, a variable or element a byte
// unless WORD is given, an expression a word unless BYTE is given.
TEST_F(Toshiba_code, TheParametersWidthChoosesTheRoutine) {
    const Lines wa_i = {"mov.b _i,wreg", "ze w0,w0", "add.w w0,w0,w0", "mov.w #wa,w1",
                        "mov.w [w0 + w1],w0"};
    expect_goldens(
        *this, head_for("TOSHIBA"),
        {
            {"TOSHIBA_COMMAND $98", {"mov.w #152,w6", command}},
            {"TOSHIBA_COMMAND $24, $1000", joined(cmd_24, {"mov.w #4096,w0", params})},
            {"TOSHIBA_COMMAND $24, 255", joined(cmd_24, {"mov.w #255,w0", param})},
            {"TOSHIBA_COMMAND $24, 256", joined(cmd_24, {"mov.w #256,w0", params})},
            {"TOSHIBA_COMMAND $24, 16", joined(cmd_24, {"mov.w #16,w0", param})},
            {"TOSHIBA_COMMAND $24, WORD 16", joined(cmd_24, {"mov.w #16,w0", params})},
            {"TOSHIBA_COMMAND $24, BYTE $1000", joined(cmd_24, {"mov.w #4096,w0", param})},
            // Of BYTE and WORD together the last counts.
            {"TOSHIBA_COMMAND $24, BYTE WORD 16", joined(cmd_24, {"mov.w #16,w0", params})},
            {"TOSHIBA_COMMAND $24, 300.5", joined(cmd_24, {"mov.w #300,w0", params})},
            {"TOSHIBA_COMMAND $24, -1", joined(cmd_24, {"mov.w #65535,w0", param})},
            {"TOSHIBA_COMMAND $24, -300", joined(cmd_24, {"mov.w #65236,w0", params})},
            {"TOSHIBA_COMMAND $24, W", joined(cmd_24, {"mov.w _w,w0", param})},
            {"TOSHIBA_COMMAND $24, WORD W", joined(cmd_24, {"mov.w _w,w0", params})},
            {"TOSHIBA_COMMAND $24, D", joined(cmd_24, {"mov.w _d,w0", param})},
            {"TOSHIBA_COMMAND $24, B", joined(cmd_24, {"mov.b _b,wreg", "ze w0,w0", param})},
            {"TOSHIBA_COMMAND $24, T",
             joined(cmd_24, {"mov.b _b__vr1,wreg", "ze w0,w0", "and.w w0,#1,w0", param})},
            {"TOSHIBA_COMMAND $24, WA[I]", joined(joined(cmd_24, wa_i), {param})},
            {"TOSHIBA_COMMAND $21, WORD WA[I]", joined(joined({"mov.w #33,w6"}, wa_i), {params})},
            {"TOSHIBA_COMMAND $24, W + 1", joined(cmd_24, {"inc.w _w,wreg", params})},
            {"TOSHIBA_COMMAND $24, BYTE W + 1", joined(cmd_24, {"inc.w _w,wreg", param})},
            {"TOSHIBA_COMMAND B, -W", {"mov.b _b,wreg", "ze w0,w6", "neg.w _w,wreg", param}},
        });
}

// The character number goes into W0 as a byte (its low byte); each pattern byte then goes
// through W0, lowest first. A constant has one, two or four bytes by its value, and a sign
// applies before its bytes are taken (-1 is the one byte $FF); every byte has its own load.
TEST_F(Toshiba_code, ConstantPatternBytesAreEachLoadedIntoW0) {
    expect_goldens(
        *this, head_for("TOSHIBA"),
        {
            {"TOSHIBA_UDG 1, [$18, $3C, $7E, $FF, $FF, $7E, $3C, $18]",
             udg_1(sent({0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18}))},
            {"TOSHIBA_UDG 1, [$1234, 0, 70000]", udg_1(sent({0x34, 0x12, 0, 0x70, 0x11, 1, 0}))},
            {"TOSHIBA_UDG 1, [-1, -128, -129, ~0, ~$FF00]",
             udg_1(sent({0xFF, 0x80, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF}))},
            {"TOSHIBA_UDG 1, [\"A\", 3.9]", udg_1(sent({65, 3}))},
            {"TOSHIBA_UDG 300, [1]", joined({"mov.b #44,w0", at_udg}, sent({1}))},
        });
}

// A variable gives its bytes from its name's parts up, a bit its state; an element of a byte
// array comes into W0, a wider element into W2 (W2:W3) and its bytes from there; a String its
// characters up to the terminator with the pointer saved around each; an expression or a
// signed variable is worked out into W0 and sends its low byte.
TEST_F(Toshiba_code, VariablesElementsAndExpressionsSendTheirBytes) {
    const Lines i_index = {"mov.b _i,wreg", "ze w0,w0"};
    expect_goldens(
        *this, head_for("TOSHIBA"),
        {
            {"TOSHIBA_UDG B, [B, W, D, T]",
             {"mov.b _b,wreg",   at_udg,           "mov.b _b,wreg",
              sent_byte,         "mov.b _w,wreg",  sent_byte,
              "mov.b _wh,wreg",  sent_byte,        "mov.b _d,wreg",
              sent_byte,         "mov.b _dh,wreg", sent_byte,
              "mov.b _dhh,wreg", sent_byte,        "mov.b _dhhh,wreg",
              sent_byte,         "clr.b wreg0",    "btsc.b _b__vr1,#0",
              "mov.b #1,w0",     sent_byte}},
            {"TOSHIBA_UDG 1, [Q]",
             udg_1({"mov.b _q,wreg", sent_byte, "mov.b _qh,wreg", sent_byte, "mov.b _qhh,wreg",
                    sent_byte, "mov.b _qhhh,wreg", sent_byte, "mov.b _qhhhh,wreg", sent_byte,
                    "mov.b _qhhhhh,wreg", sent_byte, "mov.b _qhhhhhh,wreg", sent_byte,
                    "mov.b _qhhhhhhh,wreg", sent_byte})},
            {"TOSHIBA_UDG 1, [BA[1], WA[I]]",
             udg_1(joined({"mov.b ba_1,wreg", sent_byte},
                          joined(i_index, {"add.w w0,w0,w0", "mov.w #wa,w1", "mov.w [w0 + w1],w2",
                                           "mov.b wreg2,wreg", sent_byte, "mov.b wreg2h,wreg",
                                           sent_byte})))},
            {"TOSHIBA_UDG 1, [DA[I], FA[1]]",
             udg_1(joined(
                 i_index,
                 {"sl.w w0,#2,w1",     "mov.w #da,w0",    "add.w w1,w0,w0",    "mov.d [w0],w2",
                  "mov.b wreg2,wreg",  sent_byte,         "mov.b wreg2h,wreg", sent_byte,
                  "mov.b wreg3,wreg",  sent_byte,         "mov.b wreg3h,wreg", sent_byte,
                  "mov.w fa_1,w2",     "mov.w fa_1hh,w3", "mov.b wreg2,wreg",  sent_byte,
                  "mov.b wreg2h,wreg", sent_byte,         "mov.b wreg3,wreg",  sent_byte,
                  "mov.b wreg3h,wreg", sent_byte}))},
            {"TOSHIBA_UDG 1, [S]",
             udg_1({"mov.w #_s,w1", "1:", "mov.b [w1++],w0", "cp0.b w0", "bra z,2f", "push.w w1",
                    sent_byte, "pop.w w1", "bra 1b", "2:"})},
            {"TOSHIBA_UDG 1, [W + 1, -W]",
             udg_1({"inc.w _w,wreg", sent_byte, "neg.w _w,wreg", "mov.w w0,zrv_var0",
                    "mov.w zrv_var0,w0", sent_byte})},
        });
}

// STR sends by count through the counted element loop: a byte array's elements, a String's
// declared characters, or the count after the backslash. A code-memory table goes to the
// library's pattern writer with its address in W2 (W2:W3 past 64K) and its count in W0, CSTR
// before it or not.
TEST_F(Toshiba_code, StrItemsAndCodeTablesSendByCount) {
    auto loop = [](const std::string& array, int last) {
        return Lines{"mov.w #0,w3",
                     "1:",
                     "push w3",
                     "mov.w #" + array + ",w0",
                     "mov.b [w0 + w3],w0",
                     sent_byte,
                     "pop w3",
                     "inc.w w3,w3",
                     "mov.w #" + std::to_string(last) + ",w1",
                     "sub.w w3,w1,[w15]",
                     "bra leu,1b"};
    };
    const std::string table_write = "call __glcd__code_udg_write";
    const std::string table = "mov.w #tbloffset(pattern),w2";
    expect_goldens(*this, head_for("TOSHIBA"),
                   {
                       {"TOSHIBA_UDG 1, [STR BA\\4]", udg_1(loop("ba", 3))},
                       {"TOSHIBA_UDG 1, [STR BA]", udg_1(loop("ba", 7))},
                       {"TOSHIBA_UDG 1, [STR S]", udg_1(loop("_s", 7))},
                       {"TOSHIBA_UDG 1, [STR S\\3, STR BA\\0]", udg_1(loop("_s", 2))},
                       {"TOSHIBA_UDG 1, [Pattern\\8]", udg_1({table, "mov.w #8,w0", table_write})},
                       {"TOSHIBA_UDG 1, [CSTR Pattern\\B]",
                        udg_1({table, "mov.b _b,wreg", "ze w0,w0", table_write})},
                       {"TOSHIBA_UDG 1, [Pattern\\W]", udg_1({table, "mov.w _w,w0", table_write})},
                       {"TOSHIBA_UDG 1, [Pattern\\D]", udg_1({table, "mov.w _d,w0", table_write})},
                   });
    EXPECT_TRUE(is_library_routine_required("__glcd__code_udg_write"));
    expect_goldens(*this, head_for("TOSHIBA", {"    Declare Access_Upper_64K = On"}),
                   {{"TOSHIBA_UDG 1, [Pattern\\8]",
                     udg_1({table, "mov.w #tblpage(pattern),w3", "mov.w #8,w0", table_write})}},
                   {}, "24HJ128GP502");
}

// The request symbols the include text's routines stand under, by the command's form and its
// items; only a code-memory table asks the library for a routine. Both keep BPF, through which
// the include text starts the display on first use.
TEST_F(Toshiba_code, EachFormDefinesItsRequests) {
    struct Case {
        std::string statement;
        Lines symbols;
        bool table_writer;
    };
    const std::vector<Case> cases = {
        {"TOSHIBA_COMMAND $98", {"GLCD_HELPERS", "GLCD_COMMAND"}, false},
        {"TOSHIBA_COMMAND $24, 16", {"GLCD_HELPERS", "GLCD_PARAM"}, false},
        {"TOSHIBA_COMMAND $24, $1000", {"GLCD_HELPERS", "GLCD_PARAMS"}, false},
        {"TOSHIBA_UDG 1, [W + 1]", {"GLCD_HELPERS", "GLCD_UDG"}, false},
        {"TOSHIBA_UDG 1, [STR BA]", {"GLCD_HELPERS", "GLCD_UDG"}, false},
        {"TOSHIBA_UDG 1, [1]", {"GLCD_HELPERS", "GLCD_UDG", "GLCD_PARAM"}, false},
        {"TOSHIBA_UDG 1, [Pattern\\8]", {"GLCD_HELPERS", "GLCD_UDG", "GLCD_PARAM"}, true},
    };
    const Lines all_symbols = {"GLCD_HELPERS", "GLCD_COMMAND", "GLCD_PARAM", "GLCD_PARAMS",
                               "GLCD_UDG"};
    for (const Case& c : cases) {
        code(joined(head_for("TOSHIBA"), {"    " + c.statement}));
        for (const std::string& s : all_symbols)
            EXPECT_EQ(symbol_exists("__SYSCOM_" + s + "_REQ_"),
                      std::find(c.symbols.begin(), c.symbols.end(), s) != c.symbols.end())
                << c.statement << ": " << s;
        EXPECT_EQ(is_library_routine_required("__glcd__code_udg_write"), c.table_writer)
            << c.statement;
        EXPECT_TRUE(symbol_exists("BPF")) << c.statement;
    }
}

// On any other display both commands stop before their source marker.
TEST_F(Toshiba_code, AnotherDisplayStopsBeforeTheMarker) {
    prepare("24FJ64GA002");
    for (const std::string text : {"TOSHIBA_COMMAND $98", "TOSHIBA_UDG 1, [1]"}) {
        for (const std::int32_t type : {0, 1, 2, 3, 5}) {
            lcd_type = type;
            const int markers = marker_count;
            emitted([&text] {
                line_upper = text;
                line_as_written = text;
                line_length = static_cast<int>(text.size());
                scan_pos = static_cast<int>(text.find(' '));
                if (text.rfind("TOSHIBA_COMMAND", 0) == 0)
                    compile_toshiba_command();
                else
                    compile_toshiba_udg();
            });
            EXPECT_EQ(marker_count - markers, type == 2 ? 1 : 0) << text << " on type " << type;
        }
    }
}

// Every refusal with its text, one per line.
TEST_F(Toshiba_code, RefusalsReportTheirTexts) {
    const std::string wrong_type =
        "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only";
    for (const std::string more : {"", "    Declare LCD_Type KS0108", "    Declare LCD_Type SED"})
        expect_refused_in_two_programs(joined({more}, head), {{"TOSHIBA_COMMAND $98", wrong_type},
                                                              {"TOSHIBA_UDG 1, [1]", wrong_type}});
    const std::string cast = "Invalid cast at this Position. Byte or Word only";
    const std::string unsupported_parameter = "Unsupported variable type as the parameter";
    expect_refused_in_two_programs(
        head_for("TOSHIBA"),
        {
            {"TOSHIBA_COMMAND $24, DWORD 5", cast},
            {"TOSHIBA_COMMAND $24, WORD WORD 5", cast},
            {"TOSHIBA_COMMAND $24, BYTE FLOAT 5", cast},
            {"TOSHIBA_COMMAND $24, STRING 5", cast},
            {"TOSHIBA_COMMAND $24, BIT 5", cast},
            {"TOSHIBA_COMMAND $24, S", unsupported_parameter},
            {"TOSHIBA_COMMAND $24, \"AB\"", unsupported_parameter},
            {"TOSHIBA_COMMAND $24, Over", unsupported_parameter},
            {"TOSHIBA_COMMAND $24, DA[1]", unsupported_parameter},
            {"TOSHIBA_COMMAND $24, FA[I]", unsupported_parameter},
            {"TOSHIBA_COMMAND $24, GetB", "Cannot use macro call GETB at this position"},
            {"TOSHIBA_COMMAND $24, Len S", "Inline Commands not supported at this position"},
            {"TOSHIBA_COMMAND $24,", "Item is Missing"},
            {"TOSHIBA_COMMAND $24, 1 2",
             "Unrecognised, Illegal or Unresolvable character found ' 2 '"},
        });
    const std::string unsupported = " is an unsupported variable type/value at this position";
    expect_refused_in_two_programs(
        head_for("TOSHIBA"),
        {
            {"TOSHIBA_UDG 1 [1]", "Comma missing, or command terminated incorrectly"},
            {"TOSHIBA_UDG 1, 1]", "Square opening bracket '[' missing"},
            {"TOSHIBA_UDG 1, [1, 2", "Square closing bracket ']' missing"},
            {"TOSHIBA_UDG 1, [1 2]", "Comma missing, or command terminated incorrectly"},
            {"TOSHIBA_UDG 1, [1,]", "Extra Comma found"},
            {"TOSHIBA_UDG 1, [1, , 2]", "Item is Missing"},
            {"TOSHIBA_UDG 1, [STR]", "Array name is Missing"},
            {"TOSHIBA_UDG 1, [STR WA]", "Must be a Byte Array or a String variable for Str"},
            {"TOSHIBA_UDG 1, [STR BA\\I]", "Must be a constant value for Str length"},
            {"TOSHIBA_UDG 1, [STR BA\\]", "Item is Missing"},
            {"TOSHIBA_UDG 1, [STR BA\\9]", "Str length is larger than the Array or String"},
            {"TOSHIBA_UDG 1, [STR S\\9]", "Str length is larger than the Array or String"},
            {"TOSHIBA_UDG 1, [GetB]", "Cannot use macro call GETB at this position"},
            {"TOSHIBA_UDG 1, [Pattern]", "Missing length parameter"},
            {"TOSHIBA_UDG 1, [Pattern\\F]", "Incorrect variable type for length parameter"},
            {"TOSHIBA_UDG 1, [Pattern\\]", "Item is Missing"},
            {"TOSHIBA_UDG 1, [1, WA]", "WA" + unsupported},
            {"TOSHIBA_UDG 1, [\"AB\"]", "AB" + unsupported},
            {"TOSHIBA_UDG 1, [@B]", "ASCII modifier is not supported with this command"},
            {"TOSHIBA_UDG 1, [#B]", "ASCII modifier is not supported with this command"},
        });
    std::vector<Refused_statement> modifiers;
    for (const std::string word :
         {"SDEC",   "SBIN",  "SHEX", "IBIN",     "ISBIN",     "IHEX", "ISHEX",
          "IDEC",   "ISDEC", "HEX",  "BIN",      "DEC",       "REP",  "LEFT$",
          "RIGHT$", "MID$",  "TRIM", "TRIMLEFT", "TRIMRIGHT", "ESTR"})
        modifiers.push_back({"TOSHIBA_UDG 1, [1, " + word + " B]",
                             word + " modifier is not supported with this command"});
    // Only the leading letters are compared: HEX1 is the modifier HEX.
    modifiers.push_back(
        {"TOSHIBA_UDG 1, [HEX1 B]", "HEX modifier is not supported with this command"});
    expect_refused_in_two_programs(head_for("TOSHIBA"), modifiers);
}
