#include "tools/common/Cof_maker.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"
#include "platform/Whole_file.h"
#include "tools/common/Listing.h"
#include "tools/common/Text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace coff {

namespace {

// The decimal number at s[at...]; nullopt when no digit stands there.
std::optional<std::uint32_t> number_at(std::string_view s, std::size_t& at) {
    const char* const start = s.data() + at;
    const char* const end = s.data() + s.size();
    const char* p = start;
    std::uint32_t value = 0;
    for (; p < end && value < 100000000; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        value = value * 10 + digit;
    }
    if (p == start) return std::nullopt;
    at += static_cast<std::size_t>(p - start);
    return value;
}

// "F001 = /work/main.bas" (the file block's line, padded as the source markers pad the number).
bool read_file_block_line(std::string_view line, std::uint32_t& number, std::string& path) {
    line = trim_view(line, is_blank_or_control);
    if (line.empty() || (line[0] != 'F' && line[0] != 'f')) return false;
    std::size_t at = 1;
    const auto n = number_at(line, at);
    if (!n) return false;
    const std::size_t eq = line.find('=', at);
    if (eq == std::string_view::npos ||
        !trim_view(line.substr(at, eq - at), is_blank_or_control).empty())
        return false;
    number = *n;
    path = std::string(trim_view(line.substr(eq + 1), is_blank_or_control));
    return !path.empty();
}

struct Marker {
    std::uint32_t file_number = 0;
    std::uint32_t line = 0;
    std::string_view file_name; // in the listing's text, which outlives the table's making
};

// Whether the text at s[at...] reads as the lower-case word in any letter case.
bool holds_nocase(std::string_view s, std::size_t at, std::string_view word) {
    if (at + word.size() > s.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower_ascii(s[at + i]) != word[i]) return false;
    return true;
}

// Where the lower-case pattern first stands in s in any letter case, at or before last;
// npos if it does not. anchor: the place in the pattern of a character that letter case
// leaves alone, looked for first.
std::size_t find_nocase(std::string_view s, std::string_view pattern, std::size_t anchor,
                        std::size_t last = std::string_view::npos) {
    for (std::size_t at = s.find(pattern[anchor], anchor); at != std::string_view::npos;
         at = s.find(pattern[anchor], at + 1)) {
        const std::size_t start = at - anchor;
        if (start > last) return std::string_view::npos;
        if (holds_nocase(s, start, pattern)) return start;
    }
    return std::string_view::npos;
}

// "; rd_i000001_f001_000011_p000016,0 mkr$ in [prog.bas] goto main", in either letter case.
// The comment is read where it stands: letter case changes none of the digits and marks.
bool read_marker(std::string_view source, Marker& m) {
    source = trim_view(source, is_blank_or_control);
    if (source.empty() || source[0] != ';') return false;
    const std::size_t mkr = find_nocase(source, " mkr$ in [", 4);
    if (mkr == std::string_view::npos) return false;
    const std::size_t id = find_nocase(source, "rd_i", 2, mkr);
    if (id == std::string_view::npos) return false;
    std::size_t at = id + 4;
    if (!number_at(source, at) || !holds_nocase(source, at, "_f"))
        return false;
    at += 2;
    const auto file = number_at(source, at);
    if (!file || at >= source.size() || source[at] != '_') return false;
    ++at;
    const auto line = number_at(source, at);
    if (!line) return false;
    m.file_number = *file;
    m.line = *line;
    m.file_name = {};
    const std::size_t name_at = mkr + 10;
    const std::size_t close = source.find(']', name_at);
    if (close != std::string_view::npos) m.file_name = source.substr(name_at, close - name_at);
    return true;
}

// The first word of a source text after any labels, and the text after it.
std::string_view statement_word(std::string_view source, std::string_view& rest) {
    source = trim_view(source, is_blank_or_control);
    for (;;) {
        std::size_t end = 0;
        while (end < source.size() && !is_blank_or_control(source[end]) && source[end] != ':' &&
               source[end] != ';')
            ++end;
        if (end < source.size() && source[end] == ':' && end > 0) {
            source = trim_view(source.substr(end + 1), is_blank_or_control);
            continue;
        }
        rest = trim_view(source.substr(end), is_blank_or_control);
        return source.substr(0, end);
    }
}

bool word_is(std::string_view word, std::string_view lower_case) {
    return word.size() == lower_case.size() && holds_nocase(word, 0, lower_case);
}

// The section a line switches to, if it is a section directive (word and rest: its
// statement_word()).
std::optional<std::string> section_switch(std::string_view word, std::string_view rest) {
    for (std::string_view plain : {std::string_view(".text"), std::string_view(".data"),
                                   std::string_view(".bss")})
        if (word_is(word, plain)) return std::string(plain);
    if (!word_is(word, ".section")) return std::nullopt;
    std::size_t end = 0;
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        return std::string(rest.substr(1, close - 1));
    }
    while (end < rest.size() && rest[end] != ',' && !is_blank_or_control(rest[end])) ++end;
    if (end == 0) return std::nullopt;
    return std::string(rest.substr(0, end));
}

