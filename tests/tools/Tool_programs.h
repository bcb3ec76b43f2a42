#pragma once
// The built tool programs run as their callers run them: from the installation beside the
// test binary's build tree (build/<x>/dist/), in a folder of the test's.

#include <filesystem>
#include <string>
#include <vector>

// A path in the built installation, e.g. "bin/bin/bin/coff-ld" or "includes/quabrix".
std::string installed(const std::string& relative);

std::string file_text(const std::filesystem::path& path);

struct Program_run {
    int status = -1;    // the exit status; -1 when it did not start or ended on a signal
    std::string output; // standard output and error together
};
Program_run run_installed(const std::filesystem::path& folder, const std::string& relative,
                          const std::vector<std::string>& arguments);
