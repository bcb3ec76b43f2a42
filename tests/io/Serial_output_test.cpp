// HSEROUT, HRSOUT and their LN forms as a terminal on each UART receives them: the raw bytes
// of every operand kind, formatted numbers, texts and line ends, on the three devices, and the
// refusals with their texts.

#include "support/Compile_and_run.h"
#include "support/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned>;
using Strings = std::vector<std::string>;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The value's bytes, least significant first.
Bytes le(std::uint64_t v, int n) {
    Bytes out;
    for (int k = 0; k < n; ++k) out.push_back(static_cast<unsigned>((v >> (8 * k)) & 0xFF));
    return out;
}

Bytes float_bytes(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return le(bits, 4);
}

Bytes double_bytes(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return le(bits, 8);
}

// The variables every item program declares, with their values.
const Strings declarations = {
    "    Dim BV As Byte",
    "    Dim WV As Word",
    "    Dim DV As Dword",
    "    Dim FV As Float",
    "    Dim XV As Double",
    "    Dim QV As XV.Qword",
    "    Dim BT As Bit",
    "    Dim DEC11 As Byte",
    "    Dim BA[4] As Byte",
    "    Dim WA[3] As Word",
    "    Dim DWA[3] As Dword",
    "    Dim FA[3] As Float",
    "    Dim S As String * 8",
    "Proc Twice(A As Word), Word",
    "    Result = A + A",
    "EndProc",
    "    BV = 200",
    "    WV = $1234",
    "    DV = $89ABCDEF",
    "    FV = 2.5",
    "    BT = 1",
    "    DEC11 = 9",
    "    BA[0] = \"x\"",
    "    BA[1] = \"y\"",
    "    BA[2] = 7",
    "    WA[1] = $BEEF",
    "    DWA[1] = $01020304",
    "    FA[1] = -0.75",
    "    S = \"Hi\"",
};

struct Item_row {
    std::string item;
    Bytes bytes;
};

// The double XV holds 1.0 while the rows run, so that its Qword alias reads its pattern.
std::vector<Item_row> item_rows() {
    return {
        // Constants: by their magnitude's size, a sign folded in.
        {"65", {65}},
        {"300", {44, 1}},
        {"70000", {112, 17, 1, 0}},
        {"-1", {255}},
        {"~0", {255}},
        {"-300", le(0xFED4, 2)},
        {"1.5", {0, 0, 192, 63}},
        {"-1.5", float_bytes(-1.5f)},
        {"1.5 * 2", float_bytes(3.0f)},
        {"200 + 100", {44, 1}},
        {"-5 + 3", {254}},
        // Quoted texts: one character is its code, none is a zero byte.
        {"\"A\"", {65}},
        {"\"\"", {0}},
        {"\"AB\"", {65, 66}},
        {"\"AA\"", {65, 65}},
        {"\"Hello\"", text("Hello")},
        // Variables, least significant byte first.
        {"BV", {200}},
        {"-BV", {56}},
        {"~BV", {55}},
        {"WV", {0x34, 0x12}},
        {"-WV", le(0x10000 - 0x1234, 2)},
        {"~WV", le(0xEDCB, 2)},
        {"DV", le(0x89ABCDEF, 4)},
        {"-DV", le(0x100000000ull - 0x89ABCDEF, 4)},
        {"FV", float_bytes(2.5f)},
        {"-FV", float_bytes(-2.5f)},
        {"XV", double_bytes(1.0)},
        {"-XV", double_bytes(-1.0)},
        {"QV", le(0x3FF0000000000000ull, 8)},
        {"~QV", le(~0x3FF0000000000000ull, 8)},
        {"BT", {1}},
        {"DEC11", {9}},
        // Elements and strings.
        {"BA[2]", {7}},
        {"-BA[2]", {249}},
        {"WA[1]", {0xEF, 0xBE}},
        {"DWA[1]", {4, 3, 2, 1}},
        {"FA[1]", float_bytes(-0.75f)},
        {"-FA[1]", float_bytes(0.75f)},
        {"S", text("Hi")},
        {"S[1]", {'i'}},
        // Expressions at their widest kind.
        {"WV + 1", {0x35, 0x12}},
        {"BV + BV", le(400, 2)},
        {"DV + 1", le(0x89ABCDF0, 4)},
        {"FV * 2", float_bytes(5.0f)},
        {"XV + 1", double_bytes(2.0)},
        {"Twice(21)", {42, 0}},
        // Through the selector and the library's senders.
        {"DEC WV", text("4660")},
        {"HEX4 WV", text("1234")},
        {"SDEC -5", text("-5")},
        {"BIN3 BV", text("000")},
        {"IHEX2 10", text("$0A")},
        {"IDEC BV", text("#200")},
        {"IBIN4 5", text("%0101")},
        {"@WV", text("4660")},
        {"#BV", text("200")},
        {"REP \"*\"\\3", text("***")},
        {"STR BA\\2", text("xy")},
        {"CSTR Greet", text("Hello, world")},
        {"Greet", text("Hello, world")},
    };
}

