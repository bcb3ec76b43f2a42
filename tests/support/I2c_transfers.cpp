/*
 * Helpers and tables for I2C transfer tests: a program is compiled and run on a simulated machine,
 * the levels of two pins are decoded into transactions, and the tables give the bytes or variables
 * to check. show puts decoded and hand-built transactions into one text form, so they can be
 * compared as strings. The expected bytes in the item tables rest on the values item_values
 * assigns, so a change there must be carried into them. For reads, pattern and device_value give
 * numbers to expect and ram_value fetches what is in memory.
 */
#include "support/I2c_transfers.h"

#include <bit>
#include <sstream>

namespace i2c_transfers {

// Most significant byte first, padded with zeros to the width asked for: be(0xBEEF, 2) gives BE EF
// and be(201, 2) gives 00 C9. Higher bytes that do not fit are dropped.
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

// Bytes print as lower-case hex without padding, so 0x05 shows as "5"; a written transaction reads
// "S 90+ 5+ 2c+ P".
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

std::string expected_write(const Bytes& bytes) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : bytes) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    t.segments.push_back(s);
    t.stop = 1;
    return show(t);
}

// With a head, the read follows it after a repeated start: head 90 05, data C4 E9 and control 91
// give "S 90+ 5+ Sr 91+ c4+ e9- P". With an empty head the read is the only segment and opens with
// a plain S.
std::string expected_read(const Bytes& head, const Bytes& data, unsigned control) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : head) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    if (!head.empty()) t.segments.push_back(s);
    waves::I2c_segment r;
    r.repeated = !head.empty();
    r.bytes.push_back({static_cast<std::uint8_t>(control), true, {}});
    // The master acknowledges the bytes it wants followed by more, so the last data byte is
    // expected with a minus.
    for (std::size_t k = 0; k < data.size(); ++k)
        r.bytes.push_back({static_cast<std::uint8_t>(data[k]), k + 1 < data.size(), {}});
    t.segments.push_back(r);
    t.stop = 1;
    return show(t);
}

Bus_run run_on_bus(const std::vector<std::string>& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach, sim::Pin scl, sim::Pin sda,
                   std::uint64_t max_cycles) {
    Bus_run r;
    r.run = compile_and_run(program, device, {.max_cycles = max_cycles, .until = "Done"}, attach);
    // A program that did not build has no run to decode; bus then stays as it was constructed, and
    // the caller should look at run.built first.
    if (r.run.built) r.bus = waves::decode_i2c(r.run.state().board().level_events(), scl, sda);
    return r;
}

const std::vector<std::string>& item_declarations() {
    static const std::vector<std::string> lines = {
        "    Dim B As Byte",       "    Dim SBy As SByte",  "    Dim W As Word",
        "    Dim D As Dword",      "    Dim F As Float",    "    Dim X As Double",
        "    Dim T As Bit",        "    Dim BA[4] As Byte", "    Dim WA[3] As Word",
        "    Dim S As String * 8", "    Dim I As Byte",     "    Proc Twice(P As Byte), Byte",
        "        Result = P * 2",  "    EndProc",
    };
    return lines;
}

// These assignments need the variables of item_declarations. I = 2 is what makes BA[I] mean BA[2],
// which holds 3.
const std::vector<std::string>& item_values() {
    static const std::vector<std::string> lines = {
        "    B = 200",   "    SBy = -3",      "    W = $BEEF", "    D = $12345678", "    F = 1.5",
        "    X = -2.25", "    T = 1",         "    BA[0] = 1", "    BA[1] = 2",     "    BA[2] = 3",
        "    BA[3] = 4", "    WA[1] = $A55A", "    I = 2",     "    S = \"Hi!\""};
    return lines;
}

// The argument's type picks the overload and so the width: bits(1.5f) is the four-byte 0x3FC00000,
// while bits(-2.25) is a double's eight bytes. Dropping the f in a table entry would change the
// expected bytes.
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Each entry pairs an item's source text with the bytes it should put on the bus. Constants take
// one, two or four bytes: 300 is 1 * 256 + 44, and 70000 is 0x00011170, hence 0, 1, 17, 112. B + 1
// is expected in two bytes although B is a Byte. S[1] counts from 0 and MID$ from 1, so S[1] and
// MID$(S, 2, 1) both give the i of "Hi!".
const std::vector<Item_case>& item_cases() {
    static const std::vector<Item_case> cases = {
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
        {"\"A\"", {'A'}},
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
        {"ISDEC SBy", text("#-3")},
        {"REP \"x\"\\3", text("xxx")},
        {"@B", text("200")},
        {"#B", text("200")},
        {"LEFT$(S, 2)", text("Hi")},
        {"RIGHT$(S, 2)", text("i!")},
        {"MID$(S, 2, 1)", text("i")},
    };
    return cases;
}

