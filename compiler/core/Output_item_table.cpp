/*
 * Holds one file-wide copy of the output item table and forwards each item_output call to the
 * matching function pointer in it. The table must be set with set_output_items before the first
 * call; every forwarder fetches it through filled_items, which stops the program while the table
 * is still empty. The bool that the item returns goes back to the caller unchanged.
 */
#include "compiler/core/Output_item_table.h"

#include "compiler/core/Unfilled_table.h"

namespace {

Output_item_table output_items;

const Output_item_table& filled_items() {
    // The dec entry stands for the whole table: it alone is tested, so a table handed in must have
    // all eight entries filled.
    if (output_items.dec == nullptr) report_unfilled_table("output item");
    return output_items;
}

} // namespace

void set_output_items(const Output_item_table& items) {
    // The pointers are copied, so the caller's table need not outlive this call, and a later call
    // replaces all of them.
    output_items = items;
}

bool item_output_dec(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target) {
    return filled_items().dec(timeout_jump, timeout_label, target);
}

bool item_output_sdec(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target) {
    return filled_items().sdec(timeout_jump, timeout_label, target);
}

bool item_output_hex(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target) {
    return filled_items().hex(timeout_jump, timeout_label, target);
}

bool item_output_shex(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target) {
    return filled_items().shex(timeout_jump, timeout_label, target);
}

bool item_output_bin(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target) {
    return filled_items().bin(timeout_jump, timeout_label, target);
}

bool item_output_sbin(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target) {
    return filled_items().sbin(timeout_jump, timeout_label, target);
}

bool item_output_cstr(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t to_ram_string, std::uint8_t read_keyword) {
    return filled_items().cstr(timeout_jump, timeout_label, to_ram_string, read_keyword);
}

bool item_output_estr(std::uint8_t timeout_jump, const std::string& timeout_label, int target) {
    return filled_items().estr(timeout_jump, timeout_label, target);
}
