// Indexed table reads in whole programs on the simulator: tables of bytes, words, dwords and
// 64-bit values written into code memory by inline data lines, read back by CREAD8 ...
// CREAD64, CREADF and the LREAD twins with every kind of index into every kind of
// destination, and checked against the values the test wrote, cut or widened in C++.

#include "support/Compile_and_run.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const std::uint8_t t8[] = {0, 1, 127, 128, 255, 0x5A, 0xA5, 7};
const std::uint16_t t16[] = {0, 1, 127, 128, 255, 256, 32767, 32768, 65535, 0x1234};
const std::uint32_t t32[] = {0,          1,          65535,      65536,      0x7FFFFFFF,
                             0x80000000, 0xFFFFFFFF, 0x12345678, 0x3FC00000, 0xC0100000};
const std::uint64_t t64[] = {0x0123456789ABCDEFull, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                             0x3FF8000000000000ull, 0xC00E000000000000ull, 1};

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v != 0);
    return "0x" + s;
}

// The tables as a code label and data lines, each element of 32 or 64 bits as its low words
// first.
Lines tables() {
    Lines out = {"T8:"};
    for (const std::uint8_t v : t8) out.push_back("    @ .byte " + std::to_string(v));
    out.push_back("T16:");
    for (const std::uint16_t v : t16) out.push_back("    @ .word " + std::to_string(v));
    out.push_back("T32:");
    for (const std::uint32_t v : t32) out.push_back("    @ .long " + hex(v));
    out.push_back("T64:");
    for (const std::uint64_t v : t64) {
        out.push_back("    @ .long " + hex(v & 0xFFFFFFFF));
        out.push_back("    @ .long " + hex(v >> 32));
    }
    return out;
}

std::uint32_t float_bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

std::uint64_t double_bits(double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, 8);
    return u;
}

// A destination variable, what it is read from and the value it must hold (its width's low
// bits).
struct Read {
    const char* name;
    const char* type;
    int bytes; // 0 for a bit
    std::string source;
    std::uint64_t expected;
};

