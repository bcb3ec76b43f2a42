// The 1-wire slave model against masters written as straight assembler: each master drives RB4
// low by clearing its TRIS bit (the latch stays 0) and releases it by setting it again, at
// cycles planned from the board's clock, and stores PORTB at each sample. The slave's records
// (slots, resets, breaches) must match what the master did, cycle for cycle.

#include "Register_steps.h"
#include "support/Asm_program.h"
#include "support/One_wire_slave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plans a bus master as assembler text with known cycle numbers, runs it against the slave model
// and compares both sides' records. Master appends instructions while counting their cycles and
// keeps the cycle of each planned edge and sample. Bench loads the finished text into a program,
// sets the board's clock to the master's and attaches the slave, so the whole master has to be
// written before its Bench is made. After the run, Bench turns the stored PORTB words back into
// bits and bytes, and the slave's slots, breaches and transcript are checked against the plan.
constexpr sim::Pin dq{'B', 4};
// Has to equal the address Master's first instruction loads into W2, since Bench reads the samples
// from here.
constexpr std::uint16_t samples_at = 0x1000;

// The bus times a master uses, in microseconds.
struct Bus_timing {
    // presence_sample counts from the release of the reset pulse, while read_sample below counts
    // from the slot's falling edge.
    double reset_low = 500, reset_high = 480, presence_sample = 70;
    double write0_low = 65, write1_low = 6, read_low = 3, read_sample = 12, slot = 72;
};

// Writes a program and its timetable together. A pulse is planned when its method is called, so a
// change to timing affects just the pulses added afterwards.
struct Master {
    explicit Master(double fcy_hz) : fcy(fcy_hz) {}
    double fcy;
    Bus_timing timing{};
    // W2 is the store pointer of sample() and must not be used for anything else in a body.
    Lines body{" mov #0x1000, w2"};
    // Starts at 1 for the MOV already in the body.
    std::uint64_t at = 1;                               // the body's cycles so far
    std::vector<std::uint64_t> lows, releases, samples; // as the board stamps them

    std::uint64_t cycles(double us) const {
        // Rounds to the nearest cycle: 479.75 us at 4 MHz is 1919 cycles, one less than 480 us.
        return static_cast<std::uint64_t>(std::llround(us * fcy / 1e6));
    }
    // Adds delay code without advancing at. The polling test needs this, as the number of passes
    // through its loop is not known when the text is written; elsewhere use pad_to() or pause().
    void wait(std::uint64_t n) {
        const Lines lines = wait_lines(n);
        body.insert(body.end(), lines.begin(), lines.end());
    }
    void pad_to(std::uint64_t cycle) {
        // The difference below is unsigned, so a target already passed would wrap to an enormous
        // delay. On failure this returns with at unchanged, and the caller carries on.
        ASSERT_GE(cycle, at);
        wait(cycle - at);
        at = cycle;
    }
    // The GOTO at the reset address takes 2 cycles; a port write is stamped after itself.
    void low() {
        body.push_back(" bclr 0x02C8, #4");
        // The increment counts the BCLR itself. On a fresh master at goes from 1 to 2, and the
        // edge is stamped 4.
        lows.push_back(2 + ++at);
    }
    void release() {
        body.push_back(" bset 0x02C8, #4");
        releases.push_back(2 + ++at);
    }
    void sample() {
        // Noted before at advances, because the port is read by the first of the two instructions;
        // the second stores the word for Bench.
        samples.push_back(2 + at);
        body.insert(body.end(), {" mov 0x02CA, w1", " mov w1, [w2++]"});
        at += 2;
    }
    // A low of low_us, a sample at sample_us if given, and the whole pulse slot_us long.
    void pulse(double low_us, double slot_us, std::optional<double> sample_us = {}) {
        // Times count from the cycle before the BCLR. Both edges come one cycle after their
        // planned point, so the low lasts exactly cycles(low_us), and back-to-back pulses fall
        // exactly cycles(slot_us) apart.
        const std::uint64_t t0 = at;
        low();
        pad_to(t0 + cycles(low_us));
        release();
        if (sample_us) {
            pad_to(t0 + cycles(*sample_us));
            sample();
        }
        pad_to(t0 + cycles(slot_us));
    }
    // Stores one sample, the presence bit, which shifts the index of all read bits that follow it
    // in memory.
    void reset() {
        pulse(timing.reset_low, timing.reset_low + timing.reset_high,
              timing.reset_low + timing.presence_sample);
    }
    // Takes no sample, so written bits leave no gap among the stored ones.
    void write_bit(bool bit) { pulse(bit ? timing.write1_low : timing.write0_low, timing.slot); }
    void write(std::initializer_list<unsigned> bytes) {
        for (const unsigned byte : bytes)
            for (int b = 0; b < 8; ++b) write_bit((byte >> b & 1) != 0);
    }
    // Each slot is a short low, a release and one stored sample; the slave holds the line down if
    // it answers 0.
    void read_bits(int n) {
        for (int i = 0; i < n; ++i) pulse(timing.read_low, timing.slot, timing.read_sample);
    }
    void read(int bytes) { read_bits(8 * bytes); }
    // Counts from the end of the last instruction, not from the last falling edge.
    void pause(double us) { pad_to(at + cycles(us)); }
};

