// EREAD, EWRITE, ADIN and BUTTON as the code loads them before their routines' calls, and the
// refusals of these commands and of CERASE, CWRITE, DIV32 and GETPIN as the report gives them.

#include "support/Block_statement_fixture.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string device = "24FJ64GA002";

// A copy of the device files with the 24FJ64GA002's description changed: each pair a line's
// pattern and its replacement.
class Device_variant {
  public:
    Device_variant(const std::string& tag,
                   const std::vector<std::pair<std::string, std::string>>& edits)
        : folder_(tag) {
        fs::copy(Compile_fixture::runtime_includes(), folder_.path(), fs::copy_options::recursive);
        const fs::path file = folder_.path() / "qdv" / ("P" + device + ".qdv");
        std::string text = file_bytes(file);
        for (const auto& [pattern, replacement] : edits)
            text = std::regex_replace(text, std::regex(pattern), replacement);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    std::string includes() const { return folder_.path().string() + "/"; }

  private:
    Temp_folder folder_;
};

class Device_commands : public Block_program {
  protected:
    // The report's error lines of a program compiled with the device files of the folder.
    Lines messages_with(const Lines& program, const std::string& includes) {
        prepare(device, includes);
        stand_in_for_later_steps();
        compile(program);
        Lines errors;
        for (const std::string& line : report_lines())
            if (line.rfind("Error at", 0) == 0) errors.push_back(line);
        return errors;
    }
};

// A device with a data EEPROM where it belongs.
const Device_variant& eeprom_device() {
    static const Device_variant d(
        "eeprom_device", {{"EEPROMSTART=0", "EEPROMSTART=64512"}, {"\nEEPROM=0", "\nEEPROM=1024"}});
    return d;
}

const Lines eeprom_head = {"    Declare Eeprom_Size = 1024",
                           "    Dim Bv As Byte",
                           "    Dim Wv As Word",
                           "    Dim Dv As Dword",
                           "    Dim Fv As Float",
                           "    Dim Xv As Double",
                           "    Dim Sv As String * 8",
                           "    Dim Ba[4] As Byte"};

} // namespace

// The words EWRITE writes, low word first, and the calls EREAD makes per destination, W6
// loaded once.
TEST_F(Device_commands, EepromItemsWriteTheirWordsAndReadsFillTheDestination) {
    Lines program = eeprom_head;
    for (const char* s : {"EWRITE 0, [70000]", "EWRITE 0, [\"AB\"]", "EWRITE 0, [Sv]",
                          "EWRITE 2.7, [1.5]", "EWRITE Wv, [Dv + Fv]", "Dv = EREAD Wv"})
        program.push_back(std::string("    ") + s);
    const auto by_statement = sections(code(program, device, eeprom_device().includes()));
    const Lines write_w0 = {"call __ewrite16_"};
    EXPECT_EQ(by_statement.at("; ewrite 0, [70000]"),
              (Lines{"mov.w #0,w6", "mov.w #4464,w0", "call __ewrite16_", "mov.w #1,w0",
                     "call __ewrite16_"}));
    EXPECT_EQ(by_statement.at("; ewrite 0, [\"ab\"]"),
              (Lines{"mov.w #0,w6", "mov.w #65,w0", "call __ewrite16_", "mov.w #66,w0",
                     "call __ewrite16_"}));
    // The pointer stays in W2, which the write routine keeps.
    EXPECT_EQ(by_statement.at("; ewrite 0, [sv]"),
              (Lines{"mov.w #0,w6", "mov.w #sv,w2", "1:", "mov.b [w2++],w0", "cp0.b w0", "bra z,2f",
                     "ze w0,w0", "call __ewrite16_", "bra 1b", "2:"}));
    EXPECT_EQ(by_statement.at("; ewrite 2.7, [1.5]"),
              (Lines{"mov.w #2,w6", "mov.w #0,w0", "call __ewrite16_", "mov.w #16320,w0",
                     "call __ewrite16_"}));
    // A float beside a dword makes a float of the sum: its two words, not a truncated dword.
    const Lines& mixed = by_statement.at("; ewrite wv, [dv + fv]");
    EXPECT_NE(std::find(mixed.begin(), mixed.end(), "call ___addsf3"), mixed.end());
    EXPECT_EQ(std::count(mixed.begin(), mixed.end(), "call __ewrite16_"), 2);
    EXPECT_EQ(by_statement.at("; dv = eread wv"),
              (Lines{"mov.w wv,w6", "call __eread16_", "mov.w w0,dv", "call __eread16_",
                     "mov.w w0,dvhh"}));
}

