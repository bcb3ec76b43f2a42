#include "compiler/arith/Shift_forms.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Register_plans.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace shift_forms {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::w;
using member_operands::wreg;
using register_plans::load_dword;
using register_plans::load_word;
using register_plans::Operand;
using register_plans::register_bit;
using register_plans::residence;

namespace {

std::string shift_mnemonic(Shift_op op) {
    return op == Shift_op::left ? "Sl.w " : op == Shift_op::logical_right ? "Lsr.w " : "Asr.w ";
}

std::string number(std::uint32_t v) {
    return std::to_string(v);
}

// Signed decimal text, as the constant loaders read it.
std::string signed_text(std::uint32_t v) {
    return v < 0x80000000u ? std::to_string(v) : "-" + std::to_string(0x100000000ull - v);
}

// A left shift widens by the value's declared type, a right shift as it shifts.
bool widens_with_sign(const Shift_call& c) {
    if (c.left != "BT" && c.left != "WD") return false;
    if (c.op == Shift_op::arithmetic_right) return true;
    if (c.op == Shift_op::logical_right) return false;
    return left_operand_signed(c.a);
}

Operand value_of(const Shift_call& c) {
    return {c.left, c.a.left, c.a.left_bit, widens_with_sign(c)};
}

Operand count_of(const Shift_call& c) {
    return {c.right, c.a.right, c.a.right_bit, false};
}

// A variable in near RAM: no register, no pointer, no far address.
bool in_ram(const std::string& x) {
    return register_of(x) < 0 && !is_indirect(x) && !is_far(x);
}

bool is_word_register(const std::string& x) {
    return register_of(x) >= 0 && !is_indirect(x) && get_operand_address(x) % 2 == 0;
}

// A constant count; a byte shifted right counts with the count's low byte.
std::uint32_t constant_count(const Shift_call& c) {
    const std::uint32_t n = constant_operand_value(c.a.right);
    return c.op != Shift_op::left && c.left == "BT" ? n & 0xFF : n;
}

void load_result_constant(const Shift_call& c, const std::string& dest, std::uint32_t v) {
    // A bit receives bit 0 of the value.
    member_operands::load_constant_into(c.dest, dest, c.a.dest_bit,
                                        c.dest == "BI" ? number(v & 1) : signed_text(v));
}

// The result in W0, or in W1:W0 when pair, into the destination by its kind. A 16-bit result
// into a dword takes zeros above, or its sign after an arithmetic shift.
void store_result(const Shift_call& c, const std::string& dest, bool pair) {
    if (c.dest == "BT") {
        move_byte_to_byte("WREG0", dest);
    } else if (c.dest == "BI") {
        move_byte_to_bit("WREG0", dest, c.a.dest_bit);
    } else if (c.dest == "WD") {
        move_word_to_word("WREG0", dest);
    } else if (c.dest == "DW") {
        if (!pair)
            emit_instruction(c.op == Shift_op::arithmetic_right ? "Asr.w W0,#15,W1" : "Clr.w W1");
        move_dword_to_dword("WREG0", dest);
    }
}

// A count of 0: the value as the destination takes it.
void copy_value(const Shift_call& c, const std::string& dest) {
    const std::string& l = c.a.left;
    const Operand value = value_of(c);
    if (c.left == "DW" && c.dest == "DW" && (is_indirect(l) || is_indirect(dest))) {
        // A pointer names both words with one text: the pair moves through W1:W0.
        load_dword(value, 0);
        store_result(c, dest, true);
    } else if (c.left == c.dest) {
        if (c.dest == "BT")
            move_byte_to_byte(l, dest);
        else if (c.dest == "WD")
            move_word_to_word(l, dest);
        else
            move_dword_to_dword(l, dest);
    } else if (c.dest == "BT" && !is_indirect(l)) {
        move_byte_to_byte(l, dest);
    } else if (c.dest == "BI" && !is_indirect(l)) {
        move_byte_to_bit(l, dest, c.a.dest_bit);
    } else if (c.dest == "DW") {
        load_dword(value, 0);
        store_result(c, dest, true);
    } else {
        load_word(value, 0);
        store_result(c, dest, false);
    }
}

void shift_in_place(Shift_op op, std::uint8_t size, const std::string& f) {
    if (op == Shift_op::left)
        emit_sl_f(size, f);
    else if (op == Shift_op::logical_right)
        emit_lsr_f(size, f);
    else
        emit_asr_f(size, f);
}

// How many one-place shifts of the file register do the work: in place in RAM, a byte by up
// to 4 places right or 1 left, a word by 1 (2 logically right).
unsigned in_place_steps(const Shift_call& c, const std::string& dest, std::uint32_t n) {
    if (c.left != c.dest || !same_operand(c.a.left, dest) || register_of(dest) >= 0 ||
        is_indirect(dest))
        return 0;
    if (c.op == Shift_op::left) return n == 1 ? 1 : 0;
    if (c.left == "BT") return n <= 4 ? n : 0;
    return n == 1 || (n == 2 && c.op == Shift_op::logical_right) ? n : 0;
}

void shift_16_by_constant(const Shift_call& c, const Operand& value, const std::string& dest) {
    const std::string& l = c.a.left;
    std::uint32_t n = constant_count(c);
    // Past the value's width a logical shift leaves 0 and an arithmetic one the sign in every
    // place: the value shifted by its width less one.
    const bool byte_result = c.dest == "BT" || c.dest == "BI" || c.dest == "WR";
    const std::uint32_t width = c.left == "BT" && byte_result ? 8 : 16;
    if (n >= width) {
        if (c.op != Shift_op::arithmetic_right) return load_result_constant(c, dest, 0);
        n = width - 1;
    }
    if (n == 0) return copy_value(c, dest);
    if (c.dest == "BI") {
        // Bit 0 of the result: 0 after a left shift, bit n of the value after a right one.
        if (c.op == Shift_op::left) return load_result_constant(c, dest, 0);
        if (!is_indirect(l)) {
            move_bit_to_bit(l, static_cast<std::uint8_t>(n), dest, c.a.dest_bit);
            return;
        }
    }
    if (const unsigned steps = in_place_steps(c, dest, n); steps > 0) {
        for (unsigned i = 0; i < steps; ++i)
            shift_in_place(c.op, c.left == "BT" ? size_byte : size_word, dest);
        return;
    }
    if (c.op != Shift_op::left && c.left == c.dest && in_ram(dest) && !is_indirect(l) &&
        register_of(l) < 0 && (c.left == "BT" ? n <= 2 : n == 1)) {
        // Copied, then shifted where it stands.
        const std::uint8_t size = c.left == "BT" ? size_byte : size_word;
        if (size == size_byte)
            move_byte_to_byte(l, dest);
        else
            move_word_to_word(l, dest);
        for (std::uint32_t i = 0; i < n; ++i) shift_in_place(c.op, size, dest);
        return;
    }
    if (c.op == Shift_op::left && c.left == "BT" && c.dest == "WD" && n == 8 && in_ram(dest) &&
        !is_indirect(l)) {
        // The byte becomes the high byte: two byte moves, no shift.
        move_byte_to_byte(l, make_high_byte_name(dest));
        load_byte_constant("0", dest);
        return;
    }
    int v = 0;
    if ((c.left == "WD" || c.left == "DW") && is_word_register(l))
        v = register_of(l);
    else
        load_word(value, 0);
    const int t = c.dest == "WD" && is_word_register(dest) ? register_of(dest) : 0;
    emit_instruction(shift_mnemonic(c.op) + w(v) + ",#" + number(n) + "," + w(t));
    if (t == 0) store_result(c, dest, false);
}

// The bytes and words that a shift by 8, 16 or 24 moves whole, in near RAM; false where the
// count takes the register form.
bool moved_by_parts(const Shift_call& c, const Operand& value, const std::string& dest,
                    std::uint32_t n) {
    const std::string& l = c.a.left;
    if (c.op == Shift_op::left) {
        const Dword_part_names d = make_dword_part_names_b(dest);
        if (n == 16) {
            if (c.left == "BT") {
                load_word(value, 1);
                load_word_constant("0", dest);
                move_word_to_word("WREG1", d.word1);
            } else {
                move_word_to_word(l, d.word1);
                load_word_constant("0", dest);
            }
            return true;
        }
        if (n == 24) {
            // Byte 0 is read before the low word is cleared: the destination may be the value.
            move_byte_to_byte(l, d.byte3);
            load_byte_constant("0", d.word1);
            load_word_constant("0", dest);
            return true;
        }
        return false;
    }
    if (c.op != Shift_op::logical_right || c.left != "DW") return false;
    const Dword_part_names s = make_dword_part_names_a(l);
    if (c.dest == "BT" || c.dest == "BI") {
        const std::string& part = n == 8 ? s.byte1 : n == 16 ? s.word1 : s.byte3;
        if (n != 8 && n != 16 && (n != 24 || c.dest == "BI")) return false;
        if (c.dest == "BT")
            move_byte_to_byte(part, dest);
        else
            move_byte_to_bit(part, dest, c.a.dest_bit);
        return true;
    }
    if (c.dest == "WD") {
        const std::string high = make_high_byte_name(dest);
        if (n == 8) {
            move_byte_to_byte(s.byte1, dest);
            move_byte_to_byte(s.word1, high);
        } else if (n == 16) {
            move_word_to_word(s.word1, dest);
        } else if (n == 24) {
            move_byte_to_byte(s.byte3, dest);
            load_byte_constant("0", high);
        } else {
            return false;
        }
        return true;
    }
    if (c.dest == "DW" && n == 16) {
        const std::string high = make_dword_part_names_b(dest).word1;
        move_word_to_word(s.word1, dest);
        load_word_constant("0", high);
        return true;
    }
    return false;
}

void shift_pair(Shift_op op, std::uint32_t n) {
    const std::string m = number(16 - n);
    if (op == Shift_op::left) {
        if (n == 1) {
            emit_instruction("Add.w W0,W0,W0");
            emit_instruction("Addc.w W1,W1,W1");
        } else if (n < 16) {
            emit_instruction("Sl.w W1,#" + number(n) + ",W2");
            emit_instruction("Lsr.w W0,#" + m + ",W1");
            emit_instruction("Ior.w W2,W1,W1");
            emit_instruction("Sl.w W0,#" + number(n) + ",W0");
        } else {
            emit_instruction(n == 16 ? "Mov.w W0,W1" : "Sl.w W0,#" + number(n - 16) + ",W1");
            emit_instruction("Clr.w W0");
        }
        return;
    }
    const std::string high = shift_mnemonic(op);
    const char* fill = op == Shift_op::arithmetic_right ? "Asr.w W0,#15,W1" : "Clr.w W1";
    if (n == 1) {
        emit_instruction(high + "W1,W1");
        emit_instruction("Rrc.w W0,W0");
    } else if (n < 16) {
        // The bits that leave the high word enter the top of the low word.
        emit_instruction("Sl.w W1,#" + m + ",W2");
        emit_instruction("Lsr.w W0,#" + number(n) + ",W0");
        emit_instruction("Ior.w W2,W0,W0");
        emit_instruction(high + "W1,#" + number(n) + ",W1");
    } else {
        emit_instruction(n == 16 ? "Mov.w W1,W0" : high + "W1,#" + number(n - 16) + ",W0");
        emit_instruction(fill);
    }
}

// W<r> := a count in far RAM, read through W<r> itself, so that W0 keeps what it holds.
void load_far_count(const Operand& count, int r) {
    const std::string reg = w(r);
    emit_instruction("Mov.w #" + count.text + "," + reg);
    if (count.kind == "WD") {
        emit_instruction("Mov.w [" + reg + "]," + reg);
        return;
    }
    const bool word = count.kind == "BI" && count.bit > 7;
    emit_instruction(std::string(word ? "Mov.w [" : "Mov.b [") + reg + "]," + reg);
    if (!word) emit_instruction("Ze " + reg + "," + reg);
    if (count.kind != "BI") return;
    if (count.bit != 0) emit_instruction("Lsr.w " + reg + ",#" + number(count.bit) + "," + reg);
    emit_instruction("And.w " + reg + ",#1," + reg);
}

void loop_step(Shift_op op) {
    if (op == Shift_op::left) {
        emit_instruction("Add.w W0,W0,W0");
        emit_instruction("Addc.w W1,W1,W1");
    } else {
        emit_instruction(shift_mnemonic(op) + "W1,W1");
        emit_instruction("Rrc.w W0,W0");
    }
}

} // namespace