// The program of a master, with the slave on its line and a pull-up.
struct Bench {
    Asm_program program;
    // The slave is held by the caller and must live until the run is over. The tests declare it
    // before the Bench for that reason of lifetime.
    explicit Bench(const Master& master, one_wire::One_wire_slave& slave) : program(master.body) {
        sim::Board& board = program.machine().board();
        // The same clock on both sides makes a time in microseconds come to the same number of
        // cycles for master and slave.
        board.set_clock(master.fcy);
        board.set_pull_up(dq, true);
        slave.attach(board);
    }
    // Starts the program from the beginning, so one Bench can be run repeatedly. The assertion
    // leaves this method alone; a caller continues after a failure.
    void run() {
        sim::Run_limits limits;
        limits.max_cycles = 20'000'000;
        ASSERT_EQ(program.run({}, 0, limits).kind, sim::Stop_kind::self_loop);
    }
    // The sampled bits, in order.
    std::vector<bool> bits(std::size_t n) {
        std::vector<bool> out;
        // Each sample is a whole PORTB word, hence two bytes per step, of which the line's bit is
        // kept.
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(
                (program.machine().peek_word(static_cast<std::uint16_t>(samples_at + 2 * i)) >>
                     dq.bit &
                 1) != 0);
        return out;
    }
    // Bytes from the sampled bits from the first'th on, least significant bit first.
    std::vector<unsigned> bytes(std::size_t first, std::size_t count) {
        // first counts bits, not bytes, because single presence samples lie between the bytes.
        const std::vector<bool> all = bits(first + 8 * count);
        std::vector<unsigned> out;
        for (std::size_t i = 0; i < count; ++i) {
            unsigned byte = 0;
            for (int b = 0; b < 8; ++b)
                if (all[first + 8 * i + b]) byte |= 1u << b;
            out.push_back(byte);
        }
        return out;
    }
};

// The CRC as a plain polynomial division: the bits in bus order through a register shifting
// towards its top, x^8 + x^5 + x^4 + 1, and the remainder read back in bus order.
unsigned reference_crc8(const std::vector<unsigned>& bytes) {
    unsigned reg = 0;
    for (const unsigned byte : bytes)
        for (int b = 0; b < 8; ++b) {
            // The incoming bit is compared with the one about to leave the register at the top.
            const unsigned top = (reg >> 7 ^ byte >> b) & 1;
            reg = reg << 1 & 0xFF;
            // 0x31 is x^5 + x^4 + 1; the x^8 term is the bit that the mask dropped. The single
            // byte 0x01 leaves 0x7A here.
            if (top != 0) reg ^= 0x31;
        }
    unsigned crc = 0;
    // Mirrors the register, bit 0 to bit 7 and so on: 0x7A becomes 0x5E, the CRC of the byte 0x01.
    for (int b = 0; b < 8; ++b)
        if ((reg >> b & 1) != 0) crc |= 0x80u >> b;
    return crc;
}

std::vector<std::uint8_t> as_bytes(const std::vector<unsigned>& v) {
    return {v.begin(), v.end()};
}

