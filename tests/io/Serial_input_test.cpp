// HSERIN, HRSIN and RSIN with the library's own receives, as whole programs on the simulated
// board: a terminal types on UART 1, UART 2 and the RSIN pin, and every item form stores what
// it typed, on the three devices; the time-outs against the crystal; parity and overrun.

#include "support/Compile_and_run.h"
#include "support/Terminal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned>;
using Strings = std::vector<std::string>;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

template <class T> Bytes bytes_of(T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    return Bytes(raw, raw + sizeof(T));
}

// One item of the list: what it declares, the item (with "#" standing for the channel's
// suffix), what the terminal types for it, and the bytes it must leave at a symbol's offset.
struct Stored {
    std::string symbol;
    int offset;
    Bytes bytes;
};

struct Input_row {
    std::vector<std::string> declarations;
    std::string item;
    std::string typed;
    std::vector<Stored> stored;
};

std::string with_suffix(std::string text, const std::string& suffix) {
    for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at))
        text.replace(at, 1, suffix);
    return text;
}

std::vector<Input_row> input_rows() {
    return {
        {{"Dim B# As Byte"}, "B#", "a", {{"B#", 0, {'a'}}}},
        {{"Dim W# As Word"}, "W#", "\x34\x12", {{"W#", 0, {0x34, 0x12}}}},
        {{"Dim D# As Dword"}, "D#", "\x78\x56\x34\x12", {{"D#", 0, {0x78, 0x56, 0x34, 0x12}}}},
        {{"Dim F# As Float"}, "F#", std::string("\0\0\xC0\x3F", 4), {{"F#", 0, bytes_of(1.5f)}}},
        {{"Dim X# As Double"},
         "X#",
         std::string("\0\0\0\0\0\0\x02\x40", 8),
         {{"X#", 0, bytes_of(2.25)}}},
        {{"Dim Fl# As Byte", "Symbol Bt# = Fl#.3"}, "Bt#", "\x01", {{"Fl#", 0, {0x08}}}},
        {{"Dim Wa#[3] As Word"}, "Wa#[1]", "\xCD\xAB", {{"Wa#", 2, {0xCD, 0xAB}}}},
        {{"Dim Ba#[4] As Byte"}, "Ba#[2]", "Q", {{"Ba#", 2, {'Q'}}}},
        // Five kept with their terminator, the rest of the line dropped.
        {{"Dim S# As String * 5"}, "S#", "Hello world\r", {{"S#", 0, {'H', 'e', 'l', 'l', 'o', 0}}}},
        {{"Dim Sa#[4] As Byte"}, "Str Sa#\\3", "xyz", {{"Sa#", 0, {'x', 'y', 'z'}}}},
        {{"Dim Sb#[2] As Byte"}, "Str Sb#", "pq", {{"Sb#", 0, {'p', 'q'}}}},
        {{}, "Skip 2", "zz", {}},
        // A mismatch starts the sequence again from the next byte.
        {{}, "Wait(\"OK\", 13)", "OxOK\r", {}},
        {{"Dim N# As Word"}, "Dec N#", "1234,", {{"N#", 0, {0xD2, 0x04}}}},
        {{"Dim M# As Byte"}, "Dec2 M#", "56", {{"M#", 0, {56}}}},
        // Only the upper-case letters are hexadecimal digits.
        {{"Dim H# As Dword"}, "Hex H#", "89ABCDEF ", {{"H#", 0, {0xEF, 0xCD, 0xAB, 0x89}}}},
        {{"Dim Bn# As Byte"}, "Bin4 Bn#", "1010", {{"Bn#", 0, {10}}}},
        {{"Dim G# As Float"}, "Dec G#", "42 ", {{"G#", 0, bytes_of(42.0f)}}},
        {{"Dim L# As Byte"}, "L#", "!", {{"L#", 0, {'!'}}}},
    };
}

struct Channel {
    std::string suffix;
    std::string statement; // with "%" for the item list
    std::string value_form; // the function name in the value rows
};

