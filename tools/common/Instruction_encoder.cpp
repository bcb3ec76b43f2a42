/*
 * Reads operand texts into Operand values and turns a mnemonic plus its operands into program
 * words. Text goes through for_each_operand_text and then parse_operand, which settles register
 * forms itself and hands expressions to the caller's reader. Encoding looks up the table rows for
 * the spelling, tries in table order those that suit the family and whose operand shapes fit, and
 * keeps the first one that encode_form completes. Values still unknown become fixups, and
 * insert_field is the common path for values known at once and those filled in later. The state
 * kept between calls is a per-thread map from spelling to rows.
 */
#include "tools/common/Instruction_encoder.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"

#include <optional>
#include <unordered_map>

namespace isa {

namespace {

// "w0".."w15" in any case; "wreg" is W0, flagged.
std::optional<int> register_named(std::string_view text, bool& wreg) {
    // Cleared before any return, so a text that is no register also leaves the flag false.
    wreg = false;
    // Read in place, in any letter case: every operand of every line comes here first.
    const std::string_view name = trim_view(text, is_blank_or_line_break);
    // Number 0 is the same as for W0, so the flag is the only difference. Slots rely on it:
    // Slot::wreg demands the flag, while the plain register and effective address slots refuse it.
    if (equal_ascii_nocase(name, "wreg")) {
        wreg = true;
        return 0;
    }
    // The length limit keeps number at two digits at most, so the accumulation below cannot
    // overflow.
    if (name.size() < 2 || name.size() > 3 || lower_ascii(name[0]) != 'w') return std::nullopt;
    int number = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    // "w05" is refused here and "w16" by the next check. Neither is an error at this point:
    // parse_operand goes on and may read such a name as an expression.
    if (name.size() == 3 && name[1] == '0') return std::nullopt;
    if (number > 15) return std::nullopt;
    return number;
}

// A register where WREG is not an accepted spelling: inside brackets and on either side of a
// product. "[W0]" is read while "[WREG]" ends in a bad register error.
std::optional<int> plain_register(std::string_view text) {
    bool wreg = false;
    const auto r = register_named(text, wreg);
    if (!r || wreg) return std::nullopt;
    return r;
}

std::string register_text(int reg) {
    return "W" + std::to_string(reg);
}

// The inside of [...]: every addressing form but the DSP prefetch steps.
Operand parse_bracketed(std::string_view inner, const Expression_reader& read, std::string& error) {
    // The lambda below fills this one object by reference and returns a copy of it, so a call
    // whose result is dropped still sets kind and reg here. The displacement path depends on that.
    Operand op;
    inner = trim_view(inner, is_blank_or_line_break);
    auto with_register = [&](Operand_kind kind, std::string_view name) {
        op.kind = kind;
        const auto r = plain_register(name);
        if (!r) {
            error = "bad register: " + std::string(trim_view(name, is_blank_or_line_break));
            return op;
        }
        op.reg = *r;
        return op;
    };
    // The doubled signs must be tried before the search for a single sign, or "++W3" would be
    // split at its first '+' with an empty register name in front.
    if (inner.starts_with("++")) return with_register(Operand_kind::pre_increment, inner.substr(2));
    if (inner.starts_with("--")) return with_register(Operand_kind::pre_decrement, inner.substr(2));
    if (inner.ends_with("++"))
        return with_register(Operand_kind::post_increment, inner.substr(0, inner.size() - 2));
    if (inner.ends_with("--"))
        return with_register(Operand_kind::post_decrement, inner.substr(0, inner.size() - 2));
    const std::size_t sign = inner.find_first_of("+-");
    if (sign == std::string_view::npos) return with_register(Operand_kind::indirect, inner);
    with_register(Operand_kind::displacement, inner.substr(0, sign));
    // This test reads the caller's string, so error has to be empty on entry. A message left from
    // an earlier operand would end the parse here, before the offset is read.
    if (!error.empty()) return op;
    const std::string_view rest = trim_view(inner.substr(sign + 1), is_blank_or_line_break);
    // Only a '+' can introduce an index register: "[W3+W5]" becomes register_offset with reg 3 and
    // index 5. If the rest is no plain register, as in "[W3+6]", the kind stays displacement and
    // the text goes to the reader.
    if (inner[sign] == '+') {
        if (const auto index = plain_register(rest)) {
            op.kind = Operand_kind::register_offset;
            op.index = *index;
            return op;
        }
    }
    const std::string expression =
        inner[sign] == '-' ? "-(" + std::string(rest) + ")" : std::string(rest);
    op.value = read(expression);
    op.has_value = true;
    if (!op.value.error.empty()) error = op.value.error;
    return op;
}

// [Wn]+=k or [Wn]-=k.
Operand parse_prefetch(std::string_view inner, std::string_view step, const Expression_reader& read,
                       std::string& error) {
    Operand op;
    op.kind = Operand_kind::prefetch;
    // The base register is checked before the step, so a text with both wrong reports the
    // register.
    const auto r = plain_register(inner);
    if (!r) {
        error = "bad register: " + std::string(trim_view(inner, is_blank_or_line_break));
        return op;
    }
    op.reg = *r;
    // At least three characters are needed: the sign, '=' and something to read. The length is
    // tested first because the next two tests index into step.
    if (step.size() < 3 || (step[0] != '+' && step[0] != '-') || step[1] != '=') {
        error = "bad operand: [" + std::string(trim_view(inner, is_blank_or_line_break)) + "]" +
                std::string(step);
        return op;
    }
    // The parentheses make the minus cover the whole step: "-=2+2" is read as "-(2+2)", which is
    // -4 and not 0.
    const std::string expression =
        step[0] == '-' ? "-(" + std::string(trim_view(step.substr(2), is_blank_or_line_break)) + ")"
                       : std::string(trim_view(step.substr(2), is_blank_or_line_break));
    op.value = read(expression);
    op.has_value = true;
    if (!op.value.error.empty()) error = op.value.error;
    return op;
}

// A name that may also be a symbol: the symbol's reading rides along when there is one.
void attach_symbol_reading(Operand& op, std::string_view text, const Expression_reader& read) {
    Expression_value v = read(text);
    if (v.error.empty()) {
        op.value = v;
        op.has_value = true;
    }
}

// Gives each operand text to take in turn: the text split at the commas outside brackets,
// parentheses, strings and character constants.
template <typename Take> void for_each_operand_text(std::string_view text, Take take) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == '(') {
            // A stray closing bracket at depth 0 is ignored below. Letting depth go negative would
            // stop every later comma from splitting.
            ++depth;
        } else if ((c == ']' || c == ')') && depth > 0) {
            --depth;
        } else if (c == '"') {
            // The backslash step skips the escaped character, so \" does not end the string. An
            // unclosed string runs to the end of the text and the remainder becomes a single
            // piece.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '\'') {
            // 'A or 'A', with an escape such as '\n
            if (i + 1 < text.size() && text[i + 1] == '\\') ++i;
            // Steps onto the character itself, whatever it is, so a quoted comma does not split.
            // In "#',',W1" the quote is at 1, i moves to the comma at 2, then to the closing quote
            // at 3, and the split happens at the comma at 4.
            ++i;
            if (i + 1 < text.size() && text[i + 1] == '\'') ++i;
        } else if (c == ',' && depth == 0) {
            take(text.substr(start, i - start));
            start = i + 1;
        }
    }
    take(text.substr(start));
}