TEST(OneWireSlave, CrcIsTheDallasPolynomial) {
    // The DS18B20's power-up scratchpad and the ROM code of Maxim's CRC example.
    const std::vector<unsigned> pad = {0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10};
    const std::vector<unsigned> rom = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(reference_crc8(pad), 0x1Cu);
    EXPECT_EQ(one_wire::crc8(as_bytes(pad)), 0x1C);
    EXPECT_EQ(reference_crc8(rom), 0xA2u);
    EXPECT_EQ(one_wire::crc8(as_bytes(rom)), 0xA2);
    std::vector<unsigned> run;
    // Compares the two methods on each prefix of one sequence, from 1 to 300 bytes. The step 151
    // is odd, so all 256 byte values occur before the sequence repeats.
    for (unsigned i = 0; i < 300; ++i) {
        run.push_back((i * 151 + 7) & 0xFF);
        ASSERT_EQ(one_wire::crc8(as_bytes(run)), reference_crc8(run)) << i;
    }
}

TEST(OneWireSlave, AnswersAResetWithAPresencePulse) {
    struct Case {
        double fcy, wait_us, low_us;
    };
    // The samples at 5, 70 and 400 us suit all three pulses: the earliest starts at 15 us, the
    // shortest ends at 75 us, and the latest ends at 300 us.
    for (const Case& c : {Case{2e6, 30, 120}, Case{4e6, 15, 60}, Case{40e6, 60, 240}}) {
        SCOPED_TRACE(std::to_string(c.fcy) + " Hz, presence " + std::to_string(c.wait_us) + "+" +
                     std::to_string(c.low_us));
        Master m{c.fcy};
        const std::uint64_t t0 = m.at;
        m.low();
        m.pad_to(t0 + m.cycles(480));
        m.release();
        for (const double us : {5.0, 70.0, 400.0}) {
            m.pad_to(t0 + m.cycles(480 + us));
            m.sample();
        }
        m.pad_to(t0 + m.cycles(960));
        one_wire::Ds18b20 slave(dq);
        slave.set_presence(c.wait_us, c.low_us);
        Bench bench(m, slave);
        bench.run();
        EXPECT_EQ(bench.bits(3), (std::vector<bool>{true, false, true}));
        EXPECT_EQ(slave.breach_report(), "");
        // A reset is recorded at the cycle of its release, not of its falling edge.
        EXPECT_EQ(slave.resets(), (std::vector<std::uint64_t>{m.releases[0]}));
        EXPECT_TRUE(slave.slots().empty());
        std::vector<std::uint64_t> falls, rises;
        for (const sim::Level_event& e : bench.program.machine().board().level_events())
            if (e.port == 'B' && e.bit == dq.bit) (e.level ? rises : falls).push_back(e.cycle);
        // The presence pulse is timed from the release. The board's events must therefore show two
        // falls, the master's and then the slave's, and two rises.
        const std::uint64_t start = m.releases[0] + m.cycles(c.wait_us);
        EXPECT_EQ(falls, (std::vector<std::uint64_t>{m.lows[0], start}));
        EXPECT_EQ(rises, (std::vector<std::uint64_t>{m.releases[0], start + m.cycles(c.low_us)}));
    }
}

TEST(OneWireSlave, DetachedLeavesNoPresencePulse) {
    Master m{4e6};
    m.low();
    m.pause(500);
    m.release();
    // The label sits directly after the release, so a run stopped there has seen the whole reset
    // pulse but not yet a presence pulse.
    m.body.push_back("released:");
    m.pause(70);
    m.sample();
    m.pause(400);
    for (const bool mid_run : {false, true}) {
        SCOPED_TRACE(mid_run ? "detached after the reset pulse" : "detached before the run");
        one_wire::Ds18b20 slave(dq);
        Bench bench(m, slave);
        sim::Machine& machine = bench.program.machine();
        if (!mid_run) slave.detach();
        sim::Run_limits limits;
        limits.until = mid_run ? "released" : "";
        const sim::Stop first = bench.program.run({}, 0, limits);
        if (mid_run) {
            ASSERT_EQ(first.kind, sim::Stop_kind::label);
            slave.detach();
            // Goes on from the label; program.run() would start the master over.
            ASSERT_EQ(machine.run().kind, sim::Stop_kind::self_loop);
        }
        EXPECT_EQ(bench.bits(1), (std::vector<bool>{true}));
        int falls = 0;
        for (const sim::Level_event& e : machine.board().level_events())
            if (e.port == 'B' && e.bit == dq.bit && !e.level) ++falls;
        EXPECT_EQ(falls, 1) << "the master's reset pulse only";
    }
}