std::string list_of(const std::vector<Item_row>& rows) {
    std::string list;
    for (const Item_row& r : rows) list += (list.empty() ? "" : ", ") + r.item;
    return list;
}

// Both UARTs' transmitters empty, so that a stop sees every byte out.
const Strings drain = {"    While U1STA.8 = 0 : Wend", "    While U2STA.8 = 0 : Wend", "    Stop"};

void expect_rows(const terminal::Terminal& t, const std::vector<Item_row>& rows,
                 std::size_t from = 0) {
    const Bytes got = t.bytes();
    std::size_t at = from;
    for (const Item_row& r : rows) {
        const std::size_t n = std::min(r.bytes.size(), got.size() > at ? got.size() - at : 0);
        const Bytes slice(got.begin() + static_cast<std::ptrdiff_t>(at),
                          got.begin() + static_cast<std::ptrdiff_t>(at + n));
        EXPECT_EQ(slice, r.bytes) << "item " << r.item;
        at += r.bytes.size();
    }
}

} // namespace

// Every row sent by one HRSOUT on UART 1 and as a bracketed HSEROUT2 list on UART 2, then each
// row alone: the list and the single items give the same bytes.
TEST(SerialOutput, EveryOperandKindSendsItsBytesOnBothUartsOfEveryDevice) {
    const std::vector<Item_row> rows = item_rows();
    Strings program = {"    Declare Xtal = 32", "    Declare Hserial_Baud = 115200",
                       "    Declare Hserial2_Baud = 115200"};
    program.insert(program.end(), declarations.begin(), declarations.end());
    program.push_back("    XV = 1.0");
    program.push_back("    HRSOUT " + list_of(rows));
    program.push_back("    HSEROUT2 [" + list_of(rows) + "]");
    for (const Item_row& r : rows) program.push_back("    HRSOUT2 " + r.item);
    program.insert(program.end(), drain.begin(), drain.end());
    program.push_back("Greet: CData \"Hello, world\", 0");

    Bytes all;
    for (const Item_row& r : rows) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device, {.max_cycles = 20'000'000});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const terminal::Terminal one = terminal::on_uart(run.state(), 1, 115200);
        const terminal::Terminal two = terminal::on_uart(run.state(), 2, 115200);
        EXPECT_TRUE(one.faults.empty() && two.faults.empty());
        expect_rows(one, rows);
        EXPECT_EQ(one.bytes(), all);
        expect_rows(two, rows);
        expect_rows(two, rows, all.size());
        EXPECT_EQ(two.bytes().size(), 2 * all.size());
    }
}

// The LN forms end with the terminator declared last before them; an empty list sends only it.
TEST(SerialOutput, LineFormsEndWithTheDeclaredTerminator) {
    const Strings program = {
        "    Declare Xtal = 32",
        "    Declare Hserial_Baud = 115200",
        "    Declare Hserial2_Baud = 115200",
        "    HRSOUTLN \"a\"",
        "    HSEROUT2LN [\"b\"]",
        "    Declare Hserial_Terminator CRLF",
        "    Declare Hserial2_Terminator LFCR",
        "    HRSOUT1LN \"c\"",
        "    HSEROUT2LN [\"d\"]",
        "    HRSOUTLN",
        "    Declare Hserial1_Terminator LFCR",
        "    HSEROUTLN [\"e\", 1]",
        "    Declare Hserial1_Terminator CR",
        "    HSEROUT1LN [\"f\"]",
        "    HRSOUT \"g\"",
        "    While U1STA.8 = 0 : Wend",
        "    While U2STA.8 = 0 : Wend",
        "    Stop",
    };
    const Compiled_run run = compile_and_run(program, "24FJ64GA002");
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(terminal::on_uart(run.state(), 1, 115200).text(), "a\rc\r\n\r\ne\x01\n\rf\rg");
    EXPECT_EQ(terminal::on_uart(run.state(), 2, 115200).text(), "b\rd\n\r");
}

