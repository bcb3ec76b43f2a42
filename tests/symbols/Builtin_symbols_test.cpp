/*
 * Fills the symbol table with constants, aliases, reserved function names and WREG pseudo
 * variables, then reads the records back by name. A test starts with scan_text in pass 1, which
 * leaves the table empty, so the exact record counts hold. Lookups go through find_value with
 * scope 0 and an upper-case name, whatever spelling was added.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

TEST(BuiltinSymbols, ConstantsAndAliasesKeepTheirFirstRecord) {
    scan_text("x", 1);
    add_constant_symbol("__XTAL", 20);
    // The second add must change nothing: the lookup below still gives 20, not 40.
    add_constant_symbol("__XTAL", 40);
    add_constant_symbol("neg", -3);
    add_test_register("PORTB", 0x2C8);
    add_alias_symbol(type_byte, "__rsout_port", "PortB");
    Value_record v = find_value(0, "__XTAL");
    ASSERT_TRUE(v.found());
    EXPECT_EQ(v.address, 20);
    EXPECT_EQ(v.text, "20");
    v = find_value(0, "NEG");
    ASSERT_TRUE(v.found());
    EXPECT_EQ(v.address, -3);
    EXPECT_EQ(v.text, "-3");
    EXPECT_EQ(v.category, category_constant);
    v = find_value(0, "__RSOUT_PORT");
    ASSERT_TRUE(v.found());
    EXPECT_EQ(v.text, "PortB");
    EXPECT_EQ(v.category, category_alias);
    // The target is looked up exactly: "PortB" is not the register "PORTB".
    EXPECT_EQ(v.address, 0);
}

TEST(BuiltinSymbols, ReservedNamesAreByteRegistersAtZero) {
    scan_text("x", 1);
    reserve_builtin_names();
    EXPECT_EQ(symbol_table.size(), builtin_function_names.size());
    EXPECT_EQ(builtin_function_names.front(), "LOOKUP");
    EXPECT_EQ(builtin_function_names.back(), "SIZEOF");
    for (const char* name : {"SIN", "SIZEOF"}) {
        const Value_record v = find_value(0, name);
        ASSERT_TRUE(v.found()) << name;
        EXPECT_EQ(v.type, type_byte);
        EXPECT_EQ(v.address, 0);
        EXPECT_EQ(v.text, name);
        EXPECT_EQ(v.category, category_register);
    }
}

TEST(BuiltinSymbols, WregPseudoVariables) {
    scan_text("x", 1);
    EXPECT_TRUE(add_wreg_pseudo_variables());

    // The total fits DWREG0 to DWREG8 and FWREG0 to FWREG8 with four byte names each, plus the
    // even DBWREG0 to DBWREG10 with eight: 36 + 36 + 48.
    ASSERT_EQ(symbol_table.size(), 120u);
    EXPECT_EQ(symbol_table[0].name, "DWREG0");
    struct Case {
        const char* name;
        const char* text;
        Type_code type;
    };
    // Each H moves one byte up and two make a register. DBWREG10HHHHHHH is byte 7, so three
    // registers on and the high half: WREG13H.
    const Case cases[] = {
        {"DWREG0", "WREG0", type_dword},       {"DWREG0H", "WREG0H", type_dword},
        {"DWREG0HH", "WREG1", type_dword},     {"DWREG0HHH", "WREG1H", type_dword},
        {"DWREG3HH", "WREG4", type_dword},     {"FWREG8HHH", "WREG9H", type_float},
        {"DBWREG2HHHH", "WREG4", type_double}, {"DBWREG10HHHHHHH", "WREG13H", type_double},
    };
    for (const Case& c : cases) {
        const Value_record v = find_value(0, c.name);
        ASSERT_TRUE(v.found()) << c.name;
        EXPECT_EQ(v.text, c.text) << c.name;
        EXPECT_EQ(v.type, c.type) << c.name;
        EXPECT_EQ(v.category, category_alias) << c.name;
        // The address stays 0 because no WREG register was added for the alias to find.
        EXPECT_EQ(v.address, 0) << c.name;
    }
    for (const char* missing : {"DWREG9", "FWREG9", "DBWREG1", "DBWREG12"})
        EXPECT_FALSE(symbol_exists(missing)) << missing;
    // The written spelling goes to the name list for the letter-case restoration.
    ASSERT_NE(declared_names.find("DBWREG4HHHHH"), nullptr);
    EXPECT_EQ(*declared_names.find("DBWREG4HHHHH"), "dbWREG4HHHHH");
}
