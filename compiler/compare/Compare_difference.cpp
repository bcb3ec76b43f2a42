#include "compiler/compare/Compare_difference.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_name_char(char c) {
    return is_digit(c) || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Every "W<n>" named inside an indirect operand ("[W3]", "[W2++]", "[W14+W1]").
unsigned pointer_registers(const std::string& text) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'W' && text[i] != 'w') continue;
        if (i > 0 && is_name_char(text[i - 1])) continue;
        std::size_t j = i + 1;
        int n = 0;
        while (j < text.size() && is_digit(text[j]) && n <= 15) n = n * 10 + (text[j++] - '0');
        if (j == i + 1 || n > 15 || (j < text.size() && is_name_char(text[j]))) continue;
        mask |= 1u << n;
    }
    return mask;
}

Compare_value variable(Difference_kind kind, const std::string& text, std::uint8_t bit) {
    Compare_value v;
    v.kind = kind;
    v.text = text;
    v.bit = bit;
    v.where = classify_compare_operand(text);
    return v;
}

// Usable as it stands in the second (source) slot of "Sub.w": a word in a register or behind
// a pointer, or a constant that fits the 5-bit literal.
bool usable_as_source(const Compare_value& v) {
    if (v.kind == Difference_kind::constant) return v.number <= 31;
    return v.kind == Difference_kind::word &&
           (v.where.place == Operand_place::indirect || is_word_register(v.where));
}
// Usable in the first slot, which takes a register only.
bool usable_as_base(const Compare_value& v) {
    return v.kind == Difference_kind::word && is_word_register(v.where);
}

unsigned mask_of(int n) {
    return 1u << n;
}

// What a load into W<target> overwrites besides its target: the movers read a far word into
// W1 through W0, widen a byte that is no register into W1 through W0, and build a bit in W0.
unsigned load_overwrites(const Compare_value& v, const Difference_load& load) {
    const unsigned target = mask_of(load.target);
    if (load.target == 0 || load.keep_w0) return target;
    switch (v.kind) {
    case Difference_kind::word:
        return is_far_operand(v.where) ? target | 1u : target;
    case Difference_kind::byte:
        return v.where.place == Operand_place::wreg && v.where.address % 2 == 0 ? target
                                                                                : target | 1u;
    case Difference_kind::signed_byte:
        // Extended in place, or from W0; any other byte is copied into W0 first.
        return is_word_register(v.where) && (v.where.wreg == 0 || v.where.wreg == load.target)
                   ? target
                   : target | 1u;
    case Difference_kind::bit:
        return target | 1u;
    case Difference_kind::constant:
        return target;
    }
    return target;
}

// A bit as 0 or 1 in W1, read through W1 itself: W0 keeps its value.
void load_bit_keeping_w0(const Compare_value& v) {
    std::string holder = v.text;
    int shift = v.bit;
    if (v.bit >= 8) {
        holder = v.text + "H";
        shift = v.bit - 8;
    }
    load_byte_to_wreg_ze(holder, "WREG1");
    if (shift == 1)
        emit_instruction("Lsr.w W1,W1");
    else if (shift >= 2)
        emit_instruction("Lsr.w W1,#" + std::to_string(shift) + ",W1");
    emit_instruction("And.w W1,#1,W1");
}

void emit_load(const Compare_value& v, const Difference_load& load) {
    const std::string target = "WREG" + std::to_string(load.target);
    const bool keep_w0 = load.target == 1 && load.keep_w0;
    switch (v.kind) {
    case Difference_kind::word:
        if (keep_w0 && is_far_operand(v.where)) {
            emit_instruction("Mov.w #" + v.text + ",W1");
            emit_instruction("Mov.w [W1],W1");
        } else {
            move_word_to_word(v.text, target);
        }
        return;
    case Difference_kind::byte:
        if (keep_w0)
            load_byte_to_wreg_ze(v.text, target);
        else
            move_byte_to_word(v.text, target,
                              Move_signs{false, false}); // the kind is the unsigned byte's
        return;
    case Difference_kind::signed_byte:
        if (keep_w0)
            load_byte_to_wreg_se(v.text, target);
        else
            move_byte_to_wreg_se_via_w0(v.text, target);
        return;
    case Difference_kind::bit:
        if (keep_w0)
            load_bit_keeping_w0(v);
        else
            move_bit_to_word(v.text, v.bit, target);
        return;
    case Difference_kind::constant:
        load_word_constant(decimal_text(v.number), target);
        return;
    }
}

using Plan = std::vector<Difference_load>;

struct Sides {
    const Compare_value* value[2];
    const Compare_value& of(Difference_side s) const { return *value[static_cast<int>(s)]; }
};

