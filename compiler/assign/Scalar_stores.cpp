/*
 * Emits the code that stores one scalar value, plain or with a "-" or "~" in front, into a
 * destination of a given type. There is one table per destination type, and each table pairs a
 * source type and prefix with an action. An assign_to_ function packs its arguments into a Store
 * and hands it with its table to run_store, which runs the first matching row or reports an error.
 * The actions mostly call one generator; others chain several, working in the destination or
 * through W0. Array elements must already be addressed before the call, since their loads are
 * given no source name.
 */
#include "compiler/assign/Scalar_stores.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"

#include <span>

namespace {

// Scratch register for stores that need an intermediate value: complements and labels on their way
// to a real, float elements and negated floats on their way to a double, and the source address of
// a string copy. Whatever W0 held before such a store is lost, so a caller must not keep a live
// value there.
const std::string w0 = "WREG0";
// A complemented integer is complemented in W0 at its own width and converted to a real from
// there as an unsigned value of that width.
constexpr bool w0_signed = false;

// What every operation of a store gets.
struct Store {
    // Holds '-', '~' or '\0' and nothing else, because store_of passes it through known_prefix.
    // run_store relies on this when it compares it with the rows' prefixes.
    char prefix;
    // A reference to the caller's string, as source is too, so a Store must not outlive the call
    // it was built for. Each assign_to_ function builds it as a temporary that lasts until
    // run_store returns.
    const std::string& dest;
    // Read by the bit table only; the other tables leave it unused or pass a plain 0 to the
    // element loads.
    std::uint8_t dest_bit;
    // Nonzero means signed. Actions whose callee wants a bool compare it with 0 first; the others
    // hand the value on as it is.
    std::uint8_t dest_signed;
    // What this text means depends on the source type: the literal's digits for a constant, a name
    // for a variable or label, and the immediate operand for a string. The array rows never read
    // it, but it is still the text shown when most tables refuse a store.
    const std::string& source;
    // The bit's number when the source is a bit variable, taken from the low byte of source_aux.
    // Rows for other source types do not read it.
    std::uint8_t source_bit;
    // The source value's own sign: a view of a variable (W.SWORD) gives its own, which the
    // variable's declaration does not hold.
    bool source_signed;
};

using Store_action = void (*)(const Store& s);

// One cell of a store's table: the source type and the prefix ('\0' for none) it serves.
struct Store_row {
    // Together with the prefix this is the key of the row. An array type here stands for one
    // element of such an array, not for the array as a whole.
    Type_code source;
    char prefix;
    // A plain function pointer, so the lambdas in the tables cannot capture anything. Everything
    // an action needs must come in through the Store or be a name of this namespace, such as w0.
    Store_action action;
};

using S = const Store&;

// A widening move's signs: the source value's and the destination's.
Move_signs signs_of(S s) {
    // The source sign comes first and the destination sign second. Only the plain moves from a
    // byte to a word or dword and from a word to a dword take the pair; with a prefix,
    // widen_prefixed passes both signs instead.
    return {s.source_signed, s.dest_signed != 0};
}

// A "-" or "~" of the source widened into the destination by the source value's sign.
void widen_prefixed(char prefix, Prefix_kind from, Prefix_kind to, S s) {
    // The lookup result is dereferenced straight away, so a row may call this only with a prefix
    // and a pair of kinds that the generators serve. The source sign decides how the upper part is
    // filled: a byte 0xFF is -1 when signed and 255 when unsigned, so its negation in a word is 1
    // or 0xFF01.
    run_prefix_generator(*find_prefix_generator(prefix, from, to),
                         {s.source, 0, s.dest, 0, s.source_signed, s.dest_signed != 0});
}

// The first row for the source type and prefix; a type with no row at all is refused with the
// given text.
void run_store(std::span<const Store_row> rows, const Store& s, Type_code source_type,
               const std::string& refused_text) {
    // A linear search in table order. A second row with the same type and prefix would never run,
    // so a changed behaviour has to replace the existing row, not follow it.
    for (const Store_row& row : rows) {
        if (row.source == source_type && row.prefix == s.prefix) {
            // Exactly one action runs for each store. A refusing action counts as a match as well,
            // so its own message is reported and the general one below is not.
            row.action(s);
            return;
        }
    }
    // Reached when no row matches both type and prefix, so a type that has rows for other prefixes
    // ends here too. For example, a "-" on a byte variable stored to a qword has no row, although
    // the plain byte store has one.
    report_error_text_pass3(error_code::unsupported_type, refused_text);
}

// Takes a Store it does not use so that it fits Store_action and can stand directly in a row. It
// is also called from inside a lambda, after a float element has been loaded.
void refuse_float(S) {
    report_error_text_pass3(error_code::unsupported_type, "Float");
}
// Differs from refuse_float only in the type named in the message. The row chooses which of the
// two is reported, not the source type.
void refuse_double(S) {
    report_error_text_pass3(error_code::unsupported_type, "Double");
}
// Serves the "~" of a real constant, which has an error code of its own and needs no text. Every
// table except the qword one has a row for it; there the same store falls through to the general
// refusal in run_store.
void refuse_float_complement(S) {
    report_error_pass3(error_code::float_complement);
}

// An integer constant above the destination's largest value is stored truncated, with a
// warning.
void warn_on_overflow(const std::string& constant, std::uint32_t largest, const char* warning) {
    // The largest value itself passes without a warning: with a limit of 0xFF, 255 is silent and
    // 256 warns. This only reports, and the caller goes on to load the constant, so 300 warns and
    // keeps its low byte, 44. Constants with a "-" or "~" do not come through here.
    if (parse_integer_literal(constant) > largest)
        report_warning_pass3(warning_code::text, warning);
}

// The 32-bit complement of an integer constant, as unsigned decimal text.
std::string complemented_constant(const std::string& constant) {
    // The mask keeps the low 32 bits, so the text has no minus sign: "5" gives "4294967290" and
    // "0" gives "4294967295". The float and double rows load this text as a real, and without the
    // mask a wider or signed value could read as -6 instead.
    return std::to_string(~constant_text_value(constant, true) & 0xFFFFFFFF);
}

// The string at the source copied into the RAM block whose address the destination holds.
// The block's size is not known here, so the copy's limit in W11 is the top of the data space.
void copy_string(S s) {
    // The destination is read here as a word holding an address, and is not itself the target of
    // the copy. It goes first so that a destination that is W0 itself is read before the next line
    // overwrites W0.
    move_word_to_word(s.dest, "WREG12");
    // An immediate load, so W0 gets the address that the source's name stands for and not the
    // contents found there.
    load_immediate_to_word(s.source, w0);
    // 65535 is 0xFFFF, the highest address a 16-bit register can hold, so the limit never stops a
    // copy early. A source without an end marker would not be held to the size of the destination
    // block.
    emit_instruction("Mov.w #65535,W11");
    // Has to come last, since W12, W0 and W11 must be set before the routine is called. No prefix
    // is looked at on the way, which is why the "-" and "~" string rows name this same function.
    emit_call_load_sblock();
}

// clang-format off
const Store_row byte_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_byte, s.dest, 0); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_byte, s.dest, 0);
                                     // The element is already in the destination, so the negation
                                     // runs in place and both signs are the destination's; the
                                     // source's own sign no longer applies once the load has
                                     // converted the value. The other prefixed element rows for
                                     // integer destinations follow the same pattern.
                                     negate_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_byte, s.dest, 0);
                                     complement_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_byte, s.dest, 0); }},
    {type_word_array, '-', [](S s) { element_load_word(type_byte, s.dest, 0);
                                     // Negating after the value has been cut to a byte gives the
                                     // same low byte as negating the whole word. For 0x0103 the
                                     // low byte 0x03 becomes 0xFD, and the full negation 0xFEFD
                                     // ends in 0xFD too. The same holds for dword elements.
                                     negate_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '~', [](S s) { element_load_word(type_byte, s.dest, 0);
                                     // A complement works bit by bit, so the order of narrowing
                                     // and complementing does not matter either: 0x0103 gives 0xFC
                                     // from its low byte, and 0xFEFC ends in 0xFC.
                                     complement_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_byte, s.dest, 0); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_byte, s.dest, 0);
                                      negate_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_byte, s.dest, 0);
                                      complement_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_byte, s.dest, 0); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_byte, s.dest, 0);
                                      // The load has already converted the real to a byte, so this
                                      // is an integer negation and no real arithmetic is needed.
                                      negate_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_byte, s.dest, 0);
                                      // Allowed for an element, while a float variable with "~" is
                                      // refused: here the load has turned the value into an
                                      // integer first, so there are whole bits to flip.
                                      complement_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_int_constant, '\0', [](S s) {
         // The check comes before the load only to report; the load runs whatever the outcome, and
         // it receives the constant's full text.
         warn_on_overflow(s.source, 0xFF, "Value will overflow a Byte size variable");
         load_byte_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { negate_const_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_int_constant, '~', [](S s) { complement_const_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float_constant, '\0', [](S s) { load_real_constant_to_byte(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_real_constant_to_byte("-" + s.source, s.dest); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { move_byte_to_byte(s.source, s.dest); }},
    {type_byte, '-', [](S s) { negate_byte_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_byte, '~', [](S s) { complement_byte_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_word, '\0', [](S s) { move_word_to_byte(s.source, s.dest); }},
    {type_word, '-', [](S s) { negate_word_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_word, '~', [](S s) { complement_word_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_dword, '\0', [](S s) { move_dword_to_byte(s.source, s.dest); }},
    {type_dword, '-', [](S s) { negate_dword_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_dword, '~', [](S s) { complement_dword_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '\0', [](S s) { convert_float_to_byte_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_float, '-', [](S s) { negate_float_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { convert_double_to_byte_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_double, '-', [](S s) { negate_double_to_byte(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_float},
    {type_bit, '\0', [](S s) { move_bit_to_byte(s.source, s.source_bit, s.dest); }},
    {type_bit, '-', [](S s) { negate_bit_to_byte(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_byte(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_label, '\0', [](S s) { move_label_to_byte(s.source, s.dest); }},
    {type_label, '-', [](S s) { move_label_to_byte(s.source, s.dest);
                                // The label's value is first cut to a byte in the destination and
                                // then negated there, because no generator is used that negates a
                                // label directly. The "~" row and the word, dword and bit tables
                                // do the same at their own widths.
                                negate_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_byte(s.source, s.dest);
                                complement_byte_to_byte(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
};

// The same layout as the byte table, with two differences. Byte variables now have to be widened,
// so their moves need both signs, and strings are accepted, with the word taken as the address to
// copy to.
const Store_row word_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_word, s.dest, 0); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_word, s.dest, 0);
                                     // The load widens the byte to a word before the negation, so
                                     // the result has the word's range: an unsigned 200 becomes
                                     // 0xFF38, which is -200. Negating at byte width first would
                                     // give 56.
                                     negate_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_word, s.dest, 0);
                                     // The complement covers the whole word and not just the
                                     // element's eight bits. An element of 5 is loaded as 0x0005
                                     // and becomes 0xFFFA; a complement made at byte width would
                                     // give 0x00FA.
                                     complement_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_word, s.dest, 0); }},
    {type_word_array, '-', [](S s) { element_load_word(type_word, s.dest, 0);
                                     negate_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '~', [](S s) { element_load_word(type_word, s.dest, 0);
                                     complement_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_word, s.dest, 0); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_word, s.dest, 0);
                                      // The dword element has been narrowed to a word by the load,
                                      // which does not change the low word of the negation.
                                      negate_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_word, s.dest, 0);
                                      complement_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_word, s.dest, 0); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_word, s.dest, 0);
                                      negate_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_word, s.dest, 0);
                                      complement_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_int_constant, '\0', [](S s) {
         // 65535 is stored silently and 65536 warns. The dword and qword tables load their integer
         // constants without any such check.
         warn_on_overflow(s.source, 0xFFFF, "Value will overflow a Word size variable");
         load_word_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { negate_const_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_int_constant, '~', [](S s) { complement_const_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float_constant, '\0', [](S s) { load_real_constant_to_word(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_real_constant_to_word("-" + s.source, s.dest); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { move_byte_to_word(s.source, s.dest, signs_of(s)); }},
    {type_byte, '-', [](S s) { widen_prefixed('-', Prefix_kind::byte, Prefix_kind::word, s); }},
    {type_byte, '~', [](S s) { widen_prefixed('~', Prefix_kind::byte, Prefix_kind::word, s); }},
    {type_word, '\0', [](S s) { move_word_to_word(s.source, s.dest); }},
    {type_word, '-', [](S s) { negate_word_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_word, '~', [](S s) { complement_word_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_dword, '\0', [](S s) { move_dword_to_word(s.source, s.dest); }},
    {type_dword, '-', [](S s) { negate_dword_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_dword, '~', [](S s) { complement_dword_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '\0', [](S s) { convert_float_to_word_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_float, '-', [](S s) { negate_float_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { convert_double_to_word_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_double, '-', [](S s) { negate_double_to_word(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_double},
    {type_bit, '\0', [](S s) { move_bit_to_word(s.source, s.source_bit, s.dest); }},
    {type_bit, '-', [](S s) { negate_bit_to_word(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_word(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_label, '\0', [](S s) { move_label_to_word(s.source, s.dest); }},
    {type_label, '-', [](S s) { move_label_to_word(s.source, s.dest);
                                // Runs on the word that the label move has just written, so the
                                // two calls cannot change places.
                                negate_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_word(s.source, s.dest);
                                complement_word_to_word(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_string, '\0', copy_string},
    {type_string, '-', copy_string},
    {type_string, '~', copy_string},
};

// Both byte and word sources are widened here, by the source's own sign. Strings are accepted as
// in the word table, and copy_string still reads the destination with a word move, so only a word
// of the dword serves as the address.
const Store_row dword_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_dword, s.dest, 0); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_dword, s.dest, 0);
                                     // Works on all 32 bits after the load has widened the
                                     // element. The destination's sign stands for both operands,
                                     // as the value now belongs to the destination.
                                     negate_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_dword, s.dest, 0);
                                     // The upper 24 bits are flipped along with the element's own:
                                     // 5 is loaded as 0x00000005 and ends as 0xFFFFFFFA.
                                     complement_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_dword, s.dest, 0); }},
    {type_word_array, '-', [](S s) { element_load_word(type_dword, s.dest, 0);
                                     negate_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '~', [](S s) { element_load_word(type_dword, s.dest, 0);
                                     // The same holds for a word element, whose upper half is
                                     // complemented too: 0x0005 ends as 0xFFFFFFFA and not as
                                     // 0x0000FFFA.
                                     complement_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_dword, s.dest, 0); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_dword, s.dest, 0);
                                      negate_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_dword, s.dest, 0);
                                      complement_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_dword, s.dest, 0); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_dword, s.dest, 0);
                                      negate_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_dword, s.dest, 0);
                                      // The element is converted to a dword before this step, so
                                      // the complement acts on an integer and never on the bits of
                                      // a real.
                                      complement_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_int_constant, '\0', [](S s) { load_dword_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { negate_const_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_int_constant, '~', [](S s) { complement_const_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float_constant, '\0', [](S s) { load_real_constant_to_dword(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_real_constant_to_dword("-" + s.source, s.dest); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { move_byte_to_dword(s.source, s.dest, signs_of(s)); }},
    {type_byte, '-', [](S s) { widen_prefixed('-', Prefix_kind::byte, Prefix_kind::dword, s); }},
    {type_byte, '~', [](S s) { widen_prefixed('~', Prefix_kind::byte, Prefix_kind::dword, s); }},
    {type_word, '\0', [](S s) { move_word_to_dword(s.source, s.dest, signs_of(s)); }},
    {type_word, '-', [](S s) { widen_prefixed('-', Prefix_kind::word, Prefix_kind::dword, s); }},
    {type_word, '~', [](S s) { widen_prefixed('~', Prefix_kind::word, Prefix_kind::dword, s); }},
    {type_dword, '\0', [](S s) { move_dword_to_dword(s.source, s.dest); }},
    {type_dword, '-', [](S s) { negate_dword_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_dword, '~', [](S s) { complement_dword_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '\0', [](S s) { convert_float_to_dword_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_float, '-', [](S s) { negate_float_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { convert_double_to_dword_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_double, '-', [](S s) { negate_double_to_dword(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_float},
    {type_bit, '\0', [](S s) { move_bit_to_dword(s.source, s.source_bit, s.dest); }},
    {type_bit, '-', [](S s) { negate_bit_to_dword(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_dword(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_label, '\0', [](S s) { move_label_to_dword(s.source, s.dest); }},
    {type_label, '-', [](S s) { move_label_to_dword(s.source, s.dest);
                                negate_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_dword(s.source, s.dest);
                                // Flips the label's value as a full dword in the destination. The
                                // float and double tables cannot work there in this way and take
                                // the label through W0.
                                complement_dword_to_dword(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_string, '\0', copy_string},
    {type_string, '-', copy_string},
    {type_string, '~', copy_string},
};

// Only the plain stores and a negated constant exist for 64 bits; every other cell is refused
// rather than left storing nothing.
const Store_row qword_rows[] = {
    {type_int_constant, '\0', [](S s) { load_qword_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { load_qword_constant("-" + s.source, s.dest); }},
    {type_float_constant, '\0', [](S s) { load_qword_constant(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_qword_constant("-" + s.source, s.dest); }},
    {type_byte, '\0', [](S s) { move_byte_to_qword(s.source, s.dest, s.source_signed); }},
    {type_word, '\0', [](S s) { move_word_to_qword(s.source, s.dest, s.source_signed); }},
    {type_dword, '\0', [](S s) { move_dword_to_qword(s.source, s.dest, s.source_signed); }},
    {type_qword, '\0', [](S s) { move_qword_to_qword(s.source, s.dest); }},
    {type_float, '\0', [](S s) { convert_float_to_qword_by_sign(s.source, s.dest, s.dest_signed != 0); }},
    {type_float, '~', refuse_float},
    {type_double, '~', refuse_float},
    {type_bit, '\0', [](S s) { move_bit_to_qword(s.source, s.source_bit, s.dest); }},
    {type_label, '\0', [](S s) { move_label_to_qword(s.source, s.dest); }},
};

// "-x" is signed: a negated integer is converted by its own sign and the real negated, as in
// a real expression. A complemented one is complemented into W0 in its own type and converted
// from there. An element goes straight into the destination: its load converts it by the
// array's sign, which W0 would not keep.
const Store_row float_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_float, s.dest, 0); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_float, s.dest, 0);
                                     // The element is a real by now, so the sign change cannot
                                     // wrap: a byte element of 200 becomes 200.0 and then -200.0.
                                     // Negated as a byte it would have come out as 56.
                                     negate_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_byte, w0, 0);
                                     // Done at the element's own width before any conversion, so
                                     // that only eight bits are flipped: 5 becomes 0xFA.
                                     complement_byte_to_byte(w0, w0, w0_signed, w0_signed);
                                     // Reads W0 as unsigned, so 0xFA gives 250.0 and not -6.0. The
                                     // conversion must follow the complement, because a real has
                                     // no integer bits left to flip.
                                     convert_byte_to_float(w0, s.dest, w0_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_float, s.dest, 0); }},
    {type_word_array, '-', [](S s) { element_load_word(type_float, s.dest, 0);
                                     negate_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '~', [](S s) { element_load_word(type_word, w0, 0);
                                     // The type passed to the load, to the complement and to the
                                     // conversion must be the same width. Here it is a word, so 5
                                     // becomes 0xFFFA and is converted as 65530.
                                     complement_word_to_word(w0, w0, w0_signed, w0_signed);
                                     convert_word_to_float(w0, s.dest, w0_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_float, s.dest, 0); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_float, s.dest, 0);
                                     negate_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_dword, w0, 0);
                                      // A dword is wider than the 16-bit W0, so the register after
                                      // it is taken as well. An element of 5 becomes 0xFFFFFFFA
                                      // and is converted as 4294967290.
                                      complement_dword_to_dword(w0, w0, w0_signed, w0_signed);
                                      convert_dword_to_float(w0, s.dest, w0_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_float, s.dest, 0); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_float, s.dest, 0);
                                      // The load has already put the real in the destination, so
                                      // the negation needs neither W0 nor a conversion.
                                      negate_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_float, s.dest, 0);
                                      // The load is emitted before the error is reported. No
                                      // complement is generated, and the refusal is the only
                                      // diagnostic this row raises itself.
                                      refuse_float(s); }},
    {type_int_constant, '\0', [](S s) { load_float_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { load_float_constant("-" + s.source, s.dest); }},
    {type_int_constant, '~', [](S s) { load_float_constant(complemented_constant(s.source), s.dest); }},
    {type_float_constant, '\0', [](S s) { load_float_constant(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_float_constant("-" + s.source, s.dest); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { convert_byte_to_float(s.source, s.dest, s.source_signed); }},
    {type_byte, '-', [](S s) { widen_prefixed('-', Prefix_kind::byte, Prefix_kind::float32, s); }},
    {type_byte, '~', [](S s) { complement_byte_to_byte(s.source, w0, s.source_signed, w0_signed);
                               // The source's sign matters only to the complement; the conversion
                               // then takes the byte in W0 as unsigned. A signed byte holding -1
                               // is 0xFF, so its complement is 0 and the real is 0.0, while a byte
                               // of 5 gives 250.0.
                               convert_byte_to_float(w0, s.dest, w0_signed); }},
    {type_word, '\0', [](S s) { convert_word_to_float(s.source, s.dest, s.source_signed); }},
    {type_word, '-', [](S s) { widen_prefixed('-', Prefix_kind::word, Prefix_kind::float32, s); }},
    {type_word, '~', [](S s) { complement_word_to_word(s.source, w0, s.source_signed, w0_signed);
                               // As with a byte, but sixteen bits are flipped: 0 becomes 0xFFFF
                               // and is stored as 65535.0.
                               convert_word_to_float(w0, s.dest, w0_signed); }},
    {type_dword, '\0', [](S s) { convert_dword_to_float(s.source, s.dest, s.source_signed); }},
    {type_dword, '-', [](S s) { widen_prefixed('-', Prefix_kind::dword, Prefix_kind::float32, s); }},
    {type_dword, '~', [](S s) { complement_dword_to_dword(s.source, w0, s.source_signed, w0_signed);
                                convert_dword_to_float(w0, s.dest, w0_signed); }},
    {type_float, '\0', [](S s) { move_float_to_float(s.source, s.dest); }},
    {type_float, '-', [](S s) { negate_float_to_float(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { convert_double_to_float(s.source, s.dest); }},
    {type_double, '-', [](S s) { negate_double_to_float(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_float},
    {type_bit, '\0', [](S s) { convert_bit_to_float(s.source, s.source_bit, s.dest); }},
    {type_bit, '-', [](S s) { negate_bit_to_float(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_byte(s.source, s.source_bit, w0, s.source_signed, w0_signed);
                              // The complemented bit is built as a byte in W0, and that whole byte
                              // is converted as unsigned, so the result cannot be negative.
                              convert_byte_to_float(w0, s.dest, w0_signed); }},
    {type_label, '\0', [](S s) { move_label_to_dword(s.source, w0);
                                 // The label is moved as a full dword and converted as unsigned,
                                 // so a value with its top bit set stays positive: 0x80000000
                                 // gives 2147483648.0.
                                 convert_dword_to_float(w0, s.dest, w0_signed); }},
    {type_label, '-', [](S s) { move_label_to_dword(s.source, w0);
                                convert_dword_to_float(w0, s.dest, w0_signed);
                                // Comes after the conversion, so the minus applies to the real and
                                // no value can wrap, as it might if the dword in W0 were negated.
                                negate_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_dword(s.source, w0);
                                convert_dword_to_float(w0, s.dest, w0_signed);
                                complement_float_to_float(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
};

// Follows the float table cell by cell: integers are complemented in W0 at their own width and
// negated as reals. What differs is a float source, which needs a step of its own to become a
// double, so float elements are loaded into W0 first and not straight into the destination.
const Store_row double_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_double, s.dest, 0); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_double, s.dest, 0);
                                     // The integer element is already a double here, so the minus
                                     // is applied to the finished value in place, as in the float
                                     // table.
                                     negate_double_to_double(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_byte, w0, 0);
                                     complement_byte_to_byte(w0, w0, w0_signed, w0_signed);
                                     // Unsigned again, so the complement of 5 arrives as 250.0.
                                     // The destination is written only by this last step.
                                     convert_byte_to_double(w0, s.dest, w0_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_double, s.dest, 0); }},
    {type_word_array, '-', [](S s) { element_load_word(type_double, s.dest, 0);
                                     negate_double_to_double(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_word_array, '~', [](S s) { element_load_word(type_word, w0, 0);
                                     complement_word_to_word(w0, w0, w0_signed, w0_signed);
                                     convert_word_to_double(w0, s.dest, w0_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_double, s.dest, 0); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_double, s.dest, 0);
                                     negate_double_to_double(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_dword, w0, 0);
                                      complement_dword_to_dword(w0, w0, w0_signed, w0_signed);
                                      // A double has enough precision for any 32-bit integer, so
                                      // the complement of 5 arrives as exactly 4294967290.
                                      convert_dword_to_double(w0, s.dest, w0_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_float, w0, 0);
                                       // The load was asked for a float, so W0 holds a float and
                                       // must be widened before it can be stored as a double.
                                       convert_float_to_double(w0, s.dest); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_float, w0, 0);
                                      // Negated while still a float in W0. Changing the sign loses
                                      // no precision, so the order of negating and widening does
                                      // not affect the value.
                                      negate_float_to_float(w0, w0, w0_signed, w0_signed);
                                      convert_float_to_double(w0, s.dest); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_float, w0, 0);
                                      // As in the float table, the load has been emitted by the
                                      // time the error is reported. Here it wrote to W0, so the
                                      // destination is not touched.
                                      refuse_double(s); }},
    {type_int_constant, '\0', [](S s) { load_double_constant(s.source, s.dest); }},
    {type_int_constant, '-', [](S s) { load_double_constant("-" + s.source, s.dest); }},
    {type_int_constant, '~', [](S s) { load_double_constant(complemented_constant(s.source), s.dest); }},
    {type_float_constant, '\0', [](S s) { load_double_constant(s.source, s.dest); }},
    {type_float_constant, '-', [](S s) { load_double_constant("-" + s.source, s.dest); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { convert_byte_to_double(s.source, s.dest, s.source_signed); }},
    {type_byte, '-', [](S s) { widen_prefixed('-', Prefix_kind::byte, Prefix_kind::float64, s); }},
    {type_byte, '~', [](S s) { complement_byte_to_byte(s.source, w0, s.source_signed, w0_signed);
                               convert_byte_to_double(w0, s.dest, w0_signed); }},
    {type_word, '\0', [](S s) { convert_word_to_double(s.source, s.dest, s.source_signed); }},
    {type_word, '-', [](S s) { widen_prefixed('-', Prefix_kind::word, Prefix_kind::float64, s); }},
    {type_word, '~', [](S s) { complement_word_to_word(s.source, w0, s.source_signed, w0_signed);
                               convert_word_to_double(w0, s.dest, w0_signed); }},
    {type_dword, '\0', [](S s) { convert_dword_to_double(s.source, s.dest, s.source_signed); }},
    {type_dword, '-', [](S s) { widen_prefixed('-', Prefix_kind::dword, Prefix_kind::float64, s); }},
    {type_dword, '~', [](S s) { complement_dword_to_dword(s.source, w0, s.source_signed, w0_signed);
                                convert_dword_to_double(w0, s.dest, w0_signed); }},
    {type_float, '\0', [](S s) { convert_float_to_double(s.source, s.dest); }},
    {type_float, '-', [](S s) { negate_float_to_float(s.source, w0, s.source_signed, w0_signed);
                                // The negated float goes to W0 and not back into the source, so
                                // the source variable keeps its value. Only the widened result
                                // reaches the destination.
                                convert_float_to_double(w0, s.dest); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { move_double_to_double(s.source, s.dest); }},
    {type_double, '-', [](S s) { negate_double_to_double(s.source, s.dest, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_double},
    {type_bit, '\0', [](S s) { convert_bit_to_double(s.source, s.source_bit, s.dest); }},
    {type_bit, '-', [](S s) { negate_bit_to_double(s.source, s.source_bit, s.dest, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_byte(s.source, s.source_bit, w0, s.source_signed, w0_signed);
                              // Takes the byte left in W0 as unsigned, like every other conversion
                              // out of W0 in these tables.
                              convert_byte_to_double(w0, s.dest, w0_signed); }},
    {type_label, '\0', [](S s) { move_label_to_dword(s.source, w0);
                                 convert_dword_to_double(w0, s.dest, w0_signed); }},
    {type_label, '-', [](S s) { move_label_to_dword(s.source, w0);
                                convert_dword_to_double(w0, s.dest, w0_signed);
                                // The minus is applied to the double in the destination, after the
                                // unsigned conversion, so a large label value becomes a large
                                // negative real without wrapping.
                                negate_double_to_double(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_dword(s.source, w0);
                                convert_dword_to_double(w0, s.dest, w0_signed);
                                complement_double_to_double(s.dest, s.dest, s.dest_signed, s.dest_signed); }},
};

// A bit takes bit 0 of the value: a "-" leaves it as it is, a "~" flips it after the load.
const Store_row bit_rows[] = {
    {type_byte_array, '\0', [](S s) { element_load_byte(type_bit, s.dest, s.dest_bit); }},
    {type_byte_array, '-', [](S s) { element_load_byte(type_bit, s.dest, s.dest_bit); }},
    {type_byte_array, '~', [](S s) { element_load_byte(type_bit, s.dest, s.dest_bit);
                                     // Source and target are the same bit, so it is flipped in
                                     // place and its neighbours are not named. Flipping after the
                                     // load is enough, because bit 0 of a complement is the
                                     // complement of bit 0. A "-" needs no such step: 3 and -3
                                     // (0xFD) both have bit 0 set.
                                     complement_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
    {type_word_array, '\0', [](S s) { element_load_word(type_bit, s.dest, s.dest_bit); }},
    {type_word_array, '-', [](S s) { element_load_word(type_bit, s.dest, s.dest_bit); }},
    {type_word_array, '~', [](S s) { element_load_word(type_bit, s.dest, s.dest_bit);
                                     complement_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
    {type_dword_array, '\0', [](S s) { element_load_dword(type_bit, s.dest, s.dest_bit); }},
    {type_dword_array, '-', [](S s) { element_load_dword(type_bit, s.dest, s.dest_bit); }},
    {type_dword_array, '~', [](S s) { element_load_dword(type_bit, s.dest, s.dest_bit);
                                      complement_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
    {type_float_array, '\0', [](S s) { element_load_float(s.dest_signed, type_bit, s.dest, s.dest_bit); }},
    {type_float_array, '-', [](S s) { element_load_float(s.dest_signed, type_bit, s.dest, s.dest_bit); }},
    {type_float_array, '~', [](S s) { element_load_float(s.dest_signed, type_bit, s.dest, s.dest_bit);
                                      // The float element has been reduced to a single bit by the
                                      // load, so the flip acts on that bit and not on the real's
                                      // own bits.
                                      complement_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
    {type_int_constant, '\0', [](S s) { load_bit_constant(s.source, s.dest, s.dest_bit); }},
    {type_int_constant, '-', [](S s) { negate_const_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_int_constant, '~', [](S s) { complement_const_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_float_constant, '\0', [](S s) { load_real_constant_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_float_constant, '-', [](S s) { load_real_constant_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_float_constant, '~', refuse_float_complement},
    {type_byte, '\0', [](S s) { move_byte_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_byte, '-', [](S s) { negate_byte_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_byte, '~', [](S s) { complement_byte_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_word, '\0', [](S s) { move_word_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_word, '-', [](S s) { negate_word_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_word, '~', [](S s) { complement_word_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_dword, '\0', [](S s) { move_dword_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_dword, '-', [](S s) { negate_dword_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_dword, '~', [](S s) { complement_dword_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_float, '\0', [](S s) { convert_float_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_float, '-', [](S s) { negate_float_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_float, '~', refuse_float},
    {type_double, '\0', [](S s) { convert_double_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_double, '-', [](S s) { negate_double_to_bit(s.source, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_double, '~', refuse_float},
    {type_bit, '\0', [](S s) { move_bit_to_bit(s.source, s.source_bit, s.dest, s.dest_bit); }},
    {type_bit, '-', [](S s) { negate_bit_to_bit(s.source, s.source_bit, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_bit, '~', [](S s) { complement_bit_to_bit(s.source, s.source_bit, s.dest, s.dest_bit, s.source_signed, s.dest_signed); }},
    {type_label, '\0', [](S s) { move_label_to_bit(s.source, s.dest, s.dest_bit); }},
    {type_label, '-', [](S s) { move_label_to_bit(s.source, s.dest, s.dest_bit);
                                // Works on the one bit the label move has just written, with the
                                // same name and bit number given for source and target.
                                negate_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
    {type_label, '~', [](S s) { move_label_to_bit(s.source, s.dest, s.dest_bit);
                                complement_bit_to_bit(s.dest, s.dest_bit, s.dest, s.dest_bit, s.dest_signed, s.dest_signed); }},
};
// clang-format on

char known_prefix(char prefix) {
    // Any other character, such as '+', is treated as no prefix and selects the plain row. Without
    // this it would match no row and the store would be refused.
    return prefix == '-' || prefix == '~' ? prefix : '\0';
}

// Gathers the arguments shared by all the assign_to_ functions into one Store. The source type is
// left out, as only run_store needs it to choose the row.
Store store_of(char prefix, const std::string& dest, std::uint8_t dest_bit,
               std::uint8_t dest_signed, const std::string& source, bool source_signed,
               std::int32_t source_aux) {
    // The values are matched to the members by position, so this order has to follow the
    // declaration of Store. Only the low byte of source_aux is kept as the bit number: 0x0103
    // gives 3, and -1 gives 255.
    return {known_prefix(prefix), dest,   dest_bit,
            dest_signed,          source, static_cast<std::uint8_t>(source_aux & 0xFF),
            source_signed};
}

} // namespace

// Every source type served here has a row for each prefix. Strings and qwords have no rows in this
// table and are refused with the source's text.
void assign_to_byte(char prefix, const std::string& dest, std::uint8_t dest_bit,
                    std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                    bool source_signed, std::int32_t source_aux) {
    run_store(byte_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// A string source is not stored in the word: the word is read as an address and the text is copied
// there. A qword source has no row and is refused.
void assign_to_word(char prefix, const std::string& dest, std::uint8_t dest_bit,
                    std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                    bool source_signed, std::int32_t source_aux) {
    run_store(word_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// Takes the same source types as the word store, strings included. A destination meant to receive
// a string must already hold the block's address when the emitted code runs.
void assign_to_dword(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux) {
    run_store(dword_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// The narrowest choice of the seven. Array elements, strings, plain doubles and a "-" on any
// variable find no row and are refused with the source's text, while a "~" on a float or double
// variable gets the message of its own row.
void assign_to_qword(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux) {
    run_store(qword_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// The "~" rows for integers and bits and all the label rows overwrite W0, so the caller must have
// saved anything it needs from there. Strings and qwords have no row.
void assign_to_float(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux) {
    run_store(float_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// Overwrites W0 in more cases than the float store does: also for every array element of type
// float and for a negated float variable.
void assign_to_double(char prefix, const std::string& dest, std::uint8_t dest_bit,
                      std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                      bool source_signed, std::int32_t source_aux) {
    run_store(double_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, source);
}

// The one store for which dest_bit matters, since dest names only the place that holds the bit.
// The table never uses W0 by name, and most actions write the bit directly through their
// generator.
void assign_to_bit(char prefix, const std::string& dest, std::uint8_t dest_bit,
                   std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                   bool source_signed, std::int32_t source_aux) {
    // A source type the table does not serve is refused by the destination's name.
    run_store(bit_rows,
              store_of(prefix, dest, dest_bit, dest_signed, source, source_signed, source_aux),
              source_type, dest);
}
