// SEROUT and SERIN run on the simulator with byte routines of the program's own (after
// #DISABLE): the send routine appends each byte to an array, the receive routine hands out
// the bytes of another, so the bytes each item form sends and what each stores can be read.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned>;

// __serout_ keeps W0 in SENT[SENTAT++]; __serin_ returns FED[FEDAT++] in W0. Both keep every
// other register and set the carry.
const Lines own_routines = {
    "    Goto Main",
    "    Asm",
    "__serout_:",
    "        push w1",
    "        push w3",
    "        mov SentAt, w1",
    "        mov #Sent, w3",
    "        add w1, w3, w3",
    "        mov.b w0, [w3]",
    "        inc w1, w1",
    "        mov w1, SentAt",
    "        pop w3",
    "        pop w1",
    "        bset SR, #0",
    "        return",
    "__serin_:",
    "        push w1",
    "        push w3",
    "        mov FedAt, w1",
    "        mov #Fed, w3",
    "        add w1, w3, w3",
    "        mov.b [w3], w0",
    "        ze w0, w0",
    "        inc w1, w1",
    "        mov w1, FedAt",
    "        pop w3",
    "        pop w1",
    "        bset SR, #0",
    "        return",
    "    EndAsm",
    "Main:",
};

// The send routines store at index SentAt and then raise it, so SENTAT is both the next free index
// and the number of bytes sent. With SENTAT at 3 the loop reads SENT, SENT + 1 and SENT + 2; with
// SENTAT at 0 the result is empty.
Bytes sent(const Program_run& run) {
    Bytes out;
    const std::uint32_t at = run.address("SENT");
    for (std::uint32_t k = 0; k < run.word("SENTAT"); ++k) out.push_back(run.ram(at + k));
    return out;
}

} // namespace

TEST(Serin_serout_run, SeroutItemsSendTheirBytes) {
    // The order of the three parts matters. The declarations come first because the Asm block
    // names SentAt, Sent, FedAt and Fed, and Fed is declared here only because __serin_ is in the
    // block too. The block opens with a jump to Main and ends with that label, so the run skips
    // the routines and starts at SentAt = 0.
    const Lines program = joined(
        {"    #Disable Serout, Serin", "    Dim Sent[64] As Byte", "    Dim SentAt As Word",
         "    Dim Fed[4] As Byte", "    Dim FedAt As Word", "    Dim BV As Byte",
         "    Dim WV As Word", "    Dim XV As Double", "    Dim BA[4] As Byte",
         "    Dim S As String * 8"},
        joined(own_routines,
               {"    SentAt = 0", "    BV = 200", "    WV = $1234", "    XV = 1.5",
                "    BA[0] = \"x\"", "    BA[1] = \"y\"", "    BA[2] = \"z\"", "    S = \"Hi\"",
                "    Serout PORTB.1, 84, [300, 1.5, 70000, \"abc\", WV, BV, Str BA\\2, Str BA\\0,"
                " S, Str S, BA[2], XV, 150 * 2]",
                "    Stop"}));
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    // Values go out low byte first, as wide as their type. 300 is $012C, so 44, 1; the constant
    // 1.5 is the single $3FC00000, so 0, 0, 192, 63; 70000 is $11170, so 112, 17, 1, 0. The Double
    // XV sends eight bytes ending in $F8, $3F, and 150 * 2 is folded to 300 and sent like the
    // first item. Str BA\0 adds nothing between 'y' and 'H'.
    const Bytes expected = {44,  1,   0,    0,    192, 63,  112, 17,   1,    0,   'a',
                            'b', 'c', 0x34, 0x12, 200, 'x', 'y', 'H',  'i',  'H', 'i',
                            'z', 0,   0,    0,    0,   0,   0,   0xF8, 0x3F, 44,  1};
    // Comparing whole vectors checks the length as well, so one extra byte from the zero count or
    // a missing high byte fails here.
    EXPECT_EQ(sent(run), expected);
}

