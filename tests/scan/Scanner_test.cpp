#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "support/Marked_program.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct ReaderCase {
    const char* line;
    int start;
    const char* item;
    int end_pos;
};

void check_reader(const char* name, void (*reader)(), const std::vector<ReaderCase>& cases) {
    for (const ReaderCase& c : cases) {
        scan_text(c.line);
        scan_pos = c.start;
        reader();
        EXPECT_EQ(item_text, c.item) << name << " on \"" << c.line << "\"";
        EXPECT_EQ(scan_pos, c.end_pos) << name << " on \"" << c.line << "\"";
    }
}

std::vector<std::string> messages() {
    return {message_list.begin(), message_list.end()};
}

std::string error_line(const std::string& message) {
    return "Error at Line [1]\tIn file [main.bas]\t*** " + message + "! ***";
}

} // namespace

TEST(Scanner, CharacterClasses) {
    EXPECT_TRUE(is_number_start_char('7') && is_number_start_char('$') &&
                is_number_start_char('%') && is_number_start_char('"'));
    EXPECT_FALSE(is_number_start_char('A') || is_number_start_char('-'));
    EXPECT_TRUE(is_identifier_start_char('_') && is_identifier_start_char('z'));
    EXPECT_FALSE(is_identifier_start_char('\xE9') || is_identifier_start_char('1'));
    for (char c : std::string("][,;:=\\")) EXPECT_TRUE(is_separator_char(c)) << c;
    EXPECT_FALSE(is_separator_char('\0') || is_separator_char('.'));
    for (char c : std::string("\r\n:';")) EXPECT_TRUE(is_statement_end_char(c)) << c;
    EXPECT_TRUE(is_statement_end_char('\0'));
    for (char c : std::string("+-*/&^<>|=")) EXPECT_TRUE(is_operator_char(c)) << c;
    EXPECT_FALSE(is_operator_char('\0') || is_operator_char('~'));
    EXPECT_TRUE(is_or_xor_operator_char('|') && !is_or_xor_operator_char('&'));
}

TEST(Scanner, WordReadersTakeTheirCharacterSets) {
    check_reader("read_item", read_item,
                 {{"PORTB.1 = 0", 0, "PORTB", 5},
                  {"~VAR+1", 0, "~VAR", 4},
                  {"-5)", 0, "-5", 2},
                  {"(A)", 0, "", 0},
                  {"_NAME = 1", 0, "_NAME", 5},
                  {"A$#B", 0, "A$#B", 4},
                  {"AB\"C D", 0, "AB\"C", 4},
                  {"x", 1, "", 1}});
    check_reader("read_dotted_item", read_dotted_item,
                 {{"PORTB.1 = 0", 0, "PORTB.1", 7}, {"var.byte0,", 0, "VAR.BYTE0", 9}});
    check_reader("read_word", read_word, {{"\"Hi\" x", 0, "\"HI\"", 4}, {"Mov.W", 0, "MOV", 3}});
    check_reader("read_dotted_word", read_dotted_word, {{"Mov.W W0", 0, "MOV.W", 5}});
    check_reader("read_to_statement_end", read_to_statement_end,
                 {{"X  Say It  Now : next", 1, "Say It  Now ", 15}, {"a ' b", 0, "a ", 2}});
    check_reader("read_to_list_separator", read_to_list_separator,
                 {{"a:b , c", 0, "a:b ", 4}, {"x;y", 0, "x", 1}});
}

TEST(Scanner, WordReadersFillTheWrittenForm) {
    scan_text("  MixedCase.Bit rest");
    read_dotted_item();
    EXPECT_EQ(item_text, "MIXEDCASE.BIT");
    EXPECT_EQ(item_text_as_written, "MixedCase.Bit");
}

TEST(Scanner, PeekersRestoreThePosition) {
    scan_text("A = Value.Bit + 1");
    item_text_as_written = "untouched";
    scan_pos = 3;
    peek_dotted_item();
    EXPECT_EQ(item_text, "VALUE.BIT");
    EXPECT_EQ(scan_pos, 3);
    EXPECT_EQ(item_text_as_written, "untouched");
    peek_name();
    EXPECT_EQ(item_text, "VALUE");
    peek_rest_of_line();
    EXPECT_EQ(item_text, "VALUE.BIT + 1");
    EXPECT_EQ(scan_pos, 3);
    scan_pos = 4;
    peek_dotted_word();
    EXPECT_EQ(item_text, "VALUE.BIT");
    EXPECT_EQ(scan_pos, 4);
}

