#include "compiler/symbols/Operand_resolution.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Text_trim.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The fields of the value a resolution has written: a form that clears the value's description
// keeps them.
enum Written : unsigned {
    wrote_name = 1u << 0,
    wrote_text = 1u << 1,
    wrote_category = 1u << 2,
    wrote_address = 1u << 3,
    wrote_type = 1u << 4,
    wrote_aux = 1u << 5,
    wrote_ram_kind = 1u << 6,
    wrote_signed = 1u << 7,
    wrote_user_declared = 1u << 8,
    wrote_local = 1u << 9,
    wrote_by_ref = 1u << 10,
    wrote_used = 1u << 11,
    wrote_all = (1u << 12) - 1,
};

// The resolution under way: the value it makes, the fields it has written and whether a name
// it looked up was missing. One resolution serves every lookup, so that its texts keep their
// room from one to the next.
struct Resolution {
    Value_record value;
    unsigned written = 0;
    bool missed = false;
    // The record loaded last, whose place the value is given when it is handed back, and
    // whether the value's text names another byte than the record's.
    int record_index = -1;
    bool own_address = false;
    // The type a name not found is taken as, in place of the one the last look-up left.
    bool missing_type_given = false;
    Type_code missing_type = type_none;
};

Resolution resolving;

// What a value is apart from its text and type, cleared for a form that then fills in what
// applies to it. What the resolution has written already stays: the form builds on it.
void clear_description(Resolution& r) {
    Value_record& v = r.value;
    v.place = Value_place::none;
    const unsigned kept = ~r.written;
    v.bit = 0;
    v.constant = 0;
    if (kept & wrote_signed) v.is_signed = false;
    if (kept & wrote_name) v.name.clear();
    if (kept & wrote_address) v.address = 0;
    if (kept & wrote_category) v.category = category_none;
    if (kept & wrote_aux) v.aux = 0;
    if (kept & wrote_ram_kind) v.ram_kind = ram_normal;
    if (kept & wrote_user_declared) v.user_declared = 0;
    if (kept & wrote_local) v.local = 0;
    if (kept & wrote_by_ref) v.by_ref = 0;
    if (kept & wrote_used) v.used = 0;
}

Resolution& start_resolution(std::string_view text) {
    Resolution& r = resolving;
    r.written = 0;
    r.missed = false;
    r.record_index = -1;
    r.own_address = false;
    r.missing_type_given = false;
    clear_description(r);
    r.value.type = type_none;
    r.value.text.clear();
    r.value.minus = !text.empty() && text[0] == '-';
    r.value.complemented = !text.empty() && text[0] == '~';
    return r;
}

// Nothing was loaded (a name missing): the value found is none, and the steps after go on
// from what the resolution holds.
void note_missed(Resolution& r) {
    r.missed = true;
    if (r.missing_type_given) r.value.type = r.missing_type;
}

void write_type(Resolution& r, Type_code type) {
    r.value.type = type;
    r.written |= wrote_type;
}

void write_aux(Resolution& r, std::int32_t aux) {
    r.value.aux = aux;
    r.written |= wrote_aux;
}

void write_signed(Resolution& r, bool is_signed) {
    r.value.is_signed = is_signed;
    r.written |= wrote_signed;
}

// The value as it is handed back: a missed name leaves nothing found, whatever was made of it
// after. The current-symbol globals are set from what the resolution wrote, for their readers.
Value_record& finish_value(Resolution& r) {
    Value_record& v = r.value;
    if (r.missed)
        v.place = Value_place::none;
    else if (v.place == Value_place::none && r.record_index >= 0)
        place_record_value(v, symbol_table[static_cast<std::size_t>(r.record_index)]);
    if (!r.missed && r.own_address) v.address = get_operand_address(v.text);
    return v;
}

Value_record finished_value(Resolution& r) {
    return std::move(finish_value(r));
}

