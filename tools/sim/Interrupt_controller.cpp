/*
 * Turns requests from modules and edges on pins into flag bits, and combines flags, enables and
 * priorities into one level the machine can compare with the CPU's. A change to any of the three
 * goes through recompute(), which hands that level on; next() works out which request it was when
 * the CPU takes one. The callbacks in sources_ run before flags are read or written, so flags that
 * follow from the cycle count are current. On the pin side, rewatch() rebuilds the set of watched
 * pins and their last levels whenever a register that chooses pins is written, and on_line()
 * compares each change with those levels.
 */
#include "tools/sim/Interrupt_controller.h"

#include "tools/sim/Machine.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>

namespace sim {

namespace {

// IFS and IEC are five consecutive words each and IPC twenty (0x00A4 + 2 * 19 = 0x00CA), so a
// register's index is its address less the base, halved.
constexpr std::uint16_t ifs0 = 0x0084, iec0 = 0x0094, ipc0 = 0x00A4, ipc19 = 0x00CA;
constexpr std::uint16_t cnen1 = 0x0060, cnen2 = 0x0062, rpinr0 = 0x0680, rpinr1 = 0x0682;
constexpr std::uint16_t intcon2 = 0x0082;

// The requests each device has: those its vector table names.
constexpr std::initializer_list<int> pic24f_requests = {
    0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19, 20, 25, 26,
    27, 28, 29, 30, 31, 32, 33, 37, 38, 39, 41, 45, 49, 50, 62, 65, 66, 67, 72};
constexpr std::initializer_list<int> pic24h_requests = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 45, 46, 61, 62, 65, 66, 67, 68, 69, 70};
// Added on top of the PIC24H list. Request 78, for example, lands in bit 14 of word 4 (78 / 16 and
// 78 % 16).
constexpr std::initializer_list<int> dspic33f_extra_requests = {60, 78, 79};

// The change-notification inputs: CNn's port and bit (the same on the three devices).
struct Cn_pin {
    std::uint8_t cn;
    char port;
    std::uint8_t bit;
};
constexpr Cn_pin cn_pins[] = {
    {2, 'A', 0},   {3, 'A', 1},   {30, 'A', 2},  {29, 'A', 3},  {0, 'A', 4},   {4, 'B', 0},
    {5, 'B', 1},   {6, 'B', 2},   {7, 'B', 3},   {1, 'B', 4},   {27, 'B', 5},  {24, 'B', 6},
    {23, 'B', 7},  {22, 'B', 8},  {21, 'B', 9},  {16, 'B', 10}, {15, 'B', 11}, {14, 'B', 12},
    {13, 'B', 13}, {12, 'B', 14}, {11, 'B', 15},
};

// INT0 is on RB7; INT1 and INT2 on the RPn (RBn) their RPINR field names.
constexpr Pin int0_pin{'B', 7};
// INTCON2's edge polarity bits: 1 = falling edge.
constexpr std::uint16_t int0ep = 1 << 0, int1ep = 1 << 1, int2ep = 1 << 2;

} // namespace

Interrupt_controller::Interrupt_controller(Machine& machine) : machine_(machine) {
    auto add = [&](std::initializer_list<int> list) {
        for (const int k : list)
            implemented_[static_cast<std::size_t>(k / 16)] |=
                static_cast<std::uint16_t>(1u << k % 16);
    };
    if (machine.device().family == isa::Family::pic24f) {
        add(pic24f_requests);
    } else {
        add(pic24h_requests);
        if (machine.device().family == isa::Family::dspic33f) add(dspic33f_extra_requests);
    }
}

void Interrupt_controller::map_registers() {
    for (int r = 0; r < 5; ++r) {
        machine_.map_sfr(static_cast<std::uint16_t>(ifs0 + 2 * r), *this);
        machine_.map_sfr(static_cast<std::uint16_t>(iec0 + 2 * r), *this);
    }
    for (std::uint16_t a = ipc0; a <= ipc19; a = static_cast<std::uint16_t>(a + 2))
        machine_.map_sfr(a, *this);
    for (const std::uint16_t a : {cnen1, cnen2, rpinr0, rpinr1}) machine_.map_sfr(a, *this);
}

// Sources run in the order they were added and are not removed, so whatever a callback captures
// must live as long as these registers can be accessed.
void Interrupt_controller::add_source(std::function<void()> bring_up_to_date) {
    sources_.push_back(std::move(bring_up_to_date));
}

