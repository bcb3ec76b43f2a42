/*
 * Passes its name to not_built_yet and returns false, the failure answer.
 */
#include "compiler/statements/Procedure_placement.h"

#include "compiler/scan/Diagnostics.h"

bool place_procedures() {
    not_built_yet("place_procedures");
    return false;
}
