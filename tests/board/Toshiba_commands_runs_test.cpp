// TOSHIBA_COMMAND and TOSHIBA_UDG run as one program whose T6963 routines are stand-ins that
// log what they were given (the routine, W6, W0) into RAM and then spoil W0: the log must be the
// commands, parameters, character number and pattern bytes a C++ list gives, for each width
// rule and each item kind, the library's code-memory pattern writer included.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The routine numbers the stand-ins log.
enum Logged : std::uint16_t { command = 1, param = 2, params = 3, udg_address = 4, data = 5 };

// A stand-in: the routine's number, then W6 when it takes a command, then W0 (its low byte for
// the pattern routines); W0 is spoilt at the return, every other register kept.
Lines stand_in(const std::string& label, Logged number, bool takes_command, bool takes_w0,
               bool low_byte) {
    Lines p = {label + ":",
               "        push w1",
               "        push w0",
               "        mov TRAILP, w1",
               "        mov #" + std::to_string(number) + ", w0",
               "        mov w0, [w1++]"};
    if (takes_command) p.push_back("        mov w6, [w1++]");
    p.push_back("        pop w0");
    if (takes_w0) {
        if (low_byte) p.push_back("        ze w0, w0");
        p.push_back("        mov w0, [w1++]");
    }
    p.insert(p.end(), {"        mov w1, TRAILP", "        pop w1", "        mov #0xA5A5, w0",
                       "        return"});
    return p;
}

} // namespace

TEST(Toshiba_runs, TheRoutinesGetTheCommandsAndPatternBytes) {
    Lines p = {"    Declare LCD_Type TOSHIBA",
               "    Dim TRAIL[96] As Word",
               "    Dim TRAILP As Word",
               "    Dim B As Byte",
               "    Dim W As Word",
               "    Dim D As Dword",
               "    Dim T As Bit",
               "    Dim S As String * 8",
               "    Dim BA[4] As Byte",
               "    Dim WA[4] As Word",
               "    Dim DA[4] As Dword",
               "    Dim FA[4] As Float",
               "    Dim I As Byte",
               "    Asm",
               "        mov #TRAIL, w0",
               "        mov w0, TRAILP",
               "    EndAsm",
               "    B = $5A",
               "    W = $1234",
               "    D = $89ABCDEF",
               "    T = 1",
               "    S = \"Hi\"",
               "    BA[0] = 7",
               "    BA[1] = 8",
               "    BA[2] = 9",
               "    WA[2] = $BEEF",
               "    DA[1] = $01020304",
               "    FA[1] = 1.5",
               "    I = 2",
               "    TOSHIBA_COMMAND $98",
               "    TOSHIBA_COMMAND $24, $1000",
               "    TOSHIBA_COMMAND $24, W",
               "    TOSHIBA_COMMAND $24, WORD W",
               "    TOSHIBA_COMMAND $21, W + 1",
               "    TOSHIBA_COMMAND $22, BYTE 3",
               "    TOSHIBA_UDG 386, [$1234, -1, B, W, D, T, WA[I], DA[1], FA[1]]",
               "    TOSHIBA_UDG I, [S, \"A\", W + 1, -B, STR BA\\3, Pattern\\4]",
               "    Stop",
               "Pattern: CData 1, 2, 3, 4",
               "    Asm"};
    for (const Lines& routine : {
             stand_in("send_toshiba__command_", command, true, false, false),
             stand_in("send_toshiba__param_", param, true, true, false),
             stand_in("send_toshiba__params_", params, true, true, false),
             stand_in("__T6963C_CalcUDGAddress", udg_address, false, true, true),
             stand_in("__T6963C_hWriteDisplayData", data, false, true, true),
         })
        p.insert(p.end(), routine.begin(), routine.end());
    p.push_back("    EndAsm");

    std::vector<std::uint16_t> expected = {
        command, 0x98,   params, 0x24,   0x1000, param, 0x24, 0x1234,      params,    0x24,
        0x1234,  params, 0x21,   0x1235, param,  0x22,  3,    udg_address, 386 & 0xFF};
    auto bytes = [&expected](const std::vector<std::uint16_t>& values) {
        for (std::uint16_t v : values) expected.insert(expected.end(), {data, v});
    };
    bytes({0x34, 0x12, 0xFF, 0x5A, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 1,
           0xEF, 0xBE, 4,    3,    2,    1,    0x00, 0x00, 0xC0, 0x3F});
    expected.insert(expected.end(), {udg_address, 2});
    bytes({'H', 'i', 'A', 0x35, 0xA6, 7, 8, 9, 1, 2, 3, 4});

    const Compiled_run r = compile_and_run(p, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced at the end";
    const std::uint32_t log = *m.symbol("TRAIL");
    const std::uint32_t end = m.ram_word("TRAILP");
    std::vector<std::uint16_t> logged;
    for (std::uint32_t at = log; at < end; at += 2)
        logged.push_back(
            static_cast<std::uint16_t>(m.peek_byte(static_cast<std::uint16_t>(at)) |
                                       m.peek_byte(static_cast<std::uint16_t>(at + 1)) << 8));
    EXPECT_EQ(logged, expected);
}
