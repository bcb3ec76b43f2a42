// LOOKUP and LOOKUPL in whole programs on the simulator: every read of a table against the
// list it was written from, a miss leaving its destination as it was.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds small BASIC programs as lines of text, compiles and runs them on the simulator through
// Program_run, then reads the variables back by name or by address. Destinations that may meet a
// miss are first loaded with a known pattern, so a read that stores nothing can be told from one
// that stores a wrong value. Each run is asserted with ok() before its memory is looked at,
// because the values mean nothing after a failed build or run. All tests but the 1024-value one
// repeat the same program on the three devices.
const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// The values of a table of n entries, none of them the destinations' starting value.
std::vector<std::uint32_t> table_values(std::size_t n, std::uint32_t modulus) {
    // The odd multipliers share no factor with a modulus of 256 or 65536, so values don't repeat
    // within the short tables and a read of the wrong entry shows up as a wrong value. Modulus 256
    // gives 11, 48, 85, 122; modulus 65536 gives 11, 40020, 14493, 54502, where the third is 80029
    // less 65536.
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < n; ++i)
        values.push_back(
            static_cast<std::uint32_t>((i * (modulus > 256 ? 40009 : 37) + 11) % modulus));
    return values;
}

// The separator goes in front of each value but the first, so {11, 48} becomes [11, 48] with no
// trailing comma, which the compiler would refuse.
std::string list_of(const std::vector<std::uint32_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// One read: the index variable, its value, and the destination's expected value.
struct Read {
    std::string index;    // IB, IW, ID or a constant
    // Serves the failure message alone; reads with a constant index leave it at 0.
    std::uint32_t value;  // of the index variable
    std::string dest;     // R<n>
    std::uint32_t expect; // the table's value, or the starting value for a miss
};

// Lies above 255, so no entry of a byte table can equal it.
constexpr std::uint32_t start_word = 0xA5A5;

// Reads of tables of every size by byte, word and dword indexes and constants, into words;
// hits at the first, middle and last entries, misses at the count and beyond.
TEST(LookupRuns, EveryEntryOfEverySizeAndTheMisses) {
    for (const bool long_form : {false, true}) {
        SCOPED_TRACE(long_form ? "LOOKUPL" : "LOOKUP");
        // Declarations and reads are gathered apart, since the destinations to declare are known
        // only once all the reads have been generated.
        Lines program = {"    Dim IB As Byte", "    Dim IW As Word", "    Dim ID As Dword"};
        Lines body;
        std::vector<Read> reads;
        for (const std::size_t n : {1u, 2u, 3u, 4u, 7u}) {
            const auto values = table_values(n, long_form ? 65536 : 256);
            const std::string list = list_of(values);
            // The expected result for an index: the entry on a hit, the starting value from n
            // upwards. The parameter is 64 bits wide so that 65536 + mid is not cut down to a hit.
            const auto at = [&](std::uint64_t i) { return i < n ? values[i] : start_word; };
            struct Index_case {
                const char* index;
                std::uint64_t value;
            };
            // For n = 7 this is entry 3; for n = 1 it is entry 0, the first and last at once.
            const std::uint64_t mid = n / 2;
            // The large values have low parts that would be hits if the index were cut short: 256
            // has a low byte of 0, 65536 and 0x80000000 have a low word of 0, and 65536 + mid has
            // a low word of mid. They pass only if the index is compared with the count at its
            // full width.
            const Index_case cases[] = {
                {"IB", 0},     {"IB", mid},         {"IB", n - 1},     {"IB", n},     {"IB", 255},
                {"IW", n - 1}, {"IW", n},           {"IW", 256},       {"IW", 65535}, {"ID", mid},
                {"ID", 65536}, {"ID", 65536 + mid}, {"ID", 0x80000000}};
            for (const Index_case& c : cases) {
                // Named by its position in reads before the entry is added. Thirteen variable and
                // two constant indexes for each of five sizes give R0 to R74.
                const std::string dest = "R" + std::to_string(reads.size());
                reads.push_back({c.index, static_cast<std::uint32_t>(c.value), dest,
                                 c.value <= 0xFFFFFFFF ? at(c.value) : start_word});
                body.push_back("    " + std::string(c.index) + " = " + std::to_string(c.value));
                body.push_back("    " + dest + " = " + (long_form ? "LookUpL " : "LookUp ") +
                               c.index + ", " + list);
            }
            // Constant indexes: the last entry and one past it.
            for (const std::uint64_t k : {std::uint64_t{n - 1}, std::uint64_t{n}}) {
                const std::string dest = "R" + std::to_string(reads.size());
                // At k = n the expected value is start_word: a constant index equal to the count
                // is a miss as well.
                reads.push_back({std::to_string(k), 0, dest, at(k)});
                body.push_back("    " + dest + " = " + (long_form ? "LookUpL " : "LookUp ") +
                               std::to_string(k) + ", " + list);
            }
        }
        // The final order is index declarations, destination declarations, starting values, reads,
        // Stop. The starting values must come before the reads, or a miss would leave nothing
        // recognisable behind.
        for (const Read& r : reads) {
            program.push_back("    Dim " + r.dest + " As Word");
        }
        for (const Read& r : reads)
            program.push_back("    " + r.dest + " = " + std::to_string(start_word));
        program.insert(program.end(), body.begin(), body.end());
        program.push_back("    Stop");
        for (const char* device : devices) {
            SCOPED_TRACE(device);
            const Program_run run(program, device);
            ASSERT_TRUE(run.ok());
            for (const Read& r : reads)
                EXPECT_EQ(run.word(r.dest), r.expect) << r.index << " = " << r.value;
        }
    }
}

// The value stored into every kind of destination, and a miss leaving each as it was.
TEST(LookupRuns, EveryDestinationKind) {
    // The statements after I = 2 hit the third of four entries; those after I = 4 use the first
    // index past the end and must change nothing. 201 and 40001 are odd, so the bit destinations,
    // which start at 0, turn to 1. In the misses MT starts at 1 and its table holds only even
    // values, so a store of any entry would clear it.
    const Lines program = {
        "    Dim I As Byte",
        "    Dim DB As Byte",
        "    Dim DW As Word",
        "    Dim DD As Dword",
        "    Dim DT As Bit",
        "    Dim FB As Byte Far",
        "    Dim FW As Word Far",
        "    Dim FD As Dword Far",
        "    Dim MB As Byte",
        "    Dim MW As Word",
        "    Dim MD As Dword",
        "    Dim MT As Bit",
        "    Dim MF As Byte Far",
        "    Dim LkLB As Byte",
        "    Dim LkLW As Word",
        "    Dim LkLD As Dword",
        "    Dim LkLT As Bit",
        "    Dim LkLF As Byte Far",
        "    Dim RDT As Word",
        "    Dim RLT As Word",
        "    Dim RMT As Word",
        "    Dim RW0 As Word",
        "    DB = 0xA5 : DW = 0xA5A5 : DD = 0xA5A5A5A5 : DT = 0 : FB = 0",
        "    FW = 0xA5A5 : FD = 0xA5A5A5A5",
        "    MB = 0xA5 : MW = 0xA5A5 : MD = 0xA5A5A5A5 : MT = 1 : MF = 0xFF",
        "    LkLB = 0xA5 : LkLW = 0xA5A5 : LkLD = 0xA5A5A5A5 : LkLT = 0 : LkLF = 0",
        "    I = 2",
        "    DB = LookUp I, [10, 20, 201, 40]",
        "    DW = LookUp I, [10, 20, 201, 40]",
        "    DD = LookUp I, [10, 20, 201, 40]",
        "    DT = LookUp I, [10, 20, 201, 40]",
        "    FB.6 = LookUp I, [10, 20, 201, 40]",
        "    FW = LookUp I, [10, 20, 201, 40]",
        "    FD = LookUp I, [10, 20, 201, 40]",
        "    LkLB = LookUpL I, [10, 20, 40001, 40]",
        "    LkLW = LookUpL I, [10, 20, 40001, 40]",
        "    LkLD = LookUpL I, [10, 20, 40001, 40]",
        "    LkLT = LookUpL I, [10, 20, 40001, 40]",
        "    LkLF.6 = LookUpL I, [10, 20, 40001, 40]",
        "    WREG0 = LookUp I, [10, 20, 201, 40]",
        "    RW0 = WREG0",
        "    I = 4",
        "    MB = LookUp I, [10, 20, 201, 40]",
        "    MW = LookUp I, [10, 20, 201, 40]",
        "    MD = LookUpL I, [10, 20, 201, 40]",
        "    MT = LookUp I, [10, 20, 200, 40]",
        "    MF.6 = LookUp I, [10, 20, 200, 40]",
        "    MF.2 = LookUpL I, [10, 20, 200, 40]",
        "    RDT = DT : RLT = LkLT : RMT = MT",
        "    Stop",
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        // The expected values below are those after the hit with I = 2.
        EXPECT_EQ(run.byte("DB"), 201u);
        EXPECT_EQ(run.word("DW"), 201u);
        // The variable started as 0xA5A5A5A5, so this also shows that the upper word is cleared
        // and not just the lower one written.
        EXPECT_EQ(run.dword("DD"), 201u);
        // FB starts at 0 and bit 6 receives the low bit of 201, which gives 0x40 and leaves the
        // other bits alone.
        EXPECT_EQ(run.byte("FB"), 0x40u) << "bit 6 of a far byte";
        EXPECT_EQ(run.word("FW"), 201u);
        EXPECT_EQ(run.dword("FD"), 201u);
        // A byte destination keeps the low byte of the entry: 40001 is 0x9C41, so 0x41 is stored.
        EXPECT_EQ(run.byte("LkLB"), 40001u & 0xFF);
        EXPECT_EQ(run.word("LkLW"), 40001u);
        EXPECT_EQ(run.dword("LkLD"), 40001u);
        EXPECT_EQ(run.byte("LkLF"), 0x40u);
        // WREG0 was copied to RW0 in the very next statement, before later code could reuse the
        // register. Only the low byte is compared.
        EXPECT_EQ(run.word("RW0") & 0xFF, 201u);
        // From here to MF, the destinations of the misses with I = 4 are compared with their
        // starting values.
        EXPECT_EQ(run.byte("MB"), 0xA5u);
        EXPECT_EQ(run.word("MW"), 0xA5A5u);
        EXPECT_EQ(run.dword("MD"), 0xA5A5A5A5u);
        EXPECT_EQ(run.byte("MF"), 0xFFu) << "a miss leaves a far bit as it was";
        // The bits were copied into words at the end of the program so that they can be read with
        // word().
        EXPECT_EQ(run.word("RDT"), 1u);
        EXPECT_EQ(run.word("RLT"), 1u);
        EXPECT_EQ(run.word("RMT"), 1u);
    }
}

} // namespace

