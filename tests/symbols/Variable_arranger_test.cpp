/*
 * Checks how arrange_variables gives RAM addresses to the records in the symbol table, and how it
 * reports areas that are too small. The helpers add records with a marker address, a test sets the
 * global RAM limits and area flags, calls arrange_variables, and reads the addresses back by name.
 * Normal RAM is filled upwards, the Y RAM and DMA variables are packed against the top of their
 * areas, and far variables go above what would overlap them. Aliases get their addresses last, if
 * everything fits. The limits, the table and the message list are shared globals, so the fixture
 * sets them up anew, and tests that loop over cases call SetUp themselves.
 */
#include "compiler/symbols/Variable_arranger.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a declarer leaves in a record before placement: easy to tell from a placed address.
constexpr std::int32_t unplaced = 0x7777;

// An empty text stands for the record's own name. Aliases pass their target's name instead, and
// that text is what links them to the target.
void add_record(const std::string& name, Symbol_category category, Type_code type,
                Ram_kind kind = ram_normal, const std::string& text = "") {
    add_symbol(0, 3, kind, name, category, 0, 1, 0, 0,
               Symbol_place{text.empty() ? name : text, unplaced, type, 0});
}

// Names the bytes of a multi-byte value: the lowest byte has the plain name and each higher one
// gets another H, so part("D1", 3) is D1HHH.
std::string part(const std::string& name, int highs) {
    return name + std::string(static_cast<std::size_t>(highs), 'H');
}

std::string element(const std::string& name, int index) {
    return name + "_" + std::to_string(index);
}

// Adds one record per byte, since the table holds each byte of a variable under its own name. A
// qword Q1 becomes eight records, Q1 to Q1HHHHHHH. A type not listed here counts as one byte wide.
void add_variable(const std::string& name, Type_code type, Ram_kind kind = ram_normal) {
    int width = 1;
    if (type == type_word) width = 2;
    if (type == type_dword || type == type_float) width = 4;
    if (type == type_qword || type == type_double) width = 8;
    for (int k = 0; k < width; ++k) add_record(part(name, k), category_variable, type, kind);
}

// A system variable is a word of two byte records whose category, not its name or type, puts it
// ahead of the ordinary variables.
void add_system_pair(const std::string& name) {
    add_record(name, category_system, type_word);
    add_record(part(name, 1), category_system, type_word);
}

// The array name has a record for each byte of a word, and so has each element. The name records
// take no space of their own: WA shares its address with WA_0, and WAH with WA_0H.
void add_word_array(const std::string& name, int count, Ram_kind kind = ram_normal) {
    add_record(name, category_word_array, type_word_array, kind);
    add_record(part(name, 1), category_word_array_high, type_word_array, kind);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 2; ++k)
            add_record(part(element(name, i), k), category_word_array_element, type_word, kind);
}

void add_four_byte_array(const std::string& name, int count, bool is_float,
                         Ram_kind kind = ram_normal) {
    // Each byte of the array name has its own category, while the bytes of the elements share one.
    // Unlike in a word array, the elements here carry the array's type.
    const Symbol_category name_parts[] = {
        is_float ? category_float_array : category_dword_array,
        is_float ? category_float_array_h : category_dword_array_h,
        is_float ? category_float_array_hh : category_dword_array_hh,
        is_float ? category_float_array_hhh : category_dword_array_hhh};
    const Type_code type = is_float ? type_float_array : type_dword_array;
    for (int k = 0; k < 4; ++k) add_record(part(name, k), name_parts[k], type, kind);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            add_record(part(element(name, i), k),
                       is_float ? category_float_array_element : category_dword_array_element, type,
                       kind);
}

// Serves byte arrays and strings alike, which differ only in their categories. One byte per
// element means that no H records are needed.
void add_bytewise(const std::string& name, int count, Symbol_category name_category,
                  Symbol_category element_category, Ram_kind kind) {
    add_record(name, name_category, type_byte_array, kind);
    for (int i = 0; i < count; ++i) add_record(element(name, i), element_category, type_byte, kind);
}