std::vector<Read> reads() {
    const auto low = [](std::uint64_t v, int bytes) {
        return bytes >= 8 ? v : v & ((1ull << (8 * bytes)) - 1);
    };
    std::vector<Read> r = {
        // Constant indexes at every width, each edge value.
        {"RB0", "Byte", 1, "CREAD8 T8[3]", t8[3]},
        {"RB1", "Byte", 1, "LREAD8 T8[4]", t8[4]},
        {"RW0", "Word", 2, "CREAD16 T16[7]", t16[7]},
        {"RW1", "Word", 2, "LREAD16 T16[8]", t16[8]},
        {"RW2", "Word", 2, "CREAD16 T16[5]", t16[5]},
        {"RD0", "Dword", 4, "CREAD32 T32[4]", t32[4]},
        {"RD1", "Dword", 4, "LREAD32 T32[5]", t32[5]},
        {"RD2", "Dword", 4, "CREAD32 T32[6]", t32[6]},
        {"RD3", "Dword", 4, "CREAD32 T32[3]", t32[3]},
        // Variable, element, expression, bit, float constant and procedure result indexes.
        {"RW3", "Word", 2, "CREAD16 T16[IB]", t16[4]},
        {"RW4", "Word", 2, "CREAD16 T16[IW]", t16[8]},
        {"RD4", "Dword", 4, "CREAD32 T32[IL]", t32[6]},
        {"RD5", "Dword", 4, "CREAD32 T32[IA[2]]", t32[2]},
        {"RW5", "Word", 2, "CREAD16 T16[IWA[1]]", t16[9]},
        {"RW6", "Word", 2, "CREAD16 T16[IB + 2]", t16[6]},
        {"RD6", "Dword", 4, "CREAD32 T32[IW - 1]", t32[7]},
        {"RW7", "Word", 2, "CREAD16 T16[IT]", t16[1]},
        {"RW8", "Word", 2, "CREAD16 T16[2.7]", t16[2]},
        {"RW9", "Word", 2, "CREAD16 T16[Twice(3)]", t16[6]},
        {"RB2", "Byte", 1, "CREAD8 T8[Twice(IT)]", t8[2]},
        // A table read as the index: the inner read's value.
        {"RW10", "Word", 2, "CREAD16 T16[CREAD8 T8[7]]", t16[7]},
        // Narrower and wider destinations.
        {"RB3", "Byte", 1, "CREAD16 T16[9]", t16[9] & 0xFFu},
        {"RB4", "Byte", 1, "CREAD32 T32[7]", t32[7] & 0xFF},
        {"RB5", "Byte", 1, "CREAD64 T64[0]", t64[0] & 0xFF},
        {"RW11", "Word", 2, "CREAD8 T8[4]", t8[4]},
        {"RW12", "Word", 2, "CREAD32 T32[7]", t32[7] & 0xFFFF},
        {"RW13", "Word", 2, "CREAD64 T64[0]", t64[0] & 0xFFFF},
        {"RD7", "Dword", 4, "CREAD8 T8[6]", t8[6]},
        {"RD8", "Dword", 4, "CREAD16 T16[8]", t16[8]},
        {"RD9", "Dword", 4, "CREAD64 T64[0]", t64[0] & 0xFFFFFFFF},
        {"RD10", "Dword", 4, "LREAD64 T64[1]", t64[1] & 0xFFFFFFFF},
        // Bit 0 of the element.
        {"RX0", "Bit", 0, "CREAD8 T8[1]", 1},
        {"RX1", "Bit", 0, "CREAD8 T8[3]", 0},
        {"RX2", "Bit", 0, "CREAD16 T16[2]", 1},
        {"RX3", "Bit", 0, "CREAD32 T32[6]", 1},
        {"RX4", "Bit", 0, "CREAD64 T64[4]", 0},
        // Signed destinations take the element's bits; a wider one keeps the element's
        // unsigned value.
        {"RS0", "SByte", 1, "CREAD8 T8[4]", t8[4]},
        {"RS1", "SWord", 2, "CREAD16 T16[7]", t16[7]},
        {"RS2", "SDword", 4, "CREAD16 T16[8]", t16[8]},
        {"RS3", "SDword", 4, "CREAD32 T32[5]", t32[5]},
        {"RS4", "SDword", 4, "CREAD16 T16[6]", t16[6]},
        // The float's and the double's own patterns.
        {"RF0", "Float", 4, "CREADF T32[8]", float_bits(1.5f)},
        {"RF1", "Float", 4, "LREADF T32[9]", float_bits(-2.25f)},
        {"RF2", "Float", 4, "CREAD32 T32[8]", t32[8]},
        {"RG0", "Double", 8, "CREAD64 T64[3]", double_bits(1.5)},
        {"RG1", "Double", 8, "LREAD64 T64[4]", double_bits(-3.75)},
        {"RG2", "Double", 8, "CREAD64 T64[2]", t64[2]},
        // Inside expressions the 8-, 16- and 32-bit forms, as the expression's last operand.
        {"RW14", "Word", 2, "2 * 3 + CREAD8 T8[2]", 6u + t8[2]},
        {"RD11", "Dword", 4, "1 + CREAD32 T32[3]", t32[3] + 1u},
        {"RW15", "Word", 2, "1000 - LREAD16 T16[IB]", (1000u - t16[4]) & 0xFFFF},
        {"RW16", "Word", 2, "1 + CREAD16 T16[IB + 1]", 1u + t16[5]},
        {"RW17", "Word", 2, "1 + CREAD16 T16[Twice(2)]", 1u + t16[4]},
    };
    for (Read& x : r) x.expected = low(x.expected, x.bytes == 0 ? 1 : x.bytes);
    return r;
}

// Element destinations, whose values are read from their arrays.
struct Element_read {
    const char* statement;
    const char* array;
    int element_bytes;
    int element;
    std::uint64_t expected;
};

