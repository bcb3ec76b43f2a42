#include "compiler/library/Data_section_writer.h"

#include "compiler/core/Compile_state.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

std::string hex_of(std::int32_t address) {
    return hex_digits(static_cast<std::uint32_t>(address));
}

void write_address_line(const std::string& name, std::int32_t address) {
    lib_emit_line(".set " + name + ", 0x" + hex_of(address));
}

// Writes the address line of every record from first on, count records at most; returns the
// index of the last record written (first - 1 when none).
// The walks below read the records in place: loading each one as the current symbol would
// copy its strings on every walk. write_data_sections leaves the last record loaded, as
// walks that loaded every record did.
const Symbol_record* record_at(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < symbol_table.size()
               ? &symbol_table[static_cast<std::size_t>(index)]
               : nullptr;
}

int category_of(const Symbol_record& record) {
    return record.category & 0xFF;
}

Type_code type_of(const Symbol_record& record) {
    return static_cast<Type_code>(record.type & 0xFF);
}

int write_part_lines(int first, std::int64_t count) {
    int index = first;
    for (std::int64_t k = 0; k < count; ++k, ++index) {
        const Symbol_record* record = record_at(index);
        if (!record) break;
        write_address_line(record->name, record->address);
    }
    return index - 1;
}

void write_section_header(const char* kind, std::int32_t address) {
    const std::string hex = hex_of(address);
    lib_emit_line(std::string("  .section .") + kind + "_0x" + hex + ",address(0x" + hex + "),bss");
}

bool is_dword_or_float(Type_code type) {
    return type == type_dword || type == type_float;
}

// One section of variables: which records belong to it, the bytes each reserves and the part
// records that follow each, all by the record's aux.
struct Group {
    const char* kind;
    bool (*member)(int category, Type_code type);
    std::int64_t (*reserved)(std::int64_t aux);
    std::int64_t (*parts)(std::int64_t aux);
    bool align_between_members;
};

const std::array<Group, 8> user_groups{{
    {"user16", [](int c, Type_code t) { return c == category_variable && t == type_word; },
     [](std::int64_t) -> std::int64_t { return 2; }, [](std::int64_t) -> std::int64_t { return 1; },
     false},
    {"user32", [](int c, Type_code t) { return c == category_variable && is_dword_or_float(t); },
     [](std::int64_t) -> std::int64_t { return 4; }, [](std::int64_t) -> std::int64_t { return 3; },
     false},
    // Placement gives 64-bit integers their eight bytes among the doubles, so they are written
    // with them: a record left out would shift every later member of the section.
    {"user64",
     [](int c, Type_code t) {
         return c == category_variable && (t == type_double || t == type_qword);
     },
     [](std::int64_t) -> std::int64_t { return 8; }, [](std::int64_t) -> std::int64_t { return 7; },
     false},
    {"user8", [](int c, Type_code t) { return c == category_variable && t == type_byte; },
     [](std::int64_t) -> std::int64_t { return 1; }, [](std::int64_t) -> std::int64_t { return 0; },
     false},
    {"user16a", [](int c, Type_code) { return c == category_word_array; },
     [](std::int64_t aux) { return 2 * aux; }, [](std::int64_t aux) { return 1 + 2 * aux; }, false},
    {"user32a",
     [](int c, Type_code) { return c == category_dword_array || c == category_float_array; },
     [](std::int64_t aux) { return 4 * aux; }, [](std::int64_t aux) { return 3 + 4 * aux; }, false},
    {"user8a", [](int c, Type_code) { return c == category_byte_array; },
     [](std::int64_t aux) { return aux; }, [](std::int64_t aux) { return aux; }, true},
    {"users", [](int c, Type_code) { return c == category_string; },
     [](std::int64_t aux) { return aux; }, [](std::int64_t aux) { return aux; }, true},
}};

std::int32_t clamp_to_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// One walk over the whole table: the header before the first member, then each member's
// definition and its part lines; the walk goes on behind a member's last part.
void write_group(const Group& group, Ram_kind ram_kind, bool only_used) {
    bool first = true;
    for (int i = 0; const Symbol_record* record = record_at(i); ++i) {
        if (record->ram_kind != ram_kind || (only_used && record->used != 1) ||
            !group.member(category_of(*record), type_of(*record)))
            continue;
        const std::string name = record->name;
        const std::int64_t aux = record->aux;
        if (first)
            write_section_header(group.kind, record->address);
        else if (group.align_between_members)
            lib_emit_line("  .align 2");
        first = false;
        write_variable_definition(name, clamp_to_int32(group.reserved(aux)));
        i = write_part_lines(i + 1, group.parts(aux));
    }
}