// The cast keeps the result modulo 256: register 5 gives 196 (0xC4) and register 7 gives 270 - 256
// = 14. As 37 is odd, 256 registers in a row all get different bytes, so a read from the wrong one
// shows.
std::uint8_t pattern(unsigned reg) {
    return static_cast<std::uint8_t>(reg * 37 + 11);
}

// The lowest register is the most significant byte: device_value(5, 2) is 0xC4E9.
std::uint64_t device_value(unsigned reg, int bytes) {
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | pattern(reg + k);
    return v;
}

std::uint64_t ram_value(const sim::Machine& m, std::uint32_t address, int bytes) {
    std::uint64_t v = 0;
    // Memory is read as little-endian: going down from the highest address leaves the byte at the
    // lowest one least significant, the reverse of device_value's order.
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | m.peek_byte(static_cast<std::uint16_t>(address + k));
    return v;
}

// Each entry holds a declaration, the statement that reads, where the result lands and its size in
// bytes. A number after the colon is a byte offset: with I = 2, RWA[I] is a Word two elements in,
// hence "RWA:4", while VA[I] is a Byte array and gives "VA:2".
const std::vector<Read_case>& read_cases() {
    static const std::vector<Read_case> cases = {
        {"Dim RB As Byte", "BUSIN $90, @, [RB]", "RB", 1},
        {"Dim RW As Word", "BUSIN $90, @, [RW]", "RW", 2},
        {"Dim RD As Dword", "BUSIN $90, @, [RD]", "RD", 4},
        {"Dim RF As Float", "BUSIN $90, @, [RF]", "RF", 4},
        {"Dim RX As Double", "BUSIN $90, @, [RX]", "RX", 8},
        {"Dim RBA[4] As Byte", "BUSIN $90, @, [RBA[2]]", "RBA:2", 1},
        {"Dim RWA[3] As Word", "BUSIN $90, @, [RWA[I]]", "RWA:4", 2},
        {"Dim RS As String * 6", "BUSIN $90, @, [RS[1]]", "RS:1", 1},
        {"Dim RSA[5] As Byte", "BUSIN $90, @, [STR RSA]", "RSA", 5},
        {"Dim RSB[5] As Byte", "BUSIN $90, @, [STR RSB\\3]", "RSB", 3},
        {"Dim VB As Byte", "VB = BUSIN $90, @", "VB", 1},
        {"Dim VW As Word", "VW = BUSIN $90, @", "VW", 2},
        {"Dim VD As Dword", "VD = BUSIN $90, @", "VD", 4},
        {"Dim VF As Float", "VF = BUSIN $90, @", "VF", 4},
        {"Dim VE[3] As Word", "VE[I] = BUSIN $90, @", "VE:4", 2},
        {"Dim VA[3] As Byte", "VA[I] = BUSIN $90, @", "VA:2", 1},
    };
    return cases;
}

// DWA and FA are not among item_declarations, so a program using those entries must declare and
// fill them itself. B * 2 keeps 400 in two bytes, but Twice(B) returns a Byte, so 400 - 256 = 144
// is expected.
const std::vector<Address_case>& address_cases() {
    static const std::vector<Address_case> cases = {
        {"300", {1, 44}},
        {"70000", {0, 1, 17, 112}},
        {"1.5", be(bits(1.5f), 4)},
        {"B", {200}},
        {"T", {1}},
        {"W", be(0xBEEF, 2)},
        {"D", be(0x12345678, 4)},
        {"X", be(bits(-2.25), 8)},
        {"BA[I]", {3}},
        {"WA[1]", be(0xA55A, 2)},
        {"DWA[I]", be(0xCAFEF00D, 4)},
        {"FA[1]", be(bits(-0.5f), 4)},
        {"B * 2", be(400, 2)},
        {"D + W", be(0x12345678u + 0xBEEF, 4)},
        {"Twice(B)", {144}},
    };
    return cases;
}

} // namespace i2c_transfers
