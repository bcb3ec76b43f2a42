/*
 * Builds the assembly text for instructions on a file register, three-operand register
 * instructions and moves. Most emitters hand a constant row to emit_file_register, which asks for
 * the address of f and then either names f directly or loads its address into W0 or W1 and writes
 * the row's far lines. Multiply and move choose between near and far themselves, and the
 * three-operand emitters make no such choice. Text comes out only while current_pass is 4, so
 * calls in other passes leave no trace. The far forms overwrite their pointer register, and
 * several also rely on W0 already holding an operand.
 */
#include "compiler/emit/File_register_emitters.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Instruction_text.h"
#include "compiler/symbols/Operand_resolution.h"

namespace {

// What a size other than byte or word writes.
enum class Other_size { word_form, nothing, two_words };

// One emitter: its stored mnemonic, the pointer register of its far form and the far lines,
// where '@' stands for the size suffix.
struct File_register_form {
    // Used by the near form only. The far lines spell their mnemonic out again, so a change here
    // has to be made there too.
    const char* mnemonic;
    // Has to be the register that the first far line dereferences, because load_pointer fills this
    // one just before the lines are written.
    char pointer; // '0' or '1'
    // Written in order. A row that gives one line leaves the second pointer null, and the writing
    // loop skips it.
    const char* far_lines[2];
    Other_size other_size = Other_size::word_form;
    bool register_form = false; // has a one-operand W register form ("Clr W0") as well
};

// The rows that combine f with W0 point through W1, because loading the address into W0 would
// destroy the other operand.
const File_register_form add_f{"Add", '1', {"Add@ W0,[W1],[W1]"}};
const File_register_form addc_f{"Addc", '1', {"Addc@ W0,[W1],[W1]"}};
// The instruction computes its first operand minus its second, and the first must be a plain
// register, so f is copied to W2. W1 has to keep the address for the write back. With f = 10 and
// W0 = 3, f becomes 7.
const File_register_form sub_f{"Sub", '1', {"Mov@ [W1],W2", "Sub@ W2,W0,[W1]"}};
const File_register_form and_f{"And", '1', {"And@ W0,[W1],[W1]"}};
const File_register_form ior_f{"Ior", '1', {"Ior@ W0,[W1],[W1]"}};
const File_register_form xor_f{"Xor", '1', {"Xor@ W0,[W1],[W1]"}};
// With f as the only operand, W0 is free to carry the address. Its previous value is lost in the
// far form.
const File_register_form inc_f{"Inc", '0', {"Inc@ [W0],[W0]"}};
const File_register_form inc2_f{"Inc2", '0', {"Inc2@ [W0],[W0]"}};
const File_register_form dec_f{"Dec", '0', {"Dec@ [W0],[W0]"}};
const File_register_form dec2_f{"Dec2", '0', {"Dec2@ [W0],[W0]"}};
const File_register_form sl_f{"Sl", '0', {"Sl@ [W0],[W0]"}};
const File_register_form neg_f{"Neg", '0', {"Neg@ [W0],[W0]"}};
const File_register_form com_f{"Com", '0', {"Com@ [W0],[W0]"}};
// These rotates take in the carry flag. The literal Mov that loads the pointer leaves the flags
// alone, so the carry set by the preceding instruction still reaches the rotate.
const File_register_form rlc_f{"Rlc", '0', {"Rlc@ [W0],[W0]"}};
const File_register_form rrc_f{"Rrc", '0', {"Rrc@ [W0],[W0]"}};
const File_register_form asr_f{"Asr", '0', {"Asr@ [W0],[W0]"}};
const File_register_form lsr_f{"Lsr", '0', {"Lsr@ [W0],[W0]"}};
const File_register_form clr_f{"Clr", '0', {"Clr@ [W0]"}, Other_size::word_form, true};
const File_register_form setm_f{"Setm", '0', {"Setm@ [W0]"}, Other_size::word_form, true};
const File_register_form cp0_f{"Cp0", '0', {"Cp0@ [W0]"}, Other_size::nothing};
// The value replaces its own address in W1, and the file register compare then reads W1 through
// its memory name, which keeps the order f minus W0 of the near form.
const File_register_form cp_f{"Cp", '1', {"Mov@ [W1],W1", "Cp@ WREG1"}, Other_size::nothing};
const File_register_form mov_f{"Mov", '0', {"Mov@ [W0],[W0]"}, Other_size::two_words};

// In these rows the far result register is fixed as W0. The dest text given by the caller appears
// in the near form only.
const File_register_form add_to_wreg{"Add", '1', {"Add@ W0,[W1],W0"}};
const File_register_form addc_to_wreg{"Addc", '1', {"Addc@ W0,[W1],W0"}};
// Nothing is written back to f, so W1 can give up the address and hold the value. W2 stays
// untouched, unlike in the row that stores to f.
const File_register_form sub_to_wreg{"Sub", '1', {"Mov@ [W1],W1", "Sub@ W1,W0,W0"}};
const File_register_form and_to_wreg{"And", '1', {"And@ W0,[W1],W0"}};
const File_register_form ior_to_wreg{"Ior", '1', {"Ior@ W0,[W1],W0"}};
const File_register_form xor_to_wreg{"Xor", '1', {"Xor@ W0,[W1],W0"}};
const File_register_form inc_to_wreg{"Inc", '0', {"Inc@ [W0],W0"}};
const File_register_form inc2_to_wreg{"Inc2", '0', {"Inc2@ [W0],W0"}};
const File_register_form dec_to_wreg{"Dec", '0', {"Dec@ [W0],W0"}};
const File_register_form dec2_to_wreg{"Dec2", '0', {"Dec2@ [W0],W0"}};
// From here on the pointer is W1, so W0 is written by the result alone. The Inc and Dec rows above
// load the address into W0 first and then overwrite it.
const File_register_form sl_to_wreg{"Sl", '1', {"Sl@ [W1],W0"}};
const File_register_form neg_to_wreg{"Neg", '1', {"Neg@ [W1],W0"}};
const File_register_form com_to_wreg{"Com", '1', {"Com@ [W1],W0"}};
const File_register_form rlc_to_wreg{"Rlc", '1', {"Rlc@ [W1],W0"}};
const File_register_form rrc_to_wreg{"Rrc", '1', {"Rrc@ [W1],W0"}};

// Any size but size_byte gives ".w", double word sizes included, so a caller that treats those
// differently has to sort them out first.
const char* suffix_of(std::uint8_t size) {
    return size == size_byte ? ".b" : ".w";
}

// Replaces each '@' and copies the rest: "Inc@ [W0],[W0]" with ".b" becomes "Inc.b [W0],[W0]".
std::string with_suffix(const char* line, const char* suffix) {
    std::string out;
    for (const char* p = line; *p; ++p) {
        if (*p == '@')
            out += suffix;
        else
            out += *p;
    }
    return out;
}

// The address is a 16-bit literal, so the load is a word move even when the access that follows is
// a byte. For operand "total" and pointer '1' it writes "Mov.w #total,W1".
void load_pointer(const std::string& operand, char pointer) {
    emit_instruction("Mov.w #" + operand + ",W" + pointer);
}

// In the file register position a W register is named by its address, "WREG<n>": "W<n>"
// there would be read as the register form, which most of these instructions have only with
// a second operand.
// Read from the text: "W0" to "W15" as written, no leading zero (a "WREG<n>" stays as it is).
bool is_plain_w_register(const std::string& f) {
    // The length test comes first so that f[1] exists. "W9" and "W15" pass, while "W16", "W05" and
    // a lower-case "w3" fail.
    if (f.size() < 2 || f.size() > 3 || f[0] != 'W' || f[1] < '0' || f[1] > '9') return false;
    return f.size() == 2 || (f[1] == '1' && f[2] >= '0' && f[2] <= '5');
}

// "W3" becomes "WREG3". A variable whose name merely starts with W, such as "Wait", comes back
// unchanged.
std::string file_register_name(const std::string& f) {
    return is_plain_w_register(f) ? "WREG" + f.substr(1) : f;
}

// Lies outside the register addresses 0 to 30, so the functions below test for it separately.
constexpr std::int32_t indirect = -1;

// What the Ws and Wd positions of a move take: a W register or an indirect form.
bool is_register_operand(std::int32_t address) {
    // W0 to W15 sit at the even addresses 0 to 30. The unsigned cast turns a negative address into
    // a huge one that fails the range test, and an odd address is the upper half of a register,
    // not a register.
    return address == indirect || (static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0);
}

// A W register by its register name, whatever name it was given by ("WREG", "WREG3").
std::string register_operand(const std::string& operand, std::int32_t address) {
    // Halving the address gives the register number: 6 becomes "W3". The result makes sense only
    // for an address that is_register_operand accepts.
    return address == indirect ? operand : "W" + std::to_string(address / 2);
}

// The shared body of the _f and _f_to_wreg emitters; dest empty for an _f emitter.
void emit_file_register(const File_register_form& form, std::uint8_t size, const std::string& f,
                        const std::string& dest) {
    // Leaving here also skips the address lookup in the other passes.
    if (current_pass != 4) return;
    if (size != size_byte && size != size_word) {
        if (form.other_size == Other_size::nothing) return;
        // The recursion goes one level deep, since both calls pass size_word and cannot come back
        // to this branch.
        if (form.other_size == Other_size::two_words) {
            // MOV.D has no file register form: the double word moves in place word by word.
            emit_file_register(form, size_word, f, dest);
            // The upper word is named by adding "HH" to the operand text, "total" giving
            // "totalHH". Each half gets its own near or far decision.
            emit_file_register(form, size_word, f + "HH", dest);
            return;
        }
    }
    // A size that is neither byte nor word arrives here only for word_form rows, and it gets ".w".
    const char* suffix = suffix_of(size);
    if (is_far_address(get_operand_address(f))) {
        // Must come before the far lines, which dereference this register.
        load_pointer(f, form.pointer);
        for (const char* line : form.far_lines)
            if (line) emit_instruction(with_suffix(line, suffix));
        return;
    }
    // Clr and Setm keep "W0" as the register operand. For the others the same text becomes
    // "WREG0", the register's place in data memory.
    const std::string operand = form.register_form ? f : file_register_name(f);
    // An empty dest drops the comma as well: "Add.b total" against "Add.b total,WREG".
    emit_instruction_of({form.mnemonic, suffix, " ", operand, dest.empty() ? "" : ",", dest});
}

// Operands go out exactly as given, with no address lookup and no pointer, so the caller must pass
// forms the instruction accepts. A double word size is not split and gets ".w".
void emit_three_operand(const char* mnemonic, std::uint8_t size, const std::string& a,
                        const std::string& b, const std::string& c) {
    if (current_pass != 4) return;
    emit_instruction_of({mnemonic, suffix_of(size), " ", a, ",", b, ",", c});
}

} // namespace

