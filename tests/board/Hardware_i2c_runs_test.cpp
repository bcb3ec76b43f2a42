// HBUSOUT, HBUSIN and the single steps on the simulated I2C module: programs of many transfers
// run against a register device and a 24LC256-like EEPROM on the module's open-drain lines
// (SCL1 on RB8, SDA1 on RB9), and the I2C decoder's view of every transfer (start, control
// byte with its direction bit, address, repeated start, the bytes, each acknowledge, the stop)
// is compared with what a C++ reading of the items gives, the bytes most significant first.
// The destinations read back must hold the device's bytes.

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/I2c_transfers.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using namespace i2c_transfers;

constexpr sim::Pin scl{'B', 8};
constexpr sim::Pin sda{'B', 9};
constexpr unsigned reg_write = 0x90; // the register device at $48
constexpr unsigned reg_read = 0x91;

Bus_run run_on_bus(const Lines& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach,
                   std::uint64_t max_cycles = 40'000'000) {
    return i2c_transfers::run_on_bus(program, device, attach, scl, sda, max_cycles);
}

const Lines& declarations = item_declarations();
const Lines& values = item_values();

// Each item alone after the address: its bytes in the register device's write.
const std::vector<Item_case>& items = item_cases();

// The items on the 24HJ128GP502 at Xtal 80, 400 kHz (the default rate).
TEST(Hardware_i2c_runs, every_item_kind_reaches_the_device_most_significant_byte_first) {
    Lines p = {"    Declare Xtal = 80"};
    p.insert(p.end(), declarations.begin(), declarations.end());
    p.insert(p.end(), values.begin(), values.end());
    for (std::size_t k = 0; k < items.size(); ++k)
        p.push_back("    HBUSOUT $90, " + std::to_string(k) + ", [" + items[k].item + "]");
    // The items of one list: each but the last goes on, the last ends the transfer.
    p.push_back("    HBUSOUT $90, 200, [B, W, \"OK\", DEC B, BA[2], BA[I] + 1, STR BA\\2, S]");
    p.push_back("    HBUSOUT $90, W, [BA[I] + 1, 7]");
    p.push_back("    HBUSOUT $90, D, [DEC B, 13]");
    p.push_back("Done:");
    p.push_back("    Stop");
    i2c_devices::Register_device reg(scl, sda, 0x48);
    const Bus_run r =
        run_on_bus(p, "24HJ128GP502", [&](sim::Machine& m) { reg.attach(m.board()); });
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
    EXPECT_EQ(r.run.state().ram_byte("PP4") & 1, 0);
}

// Each read from its own register address, into its own destination.
// Written with HBUSIN.
std::vector<Read_case> module_reads() {
    std::vector<Read_case> cases = read_cases();
    for (Read_case& c : cases) c.statement.replace(c.statement.find("BUSIN "), 6, "HBUSIN ");
    return cases;
}
const std::vector<Read_case> reads = module_reads();

// The reads on the 24FJ64GA002 at Xtal 32, 100 kHz.
TEST(Hardware_i2c_runs, every_destination_holds_the_device_bytes_read_after_a_repeated_start) {
    Lines p = {"    Declare Xtal = 32", "    Declare HBus_Bitrate = 100",
               "    Dim I As Byte",     "    Dim L1 As Byte",
               "    Dim L2 As Word",    "    Dim LA[3] As Byte",
               "    Dim L3 As Byte",    "    Dim VC As Byte",
               "    Dim VX As Byte"};
    for (const Read_case& r : reads) p.push_back("    " + r.dim);
    p.push_back("    I = 2");
    std::vector<unsigned> at;
    unsigned next = 0;
    for (const Read_case& r : reads) {
        at.push_back(next);
        std::string statement = r.statement;
        statement.replace(statement.find('@'), 1, std::to_string(next));
        p.push_back("    " + statement);
        next += 10;
    }
    // A STR item inside the list, then the current address read, and one inside an expression.
    p.push_back("    HBUSIN $90, 200, [L1, L2, STR LA\\2, L3]");
    p.push_back("    VC = HBUSIN $91");
    p.push_back("    VX = 1 + HBUSIN $91");
    p.push_back("Done:");
    p.push_back("    Stop");
    i2c_devices::Register_device reg(scl, sda, 0x48);
    for (unsigned k = 0; k < 256; ++k) reg.registers()[k] = pattern(k);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { reg.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.bus.faults.size(), 0u) << r.bus.faults;
    const sim::Machine& m = r.run.state();
    ASSERT_EQ(r.bus.transactions.size(), reads.size() + 3);
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const Read_case& c = reads[k];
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
            // Nothing past the count.
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(address + c.bytes)), 0) << c.statement;
        } else {
            EXPECT_EQ(ram_value(m, address, c.bytes), device_value(at[k], c.bytes)) << c.statement;
        }
    }
    const std::size_t n = reads.size();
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
    EXPECT_EQ(show(r.bus.transactions[n + 1]), expected_read({}, {pattern(206)}, reg_read));
    EXPECT_EQ(m.ram_byte("VC"), pattern(206));
    EXPECT_EQ(show(r.bus.transactions[n + 2]), expected_read({}, {pattern(207)}, reg_read));
    EXPECT_EQ(m.ram_byte("VX"), static_cast<std::uint8_t>(pattern(207) + 1));
    EXPECT_EQ(m.ram_byte("PP4") & 1, 0);
}

