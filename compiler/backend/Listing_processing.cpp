#include "compiler/backend/Listing_processing.h"

#include "compiler/scan/Diagnostics.h"

bool write_listing_info() {
    not_built_yet("write_listing_info");
    return false;
}

void read_code_size() {
    not_built_yet("read_code_size");
}
