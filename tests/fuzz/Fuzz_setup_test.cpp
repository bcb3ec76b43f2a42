// The fuzz build's setup: its targets stop at the first undefined behaviour, run.sh reports
// what a target found (a saved input or an undefined behaviour in the log), and the work
// folders of the compile and include targets go away after each input and after a killed run.

#include "fuzz/Work_folder.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path root = ZENT_SOURCE_ROOT;

// The text of one CMake call, from its name to its closing parenthesis.
std::string cmake_call(const std::string& text, const std::string& head) {
    const std::size_t start = text.find(head);
    if (start == std::string::npos) return "";
    const std::size_t end = text.find(')', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(FuzzSetup, EveryFuzzBuildFlagSetHaltsOnUndefinedBehaviour) {
    // The targets' own flags and the flags the libraries under them are compiled with.
    const std::string targets = file_bytes(root / "fuzz/CMakeLists.txt");
    const std::string top = file_bytes(root / "CMakeLists.txt");
    const std::string target_flags = cmake_call(targets, "set(ZENT_FUZZ_FLAGS");
    const std::size_t fuzz_block = top.find("if(ZENT_FUZZ)");
    ASSERT_NE(fuzz_block, std::string::npos);
    const std::string library_flags = cmake_call(top.substr(fuzz_block), "add_compile_options(");
    for (const std::string& flags : {target_flags, library_flags}) {
        SCOPED_TRACE(flags);
        EXPECT_NE(flags.find("undefined"), std::string::npos);
        EXPECT_NE(flags.find("-fno-sanitize-recover=undefined"), std::string::npos);
        EXPECT_EQ(flags.find("-fsanitize-recover"), std::string::npos);
    }
    EXPECT_TRUE(std::regex_search(file_bytes(root / "fuzz/run.sh"),
                                  std::regex("UBSAN_OPTIONS=\"?halt_on_error=1")));
}

void write_script(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

TEST(FuzzSetup, RunScriptReportsCrashesAndUndefinedBehaviourAsFindings) {
    struct Case {
        const char* name;
        std::string log; // what the stand-in target prints
        int status;
        const char* summary;
        int script_status;
    };
    const Case cases[] = {
        {"clean",
         "#12 DONE   cov: 345 ft: 678 corp: 9/1Kb\nDone 12 runs in 1 second(s)\n"
         "stat::number_of_executed_units: 12\n",
         0, "fuzz_compile: ran 12 execs, cov 345, 1 seconds, no crashes", 0},
        {"undefined behaviour saved",
         "x.cpp:1:2: runtime error: signed integer overflow: 2147483647 + 1\n"
         "Test unit written to ART/crash-abc\nstat::number_of_executed_units: 5\n",
         1, "CRASH (runtime error: signed integer overflow: 2147483647 + 1), input ART/crash-abc",
         1},
        {"undefined behaviour carried on",
         "x.cpp:1:2: runtime error: shift exponent 40 is too large\n"
         "stat::number_of_executed_units: 7\n",
         0, "UNDEFINED BEHAVIOUR (runtime error: shift exponent 40 is too large)", 1},
        {"stopped", "stat::number_of_executed_units: 3\n", 71, "stopped with status 71", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Temp_folder build("fuzz_run");
        write_script(build.path() / "make_seeds", "exit 0\n");
        std::ofstream(build.path() / "log.txt") << c.log;
        write_script(build.path() / "fuzz_compile", "cat " + (build.path() / "log.txt").string() +
                                                        "\nexit " + std::to_string(c.status) +
                                                        "\n");
        const Process_result r = run_process(
            "/bin/bash", {(root / "fuzz/run.sh").string(), build.path().string(), "1", "compile"});
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_status, c.script_status) << r.output;
        EXPECT_NE(r.output.find(c.summary), std::string::npos) << r.output;
    }
}

TEST(FuzzSetup, WorkFilesGoAfterEachInputAndFoldersAfterAKilledRun) {
    const Temp_folder temp("fuzz_temp");
    const char* saved = std::getenv("TMPDIR");
    const std::string saved_tmpdir = saved ? saved : "";
    setenv("TMPDIR", temp.path().c_str(), 1);

    // A process that has ended, for a folder its run left behind.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const fs::path stale = temp.path() / ("zent_fuzz_compile_" + std::to_string(gone) + "_abc123");
    const fs::path old_form = temp.path() / "zent_fuzz_include_Q1w2E3";
    const fs::path running =
        temp.path() / ("zent_fuzz_include_" + std::to_string(getpid()) + "_keepme");
    const fs::path other = temp.path() / "zent_other_folder";
    for (const fs::path& folder : {stale, old_form, running, other}) {
        fs::create_directories(folder / "src");
        std::ofstream(folder / "src/PROG.BAS") << "Stop\n";
    }

    fs::path made;
    {
        const fuzz_support::Work_folder folder("compile");
        made = folder.path();
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_EQ(made.parent_path(), temp.path());
        std::ofstream(made / "prog.bin") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(old_form));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));

    // The folder goes also when the input ends in an exception.
    try {
        const fuzz_support::Work_folder folder("include");
        made = folder.path();
        throw std::runtime_error("input failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(fs::exists(made));

    // The run's folder stays from input to input; each input's files go after it.
    const fs::path& run_folder = fuzz_support::run_work_folder("compile");
    EXPECT_EQ(run_folder.parent_path(), temp.path());
    for (int input = 0; input < 2; ++input) {
        const fuzz_support::Input_files input_files(run_folder);
        EXPECT_TRUE(fs::is_empty(run_folder));
        std::ofstream(run_folder / "prog.bin") << "x";
        fs::create_directories(run_folder / "sub");
    }
    EXPECT_TRUE(fs::is_directory(run_folder));
    EXPECT_TRUE(fs::is_empty(run_folder));

    if (saved)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