TEST(Scanner, PeekThatContinuesALineRestoresTheNewLinesStart) {
    load_marked_lines({"[1,0]A = _", "[1,1]  Next"});
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    scan_pos = 3;
    peek_dotted_item();
    EXPECT_EQ(item_text, "NEXT");
    EXPECT_EQ(current_line_index, 1);
    EXPECT_EQ(scan_pos, 0);
    read_item();
    EXPECT_EQ(item_text, "NEXT");
}

TEST(Scanner, QuotedStrings) {
    struct Case {
        const char* line;
        const char* item;
        int count;
        int end_pos;
    };
    const Case cases[] = {
        {"\"Hello\"  x", "Hello", 5, 9},
        {"\"A\" ,", "65", 1, 4},
        {"\"\" x", "0", 1, 3},
        {"\"Tab\\there\"", "Tab\there", 8, 11},
        {"\"\\v\"", "11", 1, 4},
        {"\"\\n\"", "10", 1, 4},
        {"\"C:\\Dir\"", "C:\\Dir", 6, 8},
        {"\"say \\\"hi\\\"\"", "say \"hi\"", 8, 12},
        {"\"\\\\\"", "92", 1, 4},
        {"\"\\N\"", "\\N", 2, 4},
        {"\"\xE9\"", "-23", 1, 3},
    };
    for (const Case& c : cases) {
        scan_text(c.line);
        EXPECT_EQ(read_quoted_string(), c.count) << c.line;
        EXPECT_EQ(item_text, c.item) << c.line;
        EXPECT_EQ(quoted_length, c.count) << c.line;
        EXPECT_EQ(item_is_quoted, 1) << c.line;
        EXPECT_EQ(scan_pos, c.end_pos) << c.line;
    }
    scan_text("A  \"Hello\"");
    scan_pos = 1;
    read_item();
    EXPECT_EQ(item_text, "Hello");
    scan_text("A  notquoted");
    scan_pos = 1;
    EXPECT_EQ(read_quoted_string(), 0);
    EXPECT_EQ(item_is_quoted, 0);
    EXPECT_EQ(scan_pos, 3);
}

TEST(Scanner, UnterminatedQuotedStringIsReportedAndKeepsWhatItRead) {
    for (int pass = 1; pass <= 4; ++pass) {
        scan_text("\"ABC", pass);
        EXPECT_EQ(read_quoted_string(), 3);
        EXPECT_EQ(item_text, "ABC");
        EXPECT_EQ(messages().size(), pass == 3 ? 1u : 0u);
    }
    scan_text("\"ABC");
    read_quoted_string();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              error_line("End Quote missing from quoted character string")});
}

TEST(Scanner, ShortQuotedStrings) {
    scan_text("A  \"x\"");
    scan_pos = 1;
    EXPECT_EQ(read_short_quoted_string(), 0);
    EXPECT_EQ(scan_pos, 1);

    scan_text("\"\" x");
    EXPECT_EQ(read_short_quoted_string(), 1);
    EXPECT_EQ(item_text, "0");
    EXPECT_EQ(quoted_length, 0);
    EXPECT_EQ(scan_pos, 3);

    scan_text("\"a\\tb\\\"\"  ,");
    EXPECT_EQ(read_short_quoted_string(), 5);
    EXPECT_EQ(item_text, "a\\tb\"");
    EXPECT_EQ(scan_pos, 8); // just past the closing quote, no blanks skipped

    scan_text("\"Z\"  ,");
    EXPECT_EQ(read_short_quoted_string(), 1);
    EXPECT_EQ(item_text, "90");
    EXPECT_EQ(scan_pos, 5);

    scan_text("\"" + std::string(300, 'q') + "\"");
    EXPECT_EQ(read_short_quoted_string(), 300);
    EXPECT_TRUE(message_list.empty());

    scan_text("\"" + std::string(301, 'q') + "\"");
    EXPECT_EQ(read_short_quoted_string(), 20);
    EXPECT_EQ(messages(), std::vector<std::string>{error_line(
                              "Too many characters in the quoted string. Maximum is 300")});
}

TEST(Scanner, SkipBlanksTreatsControlAndHighBytesAsBlanks) {
    scan_text("A \t\x01\xA0  B");
    scan_pos = 1;
    EXPECT_EQ(skip_blanks(), 'B');
    EXPECT_EQ(scan_pos, 7);
    scan_pos = line_length;
    EXPECT_EQ(skip_blanks(), 0);
    EXPECT_EQ(scan_pos, line_length);
    scan_text("A \xE9");
    scan_pos = 1;
    EXPECT_EQ(skip_blanks(), ' ');
    EXPECT_EQ(scan_pos, 2);
    scan_text("  -x");
    EXPECT_EQ(skip_sign_char(), '-');
    EXPECT_EQ(scan_pos, 1);
}

