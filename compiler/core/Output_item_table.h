#pragma once
// The output items that STR$ and string assignments reuse: the numeric modifiers (DEC, SDEC,
// HEX, SHEX, BIN, SBIN) and the CSTR and ESTR items. They belong to the output commands, above
// the assignments that use them: the shell hands them in when it creates the state.

#include <cstdint>
#include <string>

struct Output_item_table {
    // A numeric item after its modifier word (timeout jump, timeout label, output target).
    using Number_item = bool (*)(std::uint8_t, const std::string&, std::uint8_t);
    Number_item dec = nullptr;
    Number_item sdec = nullptr;
    Number_item hex = nullptr;
    Number_item shex = nullptr;
    Number_item bin = nullptr;
    Number_item sbin = nullptr;
    // CSTR (timeout jump, timeout label, to RAM string, read keyword) and ESTR (timeout jump,
    // timeout label, target).
    bool (*cstr)(std::uint8_t, const std::string&, std::uint8_t, std::uint8_t) = nullptr;
    bool (*estr)(std::uint8_t, const std::string&, int) = nullptr;
};

void set_output_items(const Output_item_table& items);

// Run the items handed in, with the arguments of the output commands' own functions.
bool item_output_dec(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target);
bool item_output_sdec(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target);
bool item_output_hex(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target);
bool item_output_shex(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target);
bool item_output_bin(std::uint8_t timeout_jump, const std::string& timeout_label,
                     std::uint8_t target);
bool item_output_sbin(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t target);
bool item_output_cstr(std::uint8_t timeout_jump, const std::string& timeout_label,
                      std::uint8_t to_ram_string, std::uint8_t read_keyword);
bool item_output_estr(std::uint8_t timeout_jump, const std::string& timeout_label, int target);
