#include "tools/common/Hex_file.h"

#include "platform/Char_class.h"
#include "platform/Paths.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace coff {

namespace {

constexpr std::uint8_t data_record = 0x00;
constexpr std::uint8_t end_record = 0x01;
constexpr std::uint8_t linear_address_record = 0x04;
constexpr std::size_t max_record_data = 16;
constexpr std::uint64_t byte_address_limit = std::uint64_t{1} << 32;

// The two upper-case hex digits of each byte value.
constexpr std::array<std::array<char, 2>, 256> byte_digits = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) table[b] = {digits[b >> 4], digits[b & 0x0F]};
    return table;
}();

// The characters of a record of count data bytes, its line break not counted.
constexpr std::size_t record_size(std::size_t count) {
    return 1 + 2 * (4 + count + 1);
}

// Writes the record (":", count, address, type, data, checksum) at p, which has room for
// record_size(data.size()) characters; returns the end.
char* put_hex_record(char* p, std::uint8_t type, std::uint16_t address,
                     std::span<const std::uint8_t> data) {
    *p++ = ':';
    std::uint8_t sum = 0;
    const auto put = [&p, &sum](std::uint8_t b) {
        std::memcpy(p, byte_digits[b].data(), 2); // one load and one store of both digits
        p += 2;
        sum = static_cast<std::uint8_t>(sum + b);
    };
    put(static_cast<std::uint8_t>(data.size()));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address));
    put(type);
    for (std::uint8_t b : data) put(b);
    put(static_cast<std::uint8_t>(-sum));
    return p;
}

// Appends the record to out, its digits laid out in place.
void append_hex_record(std::string& out, std::uint8_t type, std::uint16_t address,
                       std::span<const std::uint8_t> data) {
    const std::size_t at = out.size();
    out.resize(at + record_size(data.size()));
    put_hex_record(out.data() + at, type, address, data);
}

// Gives each record of the blocks in turn to take(type, address, data): the blocks in address
// order, those that touch joined, an extended address record before each 64 KiB, the end record
// last.
template <typename Take> void for_each_hex_record(std::vector<Hex_block> blocks, Take take) {
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Hex_block& a, const Hex_block& b) { return a.address < b.address; });
    // Join blocks that touch, so that a record may run on across a section boundary.
    std::vector<Hex_block> runs;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Hex_block& block = blocks[i];
        if (block.bytes.empty()) continue;
        if (!runs.empty() &&
            std::uint64_t{runs.back().address} + runs.back().bytes.size() == block.address) {
            runs.back().bytes.insert(runs.back().bytes.end(), block.bytes.begin(),
                                     block.bytes.end());
        } else {
            // The blocks that will join it counted first, so that it grows once.
            std::uint64_t end = std::uint64_t{block.address} + block.bytes.size();
            std::size_t total = block.bytes.size();
            for (std::size_t k = i + 1; k < blocks.size(); ++k) {
                if (blocks[k].bytes.empty()) continue;
                if (blocks[k].address != end) break;
                end += blocks[k].bytes.size();
                total += blocks[k].bytes.size();
            }
            runs.push_back(std::move(block));
            runs.back().bytes.reserve(total);
        }
    }

    std::optional<std::uint32_t> upper;
    for (const Hex_block& run : runs) {
        std::size_t done = 0;
        while (done < run.bytes.size()) {
            const std::uint32_t at = run.address + static_cast<std::uint32_t>(done);
            if (upper != (at >> 16)) {
                upper = at >> 16;
                const std::uint8_t data[] = {static_cast<std::uint8_t>(*upper >> 8),
                                             static_cast<std::uint8_t>(*upper)};
                take(linear_address_record, 0, std::span<const std::uint8_t>(data));
            }
            // A record never crosses a 64 KiB boundary: its address has only 16 bits.
            const std::size_t to_boundary = 0x10000 - (at & 0xFFFF);
            const std::size_t count =
                std::min({max_record_data, run.bytes.size() - done, to_boundary});
            take(data_record, static_cast<std::uint16_t>(at & 0xFFFF),
                 std::span(run.bytes).subspan(done, count));
            done += count;
        }
    }
    take(end_record, 0, std::span<const std::uint8_t>());
}

