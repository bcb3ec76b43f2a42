/*
 * Builds a program from generated lines and runs it on one shared simulated machine. The
 * constructor fills the global symbol table, lets the generator write into the global asm_lines,
 * then links those lines with equates, an end loop and the routine stubs. A run reloads the image
 * if needed, resets, clears and presets memory, then alternates between simulated code and C++
 * routine bodies until the end loop. Reads afterwards look at the machine's memory, so they must
 * come before another program runs.
 */
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

constexpr const char* device = "24FJ64GA002";

// Capitals end a name here, so the lines must already be lowered.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The names the lines use.
std::unordered_set<std::string> names_in(const Lines& lines) {
    std::unordered_set<std::string> names;
    for (const std::string& line : lines) {
        std::string name;
        // The added space closes a name that reaches the end of the line. Numbers and mnemonics
        // are collected too, harmlessly, because the set is just looked up with symbol names.
        for (char c : line + " ") {
            if (is_name_char(c)) {
                name += c;
            } else if (!name.empty()) {
                names.insert(name);
                name.clear();
            }
        }
    }
    return names;
}

// An equate for every symbol the lines use, by the lowered name they use, the first of a
// name kept. The others would only lengthen what is assembled.
Lines symbol_equates(const Lines& lines) {
    const std::unordered_set<std::string> used = names_in(lines);
    Lines equates;
    std::unordered_set<std::string> seen;
    for (const Symbol_record& r : symbol_table) {
        const std::string name = lower_case_program_text(r.name);
        // The use test comes first, so seen holds just the names that get an equate; insert fails
        // for a repeated name, which keeps the first record's address.
        if (used.count(name) == 0 || !seen.insert(name).second) continue;
        equates.push_back(" .equ " + name + ", " + std::to_string(r.address));
    }
    return equates;
}

// Sets n while reading the digits, so n counts only when the result is true: "W12" gives 1, then
// 12, while "WREG" fails at its R.
bool w_register_name(const std::string& name, int& n) {
    if (name.size() < 2 || (name[0] != 'W' && name[0] != 'w')) return false;
    n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        n = n * 10 + (name[i] - '0');
    }
    return n <= 15;
}

// The bytes a fixture variable occupies: an array all its elements.
int fixture_bytes(const Fixture_variable& v) {
    if (is_array_type(v.type)) return type_byte_count(array_element_type(v.type)) * v.length;
    return type_byte_count(v.type);
}

} // namespace

void declare_fixture(const std::vector<Fixture_variable>& variables) {
    scan_text("x", 1);
    add_test_wregs();
    add_test_register("SR", 0x42);
    ram_start = 0x800;
    for (const Fixture_variable& v : variables)
        if (is_array_type(v.type))
            add_test_array(v.name, v.type, v.address, v.length, v.is_signed);
        else
            add_test_variable(v.name, v.type, v.address, v.is_signed);
    // The symbols are in place before pass 4 is set, the pass the generator runs in.
    current_pass = 4;
}

Generated_program::Generated_program(const std::vector<Fixture_variable>& variables,
                                     const std::function<void()>& generate,
                                     const std::vector<Host_routine>& routines)
    : variables_(variables), routines_(routines) {
    // Serials start at 1, so the 0 that run begins with matches no program and the first run loads
    // its image.
    static std::uint64_t programs_made = 0;
    serial_ = ++programs_made;
    declare_fixture(variables);
    // The generator appends to a shared list; without the clear, lines_ would also take an earlier
    // program's text.
    asm_lines.clear();
    generate();
    lines_.assign(asm_lines.begin(), asm_lines.end());
    // Each host routine is a label on a return; the run stops there to do its work. A library
    // routine's own text runs as written.
    Lines tail;
    library_lines.clear();
    for (const Host_routine& r : routines_) {
        if (r.text) {
            r.text();
            continue;
        }
        tail.push_back(lower_case_program_text(r.name) + ":");
        tail.push_back(" return");
    }
    tail.insert(tail.end(), library_lines.begin(), library_lines.end());
    // What remains are the routines with a C++ body, whose indexes run's address list follows.
    std::erase_if(routines_, [](const Host_routine& r) { return bool(r.text); });
    // Equates write no code: they may stand after the reset label.
    Lines used = lines_;
    // The tail is searched as well, since a library routine's text may use symbols the generated
    // lines do not.
    used.insert(used.end(), tail.begin(), tail.end());
    Lines body = symbol_equates(used);
    body.insert(body.end(), lines_.begin(), lines_.end());
    Lines text = {" .text", " .global __reset", "__reset:"};
    text.insert(text.end(), body.begin(), body.end());
    // Code that falls off its last line lands in this self-branch, which ends the run and keeps it
    // from falling into the routines behind.
    text.push_back("done: bra done");
    text.insert(text.end(), tail.begin(), tail.end());
    image_ = link_program(text, device);
}

sim::Machine& Generated_program::machine() {
    // One machine for all programs: making one costs more than loading an image into it.
    static sim::Machine shared(*sim::device_named(device));
    return shared;
}

