// The condition scanner: the tokens a condition splits into, the sign and signedness it notes
// on the way, its quoted strings, and the condition unit's error reporter.

#include "compiler/blocks/Condition_scanner.h"

#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Expression_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The tokens of the line as a block statement starts reading them (one character read and
// the blanks skipped first), up to the first empty token, which is also taken twice more.
Lines tokens_of(const std::string& condition, Statement_outcome* outcome = nullptr) {
    Lines tokens;
    const Statement_outcome o = run_statement(condition, 0, [&] {
        if (current_pass != 3) return;
        next_condition_char();
        skip_condition_blanks();
        for (int i = 0; i < 12; ++i) {
            next_condition_token();
            tokens.push_back(condition_token);
            if (condition_token.empty()) break;
        }
        next_condition_token();
        tokens.push_back(condition_token);
        next_condition_token();
        tokens.push_back(condition_token);
    });
    if (outcome) *outcome = o;
    return tokens;
}

TEST(Condition_scanner, SplitsConditionsIntoTokens) {
    struct Case {
        const char* condition;
        Lines tokens;
    };
    const Case cases[] = {
        {"BB1=1", {"BB1", "=", "1", "", "", ""}},
        {"BB1 = 1", {"BB1", "=", "1", "", "", ""}},
        // The two characters of an operator are tokens of their own, blanks or not.
        {"BB1<=5", {"BB1", "<", "=", "5", "", "", ""}},
        {"BB1 < = 5", {"BB1", "<", "=", "5", "", "", ""}},
        {"WW1<>WW2 AND BT", {"WW1", "<", ">", "WW2", "AND", "BT", "", "", ""}},
        // A negative number reads as its unsigned 32-bit form; a float keeps its text.
        {"BB1 > -5", {"BB1", ">", "4294967291", "", "", ""}},
        {"FF1 > -1.5", {"FF1", ">", "-1.5", "", "", ""}},
        {"WW1 = $10", {"WW1", "=", "16", "", "", ""}},
        // A quoted string is one token, an escaped quote inside it included; a string of one
        // character is its code and the empty string is 0.
        {"ST = \"A\\\"B\" THEN", {"ST", "=", "A\"B", "THEN", "", "", ""}},
        {"ST = \"A\"", {"ST", "=", "65", "", "", ""}},
        {"ST = \"\"", {"ST", "=", "0", "", "", ""}},
        {"\tWW1\t=\tTEN  ", {"WW1", "=", "TEN", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens_of(c.condition), c.tokens) << c.condition;
}

// What the scanner notes while it reads: the minus sign of the last number, and a signed
// symbol among the tokens.
TEST(Condition_scanner, NotesTheSignOfTheLastNumberAndSignedSymbols) {
    std::vector<char> flags;
    std::vector<int> signed_flags;
    run_statement("-5 BB1 3 -1.5 SW", 0, [&] {
        if (current_pass != 3) return;
        next_condition_char();
        skip_condition_blanks();
        signed_compare_flag = 0;
        for (int i = 0; i < 5; ++i) {
            next_condition_token();
            flags.push_back(negative_constant_flag);
            signed_flags.push_back(signed_compare_flag);
        }
    });
    // An identifier leaves the flag as the number before it set it.
    EXPECT_EQ(flags, (std::vector<char>{'-', '-', ' ', '-', '-'}));
    EXPECT_EQ(signed_flags, (std::vector<int>{0, 0, 0, 0, 1}));
}

// The scanner reads an indexed string as its name and the index's tokens; the operand reader
// takes the name before a "[" as a byte element.
TEST(Condition_scanner, AnIndexedStringReadsAsItsNameAndItsIndex) {
    EXPECT_EQ(tokens_of("ST[1] = ST"), (Lines{"ST", "[", "1", "]", "=", "ST", "", "", ""}));
}

// The text of every error, between "*** " and " ***".
Lines error_texts(const Statement_outcome& o) {
    Lines out;
    for (const std::string& m : o.messages) {
        const std::size_t start = m.find("*** ");
        const std::size_t end = m.rfind(" ***");
        out.push_back(start == std::string::npos ? m : m.substr(start + 4, end - start - 4));
    }
    return out;
}

TEST(Condition_scanner, ThenAfterAJoiningWordIsAMissingValue) {
    for (const char* joining : {"AND", "OR", "XOR", "NOT", "THEN"}) {
        Statement_outcome o;
        const Lines tokens = tokens_of(std::string("BB1 = 1 ") + joining + " THEN", &o);
        ASSERT_GE(tokens.size(), 5u);
        EXPECT_EQ(tokens[4], "PP0") << joining;
        EXPECT_EQ(error_texts(o), Lines{"Value Expected!"}) << joining;
    }
    // THEN after an operand is the statement's own word.
    EXPECT_EQ(tokens_of("BB1 = 1 THEN")[3], "THEN");
}

TEST(Condition_scanner, AQuotedStringWithoutItsEndIsReportedOnce) {
    Statement_outcome o;
    const Lines tokens = tokens_of("ST = \"AB", &o);
    EXPECT_EQ(error_texts(o), Lines{"End Quote missing from quoted character string!"});
    EXPECT_EQ(tokens.back(), "");
}

// report_condition_error at (line 7, "lib.inc") in the given pass, n times on one source line.
Lines condition_errors(int pass, int calls, int errors_before = 0) {
    Lines messages;
    std::vector<int> ends;
    load_marked_lines({"[1,0]WW1 = 1 AND WW2 = 2"});
    run_pass(pass, [&] {
        error_count = errors_before;
        for (int i = 0; i < calls; ++i) {
            scan_pos = 3;
            report_condition_error("Expected THEN", "lib.inc", 7);
            ends.push_back(scan_pos);
        }
    });
    for (const int end : ends) EXPECT_EQ(end, line_length) << "pass " << pass;
    messages.assign(message_list.begin(), message_list.end());
    return messages;
}

TEST(Condition_scanner, TheConditionReporterNamesTheStatementPosition) {
    const Lines listed{"Error at Line [7]\tIn file [lib.inc]\t*** Expected THEN ! ***"};
    EXPECT_EQ(condition_errors(3, 1), listed);
    // Once per source line; only in pass 3; none after the 21st error; the line ends always.
    EXPECT_EQ(condition_errors(3, 2), listed);
    for (const int pass : {1, 2, 4}) EXPECT_TRUE(condition_errors(pass, 1).empty()) << pass;
    EXPECT_EQ(condition_errors(3, 1, 20), listed);
    EXPECT_TRUE(condition_errors(3, 1, 21).empty());
}

TEST(Condition_scanner, TheConditionReporterCountsAndMarksTheLine) {
    load_marked_lines({"[1,0]WW1 = 1"});
    run_pass(3, [] {
        report_condition_error("Expected THEN", "main.bas", 1);
        EXPECT_EQ(line_has_error, 1);
    });
    EXPECT_EQ(error_count, 1);
}

} // namespace
