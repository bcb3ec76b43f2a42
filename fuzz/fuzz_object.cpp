// The object reader on the input as object or image bytes; what it accepts is written back
// and read again, and taken as an image by the HEX writer's block builder.

#include "tools/common/Hex_file.h"
#include "tools/common/Object_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    coff::Object object;
    std::string error;
    if (!coff::read_object_bytes(std::span<const std::uint8_t>(data, size), object, error))
        return 0;
    const std::vector<std::uint8_t> written = coff::write_object_bytes(object);
    coff::Object again;
    // What the writer makes of an accepted object the reader must take back.
    if (!coff::read_object_bytes(written, again, error)) std::abort();
    std::vector<coff::Hex_block> blocks;
    if (coff::image_hex_blocks(object, blocks, error)) (void)coff::hex_lines(std::move(blocks));
    return 0;
}
