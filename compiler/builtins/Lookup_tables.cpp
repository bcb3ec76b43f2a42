/*
 * Compiles the LOOKUP and LOOKUPL statements into code that reads one entry of a constant table in
 * code memory. A statement's index is read first and put into W0 if it needs code, then the
 * bracketed list is checked and collected, then an entry point chosen by index and destination
 * kind emits the bounds check, the table read and the store. The table text itself is gathered in
 * lookup_table_lines. LOOKDOWN and LOOKDOWNL share that list, the constant readers, the
 * destination kinds and the skip deferral, whose state lets a caller place the out-of-range label
 * after its own code.
 */
#include "compiler/builtins/Lookup_tables.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

#include <vector>

// Holds a label line followed by the data lines of its table, for one statement after another,
// kept apart from the instructions so that running code does not fall into the data.
TextList lookup_table_lines;

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
// Where an index out of the table skips to: a local label none of the movers between the
// compare and it writes (their far forms use 1 and 2).
const std::string skip_label = "3";
// The forward reference to skip_label: the assembler takes the nearest "3:" that follows, so the
// two strings must change together and no other "3:" may be written between the branch and the
// label.
const std::string skip_target = "3f";
constexpr std::size_t max_values = 1024;

// Destination kinds of the cores.
constexpr std::uint8_t kind_byte = 0;
// These codes are also written as plain numbers in the LOOKDOWN entry tables, which receive them
// from table_destination_kind, so a changed value here would leave those rows unmatched.
constexpr std::uint8_t kind_word = 1;
constexpr std::uint8_t kind_dword = 4;
constexpr std::uint8_t kind_bit = 8;

// The caller's request to write the skip label itself; it takes effect only for a read whose
// destination is W0.
bool skip_deferred = false;
// The answer to that request: a branch to open_skip_label has been emitted and the label is still
// owed.
bool skip_open = false;
std::string open_skip_label;

// The end of a read: its skip label, or, deferred, the caller's to write.
void end_read(const std::string& destination) {
    end_table_skip(destination, skip_label);
}

// An index as read_index leaves it. When the index was computed, text is WREG0 and load_index
// emits no move for it; bit has a meaning only for type_bit.
struct Lookup_index {
    std::string text;
    Type_code kind = type_word;
    std::uint8_t bit = 0;
    std::string written; // the index as the statement names it, for messages
    bool is_signed = false;
};

// The index into W0 as a word (a bit as 0 or 1); a dword's high word other than 0 skips.
void load_index(const Lookup_index& index) {
    switch (index.kind) {
    case type_byte:
        // A signed byte is widened by its sign, so -1 becomes 0xFFFF and the unsigned compare that
        // follows treats it as beyond the table.
        move_byte_to_word(index.text, w0, {index.is_signed, false});
        break;
    case type_bit:
        move_bit_to_word(index.text, index.bit, w0);
        break;
    case type_int_constant:
        load_word_constant(std::to_string(parse_integer_literal(index.text) & 0xFFFF), w0);
        break;
    case type_dword:
        if (index.text != w0) move_dword_to_dword(index.text, w0);
        // The high word has to be tested here, before the caller loads the bound into W1. Without
        // the test 65537 (high word 1, low word 1) would read entry 1.
        emit_instruction("Cp0.w W1");
        emit_instruction("Bra NZ," + skip_target);
        break;
    default:
        if (index.text != w0) move_word_to_word(index.text, w0);
        break;
    }
}

} // namespace

