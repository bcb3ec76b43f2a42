// LCDWRITE, LCDREAD and PIXEL as whole programs on a KS0108 display: one list of every kind of
// item written across the controllers' border, the display's memory against the bytes the
// items stand for, lowest first; writes past column 127 and page 7 dropped; and the bytes and
// dots read back into each kind of destination and inside expressions, off the display 0. On
// two devices at their crystals, with the bus on a high byte or the control lines moved.

#include "support/Block_statement_fixture.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The lowest bytes first of a value of the given width.
void add_bytes(Bytes& out, std::uint64_t value, int width) {
    // Shifting by 8 * k and narrowing keeps byte k of the value, so $1234 with width 2 gives $34,
    // then $12. The width must be at most 8, since shifting a 64-bit value by 64 or more is
    // undefined.
    for (int k = 0; k < width; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// The test looks destinations up by these names, so renaming one here means renaming it there. The
// size of S matters too: STR S stands for eight bytes because S is a String * 8.
const Lines declarations = {
    "    Dim B As Byte",       "    Dim W As Word",      "    Dim D As Dword",
    "    Dim F As Float",      "    Dim Q As Double",    "    Dim T As Bit",
    "    Dim S As String * 8", "    Dim BA[4] As Byte",  "    Dim WA[3] As Word",
    "    Dim DL[2] As Dword",  "    Dim FA[2] As Float", "    Dim I As Byte",
    "    Dim RB As Byte",      "    Dim RW As Word",     "    Dim RD As Dword",
    "    Dim RT As Bit",       "    Dim RF As Float",    "    Dim RQ As Double",
    "    Dim RSB As SByte",    "    Dim RSW As SWord",   "    Dim PB As Byte",
    "    Dim PT As Bit",       "    Dim RTB As Byte",    "    Dim PTB As Byte",
    "    Dim PF As Float",     "    Dim OFB As Byte",    "    Dim OW As Word",
    "    Dim OP As Byte",      "    Dim E1 As Byte",     "    Dim E2 As Word",
    "    Dim E3 As Byte",      "    Dim E4 As Byte",     "    Dim G As Double",
    "    Dim AB[3] As Byte",   "    Dim AW[3] As Word",  "    Dim AD[2] As Dword",
    "    Dim AF[2] As Float",  "    Dim LenB As Byte",   "    Dim LenW As Word",
    "    Dim LenD As Dword",
};

// These three must equal the literals the program assigns to F, Q and FA[0]. Each is exact in
// binary, so the bytes on the display can be compared bit for bit, with no rounding to allow for.
const float f_value = 1.5f;
const double q_value = 2.5;
const float fa_value = -2.0f;

const Lines values = {
    "    B = 171",           "    W = $1234",    "    D = $89ABCDEF", "    F = 1.5",
    "    Q = 2.5",           "    T = 1",        "    S = \"Hi!\"",   "    BA[0] = 1",
    "    BA[1] = 2",         "    BA[2] = 3",    "    BA[3] = 4",     "    WA[1] = $5678",
    "    DL[1] = $01020304", "    FA[0] = -2.0", "    I = 1",
};

// The items of the long write, and the bytes they stand for.
const std::string items =
    "300, 257, 65536, 7, B, W, D, F, Q, T, BA[I], WA[I], DL[I], FA[0], S, "
    "\"A\", \"AB\", \"MM\", STR BA, STR BA\\2, STR S, STR S\\2, B + 1, W / 2, "
    "-1, ~1, -300, -B";

// Follows the item list in order, 71 bytes in total; an item added or moved there must be added or
// moved here, or each later column is compared with the wrong byte.
Bytes item_bytes() {
    // A constant takes the width its value needs: 300 is $012C and gives 44, 1; 257 gives 1, 1;
    // 65536 needs four bytes, 0, 0, 1, 0; and 7 needs one. The closing 171 is B.
    Bytes b = {44, 1, 1, 1, 0, 0, 1, 0, 7, 171};
    add_bytes(b, 0x1234, 2);
    add_bytes(b, 0x89ABCDEF, 4);
    add_bytes(b, std::bit_cast<std::uint32_t>(f_value), 4);
    add_bytes(b, std::bit_cast<std::uint64_t>(q_value), 8);
    // The bit T takes a whole byte, 1; the 2 after it is BA[I] with I = 1.
    b.push_back(1);
    b.push_back(2);
    add_bytes(b, 0x5678, 2);
    add_bytes(b, 0x01020304, 4);
    add_bytes(b, std::bit_cast<std::uint32_t>(fa_value), 4);
    // S as a plain item ends with its text, so three characters are followed directly by the
    // literal "A". STR S further down takes the String's full size instead.
    for (char c : std::string("Hi!A")) b.push_back(static_cast<std::uint8_t>(c));
    for (char c : std::string("ABMM")) b.push_back(static_cast<std::uint8_t>(c));
    // STR BA without a count writes the four elements of the array; with \2 it stops after the
    // first two, the 1 and 2 pushed next.
    for (int k = 1; k <= 4; ++k) b.push_back(static_cast<std::uint8_t>(k));
    b.push_back(1);
    b.push_back(2);
    // The String's eight characters: the text, its terminator and the cleared rest.
    for (char c : std::string("Hi!")) b.push_back(static_cast<std::uint8_t>(c));
    add_bytes(b, 0, 5);
    b.push_back('H');
    b.push_back('i');
    // B + 1 is 171 + 1, which still fits a byte.
    b.push_back(172);
    b.push_back(0x1A); // $1234 / 2, its low byte
    // Signed constants take the bytes of their value; a signed variable is a byte expression.
    for (const std::uint8_t v : {0xFF, 0xFE, 0xD4, 0xFE, 0x55}) b.push_back(v);
    return b;
}

constexpr int list_page = 3;
// Starting at 30, the 71 bytes fill columns 30 to 100 and so cross column 64. The reads in the
// program name page 3, its rows 24 to 31 and these columns as literals, so moving the list means
// changing them as well.
constexpr int list_column = 30;

// The statements: the values, the writes, then the reads into each destination.
Lines program_for(const std::string& xtal, const Lines& board) {
    Lines p = {"    Declare Xtal = " + xtal, "    Declare Lcd_Type = KS0108"};
    p = joined(joined(p, board), declarations);
    p = joined(p, values);
    // The writes come before the reads, which fetch what they left. RSB, RSW, OFB, OW and OP first
    // get other values, so a result that is not stored cannot pass: RSW starts at 999, $03E7, and
    // would keep its high byte 3 if only the low byte were written. The GoTo takes execution past
    // the table's data.
    p = joined(p, {
                      "    LCDWRITE " + std::to_string(list_page) + ", " +
                          std::to_string(list_column) + ", [" + items + "]",
                      // Past the last column and below the last page nothing lands.
                      "    LCDWRITE 0, 125, [$11, $22, $33, $44, $55]",
                      "    LCDWRITE 8, 0, [$66]",
                      "    LCDWRITE 0, 65535, [$77]",
                      // A long text and a code-memory table with counts of every kind.
                      "    GoTo Past_Table",
                      "Table: CData 1, 2, 3, 4, 5, 6, 7",
                      "Past_Table:",
                      "    LenB = 2",
                      "    LenW = 3",
                      "    LenD = 4",
                      "    LCDWRITE 6, 100, [\"Hello\", Table\\LenB, Table\\LenW, Table\\LenD, "
                      "Table\\5]",
                      "    LCDWRITE 5, 63, [W]",
                      "    RSB = 99",
                      "    RSW = 999",
                      "    RB = LCDREAD 3, 30",
                      "    RW = LCDREAD 5, 64",
                      "    RD = LCDREAD 0, 127",
                      "    RF = LCDREAD 3, 31",
                      "    RQ = LCDREAD 3, 38",
                      "    RSB = LCDREAD 3, 39",
                      "    RSW = LCDREAD 3, 40",
                      "    RT = PIXEL 26, 30",
                      "    PB = PIXEL 29, 30",
                      "    PT = PIXEL 24, 30",
                      "    PF = PIXEL 42, 63",
                      "    RTB = RT",
                      "    PTB = PT",
                      "    OFB = 9",
                      "    OFB = PIXEL 64, 0",
                      "    OW = 9",
                      "    OW = LCDREAD 8, 30",
                      "    OP = 9",
                      "    OP = PIXEL 26, 128",
                      "    AB[0] = 9",
                      "    AB[I] = PIXEL 26, 30",
                      "    AB[I + 1] = LCDREAD 3, 38",
                      "    AW[I] = LCDREAD 0, 125",
                      "    AD[I] = LCDREAD 0, 126",
                      "    AF[0] = PIXEL 42, 63",
                      "    If PIXEL 26, 30 = 1 Then E1 = 5",
                      "    If PIXEL 24, 30 = 1 Then E1 = 6",
                      "    E2 = LCDREAD 3, 15 * 2",
                      "    E3 = PIXEL I + 25, 15 * 2",
                      // x through double routines, which work in W6 too.
                      "    G = 2.01",
                      "    E4 = PIXEL I + 25, G * 15",
                  });
    return p;
}

// The wiring tells the simulated display which pins to watch and the declares tell the program
// which pins to drive; the two must describe the same connections.
struct Board_case {
    const char* device;
    const char* xtal;
    ks0108::Wiring wiring;
    Lines declares;
};

ks0108::Wiring high_byte_bus() {
    ks0108::Wiring w;
    w.data_high = true;
    return w;
}
ks0108::Wiring moved_controls() {
    ks0108::Wiring w;
    w.rs = {'A', 3};
    w.en = {'A', 4};
    return w;
}

const Board_case boards[] = {
    {"24FJ64GA002", "8", high_byte_bus(), {"    Declare Lcd_Dtport = PORTBH"}},
    {"33FJ128GP802",
     "80",
     moved_controls(),
     {"    Declare Lcd_Rspin = PORTA.3", "    Declare Lcd_Enpin = PORTA.4"}},
};

// The display's memory as the program leaves it: page by page, 128 columns each.
using Memory = std::array<std::array<std::uint8_t, 128>, 8>;

Memory expected_memory() {
    // Starts at zero, and the test compares each cell, so a byte that lands anywhere the writes do
    // not name is caught as well.
    Memory m{};
    const Bytes list = item_bytes();
    // The index is not range-checked, so the list has to fit in the 98 columns from 30 to 127.
    for (std::size_t k = 0; k < list.size(); ++k) m[list_page][list_column + k] = list[k];
    // Five values are written from column 125, but only three columns remain; $44 and $55 neither
    // wrap to column 0 nor go on to page 1. The writes to page 8 and to column 65535 have no entry
    // here. Column 65535 cut to seven bits would be 127, and its $77 would then replace this $33.
    m[0][125] = 0x11;
    m[0][126] = 0x22;
    m[0][127] = 0x33;
    Bytes table_items = {'H', 'e', 'l', 'l', 'o'};
    // Each count restarts at the table's first byte: 1, 2, then 1, 2, 3 and so on. With "Hello"
    // that makes 19 bytes, in columns 100 to 118.
    for (const int count : {2, 3, 4, 5})
        for (int k = 1; k <= count; ++k) table_items.push_back(static_cast<std::uint8_t>(k));
    for (std::size_t k = 0; k < table_items.size(); ++k) m[6][100 + k] = table_items[k];
    // One word split over the border: the low byte of $1234 goes to the left controller's last
    // column, the high byte to the right one's first.
    m[5][63] = 0x34;
    m[5][64] = 0x12;
    return m;
}

std::uint32_t float_bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

} // namespace

TEST(GlcdAccessRuns, EveryItemKindWritesItsBytesAndTheReadsStoreThem) {
    const Memory expected = expected_memory();
    const Bytes list = item_bytes();
    ASSERT_LE(list_column + list.size(), 128u);
    // The list crosses from the left controller into the right one.
    ASSERT_GT(list_column + list.size(), 64u);
    // A page holds eight rows with the lowest bit on top. Row 26 is bit 2 of page 3, and column 30
    // holds 44, binary 00101100, so that dot is 1; row 24 is bit 0 of the same byte, so 0.
    auto dot = [&](int y, int x) { return (expected[y / 8][x] >> (y % 8)) & 1; };
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal);
        // Declared ahead of the run, whose callback attaches it by reference, so it also outlives
        // the run.
        ks0108::Ks0108 lcd(b.wiring);
        const Program_run run(program_for(b.xtal, b.declares), b.device,
                              [&](sim::Machine& m) { lcd.attach(m.board()); });
        if (!run.ok()) continue;
        // Column 64 of the whole display is column 0 of the second controller, hence the division
        // and remainder.
        for (int page = 0; page < 8; ++page)
            for (int column = 0; column < 128; ++column)
                EXPECT_EQ(lcd.ram(column / 64, page, column % 64), expected[page][column])
                    << "page " << page << ", column " << column;
        EXPECT_EQ(lcd.violation_report(), "");

        const std::uint8_t first = expected[list_page][list_column];
        EXPECT_EQ(run.byte("RB"), first);
        EXPECT_EQ(run.word("RW"), 0x12u);
        EXPECT_EQ(run.dword("RD"), 0x33u);
        // The byte is converted to a number, not copied as a bit pattern: the 1 in column 31 must
        // arrive as 1.0.
        EXPECT_EQ(run.dword("RF"), float_bits(expected[list_page][list_column + 1]));
        // The Double is assembled from its eight bytes, highest address first, because memory
        // holds the lowest byte first. The expected value is 7.0, from column 38.
        const std::uint32_t q_at = run.address("RQ");
        std::uint64_t q = 0;
        for (int k = 7; k >= 0; --k) q = (q << 8) | run.ram(q_at + static_cast<std::uint32_t>(k));
        EXPECT_EQ(q, std::bit_cast<std::uint64_t>(
                         static_cast<double>(expected[list_page][list_column + 8])));
        // 171 is beyond a signed byte's positive range, so the raw byte is compared; the word
        // below must be 52, with no trace of the earlier 999.
        EXPECT_EQ(run.byte("RSB"), expected[list_page][list_column + 9]);
        EXPECT_EQ(run.word("RSW"), expected[list_page][list_column + 10]);
        // RT and PT are Bits, so the program copies them into bytes that can be checked whole.
        EXPECT_EQ(run.byte("RTB"), static_cast<std::uint32_t>(dot(26, 30)));
        EXPECT_EQ(run.byte("PB"), static_cast<std::uint32_t>(dot(29, 30)));
        EXPECT_EQ(run.byte("PTB"), static_cast<std::uint32_t>(dot(24, 30)));
        EXPECT_EQ(run.dword("PF"), float_bits(static_cast<float>(dot(42, 63))));
        EXPECT_EQ(run.byte("OFB"), 0u);
        EXPECT_EQ(run.word("OW"), 0u);
        EXPECT_EQ(run.byte("OP"), 0u);
        const std::uint32_t ab = run.address("AB");
        // The neighbour of the indexed stores must keep its 9.
        EXPECT_EQ(run.ram(ab), 9u);
        EXPECT_EQ(run.ram(ab + 1), static_cast<std::uint32_t>(dot(26, 30)));
        EXPECT_EQ(run.ram(ab + 2), expected[list_page][list_column + 8]);
        const std::uint32_t aw = run.address("AW");
        // Element 1 of a Word array lies two bytes in; for the Dword array below it is four.
        EXPECT_EQ(run.ram(aw + 2) | run.ram(aw + 3) << 8, 0x11u);
        const std::uint32_t ad = run.address("AD");
        std::uint32_t element = 0;
        for (int k = 3; k >= 0; --k)
            element = (element << 8) | run.ram(ad + 4 + static_cast<std::uint32_t>(k));
        EXPECT_EQ(element, 0x22u);
        const std::uint32_t af = run.address("AF");
        std::uint32_t af0 = 0;
        for (int k = 3; k >= 0; --k) af0 = (af0 << 8) | run.ram(af + static_cast<std::uint32_t>(k));
        EXPECT_EQ(af0, float_bits(static_cast<float>(dot(42, 63))));
        // Mirrors the program's two Ifs in order, where the later one would overwrite the earlier.
        // With 44 in the column only the first holds, giving 5.
        EXPECT_EQ(run.byte("E1"), dot(24, 30) == 1 ? 6u : dot(26, 30) == 1 ? 5u : 0u);
        EXPECT_EQ(run.word("E2"), first);
        EXPECT_EQ(run.byte("E3"), static_cast<std::uint32_t>(dot(26, 30)));
        // The column is 2.01 * 15 = 30.15, which has to become 30 while the row, I + 25, survives
        // the double arithmetic.
        EXPECT_EQ(run.byte("E4"), 1u) << "the dot at row 26, column 30, which is lit";
        lcd.detach();
    }
}