std::string list_of(const std::vector<Input_row>& rows, const std::string& suffix) {
    std::string list;
    for (const Input_row& r : rows) list += (list.empty() ? "" : ", ") + with_suffix(r.item, suffix);
    return list;
}

std::string typed_for(const std::vector<Input_row>& rows) {
    std::string all;
    for (const Input_row& r : rows) all += r.typed;
    // The value forms: a word, and a byte inside an expression.
    return all + "\x22\x11" + "\x09";
}

void expect_stored(const sim::Machine& m, const std::vector<Input_row>& rows,
                   const std::string& suffix) {
    for (const Input_row& r : rows)
        for (const Stored& s : r.stored) {
            const std::string name = with_suffix(s.symbol, suffix);
            const auto at = m.symbol(name);
            ASSERT_TRUE(at) << name;
            Bytes got;
            for (std::size_t k = 0; k < s.bytes.size(); ++k)
                got.push_back(m.peek_byte(static_cast<std::uint16_t>(*at + s.offset + k)));
            EXPECT_EQ(got, s.bytes) << with_suffix(r.item, suffix);
        }
    EXPECT_EQ(m.ram_word("V" + suffix), 0x1122) << suffix;
    EXPECT_EQ(m.ram_byte("E" + suffix), 10) << suffix;
}

} // namespace

// UART 1 through HSERIN's bracketed list, UART 2 through HRSIN2's plain one, then RSIN on RB6:
// each typed after the one before has been read, at 9600 baud with a bit's rest between bytes.
TEST(SerialInput, EveryItemFormStoresWhatTheTerminalTyped) {
    const std::vector<Input_row> rows = input_rows();
    const Channel channels[] = {{"_1", "HSERIN [%]", "HRSIN"},
                                {"_2", "HRSIN2 %", "HRSIN2"},
                                {"_R", "RSIN %", "RSIN"}};
    Strings program = {"    Declare Xtal = 32",         "    Declare Hserial_Baud = 9600",
                       "    Declare Hserial2_Baud = 9600", "    Declare Serial_Baud = 9600",
                       "    Declare Rsin_Pin PORTB.6",  "    Declare Rsin_Mode TRUE"};
    for (const Channel& c : channels) {
        for (const Input_row& r : rows)
            for (const std::string& d : r.declarations)
                program.push_back("    " + with_suffix(d, c.suffix));
        program.push_back("    Dim V" + c.suffix + " As Word");
        program.push_back("    Dim E" + c.suffix + " As Byte");
    }
    for (const Channel& c : channels) {
        std::string statement = c.statement;
        statement.replace(statement.find('%'), 1, list_of(rows, c.suffix));
        program.push_back("    " + statement);
        program.push_back("    V" + c.suffix + " = " + c.value_form);
        program.push_back("    E" + c.suffix + " = " + c.value_form + " + 1");
    }
    program.push_back("    Stop");

    const std::string typed = typed_for(rows);
    const double fcy = 16e6;
    const terminal::Typing typing{.baud = 9600, .gap_bits = 1};
    const auto frames_cycles = static_cast<std::uint64_t>(
        static_cast<double>(typed.size()) * 11 * terminal::typing_cycles_per_bit(typing, fcy));
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        terminal::Pin_typist* typist = nullptr;
        std::unique_ptr<terminal::Pin_typist> owned;
        const Compiled_run run =
            compile_and_run(program, device, {.max_cycles = 40'000'000}, [&](sim::Machine& m) {
                terminal::Typing t = typing;
                t.start = 5000;
                terminal::type_on_uart(m, 1, typed, t);
                t.start = 5000 + frames_cycles + 20000;
                terminal::type_on_uart(m, 2, typed, t);
                owned = std::make_unique<terminal::Pin_typist>(m, sim::Pin{'B', 6});
                typist = owned.get();
                t.start = 5000 + 2 * (frames_cycles + 20000);
                typist->type(typed, t);
            });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        for (const Channel& c : channels) {
            SCOPED_TRACE(c.statement);
            expect_stored(run.state(), rows, c.suffix);
        }
        run.machine->board().detach(*typist);
    }
}

