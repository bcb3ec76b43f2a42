#pragma once
// A bound on compiles run in the test's own process: a compile that has not ended after the
// limit cannot be stopped from outside, so the watchdog names it on standard error and ends
// the test program; one that ends takes its time back for the test to check.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class Compile_watchdog {
  public:
    explicit Compile_watchdog(std::chrono::milliseconds limit);
    ~Compile_watchdog();
    Compile_watchdog(const Compile_watchdog&) = delete;
    Compile_watchdog& operator=(const Compile_watchdog&) = delete;

    // Runs the compile under the limit, named by what in the message; its time.
    template <typename Compile>
    std::chrono::milliseconds time(const std::string& what, Compile&& compile) {
        start(what);
        compile();
        return stop();
    }

  private:
    void start(const std::string& what);
    std::chrono::milliseconds stop();
    void watch();

    const std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_;
    bool running_ = false;
    bool closing_ = false;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};