std::string signed_text(std::uint32_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

void load_integer(Resolution& r, std::uint32_t value, std::string text) {
    Value_record& v = r.value;
    clear_description(r);
    r.own_address = false;
    v.place = Value_place::constant;
    write_type(r, type_int_constant);
    r.value.text = std::move(text);
    v.constant = value;
    r.written |= wrote_type | wrote_text;
}

void load_constant(Resolution& r, std::uint32_t value) {
    load_integer(r, value, signed_text(value));
}

// A literal number is unsigned (its sign is the operand's, removed before): 4294967295 is
// that value and not -1.
void load_literal(Resolution& r, std::uint32_t value) {
    load_integer(r, value, std::to_string(value));
}

void reject_cast(int report_pass) {
    report_error_in_pass(report_pass, error_code::invalid_cast);
}

// What a modifier does to the three kinds of operand it can meet.
enum class Part_kind {
    tris,
    latch,
    byte,
    word,
    dword,
    low_word,
    high_word,
    low_byte,
    high_byte,
    byte1,
    byte2,
    byte3,
};

struct Part_modifier {
    std::string_view word;
    Part_kind kind;
    bool signed_form;
    bool after_literal; // recognised after a literal number
};

// In the order they are compared.
constexpr Part_modifier part_modifiers[] = {
    {"TRIS", Part_kind::tris, false, false},
    {"LATCH", Part_kind::latch, false, false},
    {"BYTE", Part_kind::byte, false, false},
    {"SBYTE", Part_kind::byte, true, false},
    {"WORD", Part_kind::word, false, true},
    {"SWORD", Part_kind::word, true, true},
    {"DWORD", Part_kind::dword, false, false},
    {"SDWORD", Part_kind::dword, true, false},
    {"LOWWORD", Part_kind::low_word, false, true},
    {"LOWSWORD", Part_kind::low_word, true, true},
    {"WORD0", Part_kind::low_word, false, true},
    {"SWORD0", Part_kind::low_word, true, true},
    {"HIGHWORD", Part_kind::high_word, false, true},
    {"HIGHSWORD", Part_kind::high_word, true, true},
    {"WORD1", Part_kind::high_word, false, true},
    {"SWORD1", Part_kind::high_word, true, true},
    {"BYTE0", Part_kind::low_byte, false, true},
    {"LOWBYTE", Part_kind::low_byte, false, true},
    {"LOWSBYTE", Part_kind::low_byte, true, true},
    {"SBYTE0", Part_kind::low_byte, true, true},
    {"HIGHBYTE", Part_kind::high_byte, false, true},
    {"HIGHSBYTE", Part_kind::high_byte, true, true},
    {"BYTE1", Part_kind::byte1, false, true},
    {"SBYTE1", Part_kind::byte1, true, true},
    {"BYTE2", Part_kind::byte2, false, true},
    {"SBYTE2", Part_kind::byte2, true, true},
    {"BYTE3", Part_kind::byte3, false, true},
    {"SBYTE3", Part_kind::byte3, true, true},
};

const Part_modifier* find_part_modifier(const std::string& word, bool after_literal) {
    for (const Part_modifier& m : part_modifiers)
        if (m.word == word && (m.after_literal || !after_literal)) return &m;
    return nullptr;
}

bool type_in(Type_code type, std::initializer_list<Type_code> types) {
    for (Type_code t : types)
        if (t == type) return true;
    return false;
}

// Types a modifier refuses (error 71) when the operand is a variable or a constant name.
bool modifier_rejects(Part_kind kind, Type_code type) {
    switch (kind) {
    case Part_kind::tris:
    case Part_kind::latch:
        return !type_in(type, {type_byte, type_word});
    case Part_kind::byte:
    case Part_kind::low_byte:
        return type == type_bit;
    case Part_kind::word:
    case Part_kind::dword:
    case Part_kind::low_word:
    case Part_kind::high_byte:
    case Part_kind::byte1:
        return type_in(type, {type_byte, type_bit});
    case Part_kind::high_word:
        return type_in(type, {type_byte, type_bit, type_word});
    case Part_kind::byte2:
    case Part_kind::byte3:
        return !type_in(type, {type_int_constant, type_float_constant, type_dword, type_float,
                               type_qword, type_double});
    }
    return true;
}

// The part of an integer constant; the high parts come from the smallest 16, 24 or 32-bit
// container that holds the value.
std::uint32_t integer_constant_part(Part_kind kind, std::uint32_t v) {
    switch (kind) {
    case Part_kind::byte:
    case Part_kind::low_byte:
        return v & 0xFF;
    case Part_kind::word:
    case Part_kind::low_word:
        return v & 0xFFFF;
    case Part_kind::dword:
        return v;
    case Part_kind::high_word:
        if (v > 0xFFFFFF) return (v >> 16) & 0xFFFF;
        if (v > 0xFFFF) return (v >> 8) & 0xFFFF;
        return v;
    case Part_kind::high_byte:
        if (v > 0xFFFFFF) return v >> 24;
        if (v > 0xFFFF) return (v >> 16) & 0xFF;
        return (v >> 8) & 0xFF;
    case Part_kind::byte1:
        return (v >> 8) & 0xFF;
    case Part_kind::byte2:
        return (v >> 16) & 0xFF;
    case Part_kind::byte3:
        return (v >> 24) & 0xFF;
    case Part_kind::tris:
    case Part_kind::latch:
        break;
    }
    return 0;
}

std::uint32_t float_constant_part(Part_kind kind, std::uint32_t p) {
    switch (kind) {
    case Part_kind::byte:
    case Part_kind::low_byte:
        return p & 0xFF;
    case Part_kind::word:
    case Part_kind::low_word:
        return p & 0xFFFF;
    case Part_kind::dword:
        return p;
    case Part_kind::high_word:
        return p >> 16;
    case Part_kind::high_byte:
    case Part_kind::byte3:
        return p >> 24;
    case Part_kind::byte1:
        return (p >> 8) & 0xFF;
    case Part_kind::byte2:
        return (p >> 16) & 0xFF;
    case Part_kind::tris:
    case Part_kind::latch:
        break;
    }
    return 0;
}

// A part's type, and its text when the part has one of its own.
void view_part(Resolution& r, Type_code type, const std::string* text = nullptr) {
    write_type(r, type);
    write_aux(r, 0);
    if (text) {
        r.value.text = *text;
        r.written |= wrote_text;
    }
}

void apply_part_to_variable(Resolution& r, const Part_modifier& m) {
    Value_record& v = r.value;
    const std::string text = r.value.text;
    switch (m.kind) {
    case Part_kind::tris:
    case Part_kind::latch: {
        const bool latch = m.kind == Part_kind::latch;
        const std::string named =
            v.type == type_byte
                ? (latch ? to_latch_register_name(text) : to_tris_register_name(text))
                : (latch ? to_latch_base_name(text) : to_tris_base_name(text));
        r.value.text = named;
        write_signed(r, false);
        write_aux(r, 0);
        r.written |= wrote_text;
        break;
    }
    case Part_kind::byte:
        view_part(r, type_byte);
        write_signed(r, m.signed_form);
        break;
    case Part_kind::word:
    case Part_kind::low_word:
        view_part(r, type_word);
        write_signed(r, m.signed_form);
        break;
    case Part_kind::dword:
        view_part(r, type_dword);
        write_signed(r, m.signed_form);
        break;
    case Part_kind::high_word: {
        view_part(r, type_word);
        write_signed(r, m.signed_form);
        const std::string high = text + "HH";
        view_part(r, type_word, &high);
        break;
    }
    case Part_kind::low_byte:
        view_part(r, type_byte);
        write_signed(r, m.signed_form);
        break;
    case Part_kind::high_byte: {
        const Type_code type = v.type;
        std::string high;
        if (type == type_dword || type == type_float) {
            high = text + "HHH";
            view_part(r, type_byte, &high);
        } else if (type == type_qword || type == type_double) {
            high = text + "HHHHHHH";
            view_part(r, type_byte, &high);
        } else {
            high = text + "H";
            view_part(r, type_byte, &high);
            write_signed(r, m.signed_form);
        }
        break;
    }
    case Part_kind::byte1:
    case Part_kind::byte2:
    case Part_kind::byte3: {
        const std::size_t letters = m.kind == Part_kind::byte1   ? 1
                                    : m.kind == Part_kind::byte2 ? 2
                                                                 : 3;
        view_part(r, type_byte);
        write_signed(r, m.signed_form);
        const std::string part = text + std::string(letters, 'H');
        view_part(r, type_byte, &part);
        break;
    }
    }
    // The part's address is its own byte's, which the byte parts' records hold.
    if (r.value.text != text) r.own_address = true;
}

int bit_width_of(Type_code type) {
    switch (type) {
    case type_byte:
        return 8;
    case type_word:
        return 16;
    case type_dword:
    case type_float:
        return 32;
    case type_qword:
    case type_double:
        return 64;
    default:
        return 0;
    }
}

// Bit n of the resolved operand. base_value is the literal's value when the base is a number.
void apply_bit_number(Resolution& r, std::uint32_t n, int report_pass) {
    Value_record& v = r.value;
    if (v.type == type_bit) {
        reject_cast(report_pass);
        return;
    }
    if (v.type == type_int_constant) {
        load_constant(r, (parse_integer_literal(r.value.text) >> (n % 32)) & 1);
        return;
    }
    if (v.type == type_float_constant) {
        split_float_constant(r.value.text);
        load_constant(r, (float_constant_parts.bits >> (n % 32)) & 1);
        return;
    }
    const int width = bit_width_of(v.type);
    if (width != 0) {
        if (n >= static_cast<std::uint32_t>(width)) {
            report_error_in_pass(report_pass, error_code::bit_out_of_range);
            return;
        }
        if (n >= 8) {
            r.value.text += std::string(n / 8, 'H');
            r.own_address = true;
        }
        r.written |= wrote_text;
        n %= 8;
    }
    v.place = Value_place::bit;
    write_type(r, type_bit);
    write_aux(r, static_cast<std::int32_t>(n));
    v.bit = v.aux;
}

// Resolves the base alone: a number as an integer constant, a name by lookup.
bool find_into(Resolution& r, std::uint8_t report_missing, int report_pass,
               const std::string& name);

void resolve_base(Resolution& r, std::uint8_t report_missing, int report_pass,
                  const std::string& base) {
    if (!base.empty() && is_number_start_char(base[0])) {
        load_constant(r, parse_integer_literal(base));
    } else if (!base.empty() && is_ascii_letter_or_underscore(base[0])) {
        find_into(r, report_missing, report_pass, base);
    } else {
        note_missed(r);
    }
}

// A word after the '.' that is no part modifier must name an integer constant: its value is
// then the bit number.
void apply_constant_bit_name(Resolution& r, std::uint8_t report_missing, int report_pass,
                             const std::string& base, const std::string& word) {
    if (!find_into(r, 0, 3, word) || r.value.type != type_int_constant) {
        reject_cast(report_pass);
        return;
    }
    const std::string bit_text = r.value.text;
    resolve_base(r, report_missing, report_pass, base);
    apply_bit_number(r, parse_integer_literal(bit_text), report_pass);
}

void apply_word_suffix(Resolution& r, std::uint8_t report_missing, int report_pass,
                       const std::string& base, const std::string& word) {
    const bool literal = is_number_start_char(base[0]);
    const Part_modifier* m = find_part_modifier(word, literal);
    if (!m) {
        apply_constant_bit_name(r, report_missing, report_pass, base, word);
        return;
    }
    if (literal) {
        load_constant(r, integer_constant_part(m->kind, parse_integer_literal(base)));
        return;
    }
    // A missing name is reported as missing, not as a part its type cannot have.
    if (!find_into(r, report_missing, 3, base)) return;
    const Type_code type = r.value.type;
    if (type_in(type, {type_string, type_byte_array, type_word_array}) ||
        modifier_rejects(m->kind, type)) {
        reject_cast(report_pass);
        return;
    }
    if (type == type_int_constant) {
        load_constant(r, integer_constant_part(m->kind, parse_integer_literal(r.value.text)));
    } else if (type == type_float_constant) {
        split_float_constant(r.value.text);
        load_constant(r, float_constant_part(m->kind, float_constant_parts.bits));
    } else {
        apply_part_to_variable(r, *m);
    }
}

// The base is a view of the operand's text, which the resolution reads before anything it
// calls may change a text it was handed.
struct Split_operand {
    std::string_view base;
    std::string suffix;
    bool numeric_suffix = false;
};

Split_operand split_operand(std::string_view text) {
    Split_operand split;
    const std::size_t dot = text.find('.');
    split.base = text.substr(0, dot);
    if (dot == std::string::npos || dot + 1 >= text.size()) return split;
    const char first = text[dot + 1];
    if (is_number_start_char(first)) {
        split.numeric_suffix = true;
        std::size_t end = dot + 1;
        while (end < text.size() && is_number_start_char(text[end])) ++end;
        split.suffix = std::string(text.substr(dot + 1, end - dot - 1));
    } else if (is_ascii_letter_or_underscore(first)) {
        std::size_t end = dot + 1;
        while (end < text.size() && (is_ascii_letter_or_underscore(text[end]) ||
                                     is_digit(text[end]) || is_number_start_char(text[end])))
            ++end;
        split.suffix = std::string(text.substr(dot + 1, end - dot - 1));
    }
    return split;
}

// Decimal digits with an exponent and no point ("1E30", "5E-3"): a float, which read as an
// integer would lose its exponent.
bool is_exponent_literal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == 0 || i >= text.size() || (text[i] != 'E' && text[i] != 'e')) return false;
    if (++i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i > digits && i == text.size();
}