// The path of the `.file` line.
std::optional<std::string> file_directive(std::string_view word, std::string_view rest) {
    if (!word_is(word, ".file")) return std::nullopt;
    if (rest.size() >= 2 && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close != std::string_view::npos) return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest);
}

// Whether the line may be the symbol part's heading: its first character above the blank
// starts it. Most lines start with a number or a blank column.
bool may_be_heading(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_blank_or_control(text[at])) ++at;
    return at < text.size() && text[at] == listing_symbols_heading.front();
}

// The lines of a listing given as views, one at a time, as Line_cursor reads a text.
class View_cursor {
  public:
    explicit View_cursor(std::span<const std::string_view> lines) : lines_(lines) {}
    bool next(std::string_view& line) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }

  private:
    std::span<const std::string_view> lines_;
    std::size_t next_ = 0;
};

std::string hex_text(std::uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%06X", v);
    return buffer;
}

template <typename Cursor>
Line_table line_table_of(Cursor lines, const Object& image, int listing_width) {
    Line_table table;
    if (!image.image) {
        table.error = "the COFF file is not a linked image";
        return table;
    }
    std::unordered_map<std::string, const Section*> sections;
    for (const Section& s : image.sections) sections.emplace(to_lower_ascii(s.name), &s);

    // The information blocks in front of the listing's own lines.
    std::map<std::uint32_t, std::string> files;
    const Cursor start = lines;
    std::size_t index = 0; // of the next line
    bool blocks_ended = false;
    for (std::string_view text; lines.next(text);) {
        ++index;
        const std::string_view line = trim_view(text, is_blank_or_control);
        if (line == "[FBLOCKSTART]") {
            while (lines.next(text)) {
                ++index;
                if (trim_view(text, is_blank_or_control) == "[FBLOCKEND]") break;
                std::uint32_t number = 0;
                std::string path;
                if (read_file_block_line(text, number, path)) files.emplace(number, path);
            }
        } else if (line == "[HBLOCKEND]") {
            blocks_ended = true;
            break;
        } else if (read_listing_line(text, listing_width).source_line) {
            break; // no information blocks (or past them): the listing's own lines start here
        }
    }
    if (!blocks_ended) {
        lines = start;
        index = 0;
    }

    std::string main_file;
    std::string section = ".text";
    // The section's record in the image, looked up at its first code line.
    const Section* section_found = nullptr;
    bool section_known = false;
    Marker marker;
    bool pending = false;
    for (std::string_view text; lines.next(text);) {
        const std::size_t i = index++;
        if (may_be_heading(text) && trim_view(text, is_blank_or_control) == listing_symbols_heading)
            break;
        // With no marker pending only the lines without an address count: a code line that
        // follows the first one after a marker is passed over once its address shows.
        const Listing_source_line l = pending ? read_listing_line(text, listing_width)
                                              : read_unaddressed_listing_line(text, listing_width);
        if (!l.source_line) continue;
        if (!l.has_address) {
            if (read_marker(l.source, marker)) {
                pending = true;
                continue;
            }
            std::string_view rest;
            const std::string_view word = statement_word(l.source, rest);
            // The section and file directives all start with a dot; most lines are no
            // directive.
            if (word.empty() || word[0] != '.') continue;
            if (const auto name = section_switch(word, rest)) {
                section = *name;
                section_known = false;
                continue;
            }
            if (main_file.empty())
                if (const auto path = file_directive(word, rest)) main_file = *path;
            continue;
        }
        if (!l.code || !pending) continue;
        if (!section_known) {
            const auto found = sections.find(to_lower_ascii(section));
            section_found = found == sections.end() ? nullptr : found->second;
            section_known = true;
        }
        if (section_found == nullptr) {
            table.error = "listing line " + std::to_string(i + 1) + ": section " + section +
                          " is not in the linked image";
            return table;
        }
        const Section& s = *section_found;
        if (s.type != Section_type::code) continue;
        if (l.address >= s.size) {
            table.error = "listing line " + std::to_string(i + 1) + ": address " +
                          hex_text(l.address) + " lies outside section " + s.name +
                          " (the listing and the linked image do not belong together)";
            return table;
        }
        Line_record record;
        record.address = s.address + l.address;
        record.line = marker.line;
        const auto file = files.find(marker.file_number);
        if (file != files.end())
            record.file = file->second;
        else if (!main_file.empty() &&
                 (marker.file_name.empty() ||
                  to_lower_ascii(file_name_of(native_separators(main_file))) ==
                      to_lower_ascii(marker.file_name)))
            record.file = main_file;
        else
            record.file = marker.file_name;
        table.records.push_back(std::move(record));
        pending = false;
    }
    // The code of a listing mostly comes in address order already.
    const auto by_address = [](const Line_record& a, const Line_record& b) {
        return a.address < b.address;
    };
    if (!std::is_sorted(table.records.begin(), table.records.end(), by_address))
        std::stable_sort(table.records.begin(), table.records.end(), by_address);
    return table;
}

} // namespace

