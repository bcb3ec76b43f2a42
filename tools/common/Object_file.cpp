/*
 * Turns an Object into the bytes of an object file and back. The file holds a fixed header, the
 * section headers, each section's data followed by its relocations, the symbols, the debug
 * records, the string table and, when there are line records, the line-number table. The writer
 * appends these parts in that order, gathers names in a String_table as it goes, and fills in
 * counts and offsets once they are known. The reader finds the parts through the header, checks
 * ranges and indexes before it uses them, and stops at the first problem with an error text. Both
 * sides use the same record sizes and field offsets, so a change to one has to be made in the
 * other.
 */
#include "tools/common/Object_file.h"

#include "tools/common/Name_hash.h"

#include "tools/common/Text_file.h"

#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace coff {

namespace {

constexpr char magic[4] = {'Z', '2', '4', 'C'};
constexpr std::uint16_t layout_version = 1;
// Magic (4 bytes), version (2), family (1) and flags (1), then nine 32-bit words from offset 8 to
// 40: 8 + 9 * 4 = 44.
constexpr std::size_t file_header_size = 44;
// The last field, the relocation count, ends at 36. Bytes 6, 7 and 36 to 39 are written as zero
// and not read back.
constexpr std::size_t section_header_size = 40;
// Four 32-bit words, then the type at 16 and the operator at 17; the last two bytes stay zero.
constexpr std::size_t relocation_size = 20;
constexpr std::size_t symbol_size = 20;
// The eight words each debug record has. Its dimensions follow directly, four bytes apiece, so the
// records differ in length and can be found only by walking them in order.
constexpr std::size_t debug_fixed_size = 32;
constexpr std::size_t line_record_size = 12;
constexpr std::uint8_t flag_image = 1;
constexpr std::uint8_t flag_line_table = 2; // the line-number table follows the strings
// No section is larger than the 24-bit program space (PC units, or bytes in data memory), so
// addresses, sizes and alignments past it are damage, and the linker's sums cannot wrap.
constexpr std::uint32_t largest_extent = 0x1000000;
// The reader refuses an operator with a higher value, so one added behind paddr must become the
// bound here.
constexpr std::uint8_t last_operator = static_cast<std::uint8_t>(Relocation_operator::paddr);

// Builds the file in one growing byte vector, least significant byte first whatever the host's
// byte order. Values are either appended (u8 to i32) or stored into bytes that are already there
// (put32_at, store32); the latter do not make room.
class Writer {
  public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 24)};
        bytes.insert(bytes.end(), b, b + 4);
    }
    // Stored as its two's complement bits, which Reader::i32 casts back: -1 becomes FF FF FF FF.
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void put32_at(std::size_t at, std::uint32_t v) { store32(bytes.data() + at, v); }
    // Room for count records of size bytes each, zeroed, at the end; their first byte.
    std::size_t grow(std::size_t count, std::size_t size) {
        const std::size_t at = bytes.size();
        bytes.resize(at + count * size, 0);
        return at;
    }
    static void store32(std::uint8_t* p, std::uint32_t v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
    }
};

// One copy of each distinct text; offset 0 is the empty text. The texts are found again
// through a flat table of their places (open addressing, at most half full), compared in
// the table's own text: no allocation per name. A text is all its bytes, a NUL among them
// too, as a key of a map of strings would be.
class String_table {
  public:
    explicit String_table(std::size_t names) {
        // This NUL takes offset 0, so no stored text can have that offset. That lets 0 stand for
        // the empty text in the file and for a free slot in the table.
        text_.push_back('\0');
        // The slot count is a power of two because the probing wraps with a mask. For 20 names it
        // goes 16, 32, 64, the first that is not below 40.
        std::size_t slots = 16;
        while (slots < 2 * names) slots *= 2;
        slots_.assign(slots, Slot{});
    }
    std::uint32_t add(std::string_view s) {
        if (s.empty()) return 0;
        const std::uint32_t hash = name_hash(s);
        // Either the slot that holds s already or the free one where it belongs.
        std::size_t i = find(s, hash);
        if (slots_[i].offset != 0) return slots_[i].offset;
        const auto at = static_cast<std::uint32_t>(text_.size());
        text_.insert(text_.end(), s.begin(), s.end());
        text_.push_back('\0');
        // Counts the new text and keeps room for one more at half load: with 16 slots the eighth
        // text makes the table grow (2 * 9 > 16). Growing moves the slots, so the place found
        // before is stale and has to be looked up again.
        if (2 * (++count_ + 1) > slots_.size()) {
            grow();
            i = find(s, hash);
        }
        slots_[i] = {at, static_cast<std::uint32_t>(s.size()), hash};
        return at;
    }
    const std::vector<char>& text() const { return text_; }

