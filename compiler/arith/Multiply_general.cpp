// The general form of the multiplication members, for factors and destinations anywhere
// (the scratch registers, far RAM, behind a pointer), the shared stores, the 32-bit
// product sequence and the folding of two constants.

#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"

#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace multiply_detail {

using member_operands::bit_value_into;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;

namespace {

using Args = Member_arguments;

unsigned reg_bit(int n) {
    return 1u << static_cast<unsigned>(n);
}

struct Factor {
    std::string_view kind;
    const std::string& text;
    std::uint8_t bit;
    bool is_signed; // a byte or word widened with its sign

    bool constant() const { return kind == "NM"; }
    std::uint32_t value() const { return constant_operand_value(text); }
};

unsigned residence(const Factor& f) {
    return f.constant() ? 0u : operand_registers(f.text, f.kind == "DW");
}

// Where a 16-bit factor can be used where it is: a word in a W register.
std::optional<int> in_place_word(const Factor& f) {
    if (f.kind != "WD" && f.kind != "DW") return std::nullopt;
    const std::int32_t address = get_operand_address(f.text);
    if (static_cast<std::uint32_t>(address) > 30 || address % 2 != 0) return std::nullopt;
    return address / 2;
}

// A register target, or the factor where it is.
struct Target {
    int reg;
    bool load;
};

unsigned written_by(const Factor& f, const Target& t, bool pair) {
    if (!t.load) return 0;
    unsigned written = reg_bit(t.reg) | (pair ? reg_bit(t.reg + 1) : 0u);
    // Far operands are reached through W0.
    if (!f.constant() && is_far(f.text)) written |= reg_bit(0);
    return written;
}

// W<p> := the factor as a 16-bit word (a dword's low word).
void load_word(const Factor& f, int p) {
    const std::string r = wreg(p);
    if (f.kind == "BT") {
        if (f.is_signed)
            load_byte_to_wreg_se(f.text, r);
        else
            load_byte_to_wreg_ze(f.text, r);
    } else if (f.kind == "BI") {
        bit_value_into(f.text, f.bit, p);
    } else if (f.constant()) {
        load_word_constant(std::to_string(f.value() & 0xFFFF), r);
    } else {
        move_word_to_word(f.text, r);
    }
}

// W<p+1>:W<p> := the factor as a 32-bit value.
void load_dword(const Factor& f, int p) {
    const std::string r = wreg(p);
    if (f.kind == "DW") {
        move_dword_to_dword(f.text, r);
        return;
    }
    if (f.constant()) {
        load_dword_constant(f.text, r);
        return;
    }
    load_word(f, p);
    if (f.is_signed)
        emit_instruction("Asr.w " + w(p) + ",#15," + w(p + 1));
    else
        emit_instruction("Clr.w " + w(p + 1));
}

// A dword in W registers copied one register up would overwrite its high word first.
bool copies_over_itself(const Factor& f, int p) {
    return f.kind == "DW" && register_of(f.text) >= 0 && !is_indirect(f.text) &&
           p == register_of(f.text) + 1;
}

struct Plan {
    const Factor* first;
    Target first_at;
    const Factor* second;
    Target second_at;
};

bool plan_holds(const Plan& plan, bool pair) {
    const unsigned first_written = written_by(*plan.first, plan.first_at, pair);
    const unsigned second_written = written_by(*plan.second, plan.second_at, pair);
    const unsigned first_held =
        reg_bit(plan.first_at.reg) | (pair ? reg_bit(plan.first_at.reg + 1) : 0u);
    if (plan.first_at.reg == plan.second_at.reg) return false;
    if (pair && (copies_over_itself(*plan.first, plan.first_at.reg) ||
                 copies_over_itself(*plan.second, plan.second_at.reg)))
        return false;
    return (first_written & residence(*plan.second)) == 0 && (second_written & first_held) == 0;
}

void run_plan(const Plan& plan, bool pair) {
    for (const auto& [f, t] :
         {std::pair{plan.first, plan.first_at}, std::pair{plan.second, plan.second_at}}) {
        if (!t.load) continue;
        if (pair)
            load_dword(*f, t.reg);
        else
            load_word(*f, t.reg);
    }
}

// Two 16-bit factors into two W registers (either used where it is when it is a word in a
// register), with the fewest loads.
Plan two_words(const Factor& a, const Factor& b) {
    std::optional<Plan> best;
    int best_loads = 3;
    const auto targets = [](const Factor& f) {
        std::vector<Target> t;
        if (const auto r = in_place_word(f)) t.push_back({*r, false});
        for (int n = 0; n < 4; ++n) t.push_back({n, true});
        return t;
    };
    for (const Target& ta : targets(a))
        for (const Target& tb : targets(b))
            for (const bool a_first : {true, false}) {
                const Plan plan = a_first ? Plan{&a, ta, &b, tb} : Plan{&b, tb, &a, ta};
                const int loads = int(ta.load) + int(tb.load);
                if (loads < best_loads && plan_holds(plan, false)) {
                    best = plan;
                    best_loads = loads;
                }
            }
    // Loading both into two of W0 to W3 always has an order that holds.
    if (!best) throw std::logic_error("no order of loads keeps both factors");
    return *best;
}

bool already_in(const Factor& f, int p) {
    return f.kind == "DW" && !is_indirect(f.text) && register_of(f.text) == p &&
           get_operand_address(f.text) % 2 == 0;
}

// Two 32-bit factors into W1:W0 and W3:W2, in whichever pair and order holds.
Plan two_dwords(const Factor& a, const Factor& b) {
    for (const Factor* x : {&a, &b}) {
        const Factor* y = x == &a ? &b : &a;
        for (const bool x_first : {true, false}) {
            // A dword already in the pair it is wanted in stays there.
            const Target xt{2, !already_in(*x, 2)}, yt{0, !already_in(*y, 0)};
            const Plan plan = x_first ? Plan{x, xt, y, yt} : Plan{y, yt, x, xt};
            if (plan_holds(plan, true)) return plan;
        }
    }
    throw std::logic_error("no order of loads keeps both 32-bit factors");
}

std::string signed_decimal(std::uint32_t v) {
    if (v < 0x80000000u) return std::to_string(v);
    return "-" + std::to_string(0x100000000ull - v);
}

// The text with every register name W<from> (not W<from><digit>) made W<to>.
std::string renamed_register(const std::string& text, int from, int to) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while (text[i] == 'W' && j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > i + 1 && text.substr(i + 1, j - i - 1) == std::to_string(from)) {
            out += w(to);
            i = j;
        } else {
            out += text.substr(i, j - i);
            i = j;
        }
    }
    return out;
}

