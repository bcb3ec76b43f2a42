// PRINT, CLS and CURSOR as the compiler writes them on each LCD type: what every item loads
// and calls, where the output selector is loaded, what each form asks of the library and of
// the include files, which display system variables it declares, and the refusals, with the
// table of what each type accepts.

#include "compiler/board/Lcd_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

using Print_code = Block_program;

// The expected listings depend on these declarations. T is the Bit they find at _b__vr1,#0, so a
// Bit added ahead of it could move that text. Single-letter variables appear there with a leading
// underscore (_b, _a_1) while longer names do not (da_2, twice__p).
const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim D As Dword",
                    "    Dim F As Float",
                    "    Dim X As Double",
                    "    Dim T As Bit",
                    "    Dim A[4] As Byte",
                    "    Dim Wa[4] As Word",
                    "    Dim Da[4] As Dword",
                    "    Dim Fa[4] As Float",
                    "    Dim S As String * 6",
                    "    Dim L As Byte",
                    "GetB Macro \\ Byte",
                    "    Endm",
                    "Proc Twice(P As Byte), Byte",
                    "    Result = P + P",
                    "EndProc",
                    "Proc NoResult()",
                    "EndProc"};

// The LCD types by their DECLARE words, in lcd_type's order.
const std::array<std::string, 5> type_words = {"ALPHA", "KS0108", "TOSHIBA", "SED", "COLOUR"};

// The DECLARE goes ahead of the shared declarations, so the display type is settled before any
// statement under test is compiled.
Lines head_for(const std::string& type_word) {
    return with_own_display_routines(type_word,
                                     joined({"    Declare LCD_Type " + type_word}, head));
}

// Listing sections are looked up by the statement in lower case, so a case's source text must pass
// through here before it can serve as a key. The cast to unsigned char matters because
// std::tolower is undefined for a negative char.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Statements are written in the tables without their indent and get it here; labels such as Here:
// are added separately, at the left margin.
Lines indented(const Lines& statements) {
    Lines out;
    for (const std::string& s : statements) out.push_back("    " + s);
    return out;
}

// Reduces a listing to the order of its calls and selector stores, dropping the loads of values
// between them. The rfind from position 0 is a prefix test, so a line that merely contains "call "
// further on is not kept.
Lines calls_and_selector_loads(const Lines& lines) {
    Lines out;
    for (const std::string& line : lines)
        if (line.rfind("call ", 0) == 0 || line == "mov.w w0,__osm") out.push_back(line);
    return out;
}

// This is the store alone. In full listings "mov.w #1,w0" comes before it to supply the value, and
// calls_and_selector_loads drops that line.
const std::string select_lcd = "mov.w w0,__osm";

} // namespace

// A value item prints one character, the low byte of its value, through __print; a text of
// three characters or more and a label go to __print__code_string. A quoted item word is
// text.
TEST_F(Print_code, ValueItemsPrintTheirLowByte) {
    // Constants are cut to a byte: 1.9 gives 1, 300 gives 300 - 256 = 44, and -1 and ~0 both give
    // 255, written as setm.b. The second A of "AA" has no load of its own, so W0 is taken to
    // survive __print. In ~T, btsc skips the next instruction when the bit is clear: a clear bit
    // prints 255 and a set one 254. PRINT S loops until it reads a zero byte, so nothing is sent
    // for an empty string.
    const std::vector<Golden> cases = {
        {"PRINT \"ABC\"", {"mov.w #tbloffset(str__lb1),w0", "call __print__code_string"}},
        {"PRINT \"AB\"", {"mov.b #65,w0", "call __print", "mov.b #66,w0", "call __print"}},
        {"PRINT \"AA\"", {"mov.b #65,w0", "call __print", "call __print"}},
        {"PRINT \"Or\"", {"mov.b #79,w0", "call __print", "mov.b #114,w0", "call __print"}},
        {"PRINT 254, 1", {"mov.b #254,w0", "call __print", "mov.b #1,w0", "call __print"}},
        {"PRINT 1.9, -1, ~0, 300",
         {"mov.b #1,w0", "call __print", "setm.b wreg0", "call __print", "setm.b wreg0",
          "call __print", "mov.b #44,w0", "call __print"}},
        {"PRINT B, -B, ~B",
         {"mov.b _b,wreg", "call __print", "neg.b _b,wreg", "call __print", "com.b _b,wreg",
          "call __print"}},
        {"PRINT W, -W, ~D",
         {"mov.b _w,wreg", "call __print", "com.b _w,wreg", "add.b #1,w0", "call __print",
          "com.b _d,wreg", "call __print"}},
        {"PRINT F", {"mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi", "call __print"}},
        {"PRINT T, ~T",
         {"clr.b wreg0", "btsc.b _b__vr1,#0", "mov.b #1,w0", "call __print", "mov.b #255,w0",
          "btsc.b _b__vr1,#0", "mov.b #254,w0", "call __print"}},
        {"PRINT A[1], -Da[2]",
         {"mov.b _a_1,wreg", "call __print", "mov.b da_2,wreg", "neg.b wreg0", "call __print"}},
        {"PRINT S",
         {"mov.w #_s,w1", "1:", "mov.b [w1++], w0", "cp0.b w0", "bra z,2f", "call __print",
          "bra 1b", "2:"}},
        {"PRINT S[2]", {"mov.b _s_2,wreg", "call __print"}},
        {"PRINT B + 1", {"inc.b _b,wreg", "call __print"}},
        {"PRINT Here", {"mov.w #tbloffset(here),w0", "call __print__code_string"}},
        {"PRINT \"A\" : B = 1", {"mov.b #65,w0", "call __print", "mov.b #1,w0", "mov.b wreg,_b"}},
    };
    // The extra lines supply the Here label that one of the cases prints.
    expect_goldens(*this, head, cases, {"    Stop", "Here:"});
}

