/*
 * Emits the assembly for comparing a double with another operand, either as a conditional jump or
 * as a value. Each row of a table names its operator, operand kinds and form, and one runner turns
 * it into code. A row either loads both operands as doubles into W0..W3 and W4..W7 and calls a
 * library routine, or hands exchanged operands to another member, or wraps a jump member and adds
 * a tail. The hard part is the load order, since conversions work in W0..W3 and operands may
 * already lie in the registers being filled.
 */
#include "compiler/compare/Double_compares.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using O = Compare_operator;
using K = Double_kind;
using F = Double_form;

// The unsigned members. EQ and NE with a non-double left forward to the exchanged pair; every
// other jump member has code of its own; each value member runs its jump member.
const Double_compare_row unsigned_rows[] = {
    // double, double
    {"cmpeq_double_double", false, O::eq, K::dbl, K::dbl, F::own},
    {"cmpne_double_double", false, O::ne, K::dbl, K::dbl, F::own},
    {"cmpge_double_double", false, O::ge, K::dbl, K::dbl, F::own},
    {"cmple_double_double", false, O::le, K::dbl, K::dbl, F::own},
    {"cmpgt_double_double", false, O::gt, K::dbl, K::dbl, F::own},
    {"cmplt_double_double", false, O::lt, K::dbl, K::dbl, F::own},
    {"bool_cmpeq_double_double", false, O::eq, K::dbl, K::dbl, F::value, "cmpeq_double_double"},
    {"bool_cmpne_double_double", false, O::ne, K::dbl, K::dbl, F::value, "cmpne_double_double"},
    {"bool_cmpge_double_double", false, O::ge, K::dbl, K::dbl, F::value, "cmpge_double_double"},
    {"bool_cmple_double_double", false, O::le, K::dbl, K::dbl, F::value, "cmple_double_double"},
    {"bool_cmpgt_double_double", false, O::gt, K::dbl, K::dbl, F::value, "cmpgt_double_double"},
    {"bool_cmplt_double_double", false, O::lt, K::dbl, K::dbl, F::value, "cmplt_double_double"},
    // double, float
    {"cmpeq_double_float", false, O::eq, K::dbl, K::flt, F::own},
    {"cmpne_double_float", false, O::ne, K::dbl, K::flt, F::own},
    {"cmpge_double_float", false, O::ge, K::dbl, K::flt, F::own},
    {"cmple_double_float", false, O::le, K::dbl, K::flt, F::own},
    {"cmpgt_double_float", false, O::gt, K::dbl, K::flt, F::own},
    {"cmplt_double_float", false, O::lt, K::dbl, K::flt, F::own},
    {"bool_cmpeq_double_float", false, O::eq, K::dbl, K::flt, F::value, "cmpeq_double_float"},
    {"bool_cmpne_double_float", false, O::ne, K::dbl, K::flt, F::value, "cmpne_double_float"},
    {"bool_cmpge_double_float", false, O::ge, K::dbl, K::flt, F::value, "cmpge_double_float"},
    {"bool_cmple_double_float", false, O::le, K::dbl, K::flt, F::value, "cmple_double_float"},
    {"bool_cmpgt_double_float", false, O::gt, K::dbl, K::flt, F::value, "cmpgt_double_float"},
    {"bool_cmplt_double_float", false, O::lt, K::dbl, K::flt, F::value, "cmplt_double_float"},
    // double, dword
    {"cmpeq_double_dword", false, O::eq, K::dbl, K::dword, F::own},
    {"cmpne_double_dword", false, O::ne, K::dbl, K::dword, F::own},
    {"cmpge_double_dword", false, O::ge, K::dbl, K::dword, F::own},
    {"cmple_double_dword", false, O::le, K::dbl, K::dword, F::own},
    {"cmpgt_double_dword", false, O::gt, K::dbl, K::dword, F::own},
    {"cmplt_double_dword", false, O::lt, K::dbl, K::dword, F::own},
    {"bool_cmpeq_double_dword", false, O::eq, K::dbl, K::dword, F::value, "cmpeq_double_dword"},
    {"bool_cmpne_double_dword", false, O::ne, K::dbl, K::dword, F::value, "cmpne_double_dword"},
    {"bool_cmpge_double_dword", false, O::ge, K::dbl, K::dword, F::value, "cmpge_double_dword"},
    {"bool_cmple_double_dword", false, O::le, K::dbl, K::dword, F::value, "cmple_double_dword"},
    {"bool_cmpgt_double_dword", false, O::gt, K::dbl, K::dword, F::value, "cmpgt_double_dword"},
    {"bool_cmplt_double_dword", false, O::lt, K::dbl, K::dword, F::value, "cmplt_double_dword"},
    // double, word
    {"cmpeq_double_word", false, O::eq, K::dbl, K::word, F::own},
    {"cmpne_double_word", false, O::ne, K::dbl, K::word, F::own},
    {"cmpge_double_word", false, O::ge, K::dbl, K::word, F::own},
    {"cmple_double_word", false, O::le, K::dbl, K::word, F::own},
    {"cmpgt_double_word", false, O::gt, K::dbl, K::word, F::own},
    {"cmplt_double_word", false, O::lt, K::dbl, K::word, F::own},
    {"bool_cmpeq_double_word", false, O::eq, K::dbl, K::word, F::value, "cmpeq_double_word"},
    {"bool_cmpne_double_word", false, O::ne, K::dbl, K::word, F::value, "cmpne_double_word"},
    {"bool_cmpge_double_word", false, O::ge, K::dbl, K::word, F::value, "cmpge_double_word"},
    {"bool_cmple_double_word", false, O::le, K::dbl, K::word, F::value, "cmple_double_word"},
    {"bool_cmpgt_double_word", false, O::gt, K::dbl, K::word, F::value, "cmpgt_double_word"},
    {"bool_cmplt_double_word", false, O::lt, K::dbl, K::word, F::value, "cmplt_double_word"},
    // double, bit
    {"cmpeq_double_bit", false, O::eq, K::dbl, K::bit, F::own},
    {"cmpne_double_bit", false, O::ne, K::dbl, K::bit, F::own},
    {"cmpge_double_bit", false, O::ge, K::dbl, K::bit, F::own},
    {"cmple_double_bit", false, O::le, K::dbl, K::bit, F::own},
    {"cmpgt_double_bit", false, O::gt, K::dbl, K::bit, F::own},
    {"cmplt_double_bit", false, O::lt, K::dbl, K::bit, F::own},
    {"bool_cmpeq_double_bit", false, O::eq, K::dbl, K::bit, F::value, "cmpeq_double_bit"},
    {"bool_cmpne_double_bit", false, O::ne, K::dbl, K::bit, F::value, "cmpne_double_bit"},
    {"bool_cmpge_double_bit", false, O::ge, K::dbl, K::bit, F::value, "cmpge_double_bit"},
    {"bool_cmple_double_bit", false, O::le, K::dbl, K::bit, F::value, "cmple_double_bit"},
    {"bool_cmpgt_double_bit", false, O::gt, K::dbl, K::bit, F::value, "cmpgt_double_bit"},
    {"bool_cmplt_double_bit", false, O::lt, K::dbl, K::bit, F::value, "cmplt_double_bit"},
    // double, num
    {"cmpeq_double_num", false, O::eq, K::dbl, K::num, F::own},
    {"cmpne_double_num", false, O::ne, K::dbl, K::num, F::own},
    {"cmpge_double_num", false, O::ge, K::dbl, K::num, F::own},
    {"cmple_double_num", false, O::le, K::dbl, K::num, F::own},
    {"cmpgt_double_num", false, O::gt, K::dbl, K::num, F::own},
    {"cmplt_double_num", false, O::lt, K::dbl, K::num, F::own},
    {"bool_cmpeq_double_num", false, O::eq, K::dbl, K::num, F::value, "cmpeq_double_num"},
    {"bool_cmpne_double_num", false, O::ne, K::dbl, K::num, F::value, "cmpne_double_num"},
    {"bool_cmpge_double_num", false, O::ge, K::dbl, K::num, F::value, "cmpge_double_num"},
    {"bool_cmple_double_num", false, O::le, K::dbl, K::num, F::value, "cmple_double_num"},
    {"bool_cmpgt_double_num", false, O::gt, K::dbl, K::num, F::value, "cmpgt_double_num"},
    {"bool_cmplt_double_num", false, O::lt, K::dbl, K::num, F::value, "cmplt_double_num"},
    // double, byte
    {"cmpeq_double_byte", false, O::eq, K::dbl, K::byte, F::own},
    {"cmpne_double_byte", false, O::ne, K::dbl, K::byte, F::own},
    {"cmpge_double_byte", false, O::ge, K::dbl, K::byte, F::own},
    {"cmple_double_byte", false, O::le, K::dbl, K::byte, F::own},
    {"cmpgt_double_byte", false, O::gt, K::dbl, K::byte, F::own},
    {"cmplt_double_byte", false, O::lt, K::dbl, K::byte, F::own},
    {"bool_cmpeq_double_byte", false, O::eq, K::dbl, K::byte, F::value, "cmpeq_double_byte"},
    {"bool_cmpne_double_byte", false, O::ne, K::dbl, K::byte, F::value, "cmpne_double_byte"},
    {"bool_cmpge_double_byte", false, O::ge, K::dbl, K::byte, F::value, "cmpge_double_byte"},
    {"bool_cmple_double_byte", false, O::le, K::dbl, K::byte, F::value, "cmple_double_byte"},
    {"bool_cmpgt_double_byte", false, O::gt, K::dbl, K::byte, F::value, "cmpgt_double_byte"},
    {"bool_cmplt_double_byte", false, O::lt, K::dbl, K::byte, F::value, "cmplt_double_byte"},
    // float, double
    {"cmpeq_float_double", false, O::eq, K::flt, K::dbl, F::forward, "cmpeq_double_float"},
    {"cmpne_float_double", false, O::ne, K::flt, K::dbl, F::forward, "cmpne_double_float"},
    {"cmpge_float_double", false, O::ge, K::flt, K::dbl, F::own},
    {"cmple_float_double", false, O::le, K::flt, K::dbl, F::own},
    {"cmpgt_float_double", false, O::gt, K::flt, K::dbl, F::own},
    {"cmplt_float_double", false, O::lt, K::flt, K::dbl, F::own},
    {"bool_cmpeq_float_double", false, O::eq, K::flt, K::dbl, F::value, "cmpeq_float_double"},
    {"bool_cmpne_float_double", false, O::ne, K::flt, K::dbl, F::value, "cmpne_float_double"},
    {"bool_cmpge_float_double", false, O::ge, K::flt, K::dbl, F::value, "cmpge_float_double"},
    {"bool_cmple_float_double", false, O::le, K::flt, K::dbl, F::value, "cmple_float_double"},
    {"bool_cmpgt_float_double", false, O::gt, K::flt, K::dbl, F::value, "cmpgt_float_double"},
    {"bool_cmplt_float_double", false, O::lt, K::flt, K::dbl, F::value, "cmplt_float_double"},
    // dword, double
    {"cmpeq_dword_double", false, O::eq, K::dword, K::dbl, F::forward, "cmpeq_double_dword"},
    {"cmpne_dword_double", false, O::ne, K::dword, K::dbl, F::forward, "cmpne_double_dword"},
    {"cmpge_dword_double", false, O::ge, K::dword, K::dbl, F::own},
    {"cmple_dword_double", false, O::le, K::dword, K::dbl, F::own},
    {"cmpgt_dword_double", false, O::gt, K::dword, K::dbl, F::own},
    {"cmplt_dword_double", false, O::lt, K::dword, K::dbl, F::own},
    {"bool_cmpeq_dword_double", false, O::eq, K::dword, K::dbl, F::value, "cmpeq_dword_double"},
    {"bool_cmpne_dword_double", false, O::ne, K::dword, K::dbl, F::value, "cmpne_dword_double"},
    {"bool_cmpge_dword_double", false, O::ge, K::dword, K::dbl, F::value, "cmpge_dword_double"},
    {"bool_cmple_dword_double", false, O::le, K::dword, K::dbl, F::value, "cmple_dword_double"},
    {"bool_cmpgt_dword_double", false, O::gt, K::dword, K::dbl, F::value, "cmpgt_dword_double"},
    {"bool_cmplt_dword_double", false, O::lt, K::dword, K::dbl, F::value, "cmplt_dword_double"},
    // word, double
    {"cmpeq_word_double", false, O::eq, K::word, K::dbl, F::forward, "cmpeq_double_word"},
    {"cmpne_word_double", false, O::ne, K::word, K::dbl, F::forward, "cmpne_double_word"},
    {"cmpge_word_double", false, O::ge, K::word, K::dbl, F::own},
    {"cmple_word_double", false, O::le, K::word, K::dbl, F::own},
    {"cmpgt_word_double", false, O::gt, K::word, K::dbl, F::own},
    {"cmplt_word_double", false, O::lt, K::word, K::dbl, F::own},
    {"bool_cmpeq_word_double", false, O::eq, K::word, K::dbl, F::value, "cmpeq_word_double"},
    {"bool_cmpne_word_double", false, O::ne, K::word, K::dbl, F::value, "cmpne_word_double"},
    {"bool_cmpge_word_double", false, O::ge, K::word, K::dbl, F::value, "cmpge_word_double"},
    {"bool_cmple_word_double", false, O::le, K::word, K::dbl, F::value, "cmple_word_double"},
    {"bool_cmpgt_word_double", false, O::gt, K::word, K::dbl, F::value, "cmpgt_word_double"},
    {"bool_cmplt_word_double", false, O::lt, K::word, K::dbl, F::value, "cmplt_word_double"},
    // bit, double
    {"cmpeq_bit_double", false, O::eq, K::bit, K::dbl, F::forward, "cmpeq_double_bit"},
    {"cmpne_bit_double", false, O::ne, K::bit, K::dbl, F::forward, "cmpne_double_bit"},
    {"cmpge_bit_double", false, O::ge, K::bit, K::dbl, F::own},
    {"cmple_bit_double", false, O::le, K::bit, K::dbl, F::own},
    {"cmpgt_bit_double", false, O::gt, K::bit, K::dbl, F::own},
    {"cmplt_bit_double", false, O::lt, K::bit, K::dbl, F::own},
    {"bool_cmpeq_bit_double", false, O::eq, K::bit, K::dbl, F::value, "cmpeq_bit_double"},
    {"bool_cmpne_bit_double", false, O::ne, K::bit, K::dbl, F::value, "cmpne_bit_double"},
    {"bool_cmpge_bit_double", false, O::ge, K::bit, K::dbl, F::value, "cmpge_bit_double"},
    {"bool_cmple_bit_double", false, O::le, K::bit, K::dbl, F::value, "cmple_bit_double"},
    {"bool_cmpgt_bit_double", false, O::gt, K::bit, K::dbl, F::value, "cmpgt_bit_double"},
    {"bool_cmplt_bit_double", false, O::lt, K::bit, K::dbl, F::value, "cmplt_bit_double"},
    // num, double
    {"cmpeq_num_double", false, O::eq, K::num, K::dbl, F::forward, "cmpeq_double_num"},
    {"cmpne_num_double", false, O::ne, K::num, K::dbl, F::forward, "cmpne_double_num"},
    {"cmpge_num_double", false, O::ge, K::num, K::dbl, F::own},
    {"cmple_num_double", false, O::le, K::num, K::dbl, F::own},
    {"cmpgt_num_double", false, O::gt, K::num, K::dbl, F::own},
    {"cmplt_num_double", false, O::lt, K::num, K::dbl, F::own},
    {"bool_cmpeq_num_double", false, O::eq, K::num, K::dbl, F::value, "cmpeq_num_double"},
    {"bool_cmpne_num_double", false, O::ne, K::num, K::dbl, F::value, "cmpne_num_double"},
    {"bool_cmpge_num_double", false, O::ge, K::num, K::dbl, F::value, "cmpge_num_double"},
    {"bool_cmple_num_double", false, O::le, K::num, K::dbl, F::value, "cmple_num_double"},
    {"bool_cmpgt_num_double", false, O::gt, K::num, K::dbl, F::value, "cmpgt_num_double"},
    {"bool_cmplt_num_double", false, O::lt, K::num, K::dbl, F::value, "cmplt_num_double"},
    // byte, double
    {"cmpeq_byte_double", false, O::eq, K::byte, K::dbl, F::forward, "cmpeq_double_byte"},
    {"cmpne_byte_double", false, O::ne, K::byte, K::dbl, F::forward, "cmpne_double_byte"},
    {"cmpge_byte_double", false, O::ge, K::byte, K::dbl, F::own},
    {"cmple_byte_double", false, O::le, K::byte, K::dbl, F::own},
    {"cmpgt_byte_double", false, O::gt, K::byte, K::dbl, F::own},
    {"cmplt_byte_double", false, O::lt, K::byte, K::dbl, F::own},
    {"bool_cmpeq_byte_double", false, O::eq, K::byte, K::dbl, F::value, "cmpeq_byte_double"},
    {"bool_cmpne_byte_double", false, O::ne, K::byte, K::dbl, F::value, "cmpne_byte_double"},
    {"bool_cmpge_byte_double", false, O::ge, K::byte, K::dbl, F::value, "cmpge_byte_double"},
    {"bool_cmple_byte_double", false, O::le, K::byte, K::dbl, F::value, "cmple_byte_double"},
    {"bool_cmpgt_byte_double", false, O::gt, K::byte, K::dbl, F::value, "cmpgt_byte_double"},
    {"bool_cmplt_byte_double", false, O::lt, K::byte, K::dbl, F::value, "cmplt_byte_double"},
};

