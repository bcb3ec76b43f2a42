/*
 * Checks the equates written from a device file: register addresses, status bits, the file's own
 * bits and the configuration words, in that order. Most tests write a small device file to a
 * temporary folder, run the writer on it and compare library_lines, the returned text and the
 * collected bit names; one reads installed device files instead. An empty result means success,
 * otherwise it names what was not found, and the lines written up to then remain. Core, type and
 * pass are globals that must be set before the writer runs. The last test covers the hold, under
 * which registers come from an earlier reading.
 */
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/library/Device_equates_writer.h"
#include "compiler/library/Device_file_reader.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The order is part of the check: dc comes before the ipl bits here and after them in the longer
// list, because the tests compare the lines in sequence.
const std::vector<std::string> status_bits_24fh = {"c=0",  "z=1",    "ov=2",   "n=3",   "ra=4",
                                                   "dc=8", "ipl0=5", "ipl1=6", "ipl2=7"};
const std::vector<std::string> status_bits_dsp = {
    "c=0",  "z=1",  "ov=2",   "n=3",    "ra=4",  "ipl0=5", "ipl1=6", "ipl2=7",
    "dc=8", "da=9", "sab=10", "oab=11", "sb=12", "sa=13",  "ob=14",  "oa=15"};

// A small device file: the sections in the form of the installed ones, with the cases the
// reader must pass over or drop.
const std::vector<std::string> fixture_device = {
    "; test part",
    "[REGSTART]",
    "ADCON1 EQU 0x0300",
    "",
    "   ",
    "; a comment line",
    "\tPORTB EQU $2C8 ; with a comment",
    "NOADDR EQU",
    "[REGEND]",
    "[BITSTART]",
    "PSV = 2",
    "TON=15",
    "=5",
    "PSV=3",
    "U1TXIF=12 ' the transmit flag",
    "R_W=2",
    "[BITEND]",
    "[CONFIGSTART]",
    "FWDT = 0x007F",
    "Fosc=0xF80008",
    "[CONFIGEND]",
    "[DEFCONFIGSTART]",
    "__FWDT: .pword 0x007F",
    "[DEFCONFIGEND]",
};

class DeviceEquatesWriter : public ::testing::Test {
  protected:
    // Core 24 with type 70 selects the short list of status bits, which the expected texts of most
    // tests contain.
    void SetUp() override {
        create_compile_state();
        current_pass = 4;
        device_core = 24;
        device_type = 70;
    }

    // Always writes to the same path, so a second call replaces the first file. The stream closes
    // when the function returns, so the content is complete before a caller reads it.
    std::string write_file(const std::vector<std::string>& lines) {
        const std::string path = (folder_.path() / "PTEST.qdv").string();
        // Binary mode keeps the line ends exactly as written below, on platforms that translate
        // them in text mode as well.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        return path;
    }

    // The file without the lines that hold one of the markers.
    static std::vector<std::string> without(std::vector<std::string> lines,
                                            std::initializer_list<const char*> markers) {
        // A marker is compared with the whole line, so removing PSV = 2 leaves PSV=3 in place and
        // a test has to name both.
        for (const char* marker : markers)
            lines.erase(std::remove(lines.begin(), lines.end(), marker), lines.end());
        return lines;
    }

    // Empties both outputs first, so a test can run the writer several times and compare each
    // result alone.
    std::string run(const std::string& path) {
        library_lines.clear();
        bit_names.clear();
        return write_device_equates(path, bit_names);
    }

    std::vector<std::string> written() const {
        return {library_lines.begin(), library_lines.end()};
    }

    TextList bit_names;
    Temp_folder folder_{"equates"};
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each register gives two lines, the second with an h and the address plus 1. A register without
// an address counts as 0, and the $ form is read as hexadecimal.
const std::vector<std::string> fixture_registers = {
    ".equ adcon1, 0x0300", ".equ adcon1h, 0x0301", ".equ portb, 0x02c8",
    ".equ portbh, 0x02c9", ".equ noaddr, 0x0000",  ".equ noaddrh, 0x0001",
};
// TON, the line without a name and the second PSV are absent, so the first value given for PSV
// stays.
const std::vector<std::string> fixture_bits = {"pp_psv=2", "pp_u1txif=12", "pp_r_w=2"};

} // namespace

