/*
 * Turns the text of a routine writer into a program for the simulator and moves test data in and
 * out of the machine's memory. The constructor collects the writer's lines from the global
 * library_lines and assembles them behind a call. A case then goes from begin through the put and
 * fill methods to call, and reads its results last. Runners are shared between tests, so a case
 * that skips begin starts from what the one before it left.
 */
#include "String_routine_runner.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Declare_settings.h"
#include "platform/Letter_case.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

constexpr std::uint16_t sink_pointer = 0x0C00;
constexpr std::uint16_t sink_buffer = 0x0C02;

// The word at 0x0c00 holds the next free address of the buffer and moves on by one per byte. The
// address is written out in the text, so it must change together with sink_pointer.
Lines sender_stand_in() {
    return {"__send__byte_:",  " mov 0x0c00,w1", " mov.b w0,[w1++]", " mov w1,0x0c00",
            " mov #0x5a5a,w0", " mov w0,w1",     " mov w0,w2",       " mov w0,w3",
            " mov w0,w4",      " mov w0,w5",     " return"};
}

} // namespace

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

String_routine_runner::String_routine_runner(void (*writer)(), const std::string& label,
                                             std::uint8_t upper, const std::string& device) {
    // The writer is run under the requested setting, and the caller's value of the global is put
    // back afterwards.
    const std::uint8_t kept = access_upper_64k;
    access_upper_64k = upper;
    library_lines.clear();
    writer();
    access_upper_64k = kept;
    Lines tail = sender_stand_in();
    tail.insert(tail.end(), library_lines.begin(), library_lines.end());
    library_lines.clear();
    // The routine's text names tblpag, which gets its address here. Labels stand in lower case in
    // that text, so __midstring__RAM is called as __midstring__ram.
    const Lines body = {" .equ tblpag, " + std::to_string(sim::reg::tblpag),
                        " call " + to_lower_ascii(label)};
    program_ = std::make_unique<Asm_program>(body, tail, device);
}

String_routine_runner& String_routine_runner::of(void (*writer)(), const std::string& label,
                                                 std::uint8_t upper, const std::string& device) {
    // Kept for the test binary's run: a program is assembled and a machine made only once.
    static std::map<std::tuple<std::string, int, std::string>,
                    std::unique_ptr<String_routine_runner>>
        runners;
    // A new key starts with a null pointer, filled on the next line. The writer is not part of the
    // key, so a label must always come with the same writer.
    auto& r = runners[{label, upper, device}];
    if (!r) r.reset(new String_routine_runner(writer, label, upper, device));
    return *r;
}

sim::Machine& String_routine_runner::machine() {
    return program_->machine();
}

void String_routine_runner::begin() {
    machine().reset();
    machine().poke_word(sink_pointer, sink_buffer);
}

void String_routine_runner::put_ram(std::uint16_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        machine().poke_byte(static_cast<std::uint16_t>(address + i), bytes[i]);
}

void String_routine_runner::fill_ram(std::uint16_t address, int count, std::uint8_t value) {
    for (int i = 0; i < count; ++i)
        machine().poke_byte(static_cast<std::uint16_t>(address + i), value);
}

void String_routine_runner::put_code(std::uint32_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        // An odd address is the high byte of the word below it: 0x4001 goes to bits 8 to 15 of the
        // word at 0x4000. The mask keeps the other byte and the word's upper bits.
        const std::uint32_t word_address = at & ~1u;
        const int shift = (at & 1u) != 0 ? 8 : 0;
        std::uint32_t word = machine().program_word(word_address);
        word = (word & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(bytes[i]) << shift);
        machine().set_program_word(word_address, word);
    }
}

Bytes String_routine_runner::ram(std::uint16_t address, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back(machine().peek_byte(static_cast<std::uint16_t>(address + i)));
    return out;
}

void String_routine_runner::call(std::initializer_list<std::pair<int, std::uint16_t>> w) {
    for (const auto& [n, value] : w) machine().set_w(n, value);
    sim::Run_limits limits;
    // Ends a routine that never returns, which then shows as a stop other than self_loop.
    limits.max_cycles = 4'000'000;
    limits.stop_on_trap = true;
    const sim::Stop stop = machine().run(limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop)
        << "the call did not return (pc " << stop.pc << ")";
}

Bytes String_routine_runner::sent() {
    const std::uint16_t end = machine().peek_word(sink_pointer);
    return ram(sink_buffer, end - sink_buffer);
}
