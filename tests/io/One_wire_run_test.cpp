// 1-wire lists run on the simulator with routines of the program's own (an ASM block after
// #DISABLE OREAD, OWRITE and OWRESET): each call logs what it was given, the reads hand out
// the bytes of a table, and the resets answer as the program's Present byte says. The items
// send and store what they should, and W3 holds the mode at every call.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A log entry: the routine (1 write, 2 read, 3 reset after, 4 reset before), its byte, and
// the mode W3 held.
struct Call {
    int routine;
    int byte;
    int mode;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.routine << ", " << c.byte << ", " << c.mode << "}";
}

// The fakes keep every register but W0, as the library's routines keep W1 to W7.
const std::vector<std::string> fake_routines = {
    "    Asm",
    "__owrite_:",
    "        push w2",
    "        mov Ptr,w2",
    "        ze w0,w0",
    "        bset w0,#8",
    "        mov w0,[w2++]",
    "        mov w3,[w2++]",
    "        mov w2,Ptr",
    "        pop w2",
    "        bset SR,#0",
    "        return",
    "__oread_:",
    "        push w2",
    "        mov SrcAt,w2",
    "        mov.b [w2++],w0",
    "        mov w2,SrcAt",
    "        ze w0,w0",
    "        mov Ptr,w2",
    "        bset w0,#9",
    "        mov w0,[w2++]",
    "        mov w3,[w2++]",
    "        mov w2,Ptr",
    "        pop w2",
    "        bclr w0,#9",
    "        bset SR,#0",
    "        return",
    "__owreset1_:",
    "        mov #0x300,w0",
    "        bra 3f",
    "__owreset2_:",
    "        mov #0x400,w0",
    "3:",
    "        push w2",
    "        mov Ptr,w2",
    "        mov w0,[w2++]",
    "        mov w3,[w2++]",
    "        mov w2,Ptr",
    "        pop w2",
    "        mov #0xDEAD,w0",
    "        cp0.b Present",
    "        bra z,4f",
    "        bset SR,#0",
    "        return",
    "4:",
    "        bclr SR,#0",
    "        return",
    "    EndAsm",
};

// What the reads hand out, in order.
const std::vector<std::uint8_t> source = {
    0x81,                     // Rb
    0x82,                     // Rw
    0x83,                     // Rd
    0x01,                     // Rt
    0x84,                     // Rar[2]
    'x',  'y',  'z', 'w', 13, // Rs keeps "xyz" and drops the rest of the line
    0x85, 0x86,               // Str Rstr\2
    0x87, 0x88,               // Skip 2
    0x09,                     // Rf
    'q',                      // Rs2[1]
    0x8A,                     // V, in bit mode
    0x8B,                     // Rw2[1]
};

} // namespace