// W registers as a set: bit n stands for Wn.
using Register_set = std::uint32_t;

// The two quads share no bit, so a bitwise and of a written set and a read set is nonzero exactly
// when a load would destroy a register another operand still needs.
constexpr Register_set low_quad = 0x000F;  // W0..W3
constexpr Register_set high_quad = 0x00F0; // W4..W7

// The width in W registers, used both to find which registers an operand occupies and to count the
// words to push. A byte or a bit counts as one whole word, because it sits inside one register. A
// constant counts 0: its value is in the text, so no load can overwrite it.
int kind_words(Double_kind kind) {
    switch (kind) {
    case K::dbl:
        return 4;
    case K::flt:
    case K::dword:
        return 2;
    case K::word:
    case K::byte:
    case K::bit:
        return 1;
    case K::num:
        return 0;
    }
    return 0;
}

// One operand on its way into W0..W3 or W4..W7 as a double.
struct Double_load {
    // Selects the load routine and the width; it must describe the text, since a double in W4
    // covers W4..W7 while a float there covers only W4:W5.
    Double_kind kind;
    std::string text; // the operand, or a constant's text
    // Used by a bit operand's conversion only; the other kinds ignore it.
    std::uint8_t bit = 0;
    bool as_signed = false; // integers read as two's complement numbers whatever declared
    // Compared as exact text: "WREG0" means the low quad, and whatever else stands here is taken
    // as W4..W7.
    std::string dst;        // "WREG0" or "WREG4"
    bool held_signed = false; // else an integer converts by the sign its value holds
};

