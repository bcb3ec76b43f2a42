/*
 * Compiles small BASIC programs with data tables in them and checks the result at two levels. The
 * DataTables tests compare the text of the assembler file and the error report: how entries are
 * formatted, split over lines, framed and ordered, and which lists are refused. The DataTableRuns
 * tests run the program and compare the bytes in its RAM with values worked out by the helpers
 * here. In the EEPROM and code table tests a device has to be prepared before each compile, and
 * the file or report is read afterwards, as it belongs to the latest compile.
 */
#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Works on a lower-cased copy, so generated lines compare equal whatever their case or
// indentation; blanks inside the line are kept and still count.
std::string lower_trimmed(const std::string& text) {
    std::string out;
    // std::tolower is undefined for negative arguments other than EOF, so a char above 127 has to
    // go through unsigned char where char is signed.
    for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t first = out.find_first_not_of(" \t\r");
    // Text of nothing but blanks leaves no first character; without this return, substr would
    // throw on npos.
    if (first == std::string::npos) return {};
    // The length runs from the first to the last character kept: for " ab " these are 1 and 2, so
    // 2 - 1 + 1 = 2 characters.
    return out.substr(first, out.find_last_not_of(" \t\r") - first + 1);
}

// The lines of the assembler file from the one that is the text (lower case, blanks at the
// ends aside) on, count of them; empty when there is no such line.
Lines lines_from(const Lines& file, const std::string& text, std::size_t count) {
    // The first matching line wins. The text has to be given in lower case and trimmed already, as
    // just the file's side is normalised.
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (lower_trimmed(file[i]) != text) continue;
        Lines out;
        // Stops at the end of the file, so the result may be shorter than count; a comparison with
        // the full expected list then fails instead of reading past the end.
        for (std::size_t k = i; k < file.size() && k < i + count; ++k)
            out.push_back(lower_trimmed(file[k]));
        return out;
    }
    return {};
}

int line_index(const Lines& file, const std::string& text) {
    for (std::size_t i = 0; i < file.size(); ++i)
        if (lower_trimmed(file[i]) == text) return static_cast<int>(i);
    // The result is signed so that a missing line gives -1, which sorts before every real
    // position; order checks have to rule it out first.
    return -1;
}

class DataTables : public Block_program {};

} // namespace

TEST_F(DataTables, CdataWritesItsEntriesFramedWhereItStands) {
    // The table stands where the flow runs: it is jumped over, to the label after it.
    EXPECT_EQ(code({"    CDATA 1, 2, 3"}),
              (Lines{"; cdata 1, 2, 3", ";[cdata_start]", ".byte 0x01,0x02,0x03", ";[cdata_end]",
                     "_lblcd__1:"}));
    // The data line is an instruction line: four blanks before it.
    const Lines file = asm_file_lines();
    // Compared with the raw file line, not a trimmed one, since the indentation is the point here.
    EXPECT_EQ(std::count(file.begin(), file.end(), "    .byte 0x01,0x02,0x03"), 1);

    // Uncast lists take the directive of their widest entry: 70000 turns the whole list into
    // .long, even its 1, 2 and 3. Bytes and words break after six entries, longs after three. A
    // double is four words, lowest first, so 1 and 2 give eight words, split 3, 3 and 2 across the
    // line breaks without regard to where a double ends.
    const struct {
        const char* statement;
        Lines data;
    } cases[] = {
        {"    CDATA 1, 2, 3, 4, 5, 6, 7", {".byte 0x01,0x02,0x03,0x04,0x05,0x06", ".byte 0x07"}},
        {"    LDATA 1000, 2", {".word 1000,0x02"}},
        {"    CDATA AS WORD 1, 2, 3, 4, 5, 6, 7",
         {".word 0x0001,0x0002,0x0003,0x0004,0x0005,0x0006", ".word 0x0007"}},
        {"    CDATA AS FLOAT 1, 2, 3, 4",
         {".long 0x3f800000,0x40000000,0x40400000", ".long 0x40800000"}},
        {"    CDATA 70000, 1, 2, 3", {".long 70000,0x01,0x02", ".long 0x03"}},
        {"    CDATA AS DOUBLE 1, 2",
         {".word 0x0000,0x0000,0x0000", ".word 0x3ff0,0x0000,0x0000", ".word 0x0000,0x4000"}},
        {"    CDATA \"Ab\", 0", {".byte 65,98,0x00"}},
    };
    for (const auto& c : cases) {
        // Builds the echoed source line: the statement loses its four blanks, gets one back, and
        // follows the semicolon. Lower-casing touches the echo alone; the data for "Ab" still has
        // to be 65 and 98, the codes of the letters as typed.
        Lines expected{";" + lower_trimmed(c.statement).insert(0, " "), ";[cdata_start]"};
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        expected.push_back(";[cdata_end]");
        expected.push_back("_lblcd__1:");
        EXPECT_EQ(code({c.statement}), expected) << c.statement;
    }
}