TEST(One_wire_run, ItemsSendAndStoreWhatTheyShouldWithTheModeInW3) {
    const std::vector<std::string> program = {
        "    #Disable Oread, Owrite, Owreset",
        "    Dim Buf[80] As Word",
        "    Dim Ptr As Word",
        "    Dim Src[24] As Byte",
        "    Dim SrcAt As Word",
        "    Dim Present As Byte",
        "    Dim Where As Byte",
        "    Dim B As Byte",
        "    Dim W As Word",
        "    Dim F As Float",
        "    Dim I As Byte",
        "    Dim A[4] As Byte",
        "    Dim S As String * 4",
        "    Dim Rb As Byte",
        "    Dim Rw As Word",
        "    Dim Rd As Dword",
        "    Dim Flags As Byte",
        "    Symbol Rt = Flags.3",
        "    Dim Rar[4] As Byte",
        "    Dim Rs As String * 3",
        "    Dim Rs2 As String * 3",
        "    Dim Rstr[3] As Byte",
        "    Dim Rf As Float",
        "    Dim V As Byte",
        "    Dim Rw2[3] As Word",
        "    Ptr = AddressOf Buf",
        "    SrcAt = AddressOf Src",
        "    B = $12",
        "    W = $3456",
        "    F = 7.0",
        "    I = 1",
        "    A[0] = \"a\" : A[1] = \"b\" : A[2] = \"c\" : A[3] = \"d\"",
        "    S = \"hey\"",
        "    Rs2 = \"mno\"",
        "    Rw2[1] = $FFFF",
        "    Present = 1",
        "    OWRITE PORTB.4, 1, [B, W, $CC, Str A\\3, S, B * 3, F, A[I + 1]]",
        "    OREAD PORTB.4, 6, [Rb, Rw, Rd, Rt, Rar[I + 1], Rs, Str Rstr\\2, Skip 2, Rf, Rs2[I]]",
        "    V = OREAD PORTB.4, 4",
        "    Rw2[1] = OREAD PORTB.4, 3",
        "    Present = 0",
        "    OWRITE PORTB.4, 0, Absent, [B]",
        "    Where = 1",
        "    Stop",
        "Absent:",
        "    Where = 2",
        "    Stop",
    };
    std::vector<std::string> whole = program;
    whole.insert(whole.end(), fake_routines.begin(), fake_routines.end());
    const Compiled_run r = compile_and_run(whole, "24FJ64GA002", {}, [](sim::Machine& m) {
        const auto at = m.symbol("Src");
        ASSERT_TRUE(at);
        for (std::size_t k = 0; k < source.size(); ++k)
            m.poke_byte(static_cast<std::uint16_t>(*at + k), source[k]);
    });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Where"), 2) << "no device answered the last reset";
    EXPECT_EQ(m.w(15), 0x800) << "the stack is even after the presence jump";

    const auto buf = static_cast<std::uint16_t>(*m.symbol("Buf"));
    const auto end = static_cast<std::uint16_t>(m.ram_word("Ptr"));
    std::vector<Call> calls;
    for (std::uint16_t at = buf; at + 3 < end + 1; at = static_cast<std::uint16_t>(at + 4)) {
        const std::uint16_t tag = m.peek_word(at);
        calls.push_back({tag >> 8, tag & 0xFF, m.peek_word(static_cast<std::uint16_t>(at + 2))});
    }
    std::vector<Call> expected = {{4, 0, 1},   {1, 0x12, 1}, {1, 0x56, 1}, {1, 0xCC, 1},
                                  {1, 'a', 1}, {1, 'b', 1},  {1, 'c', 1},  {1, 'h', 1},
                                  {1, 'e', 1}, {1, 'y', 1},  {1, 0x36, 1}, {1, 7, 1},
                                  {1, 'c', 1}};
    std::size_t k = 0;
    for (const std::uint8_t b : source) {
        if (k == 18) break;
        // The last two reads are the value forms': bit mode, then mode 3 between resets.
        const int mode = k < 16 ? 6 : k == 16 ? 4 : 3;
        if (k == 17) expected.push_back({4, 0, 3});
        expected.push_back({2, b, mode});
        if (k == 15) expected.push_back({3, 0, 6});
        if (k == 17) expected.push_back({3, 0, 3});
        ++k;
    }
    expected.push_back({4, 0, 0});
    EXPECT_EQ(calls, expected);

    EXPECT_EQ(m.ram_byte("Rb"), 0x81);
    EXPECT_EQ(m.ram_word("Rw"), 0x82);
    EXPECT_EQ(m.ram_word("Rd"), 0x83);
    EXPECT_EQ(m.ram_word("RdHH"), 0);
    EXPECT_EQ(m.ram_byte("Flags"), 0x08);
    const auto ra = static_cast<std::uint16_t>(*m.symbol("Rar"));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(ra + 2)), 0x84);
    const auto rs = static_cast<std::uint16_t>(*m.symbol("Rs"));
    std::string stored;
    for (int j = 0; j < 4; ++j)
        stored += static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(rs + j)));
    EXPECT_EQ(stored, std::string("xyz\0", 4));
    const auto rstr = static_cast<std::uint16_t>(*m.symbol("Rstr"));
    EXPECT_EQ(m.peek_byte(rstr), 0x85);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(rstr + 1)), 0x86);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(rstr + 2)), 0);
    float rf = 0;
    const std::uint32_t rf_bits =
        m.ram_word("Rf") | (static_cast<std::uint32_t>(m.ram_word("RfHH")) << 16);
    std::memcpy(&rf, &rf_bits, sizeof rf);
    EXPECT_EQ(rf, 9.0f);
    const auto rs2 = static_cast<std::uint16_t>(*m.symbol("Rs2"));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(rs2 + 1)), 'q');
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(rs2 + 2)), 'o');
    EXPECT_EQ(m.ram_byte("V"), 0x8A);
    const auto rw2 = static_cast<std::uint16_t>(*m.symbol("Rw2"));
    EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(rw2 + 2)), 0x8B)
        << "the element's byte is kept across the reset after the read";
}
