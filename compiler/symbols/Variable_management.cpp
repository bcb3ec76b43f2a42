/*
 * Enters the scalar and bit variables of a compiled program in the symbol table and reads what
 * follows their type: a placement modifier, an AT address and an initial value. The numeric
 * declarers each hand a Scalar_kind row to one shared routine, which picks the RAM area and adds
 * one record per byte of the variable. Bits take a path of their own, packed eight to a container
 * byte through counters that live from one declaration to the next. Each step moves the shared
 * scan position on, so modifier, address and initial value must be read in that order. Behaviour
 * depends on the pass: an AT variable gets its records in pass 1 and its address again in later
 * ones, while initial values wait until pass 1 is over.
 */
#include "compiler/symbols/Variable_management.h"

#include "compiler/core/Assignment_call.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_arranger.h"
#include "compiler/symbols/Variable_counter.h"

#include <string_view>

// Number in the name of the open container, so the first one is _B__VR1.
std::int32_t bit_container_counter = 1;
// Bits taken in the open container, which is also the number of the next bit; 8 means full, and
// the next bit then opens another.
std::int32_t bit_container_fill = 0;
// 1 until the first bit arrives: that bit opens a container without stepping the counter.
std::uint8_t new_bit_container_pending = 1;
// Copied into the record of each bit that goes into the container.
std::int32_t bit_container_address = 0;

// The four values belong together: with the fill at 0 but the pending flag left at 0, the next bit
// would be recorded in a container that was never opened.
void reset_bit_container_pass_state() {
    bit_container_counter = 1;
    bit_container_fill = 0;
    new_bit_container_pending = 1;
    bit_container_address = 0;
}

