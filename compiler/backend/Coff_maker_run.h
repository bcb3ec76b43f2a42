#pragma once
// The COFF debug file, made from the listing by the COFF maker.

#include <string>

// The longest the COFF maker may run before it is killed (60 s; tests lower it).
extern int cof_maker_time_limit_ms;

// Runs the COFF maker on "<source>.lst", then deletes the leftovers; false when it failed
// (its own message lines are then in message_list).
bool make_cof_file();
// True when includes_folder + "quabrix" ran, exited 0 and the listing's ".cof" exists.
bool run_cof_maker(const std::string& listing_path);
// Deletes "<source>.idf", "<source>.o" and "<source>.map" where they exist.
bool delete_cof_leftovers(const std::string& source);

void reset_coff_maker_run_state();
