#include "tools/common/Cof_maker.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"
#include "tools/common/Listing.h"
#include "tools/common/Text_file.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

namespace coff {

namespace {

// The decimal number at s[at...]; nullopt when no digit stands there.
std::optional<std::uint32_t> number_at(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    std::uint32_t value = 0;
    while (at < s.size() && is_digit(s[at]) && value < 100000000)
        value = value * 10 + static_cast<std::uint32_t>(s[at++] - '0');
    if (at == start) return std::nullopt;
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
    std::string file_name;
};

// "; rd_i000001_f001_000011_p000016,0 mkr$ in [prog.bas] goto main", in either letter case.
std::optional<Marker> read_marker(std::string_view source) {
    source = trim_view(source, is_blank_or_control);
    if (source.empty() || source[0] != ';') return std::nullopt;
    const std::string lowered = to_lower_ascii(source);
    const std::size_t mkr = lowered.find(" mkr$ in [");
    if (mkr == std::string::npos) return std::nullopt;
    const std::size_t id = lowered.find("rd_i");
    if (id == std::string::npos || id > mkr) return std::nullopt;
    std::size_t at = id + 4;
    if (!number_at(lowered, at) || lowered.compare(at, 2, "_f") != 0) return std::nullopt;
    at += 2;
    Marker m;
    const auto file = number_at(lowered, at);
    if (!file || at >= lowered.size() || lowered[at] != '_') return std::nullopt;
    ++at;
    const auto line = number_at(lowered, at);
    if (!line) return std::nullopt;
    m.file_number = *file;
    m.line = *line;
    const std::size_t name_at = mkr + 10;
    const std::size_t close = source.find(']', name_at);
    if (close != std::string_view::npos)
        m.file_name = std::string(source.substr(name_at, close - name_at));
    return m;
}

// The first word of a source text after any labels, lower-cased, and the text after it.
std::string statement_word(std::string_view source, std::string_view& rest) {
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
        return to_lower_ascii(source.substr(0, end));
    }
}

// The section a line switches to, if it is a section directive.
std::optional<std::string> section_switch(std::string_view source) {
    std::string_view rest;
    const std::string word = statement_word(source, rest);
    if (word == ".text" || word == ".data" || word == ".bss") return word;
    if (word != ".section") return std::nullopt;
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
std::optional<std::string> file_directive(std::string_view source) {
    std::string_view rest;
    if (statement_word(source, rest) != ".file") return std::nullopt;
    if (rest.size() >= 2 && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close != std::string_view::npos) return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest);
}

std::string hex_text(std::uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%06X", v);
    return buffer;
}

} // namespace

Line_table listing_line_table(const std::vector<std::string>& listing, const Object& image,
                              int listing_width) {
    const std::vector<std::string_view> lines(listing.begin(), listing.end());
    return listing_line_table(std::span<const std::string_view>(lines), image, listing_width);
}

Line_table listing_line_table(std::span<const std::string_view> listing, const Object& image,
                              int listing_width) {
    Line_table table;
    if (!image.image) {
        table.error = "the COFF file is not a linked image";
        return table;
    }
    std::unordered_map<std::string, const Section*> sections;
    for (const Section& s : image.sections) sections.emplace(to_lower_ascii(s.name), &s);

    // The information blocks in front of the listing's own lines.
    std::map<std::uint32_t, std::string> files;
    std::size_t first = 0;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string_view line = trim_view(listing[i], is_blank_or_control);
        if (line == "[FBLOCKSTART]") {
            for (++i;
                 i < listing.size() && trim_view(listing[i], is_blank_or_control) != "[FBLOCKEND]";
                 ++i) {
                std::uint32_t number = 0;
                std::string path;
                if (read_file_block_line(listing[i], number, path)) files.emplace(number, path);
            }
        } else if (line == "[HBLOCKEND]") {
            first = i + 1;
            break;
        } else if (read_listing_line(listing[i], listing_width).source_line) {
            break; // no information blocks (or past them): the listing's own lines start here
        }
    }

    std::string main_file;
    std::string section = ".text";
    std::optional<Marker> pending;
    for (std::size_t i = first; i < listing.size(); ++i) {
        const std::string_view text = listing[i];
        if (trim_view(text, is_blank_or_control) == listing_symbols_heading) break;
        const Listing_source_line l = read_listing_line(text, listing_width);
        if (!l.source_line) continue;
        if (!l.has_address) {
            if (const auto marker = read_marker(l.source)) {
                pending = marker;
                continue;
            }
            if (const auto name = section_switch(l.source)) {
                section = *name;
                continue;
            }
            if (main_file.empty())
                if (const auto path = file_directive(l.source)) main_file = *path;
            continue;
        }
        if (!l.code || !pending) continue;
        const auto found = sections.find(to_lower_ascii(section));
        if (found == sections.end()) {
            table.error = "listing line " + std::to_string(i + 1) + ": section " + section +
                          " is not in the linked image";
            return table;
        }
        const Section& s = *found->second;
        if (s.type != Section_type::code) continue;
        if (l.address >= s.size) {
            table.error = "listing line " + std::to_string(i + 1) + ": address " +
                          hex_text(l.address) + " lies outside section " + s.name +
                          " (the listing and the linked image do not belong together)";
            return table;
        }
        Line_record record;
        record.address = s.address + l.address;
        record.line = pending->line;
        const auto file = files.find(pending->file_number);
        if (file != files.end())
            record.file = file->second;
        else if (!main_file.empty() &&
                 (pending->file_name.empty() ||
                  to_lower_ascii(file_name_of(native_separators(main_file))) ==
                      to_lower_ascii(pending->file_name)))
            record.file = main_file;
        else
            record.file = pending->file_name;
        table.records.push_back(std::move(record));
        pending.reset();
    }
    // The code of a listing mostly comes in address order already.
    const auto by_address = [](const Line_record& a, const Line_record& b) {
        return a.address < b.address;
    };
    if (!std::is_sorted(table.records.begin(), table.records.end(), by_address))
        std::stable_sort(table.records.begin(), table.records.end(), by_address);
    return table;
}

bool add_line_table(const std::string& listing_path, std::string& error) {
    // The listing read whole and its lines seen in place: it runs to megabytes.
    File_bytes listing_text;
    if (!path_exists(listing_path) || !read_file_bytes(listing_path, listing_text)) {
        error = "cannot read the listing " + listing_path;
        return false;
    }
    const std::vector<std::string_view> listing = split_line_views(listing_text.text());
    const std::string cof_path = replace_extension(listing_path, ".cof");
    Object image;
    std::string problem;
    if (!read_object_file(cof_path, image, problem)) {
        error = cof_path + ": " + problem;
        return false;
    }
    Line_table table = listing_line_table(std::span<const std::string_view>(listing), image);
    if (!table.ok()) {
        error = listing_path + ": " + table.error;
        return false;
    }
    image.line_records = std::move(table.records);
    // Written beside it and renamed over it, so a failed write leaves the linker's image.
    const std::string temporary = cof_path + ".new";
    if (!write_object_file(temporary, image, problem)) {
        make_writable_and_delete(temporary);
        error = problem;
        return false;
    }
    if (std::rename(temporary.c_str(), cof_path.c_str()) != 0) {
        make_writable_and_delete(temporary);
        error = "cannot replace " + cof_path;
        return false;
    }
    return true;
}

} // namespace coff
