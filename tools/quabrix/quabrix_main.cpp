// quabrix: the COFF maker. Adds the line-number table to the linked image beside a listing,
// so that a debugger can step through the BASIC source.
//
//   quabrix <source>.lst        (reads <source>.lst and <source>.cof, writes <source>.cof)
//
// Errors go to standard error as "quabrix: Error: <text>" with exit status 1; the image the
// linker left is then unchanged.

#include "platform/Memory_pages.h"
#include "tools/common/Cof_maker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    use_large_memory_pages();
    std::string error;
    if (argc != 2 || argv[1][0] == '\0')
        error = "usage: quabrix <listing>.lst";
    else if (coff::add_line_table(argv[1], error))
        return 0;
    std::fprintf(stderr, "quabrix: Error: %s\n", error.c_str());
    return 1;
}
