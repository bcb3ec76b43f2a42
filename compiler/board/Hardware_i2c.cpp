/*
 * Each entry point forwards to a shared bus compiler with the hardware_bus descriptor, whose
 * routine names, flags and value register select the I2C module's form of the command.
 */
#include "compiler/board/Hardware_i2c.h"

#include "compiler/board/I2c_bus_family.h"
#include "compiler/board/Software_i2c_read.h"
#include "compiler/board/Software_i2c_write.h"

void compile_hbusin() {
    compile_bus_read(hardware_bus);
}

void compile_hbusout() {
    compile_bus_write(hardware_bus);
}

void compile_hbusin_function(std::uint8_t destination_type, const std::string& destination_name,
                             std::int32_t destination_bit) {
    compile_bus_read_function(hardware_bus, destination_type, destination_name, destination_bit);
}
