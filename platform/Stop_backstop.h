#pragma once
// The backstop behind a stop by SIGINT or SIGTERM. The signal asks the program to cancel at
// its next pump, which ends the run in order; a program that has not ended within its grace
// time after the first signal (busy in a step that does not pump) is ended by the backstop
// itself, from a timer signal, with system calls only: it kills the child process group it
// runs, removes the files and the folder registered here, writes the registered report text
// and exits with the registered status.
//
// Only a program that arms the backstop has one; the registrations are kept by everyone (the
// process runner, the tool runs) and cost nothing otherwise.

#include <string>

#include <signal.h>

// Creates the timer and keeps the exit status; called once at the start of the program.
void arm_stop_backstop(int grace_ms, int exit_status);
// Starts the grace time at the first call (async-signal-safe: the signal handlers call it).
void note_stop_signal();

// The child process (the leader of its own process group) being waited for; 0 for none.
void set_stop_child(int pid);

// The files the run must not leave behind when it is stopped, by slot; an empty path frees
// the slot.
inline constexpr int stop_file_slots = 12;
void set_stop_file(int slot, const std::string& path);
// The temporaries of files being replaced whole (Whole_file.h), each held from its creation
// to its rename: a slot, or -1 when all are taken. Create the file while a Stop_hold is in
// force, so that the backstop never sees a file without its name or a name without its file.
inline constexpr int stop_temporary_slots = 4;
int add_stop_temporary(const std::string& path);
void drop_stop_temporary(int slot);
// Holds the backstop off for its lifetime (blocks its timer signal).
class Stop_hold {
  public:
    Stop_hold();
    ~Stop_hold();
    Stop_hold(const Stop_hold&) = delete;
    Stop_hold& operator=(const Stop_hold&) = delete;

  private:
    sigset_t before_;
};
// A folder removed with the files in it (its temporary folder); empty for none.
void set_stop_folder(const std::string& path);
// The report written when the backstop ends the run; an empty path writes none.
void set_stop_report(const std::string& path, const std::string& text);