namespace {

// What differs between the numeric declarers.
struct Scalar_kind {
    Type_code type;
    // One less than the size in bytes, as the name itself stands for the first: 3 for a dword
    // makes 4 records.
    int parts; // byte parts after the name
    // When false, the sign flag is recorded as 0.
    bool has_sign;
    // Used for AT addresses only.
    const char* uneven_message; // nullptr: any address is accepted
    const char* no_dma_message;
};

const Scalar_kind byte_kind{type_byte, 0, true, nullptr, "Device does not contain DMA"};
const Scalar_kind word_kind{type_word, 1, true,
                            "Cannot create a word variable on an uneven RAM boundary",
                            "Device does not contain DMA"};
const Scalar_kind dword_kind{type_dword, 3, true,
                             "Cannot create an addressed dword variable on an uneven RAM boundary",
                             "Device does not contain any DMA"};
const Scalar_kind float_kind{type_float, 3, false,
                             "Cannot create a Float variable on an uneven RAM boundary",
                             "Device does not contain DMA"};
const Scalar_kind double_kind{type_double, 7, false,
                              "Cannot create a Double variable on an uneven RAM boundary",
                              "Device does not contain DMA"};

// SYSTEM and HEAP have no value of their own: they become shared, or none for a byte.
enum class Modifier { none, far, at, shared, yram, dma };

// Part 0 is the name itself; part 2 of COUNT is COUNTHH.
std::string part_name(const std::string& name, int k) {
    return name + std::string(static_cast<std::size_t>(k), 'H');
}

bool is_word(const Scalar_kind& kind) {
    return kind.type == type_word;
}
bool is_byte(const Scalar_kind& kind) {
    return kind.type == type_byte;
}

// The modifier word after the type, consumed when it is one.
Modifier read_modifier(const Scalar_kind& kind) {
    // Only a peek, so that a word or sign that is no modifier, such as the = of an initial value,
    // stays in place for the next step.
    peek_dotted_item();
    const std::string word = item_text;
    Modifier modifier = Modifier::none;
    if (is_byte(kind) && (word == "SYSTEM" || word == "HEAP")) {
        read_item(); // no effect on a byte
        return Modifier::none;
    }
    if (word == "FAR")
        modifier = Modifier::far;
    else if (word == "AT")
        modifier = Modifier::at;
    else if (word == "SHARED" || (!is_byte(kind) && (word == "SYSTEM" || word == "HEAP")))
        modifier = Modifier::shared;
    else if (word == "YRAM")
        modifier = Modifier::yram;
    else if (word == "DMA")
        modifier = Modifier::dma;
    // YRAM and DMA are consumed after the device test.
    if (modifier != Modifier::none && modifier != Modifier::yram && modifier != Modifier::dma)
        read_item();
    return modifier;
}

// A record placed later holds a provisional address of its own until then.
constexpr std::int32_t placed_later = -1;

// Adds the name and its byte parts: an AT declaration's records at its address plus one each,
// the others at provisional addresses.
void add_scalar_records(const Scalar_kind& kind, std::uint8_t local, const std::string& name,
                        Symbol_category category, Ram_kind ram_kind, std::uint8_t signed_flag,
                        std::uint8_t by_ref, bool skip_system_parts,
                        std::int32_t at = placed_later) {
    // A dword X at address 100 gives X at 100, XH at 101, XHH at 102 and XHHH at 103.
    for (int k = 0; k <= kind.parts; ++k) {
        const std::string record = part_name(name, k);
        if (k > 0 && skip_system_parts && is_system_variable_name(record)) continue;
        // The marker -1 cannot clash with a real address, because read_at_address answers 0 to
        // 65535.
        const std::int32_t address = at == placed_later ? provisional_address() : at + k;
        // The record of the name itself passes 1 here and its parts pass 0. Each part carries the
        // type of the whole variable, not type_byte.
        add_symbol(local, 2, ram_kind, record, category, signed_flag, k == 0 ? 1 : 0, by_ref, 0,
                   Symbol_place{record, address, kind.type, 0});
    }
}

// A word under a system variable's name is that system variable.
void add_word_or_system_variable(const Scalar_kind& kind, std::uint8_t local,
                                 const std::string& name, Ram_kind ram_kind,
                                 std::uint8_t signed_flag, std::uint8_t by_ref) {
    // Only a word can come here with a system variable's name; declare_scalar turns the other
    // kinds away first.
    if (is_word(kind) && is_system_variable_name(name)) {
        declare_system_variable(name);
        // The high part needs a record of its own only when its name is not a system variable too.
        if (!is_system_variable_name(name + "H")) {
            add_symbol(local, 2, ram_kind, name + "H", category_variable, signed_flag, 0, by_ref, 0,
                       Symbol_place{name + "H", provisional_address(), kind.type, 0});
        }
        return;
    }
    add_scalar_records(kind, local, name, category_variable, ram_kind, signed_flag, by_ref,
                       is_word(kind));
}

void report_system_name_as_unsigned_word(const std::string& name) {
    report_error_text_pass3(
        error_code::text,
        name + " is a compiler system variable and must be declared as an unsigned word variable");
}

void declare_at(const Scalar_kind& kind, std::uint8_t local, const std::string& name,
                const std::string& written, std::uint8_t signed_flag, std::uint8_t by_ref) {
    // Read in every pass, since this also moves the scan position past the address to the initial
    // value. The size handed over is 8 for a Double, so 65528 is the last address it can have.
    const std::int32_t address =
        read_at_address(written, static_cast<std::uint32_t>(kind.parts) + 1);
    if (current_pass == 1) {
        // A name that exists is a duplicate for every width, listed in this pass.
        if (check_duplicate_variable(name, written)) return;
        // The category marks these records as made by AT, which later passes test before they move
        // them. System names among the parts are not skipped.
        add_scalar_records(kind, local, name, category_at_scalar, ram_normal, signed_flag, by_ref,
                           false, address);
        return;
    }
    // Only the records an AT declaration made follow the address: an earlier variable of the
    // same name (a refused duplicate) keeps its own.
    if (get_symbol_category(mangle_short_name_text(name)) == category_at_scalar) {
        // The address read in this pass replaces the one stored in pass 1, for the name and each
        // part in step.
        for (int k = 0; k <= kind.parts; ++k) set_symbol_address(part_name(name, k), address + k);
    }
    // The low bit is set for an odd address such as 1001. An address refused as out of range comes
    // back as 0, which is even and so adds no second error.
    if (kind.uneven_message && (address & 1))
        report_error_text_pass2(error_code::text, kind.uneven_message);
}

void declare_scalar(const Scalar_kind& kind, std::uint8_t local, const std::string& name,
                    const std::string& written, std::uint8_t signed_flag, std::uint8_t no_init,
                    std::uint8_t by_ref) {
    // Listed as written and before any test, so a declaration refused below is in the name list as
    // well.
    for (int k = 0; k <= kind.parts; ++k) add_to_name_list(part_name(written, k));
    const std::uint8_t sign = kind.has_sign ? signed_flag : 0;
    const bool system_name = is_system_variable_name(name);

    const Modifier modifier = read_modifier(kind);
    // In this switch a break goes on to the initial value, while a return ends the declaration
    // without reading one.
    switch (modifier) {
    case Modifier::at:
        declare_at(kind, local, name, written, sign, by_ref);
        break;
    case Modifier::shared:
        if (!is_word(kind) && system_name) {
            report_system_name_as_unsigned_word(name);
            return;
        }
        if (find_value(0, name).found()) {
            // An existing name is the same variable; words and dwords end here.
            if (is_word(kind) || kind.type == type_dword) return;
            break;
        }
        add_word_or_system_variable(kind, local, name, ram_normal, sign, by_ref);
        break;
    case Modifier::yram:
    case Modifier::dma: {
        const bool yram = modifier == Modifier::yram;
        const bool available = yram ? yram_size != 0 : device_has_dma != 0;
        // The error does not end the declaration: the variable is still made, in normal RAM.
        if (!available)
            report_error_text_pass2(error_code::text, yram ? "Device does not contain any YRAM"
                                                           : kind.no_dma_message);
        read_item();
        if (system_name) {
            const char* area = yram ? "YRAM" : "DMA RAM";
            if (is_byte(kind))
                report_system_name_as_unsigned_word(name);
            else if (is_word(kind))
                report_error_text_pass2(
                    error_code::text,
                    std::string("Cannot create a compiler system variable in ") + area);
            else
                report_error_text_pass3(
                    error_code::text,
                    name + " is a compiler system variable and cannot be created in " + area);
            return;
        }
        // A duplicate adds no records, but its initial value is still read.
        if (check_duplicate_variable(name, written)) break;
        Ram_kind ram_kind = ram_normal;
        // The area is marked in use only when the device has it and a new variable really goes
        // there.
        if (available) {
            ram_kind = yram ? ram_y : ram_dma;
            (yram ? yram_in_use : dma_ram_in_use) = 1;
        }
        add_scalar_records(kind, local, name, category_variable, ram_kind, sign, by_ref,
                           is_word(kind));
        break;
    }
    case Modifier::far:
    case Modifier::none:
        if (!is_word(kind) && system_name) {
            report_system_name_as_unsigned_word(name);
            return;
        }
        if (check_duplicate_variable(name, written)) break;
        // FAR differs from no modifier only in the RAM kind recorded.
        add_word_or_system_variable(kind, local, name,
                                    modifier == Modifier::far ? ram_far : ram_normal, sign, by_ref);
        break;
    }
    compile_declaration_initial_value(name, no_init);
}

} // namespace

