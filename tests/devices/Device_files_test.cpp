// Checks the installed device description files (runtime/includes/qdv) against the hardware
// facts of each part: registers, vectors, configuration words, bit numbers, information keys
// and the default configuration.

#include "support/Device_facts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode plus the '\r' cut makes CRLF and LF files give identical lines on every platform.
// Blank lines are kept, so an index plus one is the line number in the file. A file that cannot be
// opened yields an empty vector, not an error.
std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The cast to unsigned char is required: std::toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Strips blanks and tabs only. A line holding nothing else gives "", which the callers test with
// empty().
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// ---------------------------------------------------------------------------------------
// Hardware facts
// ---------------------------------------------------------------------------------------

struct Facts {
    // Values stay as text because their notation differs by key: hexadecimal addresses, decimal
    // counts and "yes" flags. Each test converts what it needs.
    std::map<std::string, std::string> memory, peripherals;
    // A vector rather than a map, so the order of the facts is kept and a repeated name is not
    // swallowed.
    std::vector<std::pair<std::string, uint32_t>> sfrs;
    std::vector<std::string> vectors;  // in table order
    std::vector<std::pair<std::string, uint32_t>> config;
    std::map<std::string, std::string> bits;
};

// Accepts digits with or without a 0x prefix. std::stoul throws when the text does not start with
// a number, so a malformed facts line ends the test instead of passing as 0.
uint32_t hex(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 16)); }

// Reads the facts line by line, with the last [section] header deciding how a line is split. Lines
// before the first header or under an unknown one are ignored.
Facts load_facts(const fs::path& path) {
    Facts f;
    std::string section;
    for (const std::string& raw : read_lines(path)) {
        std::string line = trim(raw);
        // '#' starts a comment only as the first character after the indent; later in a line it is
        // part of the data.
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        std::istringstream words(line);
        if (section == "memory" || section == "peripherals" || section == "bits") {
            size_t eq = line.find('=');
            auto& map = section == "memory" ? f.memory : section == "peripherals" ? f.peripherals : f.bits;
            // Only the ends of the line were trimmed, so a blank next to '=' would become part of
            // the key or value. A repeated key keeps its last value.
            map[line.substr(0, eq)] = line.substr(eq + 1);
        } else if (section == "sfr" || section == "config") {
            std::string name, address;
            words >> name >> address;
            (section == "sfr" ? f.sfrs : f.config).emplace_back(name, hex(address));
        } else if (section == "vectors") {
            std::string index, name;
            words >> index >> name;
            // The written index must equal the number of names stored so far: the first line must
            // say 0, the next 1. This lets the vector position stand for the vector number later
            // on.
            EXPECT_EQ(std::stoul(index), f.vectors.size()) << path << ": vectors out of order";
            f.vectors.push_back(name);
        }
    }
    return f;
}

// ---------------------------------------------------------------------------------------
// A small reader of the device description format, independent of the compiler's own
// ---------------------------------------------------------------------------------------

bool is_word_char(char c) {
    // '$' and '%' count as word characters so that a prefixed number such as $1F comes out as one
    // word for number(). '=', ',' and '.' end a word.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '%' || c == '"';
}

// Number words: $hex, %binary, 0Xhex, 0Bbinary, else leading decimal digits.
uint32_t number(const std::string& word) {
    // Upper-casing first lets one set of prefixes and digits serve both cases: "0x1f" becomes
    // "0X1F" and gives 1 * 16 + 15 = 31.
    std::string w = upper(word);
    auto digits = [](const std::string& s, int base) {
        uint32_t v = 0;
        for (char c : s) {
            // 99 lies above every base used, so any other character ends the number. In base 10
            // the letter A counts as 10 and ends it too: "12AB" gives 12. With no digits at all
            // the result is 0.
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : 99;
            if (d >= base) break;
            v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        }
        return v;
    };
    if (w.rfind("$", 0) == 0) return digits(w.substr(1), 16);
    if (w.rfind("%", 0) == 0) return digits(w.substr(1), 2);
    if (w.rfind("0X", 0) == 0) return digits(w.substr(2), 16);
    if (w.rfind("0B", 0) == 0) return digits(w.substr(2), 2);
    return digits(w, 10);
}

// With neither ';' nor an apostrophe in the line, find_first_of returns npos and substr keeps the
// whole line.
std::string cut_comment(const std::string& line) { return line.substr(0, line.find_first_of(";'")); }