// Emits the byte read. The compare is unsigned and sets carry when W0 is not below the bound: with
// 3 entries, index 2 borrows and goes on to read the byte at label + 2, while index 3 leaves carry
// set and branches to the skip label.
void emit_lookup_read(const std::string& index, Type_code index_kind, bool index_signed,
                      std::uint8_t index_bit, std::int32_t bound, const std::string& table_label,
                      const std::string& destination, bool destination_signed,
                      std::uint8_t destination_bit, std::uint8_t destination_kind) {
    load_index({index, index_kind, index_bit, {}, index_signed});
    // The byte read counts as unsigned; a signed destination widens it by its own sign.
    const Move_signs signs{false, widens_by_destination_sign(destination_signed, destination)};
    // W1 is free only from here on: load_index may have used it for the high word of a dword
    // index.
    load_word_constant(std::to_string(bound), w1);
    emit_instruction("Cp.w W0,W1");
    emit_instruction("Bra C," + skip_target);
    // Table reads take their upper address bits from TBLPAG, so a page left over from other code
    // is cleared before the 16-bit table address is used.
    if (access_upper_64k != 0) emit_instruction("Clr.w TBLPAG");
    // The bound has served its purpose, so W1 now takes the table address; W0 still carries the
    // index and must survive this move.
    move_label_to_word(table_label, w1);
    emit_instruction("Add.w W1,W0,W0");
    emit_instruction("Tblrdl.b [W0],W0");
    switch (destination_kind) {
    case kind_byte:
        // With W0 as the destination the value is already in place, in the low byte only: a byte
        // read leaves the upper byte of the register as the address calculation set it.
        if (destination != w0) move_byte_to_byte(w0, destination);
        break;
    case kind_word:
        move_byte_to_word(w0, destination, signs);
        break;
    case kind_dword:
        move_byte_to_dword(w0, destination, signs);
        break;
    case kind_bit:
        move_byte_to_bit(w0, destination, destination_bit);
        break;
    default:
        break;
    }
    // The label comes after the store, so an index beyond the table jumps over both read and store
    // and the destination keeps its old value.
    end_read(destination);
}

// Emits the 16-bit read. An entry is two program words, a value or RAM address and then a kind,
// which go to the library routine in W1 and W0; the routine leaves the result in W0, from where it
// is stored by destination kind.
void emit_lookupl_read(const std::string& index, Type_code index_kind, bool index_signed,
                       std::uint8_t index_bit, std::int32_t bound, const std::string& table_label,
                       const std::string& destination, bool destination_signed,
                       std::uint8_t destination_bit, std::uint8_t destination_kind) {
    request_library_routine("__read_RAM__by_address__");
    load_index({index, index_kind, index_bit, {}, index_signed});
    load_word_constant(std::to_string(bound), w1);
    emit_instruction("Cp.w W0, W1");
    emit_instruction("Bra C," + skip_target);
    if (access_upper_64k != 0) emit_instruction("Clr TBLPAG");
    move_label_to_word(table_label, w1);
    // Two program words take four address units, so entry 3 starts at label + 12. The product
    // fills W2 and W3, which therefore do not survive the read; at most 1024 entries keep the
    // offset at 4092 or below, within W2.
    emit_instruction("Mul.UU W0, #4, W2");
    emit_instruction("Add.w W1, W2, W0");
    // The order matters: W0 is the pointer, so the value goes to W1 first and the kind may
    // overwrite the pointer only with the last read.
    emit_instruction("Tblrdl.w [W0++], W1");
    emit_instruction("Tblrdl.w [W0], W0");
    emit_call("__read_RAM__by_address__");
    switch (destination_kind) {
    case kind_byte:
        move_word_to_byte(w0, destination);
        break;
    case kind_word:
        move_word_to_word(w0, destination);
        break;
    case kind_dword:
        // The word read counts as unsigned; a signed destination widens it by its own sign.
        move_word_to_dword(w0, destination,
                           {false, widens_by_destination_sign(destination_signed, destination)});
        break;
    case kind_bit:
        move_word_to_bit(w0, destination, destination_bit);
        break;
    default:
        break;
    }
    end_read(destination);
}

namespace {

// Pairs five index kinds with four destination kinds, all leading to the same core. N has to be
// 20, as the loops write that many rows without checking the array's size.
template <std::size_t N>
constexpr std::array<Lookup_entry_point, N> entry_points_of(Lookup_core core) {
    constexpr Type_code index_kinds[] = {type_int_constant, type_byte, type_bit, type_word,
                                         type_dword};
    constexpr std::uint8_t destination_kinds[] = {kind_byte, kind_bit, kind_word, kind_dword};
    std::array<Lookup_entry_point, N> points{};
    std::size_t n = 0;
    for (const Type_code index_kind : index_kinds)
        for (const std::uint8_t destination_kind : destination_kinds)
            points[n++] = {index_kind, destination_kind, core};
    return points;
}

} // namespace

const std::array<Lookup_entry_point, 20> lookup_entry_points =
    entry_points_of<20>(emit_lookup_read);
const std::array<Lookup_entry_point, 20> lookupl_entry_points =
    entry_points_of<20>(emit_lookupl_read);