TEST_F(DeviceEquatesWriter, FixtureDevice) {
    EXPECT_EQ(run(write_file(fixture_device)), "");
    // The status bits are not in the file; the writer puts them between the registers and the
    // file's own bits.
    EXPECT_EQ(written(), joined(joined(joined(fixture_registers, status_bits_24fh), fixture_bits),
                                {".equ fwdt, 0x007f", ".equ fosc, 0xf80008"}));
    EXPECT_EQ(psv_bit_defined, 1);
    // Every bit line's name, the dropped ones too, and "PP_" + every written one.
    EXPECT_EQ(std::vector<std::string>(bit_names.begin(), bit_names.end()),
              (std::vector<std::string>{"", "PSV", "PP_PSV", "TON", "", "PSV", "U1TXIF",
                                        "PP_U1TXIF", "R_W", "PP_R_W"}));
    // Configuration names are also recorded as declared names, in upper case and found in either
    // case: the file has Fosc, the lookup uses fosc and the stored text is FOSC.
    ASSERT_NE(declared_names.find("FWDT"), nullptr);
    EXPECT_EQ(*declared_names.find("fosc"), "FOSC");
}

TEST_F(DeviceEquatesWriter, StatusBitsByFamily) {
    struct Case {
        int core;
        int type;
        const std::vector<std::string>* bits;
    };
    // Neither number decides alone: type 70 gives the short list with core 24 and the long one
    // with core 33, and core 24 gives the long list with type 69.
    for (const Case& c : {Case{24, 70, &status_bits_24fh}, Case{24, 72, &status_bits_24fh},
                          Case{24, 69, &status_bits_dsp}, Case{33, 70, &status_bits_dsp}}) {
        device_core = c.core;
        device_type = static_cast<std::uint8_t>(c.type);
        ASSERT_EQ(run(write_file(fixture_device)), "");
        const std::vector<std::string> lines = written();
        // The status bits start right after the register lines, so the number of those is the
        // offset.
        const auto first = lines.begin() + static_cast<long>(fixture_registers.size());
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(c.bits->size())),
                  *c.bits)
            << c.core << "/" << c.type;
    }
}

TEST_F(DeviceEquatesWriter, WithoutPsvBitTheFlagStaysClear) {
    // Set beforehand to show that the writer clears the flag itself and does not just leave it at
    // 0.
    psv_bit_defined = 1;
    ASSERT_EQ(run(write_file(without(fixture_device, {"PSV = 2", "PSV=3"}))), "");
    EXPECT_EQ(psv_bit_defined, 0);
    EXPECT_EQ(std::count(library_lines.begin(), library_lines.end(), "pp_u1txif=12"), 1);
}

TEST_F(DeviceEquatesWriter, MissingSections) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::uint8_t user_config;
        const char* result;
        std::vector<std::string> written;
    };
    // What remains when only the configuration part fails: everything before it is still written.
    const std::vector<std::string> before_config =
        joined(joined(fixture_registers, status_bits_24fh), fixture_bits);
    const std::vector<std::string> all =
        joined(before_config, {".equ fwdt, 0x007f", ".equ fosc, 0xf80008"});
    // Without either bit marker even the status bits are absent, so both are needed before any bit
    // line is written. A configuration section missing altogether is accepted, but one without its
    // end is an error. The default section adds no lines of its own, yet a missing marker is
    // reported after all else is written; with user_config set to 1 its absence is accepted.
    const std::vector<Case> cases = {
        {"no bit end", without(fixture_device, {"[BITEND]"}), 0, "BITS Section ",
         fixture_registers},
        {"no bit start", without(fixture_device, {"[BITSTART]"}), 0, "BITS Section ",
         fixture_registers},
        {"no config end", without(fixture_device, {"[CONFIGEND]"}), 0, "CONFIG Section ",
         before_config},
        {"no config section", without(fixture_device, {"[CONFIGSTART]", "[CONFIGEND]"}), 0, "",
         before_config},
        {"no default end", without(fixture_device, {"[DEFCONFIGEND]"}), 0,
         "Default CONFIG Section ", all},
        {"no default start", without(fixture_device, {"[DEFCONFIGSTART]"}), 0,
         "Default CONFIG Section ", all},
        {"no default, CONFIG used", without(fixture_device, {"[DEFCONFIGSTART]", "[DEFCONFIGEND]"}),
         1, "", all},
        {"no register section", without(fixture_device, {"[REGSTART]"}), 0, "",
         std::vector<std::string>(all.begin() + static_cast<long>(fixture_registers.size()),
                                  all.end())},
    };
    for (const Case& c : cases) {
        // Set for every case, so that the value 1 of one case does not carry over to the next.
        user_config_used = c.user_config;
        EXPECT_EQ(run(write_file(c.lines)), c.result) << c.what;
        EXPECT_EQ(written(), c.written) << c.what;
    }
}