// A cursor over one line. Callers alternate next() with a step over the separator, since next()
// never moves past a printable character that is not part of a word.
struct Words {
    std::string text;
    size_t pos = 0;
    // Control characters, tabs and everything beyond '~' count as blanks. Bytes above 127 are
    // skipped whether char is signed or not: they are either negative or greater than '~'.
    void skip_blanks() {
        while (pos < text.size() && (text[pos] <= ' ' || text[pos] > '~')) ++pos;
    }
    // Returns "" at the end of the text and also when the cursor stands on a separator such as
    // '='. Calling it again there returns "" again, because nothing is consumed.
    std::string next() {
        skip_blanks();
        size_t start = pos;
        while (pos < text.size() && is_word_char(text[pos])) ++pos;
        return text.substr(start, pos - start);
    }
    // Steps over the one separator character between a name and its value.
    void separator() {
        skip_blanks();
        if (pos < text.size()) ++pos;
    }
};

struct Qdv {
    std::vector<std::string> lines;

    // A case-sensitive substring search from the top of the file, comments included. It returns
    // the index of the first hit, or -1.
    int find(const std::string& text) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    // The lines between a start marker and its end marker, comment cut, upper-cased, blank
    // lines dropped. Fails the test when either marker is missing.
    std::vector<std::string> section(const std::string& start, const std::string& end) const {
        // The start marker may stand anywhere in its line, and reading begins on the line after
        // it. The end marker must be a word of its own, outside a comment, and in upper case,
        // because each line is upper-cased before the comparison.
        std::vector<std::string> out;
        int s = find(start);
        EXPECT_GE(s, 0) << start << " missing";
        EXPECT_GE(find(end), 0) << end << " missing";
        // EXPECT_GE does not leave the function, so this return is needed to keep -1 from being
        // used as an index.
        if (s < 0) return out;
        size_t i = static_cast<size_t>(s) + 1;
        for (; i < lines.size(); ++i) {
            std::string text = upper(cut_comment(lines[i]));
            std::istringstream words(text);
            std::string w;
            bool ends = false;
            while (words >> w) ends = ends || w == end;
            if (ends) break;
            if (!trim(text).empty()) out.push_back(text);
        }
        // The loop leaves i at the closing line, or at lines.size() when it ran out. This catches
        // an end marker that exists only before the start marker or inside a comment.
        EXPECT_LT(i, lines.size()) << end << " does not close its section";
        return out;
    }

    // The first line of the whole file holding KEY=, read as the compiler reads it.
    std::optional<uint32_t> key(const std::string& name, int* line_index = nullptr) const {
        // No blank may stand between the key and '='. As this is a substring match, an earlier
        // line with a longer key ending in the same text would be found first.
        int i = find(name + "=");
        // Set before the early return, so the caller receives -1 when the key is absent.
        if (line_index) *line_index = i;
        if (i < 0) return std::nullopt;
        Words w{upper(cut_comment(lines[static_cast<size_t>(i)]))};
        // For "CORE=24" this consumes CORE, the '=' is stepped over, and the following word 24 is
        // the value. If the first word is not followed by '=', one more word is skipped before the
        // value is read.
        w.next();
        w.skip_blanks();
        if (w.pos < w.text.size() && w.text[w.pos] == '=') ++w.pos;
        else w.next();
        uint32_t v = number(w.next());
        // A value of all ones is reported like an absent key, so callers see a single form of "not
        // there".
        if (v == 0xFFFFFFFFu) return std::nullopt;
        return v;
    }
};

// ---------------------------------------------------------------------------------------
// The devices
// ---------------------------------------------------------------------------------------

// A field of a configuration word and the value the default configuration must give it.
struct Field {
    // The word and field names must be in upper case, as they are looked up among upper-cased
    // names. The field covers width bits from lsb upwards: lsb 8 and width 3 mean bits 8 to 10,
    // mask 0x700.
    const char* word;
    const char* name;
    int lsb;
    int width;
    uint32_t wanted;
};

