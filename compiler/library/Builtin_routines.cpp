#include "compiler/library/Builtin_routines.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/statements/Declare_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// round(127 * sin(2 * pi * i / 256)) for i = 0 to 64: the first quarter of a turn.
constexpr std::array<std::uint8_t, 65> quarter_sine = {
    0,   3,   6,   9,   12,  16,  19,  22,  25,  28,  31,  34,  37,  40,  43,  46,  49,
    51,  54,  57,  60,  63,  65,  68,  71,  73,  76,  78,  81,  83,  85,  88,  90,  92,
    94,  96,  98,  100, 102, 104, 106, 107, 109, 111, 112, 113, 115, 116, 117, 118, 120,
    121, 122, 122, 123, 124, 125, 125, 126, 126, 126, 127, 127, 127, 127};

// The table's lines: six of nine values, then eight and three.
void write_quarter_sine_table() {
    lib_emit_label("__isin8__table_");
    constexpr std::array<std::size_t, 8> line_lengths = {9, 9, 9, 9, 9, 9, 8, 3};
    std::size_t next = 0;
    for (const std::size_t length : line_lengths) {
        std::string line = ".Byte ";
        for (std::size_t k = 0; k < length; ++k, ++next) {
            if (k > 0) line += ",";
            line += std::to_string(quarter_sine[next]);
        }
        lib_emit_line(line);
    }
}

} // namespace

void write_icos8_routine() {
    request_library_routine("__isin8_");
    lib_emit_global_label("__icos8_");
    lib_emit_add_b_literal("64");
}

// Bit 6 of the angle folds the index back down the quarter (a, 128 - a, a - 128, 256 - a
// for the four quadrants), bit 7 gives the lower half-turn its sign.
void write_isin8_routine() {
    lib_emit_global_label("__isin8_");
    lib_emit_instructions(
        {"Push.w W1", "Push.w W2", "Mov.w W0,W1", "Btsc.w W1,#6", "Neg.w W0,W0", "And.w #127,W0"});
    if (access_upper_64k != 0) lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_instructions({"Mov.w #tbloffset(__isin8__table_),W2", "Add.w W0,W2,W2",
                           "Tblrdl.b [W2],W0", "Btsc.w W1,#7", "Neg.w W0,W0", "Pop.w W2",
                           "Pop.w W1"});
    lib_emit_return();
    write_quarter_sine_table();
}
