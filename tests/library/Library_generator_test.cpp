#include "Library_fixture.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const std::string i2c_warning =
    "    Warning!\t*** I2C bit rate cannot be reached at this oscillator frequency ***";

std::string not_supported(const std::string& label) {
    return "    *** Not supported yet: " + label + " ***";
}

class LibraryGenerator : public Library_fixture {
  protected:
    // The generator with the head alone (LIBRARY_CORE off): the entry values and the pre-pass
    // run, no routine is written.
    void generate_head_only() {
        library_core = 0;
        ASSERT_TRUE(generate_library_code());
    }
    void suppress(const char* label) {
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) = 1;
    }
};

} // namespace

TEST_F(LibraryGenerator, EntryValuesFromTheSettings) {
    struct Entry_case {
        double xtal;
        std::uint32_t serial, rsout;
        std::uint32_t serial_after, rsout_after;
        std::uint32_t serial_us, rsout_us;
        std::int32_t ms_loop;
    };
    const Entry_case cases[] = {
        {4.0, 9600, 1, 9600, 1, 104, 1000000, 249},
        {80.0, 0, 0, 1, 1, 1000000, 1000000, 4999},           // a baud of 0 becomes 1
        {8.0, 1000000, 1000001, 1000000, 1000001, 1, 0, 499}, // above 1,000,000: bit time 0
        {7.3728, 115200, 4294967295u, 115200, 4294967295u, 8, 0, 459},
    };
    for (const Entry_case& c : cases) {
        xtal_mhz = c.xtal;
        serial_baud = c.serial;
        rsout_baud = c.rsout;
        library_lines.clear();
        generate_head_only();
        EXPECT_DOUBLE_EQ(fcy_hz, c.xtal * 500000.0);
        EXPECT_EQ(serial_baud, c.serial_after) << c.serial;
        EXPECT_EQ(rsout_baud, c.rsout_after) << c.rsout;
        EXPECT_EQ(serial_bit_us, c.serial_us) << c.serial;
        EXPECT_EQ(rsout_bit_us, c.rsout_us) << c.rsout;
        EXPECT_EQ(ms_loop_count, c.ms_loop) << c.xtal;
    }
}