// facts and qdv are file names without their extension; qdv also names the test instance. type
// holds a character code, so 'F' is compared as the number 70.
struct Device {
    const char* facts;
    const char* qdv;
    uint32_t core;
    uint32_t type;
    // Positions from the family data sheets: FNOSC selects the oscillator at reset (000 is
    // the fast RC oscillator), FWDTEN = 0 leaves the watchdog to software (off), JTAGEN = 0
    // turns the JTAG port off.
    std::vector<Field> defaults;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Device. Failure messages then show the part's name instead of raw bytes.
void PrintTo(const Device& d, std::ostream* os) { *os << d.qdv; }

// The list is built on the first call, so it is ready whenever test registration asks for it,
// whatever the order of static initialisation.
const std::vector<Device>& devices() {
    static const std::vector<Device> list = {
        {"PIC24FJ64GA002", "P24FJ64GA002", 24, 'F',
         {{"CONFIG2", "FNOSC", 8, 3, 0}, {"CONFIG1", "FWDTEN", 7, 1, 0}, {"CONFIG1", "JTAGEN", 14, 1, 0}}},
        {"PIC24HJ128GP502", "P24HJ128GP502", 24, 'H',
         {{"FOSCSEL", "FNOSC", 0, 3, 0}, {"FWDT", "FWDTEN", 7, 1, 0}, {"FICD", "JTAGEN", 5, 1, 0}}},
        {"dsPIC33FJ128GP802", "P33FJ128GP802", 33, 'F',
         {{"FOSCSEL", "FNOSC", 0, 3, 0}, {"FWDT", "FWDTEN", 7, 1, 0}, {"FICD", "JTAGEN", 5, 1, 0}}},
    };
    return list;
}

// One known facts file serves as the probe for the folder. An empty path means "not found", which
// SetUp turns into a failure.
fs::path facts_folder() {
    const fs::path folder = device_facts_folder();
    return fs::exists(folder / "PIC24FJ64GA002.txt") ? folder : fs::path();
}

// Every test gets its own freshly loaded facts and device file, so no test depends on another.
class Device_file : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        fs::path folder = facts_folder();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // both files having been found.
        ASSERT_FALSE(folder.empty()) << "hardware facts not found (set ZENT_DEVICE_FACTS)";
        fs::path facts_path = folder / (std::string(GetParam().facts) + ".txt");
        fs::path qdv_path = fs::path(ZENT_SOURCE_ROOT) / "runtime" / "includes" / "qdv" /
                            (std::string(GetParam().qdv) + ".qdv");
        // Checked before loading because read_lines gives no sign of a file it could not open; the
        // tests would then complain about missing markers instead of the path.
        ASSERT_TRUE(fs::exists(facts_path)) << facts_path;
        ASSERT_TRUE(fs::exists(qdv_path)) << qdv_path;
        facts = load_facts(facts_path);
        qdv.lines = read_lines(qdv_path);
    }
    Facts facts;
    Qdv qdv;
};

// The limit leaves out the line ending, which read_lines has removed: 399 characters pass, 400
// fail.
TEST_P(Device_file, LinesFitTheReaderBuffer) {
    for (size_t i = 0; i < qdv.lines.size(); ++i) EXPECT_LT(qdv.lines[i].size(), 400u) << "line " << i + 1;
}

