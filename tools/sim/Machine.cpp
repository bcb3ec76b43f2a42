/*
 * Loads a program into a simulated device and runs it: words are decoded on demand into a cache,
 * executed against data memory and charged to one cycle count that the board's events share.
 * Accesses to mapped addresses below 0x0800 go to the module that owns them. run() alternates
 * run_plain() with a general course that looks at due events, then a pending interrupt, then
 * executes one instruction and takes its traps. Two rules hold this together: a change of IPL,
 * DISICNT or the pending level must refresh interrupt_due_, and a change of program words must
 * empty the decode cache.
 */
#include "tools/sim/Machine.h"

#include "platform/Letter_case.h"
#include "tools/sim/Adc.h"
#include "tools/sim/I2c_module.h"
#include "tools/sim/Interrupt_controller.h"
#include "tools/sim/Output_compare.h"
#include "tools/sim/Timers.h"
#include "tools/sim/Uart.h"

#include <unordered_map>

namespace sim {

namespace {

constexpr std::uint32_t erased = 0xFFFFFF;
constexpr std::uint32_t nop_word = 0x000000;
constexpr std::uint32_t clrwdt_word = 0xFE6000;
constexpr std::uint32_t reset_word = 0xFE0000;

// The cycles from the instruction boundary where an interrupt is taken to its handler's first
// instruction: the two pushes and the vector fetch (the same on the three parts).
constexpr std::uint64_t interrupt_entry_cycles = 4;
// IVT and AIVT entries of interrupt request 0 (INT0).
constexpr std::uint32_t ivt_interrupts = 0x000014, aivt_interrupts = 0x000114;
// The same bit in two registers: NSTDIS is tested in INTCON1, ALTIVT in INTCON2.
constexpr std::uint16_t nstdis = 0x8000, altivt = 0x8000;

// Trap vectors: their place in the table and their priority.
struct Trap_vector {
    std::uint32_t ivt_address;
    std::uint16_t intcon1_bit;
    // Above 7, so enter_exception() splits it: the low three bits go to SR and the fourth is IPL3
    // in CORCON.
    int priority;
};
// take_trap() indexes this table by the Trap's number, so the rows must keep the order of the
// first three traps. That order is also the falling order of priority.
constexpr Trap_vector trap_vectors[] = {
    {0x000008, 1 << 3, 13}, // address error: ADDRERR
    {0x00000A, 1 << 2, 12}, // stack error: STKERR
    {0x00000C, 1 << 4, 11}, // math error: MATHERR
};

} // namespace

std::string_view trap_name(Trap trap) {
    switch (trap) {
    case Trap::address_error:
        return "address-error";
    case Trap::stack_error:
        return "stack-error";
    case Trap::math_error:
        return "math-error";
    case Trap::unknown_opcode:
        return "unknown-opcode";
    case Trap::unsupported_instruction:
        return "unsupported-instruction";
    }
    return "";
}

Machine::Machine(const Device& device)
    : device_(&device), ram_end_(device.data_ram_end), decoder_(device.family),
      program_((device.flash_end + 1) / 2, erased), cache_(program_.size()),
      breakpoints_(program_.size(), 0) {
    // The modules must exist before reset(), which resets each of them along with the memory and
    // the board.
    install_modules();
    reset();
}

Machine::~Machine() = default;

// The module is found by its address in modules_, so it must be stored there before it maps
// registers; otherwise nothing is mapped. The owner is kept as index + 1, which leaves 0 to mean
// plain memory. Mapping an address again replaces its owner.
void Machine::map_sfr(std::uint16_t address, Peripheral& module) {
    for (std::size_t i = 0; i < modules_.size(); ++i)
        if (modules_[i].get() == &module)
            sfr_owner_[(address & 0x07FE) >> 1] = static_cast<std::uint8_t>(i + 1);
}

// The device's modules. Each maps its own registers; a module the device lacks is not made,
// and its addresses stay plain memory.
void Machine::install_modules() {
    // The interrupt controller comes first because the modules after it are handed a reference to
    // it. The reference stays good while modules_ grows, since the vector moves the pointers and
    // not the objects.
    modules_.push_back(std::make_unique<Interrupt_controller>(*this));
    auto& flags = static_cast<Interrupt_controller&>(*modules_.back());
    flags.map_registers();
    interrupts_ = &flags;
    for (int n = 1; n <= 2; ++n) {
        modules_.push_back(std::make_unique<Uart>(*this, n));
        modules_.back()->reset();
        static_cast<Uart&>(*modules_.back()).map_registers();
        static_cast<Uart&>(*modules_.back()).set_interrupts(flags);
    }
    modules_.push_back(std::make_unique<Adc>(*this, device_->adc_12bit));
    modules_.back()->reset();
    static_cast<Adc&>(*modules_.back()).map_registers();
    static_cast<Adc&>(*modules_.back()).set_interrupts(flags);
    for (int n = 1; n <= device_->i2c_modules; ++n) {
        modules_.push_back(std::make_unique<I2c_module>(*this, n));
        modules_.back()->reset();
        static_cast<I2c_module&>(*modules_.back()).map_registers();
    }
    modules_.push_back(std::make_unique<Timers>(*this, flags));
    auto& timers = static_cast<Timers&>(*modules_.back());
    timers.map_registers();
    if (device_->output_compares > 0) {
        modules_.push_back(
            std::make_unique<Output_compare>(*this, timers, device_->output_compares));
        auto& output_compare = static_cast<Output_compare&>(*modules_.back());
        output_compare.map_registers();
        // The two depend on each other: the output compare is built on the timers, and the timers
        // can learn of it only once it exists.
        timers.set_output_compare(&output_compare);
    }
}

const std::string& Machine::uart_output(int uart) const {
    for (const auto& m : modules_)
        if (auto* u = dynamic_cast<const Uart*>(m.get()); u != nullptr && u->number() == uart)
            return u->output();
    // An unknown UART number yields an empty string; it is static so that the returned reference
    // stays valid.
    static const std::string none;
    return none;
}

void Machine::set_uart_input(std::string_view bytes, int uart) {
    for (const auto& m : modules_)
        if (auto* u = dynamic_cast<Uart*>(m.get()); u != nullptr && u->number() == uart)
            u->set_input(bytes);
}

const std::vector<Uart_frame>& Machine::uart_frames(int uart) const {
    for (const auto& m : modules_)
        if (auto* u = dynamic_cast<const Uart*>(m.get()); u != nullptr && u->number() == uart)
            return u->frames();
    static const std::vector<Uart_frame> none;
    return none;
}

void Machine::queue_uart_receive(int uart, std::string_view bytes, double baud,
                                 std::optional<std::uint64_t> start, double gap_bits) {
    for (const auto& m : modules_)
        if (auto* u = dynamic_cast<Uart*>(m.get()); u != nullptr && u->number() == uart)
            u->queue_receive(bytes, baud, start, gap_bits);
}

void Machine::set_adc_input(int channel, double millivolts) {
    if (auto* adc = module<Adc>()) adc->set_input(channel, millivolts);
}

void Machine::set_adc_reference(double millivolts) {
    if (auto* adc = module<Adc>()) adc->set_reference(millivolts);
}

const std::vector<Pwm_event>& Machine::pwm_events() const {
    if (const auto* output_compare = module<Output_compare>()) return output_compare->events();
    static const std::vector<Pwm_event> none;
    return none;
}

// Lets the board run on without executing instructions. Events that a handled event schedules
// inside the span run too. The clock stops at the last event run: from cycle 1000 with 500 to go
// and events at 1200 and 1600, it ends at 1200.
void Machine::settle(std::uint64_t cycles) {
    const std::uint64_t end = cycles_ + cycles;
    while (board_.next_event() <= end) {
        // The maximum keeps the clock from going back for an event that was already overdue.
        cycles_ = std::max(cycles_, board_.next_event());
        board_.run_due_events();
    }
}

// Returns the machine to its start with data memory cleared. The loaded program, the symbols, the
// breakpoints and the decode cache are kept.
void Machine::reset() {
    data_.fill(0);
    // W15, the stack pointer, starts at 0x0800, just past the special function registers.
    poke_word(0x1E, 0x0800);
    if (device_->family == isa::Family::dspic33f) poke_word(reg::corcon, 0x0020);
    pc_ = 0;
    cycles_ = 0;
    cycles_before_reset_ = 0;
    instructions_ = 0;
    repeat_left_ = 0;
    repeat_armed_ = false;
    splim_armed_ = false;
    pending_traps_ = 0;
    interrupt_level_ = 0;
    interrupt_due_ = false;
    shadow_w_ = {};
    shadow_sr_ = 0;
    poke_word(reg::trisa, 0xFFFF);
    poke_word(reg::trisb, 0xFFFF);
    port_events_.clear();
    // The board is reset before the modules, since the interrupt controller's reset reads the pin
    // levels and registers its watches there.
    board_.reset();
    for (const auto& m : modules_) m->reset();
}

void Machine::refresh_port(int port) {
    // Each port has a block of 8 bytes: direction at +0, PORTx at +2, latch at +4 and open-drain
    // control at +6.
    const auto base = static_cast<std::uint16_t>(reg::trisa + 8 * port);
    board_.part_changed(port, raw_word(base), raw_word(static_cast<std::uint16_t>(base + 4)),
                        raw_word(static_cast<std::uint16_t>(base + 6)));
}

void Machine::port_write(std::uint16_t address, std::uint16_t value) {
    const int port = address >= reg::trisb ? 1 : 0;
    const auto offset = static_cast<std::uint16_t>(address - reg::trisa - 8 * port);
    if (offset == 2) address = static_cast<std::uint16_t>(address + 2); // PORTx: its latch
    // Writing the value already held changes nothing the part drives, so port_events_ records
    // changes and not every write.
    if (raw_word(address) == value) return;
    poke_word(address, value);
    // Open-drain settings are no port event, but they change what the part drives.
    if (offset != 6) port_events_.push_back({cycles_, address, value});
    refresh_port(port);
}

void Machine::set_program_word(std::uint32_t address, std::uint32_t word) {
    const std::uint32_t index = address / 2;
    if (index < program_.size()) {
        write_flash(index, word & 0xFFFFFF);
        // The words before it may be branches whose end-loop mark depends on it.
        invalidate_cache();
    } else {
        // Bit 0 is dropped because table_word() looks up even addresses only.
        config_[address & ~1u] = word & 0xFFFFFF;
    }
}

std::uint32_t Machine::program_word(std::uint32_t address) const {
    const std::uint32_t index = address / 2;
    if (index < program_.size()) return program_[index];
    return table_word(address);
}

std::uint32_t Machine::table_word(std::uint32_t address) const {
    address &= 0xFFFFFE;
    if (address / 2 < program_.size()) return program_[address / 2];
    const auto it = config_.find(address);
    // A location outside the flash that was not loaded reads 0, while erased flash reads 0xFFFFFF.
    return it == config_.end() ? 0 : it->second;
}

bool Machine::load_image(const coff::Object& image, std::string& error) {
    if (!image.image) {
        error = "not a linked image";
        return false;
    }
    erase_program();
    auto put = [&](const coff::Section& s, std::uint32_t address, std::uint32_t word) {
        const bool in_flash = address <= device_->flash_end;
        const bool in_config = address >= device_->config_start &&
                               address < device_->config_start + device_->config_length;
        if (!in_flash && !in_config) {
            error = "section " + s.name + " lies outside the program memory of " +
                    std::string(device_->name);
            return false;
        }
        if (in_flash)
            write_flash(address / 2, word);
        else
            config_[address] = word;
        return true;
    };
    for (const coff::Section& s : image.sections) {
        if (s.type == coff::Section_type::code) {
            // Each instruction word takes four bytes, low byte first, with the fourth ignored, and
            // two program addresses: byte 8 of the section is the word at its address + 4. A tail
            // shorter than four bytes is not loaded.
            for (std::size_t at = 0; at + 3 < s.data.size(); at += 4) {
                const std::uint32_t word = s.data[at] | s.data[at + 1] << 8 | s.data[at + 2] << 16;
                if (!put(s, s.address + static_cast<std::uint32_t>(at / 2), word)) return false;
            }
        } else if (s.type == coff::Section_type::psv || s.type == coff::Section_type::eedata) {
            // Byte k of the stream is the low or high byte of the word at address + k.
            for (std::size_t k = 0; k < s.data.size(); k += 2) {
                std::uint32_t word = s.data[k];
                // An odd last byte leaves the high byte of its word 0.
                if (k + 1 < s.data.size()) word |= s.data[k + 1] << 8;
                if (!put(s, s.address + static_cast<std::uint32_t>(k), word)) return false;
            }
        }
    }
    // Names are folded to lower case, and emplace() keeps the first of two that fold to the same
    // name.
    symbols_.clear();
    for (const coff::Symbol& sym : image.symbols)
        if (sym.kind == coff::Symbol_kind::defined || sym.kind == coff::Symbol_kind::absolute)
            symbols_.emplace(to_lower_ascii(sym.name), sym.value);
    // take_trap() compares trap handlers with this address; an image without the symbol leaves it
    // empty and the comparison is skipped.
    default_handler_ = symbol("__linker_default_handler");
    invalidate_cache();
    reset();
    return true;
}

bool Machine::load_hex(const coff::Hex_bytes& bytes, std::string& error) {
    erase_program();
    for (const auto& [byte_address, value] : bytes) {
        (void)value;
        // Byte addresses are twice the program addresses, four bytes to a word, so the first byte
        // of each word stands for the whole: byte 0x0010 gives program address 0x0008.
        if (byte_address % 4 != 0) continue;
        const std::uint32_t address = byte_address / 2;
        const auto word = coff::program_word(bytes, address);
        if (!word) continue;
        if (address <= device_->flash_end)
            write_flash(address / 2, *word);
        else if (address >= device_->config_start &&
                 address < device_->config_start + device_->config_length)
            config_[address] = *word;
        else {
            error = "program address outside the memory of " + std::string(device_->name);
            return false;
        }
    }
    // Symbols of an earlier image would name the wrong addresses here, so they go, and with them
    // the known default handler.
    symbols_.clear();
    default_handler_.reset();
    invalidate_cache();
    reset();
    return true;
}

std::optional<std::uint32_t> Machine::symbol(std::string_view name) const {
    const std::string lower = to_lower_ascii(name);
    auto it = symbols_.find(lower);
    // A BASIC variable's assembler name has a leading underscore.
    if (it == symbols_.end() && !lower.starts_with('_')) it = symbols_.find("_" + lower);
    if (it == symbols_.end()) return std::nullopt;
    return it->second;
}

std::uint16_t Machine::ram_word(std::string_view name) const {
    const auto address = symbol(name);
    // An unknown name reads as 0, just like a variable that holds 0; symbol() tells the two apart.
    return address ? peek_word(static_cast<std::uint16_t>(*address)) : 0;
}

std::uint8_t Machine::ram_byte(std::string_view name) const {
    const auto address = symbol(name);
    return address ? peek_byte(static_cast<std::uint16_t>(*address)) : 0;
}

void Machine::add_breakpoint(std::uint32_t address) {
    if (address / 2 < breakpoints_.size()) {
        // The mark is kept in two places: breakpoints_ outlives an emptied cache and is copied
        // back by decode_at(), while the cache entry makes it work for a word already decoded.
        // Fast::leave hands the word to run()'s general course, where breakpoints are tested.
        breakpoints_[address / 2] = 1;
        cache_[address / 2].breakpoint = true;
        cache_[address / 2].fast = Fast::leave;
    }
}

void Machine::invalidate_cache() {
    // Only the entries noted by decode_at() are visited, so the cost follows the code that ran and
    // not the size of the flash.
    for (const std::uint32_t index : decoded_) {
        cache_[index].status = Status::undecoded;
        cache_[index].fast = Fast::leave;
    }
    decoded_.clear();
}

void Machine::erase_program() {
    // Only ranges noted by write_flash() are erased, so every change of program_ has to go through
    // it or it would survive into the next program.
    for (const auto& [from, to] : written_)
        std::fill(program_.begin() + from, program_.begin() + to, erased);
    written_.clear();
    config_.clear();
}

// A word written to the flash, and noted for the next erase: runs of consecutive words as
// one range (a word written twice may be noted twice).
void Machine::write_flash(std::uint32_t index, std::uint32_t word) {
    program_[index] = word;
    // Ranges are half-open: writing indexes 10, 11 and 12 leaves the single range {10, 13}.
    if (!written_.empty() && written_.back().second == index)
        ++written_.back().second;
    else
        written_.emplace_back(index, index + 1);
}

// ---- data memory

std::uint16_t Machine::psv_read(std::uint16_t address) {
    if ((raw_word(reg::corcon) & corcon_psv) == 0) return 0;
    // PSVPAG supplies the bits from 15 up and the address the 15 below: page 2 and address 0x8010
    // read program address 0x10010. The caller gets the low 16 bits of that word; its upper byte
    // is not visible this way.
    const std::uint32_t program_address =
        static_cast<std::uint32_t>(raw_word(reg::psvpag) & 0xFF) << 15 | (address & 0x7FFE);
    return static_cast<std::uint16_t>(table_word(program_address));
}

std::uint16_t Machine::read16_special(std::uint16_t address) {
    if ((address & 1) != 0) {
        raise(Trap::address_error);
        return 0;
    }
    if (address < 0x0800) {
        if (const std::uint8_t owner = sfr_owner_[address >> 1]; owner != 0)
            return modules_[owner - 1u]->read(address);
        return raw_word(address);
    }
    // This test has to precede the one for the end of RAM, which would turn the whole window into
    // zeros.
    if (address >= 0x8000) return psv_read(address);
    if (address > device_->data_ram_end) return 0;
    return raw_word(address);
}

std::uint8_t Machine::read8_special(std::uint16_t address) {
    if (address < 0x0800) {
        if (const std::uint8_t owner = sfr_owner_[address >> 1]; owner != 0) {
            // The module sees a word read even for one byte, with any effect such a read has on
            // it.
            const std::uint16_t word = modules_[owner - 1u]->read(address & 0xFFFE);
            return static_cast<std::uint8_t>((address & 1) != 0 ? word >> 8 : word);
        }
        return data_[address];
    }
    if (address >= 0x8000) {
        const std::uint16_t word = psv_read(address & 0xFFFE);
        return static_cast<std::uint8_t>((address & 1) != 0 ? word >> 8 : word);
    }
    if (address > device_->data_ram_end) return 0;
    return data_[address];
}

// An address error inhibits the rest of the instruction's writes.
bool Machine::writes_inhibited() const {
    return (pending_traps_ & 1u << static_cast<int>(Trap::address_error)) != 0;
}

void Machine::write16_special(std::uint16_t address, std::uint16_t value) {
    if (writes_inhibited()) return;
    if ((address & 1) != 0) {
        raise(Trap::address_error);
        return;
    }
    if (address < 0x20) {
        if (address == 0x1E) value &= 0xFFFE; // W15 is always even
        poke_word(address, value);
        return;
    }
    if (address > device_->data_ram_end) return;
    // Writing the limit register is what arms the stack limit; reset() disarms it.
    if (address == reg::splim) splim_armed_ = true;
    // RA is read-only to the program: the value's bit is replaced by the present one, so only the
    // simulator's own steps start or end a repetition.
    if (address == reg::sr)
        value = static_cast<std::uint16_t>((value & ~sr_bit::ra) | (sr() & sr_bit::ra));
    if (address < 0x0800) {
        if (const std::uint8_t owner = sfr_owner_[address >> 1]; owner != 0) {
            modules_[owner - 1u]->write(address, value);
            return;
        }
    }
    if (is_port(address)) {
        port_write(address, value);
        return;
    }
    poke_word(address, value);
    // The CPU's priority lies in SR and CORCON and DISI's count in DISICNT, so a write to any of
    // them can make a waiting interrupt due or hold it back.
    if (address == reg::sr || address == reg::corcon || address == reg::disicnt)
        refresh_interrupt_due();
    // A count of DISI's is counted down by run()'s general course.
    if (address == reg::disicnt) plain_limit_ = 0;
}

void Machine::write8_special(std::uint16_t address, std::uint8_t value) {
    if (writes_inhibited()) return;
    if (address < 0x20) {
        if (address == 0x1E) value &= 0xFE;
        data_[address] = value;
        return;
    }
    if (address > device_->data_ram_end) return;
    if (address < 0x0800) {
        if (const std::uint8_t owner = sfr_owner_[address >> 1]; owner != 0) {
            Peripheral& module = *modules_[owner - 1u];
            const std::uint16_t even = address & 0xFFFE;
            // The other byte is fetched with peek(), not read(), so a byte write does not set off
            // a register's read effects.
            const std::uint16_t word = module.peek(even);
            module.write(even, (address & 1) != 0
                                   ? static_cast<std::uint16_t>((word & 0x00FF) | value << 8)
                                   : static_cast<std::uint16_t>((word & 0xFF00) | value));
            return;
        }
    }
    if (address == reg::sr)
        value = static_cast<std::uint8_t>((value & ~sr_bit::ra) | (sr() & sr_bit::ra));
    if (is_port(address)) {
        // The byte goes into its word: a PORTx byte into the latch's, the rest as they are.
        const std::uint16_t even = address & 0xFFFE;
        // The untouched byte of a PORTx write must come from the latch, not from PORTx. For a
        // PORTB byte the offset is 8 + 2, and 10 % 8 == 2 selects the word 2 above it.
        std::uint16_t word =
            raw_word((even - reg::trisa) % 8 == 2 ? static_cast<std::uint16_t>(even + 2) : even);
        word = (address & 1) != 0 ? static_cast<std::uint16_t>((word & 0x00FF) | value << 8)
                                  : static_cast<std::uint16_t>((word & 0xFF00) | value);
        port_write(even, word);
        return;
    }
    data_[address] = value;
    if (const std::uint16_t even = address & 0xFFFE;
        even == reg::sr || even == reg::corcon || even == reg::disicnt)
        refresh_interrupt_due();
    if ((address & 0xFFFE) == reg::disicnt) plain_limit_ = 0;
}

// ---- traps and run control

std::optional<Stop> Machine::take_trap(std::uint32_t fault_pc) {
    const std::uint8_t pending = pending_traps_;
    pending_traps_ = 0;
    // A trap abandons a running repetition. RA is cleared before the frame is pushed, so RETFIE
    // does not arm it again; take_interrupt() clears it after the push for the opposite result.
    repeat_left_ = 0;
    repeat_armed_ = false;
    set_flags(sr_bit::ra, 0);
    // The highest priority first: address error, stack error, math error.
    for (int t = 0; t < 3; ++t) {
        if ((pending & 1u << t) == 0) continue;
        const Trap trap = static_cast<Trap>(t);
        const Trap_vector& v = trap_vectors[t];
        poke_word(reg::intcon1, static_cast<std::uint16_t>(raw_word(reg::intcon1) | v.intcon1_bit));
        // INTCON2.ALTIVT selects the alternate table, 0x100 above the first.
        const bool alternate = (raw_word(reg::intcon2) & 0x8000) != 0;
        const std::uint32_t handler =
            program_word(v.ivt_address + (alternate ? 0x100 : 0)) & 0x7FFFFE;
        // The run stops here instead of entering a handler that would tell nothing: one outside
        // the flash (an erased vector 0xFFFFFF masks to 0x7FFFFE), the linker's default handler,
        // or one that starts with RESET.
        if (stop_on_trap_ || handler > device_->flash_end ||
            (default_handler_ && handler == *default_handler_) ||
            program_word(handler) == reset_word)
            return Stop{Stop_kind::trap, trap, fault_pc, {}};
        enter_exception(handler, v.priority);
        pending_traps_ = 0; // the frame's own pushes do not trap again
        return std::nullopt;
    }
    return std::nullopt;
}

void Machine::enter_exception(std::uint32_t handler, int ipl) {
    const std::uint16_t status = sr();
    const std::uint16_t corcon = raw_word(reg::corcon);
    // The frame's second word holds SR's low byte in bits 15 to 8 and IPL3 in bit 7. With SR's low
    // byte 0x83 and IPL3 clear it starts as 0x8300.
    const std::uint16_t high =
        static_cast<std::uint16_t>((status & 0xFF) << 8 | ((corcon & corcon_ipl3) != 0 ? 0x80 : 0));
    push_return(pc_, high);
    // Only the low three bits fit in SR. Priority 13 gives 5, that is 0x00A0, and IPL3 is set
    // below; priority 4 gives 0x0080 and IPL3 is cleared.
    set_flags(0x00E0, static_cast<std::uint16_t>((ipl & 7) << 5));
    poke_word(reg::corcon,
              static_cast<std::uint16_t>(ipl > 7 ? corcon | corcon_ipl3 : corcon & ~corcon_ipl3));
    pc_ = handler;
    refresh_interrupt_due();
}

void Machine::refresh_interrupt_due() {
    const int level = interrupt_level_;
    // DISI holds priorities 1..6 while DISICNT counts; its end refreshes this.
    interrupt_due_ = level != 0 && level > cpu_ipl() && (level == 7 || raw_word(reg::disicnt) == 0);
    // Ends the fast course early, so that run() gets to take the interrupt.
    if (interrupt_due_) plain_limit_ = 0;
}

void Machine::take_interrupt() {
    // Cleared first, so that the run goes on when next() finds no request to take. Otherwise
    // enter_exception() works it out again for the new priority.
    interrupt_due_ = false;
    const auto k = interrupts_->next(cpu_ipl(), raw_word(reg::disicnt) != 0);
    if (!k) return;
    const std::uint32_t table =
        (raw_word(reg::intcon2) & altivt) != 0 ? aivt_interrupts : ivt_interrupts;
    // Each vector takes two program addresses: request 3 is at 0x00001A, or at 0x00011A in the
    // alternate table.
    const std::uint32_t handler =
        program_word(table + 2u * static_cast<std::uint32_t>(*k)) & 0x7FFFFE;
    // With nesting disabled every interrupt runs at priority 7.
    const int ipl = (raw_word(reg::intcon1) & nstdis) != 0 ? 7 : interrupts_->priority(*k);
    enter_exception(handler, ipl);
    set_flags(sr_bit::ra, 0); // the frame keeps it, for RETFIE
    cycles_ += interrupt_entry_cycles;
}

// A program in its end loop with an interrupt it could take waits there for it: the loop
// runs on, whole turns at once, to the first turn's end at or after the board's next event.
bool Machine::wait_in_end_loop(std::uint32_t pc, const Exec& e, std::uint64_t cycle_limit) {
    // A false result makes run() report the loop as the program's end. That is right when no
    // enabled request is above the CPU's priority, or when no event is scheduled that could raise
    // one.
    if (repeat_armed_ || !interrupts_->could_interrupt(cpu_ipl())) return false;
    const std::uint64_t next = board_.next_event();
    if (next == ~std::uint64_t{0}) return false;
    const auto target = static_cast<std::uint32_t>(e.ops[0].value);
    const std::uint64_t nops = (pc - target) / 2;
    const std::uint64_t turn = nops + e.cycles;
    const std::uint64_t until = std::min(next, cycle_limit);
    // Rounds up to whole turns and takes at least one. With one NOP and a branch of 2 cycles a
    // turn is 3; from cycle 100 to an event at 110 that makes (10 + 2) / 3 = 4 turns, so the clock
    // reads 112 and 8 instructions are counted.
    const std::uint64_t turns = until > cycles_ ? (until - cycles_ + turn - 1) / turn : 1;
    cycles_ += turns * turn;
    instructions_ += turns * (nops + 1);
    pc_ = target;
    return true;
}

bool Machine::end_loop_at(std::uint32_t pc) const {
    const Exec& e = cache_[pc / 2];
    if (e.op != Op::bra && e.op != Op::goto_) return false;
    // Forms whose first operand is something else, such as a register, have no fixed target to
    // examine.
    if (e.form->slots[0] != isa::Slot::target) return false;
    const auto target = static_cast<std::uint32_t>(e.ops[0].value);
    // A jump back, or to itself, can be an end loop if nothing between target and jump does any
    // work. A jump to itself passes with no words to scan.
    if (target > pc) return false;
    for (std::uint32_t a = target; a < pc; a += 2)
        if (program_[a / 2] != nop_word && program_[a / 2] != clrwdt_word) return false;
    return true;
}

void Machine::decode_at(std::uint32_t pc, Exec& e) {
    decoded_.push_back(pc / 2);
    decode_into(pc, e);
    // This reads the cache entry just filled, so it must follow decode_into(), and the choice of
    // the fast form below needs its result.
    e.end_loop = end_loop_at(pc);
    e.breakpoint = breakpoints_[pc / 2] != 0;
    // REPEAT keeps its form: run_plain() runs it and what it repeats. run_plain() takes a hot
    // straight form's next word to be the one after it (no such row is two words long).
    if (e.status != Status::ready || e.division || e.op == Op::reset || e.op == Op::disi ||
        e.end_loop || e.breakpoint || pc + 2u * e.words > device_->flash_end ||
        (e.fast <= last_hot_straight && e.words != 1))
        e.fast = Fast::leave;
}

void Machine::execute_repeated(std::uint32_t pc, const Exec& e) {
    repeat_armed_ = false;
    // RCOUNT holds the repetitions after the first, so a count of 4 executes the instruction five
    // times.
    repeat_left_ = raw_word(reg::rcount);
    if (e.division) {
        // The whole division at once; each iteration is a cycle.
        execute(e);
        // With RCOUNT at 17 the division costs 18 cycles and counts as 18 instructions, though
        // execute() runs once.
        cycles_ += repeat_left_ + 1;
        instructions_ += repeat_left_ + 1;
    } else {
        for (;;) {
            poke_word(reg::rcount, static_cast<std::uint16_t>(repeat_left_));
            cycles_ += e.cycles;
            execute(e);
            ++instructions_;
            // A trap ends the repetition at once, without the iterations that remain.
            if (repeat_left_ == 0 || pending_traps_ != 0) break;
            --repeat_left_;
            // Events run between iterations, so a long repetition does not delay them, and one of
            // them may make an interrupt due. The count has already gone down: interrupted after
            // the first of five, RCOUNT is saved as 3 and the return runs the other four.
            if (board_.next_event() <= cycles_) board_.run_due_events();
            if (interrupt_due_) {
                // Interrupted between iterations: RCOUNT and RA hold the rest, and the frame
                // returns to this instruction, which RETFIE arms again.
                poke_word(reg::rcount, static_cast<std::uint16_t>(repeat_left_));
                repeat_left_ = 0;
                next_pc_ = pc;
                return;
            }
        }
    }
    end_repetition();
}

std::optional<Stop> Machine::step_at(std::uint32_t pc, const Exec& e) {
    if (e.status != Status::ready) {
        if (e.status == Status::unknown) return Stop{Stop_kind::trap, Trap::unknown_opcode, pc, {}};
        return Stop{Stop_kind::trap, Trap::unsupported_instruction, pc, {}};
    }
    const std::uint64_t before = cycles_;
    // Set before execution so that execution can redirect it, as an interrupted repetition does to
    // come back to itself.
    next_pc_ = pc + 2u * e.words;
    if (repeat_armed_) {
        execute_repeated(pc, e);
    } else {
        cycles_ += e.division ? 1 : e.cycles;
        execute(e);
        ++instructions_;
    }
    // Armed after REPEAT itself has executed, so the next instruction is the one repeated. While
    // it is armed, step() and run() take no interrupt, which keeps the pair together.
    if (e.op == Op::repeat) {
        repeat_armed_ = true;
        set_flags(sr_bit::ra, sr_bit::ra);
    }
    // pc_ must move on before end_step(), because a trap's frame saves pc_ as the return address.
    pc_ = next_pc_;
    return end_step(pc, e, before);
}

std::optional<Stop> Machine::end_step(std::uint32_t pc, const Exec& e, std::uint64_t before) {
    const std::uint16_t disi = raw_word(reg::disicnt);
    if (disi != 0 && e.op != Op::disi) {
        // DISICNT falls by the cycles the instruction took and stops at 0: a count of 5 less 2
        // leaves 3. Reaching 0 releases held interrupts, hence the refresh. DISI does not count
        // down the value it has just set.
        const std::uint64_t spent = cycles_ - before;
        poke_word(reg::disicnt, static_cast<std::uint16_t>(disi > spent ? disi - spent : 0));
        if (disi <= spent) refresh_interrupt_due();
    }
    if (pending_traps_ != 0) return take_trap(pc);
    return std::nullopt;
}

std::optional<Stop> Machine::step() {
    if (board_.next_event() <= cycles_) board_.run_due_events();
    // Entering an interrupt is a step of its own; the handler's first instruction waits for the
    // next call.
    if (interrupt_due_ && !repeat_armed_) {
        take_interrupt();
        return std::nullopt;
    }
    const std::uint32_t pc = pc_;
    if ((pc & 1) != 0 || pc > device_->flash_end) {
        raise(Trap::address_error);
        pc_ = 0; // the trap frame cannot hold an address outside memory
        // The trap reports the bad address itself, although pc_ now holds 0 for the frame.
        if (auto stop = take_trap(pc)) return stop;
        return std::nullopt;
    }
    return step_at(pc, exec_at(pc));
}

Stop Machine::run(const Run_limits& limits) {
    stop_on_trap_ = limits.stop_on_trap;
    std::optional<std::uint32_t> until;
    // A label the symbols do not contain leaves until empty, so the run ends for some other
    // reason.
    if (!limits.until.empty()) until = symbol(limits.until);
    // No program word is at an odd address.
    const std::uint32_t plain_until = until.value_or(1);
    for (;;) {
        // The limit covers the whole run, while cycles_ starts again at a reset: with a limit of
        // 1000 and 300 cycles spent before the reset, 700 remain.
        const std::uint64_t cycle_limit =
            limits.max_cycles > cycles_before_reset_ ? limits.max_cycles - cycles_before_reset_ : 0;
        // Runs as far as it can by itself; an empty result means something needs the general
        // course below, which then handles one thing and comes back here.
        if (auto stop = run_plain(cycle_limit, plain_until)) return *stop;
        // Events go before the cycle limit and before interrupts, so one due at this very cycle
        // still takes effect and can raise the interrupt taken next.
        if (board_.next_event() <= cycles_) {
            board_.run_due_events();
            continue;
        }
        // One instruction by the general course.
        const std::uint32_t pc = pc_;
        if (cycles_before_reset_ + cycles_ >= limits.max_cycles)
            return Stop{Stop_kind::cycle_limit, {}, pc, {}};
        if (interrupt_due_ && !repeat_armed_) {
            take_interrupt();
            continue;
        }
        // Not between REPEAT and the instruction it repeats, so that a stop at a label does not
        // fall inside the pair.
        if (until && pc == *until && !repeat_armed_)
            return Stop{Stop_kind::label, {}, pc, limits.until};
        if (pc / 2 < cache_.size() && (pc & 1) == 0) {
            const Exec& e = exec_at(pc);
            if (e.breakpoint) return Stop{Stop_kind::breakpoint, {}, pc, {}};
            if (e.end_loop) {
                // Waiting has moved the clock to the next event or to the limit, and the loop's
                // next turn deals with whichever it was.
                if (wait_in_end_loop(pc, e, cycle_limit)) continue;
                return Stop{Stop_kind::self_loop, {}, pc, {}};
            }
            if (auto stop = step_at(pc, e)) return *stop;
        } else if (auto stop = step()) {
            return *stop;
        }
    }
}

} // namespace sim
