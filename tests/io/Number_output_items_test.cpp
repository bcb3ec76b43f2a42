// The numeric output items: what each operand kind hands the number routines (the value in
// W0 or W2 upward at its width, the digit count in W8), run on the simulator with the routines
// stood in for by the test; the count's reading and the selector's load as text; and the
// items' messages.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Expression_fixture.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A call of a number routine as the stand-in saw it.
struct Sent {
    std::string routine;
    std::uint32_t value;
    int count;
    bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& s, std::ostream* os) {
    *os << s.routine << "(0x" << std::hex << s.value << std::dec << ", " << s.count << ")";
}

std::vector<Sent> sent;

// Stand-ins for the eighteen integer routines: each records what it was handed.
std::vector<Host_routine> number_routines() {
    std::vector<Host_routine> out;
    for (const char* base : {"dec", "sdec", "hex", "shex", "bin", "sbin"}) {
        for (int width : {8, 16, 32}) {
            const std::string label = std::string("__out__") + base + std::to_string(width);
            out.push_back({label, [label, width](sim::Machine& m) {
                               std::uint32_t v = 0;
                               if (width == 8) v = m.w(0) & 0xFFu;
                               if (width == 16) v = m.w(2);
                               if (width == 32) v = m.w(2) | (std::uint32_t{m.w(3)} << 16);
                               sent.push_back({label, v, m.w(8) & 0xFF});
                           }});
        }
    }
    return out;
}

// The item compiler of the statement's first word, run on the statement's text.
void compile_item(const std::string& text) {
    line_upper = text;
    line_as_written = text;
    line_length = static_cast<int>(text.size());
    scan_pos = 0;
    const std::string word = text.substr(0, text.find_first_of(" 0123456789"));
    using Modifier = bool (*)(std::uint8_t, const std::string&, std::uint8_t);
    const struct {
        const char* word;
        Modifier compile;
    } modifiers[] = {
        {"DEC", compile_dec_modifier}, {"SDEC", compile_sdec_modifier},
        {"HEX", compile_hex_modifier}, {"SHEX", compile_shex_modifier},
        {"BIN", compile_bin_modifier}, {"SBIN", compile_sbin_modifier},
    };
    for (const auto& m : modifiers)
        if (word == m.word) {
            EXPECT_TRUE(m.compile(0, "", 10)) << text;
            return;
        }
    scan_pos = 1; // "#item": the list steps over the "#"
    EXPECT_TRUE(compile_plain_number_output(0, "", 10)) << text;
}

constexpr std::uint8_t bv = 200;
constexpr std::uint16_t wv = 0xABCD;
constexpr std::uint32_t dv = 0x12345678;
constexpr std::uint8_t arb2 = 0x7F;
constexpr std::uint16_t arw1 = 0x8001;
constexpr std::uint32_t ard3 = 0xDEADBEEF;
const std::uint32_t fv = std::bit_cast<std::uint32_t>(1.5f);

struct Case {
    const char* item;
    Sent expected;
};