namespace {

// LOOKUPL's entries of every kind, the variables read as they stand when the statement runs.
TEST(LookupRuns, LongTableEntriesOfEveryKind) {
    // VN is not in the list. It is declared next to VB and kept nonzero, so if it follows VB in
    // memory, reading VB as a word would give 0xEE07 and not 7.
    const std::string list =
        "[65535, -1, VB, VW, VD, VT, Lab, 69999 + 1, \"AB\", 300 - 1, VT2, FW]";
    // Twelve items make thirteen entries, because "AB" supplies one for each character.
    const std::uint32_t count = 13;
    Lines program = {"    Dim I As Byte",  "    Dim VB As Byte",     "    Dim VN As Byte",
                     "    Dim VW As Word", "    Dim VD As Dword",    "    Dim VT As Bit",
                     "    Dim VT2 As Bit", "    Dim FW As Word Far", "    Dim LabAt As Word"};
    // Two rounds of 14 reads, the thirteen entries and one miss, need R0 to R27.
    for (std::uint32_t k = 0; k < 2 * (count + 1); ++k)
        program.push_back("    Dim R" + std::to_string(k) + " As Word");
    program.insert(program.end(), {"    VB = 7 : VN = 0xEE : VW = 1000 : VD = 0x12345678",
                                   "    VT = 1 : VT2 = 0 : FW = 0xBEEF"});
    // Appends one round of reads into R(first) onwards. The bound is inclusive, so the last read
    // uses index 13, just past the table, and keeps its 0xA5A5.
    const auto reads = [&](std::uint32_t first) {
        for (std::uint32_t i = 0; i <= count; ++i) {
            const std::string r = "R" + std::to_string(first + i);
            program.push_back("    " + r + " = 0xA5A5 : I = " + std::to_string(i));
            program.push_back("    " + r + " = LookUpL I, " + list);
        }
    };
    reads(0);
    // All the variables get new values between the rounds. The second round sees them only if an
    // entry refers to the variable and is not a copy of what it held earlier.
    program.insert(program.end(), {"    VB = 200 : VN = 0x11 : VW = 40000 : VD = 0xFFFF0001",
                                   "    VT = 0 : VT2 = 1 : FW = 3"});
    reads(count + 1);
    program.insert(program.end(), {"    LabAt = 0", "Lab:", "    Stop"});
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        // An entry delivers 16 bits, so only the low word of the label's address can be expected.
        const std::uint32_t lab = run.address("lab") & 0xFFFF;
        // In table order: -1 reads as 65535, VD gives its low word 0x5678, 69999 + 1 is 70000 and
        // loses 65536 to become 4464, and the characters A and B give 65 and 66. The final value
        // is the miss.
        const std::uint32_t before[] = {65535, 65535, 7,  1000, 0x5678, 1,      lab,
                                        4464,  65,    66, 299,  0,      0xBEEF, 0xA5A5};
        // The constants, characters and label stay the same; only the variables' entries differ,
        // with 0xFFFF0001 again reduced to its low word.
        const std::uint32_t after[] = {65535, 65535, 200, 40000, 0x0001, 0, lab,
                                       4464,  65,    66,  299,   1,      3, 0xA5A5};
        for (std::uint32_t i = 0; i <= count; ++i) {
            EXPECT_EQ(run.word("R" + std::to_string(i)), before[i]) << "entry " << i;
            EXPECT_EQ(run.word("R" + std::to_string(count + 1 + i)), after[i])
                << "entry " << i << " changed";
        }
    }
}

