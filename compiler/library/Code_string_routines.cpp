#include "compiler/library/Code_string_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

// Local labels: 1 the read loop, 2 the exit with the loop's registers still on the stack.

namespace {

bool sends_can_time_out() {
    return is_library_routine_required("__serout_flow_timeout_");
}

void emit_stop_on_failed_send() {
    if (sends_can_time_out()) lib_emit_bra_nc("2f");
}

// W1 is the page and W2 counts the characters. TBLPAG takes the page before every read, as
// the device routine behind the sender may change it; the step of the offset carries into the
// page, so a string may run across a page boundary.
void write_paged_form() {
    lib_emit_instruction("Mov.w #0,W2");
    lib_emit_label("1");
    lib_emit_instructions(
        {"Mov.w W1,TBLPAG", "Tblrdl.b [W0],W3", "Inc.w W0,W0", "Addc.w W1,#0,W1"});
    lib_emit_instructions({"Push.d W0", "Push.w W2", "Cp0.b W3", "Bra Z,2f"});
    lib_emit_instructions({"Mov.w W3,W0", "Push.w W1", "Push.d W2"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.d W2", "Pop.w W1"});
    emit_stop_on_failed_send();
    lib_emit_instructions({"Pop.w W2", "Pop.d W0", "Inc.w W2,W2", "Cp0.w W2", "Bra NZ,1b"});
    lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_return();
    lib_emit_label("2");
    lib_emit_instructions({"Pop.w W2", "Pop.d W0", "Clr.w TBLPAG"});
    lib_emit_return();
}

// Read through TBLPAG as it stands; W1 counts down from 65535.
void write_offset_form() {
    lib_emit_instruction("Setm.w W1");
    lib_emit_label("1");
    lib_emit_instructions({"Tblrdl.b [W0++],W2", "Push.d W0", "Cp0.b W2", "Bra Z,2f"});
    lib_emit_instructions({"Mov.w W2,W0", "Push.w W1", "Push.w W2"});
    lib_emit_call("__send__byte_");
    lib_emit_instructions({"Pop.w W2", "Pop.w W1"});
    emit_stop_on_failed_send();
    lib_emit_instructions({"Pop.d W0", "Dec.w W1,W1", "Cp0.w W1", "Bra NZ,1b"});
    lib_emit_return();
    lib_emit_label("2");
    lib_emit_instruction("Pop.d W0");
    lib_emit_return();
}

} // namespace

void write_code_string_out_routine() {
    lib_emit_global_label("__code_string__out");
    if (access_upper_64k != 0)
        write_paged_form();
    else
        write_offset_form();
}

void write_cwrite_routine() {
    lib_emit_global_label("__cwrite_");
    lib_emit_instructions({"Push.d W2", "Pop.d W2"});
    lib_emit_return();
}

void write_cerase_routine() {
    lib_emit_global_label("__cerase_");
    lib_emit_return();
}
