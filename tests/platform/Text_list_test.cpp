/*
 * Pins down how text is cut into lines and written back, how names are looked up without regard to
 * ASCII letter case, and what value the text hash gives. The file tests put chosen bytes in a
 * temporary under /tmp, run them through the list's load or save, and compare with the expected
 * lines or with the raw bytes read back by a plain stream. One template holds the rules both name
 * containers share. The hash is compared with a slow reference written out in its test. No test
 * relies on another's result.
 */
#include "platform/Text_list.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// mkstemp creates the file and writes its final name over the X's, so the name must be a writable
// array. The caller removes the file.
std::string temp_file_with(const std::string& bytes) {
    char name[] = "/tmp/zent_textlist_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    return name;
}

// Binary mode and a plain stream keep every byte, so a save is judged without the list's own
// loader.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(TextList, SplitsOnEveryLineBreakForm) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF is one break, but a lone CR or LF is one too: in "a\r\r\nb" the first CR ends "a" and
    // the CR LF ends an empty line. LF CR is no pair, so "\n\rx" has two empty lines before "x". A
    // final break adds no empty line.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"last\r\nunterminated", {"last", "unterminated"}},
        {"\n\rx", {"", "", "x"}},
    };
    for (const Case& c : cases) {
        TextList list;
        list.set_text(c.bytes);
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.lines) << c.bytes;
    }
}

TEST(TextList, LoadKeepsBytesAndSaveWritesCrLf) {
    // The lengths are given because a string built from a bare literal would stop at the NUL in
    // "a\0b". The second line ends in a lone LF here and must come back with CR LF.
    const std::string bytes = std::string("caf\xE9\tx\r\n", 8) + std::string("a\0b", 3) + "\n";
    const std::string path = temp_file_with(bytes);
    TextList list;
    ASSERT_TRUE(list.load_from_file(path));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "caf\xE9\tx");
    EXPECT_EQ(list[1], std::string("a\0b", 3));

    ASSERT_TRUE(list.save_to_file(path));
    EXPECT_EQ(read_bytes(path), std::string("caf\xE9\tx\r\n", 8) + std::string("a\0b\r\n", 5));
    std::remove(path.c_str());
}

TEST(TextList, MissingFileLoadsAsFailureAndEmptiesTheList) {
    // The old entry shows that a failed load clears the list instead of leaving it as it was.
    TextList list{"old"};
    EXPECT_FALSE(list.load_from_file("/nonexistent/folder/file.txt"));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.save_to_file("/nonexistent/folder/file.txt"));
}

TEST(SortedNameList, KeepsAsciiCaseInsensitiveOrderAndFirstSpelling) {
    SortedNameList names;
    EXPECT_TRUE(names.add("beta"));
    EXPECT_TRUE(names.add("Alpha"));
    EXPECT_FALSE(names.add("ALPHA"));
    EXPECT_TRUE(names.add("_under"));
    EXPECT_TRUE(names.add("Gamma"));
    const std::vector<std::string> order(names.begin(), names.end());
    // '_' sorts after the letters once they are compared as upper case.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "beta", "Gamma", "_under"}));
    ASSERT_NE(names.find("alpha"), nullptr);
    EXPECT_EQ(*names.find("alpha"), "Alpha");
    EXPECT_TRUE(names.contains("GAMMA"));
    EXPECT_EQ(names.find("delta"), nullptr);
}

TEST(SortedNameList, OnlyAsciiLettersFoldTogether) {
    SortedNameList names;
    EXPECT_TRUE(names.add("caf\xE9"));
    EXPECT_TRUE(names.add("CAF\xC9"));
    // Its letters fold onto the first name and its last byte is the same, so it is a duplicate;
    // the second name differs from the first in that byte, 0xE9 against 0xC9.
    EXPECT_FALSE(names.add("CAF\xE9"));
    EXPECT_EQ(names.size(), 2u);
}

TEST(TextList, EntriesWithLineBreaksSplitIntoTheirLines) {
    struct Case {
        TextList entries;
        TextList lines;
    };
    // A break that ends an entry closes its line without adding an empty one, while an entry that
    // is only "\r\n" becomes one empty line. The first case turns five entries into eight lines.
    const Case cases[] = {
        {{"one", ".section a\r\n.global b\r\n__b: .pword 1", "    .end\r\n", "\r\n", "x\ny"},
         {"one", ".section a", ".global b", "__b: .pword 1", "    .end", "", "x", "y"}},
        // The entries after a split one move down behind its lines.
        {{"a\r\nb", "c", "d\re", "f", "g"}, {"a", "b", "c", "d", "e", "f", "g"}},
        // Entries that each end in their one line break keep their places.
        {{"p", "q\r\n", "r", "s\n"}, {"p", "q", "r", "s"}},
        {{"u", "v"}, {"u", "v"}},
    };
    for (const Case& c : cases) {
        TextList lines = c.entries;
        lines.split_line_breaks();
        EXPECT_EQ(lines, c.lines) << c.entries.text();
    }
}

