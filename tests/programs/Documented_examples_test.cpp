// The BASIC examples of the user documents, compiled by the built lodrel as a reader would:
// every fenced ```basic block of README.md and docs/*.md is a whole program. A block without a
// Device line is for the 33FJ128GP802. A block whose first line is
//     ' refused: <message>
// must fail to compile with that message in its report; every other block must compile to a
// HEX file. The examples of examples/ are each listed in docs/reference.md.

#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";
const fs::path root = ZENT_SOURCE_ROOT;

struct Block {
    std::string where; // "docs/reference.md:120", the line of the opening fence
    std::string text;  // the program as written
    std::string refusal; // the message a refused block names, empty for one that compiles
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The ```basic blocks of one document, in their order.
std::vector<Block> basic_blocks(const fs::path& document) {
    std::ifstream file(document);
    std::vector<Block> blocks;
    const std::string name = fs::relative(document, root).string();
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        const std::string text = trimmed(line);
        if (!inside) {
            if (text == "```basic") {
                inside = true;
                blocks.push_back({name + ":" + std::to_string(number), "", ""});
            }
            continue;
        }
        if (text == "```") {
            inside = false;
            continue;
        }
        Block& block = blocks.back();
        if (block.text.empty() && text.rfind("' refused: ", 0) == 0) block.refusal = text.substr(11);
        block.text += line + "\r\n";
    }
    EXPECT_FALSE(inside) << name << ": a ```basic block is not closed";
    return blocks;
}

bool has_device_line(const std::string& program) {
    std::istringstream lines(program);
    for (std::string line; std::getline(lines, line);)
        if (lower(trimmed(line)).rfind("device", 0) == 0 &&
            trimmed(line).find('=') != std::string::npos)
            return true;
    return false;
}

struct Outcome {
    int exit_status = -1;
    std::string report;
    bool has_hex = false;
};

Outcome compile(const fs::path& folder, int index, const Block& block) {
    const std::string name = "block" + std::to_string(index);
    const fs::path source = folder / (name + ".bas");
    std::string program = block.text;
    if (!has_device_line(program)) program = "Device = 33FJ128GP802\r\n" + program;
    std::ofstream(source, std::ios::binary) << program;
    Process_options options;
    options.time_limit_ms = 120000;
    const Process_result r = run_process(dist + "lodrel", {source.string()}, options);
    Outcome out;
    out.exit_status = r.started && !r.signalled && !r.timed_out ? r.exit_status : -1;
    out.report = file_bytes(folder / (name + ".qer"));
    out.has_hex = fs::exists(folder / (name + ".hex"));
    return out;
}

std::vector<fs::path> documents() {
    std::vector<fs::path> found = {root / "README.md"};
    std::vector<fs::path> docs;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    std::sort(docs.begin(), docs.end());
    found.insert(found.end(), docs.begin(), docs.end());
    return found;
}

TEST(DocumentedExamples, EveryBasicBlockCompilesOrGivesTheRefusalItNames) {
    std::vector<Block> blocks;
    for (const fs::path& document : documents()) {
        std::vector<Block> more = basic_blocks(document);
        blocks.insert(blocks.end(), more.begin(), more.end());
    }
    // The README's first program and the reference's examples at the least.
    ASSERT_GE(blocks.size(), 2u);

    Temp_folder folder("documented_examples");
    // Two compiles at a time: each is a chain of programs that mostly waits on its children.
    std::vector<Outcome> outcomes(blocks.size());
    std::vector<std::thread> workers;
    for (std::size_t lane = 0; lane < 2; ++lane)
        workers.emplace_back([&, lane] {
            for (std::size_t i = lane; i < blocks.size(); i += 2)
                outcomes[i] = compile(folder.path(), static_cast<int>(i), blocks[i]);
        });
    for (std::thread& worker : workers) worker.join();

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const Outcome& out = outcomes[i];
        if (block.refusal.empty()) {
            EXPECT_EQ(out.exit_status, 0) << block.where << "\n" << block.text << out.report;
            EXPECT_TRUE(out.has_hex) << block.where;
        } else {
            EXPECT_EQ(out.exit_status, 1) << block.where << " compiled, but should be refused\n"
                                          << block.text;
            EXPECT_NE(out.report.find(block.refusal), std::string::npos)
                << block.where << ": the report does not name \"" << block.refusal << "\"\n"
                << out.report;
        }
    }
}

TEST(DocumentedExamples, TheReferenceListsEveryExampleProgram) {
    const std::string reference = file_bytes(root / "docs" / "reference.md");
    ASSERT_FALSE(reference.empty());
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "examples"))
        if (entry.path().extension() == ".bas")
            EXPECT_NE(reference.find("examples/" + entry.path().filename().string()),
                      std::string::npos)
                << entry.path().filename() << " is not listed in docs/reference.md";
}

} // namespace
