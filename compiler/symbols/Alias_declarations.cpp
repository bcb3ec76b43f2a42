/*
 * Turns alias and constant declarations into symbol table records that describe their target by
 * text, address, type and aux. The bytes of a wider value are named by appending letters H, so one
 * declaration can add several records. Records are made while the name is still free; later passes
 * meet the duplicate test and, for variable aliases, go on to the initial value, which compiles as
 * an ordinary assignment. The dim_ functions forward to the declare_ ones, which work on the
 * scanner's current position and item.
 */
#include "compiler/symbols/Alias_declarations.h"

#include "compiler/core/Assignment_call.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Array_declarations.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_management.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace {

// Builds the name of a byte: no H is byte 0, so with_h("total", 2) gives "totalHH", byte 2.
std::string with_h(const std::string& text, int count) {
    return text + std::string(static_cast<std::size_t>(count), 'H');
}

bool type_in(Type_code t, std::initializer_list<Type_code> types) {
    for (Type_code x : types)
        if (x == t) return true;
    return false;
}

bool is_wide(Type_code t) {
    return type_in(t, {type_dword, type_qword, type_float, type_double});
}

void add_alias_record(std::uint8_t local, const std::string& name, std::uint8_t signed_flag,
                      std::uint8_t user_declared, std::uint8_t by_ref, Ram_kind ram_kind,
                      const Symbol_place& place) {
    add_symbol(local, 2, ram_kind, name, category_alias, signed_flag, user_declared, by_ref, 0,
               place);
}

// The alias's initial value: "= value" compiles as an assignment in every pass.
void alias_initial_value(const std::string& name, std::uint8_t no_init) {
    if (no_init == 1) return;
    if (skip_blanks() == '=') {
        // The assignment takes its destination from statement_word; the "=" itself is still unread
        // at this point.
        statement_word = name;
        compile_initial_assignment();
    } else {
        check_statement_end();
    }
}

} // namespace

void dim_bit_alias(std::uint8_t local, const std::string& name, const std::string& written,
                   const std::string& target, const std::string& bit_text) {
    declare_bit_alias(local, name, written, target, bit_text, 0, 0);
}

void declare_bit_alias(std::uint8_t local, const std::string& name, const std::string& written,
                       const std::string& target, const std::string& bit_text, std::uint8_t no_init,
                       std::uint8_t by_ref) {
    add_to_name_list(written);
    // The bit and the target are checked before the duplicate test: from pass 2 on that test
    // always answers "duplicate", and the errors of passes 2 and 3 would never be listed.
    const std::uint32_t bit = parse_integer_literal(bit_text);
    if (bit > 31) {
        report_error_in_pass(3, error_code::bit_out_of_range);
        return;
    }
    const Value_record found = find_value(1, target);
    const Type_code type = found.type;
    const std::string& text = found.text;
    // Width in bits. The wide types all count as 32, since higher bit numbers were refused above;
    // 0 marks a type for which no record is made here.
    const int width = type == type_byte ? 8 : type == type_word ? 16 : is_wide(type) ? 32 : 0;
    if (type == type_int_constant || type == type_bit) {
        report_error_in_pass(2, error_code::invalid_cast);
    } else if (width != 0 && static_cast<int>(bit) >= width) {
        report_error_in_pass(2, error_code::bit_out_of_range);
        return;
    } else if (width != 0 && !check_duplicate_variable(name, written)) {
        // Bit 13 of a word w becomes bit 5 of wH: 13 / 8 = 1 letter, and 13 % 8 = 5 goes into aux.
        // The address stays the one found for the whole target.
        add_symbol_normal_ram(local, name, category_alias, 0, 1, by_ref,
                              Symbol_place{with_h(text, static_cast<int>(bit / 8)), found.address,
                                           type_bit, static_cast<std::int32_t>(bit % 8)});
    }
    // Also reached after an invalid cast or a duplicate, so from pass 2 on the initial value is
    // still compiled; pass 1 leaves it unread.
    if (no_init == 0 && current_pass != 1) alias_initial_value(name, no_init);
}

