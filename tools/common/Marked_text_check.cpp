/*
 * Walks the lines of a marked text once, in order, and collects what breaks its rules as messages.
 * From each line it splits off the "[file,line]" prefix and tries the rest as a start or end
 * marker: a start marker pushes its file onto a stack, an end marker pops it, and other lines must
 * belong to the file on top. A missing prefix is reported and the walk goes on, while a nesting
 * fault ends it. An empty result means that nothing was found.
 */
#include "tools/common/Marked_text_check.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace coff {

namespace {

struct Prefix {
    long file = 0;
    long line = 0;
    std::string_view rest;
};

// The whole of text must be one number: "12" gives 12, while "", "12a", "-3" and a value too large
// for long give nothing.
std::optional<long> number(std::string_view text) {
    long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Prefix> read_prefix(std::string_view line) {
    if (line.empty() || line[0] != '[') return std::nullopt;
    const std::size_t comma = line.find(',');
    const std::size_t close = line.find(']');
    if (comma == std::string_view::npos || close == std::string_view::npos || comma > close)
        return std::nullopt;
    const auto file = number(line.substr(1, comma - 1));
    const auto at = number(line.substr(comma + 1, close - comma - 1));
    if (!file || !at || *file == 0) return std::nullopt;
    return Prefix{*file, *at, line.substr(close + 1)};
}

struct Marker {
    char kind = 0; // 'S' or 'E'
    long file = 0;
    std::string_view path;
};

// "_PP_FRF S <N>,<path>" or "_PP_FRF E <N>,<path>".
std::optional<Marker> read_marker(std::string_view rest) {
    constexpr std::string_view word = "_PP_FRF ";
    if (rest.substr(0, word.size()) != word || rest.size() < word.size() + 2) return std::nullopt;
    const char kind = rest[word.size()];
    if ((kind != 'S' && kind != 'E') || rest[word.size() + 1] != ' ') return std::nullopt;
    const std::string_view tail = rest.substr(word.size() + 2);
    const std::size_t comma = tail.find(',');
    // A marker whose comma or number is missing or unreadable still counts as a marker, with file
    // -1. No prefix can carry that number, so the caller refuses it instead of taking it for
    // source text.
    if (comma == std::string_view::npos) return Marker{kind, -1, {}};
    const auto file = number(tail.substr(0, comma));
    return Marker{kind, file ? *file : -1, tail.substr(comma + 1)};
}

struct Open_file {
    long number;
    std::string path;
};

} // namespace

std::vector<Preprocessor_message> check_marked_text(const std::vector<std::string>& lines) {
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return check_marked_text(std::span<const std::string_view>(views));
}

std::vector<Preprocessor_message> check_marked_text(std::span<const std::string_view> lines) {
    std::vector<Preprocessor_message> messages;
    // Once the files no longer pair up, what follows only repeats it: the first such fault
    // ends the check. Lines without their prefix are each reported.
    bool stopped = false;
    auto error = [&](long file, long line, std::string text) {
        messages.push_back({"error", file, line, std::move(text)});
    };
    auto fault = [&](long file, long line, std::string text) {
        error(file, line, std::move(text));
        stopped = true;
    };
    if (lines.empty()) {
        error(1, 0, "The marked program text is empty");
        return messages;
    }
    std::vector<Open_file> open;
    // Numbers stay in here after their block has closed, so a closed file's number cannot be
    // started again either.
    std::unordered_set<long> numbers_used;
    long last_file = 1;
    long last_line = 0;
    bool ended = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto prefix = read_prefix(lines[i]);
        if (!prefix) {
            error(last_file, last_line,
                  "Line " + std::to_string(i + 1) + " of the marked text has no file and line prefix");
            continue;
        }
        last_file = prefix->file;
        last_line = prefix->line;
        if (ended) {
            fault(prefix->file, prefix->line, "Text after the end marker of the main source");
            break;
        }
        const auto marker = read_marker(prefix->rest);
        if (i == 0 && (!marker || marker->kind != 'S' || marker->file != 1 || prefix->file != 1)) {
            error(prefix->file, prefix->line, "The marked text does not start with the main source's start marker");
            return messages;
        }
        if (marker && marker->file != prefix->file) {
            fault(prefix->file, prefix->line, "File marker for file " + std::to_string(marker->file) +
                                                  " stands on a line of file " +
                                                  std::to_string(prefix->file));
            break;
        }
        // A start marker may open a block inside another, so it skips the test against the top of
        // the stack that end markers and plain lines go through.
        if (marker && marker->kind == 'S') {
            if (!numbers_used.insert(marker->file).second) {
                fault(prefix->file, prefix->line,
                      "File number " + std::to_string(marker->file) + " starts a second time");
                break;
            }
            open.push_back({marker->file, std::string(marker->path)});
            continue;
        }
        // With files 1 and 2 open, a line of file 1 is a fault until file 2 has been closed.
        if (open.empty() || open.back().number != prefix->file) {
            fault(prefix->file, prefix->line,
                  open.empty() ? "Line outside every file block"
                               : "Line of file " + std::to_string(prefix->file) +
                                     " inside the block of file " + std::to_string(open.back().number));
            break;
        }
        if (marker && marker->kind == 'E') {
            if (marker->path != open.back().path) {
                fault(prefix->file, prefix->line,
                      "End marker of file " + std::to_string(marker->file) + " names another path");
                break;
            }
            open.pop_back();
            // The outermost block is closed; from here on a further line with a prefix is a fault.
            if (open.empty()) ended = true;
        }
    }
    // Files left open are reported from the innermost outwards. After a fault this is left out,
    // since the stack stands as it was when the walk broke off.
    if (!stopped && !ended && !open.empty()) {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            error(it->number, last_line, "File " + std::to_string(it->number) + " has no end marker");
    }
    return messages;
}

std::string message_line(const Preprocessor_message& message) {
    return message.kind + "," + std::to_string(message.file) + "," + std::to_string(message.line) +
           "," + message.text;
}

} // namespace coff
