// A data list whose item reads nothing or ends on a reported error ends there with that one
// message: tables, code tables and array initialisers that end in an operator compile to an
// ERROR report at once instead of adding entries for ever. (EDATA reads its list with the same
// reader, but none of the parts has the EEPROM it needs.)

#include "support/Compile_fixture.h"
#include "support/Compile_watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct List_case {
    std::string statement;
    std::string message; // the one error line's message
};

TEST(DataListEnds, AnItemThatEndsOnAnErrorEndsTheListWithOneMessage) {
    const List_case cases[] = {
        {"Table: CData 1, 2, *", "Value Expected"},
        {"    LDATA *", "Value Expected"},
        {"    CDATA &", "Value Expected"},
        {"    CDATA /", "Value Expected"},
        {"    Dim A[2] As Byte = *", "Value Expected"},
        {"    Dim W[3] As Word = 1, 2 +", "Value Expected"},
        {"    Dim Tbl As Code = 1, *", "Value Expected"},
        {"    CDATA AS WORD 1, 2 *", "Value Expected"},
        {"    CDATA AS FLOAT 1.5, -", "Value Expected"},
        {"Longs: LData As Dword 1, 2, 3 <<", "Value Expected"},
    };
    Compile_watchdog watchdog(10s);
    for (const List_case& c : cases) {
        SCOPED_TRACE(c.statement);
        Compile_fixture run;
        run.prepare("24FJ64GA002");
        run.stand_in_for_later_steps();
        const auto took = watchdog.time(c.statement, [&] {
            run.compile({c.statement, "    Stop"});
        });
        // A list that ran on would take far longer; one compile takes well under 0.1 s alone.
        EXPECT_LT(took, 5000ms);
        const std::vector<std::string> report = run.report_lines();
        ASSERT_EQ(report.size(), 2u) << ::testing::PrintToString(report);
        EXPECT_EQ(report[0], "ERROR");
        EXPECT_EQ(report[1], "Error at Line [1]\tIn file [" + run.bas_path() + "]\t*** " +
                                 c.message + "! ***");
    }
}

} // namespace
