#pragma once
// The run-time library's routine blocks in the order the library generator writes them, and the
// bytes per block that decide which are written: the required flag, set by whatever calls the
// routine, and the suppress flag, which keeps a required routine out of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One routine block: its entry labels in the order they are written (labels that fall into
// each other or share one text share the block); unused slots are empty. stack_need is the
// most the block's deepest path takes below its caller's stack pointer, in bytes, the call's
// return address and everything the routines it calls take included; 0 for the blocks not
// counted (the shallow ones outside the floating-point families, whose needs stay well within
// the room the default stack leaves them).
struct Library_routine_block {
    constexpr Library_routine_block(std::string_view first, std::string_view second = {},
                                    std::string_view third = {})
        : labels{first, second, third} {}
    constexpr Library_routine_block(std::array<std::string_view, 3> block_labels,
                                    std::uint16_t need)
        : labels(block_labels), stack_need(need) {}

    std::array<std::string_view, 3> labels;
    std::uint16_t stack_need = 0;
};

// Every block in writing order; a block precedes the blocks whose required flags it sets.
extern const std::span<const Library_routine_block> Library_routine_table;

// One byte per block, indexed like Library_routine_table. Only 1 means required.
extern std::vector<std::uint8_t> routine_required_flag;
// One byte per block; 1 keeps the block out even when required (set by #DISABLE).
extern std::vector<std::uint8_t> routine_suppress_flag;

// 1 once a statement used the I2C peripheral, so that the start-up code sets the module up;
// 0 at every pass start, like the required flags.
extern std::uint8_t hbus_in_use;
// 1 once an STR$ conversion sent characters into a string at W12, so that __send__byte_ gets
// its string sink; 0 at every pass start, like the required flags.
extern std::uint8_t string_output_in_use;
// 1 once a 1-wire command gave a presence label, so that __owreset_ tests for the presence
// pulse; 0 at every pass start, like the required flags.
extern std::uint8_t onewire_presence_check;

// 1 once #ENABLE RESERVEDOUT<n> or RESERVEDIN<n> asked for the dispatcher branch that hands
// output selector 15, 17, 18 or 19, or input selector 31, 47, 79 or 143, to the program's own
// __reserved__out<n> or __reserved__in<n>; 0 at every pass start. The program supplies those
// routines, so they have no block of their own.
extern std::array<std::uint8_t, 4> reserved_output_branch;
extern std::array<std::uint8_t, 4> reserved_input_branch;
// 1 once INRESERVE<n> with a time-out label asked for the branch that hands input selector 655,
// 1679, 3727 or 7823 to the program's own __reserved__in<n>__to; 0 at every pass start.
extern std::array<std::uint8_t, 4> reserved_input_timeout_branch;

// The index of the block holding the label (letter case ignored), or -1 for an unknown label.
int library_routine_index(std::string_view label);
// Sets the required flag of the label's block; an unknown label throws std::logic_error.
void request_library_routine(std::string_view label);
// Sets the required flag of a block, as library_routine_index gave it for a label.
void request_library_block(int block);
// Whether the label's block is required; an unknown label throws std::logic_error.
bool is_library_routine_required(std::string_view label);
// Whether #DISABLE keeps the label's block out (the program then supplies it); an unknown
// label throws std::logic_error.
bool is_library_routine_suppressed(std::string_view label);
// Clears every required flag.
void clear_routine_required_flags();
// The pass start: every required flag but those of the float support routines, every suppress
// flag, hbus_in_use, string_output_in_use, onewire_presence_check and the reserved dispatcher
// branches.
void clear_pass_routine_flags();
// The required flags of the float support routines (__fPropagateNaN, __funpack, __funpack2,
// __fpack, __fchop, __ldexpf, __fcompare and __frexpf), cleared once per compile instead.
void clear_support_routine_flags();
// The block's stack_need; an unknown label throws std::logic_error.
std::uint16_t library_routine_stack_need(std::string_view label);
// The required block (suppressed ones left out: the program supplies them) with the largest
// stack_need, the first in table order among equals; -1 when no required block has one.
int deepest_required_routine();
// The number of blocks.
std::size_t library_routine_count();

// Sizes both flag vectors to the table, every byte 0; hbus_in_use, string_output_in_use,
// onewire_presence_check and the reserved dispatcher branches 0.
void reset_library_routine_state();