// A macro call, a procedure and a built-in function each print their result as a byte.
TEST_F(Print_code, MacroResultsAndFunctionsPrintTheirByte) {
    // All four statements are compiled in one program and then told apart by the source comment
    // that heads each section of the listing. For a procedure call that comment carries an added
    // _cproc_, so the key differs from the statement as typed.
    const auto all =
        sections(code(joined(head, {"    PRINT {GetB}", "    PRINT -Abs B", "    PRINT Twice(3)",
                                    "    PRINT Sqr W, Len(S)"})));
    // Sqr works in floating point, so the word is converted to a float and the root back to an
    // integer before it is printed. The filter would also keep a selector store, so this list
    // shows that neither item loads one.
    EXPECT_EQ(calls_and_selector_loads(all.at("; print sqr w, len(s)")),
              (Lines{"call __u16_float32_", "call __sqrtf", "call ___fixunssfsi", "call __print",
                     "call __length_ram_string_", "call __print"}));
    // The argument travels through W0 into the procedure's own variable twice__p, and the result
    // is fetched from twice_result after the call, which puts it where __print takes its byte.
    EXPECT_EQ(all.at("; print _cproc_ twice(3)"),
              (Lines{"mov.b #3,w0", "mov.b wreg,twice__p", "call twice", "mov.b twice_result,wreg",
                     "call __print"}));
    // The macro's expansion is not compared line by line: it is enough that getb is invoked
    // somewhere in the section and that the print call comes last.
    const Lines macro = all.at("; print {getb}");
    // This has to be an ASSERT, because calling back() on an empty vector below would be
    // undefined.
    ASSERT_FALSE(macro.empty());
    EXPECT_EQ(macro.back(), "call __print");
    EXPECT_NE(std::find(macro.begin(), macro.end(), "getb"), macro.end());
    // The first neg.b belongs to Abs and is skipped when bit 7 is clear; the second is the minus
    // sign and is never skipped. With B = 5 the first is passed over and 251 is printed; with B =
    // 200 the byte becomes 56 and then 200 again.
    EXPECT_EQ(all.at("; print -abs b"), (Lines{"mov.b _b,wreg", "btsc.w w0,#7", "neg.b wreg0",
                                               "neg.b wreg0", "call __print"}));
}

