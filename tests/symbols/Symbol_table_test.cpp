/*
 * Checks the symbol table through its public calls: adding records, looking them up by name or
 * index, and the rule that renames short or clashing names before a lookup. Adding a symbol may
 * also add its high-byte record, force its category or change its name, so the tests look at the
 * neighbouring records as well. What is accepted depends on the current pass, which the tests set
 * by hand after scan_text has prepared the state. Labels, registers and the status register
 * variant all feed into the renaming rule.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

TEST(SymbolTable, AddSymbolKeepsTheFirstRecordAndItsPassLimit) {
    scan_text("x", 1);
    add_test_variable("COUNT", type_word, 0x800);
    // COUNT exists already, so the whole call is ignored: text, address and category stay those of
    // the first record, and no third record appears beside COUNT and COUNTH.
    add_symbol(0, 2, ram_normal, "COUNT", category_constant, 0, 1, 0, 0,
               Symbol_place{"OTHER", 5, type_word, 0});
    ASSERT_EQ(symbol_table.size(), 2u);
    EXPECT_EQ(symbol_table[0].text, "COUNT");
    EXPECT_EQ(symbol_table[0].address, 0x800);
    EXPECT_EQ(symbol_table[0].category, category_variable);
    EXPECT_EQ(symbol_table[1].name, "COUNTH");
    EXPECT_EQ(symbol_table[1].type, type_word);
    EXPECT_EQ(symbol_table[1].user_declared, 0);

    current_pass = 3;
    const Symbol_place late{"LATE", 0x810, type_byte, 0};
    // The second argument is the last pass in which the symbol may be added. In pass 3 a limit of
    // 2 adds nothing and a limit of 3 does; in pass 4 a limit of 3 is too low again.
    add_symbol(0, 2, ram_normal, "LATE", category_variable, 0, 1, 0, 0, late);
    EXPECT_FALSE(symbol_exists("LATE"));
    add_symbol(0, 3, ram_normal, "LATE", category_variable, 0, 1, 0, 0, late);
    EXPECT_TRUE(symbol_exists("LATE"));
    current_pass = 4;
    add_symbol(0, 3, ram_normal, "NEVER", category_variable, 0, 1, 0, 0,
               Symbol_place{"NEVER", 0x812, type_byte, 0});
    EXPECT_FALSE(symbol_exists("NEVER"));
}

TEST(SymbolTable, SystemVariableNamesAreForcedIntoTheirCategory) {
    scan_text("x", 1);
    // Passed in as an ordinary variable, but the name decides: the stored category is the system
    // one.
    add_symbol(0, 2, ram_normal, "GEN3", category_variable, 0, 1, 0, 0,
               Symbol_place{"GEN3", 0, type_word, 0});
    EXPECT_EQ(symbol_table.back().category, category_system);
    struct Case {
        const char* name;
        bool system;
    };
    // The number of H suffixes allowed depends on the name: PP4 and PP10 take up to seven, while
    // PP5 and PP11 are refused with four. The comparison is case-sensitive, and numbers beyond a
    // family's range, such as PP13 or ZRV_VAR7, are ordinary names.
    const Case cases[] = {{"PP5HHHH", false},     {"PP4HHHHHHH", true},  {"PP4HHHHHHHH", false},
                          {"gen3", false},        {"GEN3H", true},       {"PP12HHH", true},
                          {"PP13", false},        {"ZRV_VAR6HHH", true}, {"ZRV_VAR7", false},
                          {"ZRW_VAR0", true},     {"CSTR_CT", true},     {"PP__RNDH", true},
                          {"_GLCD_PAPER_", true}, {"__OSM", true},       {"BPFHH", false},
                          {"", false},            {"PP10HHHHHHH", true}, {"PP11HHHH", false},
                          {"PP6", true},          {"GPR", true},         {"PRTA", false},
                          {"ZRW_VAR3HHHH", false}, {"_GLCD_YPOS_START_", true}};
    for (const Case& c : cases) EXPECT_EQ(is_system_variable_name(c.name), c.system) << c.name;
}

TEST(SymbolTable, OneLetterNamesGetAnUnderscoreUnlessTheyAreLabels) {
    scan_text("x", 1);
    add_symbol(0, 2, ram_normal, "X", category_variable, 0, 1, 0, 0,
               Symbol_place{"X", 0, type_byte, 0});
    EXPECT_EQ(symbol_table.back().name, "_X");
    EXPECT_EQ(symbol_table.back().text, "_X");
    EXPECT_TRUE(symbol_exists("X"));
    EXPECT_TRUE(symbol_exists("_X"));
    // symbol_exists applies the renaming before it searches, so both spellings are found.
    // symbol_index compares the name as given and finds only the stored "_X".
    EXPECT_EQ(symbol_index("X"), -1);
    EXPECT_EQ(symbol_index("_X"), 0);
    EXPECT_EQ(item_text_as_written, "_X");

    // A label is looked up unchanged from pass 2 on (pass 1 knows no labels).
    add_label_record("L", "L", 0, 0, 0, 0);
    // The label is recorded already, but in pass 1 it is not consulted, so the name is still
    // changed; the same call in pass 2 returns it unchanged.
    EXPECT_EQ(mangle_short_name_text("L"), "_L");
    current_pass = 2;
    EXPECT_EQ(mangle_short_name_text("L"), "L");
    EXPECT_EQ(mangle_short_name_text("AB"), "AB");
    EXPECT_EQ(mangle_short_name_text("1"), "1");

    // The in-place form looks only at the part before the '#', so the underscore goes in front and
    // whatever follows is kept, however long it is.
    std::string item = "A#";
    mangle_short_name(item);
    EXPECT_EQ(item, "_A#");
    item = "A#LONGERNAMEHERE";
    mangle_short_name(item);
    EXPECT_EQ(item, "_A#LONGERNAMEHERE");
    item = "AB";
    mangle_short_name(item);
    EXPECT_EQ(item, "AB");
    item = "L";
    mangle_short_name(item);
    EXPECT_EQ(item, "L");
}

// The clash half of the rule: a name the assembler file defines for the device, or whose
// byte parts are registers while it is none itself.
TEST(SymbolTable, ShortNameRuleRenamesNamesTheAssemblerFileDefines) {
    scan_text("x", 1);
    // From pass 2 on labels are consulted, which the last check with OV needs; the registers below
    // can still be added because their limit is 2.
    current_pass = 2;
    for (const char* reg : {"PCH", "ABCDHHH"}) {
        add_symbol(0, 2, ram_normal, reg, category_register, 0, 0, 0, 0,
                   Symbol_place{reg, 0, type_byte, 0});
    }
    struct Case {
        const char* name;
        const char* looked_up;
    };
    // PC is renamed because PCH is a register and PC is not, while PCH itself keeps its name. ABCD
    // and ABCDH are both caught through ABCDHHH, which is reached by adding further H suffixes.
    // Equate names must match in full: IPL2 is renamed, IPL20 and IPL3 are not.
    const Case cases[] = {
        {"PC", "_PC"},       {"PCH", "PCH"},   {"PD", "PD"},          {"PCX", "PCX"},
        {"ABCD", "_ABCD"},   {"ABCDH", "_ABCDH"}, {"ABCE", "ABCE"},   {"OV", "_OV"},
        {"IPL2", "_IPL2"},   {"IPL3", "IPL3"}, {"IPL20", "IPL20"},    {"PP_RD", "_PP_RD"},
        {"PP_R", "PP_R"},    {"PP_RDX", "PP_RDX"}, {"DA", "DA"},      {"V7", "V7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mangle_short_name_text(c.name), c.looked_up) << c.name;
        // The predicate must be true exactly when the text changes. Converting one side to
        // std::string makes this compare characters and not pointers.
        EXPECT_EQ(short_name_rule_renames(c.name), c.name != std::string(c.looked_up)) << c.name;
    }
    // The DSP parts' status register has bits of its own.
    status_bits_with_dsp = 1;
    EXPECT_EQ(mangle_short_name_text("DA"), "_DA");
    // The flag is global, so it is put back before the label check and for the tests that follow.
    status_bits_with_dsp = 0;
    // A label of such a name keeps it.
    add_label_record("OV", "OV", 0, 0, 0, 0);
    EXPECT_EQ(mangle_short_name_text("OV"), "OV");
}

// Every status bit of the part's register is an equate, and a name of their lengths that no
// bit starts with ("PP0", the temporaries) or that differs in a letter is none.
TEST(SymbolTable, DeviceEquateNamesAreTheStatusBitsAndThePeripheralBits) {
    for (const std::uint8_t dsp : {0, 1}) {
        status_bits_with_dsp = dsp;
        for (const Status_bit& bit : status_register_bits()) {
            EXPECT_TRUE(is_device_equate_name(bit.name)) << bit.name;
            std::string other(bit.name);
            // Replaces the last letter with one that is sure to differ, X where it was Q already,
            // so the length stays the same and only the spelling is wrong.
            other.back() = other.back() == 'Q' ? 'X' : 'Q';
            EXPECT_FALSE(is_device_equate_name(other)) << other;
        }
        for (const char* name : {"PP0", "PP12", "P", "PC", "AB", "", "V7", "ZZ", "OVV0"})
            EXPECT_FALSE(is_device_equate_name(name)) << name;
        // The one name here whose answer depends on the register variant.
        EXPECT_EQ(is_device_equate_name("DA"), dsp == 1);
    }
    status_bits_with_dsp = 0;
    for (const std::string_view bit : library_peripheral_bits())
        EXPECT_TRUE(is_device_equate_name("PP_" + std::string(bit))) << bit;
    EXPECT_FALSE(is_device_equate_name("PP_NONE"));
}

TEST(SymbolTable, AccessorsByIndexAndName) {
    scan_text("x", 1);
    add_test_variable("ABC", type_word, 0x800, true);
    EXPECT_FALSE(symbol_exists("abc"));
    EXPECT_FALSE(load_symbol_value(-1).found());
    // The variable brought its high-byte record along, so indexes 0 and 1 are valid and 2 is the
    // first one past the end.
    EXPECT_FALSE(load_symbol_value(2).found());
    EXPECT_EQ(get_symbol_address_at(-1), -1);
    EXPECT_EQ(get_symbol_address_at(2), -1);
    // Index 1 is the high-byte record. Setting the address of ABC by name afterwards must change
    // only record 0.
    EXPECT_TRUE(set_symbol_address_at(1, 0x901));
    EXPECT_EQ(get_symbol_address_at(1), 0x901);
    EXPECT_FALSE(set_symbol_address_at(2, 1));
    EXPECT_TRUE(set_symbol_address("ABC", 0x900));
    EXPECT_FALSE(set_symbol_address("NONE", 1));
    const Value_record loaded = load_symbol_value(0);
    ASSERT_TRUE(loaded.found());
    EXPECT_EQ(loaded.address, 0x900);
    EXPECT_TRUE(loaded.is_signed);
    // A bracketed register operand has no record in the table, yet it counts as a variable; an
    // unknown plain name gives 0.
    EXPECT_EQ(get_symbol_category("[W1]"), category_variable);
    EXPECT_EQ(get_symbol_category("NONE"), 0);
    EXPECT_EQ(get_symbol_category("ABC"), category_variable);
    // 0 means the symbol exists and is not local, while -1 means there is no such symbol, so the
    // two must not be treated alike.
    EXPECT_EQ(get_symbol_local_flag("ABC"), 0);
    EXPECT_EQ(get_symbol_local_flag("NONE"), -1);

    EXPECT_TRUE(is_symbol_signed("ABC"));
    // A view of the variable leaves its record's sign as declared.
    EXPECT_FALSE(resolve_value(1, "ABC.WORD").is_signed);
    EXPECT_TRUE(is_symbol_signed("ABC"));
    EXPECT_FALSE(is_symbol_signed("NONE"));
}

TEST(SymbolTable, DeviceRegistersComeWithTheirHighByte) {
    scan_text("x", 1);
    add_device_register_symbol("PORTB", type_word, 0x2C8);
    ASSERT_EQ(symbol_table.size(), 2u);
    EXPECT_EQ(symbol_table[1].name, "PORTBH");
    EXPECT_EQ(symbol_table[1].text, "PORTBH");
    EXPECT_EQ(symbol_table[1].address, 0x2C9);
    EXPECT_EQ(symbol_table[1].category, category_register);
    // A port's high byte is a byte; another register's part keeps the register's type.
    EXPECT_EQ(symbol_table[0].type & 0xFF, type_word);
    EXPECT_EQ(symbol_table[1].type & 0xFF, type_byte);
    add_device_register_symbol("U1MODE", type_word, 0x220);
    // The last record is the high part that was added along with U1MODE.
    EXPECT_EQ(symbol_table[symbol_table.size() - 1].type & 0xFF, type_word);
    current_pass = 3;
    // Registers are no longer added in pass 3, so the table stays as it was.
    add_device_register_symbol("PORTC", type_word, 0x2CE);
    EXPECT_FALSE(symbol_exists("PORTC"));
}
