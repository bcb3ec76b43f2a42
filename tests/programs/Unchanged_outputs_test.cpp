// The outputs of a few programs, byte for byte: the assembler file, the HEX file, the listing
// and the debug file the chain leaves beside the source, and the linker's map of the
// assembler file linked as the compiler links it. The expected files lie in outputs/ beside
// the programs; outputs/update.sh writes them anew for a change that means to change them.

#include "compiler/backend/Tool_runs.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";
const fs::path expected_folder = fs::path(ZENT_SOURCE_ROOT) / "tests/programs/outputs";

Process_result run(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& folder) {
    Process_options options;
    options.working_folder = folder.string();
    options.time_limit_ms = 120000;
    return run_process(program, arguments, options);
}

// Where two texts first differ, as "line N: expected ... got ...", for the failure message.
std::string first_difference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t line =
        static_cast<std::size_t>(std::count(
            expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
        1;
    const auto line_at = [at](const std::string& text) {
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
        return text.substr(from, std::min<std::size_t>(text.find('\n', from) - from, 120));
    };
    return "byte " + std::to_string(at) + ", line " + std::to_string(line) + ": expected \"" +
           line_at(expected) + "\", got \"" + line_at(actual) + "\" (sizes " +
           std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + ")";
}

// The device a program's "Device = <name>" line names, in capitals.
std::string device_of(const std::string& source) {
    const std::size_t at = source.find("Device = ");
    if (at == std::string::npos) return {};
    std::string device;
    for (std::size_t k = at + 9;
         k < source.size() && std::isalnum(static_cast<unsigned char>(source[k])); ++k)
        device += static_cast<char>(std::toupper(static_cast<unsigned char>(source[k])));
    return device;
}

void expect_same_bytes(const fs::path& expected, const fs::path& actual) {
    const std::string want = file_bytes(expected);
    const std::string got = file_bytes(actual);
    ASSERT_FALSE(want.empty()) << "no expected file " << expected;
    EXPECT_TRUE(want == got) << actual.filename() << " differs at " << first_difference(want, got);
}

class UnchangedOutputs : public testing::TestWithParam<std::string> {};

TEST_P(UnchangedOutputs, AreByteForByteTheExpectedFiles) {
    const std::string name = GetParam();
    Temp_folder folder("outputs");
    fs::copy_file(expected_folder / (name + ".bas"), folder.path() / (name + ".bas"));
    // Compiled under its plain file name, so no folder name enters the outputs.
    const Process_result compiled = run(dist + "lodrel", {name + ".bas"}, folder.path());
    ASSERT_TRUE(compiled.succeeded()) << compiled.output;
    for (const char* extension : {".asm", ".hex", ".lst", ".cof"})
        expect_same_bytes(expected_folder / (name + extension), folder.path() / (name + extension));

    const std::string device = device_of(file_bytes(expected_folder / (name + ".bas")));
    ASSERT_FALSE(device.empty()) << name << ".bas has no Device line";
    const std::string tools = dist + "bin/bin/bin/";
    fs::copy_file(folder.path() / (name + ".asm"), folder.path() / "a.s");
    fs::copy_file(dist + "gld/p" + device + ".gld", folder.path() / ("p" + device + ".gld"));
    const Process_result assembled =
        run(tools + "coff-as", assembler_arguments(device), folder.path());
    ASSERT_TRUE(assembled.succeeded()) << assembled.output;
    const Process_result linked =
        run(tools + "coff-ld", linker_arguments(device, "p" + device + ".gld"), folder.path());
    ASSERT_TRUE(linked.succeeded()) << linked.output;
    expect_same_bytes(expected_folder / (name + ".map"), folder.path() / "a.map");
}

INSTANTIATE_TEST_SUITE_P(Programs, UnchangedOutputs,
                         testing::Values("sample_24fj", "declarations_24hj", "blocks_33fj"));

} // namespace