// Each address kind before one data byte.
// The shared kinds, and float and double expressions as their IEEE bytes.
std::vector<Address_case> module_addresses() {
    std::vector<Address_case> cases = address_cases();
    cases.push_back({"F * 2", be(bits(3.0f), 4)});
    cases.push_back({"X * 2", be(bits(-4.5), 8)});
    // A dword beside a float or a double works at the float's or double's width, as anywhere.
    cases.push_back({"F + D", be(bits(1.5f + static_cast<float>(0x12345678u)), 4)});
    cases.push_back({"X + D", be(bits(-2.25 + 0x12345678u), 8)});
    return cases;
}
const std::vector<Address_case> addresses = module_addresses();

// The addresses and the single steps on the 33FJ128GP802 at Xtal 8, 100 kHz.
TEST(Hardware_i2c_runs, every_address_kind_and_the_single_steps_go_as_the_routines_choose) {
    Lines p = {"    Declare Xtal = 8", "    Declare HBus_Bitrate = 100"};
    p.insert(p.end(), declarations.begin(), declarations.end());
    p.insert(p.end(), {"    Dim DWA[3] As Dword", "    Dim FA[2] As Float", "    Dim CB As Byte",
                       "    Dim CW As Word", "    Dim CA[3] As Byte", "    Dim CV As Word"});
    p.insert(p.end(), values.begin(), values.end());
    p.insert(p.end(), {"    DWA[2] = $CAFEF00D", "    FA[1] = -0.5"});
    for (const Address_case& a : addresses) p.push_back("    HBUSOUT $90, " + a.address + ", [9]");
    // Bytes added to a transfer opened by HBSTART, written and then read back.
    p.insert(p.end(), {"    HBSTART", "    HBUSOUT $90", "    HBUSOUT 7", "    HBUSOUT STR BA\\3",
                       "    HBUSOUT (B)", "    HBSTOP"});
    p.insert(p.end(), {"    HBSTART", "    HBUSOUT $90", "    HBUSOUT 7", "    HBRESTART",
                       "    HBUSOUT $91", "    HBUSIN CB", "    HBUSACK", "    HBUSIN CW",
                       "    HBUSACK", "    HBUSIN STR CA\\2", "    HBUSACK", "    CV = HBUSIN",
                       "    HBUSNACK", "    HBSTOP", "Done:", "    Stop"});
    i2c_devices::Register_device reg(scl, sda, 0x48);
    const Bus_run r =
        run_on_bus(p, "33FJ128GP802", [&](sim::Machine& m) { reg.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.bus.faults.size(), 0u) << r.bus.faults;
    ASSERT_EQ(r.bus.transactions.size(), addresses.size() + 2);
    for (std::size_t k = 0; k < addresses.size(); ++k)
        EXPECT_EQ(show(r.bus.transactions[k]),
                  expected_write(cat({{reg_write}, addresses[k].bytes, {9}})))
            << addresses[k].address;
    const std::size_t n = addresses.size();
    EXPECT_EQ(show(r.bus.transactions[n]), expected_write({reg_write, 7, 1, 2, 3, 200}));
    // The continuing read: bytes 7 to 13 of the device as the writes left them, the last one
    // not acknowledged.
    const waves::I2c_transaction& t = r.bus.transactions[n + 1];
    ASSERT_EQ(t.segments.size(), 2u) << show(t);
    EXPECT_TRUE(t.segments[1].repeated);
    EXPECT_EQ(t.segments[1].values(), (std::vector<unsigned>{reg_read, 1, 2, 3, 200, 0, 0, 0}))
        << show(t);
    EXPECT_EQ(t.segments[1].acks(),
              (std::vector<bool>{true, true, true, true, true, true, true, false}))
        << show(t);
    EXPECT_TRUE(t.stop.has_value());
    const sim::Machine& m = r.run.state();
    EXPECT_EQ(m.ram_byte("CB"), 1);
    EXPECT_EQ(m.ram_word("CW"), 0x0203);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("CA").value_or(0))), 200);
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("CA").value_or(0) + 1)), 0);
    EXPECT_EQ(m.ram_word("CV"), 0);
}