namespace {

bool word_in(const std::string& word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (word == w) return true;
    return false;
}

// The name and its further records as one part-word row makes them.
struct Alias_layout {
    Type_code type;
    std::string text;
    int parts = 0;
    // Parts of a whole-type alias such as DWORD carry the whole's type; parts of a low or high
    // word are bytes.
    Type_code part_type = type_byte;
    int first_part_h = 1; // letters "H" after the target in the first part's text
    bool parts_if_new = false;
    std::uint8_t signed_flag = 0;
    std::uint8_t user_declared = 1;
    bool report_lookup = true;
    // When set, the records take the target's RAM kind; otherwise they are entered as ram_normal.
    bool keeps_ram_kind = false;
};

void add_alias_layout(std::uint8_t local, const std::string& name, const std::string& written,
                      const std::string& target, const Alias_layout& layout, std::uint8_t by_ref) {
    const Value_record found = find_value(layout.report_lookup ? 1 : 0, target);
    const Ram_kind ram_kind = layout.keeps_ram_kind ? found.ram_kind : ram_normal;
    // The records hold the target's address and aux until the placement gives them the
    // addresses of their own targets.
    add_alias_record(local, name, layout.signed_flag, layout.user_declared, by_ref, ram_kind,
                     Symbol_place{layout.text, found.address, layout.type, found.aux});
    // For a DWORD alias v of b the parts are vH for bH, vHH for bHH and vHHH for bHHH. For a high
    // word first_part_h is 3, so vH stands for bHHH while v itself stands for bHH.
    for (int k = 1; k <= layout.parts; ++k) {
        const std::string part = with_h(name, k);
        add_to_name_list(with_h(written, k));
        if (layout.parts_if_new && symbol_exists(part)) continue;
        add_alias_record(local, part, layout.signed_flag, 0, by_ref, ram_kind,
                         Symbol_place{with_h(target, layout.first_part_h + k - 1),
                                      found.address + k, layout.part_type, found.aux});
    }
}

// A part word that names a constant: the constant's value is the bit number.
void declare_constant_bit_alias(std::uint8_t local, const std::string& name,
                                const std::string& written, const std::string& target,
                                const std::string& word, std::uint8_t by_ref) {
    const Value_record bit_name = find_value(1, word);
    const Type_code word_type = bit_name.type;
    // declare_symbol_constant keeps a constant's value in the address field, so the bit number is
    // read from there.
    const std::int32_t value = bit_name.address;
    if (value < 0 || value > 31) {
        report_error_in_pass(3, error_code::bit_out_of_range);
        return;
    }
    // These types are variables, whose address field is a location and not a value.
    if (word_type == type_byte || word_type == type_word || word_type == type_bit) {
        report_error_in_pass(3, error_code::invalid_cast);
        return;
    }
    if (check_duplicate_variable(name, written)) return;
    // Bit 13 looks up the target's H byte as a symbol of its own, and the alias takes that byte's
    // text, address and RAM kind, with bit 5 in aux.
    const Value_record byte = find_value(1, with_h(target, value / 8));
    add_alias_record(local, name, 0, 1, by_ref, byte.ram_kind,
                     Symbol_place{byte.text, byte.address, type_bit, value % 8});
}

} // namespace

void dim_alias(std::uint8_t local, const std::string& name, const std::string& written,
               const std::string& target, const std::string& part) {
    declare_alias(local, name, written, target, part, 0, 0);
}