void run_shift_row(const Shift_row& row, const Member_arguments& arguments, Shift_op op) {
    if (row.error != 0) {
        report_error_pass3(row.error);
        return;
    }
    const Member_key& key = row.name.key;
    // The forms work in W0 to W5.
    member_operands::keeping_destination_register(
        row.name.key, arguments, 0x3Fu, [&](const Member_arguments& a) {
            const Shift_call c{a, kind_abbreviation(key.left), kind_abbreviation(key.right),
                               kind_abbreviation(key.dest), op};
            if (row.shape != nullptr)
                row.shape(c);
            else
                member_operands::forward_member(row.forward_to, false, a);
        });
}

void shift_16(const Shift_call& c) {
    const Operand value = value_of(c);
    const Operand count = count_of(c);
    const std::string dest =
        register_plans::relocated_destination(c.a.dest, residence(value) | residence(count));
    if (count.constant()) {
        shift_16_by_constant(c, value, dest);
        return;
    }
    // The value in W1 and the count in W0 as a rule; a word already in a register stays.
    const auto [v, n] = register_plans::load_two_words(value, {1, 0, 2}, 0, count, {0, 2, 1}, 0);
    const int t = c.dest == "WD" && is_word_register(dest) ? register_of(dest) : 0;
    emit_instruction(shift_mnemonic(c.op) + w(v) + "," + w(n) + "," + w(t));
    if (t == 0) store_result(c, dest, false);
}

