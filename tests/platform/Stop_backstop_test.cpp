// The backstop of a stop by signal: a program busy in a loop that never pumps is ended after
// its grace time all the same, its child process group killed, its registered files and
// temporary folder and the temporary of a file being replaced removed and its cancel report
// written.

#include "platform/Progress_line.h"
#include "platform/Stop_backstop.h"
#include "platform/Whole_file.h"
#include "support/Proc_state.h"
#include "support/Temp_folder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The exit status of the process once it has ended within the limit, -1 when it has not
// (it is killed then).
int wait_for_end(pid_t pid, Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(5ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST(StopBackstop, EndsABusyProgramAfterItsGraceTime) {
    const Temp_folder folder("stop_backstop");
    const fs::path file = folder.path() / "prog.fil";
    const fs::path temporary = folder.path() / "zent24_tmp";
    const fs::path report = folder.path() / "prog.qer";
    std::ofstream(file) << "x";
    fs::create_directories(temporary);
    std::ofstream(temporary / "a.s") << "x";
    std::ofstream(temporary / "a.o") << "x";

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t busy = ::fork();
        ASSERT_GE(busy, 0);
        if (busy == 0) {
            // A child of its own process group that the backstop must take along.
            const pid_t helper = ::fork();
            if (helper == 0) {
                ::setpgid(0, 0);
                for (;;) ::pause();
            }
            ::setpgid(helper, helper);
            install_cancel_handler([] {});
            cancel_on_sigterm();
            arm_stop_backstop(300, 7);
            set_stop_child(helper);
            set_stop_file(0, file.string());
            set_stop_folder(temporary.string());
            set_stop_report(report.string(), "ERROR\r\n    Compilation Cancelled!\r\n");
            // A file half way through its replacement.
            Whole_file_writer hex((folder.path() / "prog.hex").string());
            hex.out().write("half");
            ssize_t written = ::write(pipe_fds[1], &helper, sizeof helper);
            (void)written;
            // Busy for ever, without a pump.
            for (volatile unsigned long turn = 0;; turn = turn + 1) {
            }
        }
        ::close(pipe_fds[1]);
        pid_t helper = 0;
        ASSERT_EQ(::read(pipe_fds[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
        ::close(pipe_fds[0]);

        // Only the backstop ends the loop, with its own exit status: the limit is a bound
        // against a hang, far above the grace time on a loaded machine.
        ::kill(busy, signal);
        EXPECT_EQ(wait_for_end(busy, 30s), 7);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(entry_names(folder.path()), std::vector<std::string>{"prog.qer"});
        EXPECT_EQ(file_bytes(report), "ERROR\r\n    Compilation Cancelled!\r\n");
        // The helper was killed: it is a zombie of the ended child or gone, once the kill has
        // been delivered.
        const auto helper_ended = [&] { return proc_state::has_ended(helper); };
        const Clock::time_point deadline = Clock::now() + 30s;
        while (!helper_ended() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(helper_ended());
        ::kill(-helper, SIGKILL);

        std::ofstream(file) << "x";
        fs::create_directories(temporary);
        std::ofstream(temporary / "a.s") << "x";
        fs::remove(report);
    }
}

} // namespace
