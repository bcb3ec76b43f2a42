/*
 * Compiles short DIM programs for arrays and strings and compares the symbol records, messages,
 * addresses and assembler text they leave with expected values. Most tests hand their lines to
 * compile_dims, which loads them, resets the declaration state, runs an optional setup hook and
 * then goes through passes 1 to 4. In a pass, a line goes to dim_current_line, which stands in for
 * the DIM parser: it finds the name, sets scan_pos and calls the declarer. Results travel through
 * globals such as symbol_table, message_list and declared_array_length, so a test has to check
 * them before its next compile. Tests that need something between the passes, or a declaration as
 * a parameter, drive run_pass or a declarer themselves.
 */
#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Array_declarations.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_arranger.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Declarer = bool (*)(std::uint8_t, const std::string&, const std::string&);

// The signed and unsigned words of a width share one declarer, so the declarer itself has to read
// the sign from the line. An unknown or missing type word gives nullptr, and dim_current_line
// calls what it gets, so a line with a broken head must be compiled with a forced declarer.
Declarer declarer_for(const std::string& type_word) {
    if (type_word == "BYTE" || type_word == "SBYTE") return dim_byte_array;
    if (type_word == "WORD" || type_word == "SWORD") return dim_word_array;
    if (type_word == "DWORD" || type_word == "SDWORD") return dim_dword_array;
    if (type_word == "FLOAT") return dim_float_array;
    if (type_word == "DOUBLE") return dim_double_array;
    return nullptr;
}

// What the DIM parser does around a declarer on the current line "DIM <name>...": the name
// read (a one-letter name with its "_"), scan_pos back on the "[" or just after STRING, and
// the statement-end test afterwards (after a string only when it was accepted).
bool dim_current_line(Declarer forced) {
    // The name starts after the four characters of "DIM " and ends at the first "[" or blank. In
    // "DIM Tab[2] AS BYTE" name_end is 7 and the name is "TAB"; the same cut from line_as_written
    // keeps "Tab" for the messages and the declared names.
    const std::size_t name_start = 4;
    const std::size_t name_end = line_upper.find_first_of("[ ", name_start);
    std::string name = line_upper.substr(name_start, name_end - name_start);
    std::string written = line_as_written.substr(name_start, name_end - name_start);
    if (name.size() == 1) {
        name = "_" + name;
        written = "_" + written;
    }
    // The character that ended the name decides the kind: "[" means an array, a blank means a
    // string. A line without a bracket must therefore contain STRING.
    const bool is_array = line_upper[name_end] == '[';
    if (!is_array) {
        // In "DIM Msg AS STRING * 1" the word STRING starts at 11, so scanning resumes at 17, in
        // front of the length.
        scan_pos = static_cast<int>(line_upper.find("STRING") + 6);
        const bool accepted = dim_string_variable(0, name, written);
        if (accepted) check_statement_end();
        return accepted;
    }
    // In "DIM Tab[2] AS BYTE" the "] AS " is found at 9 and the type word starts 5 further on, at
    // 14. A head without "] AS " leaves the type word empty. When no blank follows the type word,
    // the count is huge and substr simply takes the rest of the line.
    const std::size_t as = line_upper.find("] AS ");
    const std::size_t type_start = as == std::string::npos ? as : as + 5;
    const std::string type_word =
        as == std::string::npos
            ? std::string()
            : line_upper.substr(type_start, line_upper.find(' ', type_start) - type_start);
    // A forced declarer wins over the type word, so a test can give "AS WORD" to the byte declarer
    // and see it refuse the type.
    Declarer declarer = forced ? forced : declarer_for(type_word);
    // The declarer parses the length itself, so it has to start on the "[" and not behind it.
    scan_pos = static_cast<int>(name_end);
    const bool accepted = declarer(0, name, written);
    // The double declarer is expected to leave its text unread, as the direct call of
    // declare_double_array further down shows with scan_pos. The end test would find "[4] AS
    // DOUBLE" still there and list a second message.
    if (declarer != dim_double_array) check_statement_end();
    return accepted;
}

// Rows are passes and columns are lines: results[0][0] is the first line in pass 1. One line
// accepted throughout compares equal to four rows of {true}.
struct Dim_run {
    std::vector<std::vector<bool>> results; // per pass, per line
};

// The lines through all four passes; the device values are set after the fresh state.
Dim_run compile_dims(const std::vector<std::string>& lines, Declarer forced = nullptr,
                     const std::function<void()>& before = {}) {
    load_marked_lines(lines);
    reset_array_declarations_state();
    reset_variable_arranger_state();
    // The hook runs once, before pass 1, so what it sets has to last through the four passes. It
    // must stay behind the resets: reset_array_declarations_state puts declared_array_length to 0,
    // which would wipe the 7 that the string test sets here. An empty std::function tests as false
    // and is skipped.
    if (before) before();
    Dim_run run;
    for (int pass = 1; pass <= 4; ++pass) {
        // The row is added before the pass starts, because the callback appends to results.back().
        run.results.emplace_back();
        run_pass(pass, [&] { run.results.back().push_back(dim_current_line(forced)); });
    }
    return run;
}

// The message texts between "*** " and "! ***".
std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const std::string& line : message_list) {
        const std::size_t start = line.find("*** ");
        const std::size_t end = line.rfind("! ***");
        // A line without both markers is returned whole, so an unexpected format shows up in the
        // failed comparison instead of vanishing. The end marker is searched from the right, and
        // the 4 is the length of "*** ".
        texts.push_back(start == std::string::npos || end == std::string::npos
                            ? line
                            : line.substr(start + 4, end - start - 4));
    }
    return texts;
}

// The names keep the order of the table, so comparing them also catches an extra, missing or
// displaced record.
std::vector<std::string> record_names() {
    std::vector<std::string> names;
    for (const Symbol_record& r : symbol_table) names.push_back(r.name);
    return names;
}

