#include "compiler/symbols/Symbol_table.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Port_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Name_shapes.h"
#include "compiler/symbols/Operand_resolution.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

std::vector<Symbol_record> symbol_table;

// Never reset: it moves on at every change, so that no two states of the table share a count.
std::uint64_t symbol_table_counts::changes = 0;

namespace {

// Name to the index of its first record: lookups keep the first-match meaning of a scan
// from index 0 at the cost of one hash probe.
std::unordered_map<std::string, int, TextHash, std::equal_to<>> symbol_name_index;

// Every register record's name without its trailing "H"s, with the most "H"s a register
// record of that stem has. A name whose byte parts (the name and one to seven "H"s) are
// registers has its own stem here, so a name whose stem is not here needs none of the parts
// looked up, and one with as many "H"s as the most of its stem none either (PORTBH beside
// PORTB).
std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> register_stems;

std::string_view without_trailing_h(std::string_view name) {
    while (!name.empty() && name.back() == 'H') name.remove_suffix(1);
    return name;
}

// Most names are no register's stem, and are told so without hashing them: by their first
// letter and length, then by their first and last letters and length together ("V35" passes
// the first test beside the reserved VAL, not the second).
Name_shapes register_stem_shapes;
End_letter_shapes register_stem_ends;

void add_register_stem(std::string_view name) {
    const std::string_view stem = without_trailing_h(name);
    const std::size_t h_count = name.size() - stem.size();
    const auto found = register_stems.find(stem);
    if (found == register_stems.end())
        register_stems.emplace(stem, h_count);
    else
        found->second = std::max(found->second, h_count);
    register_stem_shapes.add(stem);
    register_stem_ends.add(stem);
}

// The most "H"s a register record of the stem has; nothing when no register has the stem.
const std::size_t* register_stem_h_count(std::string_view stem) {
    if (!register_stem_shapes.may_hold(stem) || !register_stem_ends.may_hold(stem)) return nullptr;
    const auto found = register_stems.find(stem);
    return found == register_stems.end() ? nullptr : &found->second;
}

// The system variables' names, each given to visit: some named alone, the others a stem with
// up to three or seven "H" byte parts.
template <typename Visit> constexpr void each_system_variable_name(Visit&& visit) {
    for (std::string_view name : {"GEN3H", "GPR", "__OSM", "__ISM", "PRTA1", "PINM1", "PRTA2",
                                  "PINM2", "GEN3", "GEN4", "BPF", "BPFH"})
        visit(name);
    const auto with_parts = [&visit](std::string_view base, int number, int most_h) {
        char text[24] = {};
        std::size_t size = 0;
        for (char c : base) text[size++] = c;
        if (number >= 10) text[size++] = static_cast<char>('0' + number / 10);
        text[size++] = static_cast<char>('0' + number % 10);
        for (int h = 0; h <= most_h; ++h) {
            visit(std::string_view(text, size + static_cast<std::size_t>(h)));
            text[size + static_cast<std::size_t>(h)] = 'H';
        }
    };
    for (int n : {0, 1, 2, 3, 4, 7, 8, 9, 10}) with_parts("PP", n, 7);
    for (int n : {5, 6, 11, 12}) with_parts("PP", n, 3);
    for (int n = 0; n <= 6; ++n) {
        with_parts("ZRV_VAR", n, 3);
        with_parts("ZRW_VAR", n, 3);
    }
    for (std::string_view name :
         {"_GLCD_XPOS", "_GLCD_FONT", "_GLCD_FLAG", "_FP_FLAGS", "_GLCD_XPOS_START_",
          "_GLCD_YPOS_START_", "_GLCD_XPOS_END_", "_GLCD_YPOS_END_", "_GLCD_INK_", "_GLCD_PAPER_",
          "PP__RND", "PP__RNDH", "CSTR_CT"})
        visit(name);
}

constexpr std::uint64_t system_name_hash(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash ^ (hash >> 29);
}

struct System_name_counts {
    std::size_t names = 0;
    std::size_t letters = 0;
    std::size_t longest = 0;
};

constexpr System_name_counts system_name_counts = [] {
    System_name_counts counts;
    each_system_variable_name([&counts](std::string_view name) {
        ++counts.names;
        counts.letters += name.size();
        counts.longest = std::max(counts.longest, name.size());
    });
    return counts;
}();

constexpr std::size_t system_name_slot_count = [] {
    std::size_t count = 1;
    while (count < 2 * system_name_counts.names) count *= 2;
    return count;
}();

struct System_name_entry {
    std::uint16_t first = 0; // in the letters
    std::uint16_t size = 0;
};

// The names' letters one after the other, an entry for each name and a slot for each entry
// (-1 for a free one), laid out by the compiler and at most half full.
struct System_name_table {
    std::array<char, system_name_counts.letters> letters{};
    std::array<System_name_entry, system_name_counts.names> entries{};
    std::array<std::int16_t, system_name_slot_count> slots{};

    constexpr std::string_view name(std::int16_t slot) const {
        const System_name_entry& entry = entries[static_cast<std::size_t>(slot)];
        return {letters.data() + entry.first, entry.size};
    }

