#pragma once
// Runs what a generator writes in pass 4 on the simulator. The fixture declares variables
// (and the W registers and SR, as the device file would) in a fresh compile state; the
// generator, a lambda, is called in pass 4; its lines are assembled after `__reset` with an
// `.equ` line for every symbol, and each run presets RAM and W registers from reset, runs
// the lines to their end and leaves the values to read back.
//
//   Generated_program p({{"B1", type_byte, 0x900}, {"WV", type_word, 0x902, true}},
//                       [] { negate_byte_to_word("B1", "WV", false, true); });
//   p.run({{"B1", 5}});
//   EXPECT_EQ(p.read("WV"), 0xFFFB);

#include "compiler/symbols/Symbol_table.h"
#include "support/Asm_program.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Fixture_variable {
    std::string name; // two letters or more: the compiler gives one-letter names a "_"
    Type_code type;
    int address; // RAM from 0x900 (the stack starts at 0x800); far from 0x2000
    bool is_signed = false;
    int length = 0; // an array type's element count
};

// A value to preset, or the place to read one: a fixture variable by its type's width, or a
// W register "W0" to "W14" as a word. bytes, when not 0, overrides the width (a dword in
// "W2" is 4 bytes, W2 and W3).
struct Preset {
    std::string name;
    std::uint64_t value = 0;
    int bytes = 0;
};

// A library routine the code calls, done by the test in C++: on the call the body gets the
// machine (its W registers hold the arguments and take the results), then the routine returns.
// With text set instead, the routine is the library's own: the writer's lines (it writes
// into library_lines) stand behind the code and run there.
struct Host_routine {
    std::string name;
    std::function<void(sim::Machine&)> body;
    std::function<void()> text = {};
};

class Generated_program {
  public:
    Generated_program(const std::vector<Fixture_variable>& variables,
                      const std::function<void()>& generate,
                      const std::vector<Host_routine>& routines = {});

    // The lines the generator wrote, as stored (indented, lower-cased).
    const Lines& lines() const { return lines_; }
    // From reset: the fixture's variables cleared, the presets
    // written, then the code run to its end; a trap or a run that does not end fails the test.
    // With from given, the run starts at that label of the code instead of its first line
    // (programs that hold several pieces of code, each ending in a branch to "done").
    void run(const std::vector<Preset>& presets, const std::string& from = {});
    // The values of the last run (of any program: the machine is shared).
    std::uint64_t read(const std::string& name, int bytes = 0);
    static sim::Machine& machine();

  private:
    struct Place {
        std::uint16_t address;
        int bytes;
    };
    Place place_of(const std::string& name, int bytes) const;

    std::vector<Fixture_variable> variables_;
    std::vector<Host_routine> routines_;
    std::vector<std::uint32_t> routine_addresses_;
    std::uint64_t serial_ = 0;
    Lines lines_;
    coff::Object image_;
};

// The fixture's symbols in a fresh compile state, pass 4 set: the W registers, SR at 0x42,
// and the variables. Generated_program calls it; tests that only compare text may too.
void declare_fixture(const std::vector<Fixture_variable>& variables);

// One program, one run: the values are read from the program it returns.
std::unique_ptr<Generated_program> run_generated(const std::vector<Fixture_variable>& variables,
                                                 const std::function<void()>& generate,
                                                 const std::vector<Preset>& presets,
                                                 const std::vector<Host_routine>& routines = {});
