/*
 * Writes the code that stores a code-memory label's address in a variable or register, and the
 * conversions between integers and reals. The move_label functions ask is_psv_table first and hand
 * PSV tables to their move_psv_label counterparts; other labels are taken as table offset and
 * page. W0 is the working register wherever the destination cannot be loaded directly, so its
 * content is lost. The conversions choose a library routine by sign and leave loading, calling and
 * storing to convert_through_routine. The moves mark the label as referenced and write nothing
 * before pass 4.
 */
#include "compiler/emit/Code_memory_reads.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <optional>

namespace {

// The operand address that marks an indirect destination. It has no separate name for its higher
// words, so the dword moves treat it as a case of its own.
constexpr std::int32_t indirect = -1;
constexpr std::int32_t psv_table = 1;

// The W registers are mapped from address 0, two bytes each, so addresses 0 to 30 cover W0 to W15.
// Odd addresses in that range pass as well; they are upper halves of registers.
bool is_w_register(std::int32_t address) {
    return address >= 0 && address <= 30;
}

// Name of the register k places after the one at this address: address 4 with k = 1 gives "W3".
std::string w(std::int32_t address, int k) {
    return "W" + std::to_string(address / 2 + k);
}

bool is_psv_table(const std::string& label) {
    return get_label_kind(label) == psv_table;
}

} // namespace

// Returns value_signed for a name found in the symbol table, and no sign for an unknown name or a
// W register. The name is mangled before the lookup. convert_integer_to_real takes the empty
// result as "decide by the unit".
std::optional<bool> held_sign(const std::string& src, bool value_signed) {
    const int index = symbol_index(mangle_short_name_text(src));
    if (index < 0) return std::nullopt;
    const Symbol_record& record = symbol_table[static_cast<std::size_t>(index)];
    // A W register holds whatever the signed operation left in it: none of its own.
    if (record.category == category_register && is_w_register(record.address)) return std::nullopt;
    return value_signed;
}

// A sign in held always decides, and signed_unit counts only when held is empty. Thus held = false
// in a signed unit converts as unsigned: the byte 0xFF is then 255, while as a two's complement
// value it is -1.
void convert_integer_to_real(Integer_source source, const std::string& src, const std::string& dst,
                             bool signed_unit, std::optional<bool> held, bool to_double) {
    // Converted by its own sign: a signed value in a signed unit, or in a unit whose operation
    // has only an unsigned member; a value of no known sign (a W register) is signed in a
    // signed unit. An unsigned one converts as unsigned.
    const bool twos = (signed_unit || held == true) && held != false;
    // Picks the source width; a width without a case here would emit nothing.
    switch (source) {
    case Integer_source::byte:
        return to_double ? convert_byte_to_double_signed(src, dst, twos)
                         : convert_byte_to_float_signed(src, dst, twos);
    case Integer_source::word:
        return to_double ? convert_word_to_double_signed(src, dst, twos)
                         : convert_word_to_float_signed(src, dst, twos);
    case Integer_source::dword:
        return to_double ? convert_dword_to_double_signed(src, dst, twos)
                         : convert_dword_to_float_signed(src, dst, twos);
    }
}

namespace {

void mark_referenced(const std::string& label) {
    mark_label_referenced(label, 1);
}

// Name of the second word of a destination whose address is a. A register pair continues in the
// next register, so address 4 (W2) gives "WREG3"; a variable takes the suffix HH.
std::string high_word_name(const std::string& dst, std::int32_t a) {
    return is_w_register(a) ? "WREG" + std::to_string(a / 2 + 1) : dst + "HH";
}

// The high dword of a 64-bit destination: the third and fourth W registers of a register
// destination, whose "HHHH" name would be no register at all.
std::string high_dword_name(const std::string& dst) {
    // For a destination at address 4 the value fills W2 to W5, so its high dword starts at WREG4.
    const std::int32_t a = get_operand_address(dst);
    return is_w_register(a) ? "WREG" + std::to_string(a / 2 + 2) : dst + "HHHH";
}

// The PSV window is selected by PSVPAG on the F and H parts, by DSRPAG on the others. The page
// register is written by name: a device file without it then fails in the assembler instead of
// the store vanishing as a copy between two unknown names.
void load_psv_page(const std::string& label) {
    const std::string page = (device_type == 'F' || device_type == 'H') ? "PSVPAG" : "DSRPAG";
    // Passes through W0, so the page has to be set before the label's offset is loaded there; in
    // the other order the offset would be overwritten.
    emit_instruction("Mov.w #psvpage(" + label + "),W0");
    emit_instruction("Mov.w W0," + page);
}

// The error carries whatever item_text holds at the moment, not the label or destination; the
// reject functions ignore their arguments.
void reject_real_destination() {
    report_error_text_pass3(error_code::unsupported_type, item_text);
}

} // namespace

