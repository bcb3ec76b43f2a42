#include "compiler/compare/Branch_compare_sections.h"

std::span<const Branch_compare_row> dword_compare_rows() {
    return {};
}
