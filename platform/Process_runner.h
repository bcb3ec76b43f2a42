#pragma once
// Runs a program as a child process: an argument vector (never through a shell), standard
// input from /dev/null, standard output and error joined into one pipe that is read while the
// program runs, a working folder, and a time limit after which it is killed.

#include <functional>
#include <string>
#include <vector>

struct Process_options {
    std::string working_folder; // empty: this process's own
    int time_limit_ms = 0;      // 0: no limit
    // Called while waiting, at least every 100 ms (the compiler's message pump).
    std::function<void()> pump;
    // Called with the process id once it runs (the id of its process group too).
    std::function<void(int)> started;
    // Asked while waiting, after each pump: true stops the program (and what it started) at
    // once, as the time limit does.
    std::function<bool()> should_stop;
};

struct Process_result {
    bool started = false;     // false: the pipe or the process could not be made
    bool pipe_failed = false; // the pipe could not be made (started is false then)
    std::string start_error;  // why it could not start
    bool timed_out = false;   // killed at the time limit
    bool stopped = false;     // killed because should_stop asked for it
    bool signalled = false;   // ended by a signal (also after the kill)
    int exit_status = -1;     // when it exited by itself
    std::string output;       // standard output and error, in the order they came

    // Started, ended by itself within its time, with exit status 0.
    bool succeeded() const {
        return started && !timed_out && !stopped && !signalled && exit_status == 0;
    }
};

Process_result run_process(const std::string& program, const std::vector<std::string>& arguments,
                           const Process_options& options = {});
