#pragma once
// The COFF maker's work: the line-number table of a linked image, read from the program's
// listing. The listing's addresses are section-relative; the image gives each section's
// final address. The source-marker comments of the program text say which BASIC line the
// code after them comes from, the listing's file block which file a number names.

#include "tools/common/Object_file.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

// The listing's data-column width as the compiler runs the assembler (--listing-lhs-width 5).
constexpr int compiler_listing_width = 5;

struct Line_table {
    std::vector<Line_record> records; // by address
    std::string error;                // empty on success
    bool ok() const { return error.empty(); }
};

// One record at the first code word after each source marker. The file of a marker is the
// file block's path for its number; without a file block, the `.file` path when the
// marker's file name is that path's name, else the name itself.
Line_table listing_line_table(const std::vector<std::string>& listing, const Object& image,
                              int listing_width = compiler_listing_width);
// The same on the listing's lines as views (of the file read whole, as quabrix reads it).
Line_table listing_line_table(std::span<const std::string_view> listing, const Object& image,
                              int listing_width = compiler_listing_width);

// What quabrix does with its argument: reads <listing> and the image <listing>.cof beside it
// and writes that image again with its line-number table. The old file stays as it was
// until the new one is complete. False with error set on failure.
bool add_line_table(const std::string& listing_path, std::string& error);

} // namespace coff
