// Variables named like the device's own assembler names: the status bits the assembler file
// defines (OV, DC, RA, IPL0 ... and on a DSP part DA, SAB, OAB, OB) and names whose byte parts
// are registers (PC beside PCL and PCH; ACCA, ACCB, DOSTART and DOEND on a DSP part). Each is
// renamed with a leading "_", as one-letter names are, so the program links and every
// variable keeps its own bytes.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Clash_device {
    const char* device;
    bool dsp;
};

constexpr Clash_device devices[] = {
    {"24FJ64GA002", false}, {"24HJ128GP502", false}, {"33FJ128GP802", true}};

// A procedure with a local stands before the declarations: PC's high byte once took the
// record after it (the local's) and defined that name a second time.
Lines clash_program(bool dsp) {
    Lines program = {
        "Proc Bump()",      "    Dim Ra As Byte",
        "    Ra = 40",      "    Ov = Ov + Ra",
        "    PC = PC + 1",  "EndProc",
        "Dim Ov As Byte",   "Dim Dc As Word",
        "Dim Ra As Byte",   "Dim Ipl0 As Byte",
        "Dim Ipl1 As Word", "Dim Ipl2 As Dword",
        "Dim PC As Word",   "Dim Guard As Word",
        "Guard = 0xA55A",   "Ov = 2",
        "Dc = 1000",        "Ra = 3",
        "Ipl0 = 4",         "Ipl1 = 5000",
        "Ipl2 = 70000",     "PC = 0x1233",
        "Bump()",           "Dc = Dc + Ov",
    };
    if (dsp) {
        for (const char* line :
             {"Dim DA[4] As Byte", "Dim Sab As Word", "Dim Oab As Byte", "Dim Ob As Byte",
              "Dim ACCA As Word", "Dim ACCB As Dword", "Dim DOSTART As Word", "Dim DOEND As Word",
              "DA[0] = 7", "DA[3] = 9", "Sab = 1234", "Oab = 11", "Ob = Oab + DA[3]",
              "ACCA = 0x4321", "ACCB = 0x12345678", "DOSTART = 0x0101", "DOEND = 0x0202"})
            program.push_back(line);
    }
    program.push_back("Stop");
    return program;
}

TEST(Assembler_name_clash_runs, Renamed_variables_keep_their_values) {
    for (const Clash_device& d : devices) {
        SCOPED_TRACE(d.device);
        const Program_run run(clash_program(d.dsp), d.device);
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.byte("_OV"), 42u);
        EXPECT_EQ(run.word("_DC"), 1042u);
        EXPECT_EQ(run.byte("_RA"), 3u);
        EXPECT_EQ(run.byte("_IPL0"), 4u);
        EXPECT_EQ(run.word("_IPL1"), 5000u);
        EXPECT_EQ(run.dword("_IPL2"), 70000u);
        EXPECT_EQ(run.word("_PC"), 0x1234u);
        EXPECT_EQ(run.word("GUARD"), 0xA55Au);
        if (!d.dsp) continue;
        EXPECT_EQ(run.ram(run.address("_DA")), 7u);
        EXPECT_EQ(run.ram(run.address("_DA") + 3), 9u);
        EXPECT_EQ(run.word("_SAB"), 1234u);
        EXPECT_EQ(run.byte("_OAB"), 11u);
        EXPECT_EQ(run.byte("_OB"), 20u);
        EXPECT_EQ(run.word("_ACCA"), 0x4321u);
        EXPECT_EQ(run.dword("_ACCB"), 0x12345678u);
        EXPECT_EQ(run.word("_DOSTART"), 0x0101u);
        EXPECT_EQ(run.word("_DOEND"), 0x0202u);
    }
}

// The rename follows the device: on a part without DSP bits DA is an ordinary name, and the
// registers keep theirs.
TEST(Assembler_name_clash_runs, Rename_is_only_for_names_the_device_defines) {
    const Program_run run({"Dim DA As Byte", "Dim ACCA As Word", "DA = 5", "ACCA = 6", "Stop"},
                          "24FJ64GA002");
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("DA"), 5u);
    EXPECT_EQ(run.word("ACCA"), 6u);
}

// A renamed name that was never declared is reported as the program wrote it.
TEST(Assembler_name_clash_runs, Undeclared_renamed_name_is_reported_as_written) {
    const Compiled_run run =
        compile_and_run({"Dim Total As Word", "Total = Ipl1", "Stop"}, "24FJ64GA002");
    EXPECT_FALSE(run.built);
    bool found = false;
    for (const std::string& line : run.errors)
        found = found || line.find("Item ' IPL1 ' not found") != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(run.errors);
}

} // namespace
