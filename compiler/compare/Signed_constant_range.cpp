#include "compiler/compare/Signed_constant_range.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/emit/Calls_and_gotos.h"

namespace {

bool holds(Compare_operator op, std::int64_t l, std::int64_t r) {
    return relation_holds(op, l, r);
}

} // namespace

bool settle_outside_signed_range(Compare_operator op, bool constant_left, std::int32_t c, int width,
                                 const std::string& label) {
    if (signed_range_of(c, width) == Signed_range::inside) return false;
    // Every value of the variable lies on the same side of c, 0 among them.
    const bool always = constant_left ? holds(op, c, 0) : holds(op, 0, c);
    report_type_overload(always);
    if (always) emit_goto(label);
    return true;
}