// After #DISABLE CWRITE only the statement's own operands are passed over.
TEST_F(Device_commands, DisabledCwriteLeavesTheNextStatementOnItsLine) {
    const Lines c =
        code({"    Dim Bv As Byte", "    #Disable Cwrite", "    CWRITE 0, [\"a:b\", 1] : Bv = 7"});
    EXPECT_NE(std::find(c.begin(), c.end(), "mov.b #7,w0"), c.end()) << ::testing::PrintToString(c);
}

TEST_F(Device_commands, RefusalsReportTheirTexts) {
    const Lines head = {"    Dim Bv As Byte", "    Dim Wv As Word", "    Dim Fv As Float",
                        "    Dim Sv As String * 4", "Here:"};
    const std::vector<Refused_statement> cases = {
        {"CERASE 0", "CErase not implemented with Korvex24"},
        {"CWRITE 0, [1]", "CWrite not implemented with Korvex24"},
        {"Wv = DIV32 10", "Div32 not supported, and not required, with Korvex24"},
        {"Bv = GETPIN 1",
         "GetPin is not yet implemented in Korvex24. The next release will have it"},
        {"EWRITE 0, [1]", "No Eeprom memory on this microcontroller"},
        {"Wv = EREAD 0", "No Eeprom memory on this microcontroller"},
        {"ADIN 0, Sv", "SV is an unsupported variable type/value at this position"},
        {"ADIN \"ab\", Wv", "A Quoted character string is not supported at this position"},
        {"BUTTON PORTB.0, 0, 10, 10, Wv + 1, 1, Here",
         "User variable in Button cannot be an expression"},
        {"BUTTON PORTB.0, 0, 10, 10, Bv, 1, Here + 1",
         "User label for Button cannot be an expression"},
        {"BUTTON PORTB.0, 0, 10, 10, Bv, 1,", "Label Missing"},
        {"BUTTON PORTB.0, 0, 10, 10, Fv, 1, Here",
         "FV is an unsupported variable type/value at this position"},
        {"BUTTON Here, 0, 10, 10, Bv, 1, Here",
         "HERE is an unsupported variable type/value at this position"},
        {"BUTTON Sv, 0, 10, 10, Bv, 1, Here", "Arrays or Strings not allowed as a Pin declaration"},
    };
    expect_refused_in_two_programs(head, cases);
}

// The device checks: a data EEPROM needs its start in the device file, and a converter its
// registers.
TEST_F(Device_commands, DeviceChecksFollowTheDeviceFile) {
    static const Device_variant old_adc("old_adc",
                                        {{"\nADC1BUF0 EQU", "\nADCON EQU 0x02A0\nADC1BUF0 EQU"}});
    static const Device_variant no_adc("no_adc", {{"\nADC=1", "\nADC=0"}});
    EXPECT_EQ(
        messages_with({"    Dim Wv As Word", "    ADIN 0, Wv"}, old_adc.includes()),
        (Lines{error_line(
            2, "Device is not suitable for the Adin command because it lacks an AD1CON1 SFR")}));
    EXPECT_EQ(messages_with({"    Dim Wv As Word", "    #Disable Adin", "    ADIN 0, Wv"},
                            old_adc.includes()),
              Lines{});
    EXPECT_EQ(messages_with({"    Dim Wv As Word", "    ADIN 0, Wv"}, no_adc.includes()),
              (Lines{error_line(2, "No ADC on this microcontroller")}));
    EXPECT_EQ(messages_with({"    Declare Eeprom_Size = 1024", "    EWRITE 0, [1]"}, ""),
              (Lines{error_line(2, "No Eeprom memory on this microcontroller")}));
    EXPECT_EQ(messages_with({"    Declare Eeprom_Size = 1024", "    EWRITE 0, [1]"},
                            eeprom_device().includes()),
              Lines{});
}