// The C++ reference of every row: the value at the routine's width, a sign applied at it.
const std::vector<Case> cases = {
    // The count: none is 0, then as written; HEX reads one character, the others two.
    {"DEC BV", {"__out__dec8", bv, 0}},
    {"DEC3 BV", {"__out__dec8", bv, 3}},
    {"#BV", {"__out__dec8", bv, 0}},
    {"HEX10 WV", {"__out__hex16", wv, 1}},
    {"HEX8 WV", {"__out__hex16", wv, 8}},
    {"BIN32 DV", {"__out__bin32", dv, 32}},
    {"BIN256 DV", {"__out__bin32", dv, 25}},
    {"DEC10 DV", {"__out__dec32", dv, 10}},
    {"DEC $FF", {"__out__dec8", 0xFF, 0}},
    // Constants choose the width.
    {"DEC 255", {"__out__dec8", 255, 0}},
    {"DEC 256", {"__out__dec16", 256, 0}},
    {"DEC 65535", {"__out__dec16", 65535, 0}},
    {"DEC 65536", {"__out__dec32", 65536, 0}},
    {"DEC -5", {"__out__dec8", 0xFB, 0}},
    {"SDEC -5", {"__out__sdec8", 0xFB, 0}},
    {"HEX ~256", {"__out__hex16", 0xFEFF, 0}},
    {"SDEC2 -65536", {"__out__sdec32", 0xFFFF0000u, 2}},
    // Variables, with and without a sign.
    {"DEC -BV", {"__out__dec8", static_cast<std::uint8_t>(-bv), 0}},
    {"HEX2 ~BV", {"__out__hex8", static_cast<std::uint8_t>(~bv), 2}},
    {"DEC BT", {"__out__dec8", 1, 0}},
    {"SDEC -BT", {"__out__sdec8", 0xFF, 0}},
    {"BIN ~BT", {"__out__bin8", 0xFE, 0}},
    {"DEC WV", {"__out__dec16", wv, 0}},
    {"DEC -WV", {"__out__dec16", static_cast<std::uint16_t>(-wv), 0}},
    {"SDEC -WV", {"__out__sdec16", static_cast<std::uint16_t>(-wv), 0}},
    {"SHEX4 ~WV", {"__out__shex16", static_cast<std::uint16_t>(~wv), 4}},
    {"SDEC -DV", {"__out__sdec32", 0u - dv, 0}},
    {"HEX ~DV", {"__out__hex32", ~dv, 0}},
    // Elements.
    {"DEC ARB[2]", {"__out__dec8", arb2, 0}},
    {"HEX -ARB[2]", {"__out__hex8", static_cast<std::uint8_t>(-arb2), 0}},
    {"DEC ARW[1]", {"__out__dec16", arw1, 0}},
    {"SBIN16 ~ARW[1]", {"__out__sbin16", static_cast<std::uint16_t>(~arw1), 16}},
    {"DEC ARD[3]", {"__out__dec32", ard3, 0}},
    {"SHEX -ARD[3]", {"__out__shex32", 0u - ard3, 0}},
    // Expressions: the sign is the expression's own.
    {"DEC BV + 1", {"__out__dec16", bv + 1u, 0}},
    {"DEC -WV + 1", {"__out__dec16", static_cast<std::uint16_t>(-wv + 1), 0}},
    {"SDEC7 DV + 1", {"__out__sdec32", dv + 1, 7}},
    {"HEX DV - WV", {"__out__hex32", dv - wv, 0}},
    // A float's bit pattern under HEX and BIN.
    {"HEX FV", {"__out__hex32", fv, 0}},
    {"HEX 1.5", {"__out__hex32", fv, 0}},
    {"SHEX -1.5", {"__out__shex32", fv ^ 0x80000000u, 0}},
    {"BIN ~1.5", {"__out__bin32", ~fv, 0}},
    {"HEX -FV", {"__out__hex32", fv ^ 0x80000000u, 0}},
    // An integer built-in: the count chooses the width, a sign is applied at it.
    {"DEC ABS(ARB[2])", {"__out__dec16", arb2, 0}},
    {"DEC2 ABS(ARB[2])", {"__out__dec8", arb2, 2}},
    {"DEC6 ABS(ARB[2])", {"__out__dec32", arb2, 6}},
    {"HEX -ABS(ARB[2])", {"__out__hex16", static_cast<std::uint16_t>(-arb2), 0}},
    {"BIN20 ~ABS(ARB[2])", {"__out__bin32", ~std::uint32_t{arb2}, 20}},
};

TEST(NumberOutputItems, EachOperandKindReachesItsRoutineAtItsWidth) {
    const std::vector<Fixture_variable> variables = {
        {"BV", type_byte, 0x900},
        {"BT", type_bit, 0x901},
        {"WV", type_word, 0x902},
        {"DV", type_dword, 0x904},
        {"ARB", type_byte_array, 0x908, false, 4},
        {"ARW", type_word_array, 0x90C, false, 4},
        {"ARD", type_dword_array, 0x914, false, 4},
        {"FV", type_float, 0x924},
    };
    Generated_program p(
        variables,
        [] {
            for (const Case& c : cases) compile_item(c.item);
        },
        number_routines());
    sent.clear();
    p.run({{"BV", bv},
           {"BT", 1},
           {"WV", wv},
           {"DV", dv},
           {"ARB_2", arb2},
           {"ARW_1", arw1},
           {"ARD_3", ard3},
           {"FV", fv}});
    ASSERT_EQ(sent.size(), cases.size()) << ::testing::PrintToString(sent);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(sent[i], cases[i].expected) << cases[i].item;
}

} // namespace

