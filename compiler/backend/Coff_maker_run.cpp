#include "compiler/backend/Coff_maker_run.h"

#include "compiler/scan/Diagnostics.h"

bool make_cof_file() {
    not_built_yet("make_cof_file");
    return false;
}