// True when no load overwrites what a later step still reads (a side not loaded yet, or a
// side already loaded), and the subtraction finds each side usable and one in a register.
bool plan_holds(const Sides& sides, const Plan& plan) {
    std::array<int, 2> loaded = {-1, -1};
    for (const Difference_load& load : plan) {
        const int s = static_cast<int>(load.side);
        if (loaded[s] >= 0 || (load.target != 0 && load.target != 1)) return false;
        const int other = 1 - s;
        const unsigned still_needed =
            loaded[other] >= 0 ? mask_of(loaded[other]) : registers_read(*sides.value[other]);
        if ((load_overwrites(*sides.value[s], load) & still_needed) != 0) return false;
        loaded[s] = load.target;
    }
    bool some_register = false;
    for (int s = 0; s < 2; ++s) {
        if (loaded[s] >= 0) {
            some_register = true;
            continue;
        }
        if (!usable_as_source(*sides.value[s])) return false;
        if (usable_as_base(*sides.value[s])) some_register = true;
    }
    return some_register;
}

// The side's text in the subtraction.
std::string slot_text(const Compare_value& v, int loaded) {
    if (loaded >= 0) return wreg_text(loaded);
    if (v.kind == Difference_kind::constant) return "#" + decimal_text(v.number);
    if (v.where.place == Operand_place::wreg) return wreg_text(v.where.wreg);
    return v.text;
}

void emit_plan(const Sides& sides, const Plan& plan) {
    std::array<int, 2> loaded = {-1, -1};
    for (const Difference_load& load : plan) {
        emit_load(sides.of(load.side), load);
        loaded[static_cast<int>(load.side)] = load.target;
    }
    const Compare_value& a = *sides.value[0];
    const Compare_value& b = *sides.value[1];
    const std::string a_text = slot_text(a, loaded[0]);
    const std::string b_text = slot_text(b, loaded[1]);
    if (loaded[0] >= 0 || usable_as_base(a))
        emit_sub_3op(size_word, a_text, b_text, "[W15]");
    else
        emit_subr_3op(size_word, b_text, a_text, "[W15]"); // b is the register: a - b
}

// The other sequences, fewest loads first; a side that stands in W0 or W1 is loaded in place
// first, and a load into W1 goes through W0 where nothing still needed is there.
Plan other_plan(const Sides& sides) {
    using S = Difference_side;
    const auto in_place_target = [](const Compare_value& v) {
        return v.where.place == Operand_place::wreg && v.where.wreg == 1 ? 1 : 0;
    };
    std::vector<Plan> candidates = {Plan{}};
    for (const bool keep_w0 : {false, true})
        for (const S s : {S::a, S::b}) {
            const int t = in_place_target(sides.of(s));
            candidates.push_back({{s, t, keep_w0}});
            candidates.push_back({{s, 1 - t, keep_w0}});
        }
    for (const bool keep_w0 : {false, true})
        for (const S first : {S::a, S::b}) {
            const S second = first == S::a ? S::b : S::a;
            const int t = in_place_target(sides.of(first));
            for (const int target : {t, 1 - t})
                candidates.push_back({{first, target, keep_w0}, {second, 1 - target, keep_w0}});
        }
    for (const Plan& plan : candidates)
        if (plan_holds(sides, plan)) return plan;
    // Only operands that need both scratch registers themselves come here.
    return {{S::a, 1, true}, {S::b, 0, true}};
}

} // namespace

Compare_value word_value(const std::string& text) {
    return variable(Difference_kind::word, text, 0);
}
Compare_value byte_value(const std::string& text) {
    return variable(Difference_kind::byte, text, 0);
}
Compare_value signed_byte_value(const std::string& text) {
    return variable(Difference_kind::signed_byte, text, 0);
}
Compare_value bit_value(const std::string& text, std::uint8_t bit) {
    return variable(Difference_kind::bit, text, bit);
}
Compare_value constant_value(std::uint32_t number) {
    Compare_value v;
    v.kind = Difference_kind::constant;
    v.number = number;
    v.text = decimal_text(number);
    return v;
}

unsigned registers_read(const Compare_value& v) {
    if (v.kind == Difference_kind::constant) return 0;
    switch (v.where.place) {
    case Operand_place::wreg:
        return mask_of(v.where.wreg);
    case Operand_place::indirect:
        return pointer_registers(v.text);
    case Operand_place::ram:
        return 0;
    }
    return 0;
}

bool reads_register(const std::string& text, int n) {
    return (registers_read(word_value(text)) & mask_of(n)) != 0;
}

bool has_file_register_form(const Operand_class& k) {
    return k.place != Operand_place::indirect;
}

bool is_far_operand(const Operand_class& k) {
    return k.place == Operand_place::ram && is_far_address(k.address);
}

bool is_word_register(const Operand_class& k) {
    return k.place == Operand_place::wreg && k.address % 2 == 0;
}

void emit_difference(const Compare_value& a, const Compare_value& b,
                     const std::vector<Difference_load>& preferred) {
    if (current_pass != 4) return;
    const Sides sides{{&a, &b}};
    emit_plan(sides, plan_holds(sides, preferred) ? preferred : other_plan(sides));
}

std::optional<std::uint32_t> equality_constant(const std::string& text, int bits) {
    const std::int64_t value = read_compare_constant(text);
    const std::int64_t unsigned_top = (std::int64_t{1} << bits) - 1;
    const std::int64_t signed_bottom = -(std::int64_t{1} << (bits - 1));
    if (value < signed_bottom || value > unsigned_top) return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) &
                                      static_cast<std::uint64_t>(unsigned_top));
}

std::string decimal_text(std::uint32_t n) {
    return std::to_string(n);
}
