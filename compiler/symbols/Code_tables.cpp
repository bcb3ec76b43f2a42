#include "compiler/symbols/Code_tables.h"

#include "compiler/scan/Diagnostics.h"

void declare_code_table(const std::string&, const std::string&, std::uint8_t) {
    not_built_yet("declare_code_table");
}
