#include "compiler/arith/Real_member_kinds.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Real_operand_placement.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace real_operand {

namespace {

constexpr unsigned two_letters(char first, char second) {
    return static_cast<unsigned char>(first) << 8 | static_cast<unsigned char>(second);
}

[[noreturn]] void unknown_kind(std::string_view name, std::string_view family) {
    throw std::logic_error(std::string(family) +
                           " member of an unknown kind: " + std::string(name));
}

// The kind of a two-letter code, told by its two letters together.
inline Kind kind_of_code(std::string_view code, std::string_view name, std::string_view family,
                         bool doubles) {
    if (code.size() == 2) switch (two_letters(code[0], code[1])) {
        case two_letters('B', 'T'):
            return Kind::bt;
        case two_letters('W', 'D'):
            return Kind::wd;
        case two_letters('D', 'W'):
            return Kind::dw;
        case two_letters('B', 'I'):
            return Kind::bi;
        case two_letters('F', 'L'):
            return Kind::fl;
        case two_letters('D', 'B'):
            if (doubles) return Kind::db;
            break;
        case two_letters('N', 'M'):
            return Kind::nm;
        case two_letters('W', 'R'):
            return Kind::wr;
        default:
            break;
        }
    unknown_kind(name, family);
}

} // namespace

Member_kinds kinds_of_member(std::string_view name, std::string_view family, bool doubles) {
    // The usual form read where it stands: the first "__" begins the last twelve letters,
    // "__XX__YY__ZZ", so the three parts are the two-letter codes after it.
    const std::size_t n = name.size();
    if (n > 12 && name.find("__") == n - 12 && name.compare(n - 8, 2, "__") == 0 &&
        name.compare(n - 4, 2, "__") == 0 && name[n - 10] != '_' && name[n - 9] != '_' &&
        name[n - 6] != '_' && name[n - 5] != '_' && name[n - 2] != '_' && name[n - 1] != '_')
        return {kind_of_code(name.substr(n - 10, 2), name, family, doubles),
                kind_of_code(name.substr(n - 6, 2), name, family, doubles),
                kind_of_code(name.substr(n - 2, 2), name, family, doubles)};
    // The parts between the "__" marks, as member_name_parts splits them, without a list built
    // for them: a fifth part makes the name as wrong as a missing one.
    std::string_view parts[4];
    std::size_t count = 0;
    for (std::size_t from = 0;;) {
        const std::size_t at = name.find("__", from);
        if (count == 4) {
            count = 5;
            break;
        }
        parts[count++] = name.substr(from, at == std::string_view::npos ? at : at - from);
        if (at == std::string_view::npos) break;
        from = at + 2;
    }
    if (count != 4)
        throw std::logic_error(std::string(family) +
                               " member name of no three kinds: " + std::string(name));
    return {kind_of_code(parts[1], name, family, doubles),
            kind_of_code(parts[2], name, family, doubles),
            kind_of_code(parts[3], name, family, doubles)};
}

Operand left_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.left, a.left, a.left_bit};
}

Operand right_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.right, a.right, a.right_bit};
}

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

void report_divide_by_zero() {
    report_error_text_pass3(error_code::text, "Divide by zero");
}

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

bool integer_result_signed(const Member_kinds& k, const Member_arguments& a, bool signed_unit) {
    const auto declared_signed = [](Kind kind, const std::string& text) {
        return kind != Kind::bi && is_symbol_signed(text);
    };
    return signed_unit || declared_signed(k.left, a.left) || declared_signed(k.right, a.right);
}

Kind integer_kind_of_width(std::uint8_t width) {
    return width == 8 ? Kind::bt : width == 16 ? Kind::wd : Kind::dw;
}

} // namespace real_operand