namespace {

// One past the last address, $FFFF. It doubles as the answer for a number that is too large or
// negative.
constexpr std::uint64_t data_space_end = 0x10000;

// A literal's value without the 32-bit wrap, so that an address such as 4294967296 cannot come
// back as 0: a negative value or one past the data space answers data_space_end.
std::uint64_t unwrapped_literal_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Decimal unless a prefix says otherwise: $1F and 0X1F are both read in base 16 and give 31.
    unsigned base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) {
        base = text[i] == '$' ? 16 : 2;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'X' || text[i + 1] == 'B')) {
        base = text[i + 1] == 'X' ? 16 : 2;
        i += 2;
    } else if (i < text.size() && text[i] == '-') {
        // A minus sign settles the answer, whatever digits follow.
        return data_space_end;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            break;
        // Reading ends at the first character that is no digit of the base, so 100.5 gives 100 and
        // a text that starts with a letter gives 0 in base 10.
        if (digit >= base) break;
        value = value * base + digit;
        // For 4294967296 the value grows to 42949, then 429496, which is past the limit, and the
        // loop stops there.
        if (value >= data_space_end) return data_space_end; // bounded: no overflow
    }
    return value;
}

// An address with an operator in it is evaluated as a constant expression; a single operand is
// looked up, as it may be a literal, a constant's name, a label or a variable.
std::uint64_t read_unchecked_at_address_as_written() {
    // The pre-scan puts the scan position back, so the text can be read again below. BASE + 2
    // counts as 2 operands.
    if (prescan_expression() > 1) {
        const std::uint32_t address = eval_int_constant_expression();
        // One step back, so that the character that ended the expression, such as =, is there for
        // the initial value step.
        --scan_pos;
        return address;
    }
    read_dotted_item();
    const std::string written = item_text;
    const Value_record v = resolve_value(0, written);
    // A name that is not found is taken as written: it must not take the last lookup's.
    const Type_code type = v.found() ? v.type : type_unresolved;
    // For a constant's name this is the text its record holds, so names and plain literals share
    // the path below.
    const std::string& text = v.found() ? v.text : written;
    if (v.found() && v.category == category_system)
        report_error_text_pass2(error_code::text,
                                "Cannot create a variable at a System variable's address");
    if (type == type_int_constant || type == type_float_constant) {
        // The range is tested on the unwrapped value first; only a number below 65536 goes to the
        // 32-bit parser.
        const std::uint64_t value = unwrapped_literal_value(text);
        return value < data_space_end ? parse_integer_literal(text) : value;
    }
    if (type == type_label) {
        report_error_text_pass2(error_code::text, "Cannot create a variable at a label's address");
        // 0 lies in the data space, so the caller does not add an out-of-range error to this one.
        return 0;
    }
    // Other operands give their own address, which puts the new variable on top of an existing
    // one. An address of -1 would become 4294967295 here and fail the range test.
    return static_cast<std::uint32_t>(get_operand_address(text));
}

