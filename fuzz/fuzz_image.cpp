// The object reader on the input as a linked image, loaded into the simulator and run for a
// bounded number of cycles.

#include "tools/common/Object_file.h"
#include "tools/sim/Machine.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    coff::Object image;
    std::string error;
    if (!coff::read_object_bytes(std::span<const std::uint8_t>(data, size), image, error)) return 0;
    sim::Machine machine;
    if (!machine.load_image(image, error)) return 0;
    machine.reset();
    sim::Run_limits limits;
    limits.max_cycles = 2000;
    machine.run(limits);
    return 0;
}
