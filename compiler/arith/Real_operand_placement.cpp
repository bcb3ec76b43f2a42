/*
 * Works out which W registers operands occupy or point through, and orders the two loads of a
 * routine by comparing those sets. place_pair emits the loads through the caller's callbacks and
 * falls back on the stack only when both orders fail. scratch_pointer and
 * store_through_kept_pointer belong together: the first names the pointer register at risk, which
 * then waits on the stack, and the second pops it once the result is in W0 up.
 */
#include "compiler/arith/Real_operand_placement.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/symbols/Operand_resolution.h"

#include <bit>

namespace real_operand {

std::string renamed_register(const std::string& text, int n, int m) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'W' || text[i] == 'w') {
            std::size_t j = i + 1;
            int k = 0;
            // The whole number is read before comparing, so renaming W1 leaves W12 alone. The W of
            // "WREG0" has no digit after it and is copied as it is.
            for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
                k = k * 10 + (text[j] - '0');
            if (j > i + 1 && k == n) {
                out += "W" + std::to_string(m);
                i = j - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

Registers read_by(const Operand& x) {
    if (x.kind == Kind::nm) return 0;
    // One address lookup answers both is_indirect and register_of.
    return read_by(x, get_operand_address(x.text));
}

Registers read_by(const Operand& x, std::int32_t address) {
    if (x.kind == Kind::nm) return 0;
    if (address == prefix_detail::indirect) return pointer_registers(x.text);
    if (!prefix_detail::is_w_register(address)) return 0;
    // Two addresses share a register: 4 and 5 both give W2.
    const int n = address / 2;
    Registers r = 0;
    // A dword in W2 gives bits 2 and 3, mask 0xC. The bound at 16 keeps the set within W0 to W15.
    for (int k = 0; k < words_of(x.kind) && n + k < 16; ++k) r |= 1u << (n + k);
    return r;
}

void push(int n) {
    emit_instruction("Push.w " + member_operands::w(n));
}

void pop(int n) {
    emit_instruction("Pop.w " + member_operands::w(n));
}

std::vector<std::string_view> member_name_parts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = name.find("__", from);
        // "ADD__BT" splits at 3 and goes on from 5. A name without a separator comes back as its
        // single part.
        parts.push_back(name.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 2;
    }
    return parts;
}

void place_pair(const Placed& low, const Placed& high, Registers low_group, bool high_first,
                const std::function<void(const std::string&)>& load_low,
                const std::function<void()>& load_high) {
    const bool high_first_safe = (high.writes & low.reads) == 0;
    // Low first has two conditions: the low load must spare what the high load reads, and the high
    // load must then spare the low group already filled.
    const bool low_first_safe = (low.writes & high.reads) == 0 && (high.writes & low_group) == 0;
    if (high_first && !high_first_safe && low_first_safe) high_first = false;
    // High first is forced here even when it is unsafe itself; that case is the one that ends in
    // the stack path below.
    if (!high_first && !low_first_safe) high_first = true;

    if (!high_first) {
        load_low(low.text);
        load_high();
        return;
    }
    if (high_first_safe) {
        load_high();
        load_low(low.text);
        return;
    }
    // Neither order keeps both: the registers of the low operand wait on the stack while the
    // high group is loaded, and come back where the low load can read them.
    std::vector<int> saved;
    for (int n = 0; n < 16; ++n)
        if ((low.reads >> n & 1u) != 0) saved.push_back(n);
    for (const int n : saved) push(n);
    load_high();
    // Popped in reverse, so the i-th saved register lands in base + i: with W2 and W5 saved and
    // base 0, W5's value goes to W1 and then W2's to W0. The pops follow load_high because they
    // may write registers it reads.
    for (std::size_t i = saved.size(); i-- > 0;) pop(low.base + static_cast<int>(i));
    load_low(relocated(low.text, saved, low.base));
}

std::string relocated(const std::string& text, const std::vector<int>& saved, int base) {
    if (!member_operands::is_indirect(text)) return "WREG" + std::to_string(base);
    // Renamed through a placeholder beyond W15, so that no register is renamed twice.
    std::string moved = text;
    // With W0 and W1 saved and base 1, "[W0+W1]" becomes "[W100+W101]" and then "[W1+W2]". Renamed
    // directly, W0 would turn into W1 and then into W2 with the other.
    for (std::size_t i = 0; i < saved.size(); ++i)
        moved = renamed_register(moved, saved[i], 100 + static_cast<int>(i));
    for (std::size_t i = 0; i < saved.size(); ++i)
        moved = renamed_register(moved, 100 + static_cast<int>(i), base + static_cast<int>(i));
    return moved;
}

int scratch_pointer(const std::string& dest_text, Registers scratch) {
    return scratch_pointer(dest_text, get_operand_address(dest_text), scratch);
}

int scratch_pointer(const std::string& dest_text, std::int32_t dest_address, Registers scratch) {
    if (dest_address != prefix_detail::indirect) return -1;
    const Registers r = pointer_registers(dest_text);
    // "[W2]" has mask 4 and gives 2 when W2 is in scratch. "[W0+W1]" has two bits set and gives
    // -1, because only one pointer can be kept this way.
    if ((r & scratch) == 0 || std::popcount(r) != 1) return -1;
    return std::countr_zero(r);
}

void store_through_kept_pointer(int bytes, const std::string& dest_text, int pointer) {
    const std::string through = renamed_register(dest_text, pointer, 4);
    // The pointer must be on top of the stack here. W4 is the first register clear of the value,
    // as 8 bytes fill W0 to W3.
    pop(4);
    switch (bytes) {
    case 8:
        move_double_to_double("WREG0", through);
        break;
    case 4:
        move_dword_to_dword("WREG0", through);
        break;
    case 2:
        move_word_to_word("WREG0", through);
        break;
    default:
        move_byte_to_byte("WREG0", through);
        break;
    }
}

} // namespace real_operand