void write_system_words() {
    const Group system_words{
        "sys16", [](int c, Type_code t) { return c == category_system && t == type_word; },
        [](std::int64_t) -> std::int64_t { return 2; },
        [](std::int64_t) -> std::int64_t { return 1; }, false};
    write_group(system_words, ram_normal, false);
}

bool is_placed_with_at(int category) {
    return category == category_at_scalar ||
           (category >= category_at_byte_array && category <= category_at_dword_array_element) ||
           (category >= category_at_float_array && category <= category_at_float_array_element);
}

bool is_array_alias(int category) {
    return category >= category_string_alias && category <= category_byte_array_alias_element;
}

void write_address_lines_of(bool (*wanted)(int category)) {
    for (int i = 0; const Symbol_record* record = record_at(i); ++i)
        if (wanted(category_of(*record))) write_address_line(record->name, record->address);
}

// The address lines of an alias and the part records after it, by the alias's type; a bit
// alias names its byte's address (the bit number is not written).
std::int64_t alias_line_count(Type_code type) {
    return type == type_bit ? 1 : type_byte_count(type);
}

void write_aliases() {
    for (int i = 0; const Symbol_record* record = record_at(i); ++i) {
        if (category_of(*record) != category_alias) continue;
        const std::int64_t count = alias_line_count(type_of(*record));
        if (count > 0) i = write_part_lines(i, count);
    }
}

// Constants hold their value in the address field; request symbols are constants of value 1.
void write_constants() {
    for (int i = 0; const Symbol_record* record = record_at(i); ++i) {
        if (category_of(*record) != category_constant || record->name == "XTAL") continue;
        lib_emit_line(".set " + record->name + ", " +
                      std::to_string(static_cast<std::uint32_t>(record->address)));
    }
}

void write_type_lines(Type_code type, std::int64_t aux) {
    auto lines = [](std::initializer_list<std::string> texts) {
        for (const std::string& text : texts) lib_emit_line(text);
    };
    auto array_lines = [&](std::int64_t size, const char* coff_type) {
        lines({"  .scl 2", "  .dim " + std::to_string(aux), "  .size " + std::to_string(size),
               std::string("  .type ") + coff_type});
    };
    switch (type) {
    case type_byte:
        lines({"  .scl 2", "  .size 1", "  .type 014"});
        break;
    case type_word:
        lines({"  .scl 2", "  .size 2", "  .type 016"});
        break;
    case type_dword:
        lines({"  .scl 2", "  .size 4", "  .type 05"});
        break;
    case type_float:
        lines({"  .scl 2", "  .size 4", "  .type 06"});
        break;
    case type_double:
        lines({"  .scl 2", "  .size 8", "  .type 07"});
        break;
    case type_byte_array:
        array_lines(aux, "074");
        break;
    case type_word_array:
        array_lines(2 * aux, "075");
        break;
    case type_dword_array:
        array_lines(4 * aux, "065");
        break;
    case type_float_array:
        // The debugger knows the elements' float type, not a float-array code.
        array_lines(4 * aux, "06");
        break;
    case type_string:
        array_lines(aux, "062");
        break;
    default:
        break;
    }
}

} // namespace

void write_variable_definition(const std::string& name, std::int32_t size) {
    lib_emit_line(".global " + name);
    lib_emit_line(name + ": .space " + std::to_string(size));
    lib_emit_line(".def " + name);
    lib_emit_line("  .val " + name);
    // The record itself, looked up by its exact name: the operand resolver would read the
    // scanner's leftover line and could take a string for a byte array.
    const Value_record record = load_symbol_value(symbol_index(name));
    if (record.found()) write_type_lines(record.type, record.aux);
    lib_emit_line(".endef");
}

void write_data_sections() {
    write_system_words();
    // FAR variables too: placement gives them addresses above the near space and the program
    // names them like any other variable.
    for (const Ram_kind kind : {ram_normal, ram_y, ram_dma, ram_far})
        for (const Group& group : user_groups) write_group(group, kind, true);
    write_address_lines_of(is_placed_with_at);
    write_address_lines_of(is_array_alias);
    write_aliases();
    write_constants();
}
