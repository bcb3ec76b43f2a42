#pragma once
// The PIC24F/PIC24H/dsPIC33F core as a program: program memory, data memory with the
// W registers and SFRs mapped into it, the status flags, traps through the vector table,
// two UARTs for observation, ports A and B and a cycle counter.
//
// Program memory holds 24-bit words at even PC addresses. Data memory is the 64K byte space:
// W0..W15 at 0..0x1E, the SFRs up to 0x7FF, RAM from 0x800 to the device's end, and the PSV
// window 0x8000..0xFFFF reading program memory through PSVPAG while CORCON.PSV is set.
// Decoding goes through the instruction table (tools/common/Instruction_decoder.h) once per program
// word; the semantics live in Machine_execute.cpp.

#include "tools/common/Hex_file.h"
#include "tools/common/Instruction_decoder.h"
#include "tools/common/Object_file.h"
#include "tools/sim/Board.h"
#include "tools/sim/Machine_forms.h"
#include "tools/sim/Output_compare.h"
#include "tools/sim/Peripheral.h"
#include "tools/sim/Sim_device.h"
#include "tools/sim/Uart.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sim {

using isa::Decoded;
using isa::Decoded_operand;
using isa::Decoder;

enum class Trap : std::uint8_t {
    address_error,
    stack_error,
    math_error,
    unknown_opcode,
    unsupported_instruction,
};
// "address-error", "stack-error", ...
std::string_view trap_name(Trap trap);

enum class Stop_kind : std::uint8_t { none, self_loop, label, breakpoint, trap, cycle_limit };

struct Stop {
    Stop_kind kind = Stop_kind::none;
    Trap trap = Trap::address_error; // for Stop_kind::trap
    std::uint32_t pc = 0;            // the instruction it stopped at (or that trapped)
    std::string label;               // for Stop_kind::label
};

// A change of a port's direction or latch.
struct Port_event {
    std::uint64_t cycle;   // the cycle count after the writing instruction
    std::uint16_t address; // TRISx or LATx
    std::uint16_t value;   // its new value
};

struct Run_limits {
    std::uint64_t max_cycles = 10'000'000;
    std::string until;         // a label (any letter case): stop on reaching it
    bool stop_on_trap = false; // stop at a trap instead of running its handler
};

// Status register bits.
namespace sr_bit {
constexpr std::uint16_t c = 1 << 0;
constexpr std::uint16_t z = 1 << 1;
constexpr std::uint16_t ov = 1 << 2;
constexpr std::uint16_t n = 1 << 3;
constexpr std::uint16_t ra = 1 << 4;
constexpr std::uint16_t dc = 1 << 8;
} // namespace sr_bit
constexpr std::uint16_t corcon_psv = 1 << 2;
constexpr std::uint16_t corcon_ipl3 = 1 << 3;

class Machine {
  public:
    explicit Machine(const Device& device = largest_device());
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Device& device() const { return *device_; }

    // Loading. Program memory is cleared to 0xFFFFFF first (erased flash); the symbols of an
    // image come with it. Data and bss sections are not loaded: the start-up code fills RAM.
    bool load_image(const coff::Object& image, std::string& error);
    bool load_hex(const coff::Hex_bytes& bytes, std::string& error);
    // One program word (tests that build their words directly).
    void set_program_word(std::uint32_t address, std::uint32_t word);
    std::uint32_t program_word(std::uint32_t address) const;

    // The state after a power-on reset: PC 0, W0..W14 0, W15 0x800, SR 0, the UARTs' buffers
    // empty, TRISA and TRISB 0xFFFF (all pins inputs), the latches 0, no port events.
    void reset();

    // Runs from the current state until a stop; then the state is there to read.
    Stop run(const Run_limits& limits = {});
    // One instruction (with its REPEAT count); a stop when it ended the run.
    std::optional<Stop> step();
    void add_breakpoint(std::uint32_t address);