TEST_P(Device_file, InformationKeysMatchTheFacts) {
    ASSERT_GE(qdv.find("[INFOSTART]"), 0);
    ASSERT_GE(qdv.find("[INFOEND]"), 0);
    int start = qdv.find("[INFOSTART]"), end = qdv.find("[INFOEND]");

    // Every key the compile refuses to go without, and each one's line inside the section
    // (a stray KEY= earlier in the file would be taken instead).
    for (const char* key : {"CORE", "TYPE", "OSCDIV", "PORTS", "SPI", "I2C", "XRAMSTART", "RAMAMOUNT",
                            "CODEAMOUNT", "ADC", "EEPROM", "UART", "USB", "RTCC", "HPWM", "DAC", "PMP",
                            "DMA"}) {
        int line = -1;
        EXPECT_TRUE(qdv.key(key, &line).has_value()) << key << " absent";
        // Both bounds are strict, so a key on a marker line does not count. For an absent key line
        // is -1, and this check fails as well.
        EXPECT_TRUE(line > start && line < end) << key << " read from line " << line + 1;
    }
    // Only the low byte is compared. An absent key becomes 0, which matches no device in the list.
    EXPECT_EQ(qdv.key("TYPE").value_or(0) & 0xFF, GetParam().type);
    EXPECT_EQ(qdv.key("CORE").value_or(0) & 0xFF, GetParam().core);

    // mem reads hexadecimal and per reads decimal, so a fact must go through the right one. at()
    // throws for a missing fact, which fails the test rather than comparing against 0.
    auto mem = [&](const char* k) { return hex(facts.memory.at(k)); };
    auto per = [&](const char* k) { return static_cast<uint32_t>(std::stoul(facts.peripherals.at(k))); };
    // The fact is the last address and the key is an amount, hence the + 1: an end of 0xFF would
    // need an amount of 0x100. An absent key is an empty optional, which equals no number.
    EXPECT_EQ(qdv.key("CODEAMOUNT"), mem("flash_end") + 1);
    EXPECT_EQ(qdv.key("XRAMSTART"), mem("data_ram_start"));
    // The RAM size is a decimal count, unlike the addresses around it, so it does not go through
    // mem.
    EXPECT_EQ(qdv.key("RAMAMOUNT"), std::stoul(facts.memory.at("ram_bytes")));
    EXPECT_EQ(qdv.key("SPI"), per("spi"));
    EXPECT_EQ(qdv.key("I2C"), per("i2c"));
    EXPECT_EQ(qdv.key("UART"), per("uart"));
    EXPECT_EQ(qdv.key("ADC"), per("adc"));
    EXPECT_EQ(qdv.key("EEPROM"), per("eeprom"));
    EXPECT_EQ(qdv.key("HPWM"), per("output_compare"));
    EXPECT_EQ(qdv.key("DMA"), facts.peripherals.at("dma") == "yes" ? 1u : 0u);

    // Y RAM and DMA RAM: an absent key or 0 both mean "none".
    bool y = facts.memory.at("y_ram") == "yes";
    EXPECT_EQ(qdv.key("YRAMSTART").value_or(0), y ? mem("y_data_start") : 0u);
    EXPECT_EQ(qdv.key("YRAMEND").value_or(0), y ? mem("y_data_end") : 0u);
    bool dma = facts.memory.at("dma_ram") == "yes";
    EXPECT_EQ(qdv.key("DMARAMSTART").value_or(0), dma ? mem("dma_ram_start") : 0u);
    EXPECT_EQ(qdv.key("DMAAMOUNT").value_or(0), dma ? mem("dma_ram_length") : 0u);
}

TEST_P(Device_file, RegistersAreExactlyTheFactsRegisters) {
    // Filled from the device file, then emptied as the facts are matched. What is left at the end
    // is a register the facts do not know, so one map serves the check in both directions.
    std::map<std::string, uint32_t> file;
    for (const std::string& line : qdv.section("[REGSTART]", "[REGEND]")) {
        Words w{line};
        std::string name = w.next();
        if (name.empty()) continue;
        std::string skipped = w.next();
        // next() returns "" on a separator, so a line written as name, '=' and address is caught
        // here.
        EXPECT_FALSE(skipped.empty()) << name << ": the address must be the third word";
        EXPECT_TRUE(file.emplace(name, number(w.next())).second) << name << " listed twice";
    }
    // The register names of the facts are used as they stand, without upper(), so they must
    // already be in upper case to match the upper-cased section.
    for (const auto& [name, address] : facts.sfrs) {
        auto it = file.find(name);
        if (it == file.end()) {
            ADD_FAILURE() << name << " missing";
            continue;
        }
        EXPECT_EQ(it->second, address) << name;
        file.erase(it);
    }
    for (const auto& [name, address] : file) ADD_FAILURE() << name << " is not a register of the part";
}

TEST_P(Device_file, VectorsFollowTheTableOrder) {
    std::vector<std::string> file;
    for (const std::string& raw : qdv.section("[ISRSTART]", "[ISREND]")) {
        Words w{raw};
        std::string name = w.next();
        if (!name.empty()) file.push_back("__" + name);  // the handler label
    }
    // This has to be fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(file.size(), facts.vectors.size());
    for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(file[i], upper(facts.vectors[i])) << "vector " << i;
}