// One line of an expected symbol table. The name is compared with both the name and the text of
// the record, which are the same upper-case word for the declarations checked this way.
struct Expected_record {
    const char* name;
    int type;
    int category;
    int aux;
    int address; // -1: not checked
};

// Compares the whole table with the expected records, position by position. It fits a table that
// holds a single declaration: a constant or variable added by a hook would change the size and the
// positions.
void expect_records(const std::vector<Expected_record>& expected, const std::string& context) {
    // The size check stops this helper before it could index past either list. ASSERT_EQ returns
    // from the helper alone, so the calling test goes on with its own checks.
    ASSERT_EQ(symbol_table.size(), expected.size()) << context;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Symbol_record& r = symbol_table[i];
        const Expected_record& e = expected[i];
        EXPECT_EQ(r.name, e.name) << context;
        EXPECT_EQ(r.text, e.name) << context;
        EXPECT_EQ(r.type, e.type) << context << " " << e.name;
        EXPECT_EQ(r.category, e.category) << context << " " << e.name;
        EXPECT_EQ(r.aux, e.aux) << context << " " << e.name;
        // Only the first record stands for what the user wrote; the byte parts and the elements
        // behind it are made by the declarer and must not carry the flag.
        EXPECT_EQ(r.user_declared, i == 0 ? 1 : 0) << context << " " << e.name;
        if (e.address >= 0) {
            EXPECT_EQ(r.address, e.address) << context << " " << e.name;
        }
    }
}

} // namespace

// The records of the whole array come first, one per byte of an element, then the same number for
// each element. Tab[2] AS WORD gives TAB and TABH, then TAB_0, TAB_0H, TAB_1 and TAB_1H: 2 + 2 * 2
// = 6. The length stands in aux of the first record and the others hold 0. A length of 0 is
// accepted and leaves the records of the whole without elements.
TEST(ArrayDeclarations, EachWidthMakesTheWholeItsPartsAndEveryElementByte) {
    struct Case {
        const char* line;
        // Expected in every record of the declaration, parts and elements included. FLOAT counts
        // as signed.
        int signed_flag;
        std::vector<Expected_record> records;
    };
    const std::vector<Case> cases = {
        {"DIM Tab[2] AS BYTE",
         0,
         {{"TAB", 20, 8, 2, -1}, {"TAB_0", 0, 16, 0, -1}, {"TAB_1", 0, 16, 0, -1}}},
        {"DIM Tab[1] AS SBYTE", 1, {{"TAB", 20, 8, 1, -1}, {"TAB_0", 0, 16, 0, -1}}},
        {"DIM Tab[2] AS WORD",
         0,
         {{"TAB", 21, 9, 2, -1},
          {"TABH", 21, 10, 0, -1},
          {"TAB_0", 1, 17, 0, -1},
          {"TAB_0H", 1, 17, 0, -1},
          {"TAB_1", 1, 17, 0, -1},
          {"TAB_1H", 1, 17, 0, -1}}},
        {"DIM Tab[1] AS SWORD",
         1,
         {{"TAB", 21, 9, 1, -1},
          {"TABH", 21, 10, 0, -1},
          {"TAB_0", 1, 17, 0, -1},
          {"TAB_0H", 1, 17, 0, -1}}},
        {"DIM Tab[1] AS DWORD",
         0,
         {{"TAB", 17, 11, 1, -1},
          {"TABH", 17, 12, 0, -1},
          {"TABHH", 17, 13, 0, -1},
          {"TABHHH", 17, 14, 0, -1},
          {"TAB_0", 4, 18, 0, -1},
          {"TAB_0H", 4, 18, 0, -1},
          {"TAB_0HH", 4, 18, 0, -1},
          {"TAB_0HHH", 4, 18, 0, -1}}},
        {"DIM Tab[1] AS SDWORD",
         1,
         {{"TAB", 17, 11, 1, -1},
          {"TABH", 17, 12, 0, -1},
          {"TABHH", 17, 13, 0, -1},
          {"TABHHH", 17, 14, 0, -1},
          {"TAB_0", 4, 18, 0, -1},
          {"TAB_0H", 4, 18, 0, -1},
          {"TAB_0HH", 4, 18, 0, -1},
          {"TAB_0HHH", 4, 18, 0, -1}}},
        {"DIM Tab[2] AS FLOAT",
         1,
         {{"TAB", 16, 73, 2, -1},
          {"TABH", 16, 74, 0, -1},
          {"TABHH", 16, 75, 0, -1},
          {"TABHHH", 16, 76, 0, -1},
          {"TAB_0", 22, 77, 0, -1},
          {"TAB_0H", 22, 77, 0, -1},
          {"TAB_0HH", 22, 77, 0, -1},
          {"TAB_0HHH", 22, 77, 0, -1},
          {"TAB_1", 22, 77, 0, -1},
          {"TAB_1H", 22, 77, 0, -1},
          {"TAB_1HH", 22, 77, 0, -1},
          {"TAB_1HHH", 22, 77, 0, -1}}},
        {"DIM Tab[0] AS WORD", 0, {{"TAB", 21, 9, 0, -1}, {"TABH", 21, 10, 0, -1}}},
    };
    for (const Case& c : cases) {
        const Dim_run run = compile_dims({c.line});
        // Calling front() here is fine although the list is normally empty: gtest evaluates the
        // streamed operands only when the check fails, and then there is a message to show.
        EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {true}))) << c.line;
        expect_records(c.records, c.line);
        for (const Symbol_record& r : symbol_table) {
            EXPECT_EQ(r.signed_flag, c.signed_flag) << c.line << " " << r.name;
            EXPECT_EQ(is_record_signed(r), c.signed_flag != 0) << c.line << " " << r.name;
            EXPECT_EQ(r.ram_kind, ram_normal) << c.line << " " << r.name;
        }
    }
}

