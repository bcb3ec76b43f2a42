#include "compiler/shell/Clock_warnings.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Line_scanner.h"
#include "platform/Letter_case.h"
#include "platform/Number_text.h"

#include <string>
#include <vector>

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The operands after the instruction word, split at the commas, up to a comment.
std::vector<std::string_view> operands_after(std::string_view line, std::string_view word) {
    std::string_view rest =
        line.substr(static_cast<std::size_t>(word.data() - line.data()) + word.size());
    rest = rest.substr(0, rest.find(';'));
    std::vector<std::string_view> operands;
    while (!trimmed(rest).empty()) {
        const std::size_t comma = rest.find(',');
        operands.push_back(trimmed(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return operands;
}

bool base_is_one_of(std::string_view base, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words)
        if (equal_ascii_nocase(base, word)) return true;
    return false;
}

// The register or its high byte.
bool program_writes_register(const std::string& reg) {
    for (const std::string& line : asm_lines)
        if (line_writes_register(line, reg) || line_writes_register(line, reg + "H")) return true;
    return false;
}

// Without Declare Xtal the timing is worked out for 4 MHz, while the device's default
// configuration words run the internal fast RC oscillator: 8 MHz on the 24F, 7.37 MHz on the
// 24H and 33F.
void warn_of_default_clock() {
    if (xtal_declared == 1 || user_config_used == 1) return;
    const bool pic24f = device_name.rfind("24F", 0) == 0;
    report_warning(current_pass, warning_code::no_position,
                   std::string("No Declare Xtal: timing assumes 4 MHz, the default configuration "
                               "runs the internal oscillator at ") +
                       (pic24f ? "8 MHz" : "7.37 MHz"));
}

// The PLL's reset divisors: PLLFBD 0x0030 multiplies by 50, CLKDIV divides by 2 before it and
// by 4 after it. The compiler knows no crystal's frequency, only the declared one, so the
// program sets them for its Declare Xtal; once it writes PLLFBD the divisors are its choice.
void warn_of_unset_pll() {
    const Pll_oscillator_config& pll = pll_oscillator_config;
    if (!pll.chosen || program_writes_register("PLLFBD")) return;
    const std::string reset_clock =
        pll.from_frc ? "46.06 MHz (7.37 MHz x 50 / 8)" : "6.25 times the crystal (x 50 / 8)";
    const std::string timed_for =
        xtal_declared == 1
            ? "the " + format_general_15(xtal_mhz) +
                  " MHz of Declare Xtal; the program must set them for its Declare Xtal"
            : "the 4 MHz timing assumes without Declare Xtal; the program must set them and "
              "declare Xtal";
    report_warning_at(pll.line_number, pll.file_name,
                      "Config FOSCSEL chooses the PLL, but nothing sets PLLFBD and CLKDIV: at "
                      "their reset settings the part runs at " +
                          reset_clock + ", not " + timed_for);
}

} // namespace

bool line_writes_register(std::string_view line, std::string_view reg) {
    const std::string_view word = instruction_word_of(line);
    if (word.empty()) return false;
    const std::vector<std::string_view> operands = operands_after(line, word);
    if (operands.empty()) return false;
    const std::string_view base = word.substr(0, word.find('.'));
    if (base_is_one_of(base, {"bset", "bclr", "btg", "bsw"}))
        return equal_ascii_nocase(operands.front(), reg);
    // The compares and bit tests only read their file register.
    if (base_is_one_of(base, {"cp", "cp0", "cpb", "btst", "btss", "btsc", "btsts"})) return false;
    return equal_ascii_nocase(operands.back(), reg);
}

void warn_of_clock_settings() {
    if (clock_dependent_code != 1) return;
    warn_of_default_clock();
    warn_of_unset_pll();
}
