/*
 * Parses the bracketed pointer operand into a Pointer_access record and turns that record into
 * operand texts and pointer-adjusting instructions. Callers fill the record with
 * parse_pointer_access, test it against the registers their own code writes with
 * pointer_registers_free, and only then emit. Access_words emits one access as begin(), operand(k)
 * for rising k, then end(); the three share the running value of the base register, so the order
 * matters. A pointer held in a variable is instead moved by step_pointer_variable around the
 * access. Parsing advances the shared scan_pos, and callers simply return when it yields false.
 */
#include "compiler/assign/Pointer_access.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"

namespace {

void refuse(const std::string& text) {
    report_error_text_pass3(error_code::text, text);
}

char char_at(int pos) {
    // The '\0' past the end of the line is no word character and no sign, so the scanning loops
    // and the look-ahead by one stop there.
    return pos < line_length ? line_upper[static_cast<std::size_t>(pos)] : '\0';
}

// A doubled "--" or "++" at the scan position, consumed.
bool take_double(char c) {
    // A single sign is left unconsumed: before the name the caller rejects it, after the name it
    // starts an offset.
    if (char_at(scan_pos) != c || char_at(scan_pos + 1) != c) return false;
    scan_pos += 2;
    return true;
}

// The number of the W register the resolved operand names, or -1.
int w_register_number(const Value_record& value, const std::string& name) {
    // The sixteen W registers occupy byte addresses 0 to 30, two bytes each. The name must be a
    // register's as well, since the number is taken from its text: "W12" gives 12.
    if (value.address < 0 || value.address > 30) return -1;
    const std::string w = get_w_register_name(name);
    return w.empty() ? -1 : std::stoi(w.substr(1));
}

// "[Wn]", "[Wn+d]" or "[Wn-d]".
std::string displaced(const std::string& r, int d) {
    if (d == 0) return "[" + r + "]";
    return "[" + r + (d > 0 ? "+" : "-") + std::to_string(d > 0 ? d : -d) + "]";
}

// Wn := Wn + by (by may be negative; |by| fits the 5-bit literal).
void emit_add_to(const std::string& r, int by) {
    // Zero emits nothing, so end() can pass its correction without testing it first.
    if (by == 0) return;
    emit_instruction(std::string(by > 0 ? "Add.w " : "Sub.w ") + r + ",#" +
                     std::to_string(by > 0 ? by : -by) + "," + r);
}

// The offset after the pointer name: the sign is at the scan position.
bool parse_offset(Pointer_use use, Pointer_access& a) {
    const char sign = char_at(scan_pos);
    ++scan_pos;
    if (use == Pointer_use::code_read) {
        refuse("An offset is not supported with a CPtr pointer");
        return false;
    }
    skip_blanks();
    std::string operand;
    while (is_word_char(char_at(scan_pos))) operand += char_at(scan_pos++);
    Value_record found;
    if (!resolve_pointer_operand(register_spelling(operand), found)) return false;
    if (found.type == type_int_constant) {
        const auto value = static_cast<std::int64_t>(constant_text_value(found.text, true));
        // The remainder of a negative odd value is -1, hence the test against zero rather than
        // one. The rule holds for 8-bit accesses too, as the width is not known here.
        if (value % 2 != 0) {
            refuse("Constant value must be an even number");
            return false;
        }
        a.offset = Pointer_offset::constant;
        // The sign is folded into the value: "-6" is stored as -6, and displaced() splits it again
        // when it writes the operand.
        a.offset_value = static_cast<int>(sign == '-' ? -value : value);
        return true;
    }
    const int m = w_register_number(found, operand);
    if (m >= 0 && found.type != type_byte) {
        if (sign == '-') {
            refuse("WREGn-WREGn or Wn-Wn is not supported by the microcontroller. Additions only "
                   "with two WREGn registers");
            return false;
        }
        a.offset = Pointer_offset::reg;
        a.offset_reg = m;
        return true;
    }
    if (found.type == type_byte) {
        refuse("WREGn must be on a 16-bit boundary");
        return false;
    }
    if (sign == '-')
        report_error_pass3(error_code::syntax);
    else
        refuse("Second Pointer operand must be a valid W register in the format WREGn or Wn");
    return false;
}

} // namespace

std::string register_spelling(const std::string& name) {
    const std::string w = get_w_register_name(name);
    // Only the "W3" form changes, to "WREG3"; any other name comes back as it was.
    // compile_pointer_write relies on this, comparing result and input to recognise a register.
    return !w.empty() && w == name ? "WREG" + name.substr(1) : name;
}

