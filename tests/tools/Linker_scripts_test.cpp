// The devices' linker scripts read back with the facts they were written from: memory
// regions, the vectors in table order, the configuration words' addresses.

#include "support/Device_facts.h"
#include "tools/common/Linker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string and no error, so callers have to notice the
// empty result themselves.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The memory map keeps the keys as the facts file spells them, such as `ivt_start`. The two
// vectors keep file order, and for the interrupt vectors that order is their position in the
// table.
struct Facts {
    std::map<std::string, std::uint32_t> memory;
    std::vector<std::string> vectors;
    std::vector<std::pair<std::string, std::uint32_t>> config;
};

// A line that starts with `[` switches the current part, and the lines after it are read by that
// part's rules. Lines under other headings are passed over.
Facts read_facts(const std::string& device) {
    std::istringstream in(file_text(device_facts_file(device).string()));
    Facts facts;
    std::string line, part;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            part = line;
            continue;
        }
        std::istringstream fields(line);
        if (part == "[memory]") {
            const auto eq = line.find('=');
            const std::string value = line.substr(eq + 1);
            // Only values written with a 0x prefix are kept, so a key with any other kind of value
            // is absent from the map and a later `at()` for it throws.
            if (value.rfind("0x", 0) == 0)
                facts.memory[line.substr(0, eq)] = std::stoul(value, nullptr, 16);
        } else if (part == "[vectors]") {
            // The index is read only to step past it. The position in the list comes from the
            // order of the lines, so the facts file must list the vectors in table order.
            std::string index, name;
            fields >> index >> name;
            facts.vectors.push_back(name);
        } else if (part == "[config]") {
            std::string name, address;
            fields >> name >> address;
            facts.config.emplace_back(name, std::stoul(address, nullptr, 16));
        }
    }
    return facts;
}