void Interrupt_controller::reset() {
    ifs_ = {};
    iec_ = {};
    // Every request the device has starts at priority 4.
    for (int k = 0; k < 80; ++k)
        if (bit(implemented_, k))
            ipc_[static_cast<std::size_t>(k / 4)] |= static_cast<std::uint16_t>(4u << 4 * (k % 4));
        else
            ipc_[static_cast<std::size_t>(k / 4)] &=
                static_cast<std::uint16_t>(~(7u << 4 * (k % 4)));
    cnen1_ = cnen2_ = 0;
    // No pin chosen: the fields hold 11111 (RP31, no pin).
    rpinr0_ = 0x1F00;
    rpinr1_ = 0x001F;
    // With CNEN1/CNEN2 at 0 and both RPINR fields at 31, INT0's pin is the one left watched. The
    // last levels are taken afresh too, so a level that changed across the reset raises no flag.
    rewatch();
    recompute();
}

void Interrupt_controller::raise(int k) {
    if (!bit(implemented_, k)) return;
    const auto mask = static_cast<std::uint16_t>(1u << k % 16);
    std::uint16_t& flags = ifs_[static_cast<std::size_t>(k / 16)];
    // A flag already set is already counted in the pending level, so nothing needs recomputing.
    if ((flags & mask) != 0) return;
    flags |= mask;
    recompute();
}

std::optional<int> Interrupt_controller::next(int cpu_ipl, bool hold_below_7) const {
    std::optional<int> best;
    // Requests must beat this value, so starting at 6 lets only priority 7 through. The next line
    // keeps a CPU already at 7 or above from being interrupted by its equal.
    int best_priority = hold_below_7 ? 6 : cpu_ipl;
    if (best_priority < cpu_ipl) best_priority = cpu_ipl;
    for_each_pending([&](int k, int p) {
        // Requests come lowest number first and must be strictly higher to replace the best. With
        // requests 3 and 7 both at priority 4, request 3 sets the bar at 4 and 7 does not pass it.
        if (p > best_priority) {
            best = k;
            best_priority = p;
        }
    });
    return best;
}

bool Interrupt_controller::could_interrupt(int cpu_ipl) const {
    // The flags are left out on purpose: this asks whether waiting could bring an interrupt.
    // Clearing the lowest set bit each turn visits just the enabled requests, so 0x0012 gives bits
    // 1 and 4.
    for (int r = 0; r < 5; ++r)
        for (auto enabled = static_cast<unsigned>(iec_[static_cast<std::size_t>(r)]); enabled != 0;
             enabled &= enabled - 1)
            if (priority(16 * r + std::countr_zero(enabled)) > cpu_ipl) return true;
    return false;
}

void Interrupt_controller::recompute() {
    int level = 0;
    for_each_pending([&level](int, int p) { level = std::max(level, p); });
    machine_.set_interrupt_level(level);
}

std::uint16_t Interrupt_controller::peek(std::uint16_t address) {
    if (address >= ifs0 && address < ifs0 + 10) {
        // Only the flags can change with time alone; enables, priorities and pin choices change
        // through write() or reset() and need no refresh.
        bring_up_to_date();
        return ifs_[static_cast<std::size_t>((address - ifs0) / 2)];
    }
    if (address >= iec0 && address < iec0 + 10)
        return iec_[static_cast<std::size_t>((address - iec0) / 2)];
    if (address >= ipc0 && address <= ipc19)
        return ipc_[static_cast<std::size_t>((address - ipc0) / 2)];
    switch (address) {
    case cnen1:
        return cnen1_;
    case cnen2:
        return cnen2_;
    case rpinr0:
        return rpinr0_;
    case rpinr1:
        return rpinr1_;
    default:
        return 0;
    }
}

