#include "compiler/arith/Signed_integer_divide.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>
#include <stdexcept>

void emit_signed_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Repeat #17");
    emit_instruction("Div.S " + dividend + "," + divisor);
}

void emit_signed_guarded_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Cp0.w " + divisor);
    emit_instruction("Bra Z,$ + 6");
    emit_signed_divide16(dividend, divisor);
}

const char* signed_divide32_routine() {
    switch (unsigned_dword_operand) {
    case Unsigned_dword_operand::dividend:
        return "__unsigned_signed__divide32_";
    case Unsigned_dword_operand::divisor:
        return "__signed_unsigned__divide32_";
    default:
        return "__signed__divide32_";
    }
}

void emit_signed_divide32_call() {
    const char* routine = signed_divide32_routine();
    request_library_routine(routine);
    emit_call(routine);
}

namespace {

using member_operands::bit_value_into;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;

using S = Signed_divide_shape;

// clang-format off
constexpr std::array<Signed_divide_row, 125> rows{{
    {"SDIV__BT__BT__WR", S::guarded},
    {"SDIV__BT__BT__BT", S::guarded},
    {"SDIV__BT__BT__BI", S::guarded},
    {"SDIV__BT__BT__WD", S::guarded},
    {"SDIV__BT__NM__WR", S::by_constant},
    {"SDIV__BT__NM__BT", S::by_constant},
    {"SDIV__BT__NM__BI", S::by_constant},
    {"SDIV__BT__NM__WD", S::by_constant},
    {"SDIV__BT__BI__WR", S::refused},
    {"SDIV__BT__BI__BT", S::refused},
    {"SDIV__BT__BI__BI", S::refused},
    {"SDIV__BT__BI__WD", S::refused},
    {"SDIV__BT__WD__WR", S::guarded},
    {"SDIV__BT__WD__BT", S::guarded},
    {"SDIV__BT__WD__BI", S::guarded},
    {"SDIV__BT__WD__WD", S::guarded_register_divisor},
    {"SDIV__NM__BT__WR", S::constant_dividend},
    {"SDIV__NM__BT__BT", S::constant_dividend},
    {"SDIV__NM__BT__BI", S::constant_dividend},
    {"SDIV__NM__BT__WD", S::constant_dividend},
    {"SDIV__NM__NM__WR", S::fold},
    {"SDIV__NM__NM__BT", S::fold},
    {"SDIV__NM__NM__BI", S::fold},
    {"SDIV__NM__NM__WD", S::fold},
    {"SDIV__NM__BI__WR", S::refused},
    {"SDIV__NM__BI__BT", S::refused},
    {"SDIV__NM__BI__BI", S::refused},
    {"SDIV__NM__BI__WD", S::refused},
    {"SDIV__NM__WD__WR", S::constant_dividend},
    {"SDIV__NM__WD__BT", S::constant_dividend},
    {"SDIV__NM__WD__BI", S::constant_dividend},
    {"SDIV__NM__WD__WD", S::constant_dividend},
    {"SDIV__BI__BT__WR", S::guarded},
    {"SDIV__BI__BT__BT", S::guarded},
    {"SDIV__BI__BT__BI", S::guarded},
    {"SDIV__BI__BT__WD", S::guarded},
    {"SDIV__BI__NM__WR", S::bit_by_constant},
    {"SDIV__BI__NM__BT", S::bit_by_constant},
    {"SDIV__BI__NM__BI", S::bit_by_constant},
    {"SDIV__BI__NM__WD", S::bit_by_constant},
    {"SDIV__BI__BI__WR", S::refused},
    {"SDIV__BI__BI__BT", S::refused},
    {"SDIV__BI__BI__BI", S::refused},
    {"SDIV__BI__BI__WD", S::refused},
    {"SDIV__BI__WD__WR", S::guarded},
    {"SDIV__BI__WD__BT", S::guarded},
    {"SDIV__BI__WD__BI", S::guarded},
    {"SDIV__BI__WD__WD", S::guarded_register_divisor},
    {"SDIV__WD__BT__WR", S::guarded},
    {"SDIV__WD__BT__BT", S::guarded},
    {"SDIV__WD__BT__BI", S::guarded},
    {"SDIV__WD__BT__WD", S::guarded},
    {"SDIV__WD__NM__WR", S::by_constant},
    {"SDIV__WD__NM__BT", S::by_constant},
    {"SDIV__WD__NM__BI", S::by_constant},
    {"SDIV__WD__NM__WD", S::by_constant},
    {"SDIV__WD__BI__WR", S::refused},
    {"SDIV__WD__BI__BT", S::refused},
    {"SDIV__WD__BI__BI", S::refused},
    {"SDIV__WD__BI__WD", S::refused},
    {"SDIV__WD__WD__WR", S::guarded},
    {"SDIV__WD__WD__BT", S::guarded},
    {"SDIV__WD__WD__BI", S::guarded},
    {"SDIV__WD__WD__WD", S::guarded_register_divisor},
    {"SDIV__BT__DW__WR", S::routine},
    {"SDIV__NM__DW__WR", S::routine},
    {"SDIV__WD__DW__WR", S::routine},
    {"SDIV__DW__BT__WR", S::routine},
    {"SDIV__DW__NM__WR", S::dword_by_constant},
    {"SDIV__DW__WD__WR", S::dword_by_word_working},
    {"SDIV__DW__DW__WR", S::routine},
    {"SDIV__BT__BT__DW", S::byte_by_address},
    {"SDIV__BT__NM__DW", S::by_constant},
    {"SDIV__BT__BI__DW", S::guarded},
    {"SDIV__BT__WD__DW", S::guarded},
    {"SDIV__BT__DW__BT", S::routine},
    {"SDIV__BT__DW__BI", S::routine},
    {"SDIV__BT__DW__WD", S::routine},
    {"SDIV__BT__DW__DW", S::routine},
    {"SDIV__NM__BT__DW", S::constant_dividend},
    {"SDIV__NM__NM__DW", S::fold},
    {"SDIV__NM__BI__DW", S::constant_dividend},
    {"SDIV__NM__WD__DW", S::constant_dividend},
    {"SDIV__NM__DW__BT", S::routine},
    {"SDIV__NM__DW__BI", S::routine},
    {"SDIV__NM__DW__WD", S::routine},
    {"SDIV__NM__DW__DW", S::routine},
    {"SDIV__BI__BT__DW", S::guarded},
    {"SDIV__BI__NM__DW", S::bit_by_constant},
    {"SDIV__BI__BI__DW", S::guarded},
    {"SDIV__BI__WD__DW", S::guarded},
    {"SDIV__WD__BT__DW", S::guarded},
    {"SDIV__WD__NM__DW", S::by_constant},
    {"SDIV__WD__BI__DW", S::guarded},
    {"SDIV__WD__WD__DW", S::guarded},
    {"SDIV__WD__DW__BT", S::routine},
    {"SDIV__WD__DW__BI", S::routine},
    {"SDIV__WD__DW__WD", S::routine},
    {"SDIV__WD__DW__DW", S::routine},
    {"SDIV__DW__BT__BT", S::routine},
    {"SDIV__DW__BT__BI", S::routine},
    {"SDIV__DW__BT__WD", S::routine},
    {"SDIV__DW__BT__DW", S::routine},
    {"SDIV__BI__DW__WR", S::routine},
    {"SDIV__BI__DW__BT", S::routine},
    {"SDIV__BI__DW__BI", S::routine},
    {"SDIV__BI__DW__WD", S::routine},
    {"SDIV__BI__DW__DW", S::routine},
    {"SDIV__DW__BI__WR", S::routine},
    {"SDIV__DW__BI__BT", S::routine},
    {"SDIV__DW__BI__BI", S::routine},
    {"SDIV__DW__BI__WD", S::routine},
    {"SDIV__DW__BI__DW", S::routine},
    {"SDIV__DW__NM__BT", S::dword_by_constant},
    {"SDIV__DW__NM__BI", S::dword_by_constant},
    {"SDIV__DW__NM__WD", S::dword_by_constant},
    {"SDIV__DW__NM__DW", S::dword_by_constant},
    {"SDIV__DW__WD__BT", S::routine},
    {"SDIV__DW__WD__BI", S::routine},
    {"SDIV__DW__WD__WD", S::routine},
    {"SDIV__DW__WD__DW", S::routine},
    {"SDIV__DW__DW__BT", S::routine},
    {"SDIV__DW__DW__BI", S::routine},
    {"SDIV__DW__DW__WD", S::routine},
    {"SDIV__DW__DW__DW", S::routine},
}};
// clang-format on

// An operand or the destination: its kind ("BT", "NM", "BI", "WD", "DW"; a destination also
// "WR"), its text and its bit number.
struct Operand {
    std::string_view kind;
    std::string text;
    std::uint8_t bit = 0;