// data_space_end when the address is written as one plain number past the data space, which
// the evaluator would cut to 32 bits (4294967296 to 0); else 0.
std::uint64_t plain_number_past_data_space() {
    // Works on a copy of the position, so the real read afterwards starts from the same place.
    int pos = scan_pos;
    while (pos < line_length && upper_char_at(pos) == ' ') ++pos;
    std::string text;
    // The sign is kept in the text because it makes unwrapped_literal_value answer data_space_end.
    if (pos < line_length && upper_char_at(pos) == '-') text += upper_char_at(pos++);
    while (pos < line_length && (is_item_char(upper_char_at(pos)) || upper_char_at(pos) == '$' ||
                                 upper_char_at(pos) == '%'))
        text += upper_char_at(pos++);
    while (pos < line_length && upper_char_at(pos) == ' ') ++pos;
    // The number must be the whole address. In 65536 - 2 it is not, and the evaluator gets the
    // expression, whose result of 65534 is in range.
    const bool alone = pos >= line_length || is_statement_end_char(upper_char_at(pos)) ||
                       upper_char_at(pos) == '=';
    // Also covers an empty text, in which nothing but signs can be found either.
    if (!alone || text.find_first_not_of("-$%") == std::string::npos) return 0;
    // A name is let through as well: its first letter ends the digit loop at 0, which is below the
    // limit.
    return unwrapped_literal_value(text) >= data_space_end ? data_space_end : 0;
}

std::uint64_t read_unchecked_at_address() {
    if (const std::uint64_t past = plain_number_past_data_space(); past != 0) {
        // Called to move the scan position past the address and to report its errors; the result
        // is dropped, since it may have been cut to 32 bits.
        read_unchecked_at_address_as_written();
        return past;
    }
    return read_unchecked_at_address_as_written();
}

} // namespace

// Returns the first address of a variable of size bytes, or 0 after an error, so the declaration
// can go on.
std::int32_t read_at_address(const std::string& written, std::uint32_t size) {
    const std::uint64_t address = read_unchecked_at_address();
    // The records count up from the address, so the whole variable must lie in the data space.
    if (address + size > data_space_end) {
        report_error_text_pass2(error_code::text,
                                "Cannot create variable " + written +
                                    " at an address outside RAM ($0000 to $FFFF)");
        return 0;
    }
    return static_cast<std::int32_t>(address);
}

void compile_declaration_initial_value(const std::string& name, std::uint8_t no_init) {
    // Leaves the scan position alone in pass 1, so the text after the variable is neither compiled
    // nor checked there.
    if (no_init == 1 || current_pass == 1) return;
    if (skip_blanks() == '=') {
        // The assignment takes its destination from statement_word, so the name must be stored
        // before the call.
        statement_word = name;
        compile_initial_assignment();
    } else {
        // Without an initial value, nothing more may follow in the statement.
        check_statement_end();
    }
}

