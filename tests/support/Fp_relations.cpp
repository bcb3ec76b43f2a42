/*
 * Decides a relation twice over, from host doubles and from the simulated status flags, so a test
 * can set one answer against the other. A value outside the enum falls through to false or an
 * empty text.
 */
#include "support/Fp_relations.h"

bool relation_holds(Relation relation, double x, double y) {
    switch (relation) {
    case Relation::ne: return x != y;
    case Relation::eq: return x == y;
    case Relation::ge: return x >= y;
    case Relation::le: return x <= y;
    case Relation::gt: return x > y;
    case Relation::lt: return x < y;
    }
    return false;
}

const char* relation_text(Relation relation) {
    switch (relation) {
    case Relation::ne: return "<>";
    case Relation::eq: return "=";
    case Relation::ge: return ">=";
    case Relation::le: return "<=";
    case Relation::gt: return ">";
    case Relation::lt: return "<";
    }
    return "";
}

bool relation_from_flags(Relation relation, const Fp_call_result& r) {
    const bool z = r.flag(sim::sr_bit::z);
    // N differing from OV means signed less, even after overflow: 0x8000 minus 1 leaves 0x7FFF
    // with N clear and OV set.
    const bool less = r.flag(sim::sr_bit::n) != r.flag(sim::sr_bit::ov);
    switch (relation) {
    case Relation::ne: return !z;
    case Relation::eq: return z;
    case Relation::ge: return !less;
    case Relation::le: return less || z;
    case Relation::gt: return !less && !z;
    case Relation::lt: return less;
    }
    return false;
}