    bool constant() const { return kind == "NM"; }
    // A constant's text as a signed 32-bit value.
    std::int32_t value() const { return static_cast<std::int32_t>(constant_operand_value(text)); }
};

struct Division {
    Operand dividend;
    Operand divisor;
    Operand dest;
    unsigned reserved = 0; // the destination's pointer registers, which no load may write
};

std::string decimal(std::int64_t v) {
    return std::to_string(v);
}

std::string low_word(std::int32_t v) {
    return std::to_string(static_cast<std::uint32_t>(v) & 0xFFFFu);
}

// The divisors and dividends that the 16-bit divide takes as they are.
bool fits_16_bits(std::int32_t v) {
    return v >= -32768 && v <= 32767;
}

unsigned reg_bit(int n) {
    return 1u << static_cast<unsigned>(n);
}

unsigned pair_bits(int n, bool pair) {
    return reg_bit(n) | (pair ? reg_bit(n + 1) : 0u);
}

// ---- Loads ----

unsigned home(const Operand& o) {
    return o.constant() ? 0u : operand_registers(o.text, o.kind == "DW");
}

// The registers that loading the operand into W<reg> (W<reg+1>:W<reg> for a pair) writes:
// far operands are reached through W0.
unsigned writes(const Operand& o, int reg, bool pair) {
    unsigned written = pair_bits(reg, pair);
    if (!o.constant() && is_far(o.text)) written |= reg_bit(0);
    return written;
}

// W<reg> := the operand as a signed 16-bit value; a bit as 0 or 1.
void load_word(const Operand& o, int reg) {
    const std::string target = wreg(reg);
    if (o.kind == "BT")
        load_byte_to_wreg_se(o.text, target);
    else if (o.kind == "BI")
        bit_value_into(o.text, o.bit, reg);
    else if (o.constant())
        load_word_constant(low_word(o.value()), target);
    else
        move_word_to_word(o.text, target);
}

// W<reg+1>:W<reg> := the operand as a signed 32-bit value.
void load_dword(const Operand& o, int reg) {
    if (o.kind == "DW") {
        move_dword_to_dword(o.text, wreg(reg));
        return;
    }
    if (o.constant()) {
        load_dword_constant(decimal(o.value()), wreg(reg));
        return;
    }
    load_word(o, reg);
    if (o.kind == "BI")
        emit_instruction("Clr.w " + w(reg + 1));
    else
        emit_instruction("Asr.w " + w(reg) + ",#15," + w(reg + 1));
}

struct Load {
    const Operand* op;
    int reg;
};

// A dword in W registers copied one register up would overwrite its high word first.
bool copies_over_itself(const Load& l, bool pair) {
    return pair && l.op->kind == "DW" && !is_indirect(l.op->text) && register_of(l.op->text) >= 0 &&
           register_of(l.op->text) + 1 == l.reg;
}

// The second load neither finds its operand overwritten by the first nor overwrites what the
// first loaded.
bool in_order(const Load& first, const Load& second, bool pair) {
    if (copies_over_itself(first, pair) || copies_over_itself(second, pair)) return false;
    return (writes(*first.op, first.reg, pair) & home(*second.op)) == 0 &&
           (writes(*second.op, second.reg, pair) & pair_bits(first.reg, pair)) == 0;
}

void run(const Load& l, bool pair) {
    if (pair)
        load_dword(*l.op, l.reg);
    else
        load_word(*l.op, l.reg);
}

void copy_register(int from, int to, bool pair) {
    if (pair)
        move_dword_to_dword(wreg(from), wreg(to));
    else
        move_word_to_word(wreg(from), wreg(to));
}

// The dividend into W0 (W1:W0), the divisor into W<divisor_reg> (its pair), each read before
// anything writes over it: the divisor first as a rule, since the movers work through W0;
// else the dividend first; else one of them parked meanwhile in a register that neither
// operand nor the destination uses.
void place(const Division& d, int divisor_reg, bool pair) {
    const Load dividend{&d.dividend, 0};
    const Load divisor{&d.divisor, divisor_reg};
    if (in_order(divisor, dividend, pair)) {
        run(divisor, pair);
        run(dividend, pair);
        return;
    }
    if (in_order(dividend, divisor, pair)) {
        run(dividend, pair);
        run(divisor, pair);
        return;
    }
    const unsigned taken = d.reserved | home(d.dividend) | home(d.divisor) | 0xFu;
    int park = 4;
    while (park < 14 && (taken & pair_bits(park, pair)) != 0) park += pair ? 2 : 1;
    if (park >= 14) throw std::logic_error("no free register for " + d.dividend.text);
    const Load parked_dividend{&d.dividend, park};
    const Load parked_divisor{&d.divisor, park};
    if (in_order(parked_dividend, divisor, pair)) {
        run(parked_dividend, pair);
        run(divisor, pair);
        copy_register(park, 0, pair);
        return;
    }
    if (in_order(parked_divisor, dividend, pair)) {
        run(parked_divisor, pair);
        run(dividend, pair);
        copy_register(park, divisor_reg, pair);
        return;
    }
    throw std::logic_error("no order of loads keeps " + d.dividend.text + " and " + d.divisor.text);
}

// ---- Stores ----

// The quotient from W0 (W1:W0 after the routine) into the destination; a 16-bit quotient
// fills a dword with its sign. A working-register destination keeps it where it is.
void store_quotient(const Operand& dest, bool wide) {
    if (dest.kind == "WR") return;
    if (dest.kind == "BT") {
        move_byte_to_byte("WREG0", dest.text);
    } else if (dest.kind == "BI") {
        // A bit of W0 itself takes a copy first: the store changes W0 before it is read.
        if (!is_indirect(dest.text) && register_of(dest.text) == 0) {
            emit_instruction("Mov.w W0,W1");
            move_byte_to_bit("WREG1", dest.text, dest.bit);
        } else {
            move_byte_to_bit("WREG0", dest.text, dest.bit);
        }
    } else if (dest.kind == "WD") {
        move_word_to_word("WREG0", dest.text);
    } else {
        if (!wide) emit_instruction("Asr.w W0,#15,W1");
        move_dword_to_dword("WREG0", dest.text);
    }
}

// A quotient known at compile time, by the destination's constant loader; a bit takes bit 0.
void store_constant(const Operand& dest, std::int64_t value) {
    const std::string text = decimal(value);
    if (dest.kind == "WR") {
        load_byte_constant_to_w0(text);
    } else if (dest.kind == "BT") {
        load_byte_constant(text, dest.text);
    } else if (dest.kind == "BI") {
        load_bit_constant((value & 1) != 0 ? "1" : "0", dest.text, dest.bit);
    } else if (dest.kind == "WD") {
        load_word_constant(text, dest.text);
    } else if (is_indirect(dest.text)) {
        // The constant loads name a pointer's word twice: the pair goes through W1:W0.
        load_dword_constant(text, "WREG0");
        move_dword_to_dword("WREG0", dest.text);
    } else {
        load_dword_constant(text, dest.text);
    }
}

void report_divide_by_zero() {
    report_error_text_pass3(error_code::text, "Divide by zero");
}

// The text with every register name W<from> (not W<from><digit>) made W<to>.
std::string renamed_register(const std::string& text, int from, int to) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while ((text[i] == 'W' || text[i] == 'w') && j < text.size() && text[j] >= '0' &&
               text[j] <= '9')
            ++j;
        if (j > i + 1 && text.substr(i + 1, j - i - 1) == std::to_string(from))
            out += w(to);
        else
            out += text.substr(i, j - i);
        i = j;
    }
    return out;
}

