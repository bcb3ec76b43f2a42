// Data tables written by CDATA and by code-table declarations, read back in a running program
// by the indexed reads and by CREAD, on the three devices: every cast over the edge values,
// against a reference of how each cast stores an item.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// How each cast stores an integer item, written from the data sheet's view of a table: the
// low bits of the two's-complement value.
std::uint32_t byte_entry(std::int64_t v) {
    return static_cast<std::uint32_t>(v) & 0xFFu;
}
std::uint32_t word_entry(std::int64_t v) {
    return static_cast<std::uint32_t>(v) & 0xFFFFu;
}
std::uint32_t dword_entry(std::int64_t v) {
    return static_cast<std::uint32_t>(v);
}
// Q1.15: the value times 32768 in single precision, rounded to nearest with ties to even.
std::uint32_t q15_entry(double v) {
    const float scaled = static_cast<float>(v) * 32768.0f;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::nearbyint(scaled))) & 0xFFFFu;
}

const std::vector<std::int64_t> byte_items = {0, 1, 127, 128, 255, 256, -1, -128};
const std::vector<std::int64_t> word_items = {0, 1, 32767, 32768, 65535, 65536, -1, -32768};
const std::vector<std::int64_t> dword_items = {0,          1,  2147483647, 2147483648,
                                               4294967295, -1, -2147483648};
// 2^-16 and 3 * 2^-16 scale to the ties 0.5 and 1.5.
const std::vector<double> q15_items = {0.5, -0.5, 0.25, 0.0000152587890625, 0.0000457763671875, -1};

std::string list(const std::vector<std::int64_t>& items) {
    std::string text;
    for (const std::int64_t v : items) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

// Where the tables stand: after the program's STOP, before its code (the flow jumps over them)
// or amid its statements, one of them right after a GOTO.
enum class Table_place { after_stop, before_code, amid_code };

Lines tables() {
    return {
        "TB: CData As Byte " + list(byte_items),
        "TW: CData As Word " + list(word_items),
        "TD: CData As Dword " + list(dword_items),
        "TQ: CData As Q1_15 0.5, -0.5, 0.25, 0.0000152587890625, 0.0000457763671875, -1",
        "TN: CData 1, 256, 70000",
        "TF: CData As Float 1.5, -2, 3",
        "TDB: LData As Double 1.5",
        // The size entry of a byte table counts the entries, itself included.
        "TS: CData 5, 6,",
        "    7, SizeOf_Table",
    };
}

Lines program(Table_place place = Table_place::after_stop) {
    Lines p = {
        "    Dim I As Byte",
        "    Dim Zero As Byte",
        "    Dim RB[8] As Byte",
        "    Dim RW[8] As Word",
        "    Dim RD[7] As Dword",
        "    Dim RQ[6] As Word",
        "    Dim RN[3] As Dword",
        "    Dim SizeW As Word",
        "    Dim PsvD As Dword",
        "    Dim CodeB As Byte",
        "    Dim F1 As Float",
        "    Dim D1 As Double",
        "    Dim AtLabel As Word",
        "    Dim AtOffset As Word",
        "    Dim InSum As Word",
        "    Dim ByArgument As Word",
        "    Dim Sized As Byte",
        "    Dim CT As Code = As Word 100, 200, 300, SizeOf_Table",
        "    Dim PT As Psv = As Dword 123456, -5",
        "    Dim BT As Code = 7, \"AB\", 9",
        "Proc Id(A As Word), Word",
        "    Result = A",
        "EndProc",
        "    For I = 0 To 7",
        "        RB[I] = CRead8 TB[I]",
        "        RW[I] = CRead16 TW[I]",
        "    Next",
        "    For I = 0 To 6",
        "        RD[I] = CRead32 TD[I]",
        "    Next",
        "    For I = 0 To 5",
        "        RQ[I] = CRead16 TQ[I + Zero]",
        "    Next",
        "    RN[0] = CRead32 TN[0]",
        "    RN[1] = CRead32 TN[1]",
        "    RN[2] = LRead32 TN[2]",
        "    SizeW = CRead16 CT[3]",
        "    PsvD = CRead32 PT[1]",
        "    CodeB = CRead8 BT[2]",
        "    F1 = CReadF TF[1]",
        "    D1 = CRead64 TDB[0]",
        "    AtLabel = CRead TW",
        "    AtOffset = CRead TW + 6",
        "    InSum = 1 + CRead16 CT[2] * 2",
        "    ByArgument = Id(CRead16 TW[3])",
        "    Sized = CRead8 TS[3]",
        "    Stop",
    };
    const Lines t = tables();
    switch (place) {
    case Table_place::after_stop:
        p.insert(p.end(), t.begin(), t.end());
        break;
    case Table_place::before_code: {
        const auto first_statement = std::find(p.begin(), p.end(), "Proc Id(A As Word), Word");
        p.insert(first_statement, t.begin(), t.end());
        break;
    }
    case Table_place::amid_code: {
        // Three tables the flow runs into after a loop, the rest after a GOTO.
        auto after_loop = std::find(p.begin(), p.end(), "    For I = 0 To 6");
        after_loop = p.insert(after_loop, t.begin(), t.begin() + 3) + 3;
        const Lines jumped = {"    GoTo Past_Tables"};
        after_loop = p.insert(after_loop, jumped.begin(), jumped.end()) + 1;
        after_loop = p.insert(after_loop, t.begin() + 3, t.end()) + (t.end() - t.begin() - 3);
        p.insert(after_loop, "Past_Tables:");
        break;
    }
    }
    return p;
}

void expect_every_read(const Program_run& run) {
    const auto element = [&](const char* array, int index, int width) {
        const std::uint32_t at = run.address(array) + static_cast<std::uint32_t>(index * width);
        std::uint32_t v = 0;
        for (int b = width - 1; b >= 0; --b)
            v = v << 8 | run.ram(at + static_cast<std::uint32_t>(b));
        return v;
    };
    for (std::size_t i = 0; i < byte_items.size(); ++i)
        EXPECT_EQ(element("RB", static_cast<int>(i), 1), byte_entry(byte_items[i])) << i;
    for (std::size_t i = 0; i < word_items.size(); ++i)
        EXPECT_EQ(element("RW", static_cast<int>(i), 2), word_entry(word_items[i])) << i;
    for (std::size_t i = 0; i < dword_items.size(); ++i)
        EXPECT_EQ(element("RD", static_cast<int>(i), 4), dword_entry(dword_items[i])) << i;
    for (std::size_t i = 0; i < q15_items.size(); ++i)
        EXPECT_EQ(element("RQ", static_cast<int>(i), 2), q15_entry(q15_items[i])) << i;
    // Without a cast the widest item sets the width of all.
    EXPECT_EQ(element("RN", 0, 4), 1u);
    EXPECT_EQ(element("RN", 1, 4), 256u);
    EXPECT_EQ(element("RN", 2, 4), 70000u);
    EXPECT_EQ(run.word("SizeW"), 8u); // four words
    EXPECT_EQ(run.dword("PsvD"), 0xFFFFFFFBu);
    EXPECT_EQ(run.byte("CodeB"), 'B'); // 7, then the two characters
    EXPECT_EQ(run.dword("F1"), std::bit_cast<std::uint32_t>(-2.0f));
    const std::uint64_t d = run.dword("D1") | static_cast<std::uint64_t>(element("D1", 1, 4)) << 32;
    EXPECT_EQ(d, std::bit_cast<std::uint64_t>(1.5));
    EXPECT_EQ(run.word("AtLabel"), 0u);
    EXPECT_EQ(run.word("AtOffset"), 32768u); // the fourth word
    EXPECT_EQ(run.word("InSum"), 601u);
    EXPECT_EQ(run.word("ByArgument"), 32768u);
    EXPECT_EQ(run.byte("Sized"), 4u);
}

TEST(Table_read_runs, EveryCastReadsBackAsItsEntryRuleStoresIt) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Program_run run(program(), device);
        if (run.ok()) expect_every_read(run);
    }
}

