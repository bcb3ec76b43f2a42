/*
 * Emits the assembly of one routine that tests the kind's low byte in turn, loads the value the
 * matching way, and leaves by a single exit that restores W2 and W3.
 */
#include "compiler/library/Ram_address_routines.h"

#include "compiler/library/Library_line_emitters.h"

void write_read_ram_by_address_routine() {
    lib_emit_global_label("__read_RAM__by_address__");
    lib_emit_instructions({"Push.d W2", "Ior.b #0,W0", "Bra NZ,1f", "Mov.w W1,W0", "Bra 3f"});
    lib_emit_label("1");
    lib_emit_instructions({"Btsc.w W0,#7", "Bra 2f"});
    // A byte variable's neighbour in RAM is no part of its value.
    lib_emit_instructions({"Cp.b W0,#1", "Bra NZ,4f", "Mov.b [W1++],W0", "Ze W0,W0", "Bra 3f"});
    lib_emit_label("4");
    lib_emit_instructions(
        {"Mov.b [W1++],W2", "Mov.b [W1],W0", "Mov.b WREG,WREG2H", "Mov.w W2,W0", "Bra 3f"});
    lib_emit_label("2");
    // Doubling the kind and keeping the low byte drops bit 7 and leaves a byte offset into the
    // mask table: 131 gives 262, then 6, which selects mask 8.
    lib_emit_instructions({"Ze W0,W0", "Mov.w #tbloffset(__read_RAM__mask__table__),W2",
                           "Sl.w WREG0", "Ze W0,W0", "Add.w W2,W0,W2", "tblrdl.w [W2],W3",
                           "Mov.b [W1++],W2", "Mov.b [W1],W0", "Mov.b WREG,WREG2H",
                           "And.w W3,W2,W0", "Btss.w SR,#1", "Mov.w #1,W0"});
    lib_emit_label("3");
    lib_emit_instructions({"Pop.d W2", "Return"});
    lib_emit_label("__read_RAM__mask__table__");
    // Word n must stay 1 << n, as the offset is computed from the bit number.
    lib_emit_line("    .word 1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768");
}
