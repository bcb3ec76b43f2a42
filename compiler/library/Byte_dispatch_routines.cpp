#include "compiler/library/Byte_dispatch_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/scan/Diagnostics.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

// The output selector values of OUTRESERVE1 to OUTRESERVE4.
constexpr std::array<int, 4> reserved_output_values = {15, 17, 18, 19};

struct Send_row {
    std::string_view routine; // the routine whose required flag brings the test
    int bit;                  // of __OSM
    std::string_view target;  // the jump's label
    bool carry_first = false; // the carry set before the test, for this row and every later one
};

// The devices' tests come with their output routines.
constexpr Send_row device_rows[] = {
    {"__print", 0, "__print"},
    {"__rsout", 1, "__rsout"},
    {"__hrsout1", 2, "__hrsout1"},
    {"__hrsout2", 3, "__hrsout2"},
    {"__hrsout3", 4, "__hrsout3"},
    {"__hrsout4", 5, "__hrsout4"},
    {"hbusout__with_no_start", 6, "_hbusout__send_kept"}, // the output group
    {"busout__with_stop", 7, "_busout__send_kept"},
    {"__serout_", 8, "__serout_"},
    {"__shiftout__8", 9, "__shiftout"},
    {"__owrite_", 11, "__owrite_"},
    {"i2cout__with_stop", 12, "_i2cout__send_kept"},
    {"__serout_flow_", 13, "__serout_flow_", true},
    {"__serout_flow_timeout_", 14, "__serout_flow_timeout_"},
};

constexpr int string_bit = 10;

// The subtraction only sets the flags: its result goes to the free word at the top of the stack.
void emit_equality_branch(int value, const std::string& label) {
    lib_emit_instruction("Mov.w __OSM,W1");
    lib_emit_instruction("Sub.w W1,#" + std::to_string(value) + ",[W15]");
    lib_emit_instruction("Bra NZ,1f");
    lib_emit_instruction("Goto " + label);
    lib_emit_label("1");
}

// A full destination drops the byte. Where sends can time out the carry reports the byte as
// taken, so that the conversion goes on to its end.
void emit_string_sink() {
    lib_emit_instruction("Btss.w __OSM,#" + std::to_string(string_bit));
    lib_emit_instruction("Bra 1f");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,2f", "Mov.b W0,[W12++]"});
    lib_emit_label("2");
    if (is_library_routine_required("__serout_flow_timeout_")) lib_emit_set_carry();
    lib_emit_return();
    lib_emit_label("1");
}

} // namespace

// No return of its own: every command that loads a code requires the routine one of the
// tests reaches, and the next routine's text follows the last test.
void write_send_byte_routine() {
    lib_emit_global_label("__send__byte_");
    for (std::size_t n = 0; n < reserved_output_values.size(); ++n)
        if (reserved_output_branch.at(n) == 1)
            emit_equality_branch(reserved_output_values[n],
                                 "__reserved__out" + std::to_string(n + 1));
    bool sink_written = false;
    for (const Send_row& row : device_rows) {
        if (row.bit > string_bit && !sink_written) {
            sink_written = true;
            if (string_output_in_use == 1) emit_string_sink();
        }
        if (!is_library_routine_required(row.routine)) continue;
        if (row.carry_first) lib_emit_set_carry();
        lib_emit_instruction("Btsc.w __OSM,#" + std::to_string(row.bit));
        lib_emit_goto(std::string(row.target));
    }
}
