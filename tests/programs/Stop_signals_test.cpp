// SIGTERM and SIGINT end the built zent24 and lodrel in the middle of a long compile: the
// cancel report stands, no temporary file or folder is left, and a front end that is killed
// outright takes its compiler child with it. The programs end within a second of the signal
// (their backstop's grace time); the tests wait for each end with a limit that a loaded
// machine meets by far, so that only a program that goes on compiling, or hangs, fails them.

#include "platform/Process_runner.h"
#include "support/Proc_state.h"
#include "support/Temp_folder.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string dist = std::string(ZENT_DIST_DIR) + "/";

// How long a program may take to end after the signal, or a child after its parent was
// killed: a bound against a hang, far above the second it takes on a busy machine.
constexpr auto end_limit = 30s;

// Waits until the condition holds or the limit has passed; whether it holds.
template <typename Condition> bool wait_until(Condition condition, Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A program that takes the compiler several seconds under the sanitizers.
std::vector<std::string> long_program() {
    std::vector<std::string> lines = {"Device = 24FJ64GA002", "Dim X As Word", "Dim Y As Word"};
    for (int i = 0; i < 40000; ++i)
        lines.push_back("    X = X + " + std::to_string(i % 100) + " * Y");
    lines.push_back("Stop");
    return lines;
}

std::vector<std::string> report_lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream report(file_bytes(path));
    for (std::string line; std::getline(report, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The process's state letter in /proc ('Z' once it has ended), or 0 when it is gone.
char process_state(int pid) {
    return proc_state::state_of(pid);
}

// The compilers whose parent is pid.
std::vector<int> compilers_of(int pid) {
    std::vector<int> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = proc_state::file_text(entry.path() / "stat");
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        std::string command = proc_state::file_text(entry.path() / "comm");
        if (!command.empty() && command.back() == '\n') command.pop_back();
        if (rest >> state >> parent && parent == pid && command == "zent24")
            children.push_back(std::stoi(name));
    }
    return children;
}

// Sends the signal once the program has run for the delay (and, for the front end, once its
// compiler runs); the program's result, the time from the signal to its end and the
// compilers it ran at the signal.
struct Stopped_run {
    Process_result result;
    Clock::duration after_signal{};
    std::vector<int> children;
};

Stopped_run run_and_signal(const std::string& program, const std::vector<std::string>& arguments,
                           int signal, Clock::duration delay, bool wait_for_compiler) {
    Stopped_run run;
    int pid = 0;
    Clock::time_point sent{};
    bool signalled = false;
    const Clock::time_point start = Clock::now();
    Process_options options;
    options.time_limit_ms = 120000;
    options.started = [&](int started) { pid = started; };
    options.pump = [&] {
        if (signalled || Clock::now() - start < delay) return;
        if (wait_for_compiler && compilers_of(pid).empty()) return;
        run.children = compilers_of(pid);
        sent = Clock::now();
        signalled = true;
        ::kill(pid, signal);
    };
    run.result = run_process(program, arguments, options);
    run.after_signal = Clock::now() - sent;
    EXPECT_TRUE(signalled) << "the program ended before the signal";
    return run;
}

class StopSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* saved = std::getenv("TMPDIR");
        had_tmpdir_ = saved != nullptr;
        if (saved) saved_tmpdir_ = saved;
        // The programs' temporary folders go here, where the test can see that none is left.
        setenv("TMPDIR", temp_.path().c_str(), 1);
    }
    void TearDown() override {
        if (had_tmpdir_)
            setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    bool temp_is_empty() const { return fs::is_empty(temp_.path()); }

    Temp_folder folder_{"stop_signals"};
    Temp_folder temp_{"stop_signals_tmp"};
    bool had_tmpdir_ = false;
    std::string saved_tmpdir_;
};

TEST_F(StopSignals, CompilerEndsWithTheCancelReport) {
    const fs::path bin = folder_.path() / "long.bin";
    const fs::path bas = folder_.path() / "long.bas";
    {
        std::ofstream source(bas, std::ios::binary);
        for (const std::string& line : long_program()) source << line << "\n";
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove(folder_.path() / "long.qer");
        {
            // The marked text as the front end hands it over (the compile takes it away).
            std::ofstream out(bin, std::ios::binary);
            out << "[1,0]_PP_FRF S 1," << bas.string() << "\r\n";
            int number = 0;
            for (const std::string& line : long_program())
                out << "[1," << number++ << "]" << line << "\r\n";
            out << "[1,0]_PP_FRF E 1," << bas.string() << "\r\n";
        }
        const Stopped_run run = run_and_signal(
            dist + "zent24", {bin.string(), "-I" + dist + "includes/", "-P24FJ64GA002"}, signal,
            1500ms, false);
        EXPECT_LT(run.after_signal, end_limit);
        EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
        EXPECT_EQ(report_lines(folder_.path() / "long.qer"),
                  (std::vector<std::string>{"ERROR", "    Compilation Cancelled!"}));
        for (const char* extension : {".asm", ".hex", ".fil", ".prp"})
            EXPECT_FALSE(fs::exists(folder_.path() / (std::string("long") + extension)))
                << extension;
        EXPECT_TRUE(temp_is_empty());
    }
}

TEST_F(StopSignals, FrontEndEndsWithTheCancelReport) {
    const fs::path bas = folder_.path() / "long.bas";
    {
        std::ofstream out(bas, std::ios::binary);
        for (const std::string& line : long_program()) out << line << "\n";
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove(folder_.path() / "long.qer");
        const Stopped_run run =
            run_and_signal(dist + "lodrel", {bas.string()}, signal, 1000ms, true);
        EXPECT_LT(run.after_signal, end_limit);
        EXPECT_EQ(run.result.exit_status, 1) << run.result.output;
        const std::vector<std::string> report = report_lines(folder_.path() / "long.qer");
        ASSERT_EQ(report.size(), 2u) << run.result.output;
        EXPECT_EQ(report[0], "ERROR");
        EXPECT_EQ(report[1], "    Compilation Cancelled!");
        for (const char* extension : {".bin", ".fil", ".asm", ".hex"})
            EXPECT_FALSE(fs::exists(folder_.path() / (std::string("long") + extension)))
                << extension;
        for (const int child : run.children) EXPECT_NE(process_state(child), 'R') << child;
        EXPECT_TRUE(temp_is_empty());
    }
}

TEST_F(StopSignals, AKilledFrontEndEndsItsCompiler) {
    const fs::path bas = folder_.path() / "long.bas";
    {
        std::ofstream out(bas, std::ios::binary);
        for (const std::string& line : long_program()) out << line << "\n";
    }
    const Stopped_run run = run_and_signal(dist + "lodrel", {bas.string()}, SIGKILL, 1000ms, true);
    ASSERT_EQ(run.children.size(), 1u);
    const int compiler = run.children[0];
    wait_until(
        [&] {
            const char state = process_state(compiler);
            return state == 0 || state == 'Z';
        },
        end_limit);
    const char state = process_state(compiler);
    EXPECT_TRUE(state == 0 || state == 'Z') << "the compiler still runs: " << state;
    if (state != 0 && state != 'Z') ::kill(compiler, SIGKILL);
    // Its cancel leaves no temporary folder either; a compiler that was ended has removed its
    // folder before it ended.
    EXPECT_TRUE(wait_until([&] { return temp_is_empty(); }, end_limit));
}

} // namespace