// The items that send through the library's senders load the LCD selector once per statement,
// before the first of them; __print and __print__code_string need none. CURSOR loads it on
// every statement, whatever came before.
TEST_F(Print_code, TheSelectorIsLoadedOnceBeforeTheFirstSender) {
    const std::vector<Golden> cases = {
        {"PRINT 65, B, \"Hello\", Here",
         {"call __print", "call __print", "call __print__code_string",
          "call __print__code_string"}},
        {"PRINT Dec2 B, IHex W",
         {select_lcd, "call __out__dec8", "call __send__byte_", "call __out__hex16"}},
        {"PRINT 65, ISDec3 B, IBin8 W, Sbin B, Shex2 W, Sdec D, Bin32 D, Dec10 D, Hex8 W",
         {"call __print", select_lcd, "call __send__byte_", "call __out__sdec8",
          "call __send__byte_", "call __out__bin16", "call __out__sbin8", "call __out__shex16",
          "call __out__sdec32", "call __out__bin32", "call __out__dec32", "call __out__hex16"}},
        {"PRINT @B, #W", {select_lcd, "call __out__dec8", "call __out__dec16"}},
        {"PRINT Str A\\3", {select_lcd, "call __print"}},
        {"PRINT Rep \"-\"\\5", {select_lcd, "call __rep"}},
        {"PRINT Left$(S, 2), Right$(S, 1), Mid$(S, 2, 2)",
         {select_lcd, "call __leftstring__ram_out", "call __rightstring__ram_out",
          "call __midstring__ram_out"}},
        {"PRINT Cstr Here", {select_lcd, "call __code_string__out"}},
        {"PRINT At 1, 1, Cls, 65",
         {"call __lcd__const_cursor", select_lcd, "call _alcd__cls_", "call __print"}},
        {"PRINT At L, B", {select_lcd, "call __cursor"}},
        {"HRSOUT Dec B", {"mov.w w0,__osm", "call __out__dec8"}},
        {"CURSOR 1, B", {select_lcd, "call __cursor"}},
        {"CURSOR L, 2", {select_lcd, "call __cursor"}},
        {"CLS", {"call _alcd__cls_"}},
    };
    // Putting every case into one program also shows that a selector loaded by one statement does
    // not count for the next, since neighbouring statements each load it again.
    Lines statements;
    for (const Golden& c : cases) statements.push_back(c.statement);
    const auto all = sections(code(joined(joined(head, indented(statements)), {"Here:"})));
    // The lookup uses at(), so a statement whose section is missing from the listing throws here
    // and cannot pass as an empty list.
    for (const Golden& c : cases)
        EXPECT_EQ(calls_and_selector_loads(all.at("; " + lower(c.statement))), c.lines)
            << c.statement;
    // The IHEX item sends its '$' before the digits, the ISDEC item its '#'.
    const Lines hex = all.at("; print dec2 b, ihex w");
    // 36 is the character code of '$'. The load and the call must stand next to each other, which
    // is why a subsequence search is used and not two separate finds.
    const Lines dollar = {"mov.b #36,w0", "call __send__byte_"};
    EXPECT_NE(std::search(hex.begin(), hex.end(), dollar.begin(), dollar.end()), hex.end());
    // The statement has two items that need the selector, yet its value is loaded once, which the
    // filtered lists above cannot show because they drop this line.
    EXPECT_EQ(std::count(hex.begin(), hex.end(), "mov.w #1,w0"), 1);
}

// On a character display the constant positions become the controller's address, the others
// go to __cursor as bytes in W6 and W0; #DISABLE LCD_CURSOR sends every position there.
TEST_F(Print_code, CursorPositionsOnACharacterDisplay) {
    // The selector is stored first because its value passes through W0, which then has to receive
    // the column. The line number is in W6 and the column in W0 when __cursor is called.
    const Lines run_time = {"mov.w #1,w0", select_lcd, "mov.b #1,w6", "mov.b _l,wreg",
                            "call __cursor"};
    // The address is the line's start plus the column less one, with line starts of 128, 192, 148
    // and 212. CURSOR 4, 20 gives 212 + 19 = 231 and PRINT At 2, 5 gives 192 + 4 = 196. A column
    // past the line's end is not refused: CURSOR 1, 300 gives 128 + 299 = 427, cut to the byte
    // 171. In CURSOR L, B the line is copied from W0 to W6 before the column is loaded, or it
    // would be overwritten.
    expect_goldens(*this, head,
                   {
                       {"CURSOR 2, 1", {"mov.b #192,w0", "call __lcd__const_cursor"}},
                       {"CURSOR 4, 20", {"mov.b #231,w0", "call __lcd__const_cursor"}},
                       {"CURSOR 3, 1", {"mov.b #148,w0", "call __lcd__const_cursor"}},
                       {"CURSOR 1, 300", {"mov.b #171,w0", "call __lcd__const_cursor"}},
                       {"PRINT At 2, 5", {"mov.b #196,w0", "call __lcd__const_cursor"}},
                       {"CURSOR 1, L", run_time},
                       {"PRINT At 1, L", run_time},
                       {"CURSOR L, B",
                        {"mov.w #1,w0", select_lcd, "mov.b _l,wreg", "mov.b w0,w6", "mov.b _b,wreg",
                         "call __cursor"}},
                   });
    // With the directive ahead of the program even two constants lose the precomputed address: 1
    // and 2 are loaded as separate bytes and the selector is stored, as for variables.
    expect_goldens(*this, joined({"    #Disable LCD_Cursor"}, head),
                   {
                       {"CURSOR 1, 2",
                        {"mov.w #1,w0", select_lcd, "mov.b #1,w6", "mov.b #2,w0", "call __cursor"}},
                       {"PRINT At 1, 2",
                        {"mov.w #1,w0", select_lcd, "mov.b #1,w6", "mov.b #2,w0", "call __cursor"}},
                   });
}