// Calls the declarer directly with the arguments of a procedure parameter. The flags must reach
// the high bytes and the elements as well as the first record, since each of them can be looked up
// by its own name.
TEST(ArrayDeclarations, LocalAndByReferenceReachEveryRecordAndNamesKeepTheirCase) {
    scan_text("PROC P(Tab[2] AS WORD)", 1);
    reset_array_declarations_state();
    // Index 10 is the "[" in "PROC P(Tab[2] AS WORD)", the place where a declarer expects to
    // start.
    scan_pos = 10;
    EXPECT_TRUE(declare_word_array(1, "P_TAB", "P_Tab", 1, 1));
    ASSERT_EQ(symbol_table.size(), 6u);
    for (const Symbol_record& r : symbol_table) {
        EXPECT_EQ(r.local, 1) << r.name;
        EXPECT_EQ(r.by_ref, 1) << r.name;
    }
    EXPECT_EQ(declared_array_length, 2);
    // The lookup has to return the spelling itself: the stem keeps the user's case while the added
    // suffixes such as H and _0H are upper case.
    for (const char* name : {"P_Tab", "P_TabH", "P_Tab_0", "P_Tab_0H", "P_Tab_1", "P_Tab_1H"})
        EXPECT_TRUE(declared_names.find(name) && *declared_names.find(name) == name) << name;
}

TEST(ArrayDeclarations, LengthFromConstantsAndExpressions) {
    struct Case {
        const char* line;
        std::size_t records;
        int length;
    };
    // The length may be a constant, an expression, a hexadecimal number or a value with a
    // fraction. With N = 5 the second row is 5 * 2 + 1 = 11, $10 is 16, and 7.0 / 2 = 3.5 is cut
    // to 3, not rounded to 4. The record count is one for the whole plus one per byte.
    const std::vector<Case> cases = {
        {"DIM Tab[N] AS BYTE", 1 + 5, 5},
        {"DIM Tab[N * 2 + 1] AS BYTE", 1 + 11, 11},
        {"DIM Tab[$10] AS BYTE", 1 + 16, 16},
        {"DIM Tab[7.0 / 2] AS BYTE", 1 + 3, 3},
    };
    for (const Case& c : cases) {
        compile_dims({c.line}, nullptr, [] { add_test_constant("N", "5"); });
        EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        EXPECT_EQ(symbol_table.size(), 1 + c.records) << c.line; // N itself
        EXPECT_EQ(declared_array_length, c.length) << c.line;
    }
}

// Head errors: one message, in pass 1; nothing declared; refused in every pass.
TEST(ArrayDeclarations, HeadErrorsRefuseTheDeclaration) {
    const std::string not_constant =
        "Array length must be an integer constant or an integer constant expression";
    struct Case {
        const char* line;
        Declarer declarer;
        std::string message;
        // The value tells how far the head was read: 1 when the length itself was refused, 4 when
        // the length was taken and a later part of the head failed.
        int length; // declared_array_length afterwards
    };
    // The declarer is forced in each row because "[4 AS BYTE" and "[4] BYTE" contain no "] AS " to
    // take a type word from, and the last four rows need a declarer that does not match the type
    // written.
    const std::vector<Case> cases = {
        {"DIM Tab[Var] AS BYTE", dim_byte_array, not_constant, 1},
        {"DIM Tab[Var + 1] AS WORD", dim_word_array, not_constant, 1},
        {"DIM Tab[4 AS BYTE", dim_byte_array, "Square closing bracket ']' missing", 4},
        {"DIM Tab[4] BYTE", dim_byte_array, "Missing 'As' keyword", 4},
        {"DIM Tab[4] AS WORD", dim_byte_array, "Missing 'Byte' or 'SByte' identifier", 4},
        {"DIM Tab[4] AS BYTE", dim_word_array, "Missing 'Word' or 'SWord' identifier", 4},
        {"DIM Tab[4] AS FLOAT", dim_dword_array, "Missing 'Dword' or 'SDword' identifier", 4},
        {"DIM Tab[4] AS SDWORD", dim_float_array, "Missing 'Float' identifier", 4},
    };
    for (const Case& c : cases) {
        // VAR exists as a word variable, so the first two rows are refused because their length is
        // not constant and not because the name is unknown.
        const Dim_run run =
            compile_dims({c.line}, c.declarer, [] { add_test_variable("VAR", type_word, 0x900); });
        ASSERT_FALSE(message_list.empty()) << c.line;
        EXPECT_EQ(messages().front(), c.message) << c.line;
        EXPECT_FALSE(symbol_exists("TAB")) << c.line;
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {false}))) << c.line;
        EXPECT_EQ(declared_array_length, c.length) << c.line;
    }
}

