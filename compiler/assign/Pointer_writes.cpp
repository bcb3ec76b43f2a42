#include "compiler/assign/Pointer_writes.h"

#include "compiler/assign/Assignment.h"
#include "compiler/assign/Pointer_access.h"
#include "compiler/assign/Pointer_reads.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <vector>

#include <string_view>

// A pointer write forms the value at the width in W0 (W0:W1 for 32 bits, W0 to W3 for 64)
// and then stores it word by word through the pointer. A W-register pointer that the value's
// registers would overwrite is refused; a source whose code may use any register (an
// expression, a float, an element, a call, a read) is formed with the pointer registers
// saved on the stack.

namespace {

const std::string w0 = "WREG0";

Type_code width_type(int width) {
    return width == 8 ? type_byte : width == 16 ? type_word : width == 32 ? type_dword : type_qword;
}

// The words the value takes: one for 8 and 16 bits.
int value_words(int width) {
    return width <= 16 ? 1 : width / 16;
}

// A keyword source and the reader that compiles it into W0.
enum class Keyword_source : std::uint8_t { none, address, ram, code, cread, cread_typed };

struct Keyword_read {
    Keyword_source kind = Keyword_source::none;
    int width = 0;
};

Keyword_read keyword_source(std::string_view word) {
    if (word == "VARPTR" || word == "ADDRESSOF") return {Keyword_source::address, 0};
    if (word == "CREAD" || word == "LREAD") return {Keyword_source::cread, 0};
    const std::pair<std::string_view, Keyword_source> families[] = {
        {"PTR", Keyword_source::ram},
        {"CPTR", Keyword_source::code},
        {"CREAD", Keyword_source::cread_typed},
        {"LREAD", Keyword_source::cread_typed}};
    for (const auto& [prefix, kind] : families) {
        if (word.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = word.substr(prefix.size());
        for (const int width : {8, 16, 32, 64})
            if (rest == std::to_string(width)) return {kind, width};
    }
    return {};
}

// What a source's value is formed from: the resolved operand.
struct Source {
    std::string text;
    Type_code type = type_none;
    std::int32_t aux = 0;
    bool is_signed = false;
};

// True for the sources whose forming code writes no register but the value's own.
bool forms_in_value_registers(Type_code type) {
    switch (type) {
    case type_int_constant:
    case type_negative_constant:
    case type_complemented_constant:
    case type_float_constant:
    case type_byte:
    case type_word:
    case type_dword:
    case type_bit:
    case type_label:
        return true;
    default:
        return false;
    }
}

using Move = void (*)(const std::string&, const std::string&);

int width_column(int width) {
    return width == 8 ? 0 : width == 16 ? 1 : width == 32 ? 2 : 3;
}

// The member for the width: 8, 16, 32, 64.
void by_width(int width, const Move (&members)[4], const std::string& src) {
    members[width_column(width)](src, w0);
}

// A PTRn pointee is an unsigned value of its width: W0 holds it by that sign.
constexpr bool pointee_signed = false;

// A move of a value of the source's sign into W0 at the pointee's width.
using Signed_move = void (*)(const std::string&, const std::string&, bool source_signed);

void by_width(int width, const Signed_move (&members)[4], const std::string& src,
              bool source_signed) {
    members[width_column(width)](src, w0, source_signed);
}

// A "-" or "~" of a value of the source's sign into W0 at the pointee's width.
using Prefixed_move = void (*)(const std::string&, const std::string&, bool source_signed,
                               bool dest_signed);

void by_width(int width, const Prefixed_move (&members)[4], const std::string& src,
              bool source_signed) {
    members[width_column(width)](src, w0, source_signed, pointee_signed);
}

// An integer source into W0 at the pointee's width, plain, negated or complemented, by its
// value's sign.
void integer_by_width(char sign, int width, const Source& s, const Signed_move (&plain)[4],
                      const Prefixed_move (&negate)[4], const Prefixed_move (&complement)[4]) {
    if (sign == '\0')
        by_width(width, plain, s.text, s.is_signed);
    else
        by_width(width, sign == '-' ? negate : complement, s.text, s.is_signed);
}

// A float or double source into W0 at the pointee's width, plain or negated; a complement of
// a real is refused.
bool real_by_width(char sign, int width, const Source& s, const Move (&plain)[4],
                   const Prefixed_move (&negate)[4]) {
    if (sign == '~') {
        report_error_pass3(error_code::float_complement);
        return false;
    }
    if (sign == '-')
        by_width(width, negate, s.text, s.is_signed);
    else
        by_width(width, plain, s.text);
    return true;
}

void byte_to_byte(const std::string& src, const std::string& dst, bool) {
    move_byte_to_byte(src, dst);
}
void byte_to_word(const std::string& src, const std::string& dst, bool source_signed) {
    move_byte_to_word(src, dst, Move_signs{source_signed, pointee_signed});
}
void byte_to_dword(const std::string& src, const std::string& dst, bool source_signed) {
    move_byte_to_dword(src, dst, Move_signs{source_signed, pointee_signed});
}
void word_to_word(const std::string& src, const std::string& dst, bool) {
    move_word_to_word(src, dst);
}
void word_to_dword(const std::string& src, const std::string& dst, bool source_signed) {
    move_word_to_dword(src, dst, Move_signs{source_signed, pointee_signed});
}
void dword_to_byte(const std::string& src, const std::string& dst, bool) {
    move_dword_to_byte(src, dst);
}
void dword_to_dword(const std::string& src, const std::string& dst, bool) {
    move_dword_to_dword(src, dst);
}
void float_to_byte(const std::string& src, const std::string& dst, bool) {
    convert_float_to_byte_by_sign(src, dst, pointee_signed);
}
void float_to_word(const std::string& src, const std::string& dst, bool) {
    convert_float_to_word_by_sign(src, dst, pointee_signed);
}
void float_to_dword(const std::string& src, const std::string& dst, bool) {
    convert_float_to_dword_by_sign(src, dst, pointee_signed);
}
void float_to_qword(const std::string& src, const std::string& dst, bool) {
    convert_float_to_qword_by_sign(src, dst, pointee_signed);
}

// The integer constant (32 bits) as the text its loader reads: the value itself unsigned, a
// negation or a complement as signed decimal, so that they fill 64 bits with their sign.
std::string constant_value_text(const std::string& text, char sign) {
    const auto v =
        static_cast<std::int64_t>(static_cast<std::uint32_t>(constant_text_value(text, true)));
    if (sign == '-') return std::to_string(-v);
    if (sign == '~') return std::to_string(~v);
    return std::to_string(v);
}

// The sign applied to a value already in W0 at the width.
void sign_in_w0(char sign, int width, bool value_signed) {
    if (sign == '-') {
        const Prefixed_move negate[4] = {negate_byte_to_byte, negate_word_to_word,
                                         negate_dword_to_dword, negate_quad_to_quad};
        by_width(width, negate, w0, value_signed);
    } else if (sign == '~') {
        const Prefixed_move complement[4] = {complement_byte_to_byte, complement_word_to_word,
                                             complement_dword_to_dword, complement_quad_to_quad};
        by_width(width, complement, w0, value_signed);
    }
}

void refuse_unsupported() {
    report_error_text_pass3(error_code::text, "Unknown or unsupported variable type");
}

// The resolved operand (with its sign) into W0 at the width. False after a message.
bool form_operand(const Source& s, char sign, int width) {
    switch (s.type) {
    case type_int_constant:
    case type_negative_constant:
    case type_complemented_constant: {
        const std::string value = constant_value_text(s.text, sign);
        const Move load[4] = {load_byte_constant, load_word_constant, load_dword_constant,
                              load_qword_constant};
        by_width(width, load, value);
        return true;
    }
    case type_float_constant: {
        if (sign == '~') {
            report_error_pass3(error_code::float_complement);
            return false;
        }
        const Move load[4] = {load_real_constant_to_byte, load_real_constant_to_word,
                              load_float_constant, load_double_constant};
        by_width(width, load, sign == '-' ? "-" + s.text : s.text);
        return true;
    }
    case type_byte: {
        const Signed_move plain[4] = {byte_to_byte, byte_to_word, byte_to_dword,
                                      move_byte_to_qword};
        const Prefixed_move negate[4] = {negate_byte_to_byte, negate_byte_to_word,
                                         negate_byte_to_dword, negate_byte_to_quad};
        const Prefixed_move complement[4] = {complement_byte_to_byte, complement_byte_to_word,
                                             complement_byte_to_dword, complement_byte_to_quad};
        integer_by_width(sign, width, s, plain, negate, complement);
        return true;
    }
    case type_word: {
        const Signed_move plain[4] = {byte_to_byte, word_to_word, word_to_dword,
                                      move_word_to_qword};
        const Prefixed_move negate[4] = {negate_byte_to_byte, negate_word_to_word,
                                         negate_word_to_dword, negate_word_to_quad};
        const Prefixed_move complement[4] = {complement_byte_to_byte, complement_word_to_word,
                                             complement_word_to_dword, complement_word_to_quad};
        integer_by_width(sign, width, s, plain, negate, complement);
        return true;
    }
    case type_dword: {
        if (sign == '~' && width == 64) {
            // Like the negation into 64 bits: no member widens an integer's complement.
            report_error_text_pass3(error_code::unsupported_type, s.text);
            return false;
        }
        const Signed_move plain[4] = {byte_to_byte, word_to_word, dword_to_dword,
                                      move_dword_to_qword};
        const Prefixed_move negate[4] = {negate_byte_to_byte, negate_word_to_word,
                                         negate_dword_to_dword, negate_dword_to_quad};
        const Prefixed_move complement[4] = {complement_byte_to_byte, complement_word_to_word,
                                             complement_dword_to_dword, complement_dword_to_dword};
        integer_by_width(sign, width, s, plain, negate, complement);
        return true;
    }
    case type_float: {
        const Move plain[4] = {[](const std::string& src, const std::string& dst) {
                                   convert_float_to_byte_by_sign(src, dst, pointee_signed);
                               },
                               [](const std::string& src, const std::string& dst) {
                                   convert_float_to_word_by_sign(src, dst, pointee_signed);
                               },
                               move_float_to_float, convert_float_to_double};
        const Prefixed_move negate[4] = {negate_float_to_byte, negate_float_to_word,
                                         negate_float_to_float, negate_float_to_double};
        return real_by_width(sign, width, s, plain, negate);
    }
    case type_double: {
        const Move plain[4] = {[](const std::string& src, const std::string& dst) {
                                   convert_double_to_byte_by_sign(src, dst, pointee_signed);
                               },
                               [](const std::string& src, const std::string& dst) {
                                   convert_double_to_word_by_sign(src, dst, pointee_signed);
                               },
                               convert_double_to_float, move_double_to_double};
        const Prefixed_move negate[4] = {negate_double_to_byte, negate_double_to_word,
                                         negate_double_to_float, negate_double_to_double};
        return real_by_width(sign, width, s, plain, negate);
    }
    case type_bit: {
        const auto bit = static_cast<std::uint8_t>(s.aux);
        if (width == 8)
            move_bit_to_byte(s.text, bit, w0);
        else if (width == 16)
            move_bit_to_word(s.text, bit, w0);
        else if (width == 32)
            move_bit_to_dword(s.text, bit, w0);
        else
            move_bit_to_qword(s.text, bit, w0);
        return true;
    }
    case type_label: {
        const Move load[4] = {move_label_to_byte, move_label_to_word, move_label_to_dword,
                              move_label_to_qword};
        by_width(width, load, s.text);
        return true;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array: {
        // The element into W0 by its own type, the sign applied there, then widened or
        // narrowed in place by the element's sign.
        Signed_move widen[4] = {byte_to_byte, byte_to_word, byte_to_dword, move_byte_to_qword};
        if (s.type == type_byte_array) {
            element_load_byte(type_byte, w0, 0);
            sign_in_w0(sign, 8, s.is_signed);
        } else if (s.type == type_word_array) {
            element_load_word(type_word, w0, 0);
            sign_in_w0(sign, 16, s.is_signed);
            const Signed_move m[4] = {byte_to_byte, word_to_word, word_to_dword,
                                      move_word_to_qword};
            std::copy(std::begin(m), std::end(m), widen);
        } else if (s.type == type_dword_array) {
            element_load_dword(type_dword, w0, 0);
            sign_in_w0(sign, 32, s.is_signed);
            const Signed_move m[4] = {dword_to_byte, word_to_word, dword_to_dword,
                                      move_dword_to_qword};
            std::copy(std::begin(m), std::end(m), widen);
        } else {
            if (sign == '~') {
                report_error_pass3(error_code::float_complement);
                return false;
            }
            element_load_float(s.is_signed ? 1 : 0, type_float, w0, 0);
            if (sign == '-') negate_float_to_float(w0, w0, s.is_signed, s.is_signed);
            const Signed_move m[4] = {float_to_byte, float_to_word, float_to_dword, float_to_qword};
            std::copy(std::begin(m), std::end(m), widen);
        }
        by_width(width, widen, w0, s.is_signed);
        return true;
    }
    default:
        refuse_unsupported();
        return false;
    }
}

// The value's words from W0 up through the access.
void store_value(const Pointer_access& a, int reg, int width) {
    const int words = value_words(width);
    const Access_words walk(a, reg, width / 8, words, !a.is_register);
    walk.begin();
    for (int k = 0; k < words; ++k) {
        const std::string op = walk.operand(k);
        emit_instruction(std::string(width == 8 ? "Mov.b " : "Mov.w ") + w_name(k) + "," + op);
    }
    walk.end();
}

// The registers the forming code must not lose: the pointer and its offset register.
std::vector<int> saved_registers(const Pointer_access& a) {
    std::vector<int> saved;
    if (a.is_register) saved.push_back(a.reg);
    if (a.offset == Pointer_offset::reg && a.offset_reg != a.reg) saved.push_back(a.offset_reg);
    return saved;
}

class Pointer_write {
  public:
    Pointer_write(const Pointer_access& a, int width) : a_(a), width_(width) {}

    // Before the value: the variable's pre-step, and the pointer registers saved where the
    // forming code may use them.
    void before_value(bool protect) {
        step_pointer_variable(a_, width_, true);
        if (protect) saved_ = saved_registers(a_);
        for (const int r : saved_) emit_instruction("Push.w " + w_name(r));
    }

    void after_value() {
        for (auto r = saved_.rbegin(); r != saved_.rend(); ++r)
            emit_instruction("Pop.w " + w_name(*r));
        int reg = a_.reg;
        if (!a_.is_register) {
            // The copy of the variable sits above the value's registers and off the offset's.
            reg = width_ == 64 ? 4 : 2;
            if (a_.offset == Pointer_offset::reg && a_.offset_reg == reg) ++reg;
            move_word_to_word(a_.var_text, "WREG" + std::to_string(reg));
        }
        store_value(a_, reg, width_);
        step_pointer_variable(a_, width_, false);
    }

  private:
    const Pointer_access& a_;
    int width_;
    std::vector<int> saved_;
};

// The "-" or "~" after the "=", consumed.
char take_sign() {
    const char c = skip_blanks();
    if (c != '-' && c != '~') return '\0';
    ++scan_pos;
    return c;
}

// ADDRESSOF, CREAD and the sized CREADs as the built-in source rows serve them, into W0: the
// address, or a code read outside an expression, by the value's type.
void compile_keyword_row(int code, Type_code type) {
    call_builtin_source(*find_builtin_source(code), 0, type, w0, 0);
}

// The sized CREAD of a width (the LREADs share their handler and width).
int typed_cread_code(int width) {
    switch (width) {
    case 8:
        return keyword::cread8;
    case 16:
        return keyword::cread16;
    case 32:
        return keyword::cread32;
    default:
        return keyword::cread64;
    }
}

void compile_keyword_source(const Keyword_read& k, const Pointer_access& a, Pointer_write& write,
                            char sign, int width) {
    const Type_code type = width_type(width);
    // A read writes only the value's registers, its own pointer and a scratch register kept
    // off the write's pointer registers: nothing to save, and a step of a pointer that both
    // name stays.
    const bool read = k.kind == Keyword_source::ram || k.kind == Keyword_source::code;
    write.before_value(!read);
    W_set keep = 0;
    for (const int r : saved_registers(a)) keep |= w_range(r, 1);
    switch (k.kind) {
    case Keyword_source::address:
        compile_keyword_row(keyword::varptr, type);
        break;
    case Keyword_source::ram:
        read_ram_pointer(k.width, type, w0, 0, keep);
        break;
    case Keyword_source::code:
        read_code_pointer(k.width, type, w0, 0, keep);
        break;
    case Keyword_source::cread:
        compile_keyword_row(keyword::cread, type);
        break;
    default:
        compile_keyword_row(typed_cread_code(k.width), type);
        break;
    }
    if (line_has_error != 0) return;
    sign_in_w0(sign, width, pointee_signed);
    write.after_value();
}

} // namespace

void compile_pointer_write(int width) {
    emit_source_marker();
    Pointer_access a;
    if (!parse_pointer_access(Pointer_use::write, a)) return;
    if (!expect_pointer_close()) return;
    if (skip_blanks() != '=') {
        report_error_text_pass3(error_code::text, "Pointer Assignment '=' missing");
        return;
    }
    ++scan_pos;
    const char sign = take_sign();
    peek_dotted_item();
    const std::string first = item_text;
    if (find_macro(0, first)) {
        report_error_text_pass3(error_code::macro_call_misplaced, first);
        return;
    }
    // W0 carries every value, W1 a 32-bit one, W2 and W3 a 64-bit one; a variable pointer's
    // offset register is read after the value is formed.
    const W_set value_registers = w_range(0, value_words(width));
    if (!pointer_registers_free(a, value_registers)) return;
    Pointer_write write(a, width);

    if (prescan_expression() > 1) {
        if (width == 64 && has_float == 0 && has_double == 0) {
            report_error_text_pass3(error_code::text, "Unrecognised, or Unsupported Expression for "
                                                      "this combination of variable types");
            return;
        }
        if (sign != '\0') --scan_pos;
        write.before_value(true);
        compile_expression(width == 64 ? type_double : width_type(width), w0, 0, false);
        if (line_has_error != 0) return;
        write.after_value();
        check_statement_end();
        return;
    }

    Source s;
    if (first == "_CPROC_") {
        write.before_value(true);
        Value_record value;
        if (!call_procedure_for_value(0, value)) return;
        s = {value.text, value.type, value.aux, value.is_signed};
        if (!form_operand(s, sign, width)) return;
        write.after_value();
        check_statement_end();
        return;
    }
    if (const Keyword_read k = keyword_source(first); k.kind != Keyword_source::none) {
        read_dotted_item();
        compile_keyword_source(k, a, write, sign, width);
        return;
    }
    const std::string operand = register_spelling(first);
    if (operand == first && lookup_keyword(first) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return;
    }
    read_dotted_item();
    Value_record value;
    if (!resolve_pointer_operand(operand == first ? item_text : operand, value)) return;
    s = {value.text, value.type, value.aux, value.is_signed};
    write.before_value(!forms_in_value_registers(s.type));
    if (!form_operand(s, sign, width)) return;
    write.after_value();
    check_statement_end();
}