// Stores the label's 16-bit table offset. A W register is loaded directly, which leaves W0 alone;
// any other destination is reached through W0.
void move_label_to_word(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    if (is_psv_table(label)) {
        move_psv_label_to_word(label, dst);
        return;
    }
    const std::int32_t a = get_operand_address(dst);
    mark_referenced(label);
    if (is_w_register(a)) {
        emit_instruction("Mov.w #tbloffset(" + label + ")," + w(a, 0));
    } else {
        emit_instruction("Mov.w #tbloffset(" + label + "),W0");
        move_word_to_word("WREG0", dst);
    }
}

void move_label_to_byte(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    if (is_psv_table(label)) {
        move_psv_label_to_byte(label, dst);
        return;
    }
    mark_referenced(label);
    // The whole offset is loaded into W0 first, and the move then narrows it to a byte.
    emit_instruction("Mov.w #tbloffset(" + label + "),W0");
    move_word_to_byte("WREG0", dst);
}

// The low word receives the table offset and the high word the table page, which together give the
// full code address.
void move_label_to_dword(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    if (is_psv_table(label)) {
        move_psv_label_to_dword(label, dst);
        return;
    }
    const std::int32_t a = get_operand_address(dst);
    mark_referenced(label);
    // Both words are written through dst itself, so their order matters: offset first, page
    // second.
    if (a == indirect) {
        emit_instruction("Mov.w #tbloffset(" + label + "),W0");
        move_word_to_word("WREG0", dst);
        emit_instruction("Mov.w #tblpage(" + label + "),W0");
        move_word_to_word("WREG0", dst);
        return;
    }
    const std::string high = high_word_name(dst, a);
    move_label_to_word(label, dst);
    // The high word is judged by its own address. When dst is W0, the offset already sits there
    // and the page goes straight into W1; loading it through W0 would destroy the low word.
    const std::int32_t b = get_operand_address(high);
    if (is_w_register(b)) {
        emit_instruction("Mov.w #tblpage(" + label + ")," + w(b, 0));
    } else {
        emit_instruction("Mov.w #tblpage(" + label + "),W0");
        move_word_to_word("WREG0", high);
    }
}

// The address takes only the low dword, so the upper one is cleared.
void move_label_to_qword(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    if (is_psv_table(label)) {
        move_psv_label_to_qword(label, dst);
        return;
    }
    mark_referenced(label);
    move_label_to_dword(label, dst);
    load_dword_constant("0", high_dword_name(dst));
}

// Copies by a repeated table read, with W0 as the source pointer and W12 as the RAM pointer, both
// stepped by the instruction. It sets no table page, so the right one must already be selected. W0
// is loaded last, so that setting up W12 cannot disturb it.
void copy_code_table_to_ram(const std::string& dest, const std::string& label, std::uint32_t reads,
                            bool bytes) {
    load_immediate_to_word(dest, "WREG12");
    move_label_to_word(label, "WREG0");
    // Repeat runs the next instruction once more than its count, so 8 reads need "Repeat #7".
    // reads must be at least 1: with 0 the unsigned subtraction wraps to 4294967295. Nothing may
    // be emitted between this line and the table read.
    emit_instruction("Repeat #" + std::to_string(reads - 1));
    emit_instruction(bytes ? "Tblrdl.b [W0++],[W12++]" : "Tblrdl.w [W0++],[W12++]");
}

void move_label_to_bit(const std::string& label, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    if (is_psv_table(label)) {
        move_psv_label_to_bit(label, var, bit);
        return;
    }
    mark_referenced(label);
    // Bit 0 of the address, from its table offset as the byte move reads it: the assembler
    // masks absolute values only, and a label's address is relocatable.
    emit_instruction("Mov.w #tbloffset(" + label + "),W0");
    move_byte_to_bit("WREG0", var, bit);
}

void reject_label_to_float(const std::string&, const std::string&) {
    reject_real_destination();
}
void reject_label_to_double(const std::string&, const std::string&) {
    reject_real_destination();
}

