#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

TEST(BuiltinSymbols, ConstantsAndAliasesKeepTheirFirstRecord) {
    scan_text("x", 1);
    add_constant_symbol("__XTAL", 20);
    add_constant_symbol("__XTAL", 40);
    add_constant_symbol("neg", -3);
    add_test_register("PORTB", 0x2C8);
    add_alias_symbol(type_byte, "__rsout_port", "PortB");
    ASSERT_TRUE(find_symbol(0, "__XTAL"));
    EXPECT_EQ(current_symbol_address, 20);
    EXPECT_EQ(current_symbol_text, "20");
    ASSERT_TRUE(find_symbol(0, "NEG"));
    EXPECT_EQ(current_symbol_address, -3);
    EXPECT_EQ(current_symbol_text, "-3");
    EXPECT_EQ(current_symbol_category, category_constant);
    ASSERT_TRUE(find_symbol(0, "__RSOUT_PORT"));
    EXPECT_EQ(current_symbol_text, "PortB");
    EXPECT_EQ(current_symbol_category, category_alias);
    // The target is looked up exactly: "PortB" is not the register "PORTB".
    EXPECT_EQ(current_symbol_address, 0);
}

TEST(BuiltinSymbols, ReservedNamesAreByteRegistersAtZero) {
    scan_text("x", 1);
    reserve_builtin_names();
    EXPECT_EQ(symbol_table.size(), builtin_function_names.size());
    EXPECT_EQ(builtin_function_names.front(), "LOOKUP");
    EXPECT_EQ(builtin_function_names.back(), "SIZEOF");
    for (const char* name : {"SIN", "SIZEOF"}) {
        ASSERT_TRUE(find_symbol(0, name)) << name;
        EXPECT_EQ(current_symbol_type, type_byte);
        EXPECT_EQ(current_symbol_address, 0);
        EXPECT_EQ(current_symbol_text, name);
        EXPECT_EQ(current_symbol_category, category_register);
    }
}

TEST(BuiltinSymbols, WregPseudoVariables) {
    scan_text("x", 1);
    current_symbol_text = "KEEP";
    current_symbol_address = 77;
    current_symbol_type = type_string;
    current_symbol_aux = 5;
    current_symbol_category = category_string;
    current_symbol_ram_kind = ram_dma;
    EXPECT_TRUE(add_wreg_pseudo_variables());
    EXPECT_EQ(current_symbol_text, "KEEP");
    EXPECT_EQ(current_symbol_address, 77);
    EXPECT_EQ(current_symbol_type, type_string);
    EXPECT_EQ(current_symbol_aux, 5);
    EXPECT_EQ(current_symbol_category, category_string);
    EXPECT_EQ(current_symbol_ram_kind, ram_dma);

    ASSERT_EQ(symbol_table.size(), 120u);
    EXPECT_EQ(symbol_table[0].name, "DWREG0");
    struct Case {
        const char* name;
        const char* text;
        Type_code type;
    };
    const Case cases[] = {
        {"DWREG0", "WREG0", type_dword},       {"DWREG0H", "WREG0H", type_dword},
        {"DWREG0HH", "WREG1", type_dword},     {"DWREG0HHH", "WREG1H", type_dword},
        {"DWREG3HH", "WREG4", type_dword},     {"FWREG8HHH", "WREG9H", type_float},
        {"DBWREG2HHHH", "WREG4", type_double}, {"DBWREG10HHHHHHH", "WREG13H", type_double},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(find_symbol(0, c.name)) << c.name;
        EXPECT_EQ(current_symbol_text, c.text) << c.name;
        EXPECT_EQ(current_symbol_type, c.type) << c.name;
        EXPECT_EQ(current_symbol_category, category_alias) << c.name;
        EXPECT_EQ(current_symbol_address, 0) << c.name;
    }
    for (const char* missing : {"DWREG9", "FWREG9", "DBWREG1", "DBWREG12"})
        EXPECT_FALSE(symbol_exists(missing)) << missing;
    // The written spelling goes to the name list for the letter-case restoration.
    ASSERT_NE(declared_names.find("DBWREG4HHHHH"), nullptr);
    EXPECT_EQ(*declared_names.find("DBWREG4HHHHH"), "dbWREG4HHHHH");
}