namespace {

// The cycles one run from reset reaches each of the labels at, in their order.
std::vector<std::uint64_t> cycles_at(sim::Machine& m, const Strings& labels) {
    m.reset();
    std::vector<std::uint64_t> out;
    for (const std::string& label : labels) {
        const sim::Stop stop = m.run({.max_cycles = 100'000'000, .until = label});
        EXPECT_EQ(stop.kind, sim::Stop_kind::label) << label;
        out.push_back(m.cycles());
    }
    return out;
}

} // namespace

// With nothing typed each time-out jumps after its milliseconds, within 1% (RSIN's within 2%:
// its loop's unit is a little long); a byte typed in time is taken; a number cut off after its
// second digit jumps when the time runs out after it.
TEST(SerialInput, TimeOutsJumpAfterTheirMillisecondsOnTheCrystal) {
    const struct {
        const char* xtal;
        double fcy;
        const char* device;
    } crystals[] = {{"8", 4e6, "24FJ64GA002"}, {"80", 40e6, "24HJ128GP502"}};
    for (const auto& c : crystals) {
        SCOPED_TRACE(c.xtal);
        const Strings program = {
            std::string("    Declare Xtal = ") + c.xtal,
            "    Declare Hserial_Baud = 9600",
            "    Declare Rsin_Pin PORTB.6",
            "    Declare Rsin_Mode TRUE",
            "    Declare Rsin_Timeout 20",
            "    Dim B As Byte",
            "    Dim W As Word",
            "    Dim Got As Byte",
            "T0:",
            "    HSERIN 1, G1, [B]",
            "G1:",
            "    HRSIN {25, G2}, B",
            "G2:",
            "    HSERIN 100, G3, [B]",
            "G3:",
            "    RSIN {G4}, B",
            "G4:",
            "    HRSIN {10, Late}, B",
            "    Got = 1",
            "Late:",
            "    HSERIN 20, G6, [Dec W]",
            "G6:",
            "    Stop",
        };
        Compiled_run run = compile_and_run(program, c.device, {.max_cycles = 100'000'000});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        // The RSIN line idles high, as a terminal's line at rest holds it.
        m.board().set_pull_up({'B', 6}, true);
        const double ms = c.fcy / 1000;
        const struct {
            const char* to;
            double wait_ms;
            double within;
        } waits[] = {{"g1", 1, 0.01}, {"g2", 25, 0.01}, {"g3", 100, 0.01}, {"g4", 20, 0.02}};
        const std::vector<std::uint64_t> at = cycles_at(m, {"t0", "g1", "g2", "g3", "g4"});
        for (std::size_t i = 0; i < std::size(waits); ++i) {
            const double took = static_cast<double>(at[i + 1] - at[i]) / ms;
            EXPECT_GE(took, waits[i].wait_ms) << waits[i].to;
            EXPECT_LE(took, waits[i].wait_ms * (1 + waits[i].within)) << waits[i].to;
        }
        // 'x' 5 ms into the 10 ms wait, then "12" and silence.
        const std::uint64_t g4 = at.back();
        m.reset();
        const terminal::Typing typing{.baud = 9600, .start = g4 + static_cast<std::uint64_t>(5 * ms)};
        terminal::type_on_uart(m, 1, "x", typing);
        terminal::Typing digits = typing;
        digits.start = g4 + static_cast<std::uint64_t>(8 * ms);
        terminal::type_on_uart(m, 1, "12", digits);
        ASSERT_EQ(m.run({.max_cycles = 100'000'000, .until = "g6"}).kind, sim::Stop_kind::label);
        EXPECT_EQ(m.ram_byte("B"), 'x');
        EXPECT_EQ(m.ram_byte("Got"), 1);
        const double bit = c.fcy / 9600;
        const double after_digits =
            (static_cast<double>(m.cycles()) - static_cast<double>(*digits.start) - 20 * bit) / ms;
        EXPECT_GE(after_digits, 20 - bit / ms);
        EXPECT_LE(after_digits, 20 * 1.01);
    }
}

