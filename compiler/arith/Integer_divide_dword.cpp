#include "compiler/arith/Integer_divide_dword.h"

#include "compiler/arith/Integer_divide.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using K = Operand_kind;
using S = Divide_dword_shape;

constexpr std::array<Divide_dword_row, divide_dword_row_count> rows{{
    {"DIV__BT__DW__WR", S::library, K::B, K::D, K::A},
    {"DIV__NM__DW__WR", S::constant_dividend, K::C, K::D, K::A},
    {"DIV__WD__DW__WR", S::library, K::W, K::D, K::A},
    {"DIV__DW__BT__WR", S::library, K::D, K::B, K::A},
    {"DIV__DW__NM__WR", S::working_constant_divisor, K::D, K::C, K::A},
    {"DIV__DW__WD__WR", S::library, K::D, K::W, K::A},
    {"DIV__DW__DW__WR", S::library, K::D, K::D, K::A},
    {"DIV__BT__BT__DW", S::guarded16_byte_by_address, K::B, K::B, K::D},
    {"DIV__BT__NM__DW", S::constant_divisor16, K::B, K::C, K::D},
    {"DIV__BT__BI__DW", S::guarded16, K::B, K::T, K::D},
    {"DIV__BT__WD__DW", S::guarded16, K::B, K::W, K::D},
    {"DIV__BT__DW__BT", S::library, K::B, K::D, K::B},
    {"DIV__BT__DW__BI", S::library, K::B, K::D, K::T},
    {"DIV__BT__DW__WD", S::library, K::B, K::D, K::W},
    {"DIV__BT__DW__DW", S::library, K::B, K::D, K::D},
    {"DIV__NM__BT__DW", S::constant_dividend, K::C, K::B, K::D},
    {"DIV__NM__NM__DW", S::fold, K::C, K::C, K::D},
    {"DIV__NM__BI__DW", S::constant_dividend, K::C, K::T, K::D},
    {"DIV__NM__WD__DW", S::constant_dividend, K::C, K::W, K::D},
    {"DIV__NM__DW__BT", S::constant_dividend, K::C, K::D, K::B},
    {"DIV__NM__DW__BI", S::constant_dividend, K::C, K::D, K::T},
    {"DIV__NM__DW__WD", S::constant_dividend, K::C, K::D, K::W},
    {"DIV__NM__DW__DW", S::constant_dividend, K::C, K::D, K::D},
    {"DIV__BI__BT__DW", S::guarded16, K::T, K::B, K::D},
    {"DIV__BI__NM__DW", S::guarded_constant_divisor16, K::T, K::C, K::D},
    {"DIV__BI__BI__DW", S::guarded16, K::T, K::T, K::D},
    {"DIV__BI__WD__DW", S::guarded16, K::T, K::W, K::D},
    {"DIV__WD__BT__DW", S::guarded16, K::W, K::B, K::D},
    {"DIV__WD__NM__DW", S::constant_divisor16, K::W, K::C, K::D},
    {"DIV__WD__BI__DW", S::guarded16, K::W, K::T, K::D},
    {"DIV__WD__WD__DW", S::guarded16, K::W, K::W, K::D},
    {"DIV__WD__DW__BT", S::library, K::W, K::D, K::B},
    {"DIV__WD__DW__BI", S::library, K::W, K::D, K::T},
    {"DIV__WD__DW__WD", S::library, K::W, K::D, K::W},
    {"DIV__WD__DW__DW", S::library, K::W, K::D, K::D},
    {"DIV__DW__BT__BT", S::library, K::D, K::B, K::B},
    {"DIV__DW__BT__BI", S::library, K::D, K::B, K::T},
    {"DIV__DW__BT__WD", S::library, K::D, K::B, K::W},
    {"DIV__DW__BT__DW", S::library, K::D, K::B, K::D},
    {"DIV__BI__DW__WR", S::library, K::T, K::D, K::A},
    {"DIV__BI__DW__BT", S::library, K::T, K::D, K::B},
    {"DIV__BI__DW__BI", S::library, K::T, K::D, K::T},
    {"DIV__BI__DW__WD", S::library, K::T, K::D, K::W},
    {"DIV__BI__DW__DW", S::library, K::T, K::D, K::D},
    {"DIV__DW__BI__WR", S::library, K::D, K::T, K::A},
    {"DIV__DW__BI__BT", S::library, K::D, K::T, K::B},
    {"DIV__DW__BI__BI", S::library, K::D, K::T, K::T},
    {"DIV__DW__BI__WD", S::library, K::D, K::T, K::W},
    {"DIV__DW__BI__DW", S::library, K::D, K::T, K::D},
    {"DIV__DW__NM__BT", S::constant_divisor, K::D, K::C, K::B},
    {"DIV__DW__NM__BI", S::constant_divisor, K::D, K::C, K::T},
    {"DIV__DW__NM__WD", S::constant_divisor, K::D, K::C, K::W},
    {"DIV__DW__NM__DW", S::constant_divisor, K::D, K::C, K::D},
    {"DIV__DW__WD__BT", S::library, K::D, K::W, K::B},
    {"DIV__DW__WD__BI", S::library, K::D, K::W, K::T},
    {"DIV__DW__WD__WD", S::library, K::D, K::W, K::W},
    {"DIV__DW__WD__DW", S::two_step, K::D, K::W, K::D},
    {"DIV__DW__DW__BT", S::library, K::D, K::D, K::B},
    {"DIV__DW__DW__BI", S::library, K::D, K::D, K::T},
    {"DIV__DW__DW__WD", S::library, K::D, K::D, K::W},
    {"DIV__DW__DW__DW", S::library, K::D, K::D, K::D},
}};