// The registers the operand occupies, or points through.
Register_set registers_read(const Double_load& load) {
    // A constant leaves before its text is classified as an operand, because that text names no
    // storage.
    if (load.kind == K::num) return 0;
    return compare_operand_registers(load.text, kind_words(load.kind));
}

// A conversion works in W0..W3 (its routine keeps every other register) and is then moved to
// its destination; a double move and a constant write their destination only.
Register_set registers_written(const Double_load& load) {
    // The set must cover scratch registers as well as the destination, or the order chosen from it
    // could lose an operand. A double bound for W4 gives 0x00F0; a float bound for W4 gives
    // 0x00FF, as it is converted in W0..W3 first; the same float bound for W0 gives 0x000F.
    const Register_set dst = load.dst == "WREG0" ? low_quad : high_quad;
    if (load.kind == K::dbl || load.kind == K::num) return dst;
    return low_quad | dst;
}

// Emits the one load that brings the operand to its destination as a double. Callers must have
// settled the order beforehand, since nothing here checks for overlap. Only the three integer
// kinds look at the signs: as_signed wins, and held_signed is passed on only when as_signed is
// false.
void write_load(const Double_load& load) {
    switch (load.kind) {
    case K::dbl:
        move_double_to_double(load.text, load.dst);
        return;
    case K::num:
        load_double_constant(load.text, load.dst);
        return;
    case K::flt:
        convert_float_to_double(load.text, load.dst);
        return;
    case K::bit:
        convert_bit_to_double(load.text, load.bit, load.dst);
        return;
    case K::dword:
        // A signed row reads the operand as two's complement even if it was declared unsigned, so
        // a dword of 0xFFFFFFFF counts as -1. An unsigned row leaves the choice to held_signed.
        if (load.as_signed)
            convert_dword_to_double_twos_complement(load.text, load.dst);
        else
            convert_dword_to_double(load.text, load.dst, load.held_signed);
        return;
    case K::word:
        if (load.as_signed)
            convert_word_to_double_twos_complement(load.text, load.dst);
        else
            convert_word_to_double(load.text, load.dst, load.held_signed);
        return;
    case K::byte:
        if (load.as_signed)
            convert_byte_to_double_twos_complement(load.text, load.dst);
        else
            convert_byte_to_double(load.text, load.dst, load.held_signed);
        return;
    }
}