    // The board: the pin lines, the devices on them, their events.
    Board& board() { return board_; }
    const Board& board() const { return board_; }
    // After a stop, lets the board's events run on for up to cycles more, with the program
    // standing where it stopped (the cycle count goes on): a waveform a peripheral or a device
    // still has to give ends so. Returns at the last event run, or after cycles.
    void settle(std::uint64_t cycles);

    // Ports A and B. The test's own driver of a port's pins ('A' or 'B'): 1 bits drive their
    // lines high, 0 bits leave them to the other drivers (Board::set_test_drive). Kept across
    // reset(), 0 at first.
    void set_pin_inputs(char port, std::uint16_t levels) { board_.set_test_drive(port, levels); }
    std::uint16_t pin_inputs(char port) const { return board_.test_drive(port); }
    // Every change of a TRISx or LATx value, in order; a write that leaves the value as it was
    // is none. reset() clears them.
    const std::vector<Port_event>& port_events() const { return port_events_; }

    // Registers and memory. Reads here have no side effects (a UART's input stays put).
    // peek_word(PORTx) gives what a program's read of PORTx gives. The pokes store without
    // behaviour: a poke of TRISx or LATx is no port event and leaves peek(PORTx) as it was
    // until the next write by the program or set_pin_inputs.
    std::uint16_t w(int n) const { return raw_word(static_cast<std::uint16_t>(2 * n)); }
    void set_w(int n, std::uint16_t value) { poke_word(static_cast<std::uint16_t>(2 * n), value); }
    std::uint16_t sr() const { return raw_word(reg::sr); }
    void set_sr(std::uint16_t value) {
        poke_word(reg::sr, value);
        refresh_interrupt_due();
    }
    bool flag(std::uint16_t bit) const { return (sr() & bit) != 0; }
    std::uint32_t pc() const { return pc_; }
    void set_pc(std::uint32_t pc) { pc_ = pc; }
    std::uint64_t cycles() const { return cycles_; }
    std::uint64_t instructions() const { return instructions_; }
    // A module's register reads as the program would read it, without the read's effects.
    std::uint8_t peek_byte(std::uint16_t address) const {
        if (address < 0x0800 && sfr_owner_[address >> 1] != 0)
            return static_cast<std::uint8_t>(peek_word(address & 0xFFFE) >> 8 * (address & 1));
        return data_[address];
    }
    std::uint16_t peek_word(std::uint16_t address) const {
        if (address < 0x0800 && (address & 1) == 0 && sfr_owner_[address >> 1] != 0)
            return modules_[sfr_owner_[address >> 1] - 1]->peek(address);
        return raw_word(address);
    }
    void poke_byte(std::uint16_t address, std::uint8_t value) { data_[address] = value; }
    void poke_word(std::uint16_t address, std::uint16_t value) {
        if (address == 0xFFFF) {
            data_[0xFFFF] = static_cast<std::uint8_t>(value);
            data_[0] = static_cast<std::uint8_t>(value >> 8);
            return;
        }
        store16(address, value);
    }

    // Symbols of the loaded image, any letter case; a name not found is tried again with the
    // underscore that a BASIC variable's assembler name starts with ("Aval" finds "_aval").
    std::optional<std::uint32_t> symbol(std::string_view name) const;
    // The word or byte of RAM at a symbol's address; 0 when the name is unknown.
    std::uint16_t ram_word(std::string_view name) const;
    std::uint8_t ram_byte(std::string_view name) const;

    // UART 1 and 2: what the program sent, and bytes for it to receive.
    const std::string& uart_output(int uart = 1) const;
    void set_uart_input(std::string_view bytes, int uart = 1);

    // UART model (tools/sim/Uart.h): the frames a UART sent, and bytes a sender puts on its
    // receive line at a baud (0: the UART's own), from a cycle (else now), with a gap between
    // bytes in bit times.
    const std::vector<Uart_frame>& uart_frames(int uart) const;
    void queue_uart_receive(int uart, std::string_view bytes, double baud = 0,
                            std::optional<std::uint64_t> start = std::nullopt, double gap_bits = 0);