// W0 must hold the second operand before the call, and the empty dest sends the result back to f.
// The same holds for the other two-operand emitters of this group.
void emit_add_f(std::uint8_t size, const std::string& f) {
    emit_file_register(add_f, size, f, "");
}
// The carry comes from the instruction written before this call, so nothing that changes the flags
// may be put between them.
void emit_addc_f(std::uint8_t size, const std::string& f) {
    emit_file_register(addc_f, size, f, "");
}
// Subtracts W0 from f, not the other way round.
void emit_sub_f(std::uint8_t size, const std::string& f) {
    emit_file_register(sub_f, size, f, "");
}
void emit_and_f(std::uint8_t size, const std::string& f) {
    emit_file_register(and_f, size, f, "");
}
void emit_ior_f(std::uint8_t size, const std::string& f) {
    emit_file_register(ior_f, size, f, "");
}
void emit_xor_f(std::uint8_t size, const std::string& f) {
    emit_file_register(xor_f, size, f, "");
}
void emit_inc_f(std::uint8_t size, const std::string& f) {
    emit_file_register(inc_f, size, f, "");
}
void emit_inc2_f(std::uint8_t size, const std::string& f) {
    emit_file_register(inc2_f, size, f, "");
}
void emit_dec_f(std::uint8_t size, const std::string& f) {
    emit_file_register(dec_f, size, f, "");
}
void emit_dec2_f(std::uint8_t size, const std::string& f) {
    emit_file_register(dec2_f, size, f, "");
}
void emit_sl_f(std::uint8_t size, const std::string& f) {
    emit_file_register(sl_f, size, f, "");
}
void emit_neg_f(std::uint8_t size, const std::string& f) {
    emit_file_register(neg_f, size, f, "");
}
void emit_com_f(std::uint8_t size, const std::string& f) {
    emit_file_register(com_f, size, f, "");
}
void emit_rlc_f(std::uint8_t size, const std::string& f) {
    emit_file_register(rlc_f, size, f, "");
}
void emit_rrc_f(std::uint8_t size, const std::string& f) {
    emit_file_register(rrc_f, size, f, "");
}
void emit_asr_f(std::uint8_t size, const std::string& f) {
    emit_file_register(asr_f, size, f, "");
}
void emit_lsr_f(std::uint8_t size, const std::string& f) {
    emit_file_register(lsr_f, size, f, "");
}
// Given "W0" it clears the register through its register form, without the renaming that the
// emitters above apply.
void emit_clr_f(std::uint8_t size, const std::string& f) {
    emit_file_register(clr_f, size, f, "");
}
void emit_setm_f(std::uint8_t size, const std::string& f) {
    emit_file_register(setm_f, size, f, "");
}
void emit_cp0_f(std::uint8_t size, const std::string& f) {
    emit_file_register(cp0_f, size, f, "");
}
// Only the flags are the result. In the far form W1 ends up holding the value of f, not its
// address.
void emit_cp_f(std::uint8_t size, const std::string& f) {
    emit_file_register(cp_f, size, f, "");
}
void emit_mov_f(std::uint8_t size, const std::string& f) {
    emit_file_register(mov_f, size, f, "");
}

