#pragma once
// What the arithmetic families' members ask of their operands and registers, and the call of
// a forwarded member.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace member_operands {

std::string w(int n);    // "W<n>", as instruction text names a register
std::string wreg(int n); // "WREG<n>", as the movers name it

// The W register an operand lives in (its high byte, at an odd address, too); -1 for an
// operand in RAM, an indirect one or a constant.
int register_of(const std::string& operand);
bool is_indirect(const std::string& operand);
bool is_far(const std::string& operand);
// W0 itself, or a name not in the symbol table, which counts as W0.
bool is_w0(const std::string& operand);
// A byte at the low end of a W register, which the register forms name "W<n>" (the high
// byte, at an odd address, has no such form).
bool is_byte_register(const std::string& operand);
// Equal addresses, an indirect operand never.
bool same_operand(const std::string& a, const std::string& b);

// W<reg> := var.bit as the word 0 or 1. Only W<reg> changes, and W0 when var is far (its
// test goes through W0).
void bit_value_into(const std::string& var, std::uint8_t bit, int reg);

// The constant text into a destination of the kind ("WR", "BT", "BI", "WD", "DW") by its
// loader; a dword through a pointer goes through W1:W0, as the loads name the pointer's word
// twice.
void load_constant_into(std::string_view kind, const std::string& dest, std::uint8_t bit,
                        const std::string& text);

// ".b" for the byte size of the file-register emitters, ".w" for the word size.
const char* suffix(std::uint8_t size);

// W0 := op(x) for the file-register operations "Inc.b <x>,WREG" and the like; through a
// pointer the register form.
using To_wreg_form = void (*)(std::uint8_t, const std::string&, const std::string&);
void unary_into_w0(To_wreg_form form, const char* mnemonic, std::uint8_t size,
                   const std::string& x);

// Runs a member's code for a call, given the member's key (its kinds). Where its
// destination is a byte or a bit of one of the registers in the scratch mask (bit n for Wn),
// which the code may overwrite whole, that register is copied first into one from W6 up that
// no operand is in, the code stores into the copy, and the copy goes back: the register's
// other bits keep their values. Calls made from inside such code run as they are.
// The code is the caller's callable, called where it stands: nothing is copied or allocated
// for it, so it must outlive the call (a lambda written in the call's arguments does).
class Member_code {
  public:
    template <typename Code>
    Member_code(const Code& code) // NOLINT(google-explicit-constructor): a lambda converts
        : code_(&code), call_([](const void* c, const Member_arguments& arguments) {
              (*static_cast<const Code*>(c))(arguments);
          }) {}
    void operator()(const Member_arguments& arguments) const { call_(code_, arguments); }

  private:
    const void* code_;
    void (*call_)(const void*, const Member_arguments&);
};
void keeping_destination_register(const Member_key& member, const Member_arguments& arguments,
                                  unsigned scratch, Member_code code);

// Calls the member with the arguments as received, or with left and right exchanged, each
// with its bit number.
void forward_member(const Member_name& name, bool exchanged, const Member_arguments& arguments);

} // namespace member_operands
