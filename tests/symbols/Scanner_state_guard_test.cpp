#include "compiler/symbols/Scanner_state_guard.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

auto line_state() {
    return std::make_tuple(current_line_index, current_line_text, line_upper, line_as_written,
                           line_raw, line_length, scan_pos, current_file_number, current_file_name,
                           current_line_number);
}

auto item_state() {
    return std::make_tuple(item_text, item_text_as_written, quoted_length, item_is_quoted);
}

// Two program lines, the first continued onto the second; scan_pos before the '_', a quoted
// string read and a signed word looked up.
void continued_program(const std::string& first, const std::string& second) {
    load_marked_lines({"[1,4]" + first, "[3,9]" + second});
    include_file_names[3] = "lib.inc";
    current_pass = 1;
    add_test_variable("WV", type_word, 0x820, true);
    add_test_variable("B1", type_byte, 0x830);
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    scan_pos = 0;
    read_quoted_string();
    ASSERT_TRUE(find_value(0, "WV").found());
    scan_pos = static_cast<int>(line_upper.find('_')) - 1;
}

// What a borrowing scope does: continues onto the next line, reads items and looks another
// symbol up.
void disturb_everything() {
    EXPECT_NE(skip_blanks(), 0);
    read_item();
    read_quoted_string();
    EXPECT_TRUE(find_value(0, "B1").found());
}

} // namespace

TEST(ScannerStateGuard, EverythingChangedInsideTheScopeIsBackAfterIt) {
    // The continued line is shorter or longer than the one put back.
    const std::pair<const char*, const char*> cases[] = {
        {"\"Text\" AFTER _", "  2"},
        {"\"T\" X _", "  A_MUCH_LONGER_CONTINUATION \"Quoted text\" + 3"},
    };
    for (const auto& [first, second] : cases) {
        continued_program(first, second);
        const auto line = line_state();
        const auto items = item_state();
        {
            const Scanner_state_guard saved;
            disturb_everything();
            ASSERT_EQ(current_line_index, 1) << first;
            ASSERT_NE(line_state(), line) << first;
            ASSERT_NE(item_state(), items) << first;
        }
        EXPECT_EQ(line_state(), line) << first;
        EXPECT_EQ(item_state(), items) << first;
        // The restored position reads on in the restored line.
        EXPECT_EQ(skip_blanks_on_line(), '_') << first;
        EXPECT_EQ(scan_pos, static_cast<int>(line_upper.find('_'))) << first;
    }
}

TEST(ScannerStateGuard, NestedGuardsEachRestoreTheirOwnState) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto outer_line = line_state();
    const auto outer_items = item_state();
    {
        const Scanner_state_guard outer;
        scan_pos = 0;
        read_item();
        const auto inner_line = line_state();
        const auto inner_items = item_state();
        {
            const Scanner_state_guard inner;
            disturb_everything();
        }
        EXPECT_EQ(line_state(), inner_line);
        EXPECT_EQ(item_state(), inner_items);
    }
    EXPECT_EQ(line_state(), outer_line);
    EXPECT_EQ(item_state(), outer_items);
}

TEST(ScannerStateGuard, KeptPartsStayWhereTheScopeLeftThem) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto items = item_state();
    {
        Scanner_state_guard saved;
        saved.keep_position();
        disturb_everything();
    }
    // The continued line and the position in it stay; the items come back.
    EXPECT_EQ(current_line_index, 1);
    EXPECT_EQ(current_file_name, "lib.inc");
    EXPECT_EQ(line_upper, "2");
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_EQ(item_state(), items);
}

// The lighter guard puts back the items as the full one does, nested inside it or around it,
// and leaves the line where the scope moved it.
TEST(ScannerStateGuard, ItemGuardLeavesTheLineAlone) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto items = item_state();
    {
        Item_guard saved;
        disturb_everything();
    }
    EXPECT_EQ(current_line_index, 1);
    EXPECT_EQ(line_upper, "2");
    EXPECT_EQ(item_state(), items);

    continued_program("\"Text\" AFTER _", "  2");
    const auto line = line_state();
    {
        Item_guard outer;
        item_text = "OTHER";
        EXPECT_TRUE(find_value(0, "B1").found());
        {
            Scanner_state_guard inner;
            disturb_everything();
        }
        EXPECT_EQ(line_state(), line);
        EXPECT_EQ(item_text, "OTHER");
    }
    EXPECT_EQ(line_state(), line);
    EXPECT_EQ(item_state(), items);
}
