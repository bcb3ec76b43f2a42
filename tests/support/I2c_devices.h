#pragma once
// The bus tests' I2C slaves are the simulator's own (tools/sim/I2c_devices.h), under the names
// the tests use.

#include "tools/sim/I2c_devices.h"

namespace i2c_devices {

using sim::Eeprom_24lc256;
using sim::I2c_slave;
using sim::Register_device;

} // namespace i2c_devices
