// BUSOUT and BUSIN, and I2COUT and I2CIN with their pins given in each operand kind, on the
// simulated bus: programs of many transfers run against a register device and a 24LC256-like
// EEPROM on open-drain lines, and the I2C decoder's view of every transfer (start, control byte
// with its direction bit, address, repeated start, the bytes, each acknowledge, the stop) is
// compared with what a C++ reading of the items gives, the bytes most significant first. The
// destinations read back must hold the device's bytes.

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/I2c_transfers.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using namespace i2c_transfers;

constexpr sim::Pin scl{'B', 1};
constexpr sim::Pin sda{'B', 0};
constexpr unsigned reg_write = 0x90; // the register device at $48
constexpr unsigned reg_read = 0x91;

Bus_run run_on_bus(const Lines& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach) {
    return i2c_transfers::run_on_bus(program, device, attach, scl, sda);
}

// How a program names the bus: the commands' heads before the control byte, and what the pins
// need first.
struct Bus_form {
    const char* name;
    std::string write;
    std::string read;
    Lines setup;
    bool declared_pins; // the declared bus with its single steps and BUSIN's value form
};

void PrintTo(const Bus_form& f, std::ostream* out) {
    *out << f.name;
}

// SDA is RB0, pin 16; SCL is RB1, pin 17.
const std::vector<Bus_form> forms = {
    {"declared_pins", "BUSOUT ", "BUSIN ", {}, true},
    {"port_bits", "I2COUT PORTB.0, PORTB.1, ", "I2CIN PORTB.0, PORTB.1, ", {}, false},
    {"latch_and_direction_bits", "I2COUT LATB.0, TRISB.1, ", "I2CIN TRISB.0, LATB.1, ", {}, false},
    {"pin_numbers", "I2COUT 16, 17, ", "I2CIN 16, 17, ", {}, false},
    {"byte_pins",
     "I2COUT SdaPin, SclPin, ",
     "I2CIN SdaPin, SclPin, ",
     {"    Dim SdaPin As Byte", "    Dim SclPin As Byte", "    SdaPin = 16", "    SclPin = 17"},
     false},
    {"word_pins",
     "I2COUT SdaPin, SclPin, ",
     "I2CIN SdaPin, SclPin, ",
     {"    Dim SdaPin As Word", "    Dim SclPin As Word", "    SdaPin = 16", "    SclPin = 17"},
     false},
    {"dword_and_float_pins",
     "I2COUT SdaPin, SclPin, ",
     "I2CIN SdaPin, SclPin, ",
     {"    Dim SdaPin As Dword", "    Dim SclPin As Float", "    SdaPin = 16", "    SclPin = 17"},
     false},
};

class Bus_forms : public ::testing::TestWithParam<Bus_form> {};

Lines with_crystal(const Lines& lines) {
    Lines p = {"    Declare Xtal = 20"};
    p.insert(p.end(), lines.begin(), lines.end());
    return p;
}
const Lines declarations = with_crystal(item_declarations());
const Lines& values = item_values();

// Each item alone after the address: its bytes in the register device's write.
const std::vector<Item_case>& items = item_cases();

// The declarations, the form's pin setup and the values.
Lines program_head(const Bus_form& f, const Lines& more = {}) {
    Lines p = declarations;
    p.insert(p.begin() + 1, f.setup.begin(), f.setup.end());
    p.insert(p.end(), more.begin(), more.end());
    p.insert(p.end(), values.begin(), values.end());
    return p;
}