TEST_F(LibraryGenerator, HelperMarkersAreClearedAtEntry) {
    helper_written_markers = {1, 1, 1};
    generate_head_only();
    EXPECT_EQ(helper_written_markers, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// The setting becomes the I2C baud register value: Fcy / rate - Fcy / 10^7 - 1, rounded up, and
// held to what the register takes (2 to 511).
TEST_F(LibraryGenerator, I2cBitRateBecomesTheBaudRegisterValue) {
    struct Rate_case {
        double xtal;
        std::uint32_t khz;
        std::uint32_t value;
    };
    // clang-format off
    const Rate_case cases[] = {
        {80.0, 400, 95},        // 40,000,000 / 400,000 - 4 - 1, exactly
        {4.0, 400, 4},          // 3.8 rounded up: 3 would run the clock above the rate
        {8.0, 100, 39},         // 38.6
        {32.0, 100, 158},       // 157.4
        {80.0, 78, 508},        // 507.8
        {80.0, 0, 511},         // no rate: the slowest the register gives
        {80.0, 10, 511},        // too slow for nine bits
        {4.0, 1000, 2},         // too fast: rounded up it would be 1
        {4.0, 4000, 2},         // negative before the clamp
        {80.0, 4294967295u, 2}, // the rate in Hz does not fit 32 bits
    };
    // clang-format on
    for (const Rate_case& c : cases) {
        xtal_mhz = c.xtal;
        hbus_bitrate = c.khz;
        library_lines.clear();
        generate_head_only();
        EXPECT_EQ(hbus_bitrate, c.value) << c.xtal << " MHz, " << c.khz << " kHz";
    }
    EXPECT_EQ(index_of(messages(), i2c_warning), -1) << "no I2C routine was written";
}

TEST_F(LibraryGenerator, UnreachableI2cRateWarnsWhenAnI2cRoutineIsWritten) {
    xtal_mhz = 80.0;
    hbus_bitrate = 0;
    request_library_routine("hbusout__with_stop");
    request_library_routine("_hbusx__send_stop");
    EXPECT_TRUE(generate_library_code());
    const Lines list = messages();
    EXPECT_EQ(hbus_bitrate, 511u);
    EXPECT_EQ(std::count(list.begin(), list.end(), i2c_warning), 1) << testing::PrintToString(list);
    EXPECT_EQ(warnings_issued, 1);
}

TEST_F(LibraryGenerator, NoI2cWarningForAReachableRateOrASuppressedRoutine) {
    xtal_mhz = 80.0;
    hbus_bitrate = 400;
    request_library_routine("hbusout__with_stop");
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(index_of(messages(), i2c_warning), -1);

    release_compile_state();
    SetUp();
    hbus_bitrate = 0;
    request_library_routine("hbusout__with_stop");
    suppress("hbusout__with_stop");
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(index_of(messages(), i2c_warning), -1);

    // The software I2C routines do not use the baud register.
    release_compile_state();
    SetUp();
    hbus_bitrate = 0;
    request_library_routine("busout__with_stop");
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(index_of(messages(), i2c_warning), -1);
}

TEST_F(LibraryGenerator, RequiredBlockWithoutTextIsReportedNotBuilt) {
    // Blocks whose text does not exist yet, in the routine order.
    std::vector<std::string> unbuilt;
    for (const Library_routine_block& block : Library_routine_table)
        if (!routine_block_has_text(block.labels[0])) unbuilt.emplace_back(block.labels[0]);
    if (unbuilt.size() < 3) GTEST_SKIP() << "every block but a few has its text";
    request_library_routine(unbuilt[0]);
    request_library_routine(unbuilt[2]);
    EXPECT_TRUE(generate_library_code());
    const Lines list = messages();
    const int first = index_of(list, not_supported(unbuilt[0]));
    const int later = index_of(list, not_supported(unbuilt[2]));
    ASSERT_GE(first, 0) << testing::PrintToString(list);
    EXPECT_GT(later, first) << "blocks are met in the routine order";
    EXPECT_GE(error_count, 2);
    EXPECT_EQ(index_of(list, not_supported(unbuilt[1])), -1) << "not required";
}

TEST_F(LibraryGenerator, SuppressedOrNotExactlyRequiredBlocksAreNotWritten) {
    request_library_routine("__inkey__");
    suppress("__inkey__");
    request_library_routine("__delay__ms_");
    suppress("__delay__ms_");
    routine_required_flag.at(static_cast<std::size_t>(library_routine_index("__counter_"))) = 2;
    EXPECT_TRUE(generate_library_code());
    const Lines list = messages();
    for (const char* label : {"__inkey__", "__delay__ms_", "__counter_"}) {
        EXPECT_EQ(index_of(list, not_supported(label)), -1) << label;
    }
    for (const std::string& line : library()) {
        EXPECT_EQ(line.find("__delay__ms_"), std::string::npos) << line;
        EXPECT_EQ(line.find("__inkey__"), std::string::npos) << line;
    }
}

TEST_F(LibraryGenerator, UserDelayUsStillGetsTheLibrarysCycleDelay) {
    // #DISABLE DELAYUS: the program supplies __delay__us_, which calls __delay__cycles_.
    request_library_routine("__delay__us_");
    suppress("__delay__us_");
    EXPECT_TRUE(generate_library_code());
    const Lines text = library();
    EXPECT_EQ(index_of(text, "__delay__us_:"), -1);
    EXPECT_NE(index_of(text, "__delay__cycles_:"), -1);
}

TEST_F(LibraryGenerator, BackwardDependenciesAreSettledBeforeTheRoutines) {
    request_library_routine("__code_string__out");
    request_library_routine("__glcd__code_write");
    request_library_routine("__conv_pin_to_reg_bitmask_");
    EXPECT_TRUE(generate_library_code());
    EXPECT_TRUE(is_library_routine_required("__send__byte_"));
    EXPECT_TRUE(is_library_routine_required("_Glcd__WriteByte_"));
    EXPECT_TRUE(is_library_routine_required("__convert__pin_to_mask"));
    // The dispatcher stands before the code-string output, which calls it.
    const Lines text = library();
    EXPECT_GE(index_of(text, "__send__byte_:"), 0);
    EXPECT_LT(index_of(text, "__send__byte_:"), index_of(text, "__code_string__out:"));
}

TEST_F(LibraryGenerator, NoDependencyWithoutItsCaller) {
    EXPECT_TRUE(generate_library_code());
    EXPECT_FALSE(is_library_routine_required("__send__byte_"));
    EXPECT_FALSE(is_library_routine_required("_Glcd__WriteByte_"));
    EXPECT_FALSE(is_library_routine_required("__convert__pin_to_mask"));
}

TEST_F(LibraryGenerator, DeclaredParityBringsTheUartsParityHandling) {
    declare_flag(find_declare_entry("HSERIAL3_PARITY")) = 1;
    declare_flag(find_declare_entry("HSERIAL1_PARITY")) = 1;
    generate_head_only();
    EXPECT_TRUE(is_library_routine_required("__hserial1_calc_parity"));
    EXPECT_FALSE(is_library_routine_required("__hserial2_calc_parity"));
    EXPECT_TRUE(is_library_routine_required("__hserial3_calc_parity"));
    EXPECT_FALSE(is_library_routine_required("__hserial4_calc_parity"));
}

TEST_F(LibraryGenerator, BootloaderNeedsAFlashCapableDevice) {
    flash_capable = 0;
    bootloader = 1;
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(bootloader, 0);

    release_compile_state();
    SetUp();
    flash_capable = 1;
    bootloader = 1;
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(bootloader, 1);
}

TEST_F(LibraryGenerator, ConstantDataStandsBetweenTheCodeSectionAndTheRoutines) {
    string_constants_used = 1;
    string_constant_lines = {".global str__lb1", "str__lb1:", "    .byte 0x41,0x00"};
    EXPECT_TRUE(generate_library_code());
    const Lines lines = library();
    const int start = index_of(lines, "korvex_code_start_:");
    ASSERT_GT(start, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(start) + 1], ";[cdata_start]");
    EXPECT_EQ(lines[static_cast<std::size_t>(start) + 3], "str__lb1:");
    EXPECT_EQ(lines[static_cast<std::size_t>(start) + 5], ";[cdata_end]");
}

TEST_F(LibraryGenerator, DeviceEquatesFailureEndsTheLibraryPart) {
    device_name = "NOSUCHPART";
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(messages(), Lines{"File Not Found Error in the QDV file for this device"});
    EXPECT_EQ(error_count, 1);
    const Lines lines = library();
    EXPECT_EQ(lines.back(), ".file \"/work/prog.bas\"") << "the head written so far stays";
    EXPECT_EQ(index_of(lines, ".global _stacksize"), -1);
}

TEST_F(LibraryGenerator, MissingIncludeFileEndsTheLibraryPart) {
    Temp_folder empty{"no_sources"};
    sources_folder = empty.path().string() + "/";
    macro_keywords_used = 1;
    EXPECT_TRUE(generate_library_code());
    EXPECT_EQ(messages(), Lines{"Unable to Locate Library File reg_ld24.inc"});
    EXPECT_EQ(error_count, 1);
    const Lines lines = library();
    EXPECT_EQ(lines.back(), ".equ _stacksize, 120");
    EXPECT_EQ(index_of(lines, ".text"), -1);
}

TEST_F(LibraryGenerator, InternalFaultGivesUnableToCreateLibrary) {
    // Flags out of step with the routine table make the routine walk fail part-way.
    routine_required_flag.clear();
    EXPECT_FALSE(generate_library_code());
    EXPECT_EQ(messages(), Lines{"Unable to Create Library"});
    EXPECT_EQ(error_count, 1);
    const Lines lines = library();
    EXPECT_TRUE(holds(lines, "korvex_code_start_:")) << "the text written before the fault stays";
    EXPECT_EQ(lines[1], "; code produced by korvex24 1.0.3.7");
}
