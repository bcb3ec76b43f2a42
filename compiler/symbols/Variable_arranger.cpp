#include "compiler/symbols/Variable_arranger.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Device_file.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <algorithm>
#include <array>
#include <string>

std::uint8_t yram_in_use = 0;
std::uint8_t dma_ram_in_use = 0;
std::uint32_t ram_bytes_used = 0;

namespace {

// FAR variables live above the near data space (the first 8 KB), which direct addressing
// cannot reach past.
constexpr std::uint32_t far_ram_floor = 0x2000;

// Whether each too-small message has been listed in this compile.
bool dma_ram_message_listed = false;
bool y_ram_message_listed = false;
bool ram_message_listed = false;

// The records the last placement gave addresses to, and the first address above what it
// placed: records made since then take provisional addresses from there.
std::size_t placed_records = 0;
std::uint32_t placed_end = 0;

// A stretch of RAM that placement gave to one area: [start, start + size).
struct Ram_block {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

std::uint32_t up_to_even(std::uint32_t address) {
    return address + (address & 1u);
}

// Records may carry flags above the low byte; placement looks at the code alone.
int category_of(const Symbol_record& r) {
    return r.category & 0xFF;
}
Type_code type_of(const Symbol_record& r) {
    return static_cast<Type_code>(r.type & 0xFF);
}

// The bytes a plain variable of the type takes; 0 for types that are not placed.
std::uint32_t variable_width(Type_code type) {
    return static_cast<std::uint32_t>(type_byte_count(type));
}

// One walk over the groups of one RAM kind, either only counting or also giving addresses.
// Placement and the two counters share it so that a count always matches the layout.
class Group_walker {
  public:
    Group_walker(Ram_kind kind, bool place) : kind_(kind), place_(place) {}

    // The groups in their fixed order, from address; returns the address after the last one.
    std::uint32_t walk(std::uint32_t address) {
        // Words, dwords and floats, 64-bit values, bytes.
        for (const std::uint32_t width : {2u, 4u, 8u, 1u}) address = scalars(address, width);
        address = up_to_even(address);
        address = arrays(address, {category_word_array}, {category_word_array_high},
                         {category_word_array_element});
        address = up_to_even(address);
        address =
            arrays(address, {category_dword_array, category_float_array},
                   {category_dword_array_hhh, category_float_array_hhh},
                   {category_dword_array_h, category_dword_array_hh, category_dword_array_element,
                    category_float_array_h, category_float_array_hh, category_float_array_element});
        address = up_to_even(address);
        address = bytewise(address, category_byte_array, category_byte_array_element);
        address = up_to_even(address);
        return bytewise(address, category_string, category_string_char);
    }

  private:
    using Categories = std::array<int, 6>;

    bool in_area(const Symbol_record& r) const { return r.ram_kind == kind_; }

    void put(std::size_t index, std::uint32_t address) {
        if (place_) symbol_table[index].address = static_cast<std::int32_t>(address);
    }

    static bool among(int category, const Categories& set) {
        return category != 0 && std::find(set.begin(), set.end(), category) != set.end();
    }

    // Plain variables of one width: the record and the parts after it ("H", "HH" ...).
    std::uint32_t scalars(std::uint32_t address, std::uint32_t width) {
        const std::size_t n = symbol_table.size();
        for (std::size_t i = 0; i < n;) {
            const Symbol_record& r = symbol_table[i];
            if (category_of(r) != category_variable || !in_area(r) ||
                variable_width(type_of(r)) != width) {
                ++i;
                continue;
            }
            for (std::uint32_t k = 0; k < width && i + k < n; ++k) put(i + k, address + k);
            address += width;
            i += width;
        }
        return address;
    }

