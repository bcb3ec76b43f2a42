// An input list run on the simulator: the program's own __hrsin1 (an ASM block after #DISABLE
// HRSIN) reads the bytes a test queued on UART 1, and the items store them where they should.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Serial_input_run, ItemsStoreTheBytesTheTerminalTyped) {
    const std::vector<std::string> program = {
        "    #Disable Hrsin",
        "    Dim Bv As Byte",
        "    Dim Wv As Word",
        "    Dim Dv As Dword",
        "    Dim A[4] As Byte",
        "    Dim S As String * 5",
        "    Dim T As String * 8",
        "    Dim Ww[3] As Word",
        "    Dim Flags As Byte",
        "    Symbol Fl = Flags.2",
        "    Dim After As Byte",
        "    HRSIN Bv, Wv, Dv, Wait(\"ok\"), Str A\\3, Skip 2, S, Ww[1], A[3], Fl",
        "    HRSIN T, After",
        "    Ww[2] = HRSIN",
        "    Stop",
        "    Asm",
        "__hrsin1:",
        "        btss U1STA,#0",
        "        bra __hrsin1",
        "        mov.b U1RXREG,WREG",
        "        return",
        "    EndAsm",
    };
    std::string typed = "a";
    typed += "\x34\x12";
    typed += "\x78\x56\x34\x12";
    typed += "xoook";                // a mismatch starts the sequence again
    typed += "ABCzz";                // three into A, two skipped
    typed += "Hello world\r";        // five kept, the rest dropped
    typed += "\xCD\xAB";             // the element's word
    typed += "Q";                    // A[3]
    typed += "\x05";                 // bit 0 into Fl
    typed += std::string("hi\0", 3); // a zero ends a string too
    typed += "!";
    typed += "\xEF\xBE"; // the value form into an element
    const Compiled_run r = compile_and_run(program, "24FJ64GA002", {}, [&](sim::Machine& m) {
        m.queue_uart_receive(1, typed, 0, 20000, 1);
    });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Bv"), 'a');
    EXPECT_EQ(m.ram_word("Wv"), 0x1234);
    EXPECT_EQ(m.ram_word("Dv"), 0x5678);
    EXPECT_EQ(m.ram_word("DvHH"), 0x1234);
    const auto a = static_cast<std::uint16_t>(*m.symbol("A"));
    EXPECT_EQ(std::string({static_cast<char>(m.peek_byte(a)), static_cast<char>(m.peek_byte(a + 1)),
                           static_cast<char>(m.peek_byte(a + 2))}),
              "ABC");
    EXPECT_EQ(m.peek_byte(a + 3), 'Q');
    const auto s = static_cast<std::uint16_t>(*m.symbol("S"));
    std::string stored;
    for (int k = 0; k < 6; ++k)
        stored += static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(s + k)));
    EXPECT_EQ(stored, std::string("Hello\0", 6));
    const auto ww = static_cast<std::uint16_t>(*m.symbol("Ww"));
    EXPECT_EQ(m.peek_byte(ww + 2) | (m.peek_byte(ww + 3) << 8), 0xABCD);
    EXPECT_EQ(m.ram_byte("Flags"), 0x04);
    const auto t = static_cast<std::uint16_t>(*m.symbol("T"));
    EXPECT_EQ(std::string({static_cast<char>(m.peek_byte(t)), static_cast<char>(m.peek_byte(t + 1)),
                           static_cast<char>(m.peek_byte(t + 2))}),
              std::string("hi\0", 3));
    EXPECT_EQ(m.ram_byte("After"), '!');
    EXPECT_EQ(m.peek_byte(ww + 4) | (m.peek_byte(ww + 5) << 8), 0xBEEF);
}

// The program's routine flags a wrong parity on '#': SKIP's count and STR's pointer live in W4
// through every call, and the jump to the parity label leaves the stack as it was.
TEST(Serial_input_run, AParityErrorJumpsWithTheStackEven) {
    const std::vector<std::string> program = {
        "    #Disable Hrsin",
        "    Dim A[4] As Byte",
        "    Dim Got As Byte",
        "    Dim Where As Byte",
        "    HRSIN {Bad}, Skip 2, Str A\\3",
        "    Where = 1",
        "    Stop",
        "Bad:",
        "    Where = 2",
        "    HRSIN Got",
        "    Stop",
        "    Asm",
        "__hrsin1:",
        "        btss U1STA,#0",
        "        bra __hrsin1",
        "        mov.b U1RXREG,WREG",
        "        mov #0x23,w4",
        "        cp.b w0,w4",
        "        bra z,1f",
        "        clr w4",
        "        return",
        "1:",
        "        mov #1,w4",
        "        return",
        "    EndAsm",
    };
    const Compiled_run r = compile_and_run(program, "24FJ64GA002", {}, [](sim::Machine& m) {
        m.queue_uart_receive(1, "zzab#K", 0, 20000, 1);
    });
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_byte("Where"), 2);
    const auto a = static_cast<std::uint16_t>(*m.symbol("A"));
    EXPECT_EQ(m.peek_byte(a), 'a');
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(a + 1)), 'b');
    EXPECT_EQ(m.ram_byte("Got"), 'K');
    EXPECT_EQ(m.w(15), 0x800) << "the stack is even after the parity exit";
}