// Translates the part word into an Alias_layout, then lets add_alias_layout write the records. The
// branches refuse target types the part cannot be taken from; a word that matches no branch is
// taken as the name of a constant holding a bit number.
void declare_alias(std::uint8_t local, const std::string& name, const std::string& written,
                   const std::string& target, const std::string& part, std::uint8_t no_init,
                   std::uint8_t by_ref) {
    // A label already has the name: nothing is listed, added or compiled.
    if (label_exists_text(name.c_str())) return;
    add_to_name_list(written);
    const Type_code t = find_value(0, target).type;
    // BYTE2 and BYTE3 exist only in the wide types, so a word target is refused here, before any
    // layout is built.
    if ((word_in(part, {"BYTE2", "SBYTE2", "BYTE3", "SBYTE3"}) && !is_wide(t)) ||
        (word_in(part,
                 {"BYTE4", "BYTE5", "BYTE6", "BYTE7", "SBYTE4", "SBYTE5", "SBYTE6", "SBYTE7"}) &&
         t != type_qword && t != type_double)) {
        report_error_in_pass(3, error_code::invalid_cast);
        return;
    }
    const std::uint8_t sign = word_in(part, {"SBYTE", "SWORD", "SDWORD", "SQWORD", "LOWSBYTE",
                                             "SBYTE0", "SBYTE1", "SBYTE2", "SBYTE3", "HIGHSBYTE",
                                             "LOWSWORD", "SWORD0", "HIGHSWORD", "SWORD1"})
                                  ? 1
                                  : 0;
    // True means the type was refused and the caller must return; pass selects the pass in which
    // the message is reported.
    const auto refuse = [&](std::initializer_list<Type_code> types, int pass) {
        if (!type_in(t, types)) return false;
        report_error_in_pass(pass, error_code::invalid_cast);
        return true;
    };
    // The starting layout is a single byte under the target's own name; BYTE and LOWBYTE keep it,
    // apart from the sign and the RAM kind.
    Alias_layout layout{type_byte, target};
    layout.signed_flag = sign;

    if (word_in(part, {"BYTE", "SBYTE"})) {
        if (refuse({type_bit, type_int_constant}, 3) || refuse({type_float_constant}, 2)) return;
    } else if (word_in(part, {"WORD", "SWORD", "DWORD", "SDWORD", "QWORD", "SQWORD", "FLOAT",
                              "DOUBLE"})) {
        if (refuse({type_bit, type_int_constant, type_float_constant}, 2)) return;
        layout.report_lookup = false;
        const bool word = word_in(part, {"WORD", "SWORD"});
        layout.type = word                                 ? type_word
                      : word_in(part, {"DWORD", "SDWORD"}) ? type_dword
                      : word_in(part, {"QWORD", "SQWORD"}) ? type_qword
                      : part == "FLOAT"                    ? type_float
                                                           : type_double;
        layout.part_type = layout.type;
        layout.parts = type_byte_count(layout.type) - 1;
        layout.parts_if_new = !word;
        if (layout.type == type_qword) layout.user_declared = 0;
        // Floating-point types have no signed spelling, so the sign follows from the type.
        if (layout.type == type_float || layout.type == type_double) layout.signed_flag = 1;
    } else if (word_in(part, {"LOWBYTE", "BYTE0", "LOWSBYTE", "SBYTE0"})) {
        if (refuse({type_bit, type_int_constant}, 3)) return;
        layout.keeps_ram_kind = true;
    } else if (word_in(part, {"BYTE1", "SBYTE1", "HIGHBYTE", "HIGHSBYTE", "BYTE2", "SBYTE2",
                              "BYTE3", "SBYTE3"})) {
        const bool high = word_in(part, {"HIGHBYTE", "HIGHSBYTE"});
        layout.keeps_ram_kind = true;
        if (high && is_wide(t)) {
            // The highest byte, as the operand resolver reads the same word.
            layout.text = with_h(target, type_byte_count(t) - 1);
        } else if (word_in(part, {"BYTE2", "SBYTE2"})) {
            layout.text = with_h(target, 2);
        } else if (word_in(part, {"BYTE3", "SBYTE3"})) {
            layout.text = with_h(target, 3);
        } else {
            // BYTE1 is byte 1 of a word or of a wide type; HIGHBYTE gets here only when the target
            // is not wide, and for a word means the same byte. A byte, bit or integer constant has
            // no byte 1 and is refused.
            const bool served = t == type_word || (!high && is_wide(t));
            if (!served && refuse({type_byte, type_bit, type_int_constant}, 3)) return;
            layout.text = with_h(target, 1);
        }
    } else if (word_in(part, {"LOWWORD", "WORD0", "LOWSWORD", "SWORD0"})) {
        if (refuse({type_bit, type_int_constant}, 3)) return;
        layout.type = type_word;
        layout.parts = 1;
        layout.part_type = type_byte;
        layout.keeps_ram_kind = true;
    } else if (word_in(part, {"HIGHWORD", "WORD1", "HIGHSWORD", "SWORD1"})) {
        if (refuse({type_byte, type_word, type_bit, type_int_constant}, 3)) return;
        layout.type = type_word;
        layout.text = with_h(target, 2);
        layout.parts = 1;
        layout.part_type = type_byte;
        layout.first_part_h = 3;
        layout.keeps_ram_kind = true;
    } else {
        declare_constant_bit_alias(local, name, written, target, part, by_ref);
        alias_initial_value(name, no_init);
        return;
    }
    // Records are added only while the name is new; the initial value below is handled for a
    // duplicate too, because later passes always arrive here as one.
    if (!check_duplicate_variable(name, written))
        add_alias_layout(local, name, written, target, layout, by_ref);
    alias_initial_value(name, no_init);
}