// The W4..W7 operand first, unless its load overwrites the registers of the operand bound for
// W0..W3; then the other way round where the W0..W3 load spares what the W4..W7 load reads and
// the W4..W7 load leaves W0..W3 alone. Otherwise the W0..W3 operand's registers wait on the
// stack while the W4..W7 operand is loaded, and its load then reads them from W0 on.
void place_double_operands(const Double_load& high, const Double_load& low) {
    // The usual case. The W0..W3 load never writes above W3, so it cannot harm a double already
    // placed in W4..W7, whereas a conversion bound for W4..W7 would ruin W0..W3 if it came second.
    // A float variable and a double variable in RAM, for example, read no W registers, so they
    // load in this order.
    if ((registers_written(high) & registers_read(low)) == 0) {
        write_load(high);
        write_load(low);
        return;
    }
    // Both conditions are needed: the first keeps the second load's source intact, the other keeps
    // the finished double in W0..W3. With low in W4..W7 and high in W8..W11, high writes 0x00F0
    // over low's source, but low writes 0x000F and high reads 0x0F00, so low goes first.
    if ((registers_written(low) & registers_read(high)) == 0 &&
        (registers_written(high) & low_quad) == 0) {
        write_load(low);
        write_load(high);
        return;
    }
    // Low is never a constant here, because a constant reads no registers and takes the first
    // branch. Only an operand lying in W registers can be saved word by word. One reached through
    // a pointer, such as [W5] beside a float that must be converted for W4..W7, ends in the
    // exception.
    const Operand_class c = classify_compare_operand(low.text);
    if (c.place != Operand_place::wreg)
        throw std::logic_error("no order of the double compare's loads keeps both operands");
    // The words are pushed in ascending register order, and whole registers are saved even for a
    // byte or a bit. The push and the pop below test the same pass, so the stack stays balanced.
    const int words = kind_words(low.kind);
    if (current_pass == 4)
        for (int k = 0; k < words; ++k) emit_instruction("Push.w " + wreg_text(c.wreg + k));
    // The pushes change only W15 and the stack, so this load still finds its source where it was.
    // It may now overwrite W0..W7 freely, as the other operand is held on the stack.
    write_load(high);
    // The saved words come back into W0 upwards (a byte or bit at the same place in W0), and
    // the operand is loaded from there.
    const int byte_offset = static_cast<int>(c.address) % 2;
    // Descending order undoes the pushes. For a double from W4..W7, the word of W7 was pushed last
    // and comes back first into W3, then W6 into W2, W5 into W1 and W4 into W0. W4..W7 already
    // hold the finished double and are not touched.
    if (current_pass == 4)
        for (int k = words - 1; k >= 0; --k) emit_instruction("Pop.w " + wreg_text(k));
    // Only the text changes. The kind, bit number, signs and destination still come from the
    // original operand, so the conversion is the one it would have had in its old place.
    Double_load restored = low;
    restored.text = byte_offset == 1 ? "WREG0H" : "WREG0";
    write_load(restored);
}

