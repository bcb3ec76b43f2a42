#include "compiler/backend/Tail_call_pass.h"

#include "compiler/scan/Diagnostics.h"

int optimise_tail_calls() {
    not_built_yet("optimise_tail_calls");
    return 0;
}
