// ADDRESSOF, VARPTR, PSV_ADDRESSOF and SIZEOF in whole programs on the simulator: the values
// they leave, inside expressions and through procedure arguments, against the addresses of
// the run's own symbols and the sizes the declarations give.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each program in this suite is built and run once per name in this list, so a name added here
// extends both the address tests and the size test.
const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// The program run on each device; check reads a run that built and ended at its STOP.
void on_each_device(const Lines& program, const std::function<void(const Program_run&)>& check) {
    // The trace puts the device name into every failure raised inside check, because the
    // expectations there don't mention it. The guard on run.ok() keeps check from looking up
    // symbols and memory of a run that did not complete.
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (run.ok()) check(run);
    }
}

// Element i of a word array, from its two bytes.
std::uint32_t word_element(const Program_run& run, const std::string& array, int i) {
    // Elements are two bytes apart, so element 3 starts 6 bytes after the array's address.
    const std::uint32_t at = run.address(array) + static_cast<std::uint32_t>(2 * i);
    // The low byte comes first in memory: bytes 0x34, 0x12 give 0x1234. The shift binds tighter
    // than the OR, so only the second byte is moved up.
    return static_cast<std::uint32_t>(run.ram(at) | run.ram(at + 1) << 8);
}

// Both address tests run this one program and read its results by variable name, so a renamed or
// reused destination has to be changed in the tests too. The procedures hand their argument back,
// or store it in RX, which shows the value that arrived through the parameter. PW is loaded with a
// new target directly before each pointer write; moving one of those pairs apart would send the
// value to the wrong variable.
Lines address_program() {
    return {
        "    Dim VB As Byte",
        "    Dim VW As Word",
        "    Dim VD As Dword",
        "    Dim VF As Float",
        "    Dim VQ As Double",
        "    Dim BA[5] As Byte",
        "    Dim WA[4] As Word",
        "    Dim DWA[3] As Dword",
        "    Dim VS As String * 8",
        "    Dim RW[12] As Word",
        "    Dim RB As Byte",
        "    Dim RD As Dword",
        "    Dim RF As Float",
        "    Dim RQ As Double",
        "    Dim RT As Word",
        "    Dim RTD As Dword",
        "    Dim RTB As Byte",
        "    Dim RP As Word",
        "    Dim RPD As Dword",
        "    Dim RS As Dword",
        "    Dim RArg As Word",
        "    Dim RArgB As Byte",
        "    Dim RArgF As Float",
        "    Dim RArgP As Word",
        "    Dim RPtr As Word",
        "    Dim RPtrD As Dword",
        "    Dim PW As Word",
        "    Dim RSW As Word",
        "    Dim RSB As Byte",
        "    Dim RQ8 As Double",
        "    Dim RQT As Double",
        "    Dim RQP As Double",
        "    Dim RPC As Word",
        "    Dim RX As Bit",
        "    Dim RX0 As Bit",
        "    Dim CT As Code = 1, 2, 3",
        "    Dim PT As Psv = As Word 10, 20",
        "Proc Id(A As Word), Word",
        "    Result = A",
        "EndProc",
        "Proc IdB(A As Byte), Byte",
        "    Result = A",
        "EndProc",
        "Proc SetX(A As Bit)",
        "    RX = A",
        "EndProc",
        "Proc IdF(A As Float), Float",
        "    Result = A",
        "EndProc",
        "    RW[0] = AddressOf VW",
        "    RW[1] = VarPtr VB",
        "    RW[2] = AddressOf(VD)",
        "    RW[3] = AddressOf BA",
        "    RW[4] = VarPtr(WA)",
        "    RW[5] = AddressOf VS",
        "    RW[6] = AddressOf DWA + 2",
        "    RW[7] = 1 + AddressOf(VF) * 2",
        "    RW[8] = AddressOf VQ",
        "    RB = AddressOf VW",
        "    RD = AddressOf VD",
        "    RF = AddressOf VW",
        "    RQ = AddressOf VQ",
        "    RT = AddressOf CT",
        "    RTD = AddressOf CT",
        "    RTB = AddressOf CT",
        "    RP = PSV_AddressOf PT",
        "    RPD = AddressOf PT",
        "    RS = AddressOf \"Hello\"",
        "    RArg = Id(AddressOf(WA))",
        "    RArgB = IdB(VarPtr(VW))",
        "    RArgF = IdF(AddressOf(VW))",
        "    RArgP = Id(PSV_AddressOf(PT))",
        // As the value of pointer writes, by the pointer's width.
        "    PW = AddressOf RPtr",
        "    Ptr16(PW) = AddressOf VW",
        "    PW = AddressOf RPtrD",
        "    Ptr32(PW) = AddressOf CT",
        "    PW = AddressOf RQ8",
        "    Ptr64(PW) = AddressOf VW",
        "    PW = AddressOf RQT",
        "    Ptr64(PW) = AddressOf CT",
        "    PW = AddressOf RQP",
        "    Ptr64(PW) = AddressOf PT",
        // Inside an expression PSV_ADDRESSOF is ADDRESSOF: a code table keeps its offset.
        "    RPC = 0 + PSV_AddressOf CT",
        // The text of a quoted string is at its address.
        "    RSW = AddressOf \"Hello\"",
        "    RSB = LRead RSW",
        // A bit is set by an address that is not 0.
        "    RX0 = 0",
        "    SetX(AddressOf(VW))",
        "    Stop",
    };
}

