// The HEX reader on the input as HEX text; what it accepts is loaded into the simulator and
// run for a bounded number of cycles.

#include "tools/common/Hex_file.h"
#include "tools/sim/Machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    coff::Hex_bytes bytes;
    std::string error;
    if (!coff::read_hex_text(std::string_view(reinterpret_cast<const char*>(data), size), bytes,
                             error))
        return 0;
    sim::Machine machine;
    if (!machine.load_hex(bytes, error)) return 0;
    machine.reset();
    sim::Run_limits limits;
    limits.max_cycles = 2000;
    machine.run(limits);
    return 0;
}