// A CR or LF at any place of a line is found, among tabs, form feeds and bytes above 127 (which
// are no breaks), and an entry without one stays whole.
TEST(TextList, ABreakAtAnyPlaceOfAnEntryIsFound) {
    // These are near misses for a break test: tab is one below LF (0x0A), 0x0B and form feed lie
    // between LF and CR (0x0D), and 0x8D is CR with the top bit set.
    const char filler[] = {'x', '\t', '\xE9', '\f', '\x8D', '\x0B'};
    for (std::size_t size = 1; size <= 24; ++size) {
        std::string entry;
        for (std::size_t k = 0; k < size; ++k) entry += filler[k % std::size(filler)];
        TextList whole = {entry};
        whole.split_line_breaks();
        EXPECT_EQ(whole, TextList{entry}) << size;
        for (std::size_t at = 0; at < size; ++at) {
            for (const char line_break : {'\r', '\n'}) {
                std::string broken = entry;
                broken[at] = line_break;
                TextList lines = {broken};
                lines.split_line_breaks();
                // set_text gives the expected lines for the same bytes, so splitting an entry and
                // loading a text must agree. With size 2 and an LF at 1, both give the single line
                // "x".
                TextList loaded;
                loaded.set_text(broken);
                if (loaded.empty()) loaded.emplace_back();
                EXPECT_EQ(lines, loaded) << size << " " << at;
            }
        }
    }
}

TEST(TextList, LoadsEveryFileFormAsTheLinesItHolds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"no final line break", "a\r\nb", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"bare CR and LF", "a\rb\nc\r", {"a", "b", "c"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"only line breaks", "\r\n\n\r", {"", "", ""}},
    };
    for (const Case& c : cases) {
        const std::string path = temp_file_with(c.bytes);
        TextList list{"old"};
        // An empty file is a success with no lines, which sets it apart from a file that cannot be
        // read.
        ASSERT_TRUE(list.load_from_file(path)) << c.name;
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.lines) << c.name;
        std::string bytes = "old";
        ASSERT_TRUE(read_file_bytes(path, bytes)) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        std::remove(path.c_str());
    }
}

