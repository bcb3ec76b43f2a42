#include "compiler/compare/Signed_compares.h"

std::span<const Branch_compare_row> signed_gt_lt_rows() {
    return {};
}
