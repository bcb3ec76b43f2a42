#pragma once
// Built-in functions and commands as the whole value source of a destination.

#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

// Compiles the built-in whose keyword is name, with its arguments, as the value source of the
// destination; true when the keyword is one it handles, false (nothing compiled) otherwise.
bool compile_function_source(const std::string& name, Type_code dest_type,
                             const std::string& dest_name, std::int32_t dest_bit);

// A name that a road into the built-ins serves: a built-in function inside an expression, or
// a built-in the switch compiles as a whole source.
bool is_builtin_function_name(const std::string& name);

// The same with the destination's signedness, which chooses signed conversions of the result;
// the name is still the next item at the scan position.
bool compile_function_assignment(const std::string& name, std::uint8_t dest_signed,
                                 Type_code dest_type, const std::string& dest_name,
                                 std::int32_t dest_bit);

// The argument lists of the handlers the switch calls, after which the row's columns pick
// what goes into the two leading bytes.
// (type, name, bit)
using Plain_source_handler = void (*)(std::uint8_t, const std::string&, std::int32_t);
// (mode, type, name, bit) for a row with a mode; (type, signed, name, bit) for one without.
using Pair_source_handler = void (*)(std::uint8_t, std::uint8_t, const std::string&, std::int32_t);
// (mode, signed, type, name, bit)
using Signed_source_handler = void (*)(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&,
                                       std::int32_t);
// (0, width, type, name, bit)
using Width_source_handler = void (*)(std::uint8_t, int, Type_code, const std::string&,
                                      std::int32_t);
// (0, width, signed, type, name, bit)
using Signed_width_source_handler = void (*)(std::uint8_t, int, std::uint8_t, Type_code,
                                             const std::string&, std::int32_t);
using Source_handler =
    std::variant<Plain_source_handler, Pair_source_handler, Signed_source_handler,
                 Width_source_handler, Signed_width_source_handler>;

// The keyword codes one row serves (one to three).
struct Source_codes {
    std::array<int, 3> values{};
    std::size_t count = 0;

    constexpr Source_codes(int a) : values{a, 0, 0}, count(1) {}
    constexpr Source_codes(int a, int b) : values{a, b, 0}, count(2) {}
    constexpr Source_codes(int a, int b, int c) : values{a, b, c}, count(3) {}
    constexpr bool contains(int code) const {
        for (std::size_t i = 0; i < count; ++i)
            if (values[i] == code) return true;
        return false;
    }
};

// One row of the switch: the codes, the handler, the mode it is called with (none: it takes
// no mode), whether it receives the destination's signed flag, and the width of a read.
struct Builtin_source_row {
    Source_codes codes;
    Source_handler handler;
    std::optional<std::uint8_t> mode;
    bool takes_signed = false;
    int width = 0;
};

// The rows are handed in at start (compiler/shell/State_creation names the handlers); the
// lookups below read them, and abort when they were never handed in.
void set_builtin_source_rows(std::span<const Builtin_source_row> rows);
// The rows in the order they are tried.
std::span<const Builtin_source_row> builtin_source_table();
// The first row that serves the keyword code, or nullptr.
const Builtin_source_row* find_builtin_source(int code);

// The row's handler called with the destination, the arguments laid out by the row's columns.
void call_builtin_source(const Builtin_source_row& row, std::uint8_t dest_signed,
                         Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit);

// compile_function_assignment over the given rows.
bool compile_function_from_table(std::span<const Builtin_source_row> table, const std::string& name,
                                 std::uint8_t dest_signed, Type_code dest_type,
                                 const std::string& dest_name, std::int32_t dest_bit);
