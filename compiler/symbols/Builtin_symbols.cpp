/*
 * Enters compiler-made names into the symbol table through add_symbol, with the upper-cased name
 * as key, so lookups by that key don't depend on how the name was written. Reserved names point at
 * themselves, aliases carry their target's name and address, and constants carry their value. The
 * pseudo variables are built in families, one alias per byte of the registers they span, and also
 * go into the name list.
 */
#include "compiler/symbols/Builtin_symbols.h"

#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Scanner_state_guard.h"
#include "platform/Letter_case.h"

// The size must match the list: a larger one would leave empty names at the end, which would be
// reserved too.
const std::array<std::string_view, 69> builtin_function_names = {
    "LOOKUP",     "LOOKUPL",    "LOOKDOWN",    "LOOKDOWNL", "PIXEL",     "LCDREAD",    "RSIN",
    "HRSIN",      "HRSIN1",     "HRSIN2",      "HRSIN3",    "HRSIN4",    "INRESERVE1", "INRESERVE2",
    "INRESERVE3", "INRESERVE4", "PULSIN",      "RCIN",      "POT",       "DIG",        "ASIN",
    "ACOS",       "SIN",        "COS",         "TAN",       "ATAN",      "ATAN2",      "LOG",
    "LOG10",      "CEIL",       "FLOOR",       "MODF",      "RANDOM",    "NCD",        "DCD",
    "ABS",        "FABS",       "SQR",         "ISQR",      "ISIN",      "ICOS",       "DABS",
    "DSQR",       "DACOS",      "DSIN",        "DCOS",      "DTAN",      "DATAN",      "DATAN2",
    "DLOG",       "DLOG10",     "DCEIL",       "DFLOOR",    "MODD",      "DEXP",       "DPOW",
    "CREAD",      "LREAD",      "EREAD",       "ADIN",      "VAL",       "LEN",        "EXP",
    "POW",        "MOUSE_IN",   "KEYBOARD_IN", "VARPTR",    "ADDRESSOF", "SIZEOF",
};

void reserve_builtin_name(const std::string& name) {
    add_symbol(0, 2, ram_normal, to_upper_ascii(name), category_register, 0, 0, 0, 0,
               Symbol_place{name, 0, type_byte, 0});
}

void reserve_builtin_names() {
    for (std::string_view name : builtin_function_names) reserve_builtin_name(std::string(name));
}

void add_alias_symbol(Type_code type, const std::string& name, const std::string& target) {
    // The target's address is taken here, at the time of the call, and stored beside its name.
    add_symbol(0, 2, ram_normal, to_upper_ascii(name), category_alias, 0, 0, 0, 0,
               Symbol_place{target, get_operand_address(target), type, 0});
}

void add_constant_symbol(const std::string& name, std::int32_t value) {
    // The value is held twice, as decimal text and as a number in the address field: 10 gives "10"
    // and 10.
    add_symbol(0, 2, ram_normal, to_upper_ascii(name), category_constant, 0, 0, 0, 0,
               Symbol_place{std::to_string(value), value, type_int_constant, 0});
}

void add_wreg_alias_symbol(const std::string& name, const std::string& target, Type_code type) {
    add_to_name_list(name);
    add_symbol(0, 2, ram_normal, to_upper_ascii(name), category_alias, 0, 0, 0, 0,
               Symbol_place{target, get_operand_address(target), type, 0});
}

namespace {

// The register byte that byte k of a pseudo variable starting at W<n> names.
std::string register_byte_name(int n, int k) {
    // Two bytes per register, low byte first: n = 3, k = 3 gives 3 + 1 and an odd k, so WREG4H.
    return "WREG" + std::to_string(n + k / 2) + (k % 2 == 1 ? "H" : "");
}

void add_pseudo_family(const std::string& prefix, Type_code type, int first, int last, int step,
                       int bytes) {
    for (int n = first; n <= last; n += step) {
        const std::string name = prefix + std::to_string(n);
        // Byte k has k letters H after the name: dWREG0, dWREG0H, dWREG0HH and dWREG0HHH name
        // WREG0, WREG0H, WREG1 and WREG1H. Each part has the family's type, not a byte type.
        for (int k = 0; k < bytes; ++k)
            add_wreg_alias_symbol(name + std::string(static_cast<std::size_t>(k), 'H'),
                                  register_byte_name(n, k), type);
    }
}

} // namespace

bool add_wreg_pseudo_variables() {
    const Scanner_state_guard saved;
    add_pseudo_family("dWREG", type_dword, 0, 8, 1, 4);
    add_pseudo_family("fWREG", type_float, 0, 8, 1, 4);
    // Neighbours overlap even with step 2: dbWREG0 spans WREG0 to WREG3, dbWREG2 WREG2 to WREG5.
    add_pseudo_family("dbWREG", type_double, 0, 10, 2, 8);
    return true;
}
