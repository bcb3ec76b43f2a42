// Interrupt handlers the compiler writes, taken by the simulator while the main program is in
// the middle of its statements: a main loop computing integer, float, double and string values
// through the compiler's temporaries and the library's routines, a timer handler computing
// values of the same kinds at moments a seeded sequence picks (some in a subroutine it calls,
// whose temporaries are the main program's too), a UART receive handler in the
// shadow registers and a timer handler that saves nothing, at three priorities so that they
// nest; then full-save handlers nested in each other, reading tables in program memory as the
// main program does. Every value of the main program must be what a run without interrupts
// gives, and every handler's own values must be right.

#include "support/Compile_and_run.h"
#include "support/Temp_folder.h"
#include "tools/common/Object_file.h"
#include "tools/sim/Machine.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace handler_runs {

// The interrupt registers' bits the program writes, from the parts' data sheets (the same on
// the three): IFS0/IEC0 bit 3 T1IF/T1IE, bit 7 T2IF/T2IE, bit 11 U1RXIF/U1RXIE; IPC0<14:12>
// T1IP, IPC1<14:12> T2IP, IPC2<14:12> U1RXIP. Vectors: 11 T1Interrupt, 15 T2Interrupt,
// 19 U1RXInterrupt. The handlers nest: UART receive (5) inside timer 1 (4, the reset
// priority), timer 2 (6) inside both. The program shows two faults of the framing: with a stack
// sized without the handler's frame and the double routines its body calls, the run stopped at
// the stack-error trap; with the subroutine's temporaries left out of timer 1's save, the main
// program's dwords, floats and doubles came out wrong.
const char* const fast_timer_program = R"(    Declare Xtal = 8
    Dim Quiet As Word
    Dim I As Word
    Dim Si As SWord
    Dim Sd0 As SDword
    Dim Ba As Byte
    Dim Msb As SByte
    Dim Wa As Word
    Dim Swa As SWord
    Dim Da As Dword
    Dim Sda As SDword
    Dim Fa As Float
    Dim Db As Double
    Dim Msa As String * 12
    Dim Sc As String * 40
    Dim Sf As String * 24
    Dim Ln As Byte
    Dim ChkW As Word
    Dim ChkD As Dword
    Dim ChkF As Float
    Dim ChkDb As Double
    Dim Guard As Word
    Dim K As Word
    Dim Rnd As Word
    Dim Hsk As SWord
    Dim Hw As Word
    Dim Hsw As SWord
    Dim Hd As Dword
    Dim Hsd As SDword
    Dim Hf As Float
    Dim Hdb As Double
    Dim Hs As String * 12
    Dim Hsum As Word
    Dim Hfsum As Float
    Dim T2Seen As Word
    Dim RxSeen As Word
    Dim Nested As Word
    Dim RxNested As Word
    Dim T2Ticks As Word
    Dim RxCount As Word
    Dim RxSum As Word
    ChkW = 0
    ChkD = 0
    ChkF = 0
    ChkDb = 0
    Fa = 1.0
    Db = 2.0
    K = 0
    Rnd = 12345
    Hsum = 0
    Hfsum = 0
    Nested = 0
    RxNested = 0
    T2Ticks = 0
    RxCount = 0
    RxSum = 0
    U1BRG = 25
    U1MODE = $8000
    PR1 = 300
    T1CON = $8000
    PR2 = 997
    T2CON = $8000
    IPC1 = (IPC1 & $8FFF) | $6000
    IPC2 = (IPC2 & $8FFF) | $5000
    IFS0 = 0
    If Quiet = 0 Then
        IEC0 = $0888
    EndIf
    For I = 1 To 40
        Si = I
        Sd0 = I
        Ba = (I * 7) + 3
        Msb = ((5 - Si) * 3) - (Si >> 2)
        Wa = (((I * 1234) + 77) / (I + 3)) + (I << 3) - ((I * 97) // 13)
        Swa = (((10 - Si) * 321) / 7) - (Si >> 1) + ((Si * Si) // 11)
        Da = ((((I * 100003) + 12345) / (I + 7)) * 3) + ((I * 65537) // 1000)
        Sda = (((20 - Sd0) * 70001) / 3) - ((Sd0 * 1000) // 7) + ((Sd0 * Sd0) * (Sd0 - 3))
        Fa = ((((I * 1.5) + 2.25) / (I + 0.5)) * 3.0) - (I * 0.125) + ((Fa * 0.5) / (I + 1.0))
        Db = ((((I * 2.5) + 1.0) / (I + 3.0)) * 7.0) + ((Db * 0.25) - (I / 3.0))
        Msa = "N" + Str$(Dec I) + "x"
        Sc = ToUpper(Msa) + Str$(Dec Wa)
        Sf = Str$(Dec3 Fa)
        Ln = Len(Sc)
        ChkW = ChkW + Wa + Ba + Msb + Swa + Ln
        ChkD = ChkD + (Da ^ Sda)
        ChkF = ChkF + (Fa * 1.25)
        ChkDb = ChkDb + (Db / 1.5)
    Next
    If Quiet = 0 Then
        Guard = 0
        While RxCount < 12
            Inc Guard
            If Guard > 60000 Then Break
        Wend
    EndIf
    IEC0 = 0
    Stop

ISR 11
    T2Seen = T2Ticks
    RxSeen = RxCount
    Inc K
    Rnd = (Rnd * 25173) + 13849
    PR1 = 150 + (Rnd >> 7)
    Hsk = 0 - K
    Hw = ((K * 3) + 1) * ((K // 5) + 2)
    Hsw = (Hsk * 7) - (Hsk / 3)
    Hd = ((K * 100000) + 7) / 3
    Hsd = (Hsk * 100000) / 7
    Gosub HandlerFloats
    Hsum = Hsum + Hw
    Hfsum = Hfsum + Hf
    If T2Ticks <> T2Seen Then Inc Nested
    If RxCount <> RxSeen Then Inc RxNested
    TMR1 = 0
    IFS0.3 = 0
ENDISR

ISR 19, SHADOW
    RxSum = RxSum + U1RXREG
    Inc RxCount
    IFS0.11 = 0
ENDISR

ISR 15, UNHANDLED
    Inc T2Ticks
    IFS0.7 = 0
ENDISR

HandlerFloats:
    Hf = (K * 0.5) + 0.25
    Hdb = ((K * 0.25) + 1.5) * 2.0
    Hs = "K" + Str$(Dec K)
    Return
)";

// Timer 1 (4, SHADOW: W0 to W3 and SR only) counts; UART receive (5) and timer 2 (6) are full
// saves, timer 2 at the seeded moments, so that timer 2 comes inside the receive handler's
// library calls as well as the main program's.
const char* const nested_program = R"(    Declare Xtal = 8
    Dim Quiet As Word
    Dim I As Word
    Dim J As Byte
    Dim Si As SWord
    Dim Wa As Word
    Dim Wb As Word
    Dim Da As Dword
    Dim Sda As SDword
    Dim Fa As Float
    Dim Fb As Float
    Dim Db As Double
    Dim Msa As String * 16
    Dim Txt As String * 48
    Dim Ln As Byte
    Dim ChkW As Word
    Dim ChkD As Dword
    Dim ChkF As Float
    Dim ChkDb As Double
    Dim Guard As Word
    Dim Rnd As Word
    Dim T1Ticks As Word
    Dim T1Sum As Word
    Dim K2 As Word
    Dim H2w As Word
    Dim H2d As Dword
    Dim H2f As Float
    Dim H2db As Double
    Dim H2s As String * 12
    Dim H2Wv As Word
    Dim RxByte As Byte
    Dim RxCount As Word
    Dim RxBuf[16] As Byte
    Dim RxF As Float
    Dim RxD As Double
    Dim RxS As String * 20
    Dim RxW As Word
    Dim K2Seen As Word
    Dim RxNested As Word
    Dim Squares As Code = As Word 0, 1, 4, 9, 16, 25, 36, 49
    Dim Scales As Code = As Float 0.5, 1.5, 2.5, 3.5
    ChkW = 0
    ChkD = 0
    ChkF = 0
    ChkDb = 0
    Fa = 1.0
    Db = 2.0
    Rnd = 4321
    T1Ticks = 0
    T1Sum = 0
    K2 = 0
    RxCount = 0
    RxF = 0
    RxD = 0
    RxS = ""
    RxW = 0
    RxNested = 0
    U1BRG = 25
    U1MODE = $8000
    PR1 = 1499
    T1CON = $8000
    PR2 = 400
    T2CON = $8000
    IPC0 = (IPC0 & $8FFF) | $4000
    IPC1 = (IPC1 & $8FFF) | $6000
    IPC2 = (IPC2 & $8FFF) | $5000
    IFS0 = 0
    If Quiet = 0 Then
        IEC0 = $0888
    EndIf
    For I = 1 To 30
        J = I & 7
        Si = 15 - I
        Wa = CRead16 Squares[J]
        Wb = LookUpL J, [7, 11, 13, 17, 19, 23, 29, 31]
        Wa = (Wa * ((I * 3) + 1)) + Wb
        Wb = ((Wa // 97) * (Si + 40)) / ((I >> 1) + 1)
        Da = ((Wa * 40503) + (Wb * 7)) / (I + 2)
        Sda = ((Si * 100003) / 9) - ((Da // 1000) * Si)
        Fb = CReadF Scales[J & 3]
        Fa = (Fb * (I + 0.75)) / (Fa + 1.0)
        Fb = (Fa * Fa) - ((I * 0.375) / (Fb + 2.0))
        Db = ((Db * 1.0625) + (I / 7.0)) / ((Fa * 0.5) + 1.0)
        Msa = "It" + Str$(Dec I) + ":" + Str$(Dec2 Fa)
        Txt = ToLower(Msa) + Left$(Msa, 3) + Str$(Hex Wa)
        Ln = Len(Txt)
        ChkW = ChkW + Wa + Wb + Ln + Si
        ChkD = ChkD + (Da ^ Sda)
        ChkF = ChkF + (Fa * 1.25) - Fb
        ChkDb = ChkDb + (Db / 1.5)
    Next
    If Quiet = 0 Then
        Guard = 0
        While RxCount < 12
            Inc Guard
            If Guard > 60000 Then Break
        Wend
    EndIf
    IEC0 = 0
    Stop

ISR 11, SHADOW
    Inc T1Ticks
    T1Sum = T1Sum + TMR2
    IFS0.3 = 0
ENDISR

ISR 19
    K2Seen = K2
    RxByte = U1RXREG
    RxBuf[RxCount] = RxByte
    Inc RxCount
    RxW = (RxW * 31) + RxByte
    RxF = RxF + (RxByte * 0.5)
    RxD = RxD + (RxByte / 4.0)
    RxS = RxS + RxByte
    If K2 <> K2Seen Then Inc RxNested
    IFS0.11 = 0
ENDISR

ISR 15
    Inc K2
    Rnd = (Rnd * 25173) + 13849
    PR2 = 150 + (Rnd >> 7)
    H2Wv = CRead16 Squares[K2 & 7]
    H2w = (((K2 * 5) + 3) * ((K2 // 7) + 1)) + H2Wv
    H2d = ((K2 * 65599) + 11) / 5
    H2f = CReadF Scales[K2 & 3]
    H2f = ((K2 * 0.25) + 0.5) * H2f
    H2db = (K2 * 0.125) + 3.0
    H2s = "Q" + Str$(Dec K2)
    TMR2 = 0
    IFS0.7 = 0
ENDISR
)";

std::vector<std::string> program_lines(const char* text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bytes the UART's sender puts on the receive line during the run.
const std::string received = "Zent24 ISR!\x7f";

std::unique_ptr<sim::Machine> run_image(const std::string& cof, const std::string& device,
                                        bool quiet) {
    coff::Object image;
    std::string error;
    EXPECT_TRUE(coff::read_object_file(cof, image, error)) << error;
    auto machine = std::make_unique<sim::Machine>(*sim::device_named(device));
    EXPECT_TRUE(machine->load_image(image, error)) << error;
    machine->board().set_clock(4e6);
    // RAM is not cleared at start-up: the flag that leaves the interrupts off is set here.
    machine->poke_word(static_cast<std::uint16_t>(*machine->symbol("Quiet")), quiet ? 1 : 0);
    // One byte every 40 bit times of idle, at the UART's own baud, from well after the set-up.
    machine->queue_uart_receive(1, received, 0, 40000, 40);
    sim::Run_limits limits;
    limits.max_cycles = 200'000'000;
    const sim::Stop stop = machine->run(limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop) << "pc " << stop.pc;
    return machine;
}

struct Stored {
    const char* name;
    int bytes; // 0: a String, compared up to its zero
};

// The main program's variables: every one must come out of the interrupted run as it comes out
// of the quiet one.
const Stored main_values[] = {
    {"Ba", 1},   {"Msb", 1},   {"Wa", 2}, {"Swa", 2}, {"Da", 4},  {"Sda", 4},  {"Fa", 4},
    {"Db", 8},   {"Msa", 0},   {"Sc", 0}, {"Sf", 0},  {"Ln", 1},  {"ChkW", 2}, {"ChkD", 4},
    {"ChkF", 4}, {"ChkDb", 8}, {"I", 2},  {"Si", 2},  {"Sd0", 4},
};

std::string stored_text(const sim::Machine& m, const Stored& v) {
    const std::uint32_t at = *m.symbol(v.name);
    std::string text;
    for (int n = 0; v.bytes == 0 ? n < 64 : n < v.bytes; ++n) {
        const auto byte = static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(at + n)));
        if (v.bytes == 0 && byte == 0) break;
        text += byte;
    }
    return text;
}

std::uint32_t dword_at(const sim::Machine& m, const char* name) {
    const std::uint32_t at = *m.symbol(name);
    return m.peek_word(static_cast<std::uint16_t>(at)) |
           static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(at + 2))) << 16;
}

template <typename T> T value_at(const sim::Machine& m, const char* name) {
    const std::string bytes = stored_text(m, {name, static_cast<int>(sizeof(T))});
    T value{};
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// The compiled program run twice, with its interrupts left off and on.
struct Runs {
    std::unique_ptr<sim::Machine> quiet;
    std::unique_ptr<sim::Machine> busy;
};

Runs run_both(const char* text, const std::string& device) {
    Temp_folder folder("handler_runs");
    const Compiled_image compiled = compile_image(program_lines(text), device, folder.path());
    EXPECT_FALSE(compiled.cof.empty()) << ::testing::PrintToString(compiled.errors);
    if (compiled.cof.empty()) return {};
    Runs runs{run_image(compiled.cof, device, true), run_image(compiled.cof, device, false)};
    EXPECT_EQ(runs.busy->w(15), runs.quiet->w(15)) << "the stack is balanced";
    return runs;
}

void expect_main_values_kept(const Runs& runs, std::initializer_list<Stored> values) {
    for (const Stored& v : values)
        EXPECT_EQ(stored_text(*runs.busy, v), stored_text(*runs.quiet, v)) << v.name;
}

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

TEST(Interrupt_handler_runs, HandlersTakenAnywhereLeaveTheMainProgramsValuesAsTheyWere) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Runs runs = run_both(fast_timer_program, device);
        ASSERT_TRUE(runs.busy);
        EXPECT_EQ(runs.quiet->ram_word("K"), 0u) << "no interrupt in the quiet run";
        expect_main_values_kept(runs, {{"Ba", 1},
                                       {"Msb", 1},
                                       {"Wa", 2},
                                       {"Swa", 2},
                                       {"Da", 4},
                                       {"Sda", 4},
                                       {"Fa", 4},
                                       {"Db", 8},
                                       {"Msa", 0},
                                       {"Sc", 0},
                                       {"Sf", 0},
                                       {"Ln", 1},
                                       {"ChkW", 2},
                                       {"ChkD", 4},
                                       {"ChkF", 4},
                                       {"ChkDb", 8},
                                       {"I", 2},
                                       {"Si", 2},
                                       {"Sd0", 4}});

        // The timer handler ran many times and its own values are right for its last run.
        const sim::Machine& m = *runs.busy;
        const std::uint32_t k = m.ram_word("K");
        EXPECT_GT(k, 500u);
        const auto hsk = -static_cast<std::int32_t>(k);
        EXPECT_EQ(m.ram_word("Hw"), (((k * 3) + 1) * ((k % 5) + 2)) & 0xFFFF);
        EXPECT_EQ(static_cast<std::int16_t>(m.ram_word("Hsw")),
                  static_cast<std::int16_t>(hsk * 7 - hsk / 3));
        EXPECT_EQ(dword_at(m, "Hd"), (k * 100000u + 7u) / 3u);
        EXPECT_EQ(static_cast<std::int32_t>(dword_at(m, "Hsd")), hsk * 100000 / 7);
        EXPECT_EQ(value_at<float>(m, "Hf"), static_cast<float>(k) * 0.5f + 0.25f);
        EXPECT_EQ(value_at<double>(m, "Hdb"), (k * 0.25 + 1.5) * 2.0);
        EXPECT_EQ(stored_text(m, {"Hs", 0}), "K" + std::to_string(k));
        std::uint32_t hsum = 0;
        float hfsum = 0;
        for (std::uint32_t n = 1; n <= k; ++n) {
            hsum += ((n * 3) + 1) * ((n % 5) + 2);
            hfsum += static_cast<float>(n) * 0.5f + 0.25f;
        }
        EXPECT_EQ(m.ram_word("Hsum"), hsum & 0xFFFF);
        EXPECT_EQ(value_at<float>(m, "Hfsum"), hfsum);

        // The receive handler took every byte; the higher priorities came inside the timer
        // handler.
        std::uint32_t sum = 0;
        for (const char c : received) sum += static_cast<unsigned char>(c);
        EXPECT_EQ(m.ram_word("RxCount"), received.size());
        EXPECT_EQ(m.ram_word("RxSum"), sum);
        EXPECT_GT(m.ram_word("T2Ticks"), 100u);
        EXPECT_GT(m.ram_word("Nested"), 0u);
        EXPECT_GT(m.ram_word("RxNested"), 0u);
    }
}

TEST(Interrupt_handler_runs, FullSaveHandlersNestedInEachOther) {
    // The program's tables, as its Code lines give them.
    const std::uint32_t squares[] = {0, 1, 4, 9, 16, 25, 36, 49};
    const float scales[] = {0.5f, 1.5f, 2.5f, 3.5f};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Runs runs = run_both(nested_program, device);
        ASSERT_TRUE(runs.busy);
        EXPECT_EQ(runs.quiet->ram_word("K2"), 0u) << "no interrupt in the quiet run";
        expect_main_values_kept(runs, {{"Wa", 2},
                                       {"Wb", 2},
                                       {"Da", 4},
                                       {"Sda", 4},
                                       {"Fa", 4},
                                       {"Fb", 4},
                                       {"Db", 8},
                                       {"Msa", 0},
                                       {"Txt", 0},
                                       {"Ln", 1},
                                       {"ChkW", 2},
                                       {"ChkD", 4},
                                       {"ChkF", 4},
                                       {"ChkDb", 8},
                                       {"I", 2},
                                       {"J", 1},
                                       {"Si", 2}});

        const sim::Machine& m = *runs.busy;
        // The receive handler's bytes and what it worked out of them.
        EXPECT_EQ(m.ram_word("RxCount"), received.size());
        std::string buffer;
        for (std::size_t n = 0; n < received.size(); ++n)
            buffer +=
                static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(*m.symbol("RxBuf") + n)));
        EXPECT_EQ(buffer, received);
        std::uint32_t hash = 0;
        float half_sum = 0;
        double quarter_sum = 0;
        for (const char c : received) {
            const auto byte = static_cast<unsigned char>(c);
            hash = (hash * 31 + byte) & 0xFFFF;
            half_sum += static_cast<float>(byte) * 0.5f;
            quarter_sum += byte / 4.0;
        }
        EXPECT_EQ(m.ram_word("RxW"), hash);
        EXPECT_EQ(value_at<float>(m, "RxF"), half_sum);
        EXPECT_EQ(value_at<double>(m, "RxD"), quarter_sum);
        EXPECT_EQ(stored_text(m, {"RxS", 0}), received);
        EXPECT_GT(m.ram_word("RxNested"), 0u) << "timer 2 came inside the receive handler";

        // Timer 2's values for its last run, and timer 1's count in the shadow registers.
        const std::uint32_t k = m.ram_word("K2");
        EXPECT_GT(k, 200u);
        EXPECT_EQ(m.ram_word("H2w"), ((((k * 5) + 3) * ((k % 7) + 1)) + squares[k & 7]) & 0xFFFF);
        EXPECT_EQ(dword_at(m, "H2d"), (k * 65599u + 11u) / 5u);
        EXPECT_EQ(value_at<float>(m, "H2f"),
                  (static_cast<float>(k) * 0.25f + 0.5f) * scales[k & 3]);
        EXPECT_EQ(value_at<double>(m, "H2db"), k * 0.125 + 3.0);
        EXPECT_EQ(stored_text(m, {"H2s", 0}), "Q" + std::to_string(k));
        EXPECT_GT(m.ram_word("T1Ticks"), 100u);
    }
}

} // namespace handler_runs
