/*
 * Writes the code that brings an item's bytes into W0 one at a time, lowest first, with the
 * caller's send callback emitting the output step after each. Constants are split into bytes while
 * compiling; variables are read through their named byte parts, and array elements are first
 * loaded into a register or register pair. Signed operands, STR items and code-memory tables have
 * their own entry points, which read from the scan position and report their own errors.
 */
#include "compiler/board/Operand_bytes.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Input_items.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>

namespace {

const std::string w0 = "WREG0";
const std::string w2 = "WREG2";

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

} // namespace

std::vector<std::uint8_t> constant_item_bytes(std::uint32_t value) {
    // There is no three-byte form: 300 gives $2C, $01, while 65536 gives $00, $00, $01, $00. Zero
    // still gives one byte.
    const int count = value <= 0xFFu ? 1 : value <= 0xFFFFu ? 2 : 4;
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    return bytes;
}

std::vector<std::uint8_t> signed_constant_item_bytes(std::uint32_t value, char sign) {
    // Worked in 64 bits so that negating or complementing any 32-bit value cannot overflow and the
    // sign of the result can be tested.
    std::int64_t v = value;
    if (sign == '-') v = -v;
    if (sign == '~') v = ~v;
    if (v >= 0) return constant_item_bytes(static_cast<std::uint32_t>(v));
    // The count follows the result, not the digits written: "-200" is below -128 and gives two
    // bytes, $38 and $FF, whereas "~5" is -6 and gives the single byte $FA.
    const int count = v >= -128 ? 1 : v >= -32768 ? 2 : 4;
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * k)));
    return bytes;
}

// With the shortest loads, 65535 is loaded once as 255 and sent twice, which works as long as the
// emitted send leaves W0 unchanged. A routine that alters W0 needs each_byte.
void send_byte_values(const std::vector<std::uint8_t>& bytes, const std::function<void()>& send,
                      Constant_loads loads) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (loads == Constant_loads::each_byte)
            load_byte_constant_to_w0(std::to_string(bytes[k]));
        else if (k == 0 || bytes[k] != bytes[k - 1])
            load_byte_constant(std::to_string(bytes[k]), w0);
        send();
    }
}

bool send_operand_bytes(const Value_record& operand, const std::function<void()>& send,
                        const std::string& element_register, Constant_loads loads) {
    const Type_code type = operand.type;
    const std::string& text = operand.text;
    // An array name without an index is a whole array, so it is turned away before any code is
    // written.
    if (is_array_type(type) && skip_blanks_on_line() != '[') return false;
    switch (type) {
    case type_int_constant:
    case type_float_constant:
        send_byte_values(constant_item_bytes(parse_integer_literal(text)), send, loads);
        return true;
    case type_bit:
        // The low byte of aux carries the bit number; the bit goes out as one whole byte.
        move_bit_to_byte(text, static_cast<std::uint8_t>(operand.aux & 0xFF), w0);
        send();
        return true;
    case type_byte_array:
        // A byte element goes straight to W0, whatever element_register says, as nothing has to
        // wait while it is sent.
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
        load_float_array_element(operand.is_signed ? 1 : 0, type_float, element_register, 0);
        send_element_registers(element_register, 4, send);
        return true;
    default:
        break;
    }
    // A kind with no byte count ends here with false, leaving the caller to handle or refuse it.
    const int parts = type_byte_count(type);
    if (parts == 0) return false;
    send_parts(text, parts, send);
    return true;
}

bool send_signed_operand(const std::function<void()>& send, Type_code expression_type,
                         Constant_loads loads) {
    const int start = scan_pos;
    const char sign = skip_sign_char();
    if (sign != '-' && sign != '~') {
        // Puts back the blanks or other sign that were skipped, so the caller can read the item
        // afresh.
        scan_pos = start;
        return false;
    }
    std::string item;
    Value_record operand;
    // True although nothing was sent: the sign was found, so the item was dealt with here and the
    // caller must not try it as another form.
    if (!read_resolved_operand(item, operand)) return true;
    if (operand.type == type_int_constant || operand.type == type_float_constant) {
        send_byte_values(signed_constant_item_bytes(parse_integer_literal(operand.text), sign),
                         send, loads);
        return true;
    }
    // Goes back to before the sign so that the expression parser applies it; the operand read
    // above served to tell constants from the rest.
    scan_pos = start;
    compile_expression(expression_type, w0, 0, false);
    send();
    return true;
}

bool send_str_item(const std::string& routine) {
    const int start = scan_pos;
    Str_operand str;
    if (!read_str_operand(str)) return false;
    std::uint32_t count = str.count;
    // Without a count a String sends its declared characters, not the terminator's place.
    const std::string_view read =
        std::string_view(line_upper)
            .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(scan_pos - start));
    // The backslash is looked for in the source text just read, since the operand record alone
    // does not show whether its count was written. A String count of 21 without one becomes 20;
    // the test for zero keeps the unsigned count from wrapping.
    if (str.type == type_string && read.find('\\') == std::string_view::npos && count > 0) --count;
    emit_string_output_loop(0, str.array, routine, w0, type_wreg, static_cast<std::int32_t>(count));
    return true;
}

bool send_code_table(const std::string& label, const std::string& writer) {
    if (skip_blanks() != '\\') {
        report_error_text_pass3(error_code::text, "Missing length parameter");
        return false;
    }
    ++scan_pos;
    // The address load is written before the count is read, so the count goes to W0 and leaves W2,
    // and W3 for the wide form, alone.
    if (access_upper_64k == 1)
        move_label_to_dword(label, w2);
    else
        move_label_to_word(label, w2);
    std::string count;
    Value_record length;
    if (!read_resolved_operand(count, length)) return false;
    const std::string& text = length.text;
    switch (length.type) {
    case type_byte:
        // A signed byte is widened with its sign, so the writer gets a full word in W0.
        move_byte_to_word(text, w0, Move_signs{length.is_signed, false});
        break;
    case type_word:
        move_word_to_word(text, w0);
        break;
    case type_dword:
        // Just the low word of a dword is used as the count.
        move_dword_to_word(text, w0);
        break;
    case type_int_constant:
        // Cut to 16 bits to fit W0: a count of 65537 becomes 1.
        load_word_constant(std::to_string(parse_integer_literal(text) & 0xFFFF), w0);
        break;
    case type_float_constant:
        load_word_constant(std::to_string(split_float_constant(text) & 0xFFFF), w0);
        break;
    default:
        report_error_text_pass3(error_code::text, "Incorrect variable type for length parameter");
        return false;
    }
    // Requested once the count has proved usable, so a refused table does not ask for the writer.
    request_library_routine(writer);
    emit_call(writer);
    return true;
}

bool is_refused_list_modifier(std::string_view word) {
    // The size must match the number of words, because a spare place would be an empty view and
    // match an empty word. The comparison is exact, so the word has to come in upper case and
    // without trailing digits.
    static constexpr std::array<std::string_view, 20> refused = {
        "SDEC",   "SBIN",  "SHEX", "IBIN",     "ISBIN",     "IHEX", "ISHEX",
        "IDEC",   "ISDEC", "HEX",  "BIN",      "DEC",       "REP",  "LEFT$",
        "RIGHT$", "MID$",  "TRIM", "TRIMLEFT", "TRIMRIGHT", "ESTR"};
    for (std::string_view r : refused)
        if (r == word) return true;
    return false;
}