// CLS, CURSOR and the CLS and AT items by LCD type: the graphic forms pass words and call the
// graphic routines, the drawing modes set their bits of _GLCD_FLAG; an SED display clears as a
// KS0108 does; a Toshiba display's CLS clears both areas and its CLS item the text area only.
TEST_F(Print_code, ClearAndCursorByLcdType) {
    // The routine takes whole words, so a byte variable needs ze after its load: mov.b leaves the
    // upper half of W0 as it was.
    const Lines graphic_cursor = {"mov.w #2,w6", "mov.b _b,wreg", "ze w0,w0",
                                  "call _glcd__cursor_"};
    // Constants are loaded as words directly and need no extension. No selector store is expected
    // with the graphic form.
    const Lines at_item = {"mov.w #1,w6", "mov.w #2,w0", "call _glcd__cursor_"};
    struct Case {
        std::string type;
        std::vector<Golden> goldens;
    };
    // Inverse, Xor and Or use bits 0, 1 and 2 of the flag. A constant sets or clears its bit in
    // one instruction. For Xor T the bit is set first and btss then skips the bclr if T is set, so
    // the flag ends up equal to T. A colour display passes the clearing colour to CLS in W0 as a
    // word.
    const std::vector<Case> cases = {
        {"ALPHA",
         {{"CLS", {"call _alcd__cls_"}},
          {"PRINT Cls", {"mov.w #1,w0", select_lcd, "call _alcd__cls_"}}}},
        {"KS0108",
         {{"CLS", {"call _glcd__cls_"}},
          {"CURSOR 2, B", graphic_cursor},
          {"PRINT At 1, 2, Cls", joined(at_item, {"call _glcd__cls_"})},
          {"PRINT Inverse 1, Xor T, Or 0, Font B",
           {"bset.b _glcd_flag,#0", "bset.b _glcd_flag,#1", "btss.b _b__vr1,#0",
            "bclr.b _glcd_flag,#1", "bclr.b _glcd_flag,#2", "mov.b _b,wreg", "ze w0,w0",
            "mov.w w0,_glcd_font"}}}},
        {"SED",
         {{"CLS", {"call _glcd__cls_"}},
          {"CURSOR 2, B", graphic_cursor},
          {"PRINT Cls", {"call _glcd__cls_"}}}},
        {"TOSHIBA",
         {{"CLS", {"call _glcd__cls_", "call _glcd__text_cls_"}},
          {"CLS Text", {"call _glcd__text_cls_"}},
          {"CLS Graphic", {"call _glcd__cls_"}},
          {"CURSOR 2, B", graphic_cursor},
          {"PRINT At 1, 2, Cls", joined(at_item, {"call _glcd__text_cls_"})}}},
        {"COLOUR",
         {{"CLS 7", {"mov.w #7,w0", "call _glcd__cls_"}},
          {"CURSOR 2, B", graphic_cursor},
          {"PRINT Cls W, Ink 3, Paper W, Font 2",
           {"mov.w _w,w0", "call _glcd__cls_", "mov.w #3,w0", "mov.w w0,_glcd_ink_", "mov.w _w,w0",
            "mov.w w0,_glcd_paper_", "mov.w #2,w0", "mov.w w0,_glcd_font"}}}},
    };
    // The same statements recur under several types, so the trace names the type in a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        expect_goldens(*this, head_for(c.type), c.goldens);
    }
}

