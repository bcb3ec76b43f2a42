#pragma once
// The compile state's creation and release for one run, which return every unit's globals to
// their start values, and the Cancel request.

// Creates the state for a run: every list empty, every unit's globals at their start values.
void create_compile_state();
// Releases the lists and returns every unit's globals to their start values.
void release_compile_state();

// Registers the rows of every generator family that is built. The compiler is a static
// library, so each family is reached from this one list and never registers itself; the
// list runs once however often a compile state is created (which calls it).
void register_generator_members();

// The Cancel request (Ctrl-C): ends the line loops at their next test, drops the program
// text written so far and marks the tool chain as not run.
void request_cancel();