namespace {

// The divisor a UART takes for a baud: BRG rounded for 16 and for 4, the one whose whole baud
// lies nearer the request, 16 on a tie.
struct Divisor {
    int divisor;
    long brg;
    double error_percent;
};

Divisor divisor_for(double fcy, double baud) {
    Divisor best{0, 0, 0};
    for (const int d : {16, 4}) {
        const long brg = std::max(0L, static_cast<long>(fcy / baud / d - 1.0 + 0.5));
        const double actual = fcy / (static_cast<double>(d) * (brg + 1));
        const double error = std::fabs(std::trunc(actual) - baud) / baud * 100;
        if (best.divisor == 0 || error < best.error_percent) best = {d, brg, error};
    }
    return best;
}

} // namespace

// At each crystal both UARTs start at the declared baud, then change to each other baud
// between frames: every frame's bit is exactly the divisor times BRG + 1 cycles, the rate
// within 2% wherever the divisor's error is below that. A baud the UART's limit refuses (8% on
// UART 1, 6% on UART 2) is left out.
TEST(SerialOutput, EveryFrameRunsAtTheDivisorOfItsBaudOnEachCrystal) {
    const double bauds[] = {9600, 19200, 57600, 115200};
    const struct {
        double xtal;
        const char* written;
        const char* device;
    } crystals[] = {{7.3728, "7.3728", "24FJ64GA002"},
                    {8, "8", "24FJ64GA002"},
                    {32, "32", "33FJ128GP802"},
                    {80, "80", "24HJ128GP502"}};
    for (const auto& c : crystals) {
        SCOPED_TRACE(c.written);
        const double fcy = c.xtal * 1e6 / 2;
        Strings program = {std::string("    Declare Xtal = ") + c.written,
                           "    Declare Hserial_Baud = 9600", "    Declare Hserial2_Baud = 9600",
                           "    HRSOUT \"U\"", "    HRSOUT2 \"U\""};
        std::vector<double> sent1 = {9600}, sent2 = {9600};
        for (const double b : bauds) {
            if (b == 9600) continue;
            const Divisor d = divisor_for(fcy, b);
            const std::string rate = std::to_string(static_cast<int>(b));
            program.insert(program.end(), drain.begin(), drain.end() - 1);
            if (d.error_percent <= 8.0) {
                program.push_back("    Hserial_ChangeBaud " + rate);
                program.push_back("    HRSOUT \"U\"");
                sent1.push_back(b);
            }
            if (d.error_percent <= 6.0) {
                program.push_back("    Hserial2_ChangeBaud " + rate);
                program.push_back("    HSEROUT2 [\"U\"]");
                sent2.push_back(b);
            }
        }
        program.insert(program.end(), drain.begin(), drain.end());
        const Compiled_run run = compile_and_run(program, c.device, {.max_cycles = 40'000'000});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        for (const int uart : {1, 2}) {
            const std::vector<double>& sent = uart == 1 ? sent1 : sent2;
            const terminal::Terminal t = terminal::on_uart(run.state(), uart, 9600);
            ASSERT_EQ(t.text(), std::string(sent.size(), 'U')) << "UART " << uart;
            for (std::size_t i = 0; i < sent.size(); ++i) {
                const Divisor d = divisor_for(fcy, sent[i]);
                SCOPED_TRACE("UART " + std::to_string(uart) + " at " +
                             std::to_string(static_cast<int>(sent[i])));
                EXPECT_EQ(t.frames[i].cycles_per_bit, d.divisor * (d.brg + 1));
                if (d.error_percent < 2)
                    EXPECT_LT(terminal::error_percent(t.frames[i].cycles_per_bit, fcy, sent[i]),
                              2.0);
            }
        }
    }
}