bool is_float_constant_text(std::string_view unsigned_text) {
    if (unsigned_text.empty()) return false;
    if (!is_number_start_char(unsigned_text[0]) && unsigned_text[0] != '.') return false;
    if (is_exponent_literal(unsigned_text)) return true;
    const std::size_t dot = unsigned_text.find('.');
    if (dot == std::string::npos) return false;
    return dot + 1 >= unsigned_text.size() ||
           !is_ascii_letter_or_underscore(unsigned_text[dot + 1]);
}

// A label operand: the procedure's own label first, while a procedure is being compiled.
void load_label(Resolution& r, std::string_view label) {
    Value_record& v = r.value;
    clear_description(r);
    r.own_address = false;
    v.place = Value_place::label;
    write_type(r, type_label);
    write_signed(r, false);
    write_aux(r, 0);
    r.value.text = label;
    r.written |= wrote_text;
}

bool resolve_label(Resolution& r, const std::string& base) {
    std::string label;
    if (inside_procedure == 1 && check_label(0, current_procedure_name + "_" + base))
        label = current_procedure_name + "_" + base;
    else if (check_label(0, base))
        label = base;
    else
        return false;
    load_label(r, label);
    return true;
}

// resolve_label outside a procedure, for a view of the name.
bool resolve_label_outside_procedure(Resolution& r, std::string_view base) {
    if (!is_label_text(base)) return false;
    load_label(r, base);
    return true;
}

