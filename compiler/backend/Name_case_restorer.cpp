#include "compiler/backend/Name_case_restorer.h"

#include "compiler/scan/Diagnostics.h"

int restore_name_case() {
    not_built_yet("restore_name_case");
    return 0;
}
