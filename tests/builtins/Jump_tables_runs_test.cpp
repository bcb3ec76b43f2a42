// BRANCH, BRANCHL and ON ... GOTO/GOTOL/GOSUB in whole programs on the simulator: each case
// sets its index, jumps through its table and records the entry it arrived at (or that none
// was taken) in its own element, so one program holds many cases.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// What a case records when the table sends it on to the next statement.
constexpr int none = 500;

const Lines declarations = {
    "    Declare Reminders = Off", "    Dim R[60] As Word",  "    Dim Back[60] As Byte",
    "    Dim B As Byte",           "    Dim W As Word",      "    Dim D As Dword",
    "    Dim Bt As Bit",           "    Dim K As Byte",      "    Dim Sx As SWord",
    "    Dim AB[4] As Byte",       "    Dim AW[4] As Word",  "    Dim AD[4] As Dword",
    "    Dim AF[2] As Float",      "    Dim FB As Byte Far", "    Dim FW As Word Far",
    "    Dim FD As Dword Far",
};

// ON takes a constant by its name.
const Lines constants = {"    Symbol C0 = 0", "    Symbol C2 = 2", "    Symbol C3 = 3",
                         "    Symbol C255 = 255", "    Symbol C65536 = 65536"};

const Lines procedures = {
    "    Proc Pick(P As Word), Word",  "        Result = P + 1", "    EndProc",
    "    Proc PickB(P As Byte), Byte", "        Result = P",     "    EndProc",
};

// One statement of a case: its setup, its text with "%" where the label list goes (written
// with the list's own separators), how many entries and which entry it must take.
struct Jump_case {
    std::string setup;
    std::string statement;
    int entries;
    int expected; // the entry, or none
};

bool is_gosub(const std::string& statement) {
    return statement.find("GOSUB") != std::string::npos;
}

// The label list of case k: up to 16 labels on a line, the rest on continuation lines.
std::string label_list(int k, int entries) {
    std::string list;
    for (int i = 0; i < entries; ++i) {
        if (i > 0) list += (i % 16 == 0) ? ", _\n        " : ", ";
        list += "J" + std::to_string(k) + "_" + std::to_string(i);
    }
    return list;
}

struct Jump_grid {
    std::vector<Jump_case> cases;

    Lines program() const {
        Lines out = declarations;
        out.insert(out.end(), constants.begin(), constants.end());
        out.insert(out.end(), procedures.begin(), procedures.end());
        for (std::size_t n = 0; n < cases.size(); ++n) {
            const Jump_case& c = cases[n];
            const std::string k = std::to_string(n);
            const std::string stem = "J" + k + "_";
            const std::string at = "R[" + k + "]";
            if (!c.setup.empty()) out.push_back("    " + c.setup);
            out.push_back("    " + at + " = " + std::to_string(none));
            std::string statement = c.statement;
            statement.replace(statement.find('%'), 1, label_list(static_cast<int>(n), c.entries));
            // Continuation lines are separate source lines.
            std::size_t from = 0;
            std::string text = "    " + statement;
            for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos;) {
                out.push_back(text.substr(from, nl - from));
                from = nl + 1;
            }
            out.push_back(text.substr(from));
            const bool gosub = is_gosub(c.statement);
            if (gosub) out.push_back("    Back[" + k + "] = 1");
            out.push_back("    GoTo " + stem + "end");
            for (int i = 0; i < c.entries; ++i) {
                out.push_back(stem + std::to_string(i) + ":");
                out.push_back("    " + at + " = " + std::to_string(i));
                out.push_back(gosub ? "    Return" : "    GoTo " + stem + "end");
            }
            out.push_back(stem + "end:");
        }
        return out;
    }

    void check(const std::vector<std::string>& on_devices = {"24FJ64GA002"}) const {
        const Lines source = program();
        for (const std::string& device : on_devices) {
            SCOPED_TRACE(device);
            const Program_run run(source, device);
            if (!run.ok()) continue;
            const std::uint32_t r = run.address("R");
            const std::uint32_t back = run.address("Back");
            for (std::size_t n = 0; n < cases.size(); ++n) {
                const Jump_case& c = cases[n];
                const std::uint32_t at = r + 2 * static_cast<std::uint32_t>(n);
                const std::uint32_t got = run.ram(at) | static_cast<std::uint32_t>(run.ram(at + 1))
                                                            << 8;
                EXPECT_EQ(got, static_cast<std::uint32_t>(c.expected))
                    << c.setup << " : " << c.statement << " (" << c.entries << " entries)";
                if (is_gosub(c.statement)) {
                    EXPECT_EQ(run.ram(back + static_cast<std::uint32_t>(n)), 1u)
                        << "came back from " << c.statement;
                }
            }
        }
    }
};

