#include "compiler/assign/Pointer_reads.h"

#include "compiler/assign/Pointer_access.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"

namespace {

const std::string w0 = "WREG0";

// A CPTRn or PTRn pointee is an unsigned value of its width.
constexpr bool pointee_signed = false;

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

// Labels, constants and strings cannot receive a value: error 2.
bool refuses_any_value(Type_code type) {
    return type == type_label || type == type_int_constant || type == type_float_constant ||
           type == type_string || type == type_quoted_string;
}

// The words a scalar destination holds (a bit and a byte count as one); 0 for any other type.
int destination_words(Type_code type) {
    switch (type) {
    case type_byte:
    case type_word:
    case type_bit:
        return 1;
    case type_dword:
    case type_float:
        return 2;
    case type_qword:
    case type_double:
        return 4;
    default:
        return 0;
    }
}

int destination_bytes(Type_code type) {
    return type == type_bit ? 1 : type == type_byte ? 1 : 2 * destination_words(type);
}

// The first W register of a register destination, or -1.
int destination_register(const std::string& dest) {
    const std::int32_t address = get_operand_address(dest);
    return address >= 0 && address <= 30 ? address / 2 : -1;
}

// The scratch register of a variable pointer: the preferred one unless the access needs it
// otherwise.
int scratch_register(int preferred, W_set avoid) {
    for (const int r : {preferred, 2, 3, 4, 5, 6, 7})
        if ((avoid >> r & 1u) == 0) return r;
    return preferred;
}

// The RAM words read, each through W0 or straight into a register destination, and the
// destination's words above them cleared.
void read_ram_words(const Pointer_access& a, int reg, int width, Type_code dest_type,
                    const std::string& dest, std::int32_t dest_bit) {
    const int words = destination_words(dest_type);
    const int source_words = width == 8 ? 1 : width / 16;
    const int touched = dest_type == type_byte || dest_type == type_bit || width == 8
                            ? 1
                            : std::min(source_words, words);
    const int r = destination_register(dest);
    const Access_words walk(a, reg, width / 8, touched, !a.is_register);
    walk.begin();
    for (int k = 0; k < touched; ++k) {
        const std::string op = walk.operand(k);
        if (dest_type == type_byte || dest_type == type_bit) {
            emit_instruction(std::string(width == 8 ? "Mov.b " : "Mov.w ") + op + ",W0");
            if (dest_type == type_bit)
                move_byte_to_bit(w0, dest, static_cast<std::uint8_t>(dest_bit));
            else
                move_byte_to_byte(w0, dest);
            continue;
        }
        const std::string into = r >= 0 ? w_name(r + k) : "W0";
        if (width == 8) {
            emit_instruction("Mov.b " + op + "," + into);
            emit_instruction("Ze " + into + "," + into);
        } else {
            emit_instruction("Mov.w " + op + "," + into);
        }
        if (r < 0) move_word_to_word(w0, word_part(dest, k));
    }
    walk.end();
    if (dest_type == type_byte || dest_type == type_bit) return;
    for (int k = touched; k < words; ++k) load_word_constant("0", word_part(dest, k));
}

// The registers a code read fills: W0, W0:W1 or W0 to W3.
int code_result_registers(Type_code dest_type) {
    switch (dest_type) {
    case type_dword:
    case type_float:
    case type_dword_array:
    case type_float_array:
        return 2;
    case type_qword:
    case type_double:
        return 4;
    default:
        return 1;
    }
}

bool code_destination_served(Type_code type) {
    return destination_words(type) != 0 || is_array_type(type);
}

std::string tblrdl(int width) {
    return width == 8 ? "Tblrdl.b " : "Tblrdl.w ";
}

} // namespace

void compile_pointer_read(std::uint8_t, int width, Type_code dest_type,
                          const std::string& dest_name, std::int32_t dest_bit) {
    read_ram_pointer(width, dest_type, dest_name, dest_bit, 0);
}

void compile_code_pointer_read(std::uint8_t, int width, Type_code dest_type,
                               const std::string& dest_name, std::int32_t dest_bit) {
    read_code_pointer(width, dest_type, dest_name, dest_bit, 0);
}

void read_ram_pointer(int width, Type_code dest_type, const std::string& dest_name,
                      std::int32_t dest_bit, std::uint16_t keep) {
    emit_source_marker();
    Pointer_access a;
    if (!parse_pointer_access(Pointer_use::ram_read, a)) return;
    if (refuses_any_value(dest_type)) {
        report_error_pass3(error_code::syntax);
        return;
    }
    const int words = destination_words(dest_type);
    if (words == 0) {
        report_error_text_pass3(error_code::unsupported_type, dest_name);
        return;
    }
    // W0 carries every word but those read straight into a register destination; a byte or
    // bit store into far RAM goes through W1.
    W_set written = w_range(0, 1) | destination_registers(dest_name, words);
    if (is_far_destination(dest_name, destination_bytes(dest_type))) written |= w_range(1, 1);
    if (!pointer_registers_free(a, written)) return;
    int reg = a.reg;
    if (!a.is_register) {
        W_set avoid = written | keep;
        if (a.offset == Pointer_offset::reg) avoid |= w_range(a.offset_reg, 1);
        // A byte or a bit takes one read: the copy may sit in W0, which that read overwrites.
        const bool one_read = dest_type == type_byte || dest_type == type_bit;
        reg = one_read && a.offset_reg != 0 ? 0 : scratch_register(2, avoid);
        step_pointer_variable(a, width, true);
        move_word_to_word(a.var_text, wreg(reg));
    }
    read_ram_words(a, reg, width, dest_type, dest_name, dest_bit);
    post_step_keeping(a, width, destination_registers(dest_name, words));
    expect_pointer_close();
}

