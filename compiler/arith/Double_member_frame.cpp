#include "compiler/arith/Double_member_frame.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "platform/Number_text.h"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace double_frame {

namespace {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;

Kind kind_of_code(std::string_view code, std::string_view name) {
    static constexpr std::pair<std::string_view, Kind> codes[] = {
        {"BT", Kind::bt}, {"WD", Kind::wd}, {"DW", Kind::dw}, {"BI", Kind::bi},
        {"FL", Kind::fl}, {"DB", Kind::db}, {"NM", Kind::nm}, {"WR", Kind::wr}};
    for (const auto& [text, kind] : codes)
        if (text == code) return kind;
    throw std::logic_error("double member of an unknown kind: " + std::string(name));
}

// ---- Which W registers a load reads and writes (bit n for Wn) ----

using Registers = unsigned;

constexpr Registers w0_w3 = 0x0F;
constexpr Registers w4_w7 = 0xF0;

// The registers an indirect operand names ("[W3]", "[W3++]", "[--W3]", "[W0 + W1]").
Registers pointer_registers(const std::string& text) {
    Registers r = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != 'W' && text[i] != 'w') continue;
        int n = 0;
        std::size_t j = i + 1;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
            n = n * 10 + (text[j] - '0');
        if (j > i + 1 && n <= 15) r |= 1u << n;
        i = j - 1;
    }
    return r;
}

// The text with register n named W<m> instead, in every place.
std::string renamed_register(const std::string& text, int n, int m) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'W' || text[i] == 'w') {
            std::size_t j = i + 1;
            int k = 0;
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

struct Operand {
    Kind kind;
    std::string text;
    std::uint8_t bit = 0;
};

int words_of(Kind kind) {
    switch (kind) {
    case Kind::db:
        return 4;
    case Kind::fl:
    case Kind::dw:
        return 2;
    default:
        return 1;
    }
}

Registers read_by(const Operand& x) {
    if (x.kind == Kind::nm) return 0;
    if (is_indirect(x.text)) return pointer_registers(x.text);
    const int n = register_of(x.text);
    if (n < 0) return 0;
    Registers r = 0;
    for (int k = 0; k < words_of(x.kind) && n + k < 16; ++k) r |= 1u << (n + k);
    return r;
}

// A double or a constant goes straight into its group; every other kind converts through a
// routine that takes its input in W0 (W0:W1) and leaves the double in W0..W3, keeping W4..W7.
Registers written_by_load(const Operand& x, bool into_w4) {
    const Registers group = into_w4 ? w4_w7 : w0_w3;
    if (x.kind == Kind::db || x.kind == Kind::nm) return group;
    return group | w0_w3;
}

// ---- Pieces of code ----

std::string w(int n) {
    return "W" + std::to_string(n);
}

void push(int n) {
    emit_instruction("Push.w " + w(n));
}

void pop(int n) {
    emit_instruction("Pop.w " + w(n));
}

// Where the registers of an operand that waited on the stack come back: a value at W0
// (W0..W3), a pointer's registers from W8 up, clear of the groups.
int relocation_base(const Operand& x) {
    return is_indirect(x.text) ? 8 : 0;
}

// The operand as it reads from the registers it was popped into, saved[i] into base + i.
Operand relocated(const Operand& x, const std::vector<int>& saved) {
    Operand moved = x;
    const int base = relocation_base(x);
    if (is_indirect(x.text)) {
        // Renamed through a placeholder beyond W15, so that no register is renamed twice.
        for (std::size_t i = 0; i < saved.size(); ++i)
            moved.text = renamed_register(moved.text, saved[i], 100 + static_cast<int>(i));
        for (std::size_t i = 0; i < saved.size(); ++i)
            moved.text =
                renamed_register(moved.text, 100 + static_cast<int>(i), base + static_cast<int>(i));
    } else {
        moved.text = "WREG" + std::to_string(base);
    }
    return moved;
}

void load(const Operand& x, const std::string& group, bool signed_unit) {
    load_double_operand(x.kind, x.text, x.bit, group, signed_unit);
}

// Both operands into the routine's groups, the W4..W7 operand first where the order or the
// registers ask for it.
void place_operands(const Operand& into_w0, const Operand& into_w4, bool w4_first,
                    bool signed_unit) {
    const Registers w4_writes = written_by_load(into_w4, true);
    const bool w4_first_safe = (w4_writes & read_by(into_w0)) == 0;
    const bool w0_first_safe =
        (written_by_load(into_w0, false) & read_by(into_w4)) == 0 && (w4_writes & w0_w3) == 0;
    if (w4_first && !w4_first_safe && w0_first_safe) w4_first = false;
    if (!w4_first && !w0_first_safe) w4_first = true;

    if (!w4_first) {
        load(into_w0, "WREG0", signed_unit);
        load(into_w4, "WREG4", signed_unit);
        return;
    }
    if (w4_first_safe) {
        load(into_w4, "WREG4", signed_unit);
        load(into_w0, "WREG0", signed_unit);
        return;
    }
    // Neither order keeps both: the registers of the W0..W3 operand wait on the stack while
    // W4..W7 is loaded, and come back where the load into W0..W3 can read them.
    std::vector<int> saved;
    for (int n = 0; n < 16; ++n)
        if ((read_by(into_w0) >> n & 1u) != 0) saved.push_back(n);
    for (const int n : saved) push(n);
    load(into_w4, "WREG4", signed_unit);
    const int base = relocation_base(into_w0);
    for (std::size_t i = saved.size(); i-- > 0;) pop(base + static_cast<int>(i));
    load(relocated(into_w0, saved), "WREG0", signed_unit);
}

Operand left_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.left, a.left, a.left_bit};
}