// ---- Encoding ----

int mode_code(Operand_kind kind) {
    switch (kind) {
    case Operand_kind::reg:
        return 0;
    case Operand_kind::indirect:
        return 1;
    case Operand_kind::post_decrement:
        return 2;
    case Operand_kind::post_increment:
        return 3;
    case Operand_kind::pre_decrement:
        return 4;
    case Operand_kind::pre_increment:
        return 5;
    // 11x is register offset; the assembler writes 110.
    case Operand_kind::register_offset:
        return 6;
    default:
        return 0;
    }
}

// Register offset is left out because only Slot::ea_offset takes it; that slot adds it to this
// set.
bool is_ea(const Operand& op) {
    switch (op.kind) {
    case Operand_kind::reg:
        return !op.wreg;
    case Operand_kind::indirect:
    case Operand_kind::post_increment:
    case Operand_kind::post_decrement:
    case Operand_kind::pre_increment:
    case Operand_kind::pre_decrement:
        return true;
    default:
        return false;
    }
}

// True for an operand that can stand where an expression is expected. A condition or accumulator
// name qualifies only if attach_symbol_reading found a reading for it, so a symbol named like one
// of them still works as a file register or target.
bool carries_value(const Operand& op) {
    if (op.kind == Operand_kind::value) return true;
    return (op.kind == Operand_kind::condition || op.kind == Operand_kind::accumulator) &&
           op.has_value;
}

// A tail slot is the last slot of its form and stands for any number of remaining operands,
// including none.
bool is_tail(Slot slot) {
    return slot == Slot::mac_tail || slot == Slot::prefetch_tail || slot == Slot::ed_tail;
}

