/*
 * Ends the whole process when a compile outlasts its limit. A thread sleeps until a compile is
 * started, then waits for its end, a new start, closing or the deadline; the flags and start time
 * it shares with the callers are guarded by one mutex.
 */
#include "support/Compile_watchdog.h"

#include <cstdio>
#include <cstdlib>

Compile_watchdog::Compile_watchdog(std::chrono::milliseconds limit)
    : limit_(limit), thread_([this] { watch(); }) {}

Compile_watchdog::~Compile_watchdog() {
    {
        // The lock must be released before the join, or the thread couldn't wake to see closing_.
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Compile_watchdog::start(const std::string& what) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        what_ = what;
        running_ = true;
        started_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

std::chrono::milliseconds Compile_watchdog::stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    changed_.notify_all();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_);
}

void Compile_watchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || running_; });
        if (closing_) return;
        const auto deadline = started_ + limit_;
        const auto started = started_;
        // False means the deadline passed with the same compile running. Comparing start times
        // catches a stop and restart that happen before this thread wakes.
        if (changed_.wait_until(lock, deadline,
                                [&] { return closing_ || !running_ || started_ != started; }))
            continue;
        std::fprintf(stderr, "The compile of %s has not ended after %lld ms\n", what_.c_str(),
                     static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        // Exits without unwinding, as the stuck compile can't be interrupted.
        std::_Exit(1);
    }
}