// The limit is counted in bytes, not elements: with 100 bytes of RAM, 50 words fit, while 51 words
// need 102 and 26 floats need 104. With available_ram at 0 the limit is 65536 bytes, so 16385
// dwords, 65540 bytes, are too many.
TEST(ArrayDeclarations, LengthsThatCannotBePlacedAreRefusedWithOneMessage) {
    struct Case {
        const char* line;
        std::uint32_t ram;
        const char* message; // nullptr: accepted
    };
    const char* too_large = "Array too large for the RAM of this device";
    const char* negative = "Array length must be a positive value";
    // The refused rows also carry an initialiser, an AT address or a second statement after a
    // colon. Their one expected message means that a refusal must leave nothing of its own
    // statement for the end test to report. $40000001 * 4 is $100000004, which keeps only 4 in 32
    // bits, so the size must be checked without that wrap.
    const std::vector<Case> cases = {
        {"DIM Tab[100] AS BYTE = 1,2", 100, nullptr},
        {"DIM Tab[101] AS BYTE = 1,2", 100, too_large},
        {"DIM Tab[50] AS WORD", 100, nullptr},
        {"DIM Tab[51] AS WORD AT 4096", 100, too_large},
        {"DIM Tab[26] AS FLOAT", 100, too_large},
        {"DIM Tab[16385] AS DWORD", 0, too_large}, // no device read yet: 64K
        {"DIM Tab[65537] AS BYTE", 0, too_large},
        {"DIM Tab[$7FFFFFFF] AS DWORD", 0, too_large},
        {"DIM Tab[$40000001] AS DWORD", 0, too_large}, // 4 bytes when the product wraps
        {"DIM Tab[-1] AS BYTE", 100, negative},
        {"DIM Tab[0 - 2] AS WORD : DIM Other[2] AS BYTE", 100, negative},
    };
    for (const Case& c : cases) {
        // available_ram is set in the hook, after the fresh state, so that each row gets its own
        // limit.
        const Dim_run run = compile_dims({c.line}, nullptr, [&] { available_ram = c.ram; });
        if (!c.message) {
            EXPECT_TRUE(symbol_exists("TAB")) << c.line;
            continue;
        }
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.line;
        EXPECT_TRUE(symbol_table.empty()) << c.line;
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {false}))) << c.line;
        EXPECT_EQ(declared_array_length, 1) << c.line;
    }
}

// STRING * n makes one record for the whole and n + 1 characters, MSG_0 to MSG_n, with n + 1 in
// aux. A length out of range is reported but the string is still declared, with the length 10, so
// the result stays true in the four passes.
TEST(ArrayDeclarations, StringRecordsAndLengths) {
    struct Case {
        const char* line;
        std::vector<std::string> names;
        int aux;
        int length; // declared_array_length; 7 is the value set before
        const char* message;
    };
    const char* too_many = "Too many elements in String 'Msg' declaration. Maximum value is 32767";
    // What a refused length falls back to: the record of the whole and 11 characters, hence the 11
    // in aux.
    const std::vector<std::string> ten = {"MSG",   "MSG_0", "MSG_1", "MSG_2", "MSG_3", "MSG_4",
                                          "MSG_5", "MSG_6", "MSG_7", "MSG_8", "MSG_9", "MSG_10"};
    // A length taken from the literal "AB" gives 2 + 1 = 3 characters but does not touch
    // declared_array_length, which keeps the 7 from the hook. A length of -1 gets the message for
    // too many elements, not the one for too few.
    const std::vector<Case> cases = {
        {"DIM Msg AS STRING * 1", {"MSG", "MSG_0", "MSG_1"}, 2, 2, nullptr},
        {"DIM S AS STRING * 1", {"_S", "_S_0", "_S_1"}, 2, 2, nullptr},
        {"DIM Msg AS STRING * 2 + 1", {"MSG", "MSG_0", "MSG_1", "MSG_2", "MSG_3"}, 4, 4, nullptr},
        {"DIM Msg AS STRING = \"AB\"", {"MSG", "MSG_0", "MSG_1", "MSG_2"}, 3, 7, nullptr},
        {"DIM Msg AS STRING * 0", ten, 11, 11,
         "Too few elements in String 'Msg' declaration. Minimum value is 1"},
        {"DIM Msg AS STRING * 32768", ten, 11, 11, too_many},
        {"DIM Msg AS STRING * -1", ten, 11, 11, too_many},
    };
    for (const Case& c : cases) {
        const Dim_run run = compile_dims({c.line}, nullptr, [] { declared_array_length = 7; });
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {true}))) << c.line;
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        EXPECT_EQ(record_names(), c.names) << c.line;
        ASSERT_FALSE(symbol_table.empty()) << c.line;
        EXPECT_EQ(symbol_table[0].type, type_string) << c.line;
        EXPECT_EQ(symbol_table[0].category, category_string) << c.line;
        EXPECT_EQ(symbol_table[0].aux, c.aux) << c.line;
        EXPECT_EQ(symbol_table[0].user_declared, 1) << c.line;
        for (std::size_t i = 1; i < symbol_table.size(); ++i) {
            EXPECT_EQ(symbol_table[i].type, type_byte) << c.line;
            EXPECT_EQ(symbol_table[i].category, category_string_char) << c.line;
            EXPECT_EQ(symbol_table[i].aux, 0) << c.line;
            EXPECT_EQ(symbol_table[i].user_declared, 0) << c.line;
        }
        EXPECT_EQ(declared_array_length, c.length) << c.line;
    }
}

// Unlike a length out of range, a missing length declares nothing. The two-character literal of
// the test above supplies a length; the one-character literal, the empty one and a name do not.
TEST(ArrayDeclarations, StringWithoutALengthIsRefused) {
    for (const char* line :
         {"DIM Msg AS STRING = \"A\"", "DIM Msg AS STRING = \"\"", "DIM Msg AS STRING = Other",
          "DIM Msg AS STRING 5", "DIM Msg AS STRING"}) {
        const Dim_run run = compile_dims({line});
        EXPECT_EQ(messages(), std::vector<std::string>{"Missing Asterisk after String declaration"})
            << line;
        EXPECT_TRUE(symbol_table.empty()) << line;
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {false}))) << line;
    }
}

