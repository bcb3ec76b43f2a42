/*
 * Joins the three sections of the compare-and-branch table into one and registers them, so that a
 * member either writes its own code or calls another member.
 */
#include "compiler/compare/Branch_compare.h"

#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/compare/Compare_conventions.h"

#include <vector>

void run_branch_compare_row(const Branch_compare_row& row, const Member_arguments& a) {
    emit_compare_comment(row, a);
    if (row.shape != nullptr) {
        row.shape(row, a);
        return;
    }
    call_member(row.forward_to, row.exchanged ? exchanged_arguments(a) : a);
}

std::span<const Branch_compare_row> branch_compare_rows() {
    // Built on the first call and kept until the program ends, since the returned span points into
    // it.
    static const std::vector<Branch_compare_row> rows = [] {
        std::vector<Branch_compare_row> all;
        for (const auto section :
             {integer_compare_rows(), dword_compare_rows(), float_compare_rows()})
            all.insert(all.end(), section.begin(), section.end());
        return all;
    }();
    return rows;
}

void register_branch_compare_members() {
    register_member_rows(branch_compare_rows(), run_branch_compare_row);
}
