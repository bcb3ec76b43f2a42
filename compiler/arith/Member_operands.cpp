/*
 * Resolves where an operand lives and emits small instruction sequences around it. The address
 * from get_operand_address drives nearly every choice here: a W register, a pointer and RAM each
 * need their own instruction form. keeping_destination_register wraps a member's code so that a
 * destination inside a scratch register survives, and a file-wide depth counter tells it when it
 * is already running inside such code. forward_member passes a call on to another member, which
 * may itself come back through the wrapper.
 */
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/symbols/Operand_resolution.h"

namespace member_operands {

std::string w(int n) {
    return "W" + std::to_string(n);
}

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

bool is_indirect(const std::string& operand) {
    return get_operand_address(operand) == prefix_detail::indirect;
}

// Each W register covers two byte addresses, so 4 and 5 both give 2.
int register_of(const std::string& operand) {
    const std::int32_t address = get_operand_address(operand);
    return prefix_detail::is_w_register(address) ? address / 2 : -1;
}

bool is_far(const std::string& operand) {
    return is_far_address(get_operand_address(operand));
}

bool same_operand(const std::string& a, const std::string& b) {
    return prefix_detail::same_operand(a, b);
}

void bit_value_into(const std::string& var, std::uint8_t bit, int reg) {
    const std::int32_t address = get_operand_address(var);
    if (prefix_detail::is_w_register(address)) {
        // Read from its register before the target is written: the target may be that one.
        const int n = address / 2;
        // An odd address is the high byte, whose bits sit 8 higher in the word: bit 3 at address 5
        // is bit 11 of W2, shifted down by 11 and masked. Bit 0 needs only the mask.
        const int b = (bit + (address % 2 != 0 ? 8 : 0)) & 15;
        if (b == 0) {
            emit_instruction("And.w " + w(n) + ",#1," + w(reg));
        } else {
            emit_instruction("Lsr.w " + w(n) + ",#" + std::to_string(b) + "," + w(reg));
            emit_instruction("And.w " + w(reg) + ",#1," + w(reg));
        }
        return;
    }
    if (reg == 0) {
        // A far bit is tested through W0: the shared form branches around its loads.
        prefix_detail::w0_by_bit(var, bit, 1, 0, true);
        return;
    }
    // The target starts at 0 and the skip passes over just the one increment, so nothing may be
    // emitted between the last two steps.
    emit_instruction("Clr.w " + w(reg));
    emit_skip_if_bit_clear(var, bit);
    emit_instruction("Inc.w " + w(reg) + "," + w(reg));
}

bool is_w0(const std::string& operand) {
    return get_operand_address(operand) == 0;
}

bool is_byte_register(const std::string& operand) {
    const std::int32_t address = get_operand_address(operand);
    return prefix_detail::is_w_register(address) && address % 2 == 0;
}

void load_constant_into(std::string_view kind, const std::string& dest, std::uint8_t bit,
                        const std::string& text) {
    // This kind ignores dest and loads WREG0. A kind that matches none of the tests is handled as
    // a dword.
    if (kind == "WR") {
        load_byte_constant(text, "WREG0");
    } else if (kind == "BT") {
        load_byte_constant(text, dest);
    } else if (kind == "BI") {
        load_bit_constant(text, dest, bit);
    } else if (kind == "WD") {
        load_word_constant(text, dest);
    } else if (!is_indirect(dest)) {
        load_dword_constant(text, dest);
    } else {
        load_dword_constant(text, "WREG0");
        move_dword_to_dword("WREG0", dest);
    }
}

const char* suffix(std::uint8_t size) {
    return size == size_byte ? ".b" : ".w";
}

void unary_into_w0(To_wreg_form form, const char* mnemonic, std::uint8_t size,
                   const std::string& x) {
    if (is_indirect(x))
        emit_instruction(std::string(mnemonic) + suffix(size) + " " + x + ",W0");
    else
        form(size, x, "WREG");
}

namespace {

int member_depth = 0;

// Counts the depth for as long as it lives; the destructor lowers it even when the code leaves by
// an exception.
struct Inside_member {
    Inside_member() { ++member_depth; }
    ~Inside_member() { --member_depth; }
    Inside_member(const Inside_member&) = delete;
    Inside_member& operator=(const Inside_member&) = delete;
};

} // namespace

void keeping_destination_register(const Member_key& member, const Member_arguments& arguments,
                                  unsigned scratch, Member_code code) {
    const std::int32_t address = get_operand_address(arguments.dest);
    // A byte or a bit of one of the member's scratch registers.
    const bool part_of_scratch =
        (member.dest == Operand_kind::B || member.dest == Operand_kind::T) && address >= 0 &&
        address <= 30 && address % 2 == 0 &&
        (scratch & (1u << static_cast<unsigned>(address / 2))) != 0;
    // A nested call takes this path whatever its destination, since only the outermost call makes
    // a copy.
    if (member_depth > 0 || !part_of_scratch) {
        const Inside_member inside;
        code(arguments);
        return;
    }
    // A constant occupies no register, so its text is not resolved; a D operand counts with the
    // register after it.
    const auto registers = [](Operand_kind kind, const std::string& text) {
        return kind == Operand_kind::C ? 0u : operand_registers(text, kind == Operand_kind::D);
    };
    const unsigned used =
        registers(member.left, arguments.left) | registers(member.right, arguments.right);
    // With operands in W6 and W7 the copy lands in W8.
    int copy = 6;
    while ((used & (1u << static_cast<unsigned>(copy))) != 0) ++copy;
    const int reg = address / 2;
    // The whole word is copied before the code runs, so the bits it does not store are already in
    // the copy. The destination's address is even, so it is the low byte in both registers and
    // dest_bit stays valid.
    emit_instruction("Mov.w " + w(reg) + "," + w(copy));
    Member_arguments into_copy = arguments;
    into_copy.dest = wreg(copy);
    {
        const Inside_member inside;
        code(into_copy);
    }
    // Must come last: until then the code is free to overwrite the original register.
    emit_instruction("Mov.w " + w(copy) + "," + w(reg));
}

// The name goes through unchanged, so it must already fit the order of the operands after the
// exchange.
void forward_member(const Member_name& name, bool exchanged, const Member_arguments& arguments) {
    if (!exchanged) {
        call_member(name, arguments);
        return;
    }
    call_member(name, exchanged_operands(arguments));
}

} // namespace member_operands
