#pragma once
// LOOKUP and LOOKUPL value tables in code memory.

#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"
#include "platform/Text_list.h"

#include <array>
#include <cstdint>
#include <string>

// Destination = LOOKUP index, [constant, ...]: the byte at the index, the destination left
// unchanged for an index at or beyond the count. From the statement compiler (flag 0) the old
// statement form is refused once the table is read.
void compile_lookup(std::uint8_t function_form, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
// Destination = LOOKUPL index, [value, ...]: constants, labels and variables, a variable read
// when the statement runs.
void compile_lookupl(std::uint8_t function_form, std::uint8_t signed_destination,
                     std::uint8_t destination_type, const std::string& destination_name,
                     std::int32_t destination_bit);

// The read sequences. The index kind is that of the index operand (a word or dword left in W0
// as WREG0); the destination kind is 0 byte, 1 word, 4 dword or 8 bit; the bound is the number
// of values. A dword index with a nonzero high word reads nothing.
// The index and the destination come with the signs their values hold.
void emit_lookup_read(const std::string& index, Type_code index_kind, bool index_signed,
                      std::uint8_t index_bit, std::int32_t bound, const std::string& table_label,
                      const std::string& destination, bool destination_signed,
                      std::uint8_t destination_bit, std::uint8_t destination_kind);
void emit_lookupl_read(const std::string& index, Type_code index_kind, bool index_signed,
                       std::uint8_t index_bit, std::int32_t bound, const std::string& table_label,
                       const std::string& destination, bool destination_signed,
                       std::uint8_t destination_bit, std::uint8_t destination_kind);

// A '-' or '~' next after blanks, the scan position left where it was: the resolver would drop
// it, so a signed item is read as an expression.
bool signed_item_next();

// A LOOKUPL or LOOKDOWNL entry as its table line: the first word (a constant, a label or a RAM
// address) and the kind word (0 the word itself, 1 the byte, 2 the word and 128 + the bit
// number the bit at the address).
struct Long_table_entry {
    std::string first;
    std::int32_t kind = 0;
};

// The entry of the resolved operand of a LOOKUPL or LOOKDOWNL list; false after a refusal
// (reported). The messages name the statement, floating_name in error 61 and item in error 21.
bool long_table_entry(const Value_record& operand, const std::string& statement,
                      const std::string& floating_name, const std::string& item,
                      Long_table_entry& entry);

// A LOOKUP or LOOKDOWN list value other than a quoted string: a constant expression or an
// integer constant, 0 to 255. The messages name the statement, and its L form for a larger
// value. False after a refusal (reported).
bool read_byte_table_constant(const std::string& statement, std::uint32_t& value);

// The destination kind of a table read or search (0 byte, 1 word, 4 dword, 8 bit) for the
// destination type; a WREG destination becomes W0. False for a type none stores into.
bool table_destination_kind(std::uint8_t destination_type, std::uint8_t& kind,
                            std::string& destination);

// An array element is filled from W0 after the statement: a miss must skip that store too.
// With the skip deferred, a read into WREG0 leaves its skip label to the caller, who writes
// it (close_lookup_skip) after its own store; true when there is one to write.
void defer_lookup_skip(bool defer);
// The end of a table read or search whose misses jump to the local label: written here, or,
// deferred into WREG0, left open for the caller.
void end_table_skip(const std::string& destination, const std::string& label);
// A statement takes the deferral for its own end (clearing it while its operands compile) and
// gives it back before that end.
bool take_lookup_skip_deferral();
void restore_lookup_skip_deferral(bool defer);
bool lookup_skip_open();
void close_lookup_skip();

using Lookup_core = void (*)(const std::string&, Type_code, bool, std::uint8_t, std::int32_t,
                             const std::string&, const std::string&, bool, std::uint8_t,
                             std::uint8_t);

// One entry point: the index kind and destination kind it takes, and the core it forwards to
// with that destination kind.
struct Lookup_entry_point {
    Type_code index_kind;
    std::uint8_t destination_kind;
    Lookup_core core;
};
extern const std::array<Lookup_entry_point, 20> lookup_entry_points;
extern const std::array<Lookup_entry_point, 20> lookupl_entry_points;

// The label and value lines of the code-memory tables of LOOKUP, LOOKUPL, LOOKDOWN and
// LOOKDOWNL, written by the library after the math-error handler. Emptied at every pass start.
extern TextList lookup_table_lines;

void reset_lookup_tables_state();
