// The assembler on the input as its source text. Include files are never found, so that the
// run stays off the disk.

#include "tools/common/Assembler.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    options.listing = true;
    options.read_include = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::string>();
    };
    const coff::Assembly a =
        coff::assemble(std::string_view(reinterpret_cast<const char*>(data), size), options);
    for (const coff::Assembler_error& e : a.errors) (void)coff::error_line(options.source_name, e);
    return 0;
}