namespace {

// Seven data bits and the even parity bit as bit 7, or the wrong one.
std::string with_parity(const std::string& text, bool wrong_at_every_odd = false) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(text[i]) & 0x7F;
        unsigned bit = static_cast<unsigned>(__builtin_popcount(c)) % 2;
        if (wrong_at_every_odd && i % 2 == 1) bit ^= 1;
        out.push_back(static_cast<char>(c | bit << 7));
    }
    return out;
}

} // namespace

// A wrong parity bit jumps to the parity label from a byte item and from a number item; right
// parity never does, and the bytes arrive without their parity bit.
TEST(SerialInput, AWrongParityBitJumpsToTheParityLabel) {
    const Strings program = {
        "    Declare Xtal = 32",     "    Declare Hserial_Baud = 9600",
        "    Declare Hserial_Parity EVEN",
        "    Dim B As Byte",         "    Dim Num As Word",
        "    Dim Path As Byte",      "    HRSIN {Bad1}, B",
        "    Path = 1",              "    GoTo Two",
        "Bad1:",                     "    Path = 10",
        "Two:",                      "    HSERIN Bad2, [Dec Num]",
        "    Path = Path + 2",       "    GoTo Done",
        "Bad2:",                     "    Path = Path + 20",
        "Done:",                     "    Stop",
    };
    const struct {
        std::string typed;
        int path;
        unsigned b;
        unsigned n;
    } cases[] = {
        {with_parity("A") + with_parity("12 "), 3, 'A', 12},
        // 'A' with the wrong bit (the jump leaves B as it was), then the '2' of the number.
        {std::string(1, static_cast<char>(0xC1)) + with_parity("12 ", true), 30, 0, 0},
    };
    for (const auto& c : cases) {
        const Compiled_run run = compile_and_run(program, "24FJ64GA002", {}, [&](sim::Machine& m) {
            terminal::type_on_uart(m, 1, c.typed, {.baud = 9600, .start = 2000, .gap_bits = 1});
        });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(run.state().ram_byte("Path"), c.path);
        EXPECT_EQ(run.state().ram_byte("B"), c.b);
        EXPECT_EQ(run.state().ram_word("Num"), c.n);
    }
}

// An element whose index is worked out at run time gets the byte received, not the index.
TEST(SerialInput, AnElementWithAComputedIndexStoresTheByte) {
    const Strings program = {"    Declare Xtal = 32", "    Declare Hserial_Baud = 9600",
                             "    Dim Ar[4] As Byte", "    Dim I As Byte",
                             "    I = 1",            "    HRSIN Ar[I + 1], Ar[I], Ar[I * 3]",
                             "    Stop"};
    const Compiled_run run = compile_and_run(program, "24FJ64GA002", {}, [](sim::Machine& m) {
        terminal::type_on_uart(m, 1, "pqr", {.baud = 9600, .start = 2000});
    });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const auto ar = static_cast<std::uint16_t>(*run.state().symbol("Ar"));
    EXPECT_EQ(run.state().peek_byte(ar + 2), 'p');
    EXPECT_EQ(run.state().peek_byte(ar + 1), 'q');
    EXPECT_EQ(run.state().peek_byte(ar + 3), 'r');
}

namespace {

// A number read by DEC into each destination kind: what is typed and the bytes it leaves.
struct Signed_row {
    std::string type;
    std::string modifier;
    std::string typed;
    Bytes bytes;
};

const std::vector<Signed_row>& signed_rows() {
    static const std::vector<Signed_row> rows = {
        {"Float", "Dec", "-42 ", bytes_of(-42.0f)},
        {"Double", "Dec", "-7 ", bytes_of(-7.0)},
        {"Float", "Dec", "  -1234567,", bytes_of(-1234567.0f)},
        {"Double", "Dec", "-2147483648 ", bytes_of(-2147483648.0)},
        {"Float", "Dec", "1234567 ", bytes_of(1234567.0f)},
        {"Double", "Dec", "2147483647 ", bytes_of(2147483647.0)},
        {"Double", "Dec3", "-999", bytes_of(-999.0)},
        // The integer destinations keep the two's complement; a hexadecimal number into a
        // float is a bit pattern, unsigned.
        {"Word", "Dec", "-42 ", {0xD6, 0xFF}},
        {"Dword", "Dec", "-42 ", {0xD6, 0xFF, 0xFF, 0xFF}},
        {"Byte", "Dec", "-1 ", {0xFF}},
        {"Float", "Hex", "FFFFFF00 ", bytes_of(4294967040.0f)},
    };
    return rows;
}

} // namespace