TEST(Serin_serout_run, SerinItemsStoreWhatArrives) {
    // BV; WV low then high; STR into BA; S up to the carriage return; WAIT("OK") after a
    // false start; SKIP 1; the element BA[3]; the bit.
    const std::string fed = "\x09\x34\x12xyHi\rQOKz\x05\x01";
    // Sent and SentAt are not used by SERIN but have to be declared, because the shared Asm block
    // refers to them. Fed has 20 places for the 14 bytes of the script.
    Lines program = {"    #Disable Serout, Serin", "    Dim Sent[4] As Byte",
                     "    Dim SentAt As Word",     "    Dim Fed[20] As Byte",
                     "    Dim FedAt As Word",      "    Dim BV As Byte",
                     "    Dim WV As Word",         "    Dim BA[4] As Byte",
                     "    Dim S As String * 8",    "    Dim BT As Bit"};
    program = joined(program, own_routines);
    // Each byte becomes an assignment with a decimal value, for example Fed[0] = 9. The cast to
    // unsigned char keeps a byte above 127 from being written as a negative number.
    for (std::size_t k = 0; k < fed.size(); ++k)
        program.push_back("    Fed[" + std::to_string(k) +
                          "] = " + std::to_string(static_cast<unsigned char>(fed[k])));
    // FedAt is the read position of __serin_, so it has to be zero before SERIN asks for its first
    // byte.
    program.push_back("    FedAt = 0");
    program.push_back(
        "    Serin PORTB.3, 84, [BV, WV, Str BA\\2, S, Wait(\"OK\"), Skip 1, BA[3], BT]");
    program.push_back("    Stop");
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("BV"), 9u);
    EXPECT_EQ(run.word("WV"), 0x1234u);
    const std::uint32_t ba = run.address("BA");
    EXPECT_EQ(run.ram(ba), 'x');
    EXPECT_EQ(run.ram(ba + 1), 'y');
    // Skip 1 has to swallow the 'z' before this element is read; without it BA[3] would hold 'z'
    // and not 5.
    EXPECT_EQ(run.ram(ba + 3), 5);
    const std::uint32_t s = run.address("S");
    EXPECT_EQ(run.ram(s), 'H');
    EXPECT_EQ(run.ram(s + 1), 'i');
    // The carriage return ends the string and is not kept: a zero stands behind "Hi" where the
    // third character would be.
    EXPECT_EQ(run.ram(s + 2), 0);
    // The items take 1 + 2 + 2 + 3 + 3 + 1 + 1 + 1 = 14 bytes, the length of the script. An item
    // that read one byte too many or too few would leave a different index.
    EXPECT_EQ(run.word("FEDAT"), fed.size());
}

