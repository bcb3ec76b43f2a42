// Writes the seeds that are binary or depend on the tool chain's current formats: a small
// object, its linked image and the image's HEX text, into <folder>/object, <folder>/image and
// <folder>/hex.

#include "tools/common/Assembler.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Linker.h"
#include "tools/common/Object_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string source = " .text\n .global __reset\n__reset:\n mov #0x1234, w0\n"
                               " add w0, w1, w2\nloop:\n bra loop\n .data\nvalue: .word 7\n";
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    const coff::Assembly a = coff::assemble(source, options);
    if (!a.ok()) {
        for (const coff::Assembler_error& e : a.errors)
            std::cerr << coff::error_line("a.s", e) << "\n";
        return 1;
    }
    write(folder / "object/seed.o", as_text(coff::write_object_bytes(a.object)));

    coff::Linker_script script;
    std::string error;
    if (!coff::read_linker_script_file(
            std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p24FJ64GA002.gld", script, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const coff::Link_result r = coff::link_object(a.object, script, {});
    if (!r.ok()) {
        for (const std::string& e : r.errors) std::cerr << e << "\n";
        return 1;
    }
    const std::string image = as_text(coff::write_object_bytes(r.image));
    write(folder / "image/seed.out", image);
    write(folder / "object/seed.out", image);

    std::vector<coff::Hex_block> blocks;
    if (!coff::image_hex_blocks(r.image, blocks, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::string hex;
    for (const std::string& line : coff::hex_lines(std::move(blocks))) hex += line + "\n";
    write(folder / "hex/seed.hex", hex);
    return 0;
}
