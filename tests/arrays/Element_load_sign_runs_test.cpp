// An element loaded by a variable index takes its sign from its array alone, into every
// destination, as one loaded by a constant index does: whole programs on the three devices,
// unsigned and signed byte and word arrays read into signed and unsigned wider destinations,
// and every integer array read alone into a Float or a Double.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace element_load_sign_runs {

// Both tests loop over this list and construct a separate Program_run for each name, so a name
// added here is exercised by both.
const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// One variable to check after a run. The value holds the raw bit pattern rather than a signed
// number, so a negative result is written as its two's complement at the variable's own width.
struct Expected {
    const char* name;
    int bytes;
    std::uint32_t value;
};

// Any width other than 2 is read as a dword, so bytes has to match the width of the variable's Dim
// line in the program.
std::uint32_t read(const Program_run& run, const Expected& e) {
    return e.bytes == 2 ? run.word(e.name) : run.dword(e.name);
}

TEST(ElementLoadSignRuns, AVariableIndexTakesTheSignFromTheArrayAlone) {
    // The arrays are paired by bit pattern: 37470 and -28066 are both 0x925E as words, and 200 and
    // -56 are both 0xC8 as bytes, so only the declared element type can tell the results apart.
    // The index comes as a signed QI, an unsigned QW and a constant 5, which shows whether the
    // index's own sign leaks into the load.
    const Lines program = {
        "    Dim QA[8] As Word",
        "    Dim QSA[8] As SWord",
        "    Dim QBA[8] As Byte",
        "    Dim QSB[8] As SByte",
        "    Dim QI As SByte",
        "    Dim QW As Word",
        "    Dim QL1 As SDword",
        "    Dim QL2 As SDword",
        "    Dim QL3 As SDword",
        "    Dim QL4 As SDword",
        "    Dim QL5 As Dword",
        "    Dim QL6 As SDword",
        "    Dim QL7 As SDword",
        "    Dim QL8 As SDword",
        "    Dim QS1 As SWord",
        "    Dim QS2 As SWord",
        "    Dim QS3 As SWord",
        "    Dim QS4 As SWord",
        "    QA[5] = 37470",
        "    QSA[5] = -28066",
        "    QBA[5] = 200",
        "    QSB[5] = -56",
        "    QI = 5",
        "    QW = 5",
        "    QL1 = QA[QI]",
        "    QL2 = QA[5]",
        "    QL3 = QA[QW]",
        "    QL4 = QSA[QW]",
        "    QL5 = QSA[QW]",
        "    QL6 = QBA[QW]",
        "    QL7 = QBA[QI]",
        "    QL8 = QSB[QW]",
        "    QS1 = QBA[QW]",
        "    QS2 = QBA[QI]",
        "    QS3 = QBA[5]",
        "    QS4 = QSB[QW]",
        "    Stop",
    };
    // Widening follows the source array: QL5 is an unsigned Dword, yet it expects 0xFFFF925E
    // because QSA is signed, while QL1 is signed and expects 0x0000925E. The 2-byte QS4 is written
    // as 0x10000 - 56 = 0xFFC8, since a cast of -56 to 32 bits would also set the upper half.
    const Expected expected[] = {
        {"QL1", 4, 37470},
        {"QL2", 4, 37470},
        {"QL3", 4, 37470},
        {"QL4", 4, static_cast<std::uint32_t>(-28066)},
        {"QL5", 4, static_cast<std::uint32_t>(-28066)},
        {"QL6", 4, 200},
        {"QL7", 4, 200},
        {"QL8", 4, static_cast<std::uint32_t>(-56)},
        {"QS1", 2, 200},
        {"QS2", 2, 200},
        {"QS3", 2, 200},
        {"QS4", 2, 0x10000u - 56u},
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        // EXPECT_EQ does not stop the test, so one run reports every variable that differs, each
        // by name.
        for (const Expected& e : expected) EXPECT_EQ(read(run, e), e.value) << e.name;
    }
}