TEST(OneWireSlave, Ds18b20ConvertsWhenSkipRomAndConvertTArrive) {
    for (const double fcy : {2e6, 40e6}) {
        SCOPED_TRACE(fcy);
        Master m{fcy};
        m.reset();
        m.write({0xCC, 0x44});
        // No fixed end is needed for the conversion: the slave answers 0 in a read slot while it
        // is busy and 1 afterwards.
        m.read_bits(40); // 40 slots of 72 us: the conversion ends within them
        one_wire::Ds18b20 slave(dq);
        slave.shorten_conversion(2000);
        Bench bench(m, slave);
        bench.run();
        EXPECT_EQ(slave.breach_report(), "");
        EXPECT_EQ(slave.conversions(), 1);
        EXPECT_EQ(slave.written_bytes(), (std::vector<std::uint8_t>{0xCC, 0x44}));
        const std::vector<one_wire::Slot>& slots = slave.slots();
        // 16 written slots and 40 read ones; the reset pulse is not counted as a slot.
        ASSERT_EQ(slots.size(), 56u);
        // The conversion starts when the last bit of 0x44 is released, not at that slot's falling
        // edge.
        const std::uint64_t end = slots[15].release + m.cycles(2000);
        const std::vector<bool> read = bench.bits(41);
        int zeros = 0;
        for (std::size_t i = 16; i < slots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(slots[i].answered);
            EXPECT_EQ(slots[i].bit, slots[i].fall >= end);
            // The stored samples begin with the presence bit, so slot 16 is sample 1.
            EXPECT_EQ(read[1 + i - 16], slots[i].bit);
            // The master's first low is the reset pulse, which shifts its list by one against the
            // slots.
            EXPECT_EQ(slots[i].fall, m.lows[1 + i]);
            zeros += slots[i].bit ? 0 : 1;
        }
        // That last written bit is a 0, released 65 us into a 72 us slot, so the read slots fall
        // 7, 79, 151 us and so on after the start. Slot 27 falls at 1951 us and is still 0; slot
        // 28 at 2023 us is 1.
        EXPECT_EQ(zeros, 28) << "2000 us of 72 us slots after the command";
        EXPECT_EQ(slave.transcript().substr(0, 16), "reset w:CC w:44 ");
    }
}

TEST(OneWireSlave, Ds18b20SendsItsScratchpadWithTheCrc) {
    Master m{4e6};
    m.reset();
    m.write({0xCC, 0xBE});
    m.read(9); // as powered up
    m.reset();
    m.write({0xCC, 0x44});
    // Longer than the 500 us conversion set below, so the second read finds the new temperature.
    m.pause(600);
    m.reset();
    m.write({0xCC, 0xBE});
    m.read(9);
    one_wire::Ds18b20 slave(dq);
    slave.shorten_conversion(500);
    Bench bench(m, slave);
    // Raw readings in sixteenths of a degree: 376 is 23.5 and arrives as 0x78, 0x01; -162 is
    // -10.125 and arrives as 0x5E, 0xFF.
    for (const int t : {376, -162, 2000, -880, 0, 1}) {
        SCOPED_TRACE(t);
        slave.set_temperature(static_cast<std::int16_t>(t));
        bench.run();
        EXPECT_EQ(slave.breach_report(), "");
        EXPECT_EQ(bench.bits(1)[0], false) << "presence";
        // The first read comes before any conversion and gives the power-up value 0x0550 whatever
        // temperature is set.
        EXPECT_EQ(bench.bytes(1, 9),
                  (std::vector<unsigned>{0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10, 0x1C}));
        // Skips the first presence bit, the 72 bits of the first read, and the presence bits of
        // the two later resets.
        const std::vector<unsigned> pad = bench.bytes(1 + 72 + 2, 9);
        const auto raw = static_cast<std::uint16_t>(t);
        EXPECT_EQ(pad[0], raw & 0xFFu);
        EXPECT_EQ(pad[1], raw >> 8u);
        EXPECT_EQ((std::vector<unsigned>(pad.begin() + 2, pad.end() - 1)),
                  (std::vector<unsigned>{0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10}));
        EXPECT_EQ(pad[8], reference_crc8({pad.begin(), pad.end() - 1}));
        EXPECT_EQ(slave.conversions(), 1) << "each run starts from power-up";
    }
}