// A byte without acknowledge ends the transfer with a stop: the command's later bytes are
// dropped (a read gives 0), PP4 bit 0 reports it, and the next command starts afresh.
TEST(Hardware_i2c_runs, a_failed_transfer_stops_drops_its_later_bytes_and_reports_it) {
    const Lines p = {"    Declare Xtal = 32",
                     "    Dim W As Word",
                     "    Dim RB As Byte",
                     "    Dim RC As Byte",
                     "    Dim F1 As Byte",
                     "    Dim F2 As Byte",
                     "    Dim F3 As Byte",
                     "    Dim F4 As Byte",
                     "    W = 5",
                     "    RB = 77",
                     "    Low PORTB.0",
                     "    High PORTB.1",
                     "    HBUSOUT $A2, 0, [1, 2, 3]",
                     "    F1 = PP4",
                     "    HBUSOUT $A0, W, [9, 10]",
                     "    F2 = PP4",
                     "    HBUSOUT $A0, W, [11]",
                     "    F3 = PP4",
                     "    DelayMs 5",
                     "    HBUSIN $A2, 0, [RB]",
                     "    HBUSIN $A0, W, [RC]",
                     "    F4 = PP4",
                     "Done:",
                     "    Stop"};
    i2c_devices::Eeprom_24lc256 rom(scl, sda);
    const Bus_run r = run_on_bus(p, "24FJ64GA002", [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.bus.faults.size(), 0u) << r.bus.faults;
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
    EXPECT_EQ(m.ram_byte("F1") & 1, 1);
    EXPECT_EQ(m.ram_byte("F2") & 1, 0);
    EXPECT_EQ(m.ram_byte("F3") & 1, 1);
    EXPECT_EQ(m.ram_byte("F4") & 1, 0);
    EXPECT_EQ(rom.memory()[5], 9);
    EXPECT_EQ(rom.memory()[6], 10);
    EXPECT_EQ(rom.busy_refusals(), 1);
    // The starts make only the module's pins inputs: RB0 and RB1 stay outputs at their levels.
    constexpr std::uint16_t trisb = 0x02C8;
    EXPECT_EQ(m.peek_word(trisb) & 0x0303, 0x0300);
    EXPECT_EQ(m.peek_word(trisb + 2) & 3, 2);
}

// Holds SCL low from a cycle on, as a device that never lets the clock go would.
class Clock_holder : public sim::Pin_device {
  public:
    explicit Clock_holder(std::uint64_t from) : from_(from) {}
    void attach(sim::Board& board) {
        board.attach(*this, {scl});
        on_reset(board);
    }
    void on_reset(sim::Board& board) override {
        board.drive_at(*this, scl, sim::Drive::low, from_);
    }

  private:
    std::uint64_t from_;
};

// A bus held busy ends each wait with the carry set instead of hanging: the command returns
// with PP4 bit 0 set and the program runs on.
TEST(Hardware_i2c_runs, a_bus_held_busy_ends_the_command_with_the_failure_reported) {
    const Lines p = {"    Declare Xtal = 8",
                     "    Dim F1 As Byte",
                     "    Dim RB As Byte",
                     "    RB = 77",
                     "    HBUSOUT $90, 1, [2, 3]",
                     "    F1 = PP4",
                     "    HBUSIN $90, 1, [RB]",
                     "Done:",
                     "    Stop"};
    i2c_devices::Register_device reg(scl, sda, 0x48);
    Clock_holder holder(0);
    const Bus_run r = run_on_bus(
        p, "24HJ128GP502",
        [&](sim::Machine& m) {
            reg.attach(m.board());
            holder.attach(m.board());
        },
        60'000'000);
    ASSERT_TRUE(r.run.built) << ::testing::PrintToString(r.run.errors);
    EXPECT_EQ(r.run.stop.kind, sim::Stop_kind::label);
    const sim::Machine& m = r.run.state();
    EXPECT_EQ(m.ram_byte("F1") & 1, 1);
    EXPECT_EQ(m.ram_byte("PP4") & 1, 1);
    EXPECT_EQ(m.ram_byte("RB"), 0);
}

} // namespace
