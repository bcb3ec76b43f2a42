// The simulator's device table against the hardware facts it was written from, and loading
// images and HEX files into a device's memory.

#include "Sim_fixture.h"
#include "support/Device_facts.h"
#include "tools/common/Hex_file.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Hardware facts parsed from one device's text file, as three maps from a name to a number.
// read_facts fills them section by section, and the first test compares them with the simulator's
// device table. The second test leaves the facts alone: it links small programs and loads them
// into simulated machines, directly or by way of HEX text.
struct Facts {
    std::map<std::string, std::uint32_t> memory;
    std::map<std::string, std::uint32_t> sfr;
    std::map<std::string, std::uint32_t> config;
};

// Reads line by line, with the latest bracketed line deciding which map receives an entry. Lines
// in other sections, and lines that don't fit their section's form, are skipped silently. A
// repeated key keeps its last value.
Facts read_facts(const std::string& name) {
    std::ifstream in(device_facts_file(name));
    // A non-fatal check, because gtest's ASSERT macros can't be used in a function that returns a
    // value. If the file doesn't open, the maps stay empty and the caller's at() lookups throw,
    // which also fails the test.
    EXPECT_TRUE(in) << "no facts for " << name;
    Facts facts;
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // The brackets are kept, so the comparisons below need the whole line to match, with
            // no trailing blanks.
            section = line;
            continue;
        }
        std::istringstream words(line);
        std::string key, value;
        if (section == "[memory]") {
            const auto eq = line.find('=');
            // Only values written in hexadecimal with a 0x prefix are taken from this section;
            // other settings are passed over.
            if (eq != std::string::npos && line.compare(eq + 1, 2, "0x") == 0)
                facts.memory[line.substr(0, eq)] = std::stoul(line.substr(eq + 1), nullptr, 16);
        } else if ((section == "[sfr]" || section == "[config]") && words >> key >> value) {
            (section == "[sfr]" ? facts.sfr : facts.config)[key] = std::stoul(value, nullptr, 16);
        }
    }
    return facts;
}

TEST(SimDevices, TheTableHoldsTheFactsOfEachDevice) {
    // The first name of each pair selects the facts file; both names must find the device.
    const std::pair<const char*, const char*> names[] = {{"PIC24FJ64GA002", "24FJ64GA002"},
                                                         {"PIC24HJ128GP502", "24HJ128GP502"},
                                                         {"dsPIC33FJ128GP802", "33FJ128GP802"}};
    for (const auto& [facts_name, name] : names) {
        const Facts facts = read_facts(facts_name);
        const sim::Device* d = sim::device_named(facts_name);
        ASSERT_NE(d, nullptr) << facts_name;
        // Compares pointers, so the long and short names must lead to the same table entry, not
        // just to equal ones.
        EXPECT_EQ(d, sim::device_named(name));
        EXPECT_EQ(d->data_ram_end, facts.memory.at("data_ram_end")) << name;
        EXPECT_EQ(d->flash_end, facts.memory.at("flash_end")) << name;
        // Opposite extremes, so that the first address read replaces both.
        std::uint32_t first = 0xFFFFFFFF, last = 0;
        for (const auto& [word, address] : facts.config) {
            first = std::min(first, address);
            last = std::max(last, address);
        }
        EXPECT_EQ(d->config_start, first) << name;
        // Program addresses advance by 2 per word, so the end just past the last configuration
        // word is last + 2.
        EXPECT_EQ(d->config_start + d->config_length, last + 2) << name;
        for (const auto& [reg, address] :
             std::map<std::string, std::uint16_t>{{"SPLIM", sim::reg::splim},
                                                  {"TBLPAG", sim::reg::tblpag},
                                                  {"PSVPAG", sim::reg::psvpag},
                                                  {"RCOUNT", sim::reg::rcount},
                                                  {"SR", sim::reg::sr},
                                                  {"CORCON", sim::reg::corcon},
                                                  {"DISICNT", sim::reg::disicnt},
                                                  {"INTCON1", sim::reg::intcon1},
                                                  {"INTCON2", sim::reg::intcon2},
                                                  {"U1STA", sim::reg::u1sta},
                                                  {"U1TXREG", sim::reg::u1txreg},
                                                  {"U1RXREG", sim::reg::u1rxreg},
                                                  {"U2STA", sim::reg::u2sta},
                                                  {"U2TXREG", sim::reg::u2txreg},
                                                  {"U2RXREG", sim::reg::u2rxreg}})
            EXPECT_EQ(facts.sfr.at(reg), address) << name << " " << reg;
    }
    // Lookup ignores case, and the stored name is the short form without the prefix.
    EXPECT_EQ(sim::device_named("pic24fj64ga002")->name, "24FJ64GA002");
    EXPECT_EQ(sim::device_named("18F452"), nullptr);
    EXPECT_EQ(sim::largest_device().name, "33FJ128GP802");
}

TEST(SimDevices, ImagesAndHexFilesLoadIntoProgramMemoryAndConfigurationSpace) {
    // The code loads w1 and then branches to itself, which gives the run below a definite end; the
    // __FGS section adds a configuration word.
    const Lines text = {" .text",
                        " .global __reset",
                        "__reset: mov #1, w1",
                        "done: bra done",
                        " .section __FGS.sec, code",
                        " .global __FGS",
                        "__FGS: .pword 0x0007"};
    const coff::Object image = link_program(text, "24HJ128GP502");
    sim::Machine from_image(*sim::device_named("24HJ128GP502"));
    std::string error;
    ASSERT_TRUE(from_image.load_image(image, error)) << error;
    std::vector<coff::Hex_block> blocks;
    ASSERT_TRUE(coff::image_hex_blocks(image, blocks, error)) << error;
    std::string hex_text;
    // hex_lines gives lines without terminators, so each gets its newline here before the text is
    // parsed again.
    for (const std::string& line : coff::hex_lines(blocks)) hex_text += line + "\n";
    coff::Hex_bytes bytes;
    ASSERT_TRUE(coff::read_hex_text(hex_text, bytes, error)) << error;
    // A fresh machine, so whatever it holds can only have come through the HEX text.
    sim::Machine from_hex(*sim::device_named("24HJ128GP502"));
    ASSERT_TRUE(from_hex.load_hex(bytes, error)) << error;
    const std::uint32_t config = sim::device_named("24HJ128GP502")->config_start;
    // Samples the two words at the reset address, the two program instructions at 0x200 and 0x202,
    // and a word in configuration space.
    for (std::uint32_t address : {0u, 2u, 0x200u, 0x202u, config + 4})
        EXPECT_EQ(from_hex.program_word(address), from_image.program_word(address)) << address;
    // The literal sits above the low four bits, which hold the register number: 0x200000 + (1 <<
    // 4) + 1 = 0x200011.
    EXPECT_EQ(from_image.program_word(0x200), 0x200011u);  // mov #1, w1
    EXPECT_EQ(from_image.program_word(0x1000), 0xFFFFFFu); // erased
    // Must come before the register check, since w1 receives its 1 only when the mov executes.
    EXPECT_EQ(from_hex.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(from_hex.w(1), 1);
    // Code beyond the smaller part's flash does not load there.
    const coff::Object big = link_program({" .text", " .global __reset", "__reset: bra __reset",
                                           " .section far, code, address(0xC000)", " nop"},
                                          "24HJ128GP502");
    sim::Machine small(*sim::device_named("24FJ64GA002"));
    EXPECT_FALSE(small.load_image(big, error));
    // The message has to name the section that didn't fit.
    EXPECT_NE(error.find("far"), std::string::npos) << error;
}

} // namespace
