/*
 * Checks the reading of device description files, first on small texts written to a temporary
 * folder and last on three installed files. A test puts a text on disk, calls one of the section
 * readers, and then inspects the globals that reader fills: sizes and counts, vector names, or
 * symbols, fuses and pins. Those globals belong to a compile state that must be created before the
 * folder and device name are set and released afterwards. The register reader also gets a pass
 * number and the declare defaults first. The line and word helpers are tested directly on strings,
 * sharing one global scan position.
 */
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/library/Device_file_reader.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"

#include "support/Temp_folder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Other tests edit this text by line prefix, by whole line and by index, so rewording or moving an
// entry can quietly turn an edit into a no-op.
const TextList fixture = {
    "; test device", "[INFOSTART]", "CORE=24", "TYPE=70", "OSCDIV=2", "PORTS=2", "SPI=2",
    "I2C= 1", "XRAMSTART=$0800", "DMARAMSTART=0", "RAMAMOUNT=8192", "CODEAMOUNT=0xAC00 ; units",
    "ADC=1", "EEPROM=0", "UART=2", "USB=0", "RTCC=1", "HPWM=5", "DAC=0", "PMP=1", "DMA=0",
    "[INFOEND]", "[ISRSTART]", "ReservedTrap0", "  ; a comment", "", "INT0Interrupt extra words",
    "[ISREND]", "NotAVector"};

class DeviceFileReader : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        device_files_folder = temp.path().string() + "/";
        device_name = "TESTDEV";
    }
    void TearDown() override {
        release_compile_state();
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. Tests that call
    // it repeatedly rely on a new text replacing the old one.
    void write_device_file(const TextList& lines) {
        ASSERT_TRUE(lines.save_to_file(device_file_path()));
    }
    // Built with the fixture object, so the path exists before SetUp reads it.
    Temp_folder temp{"qdv"};
};

TEST_F(DeviceFileReader, InformationSectionFillsTheDeviceSettings) {
    write_device_file(fixture);
    ASSERT_TRUE(read_device_info_section());
    EXPECT_EQ(device_core, 24);
    EXPECT_EQ(device_type, 70);
    EXPECT_EQ(max_repeat_count, 0x3FFFu);
    EXPECT_EQ(i2c_count, 1); // blanks after the "=" are skipped
    // The "$" prefix marks hexadecimal, as "0x" does: $0800 is 0x800.
    EXPECT_EQ(ram_start, 0x800u);
    EXPECT_EQ(stack_start, 0x800u);
    EXPECT_EQ(yram_start, 0);
    // The fixture has no YRAMSTART or YRAMEND, and their absence must give an empty range, not a
    // failure.
    EXPECT_EQ(yram_size, 0u);
    EXPECT_EQ(dma_ram_start, -1);
    EXPECT_EQ(available_ram, 8192u);
    // The top is the amount less one, 8192 - 1 = 8191; the RAM start of 0x800 is not added.
    EXPECT_EQ(ram_top, 8191u);
    EXPECT_EQ(code_amount, 0xAC00u);
    EXPECT_EQ(device_has_hpwm, 5);
    EXPECT_EQ(icd_capable, 1);
    EXPECT_TRUE(device_file_lines.empty());
}

TEST_F(DeviceFileReader, InformationDefectsFailTheReader) {
    struct Mutation {
        const char* what;
        std::function<void(TextList&)> change;
        bool reads;
    };
    // Replaces whole lines that begin with the given prefix. The strings are captured by value
    // because the returned function outlives this call's parameters.
    auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](TextList& lines) {
            for (std::string& line : lines)
                if (line.rfind(from, 0) == 0) line = to;
        };
    };
    // The last column is the expected result. 0x1FF has the low byte 0xFF, which is 255, so that
    // TYPE is refused although the full number is larger.
    const Mutation mutations[] = {
        {"no start marker", replace("[INFOSTART]", ""), false},
        {"no end marker", replace("[INFOEND]", "[INFO_END]"), false},
        {"a blank hides the key", replace("CODEAMOUNT", "CODEAMOUNT =0xAC00"), false},
        {"required key absent", replace("UART", ""), false},
        {"TYPE of low byte 255", replace("TYPE", "TYPE=0x1FF"), false},
        {"CORE may be absent", replace("CORE", ""), true},
        {"optional keys absent", replace("DMARAMSTART", ""), true},
        {"key in a comment elsewhere counts", replace("; test device", "; RTCC=1"), true},
    };
    for (const Mutation& m : mutations) {
        // A fresh copy each time keeps one defect from carrying over into the next case.
        TextList lines = fixture;
        m.change(lines);
        write_device_file(lines);
        EXPECT_EQ(read_device_info_section(), m.reads) << m.what;
    }
    std::filesystem::remove(device_file_path());
    EXPECT_FALSE(read_device_info_section()) << "missing file";
}

