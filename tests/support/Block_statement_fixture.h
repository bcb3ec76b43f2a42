#pragma once
// Programs of block statements, compiled by the real compile driver (the steps after pass 4
// stood in for) to read their code and their report, or compiled and run on the simulator to
// read their variables.

#include "support/Compile_and_run.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// The lines of first, then those of then: declarations before the statements of a program.
Lines joined(const Lines& first, const Lines& then);

// After the program's own lines, on a SED or a colour display (DECLARE LCD_TYPE word), the
// display routines such a program gives itself: an ASM block of their labels. Nothing for
// other displays.
Lines with_own_display_routines(const std::string& type_word, const Lines& program);

// A statement and the message its refusal reports.
struct Refused_statement {
    std::string statement;
    std::string message;
};

class Block_program : public Compile_fixture, public ::testing::Test {
  public:
    // The program's code from its first statement's marker up to the final STOP's marker, in
    // lower case, each marker line shown as "; <its source text>". The device and the includes
    // folder as prepare takes them.
    Lines code(const Lines& program, const std::string& device = "24FJ64GA002",
               const std::string& includes = "");
    // The same, only the lines of the statements' layout: markers, labels, "goto" and "bra"
    // lines and the stack lines of composite conditions.
    Lines layout(const Lines& program);
    // The report's error lines.
    Lines messages(const Lines& program);
    // "Error at Line [<line>]\tIn file [<the program>]\t*** <message>! ***", and the condition
    // unit's form with a blank before the "!".
    std::string error_line(int line, const std::string& message) const;
    std::string condition_error_line(int line, const std::string& message) const;
    // The statements, each on a line of its own after the head's lines, report exactly their
    // messages; they go in two programs, as a report lists at most 21 errors.
    void expect_refused_in_two_programs(const Lines& head,
                                        const std::vector<Refused_statement>& cases);
};

// A statement and the code it must compile to, its marker line aside.
struct Golden {
    std::string statement;
    Lines lines;
};
// The statements compiled in one program after the head (and before the tail), each on a line
// of its own; each one's code, found by its marker, is its golden's.
void expect_goldens(Block_program& fixture, const Lines& head, const std::vector<Golden>& cases,
                    const Lines& tail = {}, const std::string& device = "24FJ64GA002");

// The lines of code() by statement: each marker line ("; w = random") with the code after it.
std::map<std::string, Lines> sections(const Lines& code);

// A program run from reset; the values of its variables by name. A failed build or a run
// that did not end at its STOP fails the test.
class Program_run {
  public:
    // before_run as compile_and_run takes it.
    explicit Program_run(const Lines& program, const std::string& device = "24FJ64GA002",
                         std::function<void(sim::Machine&)> before_run = {});
    bool ok() const { return ok_; }
    std::uint32_t byte(const std::string& name) const;
    std::uint32_t word(const std::string& name) const;
    std::uint32_t dword(const std::string& name) const;
    // A symbol's RAM address (a failed lookup fails the test and gives 0), and a RAM byte.
    std::uint32_t address(const std::string& name) const;
    std::uint8_t ram(std::uint32_t address) const;
    // The machine after the run (ports, cycles); only meaningful when the build succeeded.
    const sim::Machine& machine() const { return run_.state(); }

  private:
    Compiled_run run_;
    bool ok_ = false;
};

// A byte variable a program sets to record what it took, and the value it must hold after the
// run.
struct Byte_result {
    std::string name;
    std::uint32_t value;
};

// Results named <prefix>1, <prefix>2, ... in order, each to hold its value.
std::vector<Byte_result> numbered_results(const std::string& prefix,
                                          const std::vector<std::uint32_t>& values);

// The program of the declarations, a Byte variable for each result, then the statements, run
// on the 24FJ64GA002, the 24HJ128GP502 and the 33FJ128GP802; on each, every result holds its
// value.
void expect_bytes_on_every_device(const Lines& declarations,
                                  const std::vector<Byte_result>& results, const Lines& statements);