void read_code_pointer(int width, Type_code dest_type, const std::string& dest_name,
                       std::int32_t dest_bit, std::uint16_t keep) {
    emit_source_marker();
    Pointer_access a;
    if (!parse_pointer_access(Pointer_use::code_read, a)) return;
    if (refuses_any_value(dest_type)) {
        report_error_pass3(error_code::syntax);
        return;
    }
    if (!code_destination_served(dest_type)) {
        report_error_text_pass3(error_code::unsupported_type, dest_name);
        return;
    }
    const int registers = code_result_registers(dest_type);
    const int source_words = width == 8 ? 1 : width / 16;
    const int touched = std::min(source_words, registers);
    const int words = destination_words(dest_type);
    const int dest_reg = destination_register(dest_name);
    // A byte or word read through a W register goes straight into a register destination.
    const bool direct = a.is_register && width <= 16 && dest_reg >= 0 &&
                        (dest_type == type_byte || dest_type == type_word);
    W_set written = direct ? destination_registers(dest_name, 1) | w_range(0, 1)
                           : w_range(0, registers) | destination_registers(dest_name, words);
    if (words != 0 && is_far_destination(dest_name, destination_bytes(dest_type)))
        written |= w_range(1, 1);
    if (!pointer_registers_free(a, written)) return;

    if (a.is_register) {
        const Access_words walk(a, a.reg, width / 8, touched, false);
        walk.begin();
        for (int k = 0; k < touched; ++k) {
            const std::string op = walk.operand(k);
            emit_instruction(tblrdl(width) + op + "," + (direct ? w_name(dest_reg) : w_name(k)));
        }
        walk.end();
    } else {
        // The copy sits above the result registers (a dword pointer's page word beside it).
        const bool paged = a.var_type == type_dword;
        int s = registers == 4 ? 4 : 2;
        while (s < 14 && ((keep | written) >> s & (paged ? 3u : 1u)) != 0) ++s;
        step_pointer_variable(a, width, true);
        if (paged) {
            move_dword_to_dword(a.var_text, wreg(s));
            move_word_to_word(wreg(s + 1), "TBLPAG");
        } else {
            move_word_to_word(a.var_text, wreg(s));
        }
        const std::string r = w_name(s);
        for (int k = 0; k < touched; ++k) {
            if (k > 0 && paged) {
                // The next word may lie on the next page.
                emit_instruction("Add.w " + r + ",#2," + r);
                emit_instruction("Addc.w " + w_name(s + 1) + ",#0," + w_name(s + 1));
                emit_instruction("Mov.w " + w_name(s + 1) + ",TBLPAG");
            }
            const bool last = k == touched - 1;
            const std::string op = paged || last ? "[" + r + "]" : "[" + r + "++]";
            emit_instruction(tblrdl(width) + op + "," + w_name(k));
        }
        if (paged) load_word_constant("0", "TBLPAG");
    }

    const auto bit = static_cast<std::uint8_t>(dest_bit);
    // The value read and the temporary that takes it hold it unsigned.
    const Move_signs read_signs{pointee_signed, pointee_signed};
    if (!direct) {
        switch (dest_type) {
        case type_byte:
            move_byte_to_byte(w0, dest_name);
            break;
        case type_word:
            if (width == 8)
                move_byte_to_word(w0, dest_name, read_signs);
            else
                move_word_to_word(w0, dest_name);
            break;
        case type_dword:
        case type_float:
            if (width == 8)
                move_byte_to_dword(w0, dest_name, read_signs);
            else if (width == 16)
                move_word_to_dword(w0, dest_name, read_signs);
            else
                move_dword_to_dword(w0, dest_name);
            break;
        case type_bit:
            move_byte_to_bit(w0, dest_name, bit);
            break;
        case type_qword:
        case type_double:
            if (width == 8)
                move_byte_to_qword(w0, dest_name, pointee_signed);
            else if (width == 16)
                move_word_to_qword(w0, dest_name, pointee_signed);
            else if (width == 32)
                move_dword_to_qword(w0, dest_name, pointee_signed);
            else
                move_qword_to_qword(w0, dest_name);
            break;
        case type_word_array:
            // The value stays in W0 for the element store.
            if (width == 8) emit_instruction("Ze W0,W0");
            break;
        case type_dword_array:
        case type_float_array:
            // W0:W1 for the element store, widened in place.
            if (width == 8) emit_instruction("Ze W0,W0");
            if (width <= 16) emit_instruction("Clr.w W1");
            break;
        default:
            break;
        }
    } else if (width == 8 && dest_type == type_word) {
        emit_instruction("Ze " + w_name(dest_reg) + "," + w_name(dest_reg));
    }
    // After the store; an array destination's value stays in W0 (W0:W1).
    const W_set kept = is_array_type(dest_type) ? w_range(0, registers)
                       : direct                 ? destination_registers(dest_name, 1)
                                                : destination_registers(dest_name, words);
    post_step_keeping(a, width, kept);
    expect_pointer_close();
}