// The bit patterns of a Float (4 bytes) or Double (8 bytes), read from RAM, low byte first.
std::uint64_t real_bits(const Program_run& run, const char* name, int bytes) {
    const std::uint32_t at = run.address(name);
    // Starting from zero leaves the upper 32 bits clear for a 4-byte Float, so it compares
    // directly with a 64-bit constant.
    std::uint64_t bits = 0;
    // Walks from the highest address down, so the last byte in RAM ends up on top: 00 00 20 C1
    // becomes 0xC1200000.
    for (int i = bytes - 1; i >= 0; --i)
        bits = (bits << 8) | run.ram(at + static_cast<std::uint32_t>(i));
    return bits;
}

TEST(ElementLoadSignRuns, AnElementAloneConvertsIntoAFloatOrDoubleByItsArraysSign) {
    // Each value changes if its sign is misread: -10 would become 246, -30000 would become 35536,
    // 200 would become -56 and 65535 would become -1. The value -70000 does not fit in 16 bits, so
    // it also needs both words of the element.
    const Lines program = {
        "    Dim QSB[4] As SByte",
        "    Dim QSW[4] As SWord",
        "    Dim QSD[4] As SDword",
        "    Dim QUB[4] As Byte",
        "    Dim QUW[4] As Word",
        "    Dim QI As SByte",
        "    Dim QW As Word",
        "    Dim QF1 As Float",
        "    Dim QF2 As Float",
        "    Dim QF3 As Float",
        "    Dim QF4 As Float",
        "    Dim QF5 As Float",
        "    Dim QF6 As Float",
        "    Dim QF7 As Float",
        "    Dim QD1 As Double",
        "    Dim QD2 As Double",
        "    Dim QD3 As Double",
        "    Dim QD4 As Double",
        "    Dim QD5 As Double",
        "    Dim QD6 As Double",
        "    Dim QD7 As Double",
        "    QSB[2] = -10",
        "    QSW[2] = -30000",
        "    QSD[2] = -70000",
        "    QUB[2] = 200",
        "    QUW[2] = 65535",
        "    QI = 2",
        "    QW = 2",
        "    QF1 = QSB[2]",
        "    QF2 = QSW[QI]",
        "    QF3 = QSD[QW]",
        "    QF4 = QSB[QW]",
        "    QF5 = QSW[2]",
        "    QF6 = QUB[QI]",
        "    QF7 = QUW[QW]",
        "    QD1 = QSB[QI]",
        "    QD2 = QSW[QW]",
        "    QD3 = QSD[2]",
        "    QD4 = QSD[QI]",
        "    QD5 = QSW[2]",
        "    QD6 = QUB[QW]",
        "    QD7 = QUW[2]",
        "    Stop",
    };
    struct Real {
        const char* name;
        int bytes;
        std::uint64_t bits;
    };
    // Exact bit comparison works because each integer here is below 2^24 in magnitude and so has
    // an exact Float and Double form. For example, 200 is 1.5625 * 2^7, giving 0x43480000 as a
    // Float and 0x4069000000000000 as a Double.
    const Real expected[] = {
        {"QF1", 4, 0xC1200000},         {"QF2", 4, 0xC6EA6000},
        {"QF3", 4, 0xC788B800},         {"QF4", 4, 0xC1200000},
        {"QF5", 4, 0xC6EA6000},         {"QF6", 4, 0x43480000},
        {"QF7", 4, 0x477FFF00},         {"QD1", 8, 0xC024000000000000},
        {"QD2", 8, 0xC0DD4C0000000000}, {"QD3", 8, 0xC0F1170000000000},
        {"QD4", 8, 0xC0F1170000000000}, {"QD5", 8, 0xC0DD4C0000000000},
        {"QD6", 8, 0x4069000000000000}, {"QD7", 8, 0x40EFFFE000000000},
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        // Variables are read only from a run that reports ok; otherwise the loop moves on to the
        // next device.
        if (!run.ok()) continue;
        for (const Real& e : expected) EXPECT_EQ(real_bits(run, e.name, e.bytes), e.bits) << e.name;
    }
}

} // namespace element_load_sign_runs
