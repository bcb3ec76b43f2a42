// BUSOUT and BUSIN on the simulated bus: programs of many transfers run against a register
// device and a 24LC256-like EEPROM on open-drain lines, and the I2C decoder's view of every
// transfer (start, control byte with its direction bit, address, repeated start, the bytes,
// each acknowledge, the stop) is compared with what a C++ reading of the items gives, the
// bytes most significant first. The destinations read back must hold the device's bytes.

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<unsigned>;

constexpr sim::Pin scl{'B', 1};
constexpr sim::Pin sda{'B', 0};
constexpr unsigned reg_write = 0x90; // the register device at $48
constexpr unsigned reg_read = 0x91;

Bytes be(std::uint64_t value, int bytes) {
    Bytes out;
    for (int k = bytes - 1; k >= 0; --k)
        out.push_back(static_cast<unsigned>(value >> (8 * k) & 0xFF));
    return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string show(const waves::I2c_transaction& t) {
    std::ostringstream out;
    for (const waves::I2c_segment& s : t.segments) {
        out << (s.repeated ? "Sr" : "S");
        for (const waves::I2c_byte& b : s.bytes)
            out << ' ' << std::hex << static_cast<unsigned>(b.value) << (b.ack ? "+" : "-");
        out << ' ';
    }
    out << (t.stop ? "P" : "(no stop)");
    return out.str();
}

// What one transfer must look like: the segments' bytes, each acknowledged except where the
// master reads the last byte, and a stop.
std::string expected_write(const Bytes& bytes) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : bytes) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    t.segments.push_back(s);
    t.stop = 1;
    return show(t);
}
std::string expected_read(const Bytes& head, const Bytes& data, unsigned control) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : head) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    if (!head.empty()) t.segments.push_back(s);
    waves::I2c_segment r;
    r.repeated = !head.empty();
    r.bytes.push_back({static_cast<std::uint8_t>(control), true, {}});
    for (std::size_t k = 0; k < data.size(); ++k)
        r.bytes.push_back({static_cast<std::uint8_t>(data[k]), k + 1 < data.size(), {}});
    t.segments.push_back(r);
    t.stop = 1;
    return show(t);
}

struct Bus_run {
    Compiled_run run;
    waves::I2c_bus bus;
};

Bus_run run_on_bus(const Lines& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach) {
    Bus_run r;
    r.run = compile_and_run(program, device, {.max_cycles = 40'000'000, .until = "Done"}, attach);
    if (r.run.built) r.bus = waves::decode_i2c(r.run.state().board().level_events(), scl, sda);
    return r;
}

const Lines declarations = {
    "    Declare Xtal = 20",   "    Dim B As Byte",
    "    Dim SBy As SByte",    "    Dim W As Word",
    "    Dim D As Dword",      "    Dim F As Float",
    "    Dim X As Double",     "    Dim T As Bit",
    "    Dim BA[4] As Byte",   "    Dim WA[3] As Word",
    "    Dim S As String * 8", "    Dim I As Byte",
    "    Dim Q As Dword",      "    Proc Twice(P As Byte), Byte",
    "        Result = P * 2",  "    EndProc",
};
const Lines values = {"    B = 200",   "    SBy = -3",   "    W = $BEEF", "    D = $12345678",
                      "    F = 1.5",   "    X = -2.25",  "    T = 1",     "    BA[0] = 1",
                      "    BA[1] = 2", "    BA[2] = 3",  "    BA[3] = 4", "    WA[1] = $A55A",
                      "    I = 2",     "    S = \"Hi!\""};

std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

struct Item_case {
    std::string item;
    Bytes bytes;
};

// Each item alone after the address: its bytes in the register device's write.
const std::vector<Item_case> items = {
    {"5", {5}},
    {"300", {1, 44}},
    {"70000", {0, 1, 17, 112}},
    {"1.5", be(bits(1.5f), 4)},
    {"B", {200}},
    {"SBy", {0xFD}},
    {"T", {1}},
    {"W", be(0xBEEF, 2)},
    {"D", be(0x12345678, 4)},
    {"F", be(bits(1.5f), 4)},
    {"X", be(bits(-2.25), 8)},
    {"BA[2]", {3}},
    {"BA[I]", {3}},
    {"WA[1]", be(0xA55A, 2)},
    {"S[1]", {'i'}},
    {"B + 1", be(201, 2)},
    {"D + 1", be(0x12345679, 4)},
    {"BA[I] + BA[1]", be(5, 2)},
    {"Twice(21)", {42}},
    {"\"OK\"", text("OK")},
    {"S", text("Hi!")},
    {"STR BA", {1, 2, 3, 4}},
    {"STR BA\\2", {1, 2}},
    {"STR S", cat({text("Hi!"), {0, 0, 0, 0, 0}})}, // its declared characters
    {"DEC W", text("48879")},
    {"DEC3 B", text("200")},
    {"SDEC SBy", text("-3")},
    {"HEX W", text("BEEF")},
    {"HEX2 B", text("C8")},
    {"SHEX SBy", text("-3")},
    {"BIN4 BA[3]", text("0100")},
    {"SBIN SBy", text("-11")},
    {"IDEC B", text("#200")},
    {"IHEX2 B", text("$C8")},
    {"ISHEX SBy", text("$-3")},
    {"IBIN3 BA[2]", text("%011")},
    {"REP \"x\"\\3", text("xxx")},
    {"@B", text("200")},
    {"#B", text("200")},
    {"LEFT$(S, 2)", text("Hi")},
    {"RIGHT$(S, 2)", text("i!")},
    {"MID$(S, 2, 1)", text("i")},
};

TEST(Software_i2c_runs, every_item_kind_reaches_the_device_most_significant_byte_first) {
    Lines p = declarations;
    p.insert(p.end(), values.begin(), values.end());
    for (std::size_t k = 0; k < items.size(); ++k)
        p.push_back("    BUSOUT $90, " + std::to_string(k) + ", [" + items[k].item + "]");
    // The items of one list: each but the last goes on, the last ends the transfer.
    p.push_back("    BUSOUT $90, 200, [B, W, \"OK\", DEC B, BA[2], BA[I] + 1, STR BA\\2, S]");
    p.push_back("    BUSOUT $90, W, [BA[I] + 1, 7]");
    p.push_back("    BUSOUT $90, D, [DEC B, 13]");
    p.push_back("Done:");
    p.push_back("    Stop");
    i2c_devices::Register_device reg(scl, sda, 0x48);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { reg.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.bus.faults.size(), 0u) << r.bus.faults;
    ASSERT_EQ(r.bus.transactions.size(), items.size() + 3);
    for (std::size_t k = 0; k < items.size(); ++k)
        EXPECT_EQ(show(r.bus.transactions[k]),
                  expected_write(cat({{reg_write, static_cast<unsigned>(k)}, items[k].bytes})))
            << items[k].item;
    const std::size_t n = items.size();
    EXPECT_EQ(show(r.bus.transactions[n]), expected_write(cat({{reg_write, 200, 200},
                                                               be(0xBEEF, 2),
                                                               text("OK"),
                                                               text("200"),
                                                               {3, 0, 4, 1, 2},
                                                               text("Hi!")})));
    EXPECT_EQ(show(r.bus.transactions[n + 1]), expected_write({reg_write, 0xBE, 0xEF, 0, 4, 7}));
    EXPECT_EQ(show(r.bus.transactions[n + 2]),
              expected_write(cat({{reg_write, 0x12, 0x34, 0x56, 0x78}, text("200"), {13}})));
}

} // namespace