// A destination reached through a pointer in W0 to W5, which the loads and the multiply
// write: the pointer is copied into a register the member leaves alone, and the destination
// named through that one.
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

bool fits_16_bits(const Factor& f) {
    if (f.kind == "DW") return false;
    if (f.constant()) return f.value() <= 0xFFFF;
    return true;
}

} // namespace

bool in_near_ram(const std::string& operand) {
    return register_of(operand) < 0 && !is_indirect(operand) && !is_far(operand);
}

bool plain_operands(const Multiply_call& c) {
    const auto plain = [](std::string_view kind, const std::string& text) {
        return kind == "NM" || in_near_ram(text);
    };
    return plain(c.left, c.a.left) && plain(c.right, c.a.right) && !is_indirect(c.a.dest);
}

bool product_pair(const std::string& operand) {
    const std::int32_t address = get_operand_address(operand);
    return static_cast<std::uint32_t>(address) <= 24 && address % 4 == 0;
}

void store_from_w0(std::string_view kind, const std::string& dest, std::uint8_t bit) {
    if (kind == "WR") return;
    if (kind == "BT") {
        move_byte_to_byte("WREG0", dest);
    } else if (kind == "BI") {
        // A bit of W0 itself takes a copy first: the store changes W0 before it is read.
        if (register_of(dest) == 0) {
            emit_instruction("Mov.w W0,W1");
            move_byte_to_bit("WREG1", dest, bit);
        } else {
            move_byte_to_bit("WREG0", dest, bit);
        }
    } else if (kind == "WD") {
        move_word_to_word("WREG0", dest);
    } else {
        move_dword_to_dword("WREG0", dest);
    }
}