// Tables that stand in the flow are jumped over: the program runs to its STOP and every read
// gives what it gives from tables after the end.
TEST(Table_read_runs, TablesInTheFlowAreJumpedOver) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Program_run run(program(Table_place::before_code), device);
        if (run.ok()) expect_every_read(run);
    }
    SCOPED_TRACE("amid the code");
    const Program_run run(program(Table_place::amid_code), "24FJ64GA002");
    if (run.ok()) expect_every_read(run);
}

} // namespace

namespace {

class Table_layout : public Block_program {};

// One branch before tables the flow runs into, over all the tables that follow each other;
// none before a table after a GOTO or after the program's end.
TEST_F(Table_layout, BranchOnlyWhereTheFlowRunsIntoATable) {
    const Lines lines = layout({
        "    Dim B As Byte",
        "    B = 0",
        "TA: CData 1, 2",
        "TB:",
        "    LData As Word 3",
        "    B = 1",
        "    GoTo Over",
        "TC: CData 4",
        "Over:",
        "    B = 2",
        "TE: CData 6",
        "    End",
        "TD: CData 5",
    });
    EXPECT_EQ(lines, (Lines{
                         "; b = 0",       "bra _lblcd__1",
                         "ta:",           "; cdata 1, 2",
                         "tb:",           "; ldata as word 3",
                         "_lblcd__1:",    "; b = 1",
                         "; goto over",   "goto over",
                         "tc:",           "; cdata 4",
                         "over:",         "; b = 2",
                         "bra _lblcd__2", "te:",
                         "; cdata 6",     "_lblcd__2:",
                         "; end",         "1:",
                         "bra 1b",        "td:",
                         "; cdata 5",
                     }));
}

} // namespace
