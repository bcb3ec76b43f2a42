#include "compiler/expr/Register_arguments.h"

#include "compiler/core/Compile_state.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/scan/Scanner.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace {

bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '$';
}

// The working registers a lower-cased line names (W0-W15, as "wN" or "wregN"), -1 for none.
std::vector<int> registers_named(const std::string& line) {
    std::vector<int> found;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != 'w' || (i > 0 && is_name_char(line[i - 1]))) continue;
        std::size_t j = i + 1;
        if (line.compare(j, 3, "reg") == 0) j += 3;
        std::size_t k = j;
        while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) != 0) ++k;
        if (k == j || k - j > 2 || (k < line.size() && is_name_char(line[k]))) continue;
        found.push_back(std::stoi(line.substr(j, k - j)));
        i = k;
    }
    return found;
}

std::string mnemonic_of(const std::string& line) {
    std::size_t from = line.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    std::size_t to = line.find_first_of(" \t", from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

bool contains(std::span<const int> kept, int r) {
    for (int k : kept)
        if (k == r) return true;
    return false;
}

// Whether the lines from `from` on may change one of the kept registers: a call may change
// any; a divide writes W0 and W1; a line naming a kept register may (its own register aside,
// where a load puts its value), and a register pair (a .d move, a multiply or a divide) the
// register after its first as well.
bool may_change_kept_registers(std::size_t from, int own, std::span<const int> kept) {
    for (std::size_t n = from; n < asm_lines.size(); ++n) {
        const std::string& line = asm_lines[n];
        const std::string op = mnemonic_of(line);
        if (op == "call" || op == "rcall" || op == "call.w") return true;
        const bool divide = op.starts_with("div");
        if (divide && (contains(kept, 0) || contains(kept, 1))) return true;
        const bool pair = op.ends_with(".d") || op.starts_with("mul") || divide;
        for (int r : registers_named(line)) {
            if (r == own && !pair) continue;
            if (contains(kept, r) || (pair && contains(kept, r + 1))) return true;
        }
    }
    return false;
}

// The lines from `from` on wrapped in a push and a pop of the kept registers. Lines are only
// written in the last pass, so the earlier passes see no difference.
void wrap_in_push_and_pop(std::size_t from, std::span<const int> kept) {
    std::vector<std::string> pushes, pops;
    for (int k : kept) {
        pushes.push_back("    push.w w" + std::to_string(k));
        pops.insert(pops.begin(), "    pop.w w" + std::to_string(k));
    }
    asm_lines.insert(asm_lines.begin() + static_cast<std::ptrdiff_t>(from), pushes.begin(),
                     pushes.end());
    asm_lines.insert(asm_lines.end(), pops.begin(), pops.end());
}

int register_number(std::string_view name) {
    return std::stoi(std::string(name.substr(name.find_first_of("0123456789"))));
}

} // namespace

bool load_kept_register_argument(std::span<const std::string_view> kept, std::string_view reg,
                                 Type_code dest_type) {
    const std::size_t from = asm_lines.size();
    const int own = register_number(reg);
    if (!load_operand(dest_type, std::string(reg), 0)) return false;
    if (kept.empty() || current_pass != 4) return true;
    std::vector<int> numbers;
    for (std::string_view name : kept) numbers.push_back(register_number(name));
    if (may_change_kept_registers(from, own, numbers)) wrap_in_push_and_pop(from, numbers);
    return true;
}

bool load_register_arguments(std::span<const std::string_view> registers) {
    for (std::size_t k = 0; k < registers.size(); ++k) {
        if (k > 0 && !expect_comma()) return false;
        if (!load_kept_register_argument(registers.first(k), registers[k])) return false;
    }
    return true;
}

void keep_registers_across(std::size_t from, std::span<const int> kept) {
    if (current_pass != 4 || kept.empty()) return;
    if (may_change_kept_registers(from, -1, kept)) wrap_in_push_and_pop(from, kept);
}