// Every index kind, in range and beyond, through one statement form; "%" in form is where
// the index goes, "@" where the label list goes.
std::vector<Jump_case> index_cases(const std::string& form) {
    const auto with = [&](const std::string& index) {
        std::string s = form;
        s.replace(s.find('@'), 1, index);
        return s;
    };
    struct Row {
        const char* setup;
        const char* index;
        int entries;
        int expected;
    };
    const Row rows[] = {
        // Constants: in range, the count, 255 and a dword.
        {"", "0", 3, 0},
        {"", "2", 3, 2},
        {"", "3", 3, none},
        {"", "255", 3, none},
        {"", "65536", 3, none},
        // Bytes, near and far.
        {"B = 0", "B", 3, 0},
        {"B = 2", "B", 3, 2},
        {"B = 3", "B", 3, none},
        {"B = 255", "B", 3, none},
        {"FB = 1", "FB", 3, 1},
        // Words at their full width: 256 and 32768 up are beyond a small table.
        {"W = 1", "W", 3, 1},
        {"W = 256", "W", 3, none},
        {"W = 32768", "W", 3, none},
        {"W = 65535", "W", 3, none},
        {"FW = 2", "FW", 3, 2},
        {"FW = 258", "FW", 3, none},
        // Dwords: a high word sends the index beyond the table.
        {"D = 2", "D", 3, 2},
        {"D = 65536", "D", 3, none},
        {"D = 65538", "D", 3, none},
        {"FD = 1", "FD", 3, 1},
        {"FD = 65537", "FD", 3, none},
        // Bits: two entries, and one entry, which a set bit does not name.
        {"Bt = 0", "Bt", 2, 0},
        {"Bt = 1", "Bt", 2, 1},
        {"Bt = 0", "Bt", 1, 0},
        {"Bt = 1", "Bt", 1, none},
        // Expressions as words, or as dwords with a dword operand; a sign is kept.
        {"B = 1", "B + 1", 3, 2},
        {"B = 255", "B + 1", 3, none},
        {"W = 65535", "W + 1", 3, 0},
        {"D = 65535", "D + 1", 3, none},
        {"D = 1", "D + 1", 3, 2},
        {"K = 1", "-K", 3, none},
        {"Sx = -1", "Sx", 3, none},
        // Elements of each array kind.
        {"AB[1] = 2", "AB[1]", 3, 2},
        {"AW[2] = 1", "AW[2]", 3, 1},
        {"AW[2] = 256", "AW[2]", 3, none},
        {"AD[3] = 65536", "AD[3]", 3, none},
        {"AD[3] = 2", "AD[3]", 3, 2},
        // Functions and procedure results.
        {"W = 4", "ISQR W", 3, 2},
        {"W = 100", "ISQR W", 3, none},
        {"", "Pick(1)", 3, 2},
        {"", "Pick(255)", 3, none},
        {"", "PickB(1)", 3, 1},
    };
    // ON takes a named symbol or a function as its index: a constant goes by its name, and a
    // sign or a procedure result is refused before the table is compiled.
    const bool on = form.rfind("ON ", 0) == 0;
    std::vector<Jump_case> out;
    for (const Row& row : rows) {
        const char first = row.index[0];
        std::string index = row.index;
        if (on && first >= '0' && first <= '9') index = "C" + index;
        if (on && (first == '-' || index.find("Pick") == 0)) continue;
        out.push_back({row.setup, with(index), row.entries, row.expected});
    }
    return out;
}