TEST(TextList, AFolderIsNoTextToLoad) {
    char name[] = "/tmp/zent_textlist_dir_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    TextList list{"old"};
    // Linux lets a folder be opened for reading and fails only the read, so a loader that checked
    // just the open would take it for an empty file.
    EXPECT_FALSE(list.load_from_file(name));
    EXPECT_TRUE(list.empty());
    std::string bytes = "old";
    EXPECT_FALSE(read_file_bytes(name, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(list.save_to_file(name)) << "a folder cannot be written as a file";
    rmdir(name);
}

// A text larger than the writer's buffer, with lines longer than it, comes out whole.
TEST(TextList, ALargeTextIsSavedWhole) {
    TextList list;
    for (int i = 0; i < 20000; ++i) list.push_back("line " + std::to_string(i));
    list.push_back(std::string(200000, 'x'));
    list.push_back("");
    list.push_back("end");
    const std::string path = temp_file_with("earlier and longer content");
    ASSERT_TRUE(list.save_to_file(path));
    EXPECT_EQ(read_bytes(path), list.text());
    TextList back;
    ASSERT_TRUE(back.load_from_file(path));
    EXPECT_EQ(back, list);
    std::remove(path.c_str());
}

// Lines of the lengths around the writer's pieces and buffer, among short ones, each with its
// CR LF: a piece that ends just before, at or just after a line break loses no byte.
TEST(TextList, LinesAroundThePieceSizesAreSavedWhole) {
    TextList list;
    // Two bytes of CR LF follow each line: 65534 letters fill exactly 65536 bytes, and 98302 fill
    // 98304. The lengths next to these move the break across the edge. The letter follows from the
    // length, so neighbouring sizes differ in content as well.
    for (const std::size_t length :
         {65534u, 65535u, 65536u, 65537u, 98300u, 98302u, 98303u, 98304u, 98305u, 131072u}) {
        list.push_back("short");
        list.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    }
    // Lines of 0 to 6 letters, about 150,000 bytes with their breaks, let pieces end at many
    // different points of a short line.
    for (int i = 0; i < 30000; ++i) list.push_back(std::string(static_cast<std::size_t>(i % 7), 'z'));
    const std::string path = temp_file_with("");
    ASSERT_TRUE(list.save_to_file(path));
    EXPECT_EQ(read_bytes(path), list.text());
    std::remove(path.c_str());
}

TEST(SortedNameList, ACopyFindsItsOwnSpellings) {
    SortedNameList copy;
    {
        SortedNameList names;
        names.add("Alpha");
        names.add("beta");
        // The source is moved from and destroyed before the copy is searched, so a copy whose
        // lookups still pointed into the source's strings would fail here.
        copy = names;
        SortedNameList moved(std::move(names));
        ASSERT_NE(moved.find("ALPHA"), nullptr);
        EXPECT_EQ(*moved.find("ALPHA"), "Alpha");
    }
    ASSERT_NE(copy.find("BETA"), nullptr);
    EXPECT_EQ(*copy.find("BETA"), "beta");
    EXPECT_FALSE(copy.add("ALPHA"));
    EXPECT_TRUE(copy.add("gamma"));
    EXPECT_TRUE(copy.contains("GAMMA"));
    // Clearing must forget the lookups along with the names, so that "ALPHA" can then become the
    // first spelling.
    copy.clear();
    EXPECT_FALSE(copy.contains("alpha"));
    EXPECT_TRUE(copy.add("ALPHA"));
    EXPECT_EQ(*copy.find("alpha"), "ALPHA");
}

// Both name lists find a name whatever its letter case and keep the first spelling added.
template <typename Names> void expect_only_letter_case_folds() {
    // Pairs one case bit apart in ASCII: only letters fold, so '@' and '`', '[' and '{' and
    // the cp1252 letters stay distinct names.
    const std::vector<std::pair<std::string, std::string>> distinct = {
        {"A@", "A`"}, {"x[", "x{"}, {"n]", "n}"}, {"p^", "p~"}, {"caf\xE9", "caf\xC9"}};
    for (const auto& [a, b] : distinct) {
        Names names;
        EXPECT_TRUE(names.add(a));
        EXPECT_EQ(names.find(b), nullptr) << a << " " << b;
        EXPECT_TRUE(names.add(b)) << a << " " << b;
        EXPECT_EQ(*names.find(a), a);
        EXPECT_EQ(*names.find(b), b);
        EXPECT_EQ(names.size(), 2u);
    }
    const std::vector<std::pair<std::string, std::string>> same = {
        {"Portb_Reg1", "PORTB_REG1"}, {"zz9_q", "ZZ9_Q"}, {"", ""}};
    for (const auto& [a, b] : same) {
        // Names that compare equal must hash alike, or a hash table could search the wrong bucket
        // and accept a duplicate. The empty name counts as a name: it is added once and refused
        // the second time.
        EXPECT_EQ(AsciiNoCaseHash{}(a), AsciiNoCaseHash{}(b)) << a;
        EXPECT_TRUE(AsciiNoCaseEqual{}(a, b)) << a;
        Names names;
        EXPECT_TRUE(names.add(a));
        EXPECT_FALSE(names.add(b));
        EXPECT_TRUE(names.contains(b));
        ASSERT_NE(names.find(b), nullptr);
        EXPECT_EQ(*names.find(b), a);
    }
}

TEST(SortedNameList, OnlyLetterCaseFoldsInLookups) {
    expect_only_letter_case_folds<SortedNameList>();
}

TEST(NameSpellings, OnlyLetterCaseFoldsInLookups) {
    expect_only_letter_case_folds<NameSpellings>();
}

TEST(NameSpellings, SpellingsOutliveGrowthAndGoOnClear) {
    NameSpellings names;
    names.add("First_Name");
    // The address is kept and compared after 5000 more names, so a container that moved its
    // strings while growing would fail. The pointer is not used after the clear.
    const std::string* first = names.find("FIRST_NAME");
    for (int i = 0; i < 5000; ++i) names.add("n" + std::to_string(i));
    EXPECT_EQ(names.find("first_name"), first);
    EXPECT_EQ(*first, "First_Name");
    EXPECT_EQ(*names.find("N4999"), "n4999");
    names.clear();
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(names.contains("n1"));
}

// The text hash reads a text's last letters in a few wide loads; every length and every offset
// must give the hash of the letters mixed one by one, eight at a time, the last ones as a
// little-endian word.
TEST(TextHash, WideLoadsGiveTheLettersOneByOne) {
    // The length goes into the starting value, so texts that differ only in trailing zero bytes
    // start apart. Eleven letters make one full word and a tail of three in the low 24 bits; eight
    // letters make one word and no tail step, and an empty text mixes nothing.
    const auto by_letters = [](std::string_view text) {
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        const auto mix = [&hash](std::uint64_t eight) {
            hash = (hash ^ eight) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        };
        std::size_t at = 0;
        for (; text.size() - at >= 8; at += 8) {
            std::uint64_t eight = 0;
            for (std::size_t i = 0; i < 8; ++i)
                eight |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
            mix(eight);
        }
        if (at < text.size()) {
            std::uint64_t tail = 0;
            for (std::size_t i = 0; at + i < text.size(); ++i)
                tail |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
            mix(tail);
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    };
    std::string letters;
    // The step 37 is odd, so the 64 letters all differ. Some exceed 127, such as 159 at i = 4,
    // which shows up a load that sign-extends a byte.
    for (int i = 0; i < 64; ++i) letters += static_cast<char>(i * 37 + 11);
    // Eight starting offsets cover each alignment within a word, with sizes from 0 up to what is
    // left of the 64 letters.
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t size = 0; start + size <= letters.size(); ++size) {
            const std::string_view text = std::string_view(letters).substr(start, size);
            EXPECT_EQ(TextHash()(text), by_letters(text)) << start << " " << size;
        }
}