int shift_pair_target(const std::string& dest) {
    const std::int32_t address = get_operand_address(dest);
    if (is_indirect(dest) || static_cast<std::uint32_t>(address) > 30 || address == 2) return -1;
    return address / 2;
}

void emit_product_sequence() {
    emit_instruction("Mul.UU W1,W2,W4");
    move_word_to_word("WREG0", "WREG5");
    emit_instruction("Mul.UU W0,W2,W0");
    emit_instruction("Add.w W4,W1,W1");
    emit_instruction("Mul.UU W5,W3,W4");
    emit_instruction("Add.w W4,W1,W1");
}

void fold_product(const Multiply_call& c) {
    const std::uint32_t product =
        constant_operand_value(c.a.left) * constant_operand_value(c.a.right);
    const std::string text = signed_decimal(product);
    if (c.dest == "WR")
        load_byte_constant_to_w0(text);
    else if (c.dest == "BT")
        load_byte_constant(text, c.a.dest);
    else if (c.dest == "BI")
        load_bit_constant(std::to_string(product & 1u), c.a.dest, c.a.dest_bit);
    else if (c.dest == "WD")
        load_word_constant(text, c.a.dest);
    else if (!is_indirect(c.a.dest))
        load_dword_constant(text, c.a.dest);
    else {
        // The constant loads name a pointer's word twice: the pair goes through W1:W0.
        load_dword_constant(text, "WREG0");
        move_dword_to_dword("WREG0", c.a.dest);
    }
}

void general_product(const Multiply_call& c) {
    if (c.left == "NM" && c.right == "NM") {
        fold_product(c);
        return;
    }
    const auto widened = [&](std::string_view kind) {
        return c.signed_factors && (kind == "BT" || kind == "WD");
    };
    const Factor l{c.left, c.a.left, c.a.left_bit, widened(c.left)};
    const Factor r{c.right, c.a.right, c.a.right_bit, widened(c.right)};
    const std::string dest = relocated_destination(c.a.dest, residence(l) | residence(r));
    const bool dword_result = c.dest == "DW";
    const bool direct = (c.dest == "WD" || dword_result) && product_pair(dest);
    const std::string product_reg = direct ? w(register_of(dest)) : "W0";

    if (dword_result && !(fits_16_bits(l) && fits_16_bits(r))) {
        run_plan(two_dwords(l, r), true);
        emit_product_sequence();
        store_from_w0(c.dest, dest, c.a.dest_bit);
        return;
    }
    // A constant factor is loaded after the other, into a register that one is not in.
    const Factor* constant = l.constant() ? &l : r.constant() ? &r : nullptr;
    std::string x_reg, y_text;
    const Factor* x = nullptr;
    const Factor* y = nullptr;
    if (constant != nullptr) {
        x = constant == &l ? &r : &l;
        y = constant;
        const auto in_place = in_place_word(*x);
        int xr = in_place ? *in_place : 0;
        if (!in_place) load_word(*x, 0);
        x_reg = w(xr);
        // A 16-bit result needs only the constant's low word; a 32-bit one from the
        // 16-bit path has a constant below 65536.
        const std::uint32_t k = constant->value() & 0xFFFF;
        if (k <= 31) {
            y_text = "#" + std::to_string(k);
        } else {
            const int kr = xr == 1 ? 2 : 1;
            load_word_constant(std::to_string(k), wreg(kr));
            y_text = w(kr);
        }
    } else {
        const Plan plan = two_words(l, r);
        run_plan(plan, false);
        x = plan.first;
        y = plan.second;
        x_reg = w(plan.first_at.reg);
        y_text = w(plan.second_at.reg);
    }
    // Signed by unsigned names the signed factor first.
    const bool y_signed = constant == nullptr && y->is_signed;
    std::string first = x_reg, second = y_text;
    if (!x->is_signed && y_signed) std::swap(first, second);
    // The signedness of the factors matters only to a result wider than them.
    const char* mnemonic = !dword_result              ? "Mul.UU "
                           : x->is_signed && y_signed ? "Mul.SS "
                           : x->is_signed || y_signed ? "Mul.SU "
                                                      : "Mul.UU ";
    emit_instruction(mnemonic + first + "," + second + "," + product_reg);
    if (!direct) store_from_w0(c.dest, dest, c.a.dest_bit);
}

} // namespace multiply_detail