// What each form asks of the library (required flags) and of the include files (request
// symbols), and the display system variables it declares.
TEST_F(Print_code, EachFormAsksForWhatItCalls) {
    // The three lists are complete for the names being watched: a watched name that is not listed
    // must be absent after the compile. The symbols are given without their __SYSCOM_ and _REQ_
    // parts.
    struct Case {
        std::string type;
        std::string statement;
        std::vector<std::string> symbols;
        std::vector<std::string> routines;
        std::vector<std::string> variables;
    };
    // __OSM is expected for PRINT 65 and a plain CLS too, although neither stores the selector:
    // the declaration goes with the command and not with the store.
    const std::vector<std::string> print_vars = {"BPF", "__OSM"};
    // The flags are pinned apart from the calls in the listing. PRINT Cls on a Toshiba display is
    // expected to flag _glcd__cls_ while its listing calls _glcd__text_cls_, and PRINT Cls 3 on a
    // colour display is expected without that flag. A constant CURSOR on a character display asks
    // for neither the helpers nor __print.
    const std::vector<Case> cases = {
        {"ALPHA", "PRINT 65", {"ALCD_PRINT", "ALCD_HELPERS"}, {"__print"}, print_vars},
        {"ALPHA",
         "PRINT Here",
         {"ALCD_PRINT", "ALCD_HELPERS"},
         {"__print", "__print__code_string"},
         print_vars},
        {"ALPHA",
         "PRINT IHex B",
         {"ALCD_PRINT", "ALCD_HELPERS"},
         {"__print", "__send__byte_", "__out__hex8"},
         print_vars},
        {"ALPHA",
         "CLS",
         {"GEN_CLS", "ALCD_CLS", "ALCD_HELPERS"},
         {"_alcd__cls_", "__print"},
         print_vars},
        {"ALPHA", "CURSOR 2, 1", {"ALCD_CURSORCONST"}, {"__lcd__const_cursor"}, {"BPF"}},
        {"ALPHA",
         "CURSOR 1, B",
         {"ALCD_CURSOR", "ALCD_HELPERS"},
         {"__cursor", "__print"},
         print_vars},
        {"ALPHA",
         "PRINT At 1, B",
         {"ALCD_PRINT", "ALCD_HELPERS", "ALCD_CURSOR"},
         {"__print", "__cursor"},
         print_vars},
        {"ALPHA",
         "PRINT At 1, 2",
         {"ALCD_PRINT", "ALCD_HELPERS", "ALCD_CURSORCONST"},
         {"__print", "__lcd__const_cursor"},
         print_vars},
        {"ALPHA",
         "PRINT Cls",
         {"ALCD_PRINT", "ALCD_HELPERS", "GEN_CLS", "ALCD_CLS"},
         {"__print", "_alcd__cls_"},
         print_vars},
        {"KS0108",
         "CLS",
         {"GLCD_CLS", "GLCD_HELPERS"},
         {"_glcd__cls_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"SED",
         "CLS",
         {"GLCD_CLS", "GLCD_HELPERS"},
         {"_glcd__cls_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"TOSHIBA",
         "CLS",
         {"GLCD_CLS", "GLCD_CLSTEXT", "GLCD_HELPERS"},
         {"_glcd__cls_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"TOSHIBA",
         "CLS Text",
         {"GLCD_CLSTEXT", "GLCD_HELPERS"},
         {},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"TOSHIBA",
         "CLS Graphic",
         {"GLCD_CLS", "GLCD_HELPERS"},
         {"_glcd__cls_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"COLOUR",
         "CLS 3",
         {"GLCD_CLS", "GLCD_HELPERS"},
         {"_glcd__cls_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_INK_", "_GLCD_PAPER_"}},
        {"COLOUR",
         "PRINT Cls 3",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_CLS"},
         {"__print"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_INK_", "_GLCD_PAPER_"}},
        {"COLOUR",
         "CURSOR 1, 2",
         {"GLCD_CURSOR", "GLCD_HELPERS"},
         {"_glcd__cursor_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"COLOUR",
         "PRINT Ink 1, Paper 2",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_INK", "GLCD_PAPER"},
         {"__print"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_INK_", "_GLCD_PAPER_"}},
        {"KS0108",
         "PRINT Cls",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_CLS"},
         {"__print", "_glcd__cls_"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"TOSHIBA",
         "PRINT Cls",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_CLSTEXT"},
         {"__print", "_glcd__cls_"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"KS0108",
         "CURSOR 1, 2",
         {"GLCD_CURSOR", "GLCD_HELPERS"},
         {"_glcd__cursor_"},
         {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"KS0108",
         "PRINT At 1, 2",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_CURSOR"},
         {"__print", "_glcd__cursor_"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS"}},
        {"KS0108",
         "PRINT Inverse 1, Xor T, Or 0, Font 1",
         {"GLCD_PRINT", "GLCD_HELPERS", "GLCD_INV", "GLCD_READBYTE", "GLCD_XOR", "GLCD_OR",
          "GLCD_FONT"},
         {"__print"},
         {"BPF", "__OSM", "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_FLAG", "_GLCD_FONT"}},
    };
    // These three lists decide what is checked at all. A name written in a case but missing here
    // would go untested, so a new expectation needs an entry in both places.
    const std::vector<std::string> all_symbols = {
        "ALCD_HELPERS", "GLCD_HELPERS", "ALCD_PRINT",   "GLCD_PRINT",  "GEN_CLS",
        "ALCD_CLS",     "GLCD_CLS",     "GLCD_CLSTEXT", "ALCD_CURSOR", "ALCD_CURSORCONST",
        "GLCD_CURSOR",  "GLCD_INV",     "GLCD_XOR",     "GLCD_OR",     "GLCD_INK",
        "GLCD_PAPER",   "GLCD_FONT",    "GLCD_READBYTE"};
    // _glcd__text_cls_ is not watched, so the empty routine list of CLS Text says nothing about
    // that routine.
    const std::vector<std::string> all_routines = {
        "__print",  "__print__code_string", "__send__byte_", "__out__hex8",   "_alcd__cls_",
        "__cursor", "__lcd__const_cursor",  "_glcd__cls_",   "_glcd__cursor_"};
    const std::vector<std::string> all_variables = {"BPF",        "__OSM",      "_GLCD_XPOS",
                                                    "_GLCD_YPOS", "_GLCD_INK_", "_GLCD_PAPER_",
                                                    "_GLCD_FLAG", "_GLCD_FONT"};
    auto has = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    // The checks read the compiler's state as the last compile left it, so each statement gets a
    // program of its own and is examined before the next one is compiled.
    for (const Case& c : cases) {
        // Here: is added for every case, though PRINT Here is the one that needs it.
        code(joined(head_for(c.type), {"    " + c.statement, "Here:"}));
        const std::string name = c.type + ": " + c.statement;
        for (const std::string& s : all_symbols)
            EXPECT_EQ(symbol_exists("__SYSCOM_" + s + "_REQ_"), has(c.symbols, s))
                << name << ": " << s;
        for (const std::string& r : all_routines)
            EXPECT_EQ(is_library_routine_required(r), has(c.routines, r)) << name << ": " << r;
        for (const std::string& v : all_variables)
            EXPECT_EQ(symbol_exists(v), has(c.variables, v)) << name << ": " << v;
    }
    // Entry 2 follows Xor, and entries 1 and 3 come from Inverse and Or together; entry 0 is set
    // in both programs.
    code(joined(head_for("KS0108"), {"    PRINT Xor 1"}));
    EXPECT_EQ(glcd_print_mode_flags, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    // Xor is left out on purpose to the test's benefit: entry 2 must be 0 again, so the mode used
    // by the previous program has not carried over.
    code(joined(head_for("SED"), {"    PRINT Inverse 1, Or 1"}));
    EXPECT_EQ(glcd_print_mode_flags, (std::array<std::uint8_t, 4>{1, 1, 0, 1}));
}

// Pairs each refused form with its text. Some forms are close to accepted ones: PRINT GetB fails
// where PRINT {GetB} compiles, and a column of 0 is refused with the line message while column 300
// is accepted elsewhere in these tests.
TEST_F(Print_code, RefusalsReportTheirTexts) {
    const std::vector<Refused_statement> cases = {
        {"PRINT Str$(Dec B)", "Str$ is not supported as a parameter within a command"},
        {"PRINT GetB", "GETB Macro must be wrapped in curly braces at this Position"},
        {"PRINT {GetB", "Curly end brace missing from macro call"},
        {"PRINT Goto", "GOTO is an unsupported variable type/value at this position"},
        {"PRINT 1, Else", "ELSE is an unsupported variable type/value at this position"},
        {"PRINT NoResult()", "Procedure NORESULT has no return value"},
        {"PRINT 1 2", "Comma missing, or command terminated incorrectly"},
        {"PRINT At 1 2", "Comma missing, or command terminated incorrectly"},
        {"PRINT At 1, 1 2", "Comma missing, or command terminated incorrectly"},
        {"PRINT At 5, 1", "No such line on LCD"},
        {"PRINT Dec11 B", "Item ' DEC11 ' not found"},
        {"PRINT Estr Here", "The Estr modifier is not supported with Korvex24 yet"},
        {"CURSOR 0, 1", "No such line on LCD"},
        {"CURSOR 5, 1", "No such line on LCD"},
        {"CURSOR 1, 0", "No such line on LCD"},
        {"CURSOR 1 1", "Comma missing, or command terminated incorrectly"},
        {"CURSOR 1, 1 2", "Unrecognised, Illegal or Unresolvable character found ' 2 '"},
        {"CURSOR 1, B 2", "Unrecognised, Illegal or Unresolvable character found ' 2 '"},
        {"CURSOR B B", "Comma missing, or command terminated incorrectly"},
        {"CLS 1", "Clearing Text or Graphics seperately is only supported with Toshiba T6963 "
                  "Graphic LCD types"},
    };
    expect_refused_in_two_programs(joined(head, {"Here:"}), cases);
    // Toshiba cases need their own head because CLS reads a word there. The word must be a bare
    // Text or Graphic, so the quoted form is refused, while CLS Text 1 gets past the word and
    // fails on the 1.
    expect_refused_in_two_programs(
        head_for("TOSHIBA"),
        {{"CLS Texts", "Unknown parameter after Cls for a Toshiba graphic LCD"},
         {"CLS \"Text\"", "Unknown parameter after Cls for a Toshiba graphic LCD"},
         {"CLS Text 1", "Unrecognised, Illegal or Unresolvable character found ' 1 '"},
         {"CURSOR 1, 2 3", "Unrecognised, Illegal or Unresolvable character found ' 3 '"}});
}

// What each LCD type accepts of the constructs it chooses between; each refusal ends the
// statement, so the item after it is not compiled. A colour display reads the word after CLS
// as its colour.
TEST_F(Print_code, WhatEachLcdTypeAccepts) {
    // The texts are compared as spelled, "seperately" included, so a change of wording in the
    // compiler has to be made here as well.
    const std::string separately = "Clearing Text or Graphics seperately is only supported with "
                                   "Toshiba T6963 Graphic LCD types";
    // An empty message means that the type accepts the construct. The columns follow type_words,
    // so both arrays must keep the same order.
    struct Row {
        std::string statement;
        std::array<std::string, 5> messages; // by type: alphanumeric, KS0108, Toshiba, SED, colour
    };
    // The trailing Goto is a probe. If the modifier is accepted, the list goes on and Goto is
    // refused; if the modifier is refused, its own message must be the sole one for that line.
    const std::vector<Row> rows = {
        {"CLS Text", {separately, separately, "", separately, "Item ' TEXT ' not found"}},
        {"CLS Graphic", {separately, separately, "", separately, "Item ' GRAPHIC ' not found"}},
        {"PRINT Inverse 1, Goto",
         {"Invalid LCD Type for the Inverse modifier", "",
          "Inverse modifier not supported with Toshiba Graphic LCD.", "", ""}},
        {"PRINT Xor 1, Goto",
         {"Invalid LCD Type for the Xor modifier", "",
          "Xor modifier not supported with Toshiba Graphic LCD.", "", ""}},
        {"PRINT Or 1, Goto",
         {"Invalid LCD Type for the Or modifier", "",
          "Or is the default of the Toshiba Graphic LCD.", "", ""}},
        {"PRINT Font 1, Goto", {"Invalid LCD Type for the Font modifier", "", "", "", ""}},
        {"PRINT Ink 1, Goto",
         {"Invalid LCD Type for the Ink modifier", "Invalid LCD Type for the Ink modifier",
          "Invalid LCD Type for the Ink modifier", "Invalid LCD Type for the Ink modifier", ""}},
        {"PRINT Paper 1, Goto",
         {"Invalid LCD Type for the Paper modifier", "Invalid LCD Type for the Paper modifier",
          "Invalid LCD Type for the Paper modifier", "Invalid LCD Type for the Paper modifier",
          ""}},
    };
    const std::string goto_refused = "GOTO is an unsupported variable type/value at this position";
    // These are the values lcd_type takes, and they are not the column numbers: colour is 5, with
    // 4 skipped, so column 4 stands for type 5.
    const std::array<int, 5> types = {0, 1, 2, 3, 5};
    for (std::size_t t = 0; t < types.size(); ++t) {
        const Lines program_head = head_for(type_words.at(t));
        Lines program = program_head;
        Lines expected;
        for (const Row& row : rows) {
            program.push_back("    " + row.statement);
            const int line = static_cast<int>(program.size());
            const std::string& message = row.messages.at(t);
            // An accepted item lets the list go on to the refused GOTO after it.
            const bool refusal_only = row.statement.find("Goto") == std::string::npos;
            // There are three outcomes: the row's own message, the refusal of Goto, or nothing at
            // all, as for an accepted CLS Text, which has no probe after it.
            if (!message.empty())
                expected.push_back(error_line(line, message));
            else if (!refusal_only)
                expected.push_back(error_line(line, goto_refused));
        }
        // The whole list is compared, so a second message from a refused statement fails the test
        // just as a missing one does.
        EXPECT_EQ(messages(program), expected) << type_words.at(t);
        // Confirms that the DECLARE word selected the intended type, without which the messages
        // above would be tested against the wrong column.
        EXPECT_EQ(lcd_type, types.at(t));
    }
}

// A graphic command on a character display is refused before anything is written; on a
// graphic display it writes its marker, declares the position (and the colours on a colour
// display) and asks for the helpers and its own texts.
TEST(Graphic_lcd_start, RefusedOnACharacterDisplayBeforeItsMarker) {
    // The type is the lcd_type value itself, since this test sets the variable directly and
    // compiles no DECLARE.
    struct Case {
        std::int32_t type;
        bool begun;
        bool colours;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, false},
                         Case{3, true, false}, Case{5, true, true}}) {
        // Each pass exposes a different effect: the request symbol is looked for in pass 2,
        // messages and display variables in pass 3, and written lines in pass 4. The return value
        // has to be the same in all three.
        for (int pass : {2, 3, 4}) {
            scan_text("PIXEL 1, 2", pass);
            lcd_type = c.type;
            // A marker is left pending so that an accepted command has something to write in pass
            // 4; a refused one must leave asm_lines empty all the same.
            marker_pending = 1;
            EXPECT_EQ(begin_graphic_lcd_command({"GLCD_READPIXEL"}), c.begun) << c.type;
            if (pass == 2)
                EXPECT_EQ(symbol_exists("__SYSCOM_GLCD_READPIXEL_REQ_"), c.begun) << c.type;
            if (pass == 3) {
                EXPECT_EQ(message_list.size(), c.begun ? 0u : 1u) << c.type;
                EXPECT_EQ(symbol_exists("_GLCD_XPOS"), c.begun) << c.type;
                EXPECT_EQ(symbol_exists("_GLCD_INK_"), c.colours) << c.type;
            }
            if (pass == 4) EXPECT_EQ(asm_lines.empty(), !c.begun) << c.type;
        }
    }
    // lcd_type is global and the loop leaves it at 5, so it goes back to the character display for
    // whatever test runs next in the process.
    lcd_type = 0;
}

// A control line among the data bus's lines could never be driven: the bus writes would set
// it. Each such line is named once, and nothing is built; a bus apart from them builds.
TEST_F(Print_code, AControlLineOnTheDataBusIsRefused) {
    // An empty error list means that the program must build.
    struct Case {
        Lines declares;
        const char* statement;
        Lines errors;
    };
    // Builds the complete report line, asterisks included, because the lines are counted below by
    // exact equality.
    const auto on_bus = [](const char* line, const char* pin, const char* bus) {
        return "*** " + std::string(line) + " " + pin + " is a line of the LCD data bus on " + bus +
               " ***";
    };
    // RS on PORTB.3 and EN on PORTB.2 are reported without being declared, so they are the
    // defaults and collide with a bus on PORTB. Moving the bus to PORTBH frees both, but then
    // PORTB.9 collides. A 4-bit bus starting at PORTB.0 still covers bits 2 and 3, while the
    // default character display setup has no collision.
    const Case cases[] = {
        {{"    Declare LCD_Type KS0108"},
         "    Plot 1, 2",
         {on_bus("LCD_RSPIN", "PORTB.3", "PORTB"), on_bus("LCD_ENPIN", "PORTB.2", "PORTB")}},
        {{"    Declare LCD_Type KS0108", "    Declare LCD_DTPort PORTBH",
          "    Declare LCD_CS2Pin PORTB.9"},
         "    Plot 1, 2",
         {on_bus("LCD_CS2PIN", "PORTB.9", "PORTBH")}},
        {{"    Declare LCD_Type KS0108", "    Declare LCD_DTPort PORTBH"}, "    Plot 1, 2", {}},
        {{"    Declare LCD_Interface 8"},
         "    Print \"A\"",
         {on_bus("LCD_RSPIN", "PORTB.3", "PORTB"), on_bus("LCD_ENPIN", "PORTB.2", "PORTB")}},
        {{"    Declare LCD_Interface 4", "    Declare LCD_DTPin PORTB.0"},
         "    Print \"A\"",
         {on_bus("LCD_RSPIN", "PORTB.3", "PORTB"), on_bus("LCD_ENPIN", "PORTB.2", "PORTB")}},
        {{}, "    Print \"A\"", {}},
    };
    for (const Case& c : cases) {
        // The device is set up afresh for every case, so the declares of one program cannot decide
        // the pins of the next.
        prepare_installed("24FJ64GA002");
        Lines program = c.declares;
        program.insert(program.end(), {c.statement, "    Stop"});
        const bool built = compile(program);
        const Lines report = report_lines();
        EXPECT_EQ(built, c.errors.empty()) << ::testing::PrintToString(report);
        // The count must be exactly one: a line reported twice fails as much as one not reported.
        for (const std::string& error : c.errors)
            EXPECT_EQ(std::count(report.begin(), report.end(), error), 1)
                << error << "\n"
                << ::testing::PrintToString(report);
        // Here the search is for part of the text, so a collision report about any pin or bus is
        // caught, even if it did not stop the build.
        if (c.errors.empty())
            for (const std::string& line : report)
                EXPECT_EQ(line.find("is a line of the LCD data bus"), std::string::npos) << line;
    }
}