TEST_P(Bus_forms, every_item_kind_reaches_the_device_most_significant_byte_first) {
    const Bus_form& f = GetParam();
    Lines p = program_head(f);
    const std::string out = "    " + f.write;
    for (std::size_t k = 0; k < items.size(); ++k)
        p.push_back(out + "$90, " + std::to_string(k) + ", [" + items[k].item + "]");
    // The items of one list: each but the last goes on, the last ends the transfer.
    p.push_back(out + "$90, 200, [B, W, \"OK\", DEC B, BA[2], BA[I] + 1, STR BA\\2, S]");
    p.push_back(out + "$90, W, [BA[I] + 1, 7]");
    p.push_back(out + "$90, D, [DEC B, 13]");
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

// Each read from its own register address, into its own destination.
const std::vector<Read_case>& reads = read_cases();

// The read statement with the form's head and the register address.
std::string read_statement(const Bus_form& f, const Read_case& c, unsigned at) {
    std::string statement = c.statement;
    statement.replace(statement.find('@'), 1, std::to_string(at));
    const std::string::size_type head = statement.find("BUSIN ");
    statement.replace(head, 6, f.read);
    return "    " + statement;
}

bool is_value_form(const Read_case& c) {
    return c.statement.find('=') != std::string::npos;
}

TEST_P(Bus_forms, every_destination_holds_the_device_bytes_read_after_a_repeated_start) {
    const Bus_form& f = GetParam();
    Lines p = {"    Declare Xtal = 20", "    Dim I As Byte",     "    Dim L1 As Byte",
               "    Dim L2 As Word",    "    Dim LA[3] As Byte", "    Dim L3 As Byte",
               "    Dim VC As Byte",    "    Dim VX As Byte"};
    std::vector<Read_case> cases;
    for (const Read_case& r : reads)
        if (f.declared_pins || !is_value_form(r)) cases.push_back(r);
    for (const Read_case& r : cases) p.push_back("    " + r.dim);
    p.insert(p.end(), f.setup.begin(), f.setup.end());
    p.push_back("    I = 2");
    std::vector<unsigned> at;
    unsigned next = 0;
    for (const Read_case& r : cases) {
        at.push_back(next);
        p.push_back(read_statement(f, r, next));
        next += 10;
    }
    // A STR item inside the list, then the current address read, and one inside an expression.
    p.push_back("    " + f.read + "$90, 200, [L1, L2, STR LA\\2, L3]");
    if (f.declared_pins) {
        p.push_back("    VC = BUSIN $91");
        p.push_back("    VX = 1 + BUSIN $91");
    }
    p.push_back("Done:");
    p.push_back("    Stop");
    i2c_devices::Register_device reg(scl, sda, 0x48);
    for (unsigned k = 0; k < 256; ++k) reg.registers()[k] = pattern(k);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { reg.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.bus.faults.size(), 0u) << r.bus.faults;
    const sim::Machine& m = r.run.state();
    ASSERT_EQ(r.bus.transactions.size(), cases.size() + (f.declared_pins ? 3 : 1));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Read_case& c = cases[k];
        Bytes data;
        for (int b = 0; b < c.bytes; ++b) data.push_back(pattern(at[k] + b));
        EXPECT_EQ(show(r.bus.transactions[k]), expected_read({reg_write, at[k]}, data, reg_read))
            << c.statement;
        const auto colon = c.place.find(':');
        const std::string name = c.place.substr(0, colon);
        const std::uint32_t offset =
            colon == std::string::npos
                ? 0
                : static_cast<std::uint32_t>(std::stoi(c.place.substr(colon + 1)));
        const std::uint32_t address = m.symbol(name).value_or(0) + offset;
        if (c.statement.find("STR") != std::string::npos) {
            for (int b = 0; b < c.bytes; ++b)
                EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(address + b)), data[b])
                    << c.statement;
        } else {
            EXPECT_EQ(ram_value(m, address, c.bytes), device_value(at[k], c.bytes)) << c.statement;
        }
    }
    const std::size_t n = cases.size();
    EXPECT_EQ(show(r.bus.transactions[n]), expected_read({reg_write, 200},
                                                         {pattern(200), pattern(201), pattern(202),
                                                          pattern(203), pattern(204), pattern(205)},
                                                         reg_read));
    EXPECT_EQ(m.ram_byte("L1"), pattern(200));
    EXPECT_EQ(m.ram_word("L2"), pattern(201) << 8 | pattern(202));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("LA").value_or(0))), pattern(203));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("LA").value_or(0) + 1)),
              pattern(204));
    EXPECT_EQ(m.ram_byte("L3"), pattern(205));
    if (!f.declared_pins) return;
    EXPECT_EQ(show(r.bus.transactions[n + 1]), expected_read({}, {pattern(206)}, reg_read));
    EXPECT_EQ(m.ram_byte("VC"), pattern(206));
    EXPECT_EQ(show(r.bus.transactions[n + 2]), expected_read({}, {pattern(207)}, reg_read));
    EXPECT_EQ(m.ram_byte("VX"), static_cast<std::uint8_t>(pattern(207) + 1));
}

