// The built lodrel run as a user runs it, in a scratch folder: what -I means and what a folder
// that is not the installation's includes folder gets, the installation's missing programs
// named by their paths, and a program too large for its part.

#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";

Process_result run_lodrel(const std::vector<std::string>& arguments,
                          const std::string& program = dist + "lodrel") {
    Process_options options;
    options.time_limit_ms = 240000;
    return run_process(program, arguments, options);
}

// The report's lines after its first, as standard output carries them.
std::string relayed(const std::string& report) {
    std::string text = report.substr(std::min(report.size(), report.find("\r\n") + 2));
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
}

const char* const program = "    Device = 24FJ64GA002\r\n    Include \"lib/defs.inc\"\r\n"
                            "Main:\r\n    Total = Total + 1\r\n    Stop\r\n";

TEST(LodrelIncludesFolder, NamesTheInstallationsIncludesAndRefusesAnyOtherFolder) {
    Temp_folder folder("lodrel_includes");
    const fs::path source = folder.path() / "prog.bas";
    const fs::path lib = folder.path() / "lib";
    fs::create_directories(lib);
    write_file_bytes(lib / "defs.inc", "    Dim Total As Word\r\n");
    write_file_bytes(source, program);

    // The program's own files come in by their path beside it, with or without -I naming the
    // installation's includes folder.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-I" + dist + "includes"}}) {
        const Process_result r = run_lodrel([&] {
            std::vector<std::string> arguments = options;
            arguments.push_back(source.string());
            return arguments;
        }());
        EXPECT_EQ(r.exit_status, 0) << r.output;
        const std::string report = file_bytes(folder.path() / "prog.qer");
        EXPECT_EQ(report.rfind("24FJ64GA002,", 0), 0u) << report;
        EXPECT_TRUE(fs::exists(folder.path() / "prog.hex"));
    }

    // A folder of the program's own files, an empty one and one that is not there: refused
    // before anything runs, the report naming the folder and what it lacks.
    const fs::path empty = folder.path() / "empty";
    fs::create_directories(empty);
    fs::create_directories(folder.path() / "partial/qdv");
    write_file_bytes(folder.path() / "partial/morrel", "");
    const std::string all = "the preprocessor morrel, the device files folder qdv/ and the "
                            "folder sources/";
    const struct {
        std::string folder;
        std::string lacks;
    } cases[] = {
        {lib.string(), "it lacks " + all},
        {empty.string() + "/", "it lacks " + all},
        {(folder.path() / "partial").string(), "it lacks the folder sources/"},
        {(folder.path() / "none").string(), "it does not exist"},
    };
    for (const auto& c : cases) {
        write_file_bytes(folder.path() / "prog.hex", "old");
        const Process_result r = run_lodrel({"-I" + c.folder, source.string()});
        std::string shown = c.folder;
        if (shown.back() != '/') shown += '/';
        const std::string report = file_bytes(folder.path() / "prog.qer");
        EXPECT_EQ(report, "ERROR\r\nThe folder given with -I, " + shown +
                              ", is not the installation's includes folder: " + c.lacks +
                              ". A program's own include files go beside it or are named by "
                              "their path in the Include line\r\n")
            << c.folder;
        EXPECT_NE(r.output.find(relayed(report)), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(folder.path() / "prog.hex")) << "a stale output goes";
        EXPECT_FALSE(fs::exists(folder.path() / "prog.bin")) << "nothing ran";
        EXPECT_FALSE(fs::exists(folder.path() / "prog.fil"));
    }
}

TEST(LodrelIncludesFolder, AMissingPreprocessorOrCompilerIsNamedByItsPath) {
    Temp_folder folder("lodrel_missing");
    const fs::path inst = folder.path() / "inst";
    fs::create_directories(inst / "includes/qdv");
    fs::copy_file(dist + "lodrel", inst / "lodrel");
    fs::copy_file(dist + "includes/qdv/P24FJ64GA002.qdv", inst / "includes/qdv/P24FJ64GA002.qdv");
    const fs::path source = folder.path() / "prog.bas";
    write_file_bytes(source, "Device = 24FJ64GA002\r\nStop\r\n");

    Process_result r = run_lodrel({source.string()}, (inst / "lodrel").string());
    const std::string preprocessor = "ERROR\r\nUnable to find the preprocessor " +
                                     (inst / "includes/morrel").string() +
                                     ": it belongs in the installation's includes folder\r\n";
    EXPECT_EQ(file_bytes(folder.path() / "prog.qer"), preprocessor);
    EXPECT_NE(r.output.find(relayed(preprocessor)), std::string::npos) << r.output;

    fs::copy_file(dist + "includes/morrel", inst / "includes/morrel");
    r = run_lodrel({source.string()}, (inst / "lodrel").string());
    const std::string compiler = "ERROR\r\nUnable to find the compiler " + (inst / "zent24").string() +
                                 ": it belongs beside lodrel in the installation\r\n";
    EXPECT_EQ(file_bytes(folder.path() / "prog.qer"), compiler);
    EXPECT_NE(r.output.find(relayed(compiler)), std::string::npos) << r.output;
}

TEST(LodrelProgramSize, AProgramTooLargeForFlashIsOneLineWithItsSize) {
    Temp_folder folder("lodrel_large");
    // Tables of 100 double words each, more than the 22016 words of the 24FJ64GA002's flash.
    std::string text = "    Device = 24FJ64GA002\r\n";
    std::string values;
    for (int i = 0; i < 100; ++i) values += (i == 0 ? "" : ", ") + std::to_string(100000 + i);
    const int tables = 130;
    for (int t = 0; t < tables; ++t)
        text += "    Dim T" + std::to_string(t) + " As Code = As Dword " + values + "\r\n";
    text += "    Dim X As Dword\r\nMain:\r\n";
    for (int t = 0; t < tables; ++t) text += "    X = X + CRead32 T" + std::to_string(t) + "[1]\r\n";
    text += "    Stop\r\n";
    write_file_bytes(folder.path() / "big.bas", text);
    const Process_result r = run_lodrel({(folder.path() / "big.bas").string()});
    const std::string report = file_bytes(folder.path() / "big.qer");
    const std::string head = "Assembler Errors\r\nProgram too large: ";
    ASSERT_EQ(report.rfind(head, 0), 0u) << report;
    const std::size_t words_end = report.find(' ', head.size());
    const long words = std::stol(report.substr(head.size(), words_end - head.size()));
    // A double word takes two words of program memory: the tables and a little code.
    EXPECT_GE(words, 2 * 100 * tables);
    EXPECT_LT(words, 2 * 100 * tables + 4000);
    // The same amount in the bytes (program addresses) the success report counts.
    const std::string bytes_head = " words (";
    ASSERT_EQ(report.compare(words_end, bytes_head.size(), bytes_head), 0) << report;
    const std::size_t bytes_start = words_end + bytes_head.size();
    const std::size_t bytes_end = report.find(' ', bytes_start);
    const long bytes = std::stol(report.substr(bytes_start, bytes_end - bytes_start));
    EXPECT_TRUE(bytes == 2 * words || bytes == 2 * words - 1) << report;
    EXPECT_EQ(report.substr(bytes_end),
              " bytes) of program memory used, 22016 words (44032 bytes) available\r\n"
              "Hex file not Created\r\n");
    EXPECT_NE(r.output.find(relayed(report)), std::string::npos) << r.output;
    // On standard error too, after the relay; the line that sums up the failure is none.
    EXPECT_NE(r.output.find("\nlodrel: error: Program too large: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("lodrel: error: Hex file"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(folder.path() / "big.hex"));
}

} // namespace