void shift_loop(const Shift_call& c) {
    const Operand value = value_of(c);
    const Operand count = count_of(c);
    const unsigned held = residence(value);
    const std::string dest =
        register_plans::relocated_destination(c.a.dest, held | residence(count));
    if (value.constant() && value.value() == 0) {
        load_result_constant(c, dest, 0);
        return;
    }
    // The count goes first unless that overwrites the value; its loads write its register
    // alone.
    int r = -1;
    bool count_first = true;
    if ((register_bit(2) & held) == 0) {
        r = 2;
    } else if ((residence(count) & 0x3u) == 0) {
        r = 2;
        count_first = false;
    } else {
        for (int k = 3; k <= 5 && r < 0; ++k)
            if ((register_bit(k) & held) == 0) r = k;
    }
    if (r < 0) throw std::logic_error("no register for the shift count");
    const auto load_count = [&] {
        if (is_far(count.text))
            load_far_count(count, r);
        else if (count.kind == "BT")
            load_byte_to_wreg_ze(count.text, wreg(r));
        else if (count.kind == "BI")
            member_operands::bit_value_into(count.text, count.bit, r);
        else
            move_word_to_word(count.text, wreg(r));
    };
    if (count_first) load_count();
    load_dword(value, 0);
    if (!count_first) load_count();
    emit_label("1");
    emit_instruction("Dec.w " + w(r) + "," + w(r));
    emit_instruction("Bra N,2f");
    loop_step(c.op);
    emit_bra("1b");
    emit_label("2");
    store_result(c, dest, true);
}