// Each address kind before one data byte.
const std::vector<Address_case>& addresses = address_cases();

TEST_P(Bus_forms, every_address_kind_and_the_continuing_forms_go_as_the_routines_choose) {
    const Bus_form& f = GetParam();
    Lines p = program_head(f, {"    Dim DWA[3] As Dword", "    Dim FA[2] As Float",
                               "    Dim CB As Byte", "    Dim CW As Word", "    Dim CA[3] As Byte",
                               "    Dim CV As Word", "    Dim RB As Byte"});
    p.insert(p.end(), {"    DWA[2] = $CAFEF00D", "    FA[1] = -0.5"});
    for (const Address_case& a : addresses)
        p.push_back("    " + f.write + "$90, " + a.address + ", [9]");
    // The same addresses before a read: the device takes the first byte as its register
    // pointer and the others as data, then gives the byte after them.
    for (const Address_case& a : addresses)
        p.push_back("    " + f.read + "$90, " + a.address + ", [RB]");
    // Bytes added to a transfer opened by BSTART, written and then read back.
    if (f.declared_pins) {
        p.insert(p.end(), {"    BSTART", "    BUSOUT $90", "    BUSOUT 7", "    BUSOUT STR BA\\3",
                           "    BUSOUT (B)", "    BSTOP"});
        p.insert(p.end(),
                 {"    BSTART", "    BUSOUT $90", "    BUSOUT 7", "    BSTART", "    BUSOUT $91",
                  "    BUSIN CB", "    BUSACK", "    BUSIN CW", "    BUSACK", "    BUSIN STR CA\\2",
                  "    BUSACK", "    CV = BUSIN", "    BUSNACK", "    BSTOP"});
    }
    p.insert(p.end(), {"Done:", "    Stop"});
    i2c_devices::Register_device reg(scl, sda, 0x48);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { reg.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    const std::size_t n = 2 * addresses.size();
    ASSERT_GE(r.bus.transactions.size(), f.declared_pins ? n + 2 : n);
    for (std::size_t k = 0; k < addresses.size(); ++k) {
        EXPECT_EQ(show(r.bus.transactions[k]),
                  expected_write(cat({{reg_write}, addresses[k].bytes, {9}})))
            << addresses[k].address;
        const waves::I2c_transaction& t = r.bus.transactions[addresses.size() + k];
        ASSERT_EQ(t.segments.size(), 2u) << show(t);
        EXPECT_EQ(show(t), expected_read(cat({{reg_write}, addresses[k].bytes}),
                                         {t.segments[1].values().back()}, reg_read))
            << addresses[k].address;
    }
    if (!f.declared_pins) return;
    EXPECT_EQ(show(r.bus.transactions[n]), expected_write({reg_write, 7, 1, 2, 3, 200}));
    // The continuing read: bytes 7 to 13 of the device as the writes left them.
    const waves::I2c_transaction& t = r.bus.transactions[n + 1];
    ASSERT_GE(t.segments.size(), 2u) << show(t);
    EXPECT_EQ(t.segments[1].values(), (std::vector<unsigned>{reg_read, 1, 2, 3, 200, 0, 0, 0}))
        << show(t);
    EXPECT_EQ(t.segments[1].acks(),
              (std::vector<bool>{true, true, true, true, true, true, true, false}))
        << show(t);
    const sim::Machine& m = r.run.state();
    EXPECT_EQ(m.ram_byte("CB"), 1);
    EXPECT_EQ(m.ram_word("CW"), 0x0203);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("CA").value_or(0))), 200);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("CA").value_or(0) + 1)), 0);
    EXPECT_EQ(m.ram_word("CV"), 0);
}

