#include "compiler/board/Operand_bytes.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

const std::string w0 = "WREG0";

// The named byte parts of a value: the name, then each with one more "H".
void send_parts(const std::string& name, int bytes, const std::function<void()>& send) {
    std::string part = name;
    for (int k = 0; k < bytes; ++k) {
        move_byte_to_byte(part, w0);
        send();
        part += 'H';
    }
}

// "WREG2" and 1 give "WREG3".
std::string register_after(const std::string& reg, int step) {
    return "WREG" + std::to_string(std::stoi(reg.substr(4)) + step);
}

// The bytes of an element loaded into reg (and the register after it for four bytes).
void send_element_registers(const std::string& reg, int bytes, const std::function<void()>& send) {
    for (int k = 0; k < bytes; ++k) {
        const std::string base = register_after(reg, k / 2);
        const std::string part = k % 2 == 0 ? base : base + "H";
        // The element's low byte loaded into W0 is already in place.
        if (part != w0) emit_instruction("Mov.b " + part + ",WREG");
        send();
    }
}

int parts_of(Type_code type) {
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

} // namespace

std::vector<std::uint8_t> constant_item_bytes(std::uint32_t value) {
    const int count = value <= 0xFFu ? 1 : value <= 0xFFFFu ? 2 : 4;
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    return bytes;
}

std::vector<std::uint8_t> signed_constant_item_bytes(std::uint32_t value, char sign) {
    std::int64_t v = value;
    if (sign == '-') v = -v;
    if (sign == '~') v = ~v;
    if (v >= 0) return constant_item_bytes(static_cast<std::uint32_t>(v));
    const int count = v >= -128 ? 1 : v >= -32768 ? 2 : 4;
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * k)));
    return bytes;
}

void send_byte_values(const std::vector<std::uint8_t>& bytes, const std::function<void()>& send) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k == 0 || bytes[k] != bytes[k - 1]) load_byte_constant(std::to_string(bytes[k]), w0);
        send();
    }
}

bool send_operand_bytes(const std::function<void()>& send, const std::string& element_register) {
    const Type_code type = current_symbol_type;
    const std::string text = current_symbol_text;
    if (is_array_type(type) && skip_blanks_on_line() != '[') return false;
    switch (type) {
    case type_int_constant:
    case type_float_constant:
        send_byte_values(constant_item_bytes(parse_integer_literal(text)), send);
        return true;
    case type_bit:
        move_bit_to_byte(text, static_cast<std::uint8_t>(current_symbol_aux & 0xFF), w0);
        send();
        return true;
    case type_byte_array:
        load_byte_array_element(type_byte, w0, 0);
        send();
        return true;
    case type_word_array:
        load_word_array_element(type_word, element_register, 0);
        send_element_registers(element_register, 2, send);
        return true;
    case type_dword_array:
        load_dword_array_element(type_dword, element_register, 0);
        send_element_registers(element_register, 4, send);
        return true;
    case type_float_array:
        load_float_array_element(current_symbol_signed, type_float, element_register, 0);
        send_element_registers(element_register, 4, send);
        return true;
    default:
        break;
    }
    const int parts = parts_of(type);
    if (parts == 0) return false;
    send_parts(text, parts, send);
    return true;
}