// Looks at operand kinds, not at ranges or register limits, which are tested later with more exact
// messages. A refusal here makes encode pass on to the next row.
bool slot_accepts(const Instruction_form& form, Slot slot, const Operand& op) {
    switch (slot) {
    case Slot::wn:
    case Slot::wn_even:
        return op.kind == Operand_kind::reg && !op.wreg;
    case Slot::ea:
    case Slot::ea_pair:
        return is_ea(op);
    case Slot::ea_offset:
        return is_ea(op) || op.kind == Operand_kind::register_offset;
    case Slot::wreg:
        return op.kind == Operand_kind::reg && op.wreg;
    case Slot::f:
    case Slot::target:
        return carries_value(op);
    case Slot::lit:
        return op.kind == Operand_kind::literal;
    case Slot::bit:
        return op.kind == Operand_kind::literal || carries_value(op);
    case Slot::disp:
        return op.kind == Operand_kind::displacement;
    case Slot::cond:
        // The condition itself is compared too, so a row matches only the branch condition it was
        // written for.
        return op.kind == Operand_kind::condition && op.condition == form.condition;
    case Slot::acc:
        return op.kind == Operand_kind::accumulator;
    case Slot::product:
        // The two product slots divide the cases between them: W4*W5 goes to product and W4*W4 to
        // square, so one written multiplication cannot match both.
        return op.kind == Operand_kind::product && op.reg != op.index;
    case Slot::square:
        return op.kind == Operand_kind::product && op.reg == op.index;
    case Slot::mac_tail:
    case Slot::prefetch_tail:
    case Slot::ed_tail:
        // Deliberately loose: the order and meaning of tail operands are judged by
        // encode_prefetch_tail, which can then name the bad register or step instead of leaving a
        // general mismatch.
        return op.kind == Operand_kind::reg || op.kind == Operand_kind::indirect ||
               op.kind == Operand_kind::prefetch || op.kind == Operand_kind::register_offset;
    }
    return false;
}

// With a tail, the fixed slots must all be filled and every operand after them is tested against
// the tail slot. With two fixed slots and a tail, two operands match and so do five. Without a
// tail the counts must be equal. encode_form relies on this minimum when it takes the tail's
// subspan.
bool shape_matches(const Instruction_form& form, std::span<const Operand> ops) {
    const auto slots = form.operand_form();
    const bool tail = !slots.empty() && is_tail(slots.back());
    const std::size_t fixed = tail ? slots.size() - 1 : slots.size();
    if (tail ? ops.size() < fixed : ops.size() != fixed) return false;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (!slot_accepts(form, slots[i < fixed ? i : fixed], ops[i])) return false;
    return true;
}

std::string range_text(std::int64_t lo, std::int64_t hi, bool even) {
    return "(allowed " + std::to_string(lo) + " to " + std::to_string(hi) +
           (even ? ", even)" : ")");
}

// Returns an empty text when v fits; both limits are inclusive. The parity test works for negative
// values as well, so -3 counts as odd.
std::string check_range(const char* what, std::int64_t v, std::int64_t lo, std::int64_t hi,
                        bool even = false) {
    if (v < lo || v > hi || (even && (v & 1) != 0))
        return std::string(what) + " out of range: " + std::to_string(v) + " " +
               range_text(lo, hi, even);
    return {};
}

// What a range message calls the value of a field.
const char* value_name(Value_check check) {
    switch (check) {
    case Value_check::bit_number:
        return "bit number";
    case Value_check::displacement:
        return "displacement";
    case Value_check::program_address:
        return "program address";
    default:
        return "literal";
    }
}

// The range is tested before parity, so an odd address beyond the limit is reported as out of
// range. The hint is appended as it stands and brings its own leading blank, if any.
std::string check_file_register(std::int64_t v, std::int64_t hi, bool word, const char* hint) {
    if (v < 0 || v > hi)
        return "file register address out of range: " + std::to_string(v) + " " +
               range_text(0, hi, false);
    if (word && (v & 1) != 0)
        return "odd file register address for a word operation: " + std::to_string(v) + hint;
    return {};
}