// HSERIN, HRSIN2, RSIN and SERIN read a decimal number with its minus sign into floats and
// doubles as the signed number typed, on the three devices: each channel in turn, typed after
// the one before has been read.
TEST(SerialInput, ADecimalNumberIntoAFloatOrADoubleKeepsItsSign) {
    const std::vector<Signed_row>& rows = signed_rows();
    const Channel channels[] = {{"_1", "HSERIN [%]", ""},
                                {"_2", "HRSIN2 %", ""},
                                {"_R", "RSIN %", ""},
                                {"_S", "SERIN PORTB.7, 84, [%]", ""}};
    Strings program = {"    Declare Xtal = 32",         "    Declare Hserial_Baud = 9600",
                       "    Declare Hserial2_Baud = 9600", "    Declare Serial_Baud = 9600",
                       "    Declare Rsin_Pin PORTB.6",  "    Declare Rsin_Mode TRUE"};
    const auto name = [](std::size_t k, const std::string& suffix) {
        return "N" + std::to_string(k) + suffix;
    };
    for (const Channel& c : channels)
        for (std::size_t k = 0; k < rows.size(); ++k)
            program.push_back("    Dim " + name(k, c.suffix) + " As " + rows[k].type);
    std::string typed;
    for (const Signed_row& r : rows) typed += r.typed;
    for (const Channel& c : channels) {
        std::string list;
        for (std::size_t k = 0; k < rows.size(); ++k)
            list += (k == 0 ? "" : ", ") + rows[k].modifier + " " + name(k, c.suffix);
        std::string statement = c.statement;
        statement.replace(statement.find('%'), 1, list);
        program.push_back("    " + statement);
    }
    program.push_back("    Stop");

    const terminal::Typing typing{.baud = 9600, .gap_bits = 1};
    const auto frames_cycles = static_cast<std::uint64_t>(
        static_cast<double>(typed.size()) * 11 * terminal::typing_cycles_per_bit(typing, 16e6));
    const auto start_of = [&](int channel) {
        return 5000 + static_cast<std::uint64_t>(channel) * (frames_cycles + 20000);
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        std::unique_ptr<terminal::Pin_typist> rsin_typist;
        std::unique_ptr<terminal::Pin_typist> serin_typist;
        const Compiled_run run =
            compile_and_run(program, device, {.max_cycles = 40'000'000}, [&](sim::Machine& m) {
                terminal::Typing t = typing;
                t.start = start_of(0);
                terminal::type_on_uart(m, 1, typed, t);
                t.start = start_of(1);
                terminal::type_on_uart(m, 2, typed, t);
                rsin_typist = std::make_unique<terminal::Pin_typist>(m, sim::Pin{'B', 6});
                t.start = start_of(2);
                rsin_typist->type(typed, t);
                serin_typist = std::make_unique<terminal::Pin_typist>(m, sim::Pin{'B', 7});
                t.start = start_of(3);
                serin_typist->type(typed, t);
            });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        for (const Channel& c : channels)
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const auto at = m.symbol(name(k, c.suffix));
                ASSERT_TRUE(at) << name(k, c.suffix);
                Bytes got;
                for (std::size_t b = 0; b < rows[k].bytes.size(); ++b)
                    got.push_back(m.peek_byte(static_cast<std::uint16_t>(*at + b)));
                EXPECT_EQ(got, rows[k].bytes)
                    << c.statement << ": " << rows[k].modifier << " into a " << rows[k].type
                    << " typed \"" << rows[k].typed << "\"";
            }
        run.machine->board().detach(*rsin_typist);
        run.machine->board().detach(*serin_typist);
    }
}