  private:
    struct Slot {
        std::uint32_t offset = 0; // into text_; 0: free
        std::uint32_t size = 0;
        // Kept so that growing need not hash the texts again and most unequal texts are told apart
        // without comparing bytes.
        std::uint32_t hash = 0;
    };
    std::vector<char> text_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;


    // Probes slot after slot from the hash's own place, wrapping at the end. The loop has no other
    // exit than a match or a free slot, so it relies on add() keeping free slots in the table.
    std::size_t find(std::string_view s, std::uint32_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.offset == 0) return i;
            if (slot.hash == hash && slot.size == s.size() &&
                std::memcmp(text_.data() + slot.offset, s.data(), s.size()) == 0)
                return i;
        }
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        // After the swap, slots_ is the empty table of twice the size and old holds the entries to
        // move.
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        // The texts are distinct, so each entry goes to the first free slot of its probe path
        // without a comparison. The offsets into text_ stay as they are.
        for (const Slot& slot : old) {
            if (slot.offset == 0) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].offset != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
};

// The little-endian word at p.
std::uint32_t load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads fields at given offsets and remembers failure instead of reporting it: a read past the end
// gives 0 for the bytes that are not there and clears ok, which nothing sets again. A caller can
// therefore read several fields and test ok once, but must do so before it relies on them.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok = true;

    std::uint8_t u8(std::size_t at) {
        if (at >= bytes_.size()) {
            ok = false;
            return 0;
        }
        return bytes_[at];
    }
    std::uint16_t u16(std::size_t at) {
        return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8);
    }
    // Inline and one bounds test for the four bytes: the tables are read a field at a time.
    std::uint32_t u32(std::size_t at) {
        if (has(at, 4)) [[likely]]
            return load32(bytes_.data() + at);
        return u32_cut_short(at);
    }
    std::int32_t i32(std::size_t at) { return static_cast<std::int32_t>(u32(at)); }
    // Tests by subtraction, after at is known to be no larger than the size, so that a huge at or
    // count cannot wrap round and pass. It leaves ok alone; the caller has to act on the answer.
    bool has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::span<const std::uint8_t> span(std::size_t at, std::size_t count) {
        if (!has(at, count)) {
            ok = false;
            return {};
        }
        return bytes_.subspan(at, count);
    }

  private:
    std::span<const std::uint8_t> bytes_;

    // What stands of the four bytes past the end, the rest read as 0 (and ok cleared).
    [[gnu::noinline]] std::uint32_t u32_cut_short(std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    }
};

} // namespace

