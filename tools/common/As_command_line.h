#pragma once
// The command line of coff-as, read into the assembler's options.

#include "tools/common/Assembler.h"

#include <string>
#include <vector>

namespace coff {

struct As_command_line {
    std::string source;
    std::string object_path = "a.out";
    std::string listing_path; // empty: no listing
    Assembler_options options;
    std::string error; // the first argument that could not be read
};

As_command_line read_as_command_line(const std::vector<std::string>& arguments);

} // namespace coff