// What the tables say of a name outside a procedure: whether it is a label, whether the
// short-name rule renames it and, for a name the rule keeps, its first record. Every answer
// is read from the symbol and label tables, the pass and the device's status bits alone, so
// it is worked out again only when one of them has changed since: an expression's pre-scan
// and its parse, and the operands a program names again and again, ask the same of a name.
struct Name_answers {
    bool known = false;
    std::uint64_t symbols = 0;
    std::uint64_t labels = 0;
    int pass = 0;
    std::uint8_t dsp = 0;
    bool label = false;
    bool renamed = false;
    int index = -1;
};

std::unordered_map<std::string, Name_answers, TextHash, std::equal_to<>> name_answers;

// The entry asked for last: the pre-scan asks whether a name is a label just before it
// resolves the name. The map's entries stay where they are as it grows.
std::pair<const std::string, Name_answers>* last_answers = nullptr;

// The names compared are a few letters long: compared in line rather than through memcmp.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether the answers were worked out with the tables, the pass and the status bits as they are.
bool answers_stand(const Name_answers& answers, std::uint64_t symbols, std::uint64_t labels) {
    return answers.known && answers.symbols == symbols && answers.labels == labels &&
           answers.pass == current_pass && answers.dsp == status_bits_with_dsp;
}