    // Word, dword and float arrays: one byte per record, but after the name's last part the
    // address goes back to the name, so the name's bytes are the first element's.
    std::uint32_t arrays(std::uint32_t address, Categories names, Categories last_name_parts,
                         Categories others) {
        std::uint32_t name_address = address;
        for (std::size_t i = 0; i < symbol_table.size(); ++i) {
            const Symbol_record& r = symbol_table[i];
            const int category = category_of(r);
            const bool is_name = among(category, names);
            const bool is_last_part = among(category, last_name_parts);
            if (!in_area(r) || !(is_name || is_last_part || among(category, others))) continue;
            if (is_name) name_address = address;
            put(i, address);
            address = is_last_part ? name_address : address + 1;
        }
        return address;
    }

    // Byte arrays and strings: the name starts on an even address and shares the first
    // element's byte.
    std::uint32_t bytewise(std::uint32_t address, int name, int element) {
        for (std::size_t i = 0; i < symbol_table.size(); ++i) {
            const Symbol_record& r = symbol_table[i];
            if (!in_area(r)) continue;
            const int category = category_of(r);
            if (category == name) {
                address = up_to_even(address);
                put(i, address);
            } else if (category == element) {
                put(i, address);
                ++address;
            }
        }
        return address;
    }

    Ram_kind kind_;
    bool place_;
};

std::uint32_t place_groups(Ram_kind kind, std::uint32_t address) {
    return Group_walker(kind, true).walk(address);
}

// From an even start, with an even end, as the area needs it.
std::uint32_t count_group_bytes(Ram_kind kind, std::uint32_t start) {
    const std::uint32_t end = up_to_even(Group_walker(kind, false).walk(up_to_even(start)));
    return end - start;
}

// Placement runs after passes 1, 2 and 3. Pass 1 has not seen every declaration, so it lists
// nothing; pass 2 lists what is too small; pass 3 lists only what pass 2 did not, since the
// system variables and temporaries it declares can still overflow an area. Each message thus
// appears at most once in a compile.
void report_too_small(bool& listed, int code, const std::string& text) {
    if ((current_pass != 2 && current_pass != 3) || listed) return;
    listed = true;
    // The message concerns no source line: neither the last line's error nor an earlier
    // message of this placement may swallow it.
    const std::uint8_t had_error = line_has_error;
    line_has_error = 0;
    report_error(current_pass, code, text);
    line_has_error = had_error;
}

// Each pair gets two bytes; system variables and temporaries are always declared in pairs.
std::uint32_t place_system_variables(std::uint32_t address) {
    const std::size_t n = symbol_table.size();
    for (std::size_t i = 0; i < n;) {
        if (category_of(symbol_table[i]) != category_system) {
            ++i;
            continue;
        }
        symbol_table[i].address = static_cast<std::int32_t>(address);
        if (i + 1 < n) symbol_table[i + 1].address = static_cast<std::int32_t>(address + 1);
        address += 2;
        i += 2;
    }
    return address;
}

// The DMA variables end at the top of the DMA area; Y RAM then ends below them.
Ram_block place_dma_area() {
    const std::uint32_t need = count_dma_ram_bytes();
    if (need > dma_ram_amount)
        report_too_small(dma_ram_message_listed, error_code::text,
                         "Too many variables placed in DMA RAM. " + std::to_string(dma_ram_amount) +
                             " of DMA RAM available, " + std::to_string(need) + " Variables Used");
    const std::uint32_t start = static_cast<std::uint32_t>(dma_ram_start) + dma_ram_amount - need;
    yram_end = static_cast<std::int32_t>(start - 1);
    place_groups(ram_dma, start);
    return {start, need};
}

Ram_block place_y_area() {
    const std::uint32_t need = count_y_ram_bytes();
    if (need > yram_size)
        report_too_small(y_ram_message_listed, error_code::text,
                         "Too many variables placed in Y RAM. " + std::to_string(yram_size) +
                             " of Y RAM available, " + std::to_string(need) + " Variables Used");
    const std::uint32_t start = static_cast<std::uint32_t>(yram_end) + 1 - need;
    place_groups(ram_y, start);
    return {start, need};
}

bool overlaps(std::uint64_t start, std::uint64_t size, const Ram_block& block) {
    return block.size != 0 && start < std::uint64_t{block.start} + block.size &&
           std::uint64_t{block.start} < start + size;
}

// FAR variables go above everything else in normal RAM (the stack included when it is at the
// top) and above the near space, clear of the Y RAM and DMA RAM variables.
Ram_block place_far_group(std::uint32_t end_of_normal_ram, const Ram_block& dma,
                          const Ram_block& y) {
    const std::uint32_t need = count_group_bytes(ram_far, 0);
    if (need == 0) return {};
    std::uint64_t start = std::max(end_of_normal_ram, far_ram_floor);
    if (stack_at_top == 1)
        start = std::max<std::uint64_t>(start, std::uint64_t{stack_start} + stack_size);
    start += start & 1u;
    // Skipping one block may land in the other; two blocks settle in at most two rounds.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Ram_block* block : {&dma, &y}) {
            if (!overlaps(start, need, *block)) continue;
            start = std::uint64_t{block->start} + block->size;
            start += start & 1u;
            moved = true;
        }
    }
    place_groups(ram_far, static_cast<std::uint32_t>(start));
    return {static_cast<std::uint32_t>(start), need};
}