    constexpr std::size_t slot_of(std::string_view name) const {
        std::size_t at = system_name_hash(name) & (system_name_slot_count - 1);
        while (slots[at] >= 0 && this->name(slots[at]) != name)
            at = (at + 1) & (system_name_slot_count - 1);
        return at;
    }
};

constexpr System_name_table system_names = [] {
    System_name_table table;
    table.slots.fill(-1);
    std::size_t letters = 0;
    std::size_t entries = 0;
    each_system_variable_name([&](std::string_view name) {
        const std::size_t at = table.slot_of(name);
        if (table.slots[at] >= 0) return; // named twice
        table.entries[entries] = {static_cast<std::uint16_t>(letters),
                                  static_cast<std::uint16_t>(name.size())};
        for (char c : name) table.letters[letters++] = c;
        table.slots[at] = static_cast<std::int16_t>(entries++);
    });
    return table;
}();

Symbol_record* record_named(std::string_view name) {
    const int index = symbol_index(name);
    return index < 0 ? nullptr : &symbol_table[static_cast<std::size_t>(index)];
}

// The record of a name under the short-name rule: a name the rule keeps is looked up as it
// stands, without a copy of it.
Symbol_record* record_under_rule(const std::string& name) {
    if (!short_name_rule_renames(name)) return record_named(name);
    return record_named(renamed_short_name(name));
}

} // namespace

bool new_symbol_record(Symbol_record record) {
    bool appended = false;
    ++symbol_table_counts::changes;
    try {
        symbol_table.push_back(std::move(record));
        appended = true;
        const Symbol_record& added = symbol_table.back();
        symbol_name_index.try_emplace(added.name, static_cast<int>(symbol_table.size() - 1));
        if (added.category == category_register) add_register_stem(added.name);
        return true;
    } catch (...) {
        if (appended) symbol_table.pop_back();
        return false;
    }
}

void reserve_symbol_records(std::size_t count) {
    symbol_table.reserve(symbol_table.size() + count);
    symbol_name_index.reserve(symbol_name_index.size() + count);
}

void add_symbol(std::uint8_t local, int last_pass, Ram_kind ram_kind, const std::string& name,
                Symbol_category category, std::uint8_t signed_flag, std::uint8_t user_declared,
                std::uint8_t by_ref, std::uint8_t reserved, const Symbol_place& place) {
    if (current_pass > last_pass) return;
    try {
        if (symbol_exists(name)) return;
        if (is_system_variable_name(name)) category = category_system;
        // The device's registers keep their names: the rename is for the program's own.
        const bool keep = category == category_register;
        Symbol_record record;
        record.name = keep ? name : mangle_short_name_text(name);
        record.text = keep ? place.text : mangle_short_name_text(place.text);
        record.address = place.address;
        record.type = place.type;
        record.aux = place.aux;
        record.category = category;
        record.ram_kind = ram_kind;
        record.user_declared = user_declared;
        record.signed_flag = signed_flag;
        record.local = local;
        record.by_ref = by_ref;
        record.reserved = reserved;
        record.used = 1;
        new_symbol_record(std::move(record));
    } catch (...) {
        // A record that cannot be made is simply not there; the lookups then say so.
    }
}

void add_symbol_normal_ram(std::uint8_t local, const std::string& name, Symbol_category category,
                           std::uint8_t signed_flag, std::uint8_t user_declared,
                           std::uint8_t by_ref, const Symbol_place& place) {
    add_symbol(local, 2, ram_normal, name, category, signed_flag, user_declared, by_ref, 0, place);
}

void add_symbol_in_ram_kind(std::uint8_t local, Ram_kind ram_kind, const std::string& name,
                            Symbol_category category, std::uint8_t signed_flag,
                            std::uint8_t user_declared, std::uint8_t by_ref,
                            const Symbol_place& place) {
    add_symbol(local, 2, ram_kind, name, category, signed_flag, user_declared, by_ref, 0, place);
}

namespace {

void add_register_and_high_byte(const std::string& name, Type_code type, std::int32_t address,
                                std::int32_t aux) {
    add_symbol(0, 2, ram_normal, name, category_register, 0, 0, 0, 0,
               Symbol_place{name, address, type, aux});
    const std::string high = name + "H";
    // A port's high byte (PORTxH, LATxH, TRISxH) is written and read as a byte of its own: as
    // a word at its odd address it could not be moved at all.
    const Type_code high_type =
        is_port_register_name(name) && is_port_register_name(high) ? type_byte : type;
    add_symbol(0, 2, ram_normal, high, category_register, 0, 0, 0, 0,
               Symbol_place{high, address + 1, high_type, aux});
}

} // namespace

void add_device_register_symbol(const std::string& name, Type_code type, std::int32_t address) {
    if (current_pass > 2) return;
    add_register_and_high_byte(name, type, address, 0);
}

std::int32_t get_symbol_address_at(int index) {
    if (index < 0 || index >= static_cast<int>(symbol_table.size())) return -1;
    return symbol_table[static_cast<std::size_t>(index)].address;
}