bool resolve_pointer_operand(const std::string& text, Value_record& value) {
    // A name not found has no type, whatever was looked up before it.
    value = resolve_value_or(type_none, 1, text);
    return value.type != type_none;
}

std::string w_name(int n) {
    return "W" + std::to_string(n);
}

bool parse_pointer_access(Pointer_use use, Pointer_access& a) {
    if (skip_blanks() != '(') {
        refuse("Open parenthasis missing");
        return false;
    }
    ++scan_pos;
    skip_blanks();
    Pointer_step pre = Pointer_step::none;
    if (take_double('-')) {
        pre = Pointer_step::pre_decrement;
    } else if (take_double('+')) {
        pre = Pointer_step::pre_increment;
    } else if (char_at(scan_pos) == '-' || char_at(scan_pos) == '+') {
        report_error_pass3(error_code::syntax);
        return false;
    }
    skip_blanks();
    std::string name;
    while (is_word_char(char_at(scan_pos))) name += char_at(scan_pos++);
    Value_record pointer;
    if (!resolve_pointer_operand(register_spelling(name), pointer)) return false;
    // Addresses above 30 are variables. Everything else, a negative address included, goes to the
    // register branch and is refused there unless the name is a W register.
    if (pointer.address > 30) {
        const Type_code type = pointer.type;
        const bool allowed =
            type == type_word || (use == Pointer_use::code_read && type == type_dword);
        if (!allowed) {
            refuse(use == Pointer_use::write ? "Variable used as the pointer must be a Word type"
                   : use == Pointer_use::ram_read
                       ? "Variable used as the pointer address must be a "
                         "Word type"
                       : "Variable used as the CPtr pointer must be a "
                         "Word or Dword type");
            return false;
        }
        a.is_register = false;
        a.var_text = pointer.text;
        // The type is kept because a dword code pointer also has to load TBLPAG, which a word
        // pointer does not.
        a.var_type = type;
    } else {
        a.reg = w_register_number(pointer, name);
        if (a.reg < 0) {
            refuse("Pointer Assignment must be a valid W register in the format WREGn or Wn");
            return false;
        }
        a.is_register = true;
    }
    Pointer_step post = Pointer_step::none;
    skip_blanks();
    // The doubled signs are tried before the single one, otherwise "W1++" would be taken as an
    // offset with a second sign behind it.
    if (take_double('-')) {
        post = Pointer_step::post_decrement;
    } else if (take_double('+')) {
        post = Pointer_step::post_increment;
    } else if (char_at(scan_pos) == '-' || char_at(scan_pos) == '+') {
        if (!parse_offset(use, a)) return false;
    }
    if (pre != Pointer_step::none && post != Pointer_step::none) {
        refuse(pre == Pointer_step::pre_decrement
                   ? "Cannot have a pre-decrement and a post increment or decrement"
                   : "Cannot have a pre-increment and a post increment or decrement");
        return false;
    }
    a.step = pre != Pointer_step::none ? pre : post;
    return true;
}

bool expect_pointer_close() {
    if (skip_blanks() != ')') {
        refuse("Closing parenthasis missing");
        return false;
    }
    ++scan_pos;
    return true;
}

bool pointer_registers_free(const Pointer_access& a, W_set written) {
    int used = -1;
    // A variable pointer has reg -1, so is_register is tested before the shift. For a 32-bit write
    // the set is 0b11, which refuses W0 and W1 as pointer or offset.
    if (a.is_register && (written >> a.reg & 1u) != 0)
        used = a.reg;
    else if (a.offset == Pointer_offset::reg && (written >> a.offset_reg & 1u) != 0)
        used = a.offset_reg;
    if (used < 0) return true;
    refuse("Pointer register W" + std::to_string(used) +
           " is used by this operation. Choose another W register");
    return false;
}

W_set destination_registers(const std::string& dest, int words) {
    const std::int32_t address = get_operand_address(dest);
    if (address < 0 || address > 30) return 0;
    const int first = address / 2;
    // The count is cut at W15: address 28 is W14, so four words from there give only W14 and W15.
    const int count = first + words > 16 ? 16 - first : words;
    return w_range(first, count);
}

bool is_far_destination(const std::string& dest, int bytes) {
    const std::int32_t address = get_operand_address(dest);
    if (address <= 30) return false;
    // The bytes are contiguous, so testing the two ends also catches a value that starts near and
    // ends far.
    return is_far_address(address) || is_far_address(address + bytes - 1);
}