// The Ws/Wd register constraints that the operand shapes do not show.
std::string check_registers(const Instruction_form& form, std::span<const Operand> ops) {
    const auto slots = form.operand_form();
    for (std::size_t i = 0; i < ops.size() && i < slots.size(); ++i) {
        const Operand& op = ops[i];
        // For an ea_pair only the direct form needs an even register, because there the register
        // itself is half of the pair; in "[W5]" it just holds an address.
        const bool pair = slots[i] == Slot::wn_even ||
                          (slots[i] == Slot::ea_pair && op.kind == Operand_kind::reg);
        if (pair && (op.reg & 1) != 0)
            return "bad register: " + register_text(op.reg) + " (an even register is needed)";
        if (slots[i] == Slot::product || slots[i] == Slot::square) {
            for (int r : {op.reg, op.index})
                if (r < 4 || r > 7) return "bad register: " + register_text(r) + " (W4 to W7 here)";
            // product_code has codes only for the ascending order, so W5*W4 is turned away here.
            // Equal registers pass, as a square needs.
            if (op.reg > op.index)
                return "bad register: " + register_text(op.reg) + "*" + register_text(op.index) +
                       " (the lower register first)";
        }
    }
    return {};
}

// The prefetch code of [Wx] or [Wy]: 0..3 and 5..7 on the lower register (none, +=2, +=4,
// +=6, -=6, -=4, -=2), the same plus 8 on the upper one, 12 for [upper+W12]; 4 is no prefetch.
std::optional<int> prefetch_code(const Operand& op, int lower_reg, std::string& error) {
    const bool ours = op.reg == lower_reg || op.reg == lower_reg + 1;
    if (op.kind == Operand_kind::register_offset)
        return (op.reg == lower_reg + 1 && op.index == 12) ? std::optional<int>(12) : std::nullopt;
    // Leaving before the step is looked at matters: "[W10]+=5" tried against W8 and W9 must not
    // raise a step error that belongs to the other pair.
    if (!ours) return std::nullopt;
    const int upper = (op.reg - lower_reg) * 8;
    if (op.kind == Operand_kind::indirect) return upper;
    if (op.kind != Operand_kind::prefetch) return std::nullopt;
    // The step is folded into a small code rather than stored as a value, so it cannot be left to
    // a fixup.
    if (!op.value.known) {
        error = "the prefetch step must be a constant";
        return std::nullopt;
    }
    switch (op.value.value) {
    case 2:
        return upper + 1;
    case 4:
        return upper + 2;
    case 6:
        return upper + 3;
    case -6:
        return upper + 5;
    case -4:
        return upper + 6;
    case -2:
        return upper + 7;
    default:
        error = "prefetch step out of range: " + std::to_string(op.value.value) +
                " (allowed -6, -4, -2, 2, 4, 6)";
        return std::nullopt;
    }
}

// Maps W4..W7 to 0..3. Something other than a plain register returns nullopt without a message,
// and the caller supplies the general one.
std::optional<int> prefetch_destination(const Operand& op, std::string& error) {
    if (op.kind != Operand_kind::reg || op.wreg) return std::nullopt;
    if (op.reg < 4 || op.reg > 7) {
        error = "bad register: " + register_text(op.reg) + " (W4 to W7 here)";
        return std::nullopt;
    }
    return op.reg - 4;
}