// Gathers one side of the comparison for loading into dst. The values are given by position, so
// they must keep the field order of Double_load. The signedness of the row goes into as_signed,
// while the sign of the operand itself goes into held_signed; swapping the two would convert
// integers wrongly without a compile error.
Double_load load_of(const Double_compare_row& row, bool left, const Member_arguments& a,
                    const char* dst) {
    return {left ? row.left : row.right,
            left ? a.left : a.right,
            left ? a.left_bit : a.right_bit,
            row.is_signed,
            dst,
            left ? left_operand_signed(a) : right_operand_signed(a)};
}

// Separates the operators for which the place of the operands matters from equality, which holds
// either way round. compare_own uses it to decide which side goes into W0..W3.
bool is_ordering(Compare_operator op) {
    return op != O::eq && op != O::ne;
}

// The condition under which the routine's result, taken as a signed number against zero, makes the
// relation true. It depends on the operator alone and stays the same when double_compare_entry
// picks the complementary routine. EQ works with ___nedf2 because that routine returns zero for
// equal operands.
Condition_code branch_of(Compare_operator op) {
    switch (op) {
    case O::eq:
        return cond_z;
    case O::ne:
        return cond_nz;
    case O::ge:
        return cond_ge;
    case O::le:
        return cond_le;
    case O::gt:
        return cond_gt;
    case O::lt:
        return cond_lt;
    }
    return cond_z;
}

