// The outputs beside the source are replaced whole through the whole chain (lodrel, zent24
// and its tools): an earlier output stays until this run's is complete, then the new file
// comes by rename, so that other names of the old one keep the old bytes; a failed run removes
// the earlier outputs it did not write; nothing temporary is left; every output takes the
// user's umask.

#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const std::string lodrel = std::string(ZENT_DIST_DIR) + "/lodrel";
const char* const outputs[] = {".hex", ".lst", ".cof", ".qer", ".asm"};

std::string program_setting(int value) {
    return "Device = 24FJ64GA002\r\nDeclare Xtal = 8\r\nDim Total As Word\r\n    Total = " +
           std::to_string(value) + "\r\n    Stop\r\n";
}

// Compiles the program as prog.bas in the folder; lodrel's exit status.
int compile_in(const fs::path& folder, const std::string& program) {
    write_file_bytes(folder / "prog.bas", program);
    Process_options options;
    options.working_folder = folder.string();
    options.time_limit_ms = 240000;
    const Process_result r = run_process(lodrel, {"prog.bas"}, options);
    return r.exit_status;
}

Names with_outputs(const std::string& stem, Names names) {
    for (const char* extension : outputs) names.push_back(stem + extension);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputReplacement, ARunReplacesEachOutputWholeAndAFailedRunLeavesNoEarlierOne) {
    const Temp_folder folder("outputs");
    const Temp_folder fresh("outputs_fresh");
    const Umask_set mask(027);
    const fs::path base = folder.path() / "prog";
    ASSERT_EQ(compile_in(folder.path(), program_setting(1)), 0)
        << file_bytes(base.string() + ".qer");
    std::map<std::string, std::string> first;
    for (const char* extension : outputs) {
        first[extension] = file_bytes(base.string() + extension);
        fs::create_hard_link(base.string() + extension,
                             folder.path() / (std::string("old") + extension));
    }

    // A change in the program: every output new, the old files whole under their other names.
    ASSERT_EQ(compile_in(folder.path(), program_setting(2)), 0);
    ASSERT_EQ(compile_in(fresh.path(), program_setting(2)), 0);
    for (const char* extension : outputs) {
        SCOPED_TRACE(extension);
        const std::string path = base.string() + extension;
        EXPECT_EQ(file_bytes(folder.path() / (std::string("old") + extension)), first[extension]);
        EXPECT_EQ(fs::hard_link_count(path), 1u);
        EXPECT_EQ(file_bytes(path), file_bytes(fresh.path() / (std::string("prog") + extension)))
            << "the same as a compile with no earlier outputs";
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    EXPECT_NE(file_bytes(base.string() + ".hex"), first[".hex"]);
    EXPECT_EQ(entry_names(folder.path()), with_outputs("prog", with_outputs("old", {"prog.bas"})));

    // A linker error: the run's own assembler file and listing stay for the errors they show,
    // the earlier HEX and debug file go.
    const std::string asm_before = file_bytes(base.string() + ".asm");
    EXPECT_EQ(compile_in(folder.path(), "Device = 24FJ64GA002\r\nDeclare Xtal = 8\r\n    Asm\r\n"
                                        "    call nowhere_at_all\r\n    EndAsm\r\n    Stop\r\n"),
              1);
    EXPECT_NE(file_bytes(base.string() + ".qer").find("undefined reference to `nowhere_at_all'"),
              std::string::npos);
    EXPECT_NE(file_bytes(base.string() + ".asm"), asm_before);
    EXPECT_NE(file_bytes(base.string() + ".asm").find("nowhere_at_all"), std::string::npos);
    EXPECT_NE(file_bytes(base.string() + ".lst").find("nowhere_at_all"), std::string::npos);
    EXPECT_EQ(entry_names(folder.path()),
              with_outputs("old", {"prog.asm", "prog.bas", "prog.lst", "prog.qer"}));

    // An error in the program: no assembler file is written, and none of the earlier outputs
    // is left to pass for this run's.
    EXPECT_EQ(compile_in(folder.path(), "Device = 24FJ64GA002\r\n    Break\r\n    Stop\r\n"), 1);
    EXPECT_EQ(entry_names(folder.path()), with_outputs("old", {"prog.bas", "prog.qer"}));
    EXPECT_EQ(fs::status(base.string() + ".qer").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
