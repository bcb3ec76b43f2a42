#pragma once
// Placing the procedures a program reaches: before pass 1 every call is marked, every
// definition is read into the procedure table and taken out of the main program, a Stop line
// ends the main program, and the bodies of the procedures that are called follow it.

#include "platform/Text_list.h"

// The upper-case names of the procedures reached so far.
extern SortedNameList called_procedure_set;

// Ends the main program with an endless loop, so that it never runs into the bodies after it.
inline constexpr const char* placement_stop_line = "[1,1]    Stop";
// A bound on the placement cycles; every cycle places a new procedure, so it is never met.
inline constexpr int max_placement_cycles = 0xFFFFFF;

// The whole placement; false when a definition could not be read or the marker pass failed.
bool place_procedures();
// Reads every definition into the procedure table, collects the procedures the main program
// calls into called_procedure_set, and drops the empty lines; false when a definition could
// not be read.
bool collect_procedure_calls();
// Appends the body of every procedure whose call was first seen in the cycle before; true
// when at least one was placed.
bool place_called_procedures();

void reset_procedure_placement_state();
