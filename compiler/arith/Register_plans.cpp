/*
 * Picks target registers and an order for loading two operands so that neither load destroys what
 * is still needed, then emits the loads. load_two_words and load_two_dwords build candidate plans,
 * plan_holds checks them by comparing register masks, and run_plan emits code only for a plan that
 * passed. relocated_destination emits its copies at once, so it has to run before the loads, with
 * the mask of the registers the operands sit in.
 */
#include "compiler/arith/Register_plans.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace register_plans {

using member_operands::bit_value_into;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;

std::uint32_t Operand::value() const {
    return constant_operand_value(text);
}

unsigned register_bit(int n) {
    return 1u << static_cast<unsigned>(n);
}

unsigned residence(const Operand& x) {
    // A dword in W2 gives mask 0xC, its low and high word registers. Constants are kept away from
    // operand_registers, which does not take their texts.
    return x.constant() ? 0u : operand_registers(x.text, x.kind == "DW");
}

void load_word(const Operand& x, int reg) {
    const std::string r = wreg(reg);
    if (x.kind == "BT") {
        if (x.is_signed)
            load_byte_to_wreg_se(x.text, r);
        else
            load_byte_to_wreg_ze(x.text, r);
    } else if (x.kind == "BI") {
        bit_value_into(x.text, x.bit, reg);
    } else if (x.constant()) {
        // The mask drops the upper half: 0xFFFFFFFF is loaded as 65535.
        load_word_constant(std::to_string(x.value() & 0xFFFF), r);
    } else {
        move_word_to_word(x.text, r);
    }
}

void load_dword(const Operand& x, int pair) {
    if (x.kind == "DW") {
        move_dword_to_dword(x.text, wreg(pair));
        return;
    }
    if (x.constant()) {
        load_dword_constant(x.text, wreg(pair));
        return;
    }
    load_word(x, pair);
    // The high word is derived from W<pair>, so load_word must have run. A signed byte 0x80
    // arrives as 0xFF80, and shifting by 15 fills the high word with 0xFFFF.
    if (x.is_signed)
        emit_instruction("Asr.w " + w(pair) + ",#15," + w(pair + 1));
    else
        emit_instruction("Clr.w " + w(pair + 1));
}

namespace {

// A register target, or the operand where it is.
struct Target {
    int reg;
    bool load;
};

unsigned written_by(const Operand& x, const Target& t, bool pair) {
    if (!t.load) return 0;
    // A far operand loaded into W1 gives mask 3, since W0 changes too. A plan that has already put
    // the other operand in W0 therefore fails.
    unsigned written = register_bit(t.reg) | (pair ? register_bit(t.reg + 1) : 0u);
    // Far operands are reached through W0.
    if (!x.constant() && is_far(x.text)) written |= register_bit(0);
    return written;
}

// A word in a W register, which a 16-bit operation can use where it is.
std::optional<int> word_register(const Operand& x) {
    if (x.kind != "WD" && x.kind != "DW") return std::nullopt;
    const std::int32_t address = get_operand_address(x.text);
    // The unsigned comparison also turns away negative addresses. Odd ones are high bytes and
    // cannot serve as a word; address 6 gives W3.
    if (static_cast<std::uint32_t>(address) > 30 || address % 2 != 0) return std::nullopt;
    return address / 2;
}

// A dword in W registers copied one register up would overwrite its high word first.
bool copies_over_itself(const Operand& x, int p) {
    return x.kind == "DW" && register_of(x.text) >= 0 && !is_indirect(x.text) &&
           p == register_of(x.text) + 1;
}

bool already_in(const Operand& x, int p) {
    return x.kind == "DW" && !is_indirect(x.text) && register_of(x.text) == p &&
           get_operand_address(x.text) % 2 == 0;
}

// The loads in the order they run. The pointers refer to the caller's operands, and load_two_words
// compares them to tell which operand went first.
struct Plan {
    const Operand* first;
    Target first_at;
    const Operand* second;
    Target second_at;
};

bool plan_holds(const Plan& plan, bool pair) {
    const unsigned first_written = written_by(*plan.first, plan.first_at, pair);
    const unsigned second_written = written_by(*plan.second, plan.second_at, pair);
    // The first operand's register counts as held even when nothing was loaded into it, so the
    // second load cannot overwrite a word that was left in place.
    const unsigned first_held =
        register_bit(plan.first_at.reg) | (pair ? register_bit(plan.first_at.reg + 1) : 0u);
    // Two operands that are the same word in W3 cannot both stay there; one of them has to be
    // loaded elsewhere.
    if (plan.first_at.reg == plan.second_at.reg) return false;
    // A dword in W1:W2 bound for the pair at W2 fails in both orders, so load_two_dwords returns
    // false for it.
    if (pair && (copies_over_itself(*plan.first, plan.first_at.reg) ||
                 copies_over_itself(*plan.second, plan.second_at.reg)))
        return false;
    // The second operand is still unread while the first loads, so its residence must be
    // untouched. Afterwards the first is safe only in its target.
    return (first_written & residence(*plan.second)) == 0 && (second_written & first_held) == 0;
}

void run_plan(const Plan& plan, bool pair) {
    for (const auto& [x, t] :
         {std::pair{plan.first, plan.first_at}, std::pair{plan.second, plan.second_at}}) {
        if (!t.load) continue;
        if (pair)
            load_dword(*x, t.reg);
        else
            load_word(*x, t.reg);
    }
}

std::string renamed_register(const std::string& text, int from, int to) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while (text[i] == 'W' && j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        // The full run of digits is compared, so looking for W1 does not match W12.
        if (j > i + 1 && text.substr(i + 1, j - i - 1) == std::to_string(from))
            out += w(to);
        else
            out += text.substr(i, j - i);
        i = j;
    }
    return out;
}

} // namespace