TEST(Scanner, LineContinuation) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> items; // items (or single characters) up to the statement end
        int final_line_index;           // -1: past the end of the program
    };
    const Case cases[] = {
        {{"[1,0]A = B + _", "[1,1]C"}, {"A", "=", "B", "+", "C"}, 1},
        {{"[1,0]A _' comment", "[1,1]C"}, {"A", "C"}, 1},
        {{"[1,0]A _\t", "[1,1]C"}, {"A", "C"}, 1},
        {{"[1,0]A _;x", "[1,1]C"}, {"A", "C"}, 1},
        {{"[1,0]A _", "[1,1]   C + _", "[1,2]D"}, {"A", "C", "+", "D"}, 2},
        // A space before the comment means no continuation: '_' is then an ordinary item.
        {{"[1,0]A _ ' rest", "[1,1]C"}, {"A", "_"}, 0},
        {{"[1,0]A _x", "[1,1]C"}, {"A", "_X"}, 0},
        // The '_' that starts a continued line is not tested while that line is entered, but
        // the next reader to skip blanks there continues again.
        {{"[1,0]A _", "[1,1]_", "[1,2]C"}, {"A", "C"}, 2},
        // The last line of the program cannot continue: the '_' is the character found.
        {{"[1,0]A _"}, {"A", "_"}, -1},
        // A continued line without text ends the statement there.
        {{"[1,0]A _", "[1,1]", "[1,2]C"}, {"A"}, 1},
    };
    for (const Case& c : cases) {
        load_marked_lines(c.lines);
        current_pass = 3;
        ASSERT_TRUE(read_source_line());
        scan_pos = 0;
        std::vector<std::string> items;
        for (char ch = skip_blanks(); ch != 0 && !is_statement_end_char(ch); ch = skip_blanks()) {
            read_item();
            if (item_text.empty()) {
                item_text = std::string(1, ch);
                ++scan_pos;
            }
            items.push_back(item_text);
        }
        EXPECT_EQ(items, c.items) << c.lines[0];
        if (c.final_line_index >= 0)
            EXPECT_EQ(current_line_index, c.final_line_index) << c.lines[0];
        else
            EXPECT_GE(current_line_index, source_line_count) << c.lines[0];
        EXPECT_TRUE(message_list.empty()) << c.lines[0];
    }
}

TEST(Scanner, ContinuationTakesTheNewLinesPositionAndResetsTheItemCount) {
    load_marked_lines({"[1,4]X = 1, _", "[3,9]  2"});
    include_file_names[3] = "lib.inc";
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    scan_pos = 5;
    item_count = 7;
    EXPECT_TRUE(expect_comma_or_end());
    EXPECT_EQ(item_count, 1); // reset by the continuation, then the item counted on the new line
    EXPECT_EQ(current_file_name, "lib.inc");
    EXPECT_EQ(current_line_number, 9);
    EXPECT_EQ(skip_blanks(), '2');
}

TEST(Scanner, ContinuationOntoARefusedLineEndsTheStatement) {
    load_marked_lines({"[1,0]A _", "[1,1]" + std::string(1000, 'x')});
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    scan_pos = 1;
    EXPECT_EQ(skip_blanks(), 0);
    EXPECT_EQ(line_length, 0);
    EXPECT_EQ(scan_pos, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Error at Line [2]\tIn file [main.bas]\t*** Line longer than 999 "
                              "characters! ***"});
}