Operand right_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.right, a.right, a.right_bit};
}

void report_divide_by_zero() {
    report_error_text_pass3(error_code::text, "Divide by zero");
}

// +0.0 into the destination.
void store_zero(Kind dest, const std::string& dest_text, std::uint8_t dest_bit) {
    switch (dest) {
    case Kind::db:
        load_double_constant("0", dest_text);
        return;
    case Kind::fl:
        load_float_constant("0", dest_text);
        return;
    case Kind::wr:
        load_dword_constant("0", "WREG0");
        return;
    case Kind::bt:
        member_operands::load_constant_into("BT", dest_text, dest_bit, "0");
        return;
    case Kind::bi:
        member_operands::load_constant_into("BI", dest_text, dest_bit, "0");
        return;
    case Kind::wd:
        member_operands::load_constant_into("WD", dest_text, dest_bit, "0");
        return;
    default:
        member_operands::load_constant_into("DW", dest_text, dest_bit, "0");
        return;
    }
}

// A destination through a pointer register that the routines change (W0 to W7): the
// pointer waits on the stack during the loads and the call, and comes back in W4 for the
// store.
bool pointer_in_scratch(Kind dest, const std::string& dest_text, int& reg) {
    if (dest == Kind::wr || !is_indirect(dest_text)) return false;
    const Registers r = pointer_registers(dest_text);
    if ((r & (w0_w3 | w4_w7)) == 0 || std::popcount(r) != 1) return false;
    reg = std::countr_zero(r);
    return true;
}

// The double in W0..W3 into the destination; with the pointer kept, the result is
// converted in W0 first and the pointer comes back in W4.
void store_from_w0(Kind dest, const Member_arguments& a, bool signed_unit, bool keep_pointer,
                   int pointer) {
    if (!keep_pointer) {
        store_double_result(dest, "WREG0", a.dest, a.dest_bit, signed_unit);
        return;
    }
    const std::string through = renamed_register(a.dest, pointer, 4);
    if (dest == Kind::db) {
        pop(4);
        move_double_to_double("WREG0", through);
        return;
    }
    store_double_result(dest, "WREG0", "WREG0", 0, signed_unit);
    pop(4);
    switch (dest) {
    case Kind::fl:
    case Kind::dw:
        move_dword_to_dword("WREG0", through);
        break;
    case Kind::wd:
        move_word_to_word("WREG0", through);
        break;
    default:
        move_byte_to_byte("WREG0", through);
        break;
    }
}

