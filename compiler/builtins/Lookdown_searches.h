#pragma once
// LOOKDOWN and LOOKDOWNL searches: the position of the first entry of a code-memory table that
// matches a value, as the whole source of an assignment.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <span>
#include <string>

// destination = LOOKDOWN value, [constant, ...]: the low byte of the value against a byte
// table. Called with in_expression 0 (a statement that begins with LOOKDOWN), it reads the
// list and refuses the statement form.
void compile_lookdown(std::uint8_t in_expression, std::uint8_t signed_destination,
                      std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit);
// destination = LOOKDOWNL value, [relation] [entry, ...]: 16-bit entries (constants, labels,
// variables read when the search runs) tested with the relation; the statement form refused.
void compile_lookdownl(std::uint8_t in_expression, std::uint8_t signed_destination,
                       std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit);

// The searches. The destination kind is 0 byte, 1 word, 4 dword or 8 bit; bound is the number
// of entries. A miss leaves the destination unchanged.
// destination_signed is the destination value's sign.
void emit_lookdown_search(const std::string& value, std::int32_t bound, const std::string& label,
                          const std::string& destination, bool destination_signed,
                          std::int32_t destination_bit, std::uint8_t destination_kind);
void emit_lookdownl_search(const std::string& value, std::int32_t value_bit, std::int32_t bound,
                           const std::string& label, std::uint8_t relation,
                           const std::string& destination, bool destination_signed,
                           std::int32_t destination_bit, std::uint8_t destination_kind);

// What a search entry point receives from its statement.
struct Lookdown_call {
    std::string value;
    std::int32_t value_bit = 0;
    std::int32_t bound = 0;
    std::string label;
    std::uint8_t relation = 0;
    std::string destination;
    bool destination_signed = false;
    std::int32_t destination_bit = 0;
};

// One entry point per (value kind, destination kind): it forwards to its search with its fixed
// destination kind, the destination bit only for a bit destination and the value bit only for
// a bit value.
struct Lookdown_entry {
    Type_code value_kind;
    std::uint8_t destination_kind;
    void (*enter)(const Lookdown_call& call);
};

std::span<const Lookdown_entry> lookdown_entries();
std::span<const Lookdown_entry> lookdownl_entries();

// The W3 mask that t__st tests for a LOOKDOWNL relation code (0 to 5).
std::uint8_t lookdownl_relation_mask(std::uint8_t relation);