// A section's bytes in the file, with its name for the messages.
struct Placed {
    std::string name;
    Hex_block block;
};

// Code data is already four octets a word; the phantom byte is written as 0 whatever it holds.
Hex_block code_block(const Section& s) {
    Hex_block block{2 * s.address, s.data};
    for (std::size_t i = 3; i < block.bytes.size(); i += 4) block.bytes[i] = 0;
    return block;
}

// psv and eedata images are byte streams, two bytes to the low 16 bits of each word; the upper
// byte and an odd size's last high byte are 0 (the linker's default fill).
Hex_block byte_stream_block(const Section& s) {
    Hex_block block{2 * s.address, {}};
    const std::size_t words = (s.data.size() + 1) / 2;
    block.bytes.assign(words * 4, 0);
    for (std::size_t i = 0; i < s.data.size(); ++i) block.bytes[(i / 2) * 4 + i % 2] = s.data[i];
    return block;
}

// Checks one section of program memory and makes its block; false with error set.
bool place_section(const Section& s, std::vector<Placed>& placed, std::string& error) {
    const bool code = s.type == Section_type::code;
    const std::uint64_t expected_data = code ? std::uint64_t{s.size} * 2 : s.size;
    if (s.data.size() != expected_data || (code && s.size % 2 != 0)) {
        error = "damaged image: the data of section " + s.name + " does not match its size";
        return false;
    }
    if (s.size == 0) return true;
    if (s.address % 2 != 0) {
        error = "damaged image: section " + s.name + " starts at an odd program address";
        return false;
    }
    const std::uint64_t end_units = std::uint64_t{s.address} + s.size + (s.size % 2);
    if (2 * end_units > byte_address_limit) {
        error = "damaged image: section " + s.name + " lies beyond the program memory";
        return false;
    }
    placed.push_back({s.name, code ? code_block(s) : byte_stream_block(s)});
    return true;
}

bool fail_line(std::size_t line, const std::string& text, std::string& error) {
    error = "line " + std::to_string(line) + ": " + text;
    return false;
}

// The record's bytes (count, address, type, data, checksum), or false when it is not hex.
bool record_bytes(std::string_view text, std::vector<std::uint8_t>& out) {
    if (text.empty() || text[0] != ':' || text.size() % 2 != 1) return false;
    out.clear();
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int high = hex_digit_value(text[i]);
        const int low = hex_digit_value(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

} // namespace

std::string hex_record(std::uint8_t type, std::uint16_t address,
                       std::span<const std::uint8_t> data) {
    std::string out;
    append_hex_record(out, type, address, data);
    return out;
}

std::vector<std::string> hex_lines(std::vector<Hex_block> blocks) {
    std::vector<std::string> lines;
    for_each_hex_record(std::move(blocks), [&lines](std::uint8_t type, std::uint16_t address,
                                                    std::span<const std::uint8_t> data) {
        lines.push_back(hex_record(type, address, data));
    });
    return lines;
}

bool image_hex_blocks(const Object& image, std::vector<Hex_block>& blocks, std::string& error) {
    std::vector<Placed> placed;
    for (const Section& s : image.sections) {
        if (!s.absolute) {
            error = "not a linked image: section " + s.name + " has no address";
            return false;
        }
        if (!s.relocations.empty()) {
            error = "not a linked image: section " + s.name + " still has relocations";
            return false;
        }
        if (s.type == Section_type::data || s.type == Section_type::bss) continue;
        if (!place_section(s, placed, error)) return false;
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.block.address < b.block.address;
    });
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const Hex_block& before = placed[i - 1].block;
        if (std::uint64_t{before.address} + before.bytes.size() > placed[i].block.address) {
            error = "damaged image: sections " + placed[i - 1].name + " and " + placed[i].name +
                    " overlap";
            return false;
        }
    }
    blocks.clear();
    for (Placed& p : placed) blocks.push_back(std::move(p.block));
    return true;
}