TEST(Scanner, SeparatorChecks) {
    struct Case {
        const char* line;
        std::function<bool()> check;
        bool result;
        int end_pos;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {"  ,  x", [] { return match_comma(1); }, true, 5, nullptr},
        {"  x", [] { return match_comma(0); }, false, 2, nullptr},
        {"  x", [] { return expect_comma(); }, false, 3,
         "Comma missing, or command terminated incorrectly"},
        {" [ 1", [] { return expect_open_bracket(); }, true, 2, nullptr},
        {" 1", [] { return expect_open_bracket(); }, false, 2,
         "Square opening bracket '[' missing"},
        {"]", [] { return check_close_bracket(']'); }, true, 0, nullptr},
        {"]", [] { return check_close_bracket(')'); }, false, 1,
         "Square closing bracket ']' missing"},
        {" [x", [] { return accept_open_paren(); }, true, 2, nullptr},
        {" (x", [] { return accept_open_paren(); }, true, 2, nullptr},
        {" x", [] { return accept_open_paren(); }, false, 1, nullptr},
        {" ]", [] { return match_close_paren(1); }, true, 2, nullptr},
        {" ,", [] { return match_close_paren(1); }, false, 2, "Closing parenthasis missing"},
        {" ,", [] { return accept_close_paren(); }, false, 1, nullptr},
        {" + b", [] { return expect_plus_or_end(); }, true, 3, nullptr},
        {" : b", [] { return expect_plus_or_end(); }, true, 1, nullptr},
        {" , b", [] { return expect_plus_or_end(); }, false, 4, "Plus operand expected"},
        {" , b", [] { return expect_comma_or_end(); }, true, 3, nullptr},
        {" ' b", [] { return expect_comma_or_end(); }, true, 1, nullptr},
        {" x", [] { return expect_comma_or_end(); }, false, 2,
         "Comma missing, or command terminated incorrectly"},
        {", ]", [] { return expect_comma_or_close_bracket(); }, false, 3, "Extra Comma found"},
        {"]", [] { return expect_comma_or_close_bracket(); }, true, 0, nullptr},
        {", 2]", [] { return expect_comma_or_close_bracket(); }, true, 2, nullptr},
        {":", [] { return expect_comma_or_close_bracket(); }, false, 1,
         "Comma missing, or command terminated incorrectly"},
        {", )", [] { return expect_comma_or_close_paren(); }, false, 3, "Extra Comma found"},
        {")", [] { return expect_comma_or_close_paren(); }, true, 0, nullptr},
        {"]", [] { return expect_comma_or_close_paren(); }, false, 1,
         "Comma missing, or command terminated incorrectly"},
    };
    for (const Case& c : cases) {
        // A leading character keeps the blanks of the case from being trimmed off the line.
        scan_text(std::string("@") + c.line);
        scan_pos = 1;
        EXPECT_EQ(c.check(), c.result) << c.line;
        EXPECT_EQ(scan_pos, c.end_pos + 1) << c.line;
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{error_line(c.message)}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line;
    }
}

TEST(Scanner, ListChecksEnforceTheirLimits) {
    struct Case {
        std::function<bool()> check;
        const char* line;
        int limit;
        const char* message;
    };
    const Case cases[] = {
        {expect_plus_or_end, "+", 65536, "Line terminated incorrectly"},
        {expect_comma_or_end, ",", 65536, "Command terminated incorrectly"},
        {expect_comma_or_close_bracket, ",", 1000, "Command terminated incorrectly"},
        {expect_comma_or_close_paren, ",", 1000, "Command terminated incorrectly"},
    };
    for (const Case& c : cases) {
        scan_text(c.line);
        item_count = c.limit - 1;
        EXPECT_TRUE(c.check()) << c.line;
        scan_pos = 0;
        EXPECT_FALSE(c.check()) << c.line;
        EXPECT_EQ(item_count, c.limit + 1);
        EXPECT_EQ(messages(), std::vector<std::string>{error_line(c.message)}) << c.limit;
    }
    // A failed check still counts its item.
    scan_text("x");
    item_count = 0;
    EXPECT_FALSE(expect_comma_or_end());
    EXPECT_EQ(item_count, 1);
}

TEST(Scanner, StatementEnd) {
    struct Case {
        const char* line;
        bool rubbish;
        const char* message;
    };
    const Case cases[] = {
        {"  ' comment", false, nullptr},
        {": B = 1", false, nullptr},
        {"; note", false, nullptr},
        {"", false, nullptr},
        {"XY", true, "Unrecognised, Illegal or Unresolvable character found ' XY '"},
        {"X", true, "Unrecognised, Illegal or Unresolvable character found ' X '"},
        {"xyz : B", true, "Unrecognised, Illegal or Unresolvable characters found ' XYZ  '"},
    };
    for (const Case& c : cases) {
        scan_text(c.line);
        EXPECT_EQ(check_statement_end(), c.rubbish) << c.line;
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{error_line(c.message)}) << c.line;
        else
            EXPECT_TRUE(message_list.empty()) << c.line;
    }
    scan_text("XY", 2);
    EXPECT_TRUE(check_statement_end());
    EXPECT_TRUE(message_list.empty());
    scan_pos = 0;
    EXPECT_TRUE(check_statement_end_in_pass(2));
    EXPECT_EQ(message_list.size(), 1u);
}

TEST(Scanner, MatchTextAt) {
    EXPECT_TRUE(match_text_at("CALL", "X CALL Y", 3));
    EXPECT_FALSE(match_text_at("call", "X CALL Y", 3));
    EXPECT_FALSE(match_text_at("CALL", "X CALL Y", 2));
    EXPECT_TRUE(match_text_at("Y", "X CALL Y", 8));
    EXPECT_FALSE(match_text_at("YZ", "X CALL Y", 8));
    EXPECT_FALSE(match_text_at("X", "X", 0));
}
