#include "platform/Text_list.h"

#include "platform/Letter_case.h"
#include "platform/Paths.h"

#include <fstream>
#include <iterator>
#include <sstream>

void TextList::set_text(std::string_view text) {
    clear();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) emplace_back(text.substr(start));
}

bool TextList::load_from_file(const std::string& path) {
    clear();
    // A folder opens as an empty stream: it is no text to load.
    if (!is_regular_file_path(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    set_text(bytes.str());
    return true;
}

void TextList::split_line_breaks() {
    TextList split;
    split.reserve(size());
    TextList pieces;
    for (std::string& line : *this) {
        if (line.find_first_of("\r\n") == std::string::npos) {
            split.push_back(std::move(line));
            continue;
        }
        pieces.set_text(line);
        // An entry that is only a line break still stands for one (empty) line.
        if (pieces.empty()) pieces.emplace_back();
        for (std::string& piece : pieces) split.push_back(std::move(piece));
    }
    swap(split);
}

std::string TextList::text() const {
    std::string out;
    for (const std::string& line : *this) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool TextList::save_to_file(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string bytes = text();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool AsciiNoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return compare_ascii_nocase(a, b) < 0;
}

bool SortedNameList::add(const std::string& name) {
    return names_.insert(name).second;
}

bool SortedNameList::contains(const std::string& name) const {
    return names_.count(name) != 0;
}

const std::string* SortedNameList::find(const std::string& name) const {
    const auto it = names_.find(name);
    return it == names_.end() ? nullptr : &*it;
}
