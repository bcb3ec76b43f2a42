// CONFIG lines and the clock warning, run through the built lodrel as a user runs it: the
// report's lines and the configuration words in the HEX file, on each of the three parts.

#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"
#include "tools/common/Hex_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";

struct Outcome {
    Process_result run;
    std::vector<std::string> report; // without CR LF
    coff::Hex_bytes hex;
    bool has_hex = false;
};

Outcome compile(const fs::path& folder, const std::string& name, const std::string& program) {
    const fs::path source = folder / (name + ".bas");
    std::ofstream(source, std::ios::binary) << program;
    Process_options options;
    options.time_limit_ms = 120000;
    Outcome out;
    out.run = run_process(dist + "lodrel", {source.string()}, options);
    std::istringstream report(file_bytes(folder / (name + ".qer")));
    for (std::string line; std::getline(report, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.report.push_back(line);
    }
    std::string error;
    out.has_hex = coff::read_hex_file((folder / (name + ".hex")).string(), out.hex, error);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

int count_containing(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) count += line.find(text) != std::string::npos;
    return count;
}

struct Part {
    std::string device;
    std::string clock;                           // what the default configuration runs
    std::map<std::uint32_t, std::uint32_t> defaults; // word address -> default value
    std::string oscillator_word;                 // the word that selects the oscillator
    std::uint32_t oscillator_address;
    std::string primary_word; // the word of the primary oscillator's mode
    std::string primary_xt;   // its XT setting
    std::uint32_t primary_address;
    std::string watchdog_word;
    std::uint32_t watchdog_address;
    std::string jtag_word;
    std::uint32_t jtag_address;
};

const std::vector<Part>& parts() {
    static const std::vector<Part> list = {
        {"24FJ64GA002", "8 MHz", {{0xABFC, 0xF8FF}, {0xABFE, 0xBF7F}}, "CONFIG2", 0xABFC,
         "CONFIG2", "POSCMOD_XT", 0xABFC, "CONFIG1", 0xABFE, "CONFIG1", 0xABFE},
        {"24HJ128GP502", "7.37 MHz", {{0xF80006, 0xF8}, {0xF8000A, 0x7F}, {0xF8000E, 0xDF}},
         "FOSCSEL", 0xF80006, "FOSC", "POSCMD_XT", 0xF80008, "FWDT", 0xF8000A, "FICD",
         0xF8000E},
        {"33FJ128GP802", "7.37 MHz", {{0xF80006, 0xF8}, {0xF8000A, 0x7F}, {0xF8000E, 0xDF}},
         "FOSCSEL", 0xF80006, "FOSC", "POSCMD_XT", 0xF80008, "FWDT", 0xF8000A, "FICD",
         0xF8000E},
    };
    return list;
}

std::uint32_t word_at(const Outcome& out, std::uint32_t address) {
    const auto word = coff::program_word(out.hex, address);
    return word ? *word : 0xFFFFFFFFu;
}

// A word the HEX file leaves out is erased in the part, as one it gives as all ones.
bool erased(const Outcome& out, std::uint32_t address) {
    const auto word = coff::program_word(out.hex, address);
    return !word || *word == 0xFFFFFFu;
}

TEST(ConfigWords, NumbersNamesAndTheDefaultsOnEachPart) {
    Temp_folder folder("config_words");
    for (const Part& p : parts()) {
        SCOPED_TRACE(p.device);
        const std::string head = "Device = " + p.device + "\r\n";

        // Without Declare Xtal and Config: the default words and, for a delay, one warning
        // naming both clocks.
        const Outcome plain =
            compile(folder.path(), "plain", head + "Main:\r\n    DelayMS 1\r\n    Stop\r\n");
        ASSERT_TRUE(plain.has_hex) << joined(plain.report);
        for (const auto& [address, value] : p.defaults)
            EXPECT_EQ(word_at(plain, address) & 0xFFFF, value) << std::hex << address;
        EXPECT_EQ(count_containing(plain.report, "No Declare Xtal: timing assumes 4 MHz, the "
                                                 "default configuration runs the internal "
                                                 "oscillator at " + p.clock),
                  1)
            << joined(plain.report);

        // Declare Xtal silences it.
        const Outcome xtal =
            compile(folder.path(), "xtal",
                    head + "Declare Xtal = 8\r\nMain:\r\n    DelayMS 1\r\n    Stop\r\n");
        EXPECT_TRUE(xtal.has_hex) << joined(xtal.report);
        EXPECT_EQ(count_containing(xtal.report, "No Declare Xtal"), 0) << joined(xtal.report);

        // The four number forms, setting names ANDed with numbers; the Config lines replace
        // the defaults as a whole, so the words not named stay erased. No clock warning: the
        // program chose its own configuration.
        const bool pic24f = p.oscillator_word == p.primary_word;
        std::string config = head + "Config " + p.oscillator_word + " = FNOSC_PRIPLL";
        if (pic24f)
            config += ", " + p.primary_xt + ", $FFF7\r\n";
        else
            config += "\r\nConfig " + p.primary_word + " = " + p.primary_xt + ", $FFF7\r\n";
        config += "Config " + p.watchdog_word + " = %1111111101111111\r\nMain:\r\n    Stop\r\n";
        const Outcome own = compile(folder.path(), "own", config);
        ASSERT_TRUE(own.has_hex) << joined(own.report);
        EXPECT_EQ(count_containing(own.report, "No Declare Xtal"), 0) << joined(own.report);
        // PRIPLL, XT and bit 3 clear; the watchdog off; JTAG erased (on) where it has a word
        // of its own.
        if (pic24f) {
            EXPECT_EQ(word_at(own, p.oscillator_address) & 0xFFFF, 0xFBF5u);
        } else {
            EXPECT_EQ(word_at(own, p.oscillator_address) & 0xFFFF, 0xFFFBu);
            EXPECT_EQ(word_at(own, p.primary_address) & 0xFFFF, 0xFFF5u);
            EXPECT_TRUE(erased(own, p.jtag_address)) << "JTAG word erased";
        }
        EXPECT_EQ(word_at(own, p.watchdog_address) & 0xFFFF, 0xFF7Fu);

        const Outcome forms =
            compile(folder.path(), "forms",
                    head + "Config " + p.oscillator_word + " = 0x" +
                        (pic24f ? std::string("FBFF") : std::string("FFFB")) + ", " +
                        (pic24f ? "64511" : "65531") + "\r\nMain:\r\n    Stop\r\n");
        ASSERT_TRUE(forms.has_hex) << joined(forms.report);
        EXPECT_EQ(word_at(forms, p.oscillator_address) & 0xFFFF, pic24f ? 0xFBFFu : 0xFFFBu);
        EXPECT_TRUE(erased(forms, p.watchdog_address)) << "watchdog word erased";
        EXPECT_TRUE(erased(forms, p.jtag_address)) << "JTAG word erased";
    }
}

TEST(ConfigWords, AValueTheDeviceDoesNotDefineIsReportedAtItsLine) {
    Temp_folder folder("config_errors");
    struct Case {
        std::string line; // the program's third line
        std::string message;
    };
    const Case cases[] = {
        {"Config FWDT = FNOSC_PRIPLL", "FNOSC_PRIPLL is not a setting of FWDT on this device"},
        {"Config FOSCSEL = FNOSC_BOGUS", "FNOSC_BOGUS is not a setting of FOSCSEL on this device"},
        {"Config FOSCSEL = $0G", "$0G is not a valid Config value"},
        {"Config FOSCSEL = %0012", "%0012 is not a valid Config value"},
        {"Config FOSCSEL = $1000000", "$1000000 does not fit a 24-bit configuration word"},
        {"Config FOSCSEL = 123456789012", "123456789012 does not fit a 24-bit configuration word"},
        {"Config FOSCSEL =", "Config value missing for FOSCSEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome out = compile(folder.path(), "bad",
                                    "Device = 24HJ128GP502\r\nDeclare Xtal = 8\r\n" + c.line +
                                        "\r\nMain:\r\n    Stop\r\n");
        ASSERT_FALSE(out.report.empty());
        EXPECT_EQ(out.report[0].rfind("ERROR", 0), 0u) << joined(out.report);
        EXPECT_EQ(count_containing(out.report, "Error at Line [3]"), 1) << joined(out.report);
        EXPECT_EQ(count_containing(out.report, c.message), 1) << joined(out.report);
        EXPECT_EQ(count_containing(out.report, "Assembler"), 0) << joined(out.report);
    }
}

} // namespace