// An operand the zero test reads through its address: a variable in RAM, near or far.
bool in_ram(const std::string& text) {
    // Operands in W registers or behind a pointer fail this test and are compared by the library
    // call instead.
    return classify_compare_operand(text).place == Operand_place::ram;
}

// NE of a double in RAM with a constant zero: its four words read through W0, the sign bit left
// out, so that -0.0 is zero and a NaN is not; nothing is called.
void emit_zero_test(const Member_arguments& a) {
    // W0 holds the address of the double, not its value. The upper two words are therefore fetched
    // first into W2:W3, and the second move steps back by four bytes and may overwrite the pointer
    // with the lower two words.
    load_immediate_to_word(a.left, "WREG0");
    emit_instruction("Mov.d [++W0],W2");
    emit_instruction("Mov.d [--W0],W0");
    emit_instruction("Bclr.w W3,#15");
    // The differences go to the free word at [W15] and are discarded; the stack pointer does not
    // move. Subb can clear the zero flag but not set it again, so after the chain the flag is set
    // only if all four words were zero. For 1.0 the words are 0, 0, 0 and 0x3FF0, so the last step
    // clears the flag and the jump is taken.
    emit_instruction("Sub.w W0,#0,[W15]");
    emit_instruction("Subb.w W1,#0,[W15]");
    emit_instruction("Subb.w W2,#0,[W15]");
    emit_instruction("Subb.w W3,#0,[W15]");
    // Must follow the chain directly, since it relies on the zero flag gathered over the four
    // words.
    emit_bra_cond(cond_nz, a.label);
}