// Tables of 1024 values over continuation lines: the first, a middle and the last entry.
TEST(LookupRuns, ATableOf1024Values) {
    for (const bool long_form : {false, true}) {
        SCOPED_TRACE(long_form ? "LOOKUPL" : "LOOKUP");
        // The largest product, 1023 * 40009, is about 41 million and fits in 32 bits, so nothing
        // wraps before the remainder is taken.
        const auto value = [&](std::uint32_t i) {
            return long_form ? (i * 40009 + 11) % 65536 : (i * 37 + 11) % 256;
        };
        Lines program = {"    Dim IW As Word", "    Dim R0 As Word", "    Dim R1 As Word",
                         "    Dim R2 As Word", "    Dim R3 As Word"};
        // Writes the index assignment, then one LOOKUP spread over eleven source lines: ten of 100
        // values and a last one of 24.
        const auto statement = [&](const std::string& dest, std::uint32_t index) {
            program.push_back("    IW = " + std::to_string(index));
            std::string text = "    " + dest + (long_form ? " = LookUpL IW, [" : " = LookUp IW, [");
            for (std::uint32_t i = 0; i < 1024; ++i) {
                text += std::to_string(value(i));
                // Leaves before the comma is added, so that the bracket closes directly after the
                // last value.
                if (i == 1023) break;
                text += ", ";
                // True after the values 99, 199 and so on up to 999; the text so far is ended with
                // the continuation mark and a new line begun.
                if (i % 100 == 99) {
                    program.push_back(text + "_");
                    text = "        ";
                }
            }
            program.push_back(text + "]");
        };
        statement("R0", 0);
        statement("R1", 517);
        statement("R2", 1023);
        // Only R3 needs a starting value, as index 1024 is the one miss.
        program.push_back("    R3 = 0xA5A5");
        statement("R3", 1024);
        program.push_back("    Stop");
        const Program_run run(program, "24FJ64GA002");
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.word("R0"), value(0));
        EXPECT_EQ(run.word("R1"), value(517));
        EXPECT_EQ(run.word("R2"), value(1023));
        EXPECT_EQ(run.word("R3"), 0xA5A5u);
    }
}

} // namespace