TEST(ArrayDeclarations, StringInitialValueIsAnAssignmentFromPassTwo) {
    compile_dims({"DIM Msg AS STRING * 20 = \"Hello\""});
    // The assignment is compiled like "Msg = ..." here.
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // statement_word holds the target of the assignment, which shows that the initial value went
    // through the assignment code. MSG_20 is the last of the 21 characters.
    EXPECT_EQ(statement_word, "MSG");
    EXPECT_TRUE(symbol_exists("MSG_20"));

    // A parameter looks for no value and leaves the rest to its caller.
    load_marked_lines({"PROC P(Msg AS STRING * 20 = \"Hello\")"});
    reset_array_declarations_state();
    // No end test is run here, so the unread value causes no message; a declarer that tried to
    // compile it as an assignment could not leave it to the caller.
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [] {
            // The position is set anew in each pass, because the declarer moves it while reading
            // the length.
            scan_pos = static_cast<int>(line_upper.find("STRING") + 6);
            EXPECT_TRUE(declare_string_variable(1, "P_MSG", "P_Msg", 1, 0));
        });
    }
    EXPECT_TRUE(message_list.empty()) << messages().front();

    // Text that is neither a modifier nor a value is left for the end test. It is quoted in upper
    // case with its blanks, and listed once although four passes see it.
    compile_dims({"DIM Msg AS STRING * 20 Junk"});
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Unrecognised, Illegal or Unresolvable characters found ' JUNK '"});
}

TEST(ArrayDeclarations, AtPlacesEveryByteInEveryPass) {
    load_marked_lines({"DIM Dw[2] AS DWORD AT 4096"});
    reset_array_declarations_state();
    // The records of the whole and of element 0 share the bytes 4096 to 4099, and element 1
    // follows at 4096 + 4 = 4100. An AT declaration uses its own categories, 109 to 113 here,
    // where the plain dword array above has 11 to 14 and 18.
    const std::vector<Expected_record> expected = {
        {"DW", 17, 109, 2, 4096},    {"DWH", 17, 110, 0, 4097},    {"DWHH", 17, 111, 0, 4098},
        {"DWHHH", 17, 112, 0, 4099}, {"DW_0", 4, 113, 0, 4096},    {"DW_0H", 4, 113, 0, 4097},
        {"DW_0HH", 4, 113, 0, 4098}, {"DW_0HHH", 4, 113, 0, 4099}, {"DW_1", 4, 113, 0, 4100},
        {"DW_1H", 4, 113, 0, 4101},  {"DW_1HH", 4, 113, 0, 4102},  {"DW_1HHH", 4, 113, 0, 4103},
    };
    // The same line comes back in passes 2 to 4 with its records already in the table. It must be
    // recognised as the owner of those records and not as a duplicate.
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [] { EXPECT_TRUE(dim_current_line(nullptr)); });
        expect_records(expected, "pass " + std::to_string(pass));
        // Placement moves the variables after each pass; AT puts them back.
        for (Symbol_record& r : symbol_table) r.address = 0;
    }
    EXPECT_TRUE(message_list.empty()) << messages().front();
    EXPECT_TRUE(declared_names.contains("Dw_1HHH"));
}

// The last byte has to lie at or below $FFFF. Four words take 8 bytes, so from $FFF8 they end at
// $FFFF and fit, while from $FFFA they end at $10001. STRING * 3 takes 4 bytes and fits from
// $FFFC.
TEST(ArrayDeclarations, AtAddressMustKeepTheWholeArrayInTheDataSpace) {
    struct Case {
        const char* line;
        bool fits;
    };
    // The two decimal addresses guard the arithmetic: adding the size to 2147483647 passes the
    // signed 32-bit range, and 4294967296 is 2 to the power 32, which would become 0 if it were
    // narrowed before the check.
    const std::vector<Case> cases = {
        {"DIM Wd[4] AS WORD AT $FFF8", true},       {"DIM Wd[4] AS WORD AT $FFFA", false},
        {"DIM Wd[2] AS DWORD AT $FFF8", true},      {"DIM Wd[2] AS DWORD AT $FFFA", false},
        {"DIM Wd[4] AS BYTE AT 2147483647", false}, {"DIM Wd[4] AS BYTE AT 4294967296", false},
        {"DIM Wd AS STRING * 3 AT $FFFC", true},    {"DIM Wd AS STRING * 3 AT $FFFD", false},
    };
    for (const Case& c : cases) {
        compile_dims({c.line});
        if (c.fits)
            EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        else
            EXPECT_EQ(messages(),
                      std::vector<std::string>{
                          "Cannot create variable Wd at an address outside RAM ($0000 to $FFFF)"})
                << c.line;
    }
}

// Words, dwords and floats need an even address, bytes and strings do not. The message does not
// undo the declaration: the array still gets the address asked for.
TEST(ArrayDeclarations, AtOnAnOddAddressIsReportedAndStillPlaced) {
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"DIM Wd[4] AS WORD AT 4097", "Cannot create a Word Array on an uneven RAM boundary"},
        {"DIM Wd[4] AS DWORD AT 4097", "Cannot create a Dword Array on an uneven RAM boundary"},
        {"DIM Wd[4] AS FLOAT AT 4097", "Cannot create a Float Array on an uneven RAM boundary"},
        {"DIM Wd[4] AS BYTE AT 4097", nullptr},
        {"DIM Wd AS STRING * 3 AT 4097", nullptr},
    };
    for (const Case& c : cases) {
        compile_dims({c.line});
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        EXPECT_EQ(get_symbol_address_at(symbol_index("WD")), 4097) << c.line;
        EXPECT_EQ(get_symbol_address_at(symbol_index("WD_0")), 4097) << c.line;
    }
    // The layout behind the message.
    compile_dims({"DIM Wd[4] AS WORD AT 4097"});
    // The bytes are counted on from the odd start: WDH is 4097 + 1, WD_1 is 4097 + 2, and WD_3H is
    // 4097 + 3 * 2 + 1 = 4104.
    EXPECT_EQ(get_symbol_address_at(symbol_index("WDH")), 4098);
    EXPECT_EQ(get_symbol_address_at(symbol_index("WD_0H")), 4098);
    EXPECT_EQ(get_symbol_address_at(symbol_index("WD_1")), 4099);
    EXPECT_EQ(get_symbol_address_at(symbol_index("WD_3H")), 4104);
}