void add_byte_array(const std::string& name, int count, Ram_kind kind = ram_normal) {
    add_bytewise(name, count, category_byte_array, category_byte_array_element, kind);
}

void add_string(const std::string& name, int length, Ram_kind kind = ram_normal) {
    add_bytewise(name, length, category_string, category_string_char, kind);
}

// The type is type_byte whatever the target is, so the tests show that the address is found
// through the target's name.
void add_alias(const std::string& name, const std::string& target,
               Symbol_category category = category_alias) {
    add_record(name, category, type_byte, ram_normal, target);
}

std::int32_t address_of(const std::string& name) {
    const int index = symbol_index(name);
    // This check does not stop the test, so the index is tested again before it is used. A missing
    // name gives -1 and a failure that shows the name.
    EXPECT_GE(index, 0) << name;
    return index < 0 ? -1 : symbol_table[static_cast<std::size_t>(index)].address;
}

class VariableArranger : public ::testing::Test {
  protected:
    // Leaves a state in which small programs fit: RAM from 0x1000, 0x8000 bytes of it, and a stack
    // of 120 bytes at the bottom, so normal variables start at 0x1078. Pass 2 is chosen because
    // messages are not listed in pass 1. Tests override these values after this call.
    void SetUp() override {
        create_compile_state();
        reset_variable_arranger_state();
        current_pass = 2;
        ram_start = 0x1000;
        available_ram = 0x8000;
        stack_size = 120;
        stack_at_top = 0;
    }
    void TearDown() override {
        release_compile_state();
        reset_variable_arranger_state();
    }

    // Y RAM covers 0x1800 to 0x27FF and DMA RAM 0x4000 to 0x47FF. The flags that put an area in
    // use are left to the tests, because records of an area whose flag is clear are not placed.
    static void use_dsp_areas() {
        yram_start = 0x1800;
        yram_end = 0x27FF;
        yram_size = 0x1000;
        dma_ram_start = 0x4000;
        dma_ram_amount = 0x800;
    }