namespace {

// Every index kind: bits, expressions (a dword one at its full width, a signed one), array
// elements, a built-in function and a procedure's result.
TEST(LookupRuns, EveryIndexKind) {
    const std::string list = "[10, 20, 30, 40, 50]";
    // X is reloaded before each read and then copied to its own element of R, so a miss is
    // recorded as 0xA5A5 and can't show the previous result.
    const Lines program = {
        "    Dim I As Byte",
        "    Dim IW As Word",
        "    Dim ID As Dword",
        "    Dim T0 As Bit",
        "    Dim T1 As Bit",
        "    Dim AB[3] As Byte",
        "    Dim AW[3] As Word",
        "    Dim AD[3] As Dword",
        "    Dim R[16] As Word",
        "    Dim X As Word",
        "Proc Three(), Word",
        "    Result = 3",
        "EndProc",
        "    I = 1 : IW = 65535 : ID = 65536 : T0 = 0 : T1 = 1",
        "    AB[1] = 2 : AW[2] = 4 : AD[0] = 65539 : AD[1] = 3",
        "    X = 0xA5A5 : X = LookUp T0, " + list + " : R[0] = X",
        "    X = 0xA5A5 : X = LookUpL T1, " + list + " : R[1] = X",
        "    X = 0xA5A5 : X = LookUp I + 2, " + list + " : R[2] = X",
        "    X = 0xA5A5 : X = LookUp IW + 2, " + list + " : R[3] = X",
        "    X = 0xA5A5 : X = LookUpL ID + 1, " + list + " : R[4] = X",
        "    X = 0xA5A5 : X = LookUp ID - 65536, " + list + " : R[5] = X",
        "    X = 0xA5A5 : X = LookUp -IW, " + list + " : R[6] = X",
        "    X = 0xA5A5 : X = LookUp AB[1], " + list + " : R[7] = X",
        "    X = 0xA5A5 : X = LookUpL AW[2], " + list + " : R[8] = X",
        "    X = 0xA5A5 : X = LookUp AD[0], " + list + " : R[9] = X",
        "    X = 0xA5A5 : X = LookUpL AD[1], " + list + " : R[10] = X",
        "    X = 0xA5A5 : X = LookUp ISQR 9, " + list + " : R[11] = X",
        "    X = 0xA5A5 : X = LookUpL Three(), " + list + " : R[12] = X",
        "    X = 0xA5A5 : X = LookUp I * 256, " + list + " : R[13] = X",
        "    Stop",
    };
    // IW + 2 is 65537, which wraps to 1 in 16 bits and gives 20; -IW likewise becomes 1. ID + 1 is
    // also 65537 but stays a dword, so it misses. AD[0] is 65539, whose low word 3 would be a hit,
    // and I * 256 is 256, whose low byte 0 would be one; both must miss.
    const std::uint32_t expected[] = {10, 20, 40,     20, 0xA5A5, 10, 20,
                                      30, 50, 0xA5A5, 40, 40,     40, 0xA5A5};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        // The elements are reached by address: element k is two bytes, low byte first, at r + 2 *
        // k.
        const std::uint32_t r = run.address("R");
        for (std::size_t k = 0; k < std::size(expected); ++k)
            EXPECT_EQ(run.ram(r + 2 * k) | run.ram(r + 2 * k + 1) << 8, expected[k]) << "R" << k;
    }
}

} // namespace