    // The ADC: the voltage on an analog input (channel: the ANx number) and the reference, in
    // millivolts (3300 unless set). Both stay across reset().
    void set_adc_input(int channel, double millivolts);
    void set_adc_reference(double millivolts);
    // Output compare in PWM mode: each change of a channel's period and high time, with the
    // period start where it takes effect (Output_compare.h).
    const std::vector<Pwm_event>& pwm_events() const;

    // For the modules: the program's accesses of the word at an even SFR address go to the
    // module from now on.
    void map_sfr(std::uint16_t address, Peripheral& module);
    // The module of a kind, nullptr when the device has none (tests reach a model's own
    // functions so).
    template <class T> T* module() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // For the interrupt controller: the highest priority of a request flagged and enabled (0 for
    // none).
    void set_interrupt_level(int level) {
        interrupt_level_ = static_cast<std::uint8_t>(level);
        refresh_interrupt_due();
    }
    // The CPU's priority: SR's IPL<2:0> with CORCON's IPL3 above them (0..15).
    int cpu_ipl() const {
        return (sr() >> 5 & 7) | ((raw_word(reg::corcon) & corcon_ipl3) != 0 ? 8 : 0);
    }

  private:
    friend class Board;
    // The word at an address as data memory holds it, whoever owns the address.
    [[gnu::always_inline]] std::uint16_t raw_word(std::uint16_t address) const {
        if (address == 0xFFFF) return static_cast<std::uint16_t>(data_[0xFFFF] | data_[0] << 8);
        return load16(address);
    }
    // The board's view of PORTx (a read gives it, and peek_word).
    void store_port_read(int port, std::uint16_t value) {
        store16(static_cast<std::uint16_t>(reg::porta + 8 * port), value);
    }
    // The board has an event at cycle: run_plain() stops there.
    void limit_plain_run(std::uint64_t cycle) {
        if (cycle < plain_limit_) plain_limit_ = cycle;
    }
    void install_modules();
    // The word at address and address + 1 (below 0xFFFF), as one access of the host: a word
    // written so and read back so is forwarded, not put together from two bytes.
    [[gnu::always_inline]] std::uint16_t load16(std::uint16_t address) const {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint16_t v;
            std::memcpy(&v, &data_[address], 2);
            return v;
        }
        return static_cast<std::uint16_t>(data_[address] | data_[address + 1u] << 8);
    }
    [[gnu::always_inline]] void store16(std::uint16_t address, std::uint16_t value) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&data_[address], &value, 2);
            return;
        }
        data_[address] = static_cast<std::uint8_t>(value);
        data_[address + 1u] = static_cast<std::uint8_t>(value >> 8);
    }

    // What an instruction does comes from its table row.
    using Op = isa::Operation;
    // The form a decoded word runs by (Machine_forms.h); leave for a word the run loop does not
    // run itself (not decoded yet, unknown, or one for run()'s general course).
#define ZENT_SIM_FORM_NAME(name, member) name,
    enum class Fast : std::uint8_t {
        leave,
        ZENT_SIM_PURE_FORMS(ZENT_SIM_FORM_NAME) ZENT_SIM_HOT_STRAIGHT_FORMS(ZENT_SIM_FORM_NAME)
            ZENT_SIM_HOT_FLOW_FORMS(ZENT_SIM_FORM_NAME)
            ZENT_SIM_STRAIGHT_FORMS(ZENT_SIM_FORM_NAME) ZENT_SIM_FLOW_FORMS(ZENT_SIM_FORM_NAME)
                ZENT_SIM_REPEAT_FORM(ZENT_SIM_FORM_NAME)
    };
#undef ZENT_SIM_FORM_NAME
    // The last hot straight form (the pure ones come first): run_plain() takes these to be one
    // word long.