// A byte without acknowledge ends the transfer: the command's later bytes are dropped (a read
// gives 0) instead of going to an address they name, and the next command starts afresh.
TEST_P(Bus_forms, a_failed_transfer_drops_its_later_bytes_and_the_next_command_runs) {
    const Bus_form& f = GetParam();
    Lines p = {"    Declare Xtal = 20", "    Dim W As Word", "    Dim RB As Byte",
               "    Dim RC As Byte"};
    p.insert(p.end(), f.setup.begin(), f.setup.end());
    p.insert(p.end(), {"    W = 5", "    RB = 77", "    " + f.write + "$A2, 0, [1, 2, 3]",
                       "    " + f.write + "$A0, W, [9, 10]", "    " + f.write + "$A0, W, [11]",
                       "    DelayMs 5", "    " + f.read + "$A2, 0, [RB]",
                       "    " + f.read + "$A0, W, [RC]", "Done:", "    Stop"});
    i2c_devices::Eeprom_24lc256 rom(scl, sda);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    ASSERT_EQ(r.bus.transactions.size(), 5u) << r.bus.faults;
    EXPECT_EQ(show(r.bus.transactions[0]), "S a2- P");
    EXPECT_EQ(show(r.bus.transactions[1]), "S a0+ 0+ 5+ 9+ a+ P");
    // Inside the write cycle the device does not answer.
    EXPECT_EQ(show(r.bus.transactions[2]), "S a0- P");
    EXPECT_EQ(show(r.bus.transactions[3]), "S a2- P");
    EXPECT_EQ(show(r.bus.transactions[4]), "S a0+ 0+ 5+ Sr a1+ 9- P");
    const sim::Machine& m = r.run.state();
    EXPECT_EQ(m.ram_byte("RB"), 0);
    EXPECT_EQ(m.ram_byte("RC"), 9);
    EXPECT_EQ(rom.memory()[5], 9);
    EXPECT_EQ(rom.memory()[6], 10);
    EXPECT_EQ(rom.busy_refusals(), 1);
}

INSTANTIATE_TEST_SUITE_P(Software_i2c_runs, Bus_forms, ::testing::ValuesIn(forms),
                         [](const auto& info) { return std::string(info.param.name); });