void declare_byte_variable(std::uint8_t local, const std::string& name, const std::string& written,
                           std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref) {
    declare_scalar(byte_kind, local, name, written, signed_flag, no_init, by_ref);
}
void declare_word_variable(std::uint8_t local, const std::string& name, const std::string& written,
                           std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref) {
    declare_scalar(word_kind, local, name, written, signed_flag, no_init, by_ref);
}
void declare_dword_variable(std::uint8_t local, const std::string& name, const std::string& written,
                            std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref) {
    declare_scalar(dword_kind, local, name, written, signed_flag, no_init, by_ref);
}
void declare_float_variable(std::uint8_t local, const std::string& name, const std::string& written,
                            std::uint8_t no_init, std::uint8_t by_ref) {
    // The 0 stands for the sign flag, which these kinds do not have.
    declare_scalar(float_kind, local, name, written, 0, no_init, by_ref);
}
void declare_double_variable(std::uint8_t local, const std::string& name,
                             const std::string& written, std::uint8_t no_init,
                             std::uint8_t by_ref) {
    declare_scalar(double_kind, local, name, written, 0, no_init, by_ref);
}

// Returns the number of the bit within its container, 0 to 7 for a new variable.
std::int32_t declare_bit_variable(std::uint8_t local, const std::string& name,
                                  const std::string& written, std::uint8_t no_init,
                                  std::uint8_t by_ref) {
    add_to_name_list(written);
    peek_dotted_item();
    // Bits accept none of these words. The word is consumed and the declaration goes on.
    if (item_text == "AT" || item_text == "DMA" || item_text == "YRAM" || item_text == "SYSTEM" ||
        item_text == "HEAP" || item_text == "SHARED" || item_text == "NO_LIST") {
        read_item();
        report_error_in_pass(1, error_code::unsupported_extension);
    }
    if (is_system_variable_name(name)) {
        report_system_name_as_unsigned_word(name);
        return 0;
    }
    // A duplicate takes no bit: neither the fill nor the container changes, though its initial
    // value is still read.
    if (check_duplicate_variable(name, written)) {
        const std::int32_t bit = bit_container_fill;
        compile_declaration_initial_value(name, no_init);
        return bit;
    }
    // The container is an ordinary byte record under a made-up name; its address is kept for the
    // bits that follow.
    const auto open_container = [&] {
        const std::string container = "_B__VR" + std::to_string(bit_container_counter);
        bit_container_address = provisional_address();
        add_symbol(local, 2, ram_normal, container, category_variable, 0, 0, by_ref, 0,
                   Symbol_place{container, bit_container_address, type_byte, 0});
    };
    // The first bit after a reset uses the counter as it stands.
    if (new_bit_container_pending == 1) {
        new_bit_container_pending = 0;
        bit_container_fill = 0;
        open_container();
    } else if (bit_container_fill >= 8) {
        bit_container_fill = 0;
        ++bit_container_counter;
        open_container();
    }
    const std::int32_t bit = bit_container_fill;
    // The bit has no storage of its own: its record is an alias that holds the container's name
    // and address and the bit number. The tenth bit becomes bit 1 of _B__VR2.
    add_symbol(local, 2, ram_normal, name, category_alias, 0, 1, by_ref, 0,
               Symbol_place{"_B__VR" + std::to_string(bit_container_counter), bit_container_address,
                            type_bit, bit});
    // Stepped only after the record is made, so that bit numbers start at 0.
    ++bit_container_fill;
    compile_declaration_initial_value(name, no_init);
    return bit;
}

// The dim functions pass 0 for no_init and by_ref, so an initial value after the type is accepted.
void dim_byte_variable(std::uint8_t local, const std::string& name, const std::string& written,
                       std::uint8_t signed_flag) {
    declare_byte_variable(local, name, written, signed_flag, 0, 0);
}
void dim_word_variable(std::uint8_t local, const std::string& name, const std::string& written,
                       std::uint8_t signed_flag) {
    declare_word_variable(local, name, written, signed_flag, 0, 0);
}
void dim_dword_variable(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t signed_flag) {
    declare_dword_variable(local, name, written, signed_flag, 0, 0);
}
void dim_float_variable(std::uint8_t local, const std::string& name, const std::string& written) {
    declare_float_variable(local, name, written, 0, 0);
}
void dim_double_variable(std::uint8_t local, const std::string& name, const std::string& written) {
    declare_double_variable(local, name, written, 0, 0);
}
void dim_bit_variable(std::uint8_t local, const std::string& name, const std::string& written) {
    // The bit number is dropped here; the alias record holds it.
    declare_bit_variable(local, name, written, 0, 0);
}