#define ZENT_SIM_FORM_COUNT(name, member) +1
    static constexpr Fast last_pure = static_cast<Fast>(0 ZENT_SIM_PURE_FORMS(ZENT_SIM_FORM_COUNT));
    static constexpr Fast last_hot_straight =
        static_cast<Fast>(0 ZENT_SIM_PURE_FORMS(ZENT_SIM_FORM_COUNT)
                              ZENT_SIM_HOT_STRAIGHT_FORMS(ZENT_SIM_FORM_COUNT));
#undef ZENT_SIM_FORM_COUNT
    enum class Status : std::uint8_t { undecoded, unknown, unsupported, ready };
    struct Exec;
    // A plain function, which costs less to call than a member function pointer. It is given
    // the address after the instruction and returns the next instruction's, so that its callers
    // keep the PC in a register for the instructions that do not change the flow.
    using Handler = std::uint32_t (*)(Machine&, const Exec&, std::uint32_t next);
    // For semantics that may change the flow (they read and write next_pc_ and read pc_).
    template <void (Machine::*semantics)(const Exec&)>
    static std::uint32_t call(Machine& m, const Exec& e, std::uint32_t next) {
        m.next_pc_ = next;
        (m.*semantics)(e);
        return m.next_pc_;
    }
    // For semantics that never touch next_pc_ or pc_.
    template <void (Machine::*semantics)(const Exec&)>
    static std::uint32_t call_straight(Machine& m, const Exec& e, std::uint32_t next) {
        (m.*semantics)(e);
        return next;
    }
    // One decoded program word, ready to run.
    struct Exec {
        Status status = Status::undecoded;
        Op op = Op::nop;
        // For the branch form: bit s is whether the branch is taken when SR's C, Z, OV and N
        // bits read s.
        std::uint16_t taken = 0;
        Handler handler = nullptr; // the semantics of op's group
        bool byte = false;
        bool division = false;
        bool end_loop = false;   // a branch to itself, or back over nothing but NOP/CLRWDT
        bool breakpoint = false; // copied from breakpoints_ when decoded
        // The form run_plain() runs the word by: leave when it is not ready, a division, RESET,
        // DISI, an end loop, a breakpoint, or its next word lies past the flash.
        Fast fast = Fast::leave;
        std::uint8_t words = 1;
        std::uint8_t cycles = 1;
        std::uint8_t cycles_taken = 0;
        const isa::Instruction_form* form = nullptr;
        std::array<Decoded_operand, 4> ops{};
    };

    static bool is_division(Op op) {
        return op == Op::div_sw || op == Op::div_sd || op == Op::div_uw || op == Op::div_ud;
    }
    const Exec& exec_at(std::uint32_t pc) {
        Exec& e = cache_[pc / 2];
        if (e.status == Status::undecoded) decode_at(pc, e);
        return e;
    }
    void decode_at(std::uint32_t pc, Exec& e);
    void decode_into(std::uint32_t pc, Exec& e);
    void invalidate_cache();
    // step() once pc is known to be a program word's and e its decoded instruction.
    std::optional<Stop> step_at(std::uint32_t pc, const Exec& e);
    // The end of a step once pc_ is the next instruction's: DISICNT counts down, and a trap
    // raised is taken. before is the cycle count before the instruction.
    std::optional<Stop> end_step(std::uint32_t pc, const Exec& e, std::uint64_t before);
    // The instruction at pc under REPEAT; an interrupt due between iterations leaves the rest
    // in RCOUNT with RA set and next_pc_ at pc.
    void execute_repeated(std::uint32_t pc, const Exec& e);
    // A repetition's end: RCOUNT 0 and RA clear.
    void end_repetition() {
        repeat_left_ = 0;
        poke_word(reg::rcount, 0);
        set_flags(sr_bit::ra, 0);
    }
    std::optional<Stop> run_plain(std::uint64_t cycle_limit, std::uint32_t until_pc);
    // The form of a row's operation; leave for what is not simulated (the DSP engine).
    static Fast form_for(const isa::Instruction_form& form);
    // The handler that runs a form's semantics outside run_plain().
    static Handler handler_of(Fast form);
    void execute(const Exec& e) { next_pc_ = e.handler(*this, e, next_pc_); }

    // Data memory as the program sees it: traps, peripherals, the PSV window. The W registers
    // and RAM, which have no behaviour, are reached first; the rest through the *_special
    // functions.
    [[gnu::always_inline]] bool plain_ram(std::uint16_t address) const { return address >= 0x0800 && address <= ram_end_; }
    [[gnu::always_inline]] std::uint16_t read16(std::uint16_t address) {
        if ((address & 1) == 0 && (address < 0x20 || plain_ram(address))) return load16(address);
        return read16_special(address);
    }
    [[gnu::always_inline]] std::uint8_t read8(std::uint16_t address) {
        if (address < 0x20 || plain_ram(address)) return data_[address];
        return read8_special(address);
    }
    std::uint16_t read16_special(std::uint16_t address);
    std::uint8_t read8_special(std::uint16_t address);
    [[gnu::always_inline]] std::uint16_t read(std::uint16_t address, bool byte) {
        return byte ? read8(address) : read16(address);
    }
    [[gnu::always_inline]] void write16(std::uint16_t address, std::uint16_t value) {
        if (pending_traps_ == 0 && (address & 1) == 0 && (address < 0x1E || plain_ram(address))) {
            store16(address, value);
            return;
        }
        write16_special(address, value);
    }
    [[gnu::always_inline]] void write8(std::uint16_t address, std::uint8_t value) {
        if (pending_traps_ == 0 && (address < 0x1E || plain_ram(address))) {
            data_[address] = value;
            return;
        }
        write8_special(address, value);
    }
    // The write of W0..W14 by an instruction that cannot have raised a trap before it (its other
    // operands are registers, literals or plain memory): the register takes the value as it is.
    // W15, which keeps its address even, is left to write16().
    [[gnu::always_inline]] void write_w(int reg, std::uint16_t value) {
        store16(static_cast<std::uint16_t>(2 * (reg & 15)), value);
    }
    void write16_special(std::uint16_t address, std::uint16_t value);
    void write8_special(std::uint16_t address, std::uint8_t value);
    [[gnu::always_inline]] void write(std::uint16_t address, std::uint16_t value, bool byte) {
        if (byte)
            write8(address, static_cast<std::uint8_t>(value));
        else
            write16(address, value);
    }
    bool writes_inhibited() const;
    static bool is_port(std::uint16_t address) {
        return address >= reg::trisa && address < reg::odcb + 2;
    }
    static int port_index(char port) { return port == 'B' || port == 'b' ? 1 : 0; }
    // A program's write of the word at an even port address (PORTx goes to LATx).
    void port_write(std::uint16_t address, std::uint16_t value);
    // Tells the board of the port's registers as they now are.
    void refresh_port(int port);
    std::uint16_t psv_read(std::uint16_t address);
    // The data address of a register or memory operand, with its pre/post modification;
    // step is 1, 2 or 4 (MOV.D). store says whether it is written (the stack limit check).
    [[gnu::always_inline]] std::uint16_t locate(const Decoded_operand& op, int step, bool store) {
        // A register field is 4 bits; saying so lets the W register reach its fast path.
        if (op.kind == isa::Operand_kind::reg)
            return op.wreg ? 0 : static_cast<std::uint16_t>(2 * (op.reg & 15));
        if (op.kind == isa::Operand_kind::value && !op.wreg)
            return static_cast<std::uint16_t>(op.value);
        return locate_memory(op, step, store);
    }
    std::uint16_t locate_memory(const Decoded_operand& op, int step, bool store);
    [[gnu::always_inline]] void push16(std::uint16_t value) {
        const std::uint16_t sp = w(15);
        if (splim_armed_ && sp > raw_word(reg::splim)) raise(Trap::stack_error);
        write16(sp, value);
        set_w(15, static_cast<std::uint16_t>(sp + 2));
    }
    [[gnu::always_inline]] std::uint16_t pop16() {
        const std::uint16_t sp = static_cast<std::uint16_t>(w(15) - 2);
        if (sp < 0x0800) raise(Trap::stack_error);
        set_w(15, sp);
        return read16(sp);
    }
    [[gnu::always_inline]] void push_return(std::uint32_t address, std::uint16_t high_bits = 0) {
        push16(static_cast<std::uint16_t>(address));
        push16(static_cast<std::uint16_t>(high_bits | (address >> 16 & 0x7F)));
    }
    [[gnu::always_inline]] std::uint32_t pop_return(std::uint16_t* high_word = nullptr) {
        const std::uint16_t high = pop16();
        const std::uint16_t low = pop16();
        if (high_word != nullptr) *high_word = high;
        return static_cast<std::uint32_t>(high & 0x7F) << 16 | (low & 0xFFFE);
    }
    std::uint32_t table_word(std::uint32_t address) const;

    // A trap raised ends run_plain() after the instruction, which then takes it.
    void raise(Trap trap) {
        pending_traps_ |= static_cast<std::uint8_t>(1u << static_cast<int>(trap));
        plain_limit_ = 0;
    }
    std::optional<Stop> take_trap(std::uint32_t fault_pc);
    // Pushes the frame of a trap or an interrupt (PC, SR<7:0>, IPL3) and goes to handler at the
    // CPU priority ipl (IPL3 set above 7).
    void enter_exception(std::uint32_t handler, int ipl);
    // Whether an interrupt is to be taken at the next instruction boundary.
    void refresh_interrupt_due();
    // Takes the interrupt due (at an instruction boundary, not between REPEAT and its
    // instruction).
    void take_interrupt();
    bool end_loop_at(std::uint32_t pc) const;
    bool wait_in_end_loop(std::uint32_t pc, const Exec& e, std::uint64_t cycle_limit);

    [[gnu::always_inline]] void set_flags(std::uint16_t mask, std::uint16_t values) {
        poke_word(reg::sr, static_cast<std::uint16_t>((sr() & ~mask) | (values & mask)));
    }

    // Semantics helpers (Machine_execute.cpp).
    std::uint16_t add_with_flags(std::uint32_t x, std::uint32_t y, std::uint32_t carry, bool byte,
                                 bool sticky_z);
    template <Op op> void execute_alu(const Exec& e);
    template <Op op> void execute_unary(const Exec& e);
    // The results (and flags) of the two- and one-operand operations, for their forms.
    template <Op op> std::uint16_t alu_result(std::uint16_t x, std::uint16_t y, bool byte);
    template <Op op> std::uint16_t unary_result(std::uint16_t x, bool byte);
    // Word forms whose operands are W registers (and a literal): the short ways of
    // execute_alu and execute_unary. short_form() picks them for a decoded word.
    template <Op op> void execute_alu_registers(const Exec& e);
    template <Op op> void execute_alu_literal(const Exec& e);
    template <Op op> void execute_unary_registers(const Exec& e);
    template <Op op> void execute_compare_registers(const Exec& e);
    static Fast short_form(const Decoded& d);
    template <Op op> void execute_shift(const Exec& e);
    template <Op op> void execute_compare(const Exec& e);
    template <Op op> void execute_bits(const Exec& e);
    template <Op op> void execute_move(const Exec& e);
    // MOV forms whose ends are fixed registers or a literal, word-sized: the short ways of
    // execute_move<Op::mov>.
    void execute_mov_literal(const Exec& e);
    void execute_mov_from_file(const Exec& e);
    void execute_mov_to_file(const Exec& e);
    void execute_mov_registers(const Exec& e);
    // MOV f,Wn and MOV Wn,f where f is a W register's or RAM's word: no module or trap to mind.
    void execute_mov_from_ram(const Exec& e);
    void execute_mov_to_ram(const Exec& e);
    // PUSH Ws and POP Wd: the short ways of execute_stack.
    void execute_push_register(const Exec& e);
    void execute_pop_register(const Exec& e);
    Fast short_mov_form(const Decoded& d) const;
    template <Op op> void execute_stack(const Exec& e);
    template <Op op> void execute_multiply_divide(const Exec& e);
    template <Op op> void execute_flow(const Exec& e);
    template <Op op> void execute_misc(const Exec& e);
    bool condition_holds(isa::Condition c) const;
    static bool condition_holds_in(isa::Condition c, std::uint16_t sr);
    // BRA on a condition of C, Z, OV and N, by its table (Exec::taken).
    void execute_branch(const Exec& e);
    void skip_next(const Exec& e);
    // An operand's value: a literal's own, else what its register or memory holds.
    [[gnu::always_inline]] std::uint16_t fetch(const Decoded_operand& op, bool byte) {
        if (op.kind == isa::Operand_kind::literal) return static_cast<std::uint16_t>(op.value);
        return read(locate(op, byte ? 1 : 2, false), byte);
    }
    [[gnu::always_inline]] void store(const Decoded_operand& op, bool byte, std::uint16_t value) {
        write(locate(op, byte ? 1 : 2, true), value, byte);
    }

    const Device* device_;
    std::uint16_t ram_end_; // device_->data_ram_end
    Decoder decoder_;
    std::vector<std::uint32_t> program_;
    std::map<std::uint32_t, std::uint32_t> config_;
    std::vector<Exec> cache_;
    // What a load must undo, so that loading a small program costs what the program does,
    // not what the flash holds: the program words written since the last load (as index
    // ranges) and the cache entries decoded since the last invalidation.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> written_;
    std::vector<std::uint32_t> decoded_;
    void erase_program();
    void write_flash(std::uint32_t index, std::uint32_t word);
    std::vector<std::uint8_t> breakpoints_;
    std::array<std::uint8_t, 0x10000> data_{};
    std::uint32_t pc_ = 0;
    std::uint32_t next_pc_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint64_t cycles_before_reset_ = 0; // spent before RESET instructions, for the limit
    std::uint64_t instructions_ = 0;
    std::uint32_t repeat_left_ = 0; // iterations still to run of the repeated instruction
    bool repeat_armed_ = false;     // the next instruction is the one REPEAT repeats
    bool splim_armed_ = false;      // a word was written to SPLIM
    bool stop_on_trap_ = false;
    std::uint8_t pending_traps_ = 0;
    // The interrupt controller's pending level, and whether it is above the CPU's priority
    // (and not held by DISI): the one word the plain run loop tests.
    std::uint8_t interrupt_level_ = 0;
    bool interrupt_due_ = false;
    class Interrupt_controller* interrupts_ = nullptr;
    std::array<std::uint16_t, 4> shadow_w_{};
    std::uint16_t shadow_sr_ = 0;
    std::vector<Port_event> port_events_;
    // run_plain()'s end: the cycle limit or the board's next event, whichever comes first.
    std::uint64_t plain_limit_ = 0;
    // run_plain()'s instruction: its word and the cycle count before it.
    const Exec* step_exec_ = nullptr;
    std::uint64_t step_before_ = 0;
    Board board_{*this};
    // The modules, and for each SFR word (address / 2) the module that owns it (index + 1).
    std::vector<std::unique_ptr<Peripheral>> modules_;
    std::array<std::uint8_t, 0x400> sfr_owner_{};
    std::unordered_map<std::string, std::uint32_t> symbols_; // lower-case name -> value
    std::optional<std::uint32_t> default_handler_;
};

} // namespace sim