// Lays out the parts in file order, with the header and the section headers reserved as zeros and
// filled in later. The string table can be written only after the last name has been added to it,
// so the records carry offsets into a table that is still growing; offsets already given out do
// not change.
std::vector<std::uint8_t> write_object_bytes(const Object& object) {
    // Sizes the hash table by one name per symbol, section and debug record, with 8 to spare; it
    // grows when the file names of line records bring more.
    String_table strings(object.symbols.size() + object.sections.size() +
                         object.debug_records.size() + 8);
    Writer w;
    // The size ahead, so that the bytes are laid out without moving.
    std::size_t size = file_header_size + section_header_size * object.sections.size() +
                       symbol_size * object.symbols.size() +
                       line_record_size * object.line_records.size() + 4;
    for (const Section& s : object.sections)
        size += s.data.size() + relocation_size * s.relocations.size();
    for (const Debug_record& d : object.debug_records) size += debug_fixed_size + 4 * d.dimensions.size();
    // Counts repeated names each time, although the string table keeps one copy. Names of
    // sections, debug records and files are not counted; the 4096 added below is slack for them.
    for (const Symbol& s : object.symbols) size += s.name.size() + 1;
    w.bytes.reserve(size + 4096);
    w.bytes.resize(file_header_size, 0);
    for (int i = 0; i < 4; ++i)
        w.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(magic[i]);

    // Section headers first, their offsets filled in once the data is laid out.
    const std::size_t headers_at = w.bytes.size();
    w.bytes.resize(headers_at + section_header_size * object.sections.size(), 0);
    for (std::size_t i = 0; i < object.sections.size(); ++i) {
        const Section& s = object.sections[i];
        const std::size_t h = headers_at + i * section_header_size;
        w.put32_at(h, strings.add(s.name));
        w.bytes[h + 4] = static_cast<std::uint8_t>(s.type);
        w.bytes[h + 5] = s.absolute ? 1 : 0;
        w.put32_at(h + 8, s.address);
        w.put32_at(h + 12, s.alignment);
        w.put32_at(h + 16, s.size);
        // The data begins where the bytes end at this moment, so the offset must be taken before
        // the data is appended. The same holds for the relocations below.
        w.put32_at(h + 20, static_cast<std::uint32_t>(w.bytes.size()));
        w.put32_at(h + 24, static_cast<std::uint32_t>(s.data.size()));
        w.bytes.insert(w.bytes.end(), s.data.begin(), s.data.end());
        w.put32_at(h + 28, static_cast<std::uint32_t>(w.bytes.size()));
        w.put32_at(h + 32, static_cast<std::uint32_t>(s.relocations.size()));
        // The fixed-size records laid out zeroed at once and filled in place.
        std::uint8_t* p = w.bytes.data() + w.grow(s.relocations.size(), relocation_size);
        for (const Relocation& r : s.relocations) {
            Writer::store32(p, r.offset);
            Writer::store32(p + 4, r.symbol);
            Writer::store32(p + 8, static_cast<std::uint32_t>(r.addend));
            Writer::store32(p + 12, r.line);
            p[16] = r.type;
            p[17] = static_cast<std::uint8_t>(r.op);
            p += relocation_size;
        }
    }
    const std::size_t symbols_at = w.grow(object.symbols.size(), symbol_size);
    {
        // Taken after grow() has made the room, since that may move the bytes. strings.add()
        // appends to the string table's own storage, so p stays valid through the loop.
        std::uint8_t* p = w.bytes.data() + symbols_at;
        for (const Symbol& s : object.symbols) {
            Writer::store32(p, strings.add(s.name));
            Writer::store32(p + 4, s.value);
            Writer::store32(p + 8, static_cast<std::uint32_t>(s.section));
            Writer::store32(p + 12, s.line);
            p[16] = static_cast<std::uint8_t>(s.kind);
            p[17] = s.global ? 1 : 0;
            p += symbol_size;
        }
    }
    const std::size_t debug_at = w.bytes.size();
    for (const Debug_record& d : object.debug_records) {
        w.u32(strings.add(d.name));
        w.i32(d.value);
        w.i32(d.section);
        w.i32(d.storage_class);
        w.u32(d.type);
        w.u32(d.size);
        w.u32(d.line);
        w.u32(static_cast<std::uint32_t>(d.dimensions.size()));
        for (std::uint32_t dim : d.dimensions) w.u32(dim);
    }
    // The device, the source file and the files of the line records must be added before the
    // string table is copied out below; a name added later would have an offset past the written
    // table.
    const std::uint32_t device = strings.add(object.device);
    const std::uint32_t source = strings.add(object.source_file);
    std::vector<std::uint32_t> line_files;
    line_files.reserve(object.line_records.size());
    // The records of one file follow each other: its name is looked up once for them.
    for (std::size_t i = 0; i < object.line_records.size(); ++i) {
        const std::string& file = object.line_records[i].file;
        line_files.push_back(i > 0 && file == object.line_records[i - 1].file ? line_files.back()
                                                                               : strings.add(file));
    }
    const std::size_t strings_at = w.bytes.size();
    w.bytes.insert(w.bytes.end(), strings.text().begin(), strings.text().end());
    // The header has no offset for this table, just a flag. The reader looks for it right behind
    // the strings, so nothing may be put between the two.
    if (!object.line_records.empty()) {
        w.u32(static_cast<std::uint32_t>(object.line_records.size()));
        std::uint8_t* p = w.bytes.data() + w.grow(object.line_records.size(), line_record_size);
        for (std::size_t i = 0; i < object.line_records.size(); ++i, p += line_record_size) {
            Writer::store32(p, object.line_records[i].address);
            Writer::store32(p + 4, line_files[i]);
            Writer::store32(p + 8, object.line_records[i].line);
        }
    }

    // The header comes last, when the offsets and the size of the string table are known.
    w.bytes[4] = static_cast<std::uint8_t>(layout_version);
    w.bytes[5] = static_cast<std::uint8_t>(layout_version >> 8);
    w.bytes[6] = object.family;
    w.bytes[7] = static_cast<std::uint8_t>((object.image ? flag_image : 0) |
                                           (object.line_records.empty() ? 0 : flag_line_table));
    w.put32_at(8, static_cast<std::uint32_t>(object.sections.size()));
    w.put32_at(12, static_cast<std::uint32_t>(object.symbols.size()));
    w.put32_at(16, static_cast<std::uint32_t>(object.debug_records.size()));
    w.put32_at(20, device);
    w.put32_at(24, source);
    w.put32_at(28, static_cast<std::uint32_t>(symbols_at));
    w.put32_at(32, static_cast<std::uint32_t>(debug_at));
    w.put32_at(36, static_cast<std::uint32_t>(strings_at));
    w.put32_at(40, static_cast<std::uint32_t>(strings.text().size()));
    return std::move(w.bytes); // moved out, not copied: a member is no local to move
}

