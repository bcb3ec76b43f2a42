// The installed keyword file: one word per line, each word once, and a spelling for every
// mnemonic, register and branch condition that the compiler writes.

#include "compiler/shell/Inline_assembler.h"
#include "platform/Letter_case.h"
#include "platform/Text_list.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

const std::string source_root = ZENT_SOURCE_ROOT;

Lines keyword_lines() {
    TextList lines;
    EXPECT_TRUE(lines.load_from_file(source_root + "/runtime/includes/sources/keywords24.txt"));
    return {lines.begin(), lines.end()};
}

// Each spelling under its upper-case form.
std::map<std::string, std::string> spellings_by_upper_case() {
    std::map<std::string, std::string> spellings;
    for (const std::string& line : keyword_lines()) spellings.emplace(to_upper_ascii(line), line);
    return spellings;
}

std::string word_before_suffix(std::string_view mnemonic) {
    return std::string(mnemonic.substr(0, mnemonic.find('.')));
}

// The instructions the compiler writes: those an instruction statement takes as typed, and
// those that statements of the language and the fixed translations write.
std::set<std::string> instruction_words() {
    std::set<std::string> words = {"BRA",    "CALL", "GOTO", "RETURN", "RETFIE", "RESET",
                                   "REPEAT", "SWAP", "INC",  "DEC",    "CLRWDT", "NOP",
                                   "NOPR",   "DISI", "DO",   "PUSH",   "POP"};
    for (std::string_view mnemonic : inline_assembler_mnemonics())
        words.insert(word_before_suffix(mnemonic));
    return words;
}

// The string literals of the C++ file, escapes left as they stand.
Lines string_literals(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    // A quote as a character constant opens no string.
    for (const char* quote_char : {"'\"'", "'\\\"'"})
        for (std::size_t at = text.find(quote_char); at != std::string::npos;
             at = text.find(quote_char))
            text.replace(at, std::string(quote_char).size(), "' '");
    static const std::regex literal("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
    Lines literals;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
         it != std::sregex_iterator(); ++it)
        literals.push_back((*it)[1].str());
    return literals;
}

std::vector<std::filesystem::path> emitting_sources() {
    std::vector<std::filesystem::path> files = {
        source_root + "/compiler/shell/Inline_assembler.cpp",
        source_root + "/compiler/shell/Statement_dispatch.cpp"};
    for (const char* folder : {"/compiler/emit", "/compiler/assign", "/compiler/blocks",
                               "/compiler/arrays", "/compiler/procedures", "/compiler/builtins",
                               "/compiler/io", "/compiler/board"})
        for (const auto& entry : std::filesystem::directory_iterator(source_root + folder))
            if (entry.path().extension() == ".cpp") files.push_back(entry.path());
    return files;
}

TEST(KeywordFile, HoldsOneWordPerLineEachOnce) {
    const Lines lines = keyword_lines();
    ASSERT_GT(lines.size(), 500u);
    // The letter-case pass reads the same word grammar: a line that is not one word never
    // matches, and a second spelling of a word is ignored.
    static const std::regex word("[A-Za-z0-9_][A-Za-z0-9_#@]*");
    std::map<std::string, std::string> seen;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, word)) << '"' << line << '"';
        const auto [where, added] = seen.emplace(to_upper_ascii(line), line);
        EXPECT_TRUE(added) << line << " repeats " << where->second;
    }
}

TEST(KeywordFile, ListsEveryInstructionAsTheEmittersSpellIt) {
    const auto spellings = spellings_by_upper_case();
    const std::set<std::string> instructions = instruction_words();
    for (const std::string& instruction : instructions)
        EXPECT_EQ(spellings.count(instruction), 1u) << instruction;

    // A literal that starts with an instruction word (after the indent of a whole line) is the
    // start of an instruction text when it is written in mixed case; that spelling is the one
    // to give back.
    static const std::regex leading_word("^ *([A-Za-z][A-Za-z0-9]*)(?:[. ]|$)");
    std::set<std::string> mixed_case_seen;
    for (const auto& file : emitting_sources()) {
        for (const std::string& literal : string_literals(file)) {
            std::smatch match;
            if (!std::regex_search(literal, match, leading_word)) continue;
            const std::string word = match[1].str();
            const std::string upper = to_upper_ascii(word);
            if (instructions.count(upper) == 0) continue;
            const bool mixed = word != upper && word != to_lower_ascii(word);
            if (!mixed) continue;
            mixed_case_seen.insert(word);
            const auto spelling = spellings.find(upper);
            ASSERT_NE(spelling, spellings.end()) << word << " in " << file.filename();
            EXPECT_EQ(spelling->second, word) << "\"" << literal << "\" in " << file.filename();
        }
    }
    // The scan found the emitters' texts.
    for (const char* word : {"Mov", "Bra", "Btss", "Retfie", "PwrSav", "Disi", "Do", "Call"})
        EXPECT_EQ(mixed_case_seen.count(word), 1u) << word;
}

TEST(KeywordFile, ListsTheRegistersOfEveryDevice) {
    const auto spellings = spellings_by_upper_case();
    const auto expect_listed = [&](const std::string& name, const std::string& where) {
        const auto spelling = spellings.find(to_upper_ascii(name));
        ASSERT_NE(spelling, spellings.end()) << name << " of " << where;
        EXPECT_EQ(spelling->second, name) << where;
    };
    for (int n = 0; n <= 15; ++n) {
        expect_listed("W" + std::to_string(n), "the W registers");
        expect_listed("WREG" + std::to_string(n), "the W registers");
    }
    expect_listed("WREG", "the W registers");

    int devices = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(source_root + "/runtime/includes/qdv")) {
        TextList lines;
        ASSERT_TRUE(lines.load_from_file(entry.path().string()));
        ++devices;
        bool in_registers = false;
        int registers = 0;
        for (const std::string& line : lines) {
            if (line.rfind("[REGSTART]", 0) == 0) {
                in_registers = true;
            } else if (line.rfind("[REGEND]", 0) == 0) {
                in_registers = false;
            } else if (in_registers && !line.empty() && line[0] != ';') {
                expect_listed(line.substr(0, line.find(' ')), entry.path().filename().string());
                ++registers;
            }
        }
        EXPECT_GT(registers, 100) << entry.path().filename();
    }
    EXPECT_EQ(devices, 3);
}

TEST(KeywordFile, ListsTheBranchConditions) {
    const auto spellings = spellings_by_upper_case();
    for (const char* condition : {"Z",  "NZ",  "C",  "NC",  "OV", "NOV", "N",  "NN", "GE", "GEU",
                                  "GT", "GTU", "LE", "LEU", "LT", "LTU", "OA", "OB", "SA", "SB"}) {
        const auto spelling = spellings.find(condition);
        ASSERT_NE(spelling, spellings.end()) << condition;
        EXPECT_EQ(spelling->second, condition);
    }
    // The size suffixes and the accumulators stay lower case: variables named so are common.
    for (const char* letter : {"W", "B", "D", "A"})
        EXPECT_EQ(spellings.count(letter), 0u) << letter;
}

} // namespace
