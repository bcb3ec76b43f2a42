#pragma once
// A command's arguments loaded in turn into fixed working registers, a comma between each two,
// for routines that take their inputs in registers. Every register holds its own argument at
// the end: an argument whose loading may change a register loaded before it (it calls a
// routine, divides, or names one of them) is wrapped in a push and a pop of the registers
// already loaded.

#include "compiler/symbols/Symbol_table.h"

#include <cstddef>
#include <span>
#include <string_view>

// registers: the destinations as load_operand names them ("WREG7", ...), first argument
// first. False after a failed load or a missing comma; the caller then writes no call.
bool load_register_arguments(std::span<const std::string_view> registers);

// One more argument into reg as dest_type, after those already loaded into kept, which hold
// their values at the end as above. False after a failed load.
bool load_kept_register_argument(std::span<const std::string_view> kept, std::string_view reg,
                                 Type_code dest_type = type_word);

// The lines written since `from` wrapped in a push and a pop of the kept registers (their
// numbers) when they may change one of them: a call, or a line naming it. Pass 4 only, where
// lines are written.
void keep_registers_across(std::size_t from, std::span<const int> kept);