void take_target_address(Symbol_record& alias) {
    const int target = symbol_index(alias.text);
    if (target >= 0) alias.address = symbol_table[static_cast<std::size_t>(target)].address;
}

// Aliases of arrays and strings first, then the plain aliases in table order, so an alias of
// an alias takes its target's address as it is at that moment.
void resolve_aliases() {
    const std::size_t n = symbol_table.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int category = category_of(symbol_table[i]);
        if (category >= category_string_alias && category <= category_byte_array_alias_element)
            take_target_address(symbol_table[i]);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (category_of(symbol_table[i]) == category_alias) take_target_address(symbol_table[i]);
}

} // namespace

std::uint32_t count_dma_ram_bytes() {
    if (dma_ram_in_use == 0) return 0;
    return count_group_bytes(ram_dma, static_cast<std::uint32_t>(dma_ram_start));
}

std::uint32_t count_y_ram_bytes() {
    if (yram_in_use == 0) return 0;
    return count_group_bytes(ram_y, static_cast<std::uint32_t>(yram_start));
}

bool arrange_variables() {
    // With the stack first it takes the first stack_size bytes.
    std::uint32_t address = stack_at_top == 1 ? ram_start : ram_start + stack_size;
    address = place_system_variables(address);
    const Ram_block dma = dma_ram_in_use == 1 ? place_dma_area() : Ram_block{};
    const Ram_block y = yram_in_use == 1 ? place_y_area() : Ram_block{};
    address = place_groups(ram_normal, address);
    if (stack_at_top == 1 && stack_start_declared == 0) {
        address = up_to_even(address);
        stack_start = address;
    }
    const Ram_block far = place_far_group(address, dma, y);
    placed_records = symbol_table.size();
    placed_end = std::max(up_to_even(address), far.start + far.size);

    // With the stack first, address - ram_start already holds it.
    ram_bytes_used =
        (address - ram_start) + y.size + dma.size + far.size + (stack_at_top == 1 ? stack_size : 0);
    const bool far_past_ram = far.size != 0 && std::uint64_t{far.start} + far.size >
                                                   std::uint64_t{ram_start} + available_ram;
    if (ram_bytes_used > available_ram || far_past_ram) {
        report_too_small(ram_message_listed, error_code::no_position,
                         "Not enough RAM for all variables and the stack. " +
                             std::to_string(ram_bytes_used) + " Variables, " +
                             std::to_string(stack_size) + " Stack");
        return false;
    }
    resolve_aliases();
    return true;
}

std::int32_t provisional_address() {
    const std::uint32_t base = placed_end != 0 ? placed_end : ram_start;
    const std::size_t since = symbol_table.size() - std::min(placed_records, symbol_table.size());
    return static_cast<std::int32_t>(base + 2 * since);
}

void reset_variable_arranger_state() {
    placed_records = 0;
    placed_end = 0;
    yram_in_use = 0;
    dma_ram_in_use = 0;
    ram_bytes_used = 0;
    dma_ram_message_listed = false;
    y_ram_message_listed = false;
    ram_message_listed = false;
}