// Multiplies f by W0, unsigned, with the product starting at W2. A size other than byte or word
// writes nothing.
void emit_mul_f(std::uint8_t size, const std::string& f) {
    if (current_pass != 4 || (size != size_byte && size != size_word)) return;
    const bool far = is_far_address(get_operand_address(f));
    if (!far) {
        emit_instruction(std::string("Mul") + suffix_of(size) + " " + file_register_name(f));
    } else if (size == size_word) {
        // The 32-bit product fills W2 and W3, low word first, as the near word form does.
        load_pointer(f, '1');
        emit_instruction("Mul.uu W0,[W1],W2");
    } else {
        // The unsigned product of W0's low byte and the byte at f, in W2 as "Mul.b f" leaves it.
        load_pointer(f, '1');
        // Mul.uu works on whole words, so the byte is widened with zeros first. W1 gives up the
        // address for the value.
        emit_instruction("Ze [W1],W1");
        // Widening into W2 keeps the upper byte of W0 intact.
        emit_instruction("Ze W0,W2");
        // The largest product, 255 * 255 = 65025, fits in W2. The instruction still writes a
        // register pair, so W3 becomes 0.
        emit_instruction("Mul.uu W2,W1,W2");
    }
}

// f keeps its value here. A caller that may meet a far f should expect the sum in W0 whatever dest
// says.
void emit_add_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(add_to_wreg, size, f, dest);
}
void emit_addc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(addc_to_wreg, size, f, dest);
}
void emit_sub_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(sub_to_wreg, size, f, dest);
}
void emit_and_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(and_to_wreg, size, f, dest);
}
void emit_ior_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(ior_to_wreg, size, f, dest);
}
void emit_xor_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(xor_to_wreg, size, f, dest);
}
void emit_inc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(inc_to_wreg, size, f, dest);
}
void emit_inc2_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(inc2_to_wreg, size, f, dest);
}
void emit_dec_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(dec_to_wreg, size, f, dest);
}
void emit_dec2_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(dec2_to_wreg, size, f, dest);
}
void emit_sl_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(sl_to_wreg, size, f, dest);
}
void emit_neg_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(neg_to_wreg, size, f, dest);
}
void emit_com_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(com_to_wreg, size, f, dest);
}
void emit_rlc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(rlc_to_wreg, size, f, dest);
}
void emit_rrc_f_to_wreg(std::uint8_t size, const std::string& f, const std::string& dest) {
    emit_file_register(rrc_to_wreg, size, f, dest);
}

