// coff-bin2hex: writes the Intel HEX file of a linked image for the part's programmer.
//
//   coff-bin2hex a.cof          (writes a.hex beside it)
//
// Errors go to standard error as "coff-bin2hex: Error: <text>"; the exit status is 1 then and
// no a.hex is left behind, so a stale file from an earlier run cannot pass for this one's.

#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Object_file.h"

#include <cstdio>
#include <string>

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "coff-bin2hex: Error: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    use_large_memory_pages();
    if (argc != 2 || argv[1][0] == '\0') return fail("usage: coff-bin2hex <image>.cof");
    const std::string image_path = argv[1];
    const std::string hex_path = replace_extension(image_path, ".hex");

    coff::Object image;
    std::string problem;
    if (!coff::read_object_file(image_path, image, problem)) {
        make_writable_and_delete(hex_path);
        return fail(image_path + ": " + problem);
    }
    if (!coff::write_hex_file(hex_path, image, problem)) return fail(image_path + ": " + problem);
    return 0;
}