TEST_P(Device_file, ConfigurationWordsAndFuseNamesMatch) {
    std::vector<std::pair<std::string, uint32_t>> words;
    for (const std::string& line : qdv.section("[CONFIGSTART]", "[CONFIGEND]")) {
        Words w{line};
        std::string name = w.next();
        // Without this step the following next() would stand on the separator and return "", which
        // number() turns into 0.
        w.separator();
        words.emplace_back(name, number(w.next()));
    }
    std::vector<std::pair<std::string, uint32_t>> wanted;
    std::vector<std::string> fuses_wanted;
    for (const auto& [name, address] : facts.config) {
        wanted.emplace_back(upper(name), address);
        fuses_wanted.push_back(upper(name));
    }
    // Comparing vectors checks names, addresses, order and duplicates in one go.
    EXPECT_EQ(words, wanted);

    // CONFIG accepts only the names of the fuse section.
    std::vector<std::string> fuses;
    // The whole trimmed line is the name, so anything else left on it makes the comparison fail.
    for (const std::string& line : qdv.section("[FUSESTART]", "[FUSEEND]")) fuses.push_back(trim(line));
    EXPECT_EQ(fuses, fuses_wanted);
}

TEST_P(Device_file, BitNumbersMatchTheFacts) {
    // The bit names the device file may list. Each entry found there must be in this set and have
    // a number in the facts.
    static const std::set<std::string> fixed = {
        "U1TXIF", "UTXEN",   "ACKEN",  "CREN",    "EEPGD",   "GO_DONE", "ACONV",  "ADON",   "OERR",   "PEN",
        "RCEN",   "RCIF",    "RD",     "RSEN",    "R_W",     "SEN",     "T2CKPS0", "T2CKPS1", "TMR2ON", "WR",
        "WREN",   "SE0",     "USBEN",  "TRNIF",   "TRNIE",   "UERRIE",  "UERRIF", "STALLIE", "STALLIF", "URSTIF",
        "URSTIE", "URXDA",   "UTXBF",  "SOFIF",   "SOFIE",   "IDLEIF",  "IDLEIE", "ACTVIE", "ACTVIF", "SUSPND",
        "EPSTALL", "PKTDIS", "RESUME", "TRSTAT",  "ACKDT",   "TBF",     "I2COV",  "PSV"};
    std::map<std::string, std::string> file;
    for (std::string line : qdv.section("[BITSTART]", "[BITEND]")) {
        // Dropping blanks and tabs lets "PSV = 2" and "PSV=2" read alike. The value is then
        // compared as text, so "02" would not match "2".
        std::string packed;
        for (char c : line)
            if (c != ' ' && c != '\t') packed += c;
        size_t eq = packed.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        std::string name = packed.substr(0, eq);
        EXPECT_TRUE(file.emplace(name, packed.substr(eq + 1)).second) << name << " listed twice";
        EXPECT_TRUE(fixed.count(name)) << name << " is never used";
        auto it = facts.bits.find(name);
        if (it == facts.bits.end()) {
            ADD_FAILURE() << name << " has no bit number in the facts";
        } else {
            EXPECT_EQ(file[name], it->second) << name;
        }
    }
    // The reverse direction: a name of the set must be in the file only if the facts give it a
    // number, as a part need not have all of these bits.
    for (const auto& [name, bit] : facts.bits) {
        if (fixed.count(name)) {
            EXPECT_TRUE(file.count(name)) << name << " missing";
        }
    }
    EXPECT_TRUE(file.count("PSV")) << "start-up needs the PSV bit";
}