const Element_read element_reads[] = {
    {"AB[1] = CREAD16 T16[9]", "AB", 1, 1, t16[9] & 0xFFu},
    {"AW[2] = CREAD8 T8[6]", "AW", 2, 2, t8[6]},
    {"AW[3] = CREAD32 T32[7]", "AW", 2, 3, t32[7] & 0xFFFF},
    {"AD[IT] = CREAD32 T32[6]", "AD", 4, 1, t32[6]},
    {"AD[2] = CREAD16 T16[7]", "AD", 4, 2, t16[7]},
    {"AF[1] = CREADF T32[9]", "AF", 4, 1, t32[9]},
};

// The pointer writes: the value's words through W8 into PB, checked with the guard words
// around.
struct Pointer_read {
    const char* statement;
    int bytes;
    std::uint64_t expected;
};

const Pointer_read pointer_reads[] = {
    {"PTR8(W8) = CREAD8 T8[5]", 1, t8[5]},
    {"PTR16(W8) = CREAD16 T16[9]", 2, t16[9]},
    {"PTR32(W8) = CREAD32 T32[7]", 4, t32[7]},
    {"PTR64(W8) = CREAD64 T64[0]", 8, t64[0]},
    {"PTR64(W8) = LREAD64 T64[IT]", 8, t64[1]},
    {"PTR64(W8) = CREAD32 T32[6]", 8, t32[6]},
    {"PTR32(W8) = CREAD64 T64[4]", 4, t64[4] & 0xFFFFFFFF},
};
constexpr int pointer_slot = 16;

Lines program(const std::vector<Read>& all, bool upper, bool high_tables) {
    Lines p;
    if (upper) p.push_back("    Declare Access_Upper_64K = On");
    p.insert(p.end(), {
                          "    Dim IB As Byte = 4",
                          "    Dim IW As Word = 8",
                          "    Dim IL As Dword = 6",
                          "    Dim IT As Bit = 1",
                          "    Dim IA[4] As Byte",
                          "    Dim IWA[3] As Word",
                          "    Dim AB[4] As Byte",
                          "    Dim AW[4] As Word",
                          "    Dim AD[4] As Dword",
                          "    Dim AF[4] As Float",
                          "    Dim PB[" + std::to_string(pointer_slot * std::size(pointer_reads)) +
                              "] As Byte",
                      });
    for (const Read& r : all) {
        p.push_back(std::string("    Dim ") + r.name + " As " + r.type);
        // A bit is copied into a byte to be read.
        if (r.bytes == 0) p.push_back(std::string("    Dim Y") + r.name + " As Byte");
    }
    p.insert(p.end(), {
                          "Proc Twice(A As Byte), Byte",
                          "    Result = A + A",
                          "EndProc",
                          "    IA[2] = 2",
                          "    IWA[1] = 9",
                      });
    for (std::size_t i = 0; i < pointer_slot * std::size(pointer_reads); ++i)
        p.push_back("    PB[" + std::to_string(i) + "] = $A5");
    for (const Read& r : all) p.push_back(std::string("    ") + r.name + " = " + r.source);
    for (const Read& r : all)
        if (r.bytes == 0) p.push_back(std::string("    Y") + r.name + " = " + r.name);
    for (const Element_read& e : element_reads) p.push_back(std::string("    ") + e.statement);
    for (std::size_t i = 0; i < std::size(pointer_reads); ++i) {
        p.push_back("    @ mov #PB+" + std::to_string(i * pointer_slot + 4) + ", w8");
        p.push_back(std::string("    ") + pointer_reads[i].statement);
    }
    p.push_back("    Stop");
    if (high_tables) p.push_back("    Org $10000");
    const Lines t = tables();
    p.insert(p.end(), t.begin(), t.end());
    return p;
}

std::uint64_t ram_value(const sim::Machine& m, std::uint32_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(m.peek_byte(static_cast<std::uint16_t>(at + i))) << (8 * i);
    return v;
}