// Null inside a procedure, whose own labels and records are looked up first, each time.
const Name_answers* answers_for(std::string_view name) {
    if (inside_procedure == 1) return nullptr;
    if (!last_answers || !same_name(last_answers->first, name)) {
        auto found = name_answers.find(name);
        if (found == name_answers.end()) found = name_answers.try_emplace(std::string(name)).first;
        last_answers = &*found;
    }
    auto* const entry = last_answers;
    Name_answers& answers = entry->second;
    const std::uint64_t symbols = symbol_table_generation();
    const std::uint64_t labels = label_table_generation();
    if (!answers_stand(answers, symbols, labels)) {
        const std::string& key = entry->first;
        answers.label = check_label(0, key);
        answers.renamed = short_name_rule_renames(key);
        answers.index = answers.renamed ? -1 : symbol_index(name);
        answers.symbols = symbols;
        answers.labels = labels;
        answers.pass = current_pass;
        answers.dsp = status_bits_with_dsp;
        answers.known = true;
    }
    return &answers;
}

// resolve_label for a name whose answers are known.
bool resolve_known_label(Resolution& r, const Name_answers& answers, std::string_view base) {
    if (!answers.label) return false;
    load_label(r, base);
    return true;
}

std::string strip_sign_and_blanks(const std::string& name) {
    return trim_blanks_and_tabs(std::string_view(name).substr(1));
}

