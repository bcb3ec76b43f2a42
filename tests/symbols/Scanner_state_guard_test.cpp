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

auto symbol_state() {
    return std::make_tuple(current_symbol_name, current_symbol_text, current_symbol_category,
                           current_symbol_address, current_symbol_type, current_symbol_aux,
                           current_symbol_ram_kind, current_symbol_signed,
                           current_symbol_user_declared, current_symbol_local,
                           current_symbol_by_ref, current_symbol_used);
}

// Two program lines, the first continued onto the second; scan_pos before the '_', a quoted
// string read and a signed word loaded as the current symbol.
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
    ASSERT_TRUE(find_symbol(0, "WV"));
    scan_pos = static_cast<int>(line_upper.find('_')) - 1;
}

// What a borrowing scope does: continues onto the next line, reads items and loads another
// symbol.
void disturb_everything() {
    EXPECT_NE(skip_blanks(), 0);
    read_item();
    read_quoted_string();
    EXPECT_TRUE(find_symbol(0, "B1"));
    ++current_symbol_address;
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
        const auto symbol = symbol_state();
        {
            const Scanner_state_guard saved;
            disturb_everything();
            ASSERT_EQ(current_line_index, 1) << first;
            ASSERT_NE(line_state(), line) << first;
            ASSERT_NE(item_state(), items) << first;
            ASSERT_NE(symbol_state(), symbol) << first;
        }
        EXPECT_EQ(line_state(), line) << first;
        EXPECT_EQ(item_state(), items) << first;
        EXPECT_EQ(symbol_state(), symbol) << first;
        // The restored position reads on in the restored line.
        EXPECT_EQ(skip_blanks_on_line(), '_') << first;
        EXPECT_EQ(scan_pos, static_cast<int>(line_upper.find('_'))) << first;
    }
}

TEST(ScannerStateGuard, NestedGuardsEachRestoreTheirOwnState) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto outer_line = line_state();
    const auto outer_items = item_state();
    const auto outer_symbol = symbol_state();
    {
        const Scanner_state_guard outer;
        scan_pos = 0;
        read_item();
        const auto inner_line = line_state();
        const auto inner_items = item_state();
        const auto inner_symbol = symbol_state();
        {
            const Scanner_state_guard inner;
            disturb_everything();
        }
        EXPECT_EQ(line_state(), inner_line);
        EXPECT_EQ(item_state(), inner_items);
        EXPECT_EQ(symbol_state(), inner_symbol);
    }
    EXPECT_EQ(line_state(), outer_line);
    EXPECT_EQ(item_state(), outer_items);
    EXPECT_EQ(symbol_state(), outer_symbol);
}

TEST(ScannerStateGuard, KeptPartsStayWhereTheScopeLeftThem) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto items = item_state();
    const auto symbol = symbol_state();
    {
        Scanner_state_guard saved;
        saved.keep_position();
        disturb_everything();
    }
    // The continued line and the position in it stay; the items and the symbol come back.
    EXPECT_EQ(current_line_index, 1);
    EXPECT_EQ(current_file_name, "lib.inc");
    EXPECT_EQ(line_upper, "2");
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_EQ(item_state(), items);
    EXPECT_EQ(symbol_state(), symbol);

    continued_program("\"Text\" AFTER _", "  2");
    const auto line = line_state();
    {
        Scanner_state_guard saved;
        saved.keep_symbol_address();
        disturb_everything();
    }
    EXPECT_EQ(current_symbol_address, 0x831);
    current_symbol_address = std::get<3>(symbol);
    EXPECT_EQ(symbol_state(), symbol);
    EXPECT_EQ(line_state(), line);
    EXPECT_EQ(item_state(), items);
}

// The lighter guard puts back the items and the symbol as the full one does, nested inside it
// or around it, and leaves the line where the scope moved it.
TEST(ScannerStateGuard, ItemAndSymbolGuardLeavesTheLineAlone) {
    continued_program("\"Text\" AFTER _", "  2");
    const auto items = item_state();
    const auto symbol = symbol_state();
    {
        Item_and_symbol_guard saved;
        disturb_everything();
    }
    EXPECT_EQ(current_line_index, 1);
    EXPECT_EQ(line_upper, "2");
    EXPECT_EQ(item_state(), items);
    EXPECT_EQ(symbol_state(), symbol);

    continued_program("\"Text\" AFTER _", "  2");
    const auto line = line_state();
    {
        Item_and_symbol_guard outer;
        outer.keep_symbol_address();
        item_text = "OTHER";
        EXPECT_TRUE(find_symbol(0, "B1"));
        {
            Scanner_state_guard inner;
            inner.keep_symbol_address();
            disturb_everything();
        }
        EXPECT_EQ(line_state(), line);
    }
    EXPECT_EQ(line_state(), line);
    EXPECT_EQ(item_state(), items);
    EXPECT_EQ(current_symbol_address, 0x831);
    current_symbol_address = std::get<3>(symbol);
    EXPECT_EQ(symbol_state(), symbol);
}