// The compiler writes the configuration section names in lower case.
std::string lower_name(std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The result points into the script, so it is valid only while the script lives and its region
// list is unchanged. The name must match in letter case, unlike the section patterns.
const coff::Memory_region* region(const coff::Linker_script& script, const std::string& name) {
    for (const coff::Memory_region& r : script.regions)
        if (r.name == name) return &r;
    return nullptr;
}

const coff::Output_section* output(const coff::Linker_script& script, const std::string& name) {
    for (const coff::Output_section& s : script.sections)
        if (s.name == name) return &s;
    return nullptr;
}

TEST(LinkerScripts, EachDeviceScriptMatchesItsFacts) {
    // The facts files go by the full part name, while the script files and their architecture
    // entry use the name without its PIC or dsPIC prefix.
    const std::pair<const char*, const char*> devices[] = {{"PIC24FJ64GA002", "24FJ64GA002"},
                                                           {"PIC24HJ128GP502", "24HJ128GP502"},
                                                           {"dsPIC33FJ128GP802", "33FJ128GP802"}};
    for (const auto& [facts_name, device] : devices) {
        SCOPED_TRACE(device);
        const Facts facts = read_facts(facts_name);
        // An unreadable facts file shows up here as an empty vector list, before the lookups below
        // can throw.
        ASSERT_FALSE(facts.vectors.empty()) << "the device facts are not at hand";
        coff::Linker_script script;
        std::string error;
        ASSERT_TRUE(coff::parse_linker_script(
            file_text(std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p" + device + ".gld"), script,
            error))
            << error;
        EXPECT_EQ(script.arch, device);
        // Each pair is the region's name in the script and the key's stem in the facts. Only the
        // data region differs: its origin is compared with `data_ram_start`.
        const std::pair<const char*, const char*> regions[] = {{"data", "data_ram"},
                                                               {"reset", "reset"},
                                                               {"ivt", "ivt"},
                                                               {"aivt", "aivt"},
                                                               {"program", "program"}};
        for (const auto& [name, key] : regions) {
            const coff::Memory_region* r = region(script, name);
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->origin, facts.memory.at(std::string(key) + "_start")) << name;
            EXPECT_EQ(r->length, facts.memory.at(std::string(key) + "_length")) << name;
            EXPECT_EQ(r->data_memory(), std::string(name) == "data") << name;
        }
        // Each configuration word has a one-word region and a section that gathers
        // __<NAME>.sec into it.
        for (const auto& [name, address] : facts.config) {
            const coff::Memory_region* r = region(script, name);
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->origin, address) << name;
            // Program addresses advance by two for each instruction word, so a length of 2 is room
            // for exactly one word.
            EXPECT_EQ(r->length, 2u) << name;
            const coff::Output_section* s = output(script, "__" + name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->region, name);
            ASSERT_EQ(s->items.size(), 1u);
            // The section name is built in lower case and still has to match the script's pattern,
            // which works because matching ignores letter case. A word called FOSC is looked up as
            // `__fosc.sec`.
            EXPECT_TRUE(coff::pattern_matches(s->items[0].patterns.at(0),
                                              "__" + lower_name(name) + ".sec"));
        }
        const coff::Output_section* ivt = output(script, ".ivt");
        const coff::Output_section* aivt = output(script, ".aivt");
        ASSERT_NE(ivt, nullptr);
        ASSERT_NE(aivt, nullptr);
        EXPECT_EQ(ivt->address, facts.memory.at("ivt_start"));
        EXPECT_EQ(aivt->address, facts.memory.at("aivt_start"));
        // Both sizes are asserted first because the loop below uses one index for the facts and
        // for both tables.
        ASSERT_EQ(ivt->items.size(), facts.vectors.size());
        ASSERT_EQ(aivt->items.size(), facts.vectors.size());
        for (std::size_t i = 0; i < facts.vectors.size(); ++i) {
            const std::string& name = facts.vectors[i];
            EXPECT_EQ(ivt->items[i].kind, coff::Script_item_kind::vector);
            EXPECT_EQ(ivt->items[i].names, std::vector<std::string>{name});
            // The alternate table lists two names in order of preference. For `__T1Interrupt`,
            // `substr(2)` drops the underscores and gives `__AltT1Interrupt`, followed by the
            // primary name as the fallback.
            EXPECT_EQ(aivt->items[i].names,
                      (std::vector<std::string>{"__Alt" + name.substr(2), name}));
        }
        const coff::Output_section* reset = output(script, ".reset");
        ASSERT_NE(reset, nullptr);
        ASSERT_EQ(reset->items.size(), 1u);
        EXPECT_EQ(reset->items[0].kind, coff::Script_item_kind::reset_goto);
        EXPECT_EQ(reset->items[0].names, std::vector<std::string>{"__reset"});
    }
}

TEST(LinkerScripts, TextOutsideTheSubsetIsAnErrorWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"MEMORY\n{\n  data : ORIGIN = 0x800\n}", "4: expected ','"},
        {"SECTIONS\n{\n  .text : { *(.text) } >nowhere\n}", "3: unknown memory region 'nowhere'"},
        {"INCLUDE other.gld", "1: unknown script command 'INCLUDE'"},
        {"/* open", "1: comment without its end"},
    };
    for (const auto& [text, expected] : cases) {
        coff::Linker_script script;
        std::string error;
        EXPECT_FALSE(coff::parse_linker_script(text, script, error)) << text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the message may go on after the expected text.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << text << " -> " << error;
    }
}

// A `*` also matches nothing, as in the first check, and `?` stands for one character. A pattern
// has to cover the whole name, so `.text` does not take in `.text.main`.
TEST(LinkerScripts, PatternsIgnoreLetterCase) {
    EXPECT_TRUE(coff::pattern_matches("__FOSC.sec*", "__fosc.sec"));
    EXPECT_TRUE(coff::pattern_matches(".text.*", ".TEXT.main"));
    EXPECT_TRUE(coff::pattern_matches("?data", ".data"));
    EXPECT_FALSE(coff::pattern_matches(".text", ".text.main"));
    EXPECT_FALSE(coff::pattern_matches("__FOSC.sec*", "__FOSCSEL.sec"));
}

} // namespace