// A destination reached through a pointer in W0 to W5, which the loads, the divide and the
// routine write: the pointer is copied into a register the member leaves alone, and the
// destination named through that one.
std::string relocated_destination(const std::string& dest, unsigned operands) {
    if (!is_indirect(dest)) return dest;
    std::string text = dest;
    unsigned used = operands | operand_registers(dest);
    const unsigned threatened = operand_registers(dest) & 0x3Fu;
    for (int n = 0; n < 6; ++n) {
        if ((threatened & reg_bit(n)) == 0) continue;
        int free = 6;
        while (free < 14 && (used & reg_bit(free)) != 0) ++free;
        used |= reg_bit(free);
        emit_instruction("Mov.w " + w(n) + "," + w(free));
        text = renamed_register(text, n, free);
    }
    return text;
}

// ---- Shapes ----

bool in_near_ram(const std::string& operand) {
    return register_of(operand) < 0 && !is_indirect(operand) && !is_far(operand);
}

void guarded(const Division& d) {
    place(d, 2, false);
    emit_signed_guarded_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

// A word divisor in W2 to W15 is divided by where it stands.
void guarded_register_divisor(const Division& d) {
    const std::int32_t a = get_operand_address(d.divisor.text);
    if (d.divisor.kind != "WD" || a <= 2 || static_cast<std::uint32_t>(a) > 30) {
        guarded(d);
        return;
    }
    load_word(d.dividend, 0);
    emit_signed_guarded_divide16("W0", w(a / 2));
    store_quotient(d.dest, false);
}

void routine(const Division& d) {
    place(d, 2, true);
    emit_signed_divide32_call();
    store_quotient(d.dest, true);
}

// The byte divisor is read through its register-file address in W1, so that W0 holds the
// dividend alone. A divisor with no such address (W0, a pointer, a name not in the symbol
// table, far RAM) or a dividend in W1 takes the common placing.
void byte_by_address(const Division& d) {
    const std::int32_t a = get_operand_address(d.divisor.text);
    const bool addressable = (a >= 4 && a <= 30) || in_near_ram(d.divisor.text);
    if (!addressable || (home(d.dividend) & reg_bit(1)) != 0 || is_far(d.dividend.text)) {
        guarded(d);
        return;
    }
    load_word_constant(decimal(a), "WREG1");
    move_byte_to_byte(d.dividend.text, "WREG0");
    emit_instruction("Mov.b [W1],W1");
    emit_se_reg("WREG0", "WREG0");
    emit_se_reg("WREG1", "WREG2");
    emit_signed_guarded_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

// A constant divisor 0: the destination receives a constant without a message, except a
// word into a dword, which is refused. Into a bit, a byte's quotient clears it and a word's
// sets it.
void by_zero_constant(const Division& d) {
    const bool word = d.dividend.kind == "WD";
    if (d.dest.kind == "DW") {
        if (word)
            report_divide_by_zero();
        else
            store_constant(d.dest, 0);
    } else if (d.dest.kind == "WR") {
        load_byte_constant("0", "WREG0");
    } else if (d.dest.kind == "BI") {
        load_bit_constant(word ? "1" : "0", d.dest.text, d.dest.bit);
    } else {
        store_constant(d.dest, 0);
    }
}

// The dividend itself, divided by 1: into the working registers its low byte only.
void dividend_itself(const Division& d) {
    const std::string& left = d.dividend.text;
    const std::string& dest = d.dest.text;
    const bool byte = d.dividend.kind == "BT";
    if (d.dest.kind == "WR") {
        move_byte_to_byte(left, "WREG0");
    } else if (d.dest.kind == "BT") {
        move_byte_to_byte(left, dest);
    } else if (d.dest.kind == "BI" && !is_indirect(left)) {
        move_byte_to_bit(left, dest, d.dest.bit);
    } else if (d.dest.kind == "BI") {
        // A bit test has no form through a pointer: the byte goes through W0.
        move_byte_to_byte(left, "WREG0");
        store_quotient(d.dest, false);
    } else if (d.dest.kind == "WD" && !byte) {
        move_word_to_word(left, dest);
    } else if (d.dest.kind == "WD" && !is_indirect(dest) && register_of(dest) >= 0) {
        load_byte_to_wreg_se(left, dest);
    } else {
        // The byte sign-extended whatever its declared type: through W0.
        load_word(d.dividend, 0);
        store_quotient(d.dest, false);
    }
}

// The dividend negated, divided by -1: a byte or word into the working registers, a byte or
// a bit by a byte negation, else a word's.
void dividend_negated(const Division& d) {
    const bool narrow = d.dest.kind == "WR" || d.dest.kind == "BT" || d.dest.kind == "BI";
    if (narrow && d.dividend.kind == "BT")
        move_byte_to_byte(d.dividend.text, "WREG0");
    else
        load_word(d.dividend, 0);
    emit_instruction(narrow ? "Neg.b W0,W0" : "Neg.w W0,W0");
    store_quotient(d.dest, false);
}

// An operand the routine takes unsigned: a constant from 2^31 up, which no 16-bit divide and
// no short cut reads by its value.
bool has_unsigned_operand() {
    return unsigned_dword_operand != Unsigned_dword_operand::none;
}

// A byte or word by a constant, which is read as a whole signed 32-bit value.
void by_constant(const Division& d) {
    if (has_unsigned_operand()) {
        routine(d);
        return;
    }
    const std::int32_t k = d.divisor.value();
    const bool word = d.dividend.kind == "WD";
    if (k == 0) {
        by_zero_constant(d);
        return;
    }
    if (!fits_16_bits(k)) {
        // -32768 / 32768 is the one quotient beyond the divide's reach that is not 0.
        if (word && k == 32768)
            routine(d);
        else
            store_constant(d.dest, 0);
        return;
    }
    const bool word_into_bit = word && d.dest.kind == "BI";
    if (k == 1 && !word_into_bit) {
        dividend_itself(d);
        return;
    }
    if (k == -1 && !word_into_bit) {
        dividend_negated(d);
        return;
    }
    // A word dividend in W2 to W15 is divided where it stands, the constant in W3 or W2.
    const std::int32_t a = get_operand_address(d.dividend.text);
    if (word && d.dest.kind == "WD" && a > 2 && a <= 30 && a % 2 == 0) {
        const int n = a / 2;
        const int divisor_reg = n == 2 ? 3 : 2;
        load_word_constant(low_word(k), wreg(divisor_reg));
        emit_signed_divide16(w(n), w(divisor_reg));
        store_quotient(d.dest, false);
        return;
    }
    // Not 0: no guard.
    place(d, 2, false);
    emit_signed_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

// A constant by a byte, word or bit: in 16 bits where the constant fits them, else by the
// routine.
void constant_dividend(const Division& d) {
    const std::int32_t k = d.dividend.value();
    if (!fits_16_bits(k) || has_unsigned_operand()) {
        routine(d);
        return;
    }
    const std::string_view dest = d.dest.kind;
    if (k == 0 && (dest == "WR" || dest == "BT" || dest == "WD")) {
        if (dest == "WR" && d.divisor.kind == "BT")
            load_word_constant("0", "WREG0");
        else if (dest == "WR")
            load_byte_constant_to_w0("0");
        else
            store_constant(d.dest, 0);
        return;
    }
    if (d.divisor.kind == "WD" && dest == "WD")
        guarded_register_divisor(d);
    else
        guarded(d);
}

// A bit by a constant: a constant beyond the 16-bit divide's reach gives 0.
void bit_by_constant(const Division& d) {
    if (!fits_16_bits(d.divisor.value()) || has_unsigned_operand())
        store_constant(d.dest, 0);
    else
        guarded(d);
}

// Two constants: a zero divisor counts as 1. In 64 bits the most negative value divided by
// -1 is 2^31, whose 32-bit pattern is the most negative value again.
void fold(const Division& d) {
    const auto value = [](const Operand& o, Unsigned_dword_operand taken_unsigned) {
        return unsigned_dword_operand == taken_unsigned
                   ? std::int64_t{constant_operand_value(o.text)}
                   : std::int64_t{o.value()};
    };
    const std::int64_t dividend = value(d.dividend, Unsigned_dword_operand::dividend);
    std::int64_t divisor = value(d.divisor, Unsigned_dword_operand::divisor);
    if (divisor == 0) divisor = 1;
    const auto q = static_cast<std::uint32_t>(static_cast<std::uint64_t>(dividend / divisor));
    store_constant(d.dest, static_cast<std::int32_t>(q));
}

void dword_by_constant(const Division& d) {
    const std::int32_t k = d.divisor.value();
    const std::string_view dest = d.dest.kind;
    const std::string& left = d.dividend.text;
    // Into a bit the routine is asked for on every path.
    if (dest == "BI") request_library_routine("__signed__divide32_");
    if (dest == "DW" || (k != 0 && k != 1)) {
        routine(d);
    } else if (dest == "WR") {
        if (k == 0)
            load_byte_constant_to_w0("0");
        else
            move_dword_to_byte_in_w0(left);
    } else if (k == 0) {
        report_divide_by_zero();
    } else if (dest == "BT") {
        move_dword_to_byte(left, d.dest.text);
    } else if (dest == "BI") {
        move_dword_to_bit(left, d.dest.text, d.dest.bit);
    } else {
        move_dword_to_word(left, d.dest.text);
    }
}

// The dividend waits in W5:W4 while the word divisor is widened into W3:W2 by a signed
// multiply by 1. A divisor in W4 or W5 takes the common placing.
void dword_by_word_working(const Division& d) {
    if ((home(d.divisor) & 0x30u) != 0) {
        routine(d);
        return;
    }
    move_dword_to_dword(d.dividend.text, "WREG4");
    move_word_to_word(d.divisor.text, "WREG0");
    emit_instruction("Mul.su W0,#1,W2");
    move_dword_to_dword("WREG4", "WREG0");
    emit_signed_divide32_call();
}

void refused(const Division&) {
    report_error_pass3(error_code::divide_unsupported);
}

using Shape_function = void (*)(const Division&);

Shape_function shape_function(S shape) {
    switch (shape) {
    case S::refused:
        return refused;
    case S::guarded:
        return guarded;
    case S::guarded_register_divisor:
        return guarded_register_divisor;
    case S::byte_by_address:
        return byte_by_address;
    case S::by_constant:
        return by_constant;
    case S::constant_dividend:
        return constant_dividend;
    case S::bit_by_constant:
        return bit_by_constant;
    case S::fold:
        return fold;
    case S::routine:
        return routine;
    case S::dword_by_constant:
        return dword_by_constant;
    case S::dword_by_word_working:
        return dword_by_word_working;
    }
    throw std::logic_error("signed division shape out of range");
}

void run_row(const Signed_divide_row& row, const Member_arguments& a) {
    const std::string_view left = kind_abbreviation(row.name.key.left);
    const std::string_view right = kind_abbreviation(row.name.key.right);
    const std::string_view dest = kind_abbreviation(row.name.key.dest);
    Division d{
        {left, a.left, left == "BI" ? a.left_bit : std::uint8_t{0}},
        {right, a.right, right == "BI" ? a.right_bit : std::uint8_t{0}},
        {dest, dest == "WR" ? std::string() : a.dest, dest == "BI" ? a.dest_bit : std::uint8_t{0}}};
    if (row.shape == S::refused) {
        refused(d);
        return;
    }
    const unsigned operands = home(d.dividend) | home(d.divisor);
    d.dest.text = relocated_destination(d.dest.text, operands);
    if (dest != "WR") d.reserved = operand_registers(d.dest.text, dest == "DW");
    // A byte or bit of W0 to W5, which the member writes before its store, is stored into a
    // copy of the register, and the copy put back: the rest of the register keeps its value.
    const int n = is_indirect(d.dest.text) ? -1 : register_of(d.dest.text);
    const bool kept_register = (dest == "BT" || dest == "BI") && n >= 0 && n <= 5 &&
                               get_operand_address(d.dest.text) % 2 == 0;
    int copy = 6;
    if (kept_register) {
        while (copy < 14 && ((operands | d.reserved) & reg_bit(copy)) != 0) ++copy;
        emit_instruction("Mov.w " + w(n) + "," + w(copy));
        d.dest.text = wreg(copy);
        d.reserved = reg_bit(copy);
    }
    shape_function(row.shape)(d);
    if (kept_register) emit_instruction("Mov.w " + w(copy) + "," + w(n));
}

} // namespace

std::span<const Signed_divide_row> signed_integer_divide_rows() {
    return rows;
}

void register_signed_integer_divide_members() {
    register_member_rows(rows, run_row);
}