Line_table listing_line_table(std::span<const std::string_view> listing, const Object& image,
                              int listing_width) {
    return line_table_of(View_cursor(listing), image, listing_width);
}

Line_table listing_line_table(const std::vector<std::string>& listing, const Object& image,
                              int listing_width) {
    const std::vector<std::string_view> lines(listing.begin(), listing.end());
    return listing_line_table(std::span<const std::string_view>(lines), image, listing_width);
}

bool add_line_table(const std::string& listing_path, std::string& error) {
    // The listing read whole and its lines seen in place: it runs to megabytes.
    File_bytes listing_text;
    if (!path_exists(listing_path) || !read_file_bytes(listing_path, listing_text)) {
        error = "cannot read the listing " + listing_path;
        return false;
    }
    const std::string cof_path = replace_extension(listing_path, ".cof");
    Object image;
    std::string problem;
    if (!read_object_file(cof_path, image, problem)) {
        error = cof_path + ": " + problem;
        return false;
    }
    // The lines read in place, one at a time.
    Line_table table =
        line_table_of(Line_cursor(listing_text.text()), image, compiler_listing_width);
    if (!table.ok()) {
        error = listing_path + ": " + table.error;
        return false;
    }
    image.line_records = std::move(table.records);
    // Replaced whole, so that a reader never finds it half written and a failed write leaves
    // the linker's image.
    const std::vector<std::uint8_t> bytes = write_object_bytes(image);
    if (!write_whole(cof_path,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        error = "cannot replace " + cof_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace coff