constexpr std::int32_t indirect = -1;

// One operand or the destination of a division: its kind, text and bit number.
struct Operand {
    K kind;
    std::string text;
    std::uint8_t bit = 0;
    bool is_signed = false; // the sign the operand's value holds
};

struct Division {
    Operand dividend;
    Operand divisor;
    Operand dest;
};

std::string decimal(std::uint32_t v) {
    return std::to_string(v);
}

std::uint32_t constant_of(const Operand& o) {
    return constant_operand_value(o.text);
}

bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}

// A variable or special function register: named parts ("H", "HH") reach its bytes.
bool is_memory_variable(std::int32_t address) {
    return address != indirect && !is_w_register(address);
}

// ---- Where the operands are, and who writes what ----

constexpr std::uint32_t w0_mask = 1u << 0;
constexpr std::uint32_t w1_mask = 1u << 1;
constexpr std::uint32_t w2_mask = 1u << 2;
constexpr std::uint32_t w3_mask = 1u << 3;

// The position of the register number in an indirect text ("[W3]", "[--W3]", "[W3++]"), or
// npos.
std::size_t pointer_digits_at(const std::string& text) {
    if (text.empty() || text[0] != '[') return std::string::npos;
    const std::size_t w = text.find_first_of("Ww");
    if (w == std::string::npos || w + 1 >= text.size() || text[w + 1] < '0' || text[w + 1] > '9')
        return std::string::npos;
    return w + 1;
}

int pointer_register(const std::string& text) {
    const std::size_t at = pointer_digits_at(text);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at, 2));
}

// The W registers whose contents the operand is read from (a pointer register included).
std::uint32_t registers_held(const Operand& o) {
    if (o.kind == K::C || o.kind == K::A) return 0;
    return operand_registers(o.text, o.kind == K::D);
}

// The registers a mover of the operand may write besides its target: a byte that is not in
// a W register, a bit and a far operand are worked through W0, a signed widening through
// W0:W1.
std::uint32_t scratch_of(const Operand& o) {
    if (o.kind == K::C) return 0;
    if (o.is_signed) return w0_mask | w1_mask;
    const std::int32_t address = get_operand_address(o.text);
    const bool byte_register = is_w_register(address) && address % 2 == 0;
    if (o.kind == K::T || is_far_address(address) || (o.kind == K::B && !byte_register))
        return w0_mask;
    return 0;
}

