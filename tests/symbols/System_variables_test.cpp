/*
 * Checks the variables the compiler declares for itself: system words, temporaries for expressions
 * and loops, request symbols and the duplicate checks. Declaring a name adds a word record and its
 * H partner once, and later calls only mark the record used, without disturbing the line being
 * compiled. Temporaries take their number from a global counter that releasing counts down again.
 * Inside an interrupt routine the words used are also collected in a list for its vector. Most
 * answers depend on the current pass, which the tests switch by hand.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// Keeps the order of the table, so the comparisons below check the order in which records are
// added as well as their names.
std::vector<std::string> record_names() {
    std::vector<std::string> names;
    for (const Symbol_record& r : symbol_table) names.push_back(r.name);
    return names;
}

} // namespace

TEST(SystemVariables, DeclaredOnceAsWordPairs) {
    scan_text("x", 1);
    declare_system_variable("PP0");
    declare_system_variable("PP0");
    EXPECT_EQ(record_names(), (std::vector<std::string>{"PP0", "PP0H"}));
    for (const Symbol_record& r : symbol_table) {
        EXPECT_EQ(r.category, category_system);
        EXPECT_EQ(r.type, type_word);
    }

    // In pass 4 a new name is no longer added, and the call does so without a record or a failure
    // to show for it.
    current_pass = 4;
    declare_system_variable("GEN4");
    EXPECT_FALSE(symbol_exists("GEN4"));
}

// Declaring looks the name up, which for a name the short-name rule renames ("Q") rewrites the
// item's text as written: the line and the item come back as they were, whether the name is new
// or declared already.
TEST(SystemVariables, DeclaringKeepsTheLineAndTheItem) {
    scan_text("y = 2", 1);
    const std::string line = current_line_text;
    const char* previous = "";
    // Each name comes twice in a row, so comparing it with the previous one tells whether this
    // call is the repeat that must add nothing.
    for (const char* name : {"Q", "Q", "PP3", "PP3"}) {
        const std::size_t records = symbol_table.size();
        scan_pos = 2;
        // Values that do not occur in the line, so an item rewritten or read again by the call
        // would show up.
        item_text = "ITEM";
        item_text_as_written = "Item";
        declare_system_variable(name);
        EXPECT_EQ(current_line_text, line) << name;
        EXPECT_EQ(scan_pos, 2) << name;
        EXPECT_EQ(item_text, "ITEM") << name;
        EXPECT_EQ(item_text_as_written, "Item") << name;
        // Records are added for a new name only.
        const bool repeated = std::string(name) == previous;
        EXPECT_EQ(symbol_table.size() == records, repeated) << name;
        previous = name;
    }
}

// The statement being compiled reads on where it was: the line and the item read are as
// before, whether the name is new or declared already.
TEST(SystemVariables, DeclaringLeavesTheStatementAsItWas) {
    scan_text("V = PP1 + 2", 1);
    scan_pos = 4;
    read_item();
    const auto state = [] {
        return std::make_tuple(line_upper, line_as_written, line_raw, line_length, scan_pos,
                               item_text, item_text_as_written);
    };
    // Taken after an item has been read from position 4, so the snapshot holds a statement that is
    // half compiled.
    const auto before = state();
    declare_system_variable("PP1");
    EXPECT_EQ(state(), before);
    declare_system_variable("PP1");
    EXPECT_EQ(state(), before);
    // A name that ends in H suffixes gets a pair of its own: PP1HH adds PP1HH and PP1HHH after the
    // two records of PP1.
    declare_system_variable("PP1HH");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(record_names(), (std::vector<std::string>{"PP1", "PP1H", "PP1HH", "PP1HHH"}));
}

// A name declared already is looked up as find_value looks it up: its record is marked used and
// keeps its place, in a procedure's later passes too, where its own records come first.
TEST(SystemVariables, DeclaredNameIsMarkedUsedAndKeepsItsAddress) {
    scan_text("x", 1);
    declare_system_variable("PP2");
    ASSERT_EQ(symbol_index("PP2"), 0);
    for (const int procedure_pass : {0, 1}) {
        symbol_table[0].used = 0;
        // A marker address: if the name were declared anew instead of found, this value would not
        // survive.
        symbol_table[0].address = 0x812;
        inside_procedure = static_cast<std::uint8_t>(procedure_pass);
        current_pass = procedure_pass == 1 ? 3 : 1;
        declare_system_variable("PP2");
        EXPECT_EQ(symbol_table[0].used, 1) << procedure_pass;
        EXPECT_EQ(symbol_table[0].address, 0x812) << procedure_pass;
    }
    inside_procedure = 0;
    EXPECT_EQ(record_names(), (std::vector<std::string>{"PP2", "PP2H"}));
}

TEST(SystemVariables, RequestSymbolsOnlyInPass2) {
    // In pass 3 the call defines nothing. Only after the switch to pass 2 does the same request
    // appear, as an integer constant with the value 1.
    scan_text("x", 3);
    define_request_symbol(request_symbol_name("SEROUT"));
    EXPECT_FALSE(symbol_exists("__SYSCOM_SEROUT_REQ_"));
    current_pass = 2;
    define_request_symbol(request_symbol_name("SEROUT"));
    const Value_record request = find_value(0, "__SYSCOM_SEROUT_REQ_");
    ASSERT_TRUE(request.found());
    EXPECT_EQ(request.type, type_int_constant);
    EXPECT_EQ(request.text, "1");
    EXPECT_EQ(request.address, 1);
    EXPECT_EQ(request.category, category_constant);
}

TEST(SystemVariables, TemporariesByType) {
    scan_text("x", 1);
    // The counter's value becomes the number in the name and is raised afterwards, so starting at
    // 2 gives ZRV_VAR2 and leaves 3.
    expression_temp_counter = 2;
    EXPECT_EQ(next_expression_temp(type_dword), "ZRV_VAR2");
    EXPECT_EQ(expression_temp_counter, 3);
    EXPECT_EQ(record_names(),
              (std::vector<std::string>{"ZRV_VAR2", "ZRV_VAR2H", "ZRV_VAR2HH", "ZRV_VAR2HHH"}));
    for (const Symbol_record& r : symbol_table) EXPECT_EQ(r.type, type_word);

    EXPECT_EQ(next_expression_temp(type_byte), "ZRV_VAR3");
    // Each pair is two records, and a byte still takes a whole pair: 4 + 2 = 6. The double takes
    // four pairs, which makes 14 and ends in seven H suffixes.
    EXPECT_EQ(symbol_table.size(), 6u);
    EXPECT_EQ(next_expression_temp(type_double), "ZRV_VAR4");
    EXPECT_EQ(symbol_table.size(), 14u);
    EXPECT_EQ(symbol_table.back().name, "ZRV_VAR4HHHHHHH");

    next_loop_temp(type_float);
    EXPECT_EQ(temp_name, "ZRW_VAR0");
    // The float takes two pairs, 14 + 4 = 18; the double below gets a single one, which makes 20.
    // Loop temporaries count separately from the expression ones, so their numbers start at 0.
    EXPECT_EQ(symbol_table.size(), 18u);
    next_loop_temp(type_double); // loops have no 64-bit temporaries: a word
    EXPECT_EQ(temp_name, "ZRW_VAR1");
    EXPECT_EQ(symbol_table.size(), 20u);
}

TEST(SystemVariables, ReleasesReportTheSecondUnderflow) {
    scan_text("x", 3);
    // The first release below zero is tolerated and leaves -1. The second one reports the
    // underflow and sets the counter back to 0, so later code does not go on from a negative
    // number.
    release_expression_temp();
    EXPECT_EQ(expression_temp_counter, -1);
    EXPECT_TRUE(message_list.empty());
    release_expression_temp();
    EXPECT_EQ(expression_temp_counter, 0);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Compiler's internal variable stack underflow."),
              std::string::npos);

    // Loading the text again clears the earlier message, so the loop counter's own report can be
    // counted alone.
    scan_text("x", 3);
    release_loop_temp();
    release_loop_temp();
    EXPECT_EQ(loop_temp_counter, 0);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Compiler's internal loop Stack underflow."), std::string::npos);
}

TEST(SystemVariables, InterruptRoutinesCollectTheWordsTheyUse) {
    scan_text("x", 1);
    inside_isr = 1;
    current_isr_vector = 8;
    // The list is kept sorted and not in order of declaration, so GEN3 comes before PP1. NOTSYS is
    // declared but is not a system name, and the temporary is new in this pass, so neither is
    // listed.
    declare_system_variable("PP1");
    declare_system_variable("GEN3");
    declare_system_variable("NOTSYS");
    next_expression_temp(type_dword);
    EXPECT_EQ(isr_context_lists[8], "GEN3,PP1");
    current_pass = 2;
    // Back to 0, so that the same temporary is handed out again and is found as an existing
    // symbol. A dword adds its two words, ZRV_VAR0 and ZRV_VAR0HH, but not the H names of their
    // upper bytes.
    expression_temp_counter = 0;
    next_expression_temp(type_dword); // now it exists: its words join the list
    // The lower-case spelling must not add a second entry to the list.
    declare_system_variable("pp1");
    EXPECT_EQ(isr_context_lists[8], "GEN3,PP1,ZRV_VAR0,ZRV_VAR0HH");
    inside_isr = 0;
    declare_system_variable("PP2");
    EXPECT_EQ(isr_context_lists[8], "GEN3,PP1,ZRV_VAR0,ZRV_VAR0HH");
}

TEST(SystemVariables, DuplicateChecks) {
    scan_text("x", 1);
    add_test_variable("CNT", type_word, 0x800);
    EXPECT_FALSE(check_duplicate_variable("OTHER", "Other"));
    EXPECT_TRUE(check_duplicate_variable("CNT", "Cnt"));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("*** Duplicate Variable 'Cnt' ! ***"), std::string::npos);
    current_pass = 2;
    // In pass 2 the answer is true even for a name that was never declared, so true does not prove
    // that the symbol exists.
    EXPECT_TRUE(check_duplicate_variable("OTHER", "Other"));
    EXPECT_TRUE(check_duplicate_variable_any_pass("OTHER", "Other"));
    current_pass = 3;
    // In pass 3 this variant looks at the table again and reports the unknown name as free.
    EXPECT_FALSE(check_duplicate_variable_any_pass("OTHER", "Other"));
    EXPECT_TRUE(check_duplicate_name("CNT"));

    // A local duplicate is shown without its procedure's prefix.
    scan_text("x", 1);
    // The prefix to remove is the current procedure's name and an underscore, so "P_Cnt" is
    // reported as "Cnt".
    current_procedure_name = "P";
    add_symbol(1, 2, ram_normal, "P_CNT", category_variable, 0, 1, 0, 0,
               Symbol_place{"P_CNT", 0, type_word, 0});
    EXPECT_TRUE(check_duplicate_variable("P_CNT", "P_Cnt"));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("*** Duplicate Variable 'Cnt' ! ***"), std::string::npos);
}