// Two buses on two pin pairs, a register device on RB2 and RB3 and an EEPROM on RB0 and RB1:
// each device sees its own transfers only, and the W registers the program holds across the
// bus calls keep their values (a pin number's mask routine gives W1 the port's address).
TEST(Software_i2c_runs, two_buses_on_two_pin_pairs_each_reach_their_own_device) {
    const Lines p = {"    Declare Xtal = 20",
                     "    Dim Sda As Byte",
                     "    Dim Scl As Word",
                     "    Dim Addr As Word",
                     "    Dim RB As Byte",
                     "    Dim RW As Word",
                     "    Dim RE As Word",
                     "    Dim K[6] As Word",
                     "    Sda = 16",
                     "    Scl = 17",
                     "    Addr = $0123",
                     "    I2COUT PORTB.2, PORTB.3, $90, 5, [1, 2, 3]",
                     "    I2COUT Sda, Scl, $A0, Addr, [9, 8]",
                     "    DelayMs 5",
                     "    I2CIN PORTB.2, PORTB.3, $90, 5, [RB, RW]",
                     "    I2CIN Sda, Scl, $A0, Addr, [RE]",
                     "    WREG1 = $1111",
                     "    WREG2 = $2222",
                     "    WREG8 = $8888",
                     "    WREG9 = $9999",
                     "    WREG10 = $AAAA",
                     "    WREG11 = $BBBB",
                     "    I2COUT PORTB.2, PORTB.3, $90, 20, [4, 5]",
                     "    I2CIN PORTB.0, PORTB.1, $A0, Addr, [RE]",
                     "    K[0] = WREG1",
                     "    K[1] = WREG2",
                     "    K[2] = WREG8",
                     "    K[3] = WREG9",
                     "    K[4] = WREG10",
                     "    K[5] = WREG11",
                     "Done:",
                     "    Stop"};
    constexpr sim::Pin reg_scl{'B', 3};
    constexpr sim::Pin reg_sda{'B', 2};
    i2c_devices::Register_device reg(reg_scl, reg_sda, 0x48);
    i2c_devices::Eeprom_24lc256 rom(scl, sda);
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 40'000'000, .until = "Done"}, [&](sim::Machine& m) {
            reg.attach(m.board());
            rom.attach(m.board());
        });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    const sim::Machine& m = run.state();
    const waves::I2c_bus reg_bus = waves::decode_i2c(m.board().level_events(), reg_scl, reg_sda);
    const waves::I2c_bus rom_bus = waves::decode_i2c(m.board().level_events(), scl, sda);
    EXPECT_EQ(reg_bus.faults.size(), 0u) << reg_bus.faults;
    EXPECT_EQ(rom_bus.faults.size(), 0u) << rom_bus.faults;
    ASSERT_EQ(reg_bus.transactions.size(), 3u);
    EXPECT_EQ(show(reg_bus.transactions[0]), "S 90+ 5+ 1+ 2+ 3+ P");
    EXPECT_EQ(show(reg_bus.transactions[1]), "S 90+ 5+ Sr 91+ 1+ 2+ 3- P");
    EXPECT_EQ(show(reg_bus.transactions[2]), "S 90+ 14+ 4+ 5+ P");
    ASSERT_EQ(rom_bus.transactions.size(), 3u);
    EXPECT_EQ(show(rom_bus.transactions[0]), "S a0+ 1+ 23+ 9+ 8+ P");
    EXPECT_EQ(show(rom_bus.transactions[1]), "S a0+ 1+ 23+ Sr a1+ 9+ 8- P");
    EXPECT_EQ(show(rom_bus.transactions[2]), show(rom_bus.transactions[1]));
    EXPECT_EQ(m.ram_byte("RB"), 1);
    EXPECT_EQ(m.ram_word("RW"), 0x0203);
    EXPECT_EQ(m.ram_word("RE"), 0x0908);
    EXPECT_EQ(rom.memory()[0x0123], 9);
    EXPECT_EQ(reg.registers()[20], 4);
    const std::uint32_t k = m.symbol("K").value_or(0);
    const std::vector<std::uint16_t> kept = {0x1111, 0x2222, 0x8888, 0x9999, 0xAAAA, 0xBBBB};
    for (std::size_t n = 0; n < kept.size(); ++n)
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(k + 2 * n)) |
                      m.peek_byte(static_cast<std::uint16_t>(k + 2 * n + 1)) << 8,
                  kept[n])
            << "K[" << n << "]";
}

// BUSACK's acknowledge clock is the read block's: a program without BUSIN links with it too.
TEST(Software_i2c_runs, an_acknowledge_alone_brings_the_read_block) {
    const Compiled_run run = compile_and_run(
        {"    Declare Xtal = 20", "    BSTART", "    BUSACK", "    BSTOP", "Done:", "    Stop"},
        "24FJ64GA002", {.until = "Done"});
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.stop.kind, sim::Stop_kind::label);
}

} // namespace