// The operand as it reads after W0 and W2 (and, when wide, W1 and W3) have exchanged their
// contents.
Operand exchanged(Operand o, bool wide) {
    if (o.kind == K::C) return o;
    const std::int32_t address = get_operand_address(o.text);
    const auto swap_number = [wide](int n) {
        if (n == 0 || (wide && n == 1)) return n + 2;
        if (n == 2 || (wide && n == 3)) return n - 2;
        return n;
    };
    if (is_w_register(address) && address % 2 == 0) {
        o.text = "WREG" + std::to_string(swap_number(address / 2));
    } else if (address == indirect) {
        const std::size_t at = pointer_digits_at(o.text);
        const int n = pointer_register(o.text);
        if (n >= 0 && n < 4) o.text[at] = static_cast<char>('0' + swap_number(n));
    }
    return o;
}

// ---- Placing and storing ----

using Put = void (*)(const Operand&, const std::string&);

// The operand as a word in a W register ("WREG0", "WREG2"): a dword by its low word.
void put_word(const Operand& o, const std::string& reg) {
    switch (o.kind) {
    case K::B:
        move_byte_to_word(o.text, reg, Move_signs{o.is_signed, false});
        break;
    case K::T:
        move_bit_to_word(o.text, o.bit, reg);
        break;
    case K::W:
        move_word_to_word(o.text, reg);
        break;
    case K::D:
        move_dword_to_word(o.text, reg);
        break;
    case K::C:
        load_word_constant(decimal(constant_of(o) & 0xFFFF), reg);
        break;
    default:
        throw std::logic_error("division operand of no integer kind: " + o.text);
    }
}

// The operand widened into a register pair ("WREG0", "WREG2").
void put_dword(const Operand& o, const std::string& pair) {
    switch (o.kind) {
    case K::B:
        move_byte_to_dword(o.text, pair, Move_signs{o.is_signed, false});
        break;
    case K::T:
        move_bit_to_dword(o.text, o.bit, pair);
        break;
    case K::W:
        move_word_to_dword(o.text, pair, Move_signs{o.is_signed, false});
        break;
    case K::D:
        move_dword_to_dword(o.text, pair);
        break;
    case K::C:
        load_dword_constant(decimal(constant_of(o)), pair);
        break;
    default:
        throw std::logic_error("division operand of no integer kind: " + o.text);
    }
}

// The divisor into W2 (or W3:W2), the dividend into W0 (or W1:W0), in an order that reads
// each operand before anything writes over it. The divisor goes first as a rule, since its
// mover may work through W0; a dividend in W2:W3 goes first; a dividend that the divisor's
// mover would overwrite waits on the stack; operands in each other's places are exchanged.
void place_operands(Operand dividend, Operand divisor, Put put) {
    const bool wide = put == put_dword;
    const std::uint32_t low = wide ? w0_mask | w1_mask : w0_mask;
    const std::uint32_t high = wide ? w2_mask | w3_mask : w2_mask;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint32_t dividend_held = registers_held(dividend);
        const std::uint32_t divisor_held = registers_held(divisor);
        const std::uint32_t divisor_scratch = scratch_of(divisor);
        if ((dividend_held & (high | divisor_scratch)) == 0) {
            put(divisor, "WREG2");
            put(dividend, "WREG0");
            return;
        }
        if ((divisor_held & (low | scratch_of(dividend))) == 0) {
            put(dividend, "WREG0");
            if ((divisor_scratch & low) == 0) {
                put(divisor, "WREG2");
                return;
            }
            emit_instruction(wide ? "Push.d W0" : "Push.w W0");
            put(divisor, "WREG2");
            emit_instruction(wide ? "Pop.d W0" : "Pop.w W0");
            return;
        }
        emit_instruction("Exch W0,W2");
        if (wide) emit_instruction("Exch W1,W3");
        dividend = exchanged(dividend, wide);
        divisor = exchanged(divisor, wide);
    }
    throw std::logic_error("division operands that no order places: " + dividend.text + " / " +
                           divisor.text);
}