// Emits a jump to a.label when the relation holds and falls through when it does not. Both
// operands become doubles first, whatever their kinds.
void compare_own(const Double_compare_row& row, const Member_arguments& a) {
    // The kind is tested before the text is read as a number, so read_compare_number never sees
    // the name of a variable here. The short form is for unsigned NE rows only; it is also reached
    // from "cmpne_num_double", whose exchanged operands put the constant on the right.
    if (!row.is_signed && row.op == O::ne && row.right == K::num &&
        read_compare_number(a.right) == 0 && in_ram(a.left)) {
        emit_zero_test(a);
        return;
    }
    // The routine follows both the operator and the mode, but the branch below follows the
    // operator alone. The same name must be requested and called, otherwise the call would refer
    // to a routine that was not asked for.
    const std::string entry(double_compare_entry(row.op, a.mode));
    request_library_routine(entry);
    // An ordering passes the left operand in W0..W3 as the first argument, so the sign of the
    // result reads as left against right. EQ and NE put the left one in W4..W7, which does not
    // change whether the two are equal. For "cmpgt_double_word" the word is thus converted for
    // W4..W7 and the double goes to W0..W3.
    const bool left_high = !is_ordering(row.op);
    place_double_operands(load_of(row, left_high, a, "WREG4"),
                          load_of(row, !left_high, a, "WREG0"));
    // The branch tests the flags as the routine leaves them, so no instruction that changes flags
    // may come between the two.
    emit_call(entry);
    emit_bra_cond(branch_of(row.op), a.label);
}