TEST(ArrayDeclarations, AtStringUsesTheAtCategories) {
    compile_dims({"DIM Msg AS STRING * 2 AT $100"});
    // STRING * 2 has three characters, at 256 to 258, and the record of the whole shares the
    // address of the first.
    expect_records({{"MSG", 24, 107, 3, 256},
                    {"MSG_0", 0, 108, 0, 256},
                    {"MSG_1", 0, 108, 0, 257},
                    {"MSG_2", 0, 108, 0, 258}},
                   "string at");
}

TEST(ArrayDeclarations, AtAddressForms) {
    struct Case {
        const char* line;
        int address;
        const char* message; // nullptr: none
    };
    // Multiplication goes before addition, 4096 + 2 * 8 = 4112, and a fraction is dropped. A
    // system variable is reported but its address is still used; a label is reported and gives 0;
    // an unknown name gives 0 without a message. In these last three rows the array is still
    // declared, in the AT category.
    const std::vector<Case> cases = {
        {"DIM Tab[2] AS BYTE AT 4096 + 2 * 8", 4112, nullptr},
        {"DIM Tab[2] AS BYTE AT Place", 0x1234, nullptr},
        {"DIM Tab[2] AS BYTE AT 4100.7", 4100, nullptr},
        {"DIM Tab[2] AS BYTE AT Base", 0x900, nullptr},
        {"DIM Tab[2] AS BYTE AT Base.HighByte", 0x901, nullptr},
        {"DIM Tab[2] AS BYTE AT GEN4", 0x820,
         "Cannot create a variable at a System variable's address"},
        {"DIM Tab[2] AS BYTE AT Start", 0, "Cannot create a variable at a label's address"},
        {"DIM Tab[2] AS BYTE AT Nowhere", 0, nullptr},
    };
    for (const Case& c : cases) {
        compile_dims({c.line}, nullptr, [] {
            // The hook runs before the first run_pass, so it sets the pass itself for the symbols
            // it declares.
            current_pass = 1;
            add_test_constant("PLACE", "$1234");
            add_test_variable("BASE", type_word, 0x900);
            declare_system_variable("GEN4");
            set_symbol_address("GEN4", 0x820);
            add_label_record("START", "Start", 0, 0, 0, 0);
        });
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        EXPECT_EQ(get_symbol_address_at(symbol_index("TAB")), c.address) << c.line;
        EXPECT_EQ(get_symbol_address_at(symbol_index("TAB_1")), c.address + 1) << c.line;
        EXPECT_EQ(get_symbol_category("TAB"), category_at_byte_array) << c.line;
    }
}

// The address of a variable is only known after placement: the later passes follow it.
TEST(ArrayDeclarations, AtAVariableFollowsItsPlacement) {
    load_marked_lines({"DIM Tab[2] AS WORD AT Base"});
    reset_array_declarations_state();
    current_pass = 1;
    add_test_variable("BASE", type_word, 0);
    // The passes are run one at a time so that BASE can be moved between them. With BASE at 0 the
    // high byte of element 1 is at 0 + 2 + 1 = 3; once BASE is at 0x900 the next pass has to put
    // it at 0x903.
    run_pass(1, [] { dim_current_line(nullptr); });
    EXPECT_EQ(get_symbol_address_at(symbol_index("TAB_1H")), 3);
    set_symbol_address("BASE", 0x900);
    run_pass(2, [] { dim_current_line(nullptr); });
    EXPECT_EQ(get_symbol_address_at(symbol_index("TAB")), 0x900);
    EXPECT_EQ(get_symbol_address_at(symbol_index("TABH")), 0x901);
    EXPECT_EQ(get_symbol_address_at(symbol_index("TAB_1H")), 0x903);
}

// Every placement lists a second declaration of a name once, and the earlier records stay
// as they were: a refused AT declaration moves nothing in the later passes.
TEST(ArrayDeclarations, DuplicatesAreListedOnceAndLeaveTheEarlierRecords) {
    const std::vector<const char*> first_lines = {"DIM Tab[2] AS BYTE",
                                                  "DIM Tab[2] AS BYTE AT 4096"};
    // The second declaration varies in length, width, kind and placement, because each route to a
    // record has to notice the name already taken. Each is tried after a plain and after an AT
    // declaration.
    const std::vector<const char*> second_lines = {
        "DIM Tab[3] AS BYTE",
        "DIM Tab[3] AS BYTE YRAM",
        "DIM Tab[3] AS BYTE DMA",
        "DIM Tab[3] AS BYTE AT 8192",
        "DIM Tab[3] AS WORD AT 8192",
        "DIM Tab AS STRING * 3",
        "DIM Tab AS STRING * 3 AT 8192",
        "DIM Tab[3] AS BYTE FAR",
    };
    for (const char* first : first_lines) {
        for (const char* second : second_lines) {
            const std::string context = std::string(first) + " / " + second;
            // The device gets both YRAM and DMA, so that those lines can fail for no other reason
            // than the duplicate name.
            compile_dims({first, second}, nullptr, [] {
                yram_size = 0x800;
                device_has_dma = 1;
            });
            EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate Variable 'Tab' "}) << context;
            EXPECT_EQ(record_names(), (std::vector<std::string>{"TAB", "TAB_0", "TAB_1"}))
                << context;
            // No variable placement runs in these tests, so a plain first array stays at address
            // 0, while an AT array must keep 4096 and 4097 even when the refused line names 8192.
            const bool at = std::string(first).find("AT") != std::string::npos;
            EXPECT_EQ(get_symbol_address_at(symbol_index("TAB")), at ? 4096 : 0) << context;
            EXPECT_EQ(get_symbol_address_at(symbol_index("TAB_1")), at ? 4097 : 0) << context;
            EXPECT_EQ(symbol_table[0].type, type_byte_array) << context;
            // A refused declaration must not mark a RAM area as used.
            EXPECT_EQ(yram_in_use, 0) << context;
            EXPECT_EQ(dma_ram_in_use, 0) << context;
        }
    }
}

