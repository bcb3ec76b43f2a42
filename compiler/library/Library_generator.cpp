#include "compiler/library/Library_generator.h"

#include "compiler/scan/Diagnostics.h"

bool generate_library_code() {
    not_built_yet("generate_library_code");
    return false;
}