std::pair<int, int> load_two_words(const Operand& a, std::initializer_list<int> a_targets,
                                   unsigned a_excluded, const Operand& b,
                                   std::initializer_list<int> b_targets, unsigned b_excluded) {
    const auto targets = [](const Operand& x, std::initializer_list<int> regs, unsigned excluded) {
        std::vector<Target> t;
        // Staying in place is offered before the listed targets, and only when the excluded mask
        // leaves that register free.
        if (const auto r = word_register(x); r && (excluded & register_bit(*r)) == 0)
            t.push_back({*r, false});
        for (const int n : regs) t.push_back({n, true});
        return t;
    };
    std::optional<Plan> best;
    // One more than the two loads a plan can need, so the first plan that holds is accepted.
    int best_loads = 3;
    for (const Target& ta : targets(a, a_targets, a_excluded))
        for (const Target& tb : targets(b, b_targets, b_excluded))
            for (const bool a_first : {true, false}) {
                const Plan plan = a_first ? Plan{&a, ta, &b, tb} : Plan{&b, tb, &a, ta};
                const int loads = int(ta.load) + int(tb.load);
                // Strictly fewer loads are needed to replace a plan, so among equals the earlier
                // target in each list wins, and a goes first. With both operands in W3 and targets
                // 1, 0, 2 for a and 0, 2, 1 for b, a stays in W3 and b is loaded into W0.
                if (loads < best_loads && plan_holds(plan, false)) {
                    best = plan;
                    best_loads = loads;
                }
            }
    if (!best) throw std::logic_error("no order of loads keeps both operands");
    run_plan(*best, false);
    // The plan may have b first, so the registers are put back in the order a, b for the caller.
    const bool a_first = best->first == &a;
    const int first = best->first_at.reg, second = best->second_at.reg;
    return a_first ? std::pair{first, second} : std::pair{second, first};
}

bool load_two_dwords(const Operand& a, int pa, const Operand& b, int pb) {
    const Target at{pa, !already_in(a, pa)}, bt{pb, !already_in(b, pb)};
    for (const bool a_first : {true, false}) {
        const Plan plan = a_first ? Plan{&a, at, &b, bt} : Plan{&b, bt, &a, at};
        // Nothing is emitted until an order has passed, which leaves the registers intact for a
        // caller that gets false.
        if (plan_holds(plan, true)) {
            run_plan(plan, true);
            return true;
        }
    }
    return false;
}

std::string relocated_destination(const std::string& dest, unsigned operands) {
    if (!is_indirect(dest)) return dest;
    std::string text = dest;
    // The destination's own registers count as used, so for "[W2+W6]" the copy of W2 does not land
    // on W6.
    unsigned used = operands | operand_registers(dest);
    const unsigned threatened = operand_registers(dest) & 0x3Fu;
    for (int n = 0; n < 6; ++n) {
        if ((threatened & register_bit(n)) == 0) continue;
        int free = 6;
        while (free < 14 && (used & register_bit(free)) != 0) ++free;
        // Marked at once so that a second pointer register gets another copy: with no operand in
        // the way, "[W2+W4]" becomes "[W6+W7]".
        used |= register_bit(free);
        emit_instruction("Mov.w " + w(n) + "," + w(free));
        // No placeholder is needed here: new names start at W6 and the loop ends at W5, so a
        // renamed register is not met again.
        text = renamed_register(text, n, free);
    }
    return text;
}

} // namespace register_plans
