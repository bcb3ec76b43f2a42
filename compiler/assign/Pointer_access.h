#pragma once
// The bracketed pointer of PTR8 ... PTR64 and CPTR8 ... CPTR64, read once for the writes and
// the reads: a W register with its addressing mode, or a word (CPTR: also dword) variable that
// the code copies into a scratch register and steps by the width. And the operand texts of
// the words one access touches, so that an access of w bytes always covers the w bytes
// upwards from its address, low word first, and moves the pointer by w.

#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <string>

enum class Pointer_step : std::uint8_t {
    none,
    pre_increment,
    pre_decrement,
    post_increment,
    post_decrement
};
enum class Pointer_offset : std::uint8_t { none, constant, reg };

// Who reads the pointer: the messages and the variable types allowed differ.
enum class Pointer_use : std::uint8_t { write, ram_read, code_read };

struct Pointer_access {
    bool is_register = false; // a W register used directly
    int reg = -1;             // its number
    std::string var_text;     // a variable pointer's operand text
    Type_code var_type = type_word;
    Pointer_step step = Pointer_step::none;
    Pointer_offset offset = Pointer_offset::none;
    int offset_value = 0; // bytes, signed
    int offset_reg = -1;

    bool pre() const {
        return step == Pointer_step::pre_increment || step == Pointer_step::pre_decrement;
    }
    bool post() const {
        return step == Pointer_step::post_increment || step == Pointer_step::post_decrement;
    }
    bool increments() const {
        return step == Pointer_step::pre_increment || step == Pointer_step::post_increment;
    }
};

// "W<n>" names the register itself, which the symbol table knows as "WREG<n>": the name to
// resolve it by.
std::string register_spelling(const std::string& name);

// Resolves an operand into value, reporting a missing name; false when there is none.
bool resolve_pointer_operand(const std::string& text, Value_record& value);

// Reads "(" pointer [offset] at scan_pos, up to and without the ")", and refuses a pre-step
// with a post-step. False after its message.
bool parse_pointer_access(Pointer_use use, Pointer_access& access);

// The closing bracket; false after "Closing parenthasis missing".
bool expect_pointer_close();

// A bit set of W registers (bit n for Wn).
using W_set = std::uint16_t;
constexpr W_set w_range(int first, int count) {
    return static_cast<W_set>(((1u << count) - 1u) << first);
}

// Refuses a pointer or offset register that the access's own code writes before it is done
// with it; false after "Pointer register W<n> is used by this operation. Choose another W
// register".
bool pointer_registers_free(const Pointer_access& access, W_set written);

// The W registers a destination operand names (none for a variable or an indirect operand).
W_set destination_registers(const std::string& dest, int words);
// True when any byte of the destination lies outside the near data space.
bool is_far_destination(const std::string& dest, int bytes);

// Steps a variable pointer by the width before (pre) or after (post) the access, keeping the
// item (the access's source) as it was.
void step_pointer_variable(const Pointer_access& access, int width, bool before);
// The post-step of a read whose value stays in W registers (bit n for Wn), which the step's
// own code may use: they are saved around it.
void post_step_keeping(const Pointer_access& access, int width, W_set kept);

// The words of one access of `bytes` bytes through W register `reg`, of which the first
// `touched` are used. scratch: reg holds a copy of a variable pointer (no step of its own,
// nothing to put back). code: table reads, which take no displacement.
class Access_words {
  public:
    Access_words(const Pointer_access& access, int reg, int bytes, int touched, bool scratch);
    // The step that comes before the first word.
    void begin() const;
    // The operand of word k, after any step it needs.
    std::string operand(int k) const;
    // The step that leaves the pointer where its form puts it.
    void end() const;

  private:
    const Pointer_access& access_;
    int reg_;
    int bytes_;
    int touched_;
    bool scratch_;
    std::string r_;
};

// "W<n>".
std::string w_name(int n);