// The echo shows just the first source line, yet all five entries share one .byte line. The Nop
// after the list shows that normal statements resume straight after the last continuation line.
TEST_F(DataTables, AContinuedListTakesItsLinesInEveryPass) {
    // Compiled as statements, the continuation lines would be refused.
    EXPECT_EQ(code({"    CDATA 1, 2,", "        3, 4,", "        5", "    Nop"}),
              (Lines{"; cdata 1, 2,", ";[cdata_start]", ".byte 0x01,0x02,0x03,0x04,0x05",
                     ";[cdata_end]", "_lblcd__1:", "; nop", "nop"}));
}

TEST_F(DataTables, RefusedListsWriteNothingAndAreReported) {
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"    CDATA AS NUMBER 1", "Unrecognised or Unsupported casting variable type"},
        {"    LDATA SIZEOF_TABLE, SIZEOF_TABLE",
         "Only One SizeOf_Table item allowed per Data Table"},
        {"    CDATA AS BIT 1", "Cannot force a Bit length for a value"},
        {"    CDATA AS FLOAT Here", "Cannot force a Float value to a labels's address"},
        {"    CDATA AS BYTE Here", "Cannot place a Label's Address in a Byte aligned Data Table"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messages({"Here:", c.statement}), Lines{error_line(2, c.message)}) << c.statement;
}

TEST_F(DataTables, EdataOnDevicesWithoutEeprom) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        prepare(device);
        stand_in_for_later_steps();
        EXPECT_FALSE(compile({"    EDATA 1, 2", "    Stop"})) << device;
        const Lines report = report_lines();
        // Searches the report instead of comparing all of it, so other lines may stand beside this
        // message.
        EXPECT_NE(std::find(report.begin(), report.end(),
                            error_line(1, "No Eeprom on this microcontroller")),
                  report.end())
            << device << ": " << ::testing::PrintToString(report);
    }
}