void dim_array_alias(std::uint8_t local, const std::string& name, const std::string& written,
                     const std::string& target) {
    declare_array_alias(local, name, written, target, 0);
}

void declare_array_alias(std::uint8_t local, const std::string& name, const std::string& written,
                         const std::string& target, std::uint8_t no_init) {
    try {
        const std::uint8_t by_ref = find_value(0, target).by_ref;
        add_to_name_list(written);
        peek_dotted_item();
        if (word_in(item_text, {"AT", "DMA", "YRAM", "SYSTEM", "NO_LIST"})) {
            read_item();
            report_error_in_pass(1, error_code::unsupported_extension);
            return;
        }
        bool shared = false;
        bool shared_name_exists = false;
        // SHARED skips the duplicate test, since the name may rightly exist. Whether it does is
        // noted before anything is added, so that the plain record and its H parts are not made
        // twice.
        if (item_text == "SHARED") {
            shared = true;
            shared_name_exists = find_value(0, name).found();
            read_item();
        } else if (check_duplicate_variable(name, written)) {
            compile_declaration_initial_value(name, no_init);
            return;
        }
        if (label_exists_text(name.c_str())) return;
        if (check_label(0, target)) {
            add_symbol(local, 2, ram_normal, name, category_alias, 0, 1, by_ref, 0,
                       Symbol_place{target, 0, type_label, 0});
            return;
        }
        const Value_record found = find_value(1, target);
        const Type_code t = found.type;
        const std::string& target_text = found.text;
        // Only a SHARED name that already had a symbol turns this off.
        const bool add_parts = !(shared && shared_name_exists);
        if (t != type_string && t != type_byte_array && add_parts)
            add_symbol(local, 2, ram_normal, name, category_alias, 0, 1, by_ref, 0,
                       Symbol_place{target_text, found.address, t, found.aux});

        if (t == type_string || t == type_byte_array) {
            const bool string = t == type_string;
            // A declared_array_length above 0 decides how many elements get names; otherwise the
            // target's aux does, where the array declarations keep the length. A string's aux
            // counts its terminator, so capacity 10 gives 11 elements.
            const std::int32_t count =
                declared_array_length > 0 ? declared_array_length : found.aux;
            // The text of the whole is the target's first element, target_0, while aux keeps the
            // target's full length even if fewer elements are named.
            add_symbol(local, 2, ram_normal, name,
                       string ? category_string_alias : category_byte_array_alias, 0, 1, by_ref, 0,
                       Symbol_place{target + "_0", found.address, t, found.aux});
            for (std::int32_t i = 0; i < count; ++i) {
                const std::string index = "_" + std::to_string(i);
                // name_3 stands for target_3 at the target's address plus 3, as each element is
                // one byte.
                add_symbol(local, 2, ram_normal, name + index,
                           string ? category_string_alias_char : category_byte_array_alias_element,
                           0, 0, by_ref, 0,
                           Symbol_place{target + index, found.address + i, type_byte, 0});
                add_to_name_list(written + index);
            }
        } else if (t == type_word_array || t == type_dword_array || t == type_float_array) {
            report_error_text_pass1(error_code::text,
                                    t == type_word_array    ? "Cannot alias a Word Array"
                                    : t == type_dword_array ? "Cannot alias a Dword Array"
                                                            : "Cannot alias a Float Array");
            return;
        } else if (t == type_word || is_wide(t)) {
            // A word adds nameH, a dword nameH to nameHHH. These records repeat the target's
            // address and type, and only their text tells which byte is meant.
            for (int k = 1; k < type_byte_count(t); ++k) {
                if (!add_parts) break;
                add_symbol(local, 2, ram_normal, with_h(name, k), category_alias, 0, 0, by_ref, 0,
                           Symbol_place{with_h(target_text, k), found.address, t, found.aux});
                add_to_name_list(with_h(written, k));
            }
        }
        compile_declaration_initial_value(name, no_init);
    } catch (...) {
        // A failure inside an alias declaration ends it quietly; the name stays undeclared.
    }
}