TEST(Jump_table_runs, BranchTakesTheEntryOfEveryIndexKind) {
    Jump_grid grid{index_cases("BRANCH @, [%]")};
    grid.check();
}

TEST(Jump_table_runs, BranchlTakesTheEntryOfEveryIndexKind) {
    Jump_grid grid{index_cases("BRANCHL @, [%]")};
    grid.check();
}

TEST(Jump_table_runs, OnGotoTakesTheEntryOfEveryIndexKind) {
    Jump_grid grid{index_cases("ON @ GOTO %")};
    grid.check();
}

TEST(Jump_table_runs, OnGotolTakesTheEntryOfEveryIndexKind) {
    Jump_grid grid{index_cases("ON @ GOTOL %")};
    grid.check();
}

// The subroutine returns to the statement after the table; an index beyond it goes there
// without a call. The run's end checks the stack stands where it started.
TEST(Jump_table_runs, OnGosubCallsTheEntryOfEveryIndexKind) {
    Jump_grid grid{index_cases("ON @ GOSUB %")};
    grid.check({devices[0], devices[1], devices[2]});
}

// The literal compare up to 31 entries, the count in W1 from 32, and a full table.
TEST(Jump_table_runs, LargeTablesReachTheirLastEntry) {
    Jump_grid grid;
    for (const char* form : {"BRANCH @, [%]", "BRANCHL @, [%]", "ON @ GOTO %", "ON @ GOSUB %"}) {
        const auto with = [&](const char* index) {
            std::string s = form;
            return s.replace(s.find('@'), 1, index);
        };
        for (const auto& [entries, index, expected] : std::vector<std::tuple<int, int, int>>{
                 {31, 30, 30}, {31, 31, none}, {32, 31, 31}, {32, 32, none}, {256, 255, 255}})
            grid.cases.push_back({"B = " + std::to_string(index), with("B"), entries, expected});
        grid.cases.push_back({"W = 256", with("W"), 256, none});
    }
    grid.check();
}

// A loop of calls in and beyond the table, with every device: the return words are pushed
// only on the way into a label.
TEST(Jump_table_runs, OnGosubLeavesTheStackAsItFoundIt) {
    const Lines program = {
        "    Dim I As Byte",
        "    Dim Sum As Word",
        "    Dim Calls As Word",
        "    Sum = 0",
        "    Calls = 0",
        "    For I = 0 To 9",
        "        ON I GOSUB Add1, Add10, Add100",
        "        Calls = Calls + 1",
        "    Next",
        "    GoTo Done",
        "Add1:",
        "    Sum = Sum + 1",
        "    Return",
        "Add10:",
        "    Sum = Sum + 10",
        "    Return",
        "Add100:",
        "    Sum = Sum + 100",
        "    Return",
        "Done:",
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        EXPECT_EQ(run.word("Sum"), 111u);
        EXPECT_EQ(run.word("Calls"), 10u);
    }
}

// Inside a procedure the labels are the procedure's own.
TEST(Jump_table_runs, ProcedureLabelsAreTheProceduresOwn) {
    const Lines program = {
        "    Declare Reminders = Off",
        "    Dim R As Word",
        "    Dim S As Word",
        "    Proc Pick(A As Byte)",
        "        BRANCHL A, [Here, There]",
        "        R = 9",
        "        GoTo Done",
        "    Here:",
        "        R = 1",
        "        GoTo Done",
        "    There:",
        "        R = 2",
        "    Done:",
        "        ON A GOSUB Add1, Add10",
        "        GoTo Out",
        "    Add1:",
        "        S = S + 1",
        "        Return",
        "    Add10:",
        "        S = S + 10",
        "        Return",
        "    Out:",
        "    EndProc",
        "    S = 0",
        "    Pick(1)",
        "    Here:",
        "    Pick(0)",
        "    Pick(2)",
    };
    const Program_run run(program, devices[0]);
    if (!run.ok()) return;
    EXPECT_EQ(run.word("R"), 9u);
    EXPECT_EQ(run.word("S"), 11u);
}

} // namespace
