#include "compiler/expr/Conversion_move.h"

#include "compiler/scan/Diagnostics.h"

bool convert_move(Type_code, std::uint8_t, const std::string&, std::int32_t, Type_code,
                  std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("convert_move");
    return false;
}