TEST(OneWireSlave, Ds18b20AnswersReadRomAndMatchRom) {
    Master m{4e6};
    m.reset();
    m.write({0x33});
    m.read(8);
    const std::uint64_t serial = 0x0000'00C0'FFEE'42;
    one_wire::Ds18b20 slave(dq, serial);
    // The slave exists before the rest of the master is planned, because MATCH ROM has to send the
    // slave's own code.
    const std::array<std::uint8_t, 8>& rom = slave.rom();
    m.reset();
    m.write({0x55, rom[0], rom[1], rom[2], rom[3], rom[4], rom[5], rom[6], rom[7], 0xBE});
    m.read(2);
    m.reset();
    // The flipped bit is the very last of the 64, so the slave must compare the code to its end
    // before dropping out.
    m.write({0x55, rom[0], rom[1], rom[2], rom[3], rom[4], rom[5], rom[6],
             static_cast<unsigned>(rom[7] ^ 0x80), 0xBE});
    m.read(2);
    Bench bench(m, slave);
    bench.run();
    EXPECT_EQ(slave.breach_report(), "");
    const std::vector<unsigned> read_rom = bench.bytes(1, 8);
    // The family code comes first, then the serial number from its lowest byte, then the CRC over
    // those seven.
    EXPECT_EQ(read_rom,
              (std::vector<unsigned>{0x28, 0x42, 0xEE, 0xFF, 0xC0, 0x00, 0x00,
                                     reference_crc8({0x28, 0x42, 0xEE, 0xFF, 0xC0, 0, 0})}));
    EXPECT_EQ(bench.bytes(1 + 64 + 1, 2), (std::vector<unsigned>{0x50, 0x05})) << "matched";
    // With no slave pulling the line down, the pull-up makes each bit read 1.
    EXPECT_EQ(bench.bytes(1 + 64 + 1 + 16 + 1, 2), (std::vector<unsigned>{0xFF, 0xFF}))
        << "another ROM code: silent";
}

