#pragma once
// Test helpers for the emission layer: a symbol table with operands of every address form,
// and the lines an emitter call writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// W registers, RAM variables near (even and odd), at 0x1FFE, far (even and odd), SR at 0x42,
// PORTB with its latch; RAM starts at 0x800. Leaves the pass at 4.
//   B1, B2 bytes at 0x850, 0x852; WV word at 0x854; DV dword at 0x856; QV double at 0x860;
//   ODD word at 0x871; EDGE word at 0x1FFE; FAR word at 0x2000; FARB byte at 0x2400;
//   FARODD byte at 0x2401; FD dword at 0x2402; SR at 0x42; PORTB at 0x2C8; LATB at 0x2CC.
void emission_symbols();

// The lines the action writes in pass 4, as stored (indented, lower-cased).
std::vector<std::string> emitted(const std::function<void()>& action);

// Expected lines written as the emitters compose them: an entry ending in ':' is a label,
// any other an instruction; both are lower-cased, instructions indented by four blanks.
std::vector<std::string> program(const std::vector<std::string>& lines);

// True when the action writes nothing in passes 1, 2 and 3.
bool silent_before_pass_4(const std::function<void()>& action);

// The lines, as emitted, assembled by the tool chain's assembler for the device's family
// (PIC24F when none is set), with the symbol table's names defined as the back end's equates
// define them and every other name as a label; each line it refuses fails the test with the
// case's name.
void expect_assembled(const std::string& name, const std::vector<std::string>& lines);

struct Emission_case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> lines; // as program() takes them
};

// Each call writes exactly its lines in pass 4 and nothing in passes 1 to 3, and the lines
// assemble.
void check_emissions(const std::vector<Emission_case>& cases);

// A call of the generator member of that name, as an emission case's action.
std::function<void()> member_call(const std::string& member, const std::string& left,
                                  std::uint8_t left_bit, const std::string& right,
                                  std::uint8_t right_bit, const std::string& dest = "",
                                  std::uint8_t dest_bit = 0);
std::function<void()> member_call(const std::string& member, const std::string& left,
                                  const std::string& right, const std::string& dest = "");

// A refused member call: in passes 1 to 4 it writes nothing, and it reports one message, in
// pass 3, which holds the text. Starts from emission_symbols().
void expect_refused_in_pass_3(const std::string& member, const std::string& left,
                              std::uint8_t left_bit, const std::string& right,
                              std::uint8_t right_bit, const std::string& dest,
                              const std::string& text);
