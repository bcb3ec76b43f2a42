/*
 * Checks the label table: declaring labels, noticing duplicates, finding names from inside and
 * outside a procedure, and reading back an entry's kind, count and referenced mark. A test either
 * drives a small marked program through the passes with run_all_passes or sets current_pass by
 * hand, because the same call acts differently by pass: duplicates are noted in pass 1 and
 * check_label finds names from pass 2 on. The procedure globals decide whether a name is looked up
 * with the procedure's prefix.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs one label statement (upper-case name, written name) as the statement start would.
void label_statement(const std::string& written) {
    std::string upper = written;
    // std::toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A label inside a procedure is stored under a prefixed name, so "x" in Proc becomes P_X,
    // written Proc_x.
    if (inside_procedure == 1)
        declare_label(current_procedure_name + "_" + upper,
                      current_procedure_written_name + "_" + written, 0, 0, 0, 0);
    else
        declare_label(upper, written, 0, 0, 0, 0);
}

} // namespace

TEST(LabelTable, DuplicatesBecomeDeferredLinesInPass1Only) {
    load_marked_lines({"[1,2]Loop:", "[1,6]LOOP:", "[1,7]other:"});
    // The callback runs again for the same lines in later passes, yet the table must end with two
    // entries and one duplicate message. The substr call drops the colon.
    run_all_passes([] { label_statement(line_as_written.substr(0, line_as_written.size() - 1)); });
    ASSERT_EQ(label_table.size(), 2u);
    EXPECT_EQ(label_table[0].name, "LOOP");
    EXPECT_EQ(label_table[0].written_name, "Loop");
    EXPECT_EQ(
        std::vector<std::string>(deferred_message_lines.begin(), deferred_message_lines.end()),
        std::vector<std::string>{"Error at Line [7]    In file [main.bas]    *** Duplicate "
                                 "Label Name Found ' LOOP'! ***"});
    EXPECT_EQ(deferred_message_count, 1);
    EXPECT_TRUE(message_list.empty());
}

TEST(LabelTable, ProcedureLabelsAndShadowing) {
    scan_text("x", 1);
    declare_label("X", "x", 0, 0, 0, 0);
    current_procedure_name = "P";
    current_procedure_written_name = "Proc";
    inside_procedure = 1;
    label_statement("x");
    define_label("P", "Proc");
    EXPECT_EQ(label_table[1].name, "P_X");
    EXPECT_EQ(label_table[1].written_name, "Proc_x");
    EXPECT_EQ(label_table[2].local, 1);
    EXPECT_TRUE(deferred_message_lines.empty());

    current_pass = 3;
    // Inside the procedure the prefixed form wins here, although the program's own X stands
    // earlier in the table.
    EXPECT_EQ(get_label_name("x"), "P_X");
    // The first entry in table order that matches either form: the program's X came first.
    EXPECT_EQ(find_label_index("X"), 0);
    inside_procedure = 0;
    EXPECT_EQ(get_label_name("x"), "X");
    EXPECT_EQ(get_label_name("nothing"), "");

    // Defining the same name again in pass 3 must not add a fourth entry.
    define_label("P", "Proc");
    EXPECT_EQ(label_table.size(), 3u);
}

TEST(LabelTable, CheckLabel) {
    scan_text("x", 1);
    add_label_record("START", "Start", 0, 0, 0, 0);
    // The label is already in the table, but pass 1 does not see it yet.
    EXPECT_FALSE(check_label(1, "START"));
    for (int pass = 2; pass <= 4; ++pass) {
        current_pass = pass;
        EXPECT_TRUE(check_label(1, "  START\t"));
        EXPECT_TRUE(check_label(0, "start"));
        EXPECT_FALSE(check_label(1, ""));
        EXPECT_FALSE(check_label(1, "$START"));
        EXPECT_FALSE(check_label_reporting(1, "NOWHERE", "NoWhere"));
        EXPECT_FALSE(check_label(0, "ELSEWHERE"));
    }
    // Three passes of failed checks leave one message, and it shows the written name rather than
    // the upper-case one.
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_EQ(message_list[0],
              "Error at Line [1]\tIn file [main.bas]\t*** Label 'NoWhere' not found! ***");
}

TEST(LabelTable, KindsCountsReferencedMarksAndIndexAccess) {
    scan_text("x", 2);
    add_code_table_record("TBL", "Tbl", 1, 0, 12, TextList{"    .word 1"}, 0);
    add_label_record("L", "L", 0, 0, 0, 0);
    EXPECT_EQ(get_label_kind("TBL"), 1);
    EXPECT_EQ(get_label_count("TBL"), 12);
    // An unknown name gives kind -1 because 0 is a real kind, the one label L has.
    EXPECT_EQ(get_label_kind("NONE"), -1);
    EXPECT_EQ(get_label_count("NONE"), 0);
    EXPECT_FALSE(mark_label_referenced("NONE", 1));
    EXPECT_TRUE(mark_label_referenced("TBL", 1));
    EXPECT_EQ(get_label_referenced_at(0), 1);
    EXPECT_EQ(get_label_kind_at(1), 0);
    // Index 2 is one past the last entry; the index readers answer it with defaults instead of
    // reading beyond the table.
    EXPECT_EQ(get_label_kind_at(2), -1);
    EXPECT_EQ(get_label_count_at(2), 0);
    EXPECT_EQ(get_label_referenced_at(2), 0);
    EXPECT_EQ(label_table[0].lines.size(), 1u);
    EXPECT_TRUE(label_exists_text("tbl"));
    EXPECT_FALSE(label_exists_text(nullptr));
}

TEST(LabelTable, LongNamesAndNamesOfVariablesAreReportedInPass3) {
    // One character more than the 100 allowed.
    const std::string long_name(101, 'L');
    load_marked_lines({"[1,0]" + long_name + ":", "[1,1]Count:", "[1,2]Fine:"});
    // The variable has to exist before the labels run, or the clash with "Count" could not be
    // found.
    current_pass = 1;
    add_test_variable("COUNT", type_word, 0x800);
    run_all_passes([] { label_statement(line_as_written.substr(0, line_as_written.size() - 1)); });
    ASSERT_EQ(message_list.size(), 2u);
    EXPECT_EQ(message_list[0], "Error at Line [1]\tIn file [main.bas]\t*** Label '" + long_name +
                                   "' name is longer than the maximum 100 characters allowed! ***");
    EXPECT_EQ(message_list[1], "Error at Line [2]\tIn file [main.bas]\t*** Duplicate label and "
                               "variable name found 'Count' ! ***");
}
