#include "compiler/backend/Peephole_patterns.h"

#include "compiler/scan/Diagnostics.h"

int optimise_move_patterns() {
    not_built_yet("optimise_move_patterns");
    return 0;
}