bool set_symbol_address_at(int index, std::int32_t address) {
    if (index < 0 || index >= static_cast<int>(symbol_table.size())) return false;
    symbol_table[static_cast<std::size_t>(index)].address = address;
    return true;
}

int symbol_index(std::string_view name) {
    const auto found = symbol_name_index.find(name);
    return found == symbol_name_index.end() ? -1 : found->second;
}

bool symbol_exists(const std::string& name) {
    return record_under_rule(name) != nullptr;
}

bool set_symbol_address(const std::string& name, std::int32_t address) {
    Symbol_record* record = record_under_rule(name);
    if (!record) return false;
    record->address = address;
    return true;
}

bool set_symbol_used(const std::string& name, std::uint8_t flag) {
    Symbol_record* record = record_under_rule(name);
    if (!record) return false;
    record->used = flag;
    return true;
}

bool is_symbol_signed(const std::string& name) {
    const Symbol_record* record = record_under_rule(name);
    return record && is_record_signed(*record);
}

bool is_record_signed(const Symbol_record& record) {
    return record.signed_flag != 0;
}

int get_symbol_local_flag(const std::string& name) {
    const Symbol_record* record = record_named(name);
    return record ? record->local : -1;
}

int get_symbol_category(const std::string& name) {
    if (!name.empty() && name[0] == '[') return category_variable;
    const Symbol_record* record = record_named(name);
    return record ? record->category : 0;
}

bool is_register_record(int index) {
    return index >= 0 &&
           symbol_table[static_cast<std::size_t>(index)].category == category_register;
}

// A name whose byte parts ("H", "HH" ...) would be device registers (PC beside PCL and PCH),
// while the name itself is none.
bool names_register_parts(const std::string& name) {
    const std::string_view stem = without_trailing_h(name);
    const std::size_t* const most = register_stem_h_count(stem);
    // Only the parts with at most as many "H"s as a register of the stem can be registers.
    const std::size_t h_count = name.size() - stem.size();
    if (most == nullptr || *most <= h_count) return false;
    if (is_register_record(symbol_index(name)) || is_system_variable_name(name)) return false;
    const std::size_t parts = std::min<std::size_t>(7, *most - h_count);
    // The parts are the name and "H"s, laid out in place for the usual short names.
    char buffer[64];
    std::string long_part;
    char* part = buffer;
    if (name.size() + parts > sizeof buffer) {
        long_part.resize(name.size() + parts);
        part = long_part.data();
    }
    std::memcpy(part, name.data(), name.size());
    for (std::size_t k = 1; k <= parts; ++k) {
        part[name.size() + k - 1] = 'H';
        if (is_register_record(symbol_index(std::string_view(part, name.size() + k)))) return true;
    }
    return false;
}

bool is_assembler_clash_name(const std::string& name) {
    if (name.size() < 2 || !is_ascii_letter_or_underscore(name[0])) return false;
    return is_device_equate_name(name) || names_register_parts(name);
}

bool short_name_rule_renames(const std::string& name) {
    const bool one_letter = name.size() == 1 && is_ascii_letter_or_underscore(name[0]);
    return (one_letter || is_assembler_clash_name(name)) && !check_label(0, name);
}

std::string renamed_short_name(const std::string& name) {
    std::string prefixed = "_" + name;
    item_text_as_written = prefixed;
    return prefixed;
}

std::string mangle_short_name_text(const std::string& name) {
    if (!short_name_rule_renames(name)) return name;
    return renamed_short_name(name);
}

void mangle_short_name(std::string& name) {
    if (name.empty() || !is_ascii_letter_or_underscore(name[0])) return;
    const bool one_letter = name.size() == 1 || name[1] == '#';
    // A name just resolved (an operand's array test comes right after its resolution): the
    // resolution has asked the rule the same of the same name, which is short_name_rule_renames
    // for every name but a letter alone or with a '#'.
    bool renamed = false;
    if (!one_letter && last_resolved_rule_answer(name, renamed)) {
        if (!renamed) return;
    } else {
        if (!one_letter && !is_assembler_clash_name(name)) return;
        if (check_label(0, name)) return;
    }
    name = "_" + name;
    item_text_as_written = name;
}

bool is_renamed_name(const std::string& name) {
    if (name.size() < 2 || name[0] != '_') return false;
    const std::string user = name.substr(1);
    return (user.size() == 1 && is_ascii_letter_or_underscore(user[0])) ||
           is_assembler_clash_name(user);
}

int type_byte_count(Type_code type) {
    switch (type) {
    case type_byte:
        return 1;
    case type_word:
        return 2;
    case type_dword:
    case type_float:
        return 4;
    case type_qword:
    case type_double:
        return 8;
    default:
        return 0;
    }
}

bool is_system_variable_name(const std::string& name) {
    if (name.empty() || name.size() > system_name_counts.longest) return false;
    return system_names.slots[system_names.slot_of(name)] >= 0;
}

void reset_symbol_table_state() {
    ++symbol_table_counts::changes;
    symbol_table.clear();
    symbol_table.shrink_to_fit();
    symbol_name_index.clear();
    register_stems.clear();
    register_stem_shapes.clear();
    register_stem_ends.clear();
}