TEST_F(DeviceFileReader, RamAmountIsCappedAndTheRepeatLimitFollowsTheCore) {
    TextList lines = fixture;
    for (std::string& line : lines) {
        if (line == "RAMAMOUNT=8192") line = "RAMAMOUNT=0x10000";
        if (line == "CORE=24") line = "CORE=33";
        if (line == "TYPE=70") line = "TYPE=69";
    }
    // These keys land after [INFOEND] and even after the vector section, yet they must be found:
    // the key search is not limited to the information section. The size counts both ends, 0x27FF
    // - 0x1800 + 1 = 0x1000.
    lines.push_back("YRAMSTART=0x1800");
    lines.push_back("YRAMEND=0x27FF");
    write_device_file(lines);
    ASSERT_TRUE(read_device_info_section());
    // 0x10000 is above the cap, so 0x7FFF is kept.
    EXPECT_EQ(available_ram, 0x7FFFu);
    EXPECT_EQ(max_repeat_count, 0x7FFFu);
    EXPECT_EQ(yram_size, 0x1000u);
}

TEST_F(DeviceFileReader, VectorsAreListedUpperCasedAndDeclaredAsWritten) {
    write_device_file(fixture);
    ASSERT_TRUE(read_device_isr_section());
    // Only the first word of a line counts, blank and comment lines are passed over, and
    // NotAVector lies beyond the end marker.
    EXPECT_EQ(interrupt_vector_names, (TextList{"RESERVEDTRAP0", "INT0INTERRUPT"}));
    // The lookup key is lower case, while the stored value keeps the file's spelling behind two
    // underscores. The ASSERT guards the dereference that follows.
    ASSERT_NE(declared_names.find("__int0interrupt"), nullptr);
    EXPECT_EQ(*declared_names.find("__int0interrupt"), "__INT0Interrupt");

    TextList lines = fixture;
    // Index 27 is the [ISREND] line; adding or removing a fixture line before it means changing
    // this number.
    lines[27] = "[ISR_END]";
    write_device_file(lines);
    EXPECT_FALSE(read_device_isr_section());
}

const TextList register_fixture = {
    "[REGSTART]", "WREG0 EQU 0x0000", "portb equ $02C8 ; lower case is fine", "PORTB EQU 0x0999",
    "  ; comment", "=skipped", "LATB", "[REGEND]", "[FUSESTART]", "  fuse one  ", "; none", "",
    "FWDT", "[FUSEEND]"};

TEST_F(DeviceFileReader, RegistersFusesAndAliasesEnterTheSymbolTable) {
    current_pass = 1;
    set_declare_defaults();
    write_device_file(register_fixture);
    ASSERT_TRUE(read_device_register_sections());
    // Stops the test before a negative index could be used as a subscript.
    ASSERT_GE(symbol_index("PORTB"), 0);
    EXPECT_EQ(symbol_table[symbol_index("PORTB")].address, 0x2C8); // the first line wins
    // The high byte's symbol is derived, not listed: 0x2C8 + 1 = 0x2C9.
    EXPECT_EQ(symbol_table[symbol_index("PORTBH")].address, 0x2C9);
    // LATB stands alone on its line, and a name without an address gets 0.
    EXPECT_EQ(symbol_table[symbol_index("LATB")].address, 0);
    // The alias holds the port's address as decimal text: 0x2C8 is 712.
    EXPECT_EQ(symbol_table[symbol_index("PORT_B")].text, "712");
    EXPECT_EQ(symbol_table[symbol_index("PORT_A")].text, "0"); // no PORTA on this device
    EXPECT_GE(symbol_index("SIZEOF"), 0);
    // Outer blanks are trimmed and letters upper-cased, but the blank inside "fuse one" stays.
    EXPECT_EQ(fuse_names, (TextList{"FUSE ONE", "FWDT"}));
    EXPECT_NE(declared_names.find("__FWDT"), nullptr);
    EXPECT_NE(declared_names.find("PORTBH"), nullptr);
    // Without an I2C section the pins keep their defaults.
    EXPECT_EQ(hsda_pin.port, "PORTB");
    EXPECT_EQ(hsda_pin.pin, 0);
    EXPECT_EQ(hscl_pin.pin, 1);
}