// SHARED declares the name when it is new and accepts it when it exists: the second line adds no
// records and no duplicate message. Its "= 1,2" stays unread for the end test, so no copy code is
// written, yet the declaration itself counts as accepted in each pass.
TEST(ArrayDeclarations, SharedUsesAnExistingNameAndReadsNoInitialiser) {
    const Dim_run run = compile_dims(
        {"DIM Bt[4] AS BYTE SHARED", "DIM Bt[4] AS BYTE SHARED = 1,2", "DIM Cs[2] AS WORD SHARED"});
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Unrecognised, Illegal or Unresolvable characters found ' = 1,2 '"});
    EXPECT_EQ(record_names(), (std::vector<std::string>{"BT", "BT_0", "BT_1", "BT_2", "BT_3", "CS",
                                                        "CSH", "CS_0", "CS_0H", "CS_1", "CS_1H"}));
    EXPECT_EQ(symbol_table[0].category, category_byte_array);
    EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {true, true, true})));
    EXPECT_TRUE(asm_lines.empty());
}

TEST(ArrayDeclarations, HeapAndFarEndTheModifiers) {
    // After HEAP no further modifier is read. The AT part is left over, and the array keeps the
    // plain category and the normal RAM kind.
    compile_dims({"DIM Bt[4] AS BYTE HEAP AT 4096"});
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "Unrecognised, Illegal or Unresolvable characters found ' AT 4096 '"});
    EXPECT_EQ(get_symbol_category("BT"), category_byte_array);
    EXPECT_EQ(symbol_table[0].ram_kind, ram_normal);

    compile_dims({"DIM Fw[2] AS WORD FAR"});
    EXPECT_TRUE(message_list.empty()) << messages().front();
    ASSERT_EQ(symbol_table.size(), 6u);
    // The kind must be set in the six records, 2 for the whole and 2 for each of the two elements,
    // not just in the first.
    for (const Symbol_record& r : symbol_table) EXPECT_EQ(r.ram_kind, ram_far) << r.name;

    // A string knows no FAR: the word is left for the end test.
    compile_dims({"DIM Msg AS STRING * 2 FAR"});
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Unrecognised, Illegal or Unresolvable characters found ' FAR '"});
    EXPECT_EQ(symbol_table[0].ram_kind, ram_normal);
}

// An area the device lacks is reported, but the variable is still declared, in normal RAM. The
// in-use flags follow the kind really given, so they stay 0 in that case.
TEST(ArrayDeclarations, YramAndDmaDependOnTheDevice) {
    struct Case {
        const char* line;
        bool device_has_it;
        Ram_kind kind;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"DIM Bt[4] AS BYTE YRAM", true, ram_y, nullptr},
        {"DIM Bt[4] AS BYTE YRAM", false, ram_normal, "Device does not contain any YRAM"},
        {"DIM Bt[2] AS FLOAT DMA", true, ram_dma, nullptr},
        {"DIM Bt[2] AS FLOAT DMA", false, ram_normal, "Device does not contain DMA"},
        {"DIM Bt AS STRING * 4 YRAM", true, ram_y, nullptr},
        {"DIM Bt AS STRING * 4 DMA", false, ram_normal, "Device does not contain DMA"},
    };
    for (const Case& c : cases) {
        const bool has = c.device_has_it;
        compile_dims({c.line}, nullptr, [has] {
            yram_size = has ? 0x800 : 0;
            device_has_dma = has ? 1 : 0;
        });
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line << ": " << messages().front();
        ASSERT_FALSE(symbol_table.empty()) << c.line;
        for (const Symbol_record& r : symbol_table) EXPECT_EQ(r.ram_kind, c.kind) << c.line;
        EXPECT_EQ(yram_in_use, c.kind == ram_y ? 1 : 0) << c.line;
        EXPECT_EQ(dma_ram_in_use, c.kind == ram_dma ? 1 : 0) << c.line;
    }
}

// These modifiers refuse the declaration as a whole, unlike a missing YRAM or DMA: no record
// remains and each pass returns false.
TEST(ArrayDeclarations, SystemAndNoListAreRefused) {
    for (const char* line : {"DIM Bt[4] AS BYTE SYSTEM", "DIM Bt[4] AS DWORD NO_LIST",
                             "DIM Bt AS STRING * 4 SYSTEM"}) {
        const Dim_run run = compile_dims({line});
        EXPECT_EQ(messages(),
                  std::vector<std::string>{"Unsupported extension for this type of variable"})
            << line;
        EXPECT_TRUE(symbol_table.empty()) << line;
        EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {false}))) << line;
    }
}

TEST(ArrayDeclarations, DoubleArraysAreRefusedInPassThreeOnly) {
    const Dim_run run = compile_dims({"DIM Dq[4] AS DOUBLE"});
    EXPECT_EQ(messages(), std::vector<std::string>{"Double arrays not implemented"});
    EXPECT_NE(message_list[0].find("Line [1]"), std::string::npos);
    EXPECT_TRUE(symbol_table.empty());
    EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {false})));

    scan_text("DIM Dq[4] AS DOUBLE", 1);
    // Index 6 is the "[" of the line. The declarer must leave it there and stay silent in this
    // direct call, which is why dim_current_line skips the end test for doubles.
    scan_pos = 6;
    EXPECT_FALSE(declare_double_array(0, "DQ", "Dq", 0, 0));
    EXPECT_EQ(scan_pos, 6);
    EXPECT_TRUE(message_list.empty());
}