namespace {

// An array element as the destination: a hit stores into it, a miss leaves it as it was,
// whatever its index (an expression index is kept on the stack meanwhile).
TEST(LookupRuns, ArrayElementDestinations) {
    const std::string list = "[10, 20, 30]";
    // Hits and misses alternate within each array, so a store to a neighbouring element shows too.
    // With K = 1, EB[K + 2] is EB[3] and EW[K - 1] is EW[0]. The negated reads check that a miss
    // skips the whole assignment and doesn't store a negated leftover.
    const Lines program = {
        "    Dim I As Byte",
        "    Dim K As Byte",
        "    Dim EB[4] As Byte",
        "    Dim EW[4] As Word",
        "    Dim DQ[4] As Dword",
        "    EB[0] = 0xA5 : EB[1] = 0xA5 : EB[2] = 0xA5 : EB[3] = 0xA5",
        "    EW[0] = 0xA5A5 : EW[1] = 0xA5A5 : EW[2] = 0xA5A5 : EW[3] = 0xA5A5",
        "    DQ[0] = 0xA5A5A5A5 : DQ[1] = 0xA5A5A5A5",
        "    K = 1",
        "    I = 1 : EB[0] = LookUp I, " + list,
        "    I = 3 : EB[1] = LookUp I, " + list,
        "    I = 2 : EB[K + 1] = LookUpL I, " + list,
        "    I = 7 : EB[K + 2] = LookUpL I, " + list,
        "    I = 0 : EW[K] = LookUp I, " + list,
        "    I = 3 : EW[K - 1] = LookUpL I, " + list,
        "    I = 2 : EW[2] = -LookUpL I, " + list,
        "    I = 5 : EW[3] = -LookUp I, " + list,
        "    I = 2 : DQ[0] = LookUpL I, " + list,
        "    I = 3 : DQ[K] = LookUp I, " + list,
        "    Stop",
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        const std::uint32_t eb = run.address("EB");
        const std::uint32_t ew = run.address("EW");
        const std::uint32_t ed = run.address("DQ");
        // Joins two bytes of simulator memory, the low byte at the lower address.
        const auto word_at = [&](std::uint32_t a) { return run.ram(a) | run.ram(a + 1) << 8; };
        EXPECT_EQ(run.ram(eb), 20);
        EXPECT_EQ(run.ram(eb + 1), 0xA5);
        EXPECT_EQ(run.ram(eb + 2), 30);
        EXPECT_EQ(run.ram(eb + 3), 0xA5);
        EXPECT_EQ(word_at(ew + 2), 10);
        EXPECT_EQ(word_at(ew), 0xA5A5);
        // -30 as an unsigned word, 65506.
        EXPECT_EQ(word_at(ew + 4), 65536 - 30);
        EXPECT_EQ(word_at(ew + 6), 0xA5A5);
        EXPECT_EQ(word_at(ed), 30);
        // The upper word of DQ[0] started as 0xA5A5 and must be cleared by the store of 30.
        EXPECT_EQ(word_at(ed + 2), 0);
        // DQ[1] starts four bytes on; both of its words must survive the miss.
        EXPECT_EQ(word_at(ed + 4), 0xA5A5);
        EXPECT_EQ(word_at(ed + 6), 0xA5A5);
    }
}

} // namespace