// The lookups find_named_symbol has not found, for resolve_value_found.
unsigned missed_lookups = 0;

// What a name's lookup found out beside the record it loaded: whether the short-name rule
// renamed the name.
struct Named_lookup {
    bool renamed = false;
};

// Loads the record found, or counts the lookup as missed and reports the name looked up.
bool load_found_record(Resolution& r, std::uint8_t report_missing, int report_pass,
                       std::string_view lookup, int index);

bool load_record(Resolution& r, int index) {
    if (index < 0 || index >= static_cast<int>(symbol_table.size())) return false;
    const Symbol_record& record = symbol_table[static_cast<std::size_t>(index)];
    load_record_description(r.value, record);
    r.value.name = record.name;
    r.value.text = record.text;
    r.record_index = index;
    r.own_address = false;
    r.written = wrote_all;
    return true;
}

// A name's lookup as find_symbol_in_pass makes it (the '[' form aside): the procedure's own
// record first, then the program-wide one, for a caller that marks that record further.
bool find_named_symbol(Resolution& r, std::uint8_t report_missing, int report_pass,
                       const std::string& name, Named_lookup* found) {
    const bool has_sign = !name.empty() && (name[0] == '-' || name[0] == '~');
    // The name looked up: the name itself unless a sign is dropped or the short-name rule
    // renames it, so that the usual name is not copied.
    const bool renamed = !has_sign && short_name_rule_renames(name);
    std::string changed;
    if (has_sign)
        changed = strip_sign_and_blanks(name);
    else if (renamed)
        changed = renamed_short_name(name);
    const std::string& lookup = has_sign || renamed ? changed : name;
    if (found) found->renamed = renamed;

    if (inside_procedure == 1 && current_pass > 1) {
        const std::string local = current_procedure_name + "_" + lookup;
        set_symbol_used(local, 1);
        if (load_record(r, symbol_index(local))) return true;
    }
    int index = -1;
    if (!has_sign && !renamed) {
        // The short-name rule kept the name, and nothing it reads has changed since: marking
        // the record by name would rename it to itself and find the same record.
        index = symbol_index(lookup);
        if (index >= 0) symbol_table[static_cast<std::size_t>(index)].used = 1;
    } else {
        set_symbol_used(lookup, 1);
        index = symbol_index(lookup);
    }
    return load_found_record(r, report_missing, report_pass, lookup, index);
}

// find_named_symbol outside a procedure for a name the short-name rule keeps, whose first
// record is known.
bool find_kept_name(Resolution& r, std::uint8_t report_missing, int report_pass,
                    std::string_view name, int index, Named_lookup* found) {
    found->renamed = false;
    if (index >= 0) symbol_table[static_cast<std::size_t>(index)].used = 1;
    return load_found_record(r, report_missing, report_pass, name, index);
}

bool load_found_record(Resolution& r, std::uint8_t report_missing, int report_pass,
                       std::string_view lookup, int index) {
    if (load_record(r, index)) return true;

    ++missed_lookups;
    note_missed(r);
    if (report_missing == 1) {
        std::string shown(lookup);
        if ((shown.size() <= 2 && !shown.empty() && shown[0] == '_') || is_renamed_name(shown))
            shown.erase(0, 1);
        report_error(report_pass, error_code::text,
                     shown == "_CPROC_" ? "Procedures not supported at this location yet"
                                        : "Item ' " + shown + " ' not found");
    }
    return false;
}

