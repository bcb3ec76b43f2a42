#include "compiler/statements/Procedure_templates.h"

#include "compiler/scan/Diagnostics.h"

bool read_procedure_templates(int) {
    // Placement runs in pass 1: reported there, as the reader's own messages will be.
    not_built_yet("read_procedure_templates", 1);
    return false;
}