// Stores the label's offset in the PSV window and selects its page on the way. The page register
// is therefore changed as well, and W0 is lost even when the destination is another register.
void move_psv_label_to_word(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    mark_referenced(label);
    const std::int32_t a = get_operand_address(dst);
    load_psv_page(label);
    // Only an even address names a whole register: w would turn address 5 into "W2". Odd ones take
    // the way through W0 and the word move.
    if (is_w_register(a) && a % 2 == 0) {
        emit_instruction("Mov.w #psvoffset(" + label + ")," + w(a, 0));
    } else {
        emit_instruction("Mov.w #psvoffset(" + label + "),W0");
        move_word_to_word("WREG0", dst);
    }
}

void move_psv_label_to_byte(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    mark_referenced(label);
    load_psv_page(label);
    emit_instruction("Mov.w #psvoffset(" + label + "),W0");
    move_word_to_byte("WREG0", dst);
}

// Unlike the table form, the high word is zero here: the PSV offset is 16 bits wide and the page
// goes to the page register, not into the stored value.
void move_psv_label_to_dword(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    mark_referenced(label);
    const std::int32_t a = get_operand_address(dst);
    if (a == indirect) {
        load_psv_page(label);
        emit_instruction("Mov.w #psvoffset(" + label + "),W0");
        // An address is unsigned; the indirect destination has no sign of its own.
        move_word_to_dword("WREG0", dst, {false, false});
        return;
    }
    // The name is derived from the address of dst, so a register destination clears the following
    // register and a variable its HH word.
    const std::string high = high_word_name(dst, a);
    move_psv_label_to_word(label, dst);
    load_word_constant("0", high);
}

// Builds on the dword move, which already clears the second word; this adds the zero for the upper
// dword.
void move_psv_label_to_qword(const std::string& label, const std::string& dst) {
    if (current_pass != 4) return;
    mark_referenced(label);
    move_psv_label_to_dword(label, dst);
    load_dword_constant("0", high_dword_name(dst));
}

void move_psv_label_to_bit(const std::string& label, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    mark_referenced(label);
    // The page load uses W0, so it precedes the offset, whose lowest byte then supplies the bit.
    load_psv_page(label);
    emit_instruction("Mov.w #psvoffset(" + label + "),W0");
    move_byte_to_bit("WREG0", var, bit);
}

void reject_psv_label_to_float(const std::string&, const std::string&) {
    reject_real_destination();
}
void reject_psv_label_to_double(const std::string&, const std::string&) {
    reject_real_destination();
}

namespace {

// A signed unit's value into an unsigned variable (by the sign the destination's value holds,
// a view's own) converts as every value into it does: from 0 up by the unsigned routine, which
// sends a negative value on through the signed one. A destination of no known sign (a
// register, an element's address) keeps the signed routine.
bool into_unsigned_variable(const std::string& dst, bool dest_signed) {
    if (dest_signed) return false;
    // Only variables and aliases count; every other category, registers among them, answers false
    // and so keeps the signed routine.
    const int category = get_symbol_category(dst);
    return category == category_variable || category == category_alias;
}

// Both are the compiler support library's conversions from single-precision to a 32-bit integer,
// the first to unsigned and the second to signed.
const char* float_routine_of_signed_unit(const std::string& dst, bool dest_signed) {
    return into_unsigned_variable(dst, dest_signed) ? "___fixunssfsi" : "___fixsfsi";
}

// The same choice for a double-precision source.
const char* double_routine_of_signed_unit(const std::string& dst, bool dest_signed) {
    return into_unsigned_variable(dst, dest_signed) ? "___fixunsdfsi" : "___fixdfsi";
}

} // namespace