// A zero constant's result: the other operand alone, +0.0, or the error.
void zero_shortcut(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                   const Member_arguments& a, const Operand& other) {
    switch (row.zero) {
    case Zero::pass_other: {
        if (other.kind != Kind::db) {
            if (k.dest != Kind::db)
                throw std::logic_error("zero shortcut of no double: " + std::string(row.name));
            load(other, a.dest, unit.signed_unit);
            return;
        }
        int pointer = -1;
        if (pointer_in_scratch(k.dest, a.dest, pointer) && k.dest != Kind::db) {
            push(pointer);
            move_double_to_double(other.text, "WREG0");
            store_from_w0(k.dest, a, unit.signed_unit, true, pointer);
            return;
        }
        store_double_result(k.dest, other.text, a.dest, a.dest_bit, unit.signed_unit);
        return;
    }
    case Zero::store_zero:
        store_zero(k.dest, a.dest, a.dest_bit);
        return;
    case Zero::divide_by_zero:
        report_divide_by_zero();
        return;
    case Zero::none:
        return;
    }
}

void call_shape(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                const Member_arguments& a) {
    const Operand left = left_of(k, a);
    const Operand right = right_of(k, a);
    if (row.zero != Zero::none) {
        const bool left_constant = k.left == Kind::nm;
        if (is_zero_constant(left_constant ? left.text : right.text)) {
            zero_shortcut(row, unit, k, a, left_constant ? right : left);
            return;
        }
    }
    request_library_routine(unit.routine);
    if (unit.declares_fp_flags) declare_system_variable("_FP_FLAGS");
    int pointer = -1;
    const bool keep_pointer = pointer_in_scratch(k.dest, a.dest, pointer);
    if (keep_pointer) push(pointer);
    const bool left_in_w4 = row.order == Order::left_in_w4;
    const bool w4_first = row.order == Order::right_first || row.order == Order::left_in_w4 ||
                          (row.order == Order::far_test && is_far(left.text));
    place_operands(left_in_w4 ? right : left, left_in_w4 ? left : right, w4_first,
                   unit.signed_unit);
    emit_call(std::string(unit.routine));
    store_from_w0(k.dest, a, unit.signed_unit, keep_pointer, pointer);
}

void intermediate_shape(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                        const Member_arguments& a) {
    Member_arguments into_w0 = a;
    into_w0.dest = "WREG0";
    into_w0.dest_bit = 0;
    call_member(row.target, into_w0);
    if (row.shape == Shape::float_intermediate) {
        convert_float_to_double("WREG0", a.dest);
        return;
    }
    // The integer member widened a byte or word declared signed with its sign: its result is
    // then a signed number too.
    const auto declared_signed = [](Kind kind, const std::string& text) {
        return kind != Kind::bi && is_symbol_signed(text);
    };
    const bool with_sign =
        unit.signed_unit || declared_signed(k.left, a.left) || declared_signed(k.right, a.right);
    const Kind width = row.width == 8 ? Kind::bt : row.width == 16 ? Kind::wd : Kind::dw;
    load_double_operand(width, "WREG0", 0, a.dest, with_sign);
}

void fold_shape(const Double_row& row, const Double_unit& unit, const Member_arguments& a) {
    if (row.zero == Zero::divide_by_zero && is_zero_constant(a.right)) {
        report_divide_by_zero();
        return;
    }
    fold_double_into(a.left, a.right, unit.fold, a.dest);
}

// The four words of a pattern, highest first into a register group or a variable, lowest
// first through a pointer.
void load_pattern_high_first(std::uint64_t bits, const std::string& dest) {
    const auto word = [bits](int k) { return std::to_string((bits >> (16 * k)) & 0xFFFFu); };
    if (is_indirect(dest)) {
        for (int k = 0; k < 4; ++k) load_word_constant(word(k), dest);
        return;
    }
    for (int k = 3; k >= 0; --k) load_word_constant(word(k), word_part(dest, k));
}

} // namespace

Member_kinds kinds_of_member(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = name.find("__", from);
        parts.push_back(name.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 2;
    }
    if (parts.size() != 4)
        throw std::logic_error("double member name of no three kinds: " + std::string(name));
    return {kind_of_code(parts[1], name), kind_of_code(parts[2], name),
            kind_of_code(parts[3], name)};
}