// "left,right" with each bit number behind its operand after a "."; the signed members
// separate the items with ", ".
std::string operand_text(const Double_compare_row& row, const Member_arguments& a) {
    // For "cmpge_bit_double" with bit 3 of "flags" against "x" the text is "flags.3,x", and a
    // signed row would give "flags.3, x".
    const std::string separator = row.is_signed ? ", " : ",";
    std::string text = a.left;
    if (row.left == K::bit) text += "." + std::to_string(a.left_bit);
    text += separator + a.right;
    if (row.right == K::bit) text += "." + std::to_string(a.right_bit);
    return text;
}

// Each member reached through call_member writes its own line too, so a value row that runs a
// forwarding jump member shows three comment lines before the code.
void emit_row_comment(const Double_compare_row& row, const Member_arguments& a) {
    if (show_expression_parts == 0) return;
    std::string line = "; " + std::string(row.name) + " " + operand_text(row, a);
    // A value member has no target of its own, so its line ends with the operands; the jump member
    // it calls then shows "1f" as its label.
    if (row.form != F::value) line += (row.is_signed ? ", " : ",") + a.label;
    emit_line(line);
}

} // namespace

// Chooses how a NaN is answered. The plain routines return a value that makes their own relation
// false for a NaN, so GE after ___gedf2 does not jump. In mode 2 GE is tested on the result of
// ___ltdf2, which is positive for a NaN, so the jump is taken: the exact opposite of "less than".
// For ordinary numbers both routines give the same answer. EQ and NE are already each other's
// opposite on ___nedf2, so the mode does not matter to them.
std::string_view double_compare_entry(Compare_operator op, int mode) {
    const bool complement = mode == 2;
    switch (op) {
    case O::eq:
    case O::ne:
        return "___nedf2";
    case O::ge:
        return complement ? "___ltdf2" : "___gedf2";
    case O::le:
        return complement ? "___gtdf2" : "___ledf2";
    case O::gt:
        return complement ? "___ledf2" : "___gtdf2";
    case O::lt:
        return complement ? "___gedf2" : "___ltdf2";
    }
    return "___nedf2";
}

// Runs one row from its comment line to its last instruction. Chains end at a row of form own:
// "bool_cmpeq_word_double" calls "cmpeq_word_double", which forwards to "cmpeq_double_word" with
// the operands exchanged, and only that one loads and compares.
void run_double_compare_row(const Double_compare_row& row, const Member_arguments& a) {
    emit_row_comment(row, a);
    switch (row.form) {
    case F::own:
        compare_own(row, a);
        return;
    case F::forward:
        // Exchanging the operands while keeping the operator is valid because only EQ and NE rows
        // have this form. GE forwarded this way would test the reverse relation.
        call_member(row.callee, exchanged_arguments(a));
        return;
    case F::value: {
        // Works on a copy, since the caller's arguments are constant; the operands, bit numbers
        // and signs pass through unchanged.
        Member_arguments jump = a;
        jump.label = "1f";
        // Any mode the caller set is replaced, so the routine of the operator itself is used. An
        // ordering with a NaN therefore does not jump, and NE with a NaN does.
        jump.mode = 1;
        call_member(row.callee, jump);
        // Has to follow the jump member at once: both ways out of the comparison, the jump to "1f"
        // and the fall-through, are turned into the value here.
        emit_compare_value_tail();
        return;
    }
    }
}

// A view of the static table without a copy, so it stays valid for the whole run of the program.
std::span<const Double_compare_row> unsigned_double_compare_rows() {
    return unsigned_rows;
}

// The unsigned rows followed by the signed ones as one contiguous sequence. The span points into a
// vector that lives until the program ends and is not changed after it is built, so callers may
// keep it.
std::span<const Double_compare_row> double_compare_rows() {
    // Built on the first call rather than at program start, so the joining does not depend on the
    // order in which separate source files initialise their tables. Later calls return the same
    // storage.
    static const std::vector<Double_compare_row> rows = [] {
        std::vector<Double_compare_row> all;
        for (const auto section : {unsigned_double_compare_rows(), signed_double_compare_rows()})
            all.insert(all.end(), section.begin(), section.end());
        return all;
    }();
    return rows;
}

// Registers the unsigned section only, not the joined list. The callees named in these rows are
// rows of the same section, so forwarding and value members find their targets among the members
// registered here.
void register_double_compare_members() {
    register_member_rows(unsigned_double_compare_rows(), run_double_compare_row);
}