// Replaces object with what the bytes describe. On false, error says why and object holds whatever
// was read up to then, so it should not be used. The string table is located first, because the
// other parts and many error texts need names from it. The sections come before the symbols, which
// refer to them by index.
bool read_object_bytes(std::span<const std::uint8_t> bytes, Object& object, std::string& error) {
    object = Object{};
    Reader r(bytes);
    if (!r.has(0, file_header_size) || bytes[0] != 'Z' || bytes[1] != '2' || bytes[2] != '4' ||
        bytes[3] != 'C') {
        error = "not an object file of this tool chain";
        return false;
    }
    // Tested before the other fields, whose places depend on the layout version.
    if (r.u16(4) != layout_version) {
        error = "object file layout version " + std::to_string(r.u16(4)) + " is not known";
        return false;
    }
    const std::uint32_t section_count = r.u32(8);
    const std::uint32_t symbol_count = r.u32(12);
    const std::uint32_t debug_count = r.u32(16);
    const std::uint32_t strings_at = r.u32(36);
    const std::uint32_t strings_size = r.u32(40);
    const auto string_bytes = r.span(strings_at, strings_size);
    if (!r.ok) {
        error = "object file cut short (string table)";
        return false;
    }
    bool strings_ok = true;
    // Copies the text from offset up to its NUL, or to the end of the table when none follows. An
    // offset outside the table gives an empty text and clears strings_ok, which is judged once at
    // the end of the function, so a wrong name does not stop the reading at once.
    auto text_at = [&](std::uint32_t offset) {
        if (offset >= string_bytes.size()) {
            strings_ok = false;
            return std::string();
        }
        const auto* first = reinterpret_cast<const char*>(string_bytes.data()) + offset;
        const std::size_t left = string_bytes.size() - offset;
        const void* nul = std::memchr(first, 0, left);
        return std::string(first, nul != nullptr ? static_cast<const char*>(nul) - first : left);
    };
    object.family = r.u8(6);
    object.image = (r.u8(7) & flag_image) != 0;
    object.device = text_at(r.u32(20));
    object.source_file = text_at(r.u32(24));

    // The count is widened before it is multiplied, so that with a 64-bit size_t a large count
    // cannot wrap to a small product and pass.
    if (!r.has(file_header_size, static_cast<std::size_t>(section_count) * section_header_size)) {
        error = "object file cut short (section headers)";
        return false;
    }
    for (std::uint32_t i = 0; i < section_count; ++i) {
        const std::size_t h = file_header_size + i * section_header_size;
        Section s;
        s.name = text_at(r.u32(h));
        const std::uint8_t type = r.u8(h + 4);
        // The range is tested before the cast, so later code meets no section type above eedata.
        if (type > static_cast<std::uint8_t>(Section_type::eedata)) {
            error = "bad section type " + std::to_string(type);
            return false;
        }
        s.type = static_cast<Section_type>(type);
        s.absolute = (r.u8(h + 5) & 1) != 0;
        s.address = r.u32(h + 8);
        s.alignment = r.u32(h + 12);
        s.size = r.u32(h + 16);
        // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16
        // and is refused. An alignment of 0 passes too.
        if (s.alignment > largest_extent || (s.alignment & (s.alignment - 1)) != 0) {
            error = "section " + s.name + " has a bad alignment " + std::to_string(s.alignment);
            return false;
        }
        // The sum is taken in 64 bits, since in 32 bits address 0xFFFFFFFF with size 2 would wrap
        // to 1 and pass. An end of exactly 0x1000000 is allowed. For a section that is not
        // absolute the address is not tested.
        if (s.size > largest_extent ||
            (s.absolute && std::uint64_t{s.address} + s.size > largest_extent)) {
            error = "section " + s.name + " lies outside the address space";
            return false;
        }
        const auto data = r.span(r.u32(h + 20), r.u32(h + 24));
        s.data.assign(data.begin(), data.end());
        const std::uint32_t relocs_at = r.u32(h + 28);
        const std::uint32_t reloc_count = r.u32(h + 32);
        // Also catches a failed read of the header fields or the data above, before the relocation
        // count is used to reserve memory.
        if (!r.ok || !r.has(relocs_at, static_cast<std::size_t>(reloc_count) * relocation_size)) {
            error = "object file cut short (section " + s.name + ")";
            return false;
        }
        s.relocations.reserve(reloc_count);
        // Code holds 4 octets per program word of 2 PC units; bss holds none.
        const bool code = s.type == Section_type::code;
        const std::uint64_t expected_data = s.type == Section_type::bss ? 0
                                            : code                      ? std::uint64_t{s.size} * 2
                                                                        : s.size;
        // A code section of size 6 must bring 12 bytes, a data section of size 6 must bring 6, and
        // a bss section with any data is refused.
        if (s.data.size() != expected_data) {
            error = "the data of section " + s.name + " does not match its size";
            return false;
        }
        // The table's bounds are tested above: its records are read straight.
        const std::uint8_t* record = bytes.data() + relocs_at;
        for (std::uint32_t k = 0; k < reloc_count; ++k, record += relocation_size) {
            Relocation rel;
            rel.offset = load32(record);
            rel.symbol = load32(record + 4);
            rel.addend = static_cast<std::int32_t>(load32(record + 8));
            rel.line = load32(record + 12);
            rel.type = record[16];
            rel.op = static_cast<Relocation_operator>(record[17]);
            // The symbol table has not been read yet, so the index is held against the header's
            // count. The table is later required to hold that many symbols, which makes the index
            // valid once the whole read succeeds.
            if (rel.symbol >= symbol_count) {
                error = "relocation names symbol " + std::to_string(rel.symbol) + " of " +
                        std::to_string(symbol_count);
                return false;
            }
            if (static_cast<std::uint8_t>(rel.op) > last_operator) {
                error = "relocation in section " + s.name + " has a bad operator " +
                        std::to_string(record[17]);
                return false;
            }
            // The datum or instruction it changes, a word of code, lies in the section.
            if (std::uint64_t{rel.offset} + (code ? 2 : 1) > s.size) {
                error = "relocation at offset " + std::to_string(rel.offset) +
                        " lies outside section " + s.name;
                return false;
            }
            s.relocations.push_back(rel);
        }
        object.sections.push_back(std::move(s));
    }
    const std::uint32_t symbols_at = r.u32(28);
    if (!r.has(symbols_at, static_cast<std::size_t>(symbol_count) * symbol_size)) {
        error = "object file cut short (symbol table)";
        return false;
    }
    object.symbols.reserve(symbol_count);
    // The table's bounds are tested above: its records are read straight.
    const std::uint8_t* record = bytes.data() + symbols_at;
    for (std::uint32_t i = 0; i < symbol_count; ++i, record += symbol_size) {
        Symbol s;
        s.name = text_at(load32(record));
        s.value = load32(record + 4);
        s.section = static_cast<std::int32_t>(load32(record + 8));
        s.line = load32(record + 12);
        const std::uint8_t kind = record[16];
        if (kind > static_cast<std::uint8_t>(Symbol_kind::section)) {
            error = "bad symbol kind " + std::to_string(kind);
            return false;
        }
        s.kind = static_cast<Symbol_kind>(kind);
        s.global = record[17] != 0;
        // For these two kinds the section is an index into object.sections and must be in range.
        // For the other kinds the field is kept as read, so check the kind before using it as an
        // index.
        if ((s.kind == Symbol_kind::defined || s.kind == Symbol_kind::section) &&
            (s.section < 0 || static_cast<std::uint32_t>(s.section) >= section_count)) {
            error = "symbol " + s.name + " names a section that is not there";
            return false;
        }
        object.symbols.push_back(std::move(s));
    }
    // From here on at walks through the records, whose lengths vary. Memory is reserved only if
    // the fixed parts of all the records would fit into the file, so a damaged count cannot ask
    // for a huge amount; the loop then tests each record by itself.
    std::size_t at = r.u32(32);
    if (r.has(at, static_cast<std::size_t>(debug_count) * debug_fixed_size))
        object.debug_records.reserve(debug_count);
    for (std::uint32_t i = 0; i < debug_count; ++i) {
        if (!r.has(at, debug_fixed_size)) {
            error = "object file cut short (debug records)";
            return false;
        }
        Debug_record d;
        d.name = text_at(r.u32(at));
        d.value = r.i32(at + 4);
        d.section = r.i32(at + 8);
        // -1 is the one value accepted besides a valid index, for a record that belongs to no
        // section.
        if (d.section < -1 ||
            (d.section >= 0 && static_cast<std::uint32_t>(d.section) >= section_count)) {
            error = "debug record " + d.name + " names a section that is not there";
            return false;
        }
        d.storage_class = r.i32(at + 12);
        d.type = r.u32(at + 16);
        d.size = r.u32(at + 20);
        d.line = r.u32(at + 24);
        const std::uint32_t dims = r.u32(at + 28);
        at += debug_fixed_size;
        // Tested before the loop, so a damaged dimension count ends here and not in a long run of
        // reads past the end.
        if (!r.has(at, static_cast<std::size_t>(dims) * 4)) {
            error = "object file cut short (debug records)";
            return false;
        }
        for (std::uint32_t k = 0; k < dims; ++k, at += 4) d.dimensions.push_back(r.u32(at));
        object.debug_records.push_back(std::move(d));
    }
    if ((r.u8(7) & flag_line_table) != 0) {
        const std::size_t lines_at = static_cast<std::size_t>(strings_at) + strings_size;
        const std::uint32_t count = r.u32(lines_at);
        // r.ok covers the count itself, which may be cut off; the second test covers the records
        // behind it.
        if (!r.ok || !r.has(lines_at + 4, static_cast<std::size_t>(count) * line_record_size)) {
            error = "object file cut short (line-number table)";
            return false;
        }
        object.line_records.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t l = lines_at + 4 + i * line_record_size;
            Line_record record{r.u32(l), text_at(r.u32(l + 4)), r.u32(l + 8)};
            // Addresses must not fall from one record to the next, but equal ones may follow each
            // other. A reader of line_records can rely on that order. The message counts the
            // records from 1.
            if (record.line == 0 ||
                (i > 0 && record.address < object.line_records.back().address)) {
                error = "line-number record " + std::to_string(i + 1) +
                        " is out of order or has line 0";
                return false;
            }
            object.line_records.push_back(std::move(record));
        }
    }
    // The last word on the names: text_at() has only noted bad offsets so far. Reads that were not
    // tested where they happened are caught here as well.
    if (!r.ok || !strings_ok) {
        error = "object file damaged (a name lies outside the string table)";
        return false;
    }
    return true;
}

// Lays out the whole file in memory first and then writes it in one call; on failure error names
// the path.
bool write_object_file(const std::string& path, const Object& object, std::string& error) {
    const std::vector<std::uint8_t> bytes = write_object_bytes(object);
    if (!write_file_bytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                 bytes.size()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The file's bytes live only until this function returns. That is enough, because
// read_object_bytes() copies names and section data into object and keeps no view of them.
bool read_object_file(const std::string& path, Object& object, std::string& error) {
    File_bytes bytes;
    if (!read_file_bytes(path, bytes)) {
        // A folder reads as no bytes (which are no object), as it did through a stream.
        std::error_code ignored;
        // The form with an error code does not throw when the path cannot be examined; it then
        // answers false and the file is reported as unreadable.
        if (!std::filesystem::is_directory(path, ignored)) {
            error = "cannot read " + path;
            return false;
        }
    }
    return read_object_bytes(
        std::span<const std::uint8_t>(bytes.bytes(), bytes.size()),
        object, error);
}

} // namespace coff