// The flow-controlled routine refuses the third byte: the time-out exit after STR's call
// leaves the loop with the stack as it was, and the bytes after it are not sent.
TEST(Serin_serout_run, TimeOutLeavesTheStrLoopWithTheStackKept) {
    Lines program = {
        "    #Disable Serout, Serin", "    Dim Sent[8] As Byte", "    Dim SentAt As Word",
        "    Dim Fed[2] As Byte",     "    Dim FedAt As Word",   "    Dim BA[4] As Byte",
        "    Dim SpBefore As Word",   "    Dim SpAfter As Word", "    Dim Reached As Byte"};
    // The byte is stored before the answer is worked out, so the refused byte counts as sent. W0
    // can then be reused for the comparison, since cp with a file address compares that word with
    // W0. SentAt at 1 or 2 returns with the carry set, which means accepted; at 3 the branch
    // clears it, which means refused.
    program = joined(program, {"    Goto Main",
                               "    Asm",
                               "__serout_flow_timeout_:",
                               "        push w1",
                               "        push w3",
                               "        mov SentAt, w1",
                               "        mov #Sent, w3",
                               "        add w1, w3, w3",
                               "        mov.b w0, [w3]",
                               "        inc w1, w1",
                               "        mov w1, SentAt",
                               "        pop w3",
                               "        pop w1",
                               "        mov #3, w0",
                               "        cp SentAt",
                               "        bra z, 1f",
                               "        bset SR, #0",
                               "        return",
                               "1:",
                               "        bclr SR, #0",
                               "        return",
                               "    EndAsm",
                               "Main:"});
    // W15 is the stack pointer. It is copied just before SEROUT and again at Late, which both the
    // time-out jump and the normal way through would reach, so Reached is what tells the two
    // apart.
    program =
        joined(program, {"    SentAt = 0", "    Reached = 0", "    BA[0] = 1", "    BA[1] = 2",
                         "    BA[2] = 3", "    BA[3] = 4", "    Asm", "        mov w15, SpBefore",
                         "    EndAsm", "    Serout PORTB.1\\PORTB.2, 84, 100, Late, [Str BA\\4, 9]",
                         "    Reached = 1", "Late:", "    Asm", "        mov w15, SpAfter",
                         "    EndAsm", "    Stop"});
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    // The bytes 1, 2 and 3 reach the routine and the third is refused. The fourth element and the
    // 9 after the array would have made the count 5.
    EXPECT_EQ(run.word("SENTAT"), 3u);
    EXPECT_EQ(run.byte("REACHED"), 0u);
    // A loop that keeps its pointer or counter on the stack has to drop them before it jumps to
    // Late; otherwise W15 would be higher here than before the statement.
    EXPECT_EQ(run.word("SPAFTER"), run.word("SPBEFORE"));
}

// A receive that reports a parity error (bit 0 of PP4H) sends the program to the parity
// label before the byte is stored; the bytes before it are kept.
TEST(Serin_serout_run, ParityErrorJumpsBeforeTheStore) {
    Lines program = {"    #Disable Serout, Serin", "    Dim Fed[4] As Byte",
                     "    Dim FedAt As Word",      "    Dim BV As Byte",
                     "    Dim WV As Word",         "    Dim Reached As Byte"};
    // PP4H is cleared on each call and raised only for the byte 255, so an error bit does not
    // carry over to the next byte. The carry is set in both cases: the byte did arrive, and only
    // bit 0 of PP4H marks it as bad.
    program = joined(program, {"    Goto Main",
                               "    Asm",
                               "__serin_:",
                               "        push w1",
                               "        push w3",
                               "        mov FedAt, w1",
                               "        mov #Fed, w3",
                               "        add w1, w3, w3",
                               "        mov.b [w3], w0",
                               "        ze w0, w0",
                               "        inc w1, w1",
                               "        mov w1, FedAt",
                               "        pop w3",
                               "        pop w1",
                               "        clr.b PP4H",
                               "        mov #255, w1",
                               "        cp.b w0, w1",
                               "        bra nz, 1f",
                               "        inc.b PP4H",
                               "1:",
                               "        bset SR, #0",
                               "        return",
                               "    EndAsm",
                               "Main:"});
    // The bad byte is placed in the middle of an item: 5 goes to BV, and 255 would be the low byte
    // of WV. WV is set to 0 first so that a store before the jump would show as 255.
    program =
        joined(program, {"    Fed[0] = 5", "    Fed[1] = 255", "    Fed[2] = 7", "    FedAt = 0",
                         "    WV = 0", "    Reached = 0", "    Serin PORTB.3, 84, Bad, [BV, WV]",
                         "    Reached = 1", "Bad:", "    Stop"});
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("BV"), 5u);
    EXPECT_EQ(run.word("WV"), 0u);
    // Two bytes were taken, 5 and 255. The 7 stays unread, so the jump came before the high byte
    // of WV was asked for.
    EXPECT_EQ(run.word("FEDAT"), 2u);
    EXPECT_EQ(run.byte("REACHED"), 0u);
}