void load_double_operand(Kind kind, const std::string& text, std::uint8_t bit,
                         const std::string& into, bool signed_unit) {
    switch (kind) {
    case Kind::db:
        move_double_to_double(text, into);
        return;
    case Kind::fl:
        convert_float_to_double(text, into);
        return;
    case Kind::nm:
        load_double_constant(text, into);
        return;
    case Kind::bt:
        (signed_unit ? convert_byte_to_double_signed : convert_byte_to_double)(text, into);
        return;
    case Kind::wd:
        (signed_unit ? convert_word_to_double_signed : convert_word_to_double)(text, into);
        return;
    case Kind::dw:
        (signed_unit ? convert_dword_to_double_signed : convert_dword_to_double)(text, into);
        return;
    case Kind::bi:
        convert_bit_to_double(text, bit, into);
        return;
    case Kind::wr:
        break;
    }
    throw std::logic_error("double operand of no operand kind: " + text);
}

void store_double_result(Kind dest, const std::string& source, const std::string& dest_text,
                         std::uint8_t dest_bit, bool signed_unit) {
    switch (dest) {
    case Kind::db:
        move_double_to_double(source, dest_text);
        return;
    case Kind::fl:
        convert_double_to_float(source, dest_text);
        return;
    case Kind::bt:
        (signed_unit ? convert_double_to_byte_signed : convert_double_to_byte)(source, dest_text);
        return;
    case Kind::wd:
        (signed_unit ? convert_double_to_word_signed : convert_double_to_word)(source, dest_text);
        return;
    case Kind::dw:
        (signed_unit ? convert_double_to_dword_signed : convert_double_to_dword)(source, dest_text);
        return;
    case Kind::bi:
        convert_double_to_bit(source, dest_text, dest_bit);
        return;
    case Kind::wr:
        (signed_unit ? convert_double_to_byte_signed : convert_double_to_byte)(source, "WREG0");
        return;
    case Kind::nm:
        break;
    }
    throw std::logic_error("double result into a constant: " + dest_text);
}

bool is_zero_constant(const std::string& text) {
    return read_double_prefix(text) == 0.0;
}

void fold_double_into(const std::string& left, const std::string& right, Fold fold,
                      const std::string& dest) {
    const double result = fold(read_double_prefix(left), read_double_prefix(right));
    if (std::isnan(result)) {
        load_pattern_high_first(0x7FFFFFFFFFFFFFFFu, dest);
        return;
    }
    if (std::isfinite(result) && !(result == 0 && std::signbit(result))) {
        // The 15-digit text, unless it reads back as no finite number (1.79769313486232E308
        // rounds up past the largest double): then the value itself, as for -0, whose text
        // "0" would lose the sign.
        const std::string text = format_general_15(static_cast<long double>(result));
        if (std::isfinite(read_double_prefix(text))) {
            load_double_constant_high_first(text, dest);
            return;
        }
    }
    // "INF" would read back as 0: the pattern itself.
    load_pattern_high_first(std::bit_cast<std::uint64_t>(result), dest);
}

void run_double_row(const Double_row& row, const Double_unit& unit, const Member_arguments& args) {
    if (unit.refuses_zero_divisor && row.shape != Shape::swapped &&
        kinds_of_member(row.name).right == Kind::nm && is_zero_constant(args.right)) {
        report_divide_by_zero();
        return;
    }
    switch (row.shape) {
    case Shape::swapped:
        member_operands::forward_member(row.target, true, args);
        return;
    case Shape::fold:
        fold_shape(row, unit, args);
        return;
    case Shape::intermediate:
    case Shape::float_intermediate:
        intermediate_shape(row, unit, kinds_of_member(row.name), args);
        return;
    case Shape::call:
        call_shape(row, unit, kinds_of_member(row.name), args);
        return;
    }
}

void register_double_rows(std::span<const Double_row> rows, const Double_unit& unit) {
    register_member_rows(rows, [&unit](const Double_row& row, const Member_arguments& args) {
        run_double_row(row, unit, args);
    });
}

} // namespace double_frame

void register_double_arithmetic_members() {
    register_double_addition_members();
    register_signed_double_addition_members();
    register_double_subtraction_members();
    register_signed_double_subtraction_members();
    register_double_multiply_members();
    register_signed_double_multiply_members();
    register_double_divide_members();
    register_signed_double_divide_members();
    register_double_modulus_members();
    register_signed_double_modulus_members();
}