// The MAC-class operands after the accumulator: {[Wx],Wxd} {[Wy],Wyd} {AWB}.
std::string encode_prefetch_tail(std::span<const Operand> ops, bool write_back, bool ed,
                                 std::string_view mnemonic, std::uint32_t& word) {
    // These defaults stand for absent parts: code 4 is no prefetch, and aa 2 is no write back. A
    // pair that is not written leaves its defaults in place.
    int xx = 0, iiii = 4, yy = 0, jjjj = 4, aa = 2;
    std::size_t i = 0;
    std::string error;
    const std::string invalid = "invalid operands for " + std::string(mnemonic);
    // Takes an address and its destination together and moves i past both, or changes neither
    // dest, code nor i. A false result with error empty means that this pair is absent, which is
    // allowed; so the callers test error and not the result.
    auto pair_at = [&](int lower_reg, int& dest, int& code) {
        if (i >= ops.size()) return false;
        const auto c = prefetch_code(ops[i], lower_reg, error);
        if (!c) return false;
        if (i + 1 >= ops.size()) {
            error = invalid;
            return false;
        }
        const auto d = prefetch_destination(ops[i + 1], error);
        if (!d) {
            if (error.empty()) error = invalid;
            return false;
        }
        code = *c;
        dest = *d;
        i += 2;
        return true;
    };
    if (ed) {
        // [Wx], [Wy], Wxd: the difference of the two prefetched values goes to Wxd.
        if (ops.size() != 3) return invalid;
        const auto x = prefetch_code(ops[0], 8, error);
        const auto y = prefetch_code(ops[1], 10, error);
        if (!error.empty()) return error;
        if (!x || !y) return invalid;
        const auto d = prefetch_destination(ops[2], error);
        if (!d) return error.empty() ? invalid : error;
        word |= static_cast<std::uint32_t>(*d) << 12 | static_cast<std::uint32_t>(*x) << 6 |
                static_cast<std::uint32_t>(*y) << 2;
        return {};
    }
    // The W8/W9 pair must come first if it is written. For "[W10]+=2, W5" this call finds nothing,
    // the next one sets jjjj 1 and yy 1, and the bits added are 1 << 10 | 4 << 6 | 1 << 2, or
    // 0x504; with write back, aa 2 makes that 0x506.
    pair_at(8, xx, iiii);
    if (!error.empty()) return error;
    pair_at(10, yy, jjjj);
    if (!error.empty()) return error;
    // Only two write back targets are known: W13 itself as 0 and "[W13]+=2" as 1. Anything else is
    // not consumed, so the count check below rejects it.
    if (write_back && i < ops.size()) {
        const Operand& op = ops[i];
        if (op.kind == Operand_kind::reg && !op.wreg && op.reg == 13) {
            aa = 0;
            ++i;
        } else if (op.kind == Operand_kind::prefetch && op.reg == 13 && op.value.known &&
                   op.value.value == 2) {
            aa = 1;
            ++i;
        }
    }
    // Every operand must have been consumed. This catches pairs in the wrong order, unknown write
    // back targets and surplus operands.
    if (i != ops.size()) return invalid;
    word |= static_cast<std::uint32_t>(xx) << 12 | static_cast<std::uint32_t>(yy) << 10 |
            static_cast<std::uint32_t>(iiii) << 6 | static_cast<std::uint32_t>(jjjj) << 2;
    // Forms without write back keep whatever their opcode has in the two lowest bits.
    if (write_back) word |= static_cast<std::uint32_t>(aa);
    return {};
}

// Needs registers from 4 to 7 with reg below index, as check_registers and Slot::product ensure;
// the last return takes W6*W7 for granted. Code 3 is not used: W4*W7 is 2 and W5*W6 is 4.
int product_code(const Operand& op) {
    // W4*W5 W4*W6 W4*W7 (000..010), W5*W6 W5*W7 W6*W7 (100..110)
    if (op.reg == 4) return op.index - 5;
    if (op.reg == 5) return op.index == 6 ? 4 : 5;
    return 6;
}

// Needs operands that shape_matches has accepted for this form. Words, word count and form are
// written to out only on success, but fixups are filled along the way, so after an error the
// caller must clear them.
std::string encode_form(const Instruction_form& form, std::span<const Operand> ops, bool byte,
                        std::uint32_t address, std::string_view mnemonic, Encoding& out) {
    if (std::string error = check_registers(form, ops); !error.empty()) return error;
    std::array<std::uint32_t, 2> words{form.opcode, 0};
    // A negative byte_bit marks a form without such a bit; testing it first also avoids a negative
    // shift.
    if (byte && form.byte_bit >= 0) words[0] |= 1u << form.byte_bit;
    std::vector<Fixup>& fixups = out.fixups;
    fixups.clear();
    // Remembers the index register of the first register offset operand, with -1 for none yet. The
    // instruction can name just one Wb, so "[W1+W3]" with "[W2+W3]" passes, while W3 with W4 is an
    // error.
    int offset_used = -1;
    for (const Field& field : form.encoding_fields()) {
        // A tail's rest may be empty: its field then stands just past the last operand.
        static const Operand no_operand;
        const Operand& op = field.operand < ops.size() ? ops[field.operand] : no_operand;
        const auto shift = field.shift;
        switch (field.kind) {
        case Field_kind::reg:
            put_field_bits(field.kind, static_cast<std::uint32_t>(op.reg), shift, words);
            break;
        case Field_kind::reg_next:
            put_field_bits(field.kind, static_cast<std::uint32_t>(op.reg + 1), shift, words);
            break;
        case Field_kind::ea:
            put_field_bits(field.kind, static_cast<std::uint32_t>(mode_code(op.kind) << 4 | op.reg),
                           shift, words);
            break;
        case Field_kind::offset_reg:
            if (op.kind != Operand_kind::register_offset) break;
            if (offset_used >= 0 && offset_used != op.index)
                return "both [Wn+Wb] operands need the same Wb";
            offset_used = op.index;
            put_field_bits(field.kind, static_cast<std::uint32_t>(op.index), shift, words);
            break;
        case Field_kind::acc:
            put_field_bits(field.kind, static_cast<std::uint32_t>(op.accumulator), 0, words);
            break;
        case Field_kind::product:
            put_field_bits(field.kind, static_cast<std::uint32_t>(product_code(op)), 0, words);
            break;
        case Field_kind::square:
            put_field_bits(field.kind, static_cast<std::uint32_t>(op.reg - 4), 0, words);
            break;
        case Field_kind::mac_tail:
        case Field_kind::prefetch_tail:
        case Field_kind::ed_tail:
            if (std::string error = encode_prefetch_tail(
                    ops.subspan(field.operand), field.kind == Field_kind::mac_tail,
                    field.kind == Field_kind::ed_tail, mnemonic, words[0]);
                !error.empty())
                return error;
            break;
        default: {
            // The byte variant of the kind is chosen before the value is examined, so a fixup
            // carries it too and insert_field later applies the same limits as it would now.
            const Field_kind kind = byte ? byte_form(field.kind) : field.kind;
            if (!op.value.error.empty()) return op.value.error;
            if (!op.value.known) {
                // The field's bits stay as the opcode has them until insert_field is called with
                // this kind. Range errors for such a value can therefore appear only at that later
                // call.
                fixups.push_back({kind, op.value.tag});
                break;
            }
            if (std::string error = insert_field(kind, op.value.value, address, words);
                !error.empty())
                return error;
        }
        }
    }
    out.words = words;
    out.word_count = form.words;
    out.form = &form;
    return {};
}

