// The installation's own include texts: found by a program's INCLUDE in the includes folder,
// compiled with it and run. The font text is read back from code memory byte by byte, as the
// graphic text routine reads it, and checked against glyphs drawn here.

#include "support/Block_statement_fixture.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int cell_bytes = 6;
constexpr int codes = 256;

// A character as rows from the top, '#' a pixel on; its column bytes with bit 0 the top row.
std::array<std::uint8_t, cell_bytes> column_bytes(const std::vector<std::string>& rows) {
    std::array<std::uint8_t, cell_bytes> columns{};
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            if (rows[row][column] == '#')
                columns.at(column) |= static_cast<std::uint8_t>(1u << row);
    return columns;
}

} // namespace

// The font text is installed beside the device files and the library sources.
TEST(Include_folder, TheFontIsInstalled) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Compile_fixture::installation() +
                                                 "includes/glcd_font.inc"));
}

// A program including the font at its top runs past the table, and reads six column bytes per
// code: the printable codes drawn in five columns of seven rows, the sixth column and the bottom
// row clear, every other code blank.
TEST(Include_folder, TheFontTableReadsAsColumnsOfEachCode) {
    const Program_run run({"    Include \"glcd_font.inc\"", "    Dim Cells[1536] As Byte",
                           "    Dim I As Word", "    For I = 0 To 1535",
                           "        Cells[I] = CRead8 Font_Table[I]", "    Next"});
    ASSERT_TRUE(run.ok());
    const std::uint32_t cells = run.address("Cells");
    auto cell = [&](int code) {
        std::array<std::uint8_t, cell_bytes> out{};
        for (int k = 0; k < cell_bytes; ++k) out.at(k) = run.ram(cells + code * cell_bytes + k);
        return out;
    };
    for (int code = 0; code < codes; ++code) {
        const auto bytes = cell(code);
        const bool printable = code > 32 && code < 127;
        bool any = false;
        for (const std::uint8_t b : bytes) any = any || b != 0;
        EXPECT_EQ(any, printable) << code;
        EXPECT_EQ(bytes.at(5), 0) << code;
        for (const std::uint8_t b : bytes) EXPECT_EQ(b & 0x80, 0) << code;
    }
    struct Glyph {
        char code;
        std::vector<std::string> rows;
    };
    const std::vector<Glyph> glyphs = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
        {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."}},
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(cell(g.code), column_bytes(g.rows)) << g.code;
}