void step_pointer_variable(const Pointer_access& a, int width, bool before) {
    // Callers may ask for both steps around an access; only the one matching the parsed form emits
    // code. Register pointers are stepped by Access_words instead.
    if (a.is_register || (before ? !a.pre() : !a.post())) return;
    // The step resolves the pointer: the item the caller read stays.
    const std::string item = item_text;
    emit_step_by_element_size(a.var_text, static_cast<std::uint8_t>(width), a.increments() ? 1 : 2);
    item_text = item;
}

void post_step_keeping(const Pointer_access& a, int width, W_set kept) {
    if (a.is_register || !a.post()) return;
    for (int r = 0; r < 16; ++r)
        if ((kept >> r & 1u) != 0) emit_instruction("Push.w " + w_name(r));
    step_pointer_variable(a, width, false);
    // Popping runs downwards to mirror the pushes: W0, W1 go on the stack and W1, W0 come off.
    for (int r = 15; r >= 0; --r)
        if ((kept >> r & 1u) != 0) emit_instruction("Pop.w " + w_name(r));
}

// The record is held by reference, so it must outlive this object. touched may be smaller than the
// words in bytes, as when a 64-bit pointee is read into a word.
Access_words::Access_words(const Pointer_access& access, int reg, int bytes, int touched,
                           bool scratch)
    : access_(access), reg_(reg), bytes_(bytes), touched_(touched), scratch_(scratch),
      r_(w_name(reg)) {}

// One word or one byte: the processor's own addressing modes.
// More words: a constant offset displaces each word; a register offset steps the base between
// the words and puts it back; the step forms walk the words with post-increments and then set
// the pointer to where the form leaves it (the pre forms first move it by the width).
void Access_words::begin() const {
    if (bytes_ <= 2 || scratch_ || access_.offset != Pointer_offset::none) return;
    if (access_.step == Pointer_step::pre_increment) emit_add_to(r_, bytes_);
    if (access_.step == Pointer_step::pre_decrement) emit_add_to(r_, -bytes_);
}

// This may emit an instruction, so call it once per word, in order from 0, and before emitting the
// instruction that uses the text.
std::string Access_words::operand(int k) const {
    const Pointer_step step = scratch_ ? Pointer_step::none : access_.step;
    if (access_.offset == Pointer_offset::constant)
        return displaced(r_, access_.offset_value + 2 * k);
    if (access_.offset == Pointer_offset::reg) {
        // When base and offset are the same register the sum counts it twice, so adding 1 already
        // moves the address by 2.
        if (k > 0)
            emit_instruction(std::string(access_.offset_reg == reg_ ? "Inc.w " : "Inc2.w ") + r_ +
                             "," + r_);
        return "[" + r_ + "+" + w_name(access_.offset_reg) + "]";
    }
    if (bytes_ <= 2) {
        switch (step) {
        case Pointer_step::pre_increment:
            return "[++" + r_ + "]";
        case Pointer_step::pre_decrement:
            return "[--" + r_ + "]";
        case Pointer_step::post_increment:
            return "[" + r_ + "++]";
        case Pointer_step::post_decrement:
            return "[" + r_ + "--]";
        default:
            return "[" + r_ + "]";
        }
    }
    // The last word leaves the pointer in place, which spares a correction; a post-increment keeps
    // its "++" because the pointer has to end beyond the value.
    const bool last = k == touched_ - 1;
    return last && step != Pointer_step::post_increment ? "[" + r_ + "]" : "[" + r_ + "++]";
}

void Access_words::end() const {
    if (scratch_) return;
    if (access_.offset == Pointer_offset::reg) {
        const int per_word = access_.offset_reg == reg_ ? 1 : 2;
        // Four words through [W1+W2] have raised W1 by 6, which is taken off here; through [W1+W1]
        // it was raised by 3.
        emit_add_to(r_, -per_word * (touched_ - 1));
        return;
    }
    if (bytes_ <= 2 || access_.offset != Pointer_offset::none) return;
    const Pointer_step step = access_.step;
    const int wanted = step == Pointer_step::none ? 0 : access_.increments() ? bytes_ : -bytes_;
    const int before = access_.pre() ? wanted : 0;
    const int walked = 2 * (touched_ - 1) + (step == Pointer_step::post_increment ? 2 : 0);
    // wanted is the form's total move, before the part begin() already made, walked what the "++"
    // operands added. A 32-bit post-decrement gives -4 - 0 - 2 = -6, a full 64-bit post-increment
    // 8 - 0 - 8 = 0, and one with a single word touched 8 - 0 - 2 = 6.
    emit_add_to(r_, wanted - before - walked);
}