// The routine yields a 32-bit integer whatever the destination's width, and the final move keeps
// the part that fits: 300.0 becomes 0x12C, of which a byte holds 0x2C, or 44. The word and dword
// forms differ only in that last move.
void convert_float_to_byte_signed(const std::string& src, const std::string& dst,
                                  bool dest_signed) {
    convert_through_routine(move_float_to_float, src,
                            float_routine_of_signed_unit(dst, dest_signed), move_byte_to_byte, dst);
}
void convert_float_to_word_signed(const std::string& src, const std::string& dst,
                                  bool dest_signed) {
    convert_through_routine(move_float_to_float, src,
                            float_routine_of_signed_unit(dst, dest_signed), move_word_to_word, dst);
}
void convert_float_to_dword_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed) {
    convert_through_routine(move_float_to_float, src,
                            float_routine_of_signed_unit(dst, dest_signed), move_dword_to_dword,
                            dst);
}
// The double forms follow the same path as the float ones, with a double move to load the argument
// and the routine chosen by double_routine_of_signed_unit.
void convert_double_to_byte_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed) {
    convert_through_routine(move_double_to_double, src,
                            double_routine_of_signed_unit(dst, dest_signed), move_byte_to_byte,
                            dst);
}
void convert_double_to_word_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed) {
    convert_through_routine(move_double_to_double, src,
                            double_routine_of_signed_unit(dst, dest_signed), move_word_to_word,
                            dst);
}
void convert_double_to_dword_signed(const std::string& src, const std::string& dst,
                                    bool dest_signed) {
    convert_through_routine(move_double_to_double, src,
                            double_routine_of_signed_unit(dst, dest_signed), move_dword_to_dword,
                            dst);
}

// Splits by the sign of the source: an unsigned value goes to the general conversion, a signed one
// to the two's complement form below. The word, dword and double versions split in the same way.
void convert_byte_to_float_signed(const std::string& src, const std::string& dst,
                                  bool source_signed) {
    if (!source_signed) return convert_byte_to_float(src, dst, false);
    convert_byte_to_float_twos_complement(src, dst);
}
// The source is loaded by a move of its own width, so the sign extension is left to the routine.
void convert_byte_to_float_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_byte_to_byte, src, "__s08_Float32_", move_float_to_float, dst);
}
void convert_word_to_float_signed(const std::string& src, const std::string& dst,
                                  bool source_signed) {
    if (!source_signed) return convert_word_to_float(src, dst, false);
    convert_word_to_float_twos_complement(src, dst);
}
void convert_word_to_float_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_word_to_word, src, "__s16_Float32_", move_float_to_float, dst);
}
void convert_dword_to_float_signed(const std::string& src, const std::string& dst,
                                   bool source_signed) {
    if (!source_signed) return convert_dword_to_float(src, dst, false);
    convert_dword_to_float_twos_complement(src, dst);
}
// A dword needs no widening, so it goes to the support library's conversion from a signed 32-bit
// integer.
void convert_dword_to_float_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_dword_to_dword, src, "___floatsisf", move_float_to_float, dst);
}
void convert_byte_to_double_signed(const std::string& src, const std::string& dst,
                                   bool source_signed) {
    if (!source_signed) return convert_byte_to_double(src, dst, false);
    convert_byte_to_double_twos_complement(src, dst);
}
void convert_byte_to_double_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_byte_to_byte, src, "__s08_Double_", move_double_to_double, dst);
}
void convert_word_to_double_signed(const std::string& src, const std::string& dst,
                                   bool source_signed) {
    if (!source_signed) return convert_word_to_double(src, dst, false);
    convert_word_to_double_twos_complement(src, dst);
}
void convert_word_to_double_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_word_to_word, src, "__s16_Double_", move_double_to_double, dst);
}
void convert_dword_to_double_signed(const std::string& src, const std::string& dst,
                                    bool source_signed) {
    if (!source_signed) return convert_dword_to_double(src, dst, false);
    convert_dword_to_double_twos_complement(src, dst);
}
void convert_dword_to_double_twos_complement(const std::string& src, const std::string& dst) {
    convert_through_routine(move_dword_to_dword, src, "___floatsidf", move_double_to_double, dst);
}

// Takes the text from the scan position to the end of the statement as the goto's target,
// upper-cased and collected in the shared item_text. scan_pos is left on the character that ended
// it, or at the end of the line. In passes 1 to 3 it returns before scanning, so neither scan_pos
// nor item_text changes.
void emit_goto_rest_of_line() {
    if (current_pass != 4) return;
    skip_blanks();
    item_text.clear();
    // The length test comes first, so no character past the end of the line is looked at. Blanks
    // inside or after the target are kept as part of it.
    while (scan_pos < line_length && !is_statement_end_char(upper_char_at(scan_pos))) {
        item_text += upper_char_at(scan_pos);
        ++scan_pos;
    }
    // Nothing but blanks before the statement's end is a syntax error, and no goto is written.
    if (item_text.empty()) {
        report_error_text_pass4(error_code::syntax, "");
        return;
    }
    emit_goto_instruction(item_text);
}
