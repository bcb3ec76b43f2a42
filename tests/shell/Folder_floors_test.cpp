// The include graph between the folders of compiler/, read from the sources' lines
// `#include "compiler/<folder>/..."`, against docs/ARCHITECTURE.md: its floor list gives the
// order, and no folder may include one above it. A failure names the include, and the graph
// has no cycle (a failure names one).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path source_root(ZENT_SOURCE_ROOT);

using Edge = std::pair<std::string, std::string>; // from folder, to folder

// The words of a line "compiler/<word>/ ..." at its start, or "".
std::string leading_folder(const std::string& line, const std::string& prefix) {
    if (line.compare(0, prefix.size(), prefix) != 0) return {};
    const std::size_t end = line.find('/', prefix.size());
    if (end == std::string::npos) return {};
    return line.substr(prefix.size(), end - prefix.size());
}

struct Architecture {
    std::vector<std::string> floors; // from the ground up
};

// The floor list is the fenced block after the heading "## The compiler's floors".
Architecture read_architecture() {
    std::ifstream in(source_root / "docs/ARCHITECTURE.md");
    Architecture doc;
    std::string line;
    bool in_section = false, in_block = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) in_section = line == "## The compiler's floors";
        if (!in_section) continue;
        if (line.rfind("```", 0) == 0) {
            in_block = !in_block;
            continue;
        }
        if (!in_block) continue;
        const std::string floor = leading_folder(line, "compiler/");
        if (!floor.empty()) doc.floors.push_back(floor);
    }
    return doc;
}

struct Include_graph {
    std::map<Edge, std::string> edges; // to one file that includes so
    std::set<std::string> folders;
};

Include_graph read_include_graph() {
    Include_graph graph;
    const std::string include = "#include \"compiler/";
    for (const fs::directory_entry& folder : fs::directory_iterator(source_root / "compiler")) {
        if (!folder.is_directory()) continue;
        const std::string from = folder.path().filename().string();
        graph.folders.insert(from);
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path())) {
            if (!file.is_regular_file()) continue;
            std::ifstream in(file.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::string to = leading_folder(line, include);
                if (to.empty() || to == from) continue;
                graph.edges.try_emplace(
                    {from, to}, fs::relative(file.path(), source_root).generic_string());
            }
        }
    }
    return graph;
}

// One cycle of the graph as "a -> b -> ... -> a", or "" when there is none.
std::string find_cycle(const std::set<Edge>& edges) {
    std::map<std::string, std::vector<std::string>> next;
    for (const Edge& e : edges) next[e.first].push_back(e.second);
    std::map<std::string, int> state; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    auto visit = [&](auto&& self, const std::string& node) -> bool {
        state[node] = 1;
        path.push_back(node);
        for (const std::string& to : next[node]) {
            if (state[to] == 1) {
                auto at = std::find(path.begin(), path.end(), to);
                for (; at != path.end(); ++at) cycle += *at + " -> ";
                cycle += to;
                return true;
            }
            if (state[to] == 0 && self(self, to)) return true;
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, targets] : next)
        if (state[node] == 0 && visit(visit, node)) return cycle;
    return {};
}

TEST(FolderFloors, TheFloorListNamesEveryFolderOnce) {
    const Architecture doc = read_architecture();
    const Include_graph graph = read_include_graph();
    const std::set<std::string> listed(doc.floors.begin(), doc.floors.end());
    EXPECT_EQ(listed.size(), doc.floors.size()) << "a floor is listed twice";
    EXPECT_EQ(listed, graph.folders);
}

TEST(FolderFloors, NoFolderIncludesOneAboveIt) {
    const Architecture doc = read_architecture();
    const Include_graph graph = read_include_graph();
    const auto floor_of = [&](const std::string& folder) {
        return std::find(doc.floors.begin(), doc.floors.end(), folder) - doc.floors.begin();
    };
    for (const auto& [edge, file] : graph.edges)
        EXPECT_LT(floor_of(edge.second), floor_of(edge.first))
            << "upward include " << edge.first << " -> " << edge.second << " (" << file << ")";
}

TEST(FolderFloors, TheIncludeGraphHasNoCycle) {
    std::set<Edge> edges;
    for (const auto& [edge, file] : read_include_graph().edges) edges.insert(edge);
    EXPECT_EQ(find_cycle(edges), "");
}

TEST(FolderFloors, FindCycleNamesOne) {
    EXPECT_EQ(find_cycle({{"a", "b"}, {"b", "c"}}), "");
    EXPECT_EQ(find_cycle({{"a", "b"}, {"b", "c"}, {"c", "b"}}), "b -> c -> b");
}

} // namespace
