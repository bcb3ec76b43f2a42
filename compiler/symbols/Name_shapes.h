#pragma once
// A quick test in front of a name table's hash lookup: under each first letter, a bit for each
// length (63 for any longer) of the names the table holds. A name whose bit is clear is none of
// them, which tells most names apart without hashing them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class Name_shapes {
  public:
    void add(std::string_view name) { rows_[row(name)] |= bit(name); }
    // False only for a name the table cannot hold; true says nothing until the lookup.
    bool may_hold(std::string_view name) const { return (rows_[row(name)] & bit(name)) != 0; }
    void clear() { rows_.fill(0); }

  private:
    static std::size_t row(std::string_view name) {
        return name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    }
    static std::uint64_t bit(std::string_view name) {
        return std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    }

    std::array<std::uint64_t, 256> rows_{};
};
