/*
 * Checks the routines that read numbers, identifiers and expected characters out of an expression,
 * along with two checks on plain text: whether a decimal goes beyond 32 bits and whether a
 * statement's parentheses balance. The reading tests load a text through scan_expression and then
 * inspect the globals the scanner shares with its callers: scan_char for the character reached,
 * pending_sign for a sign not yet applied, and message_list for errors. The balance tests load a
 * line or a marked program directly, because there the check must also hand back the position or
 * line it started from.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

// Puts the scanner on the first character of the text, as an expression reader would.
void scan_expression(const std::string& text) {
    // The two-character prefix makes position 2 the first character of the text, which
    // next_expr_char() then loads into scan_char. The 3 is the pass. Loading also empties
    // message_list, which is why a test can expect exactly one message after each of several
    // failing reads.
    scan_text("@ " + text, 3);
    scan_pos = 2;
    next_expr_char();
}

} // namespace

TEST(ExpressionScanner, Literals) {
    struct Case {
        const char* text;
        const char* value;
        Type_code type;
        char next; // scan_char afterwards
    };
    // Integers come back as decimal text whatever their notation, and blanks after the literal are
    // skipped. In "$1E-3" the E is a hex digit, so reading stops at '-' with 30, while in "2.5E-3"
    // it starts an exponent. The \xE9 row needs the quoted byte taken as unsigned: 233, not a
    // negative number.
    const Case cases[] = {
        {"$FFFFFFFF", "4294967295", type_int_constant, '\0'},
        {"$FF + 1", "255", type_int_constant, '+'},
        {"%101", "5", type_int_constant, '\0'},
        {"\"A\"", "65", type_int_constant, '\0'},
        {"\"a\" * 2", "97", type_int_constant, '*'},
        {"\"\" , x", "0", type_int_constant, ','},
        {"\"\xE9\"", "233", type_int_constant, '\0'},
        {"1.5", "1.5", type_float_constant, '\0'},
        {"2.5E-3)", "2.5E-3", type_float_constant, ')'},
        {"0X1F-1", "31", type_int_constant, '-'},
        {"$1E-3", "30", type_int_constant, '-'},
        {"12 ", "12", type_int_constant, '\0'},
    };
    for (const Case& c : cases) {
        scan_expression(c.text);
        // pending_sign outlives a test, and a '-' left in it would turn the float rows negative.
        pending_sign = ' ';
        Type_code type = type_none;
        EXPECT_EQ(read_expr_number(&type), c.value) << c.text;
        EXPECT_EQ(last_item_text, c.value) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(scan_char, c.next) << c.text;
        EXPECT_TRUE(message_list.empty()) << c.text;
    }
}

// A decimal text beyond 32 bits, read by its digits: the edges of 2^32 and leading zeros.
TEST(ExpressionScanner, WideDecimals) {
    // Length alone does not decide: 9999999999 and 1000000000 both have ten digits, but only the
    // first reaches 4294967296. Leading zeros must not count as length, and text that is empty,
    // signed, hexadecimal or holds a letter is not wide.
    const std::pair<const char*, bool> cases[] = {
        {"4294967295", false},           {"4294967296", true},
        {"0004294967295", false},        {"0004294967296", true},
        {"9999999999", true},            {"1000000000", false},
        {"12345678901", true},           {"0000000000000000001", false},
        {"9999999999999999999", true},   {"10000000000000000000", false},
        {"0", false},                    {"000", false},
        {"", false},                     {"12A", false},
        {"$FFFFFFFFF", false},           {"-4294967296", false},
    };
    for (const auto& [text, wide] : cases) EXPECT_EQ(is_wide_decimal(text), wide) << text;
}

TEST(ExpressionScanner, PendingSignsOnFloatLiterals) {
    scan_expression("1.5");
    pending_sign = '-';
    // The '-' becomes part of the float's text, and pending_sign turns to '*' so that it cannot be
    // applied a second time.
    EXPECT_EQ(read_expr_number(), "-1.5");
    EXPECT_EQ(pending_sign, '*');

    scan_expression("1.5");
    pending_sign = '~';
    EXPECT_EQ(read_expr_number(), "0");
    EXPECT_EQ(pending_sign, '*');
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Cannot complement a Float type value or variable"),
              std::string::npos);

    scan_expression("7");
    pending_sign = '-';
    EXPECT_EQ(read_expr_number(), "7"); // an integer's sign is the compiler's to apply
    EXPECT_EQ(pending_sign, '-');
}

TEST(ExpressionScanner, ReadErrors) {
    scan_expression("+");
    read_expr_number();
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("*** Value Expected! ***"), std::string::npos);

    scan_expression("9ABC");
    read_expr_identifier();
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("*** Item Expected! ***"), std::string::npos);

    // Underscore, dot, digits and '#' all belong to the name. The blank after it is skipped,
    // leaving '+' as the next character.
    scan_expression("_Name.Bit#2 + 1");
    EXPECT_EQ(read_expr_identifier(), "_NAME.BIT#2");
    EXPECT_EQ(scan_char, '+');
}

TEST(ExpressionScanner, ExpectReportsAndAlwaysMovesOn) {
    scan_expression("x");
    // The text has one character, so this step reaches the end of the line, and the message must
    // say so in words.
    next_expr_char();
    EXPECT_FALSE(expect_expr_char(')'));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_EQ(message_list[0], "Error at Line [1]\tIn file [main.bas]\t*** Character ')' Expected, "
                               "But 'End Of Line' Found Instead. If the line is an expression, "
                               "try simplifying or seperating it! ***");
    scan_expression("a ] b");
    // This step leaves 'a' for the blank, and the skip then lands on ']', the wrong character for
    // the check below.
    next_expr_char();
    skip_expr_blanks();
    EXPECT_FALSE(expect_expr_char_in_pass(3, ')'));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("*** Syntax Error. If the line is an expression, try "
                                   "simplifying or seperating it! ***"),
              std::string::npos);

    // In another pass nothing is reported and the character is stepped over all the same.
    scan_expression("a ] b");
    next_expr_char();
    skip_expr_blanks();
    // The scan runs in pass 3 but the call asks for pass 2, so it stays silent.
    EXPECT_FALSE(expect_expr_char_in_pass(2, ')'));
    EXPECT_EQ(scan_char, 'B');
    EXPECT_TRUE(message_list.empty());
    EXPECT_TRUE(expect_expr_char('B'));
}

TEST(ExpressionScanner, ParenthesisBalance) {
    struct Case {
        const char* line;
        bool balanced;
    };
    // Parentheses inside quotes do not count, and a backslashed quote does not end the string. An
    // apostrophe or a semicolon starts a comment that hides the rest of the line. A string left
    // open makes the line unbalanced by itself.
    const Case cases[] = {
        {"A = (B + (C * 2))", true},
        {"A = (B + C", false},
        {"A = B + C)", false},
        {"Print \"(\" , A", true},
        {"S = \"\" : T = \"(\"", true},
        {"Print \"(\\n)\"", true},
        {"Print \"say \\\"(\\\"\"", true},
        {"A = (B) ' (", true},
        {"A = (B ; (", false},
        {"A = (B) ; )", true},
        {"Print \"unterminated (", false},
    };
    for (const Case& c : cases) {
        scan_text(c.line, 3);
        scan_pos = 3;
        EXPECT_EQ(check_parenthesis_balance(), c.balanced) << c.line;
        EXPECT_EQ(scan_pos, 3) << c.line;
    }
}

TEST(ExpressionScanner, ParenthesisBalanceFollowsCommaContinuations) {
    // The ",_" at the end of the first line joins it to the second, where the parenthesis closes.
    // The third line stands alone and never closes its own.
    load_marked_lines({"[1,0]Call P(A,_", "[1,1]  B)", "[1,2]X = (1"});
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    scan_pos = 5;
    EXPECT_TRUE(check_parenthesis_balance());
    // The check had to read the next line to find the ")", so the line index, the line text and
    // the position must all be put back.
    EXPECT_EQ(current_line_index, 0);
    EXPECT_EQ(line_upper, "CALL P(A,_");
    EXPECT_EQ(scan_pos, 5);

    current_line_index = 2;
    ASSERT_TRUE(read_source_line());
    EXPECT_FALSE(check_parenthesis_balance());
}

// The check gives up, as unbalanced, past 65535 characters over a statement's continuation
// lines: 66 lines of 986 characters are read to their end, 67 are not.
TEST(ExpressionScanner, ParenthesisBalanceStopsPastItsCharacterBound) {
    // 66 lines of 986 make 65076 characters, under the bound; 67 lines make 66062, over it.
    for (const int continued : {66, 67}) {
        std::vector<std::string> lines;
        for (int k = 0; k < continued; ++k)
            lines.push_back("[1," + std::to_string(k) + "]" + (k == 0 ? "(" : "A") +
                            std::string(984, 'A') + ",_");
        // The closing parenthesis is present in both programs, so only the bound can make the
        // longer one fail.
        lines.push_back("[1," + std::to_string(continued) + "])");
        load_marked_lines(lines);
        current_pass = 3;
        ASSERT_TRUE(read_source_line());
        EXPECT_EQ(check_parenthesis_balance(), continued == 66) << continued;
        EXPECT_EQ(current_line_index, 0) << continued;
    }
}