TEST_F(DeviceFileReader, I2cPinLinesMustFollowTheirMarkerInOrder) {
    // Mixes spacing and letter case on purpose; "8x" must read as 8, the digits before the first
    // other character.
    const TextList i2c = {"[HI2CSTART]", "_I2C_SDA_PORT = PORTB", "_I2C_SDA_PIN=9",
                          "_i2c_scl_port=portb", "_I2C_SCL_PIN = 8x", "[HI2CEND]"};
    current_pass = 1;
    set_declare_defaults();
    TextList lines = register_fixture;
    lines.insert(lines.end(), i2c.begin(), i2c.end());
    write_device_file(lines);
    ASSERT_TRUE(read_device_register_sections());
    EXPECT_EQ(hsda_pin.pin, 9);
    EXPECT_EQ(hscl_pin.port, "PORTB");
    EXPECT_EQ(hscl_pin.pin, 8);

    struct Defect {
        const char* what;
        std::size_t line;
        const char* text;
    };
    const Defect defects[] = {{"a line between", 1, "; comment"},
                              {"keys swapped", 2, "_I2C_SCL_PORT=PORTB"},
                              {"no end marker", 5, "[HI2C_END]"}};
    for (const Defect& d : defects) {
        TextList broken = register_fixture;
        TextList section = i2c;
        // Defect 1 is inserted, pushing the keys down by one; the others overwrite a line in
        // place.
        if (d.line == 1) section.insert(section.begin() + 1, d.text);
        else section[d.line] = d.text;
        broken.insert(broken.end(), section.begin(), section.end());
        write_device_file(broken);
        EXPECT_FALSE(read_device_register_sections()) << d.what;
    }
    TextList no_end = register_fixture;
    // The last line is [FUSEEND].
    no_end.pop_back();
    write_device_file(no_end);
    EXPECT_FALSE(read_device_register_sections()) << "fuse section without its end";
    TextList no_regs = {"[REGSTART]", "WREG0 EQU 0"};
    write_device_file(no_regs);
    EXPECT_FALSE(read_device_register_sections()) << "register section without its end";
}

TEST(DeviceLinePrimitives, ReadLinesWordsAndKeys) {
    const TextList lines = {"A=1 ; note", "'all comment", "KEY=", "  NAME  EQU\t0x20"};
    EXPECT_EQ(find_line_containing(TextList(), "A"), -1);
    // The search sees comment text, whereas fetching a line cuts it at the comment sign.
    EXPECT_EQ(find_line_containing(lines, "note"), 0);
    EXPECT_EQ(get_device_line(lines, 0), "A=1 ");
    EXPECT_EQ(get_device_line(lines, 1), "");
    EXPECT_EQ(get_device_line(lines, -1), "");
    EXPECT_EQ(get_device_line(lines, 4), "");
    // A key with nothing after "=" gives 0, which callers can tell from the -1 of an absent key.
    EXPECT_EQ(read_device_key_value(lines, "KEY"), 0);
    EXPECT_EQ(read_device_key_value(lines, "A"), 1);
    EXPECT_EQ(read_device_key_value(lines, "B"), -1);
    EXPECT_EQ(remove_blanks(" a b\tc \x01"), "abc");

    const std::string line = lines[3];
    // Each read continues where the last one stopped, so the position must be reset before a new
    // text.
    device_scan_pos = 0;
    EXPECT_EQ(device_read_word(line), "NAME");
    EXPECT_EQ(device_read_word(line), "EQU");
    EXPECT_EQ(device_read_word(line), "0x20");
    EXPECT_EQ(device_skip_blanks(line), '\0');

    device_scan_pos = 0;
    // A word ends before "=" without consuming it, so repeated reads return empty and the position
    // stays at 0.
    EXPECT_EQ(device_read_word("=5"), "");
    EXPECT_EQ(device_scan_pos, 0);
    EXPECT_EQ(device_read_word("=5"), "");

    device_scan_pos = 1;
    // With only blanks left, the scan stops on the last character, index 3 of four, and returns
    // that blank.
    EXPECT_EQ(device_skip_blanks("x   "), ' ');
    EXPECT_EQ(device_scan_pos, 3);
}

} // namespace

namespace {

TEST(InstalledDeviceFiles, ReadWithTheirSizesAndVectors) {
    struct Device {
        const char* name;
        std::uint32_t code;
        int core;
        std::uint32_t ram_top;
    };
    const Device devices[] = {{"24FJ64GA002", 0xAC00, 24, 8191},
                              {"24HJ128GP502", 0x15800, 24, 8191},
                              {"33FJ128GP802", 0x15800, 33, 16383}};
    for (const Device& d : devices) {
        // There is no fixture class here, so each device gets its own state. The checks are EXPECT
        // rather than ASSERT so that a failure still reaches the release at the end of the loop.
        create_compile_state();
        device_files_folder = std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/qdv/";
        device_name = d.name;
        EXPECT_TRUE(read_device_info_section()) << d.name;
        EXPECT_EQ(code_amount, d.code) << d.name;
        EXPECT_EQ(device_core, d.core) << d.name;
        EXPECT_EQ(ram_top, d.ram_top) << d.name;
        current_pass = 1;
        set_declare_defaults();
        EXPECT_TRUE(read_device_register_sections()) << d.name;
        EXPECT_GE(symbol_index("WREG0"), 0) << d.name;
        EXPECT_FALSE(fuse_names.empty()) << d.name;
        EXPECT_TRUE(read_device_isr_section()) << d.name;
        EXPECT_FALSE(interrupt_vector_names.empty()) << d.name;
        release_compile_state();
    }
}

} // namespace