void dim_symbol_constant(std::uint8_t local, char sign, const std::string& name,
                         const std::string& written, const std::string& value_text,
                         Type_code type) {
    declare_symbol_constant(local, sign, name, written, value_text, type);
}

// Records the constant under its name and its upper bytes under the H names. An integer gets only
// as many byte names as its size calls for, a float always three.
void declare_symbol_constant(std::uint8_t local, char, const std::string& name,
                             const std::string& written, const std::string& value_text,
                             Type_code value_type) {
    // The value arrives evaluated, a leading "-" or "~" already applied: the sign character is
    // not applied to it a second time.
    if (current_pass > 2) return;
    const bool is_float = value_type == type_float_constant;
    // Negative values wrap to 32 bits: "-1" becomes 4294967295 and so counts as a four-byte value
    // below.
    const std::uint32_t v =
        static_cast<std::uint32_t>(std::strtoll(value_text.c_str(), nullptr, 10));
    if (check_duplicate_variable(name, written) || label_exists_text(name.c_str())) return;
    add_to_name_list(written);
    --scan_pos;
    // The value is stored twice, as text and in the address field, which is where
    // declare_constant_bit_alias reads it.
    const auto add_constant = [&](const std::string& record, Type_code type, std::uint32_t value,
                                  const std::string& text) {
        add_symbol_normal_ram(local, record, category_constant, 0, 0, 0,
                              Symbol_place{text, static_cast<std::int32_t>(value), type, 0});
    };
    // Undoes the wrap for the text: 4294967295 is written as "-1" again.
    const auto signed_text = [](std::uint32_t value) {
        return std::to_string(static_cast<std::int32_t>(value));
    };
    if (is_float) {
        // Must run before the loop below, which takes bytes 1 to 3 from float_constant_parts.
        split_float_constant(value_text);
        // strtoll stops at the decimal point, so 3.75 puts 3 into the address field while the text
        // keeps the full value.
        const std::uint32_t integer =
            static_cast<std::uint32_t>(std::strtoll(value_text.c_str(), nullptr, 10));
        add_constant(name, type_float_constant, integer, value_text);
        for (int k = 1; k <= 3; ++k) {
            const std::uint32_t byte = static_cast<std::uint32_t>(
                float_constant_parts.byte_value[static_cast<std::size_t>(k)]);
            add_constant(with_h(name, k), type_int_constant, byte, std::to_string(byte));
            add_to_name_list(with_h(written, k));
        }
        return;
    }
    add_constant(name, type_int_constant, v, signed_text(v));
    // 1000 needs one further byte (nameH = 3); 70000 takes three (nameH = 17, nameHH = 1, nameHHH
    // = 0), as there is no three-byte form. The name itself holds the whole value, not its low
    // byte.
    const int parts = v <= 255 ? 0 : v <= 65535 ? 1 : 3;
    for (int k = 1; k <= parts; ++k) {
        const std::uint32_t byte = (v >> (8 * k)) & 255;
        add_constant(with_h(name, k), type_int_constant, byte, std::to_string(byte));
        add_to_name_list(with_h(written, k));
    }
}

// The name is listed on every call, but the record is made only while neither a symbol nor a label
// has the name. A taken name simply returns, so later passes can repeat the declaration.
void declare_label_alias(std::uint8_t local, const std::string& name, const std::string& written,
                         const std::string& target) {
    add_to_name_list(written);
    if (symbol_exists(name) || label_exists_text(name.c_str())) return;
    add_symbol(local, 2, ram_normal, name, category_alias, 0, 1, 0, 0,
               Symbol_place{target, 0, type_label, 0});
}