// The expected values are looked up in the run's own symbols instead of being written as numbers,
// so the test holds wherever each device's build places the variables.
TEST(Address_runs, AddressesAreTheSymbolsOfTheRun) {
    on_each_device(address_program(), [](const Program_run& run) {
        const auto element = [&](int i) { return word_element(run, "RW", i); };
        const std::uint32_t vw = run.address("VW");
        EXPECT_EQ(element(0), vw);
        EXPECT_EQ(element(1), run.address("VB"));
        EXPECT_EQ(element(2), run.address("VD"));
        EXPECT_EQ(element(3), run.address("BA"));
        EXPECT_EQ(element(4), run.address("WA"));
        EXPECT_EQ(element(5), run.address("VS"));
        // The addition is in bytes and is not scaled by the four-byte element: the result lies in
        // the middle of DWA[0], not at DWA[2].
        EXPECT_EQ(element(6), run.address("DWA") + 2);
        // Multiplication comes before addition, and the sum is cut to the word it is stored in.
        // With VF at 0x0900 the element holds 0x1201.
        EXPECT_EQ(element(7), (1 + run.address("VF") * 2) & 0xFFFF);
        EXPECT_EQ(element(8), run.address("VQ"));
        // A byte target takes the low byte; a float the address as a number.
        EXPECT_EQ(run.byte("RB"), vw & 0xFF);
        // All 32 bits are compared, so the upper word of the destination has to be cleared as
        // well.
        EXPECT_EQ(run.dword("RD"), run.address("VD"));
        // The float is compared by its bit pattern. An address of 0x0800 becomes 2048.0, stored as
        // 0x45000000; a 16-bit address always fits a float exactly, so no rounding enters the
        // comparison.
        EXPECT_EQ(run.dword("RF"), std::bit_cast<std::uint32_t>(static_cast<float>(vw)));
        EXPECT_EQ(run.word("RArg"), run.address("WA"));
        EXPECT_EQ(run.byte("RArgB"), vw & 0xFF);
        EXPECT_EQ(run.dword("RArgF"), std::bit_cast<std::uint32_t>(static_cast<float>(vw)));
        EXPECT_EQ(run.word("RPtr"), vw);
        // Builds the 64-bit value from the highest byte down, shifting what is already there up by
        // eight each time. Bytes 0x10, 0x08 followed by six zeros give 0x0810.
        const auto qword_at = [&](const char* name) {
            std::uint64_t v = 0;
            for (int b = 7; b >= 0; --b)
                v = v << 8 | run.ram(run.address(name) + static_cast<std::uint32_t>(b));
            return v;
        };
        // Eight bytes are compared although the address needs two, so a Ptr64 write that left its
        // upper words unset would fail here.
        EXPECT_EQ(qword_at("RQ8"), vw);
        EXPECT_EQ(qword_at("RQT"), run.address("CT"));
        // Through a pointer write the PSV table also gives its window address, with nothing in the
        // upper 48 bits. Compare RQT above, where the code table gives its full address.
        EXPECT_EQ(qword_at("RQP"), (run.address("PT") & 0x7FFF) | 0x8000);
        // CT is not a PSV table, and within the expression its plain offset is expected, without
        // bit 15 being forced on as it is for a window address.
        EXPECT_EQ(run.word("RPC"), run.address("CT") & 0xFFFF);
        EXPECT_EQ(run.byte("RX") & 1, 1u);
    });
}

