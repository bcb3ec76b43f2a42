#include "compiler/library/Startup_code.h"

#include "compiler/scan/Diagnostics.h"

void write_library_end() {
    not_built_yet("write_library_end");
}

void run_start_address_hook() {}
