/*
 * Runs the scan of a statement's beginning on single lines and small programs, and checks what it
 * leaves in the compiler's global state: the statement word, the scan position, label flags,
 * tables, messages and assembler lines. The marker tests do the same for the comment line that
 * ties assembler output to its source line. Results depend on the pass, since names are recorded
 * in early passes and output is compared after pass 4. The state is global, so each test loads its
 * text before it sets any flags.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

// Copies of the globals that one scan leaves behind, taken so that the next case cannot change
// them before they are compared.
struct Start {
    std::string word;
    int pos;
    bool has_label;
    bool label_only;
};

// Runs the statement start on a line in the pass, as the line loop does.
Start start_of(const std::string& line, int pass) {
    scan_text(line, pass);
    // Cleared first, so that a true result can come only from this scan and not from an earlier
    // case.
    label_only_statement = 0;
    scan_statement_start(0);
    return {statement_word, scan_pos, statement_has_label != 0, label_only_statement != 0};
}

} // namespace

TEST(StatementStart, WordsLabelsAndAssemblerLines) {
    struct Case {
        const char* line;
        const char* word;
        int pos;
        bool has_label;
        bool label_only;
    };
    // The position is the index just after the word read: in "Loop: PRINT 1" the word covers 6 to
    // 10, giving 11. With no word after the label it stops at the separator, as in "Loop:   : X =
    // 1", where the second colon is at 8. A comment reports REM but stays on the apostrophe at 6.
    // CLS before a colon is a statement and not a label, and a second colon, a minus or a plus
    // after the label's colon is skipped.
    const Case cases[] = {
        {"@ nop", "S_ASM", 1, false, false},
        {"A = 1", "A", 1, false, false},
        {"Loop:", "", 5, true, true},
        {"Loop: PRINT 1", "PRINT", 11, true, false},
        {"Loop: ' comment", "REM", 6, true, false},
        {"Loop:   : X = 1", "", 8, true, true},
        {"CLS: PRINT 1", "CLS", 3, false, false},
        {"Go:: X = 1", "X", 6, true, false},
        {"Go:- X = 1", "X", 6, true, false},
        {"Go:+X", "X", 5, true, false},
        {"PORTB.1 = 0", "PORTB.1", 7, false, false},
        {"Var#2 = 0", "VAR#2", 5, false, false},
    };
    for (const Case& c : cases) {
        const Start s = start_of(c.line, 4);
        EXPECT_EQ(s.word, c.word) << c.line;
        EXPECT_EQ(s.pos, c.pos) << c.line;
        EXPECT_EQ(s.has_label, c.has_label) << c.line;
        EXPECT_EQ(s.label_only, c.label_only) << c.line;
    }
}

TEST(StatementStart, LabelsAreRecordedAndWrittenGlobal) {
    load_marked_lines({"[1,0]Loop:", "[1,1]Loop2: PRINT 1"});
    run_all_passes([] { scan_statement_start(0); });
    // Each label is scanned once in every pass, yet the table must hold it only once.
    ASSERT_EQ(label_table.size(), 2u);
    EXPECT_EQ(label_table[0].name, "LOOP");
    EXPECT_EQ(label_table[0].written_name, "Loop");
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              (std::vector<std::string>{".global loop", "loop:", ".global loop2", "loop2:"}));
    // The upper-case name is the key and the spelling from the source is the value.
    ASSERT_NE(declared_names.find("LOOP2"), nullptr);
    EXPECT_EQ(*declared_names.find("LOOP2"), "Loop2");
    EXPECT_TRUE(message_list.empty());
}

TEST(StatementStart, ProcedureLabelsAreLocal) {
    load_marked_lines({"[1,0]again: X = 1"});
    run_all_passes([] {
        // Set inside the callback, so that the values hold for every line of every pass. The
        // procedure's name is put before the label in both spellings, and no .global line is
        // written for it.
        inside_procedure = 1;
        current_procedure_name = "BLINK";
        current_procedure_written_name = "Blink";
        scan_statement_start(0);
    });
    ASSERT_EQ(label_table.size(), 1u);
    EXPECT_EQ(label_table[0].name, "BLINK_AGAIN");
    EXPECT_EQ(label_table[0].written_name, "Blink_again");
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              std::vector<std::string>{"blink_again:"});
}

TEST(StatementStart, RefusedLabels) {
    start_of("PRINT: X = 1", 3);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("'PRINT' is a Protected Keyword"), std::string::npos);
    EXPECT_TRUE(label_table.empty());

    // The count is one again because loading the new text dropped the message of the first case.
    start_of("1ST: X = 1", 3);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Labels cannot start with a numeric value"), std::string::npos);
}

TEST(StatementStart, MacroNames) {
    load_marked_lines({"[1,0]MyMac MACRO P1", "[1,1]Dim MACRO"});
    // Pass 1 records the macro name. The second line tries a keyword as a name: it is left as the
    // statement word DIM, and the refusal is checked after pass 3.
    run_pass(1, [] { scan_statement_start(0); });
    EXPECT_EQ(macro_table[0].name, "MYMAC");
    EXPECT_EQ(statement_word, "DIM");
    run_pass(3, [] { scan_statement_start(0); });
    EXPECT_TRUE(find_macro(0, "MYMAC"));
    EXPECT_FALSE(find_macro(0, "DIM"));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("'DIM' is a Protected Keyword"), std::string::npos);
    ASSERT_NE(declared_names.find("MYMAC"), nullptr);
    EXPECT_EQ(*declared_names.find("MYMAC"), "MyMac");
}

TEST(StatementStart, EdataTableNames) {
    // The table name becomes a constant holding the number of data words collected before it. 300
    // does not fit in a byte, so TAB1H is defined too, with 300 / 256 = 1; for 10 there must be no
    // such symbol.
    for (const std::uint32_t count : {300u, 10u}) {
        load_marked_lines({"[1,0]Tab1 EDATA 1, 2"});
        // The data words that EDATA lines above this one collected in the pass.
        const auto scan_after_earlier_tables = [count] {
            // Set again just before the scan in each pass, because the name takes its value from
            // this counter at that moment.
            edata_count = count;
            scan_statement_start(0);
        };
        run_pass(1, scan_after_earlier_tables);
        EXPECT_FALSE(symbol_exists("TAB1"));
        run_pass(2, scan_after_earlier_tables);
        EXPECT_EQ(statement_word, "EDATA");
        const Value_record table = find_value(0, "TAB1");
        ASSERT_TRUE(table.found());
        EXPECT_EQ(table.address, static_cast<std::int32_t>(count));
        EXPECT_EQ(table.text, std::to_string(count));
        EXPECT_EQ(table.category, category_constant);
        if (count > 255) {
            const Value_record high = find_value(0, "TAB1H");
            ASSERT_TRUE(high.found());
            EXPECT_EQ(high.address, 1);
        } else {
            EXPECT_FALSE(symbol_exists("TAB1H"));
        }
    }
}

TEST(SourceMarkers, MarkerLines) {
    // The last two lines carry the same file and line number, so the third gets no marker of its
    // own. Line numbers are counted from 0 here and written from 1, so [1,4] appears as 000005.
    load_marked_lines({"[1,4]A = 1 : B = 2", "[1,5]Loop: X = 1", "[1,5]Same = 1"});
    include_file_names[1] = "C:\\Work\\prog.bas";
    std::vector<int> counts;
    run_all_passes([&] {
        marker_pending = 1;
        emit_source_marker();
        emit_source_marker(); // a second statement of the line
        // Three lines in four passes give twelve entries. In pass 4 each call adds one even when
        // it writes nothing, which is why the second line's marker has number 3 and not 2.
        counts.push_back(marker_count);
    });
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              (std::vector<std::string>{
                  "; rd_i000001_f001_000005_p000016,0 mkr$ in [prog.bas] a = 1 : b = 2",
                  "; rd_i000003_f001_000006_p000016,0 mkr$ in [prog.bas] loop: x = 1"}));
    // Only pass 4 counts.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6}));
}

TEST(SourceMarkers, LabelTextPaddingAndFileNames) {
    scan_text("Loop:  X = 1", 4);
    current_file_name = "lib/uart.inc";
    statement_has_label = 1;
    current_line_number = 0;
    EXPECT_EQ(source_marker_line(9, ""), "; RD_I00009_F000_000001_P000016,0 mkr$ in [uart.inc] ");
    statement_has_label = 1;
    // With the label flag set, the marker's text starts after the label and its blanks: "Loop:  X
    // = 1" is written as "x = 1".
    marker_pending = 1;
    emit_source_marker();
    EXPECT_EQ(asm_lines.back(), "; rd_i000001_f000_000001_p000016,0 mkr$ in [uart.inc] x = 1");

    struct Case {
        int count;
        int file;
        int line;
        const char* id;
    };
    // The padding changes just before a new digit is needed: 99 is written 00099 but 100 is
    // 000100, and file 9 is F09 but file 10 is F010. The line part shows the number plus one, so
    // 999999 becomes 1000000.
    const Case cases[] = {
        {10, 9, 9, "RD_I000010_F09_000010"},         {99, 10, 99, "RD_I00099_F010_000100"},
        {100, 99, 999999, "RD_I000100_F99_1000000"}, {99999, 100, 5, "RD_I99999_F100_000006"},
        {100000, 1, 0, "RD_I100000_F001_000001"},
    };
    for (const Case& c : cases) {
        current_file_number = static_cast<std::uint8_t>(c.file);
        current_line_number = c.line;
        const std::string line = source_marker_line(c.count, "t");
        // Skips the leading "; " and stops before the fixed tail, which leaves only the three
        // numbered parts.
        EXPECT_EQ(line.substr(2, line.find("_P000016") - 2), c.id) << c.id;
    }
    EXPECT_EQ(marker_file_name("C:name.bas"), "name.bas");
    EXPECT_EQ(marker_file_name("plain.bas"), "plain.bas");
}

TEST(SourceMarkers, InsideMacroDefinitionsAndTheFirstLine) {
    load_marked_lines({"[1,0]First = 1", "[1,1]Second = 1", "[1,2]Third = 1"});
    int line = 0;
    run_pass(4, [&] {
        marker_pending = 1;
        // Only the second line, with index 1, is treated as lying inside a macro definition.
        outside_macro_definition = line == 1 ? 0 : 1;
        emit_source_marker();
        ++line;
    });
    // The program's first line keeps its marker; the line inside a macro definition has none
    // but is still counted.
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              (std::vector<std::string>{
                  "; rd_i000001_f001_000001_p000016,0 mkr$ in [main.bas] first = 1",
                  "; rd_i000003_f001_000003_p000016,0 mkr$ in [main.bas] third = 1"}));
    EXPECT_EQ(last_marked_line_number, 2);
    emit_internal_label("_lbl__12");
    EXPECT_EQ(asm_lines.back(), "_lbl__12:");
}