// The quotient from W0 (W1:W0 after a 32-bit division) into the destination; a working
// register destination keeps it where it is.
void store_quotient(const Operand& dest, bool wide) {
    switch (dest.kind) {
    case K::A:
        break;
    case K::B:
        move_byte_to_byte("WREG0", dest.text);
        break;
    case K::T:
        move_byte_to_bit("WREG0", dest.text, dest.bit);
        break;
    case K::W:
        move_word_to_word("WREG0", dest.text);
        break;
    case K::D:
        if (wide)
            move_dword_to_dword("WREG0", dest.text);
        else
            move_word_to_dword("WREG0", dest.text, Move_signs{false, dest.is_signed});
        break;
    default:
        throw std::logic_error("division destination of no integer kind: " + dest.text);
    }
}

// A constant into the destination, by the loader of its kind.
void store_constant(const Operand& dest, std::uint32_t value) {
    const std::string text = decimal(value);
    switch (dest.kind) {
    case K::A:
        load_byte_constant_to_w0(text);
        break;
    case K::B:
        load_byte_constant(text, dest.text);
        break;
    case K::T:
        load_bit_constant(decimal(value & 1), dest.text, dest.bit);
        break;
    case K::W:
        load_word_constant(text, dest.text);
        break;
    case K::D:
        load_dword_constant(text, dest.text);
        break;
    default:
        throw std::logic_error("division destination of no integer kind: " + dest.text);
    }
}

void report_divide_by_zero() {
    report_error_text_pass3(error_code::text, "Divide by zero");
}

// ---- The shapes ----

void divide_by_library(const Division& d) {
    place_operands(d.dividend, d.divisor, put_dword);
    emit_unsigned_divide32_call();
    store_quotient(d.dest, true);
}

void divide_constant_by_library(const Division& d) {
    const std::uint32_t c = constant_of(d.dividend);
    if (c == 0) {
        store_constant(d.dest, 0);
        return;
    }
    // The constant load needs no register but its pair: the divisor is read first.
    put_dword(d.divisor, "WREG2");
    load_dword_constant(decimal(c), "WREG0");
    emit_unsigned_divide32_call();
    store_quotient(d.dest, true);
}

std::uint32_t power_of_two_exponent(std::uint32_t c) {
    std::uint32_t k = 0;
    while (c > 1) {
        c >>= 1;
        ++k;
    }
    return k;
}

bool is_power_of_two(std::uint32_t c) {
    return c != 0 && (c & (c - 1)) == 0;
}

// A dword divided by 256 or 65536 into a dword by part moves. Each part of the dividend is
// read before the same part of the destination is written, so they may be one variable.
void shift_by_parts(const Division& d, std::uint32_t c) {
    const Dword_part_names from = make_dword_part_names_a(d.dividend.text);
    const Dword_part_names to = make_dword_part_names_b(d.dest.text);
    if (c == 256) {
        move_byte_to_byte(from.byte1, d.dest.text);
        move_byte_to_byte(from.word1, to.byte1);
        move_byte_to_word(from.byte3, to.word1, Move_signs{false, false});
        return;
    }
    move_word_to_word(from.word1, d.dest.text);
    load_word_constant("0", to.word1);
}

