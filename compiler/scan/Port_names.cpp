/*
 * Splits a port register name into register kind, port letter and high-byte flag, and builds the
 * matching name of another kind from those parts. The tests and the conversions all go through
 * parse_port_name, so they accept exactly the same names. The conversions differ only in the
 * target kind and in whether a trailing high-byte "H" is kept.
 */
#include "compiler/scan/Port_names.h"

#include "compiler/scan/Diagnostics.h"

#include <optional>

namespace {

enum class Port_register { port, latch, tris };

struct Port_name {
    Port_register kind;
    char letter;
    bool high_byte;
};

constexpr std::string_view port_letters = "ABCDEFGHJK";

// Parses exactly the sixty names: a prefix, one port letter, an optional "H".
std::optional<Port_name> parse_port_name(std::string_view name) {
    Port_name parsed{};
    if (name.starts_with("PORT")) {
        parsed.kind = Port_register::port;
        name.remove_prefix(4);
    } else if (name.starts_with("LAT")) {
        parsed.kind = Port_register::latch;
        name.remove_prefix(3);
    } else if (name.starts_with("TRIS")) {
        parsed.kind = Port_register::tris;
        name.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    // The letter is taken before the suffix is looked at, so "PORTH" is port H without the
    // high-byte flag and "PORTHH" is port H with it.
    if (name.empty() || port_letters.find(name[0]) == std::string_view::npos) return std::nullopt;
    parsed.letter = name[0];
    name.remove_prefix(1);
    // Whatever follows the letter must be a single "H" or nothing; "LATAB" and "LATAHH" are
    // rejected.
    if (name == "H")
        parsed.high_byte = true;
    else if (!name.empty())
        return std::nullopt;
    return parsed;
}

const char* prefix_of(Port_register kind) {
    switch (kind) {
    case Port_register::port:
        return "PORT";
    case Port_register::latch:
        return "LAT";
    case Port_register::tris:
        return "TRIS";
    }
    return "PORT";
}

std::string map_port_name(std::string_view name, Port_register to, bool keep_high_byte) {
    const std::optional<Port_name> parsed = parse_port_name(name);
    if (!parsed) {
        report_error_text_pass3(error_code::text, "Unknown Port");
        // After reporting the error the caller still gets a well-formed name, "LATB" for instance
        // when a latch was asked for, so the result alone does not show the failure.
        return std::string(prefix_of(to)) + "B";
    }
    std::string out = std::string(prefix_of(to)) + parsed->letter;
    if (keep_high_byte && parsed->high_byte) out += 'H';
    return out;
}

} // namespace

bool is_port_or_latch_name(std::string_view name) {
    const std::optional<Port_name> parsed = parse_port_name(name);
    // The test of parsed comes first, since kind may only be read when the name was recognised.
    return parsed && parsed->kind != Port_register::tris;
}

bool is_port_register_name(std::string_view name) {
    return parse_port_name(name).has_value();
}

std::string to_latch_register_name(std::string_view name) {
    return map_port_name(name, Port_register::latch, true);
}
std::string to_port_register_name(std::string_view name) {
    return map_port_name(name, Port_register::port, true);
}
std::string to_tris_register_name(std::string_view name) {
    return map_port_name(name, Port_register::tris, true);
}
// The base forms drop the high-byte mark: "PORTAH" becomes "LATA" here, but "LATAH" through
// to_latch_register_name.
std::string to_latch_base_name(std::string_view name) {
    return map_port_name(name, Port_register::latch, false);
}
std::string to_port_base_name(std::string_view name) {
    return map_port_name(name, Port_register::port, false);
}
std::string to_tris_base_name(std::string_view name) {
    return map_port_name(name, Port_register::tris, false);
}