    // The listed line of a positioned message (code 1).
    static bool listed_at_line(const std::string& text) {
        // Only the start and the end of the line are compared, so the position in between is free
        // to vary. The length is tested before the subtraction because an unsigned difference
        // would wrap around for a short line.
        const std::string tail = "\t*** " + text + "! ***";
        for (const std::string& line : message_list)
            if (line.rfind("Error at Line [", 0) == 0 && line.size() > tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }
};

// WV is added first but must come after both system pairs. The stack fills 0x1000 to 0x1077, then
// come three words, which makes 120 + 6 = 126 bytes.
TEST_F(VariableArranger, SystemVariablesComeFirstAfterAStackAtTheBottom) {
    add_variable("WV", type_word);
    add_system_pair("PP0");
    add_system_pair("PP1");
    EXPECT_TRUE(arrange_variables());
    EXPECT_EQ(address_of("PP0"), 4216); // 0x1000 + 120
    EXPECT_EQ(address_of("PP0H"), 4217);
    EXPECT_EQ(address_of("PP1"), 0x107A);
    EXPECT_EQ(address_of("WV"), 0x107C);
    EXPECT_EQ(ram_bytes_used, 126u);
}

TEST_F(VariableArranger, StackAtTheTopFollowsTheVariables) {
    struct Case {
        std::uint8_t declared;
        std::uint32_t expected_stack_start;
        std::uint32_t expected_bytes;
    };
    // Without a declared start the stack follows the variables at the next even address, 0x1006,
    // and the skipped byte counts: 6 + 120 = 126. With a declared start it stays at 0x1800 and the
    // count is 5 + 120 = 125.
    for (const Case& c : {Case{0, 0x1006, 126}, Case{1, 0x1800, 125}}) {
        SetUp();
        stack_at_top = 1;
        stack_start_declared = c.declared;
        stack_start = 0x1800;
        add_system_pair("PP0");
        add_variable("WV", type_word);
        add_string("SV", 1); // the variables end on the odd address 0x1005
        EXPECT_TRUE(arrange_variables());
        EXPECT_EQ(address_of("PP0"), 0x1000);
        EXPECT_EQ(address_of("WV"), 0x1002);
        EXPECT_EQ(address_of("SV_0"), 0x1004);
        EXPECT_EQ(stack_start, c.expected_stack_start) << int(c.declared);
        EXPECT_EQ(ram_bytes_used, c.expected_bytes) << int(c.declared);
    }
}

// Every area lays out the same mixture the same way: the groups in their fixed order
// whatever the table order, even starts between groups, array names sharing their first
// element's bytes.
TEST_F(VariableArranger, EachAreaLaysOutTheGroupsAlike) {
    struct Placed {
        const char* name;
        std::int32_t offset;
    };
    // Offsets from the start of the area. The bytes at 0x15, 0x29 and 0x2D are skipped to start
    // the next array or string even. The last byte used is 0x30, so the layout needs 0x31 = 49
    // bytes, or 50 when rounded up to even.
    const Placed layout[] = {
        {"W1", 0},         {"W1H", 1},          {"D1", 2},       {"D1HHH", 5},    {"F1", 6},
        {"Q1", 0xA},       {"Q1HHHHHHH", 0x11}, {"B1", 0x12},    {"B2", 0x13},    {"B3", 0x14},
        {"WA", 0x16},      {"WAH", 0x17},       {"WA_0", 0x16},  {"WA_0H", 0x17}, {"WA_1", 0x18},
        {"WA_1H", 0x19},   {"FA", 0x1A},        {"FAHHH", 0x1D}, {"FA_0", 0x1A},  {"FA_1", 0x1E},
        {"FA_1HHH", 0x21}, {"DA", 0x22},        {"DAH", 0x23},   {"DA_0", 0x22},  {"DA_0HHH", 0x25},
        {"BA", 0x26},      {"BA_0", 0x26},      {"BA_1", 0x27},  {"BA_2", 0x28},  {"BB", 0x2A},
        {"BB_0", 0x2A},    {"BB_2", 0x2C},      {"ST", 0x2E},    {"ST_0", 0x2E},  {"ST_2", 0x30},
    };
    // Y RAM and DMA variables end at the top of their area, so their base is the end minus the
    // even size: 0x2800 - 50 = 0x27CE and 0x4800 - 50 = 0x47CE. Far variables start at 0x2000.
    struct Area {
        Ram_kind kind;
        std::int32_t base;
        std::uint32_t bytes_used;
    };
    // Normal RAM counts up to its last byte; the other areas count their even-ended need.
    for (const Area& area : {Area{ram_normal, 0x1000, 0x31}, Area{ram_y, 0x27CE, 50},
                             Area{ram_dma, 0x47CE, 50}, Area{ram_far, 0x2000, 50}}) {
        SCOPED_TRACE(area.kind);
        SetUp();
        use_dsp_areas();
        // With no stack, normal variables start right at ram_start and the byte counts cover the
        // variables alone.
        stack_size = 0;
        const Ram_kind k = area.kind;
        // The order of these calls is mixed on purpose to differ from the expected layout. Within
        // a group the table order still holds, which is why B1, B2 and B3 keep their sequence.
        add_string("ST", 3, k);
        add_byte_array("BA", 3, k);
        add_variable("B1", type_byte, k);
        add_four_byte_array("FA", 2, true, k);
        add_variable("W1", type_word, k);
        add_word_array("WA", 2, k);
        add_variable("D1", type_dword, k);
        add_variable("B2", type_byte, k);
        add_four_byte_array("DA", 1, false, k);
        add_variable("Q1", type_qword, k);
        add_variable("F1", type_float, k);
        add_byte_array("BB", 3, k);
        add_variable("B3", type_byte, k);
        // A record of an area not in use is left alone.
        add_variable("IDLE", type_word, k == ram_y ? ram_dma : ram_y);
        // The flags have to be set before the counting calls: a count is 0 for an area not in use,
        // even though IDLE has records there in the Y RAM or DMA area.
        yram_in_use = k == ram_y;
        dma_ram_in_use = k == ram_dma;

        EXPECT_EQ(count_y_ram_bytes(), k == ram_y ? 50u : 0u);
        EXPECT_EQ(count_dma_ram_bytes(), k == ram_dma ? 50u : 0u);
        EXPECT_TRUE(arrange_variables());
        for (const Placed& p : layout)
            EXPECT_EQ(address_of(p.name), area.base + p.offset) << p.name;
        EXPECT_EQ(address_of("IDLE"), unplaced);
        EXPECT_EQ(ram_bytes_used, area.bytes_used);
        // Placing DMA variables moves the Y RAM end to the byte below them, 0x47CE - 1. In the
        // other cases it keeps its value.
        EXPECT_EQ(yram_end, k == ram_dma ? 0x47CD : 0x27FF);
        EXPECT_TRUE(message_list.empty());
    }
}

// DMA variables are placed before those in Y RAM, because they set the Y RAM end. They need 2 + 4
// + 4 = 10 bytes and so start at 0x4800 - 10 = 0x47F6, and the Y RAM word then takes the two bytes
// below.
TEST_F(VariableArranger, DmaVariablesEndAtTheTopAndLowerTheYRamEnd) {
    use_dsp_areas();
    add_variable("DW", type_word, ram_dma);
    add_variable("DD", type_dword, ram_dma);
    add_word_array("DWA", 2, ram_dma);
    add_variable("YW", type_word, ram_y);
    dma_ram_in_use = 1;
    yram_in_use = 1;
    EXPECT_EQ(count_dma_ram_bytes(), 10u);
    EXPECT_TRUE(arrange_variables());
    EXPECT_EQ(address_of("DW"), 0x47F6);
    EXPECT_EQ(address_of("DD"), 0x47F8);
    EXPECT_EQ(address_of("DWA"), 0x47FC);
    EXPECT_EQ(address_of("DWA_1H"), 0x47FF);
    EXPECT_EQ(yram_end, 0x47F5);
    EXPECT_EQ(address_of("YW"), 0x47F4); // below the DMA variables, not at the old Y RAM end
    EXPECT_EQ(ram_bytes_used, 120u + 2 + 10);
}

// Both messages of one placement are listed, even after an error on the pass's last line;
// the variables are still placed, overlapping what lies below the area.
TEST_F(VariableArranger, TooSmallAreasAreReportedAndPlacementGoesOn) {
    use_dsp_areas();
    dma_ram_amount = 8;
    yram_size = 1;
    add_variable("DW", type_word, ram_dma);
    add_variable("DD", type_dword, ram_dma);
    add_word_array("DWA", 2, ram_dma);
    add_variable("YW", type_word, ram_y);
    dma_ram_in_use = 1;
    yram_in_use = 1;
    // An error already marked on the line must not suppress these messages, and the mark must
    // still be set afterwards.
    line_has_error = 1;
    EXPECT_TRUE(arrange_variables());
    EXPECT_TRUE(listed_at_line(
        "Too many variables placed in DMA RAM. 8 of DMA RAM available, 10 Variables Used"));
    EXPECT_TRUE(listed_at_line(
        "Too many variables placed in Y RAM. 1 of Y RAM available, 2 Variables Used"));
    EXPECT_EQ(error_count, 2);
    EXPECT_EQ(line_has_error, 1);
    // The area ends at 0x4000 + 8, and ten bytes down from there is 0x3FFE, two bytes below the
    // area's start. The Y RAM word goes directly beneath, at 0x3FFC.
    EXPECT_EQ(address_of("DW"), 0x3FFE);
    EXPECT_EQ(address_of("YW"), 0x3FFC);
}

TEST_F(VariableArranger, WholeRamLimitCountsEveryArea) {
    // 120 stack + 4 normal (a word and a byte, ending even) + 2 DMA + 2 Y (one byte) = 128.
    for (const std::uint32_t available : {128u, 127u}) {
        SCOPED_TRACE(available);
        SetUp();
        use_dsp_areas();
        available_ram = available;
        add_variable("NW", type_word);
        add_variable("NB", type_byte);
        add_variable("DW", type_word, ram_dma);
        add_variable("YB", type_byte, ram_y);
        add_alias("AL", "NW");
        dma_ram_in_use = 1;
        yram_in_use = 1;
        // The limit is inclusive: 128 bytes fit in 128. The first number in the message is the
        // total with the stack, not the variables alone.
        const bool fits = available == 128;
        EXPECT_EQ(arrange_variables(), fits);
        EXPECT_EQ(ram_bytes_used, 128u);
        // Aliases are resolved only when everything fits.
        EXPECT_EQ(address_of("AL"), fits ? address_of("NW") : unplaced);
        const std::vector<std::string> expected =
            fits ? std::vector<std::string>{}
                 : std::vector<std::string>{"    *** Not enough RAM for all variables and the "
                                            "stack. 128 Variables, 120 Stack ***"};
        EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
    }
}

// Each message is listed once per compile: in pass 2, or in pass 3 when pass 2 did not list
// it; never after pass 1, whose tables are incomplete.
TEST_F(VariableArranger, MessagesAreListedOncePerCompileInPassTwoOrThree) {
    use_dsp_areas();
    dma_ram_amount = 2;
    available_ram = 130;
    add_variable("DW", type_word, ram_dma);
    add_variable("DD", type_dword, ram_dma); // 6 DMA bytes: too many for the area
    dma_ram_in_use = 1;
    const std::string dma_text =
        "Too many variables placed in DMA RAM. 2 of DMA RAM available, 6 Variables Used";

    // Pass 1 must neither list the message nor mark it as listed, or pass 2 would stay silent. The
    // result is still true, because an area that is too small does not make the call fail.
    current_pass = 1;
    EXPECT_TRUE(arrange_variables());
    EXPECT_TRUE(message_list.empty());

    current_pass = 2;
    EXPECT_TRUE(arrange_variables()); // 120 + 6 fits in 130
    EXPECT_TRUE(listed_at_line(dma_text));
    ASSERT_EQ(message_list.size(), 1u);

    // Temporaries first declared in pass 3 overflow the RAM: that message is new, the DMA one
    // is not listed again.
    current_pass = 3;
    add_system_pair("ZRV_VAR0");
    add_system_pair("ZRV_VAR1");
    add_system_pair("ZRV_VAR2");
    // Three more words bring the total to 126 + 6 = 132, above the 130 available. The repeated
    // call below fails again but adds no message and no error.
    EXPECT_FALSE(arrange_variables());
    ASSERT_EQ(message_list.size(), 2u);
    EXPECT_EQ(
        message_list.back(),
        "    *** Not enough RAM for all variables and the stack. 132 Variables, 120 Stack ***");
    EXPECT_FALSE(arrange_variables());
    EXPECT_EQ(message_list.size(), 2u);
    EXPECT_EQ(error_count, 2);
}

// The stack and one word need 122 bytes and 100 are available. The return value tells of the
// failure in either pass, so a caller cannot rely on a message being there.
TEST_F(VariableArranger, PassOneReportsNothingButStillFails) {
    available_ram = 100;
    add_variable("NW", type_word);
    current_pass = 1;
    EXPECT_FALSE(arrange_variables());
    EXPECT_TRUE(message_list.empty());
    current_pass = 2;
    EXPECT_FALSE(arrange_variables());
    EXPECT_EQ(message_list.size(), 1u);
}

// Array and string aliases are resolved in a first round and plain aliases in a second, each in
// table order. CHAIN2 works because CHAIN1 comes before it, while EARLY copies the marker address
// that LATE still has. An alias whose target is not found keeps its own address.
TEST_F(VariableArranger, AliasesTakeTheirTargetsAddresses) {
    add_alias("EARLY", "LATE");     // the target is resolved after it: its old address
    add_alias("OFBYTES", "BYTESA"); // an array alias is resolved before any plain alias
    add_variable("NW", type_word);
    add_byte_array("BA", 2);
    add_alias("BITH", "NWH"); // a bit's container may be a part
    add_alias("CHAIN1", "NW");
    add_alias("CHAIN2", "CHAIN1");
    add_alias("LATE", "NW");
    add_alias("BYTESA", "BA", category_byte_array_alias);
    add_alias("BYTESA_0", "BA_1", category_byte_array_alias_element);
    add_alias("STRA", "BA", category_string_alias);
    add_alias("LOST", "NOWHERE");
    add_alias("LOSTA", "NOWHERE", category_string_alias_char);
    add_alias("CASED", "nw"); // names match exactly
    EXPECT_TRUE(arrange_variables());
    const std::int32_t nw = 0x1000 + 120;
    EXPECT_EQ(address_of("NW"), nw);
    EXPECT_EQ(address_of("BA"), nw + 2);
    EXPECT_EQ(address_of("BITH"), nw + 1);
    EXPECT_EQ(address_of("CHAIN1"), nw);
    EXPECT_EQ(address_of("CHAIN2"), nw);
    EXPECT_EQ(address_of("EARLY"), unplaced);
    EXPECT_EQ(address_of("LATE"), nw);
    EXPECT_EQ(address_of("OFBYTES"), nw + 2);
    EXPECT_EQ(address_of("BYTESA_0"), nw + 3);
    EXPECT_EQ(address_of("STRA"), nw + 2);
    EXPECT_EQ(address_of("LOST"), unplaced);
    EXPECT_EQ(address_of("LOSTA"), unplaced);
    EXPECT_EQ(address_of("CASED"), unplaced);
}

TEST_F(VariableArranger, RecordsOutsideTheGroupsKeepTheirAddresses) {
    add_record("ATVAR", category_at_scalar, type_word);
    add_record("ATARR", category_at_byte_array, type_byte_array);
    add_record("ATARR_0", category_at_byte_array_element, type_byte);
    add_record("KONST", category_constant, type_int_constant);
    add_record("SFR", category_register, type_word);
    // The variable category alone does not get a record placed: the type must belong to one of the
    // groups too, and a label does not.
    add_record("LBL", category_variable, type_label);
    add_variable("NB", type_byte);
    EXPECT_TRUE(arrange_variables());
    for (const char* name : {"ATVAR", "ATARR", "ATARR_0", "KONST", "SFR", "LBL"})
        EXPECT_EQ(address_of(name), unplaced) << name;
    EXPECT_EQ(address_of("NB"), 0x1000 + 120);
    EXPECT_EQ(ram_bytes_used, 122u); // the byte group ends even
}

// FAR variables go above the near space and above everything in normal RAM, the stack at
// the top included, starting even.
TEST_F(VariableArranger, FarVariablesGoAboveNormalRamAndTheStack) {
    struct Case {
        const char* what;
        std::uint32_t ram_start;
        std::uint8_t at_top;
        std::uint8_t declared;
        std::int32_t expected;
    };
    // In the first case the word at 0x1F00 puts the stack at 0x1F02, and the far word follows its
    // end at 0x2002. In the third the stack ends at 0x1FF8, twelve bytes of dwords reach 0x2004,
    // the string ends at 0x2006, and 0x2007 is rounded up to 0x2008.
    const Case cases[] = {
        {"stack at the top, ending past the near space", 0x1F00, 1, 0, 0x1F02 + 0x100},
        {"declared stack start at the top", 0x1F00, 1, 1, 0x2100 + 0x100},
        {"variables ending on an odd address past the near space", 0x1F80, 0, 0, 0x2008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ram_start = c.ram_start;
        stack_at_top = c.at_top;
        stack_start_declared = c.declared;
        // Set in all cases, but it takes effect only where the start is declared. The first case
        // must compute its own start instead.
        stack_start = 0x2100;
        stack_size = c.at_top ? 0x100 : 120;
        if (c.at_top) {
            add_variable("NW", type_word);
        } else {
            for (const char* name : {"ND1", "ND2", "ND3"}) add_variable(name, type_dword);
            add_string("NS", 3); // 0x2004 to 0x2006
        }
        add_variable("FW", type_word, ram_far);
        EXPECT_TRUE(arrange_variables());
        EXPECT_EQ(address_of("FW"), c.expected);
        EXPECT_EQ(address_of("FWH"), c.expected + 1);
    }
}

// The far group moves past the Y RAM and DMA variables when it would overlap them; skipping
// the Y RAM variables can land on the DMA ones just above.
TEST_F(VariableArranger, FarVariablesSkipTheYRamAndDmaVariables) {
    struct Case {
        int far_bytes;
        std::int32_t expected;
    };
    // From 0x2000, 0x1A bytes end at 0x2019, just below the Y RAM word. With 0x1C bytes the group
    // would reach 0x201B, so it moves to 0x201C, meets the DMA dword there and moves on to 0x2020.
    // With 0x20 bytes it would overlap both and ends up at the same place.
    for (const Case& c : {Case{0x1A, 0x2000}, Case{0x1C, 0x2020}, Case{0x20, 0x2020}}) {
        SCOPED_TRACE(c.far_bytes);
        SetUp();
        use_dsp_areas();
        dma_ram_start = 0x2000;
        dma_ram_amount = 0x20;
        add_variable("DD", type_dword, ram_dma); // 0x201C to 0x201F
        add_variable("YW", type_word, ram_y);    // 0x201A and 0x201B
        add_byte_array("FB", c.far_bytes, ram_far);
        dma_ram_in_use = 1;
        yram_in_use = 1;
        EXPECT_TRUE(arrange_variables());
        // The expected far addresses depend on these two positions, so the test stops here if they
        // are different.
        ASSERT_EQ(address_of("DD"), 0x201C);
        ASSERT_EQ(address_of("YW"), 0x201A);
        EXPECT_EQ(address_of("FB"), c.expected);
        EXPECT_EQ(address_of(element("FB", c.far_bytes - 1)), c.expected + c.far_bytes - 1);
        EXPECT_EQ(ram_bytes_used, 120u + 4 + 2 + static_cast<std::uint32_t>(c.far_bytes));
    }
}

TEST_F(VariableArranger, FarVariablesPastTheEndOfRamAreReported) {
    // RAM runs from 0x1000 to ram_start + available_ram; the far word takes 0x2000 and 0x2001.
    for (const std::uint32_t available : {0x1002u, 0x1001u}) {
        SCOPED_TRACE(available);
        SetUp();
        available_ram = available;
        add_variable("FW", type_word, ram_far);
        add_alias("AL", "FW");
        // Here the position decides, not the amount: 122 bytes are far below the limit, but the
        // far word must end before 0x1000 + available. An end of 0x2002 leaves room for its last
        // byte at 0x2001, an end of 0x2001 does not. The word gets its address either way.
        const bool fits = available == 0x1002;
        EXPECT_EQ(arrange_variables(), fits);
        EXPECT_EQ(address_of("FW"), 0x2000);
        EXPECT_EQ(ram_bytes_used, 122u);
        EXPECT_EQ(address_of("AL"), fits ? 0x2000 : unplaced);
        const std::vector<std::string> expected =
            fits ? std::vector<std::string>{}
                 : std::vector<std::string>{"    *** Not enough RAM for all variables and the "
                                            "stack. 122 Variables, 120 Stack ***"};
        EXPECT_EQ(std::vector<std::string>(message_list.begin(), message_list.end()), expected);
    }
}

TEST_F(VariableArranger, ResetClearsTheFlagsAndTheListedMessages) {
    available_ram = 100;
    add_variable("NW", type_word);
    EXPECT_FALSE(arrange_variables());
    yram_in_use = 1;
    dma_ram_in_use = 1;
    // Forgets which messages were listed but leaves the message list and the symbol table alone.
    // That is why the same variable fails again below and the list grows to two lines.
    reset_variable_arranger_state();
    EXPECT_EQ(yram_in_use, 0);
    EXPECT_EQ(dma_ram_in_use, 0);
    EXPECT_EQ(ram_bytes_used, 0u);
    // A new compile lists the message again.
    line_has_error = 0;
    EXPECT_FALSE(arrange_variables());
    EXPECT_EQ(message_list.size(), 2u);
}

} // namespace
