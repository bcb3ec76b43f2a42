#include "compiler/backend/Bit_test_expansion.h"

#include "compiler/scan/Diagnostics.h"

int expand_bit_test_gotos() {
    not_built_yet("expand_bit_test_gotos");
    return 0;
}
