/*
 * Checks how procedure bodies are added to a program after its main lines. Most tests load marked
 * lines into the shared globals, sometimes add procedure records by hand, run the placement or one
 * of its steps, then compare the line list, the procedure table, the called-name set or the
 * messages with what is expected. Loading has to come first, since records and counts added before
 * it belong to the previous state. The later tests work on the record table directly, without
 * placing anything.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Procedure_call_markers.h"
#include "compiler/procedures/Procedure_placement.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The bracket holds the file number and the line number; the S and E lines open and close file 1,
// as the include test does for file 2.
const std::string start_marker = "[1,0]_PP_FRF S 1,main.bas";
const std::string end_marker = "[1,50]_PP_FRF E 1,main.bas";

// A fresh state in the driver's placement step: before pass 1, pass number already 1.
void load_program(const Lines& lines) {
    load_marked_lines(lines);
    // Records are taken only before pass 2, so add_procedure depends on this value.
    current_pass = 1;
    passes_running = true;
}

Lines program_lines() {
    return Lines(source_lines.begin(), source_lines.end());
}

// A procedure record as the template reader leaves it: its PROC line, its body and its
// ENDPROC line, and the procedures the body calls.
void add_procedure(const std::string& name, int first_line, const Lines& calls) {
    // For example, A at 20 calling B gives [1,20]PROC A(), [1,21]    _CPROC_ B and [1,22]EndProc.
    // Several calls would share the middle number, so callers leave gaps between first lines.
    TextList body;
    body.push_back("[1," + std::to_string(first_line) + "]PROC " + name + "()");
    SortedNameList called;
    for (const std::string& call : calls) {
        body.push_back("[1," + std::to_string(first_line + 1) + "]    _CPROC_ " + call);
        called.add(call);
    }
    body.push_back("[1," + std::to_string(first_line + 2) + "]EndProc");
    Procedure_record record;
    record.name = name;
    record.written_name = name;
    record.called_names = std::move(called);
    record.body_lines = std::move(body);
    new_procedure_record(std::move(record));
    // Raised without checking that the record was taken, so the names passed must be new to the
    // table.
    ++procedure_count;
}

Lines body_of(const std::string& name) {
    const int index = find_procedure(name);
    // An unknown name gives no lines; without this test the negative index would turn into a huge
    // unsigned one.
    if (index < 0) return {};
    const TextList& body = procedure_table[static_cast<std::size_t>(index)].body_lines;
    return Lines(body.begin(), body.end());
}

// The main program, the Stop line, the named bodies in that order and the end marker.
Lines placed(const Lines& main, const Lines& procedures) {
    // The main lines must come without the end marker, which is added last. Bodies are read from
    // the table at the time of the call, so the procedures must already be there.
    Lines lines = main;
    lines.push_back(placement_stop_line);
    for (const std::string& name : procedures) {
        const Lines body = body_of(name);
        lines.insert(lines.end(), body.begin(), body.end());
    }
    lines.push_back(end_marker);
    return lines;
}

} // namespace

TEST(ProcedurePlacement, ProgramWithoutProceduresGetsOnlyTheStopLine) {
    load_program({start_marker, "[1,1]    Dim A As Byte", "[1,2]", "", "[1,3]    A = 1",
                  "[1,4]    ", end_marker});
    ASSERT_TRUE(place_procedures());
    // Three of the seven lines hold nothing but a marker or blanks and are dropped; the four left
    // and the Stop line make five.
    const Lines expected = {start_marker, "[1,1]    Dim A As Byte", "[1,3]    A = 1",
                            placement_stop_line, end_marker};
    EXPECT_EQ(program_lines(), expected);
    EXPECT_EQ(source_line_count, 5);
    EXPECT_EQ(current_caption(), "Placing Procedures");
    EXPECT_TRUE(message_list.empty());
}

TEST(ProcedurePlacement, AFailingTemplateEndsPlacementWithTheReadersMessage) {
    load_program(
        {start_marker, "[1,1]    Mp(1)", "[1,2]PROC Mp(A As Bite)", "[1,3]EndProc", end_marker});
    EXPECT_FALSE(place_procedures());
    // The whole list is compared, so a second message following from the first failure would fail
    // the test too.
    const Lines expected = {
        "Error at Line [3]\tIn file [main.bas]\t*** Item ' BITE ' not found! ***"};
    EXPECT_EQ(Lines(message_list.begin(), message_list.end()), expected);
    EXPECT_EQ(error_count, 1);
}

TEST(ProcedurePlacement, ARealTemplateIsPlacedAfterTheStopLine) {
    load_program({start_marker, "[1,1]    MyProc(1)", "[1,2]PROC MyProc(A As Byte)",
                  "[1,3]    A = A + 1", "[1,4]EndProc", end_marker});
    ASSERT_TRUE(place_procedures());
    // The call gains its marker word and an upper-case name, while the template moves behind the
    // Stop line with its own line numbers and spelling unchanged.
    const Lines expected = {start_marker,
                            "[1,1]    _CPROC_ MYPROC(1)",
                            placement_stop_line,
                            "[1,2]PROC MyProc(A As Byte)",
                            "[1,3]    A = A + 1",
                            "[1,4]EndProc",
                            end_marker};
    EXPECT_EQ(program_lines(), expected);
    EXPECT_TRUE(message_list.empty());
}

TEST(ProcedurePlacement, CollectingReadsTheCallsAndTheFileNames) {
    load_program({start_marker, "[1,1]    X = _CPROC_ B(1) + _CPROC_ A(2)", "",
                  "[2,0]_PP_FRF S 2,inc.bas", "[2,1]    \"_CPROC_ C\"", "[2,2]_PP_FRF E 2,inc.bas",
                  end_marker});
    ASSERT_TRUE(collect_procedure_calls());
    // B stands first in the line but the set is sorted, and the call inside quotes is not counted.
    EXPECT_EQ(Lines(called_procedure_set.begin(), called_procedure_set.end()), (Lines{"A", "B"}));
    EXPECT_EQ(include_file_names[2], "inc.bas");
    // Only the empty line goes: seven lines become six.
    EXPECT_EQ(source_lines.size(), 6u);
    EXPECT_EQ(current_line_index, 0);
}

TEST(ProcedurePlacement, ACalledProcedureFollowsItsCallerInTheNextCycle) {
    const Lines main = {start_marker, "[1,1]    _CPROC_ A"};
    Lines program = main;
    program.push_back(end_marker);
    load_program(program);
    add_procedure("B", 10, {}); // defined first, reached only through A
    add_procedure("A", 20, {"B"});
    add_procedure("UNUSED", 30, {}); // never called

    // One cycle at a time: A is placed in the first, B in the second.
    source_lines.pop_back();
    // The end marker was removed first because bodies are appended to the list. After this cycle
    // the list has two main lines and A's three; B is already in the called set but its body is
    // not yet placed.
    ASSERT_TRUE(collect_procedure_calls());
    mark_procedure_called(find_procedure("A"));
    ASSERT_TRUE(place_called_procedures());
    EXPECT_EQ(source_lines.size(), main.size() + body_of("A").size());
    EXPECT_TRUE(called_procedure_set.contains("B"));
    EXPECT_EQ(procedure_call_scratch, (TextList{"B"}));

    // The cycle above left lines, set and counts half done, so the full run starts from a new load
    // with the records added again.
    load_program(program);
    add_procedure("B", 10, {});
    add_procedure("A", 20, {"B"});
    add_procedure("UNUSED", 30, {});
    ASSERT_TRUE(place_procedures());
    EXPECT_EQ(program_lines(), placed(main, {"A", "B"}));
    EXPECT_EQ(get_procedure_placement(find_procedure("UNUSED")), 0);
}

TEST(ProcedurePlacement, ReachableProceduresArePlacedOnceAndOthersNever) {
    // MISSING has no record, and placement still succeeds without it.
    const Lines main = {start_marker, "[1,1]    _CPROC_ A : _CPROC_ MISSING"};
    Lines program = main;
    program.push_back(end_marker);
    load_program(program);
    add_procedure("A", 10, {"B"});
    add_procedure("B", 20, {"A"}); // A and B call each other
    add_procedure("C", 30, {"D"}); // nothing calls C
    add_procedure("D", 40, {"A"}); // called only from C
    ASSERT_TRUE(place_procedures());
    EXPECT_EQ(program_lines(), placed(main, {"A", "B"}));
}

TEST(ProcedurePlacement, ProcedureTableOperations) {
    load_program({start_marker, end_marker});
    add_procedure("AB", 10, {"CD"});
    const int first_index = find_procedure("AB");

    // Only the first record of a name, and only before pass 2.
    const auto add_record = [](const std::string& name, const std::string& written_name,
                               TextList body) {
        Procedure_record record;
        record.name = name;
        record.written_name = written_name;
        record.body_lines = std::move(body);
        new_procedure_record(std::move(record));
    };
    add_record("AB", "Ab", TextList{"other"});
    current_pass = 2;
    add_record("EF", "Ef", {});
    // Back to pass 1, so that the next record can be refused only for its empty name.
    current_pass = 1;
    add_record("", "", {});
    ASSERT_EQ(procedure_table.size(), 1u);
    EXPECT_EQ(procedure_table[0].written_name, "AB");
    // Lookup is case-sensitive.
    EXPECT_EQ(find_procedure("ab"), -1);

    // Records added to the table directly are found too.
    Procedure_record direct;
    direct.name = "GH";
    procedure_table.push_back(direct);
    EXPECT_EQ(find_procedure("GH"), 1);
    EXPECT_EQ(find_procedure("AB"), first_index);

    EXPECT_TRUE(copy_procedure_body(first_index));
    EXPECT_EQ(procedure_body_scratch, procedure_table[0].body_lines);
    EXPECT_TRUE(copy_procedure_calls(first_index));
    EXPECT_EQ(procedure_call_scratch, (TextList{"CD"}));
    // An index past the table still returns true, but the scratch list is emptied, so the body
    // copied just before does not linger.
    EXPECT_TRUE(copy_procedure_body(7));
    EXPECT_TRUE(procedure_body_scratch.empty());

    // The table has two rows, so 2 is the first index past its end, and -1 is what a failed lookup
    // returns.
    EXPECT_FALSE(mark_procedure_called(2));
    EXPECT_FALSE(mark_procedure_called(-1));
    EXPECT_EQ(get_procedure_placement(2), 0);
    // The count stops at its top: wrapping round to 1 would place the body again.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(mark_procedure_called(first_index));
    // A count wrapping at 256 would end at 44 after 300 calls.
    EXPECT_EQ(get_procedure_placement(first_index), 255);
}

TEST(ProcedurePlacement, ANewRecordStartsUnplacedWithOnlyItsDeclaredParameters) {
    load_program({start_marker, end_marker});
    Procedure_record record;
    record.name = "PQ";
    // Deliberately stale: the count is not zero and every parameter slot is filled, though only
    // two are declared. Storing the record must clear the count and the slots from 2 on.
    record.placement_count = 3;
    record.param_count = 2;
    for (std::size_t i = 0; i < record.param_names.size(); ++i) {
        record.param_names[i] = "P" + std::to_string(i);
        record.param_types[i] = 4;
        record.param_by_ref[i] = 1;
    }
    record.has_result = 1;
    record.result_text = "PQ_RESULT";
    new_procedure_record(record);

    record.name = "RS";
    // Above the limit, so the stored count is cut to max_procedure_params; the last name kept is
    // P9, the tenth.
    record.param_count = 12;
    new_procedure_record(record);

    ASSERT_EQ(procedure_table.size(), 2u);
    const Procedure_record& pq = procedure_table[0];
    EXPECT_EQ(pq.placement_count, 0);
    EXPECT_EQ(pq.param_count, 2);
    EXPECT_EQ(pq.param_names[1], "P1");
    EXPECT_EQ(pq.param_types[1], 4);
    EXPECT_EQ(pq.param_names[2], "");
    EXPECT_EQ(pq.param_types[2], 0);
    EXPECT_EQ(pq.param_by_ref[max_procedure_params - 1], 0);
    EXPECT_EQ(pq.result_text, "PQ_RESULT");
    EXPECT_EQ(get_procedure_result(0).has_result, 1);
    // A record that sets no result type has the word type.
    EXPECT_EQ(get_procedure_result_type("PQ"), 1);

    EXPECT_EQ(procedure_table[1].param_count, max_procedure_params);
    EXPECT_EQ(procedure_table[1].param_names[max_procedure_params - 1], "P9");
}