bool write_hex_file(const std::string& path, const Object& image, std::string& error) {
    std::vector<Hex_block> blocks;
    if (!image_hex_blocks(image, blocks, error)) {
        make_writable_and_delete(path);
        return false;
    }
    // The records written straight into the file's text, each ended by CR LF.
    std::size_t bytes = 0;
    for (const Hex_block& block : blocks) bytes += block.bytes.size();
    // The text laid out once at about its size, not cleared first, and filled through a
    // pointer; grown only when the extended address records overrun the estimate.
    std::size_t room = bytes / max_record_data * (record_size(max_record_data) + 2) + 256;
    auto text = std::make_unique_for_overwrite<char[]>(room);
    std::size_t used = 0;
    for_each_hex_record(std::move(blocks), [&](std::uint8_t type, std::uint16_t address,
                                               std::span<const std::uint8_t> data) {
        const std::size_t need = record_size(data.size()) + 2;
        if (room - used < need) {
            room = 2 * room + need;
            auto larger = std::make_unique_for_overwrite<char[]>(room);
            std::memcpy(larger.get(), text.get(), used);
            text = std::move(larger);
        }
        char* p = put_hex_record(text.get() + used, type, address, data);
        p[0] = '\r';
        p[1] = '\n';
        used += need;
    });
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.get(), static_cast<std::streamsize>(used));
    if (out) out.close();
    if (!out) {
        error = "cannot write " + path;
        make_writable_and_delete(path);
        return false;
    }
    return true;
}

bool read_hex_text(std::string_view text, Hex_bytes& bytes, std::string& error) {
    bytes.clear();
    std::uint32_t upper = 0;
    bool ended = false;
    std::size_t line_number = 0;
    std::vector<std::uint8_t> record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++line_number;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
        if (line.empty()) continue;
        if (ended) return fail_line(line_number, "record after the end record", error);
        if (!record_bytes(line, record) || record.size() < 5)
            return fail_line(line_number, "not a HEX record", error);
        if (record[0] + 5u != record.size())
            return fail_line(line_number, "record length does not match its count", error);
        std::uint8_t sum = 0;
        for (std::uint8_t b : record) sum = static_cast<std::uint8_t>(sum + b);
        if (sum != 0) return fail_line(line_number, "bad checksum", error);
        const std::uint32_t offset = record[1] * 256u + record[2];
        const std::span<const std::uint8_t> data(record.data() + 4, record[0]);
        switch (record[3]) {
        case data_record:
            for (std::size_t i = 0; i < data.size(); ++i) {
                const std::uint32_t at = (upper << 16) + offset + static_cast<std::uint32_t>(i);
                if (!bytes.emplace(at, data[i]).second) {
                    std::ostringstream message;
                    message << "byte address 0x" << std::hex << std::uppercase << at
                            << " given twice";
                    return fail_line(line_number, message.str(), error);
                }
            }
            break;
        case linear_address_record:
            if (data.size() != 2)
                return fail_line(line_number, "bad extended linear address record", error);
            upper = data[0] * 256u + data[1];
            break;
        case end_record:
            ended = true;
            break;
        default:
            return fail_line(line_number, "unsupported record type " + std::to_string(record[3]),
                             error);
        }
    }
    if (!ended) {
        error = "no end record";
        return false;
    }
    return true;
}

bool read_hex_file(const std::string& path, Hex_bytes& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!read_hex_text(text.str(), bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::optional<std::uint32_t> program_word(const Hex_bytes& bytes, std::uint32_t address) {
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto found = bytes.find(2 * address + i);
        if (found == bytes.end()) return std::nullopt;
        if (i < 3) word |= std::uint32_t{found->second} << (8 * i);
    }
    return word;
}

} // namespace coff
