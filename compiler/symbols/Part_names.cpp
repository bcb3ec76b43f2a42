/*
 * Builds the names of an operand's upper bytes and words from the operand's own name, for use
 * wherever a wide value is handled in parts. The dword and quad helpers look up the operand's
 * address, choose between the letter form and the register form, and fill a global slot that they
 * return by reference. A caller that needs two operands' parts at once therefore has to use two
 * different slots.
 */
#include "compiler/symbols/Part_names.h"

#include "compiler/symbols/Operand_resolution.h"

#include <cstdint>

std::string high_byte_name;
std::string high_byte_name_b;
Dword_part_names dword_part_names_a;
Dword_part_names dword_part_names_b;
Dword_part_names dword_part_names_c;
Dword_part_names dword_part_names_d;
Quad_part_names quad_part_names_a;
Quad_part_names quad_part_names_b;
Quad_part_names quad_part_names_c;
Quad_part_names quad_part_names_d;

namespace {

// A RAM variable or an indirect operand (address above 30 as unsigned) is named by its
// letters "H"; a W register (or an unknown name, address 0) by the following registers.
bool names_by_suffix(std::uint32_t address) {
    // A negative address turns into a very large unsigned number and so takes the letter form too.
    return address > 30;
}

std::string wreg(std::uint32_t n) {
    return "WREG" + std::to_string(n);
}

const Dword_part_names& fill_dword(Dword_part_names& set, const std::string& name) {
    const auto address = static_cast<std::uint32_t>(get_operand_address(name));
    set.byte1 = name + "H";
    // Two addresses make one W register: WREG2 at address 4 gives 4 / 2 + 1, so the parts are
    // WREG2H, WREG3 and WREG3H. A variable X above address 30 gives XH, XHH and XHHH.
    set.word1 = names_by_suffix(address) ? set.byte1 + "H" : wreg(address / 2 + 1);
    set.byte3 = set.word1 + "H";
    return set;
}

const Quad_part_names& fill_quad(Quad_part_names& set, const std::string& name) {
    const auto address = static_cast<std::uint32_t>(get_operand_address(name));
    if (names_by_suffix(address)) {
        set.word1 = name + "HH";
        set.word2 = name + "HHHH";
        set.word3 = name + "HHHHHH";
    } else {
        // For address 8, n is 4 and the upper words are WREG5, WREG6 and WREG7.
        const std::uint32_t n = address / 2;
        set.word1 = wreg(n + 1);
        set.word2 = wreg(n + 2);
        set.word3 = wreg(n + 3);
    }
    return set;
}

} // namespace

const std::string& make_high_byte_name(std::string name) {
    return high_byte_name = name + "H";
}
const std::string& make_high_byte_name_b(std::string name) {
    return high_byte_name_b = name + "H";
}
const std::string& make_high_word_name(std::string name) {
    // Shares slot a with make_dword_part_names_a: word1 changes while byte1 and byte3 keep their
    // earlier values. The address is not looked up.
    return dword_part_names_a.word1 = name + "HH";
}

const Dword_part_names& make_dword_part_names_a(std::string name) {
    return fill_dword(dword_part_names_a, name);
}
const Dword_part_names& make_dword_part_names_b(std::string name) {
    return fill_dword(dword_part_names_b, name);
}
const Dword_part_names& make_dword_part_names_c(std::string name) {
    return fill_dword(dword_part_names_c, name);
}
const Dword_part_names& make_dword_part_names_d(std::string name) {
    return fill_dword(dword_part_names_d, name);
}
const Quad_part_names& make_quad_part_names_a(std::string name) {
    return fill_quad(quad_part_names_a, name);
}
const Quad_part_names& make_quad_part_names_b(std::string name) {
    return fill_quad(quad_part_names_b, name);
}
const Quad_part_names& make_quad_part_names_c(std::string name) {
    return fill_quad(quad_part_names_c, name);
}
const Quad_part_names& make_quad_part_names_d(std::string name) {
    return fill_quad(quad_part_names_d, name);
}

void reset_part_names_state() {
    high_byte_name.clear();
    high_byte_name_b.clear();
    // References handed out earlier stay valid, but read empty names from here on.
    dword_part_names_a = dword_part_names_b = dword_part_names_c = dword_part_names_d = {};
    quad_part_names_a = quad_part_names_b = quad_part_names_c = quad_part_names_d = {};
}
