#pragma once
// A quick test in front of a name table's hash lookup: under each row a name falls in (by its
// first letter, or by its first and last letters), a bit for each length (the widest bit for
// any longer) of the names the table holds. A name whose bit is clear is none of them, which
// tells most names apart without hashing them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

template <typename Row, std::size_t Rows, typename Bits> class Shape_filter {
  public:
    void add(std::string_view name) { rows_[Row::of(name)] |= bit(name); }
    // False only for a name the table cannot hold; true says nothing until the lookup.
    bool may_hold(std::string_view name) const { return (rows_[Row::of(name)] & bit(name)) != 0; }
    void clear() { rows_.fill(0); }

  private:
    static Bits bit(std::string_view name) {
        constexpr std::size_t widest = std::numeric_limits<Bits>::digits - 1;
        return Bits{1} << std::min<std::size_t>(name.size(), widest);
    }

    std::array<Bits, Rows> rows_{};
};

struct First_letter_row {
    static std::size_t of(std::string_view name) {
        return name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    }
};

// The first letter by its low five bits, the last by its low six (digits apart from letters).
struct End_letters_row {
    static std::size_t of(std::string_view name) {
        if (name.empty()) return 0;
        return (static_cast<std::size_t>(name.front() & 31) << 6) |
               static_cast<std::size_t>(name.back() & 63);
    }
};

using Name_shapes = Shape_filter<First_letter_row, 256, std::uint64_t>;
using End_letter_shapes = Shape_filter<End_letters_row, 32 * 64, std::uint32_t>;
