#include "compiler/expr/Operand_loader.h"

#include "compiler/scan/Diagnostics.h"

bool load_operand(Type_code, const std::string&, std::int32_t) {
    not_built_yet("load_operand");
    return false;
}