namespace {

// The statement's own words.
struct Lookup_words {
    const char* floating;   // the name in error 61
    const char* too_long;   // more than max_values entries
    const char* old_syntax; // the statement form
    // Selects the list reader, the entry points, the treatment of constant indexes and the format
    // of the table lines.
    bool long_form;         // LOOKUPL
};
constexpr Lookup_words lookup_words{
    "LookUp", "LookUp Table Length has exceeded the maximum of 1024 values",
    "Support for the BASIC Kesto syntax of Lookup is no longer supported", false};
constexpr Lookup_words lookupl_words{
    "LookUp", "LookUpL Table Length has exceeded the maximum of 1024 values",
    "Support for the BASIC Kesto syntax of LookupL is no longer supported", true};

// The index up to the comma and bracket: compiled into W0 when it needs code of its own,
// else the operand itself. False after a refusal (reported).
bool read_index(Lookup_index& index, const Lookup_words& words) {
    const Builtin_argument argument = read_builtin_argument(0, false, false, true);
    switch (argument.form) {
    case Argument_form::refused:
        return false;
    case Argument_form::expression: {
        // Kept in a local so that the width the expression is compiled to and the kind recorded
        // for the index cannot differ. A dword result occupies W0:W1, which load_index then tests.
        const bool wide = has_dword != 0;
        compile_expression(wide ? type_dword : type_word, w0, 0, false);
        index = {w0, wide ? type_dword : type_word, 0, "WREG0"};
        return true;
    }
    case Argument_form::function: {
        // Copied because item_text is shared scanner state that compiling the function's arguments
        // can change, and the messages need the name afterwards.
        const std::string name = item_text;
        if (!compile_function_source(name, type_word, w0, 0)) {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
            return false;
        }
        index = {w0, type_word, 0, name};
        return true;
    }
    case Argument_form::operand:
        break;
    }
    const Value_record& operand = argument.value;
    const std::string& text = operand.text;
    index.written = item_text;
    if (refuse_string_or_float_operand(operand.type, words.floating, item_text)) return false;
    switch (operand.type) {
    case type_byte_array:
        // The element is loaded as a word, so the index is recorded as type_word and needs no
        // further widening in load_index.
        load_byte_array_element(type_word, w0, 0);
        index = {w0, type_word, 0, index.written};
        return true;
    case type_word_array:
        load_word_array_element(type_word, w0, 0);
        index = {w0, type_word, 0, index.written};
        return true;
    case type_dword_array:
        load_dword_array_element(type_dword, w0, 0);
        index = {w0, type_dword, 0, index.written};
        return true;
    case type_int_constant:
    case type_byte:
    case type_word:
    case type_dword:
    case type_bit:
        index = {text, operand.type, static_cast<std::uint8_t>(operand.aux & 0xFF), index.written,
                 operand.is_signed};
        return true;
    default:
        // No read takes it: a label, a 64-bit value, a float element.
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
}

// A constant expression's value; the evaluator stops one past the character that ended it.
std::uint32_t constant_expression_value() {
    const std::uint32_t value = eval_int_constant_expression();
    --scan_pos;
    return value;
}

// The character codes of a quoted string item, read off the line.
std::vector<std::int32_t> quoted_codes() {
    read_item();
    std::vector<std::int32_t> codes;
    if (quoted_length <= 1) {
        // A single character stands as its code already.
        codes.push_back(static_cast<std::int32_t>(parse_integer_literal(item_text)));
    } else {
        // Characters above 127 come out negative, for example 0xE9 as -23; in a .byte line that
        // gives the same eight bits.
        for (const char c : item_text) codes.push_back(static_cast<signed char>(c));
    }
    return codes;
}

// The end of one list item: a comma, or the closing bracket (left for the caller). False
// after an error; more is false at the bracket or the line end.
bool next_item(bool& more) {
    // Only a comma continues the list. The flag is set before the separator is checked, so a
    // caller must look at the return value first.
    more = skip_blanks() == ',';
    return expect_comma_or_close_bracket();
}

// LOOKUP's values, 0 to 255 each (a quoted string's characters as they are).
bool read_lookup_values(std::vector<std::int32_t>& values, std::size_t& counted) {
    item_count = 0;
    for (bool more = true; more;) {
        peek_dotted_item();
        if (item_is_quoted != 0) {
            for (const std::int32_t code : quoted_codes()) {
                ++counted;
                if (values.size() < max_values) values.push_back(code);
            }
        } else {
            std::uint32_t value = 0;
            if (!read_byte_table_constant("LookUp", value)) return false;
            ++counted;
            if (values.size() < max_values) values.push_back(static_cast<std::int32_t>(value));
        }
        if (!next_item(more)) return false;
    }
    return true;
}

Long_table_entry constant_entry(std::int64_t value) {
    return {std::to_string(value), 0};
}

// Collects LOOKUPL's entries, counting on past max_values as the byte reader does. Constant
// expressions are evaluated here, while single items are resolved and handed to long_table_entry.
bool read_lookupl_entries(std::vector<Long_table_entry>& entries, std::size_t& counted) {
    item_count = 0;
    const auto add = [&](const Long_table_entry& entry) {
        ++counted;
        if (entries.size() < max_values) entries.push_back(entry);
    };
    for (bool more = true; more;) {
        if (signed_item_next() || prescan_expression() > 1) {
            // The test above skips the prescan for a signed item, so it is run here to set the two
            // constant flags for this item before they are read.
            prescan_expression();
            if (constant_int_expression == 0 && constant_float_expression == 0) {
                report_error_text_pass3(error_code::text,
                                        "Only constant expressions allowed in the LookUpL table");
                return false;
            }
            // An expression is cut to 16 bits instead of being refused: 1-2 evaluates to
            // 0xFFFFFFFF and is entered as 65535.
            add(constant_entry(constant_expression_value() & 0xFFFF));
        } else {
            read_dotted_item();
            if (item_text.empty() && item_is_quoted == 0) {
                report_error_pass3(error_code::item_missing);
                return false;
            }
            // A single quoted character is left out because its text is already its code; it is
            // resolved below as an ordinary integer constant.
            const bool quoted = item_is_quoted != 0 && quoted_length > 1;
            const std::string item = item_text;
            const Value_record operand = resolve_value(1, item);
            if (operand.type == type_string) {
                report_error_text_pass3(error_code::unsupported_type, item);
                return false;
            }
            if (quoted) {
                // Each character takes an index of its own, so "AB" adds the two entries 65 and
                // 66.
                for (const char c : item) add(constant_entry(static_cast<signed char>(c)));
            } else {
                Long_table_entry entry;
                if (!long_table_entry(operand, "LookUpL", "LookUp", item, entry)) return false;
                add(entry);
            }
        }
        if (!next_item(more)) return false;
    }
    return true;
}

// The closing bracket after the list, stepped over.
bool close_list() {
    if (!check_close_bracket(skip_blanks())) return false;
    ++scan_pos;
    return true;
}

// The read through the entry point of the index and destination kinds.
void write_read(const std::array<Lookup_entry_point, 20>& points, const Lookup_index& index,
                bool long_form, std::int32_t bound, const std::string& label,
                std::uint8_t destination_kind, const std::string& destination,
                bool destination_signed, std::int32_t destination_bit) {
    // read_index and table_destination_kind produce only kinds that have a row, so exactly one row
    // matches and the loop ends there.
    for (const Lookup_entry_point& point : points) {
        if (point.index_kind != index.kind || point.destination_kind != destination_kind) continue;
        if (index.kind == type_int_constant) {
            // A constant index beyond the table reads nothing (LOOKUPL for every such
            // constant, LOOKUP for one too wide for the word compare).
            const std::uint32_t value = parse_integer_literal(index.text);
            // With 3 entries and the constant index 3, LOOKUPL emits no read at all, while LOOKUP
            // still emits its compare and skips at run time. LOOKUP needs the limit of 65536
            // because load_index keeps only the low 16 bits: 65537 would otherwise read entry 1.
            const std::uint32_t limit =
                long_form ? static_cast<std::uint32_t>(bound) : std::uint32_t{65536};
            if (value >= limit) return;
        }
        // Bit numbers are passed as 0 unless the index or destination they belong to is a bit.
        point.core(
            index.text, point.index_kind, index.is_signed, index.kind == type_bit ? index.bit : 0,
            bound, label, destination, destination_signed,
            point.destination_kind == kind_bit ? static_cast<std::uint8_t>(destination_bit & 0xFF)
                                               : 0,
            point.destination_kind);
        return;
    }
}

void compile_lookup_statement(const Lookup_words& words, std::uint8_t function_form,
                              std::uint8_t signed_destination, std::uint8_t destination_type,
                              const std::string& destination_name, std::int32_t destination_bit) {
    // Only this statement's own read defers: not one its index may hold.
    const bool defer = skip_deferred;
    skip_deferred = false;
    // The number is taken before the index is read, so a table statement inside the index gets a
    // later one. The counter is shared with the LOOKDOWN tables.
    const std::string label = "lkp__tbl" + std::to_string(table_label_counter);
    ++table_label_counter;
    emit_source_marker();
    Lookup_index index;
    if (!read_index(index, words) || !expect_comma() || !expect_open_bracket()) {
        return;
    }
    std::vector<std::int32_t> values;
    std::vector<Long_table_entry> entries;
    std::size_t counted = 0;
    // One of the two vectors stays empty; counted is filled either way and becomes the bound.
    const bool listed = words.long_form ? read_lookupl_entries(entries, counted)
                                        : read_lookup_values(values, counted);
    if (!listed || !close_list()) {
        return;
    }
    // Tested on the count, not on the stored values: a list of 1025 stores 1024 but is refused
    // here. Past this point both numbers are equal, so the bound matches the table.
    if (counted > max_values) {
        report_error_text_pass3(error_code::text, words.too_long);
        return;
    }
    // The list has been read and checked by now, so its own errors are reported before the refusal
    // of the statement form.
    if (function_form == 0) {
        report_error_text_pass3(error_code::text, words.old_syntax);
        return;
    }
    std::uint8_t kind = 0;
    std::string destination = destination_name;
    if (!table_destination_kind(destination_type, kind, destination)) {
        report_error_text_pass3(error_code::unsupported_type, index.written);
        return;
    }
    const auto bound = static_cast<std::int32_t>(counted);
    // Handed back only now, when the index has been compiled and the next skip to be written is
    // this statement's own.
    skip_deferred = defer;
    write_read(words.long_form ? lookupl_entry_points : lookup_entry_points, index, words.long_form,
               bound, label, kind, destination, signed_destination != 0, destination_bit);
    // Reached only when every check has passed, so a refused statement leaves no table behind. The
    // table is added even if write_read emitted nothing for a constant index beyond it.
    lookup_table_lines.push_back(label + ":");
    if (words.long_form) {
        for (const Long_table_entry& entry : entries)
            lookup_table_lines.push_back(".pword " + entry.first + ", " +
                                         std::to_string(entry.kind));
    } else {
        // Three values to a line; each byte sits at the table offset plus its index.
        for (std::size_t i = 0; i < values.size(); i += 3) {
            // Five values 1 to 5 give ".byte 1,2,3" and ".byte 4,5".
            std::string line = ".byte " + std::to_string(values[i]);
            for (std::size_t k = i + 1; k < values.size() && k < i + 3; ++k)
                line += "," + std::to_string(values[k]);
            lookup_table_lines.push_back(line);
        }
    }
    check_statement_end();
}

} // namespace

// Looks past blanks for a leading minus or complement sign and puts the scan position back, so the
// caller can still read the item from its start.
bool signed_item_next() {
    const std::int32_t start = scan_pos;
    const char c = skip_blanks();
    scan_pos = start;
    return c == '-' || c == '~';
}

// Turns one resolved operand into a table entry, whose kind tells the library routine how to take
// the first word: 0 as the value itself, 1 as the address of a byte, 2 as that of a word, 128 and
// up as that of a bit. On false the error is already reported and entry is unchanged.
bool long_table_entry(const Value_record& operand, const std::string& statement,
                      const std::string& floating_name, const std::string& item,
                      Long_table_entry& entry) {
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_int_constant: {
        const std::uint32_t value = parse_integer_literal(text);
        // A plain constant is refused rather than cut: 65535 passes, 65536 does not.
        if (value > 65535) {
            report_error_text_pass3(error_code::text, "Value out of range for " + statement);
            return false;
        }
        entry = constant_entry(value);
        return true;
    }
    case type_label:
        // Kind 0 as for a constant: the assembler puts the label's own value in the entry.
        entry = {text, 0};
        return true;
    case type_byte:
        // Its own byte only: the next one in RAM is another variable.
        entry = {std::to_string(get_operand_address(text)), 1};
        return true;
    case type_dword:
        // After the warning the dword is entered like a word, by its address with kind 2.
        report_warning_pass3(warning_code::text, "Only 8 or 16-bit variables supported in " +
                                                     statement +
                                                     ". The extra bytes will be ignored");
        [[fallthrough]];
    case type_word:
        entry = {std::to_string(get_operand_address(text)), 2};
        return true;
    case type_bit:
        // The bit number is added to 128, so bit 3 of a variable has kind 131.
        entry = {std::to_string(get_operand_address(text)),
                 128 + static_cast<std::int32_t>(operand.aux & 0xFF)};
        return true;
    case type_float:
    case type_double:
        report_error_text_pass3(error_code::float_unsupported, floating_name);
        return false;
    default:
        // An element, a 64-bit integer or a float constant has no table line: without one it
        // would put every later entry out of step.
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
}

// Reads one constant of a byte table for LOOKUP and LOOKDOWN, either by evaluating an expression
// or by resolving a single item that must be an integer constant. The statement's name is used
// only to build the messages.
bool read_byte_table_constant(const std::string& statement, std::uint32_t& value) {
    if (prescan_expression() >= 1) {
        if (constant_int_expression == 0 && constant_float_expression == 0) {
            report_error_text_pass3(error_code::text,
                                    "Only Constant expressions allowed in " + statement + " table");
            return false;
        }
        value = constant_expression_value();
    } else {
        read_item();
        if (item_text.empty()) {
            report_error_pass3(error_code::item_missing);
            return false;
        }
        const Value_record entry = resolve_value(1, item_text);
        if (entry.type != type_int_constant) {
            report_error_text_pass3(error_code::text, "Only Constant integer values allowed in " +
                                                          statement + " table");
            return false;
        }
        value = parse_integer_literal(entry.text);
    }
    // The value is unsigned here, so a negative expression is refused as well: -1 arrives as
    // 4294967295.
    if (value > 255) {
        report_error_text_pass3(error_code::text, "Constant value too large for " + statement +
                                                      " command. Use " + statement + "L instead");
        return false;
    }
    return true;
}

// Maps a destination type to the kind the entry points are listed under. On false neither kind nor
// destination has been changed, and the caller reports the error.
bool table_destination_kind(std::uint8_t destination_type, std::uint8_t& kind,
                            std::string& destination) {
    switch (destination_type) {
    case type_byte:
    case type_byte_array:
        kind = kind_byte;
        return true;
    case type_word:
    case type_word_array:
        kind = kind_word;
        return true;
    case type_dword:
        kind = kind_dword;
        return true;
    case type_bit:
        kind = kind_bit;
        return true;
    case type_wreg:
        kind = kind_byte;
        // Replacing the name with WREG0 is what lets the byte store be left out and end_table_skip
        // recognise the destination.
        destination = w0;
        return true;
    default:
        return false;
    }
}

void compile_lookup(std::uint8_t function_form, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit) {
    compile_lookup_statement(lookup_words, function_form, signed_destination, destination_type,
                             destination_name, destination_bit);
}

void compile_lookupl(std::uint8_t function_form, std::uint8_t signed_destination,
                     std::uint8_t destination_type, const std::string& destination_name,
                     std::int32_t destination_bit) {
    compile_lookup_statement(lookupl_words, function_form, signed_destination, destination_type,
                             destination_name, destination_bit);
}

// Reads the request and clears it in one step. A statement calls this before compiling its
// operand, so that a table read inside the operand writes its own label, and gives the request
// back just before its own search.
bool take_lookup_skip_deferral() {
    const bool defer = skip_deferred;
    skip_deferred = false;
    return defer;
}

void restore_lookup_skip_deferral(bool defer) {
    skip_deferred = defer;
}

// A new request forgets any label still recorded as open. Withdrawing the request leaves skip_open
// alone, so the caller can still ask afterwards whether a label is owed.
void defer_lookup_skip(bool defer) {
    skip_deferred = defer;
    if (defer) skip_open = false;
}

// Ends a table read or search. Deferring requires the destination to be spelled exactly WREG0; the
// label is then only remembered, and code the caller emits before close_lookup_skip is jumped over
// too when nothing was found. In other cases the label is written at once.
void end_table_skip(const std::string& destination, const std::string& label) {
    if (skip_deferred && destination == w0) {
        skip_open = true;
        open_skip_label = label;
    } else {
        emit_label(label);
    }
}

bool lookup_skip_open() {
    return skip_open;
}

// Writes the label last recorded without checking that one is owed, so it belongs after
// lookup_skip_open has returned true. Code emitted in between must not define the same local
// label, or the branch would end there.
void close_lookup_skip() {
    skip_open = false;
    emit_label(open_skip_label);
}

// Drops the collected tables and both flags. open_skip_label can keep its old text, since
// end_table_skip sets it anew whenever it sets skip_open.
void reset_lookup_tables_state() {
    lookup_table_lines = TextList();
    skip_deferred = false;
    skip_open = false;
}
