#pragma once
// The hash of the tools' own name tables (symbols, string tables): FNV-1a over the bytes. The
// tables keyed by a text take the platform's TextHash.

#include <cstdint>
#include <string_view>

namespace coff {

inline std::uint32_t name_hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

} // namespace coff