void check_run(const std::string& device, bool upper, bool high_tables) {
    SCOPED_TRACE(device + (upper ? " ACCESS_UPPER_64K" : "") + (high_tables ? " tables high" : ""));
    const std::vector<Read> all = reads();
    const Compiled_run run = compile_and_run(program(all, upper, high_tables), device);
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced at the end";
    if (high_tables) {
        const std::optional<std::uint32_t> at = m.symbol("T8");
        ASSERT_TRUE(at);
        EXPECT_GE(*at, 0x10000u);
        // The reads with 16-bit offsets elsewhere expect page 0.
        EXPECT_EQ(m.peek_word(sim::reg::tblpag), 0) << "TBLPAG is 0 again";
    }
    for (const Read& r : all) {
        const std::string name = (r.bytes == 0 ? "Y" : "") + std::string(r.name);
        const std::optional<std::uint32_t> at = m.symbol(name);
        ASSERT_TRUE(at) << name;
        EXPECT_EQ(ram_value(m, *at, r.bytes == 0 ? 1 : r.bytes), r.expected)
            << r.name << " = " << r.source;
    }
    for (const Element_read& e : element_reads) {
        const std::optional<std::uint32_t> at = m.symbol(e.array);
        ASSERT_TRUE(at) << e.array;
        EXPECT_EQ(ram_value(m, *at + e.element * e.element_bytes, e.element_bytes), e.expected)
            << e.statement;
    }
    const std::optional<std::uint32_t> pb = m.symbol("PB");
    ASSERT_TRUE(pb);
    for (std::size_t i = 0; i < std::size(pointer_reads); ++i) {
        const Pointer_read& x = pointer_reads[i];
        const std::uint32_t slot = *pb + static_cast<std::uint32_t>(i * pointer_slot);
        EXPECT_EQ(ram_value(m, slot + 4, x.bytes), x.expected) << x.statement;
        for (int k = 0; k < pointer_slot; ++k)
            if (k < 4 || k >= 4 + x.bytes) {
                EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(slot + k)), 0xA5)
                    << x.statement << " byte " << k;
            }
    }
}

TEST(IndexedTableReadRuns, EveryIndexKindAndDestinationOnEveryDevice) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        check_run(device, false, false);
}

// With 24-bit addresses on the devices with more than 64K of code, the tables where the
// linker puts them and above 0x10000, where their page is 1.
TEST(IndexedTableReadRuns, UpperCodeMemoryOnTheLargeDevices) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        check_run(device, true, false);
        check_run(device, true, true);
    }
}

// A table whose elements lie across the page boundary at 0x10000: the words of an element
// are stepped with the carry into the page. A first build finds where an ORG places the table.
TEST(IndexedTableReadRuns, AnElementMayCrossThePageBoundary) {
    const std::uint64_t a = 0x0123456789ABCDEFull, b = 0xFEDCBA9876543210ull;
    const auto straddling = [&](std::uint32_t org) {
        return Lines{
            "    Declare Access_Upper_64K = On",
            "    Dim R32 As Dword",
            "    Dim R64 As Double",
            "    Dim PB[12] As Byte",
            "    Dim I As Byte = 1",
            "    R32 = CREAD32 TS[0]",
            "    R64 = CREAD64 TS[0]",
            "    @ mov #PB+2, w8",
            "    PTR64(W8) = CREAD64 TS[0]",
            "    Stop",
            "    Org " + std::to_string(org),
            "TS:",
            "    @ .long " + hex(a & 0xFFFFFFFF) + ", " + hex(a >> 32),
            "    @ .long " + hex(b & 0xFFFFFFFF) + ", " + hex(b >> 32),
        };
    };
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run probe = compile_and_run(straddling(0x10000), device);
        ASSERT_TRUE(probe.built) << ::testing::PrintToString(probe.errors);
        const std::optional<std::uint32_t> placed = probe.state().symbol("TS");
        ASSERT_TRUE(placed);
        const std::uint32_t base = *placed - 0x10000;
        const Compiled_run run = compile_and_run(straddling(0xFFFE - base), device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        ASSERT_EQ(m.symbol("TS"), std::optional<std::uint32_t>(0xFFFE));
        EXPECT_EQ(ram_value(m, *m.symbol("R32"), 4), a & 0xFFFFFFFF);
        EXPECT_EQ(ram_value(m, *m.symbol("R64"), 8), a);
        EXPECT_EQ(ram_value(m, *m.symbol("PB") + 2, 8), a);
        EXPECT_EQ(m.w(15), 0x800);
    }
}

} // namespace