// Three outcomes are kept apart: known false means no such instruction, known true with sized
// empty means the size suffix is not allowed, and otherwise sized holds the candidates.
struct Named_rows {
    bool known = false; // the spelling names rows (which may not take the size)
    std::uint8_t size = size_none;
    std::vector<const Instruction_form*> sized; // the rows that take the size, in table order
};

// The size acts as a bit mask against each row's sizes. Table order is kept because encode settles
// for the first row that works.
Named_rows rows_taking(std::vector<const Instruction_form*> rows, std::uint8_t size) {
    Named_rows out;
    out.known = !rows.empty();
    out.size = size;
    for (const auto* row : rows)
        if ((row->sizes & size) != 0) out.sized.push_back(row);
    return out;
}

// The rows a written mnemonic names and the size it asks for: the full spelling first
// ("mul.ss", "btst.c", "push.s"), then the spelling without a size suffix.
Named_rows lay_out_spelling(std::string_view mnemonic) {
    // The full spelling has to win, since a mnemonic may contain a dot of its own. Only when no
    // row has that name is an ending such as ".b" cut off and turned into a size.
    if (std::vector<const Instruction_form*> rows = forms_named(mnemonic); !rows.empty())
        return rows_taking(std::move(rows), size_none);
    static constexpr std::pair<std::string_view, std::uint8_t> suffixes[] = {
        {".b", size_b}, {".w", size_w}, {".d", size_d}};
    for (const auto& [suffix, size] : suffixes) {
        if (!mnemonic.ends_with(suffix)) continue;
        std::vector<const Instruction_form*> rows =
            forms_named(mnemonic.substr(0, mnemonic.size() - suffix.size()));
        if (!rows.empty()) return rows_taking(std::move(rows), size);
    }
    return {};
}

// The rows of a lower-case mnemonic as above. Each spelling that names rows is laid out at its
// first look-up, so that a later line's look-up is one hash probe and a run pays only for the
// spellings its text uses (a thread lays out its own).
const Named_rows& rows_for(std::string_view mnemonic) {
    static const Named_rows none;
    thread_local std::unordered_map<std::string, Named_rows, TextHash, std::equal_to<>> spellings;
    if (const auto found = spellings.find(mnemonic); found != spellings.end()) return found->second;
    Named_rows rows = lay_out_spelling(mnemonic);
    // Unknown spellings are not stored, so mistyped or arbitrary mnemonics do not make the map
    // grow.
    if (!rows.known) return none;
    return spellings.emplace(std::string(mnemonic), std::move(rows)).first->second;
}

} // namespace