Generated_program::Place Generated_program::place_of(const std::string& name, int bytes) const {
    int n = 0;
    // W registers are memory-mapped as words, so W3 is at address 6. They are tried before the
    // fixture's variables.
    if (w_register_name(name, n))
        return {static_cast<std::uint16_t>(2 * n), bytes != 0 ? bytes : 2};
    for (const Fixture_variable& v : variables_) {
        // The length test asks for at least one character after the underscore. For an array AR of
        // two-byte elements at 0x900, "AR_3" is 0x900 + 2 x 3 = 0x906.
        if (is_array_type(v.type) && name.size() > v.name.size() + 1 &&
            name.compare(0, v.name.size() + 1, v.name + "_") == 0) {
            // An element "<array>_<i>" by its place.
            const int width = type_byte_count(array_element_type(v.type));
            const int i = std::stoi(name.substr(v.name.size() + 1));
            return {static_cast<std::uint16_t>(v.address + width * i), bytes != 0 ? bytes : width};
        }
        if (v.name != name) continue;
        // A bit variable is read and preset as the whole two-byte word at its address.
        const int width = v.type == type_bit ? 2 : std::max(1, type_byte_count(v.type));
        return {static_cast<std::uint16_t>(v.address), bytes != 0 ? bytes : width};
    }
    ADD_FAILURE() << "no fixture variable " << name;
    // With zero bytes the callers' loops do nothing, so after the reported failure a read gives 0
    // and a preset writes nothing.
    return {0x900, 0};
}

void Generated_program::run(const std::vector<Preset>& presets, const std::string& from) {
    sim::Machine& m = machine();
    // The image is loaded when another program ran last; the breakpoints of the routines
    // with it. A breakpoint left by an earlier program only stops the run for one step, or
    // ends it at the end of the code.
    static std::uint64_t loaded_serial = 0;
    if (loaded_serial != serial_) {
        std::string error;
        ASSERT_TRUE(m.load_image(image_, error)) << error;
        routine_addresses_.clear();
        for (const Host_routine& r : routines_) {
            const std::optional<std::uint32_t> address = m.symbol(lower_case_program_text(r.name));
            ASSERT_TRUE(address.has_value()) << r.name;
            routine_addresses_.push_back(*address);
            m.add_breakpoint(*address);
        }
        // Recorded last: a failed assertion above returns early, and the next run then loads the
        // image again.
        loaded_serial = serial_;
    }
    const std::vector<std::uint32_t>& routine_addresses = routine_addresses_;
    m.reset();
    for (const Fixture_variable& v : variables_)
        for (int k = 0; k < std::max(2, fixture_bytes(v)); ++k)
            m.poke_byte(static_cast<std::uint16_t>(v.address + k), 0);
    for (const Preset& p : presets) {
        const Place place = place_of(p.name, p.bytes);
        // Low byte first: 0x1234 puts 0x34 at the address and 0x12 after it. Presets follow the
        // clearing, which would otherwise wipe them.
        for (int k = 0; k < place.bytes; ++k)
            m.poke_byte(static_cast<std::uint16_t>(place.address + k),
                        static_cast<std::uint8_t>(p.value >> (8 * k)));
    }
    if (!from.empty()) {
        const std::optional<std::uint32_t> start = m.symbol(lower_case_program_text(from));
        ASSERT_TRUE(start.has_value()) << "no label " << from;
        // Set after the reset, which puts the program counter back at the reset address.
        m.set_pc(*start);
    }
    sim::Stop stop = m.run();
    const std::optional<std::uint32_t> done = m.symbol("done");
    while (stop.kind == sim::Stop_kind::breakpoint) {
        if (stop.pc == done) {
            stop.kind = sim::Stop_kind::self_loop;
            break;
        }
        // The body runs while the machine stands on the routine's return, so the results are in
        // place before the caller goes on.
        for (std::size_t k = 0; k < routines_.size(); ++k)
            if (routine_addresses[k] == stop.pc) routines_[k].body(m);
        // One step executes the instruction under the breakpoint, normally the return, so that run
        // does not stop there again. If the step itself ends in a stop, that stop is what the
        // check below judges.
        if (const std::optional<sim::Stop> early = m.step()) {
            stop = *early;
            break;
        }
        stop = m.run();
    }
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop)
        << "the code did not run to its end (pc " << stop.pc << ")";
}

std::uint64_t Generated_program::read(const std::string& name, int bytes) {
    const Place place = place_of(name, bytes);
    std::uint64_t value = 0;
    // Bytes are joined low first: 0xFB then 0xFF read as 0xFFFB. The result is not sign-extended.
    for (int k = 0; k < place.bytes; ++k)
        value |= static_cast<std::uint64_t>(
                     machine().peek_byte(static_cast<std::uint16_t>(place.address + k)))
                 << (8 * k);
    return value;
}

std::unique_ptr<Generated_program> run_generated(const std::vector<Fixture_variable>& variables,
                                                 const std::function<void()>& generate,
                                                 const std::vector<Preset>& presets,
                                                 const std::vector<Host_routine>& routines) {
    auto program = std::make_unique<Generated_program>(variables, generate, routines);
    program->run(presets);
    return program;
}
