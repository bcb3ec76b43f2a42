#pragma once
// The six relations the float and double comparison entries decide: on the host's values, and
// as callers read them from the signed flags of a three-way result.

#include "support/Fp_routine_runner.h"

enum class Relation { ne, eq, ge, le, gt, lt };

// The six in the order the condition grids walk them.
inline constexpr Relation condition_relations[] = {Relation::eq, Relation::ne, Relation::lt,
                                                   Relation::gt, Relation::le, Relation::ge};

// The IEEE relation: for a NaN every ordered relation and equality are false, inequality true.
bool relation_holds(Relation relation, double x, double y);
// The operator as a BASIC program spells it: "=", "<>", "<", ">", "<=", ">=".
const char* relation_text(Relation relation);
// From Z, and N against OV, as a conditional branch after the call reads them.
bool relation_from_flags(Relation relation, const Fp_call_result& r);