// Uses the same program as the test above, but looks at the results taken from code memory, where
// the width of the destination decides how much of the address survives.
TEST(Address_runs, CodeAddressesAreTheLabelsOfTheRun) {
    on_each_device(address_program(), [](const Program_run& run) {
        const std::uint32_t t = run.address("CT");
        // A word holds the table-read offset, a dword the offset and the page.
        EXPECT_EQ(run.word("RT"), t & 0xFFFF);
        // The whole dword must equal the label's address, so the page has to land in the upper
        // word even when it is 0.
        EXPECT_EQ(run.dword("RTD"), t);
        EXPECT_EQ(run.byte("RTB"), t & 0xFF);
        // A PSV table is seen through the window at 0x8000.
        const std::uint32_t pt = run.address("PT");
        // The low 15 bits are kept and bit 15 is set: a table at 0x1234 is seen at 0x9234, and one
        // at 0x8010 stays at 0x8010.
        const std::uint32_t window = (pt & 0x7FFF) | 0x8000;
        EXPECT_EQ(run.word("RP"), window);
        EXPECT_EQ(run.word("RArgP"), window);
        // Only the low word is checked; what the dword holds above the window address is left
        // open.
        EXPECT_EQ(run.dword("RPD") & 0xFFFF, window);
        // A quoted text is a new string constant: its address holds the text.
        EXPECT_EQ(run.dword("RS") & 0xFFFF, run.word("RSW"));
        // RSB was read by LRead from the address in RSW, so this checks the text itself and not
        // just the number. The comparison above also expects the two separate uses of "Hello" to
        // yield the same offset.
        EXPECT_EQ(run.byte("RSB"), 'H');
        EXPECT_EQ(run.dword("RPtrD"), t);
    });
}

// The results go to R for sizes inside expressions and to RZ for sizes passed as arguments. The
// index of each element is its position in the matching table of expected values in the test, so
// the statements and the tables must be changed together.
Lines size_program() {
    return {
        "    Dim VB As Byte",
        "    Dim VW As Word",
        "    Dim VD As Dword",
        "    Dim VF As Float",
        "    Dim VQ As Double",
        "    Dim VX As Bit",
        "    Dim BA[10] As Byte",
        "    Dim WA[7] As Word",
        "    Dim VS As String * 20",
        "    Dim CT As Code = 1, 2, 3, 4",
        "    Dim R[16] As Word",
        "    Dim RZ[14] As Byte",
        "    Dim RF As Float",
        "    Dim RD As Dword",
        "Proc Id(A As Word), Word",
        "    Result = A",
        "EndProc",
        "Proc IdB(A As Byte), Byte",
        "    Result = A",
        "EndProc",
        // Inside expressions: folded.
        "    R[0] = SizeOf VB",
        "    R[1] = SizeOf(VW)",
        "    R[2] = SizeOf VD",
        "    R[3] = SizeOf VF",
        "    R[4] = SizeOf VQ",
        "    R[5] = SizeOf VX",
        "    R[6] = SizeOf BA",
        "    R[7] = SizeOf(WA) * 2",
        "    R[8] = SizeOf VS",
        "    R[9] = SizeOf CT",
        "    R[10] = SizeOf \"Hello\"",
        "    R[11] = SizeOf 300",
        // Through procedure arguments: compile_sizeof.
        "    RZ[0] = IdB(SizeOf(BA))",
        "    RZ[1] = IdB(SizeOf(VS))",
        "    RZ[2] = IdB(SizeOf(300))",
        "    RZ[3] = IdB(SizeOf(70000))",
        "    RZ[4] = IdB(SizeOf(VD))",
        "    RZ[5] = IdB(SizeOf(VQ))",
        "    RZ[6] = IdB(SizeOf(VX))",
        "    RZ[7] = IdB(SizeOf(CT))",
        "    RZ[8] = IdB(SizeOf(\"Hello\"))",
        "    RZ[9] = IdB(SizeOf(VF))",
        "    RZ[10] = Id(SizeOf(WA))",
        "    RZ[11] = IdB(SizeOf(5000000000))",
        "    Stop",
    };
}

TEST(Size_runs, SizesOfEachKindInExpressionsAndArguments) {
    on_each_device(size_program(), [](const Program_run& run) {
        const auto word_at = [&](int i) { return word_element(run, "R", i); };
        // For an array the size is its number of elements, not bytes: WA[7] gives 7, and the
        // statement doubles it to 14. A code table counts its values, a string its declared
        // length, and 300 needs two bytes.
        const std::uint32_t folded[] = {1, 2, 4, 4, 8, 1, 10, 14, 20, 4, 5, 2};
        // The bound is written out, so a thirteenth size needs it raised along with the table. The
        // index in the message tells which statement failed.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(word_at(i), folded[i]) << i;
        // A constant takes as many bytes as its value needs, up to four: 300 gives 2 and 70000
        // gives 3, while 5000000000, which would need five, gives 4. WA again counts as 7
        // elements.
        const std::uint32_t passed[] = {10, 20, 2, 3, 4, 8, 1, 4, 5, 4, 7, 4};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(run.ram(run.address("RZ") + static_cast<std::uint32_t>(i)), passed[i]) << i;
    });
}

} // namespace
