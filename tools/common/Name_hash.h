#pragma once
// The hashes of the tools' own tables: FNV-1a over the bytes for the name tables (symbols,
// string tables), and a word-at-a-time hash for the tables keyed by a text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace coff {

inline std::uint32_t name_hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The hash of the tools' tables keyed by a text (an instruction's text, a name): a few
// multiplications, eight bytes at a time, the last bytes read as one overlapping word.
struct Text_key_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        const auto mix = [](std::uint64_t h) {
            h *= 0xFF51AFD7ED558CCDull;
            return h ^ (h >> 32);
        };
        const auto load8 = [](const char* at) {
            std::uint64_t v;
            std::memcpy(&v, at, 8);
            return v;
        };
        const auto load4 = [](const char* at) {
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            return std::uint64_t{v};
        };
        const auto byte = [](const char* at) {
            return std::uint64_t{static_cast<unsigned char>(*at)};
        };
        const char* at = text.data();
        std::size_t left = text.size();
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ left;
        if (left >= 8) {
            for (; left > 8; at += 8, left -= 8) h = mix(h ^ load8(at));
            h = mix(h ^ load8(at + left - 8));
        } else if (left >= 4) {
            h = mix(h ^ (load4(at) | load4(at + left - 4) << 32));
        } else if (left > 0) {
            h = mix(h ^ (byte(at) | byte(at + left / 2) << 8 | byte(at + left - 1) << 16));
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

} // namespace coff