void divide_dword_by_constant(const Division& d) {
    const std::uint32_t c = constant_of(d.divisor);
    if (c == 0) {
        report_divide_by_zero();
        return;
    }
    const Operand& dest = d.dest;
    if (c == 1) {
        switch (dest.kind) {
        case K::B:
            move_dword_to_byte(d.dividend.text, dest.text);
            break;
        case K::T:
            move_dword_to_bit(d.dividend.text, dest.text, dest.bit);
            break;
        case K::W:
            move_dword_to_word(d.dividend.text, dest.text);
            break;
        default:
            move_dword_to_dword(d.dividend.text, dest.text);
            break;
        }
        return;
    }
    const std::uint32_t k = power_of_two_exponent(c);
    const bool to_dword = dest.kind == K::D;
    if (dest.kind != K::T && is_power_of_two(c)) {
        const bool parts = to_dword && (c == 256 || c == 65536);
        if (parts && is_memory_variable(get_operand_address(d.dividend.text)) &&
            is_memory_variable(get_operand_address(dest.text))) {
            shift_by_parts(d, c);
            return;
        }
        if (c == 65536 && to_dword) {
            move_dword_to_dword(d.dividend.text, "WREG0");
            move_word_to_word("WREG1", "WREG0");
            load_word_constant("0", "WREG1");
            store_quotient(dest, true);
            return;
        }
        // Registers and indirect operands have no named parts: 256 shifts like its neighbours.
        if (k == 1 || (k <= 10 && !to_dword) || (k <= 15 && to_dword)) {
            move_dword_to_dword(d.dividend.text, "WREG0");
            if (k == 1) {
                emit_instruction("Lsr.w W1,W1");
                emit_instruction("Rrc W0,W0");
            } else {
                emit_instruction("Sl.w W1,#" + decimal(16 - k) + ",W2");
                emit_instruction("Lsr.w W0,#" + decimal(k) + ",W0");
                emit_instruction("Ior.w W2,W0,W0");
                if (to_dword) emit_instruction("Lsr.w W1,#" + decimal(k) + ",W1");
            }
            store_quotient(dest, true);
            return;
        }
    }
    divide_by_library(d);
}

void divide_dword_by_constant_into_working(const Division& d) {
    const std::uint32_t c = constant_of(d.divisor);
    if (c == 0) {
        load_byte_constant_to_w0("0");
        return;
    }
    if (c == 1) {
        move_dword_to_byte(d.dividend.text, "WREG0");
        return;
    }
    const std::int32_t address = get_operand_address(d.dividend.text);
    if (address == indirect) {
        move_dword_to_dword(d.dividend.text, "WREG0");
    } else {
        // The high word first: a dividend in W0:W1 keeps its low word until it is read.
        const std::string high = make_dword_part_names_a(d.dividend.text).word1;
        move_word_to_word(high, "WREG1");
        move_word_to_word(d.dividend.text, "WREG0");
    }
    load_word_constant(decimal(c & 0xFFFF), "WREG2");
    load_word_constant(decimal(c >> 16), "WREG3");
    emit_unsigned_divide32_call();
}

