#include "compiler/builtins/Lookdown_searches.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <vector>

namespace {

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

// A table read for a search: its lines after the label, its entries (the search's bound) and
// the count of the list, the entries past max_entries included.
struct Search_table {
    std::vector<std::string> lines;
    std::int32_t bound = 0;
    std::size_t count = 0;
};

// What sets LOOKDOWN and LOOKDOWNL apart.
struct Search_form {
    Statement_texts texts;
    const char* work_register; // where a computed value goes
    Type_code computed_kind;   // the kind of a computed value and of a byte element loaded there
    bool takes_relation;       // a relation stands before the list
    bool (*read_table)(Search_table& table, char& last);
    std::span<const Lookdown_entry> (*entries)();
};

// Reads the value up to the comma after it. An expression, a function result and an array
// element are computed into the form's work register: an expression and a byte element get its
// computed kind. False after a refusal.
bool read_search_value(std::uint8_t in_expression, const Search_form& form, Search_value& value) {
    const std::int32_t start = scan_pos;
    peek_dotted_item();
    if (item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    scan_pos = start;
    const bool signed_value = signed_item_next();
    const std::int32_t prescan_count = prescan_expression();
    if (prescan_count > 1 || signed_value) {
        scan_pos = start;
        compile_expression(type_word, form.work_register, 0, false);
        value = {form.work_register, form.computed_kind, 0, text_from(start)};
        return expect_comma();
    }
    scan_pos = start;
    peek_dotted_item();
    if (item_is_quoted == 0 && is_function_keyword(item_text) &&
        compile_function_source(item_text, type_word, form.work_register, 0)) {
        value = {form.work_register, type_word, 0, text_from(start)};
        return expect_comma();
    }
    scan_pos = start;
    peek_dotted_item();
    // The search resolves the operand again: a name goes to it as written, a procedure's
    // result by the name the call left.
    std::string operand;
    Value_record resolved;
    if (item_is_quoted == 0 && item_text == procedure_marker) {
        if (!call_procedure_for_value(in_expression, resolved)) return false;
        operand = resolved.text;
    } else {
        read_dotted_item();
        if (item_text.empty() && item_is_quoted == 0) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        operand = item_text;
        resolved = resolve_value(1, operand);
    }
    if (refuse_string_or_float_operand(resolved.type, form.texts.floating, text_from(start)))
        return false;
    switch (resolved.type) {
    case type_byte_array:
        load_byte_array_element(form.computed_kind, form.work_register, 0);
        value = {form.work_register, form.computed_kind, 0, ""};
        break;
    case type_word_array:
        load_word_array_element(type_word, form.work_register, 0);
        value = {form.work_register, type_word, 0, ""};
        break;
    default:
        value = {operand, resolved.type, static_cast<std::uint8_t>(resolved.aux & 0xFF), ""};
        break;
    }
    value.written = text_from(start);
    return expect_comma();
}

// After the list: the closing bracket, the length and the statement form. False when the
// statement ends here.
bool close_list(char last, std::size_t count, bool ok, std::uint8_t in_expression,
                const Statement_texts& texts) {
    if (!ok) return false;
    if (!check_close_bracket(last)) return false;
    ++scan_pos;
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
    more = last == ',' && scan_pos < line_length;
    return true;
}

// A list's entries up to its closing bracket or the line end, read_one reading one item into
// the entries it stands for (a quoted string's characters each one). The entries past
// max_entries are only counted.
template <typename Entry>
bool read_list(bool (*read_one)(std::vector<Entry>& items), std::vector<Entry>& list,
               std::size_t& count, char& last) {
    item_count = 0;
    count = 0;
    last = skip_blanks();
    bool more = last != ']' && last != 0;
    while (more) {
        std::vector<Entry> items;
        if (!read_one(items)) return false;
        for (const Entry& entry : items) {
            if (count < max_entries) list.push_back(entry);
            ++count;
        }
        if (!next_entry(last, more)) return false;
    }
    return true;
}

// One of LOOKDOWN's byte values, as LOOKUP reads its list.
bool read_lookdown_item(std::vector<std::int32_t>& items) {
    const std::int32_t start = scan_pos;
    peek_dotted_item();
    const bool quoted = item_is_quoted != 0;
    scan_pos = start;
    if (quoted) {
        read_item();
        for (const char c : item_text) items.push_back(static_cast<std::int8_t>(c));
        return true;
    }
    std::uint32_t v = 0;
    if (!read_byte_table_constant("LookDown", v)) return false;
    items.push_back(static_cast<std::int32_t>(v));
    return true;
}

// One LOOKDOWNL list item.
bool read_lookdownl_item(std::vector<Long_table_entry>& items) {
    const std::int32_t start = scan_pos;
    // A signed item is evaluated as an expression: a signed variable gets the message.
    const bool signed_item = signed_item_next();
    const bool expression = prescan_expression() > 1 || signed_item;
    scan_pos = start;
    if (expression) {
        if (constant_int_expression == 0 && constant_float_expression == 0) {
            report_error_text_pass3(error_code::text,
                                    "Only Constant expressions allowed in LookDownL table");
            return false;
        }
        items.push_back({std::to_string(eval_int_constant_expression()), 0});
        --scan_pos;
        return true;
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const Value_record operand = resolve_value(1, item_text);
    const Type_code type = operand.type;
    if (type == type_string) {
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
    if (type == type_quoted_string) {
        for (const char c : item_text)
            items.push_back({std::to_string(static_cast<std::int8_t>(c)), 0});
        return true;
    }
    Long_table_entry entry;
    if (!long_table_entry(operand, "LookDownL", "LookDownL", item_text, entry)) return false;
    items.push_back(entry);
    return true;
}

// The relation before the list; false (reported) for an unknown one.
bool read_relation(std::uint8_t& relation) {
    relation = 0;
    const char first = skip_blanks();
    if (first == '[') return true;
    const char second = scan_pos + 1 < line_length ? upper_char_at(scan_pos + 1) : '\0';
    ++scan_pos;
    struct Pair {
        char first, second;
        std::uint8_t code;
    };
    static constexpr std::array<Pair, 6> pairs{
        {{'!', '=', 1}, {'<', '>', 1}, {'>', '=', 5}, {'=', '>', 5}, {'<', '=', 4}, {'=', '<', 4}}};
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
    return "lkd__tbl" + std::to_string(table_label_counter++);
}

// Enters the search through the entry point of (value kind, destination kind); a value kind
// without one is refused naming the value.
bool enter_search(std::span<const Lookdown_entry> entries, const Search_value& value,
                  std::uint8_t destination_kind, const Lookdown_call& call) {
    for (const Lookdown_entry& entry : entries) {
        if (entry.value_kind == value.kind && entry.destination_kind == destination_kind) {
            entry.enter(call);
            return true;
        }
    }
    return false;
}

template <std::uint8_t Destination> void enter_lookdown(const Lookdown_call& call) {
    emit_lookdown_search(call.value, call.bound, call.label, call.destination,
                         call.destination_signed, Destination == 8 ? call.destination_bit : 0,
                         Destination);
}

template <Type_code Value, std::uint8_t Destination>
void enter_lookdownl(const Lookdown_call& call) {
    emit_lookdownl_search(call.value, Value == type_bit ? call.value_bit : 0, call.bound,
                          call.label, call.relation, call.destination, call.destination_signed,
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
    std::array<Lookdown_entry, 4 * N> all{};
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < 4; ++j) all[4 * i + j] = rows[i][j];
    return all;
}

constexpr auto lookdown_table =
    join<4>({lookdown_row<type_int_constant>(), lookdown_row<type_byte>(),
             lookdown_row<type_word>(), lookdown_row<type_dword>()});
constexpr auto lookdownl_table =
    join<5>({lookdownl_row<type_int_constant>(), lookdownl_row<type_byte>(),
             lookdownl_row<type_word>(), lookdownl_row<type_dword>(), lookdownl_row<type_bit>()});

std::string three_values(const std::vector<std::int32_t>& values, std::size_t first) {
    std::string line = ".byte ";
    for (std::size_t i = first; i < values.size() && i < first + 3; ++i) {
        if (i != first) line += ",";
        line += std::to_string(values[i]);
    }
    return line;
}

// A store of the position in source into the destination by its kind.
void store_position(const std::string& source, const std::string& destination,
                    bool destination_signed, std::int32_t destination_bit,
                    std::uint8_t destination_kind) {
    switch (destination_kind) {
    case 0:
        move_byte_to_byte(source, destination);
        break;
    case 1:
        move_word_to_word(source, destination);
        break;
    case 4:
        // The position counts as unsigned; a signed destination widens it by its own sign.
        move_word_to_dword(source, destination,
                           {false, widens_by_destination_sign(destination_signed, destination)});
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
    return lookdown_table;
}

std::span<const Lookdown_entry> lookdownl_entries() {
    return lookdownl_table;
}

std::uint8_t lookdownl_relation_mask(std::uint8_t relation) {
    static constexpr std::array<std::uint8_t, 6> masks{2, 5, 4, 1, 3, 6};
    return relation < masks.size() ? masks[relation] : 0;
}

namespace {

bool read_lookdown_table(Search_table& table, char& last) {
    std::vector<std::int32_t> values;
    if (!read_list(read_lookdown_item, values, table.count, last)) return false;
    table.bound = static_cast<std::int32_t>(values.size());
    for (std::size_t i = 0; i < values.size(); i += 3)
        table.lines.push_back(three_values(values, i));
    return true;
}

bool read_lookdownl_table(Search_table& table, char& last) {
    std::vector<Long_table_entry> entries;
    if (!read_list(read_lookdownl_item, entries, table.count, last)) return false;
    table.bound = static_cast<std::int32_t>(entries.size());
    for (const Long_table_entry& entry : entries)
        table.lines.push_back(".pword " + entry.first + ", " + std::to_string(entry.kind));
    return true;
}

const Search_form lookdown_form{
    {"LookDown", "LookDown Table Length has exceeded the maximum of 1024 values",
     "Support for the BASIC Kesto syntax of LookDown is no longer supported"},
    "WREG4",
    type_byte,
    false,
    read_lookdown_table,
    lookdown_entries};
const Search_form lookdownl_form{
    {"LookDownL", "LookDownL Table Length has exceeded the maximum of 1024 values",
     "Support for the BASIC Kesto syntax of LookDownL is no longer supported"},
    "WREG2",
    type_word,
    true,
    read_lookdownl_table,
    lookdownl_entries};

// The statement through the search into the destination and the table after it; false when
// it ended in a refusal.
bool search_into(const Search_form& form, std::uint8_t in_expression, bool destination_signed,
                 std::uint8_t destination_type, const std::string& destination,
                 std::int32_t destination_bit, bool defer) {
    const std::string label = next_table_label();
    Search_value value;
    std::uint8_t relation = 0;
    if (!read_search_value(in_expression, form, value) ||
        (form.takes_relation && !read_relation(relation)) || !expect_open_bracket())
        return false;
    Search_table table;
    char last = 0;
    const bool ok = form.read_table(table, last);
    if (!close_list(last, table.count, ok, in_expression, form.texts)) return false;
    std::uint8_t kind = 0;
    std::string operand = destination;
    if (!table_destination_kind(destination_type, kind, operand)) {
        report_error_text_pass3(error_code::unsupported_type, value.written);
        return false;
    }
    const Lookdown_call call{.value = value.operand,
                             .value_bit = value.bit,
                             .bound = table.bound,
                             .label = label,
                             .relation = relation,
                             .destination = operand,
                             .destination_signed = destination_signed,
                             .destination_bit = destination_bit};
    restore_lookup_skip_deferral(defer);
    const bool searched = enter_search(form.entries(), value, kind, call);
    restore_lookup_skip_deferral(false);
    if (!searched) {
        report_error_text_pass3(error_code::unsupported_type, value.written);
        return false;
    }
    lookup_table_lines.push_back(label + ":");
    for (const std::string& line : table.lines) lookup_table_lines.push_back(line);
    return true;
}

void compile_search(const Search_form& form, std::uint8_t in_expression,
                    std::uint8_t signed_destination, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit) {
    // Only this statement's own search defers its end: not one its value may hold.
    const bool defer = take_lookup_skip_deferral();
    const std::string destination = destination_name;
    emit_source_marker();
    if (search_into(form, in_expression, signed_destination != 0, destination_type, destination,
                    destination_bit, defer))
        check_statement_end();
}

} // namespace

void compile_lookdown(std::uint8_t in_expression, std::uint8_t signed_destination,
                      std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit) {
    compile_search(lookdown_form, in_expression, signed_destination, destination_type,
                   destination_name, destination_bit);
}

void compile_lookdownl(std::uint8_t in_expression, std::uint8_t signed_destination,
                       std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit) {
    compile_search(lookdownl_form, in_expression, signed_destination, destination_type,
                   destination_name, destination_bit);
}

void emit_lookdown_search(const std::string& value, std::int32_t bound, const std::string& label,
                          const std::string& destination, bool destination_signed,
                          std::int32_t destination_bit, std::uint8_t destination_kind) {
    // The value is a name or a number, never the quoted string the list may have ended on.
    item_is_quoted = 0;
    const Value_record resolved = resolve_value(0, value);
    const Type_code kind = resolved.type;
    const bool variable = kind == type_byte || kind == type_word || kind == type_dword ||
                          !get_w_register_name(value).empty();
    std::string compared = get_w_register_name(value).empty() ? resolved.text : value;
    // The far form of the byte subtraction loads its address into W1, the table pointer: a
    // far value waits in W4, as a computed one does.
    if (variable && get_w_register_name(value).empty() &&
        is_far_address(get_operand_address(compared))) {
        move_byte_to_byte(compared, "WREG4");
        compared = "WREG4";
    }
    const std::uint32_t constant = variable ? 0 : parse_integer_literal(resolved.text);
    if (access_upper_64k != 0) emit_instruction("Clr TBLPAG");
    move_label_to_word(label, "WREG1");
    emit_instruction("Setm.w W2");
    emit_label("2");
    emit_instruction("Inc.w W2,W2");
    emit_instruction("Mov.w #" + std::to_string(bound) + ",W0");
    emit_instruction("Cp.w W2,W0");
    emit_instruction("Bra C,3f");
    emit_instruction("Tblrdl.b [W1++],W0");
    if (variable)
        emit_byte_sub(compared, 0);
    else
        emit_w0_sub_literal(std::to_string(constant & 0xFF));
    emit_instruction("Bra NZ,2b");
    store_position("WREG2", destination, destination_signed, destination_bit, destination_kind);
    end_table_skip(destination, "3");
}

void emit_lookdownl_search(const std::string& value, std::int32_t value_bit, std::int32_t bound,
                           const std::string& label, std::uint8_t relation,
                           const std::string& destination, bool destination_signed,
                           std::int32_t destination_bit, std::uint8_t destination_kind) {
    request_library_routine("t__st");
    request_library_routine("__read_RAM__by_address__");
    if (get_operand_address(value) != get_operand_address("WREG2")) {
        item_is_quoted = 0;
        const Value_record resolved = resolve_value(1, value);
        const std::string& operand = resolved.text;
        switch (resolved.type) {
        case type_int_constant:
            load_word_constant(operand, "WREG2");
            break;
        case type_byte:
            move_byte_to_word(operand, "WREG2", {resolved.is_signed, false});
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
    emit_instruction("Setm.w W7");
    emit_label("1");
    emit_instruction("Inc.w W7,W7");
    emit_instruction("Mov.w #" + std::to_string(bound) + ",W0");
    emit_instruction("Cp.w W7,W0");
    emit_instruction("Bra C,3f");
    emit_instruction("Tblrdl.w [W5++],W1");
    emit_instruction("Tblrdl.w [W5++],W0");
    emit_call("__read_RAM__by_address__");
    emit_instruction("Mov.w W0,W1");
    emit_instruction("Mov.w #" + std::to_string(lookdownl_relation_mask(relation)) + ",W3");
    emit_call("t__st");
    emit_instruction("Bra Z,1b");
    // The end label is one the movers' far forms (1 and 2) never write.
    store_position("WREG7", destination, destination_signed, destination_bit, destination_kind);
    end_table_skip(destination, "3");
}
