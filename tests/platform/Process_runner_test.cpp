// The child process runner: joined output read while the program runs, exit status, signals,
// the time limit, the working folder, standard input and programs that cannot start.

#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

Process_result shell(const std::string& script, const Process_options& options = {}) {
    return run_process("/bin/sh", {"-c", script}, options);
}

TEST(ProcessRunner, OutputAndErrorArriveInOnePipeAndTheStatusIsKept) {
    const Process_result r = shell("echo one; echo two >&2; echo three; exit 3");
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.output, "one\ntwo\nthree\n");
    const Process_result ok = shell("printf 'no line end'");
    EXPECT_TRUE(ok.succeeded());
    EXPECT_EQ(ok.output, "no line end");
}

TEST(ProcessRunner, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const Process_result r =
        run_process("/bin/echo", {"a b", "$HOME", "'q'", "; rm -rf x", "-n"});
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output, "a b $HOME 'q' ; rm -rf x -n\n");
}

TEST(ProcessRunner, OutputLargerThanThePipeHoldsIsReadWhileItRuns) {
    int pumps = 0;
    Process_options options;
    options.pump = [&] { ++pumps; };
    const Process_result r = shell("head -c 3000000 /dev/zero | tr '\\0' x; echo; echo end", options);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output.size(), 3000000u + 5);
    EXPECT_EQ(r.output.substr(r.output.size() - 4), "end\n");
}

TEST(ProcessRunner, ATimeLimitKillsTheProgramAndWhatItStarted) {
    Process_options options;
    // Long enough for the shell to have printed on a loaded machine, far short of the sleep.
    options.time_limit_ms = 2000;
    int pumps = 0;
    options.pump = [&] { ++pumps; };
    const Process_result r = shell("echo started; sleep 30 & sleep 30", options);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timed_out);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.output, "started\n");
}

TEST(ProcessRunner, AStopRequestKillsTheProgramAndWhatItStarted) {
    Temp_folder folder("runner_stop");
    const std::string mark = (folder.path() / "printed").string();
    Process_options options;
    bool stop = false;
    // The stop comes once the program has printed and started its sleeps.
    options.pump = [&] { stop = std::ifstream(mark).good(); };
    options.should_stop = [&] { return stop; };
    const auto begin = std::chrono::steady_clock::now();
    const Process_result r =
        shell("echo started; sleep 30 & : > '" + mark + "'; sleep 30", options);
    // Well before the sleeps would have ended.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(25));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.timed_out);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.output, "started\n");
}

TEST(ProcessRunner, ASignalIsAFailure) {
    const Process_result r = shell("kill -SEGV $$");
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.signalled);
    EXPECT_FALSE(r.succeeded());
}

TEST(ProcessRunner, WorkingFolderAndStandardInput) {
    Temp_folder folder("runner");
    std::ofstream(folder.path() / "here.txt") << "x";
    Process_options options;
    options.working_folder = folder.path().string();
    const Process_result r = shell("ls; cat; echo done", options);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output, "here.txt\ndone\n"); // cat reads an empty input at once
}

TEST(ProcessRunner, AProgramThatCannotStartSaysWhy) {
    const Process_result missing = run_process("/no/such/program", {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.pipe_failed);
    EXPECT_NE(missing.start_error, "");
    Temp_folder folder("runner_bad");
    Process_options options;
    options.working_folder = (folder.path() / "absent").string();
    EXPECT_FALSE(run_process("/bin/true", {}, options).started);
}

} // namespace