// Writes c = a + b. This group never loads a pointer register, so it changes no register beyond
// what the instruction itself does.
void emit_add_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c) {
    emit_three_operand("Add", size, a, b, c);
}
void emit_addc_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c) {
    emit_three_operand("Addc", size, a, b, c);
}
void emit_sub_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c) {
    emit_three_operand("Sub", size, a, b, c);
}
void emit_subb_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c) {
    emit_three_operand("Subb", size, a, b, c);
}
// Reversed subtract, c = b - a: with a = 3 and b = 10 it gives 7, where emit_sub_3op would give
// -7.
void emit_subr_3op(std::uint8_t size, const std::string& a, const std::string& b,
                   const std::string& c) {
    emit_three_operand("Subr", size, a, b, c);
}
void emit_and_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c) {
    emit_three_operand("And", size, a, b, c);
}
void emit_ior_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c) {
    emit_three_operand("Ior", size, a, b, c);
}
void emit_xor_3op(std::uint8_t size, const std::string& a, const std::string& b,
                  const std::string& c) {
    emit_three_operand("Xor", size, a, b, c);
}

void emit_mov(std::uint8_t size, const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    // The double move is written before any address lookup, so neither operand gets a far form or
    // a new name here.
    if (size != size_byte && size != size_word) {
        emit_instruction("Mov.d " + src + "," + dst);
        return;
    }
    const std::int32_t s = get_operand_address(src);
    const std::int32_t d = get_operand_address(dst);
    // The byte move from a file register names its target "WREG", the word move names it "W0".
    // Each half is a call of its own with a register on one side, so it ends in one of the
    // branches below. The old value of W0 is lost.
    if (!is_register_operand(s) && !is_register_operand(d)) {
        // No move takes a file register on both sides, nor one through a pointer: W0 between.
        const std::string w0 = size == size_byte ? "WREG" : "W0";
        emit_mov(size, src, w0);
        emit_mov(size, w0, dst);
        return;
    }
    // Only dst can be the register operand here. The pointer is W0 even when dst is another
    // register: for dst W3 the lines are "Mov.w #x,W0" and "Mov.w [W0],W3".
    if (is_far_address(s)) {
        const std::string m = std::string("Mov") + suffix_of(size) + " ";
        load_pointer(src, '0');
        emit_instruction(m + "[W0]," + register_operand(dst, d));
    } else if (is_far_address(d)) {
        const std::string m = std::string("Mov") + suffix_of(size) + " ";
        // Address 2 is W1. A source in W1 would be overwritten by the pointer load, so W0 takes
        // the address then. Otherwise W1 does, which keeps a value in W0 intact, as the move
        // through W0 above needs.
        const char pointer = s == 2 ? '0' : '1';
        load_pointer(dst, pointer);
        emit_instruction(m + register_operand(src, s) + ",[W" + pointer + "]");
    } else {
        // Reached when neither side is far, so both operands can stand as written.
        emit_instruction_of({"Mov", suffix_of(size), " ", src, ",", dst});
    }
}