// WRITE SCRATCHPAD sets the resolution; the master polls with read slots until the conversion
// ends, then reads the temperature and the three bytes written.
TEST(OneWireSlave, Ds18b20ConvertsForTheTimeOfItsResolution) {
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(9 + r);
        Master m{2e6};
        // Bits 5 and 6 select the resolution: r = 0 to 3 gives 0x1F, 0x3F, 0x5F and 0x7F for 9 to
        // 12 bits.
        const unsigned config = 0x1Fu | static_cast<unsigned>(r) << 5;
        m.reset();
        // Bit 7 is sent as 1 but expected back as 0, which checks that the slave does not keep it.
        m.write({0xCC, 0x4E, 0x12, 0x34, config | 0x80});
        m.reset();
        m.write({0xCC, 0x44});
        // One read slot per pass, written out by hand because its count depends on the slave.
        // These edges are not entered in lows, and at falls behind the real cycle from here on.
        m.body.insert(m.body.end(), {"poll:", " bclr 0x02C8, #4"});
        m.wait(m.cycles(3));
        m.body.push_back(" bset 0x02C8, #4");
        m.wait(m.cycles(9));
        // BTSC skips the branch while the line reads 0, so the loop continues until the first 1.
        m.body.insert(m.body.end(), {" btsc 0x02CA, #4", " bra ready"});
        m.wait(m.cycles(60));
        m.body.insert(m.body.end(), {" bra poll", "ready:"});
        // Completes the last polling slot before the reset pulse begins.
        m.wait(m.cycles(60));
        m.reset();
        m.write({0xCC, 0xBE});
        m.read(5);
        one_wire::Ds18b20 slave(dq);
        slave.set_temperature(-161);
        Bench bench(m, slave);
        bench.run();
        EXPECT_EQ(slave.breach_report(), "");
        EXPECT_EQ(slave.resolution_bits(), 9 + r);
        EXPECT_DOUBLE_EQ(slave.conversion_time_us(), 93'750.0 * (1 << r));
        const std::vector<one_wire::Slot>& slots = slave.slots();
        // Five written bytes and the two command bytes make 56 slots, so slot 55 ends the command
        // and slot 56 is the first poll.
        const std::uint64_t end = slots[55].release + m.cycles(93'750.0 * (1 << r));
        std::size_t first_one = 56;
        while (first_one < slots.size() && !slots[first_one].bit) ++first_one;
        ASSERT_LT(first_one, slots.size());
        // Together with the next check this places the end of the conversion between two
        // neighbouring polls.
        EXPECT_GE(slots[first_one].fall, end);
        EXPECT_LT(slots[first_one - 1].fall, end);
        // Polling stores no samples, so just the three presence bits precede the data.
        const std::vector<unsigned> pad = bench.bytes(3, 5);
        // Clears the bits below the resolution. -161 is 0xFF5F, whose low four bits are all set,
        // so each step shows: 0xFF58 at 9 bits, 0xFF5C, 0xFF5E, and 0xFF5F at 12.
        const auto expected = static_cast<std::uint16_t>(-161 & ~((1 << (3 - r)) - 1));
        EXPECT_EQ(pad,
                  (std::vector<unsigned>{expected & 0xFFu, static_cast<unsigned>(expected) >> 8,
                                         0x12, 0x34, config}));
    }
}

// Each fault of a master's timing, alone on a bus of good slots, is recorded once, at the
// falling edge it belongs to. At 4 MHz a cycle is 0.25 us.
TEST(OneWireSlave, EachBreachIsRecordedOnce) {
    using K = one_wire::Breach_kind;
    struct Case {
        const char* name;
        // A plain function pointer, so the step functions cannot capture anything.
        void (*steps)(Master&);
        std::optional<K> kind;
        std::size_t at_low; // the master's low the breach belongs to
    };
    // The faulty pulses miss their limit by a single cycle, apart from the presence case, while
    // the first case sits exactly on the limits and must record nothing.
    const std::vector<Case> cases = {
        {"the limits themselves",
         [](Master& m) {
             m.pulse(480, 960);
             m.pulse(60, 61);
             m.pulse(120, 121);
             m.pulse(15, 60);
             m.pulse(15, 60); // answered 0
             m.pulse(6, 61);
         },
         {},
         0},
        {"reset", [](Master& m) { m.pulse(479.75, 960); }, K::reset_short, 0},
        {"slot",
         [](Master& m) {
             m.reset();
             m.pulse(6, 59.75);
         },
         K::slot_short, 1},
        {"recovery",
         [](Master& m) {
             m.reset();
             // Leaves 0.75 us high before the next low. The breach belongs to the edge that came
             // too early, so it is expected at the following slot, low 2.
             m.pulse(65, 65.75);
         },
         K::recovery_short, 2},
        {"write-0 short",
         [](Master& m) {
             m.reset();
             m.pulse(59.75, 70);
         },
         K::write0_short, 1},
        {"write-0 long",
         [](Master& m) {
             m.reset();
             m.pulse(120.25, 130);
         },
         K::write0_long, 1},
        {"write-1 long",
         [](Master& m) {
             m.reset();
             m.pulse(15.25, 70);
         },
         K::write1_long, 1},
        {"read slot long",
         [](Master& m) {
             m.reset();
             m.pulse(6, 70);
             m.pulse(15.25, 70); // answered 0
         },
         K::read_low_long, 2},
        {"presence",
         [](Master& m) {
             // The next slot falls 100 us after the release, before the presence phase is over.
             m.pulse(500, 600);
             m.pulse(6, 70);
         },
         K::presence_overlap, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Master m{4e6};
        c.steps(m);
        // Also supplies the next falling edge, which the recovery case needs for its breach.
        m.pulse(6, 70); // a good slot after it
        one_wire::One_wire_log slave(dq);
        // The script must match the pulses: three slots are taken as written, and the fourth is
        // answered with 0. Slots after the end of the script are taken as written.
        if (std::string(c.name) == "the limits themselves") {
            slave.take(3);
            slave.answer_bits({false});
        } else if (c.kind == K::read_low_long) {
            // The reset is no slot, so the one slot taken is the 6 us pulse, and the 15.25 us
            // pulse gets the answer.
            slave.take(1);
            slave.answer_bits({false});
        }
        Bench bench(m, slave);
        bench.run();
        if (!c.kind) {
            EXPECT_EQ(slave.breach_report(), "");
            EXPECT_EQ(slave.transcript(), "reset wb:001 rb:0 wb:11");
            continue;
        }
        ASSERT_EQ(slave.breaches().size(), 1u) << slave.breach_report();
        EXPECT_EQ(slave.breaches()[0].kind, *c.kind) << slave.breach_report();
        EXPECT_EQ(slave.breaches()[0].cycle, m.lows[c.at_low]) << slave.breach_report();
    }
}

// The hook tells each slot's falling edge as it happens; the master's sample must fall within
// 15 us of it. With a 0 held for just 15 us a later sample reads 1.
TEST(OneWireSlave, ReadSlotsTellTheirFallingEdge) {
    struct Case {
        double sample_us;
        bool reads_right;
    };
    for (const Case& c : {Case{12, true}, Case{14.75, true}, Case{15.5, false}}) {
        SCOPED_TRACE(c.sample_us);
        Master m{4e6};
        // Must be set before read(), which plans its pulses at once.
        m.timing.read_sample = c.sample_us;
        m.reset();
        m.read(1);
        one_wire::One_wire_log slave(dq);
        slave.answer({0xA5});
        slave.set_read_hold_us(15);
        std::vector<std::uint64_t> falls;
        // Copies the edge during the run; the hook is called for the reset pulse as well.
        slave.set_slot_hook([&](const one_wire::Slot& s) { falls.push_back(s.fall); });
        Bench bench(m, slave);
        bench.run();
        EXPECT_EQ(slave.breach_report(), "");
        ASSERT_EQ(falls, m.lows) << "the reset pulse's edge, then the slots'";
        // Index 0 is the reset pulse with its presence sample, so it is skipped. A sample planned
        // at 15.5 us is 61 cycles after its edge, one more than the 60 in 15 us.
        for (std::size_t i = 1; i < falls.size(); ++i)
            EXPECT_EQ(m.samples[i] - falls[i] <= m.cycles(15), c.reads_right);
        EXPECT_EQ(bench.bytes(1, 1), (std::vector<unsigned>{c.reads_right ? 0xA5u : 0xFFu}));
        // The log shows what the slave sent, even when the master sampled too late and read 0xFF.
        EXPECT_EQ(slave.transcript(), "reset r:A5");
    }
}

TEST(OneWireSlave, LogTakesAndAnswersAsScripted) {
    Master m{4e6};
    m.reset();
    m.write({0xCC, 0xBE});
    m.read(2);
    // Three bits after the end of the script do not fill a byte. The transcript shows them singly
    // as wb:101 once the reset cuts them off, and written_bytes() leaves them out.
    m.write_bit(true);
    m.write_bit(false);
    m.write_bit(true);
    m.reset();
    m.write({0x5A});
    one_wire::One_wire_log slave(dq);
    // Counts slots, so 16 covers the two bytes written before the answer.
    slave.take(16);
    slave.answer({0x12, 0x34});
    Bench bench(m, slave);
    bench.run();
    EXPECT_EQ(slave.breach_report(), "");
    EXPECT_EQ(bench.bytes(1, 2), (std::vector<unsigned>{0x12, 0x34}));
    EXPECT_EQ(slave.transcript(), "reset w:CC w:BE r:12 r:34 wb:101 reset w:5A");
    EXPECT_EQ(slave.written_bytes(), (std::vector<std::uint8_t>{0xCC, 0xBE, 0x5A}));
    EXPECT_EQ(slave.script_left(), 0u);
}

} // namespace