TEST_F(DeviceEquatesWriter, MissingFileWritesNothing) {
    // Starts at 1 to show that the flag is cleared even when the file cannot be found.
    psv_bit_defined = 1;
    EXPECT_EQ(run((folder_.path() / "PNONE.qdv").string()), "File Not Found ");
    EXPECT_TRUE(library_lines.empty());
    EXPECT_TRUE(bit_names.empty());
    EXPECT_EQ(psv_bit_defined, 0);
}

TEST_F(DeviceEquatesWriter, InstalledDevices) {
    struct Case {
        const char* device;
        int core;
        int type;
        std::size_t status_bits;
        const char* config_line;
    };
    const std::vector<Case> cases = {
        {"24FJ64GA002", 24, 70, 9, ".equ config1, 0xabfe"},
        {"24HJ128GP502", 24, 72, 9, ".equ fwdt, 0xf8000a"},
        {"33FJ128GP802", 33, 70, 16, ".equ fwdt, 0xf8000a"},
    };
    for (const Case& c : cases) {
        // Makes a new state for each device, so names declared for one do not reach the next; core
        // and type must therefore be set after it.
        SetUp();
        device_core = c.core;
        device_type = static_cast<std::uint8_t>(c.type);
        const std::string path =
            Compile_fixture::runtime_includes() + "qdv/P" + std::string(c.device) + ".qdv";
        ASSERT_EQ(run(path), "") << c.device;
        const std::vector<std::string> lines = written();
        auto has = [&lines](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(has(".equ sr, 0x0042")) << c.device;
        EXPECT_TRUE(has(".equ srh, 0x0043")) << c.device;
        EXPECT_TRUE(has(".equ wreg0, 0x0000")) << c.device;
        EXPECT_TRUE(has("pp_psv=2")) << c.device;
        EXPECT_TRUE(has("pp_u1txif=12")) << c.device;
        EXPECT_TRUE(has(c.config_line)) << c.device;
        // Only the list of 16 status bits contains oa=15, so its presence tells which list was
        // written.
        EXPECT_EQ(has("oa=15"), c.status_bits == 16) << c.device;
        EXPECT_TRUE(has("ipl2=7")) << c.device;
        EXPECT_EQ(psv_bit_defined, 1) << c.device;
        // Nothing of the other sections (interrupt vectors, fuses, defaults) is written.
        for (const std::string& line : lines)
            EXPECT_TRUE(line.rfind(".equ ", 0) == 0 || line.find('=') != std::string::npos)
                << c.device << ": " << line;
    }
}

// Under the compile's hold the device file is read once: the register reader's reading gives
// the register equates, and a file changed after it changes none of them, while a writer
// without the hold reads the file as it is then.
TEST_F(DeviceEquatesWriter, UnderTheHoldTheRegistersComeFromTheFirstReading) {
    const std::string path = write_file(fixture_device);
    // The register reader takes no path, so folder and device name have to lead it to the same
    // PTEST.qdv that the writer gets as an argument.
    device_files_folder = folder_.path().string() + "/";
    device_name = "TEST";
    std::vector<std::string> changed = fixture_device;
    // Index 2 is the ADCON1 line, after the opening comment and [REGSTART].
    changed[2] = "ADCON1 EQU 0x0400";
    const std::vector<std::string> expected =
        joined(joined(joined(fixture_registers, status_bits_24fh), fixture_bits),
               {".equ fwdt, 0x007f", ".equ fosc, 0xf80008"});
    {
        // The hold lasts until the end of this block, and the second half of the test depends on
        // its ending there.
        const Device_file_hold hold;
        current_pass = 1;
        set_declare_defaults();
        ASSERT_TRUE(read_device_register_sections());
        // Replaces the file between the reading and the writing; the old address 0x0300 in the
        // output then proves that the registers came from the first reading.
        write_file(changed);
        current_pass = 4;
        EXPECT_EQ(run(path), "");
        EXPECT_EQ(written(), expected);
    }
    EXPECT_EQ(run(path), "");
    std::vector<std::string> now = expected;
    // Only the two ADCON1 lines differ, the address and the address plus 1; all other lines stay
    // as before.
    now[0] = ".equ adcon1, 0x0400";
    now[1] = ".equ adcon1h, 0x0401";
    EXPECT_EQ(written(), now);
}
