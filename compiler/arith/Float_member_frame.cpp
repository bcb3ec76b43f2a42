#include "compiler/arith/Float_member_frame.h"

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"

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

namespace float_frame {

namespace {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;

Kind kind_of_code(std::string_view code, std::string_view name) {
    static constexpr std::pair<std::string_view, Kind> codes[] = {
        {"BT", Kind::bt}, {"WD", Kind::wd}, {"DW", Kind::dw}, {"BI", Kind::bi},
        {"FL", Kind::fl}, {"NM", Kind::nm}, {"WR", Kind::wr}};
    for (const auto& [text, kind] : codes)
        if (text == code) return kind;
    throw std::logic_error("float member of an unknown kind: " + std::string(name));
}

// ---- Which W registers a load reads and writes (bit n for Wn) ----

using Registers = unsigned;

constexpr Registers w0_w1 = 0x3;
constexpr Registers w2_w3 = 0xC;
constexpr Registers w4_w5 = 0x30;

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

bool is_wide(Kind kind) {
    return kind == Kind::fl || kind == Kind::dw;
}

bool is_integer(Kind kind) {
    return kind == Kind::bt || kind == Kind::wd || kind == Kind::dw || kind == Kind::bi;
}

Registers read_by(const Operand& x) {
    if (x.kind == Kind::nm) return 0;
    if (is_indirect(x.text)) return pointer_registers(x.text);
    const int n = register_of(x.text);
    if (n < 0) return 0;
    Registers r = 1u << n;
    if (is_wide(x.kind) && n < 15) r |= 1u << (n + 1);
    return r;
}

// A conversion calls a routine: into W0:W1 it changes W0, W1, W4 and W5 and keeps W2:W3; into
// W2:W3 it converts in W0:W1 first.
Registers written_by_load(const Operand& x, bool into_w2) {
    const Registers pair = into_w2 ? w2_w3 : w0_w1;
    if (!is_integer(x.kind)) return pair;
    return pair | w0_w1 | w4_w5;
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
// (W0:W1), a pointer's registers or a bit's register from W4 up.
int relocation_base(const Operand& x) {
    return is_indirect(x.text) || x.kind == Kind::bi ? 4 : 0;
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

// Both operands into the routine's registers, the W2:W3 operand first where the order or the
// registers ask for it.
void place_operands(const Operand& into_w0, const Operand& into_w2, Order order, bool signed_unit) {
    const Registers w2_writes = written_by_load(into_w2, true);
    const bool w2_first_safe = (w2_writes & read_by(into_w0)) == 0;
    const bool w0_first_safe =
        (written_by_load(into_w0, false) & read_by(into_w2)) == 0 && (w2_writes & w0_w1) == 0;
    bool w2_first = order == Order::w2_first || (order == Order::far_test && is_far(into_w0.text));
    if (w2_first && !w2_first_safe && w0_first_safe) w2_first = false;
    if (!w2_first && !w0_first_safe) w2_first = true;

    const auto load_w2 = [&] {
        load_float_operand(into_w2.kind, into_w2.text, into_w2.bit, "WREG2", signed_unit);
    };
    if (!w2_first) {
        load_float_operand(into_w0.kind, into_w0.text, into_w0.bit, "WREG0", signed_unit);
        load_w2();
        return;
    }
    if (w2_first_safe) {
        load_w2();
        load_float_operand(into_w0.kind, into_w0.text, into_w0.bit, "WREG0", signed_unit);
        return;
    }
    // Neither order keeps both: the registers of the W0:W1 operand wait on the stack while
    // W2:W3 is loaded, and come back where the load into W0:W1 can read them.
    std::vector<int> saved;
    for (int n = 0; n < 16; ++n)
        if ((read_by(into_w0) >> n & 1u) != 0) saved.push_back(n);
    for (const int n : saved) push(n);
    load_w2();
    const int base = relocation_base(into_w0);
    for (std::size_t i = saved.size(); i-- > 0;) pop(base + static_cast<int>(i));
    const Operand moved = relocated(into_w0, saved);
    load_float_operand(moved.kind, moved.text, moved.bit, "WREG0", signed_unit);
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

// A destination through a pointer register the call changes (W0 to W5): the pointer waits
// on the stack during the loads and the call, and comes back in W4 for the store.
bool pointer_in_scratch(Kind dest, const std::string& dest_text, int& reg) {
    if (dest == Kind::wr || !is_indirect(dest_text)) return false;
    const Registers r = pointer_registers(dest_text);
    if ((r & (w0_w1 | w2_w3 | w4_w5)) == 0 || std::popcount(r) != 1) return false;
    reg = std::countr_zero(r);
    return true;
}

void call_shape(const Float_row& row, const Float_unit& unit, const Member_kinds& k,
                const Member_arguments& a) {
    const Operand left = left_of(k, a);
    const Operand right = right_of(k, a);
    // The constant test: a row's one constant operand.
    if (row.zero != Zero::none) {
        const bool left_constant = k.left == Kind::nm;
        const Operand& constant = left_constant ? left : right;
        const Operand& other = left_constant ? right : left;
        if (constant_value(constant.text) == 0) {
            switch (row.zero) {
            case Zero::pass_other:
                if (k.dest == Kind::fl && other.kind != Kind::fl)
                    load_float_operand(other.kind, other.text, other.bit, a.dest, unit.signed_unit);
                else if (other.kind == Kind::fl)
                    store_float_result(k.dest, other.text, a.dest, a.dest_bit, unit.signed_unit);
                else
                    throw std::logic_error("zero shortcut of no float: " + std::string(row.name));
                return;
            case Zero::store_zero:
                store_zero(k.dest, a.dest, a.dest_bit);
                return;
            case Zero::divide_by_zero:
                report_divide_by_zero();
                return;
            case Zero::none:
                break;
            }
        }
    }
    request_library_routine(unit.routine);
    if (unit.declares_fp_flags) declare_system_variable("_FP_FLAGS");
    int pointer = -1;
    const bool keep_pointer = pointer_in_scratch(k.dest, a.dest, pointer);
    if (keep_pointer) push(pointer);
    const bool left_in_w2 = row.into_w2 == Slot::left;
    place_operands(left_in_w2 ? right : left, left_in_w2 ? left : right, row.order,
                   unit.signed_unit);
    emit_call(std::string(unit.routine));
    if (!keep_pointer) {
        store_float_result(k.dest, "WREG0", a.dest, a.dest_bit, unit.signed_unit);
        return;
    }
    // The result is converted in W0:W1 first; the pointer comes back in W4 for the store.
    const std::string dest = renamed_register(a.dest, pointer, 4);
    if (k.dest != Kind::fl) store_float_result(k.dest, "WREG0", "WREG0", 0, unit.signed_unit);
    pop(4);
    switch (k.dest) {
    case Kind::fl:
    case Kind::dw:
        move_dword_to_dword("WREG0", dest);
        break;
    case Kind::wd:
        move_word_to_word("WREG0", dest);
        break;
    default:
        move_byte_to_byte("WREG0", dest);
        break;
    }
}

void intermediate_shape(const Float_row& row, const Float_unit& unit, const Member_kinds& k,
                        const Member_arguments& a) {
    Member_arguments into_w0 = a;
    into_w0.dest = "WREG0";
    into_w0.dest_bit = 0;
    call_member(row.target, into_w0);
    // The integer member widened a byte or word declared signed with its sign: its result is
    // then a signed number too.
    const auto declared_signed = [](Kind kind, const std::string& text) {
        return kind != Kind::bi && is_symbol_signed(text);
    };
    const bool with_sign =
        unit.signed_unit || declared_signed(k.left, a.left) || declared_signed(k.right, a.right);
    const Kind width = row.width == 8 ? Kind::bt : row.width == 16 ? Kind::wd : Kind::dw;
    load_float_operand(width, "WREG0", 0, a.dest, with_sign);
}

void fold_shape(const Float_row& row, const Float_unit& unit, const Member_arguments& a) {
    if (row.zero == Zero::divide_by_zero && constant_value(a.right) == 0) {
        report_divide_by_zero();
        return;
    }
    fold_into(a.left, a.right, unit.fold, a.dest);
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
        throw std::logic_error("float member name of no three kinds: " + std::string(name));
    return {kind_of_code(parts[1], name), kind_of_code(parts[2], name),
            kind_of_code(parts[3], name)};
}

void load_float_operand(Kind kind, const std::string& text, std::uint8_t bit,
                        const std::string& into, bool signed_unit) {
    switch (kind) {
    case Kind::fl:
        move_float_to_float(text, into);
        return;
    case Kind::nm:
        load_float_constant(text, into);
        return;
    case Kind::bt:
        (signed_unit ? convert_byte_to_float_signed : convert_byte_to_float)(text, into);
        return;
    case Kind::wd:
        (signed_unit ? convert_word_to_float_signed : convert_word_to_float)(text, into);
        return;
    case Kind::dw:
        (signed_unit ? convert_dword_to_float_signed : convert_dword_to_float)(text, into);
        return;
    case Kind::bi:
        convert_bit_to_float(text, bit, into);
        return;
    case Kind::wr:
        break;
    }
    throw std::logic_error("float operand of no operand kind: " + text);
}

void store_float_result(Kind dest, const std::string& source, const std::string& dest_text,
                        std::uint8_t dest_bit, bool signed_unit) {
    switch (dest) {
    case Kind::fl:
        move_float_to_float(source, dest_text);
        return;
    case Kind::bt:
        (signed_unit ? convert_float_to_byte_signed : convert_float_to_byte)(source, dest_text);
        return;
    case Kind::wd:
        (signed_unit ? convert_float_to_word_signed : convert_float_to_word)(source, dest_text);
        return;
    case Kind::dw:
        (signed_unit ? convert_float_to_dword_signed : convert_float_to_dword)(source, dest_text);
        return;
    case Kind::bi:
        convert_float_to_bit(source, dest_text, dest_bit);
        return;
    case Kind::wr:
        convert_float_to_wreg_signed(source);
        return;
    case Kind::nm:
        break;
    }
    throw std::logic_error("float result into a constant: " + dest_text);
}

double constant_value(const std::string& text) {
    return read_double_prefix(text);
}

std::string folded_text(float value) {
    return format_general_15(static_cast<long double>(value));
}

void fold_into(const std::string& left, const std::string& right, Fold fold,
               const std::string& dest) {
    const float l = static_cast<float>(constant_value(left));
    const float r = static_cast<float>(constant_value(right));
    const float result = fold(l, r);
    if (std::isfinite(result)) {
        load_float_constant_high_first(folded_text(result), dest);
        return;
    }
    // "INF" and "NAN" would read back as 0: the pattern itself, high word first into a
    // register pair or a variable, low word first through a pointer.
    const std::uint32_t bits =
        std::isnan(result) ? 0x7FFFFFFFu : std::bit_cast<std::uint32_t>(result);
    const std::string low = std::to_string(bits & 0xFFFFu);
    const std::string high = std::to_string(bits >> 16);
    if (is_indirect(dest)) {
        load_word_constant(low, dest);
        load_word_constant(high, dest);
        return;
    }
    load_word_constant(high, word_part(dest, 1));
    load_word_constant(low, dest);
}

void run_float_row(const Float_row& row, const Float_unit& unit, const Member_arguments& args) {
    switch (row.shape) {
    case Shape::forward:
        member_operands::forward_member(row.target, false, args);
        return;
    case Shape::swapped:
        member_operands::forward_member(row.target, true, args);
        return;
    case Shape::fold:
        fold_shape(row, unit, args);
        return;
    case Shape::intermediate:
        intermediate_shape(row, unit, kinds_of_member(row.name), args);
        return;
    case Shape::call:
        call_shape(row, unit, kinds_of_member(row.name), args);
        return;
    }
}

void register_float_rows(std::span<const Float_row> rows, const Float_unit& unit) {
    register_member_rows(rows, [&unit](const Float_row& row, const Member_arguments& args) {
        run_float_row(row, unit, args);
    });
}

} // namespace float_frame

void register_float_arithmetic_members() {
    register_float_addition_members();
    register_signed_float_addition_members();
    register_float_subtraction_members();
    register_signed_float_subtraction_members();
    register_float_multiply_members();
    register_signed_float_multiply_members();
    register_float_divide_members();
    register_signed_float_divide_members();
    register_float_modulus_members();
    register_signed_float_modulus_members();
}