// A label with the name wins without a message: the declarer returns false and adds no record.
// That false is checked for pass 1.
TEST(ArrayDeclarations, ALabelOfTheNameLeavesNothingToDeclareOrFill) {
    for (const char* line : {"DIM Tab[4] AS BYTE", "DIM Tab AS STRING * 4"}) {
        const Dim_run run =
            compile_dims({line}, nullptr, [] { add_label_record("TAB", "Tab", 0, 0, 0, 0); });
        EXPECT_TRUE(message_list.empty()) << line << ": " << messages().front();
        EXPECT_TRUE(symbol_table.empty()) << line;
        EXPECT_FALSE(run.results[0][0]) << line;
    }
    // With an initialiser there is nothing to copy into: no code, and the rest is left over.
    compile_dims({"DIM Tab[4] AS BYTE = 1,2"}, nullptr,
                 [] { add_label_record("TAB", "Tab", 0, 0, 0, 0); });
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Unrecognised, Illegal or Unresolvable characters found ' = 1,2 '"});
    EXPECT_TRUE(asm_lines.empty());
    EXPECT_TRUE(array_data_lines.empty());
}

// The items become a table collected in pass 2 and a copy into the array written in pass 4;
// every pass from 2 takes the label number, so the copy names the table collected.
TEST(ArrayDeclarations, InitialiserCollectsItsTableAndCopiesIt) {
    // The hook adds the W registers for the copy code. The label number is taken again in each
    // pass from 2 on, so it has to start from the same value for arr__lb1 to mean the same table
    // in pass 4 as in pass 2.
    const Dim_run run = compile_dims({"DIM Tab[3] AS WORD = 1,2,3"}, nullptr, add_test_wregs);
    EXPECT_TRUE(message_list.empty()) << messages().front();
    EXPECT_EQ(run.results, (std::vector<std::vector<bool>>(4, {true})));
    EXPECT_EQ(array_data_lines, (TextList{"arr__lb1:", "    .word 0x0001,0x0002,0x0003"}));
    EXPECT_EQ(string_constant_counter, 2);
    // Counts the repeat and the table address together and expects one of each. The instruction
    // after "repeat #2" runs 2 + 1 = 3 times, once per word. A copy written in more than one pass
    // would raise the count.
    int reads = 0;
    for (const std::string& line : asm_lines) {
        if (line.find("repeat #2") != std::string::npos) ++reads;
        if (line.find("tbloffset(arr__lb1)") != std::string::npos) ++reads;
    }
    EXPECT_EQ(reads, 2);
}

// Refused initialisers make no table and no copy. (A compile stops after a pass-2 message;
// the passes here go on, so only the first message is the refusal's.)
TEST(ArrayDeclarations, RefusedInitialisersLeaveNoTable) {
    // A cast, SIZEOF_TABLE and a third item for two elements must each be refused before anything
    // is collected.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"DIM Tab[3] AS BYTE = AS WORD 1",
         "No casting of data size is allowed when used as an assignment"},
        {"DIM Tab[3] AS BYTE = SIZEOF_TABLE",
         "SizeOf_Table is not allowed when used as an assignment"},
        {"DIM Tab[2] AS BYTE = 1,2,3", "Too many items for the size of the Array"},
    };
    for (const auto& c : cases) {
        compile_dims({c.line}, nullptr, add_test_wregs);
        ASSERT_FALSE(message_list.empty()) << c.line;
        EXPECT_EQ(messages().front(), c.message) << c.line;
        EXPECT_TRUE(array_data_lines.empty()) << c.line;
        // tblrdl is the instruction that reads program memory, so a copy from a table would show
        // it.
        for (const std::string& text : asm_lines)
            EXPECT_EQ(text.find("tblrdl"), std::string::npos) << c.line << ": " << text;
    }
}

// A new compile must not take an AT declaration of the last one for its own: here the line
// of the old AT declaration is a refused duplicate, which moves nothing.
TEST(ArrayDeclarations, ResetForgetsTheLengthAndTheAtOwners) {
    compile_dims({"DIM Tab[2] AS BYTE AT 4096"});
    EXPECT_EQ(declared_array_length, 2);

    load_marked_lines({"DIM Tab[2] AS BYTE AT 8192"});
    reset_array_declarations_state();
    EXPECT_EQ(declared_array_length, 0);
    current_pass = 1;
    // Puts a TAB of the AT category at 0x900 into the table by hand, before the line is compiled.
    // If the old ownership survived the reset, the line would pass for its owner and move TAB to
    // 8192; it has to be a duplicate that leaves 0x900 alone.
    add_symbol(0, 2, ram_normal, "TAB", category_at_byte_array, 0, 1, 0, 0,
               Symbol_place{"TAB", 0x900, type_byte_array, 0});
    run_pass(1, [] { dim_current_line(nullptr); });
    run_pass(2, [] { dim_current_line(nullptr); });
    EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate Variable 'Tab' "});
    EXPECT_EQ(get_symbol_address_at(symbol_index("TAB")), 0x900);
}

// A length name that is not found must not take what the lookup before it loaded.
TEST(ArrayDeclarations, NamesNotFoundBorrowNothingFromTheLastLookup) {
    // The first line looks up N and loads 5, shown by TAB_4 as the last element. Missing is not
    // found, and if the lookup left the 5 in place, LAST would be declared with five elements;
    // instead it is refused and the length becomes 1.
    compile_dims({"DIM Tab[N] AS BYTE", "DIM Last[Missing] AS BYTE"}, nullptr, [] {
        current_pass = 1;
        add_test_constant("N", "5");
    });
    EXPECT_TRUE(symbol_exists("TAB_4"));
    EXPECT_FALSE(symbol_exists("LAST"));
    EXPECT_EQ(declared_array_length, 1);
    ASSERT_FALSE(message_list.empty());
    EXPECT_EQ(messages().front(),
              "Array length must be an integer constant or an integer constant expression");
}
