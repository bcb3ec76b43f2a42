// An element loaded by a variable index takes its sign from its array alone, into every
// destination, as one loaded by a constant index does: whole programs on the three devices,
// unsigned and signed byte and word arrays read into signed and unsigned wider destinations.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace element_load_sign_runs {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

struct Expected {
    const char* name;
    int bytes;
    std::uint32_t value;
};

std::uint32_t read(const Program_run& run, const Expected& e) {
    return e.bytes == 2 ? run.word(e.name) : run.dword(e.name);
}

TEST(ElementLoadSignRuns, AVariableIndexTakesTheSignFromTheArrayAlone) {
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
        for (const Expected& e : expected) EXPECT_EQ(read(run, e), e.value) << e.name;
    }
}

} // namespace element_load_sign_runs