void resolve_unquoted(Resolution& r, std::uint8_t report_missing, int report_pass,
                      const std::string& text) {
    std::string_view t = text;
    if (!t.empty() && (t[0] == '-' || t[0] == '~')) t.remove_prefix(1);

    if (is_float_constant_text(t)) {
        Value_record& v = r.value;
        v.place = Value_place::float_constant;
        write_type(r, type_float_constant);
        r.value.text = text;
        write_aux(r, 0);
        r.written |= wrote_text;
        return;
    }

    const Split_operand split = split_operand(t);
    // A number outside a procedure asks only whether it is a label, of the label table itself:
    // no answers are kept for it.
    const bool number = !split.base.empty() && is_number_start_char(split.base[0]);
    const bool plain_number = number && inside_procedure != 1;
    const Name_answers* answers = plain_number ? nullptr : answers_for(split.base);
    const bool label = answers        ? resolve_known_label(r, *answers, split.base)
                       : plain_number ? resolve_label_outside_procedure(r, split.base)
                                      : resolve_label(r, std::string(split.base));
    if (label) return;
    if (!split.suffix.empty() && !split.numeric_suffix) {
        if (!split.base.empty())
            apply_word_suffix(r, report_missing, report_pass, std::string(split.base),
                              split.suffix);
        else
            note_missed(r);
        return;
    }

    if (!split.base.empty() && is_number_start_char(split.base[0])) {
        load_literal(r, parse_integer_literal(split.base));
    } else if (!split.base.empty() && is_ascii_letter_or_underscore(split.base[0])) {
        // The name is renamed and looked up once.
        Named_lookup found;
        if (answers && !answers->renamed) {
            find_kept_name(r, report_missing, report_pass, split.base, answers->index, &found);
        } else {
            const std::string base(split.base);
            find_named_symbol(r, report_missing, report_pass, base, &found);
            // Renaming the name again would leave its renamed text as the item written.
            if (found.renamed) item_text_as_written = "_" + base;
        }
        if (r.value.type == type_string && skip_blanks_on_line() == '[') {
            write_type(r, type_byte_array); // a string read element by element
            return;
        }
    } else {
        note_missed(r);
    }
    if (split.numeric_suffix) apply_bit_number(r, parse_integer_literal(split.suffix), report_pass);
}

void resolve_into(Resolution& r, std::uint8_t report_missing, int report_pass,
                  const std::string& text) {
    if (text.empty()) {
        write_type(r, type_none);
        return;
    }
    // A quoted text first: one that starts with '[' is text, not an indirect operand. The
    // scanner's item stays as the caller left it: nothing the resolution calls reads a word.
    if (item_is_quoted == 1) {
        item_is_quoted = 0;
        if (quoted_length > 1) {
            Value_record& v = r.value;
            v.place = Value_place::quoted_string;
            r.value.text = item_text;
            write_aux(r, quoted_length);
            write_type(r, type_quoted_string);
            r.written |= wrote_text;
            return;
        }
    }
    if (text[0] == '[') {
        Value_record& v = r.value;
        v.place = Value_place::indirect;
        write_type(r, type_word);
        write_aux(r, 0);
        v.ram_kind = ram_normal;
        r.value.text = text;
        v.category = category_variable;
        write_signed(r, false);
        v.address = get_operand_address(text);
        r.written |= wrote_ram_kind | wrote_text | wrote_category;
        return;
    }
    resolve_unquoted(r, report_missing, report_pass, text);
}

bool find_into(Resolution& r, std::uint8_t report_missing, int report_pass,
               const std::string& name) {
    if (!name.empty() && name[0] == '[') {
        Value_record& v = r.value;
        clear_description(r);
        v.place = Value_place::indirect;
        write_type(r, type_word);
        write_aux(r, 0);
        v.ram_kind = ram_normal;
        r.value.name = name;
        r.value.text = name;
        v.category = category_variable;
        write_signed(r, false);
        v.by_ref = 0;
        v.address = get_operand_address(name);
        r.written |= wrote_ram_kind | wrote_name | wrote_text | wrote_category | wrote_by_ref;
        return true;
    }
    return find_named_symbol(r, report_missing, report_pass, name, nullptr);
}

} // namespace

