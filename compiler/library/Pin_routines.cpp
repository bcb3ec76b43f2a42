#include "compiler/library/Pin_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

namespace {

// A port register's data address in unsigned decimal; 0 when the device has none.
std::string register_address(const std::string& name) {
    if (!symbol_exists(name)) return "0";
    return std::to_string(static_cast<std::uint16_t>(get_operand_address(name)));
}

void write_mask_creator(const std::string& label, const std::string& mask,
                        const std::string& port) {
    request_library_routine("__conv_pin_to_reg_bitmask_");
    lib_emit_global_label(label);
    // The pin is W0's low byte: the pin operands load a byte, leaving the high byte as it was.
    lib_emit_instruction("Ze W0,W0");
    lib_emit_rcall("__conv_pin_to_reg_bitmask_");
    lib_emit_instruction("Mov.w W0," + mask);
    lib_emit_instruction("Mov.w W1," + port);
    lib_emit_return();
}

// The entry from a pin number: the pin's mask and port address, then the routine after it.
void write_from_value(const std::string& label, const std::string& runs_into) {
    request_library_routine("__conv_pin_to_reg_bitmask_");
    request_library_routine(runs_into);
    lib_emit_label(label);
    lib_emit_rcall("__conv_pin_to_reg_bitmask_");
}

} // namespace

void write_port_pin_mask_creator1_routine() {
    write_mask_creator("__port_pin__mask_creator1", "PINM1", "PRTA1");
}

void write_port_pin_mask_creator2_routine() {
    write_mask_creator("__port_pin__mask_creator2", "PINM2", "PRTA2");
}

void write_conv_pin_to_reg_bitmask_routine() {
    request_library_routine("__convert__pin_to_mask");
    lib_emit_global_label("__conv_pin_to_reg_bitmask_");
    // The pin is the whole word: a pin command's word pin of 261 is on no port, not pin 5.
    lib_emit_instructions({"Push.w W2", "Sub.w W0,#15,[W15]", "Bra GTU,1f"});
    lib_emit_instruction("Mov.w #" + register_address("PORTA") + ",W2");
    lib_emit_instructions({"Mov.w W2,W1", "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instruction("Mov.w #" + register_address("PORTB") + ",W2");
    lib_emit_instruction("Mov.w W2,W1");
    // PORTB's bits count from pin 16; pins from 32 on are on no port, so have no bit.
    lib_emit_instructions(
        {"Sub.w W0,#16,W0", "Sub.w W0,#15,[W15]", "Bra LEU,2f", "Pop.w W2", "Clr.w W0", "Return"});
    lib_emit_label("2");
    lib_emit_instruction("Pop.w W2");
}

void write_convert_pin_to_mask_routine() {
    lib_emit_global_label("__convert__pin_to_mask");
    lib_emit_instructions({"Push.w W1", "Mov.w #tbloffset(__Mask__Table),W1", "Sl.w WREG0",
                           "Ze W0,W0", "Add.w W0,W1,W0", "Tblrdl.w [W0],W0", "Pop.w W1"});
    lib_emit_return();
    lib_emit_label("__Mask__Table");
    lib_emit_line("    .word 1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768");
}

void write_high_from_value_routine() {
    write_from_value("__high_from_value__", "pin_output_high");
}

// The latch, not PORTx: a read-modify-write of PORTx would write the levels of the other pins
// into their latches.
void write_pin_output_high_routine() {
    request_library_routine("__bit_as_output__");
    request_library_routine("__pin_output");
    lib_emit_label("pin_output_high");
    lib_emit_instructions(
        {"Inc2.w W1,W1", "Ior.w W0,[W1],[W1]", "Dec2.w W1,W1", "Bra __bit_as_output__"});
}

void write_low_from_value_routine() {
    write_from_value("__low_from_value__", "pin_output_low");
}

void write_pin_output_low_routine() {
    request_library_routine("__pin_output");
    lib_emit_label("pin_output_low");
    lib_emit_instructions({"Push.w W2", "Setm.w W2", "Xor.w W0,W2,W0", "Inc2.w W1,W1",
                           "And.w W0,[W1],[W1]", "Dec2.w W1,W1", "Pop.w W2", "Bra __pin_output"});
}

void write_input_from_value_routine() {
    write_from_value("__input_from_value__", "__pin_input");
}

void write_pin_input_routine() {
    lib_emit_label("__pin_input");
    lib_emit_instructions({"Dec2.w W1,W1", "Ior.w W0,[W1],[W1]"});
    lib_emit_return();
}

void write_output_from_value_routine() {
    write_from_value("__output_from_value__", "__bit_as_output__");
}

void write_bit_as_output_routine() {
    request_library_routine("__pin_output");
    lib_emit_label("__bit_as_output__");
    lib_emit_instructions({"Push.w W2", "Setm.w W2", "Xor.w W0,W2,W0", "Pop.w W2"});
}

void write_pin_output_routine() {
    lib_emit_label("__pin_output");
    lib_emit_instructions({"Dec2.w W1,W1", "And.w W0,[W1],[W1]"});
    lib_emit_return();
}
