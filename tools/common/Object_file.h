#pragma once
// The object file that coff-as writes and coff-ld reads: a COFF-style layout of this
// project (tools/README.md describes it byte by byte).
//
// Addresses and offsets inside a section are in the section's own address units: PC units
// for code sections (2 per instruction word), bytes for data, bss, psv and eedata sections.
// Code section data holds 4 octets per instruction word (low, high, upper, phantom 0), so
// one PC unit is 2 octets of data; the other sections hold one octet per unit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

enum class Section_type : std::uint8_t { code, data, bss, psv, eedata };

enum class Relocation_operator : std::uint8_t {
    none,
    tbloffset,
    tblpage,
    psvoffset,
    psvpage,
    handle,
    paddr
};

// Relocation types below data8 are the instruction encoder's field kinds (isa::Field_kind):
// the linker puts the value in with isa::insert_field. The data types follow.
enum Relocation_type : std::uint8_t {
    data8 = 100, // one byte of a data section
    data16,      // two bytes, little-endian, of a data section
    data32,      // four bytes of a data section
    prog16,      // the low 16 bits of one program word (.word in a code section)
    prog24,      // all 24 bits of one program word (.pword)
    prog32,      // the low 16 bits of two program words, low half first (.long)
};

struct Relocation {
    std::uint8_t type = 0;
    Relocation_operator op = Relocation_operator::none;
    std::uint32_t offset = 0; // of the instruction or datum, in the section's units
    std::uint32_t symbol = 0; // index into the symbol table
    std::int32_t addend = 0;
    std::uint32_t line = 0; // the source line, for the linker's messages
};

struct Section {
    std::string name;
    Section_type type = Section_type::code;
    bool absolute = false;     // placed at address by its address() attribute
    std::uint32_t address = 0; // when absolute
    std::uint32_t alignment = 1;
    std::uint32_t size = 0;         // in address units
    std::vector<std::uint8_t> data; // empty for bss
    std::vector<Relocation> relocations;
};

enum class Symbol_kind : std::uint8_t {
    defined,  // value is an offset in section
    absolute, // value is the number itself
    undefined,
    section, // the section's own symbol, value 0
};

struct Symbol {
    std::string name;
    Symbol_kind kind = Symbol_kind::defined;
    bool global = false;
    std::int32_t section = -1; // index into the sections, for defined and section symbols
    std::uint32_t value = 0;
    std::uint32_t line = 0; // where it was defined (or first referenced)
};

// A relocation to a constant address (a branch to 0x300 from a relocatable section) names
// this local absolute symbol of value 0, the address being the addend. The assembler adds
// it only when some relocation needs it; it is not a user symbol, so the linker keeps it
// out of the map and the image.
inline constexpr std::string_view abs_symbol_name = "*ABS*";
inline bool is_abs_symbol(const Symbol& s) {
    return s.kind == Symbol_kind::absolute && !s.global && s.name == abs_symbol_name;
}

// A COFF debug record: .def name ... .endef with the values given inside.
struct Debug_record {
    std::string name;
    std::int32_t value = 0;
    std::int32_t section = -1; // when .val gave a section-relative value
    std::int32_t storage_class = 0;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::vector<std::uint32_t> dimensions;
    std::uint32_t line = 0; // .line
};

// The COFF maker's line-number table of a linked image: the code from address (PC units)
// up to the next record's address comes from that line (1-based) of that source file.
struct Line_record {
    std::uint32_t address = 0;
    std::string file;
    std::uint32_t line = 0;
};

struct Object {
    std::string device;      // as given to -p
    std::uint8_t family = 0; // isa::Family
    bool image = false;      // linked by coff-ld: every section absolute, no relocations
    std::string source_file; // from .file
    std::vector<Section> sections;
    std::vector<Symbol> symbols;
    std::vector<Debug_record> debug_records;
    std::vector<Line_record> line_records; // by address; only in a debug file
};

std::vector<std::uint8_t> write_object_bytes(const Object& object);
// False with error set when the bytes are not an object of this layout (or are cut short).
bool read_object_bytes(std::span<const std::uint8_t> bytes, Object& object, std::string& error);

bool write_object_file(const std::string& path, const Object& object, std::string& error);
bool read_object_file(const std::string& path, Object& object, std::string& error);

} // namespace coff
