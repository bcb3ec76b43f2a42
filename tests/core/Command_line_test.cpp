#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    std::vector<std::string> arguments;
    std::string source;
    std::string device;
    std::string includes;
    bool refused;
};

TEST(CommandLine, ReadsOptionsFromTheirOwnArgumentAndTheLastSource) {
    const Expected cases[] = {
        // The ".bin" test ignores case; the path itself is kept as given.
        {{"/w/Prog.BIN", "-P24fj64ga002"}, "/w/Prog.BIN", "24FJ64GA002", "/opt/z/includes/", false},
        // Blanks before a value go, the value is upper-cased; "-p" is no option and no source.
        {{"a.bin", "-P  24hj128gp502", "-p33fj128gp802"}, "a.bin", "24HJ128GP502", "/opt/z/includes/", false},
        // "-I" alone takes no value from the next argument, which becomes the source.
        {{"x.bin", "-I", "/inc/y.bin"}, "/inc/y.bin", "", "/opt/z/includes/", false},
        // A given folder gets its final '/'; a later -I replaces an earlier one.
        {{"-I/a/", "-I /lib/inc", "s.bin"}, "s.bin", "", "/lib/inc/", false},
        // -A, -H, -Z, -F and unknown options change nothing; empty and lone "-" are passed over.
        {{"s.bin", "-A/elsewhere", "-H", "-Z", "-F", "-Q", "", "-"}, "s.bin", "", "/opt/z/includes/", false},
        {{"first.bin", "second.bin"}, "second.bin", "", "/opt/z/includes/", false},
        {{"prog.bas"}, "prog.bas", "", "/opt/z/includes/", true},
        {{}, "", "", "/opt/z/includes/", true},
        {{"s.bin", "-P24FJ64GA002/../../x"}, "s.bin", "", "/opt/z/includes/", true},
        {{"s.bin", "-P24FJ64GA002 X"}, "s.bin", "", "/opt/z/includes/", true},
        {{"s.bin", "-PABCDEFGHIJKLMNOPQRSTUVW"}, "s.bin", "", "/opt/z/includes/", true},
        {{"s.bin", "-PABCDEFGHIJKLMNOPQRSTUV"}, "s.bin", "ABCDEFGHIJKLMNOPQRSTUV", "/opt/z/includes/", false},
    };
    for (const Expected& c : cases) {
        create_compile_state();
        const std::string refusal = read_command_line(c.arguments, "/opt/z");
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
        EXPECT_EQ(source_path, c.source);
        EXPECT_EQ(device_name, c.device);
        EXPECT_EQ(includes_folder, c.includes);
        EXPECT_EQ(exe_folder, "/opt/z/");
        release_compile_state();
    }
}

TEST(CommandLine, DerivesTheOutputsBesideTheSourceAndTheFolders) {
    create_compile_state();
    ASSERT_EQ(read_command_line({"/w/dir.v2/Prog.BIN", "-A/tmp/out", "-I/inc/"}, "/opt/z/"), "");
    EXPECT_EQ(report_path, "/w/dir.v2/Prog.qer");
    EXPECT_EQ(asm_path, "/w/dir.v2/Prog.asm");
    EXPECT_EQ(sources_folder, "/inc/sources/");
    EXPECT_EQ(device_files_folder, "/inc/qdv/");
    EXPECT_EQ(full_title(), "Korvex24 1.0.3.7");
    release_compile_state();
}

} // namespace
