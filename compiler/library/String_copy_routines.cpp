#include "compiler/library/String_copy_routines.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/statements/Declare_settings.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// A count of 0 leaves at once: the loop decrements before it tests, so it would run 65,536
// rounds.
void return_for_no_bytes() {
    lib_emit_instructions({"Cp0.w W2", "Bra Z,2f"});
}

} // namespace

void write_load_ram_to_ram_routine() {
    lib_emit_global_label("__load_RAM_to_RAM");
    return_for_no_bytes();
    lib_emit_label("1");
    lib_emit_instructions({"Mov.b [W0++],[W12++]", "Dec.w W2,W2", "Bra NZ,1b"});
    lib_emit_label("2");
    lib_emit_return();
}

// Without ACCESS_UPPER_64K, TBLPAG holds 0 and only the 16-bit offset in W0 is used. With it,
// W1 is the page: it goes into TBLPAG before every read, and the increment of the offset
// carries into it when the offset passes 0xFFFF, so a table may cross a page boundary. TBLPAG
// is 0 again at the return, as the code that reads with 16-bit offsets expects.
void write_load_ram_from_code_memory_routine() {
    lib_emit_global_label("__load_RAM_from_code_memory");
    return_for_no_bytes();
    lib_emit_label("1");
    if (access_upper_64k != 0) {
        lib_emit_instructions({"Mov.w W1,TBLPAG", "Tblrdl.b [W0],[W12++]", "Inc.w W0,W0",
                               "Addc.w W1,#0,W1", "Dec.w W2,W2", "Bra NZ,1b", "Clr.w TBLPAG"});
    } else {
        lib_emit_instructions({"Tblrdl.b [W0++],[W12++]", "Dec.w W2,W2", "Bra NZ,1b"});
    }
    lib_emit_label("2");
    lib_emit_return();
}
