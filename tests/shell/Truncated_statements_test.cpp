// Every statement keyword on a line that ends right after it, and after each operator: each
// compile ends within its bound and leaves a report. One program per keyword holds all of its
// truncated lines (a keyword that opens a block or a text of its own takes the lines after it,
// which the others still cover), compiled in this process under a watchdog.

#include "compiler/scan/Keyword_table.h"
#include "support/Compile_fixture.h"
#include "support/Compile_watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a line may end on: the operators and separators of expressions, conditions, lists,
// indexes and ranges.
const char* const line_ends[] = {
    "+",  "-", "*", "/", "//", "&",  "|", "^",   "~",   "<<", "=",    "<>",
    "<=", ",", "(", "[", ".",  "\"", "@", "AND", "NOT", "TO", "THEN", "AS",
};

// The truncated lines of one keyword: the keyword alone, and after it each operator alone,
// after a number and after a variable. (The assignments stand among the keywords.)
std::vector<std::string> truncated_lines(const std::string& keyword) {
    std::vector<std::string> lines = {"    " + keyword};
    for (const char* end : line_ends) {
        lines.push_back("    " + keyword + " " + end);
        lines.push_back("    " + keyword + " 1 " + end);
        lines.push_back("    " + keyword + " X " + end);
    }
    return lines;
}

const std::vector<std::string> declarations = {"    Dim X As Byte", "    Dim A[4] As Word",
                                               "    Dim S As String * 8", "    Dim F As Float"};

// The indexes into lines of the statements the report names in its error lines.
std::set<std::size_t> lines_in_errors(const std::vector<std::string>& report, std::size_t count) {
    std::set<std::size_t> named;
    for (const std::string& line : report) {
        if (line.rfind("Error at Line [", 0) != 0) continue;
        const std::size_t number = std::stoul(line.substr(15));
        // Line n of the report is statement n - 1 of the program, after the declarations.
        if (number > declarations.size() && number - 1 - declarations.size() < count)
            named.insert(number - 1 - declarations.size());
    }
    return named;
}

// The keywords in four shares, so that the test runs in four parts side by side.
constexpr int shares = 4;
class TruncatedStatements : public ::testing::TestWithParam<int> {};

TEST_P(TruncatedStatements, EveryKeywordEndsWithAReportAfterEachOperator) {
    std::set<std::string> all;
    for (const Keyword_entry& entry : keyword_table())
        if (entry.keyword_class == keyword_class_statement) all.insert(entry.word);
    // Assignments, a label and a call start a line without a keyword.
    for (const char* start : {"X =", "A[1] =", "A[X + 1] =", "S =", "F =", "Here:", "X"})
        all.insert(start);
    ASSERT_GT(all.size(), 100u);
    std::vector<std::string> keywords;
    int k = 0;
    for (const std::string& keyword : all)
        if (k++ % shares == GetParam()) keywords.push_back(keyword);

    // An error of an early pass ends the compile before the later passes, so the lines the
    // report names go and the rest compile again: every line reaches each pass it can reach
    // in a program of its own.
    Compile_watchdog watchdog(20s);
    for (const std::string& keyword : keywords) {
        SCOPED_TRACE(keyword);
        std::vector<std::string> lines = truncated_lines(keyword);
        for (int round = 0; !lines.empty(); ++round) {
            std::vector<std::string> program = declarations;
            program.insert(program.end(), lines.begin(), lines.end());
            program.push_back("    Stop");
            Compile_fixture run;
            run.prepare("24FJ64GA002");
            run.stand_in_for_later_steps();
            const auto took = watchdog.time(keyword + " (round " + std::to_string(round) + ")",
                                            [&] { run.compile(program); });
            EXPECT_LT(took, 5000ms);
            const std::vector<std::string> report = run.report_lines();
            ASSERT_FALSE(report.empty());
            const std::set<std::size_t> named = lines_in_errors(report, lines.size());
            if (named.empty()) break;
            std::vector<std::string> rest;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (named.count(i) == 0) rest.push_back(lines[i]);
            lines = std::move(rest);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, TruncatedStatements, ::testing::Range(0, shares));

} // namespace
