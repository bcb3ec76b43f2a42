#include "support/Glcd_text_reference.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace glcd_text {

namespace {

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

bool starts_with_word(const std::string& line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

std::uint8_t byte_of(const std::string& item, const std::string& path) {
    const std::string t = trimmed(item);
    char* end = nullptr;
    const unsigned long value = t.starts_with('$') ? std::strtoul(t.c_str() + 1, &end, 16)
                                                   : std::strtoul(t.c_str(), &end, 10);
    if (t.empty() || t == "$" || *end != '\0' || value > 255)
        throw std::runtime_error(path + ": not a byte in the font table: " + t);
    return static_cast<std::uint8_t>(value);
}

} // namespace

Font read_font(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::uint8_t> bytes;
    bool inside = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string code = trimmed(line.substr(0, line.find('\'')));
        if (code == "Font_Table:") {
            inside = true;
            continue;
        }
        if (code == "Font_Table_End:") break;
        if (!inside || code.empty()) continue;
        if (!starts_with_word(code, "CData"))
            throw std::runtime_error(path + ": not a CData line in the font table: " + code);
        code.erase(0, 5);
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = code.find(',', from);
            bytes.push_back(byte_of(code.substr(from, comma - from), path));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    Font font{};
    if (bytes.size() != font.size() * cell_width)
        throw std::runtime_error(path + ": the font table holds " + std::to_string(bytes.size()) +
                                 " bytes, not 1536");
    for (std::size_t i = 0; i < bytes.size(); ++i) font[i / cell_width][i % cell_width] = bytes[i];
    return font;
}

const Font& shipped_font() {
    static const Font font =
        read_font(std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/glcd_font.inc");
    return font;
}

void Text_screen::fill(std::uint8_t fill) {
    for (auto& page : ram_) page.fill(fill);
}

void Text_screen::load(const ks0108::Bitmap& bitmap) {
    for (int page = 0; page < pages; ++page)
        for (int x = 0; x < ks0108::width; ++x) {
            std::uint8_t b = 0;
            for (int row = 0; row < 8; ++row)
                if (bitmap.at(static_cast<std::size_t>(page * 8 + row))
                        .at(static_cast<std::size_t>(x)) == '#')
                    b = static_cast<std::uint8_t>(b | 1u << row);
            ram_[page][x] = b;
        }
}

void Text_screen::cls() {
    fill(0);
    x_ = 0;
    line_ = 0;
}

void Text_screen::cursor(std::uint16_t line, std::uint16_t column) {
    x_ = static_cast<int>(std::min<std::uint32_t>(std::uint32_t{column} * cell_width, 127));
    line_ = std::min<int>(line, pages - 1);
}

void Text_screen::set_attribute(Attribute bit, bool on) {
    flags_ = static_cast<std::uint16_t>(on ? flags_ | bit : flags_ & ~bit);
}

void Text_screen::print(std::uint8_t code) {
    if (x_ > ks0108::width - cell_width) {
        x_ = 0;
        line_ = line_ == pages - 1 ? 0 : line_ + 1;
    }
    for (const std::uint8_t column : (*font_)[code]) {
        std::uint8_t b = column;
        std::uint8_t& shown = ram_[line_][x_];
        if ((flags_ & inverse) != 0) b = static_cast<std::uint8_t>(~b);
        if ((flags_ & exclusive_or) != 0) b ^= shown;
        if ((flags_ & inclusive_or) != 0) b |= shown;
        shown = b;
        ++x_;
    }
}

void Text_screen::print(std::string_view text) {
    for (const char c : text) print(static_cast<std::uint8_t>(c));
}

ks0108::Bitmap Text_screen::bitmap() const {
    ks0108::Bitmap glass = ks0108::blank_bitmap();
    for (int y = 0; y < ks0108::height; ++y)
        for (int x = 0; x < ks0108::width; ++x)
            if ((ram_[y / 8][x] >> (y % 8) & 1) != 0)
                glass[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    return glass;
}

} // namespace glcd_text