// The order of the tests decides what a name means: register, then product, condition, accumulator
// and last an expression. An empty text returns kind empty without an error. On entry error must
// be empty, since the bracket branch reads it as well as writing it.
Operand parse_operand(std::string_view text, const Expression_reader& read, std::string& error) {
    Operand op;
    text = trim_view(text, is_blank_or_line_break);
    if (text.empty()) return op;
    if (text.front() == '#') {
        op.kind = Operand_kind::literal;
        const std::string_view expression = trim_view(text.substr(1), is_blank_or_line_break);
        if (expression.empty()) {
            error = "missing literal after '#'";
            return op;
        }
        op.value = read(expression);
        op.has_value = true;
        if (!op.value.error.empty()) error = op.value.error;
        return op;
    }
    if (text.front() == '[') {
        // The first ']' closes the operand and any text after it must be a prefetch step, so
        // "[W8]+=2" is split into "W8" and "+=2".
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            error = "missing ']': " + std::string(text);
            return op;
        }
        const std::string_view inner = text.substr(1, close - 1);
        const std::string_view rest = trim_view(text.substr(close + 1), is_blank_or_line_break);
        if (!rest.empty()) return parse_prefetch(inner, rest, read, error);
        return parse_bracketed(inner, read, error);
    }
    bool wreg = false;
    if (const auto r = register_named(text, wreg)) {
        op.kind = Operand_kind::reg;
        op.reg = *r;
        op.wreg = wreg;
        return op;
    }
    if (const std::size_t star = text.find('*'); star != std::string_view::npos) {
        const auto m = plain_register(text.substr(0, star));
        const auto n = plain_register(text.substr(star + 1));
        // Both sides must be plain registers. Otherwise the '*' is ordinary multiplication, as in
        // "count*2", and the text falls through to the reader.
        if (m && n) {
            op.kind = Operand_kind::product;
            op.reg = *m;
            op.index = *n;
            return op;
        }
    }
    if (const auto c = condition_named(text)) {
        op.kind = Operand_kind::condition;
        op.condition = *c;
        attach_symbol_reading(op, text, read);
        return op;
    }
    if (const char letter = text.size() == 1 ? lower_ascii(text[0]) : '\0';
        letter == 'a' || letter == 'b') {
        op.kind = Operand_kind::accumulator;
        op.accumulator = letter == 'b' ? 1 : 0;
        attach_symbol_reading(op, text, read);
        return op;
    }
    op.kind = Operand_kind::value;
    op.value = read(text);
    op.has_value = true;
    if (!op.value.error.empty()) error = op.value.error;
    return op;
}

Operand_list parse_operands(std::string_view mnemonic, std::string_view text,
                            const Expression_reader& read) {
    Operand_list list;
    parse_operands(mnemonic, text, read, list);
    return list;
}

void parse_operands(std::string_view mnemonic, std::string_view text, const Expression_reader& read,
                    Operand_list& list) {
    // The list is reused between lines, so both parts are emptied first; clear() keeps the
    // vector's storage.
    list.operands.clear();
    list.error.clear();
    if (trim_view(text, is_blank_or_line_break).empty()) return;
    const auto add = [&](std::string_view piece) {
        std::string error;
        list.operands.push_back(parse_operand(piece, read, error));
        // Only the first message is kept, yet later pieces are still parsed, so the list holds an
        // operand for each piece and positions stay right.
        if (!error.empty() && list.error.empty()) list.error = error;
    };
    bool first_piece = true;
    const bool bra = equal_ascii_nocase(mnemonic, "bra");
    for_each_operand_text(text, [&](std::string_view piece) {
        // "Bra NZ 1b": a condition word, a blank and the target.
        if (first_piece && bra) {
            const std::string_view first = trim_view(piece, is_blank_or_line_break);
            const std::size_t blank = first.find_first_of(" \t");
            if (blank != std::string_view::npos && condition_named(first.substr(0, blank)) &&
                !trim_view(first.substr(blank), is_blank_or_line_break).empty()) {
                first_piece = false;
                add(first.substr(0, blank));
                add(trim_view(first.substr(blank), is_blank_or_line_break));
                return;
            }
        }
        first_piece = false;
        add(piece);
    });
}

Encoding encode(std::string_view mnemonic, std::span<const Operand> operands, Family family,
                std::uint32_t address) {
    Encoding out;
    encode(mnemonic, operands, family, address, out);
    return out;
}