void divide_guarded16(const Division& d) {
    place_operands(d.dividend, d.divisor, put_word);
    emit_guarded_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

// The byte divisor is read through its address in W1, so that W0 holds the dividend alone.
// A divisor in a W register or through a pointer has no such address: the common placing.
void divide_guarded16_byte_by_address(const Division& d) {
    const std::int32_t address = get_operand_address(d.divisor.text);
    if (!is_memory_variable(address)) {
        divide_guarded16(d);
        return;
    }
    move_byte_to_byte(d.dividend.text, "WREG0");
    load_word_constant(std::to_string(address), "WREG1");
    emit_instruction("Mov.b [W1],W1");
    emit_ze_reg("WREG0", "WREG0");
    emit_ze_reg("WREG1", "WREG2");
    emit_guarded_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

// A dividend of at most 16 bits by a constant of 65536 or more gives 0.
void divide16_by_constant(const Division& d) {
    const std::uint32_t c = constant_of(d.divisor);
    if (c > 0xFFFF) {
        store_constant(d.dest, 0);
        return;
    }
    if (c == 0) {
        if (d.dividend.kind == K::W)
            report_divide_by_zero();
        else
            store_constant(d.dest, 0);
        return;
    }
    if (c == 1) {
        if (d.dividend.kind == K::W)
            move_word_to_dword(d.dividend.text, d.dest.text,
                               Move_signs{d.dividend.is_signed, d.dest.is_signed});
        else
            move_byte_to_dword(d.dividend.text, d.dest.text,
                               Move_signs{d.dividend.is_signed, d.dest.is_signed});
        return;
    }
    place_operands(d.dividend, d.divisor, put_word);
    emit_divide16("W0", "W2");
    store_quotient(d.dest, false);
}

void divide_bit_by_constant(const Division& d) {
    if (constant_of(d.divisor) > 0xFFFF) {
        store_constant(d.dest, 0);
        return;
    }
    divide_guarded16(d);
}

void fold_division(const Division& d) {
    const std::uint32_t a = constant_of(d.dividend);
    std::uint32_t b = constant_of(d.divisor);
    if (b == 0) b = 1;
    const std::uint32_t q = a / b;
    load_dword_constant(std::to_string(static_cast<std::int32_t>(q)), d.dest.text);
}

// W1 (the high word) divided by W2 leaves the quotient's high word in W0 and the remainder
// in W1; W1:W0, the remainder and the low word, divided by W2 leaves the low word. A divisor
// of 0 would trap: it gives all ones, as the 32-bit routine does.
void divide_in_two_steps(const Division& d) {
    const std::int32_t a = get_operand_address(d.dividend.text);
    const std::int32_t dest = get_operand_address(d.dest.text);
    const bool dividend_in_the_way = a == indirect || a == 2 || a == 4 || a == 6 ||
                                     (a == 0 && (scratch_of(d.divisor) & w0_mask) != 0);
    if (dividend_in_the_way || dest == indirect || dest == 6) {
        divide_by_library(d);
        return;
    }
    move_word_to_word(d.divisor.text, "WREG2");
    const std::string high = make_dword_part_names_a(d.dividend.text).word1;
    move_word_to_word(high, "WREG1");
    move_word_to_word(d.dividend.text, "WREG3");
    emit_instruction("Cp0.w W2");
    emit_instruction("Bra Z,1f");
    emit_instruction("Repeat #17");
    emit_instruction("Div.u W1,W2");
    emit_instruction("Exch W0,W3");
    emit_instruction("Repeat #17");
    emit_instruction("Div.ud W0,W2");
    emit_instruction("Bra 2f");
    emit_label("1");
    emit_instruction("Setm.w W0");
    emit_instruction("Setm.w W3");
    emit_label("2");
    const std::string dest_high = make_dword_part_names_b(d.dest.text).word1;
    move_word_to_word("WREG0", d.dest.text);
    move_word_to_word("WREG3", dest_high);
}

void run_row(const Divide_dword_row& row, const Member_arguments& arguments) {
    Division d{{row.left, arguments.left, row.left == K::T ? arguments.left_bit : std::uint8_t{0},
                left_operand_signed(arguments)},
               {row.right, arguments.right,
                row.right == K::T ? arguments.right_bit : std::uint8_t{0},
                right_operand_signed(arguments)},
               {row.dest, row.dest == K::A ? std::string() : arguments.dest,
                row.dest == K::T ? arguments.dest_bit : std::uint8_t{0}, false}};
    switch (row.shape) {
    case S::library:
        divide_by_library(d);
        break;
    case S::constant_dividend:
        divide_constant_by_library(d);
        break;
    case S::constant_divisor:
        divide_dword_by_constant(d);
        break;
    case S::working_constant_divisor:
        divide_dword_by_constant_into_working(d);
        break;
    case S::guarded16:
        divide_guarded16(d);
        break;
    case S::guarded16_byte_by_address:
        divide_guarded16_byte_by_address(d);
        break;
    case S::constant_divisor16:
        divide16_by_constant(d);
        break;
    case S::guarded_constant_divisor16:
        divide_bit_by_constant(d);
        break;
    case S::fold:
        fold_division(d);
        break;
    case S::two_step:
        divide_in_two_steps(d);
        break;
    }
}

} // namespace

const std::array<Divide_dword_row, divide_dword_row_count>& divide_dword_rows() {
    return rows;
}

void register_integer_divide_dword_members() {
    register_member_rows(rows, run_row);
}
