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

// Whether the lines from `from` on may change a register other than W0-W3 and `own`: a call
// may change any, a register pair (a .d move, a multiply or a divide) the one after its first.
bool may_change_kept_registers(std::size_t from, int own) {
    for (std::size_t n = from; n < asm_lines.size(); ++n) {
        const std::string& line = asm_lines[n];
        const std::string op = mnemonic_of(line);
        if (op == "call" || op == "rcall" || op == "call.w") return true;
        const bool pair = op.ends_with(".d") || op.starts_with("mul") || op.starts_with("div");
        for (int r : registers_named(line))
            if (r >= 4 && (r != own || pair)) return true;
    }
    return false;
}

int register_number(std::string_view name) {
    return std::stoi(std::string(name.substr(name.find_first_of("0123456789"))));
}

} // namespace

bool load_register_arguments(std::span<const std::string_view> registers) {
    for (std::size_t k = 0; k < registers.size(); ++k) {
        if (k > 0 && !expect_comma()) return false;
        const std::size_t from = asm_lines.size();
        const int own = register_number(registers[k]);
        if (!load_operand(type_word, std::string(registers[k]), 0)) return false;
        if (k == 0 || current_pass != 4 || !may_change_kept_registers(from, own)) continue;
        // Lines are only written in the last pass, so the earlier passes see no difference.
        std::vector<std::string> pushes, pops;
        for (std::size_t j = 0; j < k; ++j) {
            const std::string w = "w" + std::to_string(register_number(registers[j]));
            pushes.push_back("    push.w " + w);
            pops.insert(pops.begin(), "    pop.w " + w);
        }
        asm_lines.insert(asm_lines.begin() + static_cast<std::ptrdiff_t>(from), pushes.begin(),
                         pushes.end());
        asm_lines.insert(asm_lines.end(), pops.begin(), pops.end());
    }
    return true;
}

void keep_registers_across(std::size_t from, std::span<const int> kept) {
    if (current_pass != 4) return;
    bool changes = false;
    for (std::size_t n = from; n < asm_lines.size() && !changes; ++n) {
        const std::string op = mnemonic_of(asm_lines[n]);
        changes = op == "call" || op == "rcall" || op == "call.w";
        for (int r : registers_named(asm_lines[n]))
            for (int k : kept) changes = changes || r == k;
    }
    if (!changes) return;
    std::vector<std::string> pushes, pops;
    for (int k : kept) {
        pushes.push_back("    push.w w" + std::to_string(k));
        pops.insert(pops.begin(), "    pop.w w" + std::to_string(k));
    }
    asm_lines.insert(asm_lines.begin() + static_cast<std::ptrdiff_t>(from), pushes.begin(),
                     pushes.end());
    asm_lines.insert(asm_lines.end(), pops.begin(), pops.end());
}
