/*
 * Writes the entries through which float comparisons reach the shared __fcompare. The boolean
 * forms call it and turn its flags into 0 or 1, while the chained forms leave through it, so its
 * return goes straight to the caller.
 */
#include "compiler/library/Float_compare_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

void write_boolean_compare(const std::string& label, const std::string& w4_line,
                           const std::string& branch_line) {
    request_library_routine("__fcompare");
    lib_emit_label(label);
    // Instructions are two address units apart, so a taken branch to $ + 4 skips just the Retlw of
    // 0 and returns 1.
    lib_emit_instructions(
        {w4_line, "Rcall __fcompare", branch_line, "Retlw.w #0,W0", "Retlw.w #1,W0"});
}

// The chain in writing order.
constexpr std::array<std::string_view, 6> chain = {"___nesf2", "___eqsf2", "___gesf2",
                                                   "___lesf2", "___gtsf2", "___ltsf2"};

void write_chained_compare(std::size_t place, const std::string& w4_line) {
    request_library_routine("__fcompare");
    lib_emit_global_label(std::string(chain[place]));
    lib_emit_instruction(w4_line);
    // Falling through would run the next entry's W4 load: ___gesf2's -1 would become ___lesf2's 1,
    // and >= would hold for a NaN.
    for (std::size_t later = place + 1; later < chain.size(); ++later)
        if (is_library_routine_required(chain[later])) {
            lib_emit_instruction("Bra __fcompare");
            return;
        }
}

} // namespace

// A NaN is unequal to everything: both inequality entries give 1 for it.
void write_bnesf2_routine() { write_boolean_compare("___bnesf2", "Mov.w #1,W4", "Bra NZ $ + 4"); }
void write_beqsf2_routine() { write_boolean_compare("___beqsf2", "Mov.w #1,W4", "Bra Z $ + 4"); }
void write_bgesf2_routine() { write_boolean_compare("___bgesf2", "Mov.w #-1,W4", "Bra GE $ + 4"); }
void write_blesf2_routine() { write_boolean_compare("___blesf2", "Mov.w #1,W4", "Bra LE $ + 4"); }
void write_bgtsf2_routine() { write_boolean_compare("___bgtsf2", "Mov.w #-1,W4", "Bra GT $ + 4"); }
void write_bltsf2_routine() { write_boolean_compare("___bltsf2", "Mov.w #1,W4", "Bra LT $ + 4"); }

void write_nesf2_routine() { write_chained_compare(0, "Mov.w #1,W4"); }
void write_eqsf2_routine() { write_chained_compare(1, "Mov.w #1,W4"); }
void write_gesf2_routine() { write_chained_compare(2, "Mov.w #-1,W4"); }
void write_lesf2_routine() { write_chained_compare(3, "Mov.w #1,W4"); }
void write_gtsf2_routine() { write_chained_compare(4, "Mov.w #-1,W4"); }
// At place 5 the loop has nothing to scan and emits no jump, so __fcompare must be written
// directly behind this entry.
void write_ltsf2_routine() { write_chained_compare(5, "Mov.w #1,W4"); }
