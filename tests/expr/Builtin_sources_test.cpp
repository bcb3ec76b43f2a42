// The built-in source switch: its table, the handler each keyword reaches, the arguments each
// kind of handler receives, the caller's state it keeps across a handler, and the statements
// that reach it.

#include "compiler/expr/Builtin_sources.h"

#include "compiler/assign/Pointer_reads.h"
#include "compiler/board/Touch_screen.h"
#include "compiler/builtins/Address_and_size.h"
#include "compiler/builtins/Code_reads.h"
#include "compiler/builtins/Float_functions.h"
#include "compiler/builtins/Indexed_table_reads.h"
#include "compiler/builtins/Integer_functions.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/builtins/Val_and_abs.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/shell/State_creation.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The tables' rows are handed in with the compile state.
class BuiltinSources : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
};

const Builtin_source_row* row_of(int code) {
    for (const Builtin_source_row& row : builtin_source_table())
        if (row.codes.contains(code)) return &row;
    return nullptr;
}

TEST_F(BuiltinSources, TableRowsInOrderEachCodeOnce) {
    const auto table = builtin_source_table();
    ASSERT_EQ(table.size(), 104u);
    EXPECT_TRUE(table.front().codes.contains(keyword::touch_active));
    EXPECT_TRUE(table.back().codes.contains(keyword::keyboard_in));

    std::set<int> codes;
    for (const Builtin_source_row& row : table)
        for (std::size_t i = 0; i < row.codes.count; ++i)
            EXPECT_TRUE(codes.insert(row.codes.values[i]).second) << row.codes.values[i];
    EXPECT_EQ(codes.size(), 107u);

    struct Case {
        int code;
        Source_handler handler;
        std::optional<std::uint8_t> mode;
        bool takes_signed;
        int width;
    };
    const Case cases[] = {
        {keyword::touch_hotspot, compile_touch_hotspot, std::nullopt, true, 0},
        {keyword::ptr16, compile_pointer_read, std::nullopt, false, 16},
        {keyword::cptr64, compile_code_pointer_read, std::nullopt, false, 64},
        {keyword::varptr, compile_addressof, std::nullopt, false, 0},
        {keyword::psv_addressof, compile_psv_addressof, std::nullopt, false, 0},
        {keyword::dabs, compile_abs, 0, true, 0},
        {keyword::dsin, compile_dsin, 0, true, 0},
        {keyword::pow, compile_pow, 0, true, 0},
        {keyword::lread, compile_cread, 0, false, 0},
        {keyword::creadf, compile_cread_typed, std::nullopt, true, 32},
        {keyword::lreadf, compile_cread_typed, std::nullopt, true, 32},
        {keyword::lookupl, compile_lookupl, 1, true, 0},
    };
    for (const Case& c : cases) {
        const Builtin_source_row* row = row_of(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_TRUE(row->handler == c.handler) << c.code;
        EXPECT_EQ(row->mode, c.mode) << c.code;
        EXPECT_EQ(row->takes_signed, c.takes_signed) << c.code;
        EXPECT_EQ(row->width, c.width) << c.code;
    }
}

// The columns say how the leading bytes are filled, so they must fit the handler's list.
TEST_F(BuiltinSources, EveryRowsColumnsFitItsHandler) {
    for (const Builtin_source_row& row : builtin_source_table()) {
        const int code = row.codes.values[0];
        if (std::holds_alternative<Plain_source_handler>(row.handler)) {
            EXPECT_FALSE(row.mode || row.takes_signed) << code;
        } else if (std::holds_alternative<Pair_source_handler>(row.handler)) {
            EXPECT_NE(row.mode.has_value(), row.takes_signed) << code;
        } else if (std::holds_alternative<Signed_source_handler>(row.handler)) {
            EXPECT_TRUE(row.mode.has_value()) << code;
            EXPECT_TRUE(row.takes_signed) << code;
        } else {
            EXPECT_FALSE(row.mode) << code;
            EXPECT_EQ(row.takes_signed,
                      std::holds_alternative<Signed_width_source_handler>(row.handler))
                << code;
            EXPECT_TRUE(row.width == 8 || row.width == 16 || row.width == 32 || row.width == 64)
                << code;
        }
        EXPECT_TRUE(std::holds_alternative<Width_source_handler>(row.handler) ||
                    std::holds_alternative<Signed_width_source_handler>(row.handler) ||
                    row.width == 0)
            << code;
    }
}

// "<keyword>(WW1)" handed to the switch (a table read: "<keyword> LBL[1]"): it answers true
// and the keyword's handler ran.
TEST_F(BuiltinSources, EachSpellingReachesItsHandler) {
    struct Case {
        const char* word;
        const char* handler;
        const char* argument = "(WW1)";
    };
    const Case cases[] = {
        {"TOUCH_HOTSPOT", "compile_touch_hotspot", "(WW1, 1, 2, 3)"},
        {"TOUCH_HOTSPOTTABLE", "compile_touch_hotspottable"},
        {"PTR8", "compile_pointer_read"},
        {"CPTR32", "compile_code_pointer_read"},
        {"LEN", "compile_len_function"},
        {"ADDRESSOF", "compile_addressof"},
        {"VARPTR", "compile_addressof"},
        {"PSV_ADDRESSOF", "compile_psv_addressof", "(LBL)"},
        {"SIZEOF", "compile_sizeof"},
        {"ABS", "compile_abs"},
        {"FABS", "compile_abs"},
        {"DABS", "compile_abs"},
        {"DATAN2", "compile_datan2", "(WW1, WW1)"},
        {"MODD", "compile_modd", "(WW1, XX1)"},
        {"CREADF", "compile_cread_typed", " LBL[1]"},
        {"LREAD64", "compile_cread_typed", " LBL[1]"},
        {"LOOKDOWNL", "compile_lookdownl", " WW1, [1]"},
        {"PULSIN", "compile_pulsin", " PORTB.0, 1"},
        {"PULSEIN", "compile_pulsin", " PORTB.0, 1"},
        {"COUNTER", "compile_counter", " PORTB.0, 1"},
        {"COUNT", "compile_counter", " PORTB.0, 1"},
        {"RCIN", "compile_rcin", " PORTB.0, 1"},
        {"RCTIME", "compile_rcin", " PORTB.0, 1"},
        {"KEYBOARD_IN", "compile_keyboard_in"},
    };
    for (const Case& c : cases) {
        const std::string word = c.word;
        std::vector<bool> answers;
        const std::string argument = c.argument;
        // A word named PORTB stands in for the port the pulse measurements take.
        const Statement_outcome o = run_statement(
            word + argument, 0,
            [&] { answers.push_back(compile_function_assignment(word, 1, type_word, "WW1", 0)); },
            {"Dim PORTB As Word"});
        // The touch functions, the pointer reads, the table reads, LEN, ABS, LOOKDOWNL, the maths
        // functions, the pulse measurements and the address and size functions are built: they
        // read their argument too.
        // The other handlers are placeholders that leave the line after the name.
        const std::string handler = c.handler;
        const bool built =
            handler == "compile_touch_hotspot" || handler == "compile_touch_hotspottable" ||
            handler == "compile_pointer_read" || handler == "compile_code_pointer_read" ||
            handler == "compile_cread_typed" || handler == "compile_len_function" ||
            handler == "compile_addressof" || handler == "compile_psv_addressof" ||
            handler == "compile_sizeof" || handler == "compile_abs" ||
            handler == "compile_lookdownl" || handler == "compile_datan2" ||
            handler == "compile_modd" || handler == "compile_keyboard_in" ||
            handler == "compile_pulsin" || handler == "compile_counter" ||
            handler == "compile_rcin";
        EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
        EXPECT_EQ(o.unbuilt, built ? std::vector<std::string>{} : std::vector<std::string>{handler})
            << word;
        EXPECT_EQ(o.messages, std::vector<std::string>{}) << word;
        // KEYBOARD_IN is the whole call: nothing after its name is read.
        const bool reads_argument = built && handler != "compile_keyboard_in";
        const int end = static_cast<int>(word.size() + (reads_argument ? argument.size() : 0));
        EXPECT_EQ(o.end_columns, std::vector<int>(4, end)) << word;
    }
}

// The converter's two spellings, DIV32 and the graphic LCD reads reach their compilers, which
// refuse them on a device without a converter, always, and without a graphic LCD.
TEST_F(BuiltinSources, DeviceValueFormsReachTheirCompilers) {
    const std::pair<std::string, std::string> cases[] = {
        {"ADIN", "No ADC on this microcontroller"},
        {"ADCIN", "No ADC on this microcontroller"},
        {"DIV32", "Div32 not supported, and not required, with Korvex24"},
        {"PIXEL", "Graphic LCD not Declared"},
        {"LCDREAD", "Graphic LCD not Declared"},
    };
    for (const auto& c : cases) {
        const std::string& word = c.first;
        const std::string& message = c.second;
        std::vector<bool> answers;
        const Statement_outcome o = run_statement(word + " 1", 0, [&] {
            answers.push_back(compile_function_assignment(word, 1, type_word, "WW1", 0));
        });
        EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        ASSERT_EQ(o.messages.size(), 1u) << word;
        EXPECT_NE(o.messages[0].find(message), std::string::npos) << o.messages[0];
    }
}

// Both spellings of the 1-wire value form reach its compiler, which reads the pin and refuses
// a word variable as one.
TEST_F(BuiltinSources, OneWireValueFormsReadTheirPin) {
    for (const std::string word : {"OREAD", "OWIN"}) {
        std::vector<bool> answers;
        const Statement_outcome o = run_statement(word + " WW1, 0", 0, [&] {
            answers.push_back(compile_function_assignment(word, 1, type_word, "WW1", 0));
        });
        EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        ASSERT_EQ(o.messages.size(), 1u) << word;
        EXPECT_NE(o.messages[0].find("Must be a port.bit combination"), std::string::npos)
            << o.messages[0];
    }
}

// Both spellings of the shift value form read the pins, the mode and the bracketed count.
TEST_F(BuiltinSources, ShiftInValueFormsReadTheirArguments) {
    const std::string arguments = " WW1, WW1, MSBPOST_H, [12]";
    for (const std::string word : {"SHIN", "SHIFTIN"}) {
        std::vector<bool> answers;
        const Statement_outcome o = run_statement(word + arguments, 0, [&] {
            answers.push_back(compile_function_assignment(word, 1, type_word, "WW1", 0));
        });
        EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        EXPECT_EQ(o.messages, std::vector<std::string>{}) << word;
        EXPECT_EQ(o.end_columns,
                  std::vector<int>(4, static_cast<int>(word.size() + arguments.size())))
            << word;
    }
}

// The serial input value forms take no argument: they stop after the name (or its brace
// group), and a UART form on a device without that UART says so.
TEST_F(BuiltinSources, SerialInputFormsStopAfterTheirName) {
    struct Case {
        const char* word;
        const char* message;
    };
    const Case cases[] = {
        {"RSIN", ""},
        {"DEBUGIN", ""},
        {"INRESERVE3", ""},
        {"HRSIN", "Microcontroller does not contain a USART"},
        {"HRSIN1", "Microcontroller does not contain a USART"},
        {"HRSIN4", "No 4th USART on this microcontroller"},
    };
    for (const Case& c : cases) {
        const std::string word = c.word;
        std::vector<bool> answers;
        const Statement_outcome o = run_statement(word, 0, [&] {
            answers.push_back(compile_function_assignment(word, 1, type_word, "WW1", 0));
        });
        EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        const std::string message = c.message;
        if (message.empty()) {
            EXPECT_EQ(o.messages, std::vector<std::string>{}) << word;
            EXPECT_EQ(o.end_columns, std::vector<int>(4, static_cast<int>(word.size()))) << word;
        } else {
            ASSERT_EQ(o.messages.size(), 1u) << word;
            EXPECT_NE(o.messages[0].find(message), std::string::npos) << o.messages[0];
        }
    }
}

// CREAD and LREAD take their address without a bracket; the destination's type picks the read.
TEST_F(BuiltinSources, CreadAndLreadReadIntoTheDestination) {
    for (const std::string word : {"CREAD", "LREAD"}) {
        for (const Type_code type : {type_byte, type_word}) {
            std::vector<bool> answers;
            const Statement_outcome o = run_statement(word + " WW1", 0, [&] {
                answers.push_back(compile_function_source(word, type, "WW2", 0));
            });
            EXPECT_EQ(answers, std::vector<bool>(4, true)) << word;
            EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
            EXPECT_EQ(o.messages, std::vector<std::string>{}) << word;
            EXPECT_EQ(o.end_columns, std::vector<int>(4, static_cast<int>(word.size()) + 4))
                << word;
            EXPECT_TRUE(
                o.has_line(type == type_byte ? "    tblrdl.b [w0],w0" : "    tblrdl.w [w0],w0"))
                << word;
        }
    }
}

TEST_F(BuiltinSources, ANameNoRowServesIsFalseAndConsumedWithItsBlanks) {
    for (const std::string word : {"NOTAFUNCTION", "TOGGLE", "HIGH"}) {
        std::vector<bool> answers;
        const Statement_outcome o = run_statement(word + "   (WW1)", 0, [&] {
            answers.push_back(compile_function_source(word, type_byte, "WREG0", 0));
        });
        EXPECT_EQ(answers, std::vector<bool>(4, false)) << word;
        EXPECT_EQ(o.unbuilt, std::vector<std::string>{}) << word;
        EXPECT_EQ(o.messages, std::vector<std::string>{}) << word;
        EXPECT_EQ(o.end_columns, std::vector<int>(4, static_cast<int>(word.size()) + 3)) << word;
    }
}

// What the recording handlers below were called with.
struct Call {
    std::vector<int> bytes; // the leading arguments, a width among them
    int type = -1;
    std::string name;
    std::int32_t bit = -1;
    bool operator==(const Call&) const = default;
};
Call seen;

void plain_spy(std::uint8_t type, const std::string& name, std::int32_t bit) {
    seen = {{}, type, name, bit};
}
void pair_spy(std::uint8_t a, std::uint8_t b, const std::string& name, std::int32_t bit) {
    seen = {{a, b}, -1, name, bit};
}
void signed_spy(std::uint8_t mode, std::uint8_t is_signed, std::uint8_t type,
                const std::string& name, std::int32_t bit) {
    seen = {{mode, is_signed}, type, name, bit};
}
void width_spy(std::uint8_t window, int width, Type_code type, const std::string& name,
               std::int32_t bit) {
    seen = {{window, width}, type, name, bit};
}

TEST_F(BuiltinSources, TheColumnsLayOutTheHandlersArguments) {
    struct Case {
        const char* what;
        Builtin_source_row row;
        std::uint8_t dest_signed;
        Call expected;
    };
    const Case cases[] = {
        {"plain", {keyword::inkey, plain_spy, std::nullopt, false, 0}, 1, {{}, 1, "WW1", 3}},
        {"mode 1 before the type",
         {keyword::lookup, pair_spy, 1, false, 0},
         1,
         {{1, type_word}, -1, "WW1", 3}},
        {"mode 0 before the type",
         {keyword::val, pair_spy, 0, false, 0},
         1,
         {{0, type_word}, -1, "WW1", 3}},
        {"signed flag after the type",
         {keyword::touch_read, pair_spy, std::nullopt, true, 0},
         1,
         {{type_word, 1}, -1, "WW1", 3}},
        {"unsigned destination",
         {keyword::touch_read, pair_spy, std::nullopt, true, 0},
         0,
         {{type_word, 0}, -1, "WW1", 3}},
        {"mode, signed flag, type",
         {keyword::sin, signed_spy, 0, true, 0},
         1,
         {{0, 1}, 1, "WW1", 3}},
        {"width", {keyword::ptr32, width_spy, std::nullopt, false, 32}, 1, {{0, 32}, 1, "WW1", 3}},
    };
    for (const Case& c : cases) {
        seen = {};
        call_builtin_source(c.row, c.dest_signed, type_word, "WW1", 3);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

// A handler that parses operands of its own leaves the caller's findings changed; it also
// shows where the scan stood when it began, and reads its argument list.
char first_seen = '\0';
void clobbering_handler(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    first_seen = line_upper[static_cast<std::size_t>(scan_pos)];
    array_index_operand.kind = index_constant;
    scan_pos = static_cast<int>(line_upper.find(')')) + 1;
}

TEST_F(BuiltinSources, TheCallersStateIsBackAfterTheHandler) {
    const Builtin_source_row rows[] = {{keyword::sin, clobbering_handler, 0, false, 0}};
    std::vector<bool> kept;
    const Statement_outcome o = run_statement("SIN(FF1)  + 1", 0, [&] {
        array_index_operand.kind = index_byte;
        first_seen = '\0';
        const bool answer = compile_function_from_table(rows, "SIN", 0, type_word, "WREG0", 0);
        kept.push_back(answer && first_seen == '(' && array_index_operand.kind == index_byte);
    });
    EXPECT_EQ(kept, std::vector<bool>(4, true));
    // After the function's text and the blanks that follow it.
    EXPECT_EQ(o.end_columns, std::vector<int>(4, 10));
}

// Whole programs: the assignment and a procedure argument hand a built-in to the switch, for a
// plain variable and for an array element, which is stored after the read has stepped its
// own pointer.
TEST(BuiltinSourceRoads, AssignmentAndProcedureArgumentRunTheHandler) {
    const Program_run run({
        "    Dim X As Word",
        "    Dim X2 As Word",
        "    Dim Seen As Word",
        "    Dim Pv As Word",
        "    Dim B[4] As Word",
        "    Dim I As Byte",
        "    Dim Src[3] As Word",
        "Proc Take(A As Word)",
        "    Seen = A",
        "EndProc",
        "    Src[0] = 111 : Src[1] = 222 : Src[2] = 333",
        "    @ mov #Src, w0",
        "    @ mov w0, Pv",
        "    X = PTR16(Pv)",
        "    I = 2",
        "    B[I] = PTR16(Pv++)",
        "    B[3] = PTR16(Pv)",
        "    Take(PTR16(Pv++))",
        "    X2 = PTR16(Pv)",
    });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("X"), 111u);
    const std::uint32_t b = run.address("B");
    const auto element = [&](std::uint32_t i) {
        return run.ram(b + 2 * i) | static_cast<std::uint32_t>(run.ram(b + 2 * i + 1)) << 8;
    };
    EXPECT_EQ(element(0), 0u);
    EXPECT_EQ(element(1), 0u);
    EXPECT_EQ(element(2), 111u);
    EXPECT_EQ(element(3), 222u);
    EXPECT_EQ(run.word("SEEN"), 222u);
    EXPECT_EQ(run.word("X2"), 333u);
    EXPECT_EQ(run.word("PV"), run.address("SRC") + 4);
}

} // namespace
