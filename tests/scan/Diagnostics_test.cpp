/*
 * Checks the texts, line formats and suppression rules of compiler errors, warnings and reminders.
 * The tests set the shared compile state directly, or load a small marked program and run passes
 * over it, then read back message_list, the counters and scan_pos. The reporting calls act on the
 * current pass and on line_has_error, so the order of calls within a test decides which messages
 * are listed. An error also moves scan_pos to the end of the line, which is how it stops the rest
 * of that line from being compiled.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

// A program whose line 13 of include file 2 is being compiled in pass 3.
void at_line_13_of_file_2() {
    load_marked_lines({"[2,12]A = B C"});
    include_file_names[2] = "C:\\Inc\\X.inc";
    current_pass = 3;
    // A failed ASSERT in a helper returns from the helper alone; the calling test would still run
    // on.
    ASSERT_TRUE(read_source_line());
    // A position that is neither the start nor the end of the line, so a test can tell whether a
    // report moved it.
    scan_pos = 2;
}

} // namespace

// Some codes put the text into the message, some ignore it, and code 2 falls back to a general
// wording when the text is empty. A code without a wording, even a negative one, gives an internal
// error that names the number.
TEST(Diagnostics, ErrorMessageTexts) {
    struct Case {
        int code;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {1, "Free text.", "Free text."},
        {2, "", "General Syntax Error"},
        {2, "FOR", "FOR Syntax Error"},
        {3, "ignored", "Comma missing, or command terminated incorrectly"},
        {14, "DIM",
         "'DIM' is a Protected Keyword used by the compiler or assembler, and cannot be used at "
         "this position"},
        {17, "THEN", "THEN Missing"},
        {18, "", "Leading parenthasis '(' missing"},
        {32, "ABC", "'ABC' Character String End Quote Missing"},
        {45, "", "Cannot force a Float value to a labels's address"},
        {52, "", "Unsupported MOdulus operation"},
        {67, "X", "Shared Variable 'X' Declared earlier as a different type"},
        {92, "HSEROUT", "Microcontroller not compatible with HSEROUT"},
        // The shift commands pass 88 for too many shift bits.
        {88, "", "Maximum amount of shift bits is 16, you may need to split the variable"},
        {8, "x", "Internal error: message 8 has no text"},
        {90, "", "Internal error: message 90 has no text"},
        {93, "", "Internal error: message 93 has no text"},
        {-4, "", "Internal error: message -4 has no text"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_message(c.code, c.text), c.message) << c.code;
}

// The fallback wording counts as a text here: code 90 passes with its internal error message.
TEST(Diagnostics, EveryNumberedErrorHasAText) {
    // 0 and 1 carry the caller's text; every other number must give something to read.
    for (int code = 2; code <= 92; ++code) EXPECT_FALSE(error_message(code, "").empty()) << code;
}

// Unlike errors, an unknown warning or reminder number gives an empty string and no internal error
// text.
TEST(Diagnostics, WarningAndReminderTexts) {
    EXPECT_EQ(warning_message(30, "MOV.D"), "MOV.D is a two part mnemonic");
    EXPECT_EQ(warning_message(69, ""),
              "This Declare will overide previous Declares of the same type");
    EXPECT_EQ(warning_message(7, "x"), "");
    EXPECT_EQ(reminder_message(31, "PUSH.D"), "PUSH.D is a multi instruction macro");
    EXPECT_EQ(reminder_message(41, ""),
              "Sign comparison on an unsigned variable. Two's compliment values will be operated "
              "on");
    EXPECT_EQ(reminder_message(88, "x"), "");
}

TEST(Diagnostics, PositionedAndUnpositionedLineFormats) {
    at_line_13_of_file_2();
    report_error_pass3(3);
    // Without this reset the next error would be dropped, since a line accepts one error.
    line_has_error = 0;
    // Code 0 selects the indented form without line and file, and prints the text without the
    // added exclamation mark.
    report_error(3, 0, "Device file not found");
    line_has_error = 0;
    report_warning_pass3(1, "Careful");
    report_warning_pass3(0, "No position");
    // Reminders are listed in pass 4, while the warnings above were tied to pass 3.
    current_pass = 4;
    report_reminder(35, "Word");
    report_reminder(0, "Plain");
    const std::vector<std::string> expected = {
        "Error at Line [13]\tIn file [C:\\Inc\\X.inc]\t*** Comma missing, or command terminated "
        "incorrectly! ***",
        "    *** Device file not found ***",
        "Warning! Line [13]\tIn file [C:\\Inc\\X.inc]\t*** Careful! ***",
        "    Warning!\t*** No position ***",
        "Reminder! Line [13]\tIn file [C:\\Inc\\X.inc]\t*** This comparison will always be carried "
        "out as a Word variable! ***",
        "    Reminder!\t*** Plain ***",
    };
    EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
    // Both errors count, the one without a position included; the two warnings and two reminders
    // do not.
    EXPECT_EQ(error_count, 2);
}

// A report meant for pass 3 must leave no trace in pass 2, or the same fault would be listed again
// by other passes and would cut the line short too early.
TEST(Diagnostics, ErrorInAnotherPassChangesNothing) {
    at_line_13_of_file_2();
    current_pass = 2;
    report_error_pass3(3);
    EXPECT_TRUE(message_list.empty());
    EXPECT_EQ(scan_pos, 2);
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(line_has_error, 0);
}

TEST(Diagnostics, OneErrorPerLineAndTheSecondStillEndsTheLine) {
    at_line_13_of_file_2();
    report_error_text_pass3(1, "First");
    EXPECT_EQ(scan_pos, line_length);
    // Moves back into the line, as a caller that reads on after an error might, so that the second
    // report has something to end.
    scan_pos = 1;
    report_error_text_pass3(1, "Second");
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_EQ(message_list.size(), 1u);
    EXPECT_EQ(error_count, 1);
}

TEST(Diagnostics, ErrorEndsTheLineAndAContinuedLineReportsItsOwnPosition) {
    load_marked_lines({"[1,0]X 1 : Y 2", "[1,1]Z _", "[1,2]W 3"});
    int statements = 0;
    run_pass(3, [&] {
        do {
            ++statements;
            read_word();
            // Reports whatever is left before the end of the statement; on the line ending in an
            // underscore it looks on into the continuation line.
            check_statement_end();
        } while (advance_to_next_statement() == ':' && ++scan_pos);
    });
    // The error in "X 1" ends line 1, so "Y 2" is not read; "Z" continues onto line 3.
    EXPECT_EQ(statements, 2);
    const std::vector<std::string> expected = {
        "Error at Line [1]\tIn file [main.bas]\t*** Unrecognised, Illegal or Unresolvable "
        "character found ' 1  '! ***",
        "Error at Line [3]\tIn file [main.bas]\t*** Unrecognised, Illegal or Unresolvable "
        "characters found ' W 3 '! ***",
    };
    EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
}

// Thirty lines with one error each would give 30 messages; both the list and error_count stop at
// 21.
TEST(Diagnostics, AtMost21ErrorsAreListed) {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("[0," + std::to_string(i) + "]bad");
    load_marked_lines(lines);
    run_pass(3, [] { report_error_text_pass3(1, "Bad"); });
    EXPECT_EQ(message_list.size(), 21u);
    EXPECT_EQ(error_count, 21);
    EXPECT_EQ(scan_pos, line_length);
}

// Leaving out the position changes the format alone: the error still blocks further errors on the
// line and ends it.
TEST(Diagnostics, PositionlessErrorStillCountsAndMarksTheLine) {
    at_line_13_of_file_2();
    report_error(3, 0, "Text");
    EXPECT_EQ(error_count, 1);
    EXPECT_EQ(line_has_error, 1);
    EXPECT_EQ(scan_pos, line_length);
}

// The value of warnings_issued is not a running total. It becomes 1 for a warning whose pass is
// not the current one, although nothing is listed, and goes back to 0 when warnings are switched
// off.
TEST(Diagnostics, WarningsFollowTheirPassAndTheSetting) {
    at_line_13_of_file_2();
    current_pass = 2;
    report_warning_pass3(1, "Later");
    EXPECT_EQ(warnings_issued, 1);
    EXPECT_TRUE(message_list.empty());
    EXPECT_EQ(scan_pos, 2);

    warnings_enabled = 0;
    report_warning_pass2(1, "Off");
    EXPECT_EQ(warnings_issued, 0);
    EXPECT_TRUE(message_list.empty());

    warnings_enabled = 1;
    // The error marks the line, so the warning after it is dropped and the list keeps one message.
    report_error_text_pass2(1, "Error first");
    report_warning_pass2(1, "Dropped");
    EXPECT_EQ(message_list.size(), 1u);
    EXPECT_EQ(warnings_issued, 0);
}

// Walks through the conditions one at a time: wrong pass, setting off, shown, then blocked by an
// error on the same line.
TEST(Diagnostics, RemindersOnlyInPass4AndNotAfterAnError) {
    at_line_13_of_file_2();
    report_reminder(1, "Pass 3");
    EXPECT_TRUE(message_list.empty());
    current_pass = 4;
    reminders_enabled = 0;
    report_reminder(1, "Off");
    EXPECT_TRUE(message_list.empty());
    reminders_enabled = 1;
    report_reminder(1, "Shown");
    EXPECT_EQ(message_list.size(), 1u);
    report_error_text_pass4(1, "Error");
    report_reminder(1, "Dropped");
    // The two messages are the reminder that was shown and the error; the dropped reminder adds
    // nothing.
    EXPECT_EQ(message_list.size(), 2u);
    EXPECT_EQ(scan_pos, line_length);
}

// Both calls run for each line in each pass, yet the list is grouped and not interleaved, because
// the warnings come out in pass 3 and the reminders in pass 4.
TEST(Diagnostics, WarningsAreReportedInTheirPassOnlyOverAWholeRun) {
    load_marked_lines({"[1,0]a", "[1,1]b"});
    run_all_passes([] {
        report_warning_pass3(1, "W");
        report_reminder(1, "R");
    });
    const std::vector<std::string> expected = {
        "Warning! Line [1]\tIn file [main.bas]\t*** W! ***",
        "Warning! Line [2]\tIn file [main.bas]\t*** W! ***",
        "Reminder! Line [1]\tIn file [main.bas]\t*** R! ***",
        "Reminder! Line [2]\tIn file [main.bas]\t*** R! ***",
    };
    EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
    EXPECT_EQ(error_count, 0);
}

// Before the passes the message has no position, and repeating it adds nothing. Inside them each
// line gets one message even though several passes visit it, and compile_gadget is silent because
// compile_widget has already marked the line. That makes 1 + 2 = 3 errors.
TEST(Diagnostics, NotBuiltYetInsideAndOutsideThePasses) {
    load_marked_lines({"[1,0]a", "[1,1]b"});
    not_built_yet("generate_library_code");
    not_built_yet("generate_library_code");
    run_all_passes([] {
        not_built_yet("compile_widget");
        not_built_yet("compile_gadget");
    });
    const std::vector<std::string> expected = {
        "    *** Not supported yet: generate_library_code ***",
        "Error at Line [1]\tIn file [main.bas]\t*** Not supported yet: compile_widget! ***",
        "Error at Line [2]\tIn file [main.bas]\t*** Not supported yet: compile_widget! ***",
    };
    EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
    EXPECT_EQ(error_count, 3);
}