namespace {

class NumberItemText : public Block_program {
  protected:
    static Lines head() {
        return {"    Dim S As String * 30",
                "    Dim WV As Word",
                "    Dim DV As Dword",
                "    Dim FV As Float",
                "    Dim XV As Double",
                "GetB Macro \\ Byte",
                "    Return_Byte WV",
                "Endm",
                "GetW Macro \\ Word",
                "    Return_Word WV",
                "Endm",
                "GetD Macro \\ Dword",
                "    Return_Dword DV",
                "Endm",
                "GetS Macro \\ String",
                "Endm",
                "GetF Macro \\ Float",
                "    Return_Float FV",
                "Endm",
                "GetX Macro \\ Double",
                "Endm",
                "GetL Macro \\ Label",
                "Endm",
                "Proc Twice(A As Word), Word",
                "    Result = A + A",
                "EndProc",
                "Proc Nothing(A As Word)",
                "EndProc",
                "Here:"};
    }
    // The lines of the statement, an assignment to S (the only one in its program).
    Lines statement(const std::string& s) {
        for (const auto& [marker, lines] : sections(code(joined(head(), {"    " + s, "    Stop"}))))
            if (marker.starts_with("; s = ")) return lines;
        return {};
    }
};

// Whether wanted appears in lines in its order, other lines between.
bool in_order(const Lines& lines, const Lines& wanted) {
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

// The forms the routine stand-ins cannot run alone (macros, procedures, labels, the
// floating-point routines): their value and count reach the registers before the call.
TEST_F(NumberItemText, MacroProcedureLabelAndFloatForms) {
    const struct {
        const char* statement;
        Lines wanted;
    } cases[] = {
        // A sign before a macro is applied to its result at its width.
        {"S = STR$(DEC -{GetB})", {"getb", "neg.b w0,w0", "clr.b wreg8", "call __out__dec8"}},
        {"S = STR$(HEX4 ~{GetW})", {"getw", "com.w w2,w2", "mov.b #4,w8", "call __out__hex16"}},
        {"S = STR$(SHEX -{GetD})",
         {"getd", "subr.w w2,#0,w2", "subbr.w w3,#0,w3", "clr.b wreg8", "call __out__shex32"}},
        {"S = STR$(SDEC {GetD})", {"getd", "clr.b wreg8", "call __out__sdec32"}},
        {"S = STR$(HEX {GetF})", {"getf", "clr.b wreg8", "call __out__hex32"}},
        {"S = STR$(DEC Twice(3))",
         {"call twice", "clr.b wreg8", "mov.w twice_result,w2", "call __out__dec16"}},
        {"S = STR$(HEX Here)",
         {"clr.b wreg8", "mov.w #tbloffset(here),w2", "mov.w #tblpage(here),w3",
          "call __out__hex32"}},
        {"S = STR$(HEX -Here)",
         {"mov.w #tblpage(here),w3", "subr.w w2,#0,w2", "subbr.w w3,#0,w3", "call __out__hex32"}},
        // A float in decimal: three places without a count, after the value.
        {"S = STR$(DEC FV)", {"mov.w fv,w2", "call __out__float"}},
        {"S = STR$(DEC2 -FV)", {"btg.w w3,#15", "call __out__float"}},
        {"S = STR$(SDEC XV)", {"call __out__double"}},
    };
    for (const auto& c : cases) {
        const Lines got = statement(c.statement);
        EXPECT_TRUE(in_order(got, c.wanted))
            << c.statement << ": " << ::testing::PrintToString(got);
    }
}

TEST_F(NumberItemText, RefusedItems) {
    expect_refused_in_two_programs(
        head(),
        {
            {"S = STR$(HEX0 WV)", "Invalid Hex modifier"},
            {"S = STR$(HEX9 WV)", "Invalid Hex modifier"},
            {"S = STR$(SHEX0 WV)", "Invalid SHex modifier"},
            {"S = STR$(BIN33 WV)", "Invalid Bin modifier"},
            {"S = STR$(SBIN0 WV)", "Invalid Sbin modifier"},
            {"S = STR$(DEC11 WV)", "Invalid Dec modifier"},
            {"S = STR$(SDEC0 WV)", "Invalid Sdec modifier"},
            {"S = STR$(DEC GetW)", "GETW Macro must be wrapped in curly braces at this Position"},
            {"S = STR$(DEC {GetS})",
             "Macro call GETS cannot return a String type variable at this Position"},
            {"S = STR$(DEC {GetW)", "Curly end brace missing from macro call"},
            {"S = STR$(DEC Nothing(1))", "Procedure NOTHING has no return value"},
            {"S = STR$(DEC S)", "S is an unsupported variable type/value at this position"},
            {"S = STR$(DEC \"ab\")", "A Quoted character string is not supported at this position"},
            {"S = STR$(DEC ~FV)", "Cannot complement a Float type value or variable"},
            {"S = STR$(DEC ~1.5)", "Cannot complement a Float type value or variable"},
            {"S = STR$(HEX XV)", "Cannot output a Double variable as Hex"},
            {"S = STR$(BIN XV)", "Cannot output a Double variable as Bin"},
            {"S = STR$(HEX {GetX})", "Cannot output a Double variable as Hex"},
            // A macro whose result no routine takes.
            {"S = STR$(DEC {GetL})", "GETL is an unsupported variable type/value at this position"},
            {"S = STR$(SBIN {GetX})",
             "Double is an unsupported variable type/value at this position"},
            {"S = STR$(DEC Goto)",
             "'GOTO' is a Protected Keyword used by the compiler or assembler, and cannot be used "
             "at this position"},
        });
}

} // namespace

namespace {

// The items met by a command of their own (not STR$, which reads the modifier word itself).
TEST(NumberOutputItems, CountAfterADollarAndA64BitOperandAreRefused) {
    const struct {
        const char* item;
        const char* message;
    } cases[] = {
        // "$" after the word starts a count that has no digit: a count of 0.
        {"DEC$FF", "Invalid Dec modifier"},
        {"HEX QQ", "QQ is an unsupported variable type/value at this position"},
        {"SDEC -QQ", "QQ is an unsupported variable type/value at this position"},
    };
    for (const auto& c : cases) {
        bool result = true;
        const Statement_outcome o = run_statement(c.item, 0, [&] {
            if (!symbol_exists("QQ")) {
                const int pass = current_pass;
                current_pass = 1;
                add_test_variable("QQ", type_qword, 0x990);
                current_pass = pass;
            }
            const std::string text = c.item;
            result = text.starts_with("SDEC")  ? compile_sdec_modifier(0, "", 10)
                     : text.starts_with("HEX") ? compile_hex_modifier(0, "", 10)
                                               : compile_dec_modifier(0, "", 10);
        });
        EXPECT_FALSE(result) << c.item;
        ASSERT_EQ(o.messages.size(), 1u) << c.item << ::testing::PrintToString(o.messages);
        EXPECT_NE(o.messages[0].find(c.message), std::string::npos) << o.messages[0];
        EXPECT_FALSE(o.has_line("    call __out__hex32")) << c.item;
    }
}

} // namespace

namespace {

// The code of a command's items: the selector loaded before the first one only, and the
// time-out jump after each routine call.
TEST(NumberOutputItems, SelectorOnceAndTheTimeOutJump) {
    const Statement_outcome o = run_statement("DEC BB1, HEX10 WW1", 0, [] {
        mode_variable_loaded = 0;
        emit_output_mode_load(14);
        compile_dec_modifier(1, "TIMED_OUT", 14);
        skip_blanks();
        ++scan_pos; // the list's comma
        skip_blanks();
        emit_output_mode_load(14);
        compile_hex_modifier(1, "TIMED_OUT", 14);
    });
    const Lines wanted = {"mov.w #16384,w0",   "mov.w w0,__osm",
                          "clr.b wreg8",       "mov.b bb1,wreg",
                          "call __out__dec8",  "nop;__use__tgoto 0,sr,0,timed_out",
                          "mov.b #1,w8",       "mov.w ww1,w2",
                          "call __out__hex16", "nop;__use__tgoto 0,sr,0,timed_out"};
    Lines got;
    for (const std::string& line : o.lines)
        if (line.starts_with("    ")) got.push_back(line.substr(4));
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(o.messages.empty()) << ::testing::PrintToString(o.messages);
}

} // namespace