void shift_32_by_constant(const Shift_call& c) {
    const Operand value = value_of(c);
    const std::string dest = register_plans::relocated_destination(c.a.dest, residence(value));
    const std::uint32_t n = constant_operand_value(c.a.right);
    if (n >= 32) return load_result_constant(c, dest, 0);
    if (n == 0) return copy_value(c, dest);
    const std::string& l = c.a.left;
    if (in_ram(l) && in_ram(dest) && moved_by_parts(c, value, dest, n)) return;
    if (n == 1 && c.left == "DW" && c.dest == "DW" && is_word_register(l) &&
        is_word_register(dest)) {
        const int s = register_of(l), d = register_of(dest);
        if (c.op == Shift_op::left && d != s + 1) {
            // Between register pairs: the pair added to itself, low word first.
            emit_instruction("Add.w " + w(s) + "," + w(s) + "," + w(d));
            emit_instruction("Addc.w " + w(s + 1) + "," + w(s + 1) + "," + w(d + 1));
            return;
        }
        if (c.op != Shift_op::left && d + 1 != s) {
            // The high word first: its carry enters the low word.
            emit_instruction(shift_mnemonic(c.op) + w(s + 1) + "," + w(d + 1));
            emit_instruction("Rrc.w " + w(s) + "," + w(d));
            return;
        }
    }
    if (c.op != Shift_op::left && n > 16 && c.dest != "DW" && c.dest != "WR" && !is_indirect(l)) {
        // Only the high word reaches the result.
        move_word_to_word(make_dword_part_names_a(l).word1, "WREG0");
        emit_instruction(shift_mnemonic(c.op) + "W0,#" + number(n - 16) + ",W0");
        store_result(c, dest, false);
        return;
    }
    load_dword(value, 0);
    shift_pair(c.op, n);
    store_result(c, dest, true);
}

void constant_by_count(const Shift_call& c) {
    const std::uint32_t v = constant_operand_value(c.a.left);
    if (v == 0) return load_result_constant(c, c.a.dest, 0);
    const auto s = static_cast<std::int32_t>(v);
    const bool fits = c.op == Shift_op::left ||
                      (c.op == Shift_op::logical_right ? v <= 0xFFFF : s >= -32768 && s <= 32767);
    if (fits)
        shift_16(c);
    else
        shift_loop(c);
}

void fold_shift(const Shift_call& c) {
    const std::uint32_t v = constant_operand_value(c.a.left);
    const std::uint32_t n = constant_operand_value(c.a.right) & 31;
    load_result_constant(c, c.a.dest, c.op == Shift_op::left ? v << n : v >> n);
}

} // namespace shift_forms
