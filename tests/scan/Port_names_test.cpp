#include "compiler/core/Compile_state.h"
#include "compiler/scan/Port_names.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

TEST(PortNames, Tests) {
    for (const char* name : {"PORTA", "PORTK", "PORTBH", "LATB", "LATHH", "PORTH"}) {
        EXPECT_TRUE(is_port_or_latch_name(name)) << name;
        EXPECT_TRUE(is_port_register_name(name)) << name;
    }
    for (const char* name : {"TRISB", "TRISKH"}) {
        EXPECT_FALSE(is_port_or_latch_name(name)) << name;
        EXPECT_TRUE(is_port_register_name(name)) << name;
    }
    for (const char* name : {"PORTI", "PORTL", "portb", "PORTB.0", "PORT", "LATBHH", "TRIS", ""}) {
        EXPECT_FALSE(is_port_or_latch_name(name)) << name;
        EXPECT_FALSE(is_port_register_name(name)) << name;
    }
}

TEST(PortNames, MappingsKeepOrFoldTheHighByte) {
    struct Case {
        const char* name;
        const char* latch;
        const char* port;
        const char* tris;
        const char* latch_base;
        const char* port_base;
        const char* tris_base;
    };
    const Case cases[] = {
        {"PORTBH", "LATBH", "PORTBH", "TRISBH", "LATB", "PORTB", "TRISB"},
        {"LATK", "LATK", "PORTK", "TRISK", "LATK", "PORTK", "TRISK"},
        {"TRISHH", "LATHH", "PORTHH", "TRISHH", "LATH", "PORTH", "TRISH"},
        {"PORTA", "LATA", "PORTA", "TRISA", "LATA", "PORTA", "TRISA"},
    };
    scan_text("x");
    for (const Case& c : cases) {
        EXPECT_EQ(to_latch_register_name(c.name), c.latch) << c.name;
        EXPECT_EQ(to_port_register_name(c.name), c.port) << c.name;
        EXPECT_EQ(to_tris_register_name(c.name), c.tris) << c.name;
        EXPECT_EQ(to_latch_base_name(c.name), c.latch_base) << c.name;
        EXPECT_EQ(to_port_base_name(c.name), c.port_base) << c.name;
        EXPECT_EQ(to_tris_base_name(c.name), c.tris_base) << c.name;
    }
    EXPECT_TRUE(message_list.empty());
}

TEST(PortNames, UnknownPortGivesPortBAndIsReportedInPass3) {
    for (int pass = 1; pass <= 4; ++pass) {
        scan_text("x", pass);
        EXPECT_EQ(to_port_register_name("PORTI"), "PORTB");
        EXPECT_EQ(message_list.size(), pass == 3 ? 1u : 0u);
    }
    scan_text("x");
    EXPECT_EQ(to_latch_base_name("X"), "LATB");
    EXPECT_EQ(message_list[0], "Error at Line [1]\tIn file [main.bas]\t*** Unknown Port! ***");
    scan_text("x");
    EXPECT_EQ(to_tris_register_name("PORTL"), "TRISB");
    EXPECT_EQ(to_latch_register_name("PORTL"), "LATB");
}