bool last_resolved_rule_answer(std::string_view name, bool& renamed) {
    if (inside_procedure == 1 || !last_answers || !same_name(last_answers->first, name))
        return false;
    const Name_answers& answers = last_answers->second;
    if (!answers_stand(answers, symbol_table_generation(), label_table_generation())) return false;
    renamed = answers.renamed;
    return true;
}

bool is_label_name(const std::string& name) {
    const Name_answers* answers = answers_for(name);
    return answers ? answers->label : check_label(0, name);
}

Type_code resolve_value_type(std::uint8_t report_missing, const std::string& text,
                             std::string* value_text) {
    Resolution& r = start_resolution(text);
    resolve_into(r, report_missing, 3, text);
    const Type_code type = r.value.type;
    if (value_text) *value_text = std::move(r.value.text);
    return type;
}

Value_record resolve_value_found(std::uint8_t report_missing, const std::string& text,
                                 bool& all_found) {
    const unsigned missed_before = missed_lookups;
    Value_record value = resolve_value(report_missing, text);
    all_found = missed_lookups == missed_before;
    return value;
}

const Value_record& resolve_value_in_place(std::uint8_t report_missing, const std::string& text) {
    Resolution& r = start_resolution(text);
    resolve_into(r, report_missing, 3, text);
    return finish_value(r);
}

const Value_record& resolve_value_found_in_place(std::uint8_t report_missing,
                                                 const std::string& text, bool& all_found) {
    const unsigned missed_before = missed_lookups;
    const Value_record& value = resolve_value_in_place(report_missing, text);
    all_found = missed_lookups == missed_before;
    return value;
}

Value_record resolve_value(std::uint8_t report_missing, const std::string& text) {
    return resolve_value_in_pass(report_missing, 3, text);
}

Value_record resolve_value_in_pass(std::uint8_t report_missing, int report_pass,
                                   const std::string& text) {
    Resolution& r = start_resolution(text);
    resolve_into(r, report_missing, report_pass, text);
    return finished_value(r);
}

Value_record resolve_value_or(Type_code missing_type, std::uint8_t report_missing,
                              const std::string& text) {
    Resolution& r = start_resolution(text);
    r.missing_type_given = true;
    r.missing_type = missing_type;
    resolve_into(r, report_missing, 3, text);
    return finished_value(r);
}

Value_record find_value(std::uint8_t report_missing, const std::string& name) {
    return find_value_in_pass(report_missing, 3, name);
}

Value_record find_value_in_pass(std::uint8_t report_missing, int report_pass,
                                const std::string& name) {
    Resolution& r = start_resolution(name);
    find_into(r, report_missing, report_pass, name);
    return finished_value(r);
}

std::int32_t get_operand_address(const std::string& text) {
    try {
        // W0 to W15 (no leading zero): the register's own address.
        if (text.size() >= 2 && text.size() <= 3 && text[0] == 'W' && is_digit(text[1])) {
            const int first = text[1] - '0';
            if (text.size() == 2) return 2 * first;
            if (first == 1 && text[2] >= '0' && text[2] <= '5') return 2 * (10 + text[2] - '0');
        }
        if (!text.empty() && text[0] == '[') {
            if (text.size() >= 2 && (text[1] == 'W' || text[1] == '-' || text[1] == '+')) return -1;
            return 0;
        }
        const int index = symbol_index(text);
        return index < 0 ? 0 : symbol_table[static_cast<std::size_t>(index)].address;
    } catch (...) {
        return 0;
    }
}

bool is_far_address(std::int32_t address) {
    const std::uint32_t a = static_cast<std::uint32_t>(address);
    return a >= 0x2000 && a < 0xFFFFFF;
}

std::string get_w_register_name(const std::string& name) {
    // "W<n>" or "WREG<n>" for n from 0 to 15, the number written without a leading zero.
    std::string_view digits = name;
    if (digits.starts_with("WREG"))
        digits.remove_prefix(4);
    else if (digits.starts_with('W'))
        digits.remove_prefix(1);
    else
        return std::string();
    const bool one_digit = digits.size() == 1 && is_digit(digits[0]);
    const bool ten_to_fifteen =
        digits.size() == 2 && digits[0] == '1' && digits[1] >= '0' && digits[1] <= '5';
    if (!one_digit && !ten_to_fifteen) return std::string();
    std::string w = "W";
    w.append(digits);
    return w;
}