void Interrupt_controller::write(std::uint16_t address, std::uint16_t value) {
    if (address >= ifs0 && address < ifs0 + 10) {
        // A flag set before this write and cleared by it stays clear.
        bring_up_to_date();
        const auto r = static_cast<std::size_t>((address - ifs0) / 2);
        ifs_[r] = static_cast<std::uint16_t>(value & implemented_[r]);
    } else if (address >= iec0 && address < iec0 + 10) {
        const auto r = static_cast<std::size_t>((address - iec0) / 2);
        // The sources see the enables as they were up to now, then schedule for the new ones.
        bring_up_to_date();
        iec_[r] = static_cast<std::uint16_t>(value & implemented_[r]);
        bring_up_to_date();
    } else if (address >= ipc0 && address <= ipc19) {
        const auto r = static_cast<std::size_t>((address - ipc0) / 2);
        // Collects the 3-bit fields of the requests the device has. IPC1 on a PIC24F covers
        // requests 4 to 7 and lacks 4, so the mask is 0x7770 and a written 0x4444 is stored as
        // 0x4440.
        std::uint16_t kept = 0;
        for (int f = 0; f < 4; ++f)
            if (bit(implemented_, 4 * static_cast<int>(r) + f))
                kept = static_cast<std::uint16_t>(kept | 7u << 4 * f);
        ipc_[r] = static_cast<std::uint16_t>(value & kept);
    } else {
        switch (address) {
        case cnen1:
            cnen1_ = value;
            break;
        case cnen2:
            cnen2_ = value;
            break;
        case rpinr0:
            rpinr0_ = static_cast<std::uint16_t>(value & 0x1F00);
            break;
        case rpinr1:
            rpinr1_ = static_cast<std::uint16_t>(value & 0x001F);
            break;
        default:
            return;
        }
        // These registers choose pins and touch no flag, enable or priority, so the pending level
        // stands and recompute() is skipped.
        rewatch();
        return;
    }
    recompute();
}

// Builds the wanted pins as one mask per port, then tells the board only of the differences. A pin
// that serves several inputs is therefore watched once, and stays watched until the last of them
// lets go.
void Interrupt_controller::rewatch() {
    Board& board = machine_.board();
    std::array<std::uint16_t, 2> want{};
    auto add = [&](Pin pin) {
        want[static_cast<std::size_t>(Board::index(pin.port))] |=
            static_cast<std::uint16_t>(1u << pin.bit);
    };
    add(int0_pin);
    // A field from 16 to 31 names no pin of port B, so that input watches nothing.
    for (const int rp : {rpinr0_ >> 8 & 0x1F, rpinr1_ & 0x1F})
        if (rp < 16) add({'B', static_cast<std::uint8_t>(rp)});
    // CNEN2 forms the upper half, so CNn is simply bit n: CN30 (RA2) is bit 14 of CNEN2.
    const std::uint32_t cnen = static_cast<std::uint32_t>(cnen2_) << 16 | cnen1_;
    for (const Cn_pin& c : cn_pins)
        if ((cnen >> c.cn & 1) != 0) add({c.port, c.bit});
    for (int p = 0; p < 2; ++p) {
        const char letter = p == 0 ? 'A' : 'B';
        const auto np = static_cast<std::size_t>(p);
        for (int b = 0; b < 16; ++b) {
            const Pin pin{letter, static_cast<std::uint8_t>(b)};
            const bool was = (watched_[np] >> b & 1) != 0, is = (want[np] >> b & 1) != 0;
            if (is && !was) board.watch(pin, *this);
            if (was && !is) board.unwatch(pin, *this);
        }
        watched_[np] = want[np];
        // Taking the present levels keeps a newly watched pin from showing a false edge at its
        // first report.
        last_[np] = board.levels(letter);
    }
}

void Interrupt_controller::on_line(Pin pin, bool level, std::uint64_t cycle) {
    (void)cycle;
    const auto p = static_cast<std::size_t>(Board::index(pin.port));
    const auto mask = static_cast<std::uint16_t>(1u << pin.bit);
    const bool was = (last_[p] & mask) != 0;
    last_[p] = static_cast<std::uint16_t>(level ? last_[p] | mask : last_[p] & ~mask);
    // A report that repeats the known level is no edge.
    if (was == level) return;
    const std::uint16_t polarity = machine_.peek_word(intcon2);
    // True when the change is the edge the polarity bit selects: a rise with the bit clear, a fall
    // with it set.
    auto edge = [&](std::uint16_t ep) { return (polarity & ep) != 0 ? !level : level; };
    // The tests are independent, so one change can raise several flags: a fall on RB7 may count
    // for INT0, for INT1 mapped to RP7 and for CN23.
    if (pin == int0_pin && edge(int0ep)) raise(irq::int0);
    if (pin.port == 'B' && pin.bit == (rpinr0_ >> 8 & 0x1F) && edge(int1ep)) raise(irq::int1);
    if (pin.port == 'B' && pin.bit == (rpinr1_ & 0x1F) && edge(int2ep)) raise(irq::int2);
    const std::uint32_t cnen = static_cast<std::uint32_t>(cnen2_) << 16 | cnen1_;
    // Change notification has no polarity: either edge raises the one flag that all its inputs
    // share.
    for (const Cn_pin& c : cn_pins)
        if (c.port == pin.port && c.bit == pin.bit && (cnen >> c.cn & 1) != 0) raise(irq::cn);
}

} // namespace sim