void encode(std::string_view mnemonic, std::span<const Operand> operands, Family family,
            std::uint32_t address, Encoding& out) {
    // Everything is reset because out may hold the previous instruction. An early return then
    // leaves a word count of 0 and no form.
    out.words = {};
    out.word_count = 0;
    out.fixups.clear();
    out.form = nullptr;
    out.error.clear();
    // Lower case is needed for the look-up; the messages below use the mnemonic as written.
    const std::string name = to_lower_ascii(trim_view(mnemonic, is_blank_or_line_break));
    const Named_rows& named = rows_for(name);
    const std::uint8_t size = named.size;
    if (!named.known) {
        out.error =
            "unknown instruction: " + std::string(trim_view(mnemonic, is_blank_or_line_break));
        return;
    }
    // "Swap.b,W0": the comma after the mnemonic leaves an empty first operand.
    if (operands.size() > 1 && operands.front().kind == Operand_kind::empty)
        operands = operands.subspan(1);
    const std::vector<const Instruction_form*>& sized = named.sized;
    if (sized.empty()) {
        out.error =
            "size suffix not allowed: " + std::string(trim_view(mnemonic, is_blank_or_line_break));
        return;
    }
    bool any_available = false;
    // Checked ahead of the operands, so an instruction the family lacks altogether is reported as
    // such even when its operands are wrong too.
    for (const auto* row : sized) any_available = any_available || available_on(*row, family);
    if (!any_available) {
        out.error = "instruction not available on this device";
        return;
    }
    // Only ".b" selects the byte form. A ".w" suffix narrows the rows but encodes like an
    // unsuffixed spelling.
    const bool byte = size == size_b;
    bool matched = false;
    std::string first_error;
    for (const auto* row : sized) {
        // A row that matches in shape but fails to encode does not end the search, since a later
        // row may have a wider range for the same operands. If none succeeds, the first failure is
        // the one reported.
        if (!available_on(*row, family) || !shape_matches(*row, operands)) continue;
        matched = true;
        const std::string error = encode_form(*row, operands, byte, address, name, out);
        if (error.empty()) return;
        if (first_error.empty()) first_error = error;
    }
    // A row that failed may have left fixups behind.
    out.fixups.clear();
    if (matched) {
        out.error = first_error;
        return;
    }
    for (const auto* row : sized) {
        // No available row had this shape, so look for one on other families. This separates
        // operands that the device lacks from operands that are wrong everywhere.
        if (!available_on(*row, family) && shape_matches(*row, operands)) {
            out.error = "instruction not available on this device";
            return;
        }
    }
    out.error = "invalid operands for " + std::string(trim_view(mnemonic, is_blank_or_line_break));
}

// The words must already hold the rest of the instruction, because the two shared-bit checks below
// read bit 0 of the first word. The words are changed only after all checks have passed, so an
// error leaves them as they were.
std::string insert_field(Field_kind kind, std::int64_t v, std::uint32_t address,
                         std::span<std::uint32_t> words) {
    const Field_layout& l = field_layout(kind);
    std::int64_t raw = v;
    switch (l.check) {
    case Value_check::none:
        return "not a value field";
    case Value_check::literal:
    case Value_check::bit_number:
    case Value_check::displacement:
    case Value_check::program_address:
        if (std::string e = check_range(value_name(l.check), v, l.low, l.high, l.even); !e.empty())
            return e;
        break;
    case Value_check::file_register:
        if (std::string e = check_file_register(v, l.high, l.even, l.odd_hint); !e.empty())
            return e;
        break;
    case Value_check::branch: {
        if ((v & 1) != 0) return "branch target at an odd address: " + std::to_string(v);
        // The distance is counted from the instruction's address plus pc_base. With a pc_base of
        // 2, a branch at 0x100 to 0x120 gives 0x1E, and n is 15 words. The limits are in words,
        // but raw stays in address units for the scaling below.
        raw = v - (static_cast<std::int64_t>(address) + l.pc_base);
        const std::int64_t n = raw / 2;
        if (n < l.low || n > l.high)
            return "branch target out of range: " + std::to_string(n) + " words (allowed " +
                   std::to_string(l.low) + " to " + std::to_string(l.high) + ")";
        break;
    }
    }
    // Reached by all value kinds; a scale_log2 of 0 divides by 1 and changes nothing. Division,
    // unlike a shift, rounds negative values toward zero.
    raw /= std::int64_t{1} << l.scale_log2;
    // A word bit instruction's file register and bit number share bit 0: an odd address
    // already names the byte above, so the bit number must stay below 8, and the other way
    // round.
    const auto bits = static_cast<std::uint32_t>(raw);
    // Whichever of the two fields is filled second finds the first one's effect in bit 0, so both
    // orders need a check. Bit 11 at an even address and bit 3 at the next odd one name the same
    // bit, while bit 11 at an odd address has no encoding.
    if (kind == Field_kind::f13_bit && (bits & 1) != 0 && (words[0] & 1) != 0)
        return "odd file register address for a word operation: " + std::to_string(v) +
               " (bit numbers 0 to 7 only)";
    if (kind == Field_kind::bit4_f && (bits & 8) != 0 && (words[0] & 1) != 0)
        return "bit number out of range: " + std::to_string(v) +
               " (allowed 0 to 7 at an odd file register address)";
    put_field_bits(l, bits, 0, words);
    return {};
}

} // namespace isa