// Declare Eeprom_Size gives the part an EEPROM for the test. The sizes count bytes while EDATA
// stores words: 16 holds eight words, of which the two lists use five.
TEST_F(DataTables, EdataWordsGoToTheEepromSection) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Declare Eeprom_Size 16", "First EDATA 1, 2, 3",
                         "Second EDATA AS WORD 300, -1", "    Dim Where As Word",
                         "    Where = Second", "    Stop"}))
        << report_bytes();
    const Lines file = asm_file_lines();
    // Both lists end up in a single .word line in source order. The cast affects the form of its
    // own entries alone: 300 becomes 0x012c and -1 becomes 0xffff, while First keeps the short
    // form.
    EXPECT_EQ(lines_from(file, ".global __eedata", 3),
              (Lines{".global __eedata", ".section __eedata.sec, eedata",
                     ".word 0x01,0x02,0x03,0x012c,0xffff"}));
    // First fills words 0 to 2, so Second starts at 3; the name stands for a word index, not a
    // byte offset.
    EXPECT_EQ(asm_file_count("mov.w #3,w0"), 1) << "Second is the index of its first word";

    // Past 255 words the name has a high byte as well.
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Each character of the string takes a whole word, so Late lands at index 300, or 0x012C.
    // LateH is then its high byte, 1. The 301 words fit in the 512 that 1024 bytes hold.
    ASSERT_TRUE(
        compile({"    Declare Eeprom_Size 1024", "    EDATA \"" + std::string(300, 'x') + "\"",
                 "Late EDATA 5", "    Dim Where As Word", "    Where = Late", "    Where = LateH",
                 "    Stop"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count("mov.w #300,w0"), 1);
    EXPECT_EQ(asm_file_count("mov.w #1,w0"), 1);

    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Eight bytes are four words; the two lists together need five, hence an excess of 1 Word. The
    // total counts, as neither list is too long by itself.
    EXPECT_FALSE(
        compile({"    Declare Eeprom_Size 8", "    EDATA 1, 2, 3", "    EDATA 4, 5", "    Stop"}));
    const Lines report = report_lines();
    EXPECT_NE(std::find(report.begin(), report.end(),
                        "*** Edata has exceeded eeprom size capacity on this device by 1 Word ***"),
              report.end())
        << ::testing::PrintToString(report);
}

TEST_F(DataTables, CodeTablesAreWrittenWhenUsedWithTheirHeadLines) {
    prepare_installed("24FJ64GA002");
    // Tab is used by an assignment, while Ps, Full and Dbl are used just as entries of the CDATA
    // list, which must count as use as well. Nothing names Unused.
    ASSERT_TRUE(compile({"    Dim Tab As Code = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13",
                         "    Dim Full As Code = AS DWORD 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12",
                         "    Dim Unused As Code = 77", "    Dim Ps As Psv = 2",
                         "    Dim Arr[2] As Byte = 3, 4", "    Dim Addr As Word", "    Addr = Tab",
                         "    Dim Dbl As Code = AS DOUBLE 1, 2, 3",
                         "    CDATA AS WORD Ps, Full, Dbl", "    Stop"}))
        << report_bytes();
    const Lines file = asm_file_lines();
    // Code tables hold twelve entries to a line where CDATA holds six, so thirteen entries are
    // needed to see the break.
    EXPECT_EQ(lines_from(file, ".global tab", 4),
              (Lines{".global tab",
                     "tab:", ".byte 0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0a,0x0b,0x0c",
                     ".byte 0x0d"}));
    EXPECT_EQ(lines_from(file, ".global full", 4),
              (Lines{".global full", "full:",
                     ".long 0x00000001,0x00000002,0x00000003,0x00000004,0x00000005,0x00000006,"
                     "0x00000007,0x00000008,0x00000009,0x0000000a,0x0000000b,0x0000000c",
                     ";[cdata_end]"}));
    // Three doubles are twelve words: one line.
    EXPECT_EQ(lines_from(file, "dbl:", 3),
              (Lines{"dbl:",
                     ".word 0x0000,0x0000,0x0000,0x3ff0,0x0000,0x0000,0x0000,0x4000,0x0000,0x0000,"
                     "0x0000,0x4008",
                     ";[cdata_end]"}));
    // The alignment has to come directly before the .global line. Were that line missing, the
    // index of -1 would become a huge position and at() would throw, failing the test.
    EXPECT_EQ(lower_trimmed(file.at(static_cast<std::size_t>(line_index(file, ".global tab") - 1))),
              ".align 2");
    EXPECT_EQ(line_index(file, "unused:"), -1) << "a table nothing uses is left out";
    // The PSV tables first, then the arrays' data, then the CODE tables.
    const int psv = line_index(file, "ps:");
    const int arrays = line_index(file, "arr__lb1:");
    const int tab = line_index(file, "tab:");
    // Rules out -1 for the first position; the chain of less-than checks after it then proves that
    // the other three labels were found as well.
    ASSERT_GT(psv, 0);
    EXPECT_LT(psv, arrays);
    EXPECT_LT(arrays, tab);
    EXPECT_LT(tab, line_index(file, "full:"));
}

TEST_F(DataTables, CodeTableMessages) {
    const struct {
        Lines program;
        const char* message;
    } cases[] = {
        {{"    Dim T As Code = 1"}, "Code name must be more than 1 character in length"},
        {{"    Dim Tab As Code 1"}, "Expected Equals character"},
        {{"    Dim Tab As Code = AS NUMBER 1"},
         "Unrecognised or Unsupported casting variable type"},
        {{"    Dim Tab As Code = SIZEOF_TABLE, SIZEOF_TABLE"},
         "Only One SizeOf_Table item allowed per Data Table"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messages(c.program), Lines{error_line(1, c.message)}) << c.program[0];

    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    EXPECT_FALSE(compile({"Tab:", "    Dim Tab As Code = 1", "    Stop"}));
    const std::string report = report_bytes();
    EXPECT_NE(report.find("Error at Line [2]    In file [" + bas_path() +
                          "]    *** Duplicate Label Name Found ' TAB'! ***"),
              std::string::npos)
        << report;
}

// A table may hold the address of a table declared after it.
TEST_F(DataTables, CodeTablesNameLaterTables) {
    prepare_installed("24FJ64GA002");
    // Second is named by First alone, and First by the assignment, so use has to carry over from
    // one table to the next. AS WORD is needed because a label's address does not fit a byte
    // entry.
    ASSERT_TRUE(compile({"    Dim First As Code = AS WORD Second, 1", "    Dim Second As Code = 5",
                         "    Dim Addr As Word", "    Addr = First", "    Stop"}))
        << report_bytes();
    const Lines file = asm_file_lines();
    EXPECT_EQ(lines_from(file, "first:", 2), (Lines{"first:", ".word second,0x0001"}));
    EXPECT_EQ(lines_from(file, "second:", 2), (Lines{"second:", ".byte 0x05"}));
}

// Without initialised arrays the program has no array data block, code tables or not.
TEST_F(DataTables, CodeTablesAddNoEmptyArrayBlock) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Tab As Code = 1", "    Dim Addr As Word", "    Addr = Tab", "    Stop"}))
        << report_bytes();
    // The one start marker belongs to the code table; an empty array block would bring a second.
    EXPECT_EQ(asm_file_count(";[cdata_start]"), 1);
}

namespace {

// The entry rules, written apart from the compiler's: what a table entry holds in memory.
std::uint16_t word_entry(std::int64_t value) {
    // The conversion to unsigned is modular, so negative values keep their two's complement bits
    // and large ones lose the high part: -1 gives 0xFFFF, 65536 gives 0.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF);
}
std::uint32_t dword_entry(std::int64_t value) {
    // Keeps the low 32 bits: -70000 gives 0xFFFEEE90, and 4294967295 and -1 give the same entry.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}
std::uint16_t q15_entry(double value) {
    // The product is cut to float precision before rounding. 0.99999 gives about 32767.67, which
    // rounds to 32768 and is stored as 0x8000, the same bits as for -1; 0.99997 gives about
    // 32767.02 and stays 0x7FFF.
    const float product = static_cast<float>(value * 32768.0);
    // Relies on the default rounding mode. 0.0000152587890625 scales to exactly 0.5 and becomes 0,
    // while 0.0000457763671875 scales to 1.5 and becomes 2.
    const double rounded = std::nearbyint(static_cast<double>(product)); // ties to even
    // A result outside the signed 32-bit range gives 0 instead of wrapping; this also keeps the
    // conversion to an integer below defined.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return 0;
    return word_entry(static_cast<std::int64_t>(rounded));
}

std::uint32_t read_dword(const Program_run& run, std::uint32_t at) {
    std::uint32_t v = 0;
    // Goes from the highest address down because the lowest byte is stored first: bytes 70 11 01
    // 00 in hex give 0x00011170, which is 70000.
    for (int k = 3; k >= 0; --k) v = v << 8 | run.ram(at + static_cast<std::uint32_t>(k));
    return v;
}
std::uint16_t read_word(const Program_run& run, std::uint32_t at) {
    return static_cast<std::uint16_t>(run.ram(at) | run.ram(at + 1) << 8);
}

// The table at the label copied into the array, count words (or bytes) by table reads.
Lines copy_table(const std::string& label, const std::string& array, int count, bool bytes) {
    // The repeat instruction runs its successor once more than its operand says, hence count - 1;
    // a count of 0 must not be passed. Both pointers step on after each read, w0 through the table
    // and w1 through the array.
    return {"@ mov.w #tbloffset(" + label + "),w0", "@ mov.w #" + array + ",w1",
            "@ repeat #" + std::to_string(count - 1),
            std::string("@ tblrdl.") + (bytes ? "b" : "w") + " [w0++],[w1++]"};
}

} // namespace

TEST(DataTableRuns, ArrayInitialisersFillTheirArrays) {
    // The values sit on the edges of the type: 128 and -128 both have to store 0x80, and 256 has
    // to wrap to 0.
    const std::vector<std::int64_t> bytes{0, 1, 127, 128, 255, -1, -128, 256};
    const std::vector<std::int64_t> words{0, 1, 255, 256, 32767, 32768, 65535, -1, -32768, 65536};
    const std::vector<std::int64_t> dwords{0,          65535,      65536, 2147483647,
                                           2147483648, 4294967295, -1,    -70000};
    // 16777217 is 2^24 + 1, one more than float can hold exactly, so both sides have to round it
    // to 16777216.
    const std::vector<float> floats{0.0f, 1.5f, -0.1f, 100000.0f, 16777217.0f};
    // These lists repeat the vectors above in source form; a change to one needs the same change
    // in the other, in the same order.
    const Program_run run({
        "    Dim Bt[8] As Byte = 0, 1, 127, 128, 255, -1, -128, 256",
        "    Dim Sw[10] As SWord = 0, 1, 255, 256, 32767, 32768, 65535, -1, -32768, 65536",
        "    Dim Dw[8] As SDword = 0, 65535, 65536, 2147483647, 2147483648, 4294967295, -1,",
        "        -70000",
        "    Dim Fl[5] As Float = 0, 1.5, -0.1, 100000, 16777217",
        "    Dim Mixed[4] As Word = \"AB\", 2 * 300, $10",
    });
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(run.ram(run.address("Bt") + static_cast<std::uint32_t>(i)),
                  word_entry(bytes[i]) & 0xFF)
            << bytes[i];
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(read_word(run, run.address("Sw") + 2 * static_cast<std::uint32_t>(i)),
                  word_entry(words[i]))
            << words[i];
    for (std::size_t i = 0; i < dwords.size(); ++i)
        EXPECT_EQ(read_dword(run, run.address("Dw") + 4 * static_cast<std::uint32_t>(i)),
                  dword_entry(dwords[i]))
            << dwords[i];
    // Compares bit patterns, so a float that is off by its last bit fails.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(read_dword(run, run.address("Fl") + 4 * static_cast<std::uint32_t>(i)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    // A string spreads over the elements, one character to each, so "AB" fills two words; the
    // product is worked out to 600 and $10 is hexadecimal 16.
    const std::vector<std::uint16_t> mixed{65, 66, 600, 16};
    for (std::size_t i = 0; i < mixed.size(); ++i)
        EXPECT_EQ(read_word(run, run.address("Mixed") + 2 * static_cast<std::uint32_t>(i)),
                  mixed[i]);
}

TEST(DataTableRuns, TablesReadBackAsWritten) {
    const std::vector<std::int64_t> words{0,     1,     127,   128,   255, 256,
                                          32767, 32768, 65535, 65536, -1,  -32768};
    const std::vector<std::int64_t> bytes{0, 1, 127, 128, 255, -1, -128, 65};
    const std::vector<std::int64_t> dwords{65535,      65536,      2147483647,
                                           2147483648, 4294967295, -70000};
    // Chosen for the rounding in q15_entry: ordinary halves, two values just below 1 that part
    // ways, the negative limit, and exact ties at 0.5, 1.5 and -1.5.
    const std::vector<double> q15{0.5,
                                  -0.5,
                                  0.99997,
                                  0.99999,
                                  -1,
                                  0.0000152587890625,
                                  0.0000457763671875,
                                  -0.0000457763671875};
    const std::vector<float> floats{1.5f, -0.1f, 16777217.0f};
    const std::vector<double> doubles{1.5, -0.1};

    // Each array is sized for the raw words of its table: floats go into Dwords and the two
    // doubles into eight Words, so that no conversion alters the bits. The Goto takes the flow
    // past the labels and tables to the copies at Start.
    Lines program{"    Dim Gw[12] As Word",
                  "    Dim Gb[8] As Byte",
                  "    Dim Gd[6] As Dword",
                  "    Dim Gq[8] As Word",
                  "    Dim Gf[3] As Dword",
                  "    Dim Gdd[8] As Word",
                  "    Dim Gc[6] As Word",
                  "    Dim Addr As Word",
                  "    Goto Start",
                  "Tw:",
                  "    CDATA AS WORD 0, 1, 127, 128, 255, 256,",
                  "        32767, 32768, 65535, 65536, -1, -32768",
                  "Tb:",
                  "    CDATA 0, 1, 127, 128, 255, -1, -128, \"A\"",
                  "Td:",
                  "    CDATA AS DWORD 65535, 65536, 2147483647, 2147483648, 4294967295, -70000",
                  "Tq:",
                  "    CDATA AS Q1_15 0.5, -0.5, 0.99997, 0.99999, -1, 0.0000152587890625,",
                  "        0.0000457763671875, -0.0000457763671875",
                  "Tf:",
                  "    LDATA AS FLOAT 1.5, -0.1, 16777217",
                  "Tdd:",
                  "    CDATA AS DOUBLE 1.5, -0.1",
                  "    Dim Ct As Code = 1, 300, 70000",
                  "Start:",
                  "    Addr = Ct"};
    // Counts are in words except for the byte table, so six dwords need 12 and three floats need
    // 6. The last copy gets its address at run time from Addr, which the program sets just before;
    // that assignment is also the use that gets Ct written. Its repeat #5 moves six words, three
    // dwords.
    for (const Lines& copy :
         {copy_table("Tw", "Gw", 12, false), copy_table("Tb", "Gb", 8, true),
          copy_table("Td", "Gd", 12, false), copy_table("Tq", "Gq", 8, false),
          copy_table("Tf", "Gf", 6, false), copy_table("Tdd", "Gdd", 8, false),
          Lines{"@ mov.w Addr,w0", "@ mov.w #Gc,w1", "@ repeat #5", "@ tblrdl.w [w0++],[w1++]"}})
        program.insert(program.end(), copy.begin(), copy.end());
    const Program_run run(program);
    ASSERT_TRUE(run.ok());

    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(read_word(run, run.address("Gw") + 2 * static_cast<std::uint32_t>(i)),
                  word_entry(words[i]))
            << words[i];
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(run.ram(run.address("Gb") + static_cast<std::uint32_t>(i)),
                  word_entry(bytes[i]) & 0xFF)
            << bytes[i];
    for (std::size_t i = 0; i < dwords.size(); ++i)
        EXPECT_EQ(read_dword(run, run.address("Gd") + 4 * static_cast<std::uint32_t>(i)),
                  dword_entry(dwords[i]))
            << dwords[i];
    // The step is two bytes, as a Q1_15 entry takes one word.
    for (std::size_t i = 0; i < q15.size(); ++i)
        EXPECT_EQ(read_word(run, run.address("Gq") + 2 * static_cast<std::uint32_t>(i)),
                  q15_entry(q15[i]))
            << q15[i];
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(read_dword(run, run.address("Gf") + 4 * static_cast<std::uint32_t>(i)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    // A double takes eight bytes with its lowest word first, so word k has to hold bits 16k to 16k
    // + 15.
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(doubles[i]);
        for (std::uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(
                read_word(run, run.address("Gdd") + 8 * static_cast<std::uint32_t>(i) + 2 * k),
                static_cast<std::uint16_t>(bits >> (16 * k)))
                << doubles[i] << " word " << k;
    }
    // A code table without cast is as wide as its widest item: here 32 bits.
    const std::vector<std::uint32_t> code_table{1, 300, 70000};
    // 70000 does not fit 16 bits, so 1 and 300 take four bytes as well; with narrower entries the
    // later ones would be read from the wrong place.
    for (std::size_t i = 0; i < code_table.size(); ++i)
        EXPECT_EQ(read_dword(run, run.address("Gc") + 4 * static_cast<std::uint32_t>(i)),
                  code_table[i]);
}
