/*
 * Compiles LOOKDOWN and LOOKDOWNL, which give the position of the first list entry that matches a
 * value. compile_lookdown and compile_lookdownl read the value, the relation if there is one, and
 * the bracketed list, then choose an entry point by value kind and destination kind. That entry
 * point calls the emitter, which writes a loop over a table in code memory, while the table's own
 * lines are queued in lookup_table_lines under the same label. The reading steps share the
 * scanner's globals (scan_pos, item_text, the current_symbol fields), so each must leave the scan
 * position where the next one starts.
 */
#include "compiler/statements/Lookdown_searches.h"

#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Parser.h"
#include "compiler/expr/Variable_counter.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Interpreter.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/scan/Source_markers.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Array_element_dispatch.h"
#include "compiler/statements/Builtin_sources.h"
#include "compiler/statements/Declare_settings.h"
#include "compiler/statements/Lookup_tables.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Procedure_management.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>
#include <vector>

namespace {

// Entries past this number are still counted but not stored, so the list is parsed to its end
// before close_list reports the length.
constexpr std::size_t max_entries = 1024;
const std::string procedure_marker = "_CPROC_";

// The value the search compares: its operand (a variable, a constant or the register a
// computed value went into), its kind and, for a bit, its bit number.
struct Search_value {
    std::string operand;
    Type_code kind = type_none;
    std::int32_t bit = 0;
    std::string written; // the value as the statement gives it, for the messages
};

// The statement's text from first up to the scan position, blanks at the ends dropped.
std::string text_from(std::int32_t first) {
    std::string text;
    for (std::int32_t i = first; i < scan_pos && i < line_length; ++i) text += upper_char_at(i);
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The texts of one statement's messages.
struct Statement_texts {
    const char* floating;       // the name error 61 gives
    const char* table_length;   // more than 1024 entries
    const char* statement_form; // the refused statement form
};

const Statement_texts lookdown_texts{
    "LookDown", "LookDown Table Length has exceeded the maximum of 1024 values",
    "Support for the BASIC Kesto syntax of LookDown is no longer supported"};
const Statement_texts lookdownl_texts{
    "LookDownL", "LookDownL Table Length has exceeded the maximum of 1024 values",
    "Support for the BASIC Kesto syntax of LookDownL is no longer supported"};

std::uint8_t symbol_bit() {
    // The value belongs to the operand resolved last, so it has to be read before another one is
    // resolved.
    return static_cast<std::uint8_t>(current_symbol_aux & 0xFF);
}

// A leading '-' or '~' on the value: the resolver would drop it, so the value is computed.
bool value_is_signed() {
    const std::int32_t start = scan_pos;
    const char c = skip_blanks();
    // skip_blanks moves the scan position; putting it back leaves the sign to be read with the
    // value.
    scan_pos = start;
    return c == '-' || c == '~';
}

// Reads the value up to the comma after it. An expression, a function result and an array
// element are computed into work_register: an expression gets expression_kind, a byte element
// is loaded as element_byte_kind. False after a refusal.
bool read_search_value(std::uint8_t in_expression, const std::string& work_register,
                       Type_code expression_kind, Type_code element_byte_kind,
                       const Statement_texts& texts, Search_value& value) {
    // The probes below move the scan position, so each new attempt at the value first goes back to
    // this point.
    const std::int32_t start = scan_pos;
    peek_dotted_item();
    // Quoted text is exempt: a literal that happens to spell a macro's name is still a literal.
    if (item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    scan_pos = start;
    const bool signed_value = value_is_signed();
    const std::int32_t prescan_count = prescan_expression();
    // A sign or a count above one means the value must be computed; a single plain operand goes on
    // to the cases below.
    if (prescan_count > 1 || signed_value) {
        scan_pos = start;
        compile_expression(type_word, work_register, 0);
        // A single signed operand is left in its expression temporary.
        if (prescan_count == 1 &&
            get_operand_address(current_value.name) != get_operand_address(work_register))
            move_word_to_word(current_value.name, work_register);
        // The expression is computed as a word but labelled with the caller's kind: LOOKDOWN
        // passes type_byte, LOOKDOWNL type_word.
        value = {work_register, expression_kind, 0, text_from(start)};
        return expect_comma();
    }
    scan_pos = start;
    peek_dotted_item();
    // The call is tried only for a function keyword. When it returns false, the scan starts over
    // and the item is read as an ordinary operand.
    if (item_is_quoted == 0 && is_function_keyword(item_text) &&
        compile_function_source(item_text, type_word, work_register, 0)) {
        value = {work_register, type_word, 0, text_from(start)};
        return expect_comma();
    }
    scan_pos = start;
    peek_dotted_item();
    // The search resolves the operand again: a name goes to it as written, a procedure's
    // result by the name the call left.
    std::string operand;
    if (item_is_quoted == 0 && item_text == procedure_marker) {
        if (!compile_procedure_operand(in_expression)) return false;
        operand = current_symbol_text;
    } else {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        operand = item_text;
        resolve_operand(1, operand);
    }
    // Array elements are copied into work_register, which then stands as the operand. Strings and
    // floats are refused here; other kinds pass through, and enter_search turns away those without
    // a table row.
    switch (current_symbol_type) {
    case type_string:
        report_error_text_pass3(error_code::unsupported_type, text_from(start));
        return false;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    case type_float_constant:
    case type_float:
    case type_double:
        report_error_text_pass3(error_code::float_unsupported, texts.floating);
        return false;
    case type_byte_array:
        // LOOKDOWN asks for a byte here, LOOKDOWNL for a word, to suit its 16-bit comparison.
        load_byte_array_element(element_byte_kind, work_register, 0);
        value = {work_register, element_byte_kind, 0, ""};
        break;
    case type_word_array:
        load_word_array_element(type_word, work_register, 0);
        value = {work_register, type_word, 0, ""};
        break;
    default:
        value = {operand, current_symbol_type, symbol_bit(), ""};
        break;
    }
    value.written = text_from(start);
    return expect_comma();
}

// The destination's search kind and operand; false for a type no search stores into.
bool search_destination(std::uint8_t destination_type, const std::string& destination_name,
                        std::uint8_t& kind, std::string& operand) {
    operand = destination_name;
    // The kinds are 0 for a byte, 1 for a word, 4 for a dword and 8 for a bit. The entry tables
    // and store_position use the same numbers, so a new kind has to be added in all three places.
    switch (destination_type) {
    case type_byte:
    case type_byte_array:
        kind = 0;
        return true;
    case type_word:
    case type_word_array:
        kind = 1;
        return true;
    case type_dword:
        kind = 4;
        return true;
    case type_bit:
        kind = 8;
        return true;
    case type_wreg:
        kind = 0;
        // The result is a byte in WREG0, whatever name the caller passed.
        operand = "WREG0";
        return true;
    default:
        return false;
    }
}

// After the list: the closing bracket, the length and the statement form. False when the
// statement ends here.
bool close_list(char last, std::size_t count, bool ok, std::uint8_t in_expression,
                const Statement_texts& texts) {
    // A failed list ends the statement before the checks below can add further messages.
    if (!ok) return false;
    if (!check_close_bracket(last)) return false;
    // Steps over the closing bracket, so that check_statement_end starts behind it.
    ++scan_pos;
    // Tests the count and not the stored size: a list of 1025 values stores 1024 of them but still
    // counts 1025.
    if (count > max_entries) {
        report_error_text_pass3(error_code::text, texts.table_length);
        return false;
    }
    if (in_expression == 0) {
        report_error_text_pass3(error_code::text, texts.statement_form);
        return false;
    }
    return true;
}

// The separator after an entry; false on an error. last takes the character that ends the
// entry, the closing bracket or the line end finishing the list.
bool next_entry(char& last, bool& more) {
    last = skip_blanks();
    if (!expect_comma_or_close_bracket()) return false;
    // A comma as the last character of the line also ends the loop, with last still ',' for
    // check_close_bracket to judge.
    more = last == ',' && scan_pos < line_length;
    return true;
}

// LOOKDOWN's byte values, as LOOKUP reads its list.
bool read_lookdown_values(std::vector<std::int32_t>& values, std::size_t& count, char& last) {
    item_count = 0;
    count = 0;
    last = skip_blanks();
    // An empty list and a line that ends here both skip the loop with a count of 0; last tells
    // close_list which of the two it was.
    bool more = last != ']' && last != 0;
    while (more) {
        const std::int32_t start = scan_pos;
        peek_dotted_item();
        const bool quoted = item_is_quoted != 0;
        scan_pos = start;
        std::vector<std::int32_t> items;
        if (quoted) {
            read_item();
            // Each character is an entry of its own. One above 127 turns negative, which still
            // gives the same byte in the table: 0xE9 is written as -23.
            for (const char c : item_text) items.push_back(static_cast<std::int8_t>(c));
        } else {
            std::uint32_t v = 0;
            if (prescan_expression() >= 1) {
                scan_pos = start;
                // With both flags zero the expression is not constant, and a table laid down at
                // compile time cannot hold it.
                if (constant_int_expression == 0 && constant_float_expression == 0) {
                    report_error_text_pass3(error_code::text,
                                            "Only Constant expressions allowed in LookDown table");
                    return false;
                }
                v = eval_int_constant_expression();
                // Steps back so that next_entry finds the separator itself at the scan position.
                --scan_pos;
            } else {
                scan_pos = start;
                read_item();
                if (item_text.empty()) {
                    report_error_pass3(error_code::item_missing);
                    return false;
                }
                resolve_operand(1, item_text);
                if (current_symbol_type != type_int_constant) {
                    report_error_text_pass3(
                        error_code::text, "Only Constant integer values allowed in LookDown table");
                    return false;
                }
                v = parse_integer_literal(current_symbol_text);
            }
            // The comparison is unsigned, so a constant that came out as -1 is 4294967295 here and
            // is refused as well.
            if (v > 255) {
                report_error_text_pass3(
                    error_code::text,
                    "Constant value too large for LookDown command. Use LookDownL instead");
                return false;
            }
            items.push_back(static_cast<std::int32_t>(v));
        }
        for (const std::int32_t v : items) {
            if (count < max_entries) values.push_back(v);
            ++count;
        }
        if (!next_entry(last, more)) return false;
    }
    return true;
}

// A LOOKDOWNL table entry: its first word and its kind word.
struct Table_entry {
    // For kind 0 this is the value itself, a number or a label; for the other kinds it is a RAM
    // address in decimal.
    std::string first;
    // 0 takes first as it stands, 1 reads a byte at that address, 2 reads a word, and 128 + n
    // reads bit n.
    std::int32_t kind = 0;
};

// The entry the resolved operand gives; false after a refusal.
bool variable_entry(Table_entry& entry) {
    const std::string text = current_symbol_text;
    const std::string address = std::to_string(get_operand_address(text));
    switch (current_symbol_type) {
    case type_int_constant:
        // The table holds first in one 16-bit word, so 65535 is the largest constant that fits.
        if (parse_integer_literal(text) > 65535) {
            report_error_text_pass3(error_code::text, "Value out of range for LookDownL");
            return false;
        }
        entry = {std::to_string(parse_integer_literal(text)), 0};
        return true;
    case type_label:
        // The name itself becomes the table word, and the assembler puts the address in its place.
        entry = {text, 0};
        return true;
    case type_byte:
        // Kind 1: the byte at the address alone, so its RAM neighbour stays out.
        entry = {address, 1};
        return true;
    case type_dword:
        report_warning_pass3(
            warning_code::text,
            "Only 8 or 16-bit variables supported in LookDownL. The extra bytes will be ignored");
        entry = {address, 2};
        return true;
    case type_word:
        entry = {address, 2};
        return true;
    case type_bit:
        // Bit 3 gives kind 131; the added 128 keeps bits apart from kinds 0, 1 and 2.
        entry = {address, 128 + symbol_bit()};
        return true;
    case type_float:
    case type_double:
        report_error_text_pass3(error_code::float_unsupported, "LookDownL");
        return false;
    default:
        // An element, a 64-bit integer or a float constant has no table line.
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
}

// Unlike LOOKDOWN's list, this one may name variables. The emitted loop reads them at run time, so
// an entry carries an address and a kind instead of a finished value.
bool read_lookdownl_entries(std::vector<Table_entry>& entries, std::size_t& count, char& last) {
    item_count = 0;
    count = 0;
    last = skip_blanks();
    bool more = last != ']' && last != 0;
    while (more) {
        const std::int32_t start = scan_pos;
        std::vector<Table_entry> items;
        // A signed item is evaluated as an expression: a signed variable gets the message.
        const bool signed_item = value_is_signed();
        // A single unsigned item is not treated as an expression but goes to the resolver, which
        // is how variables and labels get into the table.
        const bool expression = prescan_expression() > 1 || signed_item;
        scan_pos = start;
        if (expression) {
            if (constant_int_expression == 0 && constant_float_expression == 0) {
                report_error_text_pass3(error_code::text,
                                        "Only Constant expressions allowed in LookDownL table");
                return false;
            }
            items.push_back({std::to_string(eval_int_constant_expression()), 0});
            // Back onto the separator, as in read_lookdown_values.
            --scan_pos;
        } else {
            scan_pos = start;
            read_dotted_item();
            if (item_text.empty() && item_is_quoted == 0) {
                report_error_pass3(error_code::item_missing);
                return false;
            }
            resolve_operand(1, item_text);
            if (current_symbol_type == type_string) {
                report_error_text_pass3(error_code::unsupported_type, item_text);
                return false;
            }
            // Literal text is spread out into one constant entry per character: "AB" becomes 65
            // and 66, both of kind 0. A string variable was refused just above.
            if (current_symbol_type == type_quoted_string) {
                for (const char c : item_text)
                    items.push_back({std::to_string(static_cast<std::int8_t>(c)), 0});
            } else {
                Table_entry entry;
                if (!variable_entry(entry)) return false;
                items.push_back(entry);
            }
        }
        for (const Table_entry& entry : items) {
            if (count < max_entries) entries.push_back(entry);
            ++count;
        }
        if (!next_entry(last, more)) return false;
    }
    return true;
}

// The relation before the list; false (reported) for an unknown one.
bool read_relation(std::uint8_t& relation) {
    relation = 0;
    const char first = skip_blanks();
    // Without a relation the search is for equality, code 0. The bracket stays unread because
    // expect_open_bracket comes next.
    if (first == '[') return true;
    // skip_blanks leaves the scan position on the character it returns, so the second one is at
    // the next index, or missing at the line end.
    const char second = scan_pos + 1 < line_length ? upper_char_at(scan_pos + 1) : '\0';
    ++scan_pos;
    struct Pair {
        char first, second;
        std::uint8_t code;
    };
    static constexpr std::array<Pair, 6> pairs{
        {{'!', '=', 1}, {'<', '>', 1}, {'>', '=', 5}, {'=', '>', 5}, {'<', '=', 4}, {'=', '<', 4}}};
    // Pairs are tried before single characters; otherwise "<=" would be taken as '<' and its '='
    // left in front of the bracket. Both spellings of a pair, such as ">=" and "=>", share one
    // code.
    for (const Pair& pair : pairs) {
        if (pair.first == first && pair.second == second) {
            ++scan_pos;
            relation = pair.code;
            return true;
        }
    }
    switch (first) {
    case '<':
        relation = 3;
        return true;
    case '>':
        relation = 2;
        return true;
    case '=':
        relation = 0;
        return true;
    default:
        report_error_text_pass3(error_code::text, "Unknown comparison operator in LookDownL");
        return false;
    }
}

std::string next_table_label() {
    // The counter moves on with each call, so a statement refused later leaves a gap in the
    // numbers but no label is given out twice.
    return "lkd__tbl" + std::to_string(table_label_counter++);
}

// Enters the search through the entry point of (value kind, destination kind); a value kind
// without one is refused naming the value.
bool enter_search(std::span<const Lookdown_entry> entries, const Search_value& value,
                  std::uint8_t destination_kind, const Lookdown_call& call) {
    for (const Lookdown_entry& entry : entries) {
        // Both kinds must match exactly; there is no fallback to a wider one.
        if (entry.value_kind == value.kind && entry.destination_kind == destination_kind) {
            entry.enter(call);
            return true;
        }
    }
    return false;
}

// An entry point receives nothing but the Lookdown_call, so the destination kind is built in as a
// template argument. The value's kind is not needed here because emit_lookdown_search resolves the
// operand again.
template <std::uint8_t Destination> void enter_lookdown(const Lookdown_call& call) {
    emit_lookdown_search(call.value, call.bound, call.label, call.destination,
                         Destination == 8 ? call.destination_bit : 0, Destination);
}

// The value kind only decides whether a bit number is passed on; the emitter finds the type by
// resolving the operand again.
template <Type_code Value, std::uint8_t Destination>
void enter_lookdownl(const Lookdown_call& call) {
    emit_lookdownl_search(call.value, Value == type_bit ? call.value_bit : 0, call.bound,
                          call.label, call.relation, call.destination,
                          Destination == 8 ? call.destination_bit : 0, Destination);
}

template <Type_code Value> constexpr std::array<Lookdown_entry, 4> lookdown_row() {
    return {{{Value, 0, enter_lookdown<0>},
             {Value, 8, enter_lookdown<8>},
             {Value, 1, enter_lookdown<1>},
             {Value, 4, enter_lookdown<4>}}};
}

template <Type_code Value> constexpr std::array<Lookdown_entry, 4> lookdownl_row() {
    return {{{Value, 0, enter_lookdownl<Value, 0>},
             {Value, 8, enter_lookdownl<Value, 8>},
             {Value, 1, enter_lookdownl<Value, 1>},
             {Value, 4, enter_lookdownl<Value, 4>}}};
}

template <std::size_t N>
constexpr auto join(const std::array<std::array<Lookdown_entry, 4>, N>& rows) {
    // Row i, column j lands at 4 * i + j: a type_byte value with a word destination is row 1,
    // column 2, and so element 6.
    std::array<Lookdown_entry, 4 * N> all{};
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < 4; ++j) all[4 * i + j] = rows[i][j];
    return all;
}

// There is no row for type_bit, so LOOKDOWN refuses a bit value that LOOKDOWNL accepts.
constexpr auto lookdown_table =
    join<4>({lookdown_row<type_int_constant>(), lookdown_row<type_byte>(),
             lookdown_row<type_word>(), lookdown_row<type_dword>()});
constexpr auto lookdownl_table =
    join<5>({lookdownl_row<type_int_constant>(), lookdownl_row<type_byte>(),
             lookdownl_row<type_word>(), lookdownl_row<type_dword>(), lookdownl_row<type_bit>()});

std::string three_values(const std::vector<std::int32_t>& values, std::size_t first) {
    std::string line = ".byte ";
    // Stops after three values or at the end of the list. Since the caller advances by three,
    // seven values give lines of 3, 3 and 1.
    for (std::size_t i = first; i < values.size() && i < first + 3; ++i) {
        if (i != first) line += ",";
        line += std::to_string(values[i]);
    }
    return line;
}

// A store of the position in source into the destination by its kind.
void store_position(const std::string& source, const std::string& destination,
                    std::int32_t destination_bit, std::uint8_t destination_kind) {
    // The position is held in a 16-bit register. A byte destination takes only its low byte, so
    // position 300 is stored as 44.
    switch (destination_kind) {
    case 0:
        move_byte_to_byte(source, destination);
        break;
    case 1:
        move_word_to_word(source, destination);
        break;
    case 4:
        move_word_to_dword(source, destination);
        break;
    case 8:
        move_byte_to_bit(source, destination, static_cast<std::uint8_t>(destination_bit));
        break;
    default:
        break;
    }
}

} // namespace

std::span<const Lookdown_entry> lookdown_entries() {
    // The span views a constant with static storage, so callers may keep it.
    return lookdown_table;
}

std::span<const Lookdown_entry> lookdownl_entries() {
    return lookdownl_table;
}

// Turns a relation code into a set of accepted outcomes: 1 for less, 2 for equal, 4 for greater.
// The codes 0 to 5 stand for =, <>, >, <, <= and >=, so "<=" (code 4) gives 1 + 2 = 3 and "<>"
// (code 1) gives 1 + 4 = 5. A code outside the table gives 0, which accepts no outcome.
std::uint8_t lookdownl_relation_mask(std::uint8_t relation) {
    static constexpr std::array<std::uint8_t, 6> masks{2, 5, 4, 1, 3, 6};
    return relation < masks.size() ? masks[relation] : 0;
}

// Parses the whole statement before the search is emitted; only the code that computes the value
// comes out earlier. A failed step skips the rest, and control still reaches the last line, where
// the caller's symbol type is put back.
void compile_lookdown(std::uint8_t in_expression, std::uint8_t destination_type,
                      const std::string& destination_name, std::int32_t destination_bit) {
    // Only this statement's own search defers its end: not one its value may hold.
    const bool defer = take_lookup_skip_deferral();
    const Type_code saved_type = current_symbol_type;
    // The parameter is a reference, so a copy protects the name if it refers to one of the
    // scanner's strings, which parsing overwrites.
    const std::string destination = destination_name;
    // Has to come before read_search_value, which may already emit code for a computed value.
    emit_source_marker();
    const std::string label = next_table_label();
    Search_value value;
    std::vector<std::int32_t> values;
    std::size_t count = 0;
    char last = 0;
    // A computed value waits in W4, because the search loop uses W0, W1 and W2 itself.
    if (read_search_value(in_expression, "WREG4", type_byte, type_byte, lookdown_texts, value) &&
        expect_open_bracket()) {
        const bool ok = read_lookdown_values(values, count, last);
        if (close_list(last, count, ok, in_expression, lookdown_texts)) {
            std::uint8_t kind = 0;
            std::string operand;
            if (!search_destination(destination_type, destination, kind, operand)) {
                report_error_text_pass3(error_code::unsupported_type, value.written);
            } else {
                // The stored size is the true length here, since close_list has refused longer
                // lists. The value bit and the relation are 0 because enter_lookdown reads
                // neither.
                const Lookdown_call call{
                    value.operand,  0, static_cast<std::int32_t>(values.size()), label, 0, operand,
                    destination_bit};
                // The deferral is handed back only around this search and cleared afterwards, so
                // it cannot carry over to a later statement even when no entry point was found.
                restore_lookup_skip_deferral(defer);
                const bool searched = enter_search(lookdown_entries(), value, kind, call);
                restore_lookup_skip_deferral(false);
                if (!searched) {
                    report_error_text_pass3(error_code::unsupported_type, value.written);
                } else {
                    // The table is queued only once the search has been emitted, so a refused
                    // statement leaves no lines behind.
                    lookup_table_lines.push_back(label + ":");
                    for (std::size_t i = 0; i < values.size(); i += 3)
                        lookup_table_lines.push_back(three_values(values, i));
                    check_statement_end();
                }
            }
        }
    }
    current_symbol_type = saved_type;
}

// Follows the same course as compile_lookdown, with a relation between the value's comma and the
// bracket, and with table entries of two words.
void compile_lookdownl(std::uint8_t in_expression, std::uint8_t destination_type,
                       const std::string& destination_name, std::int32_t destination_bit) {
    // Only this statement's own search defers its end: not one its value may hold.
    const bool defer = take_lookup_skip_deferral();
    const Type_code saved_type = current_symbol_type;
    const std::string destination = destination_name;
    emit_source_marker();
    const std::string label = next_table_label();
    Search_value value;
    std::vector<Table_entry> entries;
    std::size_t count = 0;
    char last = 0;
    std::uint8_t relation = 0;
    // A computed value goes straight into W2, where emit_lookdownl_search wants it, and so needs
    // no further move.
    if (read_search_value(in_expression, "WREG2", type_word, type_word, lookdownl_texts, value) &&
        read_relation(relation) && expect_open_bracket()) {
        const bool ok = read_lookdownl_entries(entries, count, last);
        if (close_list(last, count, ok, in_expression, lookdownl_texts)) {
            std::uint8_t kind = 0;
            std::string operand;
            if (!search_destination(destination_type, destination, kind, operand)) {
                report_error_text_pass3(error_code::unsupported_type, value.written);
            } else {
                const Lookdown_call call{
                    value.operand,  value.bit, static_cast<std::int32_t>(entries.size()),
                    label,          relation,  operand,
                    destination_bit};
                restore_lookup_skip_deferral(defer);
                const bool searched = enter_search(lookdownl_entries(), value, kind, call);
                restore_lookup_skip_deferral(false);
                if (!searched) {
                    report_error_text_pass3(error_code::unsupported_type, value.written);
                } else {
                    lookup_table_lines.push_back(label + ":");
                    // One line per entry, in the order in which the loop reads the two words: the
                    // constant 65 gives ".pword 65, 0", a byte variable at address 2100 gives
                    // ".pword 2100, 1".
                    for (const Table_entry& entry : entries)
                        lookup_table_lines.push_back(".pword " + entry.first + ", " +
                                                     std::to_string(entry.kind));
                    check_statement_end();
                }
            }
        }
    }
    current_symbol_type = saved_type;
}

// Emits a loop that counts the position in W2 and moves W1 through the table. With the bytes 10,
// 20, 30 and the value 20, the second turn matches and 1 is stored. If nothing matches, the store
// is jumped over and the destination keeps its old contents.
void emit_lookdown_search(const std::string& value, std::int32_t bound, const std::string& label,
                          const std::string& destination, std::int32_t destination_bit,
                          std::uint8_t destination_kind) {
    // The value is a name or a number, never the quoted string the list may have ended on.
    item_is_quoted = 0;
    resolve_operand(0, value);
    const Type_code kind = current_symbol_type;
    const bool variable = kind == type_byte || kind == type_word || kind == type_dword ||
                          !get_w_register_name(value).empty();
    // A W register is used by its own name; anything else goes by the text the resolver left.
    std::string compared = get_w_register_name(value).empty() ? current_symbol_text : value;
    // The far form of the byte subtraction loads its address into W1, the table pointer: a
    // far value waits in W4, as a computed one does.
    if (variable && get_w_register_name(value).empty() &&
        is_far_address(get_operand_address(compared))) {
        move_byte_to_byte(compared, "WREG4");
        compared = "WREG4";
    }
    // A variable's text is a name and not a number, so it is not parsed. Of a constant only the
    // low byte is compared: 321 is searched for as 65.
    const std::uint32_t constant = variable ? 0 : parse_integer_literal(current_symbol_text);
    // The table reads take their page from TBLPAG, which must be 0 for a table in the first 64K.
    if (access_upper_64k != 0) emit_instruction("Clr TBLPAG");
    move_label_to_word(label, "WREG1");
    // W2 starts at 0xFFFF, so the increment at the top of the loop makes the first position 0.
    emit_instruction("Setm.w W2");
    emit_label("2");
    emit_instruction("Inc.w W2,W2");
    // W0 is loaded with the bound on each turn because the table read below overwrites it.
    emit_instruction("Mov.w #" + std::to_string(bound) + ",W0");
    emit_instruction("Cp.w W2,W0");
    // Carry is set once W2 has reached the bound. The test stands before the read, so with a bound
    // of 0 the loop leaves without touching the table.
    emit_instruction("Bra C,3f");
    emit_instruction("Tblrdl.b [W1++],W0");
    if (variable)
        emit_byte_sub(compared, 0);
    else
        emit_w0_sub_literal(std::to_string(constant & 0xFF));
    // A difference other than zero goes on to the next entry; falling through means a match, with
    // its position in W2.
    emit_instruction("Bra NZ,2b");
    store_position("WREG2", destination, destination_bit, destination_kind);
    end_table_skip(destination, "3");
}

// Emits the loop for all relations: W2 holds the value, W5 points into the table and W7 counts the
// position. They are set once before the loop, so both library routines called in it must leave
// these three registers alone.
void emit_lookdownl_search(const std::string& value, std::int32_t value_bit, std::int32_t bound,
                           const std::string& label, std::uint8_t relation,
                           const std::string& destination, std::int32_t destination_bit,
                           std::uint8_t destination_kind) {
    // The loop calls both routines, so they are requested here to be part of the program.
    request_library_routine("t__st");
    request_library_routine("__read_RAM__by_address__");
    // A value computed by read_search_value is already in W2; loading it again would be a needless
    // move.
    if (get_operand_address(value) != get_operand_address("WREG2")) {
        item_is_quoted = 0;
        resolve_operand(1, value);
        const std::string operand = current_symbol_text;
        // Each kind is brought to one 16-bit word, so the loop needs a single form of comparison.
        // The cases match the rows of lookdownl_table.
        switch (current_symbol_type) {
        case type_int_constant:
            load_word_constant(operand, "WREG2");
            break;
        case type_byte:
            move_byte_to_word(operand, "WREG2");
            break;
        case type_word:
            move_word_to_word(operand, "WREG2");
            break;
        case type_dword:
            move_dword_to_word(operand, "WREG2");
            break;
        case type_bit:
            move_bit_to_word(operand, static_cast<std::uint8_t>(value_bit), "WREG2");
            break;
        default:
            break;
        }
    }
    if (access_upper_64k != 0) emit_instruction("Clr.w TBLPAG");
    move_label_to_word(label, "WREG5");
    // As in the byte search, 0xFFFF becomes 0 at the first increment.
    emit_instruction("Setm.w W7");
    emit_label("1");
    emit_instruction("Inc.w W7,W7");
    emit_instruction("Mov.w #" + std::to_string(bound) + ",W0");
    emit_instruction("Cp.w W7,W0");
    emit_instruction("Bra C,3f");
    // The first word goes to W1 and the kind to W0, as __read_RAM__by_address__ expects them. Both
    // words must be read on each turn, or W5 would fall out of step with the entries.
    emit_instruction("Tblrdl.w [W5++],W1");
    emit_instruction("Tblrdl.w [W5++],W0");
    emit_call("__read_RAM__by_address__");
    // The entry's value comes back in W0 and moves to W1 for t__st, which also gets the searched
    // value in W2 and the accepted outcomes in W3.
    emit_instruction("Mov.w W0,W1");
    emit_instruction("Mov.w #" + std::to_string(lookdownl_relation_mask(relation)) + ",W3");
    emit_call("t__st");
    // Zero means that the relation does not hold for this entry, so the search goes on. The first
    // entry for which it holds ends the loop, with its position in W7.
    emit_instruction("Bra Z,1b");
    // The end label is one the movers' far forms (1 and 2) never write.
    store_position("WREG7", destination, destination_bit, destination_kind);
    end_table_skip(destination, "3");
}