TEST_P(Device_file, DefaultConfigurationSelectsFrcWithWatchdogAndJtagOff) {
    std::set<std::string> known;
    for (const auto& [name, address] : facts.config) known.insert(upper(name));

    std::vector<std::string> lines;
    for (const std::string& line : qdv.section("[DEFCONFIGSTART]", "[DEFCONFIGEND]")) lines.push_back(trim(line));
    // Fatal because the loop reads lines[i + 1] and lines[i + 2] without further bounds checks.
    ASSERT_EQ(lines.size() % 3, 0u) << "each word is a .section, .global and .pword line";

    std::map<std::string, uint32_t> values;
    for (size_t i = 0; i < lines.size(); i += 3) {
        const std::string& section = lines[i];
        const std::string prefix = ".SECTION __";
        ASSERT_EQ(section.rfind(prefix, 0), 0u) << section;
        // For ".SECTION __FWDT.SEC, CODE" the prefix is 11 characters long and ".SEC," is found at
        // 15, leaving the 4 characters FWDT. The search does not stop at the leading ".SECTION",
        // since a T follows its ".SEC" where the pattern needs a comma.
        std::string name = section.substr(prefix.size(), section.find(".SEC,") - prefix.size());
        EXPECT_EQ(section, ".SECTION __" + name + ".SEC, CODE");
        EXPECT_EQ(lines[i + 1], ".GLOBAL __" + name);
        const std::string label = "__" + name + ": .PWORD ";
        // Must be fatal, since the value below is cut off at label.size(). Searching from position
        // 0 only makes rfind a "starts with" test.
        ASSERT_EQ(lines[i + 2].rfind(label, 0), 0u) << lines[i + 2];
        EXPECT_TRUE(known.count(name)) << name << " is not a configuration word of the part";
        // trim is needed because number() looks for its prefix at the very first character.
        EXPECT_TRUE(values.emplace(name, number(trim(lines[i + 2].substr(label.size())))).second)
            << name << " written twice";
    }
    for (const Field& f : GetParam().defaults) {
        auto it = values.find(f.word);
        if (it == values.end()) {
            ADD_FAILURE() << f.word << " not written, so " << f.name << " keeps its erased value";
            continue;
        }
        // Moves the field down to bit 0 and masks off its neighbours. With lsb 8 and width 3, a
        // word of 0xF8FF gives 0xF8 & 7 = 0.
        uint32_t field = (it->second >> f.lsb) & ((1u << f.width) - 1);
        EXPECT_EQ(field, f.wanted) << f.word << "." << f.name;
    }
}

// Each setting is its word with one field set and every other bit one (CONFIG ANDs them), and
// the settings named after the defaults' fields give the defaults' values.
TEST_P(Device_file, ConfigurationSettingsSetOneFieldOfAWordOfThePart) {
    std::set<std::string> known;
    for (const auto& [name, address] : facts.config) known.insert(upper(name));
    // Keyed by the setting's name alone, so a name must be unique across all configuration words
    // of the part.
    std::map<std::string, std::pair<std::string, uint32_t>> settings;
    for (const std::string& raw : qdv.section("[SETTINGSTART]", "[SETTINGEND]")) {
        // Splits at white space only, so '=' has to stand apart from the name and the value to
        // arrive as a word of its own.
        std::istringstream in(trim(raw));
        std::string word, name, equals, value;
        in >> word >> name >> equals >> value;
        EXPECT_TRUE(known.count(word)) << raw;
        EXPECT_EQ(equals, "=") << raw;
        EXPECT_TRUE(settings.emplace(name, std::make_pair(word, number(value))).second) << name;
    }
    ASSERT_FALSE(settings.empty());
    for (const Field& f : GetParam().defaults) {
        // FNOSC gives "FNOSC_FRC", while the on/off fields give names such as "JTAGEN_OFF". The
        // std::string around the literal makes == compare text, not pointers.
        const std::string name = f.name + std::string(f.name == std::string("FNOSC") ? "_FRC" : "_OFF");
        auto it = settings.find(name);
        ASSERT_NE(it, settings.end()) << name;
        EXPECT_EQ(it->second.first, f.word) << name;
        // JTAGEN at lsb 14 with width 1 gives 0x4000, so its setting must have every other one of
        // the low 16 bits set: 0xBFFF for off.
        const uint32_t mask = ((1u << f.width) - 1) << f.lsb;
        // Only the low 16 bits take part; whatever a setting holds above them is not compared.
        EXPECT_EQ(it->second.second & 0xFFFF & ~mask, 0xFFFF & ~mask) << name;
        EXPECT_EQ((it->second.second & mask) >> f.lsb, f.wanted) << name;
        // Its _ON or the other values of the field differ only there.
        for (const auto& [other, setting] : settings)
            if (other.rfind(f.name + std::string("_"), 0) == 0) {
                // The '_' in the prefix keeps out a field whose longer name merely begins the same
                // way. The field's own value is left open here, as each of these settings selects
                // a different one.
                EXPECT_EQ(setting.first, f.word) << other;
                EXPECT_EQ(setting.second & 0xFFFF & ~mask, 0xFFFF & ~mask) << other;
            }
    }
}

// Runs each test above once per device. GoogleTest allows only letters, digits and underscores in
// the name suffix and requires it to be unique, so a new device needs a qdv name that meets both.
INSTANTIATE_TEST_SUITE_P(Parts, Device_file, ::testing::ValuesIn(devices()),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.qdv); });

}  // namespace
